# Read by cpack when it builds the Debian package: the shared libraries' packages, worked out by
# dpkg-shlibdeps from the game's executable and its window and sound modules alone. (CPack's own SHLIBDEPS pass inspects every
# file of the asset pack as well, which takes seconds for nothing: the pack holds no programs.)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(_work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
  file(MAKE_DIRECTORY "${_work}/debian")
  file(WRITE "${_work}/debian/control" "Source: critterdrive\n\nPackage: critterdrive\nArchitecture: any\n")
  # The modules' calls into the executable are found in no library; dpkg-shlibdeps warns and goes on.
  set(_files "-e${CPACK_CRITTERDRIVE_EXECUTABLE}")
  foreach(_module IN LISTS CPACK_CRITTERDRIVE_MODULES)
    list(APPEND _files "-e${_module}")
  endforeach()
  execute_process(COMMAND dpkg-shlibdeps -O ${_files}
                  WORKING_DIRECTORY "${_work}" OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR NOT _out MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps could not list the game's libraries: ${_err}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_CRITTERDRIVE_RUNTIME_DEPENDS}")
endif()
