# Read by cpack before it builds the Debian package: the Depends field from
# dpkg-shlibdeps on the binaries the package holds, with the versions their
# libraries need. dpkg-shlibdeps wants a debian/control file in its working
# directory; an empty one does.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
set(arguments)
foreach(binary IN LISTS TORLIN_PACKAGE_BINARIES)
  list(APPEND arguments "-e${binary}")
endforeach()
execute_process(
  COMMAND "${TORLIN_DPKG_SHLIBDEPS}" -O ${arguments}
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE found
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${work}")
if(status EQUAL 0 AND found MATCHES "shlibs:Depends=([^\n]*)")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
else()
  message(WARNING "dpkg-shlibdeps failed, the package's dependencies are the ones listed by hand: "
                  "${errors}")
endif()
