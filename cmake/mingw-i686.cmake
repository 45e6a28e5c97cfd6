# 32-bit Windows build of the tests with the mingw-w64 cross compiler, posix
# thread model (GoogleTest needs std::mutex). The program itself is built with
# mingw-i686-program.cmake.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686-common.cmake)
