# Packages: `cpack` in a build tree makes a .tar.gz of the whole install and two Debian packages,
# brindlewick (the game, its manual page, the desktop entry, icons and software-centre entry) and
# brindlewick-data (the assets, the same for every architecture). scripts/package configures the
# build as a distribution does (a /usr prefix, the game in games/, Debian's hardening flags) and
# checks the results with lintian, appstreamcli and desktop-file-validate.

# The names a distribution and a software centre know the game by.
# The reverse-DNS id names the desktop entry and the software-centre entry; the software-centre
# screenshots are below the home page (scripts/package renders them).
set(BRINDLEWICK_APP_ID "org.brindlewick.brindlewick")
set(BRINDLEWICK_HOMEPAGE "https://brindlewick.org")
set(BRINDLEWICK_MAINTAINER "The Brindlewick developers <developers@brindlewick.org>")

# --- the documents every package carries: the licences (in Debian's copyright format for the
# Debian packages, as files for the others) and the changelog
set(doc_gen ${CMAKE_BINARY_DIR}/gen/doc)
file(MAKE_DIRECTORY ${doc_gen})
function(brindlewick_dep5_text file out)
  file(READ ${file} text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n [ \t]*(\n|$)" "\n .\\1" text "${text}")
  string(REGEX REPLACE "\n [ \t]*(\n|$)" "\n .\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(READ ${CMAKE_SOURCE_DIR}/LICENSE mit_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${mit_text}")
set(copyright_line "${CMAKE_MATCH_1}")
brindlewick_dep5_text(${CMAKE_SOURCE_DIR}/LICENSE mit_dep5)
# the MIT text without its title and copyright line, as the format wants
string(REGEX REPLACE "^ MIT License\n \\.\n Copyright[^\n]*\n \\.\n" "" mit_dep5 "${mit_dep5}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSE-content cc_text)
string(FIND "${cc_text}" "Attribution 4.0 International\n" cc_start)
string(SUBSTRING "${cc_text}" ${cc_start} -1 cc_text)
file(WRITE ${doc_gen}/cc-by-4.0.txt "${cc_text}")
brindlewick_dep5_text(${doc_gen}/cc-by-4.0.txt cc_dep5)
file(WRITE ${doc_gen}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Brindlewick
Upstream-Contact: ${BRINDLEWICK_MAINTAINER}
Source: ${BRINDLEWICK_HOMEPAGE}

Files: *
Copyright: ${copyright_line}
License: Expat

Files: assets/*
 docs/*
Copyright: ${copyright_line}
License: CC-BY-4.0
Comment: the game's own art, sound, music and texts (and the assets drawn from them)

Files: assets/data/gray.vsh
 assets/data/gray.fsh
Copyright: ${copyright_line}
License: Expat

License: Expat
${mit_dep5}

License: CC-BY-4.0
${cc_dep5}
")
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(OUTPUT ${doc_gen}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${doc_gen}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "changelog.gz")
add_custom_target(package_docs ALL DEPENDS ${doc_gen}/changelog.gz)
foreach(pkg brindlewick brindlewick-data)
  if(pkg STREQUAL brindlewick)
    set(component game)
  else()
    set(component data)
  endif()
  install(FILES ${doc_gen}/copyright ${doc_gen}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pkg} COMPONENT ${component})
endforeach()
# the plain files, for the archives (a Debian package has them in its copyright file)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-content ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brindlewick COMPONENT docs)

# --- CPack
set(CPACK_PACKAGE_NAME brindlewick)
set(CPACK_PACKAGE_VENDOR "The Brindlewick developers")
set(CPACK_PACKAGE_CONTACT "${BRINDLEWICK_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${BRINDLEWICK_HOMEPAGE}")
# (no CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it before each package's own first line)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "brindlewick-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/CPackOptions.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME brindlewick)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# the fonts the game opens by name, which no library it links pulls in
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
  "brindlewick-data (= ${PROJECT_VERSION}), fonts-liberation, fonts-noto-core, fonts-noto-cjk")
# a GLES2 driver: Mesa draws in software where there is no other
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_GAME_DESCRIPTION "story climb over moving platforms, told in speech bubbles
Brindlewick is a single-player story game played in portrait. The hero
climbs by jumping between moving platforms: hold the energy button,
release it to jump, and release again just after a landing to chain a
combo. Characters along the way speak in speech bubbles in ten languages,
hand out items and powers, and carry a story over four levels, with hidden
chapters, interludes and a tutorial on the first run.")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME brindlewick-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "story climb over moving platforms - game data
Brindlewick is a single-player story game played in portrait, in which the
hero climbs by jumping between moving platforms and meets characters who
speak in speech bubbles in ten languages.
.
This package holds the game's art, sounds, music, levels and texts.")
# include(CPack) comes last in the top CMakeLists.txt: it lists the install components made so far
