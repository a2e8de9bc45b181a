# Cross builds for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) against a
# sysroot of Debian's arm64 packages (scripts/cross arm64 makes one): -DBRINDLEWICK_SYSROOT=DIR.
# The compiler keeps its own C++ runtime; the C library, the libraries' headers, libraries and
# pkg-config files come from the sysroot. Tests run under qemu-user with the sysroot as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

if(NOT BRINDLEWICK_SYSROOT AND DEFINED ENV{BRINDLEWICK_SYSROOT})
  set(BRINDLEWICK_SYSROOT "$ENV{BRINDLEWICK_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${BRINDLEWICK_SYSROOT}/usr/lib/${triple}")
  message(FATAL_ERROR "BRINDLEWICK_SYSROOT=${BRINDLEWICK_SYSROOT}: no arm64 sysroot there (scripts/cross arm64 makes one)")
endif()
set(BRINDLEWICK_SYSROOT "${BRINDLEWICK_SYSROOT}" CACHE PATH "The arm64 sysroot")
# the compiler checks CMake makes read this file again, with only these variables
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRINDLEWICK_SYSROOT)
set(sysroot "${BRINDLEWICK_SYSROOT}")

set(CMAKE_SYSROOT "${sysroot}")
set(CMAKE_FIND_ROOT_PATH "${sysroot}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${sysroot}")
set(ENV{PKG_CONFIG_LIBDIR} "${sysroot}/usr/lib/${triple}/pkgconfig:${sysroot}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# the libraries' own libraries, which the linker looks for when it links the game
set(link_flags "")
foreach(dir ${sysroot}/usr/lib/${triple} ${sysroot}/lib/${triple})
  string(APPEND link_flags " -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${sysroot})
