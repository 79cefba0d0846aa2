# Where the game goes when it is installed, and the packages made from that tree.
#
# The program finds its resources next to itself: <prefix>/share/inkblade/resources when
# installed (the program in <prefix>/bin), the build tree's resources/ when run from the
# build (a link to the source tree's folder, so edits show without a rebuild).
#   cmake --install <build> --prefix <dir>     the tree
#   cpack --config <build>/CPackConfig.cmake   a .deb and a .tar.gz of it
include(GNUInstallDirs)

file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources SYMBOLIC)

# The icon, drawn by the icon tool.
set(INKBLADE_ICON ${PROJECT_BINARY_DIR}/inkblade.png)
add_custom_command(OUTPUT ${INKBLADE_ICON}
                   COMMAND icongen ${INKBLADE_ICON} 256
                   DEPENDS icongen
                   COMMENT "Drawing the icon")
add_custom_target(icon ALL DEPENDS ${INKBLADE_ICON})

install(TARGETS inkblade RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed folder holds the build's generated resources beside the sources' own.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ ${INKBLADE_GENERATED_RESOURCE_DIR}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/inkblade/resources)
install(FILES ${PROJECT_SOURCE_DIR}/app/inkblade.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${INKBLADE_ICON}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# Packages. The .deb names Debian's runtime packages: those of the shared libraries the
# program links (found by dpkg-shlibdeps) and the fonts it draws its text with.
set(CPACK_PACKAGE_NAME inkblade)
set(CPACK_PACKAGE_VENDOR "Inkblade developers")
set(CPACK_PACKAGE_CONTACT "Inkblade developers <inkblade@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draw a path, slash the enemies: a small action game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# The .deb installs under /usr; the .tar.gz unpacks to a tree that runs where it lands
# (inkblade-<version>-Linux/bin/inkblade).
include(CPack)
