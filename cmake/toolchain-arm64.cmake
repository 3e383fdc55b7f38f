# Cross-building for ARM64 (a phone's CPU) with Debian's cross toolchain and :arm64 libraries;
# test programs run under qemu-user (scripts/install-deps-arm64 installs all of it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Libraries built from source for this target (scripts/install-deps-arm64: the physics library
# without fused multiply-adds, so both CPUs compute the same bits) come before the system's.
set(QV_ARM64_PREFIX /opt/quorvane-arm64)
set(CMAKE_FIND_ROOT_PATH ${QV_ARM64_PREFIX} /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR}
    "${QV_ARM64_PREFIX}/lib/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
# Test discovery and ctest run the ARM64 programs through qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
