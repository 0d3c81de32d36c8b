# The game in a browser, built with emscripten (scripts/web): the game, the
# authored scenes and the software renderer as for the desktop, with the
# browser's adapters in place of the window, SQLite and curl.

# Header-only libraries from a folder of links to the system's copies, so that
# nothing else of the system's include folder reaches the wasm compiler.
set(PINGXI_WEB_INCLUDE ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${PINGXI_WEB_INCLUDE})
foreach(dir glm nlohmann tweeny)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install deps/apt-packages.txt")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${PINGXI_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${PINGXI_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${PINGXI_WEB_INCLUDE})
set(TWEENY_INCLUDE_DIR ${PINGXI_WEB_INCLUDE})

include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB)

# The image-target tracker's OpenCV modules, built for the page.
include(web/opencv.cmake)

enable_testing()
add_subdirectory(src)
add_subdirectory(web)
