# Cross-building both programs for 64-bit Arm Linux with Debian's cross
# compiler (package g++-aarch64-linux-gnu):
#
#   cmake -S . -B build/aarch64 --toolchain cmake/aarch64-linux-gnu.cmake -DSSI_BUILD_TESTS=OFF
#
# The programs run on an x86-64 machine under qemu-aarch64 (package
# qemu-user), with the target's libraries from /usr/aarch64-linux-gnu:
#
#   qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/generator/gtmurve
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
# Programs (nm, objdump) from the build machine; libraries only from the
# target's root. Header-only packages of the build machine (fast_float) are
# the same for every processor and stay found.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
