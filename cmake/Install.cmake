# Where an installed Suds puts its files (FHS, relative to the prefix), how a build tree runs in
# place, and `make deb`. The programs find their data beside themselves (platform/engine/DataFolders.h):
#   bin/suds, bin/suds-product-server, bin/suds-meshtool, bin/suds-report
#   lib/suds/window.so, video.so, http.so      the game's modules (platform/engine/Modules.h)
#   share/suds/resources/                       settings records
#   share/suds/productserver/sample-data/       the local product server's sample projects
#   share/suds/productserver/sample-creatives/  their creatives, drawn at build time
#   share/suds/fonts/DejaVuSans-Bold.ttf        only with SUDS_BUNDLE_FONT
#   share/applications/com.wendrake.suds.desktop, share/icons/hicolor/<N>x<N>/apps/com.wendrake.suds.png
#   share/man/man6/suds.6, share/man/man1/suds-product-server.1, share/man/man1/suds-meshtool.1
include(GNUInstallDirs)

# The build tree is laid out like a prefix: the programs in build/ find build/share/suds, whose
# folders are links to the sources (an edited record is read without a rebuild).
set(SUDS_BUILD_DATA ${CMAKE_BINARY_DIR}/share/suds)
file(MAKE_DIRECTORY ${SUDS_BUILD_DATA}/productserver)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${SUDS_BUILD_DATA}/resources SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tools/productserver/sample-data ${SUDS_BUILD_DATA}/productserver/sample-data SYMBOLIC)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/sample-creatives ${SUDS_BUILD_DATA}/productserver/sample-creatives SYMBOLIC)

set(SUDS_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/suds)
install(TARGETS suds suds-product-server suds-meshtool suds-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Beside bin/ whatever the prefix, where the program looks for them (not the multiarch libdir).
install(TARGETS suds_window suds_video suds_http LIBRARY DESTINATION lib/suds)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources DESTINATION ${SUDS_DATA_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/productserver/sample-data DESTINATION ${SUDS_DATA_DESTINATION}/productserver)
install(DIRECTORY ${CMAKE_BINARY_DIR}/sample-creatives/ DESTINATION ${SUDS_DATA_DESTINATION}/productserver/sample-creatives
  PATTERN .made EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/com.wendrake.suds.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${SUDS_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The manual pages carry the project's version.
foreach(page suds.6 suds-product-server.1 suds-meshtool.1)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${CMAKE_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_test(NAME install.DesktopEntryIsValid
  COMMAND desktop-file-validate ${CMAKE_SOURCE_DIR}/packaging/com.wendrake.suds.desktop)

# The text font comes from Debian's fonts-dejavu-core, a dependency of the package, found under
# the system data folders. An install for a system without it can carry a copy with its licence.
set(SUDS_SYSTEM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
option(SUDS_BUNDLE_FONT "Install a copy of ${SUDS_SYSTEM_FONT} beside the game's data" OFF)
if(SUDS_BUNDLE_FONT)
  install(FILES ${SUDS_SYSTEM_FONT} DESTINATION ${SUDS_DATA_DESTINATION}/fonts)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION ${SUDS_DATA_DESTINATION}/fonts
    RENAME DejaVu-copyright)
endif()

# make deb: the package's dependencies are the libraries the programs and modules link
# (dpkg-shlibdeps) and the font; tests, benchmarks and build tools are not installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME suds)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Suds developers <suds@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual dish-washing game")
set(CPACK_PACKAGE_DESCRIPTION "Platforms ride a conveyor past a washer: hold the mouse button or the space bar to
lower the washer onto the plates and clean them, and lift it to let obstacles pass. Includes
the local product server and the mesh deformation tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa")
# A GL driver for the window (Mesa's, software included), EGL for Wayland and SDL's offscreen
# driver, and xdg-open for the addresses it opens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl1, xdg-utils")
include(CPack)
