# Read by cpack for each generator: a Debian package carries the licences in its copyright file, so
# only the archives get the plain licence files and the README.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL game data)
endif()
