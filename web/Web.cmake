# The page around the program in the web build (included by apps/brindlewick when building with
# emscripten). Everything the browser loads goes into BRINDLEWICK_WEB_SITE (scripts/web: build/web/):
#
#   index.html, page.js      the page: canvas, progress bar, notices, touch, back, audio, offline
#   brindlewick.js, .wasm    the program
#   data.js, brindlewick.data  the asset root, mounted at /assets before the program starts
#   manifest.webmanifest, icon-192.png, icon-512.png   installing to the home screen
#   sw.js                    the service worker: keeps all of the above for offline starts; its
#                            version is a hash of the files, so a new build replaces the old cache
set(BRINDLEWICK_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web build writes the page and what it loads")
set(site ${BRINDLEWICK_WEB_SITE})
set(web ${CMAKE_SOURCE_DIR}/web)
file(MAKE_DIRECTORY ${site})

set_target_properties(brindlewick PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
target_link_options(brindlewick PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall
  # the browser's pieces SDL's audio calls (its sound starts on the first touch through the first)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json
  --pre-js ${web}/pre.js)
set_property(TARGET brindlewick APPEND PROPERTY LINK_DEPENDS ${web}/pre.js)

# The asset root as one download, unpacked into the browser's memory file system at /assets.
find_program(BRINDLEWICK_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(BRINDLEWICK_WEB_PYTHON python3)
# Packed in a folder of its own first (the loader names the package by its file name), so a failed
# packing never leaves half a package in the site.
set(web_data_stage ${CMAKE_CURRENT_BINARY_DIR}/web-data)
file(MAKE_DIRECTORY ${web_data_stage})
add_custom_target(web_data ALL
  COMMAND ${BRINDLEWICK_WEB_PYTHON} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${web_data_stage}/brindlewick.data
    --preload ${BRINDLEWICK_ASSET_ROOT}@/assets --js-output=${web_data_stage}/data.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_data_stage}/brindlewick.data ${web_data_stage}/data.js ${site}
  COMMENT "web: brindlewick.data"
  VERBATIM)
add_dependencies(web_data assets)

# The icons, drawn from the game's icon at the sizes a home screen asks for.
set(icons)
file(READ ${CMAKE_SOURCE_DIR}/assets/desktop/brindlewick.svg icon_text)
foreach(size 192 512)
  # the picture's own size only (its shapes are in viewBox units and stay)
  string(REGEX REPLACE "<svg([^>]*) width=\"[0-9]+\" height=\"[0-9]+\"" "<svg\\1 width=\"${size}\" height=\"${size}\""
    sized "${icon_text}")
  file(WRITE ${CMAKE_BINARY_DIR}/gen/web/icon-${size}.png.svg "${sized}")
  add_custom_command(
    OUTPUT ${site}/icon-${size}.png
    COMMAND $<TARGET_FILE:${BRINDLEWICK_TOOL_SHEETPACK}> image ${CMAKE_BINARY_DIR}/gen/web/icon-${size}.png.svg
      ${site}/icon-${size}.png
    DEPENDS ${BRINDLEWICK_TOOL_SHEETPACK} ${CMAKE_SOURCE_DIR}/assets/desktop/brindlewick.svg
    COMMENT "web: icon-${size}.png"
    VERBATIM)
  list(APPEND icons ${site}/icon-${size}.png)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/desktop/brindlewick.svg)

# The page's own files, and the service worker stamped with the version of everything it keeps.
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -DWEB=${web} -DSITE=${site} -P ${web}/Site.cmake
  DEPENDS ${icons} ${web}/index.html ${web}/page.js ${web}/sw.js ${web}/manifest.webmanifest ${web}/Site.cmake
  COMMENT "web: the page and its service worker"
  VERBATIM)
add_dependencies(web_site brindlewick web_data)
