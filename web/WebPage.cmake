# The web page: index.html and its content-named .js, .wasm and font beside the shell's manifest, service
# worker and icons, in the build folder's page/ (scripts/web compresses and serves it). WebGL2 only, no
# threads, saves in IndexedDB. The page fetches the wasm and the font itself, both at once, as soon as
# the HTML arrives (web/shell.html).
set(page "${CMAKE_BINARY_DIR}/page")
set_target_properties(matchday PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${page}")

# CMake mangles '$' in link options, so the JS library functions SDL2 needs go through a response file.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.txt" "[\"$autoResumeAudioContext\",\"$dynCall\"]")

# The font, cut down to the characters the game draws (the same ranges the atlas bakes).
set(font_subset "${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT "${font_subset}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
  COMMAND pyftsubset /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    "--unicodes=U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+2605,U+2665,U+2713"
    --no-hinting --layout-features= --drop-tables+=GSUB,GPOS,GDEF "--output-file=${font_subset}"
  DEPENDS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  COMMENT "Font subset for the web page")
add_custom_target(web_font DEPENDS "${font_subset}")
add_dependencies(matchday web_font)

set(shell "${CMAKE_SOURCE_DIR}/web/shell.html")
set(glue "${CMAKE_SOURCE_DIR}/web/glue.js")
target_link_options(matchday PRIVATE
  -Os
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_matchday_page_hidden','_matchday_locate','_matchday_prefs_json','_matchday_time','_matchday_storage_notice','_matchday_safe_insets','_matchday_notice']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.txt"
  "--shell-file=${shell}"
  "--pre-js=${glue}")
set_property(TARGET matchday APPEND PROPERTY LINK_DEPENDS "${shell}" "${glue}" "${font_subset}"
  "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${CMAKE_SOURCE_DIR}/web/stamp-page.py")

# A size pass over the linked wasm (binaryen's own, past what the link runs), then the page's other files:
# the font, manifest, service worker, icons (drawn by web/icons.py); last the content names.
find_program(WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET matchday POST_BUILD
  COMMAND "${WASM_OPT}" -Oz --enable-bulk-memory --enable-sign-ext --enable-mutable-globals --strip-debug
    --strip-producers "${page}/index.wasm" -o "${page}/index.wasm"
  COMMAND ${CMAKE_COMMAND} -E copy "${font_subset}" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
    "${CMAKE_SOURCE_DIR}/web/sw.js" "${page}/"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/icons.py" "${page}"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/stamp-page.py" "${page}")
