# The Debian package: the game as /usr/games/target-range, its assets under the share folder, a desktop entry
# and icons drawn by icon.py; the libraries it links are found by dpkg-shlibdeps. `./run package` builds it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TR_ICON_SIZES 48 128 256)
set(TR_ICONS "")
foreach(size IN LISTS TR_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/target-range-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/icon.py ${size} ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icon.py VERBATIM)
  list(APPEND TR_ICONS ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME target-range.png)
endforeach()
add_custom_target(icons ALL DEPENDS ${TR_ICONS})

install(PROGRAMS $<TARGET_FILE:game> DESTINATION ${TR_INSTALL_BINDIR} RENAME target-range)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TR_INSTALL_DATADIR}/assets PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/target-range.desktop DESTINATION share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME target-range)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Target Range developers <target-range@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person target shooting with a gun or a bow")
set(CPACK_PACKAGE_DESCRIPTION "Break bottles, plates, light bulbs, paper targets, watermelons and birds
against the clock, level by level, in seven places.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the game opens at run time rather than links: the GL and EGL loaders (through libepoxy and SDL) and
# the interface's fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
