# The browser build (emcmake): the libraries come from the prefix tools/setup-web fills, GL from WebGL2,
# OpenAL and fetch from the toolchain. Included by the top CMakeLists.txt instead of the native finds.
set(TR_WEB_PREFIX "$ENV{HOME}/.cache/target-range-web/prefix" CACHE PATH "where tools/setup-web installed the libraries")
if(NOT EXISTS "${TR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in ${TR_WEB_PREFIX}: run tools/setup-web")
endif()

# Compatibility headers first, then the prefix; the toolchain's own old SDL headers must not be found.
set(WEB_INCLUDES ${CMAKE_SOURCE_DIR}/web/include ${TR_WEB_PREFIX}/include ${TR_WEB_PREFIX}/include/SDL2
  ${TR_WEB_PREFIX}/include/bullet ${TR_WEB_PREFIX}/include/stb)

# Wasm exceptions: a behaviour that throws is caught and disabled, as natively.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
set(TR_ASSETS_PATH "/assets")  # where the packed data appears in the page's file system

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${WEB_INCLUDES})
target_compile_definitions(web_headers INTERFACE FMT_HEADER_ONLY)
foreach(alias nlohmann_json::nlohmann_json fmt::fmt glm::glm)
  if(NOT TARGET ${alias})
    add_library(${alias} ALIAS web_headers)
  endif()
endforeach()

add_library(web_platform INTERFACE)
target_link_libraries(web_platform INTERFACE web_headers
  ${TR_WEB_PREFIX}/lib/libSDL2.a
  ${TR_WEB_PREFIX}/lib/libBulletDynamics.a ${TR_WEB_PREFIX}/lib/libBulletCollision.a
  ${TR_WEB_PREFIX}/lib/libLinearMath.a
  ${TR_WEB_PREFIX}/lib/libsqlite3.a)
set(ENGINE_PLATFORM_LIBS web_platform)
