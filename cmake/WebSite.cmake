# The web page (./web): the game built for the browser's loop (src/app/web), with the page
# (site/), the designer data and the font packed beside it, written to ${CMAKE_BINARY_DIR}/site:
#   index.html manifest.webmanifest icon.png slotfront.js slotfront.wasm slotfront.data
# Served as plain files: no special headers, so no threads; nothing is fetched from elsewhere.
set(SLOTFRONT_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(SLOTFRONT_SITE_SOURCE ${PROJECT_SOURCE_DIR}/site)
# The home-screen icon is the one the game renders (`slotfront screenshot --icon`), by a
# desktop build of the game: its path, or empty (then the test build's desktop binary, when
# there is one, or a page without an icon).
set(SLOTFRONT_ICON_BINARY "" CACHE FILEPATH "a desktop slotfront binary that renders the page's icon")

set(font_file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)

add_executable(slotfront_page ${PROJECT_SOURCE_DIR}/src/app/web/PageMain.cpp)
target_link_libraries(slotfront_page PRIVATE slotfront_tools)
set_target_properties(slotfront_page PROPERTIES OUTPUT_NAME slotfront SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${SLOTFRONT_SITE_DIR}
  LINK_DEPENDS "${SLOTFRONT_SITE_SOURCE}/page.js;${data_files}")

# SDL's audio start needs these two of emscripten's library (its own list leaves them out);
# in a file, as a `$` on a command line does not survive every generator.
set(library_funcs ${CMAKE_BINARY_DIR}/page-library-functions.json)
file(WRITE ${library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]")

target_link_options(slotfront_page PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  # The saves' folder in IndexedDB.
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}"
  "-sEXPORTED_FUNCTIONS=_main,_slotfront_page_visibility,_slotfront_page_state"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
  "SHELL:--pre-js ${SLOTFRONT_SITE_SOURCE}/page.js"
  # The designer data where the game looks (SLOTFRONT_DATA_DIR=/data), the font where the
  # desktop has it.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${font_file}@${font_file}")

# The test build's desktop binary (tests/web) renders it when no other is given.
set(icon_binary ${SLOTFRONT_ICON_BINARY})
if(NOT icon_binary AND SLOTFRONT_DESKTOP_BINARY)
  set(icon_binary ${SLOTFRONT_DESKTOP_BINARY})
endif()

# The page and its manifest; without an icon, without the lines that name it (a browser
# reports a missing icon as an error).
set(site_files)
foreach(name index.html manifest.webmanifest)
  set(source ${SLOTFRONT_SITE_SOURCE}/${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  if(NOT icon_binary)
    # (an empty icon of its own, or the browser asks for /favicon.ico)
    string(REPLACE "type=\"image/png\" href=\"icon.png\"" "href=\"data:,\"" text "${text}")
    string(REGEX REPLACE "\n[^\n]*icon\\.png[^\n]*" "" text "${text}")
    string(REGEX REPLACE ",\n  \"icons\": \\[\n  \\]" "" text "${text}")
  endif()
  file(CONFIGURE OUTPUT ${SLOTFRONT_SITE_DIR}/${name} CONTENT "${text}" @ONLY)
endforeach()
if(icon_binary)
  add_custom_command(OUTPUT ${SLOTFRONT_SITE_DIR}/icon.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SLOTFRONT_SITE_DIR}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
            ${icon_binary} screenshot --icon ${SLOTFRONT_SITE_DIR}/icon.png
    DEPENDS ${icon_binary} ${data_files}
    COMMENT "The page's icon, rendered by the game")
  list(APPEND site_files ${SLOTFRONT_SITE_DIR}/icon.png)
endif()
add_custom_target(slotfront_site ALL DEPENDS ${site_files} slotfront_page)
