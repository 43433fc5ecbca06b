# Where an installed Suds puts its files (FHS, relative to the prefix), how a build tree runs in
# place, and `make deb`. The programs find their data beside themselves (platform/engine/DataFolders.h).
# Two components, one Debian package each:
#   game (suds)
#     games/suds                                  the game
#     lib/games/suds/window.so, video.so, http.so its modules (platform/engine/Modules.h)
#     share/suds/resources/                       settings records
#     share/suds/fonts/DejaVuSans-Bold.ttf        only with SUDS_BUNDLE_FONT
#     share/applications/com.wendrake.suds.desktop, share/metainfo/com.wendrake.suds.metainfo.xml
#     share/icons/hicolor/<N>x<N>/apps/com.wendrake.suds.png   16 to 512 pixels
#     share/man/man6/suds.6.gz, share/doc/suds/{README.md.gz,copyright,changelog.gz}
#   tools (suds-studio-tools)
#     bin/suds-product-server, bin/suds-meshtool, bin/suds-report
#     share/suds/productserver/sample-data/       the local product server's sample projects
#     share/suds/productserver/sample-creatives/  their creatives, drawn at build time
#     share/man/man1/suds-product-server.1.gz, suds-meshtool.1.gz, suds-report.1.gz
#     share/doc/suds-studio-tools/{copyright,changelog.gz}
include(GNUInstallDirs)

# The build tree is laid out like a prefix: the programs in build/ find build/share/suds, whose
# folders are links to the sources (an edited record is read without a rebuild).
set(SUDS_BUILD_DATA ${CMAKE_BINARY_DIR}/share/suds)
file(MAKE_DIRECTORY ${SUDS_BUILD_DATA}/productserver)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${SUDS_BUILD_DATA}/resources SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tools/productserver/sample-data ${SUDS_BUILD_DATA}/productserver/sample-data SYMBOLIC)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/sample-creatives ${SUDS_BUILD_DATA}/productserver/sample-creatives SYMBOLIC)

set(SUDS_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/suds)
set(SUDS_GAMES_DIR games CACHE STRING "Where the game program goes, under the prefix")
set(SUDS_TOOLS_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/suds-studio-tools)

# The game.
install(TARGETS suds RUNTIME DESTINATION ${SUDS_GAMES_DIR} COMPONENT game)
# Beside the program's folder whatever the prefix, where it looks for them (not the multiarch
# libdir): a game's private libraries, which ld.so never loads by name (so no ldconfig either).
install(TARGETS suds_window suds_video suds_http LIBRARY DESTINATION lib/games/suds COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources DESTINATION ${SUDS_DATA_DESTINATION} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/com.wendrake.suds.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
configure_file(${CMAKE_SOURCE_DIR}/packaging/com.wendrake.suds.metainfo.xml ${CMAKE_BINARY_DIR}/packaging/com.wendrake.suds.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/com.wendrake.suds.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
install(DIRECTORY ${SUDS_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

# The tools.
install(TARGETS suds-product-server suds-meshtool suds-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/productserver/sample-data DESTINATION ${SUDS_DATA_DESTINATION}/productserver
  COMPONENT tools)
install(DIRECTORY ${CMAKE_BINARY_DIR}/sample-creatives/ DESTINATION ${SUDS_DATA_DESTINATION}/productserver/sample-creatives
  COMPONENT tools PATTERN .made EXCLUDE)

# Manual pages (with the project's version), the changelog and the README, compressed as
# Debian keeps them (gzip -n: no time stamp, so a rebuild makes the same file).
set(SUDS_GZIPPED)
function(suds_gzip source name destination component)
  set(plain ${CMAKE_BINARY_DIR}/packaging/${name})
  configure_file(${source} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz COMMAND gzip -9nf -k ${plain} DEPENDS ${plain} VERBATIM)
  set(SUDS_GZIPPED ${SUDS_GZIPPED} ${plain}.gz PARENT_SCOPE)
  install(FILES ${plain}.gz DESTINATION ${destination} COMPONENT ${component})
endfunction()
suds_gzip(${CMAKE_SOURCE_DIR}/packaging/suds.6 suds.6 ${CMAKE_INSTALL_MANDIR}/man6 game)
foreach(page suds-product-server.1 suds-meshtool.1 suds-report.1)
  suds_gzip(${CMAKE_SOURCE_DIR}/packaging/${page} ${page} ${CMAKE_INSTALL_MANDIR}/man1 tools)
endforeach()
suds_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog changelog ${CMAKE_INSTALL_DOCDIR} game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${SUDS_TOOLS_DOCDIR} COMPONENT tools)
suds_gzip(${CMAKE_SOURCE_DIR}/README.md README.md ${CMAKE_INSTALL_DOCDIR} game)
add_custom_target(compressed_docs ALL DEPENDS ${SUDS_GZIPPED})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${SUDS_TOOLS_DOCDIR} COMPONENT tools)

add_test(NAME install.DesktopEntryIsValid
  COMMAND desktop-file-validate ${CMAKE_SOURCE_DIR}/packaging/com.wendrake.suds.desktop)
add_test(NAME install.MetainfoIsValid
  COMMAND appstreamcli validate --no-net --pedantic ${CMAKE_BINARY_DIR}/packaging/com.wendrake.suds.metainfo.xml)
add_test(NAME install.WindowOnTheDesktop
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/desktop-check.sh $<TARGET_FILE:suds> ${CMAKE_SOURCE_DIR}/packaging/com.wendrake.suds.desktop)

# The text font comes from Debian's fonts-dejavu-core, a dependency of the package, found under
# the system data folders. An install for a system without it can carry a copy with its licence.
set(SUDS_SYSTEM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
option(SUDS_BUNDLE_FONT "Install a copy of ${SUDS_SYSTEM_FONT} beside the game's data" OFF)
if(SUDS_BUNDLE_FONT)
  install(FILES ${SUDS_SYSTEM_FONT} DESTINATION ${SUDS_DATA_DESTINATION}/fonts COMPONENT game)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION ${SUDS_DATA_DESTINATION}/fonts
    RENAME DejaVu-copyright COMPONENT game)
endif()

# make deb: one package per component. Each depends on the libraries its own programs and
# modules link (dpkg-shlibdeps) and on what else it uses; tests, benchmarks and build tools are
# in neither. tools/package-test.sh installs both in a clean Debian root.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME suds)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Suds developers <suds@wendrake.com>")
set(CPACK_PACKAGE_VENDOR Wendrake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://wendrake.com/suds)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME suds)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa")
# A GL driver for the window (Mesa's, software included), EGL for Wayland and SDL's offscreen
# driver, and xdg-open for the addresses it opens.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl1, xdg-utils")
set(CPACK_COMPONENT_GAME_DESCRIPTION "casual dish-washing game
Plates ride a conveyor past a washer: hold the mouse button or the space bar
to lower the washer onto the plates and clean them, and lift it to let the
obstacles pass. Won levels pay for new washers, soaps and finishes.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME suds-studio-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
# The mesh tool's window, as the game's.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl1")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "studio tools for the Suds game
The local product server with its sample projects and creatives, which
answers the game's start-up requests and misbehaves on request; the mesh
deformation tool; and the play report, a page of charts drawn from the
game's analytics files and traces.")
include(CPack)
