# The independent readers of the library's files (tests/support/image_readers.cpp): libpng,
# giflib, librsvg and poppler, for the test suites and the fuzz target alike.
include_guard(GLOBAL)
pkg_check_modules(KVX_READERS REQUIRED IMPORTED_TARGET libpng librsvg-2.0 poppler-glib cairo glib-2.0)
find_package(GIF REQUIRED)
add_library(kvx_image_readers STATIC ${CMAKE_CURRENT_LIST_DIR}/image_readers.cpp)
target_include_directories(kvx_image_readers PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kvx_image_readers PUBLIC korvexa_static PRIVATE PkgConfig::KVX_READERS GIF::GIF ZLIB::ZLIB)
