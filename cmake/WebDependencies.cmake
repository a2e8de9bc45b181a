# The libraries of the web build: built for the browser by scripts/web from Debian's source
# packages into BRINDLEWICK_WEB_DEPS (a prefix with lib/ and include/). They take the names the
# desktop build gets from pkg-config, so the libraries above them link the same way. The browser
# has no fontconfig: text uses the fonts bundled with the assets.
set(BRINDLEWICK_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web)")
if(NOT BRINDLEWICK_WEB_DEPS OR NOT EXISTS "${BRINDLEWICK_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "BRINDLEWICK_WEB_DEPS=${BRINDLEWICK_WEB_DEPS}: no libraries there (scripts/web builds them)")
endif()
if(BRINDLEWICK_TESTS OR BRINDLEWICK_BENCH)
  message(FATAL_ERROR "the web build has no tests or benchmarks of its own: BRINDLEWICK_TESTS=OFF, BRINDLEWICK_BENCH=OFF")
endif()

function(brindlewick_web_library name)
  set(libs)
  foreach(lib ${ARGN})
    set(file ${BRINDLEWICK_WEB_DEPS}/lib/lib${lib}.a)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file}: missing (scripts/web builds it)")
    endif()
    list(APPEND libs ${file})
  endforeach()
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BRINDLEWICK_WEB_DEPS}/include;${BRINDLEWICK_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

brindlewick_web_library(SDL2 SDL2)
brindlewick_web_library(SDL2_IMAGE SDL2_image SDL2)
brindlewick_web_library(SDL2_TTF SDL2_ttf harfbuzz freetype SDL2)
brindlewick_web_library(SDL2_MIXER SDL2_mixer SDL2)
brindlewick_web_library(PUGIXML pugixml)
brindlewick_web_library(ZLIB z)
# WebGL is the browser's; emscripten links its GLES2 glue itself
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
set_target_properties(PkgConfig::FONTCONFIG PROPERTIES INTERFACE_COMPILE_DEFINITIONS STAGE_NO_FONTCONFIG)
add_library(Threads::Threads INTERFACE IMPORTED)
