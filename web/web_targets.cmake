# Included from src/: the browser's adapters, the authored scenes without the
# desktop front end, and the page's program.
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
# The scenes place the map by latitude and longitude, as the desktop does.
add_library(pingxi_web STATIC ${web_sources} ${CMAKE_CURRENT_SOURCE_DIR}/platform/location/map_projection.cpp)
target_link_libraries(pingxi_web PUBLIC pingxi_platform)

# The desktop's image-target tracker on the phone's camera: the tracker
# itself, without the desktop's camera and video files (OpenCV's videoio).
set(tracker_sources target_matcher target_tracker descriptor_index target_watch target_pose target_placement)
list(TRANSFORM tracker_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/platform/opencv/)
list(TRANSFORM tracker_sources APPEND .cpp)
file(GLOB page_tracker_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/tracker/*.cpp)
add_library(pingxi_web_tracker STATIC ${tracker_sources} ${page_tracker_sources})
target_link_libraries(pingxi_web_tracker PUBLIC pingxi_platform pingxi_opencv_wasm)

# The desktop's window, script runner, flags, content check and keepsake file stay out.
list(FILTER app_sources EXCLUDE REGEX "/app/(render_front_end|headless_runner|CommandLine|content_check|keepsake_file)\\.cpp$")
add_library(pingxi_app STATIC ${app_sources})
target_link_libraries(pingxi_app PUBLIC pingxi_game pingxi_web)

# The page's program: pingxi.js, pingxi.wasm and pingxi.data (the authored
# content but the tables, which come from the table service, and the bike
# share fixture, which the page serves as a file of its own).
add_executable(pingxi ${CMAKE_CURRENT_SOURCE_DIR}/app/web/web_main.cpp)
target_link_libraries(pingxi PRIVATE pingxi_app pingxi_web_tracker)
target_link_options(pingxi PRIVATE
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
  "--exclude-file=${PROJECT_SOURCE_DIR}/content/tables"
  "--exclude-file=${PROJECT_SOURCE_DIR}/content/bikes"
  -sEXPORTED_RUNTIME_METHODS=[ccall]
  -sENVIRONMENT=web)
set_target_properties(pingxi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/emitted)

# The home-screen icon, drawn by the game's drawing code under node at build time.
add_executable(page_icon ${PROJECT_SOURCE_DIR}/web/page_icon.cpp)
target_link_libraries(page_icon PRIVATE pingxi_app)
target_link_options(page_icon PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node)
set_target_properties(page_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/emitted)

# The page is one folder, build/web/page, what `pingxi-tables serve --web`
# (or any static server) serves: files named after their content, each with
# its brotli and gzip copies, and index.html, sw.js and the manifest.
find_program(PINGXI_NODE node REQUIRED)
find_program(PINGXI_BROTLI brotli REQUIRED)
find_program(PINGXI_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE page_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.csv ${PROJECT_SOURCE_DIR}/content/*.json
  ${PROJECT_SOURCE_DIR}/content/bikes/*)
set(page_stamp ${CMAKE_BINARY_DIR}/emitted/page.stamp)
add_custom_command(OUTPUT ${page_stamp}
  COMMAND ${PINGXI_NODE} ${PROJECT_SOURCE_DIR}/web/package_page.mjs ${CMAKE_BINARY_DIR}/emitted
    $<TARGET_FILE:page_icon> ${CMAKE_BINARY_DIR}/page
  COMMAND ${CMAKE_COMMAND} -E touch ${page_stamp}
  DEPENDS pingxi page_icon ${PROJECT_SOURCE_DIR}/web/package_page.mjs ${PROJECT_SOURCE_DIR}/web/index.html
    ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${page_texts}
  COMMENT "Laying out the page in ${CMAKE_BINARY_DIR}/page"
  VERBATIM)
add_custom_target(page ALL DEPENDS ${page_stamp})
