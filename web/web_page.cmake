# The page: game.js, game.wasm and game.data (the assets and fonts) beside index.html in TR_WEB_SITE,
# each also precompressed (.gz, .br) for servers that send those.
set(TR_WEB_SITE "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "the folder the page is built into")
set(WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets")

set_target_properties(game PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TR_WEB_SITE}")
set(WEB_LINK_OPTIONS
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFETCH=1 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_GameProbe,_GameObject,_GameStoreInt -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  -lopenal -lidbfs.js -fwasm-exceptions
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js"
  "--preload-file=${WEB_ASSETS}@/assets" "--exclude-file=*.md")
foreach(font IN LISTS WEB_FONTS)
  list(APPEND WEB_LINK_OPTIONS "--preload-file=${font}@${font}")
endforeach()
target_link_options(game PRIVATE ${WEB_LINK_OPTIONS})
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${WEB_ASSETS}/*)
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS ${WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/web/pre.js)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${TR_WEB_SITE}/index.html
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/compress.py ${TR_WEB_SITE}
  DEPENDS game ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/compress.py
  COMMENT "Page and compressed copies in ${TR_WEB_SITE}")
