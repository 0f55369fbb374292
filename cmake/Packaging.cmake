# `cpack -G DEB` in a build directory makes a Debian package of what
# `cmake --install` puts in place, installed under /usr: stripped, with the
# manual pages and changelog compressed and the copyright file beside them.
set(CPACK_PACKAGE_NAME torlin)
set(CPACK_PACKAGE_VENDOR "TORLIN")
# The project's own identity, as its commits carry it.
set(TORLIN_PACKAGE_MAINTAINER
    "Seed 9c6e7b79 maintainers <maintainers@users.noreply.c-seed-9c6e7b79.example>"
    CACHE STRING "The Debian package's maintainer, also named in its copyright and changelog")
set(CPACK_PACKAGE_CONTACT "${TORLIN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of GIF font pictures to XQV palette fonts")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "torlin turns a bitmap font drawn on a 256-colour GIF picture, with a code
list that names the character of each glyph, into an XQV palette font file.
While it works it shows the picture on an emulated 320 x 200 VGA screen, in
a window, in the terminal or not at all, and marks every glyph it captured.
It can save that screen, an enlarged overlay of every glyph box and code,
and a JSON report of the run.

xqvtool looks into XQV fonts, renders text with them, draws a chart of their
glyphs and lays a font out again as a picture and code list that torlin
turns back into the same file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_STRIP_FILES ON)

# The dependencies are found from the built binaries by dpkg-shlibdeps when
# cpack runs (cmake/PackageDepends.cmake), else listed by hand. CPack's own
# search (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) is not used: it takes the window
# module under /usr/lib/torlin for a shared library and adds ldconfig calls
# to the maintainer scripts, though the package installs no library for
# others to link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libpng16-16, libgif7, zlib1g, libsdl2-2.0-0")
find_program(TORLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TORLIN_DPKG_SHLIBDEPS)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake
       CONTENT "set(TORLIN_DPKG_SHLIBDEPS \"${TORLIN_DPKG_SHLIBDEPS}\")
set(TORLIN_PACKAGE_BINARIES \"$<TARGET_FILE:torlin>;$<TARGET_FILE:xqvtool>;$<TARGET_FILE:torlin_window>\")
include(\"${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake\")
")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
endif()
include(CPack)
