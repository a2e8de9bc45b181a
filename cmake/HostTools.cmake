# The asset tools (rig, sheetpack, synth, contentcheck) run on the build machine. A native build
# builds them and writes <build>/BrindlewickHostTools.cmake, which names them as imported targets
# host::rig, host::sheetpack, ...; a cross or web build sets BRINDLEWICK_HOST_TOOLS to that file and
# imports them instead of building them for its target, where they could not run.
#
# Either way the asset rules call a tool through one variable each: BRINDLEWICK_TOOL_RIG,
# BRINDLEWICK_TOOL_SHEETPACK, BRINDLEWICK_TOOL_SYNTH, BRINDLEWICK_TOOL_CONTENTCHECK hold the
# target's name ("rig" or "host::rig"), good for $<TARGET_FILE:...> and for DEPENDS.
set(BRINDLEWICK_HOST_TOOLS "" CACHE FILEPATH
  "BrindlewickHostTools.cmake of a native build: import the asset tools from there instead of building them")
set(brindlewick_host_tool_names rig sheetpack synth contentcheck)

if(BRINDLEWICK_HOST_TOOLS)
  if(NOT EXISTS "${BRINDLEWICK_HOST_TOOLS}")
    message(FATAL_ERROR "BRINDLEWICK_HOST_TOOLS=${BRINDLEWICK_HOST_TOOLS}: no such file (build the native tools first)")
  endif()
  include("${BRINDLEWICK_HOST_TOOLS}")
  foreach(tool ${brindlewick_host_tool_names})
    string(TOUPPER ${tool} upper)
    if(NOT TARGET host::${tool})
      message(FATAL_ERROR "${BRINDLEWICK_HOST_TOOLS}: names no host::${tool}")
    endif()
    set(BRINDLEWICK_TOOL_${upper} host::${tool})
  endforeach()
else()
  foreach(tool ${brindlewick_host_tool_names})
    string(TOUPPER ${tool} upper)
    set(BRINDLEWICK_TOOL_${upper} ${tool})
  endforeach()
endif()

# Called once the tool targets exist (tools/CMakeLists.txt): writes the file other builds import.
function(brindlewick_export_host_tools)
  export(TARGETS ${brindlewick_host_tool_names} NAMESPACE host::
    FILE ${CMAKE_BINARY_DIR}/BrindlewickHostTools.cmake)
endfunction()
