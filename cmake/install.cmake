# Dovrel installed like a desktop program: the executable in bin, the help
# library where the help lookup finds it (share/dovrel beside bin), the
# launcher, the program's icon in the sizes desktops use, the software-centre
# entry; and a Debian package of the same tree (cpack -G DEB).
#
# The folders are fixed as bin and share, not taken from GNUInstallDirs,
# because the help lookup finds the library by that relation.

install(TARGETS dovrel RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/resources/Dovrel.hlp DESTINATION share/dovrel)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/dovrel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.dovrel.Dovrel.metainfo.xml DESTINATION share/metainfo)

# The icon is drawn once, as SVG; its PNG sizes are rendered from it.
set(DOVREL_ICON ${CMAKE_SOURCE_DIR}/resources/desktop/dovrel.svg)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(DOVREL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(DOVREL_ICON_PNGS)
foreach(size ${DOVREL_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/dovrel.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${DOVREL_ICON}
    DEPENDS ${DOVREL_ICON}
    VERBATIM)
  list(APPEND DOVREL_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${DOVREL_ICON_PNGS})
install(FILES ${DOVREL_ICON} DESTINATION share/icons/hicolor/scalable/apps)

# The Debian package: its dependencies are those of the shared libraries the
# executable links (dpkg-shlibdeps) and the programs it starts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dovrel)
set(CPACK_PACKAGE_VENDOR "The Dovrel authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-pane file manager")
set(CPACK_PACKAGE_DESCRIPTION
    "Dovrel shows a directory tree of the source drive beside a file list of the
source directory; selected files are copied, moved, appended or zipped to the
destination directory. Zip files open in a viewer of its own; zip and unzip do
the archiving.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Dovrel authors")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zip, unzip, xdg-utils, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme, qt6-wayland")
include(CPack)
