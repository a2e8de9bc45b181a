# Our own targets build with these warnings; third-party headers come in as system includes.
# Warnings are errors in our presets and CI (BRINDLEWICK_WERROR=ON there), not for everyone who builds
# the game: a distribution's newer compiler may warn where ours does not, and must still build it.
option(BRINDLEWICK_WERROR "Treat compiler warnings as errors (on in the presets and CI)" OFF)
function(brindlewick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(BRINDLEWICK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
