# What `cmake --install` puts on a Linux system, and the Debian package that
# CPack makes from it: the program, its menu entry, its icon in the hicolor
# theme, the AppStream description and the manual page.
include(GNUInstallDirs)

set(QUORVANE_APP_ID net.ostrevant.Quorvane)
set(linux_resources ${PROJECT_SOURCE_DIR}/resources/linux)
set(generated ${PROJECT_BINARY_DIR}/install)

install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_resources}/${QUORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${linux_resources}/${QUORVANE_APP_ID}.metainfo.xml ${generated}/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${QUORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages are installed compressed, without a time stamp in the header.
configure_file(${linux_resources}/quorvane.1 ${generated}/quorvane.1 @ONLY)
add_custom_command(OUTPUT ${generated}/quorvane.1.gz
  COMMAND gzip -9n -c ${generated}/quorvane.1 > ${generated}/quorvane.1.gz
  DEPENDS ${generated}/quorvane.1 VERBATIM)
install(FILES ${generated}/quorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(${linux_resources}/copyright ${generated}/copyright COPYONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9n -c ${linux_resources}/changelog > ${generated}/changelog.gz
  DEPENDS ${linux_resources}/changelog VERBATIM)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane)

# The icon: our own drawing, scalable, and rendered at the sizes that menus
# and docks ask for.
set(icon_svg ${PROJECT_SOURCE_DIR}/resources/icons/quorvane.svg)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORVANE_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
set(icon_pngs)
if(RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${generated}/icons/${size}x${size}/${QUORVANE_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio --output=${png} ${icon_svg}
      DEPENDS ${icon_svg} VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert (librsvg2-bin) was not found: the icon is installed as SVG only. "
                  "scripts/setup.sh installs it.")
endif()
add_custom_target(quorvane_install_files ALL DEPENDS ${generated}/quorvane.1.gz ${generated}/changelog.gz ${icon_pngs})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Ostrevant)
set(CPACK_PACKAGE_CONTACT "Ostrevant <quorvane@ostrevant.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "power scheduler for the notification area")
# CPack puts the summary first and indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quorvane shuts down, restarts, logs off, locks or hibernates the computer
when a clock that the user scheduled comes true: a date and time, once or
on chosen weekdays; a countdown; a span without keyboard or mouse input; or
a battery level. It can warn about five minutes ahead and keeps running in
the notification area when its window is closed.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://ostrevant.net/quorvane/)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own pictures are built in as pixels, but the desktop's icon themes,
# whose operation icons the menus take, are mostly SVG, drawn by Qt's SVG
# plug-ins, which no linked library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Power and session calls go to logind; without it the program can only warn.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "default-logind | logind, upower")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
