# Debian packages from the install rules: `cpack -G DEB` in the build folder makes roulette (the
# client and its assets) and roulette-server, each depending on the libraries it links.
set(CPACK_PACKAGE_NAME roulette)
set(CPACK_PACKAGE_VENDOR "Roulette developers")
set(CPACK_PACKAGE_CONTACT "Roulette developers <roulette@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Timed American roulette with virtual chips")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME roulette)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME roulette-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
    "Touch-screen client for timed online American roulette with virtual chips")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "Game server of the roulette client: accounts, timed games with a provably fair draw, SQLite")
include(CPack)
