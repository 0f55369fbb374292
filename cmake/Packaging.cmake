# `cpack -G DEB` in a build directory makes a Debian package of what
# `cmake --install` puts in place, installed under /usr.
set(CPACK_PACKAGE_NAME torlin)
set(CPACK_PACKAGE_VENDOR "TORLIN")
set(CPACK_PACKAGE_CONTACT "TORLIN developers <torlin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "GIF font picture to XQV palette font converter, with xqvtool to inspect and round-trip fonts")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The dependencies are found from the binaries where dpkg-shlibdeps (and the
# file command CPack runs beside it) are there, else listed by hand.
find_program(TORLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TORLIN_FILE_COMMAND file)
if(TORLIN_DPKG_SHLIBDEPS AND TORLIN_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libpng16-16, libgif7")
endif()
include(CPack)
