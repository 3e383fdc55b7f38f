# Shared build settings and the two helpers every folder uses.

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# A recorded run must play back to the same end on a phone's CPU as on a desktop's: no fusing of
# a*b+c into one multiply-add, which ARM64 compilers do by default and x86-64 ones only with FMA.
add_compile_options(-ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false positives in optimised standard-library code.
  add_compile_options(-Wno-maybe-uninitialized -Wno-dangling-reference -Wno-array-bounds -Wno-stringop-overflow
                      -Wno-restrict -Wno-stringop-overread)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # GCC's default, which clang 14 leaves off: the sized forms of operator delete are declared.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# When a build folder's compiler changes (build/debug moved from GCC to clang), CMake drops the
# whole cache and configures once without the preset's settings: no sanitizers, no fuzz targets.
if(CMAKE_BINARY_DIR STREQUAL "${CMAKE_SOURCE_DIR}/build/debug" AND NOT QV_SANITIZE)
  message(FATAL_ERROR "build/debug was configured without its preset's settings (its compiler changed?): "
                      "run `cmake --preset debug` again")
endif()

if(QV_SANITIZE)
  foreach(san IN LISTS QV_SANITIZE)
    add_compile_options(-fsanitize=${san})
    add_link_options(-fsanitize=${san})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if("address" IN_LIST QV_SANITIZE)
    # The AddressSanitizer programs are linked at a fixed address: a position-independent one
    # carries millions of load-time relocations (the sanitizers' metadata), which every test
    # process paid at start (a third of a short test's time) and every link wrote out.
    set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
    add_compile_options(-fno-pie)
    add_link_options(-no-pie)
  endif()
endif()

# The debug preset keeps line tables only (-g1): enough for sanitizer stack traces, a fifth
# less compile time and a third of the link time of full debug info; configure with
# -DCMAKE_CXX_FLAGS_DEBUG=-g for a build to step through in a debugger.
# lld links the large sanitized test programs in well under half the CPU time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QV_HAVE_LLD)
if(QV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Each target's files are compiled in batches (unity builds): the headers every file includes are
# parsed and their templates generated once per batch instead of once per file, which takes most
# of the cost out of a build. A file whose file-local helpers share a name with a neighbour's is
# compiled on its own: it is listed beside its target with SKIP_UNITY_BUILD_INCLUSION.
option(QV_UNITY_BUILD "Compile each target's files in batches" ON)
if(QV_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes .cpp files, so GCC takes their file-local types for a header's.
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# A build of only the tests with one label (the tsan preset) builds them and what they link.
if(QV_TESTS_ONLY)
  add_custom_target(qv_tests_only)
endif()

set(QV_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")
configure_file(${CMAKE_CURRENT_LIST_DIR}/source_paths.h.in ${CMAKE_BINARY_DIR}/generated/source_paths.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)

# qv_library(NAME DIR [DEPS ...]): a static library of every .cpp under DIR.
function(qv_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    # A subsystem not written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# qv_test(NAME DIR [DEPS ...] [LABELS ...]): one test executable for a folder of tests.
function(qv_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  if(QV_TESTS_ONLY AND NOT QV_TESTS_ONLY IN_LIST ARG_LABELS)
    return()
  endif()
  # Long whole-game runs belong to the release build: under the sanitizers they cost minutes.
  if("long" IN_LIST ARG_LABELS AND NOT QV_LONG_TESTS)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main qv_testing)
  if(QV_TESTS_ONLY)
    add_dependencies(qv_tests_only ${name})
  endif()
  set(props ENVIRONMENT SDL_AUDIODRIVER=dummy)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# qv_bench(NAME DIR [DEPS ...]): one Google Benchmark program for a folder of benchmarks.
# Each prints its figures as "bench NAME VALUE UNIT" lines (bench/common/main.cpp).
function(qv_bench name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(QV_TESTS_ONLY)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/bench/common/main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
