# Warnings are errors for our own targets; third-party headers come in as system includes.
function(brindlewick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
endfunction()
