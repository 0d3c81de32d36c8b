# The front end's HTTP library: libmicrohttpd 1.0 from Debian 13's source
# package, built here into each build tree (a static library, position
# independent), since Debian 12's 0.9.75 takes lenient request forms that no
# option refuses (see server/README.md). Only what the service uses: GnuTLS
# for TLS, epoll; no authentication, cookies, post processor, upgrade, docs,
# examples, tools or tests. The source is fetched once into build/sources
# (scripts/fetch-source checks it against Debian's signed index).
enable_language(C)
include(ExternalProject)
set(PINGXI_MICROHTTPD_SOURCE ${PROJECT_SOURCE_DIR}/build/sources/libmicrohttpd CACHE PATH "Debian 13's libmicrohttpd source, unpacked")
if(NOT EXISTS ${PINGXI_MICROHTTPD_SOURCE}/configure)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-source libmicrohttpd/trixie RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0 OR NOT EXISTS ${PINGXI_MICROHTTPD_SOURCE}/configure)
    message(FATAL_ERROR "no libmicrohttpd source in ${PINGXI_MICROHTTPD_SOURCE}: scripts/fetch-source libmicrohttpd/trixie fetches it")
  endif()
endif()

set(microhttpd_install ${CMAKE_BINARY_DIR}/microhttpd)
set(microhttpd_library ${microhttpd_install}/lib/libmicrohttpd.a)
list(JOIN CMAKE_C_COMPILER_LAUNCHER " " microhttpd_launcher)
string(STRIP "${microhttpd_launcher} ${CMAKE_C_COMPILER}" microhttpd_cc)
ExternalProject_Add(microhttpd_build
  SOURCE_DIR ${PINGXI_MICROHTTPD_SOURCE}
  BINARY_DIR ${CMAKE_BINARY_DIR}/microhttpd-build
  INSTALL_DIR ${microhttpd_install}
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --quiet --prefix=<INSTALL_DIR> --disable-shared --enable-static --with-pic
    --enable-https --with-gnutls --enable-epoll --disable-bauth --disable-dauth --disable-cookie --disable-postprocessor
    --disable-httpupgrade --disable-doc --disable-examples --disable-tools --disable-curl --disable-dependency-tracking
    "CC=${microhttpd_cc}" "CFLAGS=-O2 -g -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wno-unused-result"
  BUILD_BYPRODUCTS ${microhttpd_library})

add_library(pingxi_microhttpd STATIC IMPORTED GLOBAL)
add_dependencies(pingxi_microhttpd microhttpd_build)
file(MAKE_DIRECTORY ${microhttpd_install}/include)
set_target_properties(pingxi_microhttpd PROPERTIES IMPORTED_LOCATION ${microhttpd_library})
target_include_directories(pingxi_microhttpd SYSTEM INTERFACE ${microhttpd_install}/include)
target_link_libraries(pingxi_microhttpd INTERFACE PkgConfig::GNUTLS Threads::Threads)
