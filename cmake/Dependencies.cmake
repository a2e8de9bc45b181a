if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()

# The oldest versions the code needs: SDL 2.0.14 for the preferred locales, SDL_ttf 2.20 for the
# text direction and script of a font, SDL_image 2.0.2 for JPEG writing (the asset tools).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2>=2.0.14)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image>=2.0.2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf>=2.20)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer>=2.0.4)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml>=1.9)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig>=2.13)
# the asset tools' rasteriser (librsvg 2.52 for the intrinsic size in pixels); a build that imports
# the tools (cmake/HostTools.cmake) needs none, and the game itself never does
if(NOT BRINDLEWICK_HOST_TOOLS)
  pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0>=2.52)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo>=1.12)
endif()
# Particle files carry their picture gzip'd inside them.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib>=1.2.8)
find_package(Threads REQUIRED)
if(BRINDLEWICK_TESTS)
  find_package(GTest 1.10 REQUIRED)
endif()
if(BRINDLEWICK_BENCH)
  find_package(benchmark 1.5 REQUIRED)
endif()
