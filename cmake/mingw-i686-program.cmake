# The program itself: mingw-w64's win32 thread model. The posix model links
# libwinpthread, which imports GetTickCount64 and so keeps the program from
# starting on Windows XP.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686-common.cmake)
