# Included from src/: the browser's adapters, the authored scenes without the
# desktop front end, and the page's program.
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
# The scenes place the map by latitude and longitude, as the desktop does.
add_library(pingxi_web STATIC ${web_sources} ${CMAKE_CURRENT_SOURCE_DIR}/platform/location/map_projection.cpp)
target_link_libraries(pingxi_web PUBLIC pingxi_platform)

# The desktop's window, script runner, flags, content check and keepsake file stay out.
list(FILTER app_sources EXCLUDE REGEX "/app/(render_front_end|headless_runner|render_options|content_check|keepsake_file)\\.cpp$")
add_library(pingxi_app STATIC ${app_sources})
target_link_libraries(pingxi_app PUBLIC pingxi_game pingxi_web)

# The page's program: pingxi.js, pingxi.wasm and pingxi.data (the authored
# content but the tables, which come from the table service).
add_executable(pingxi ${CMAKE_CURRENT_SOURCE_DIR}/app/web/web_main.cpp)
target_link_libraries(pingxi PRIVATE pingxi_app)
target_link_options(pingxi PRIVATE
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
  "--exclude-file=${PROJECT_SOURCE_DIR}/content/tables"
  -sEXPORTED_RUNTIME_METHODS=[ccall]
  -sENVIRONMENT=web)
# The page is one folder: build/web/page, what `pingxi-tables serve --web` serves.
set_target_properties(pingxi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/page/index.html COPYONLY)
