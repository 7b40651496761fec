# The i386 build with Debian's clang in place of g++, for the fuzz targets:
# libFuzzer comes with clang.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-x86.cmake)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
