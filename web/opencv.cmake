# OpenCV's core asks for zlib (its compressed storage, which the tracker
# never opens, calls it): Debian's zlib source, built here too.
enable_language(C)
set(PINGXI_ZLIB_SOURCE ${PROJECT_SOURCE_DIR}/build/sources/zlib CACHE PATH "Debian's zlib source, unpacked")
if(NOT EXISTS ${PINGXI_ZLIB_SOURCE}/zlib.h)
  message(FATAL_ERROR "no zlib source in ${PINGXI_ZLIB_SOURCE}: scripts/web fetches it (scripts/fetch-source zlib)")
endif()
set(zlib_names adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_names PREPEND ${PINGXI_ZLIB_SOURCE}/)
list(TRANSFORM zlib_names APPEND .c)
add_library(pingxi_zlib STATIC ${zlib_names})
target_compile_definitions(pingxi_zlib PRIVATE Z_HAVE_UNISTD_H)
target_compile_options(pingxi_zlib PRIVATE -w)
# zlib's files are written to be compiled one by one.
set_target_properties(pingxi_zlib PROPERTIES UNITY_BUILD OFF)
target_include_directories(pingxi_zlib SYSTEM INTERFACE ${PINGXI_ZLIB_SOURCE})

# OpenCV's modules that the image-target tracker needs, built for the page
# from Debian's source package (scripts/web fetches it): one thread, no SIMD,
# no image files, no video, and of each module only the files the tracker's
# program links (web/opencv_hooks/, which OpenCV's build includes). The
# compiler checks OpenCV's configuration would make one by one with emcc (some
# 90 s) are answered beforehand by web/opencv_checks.cmake, as emscripten
# 3.1.6 answers them.
include(ExternalProject)
set(PINGXI_OPENCV_SOURCE ${PROJECT_SOURCE_DIR}/build/sources/opencv CACHE PATH "Debian's OpenCV source, unpacked")
if(NOT EXISTS ${PINGXI_OPENCV_SOURCE}/modules/core)
  message(FATAL_ERROR "no OpenCV source in ${PINGXI_OPENCV_SOURCE}: scripts/web fetches it (scripts/fetch-source opencv)")
endif()
set(opencv_modules calib3d features2d flann video imgproc core) # each before those it needs
set(opencv_install ${CMAKE_BINARY_DIR}/opencv)
set(opencv_libraries)
foreach(module ${opencv_modules})
  list(APPEND opencv_libraries ${opencv_install}/lib/libopencv_${module}.a)
endforeach()
string(REPLACE ";" "," opencv_list "${opencv_modules}")
set(opencv_launcher)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(opencv_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(opencv_wasm
  SOURCE_DIR ${PINGXI_OPENCV_SOURCE}
  BINARY_DIR ${CMAKE_BINARY_DIR}/opencv-build
  INSTALL_DIR ${opencv_install}
  CMAKE_ARGS -C ${CMAKE_CURRENT_LIST_DIR}/opencv_checks.cmake -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
    -DOPENCV_CMAKE_HOOKS_DIR=${CMAKE_CURRENT_LIST_DIR}/opencv_hooks
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR> ${opencv_launcher} -DBUILD_LIST=${opencv_list} -DBUILD_SHARED_LIBS=OFF -DENABLE_PIC=FALSE
    -DWITH_PTHREADS_PF=OFF -DCV_ENABLE_INTRINSICS=OFF -DCPU_BASELINE= -DCPU_DISPATCH= -DCV_TRACE=OFF
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF -DBUILD_DOCS=OFF
    -DBUILD_opencv_java=OFF -DBUILD_opencv_python3=OFF -DBUILD_opencv_js=OFF -DBUILD_JAVA=OFF -DINSTALL_C_EXAMPLES=OFF
    -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_OPENCL=OFF -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF -DWITH_PROTOBUF=OFF -DWITH_ADE=OFF
    -DWITH_QUIRC=OFF -DWITH_FFMPEG=OFF -DWITH_GTK=OFF -DWITH_V4L=OFF -DWITH_VA=OFF -DWITH_1394=OFF -DWITH_GSTREAMER=OFF
    -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF -DWITH_OPENEXR=OFF
    -DBUILD_ZLIB=OFF -DZLIB_INCLUDE_DIR=${PINGXI_ZLIB_SOURCE} -DZLIB_LIBRARY=$<TARGET_FILE:pingxi_zlib>
  BUILD_BYPRODUCTS ${opencv_libraries}
  DEPENDS pingxi_zlib)
ExternalProject_Add_StepDependencies(opencv_wasm configure ${CMAKE_CURRENT_LIST_DIR}/opencv_hooks/PRE_CREATE_MODULE_LIBRARY.cmake)

# What the tracker links: OpenCV's modules over zlib.
add_library(pingxi_opencv_wasm INTERFACE)
add_dependencies(pingxi_opencv_wasm opencv_wasm)
file(MAKE_DIRECTORY ${opencv_install}/include/opencv4)
target_include_directories(pingxi_opencv_wasm SYSTEM INTERFACE ${opencv_install}/include/opencv4)
target_link_libraries(pingxi_opencv_wasm INTERFACE ${opencv_libraries} pingxi_zlib)
