# Build conventions shared by every folder of the tree.
#
# kovren_library(<target> [DEPS <targets...>] [EXTRA_SOURCES <files...>]
#                 [UNITY_ALONE <files...>])
#   One static library from the folder's *.cpp (not tests/); the folder's
#   tests/*.cpp become <target>_tests, registered with CTest test by test.
#   New source files are picked up without editing the folder's CMakeLists.
#   UNITY_ALONE names sources that are compiled on their own in a unity
#   build (files whose private names follow a per-file convention).
#
# kovren_subdirs(<folders...>)
#   add_subdirectory for every listed folder that exists.

find_program(KOVREN_CCACHE ccache)
if(KOVREN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers and __DATE__ make ccache miss unless told to relax.
  set(_launch ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${KOVREN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launch})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launch})
endif()

# Unity builds compile a folder's sources in batches of KOVREN_UNITY_BATCH
# files: the headers are parsed once per batch instead of once per file,
# which cuts a clean build to about a third. Names in a file's anonymous
# namespace must therefore be unique within its folder.
set(KOVREN_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

set(KOVREN_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A unity batch includes the .cpp files, so GCC would take every class
  # that uses a type of a file's anonymous namespace for a header's.
  list(APPEND KOVREN_WARNINGS -Wno-subobject-linkage)
endif()

# Real outside data lives beside the checkout, never inside it (a checkout
# elsewhere names it with -DKOVREN_TESTDATA_DIR=...).
if(NOT KOVREN_TESTDATA_DIR)
  get_filename_component(KOVREN_TESTDATA_DIR "${CMAKE_SOURCE_DIR}/../shared/testdata" ABSOLUTE)
endif()

set(KOVREN_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstring>
  <functional> <map> <memory> <mutex> <optional> <span> <string>
  <string_view> <unordered_map> <utility> <vector>)

function(kovren_apply_conventions target)
  target_compile_options(${target} PRIVATE ${KOVREN_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(KOVREN_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${KOVREN_PCH_HEADERS})
  endif()
  if(KOVREN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KOVREN_UNITY_BATCH})
  endif()
endfunction()

function(kovren_library target)
  cmake_parse_arguments(K "OWN_TEST_SLOTS" "" "DEPS;PRIVATE_DEPS;EXTRA_SOURCES;TEST_DEPS;UNITY_ALONE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src AND NOT K_EXTRA_SOURCES)
    return()  # a folder being started: nothing to build yet
  endif()
  add_library(${target} STATIC ${_src} ${K_EXTRA_SOURCES})
  kovren_apply_conventions(${target})
  if(K_UNITY_ALONE)
    set_source_files_properties(${K_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_link_libraries(${target} PUBLIC ${K_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  if(KOVREN_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      add_executable(${target}_tests ${_tests})
      kovren_apply_conventions(${target}_tests)
      target_link_libraries(${target}_tests PRIVATE ${target} ${K_TEST_DEPS} testsupport
                            GTest::gtest GTest::gmock GTest::gtest_main)
      target_compile_definitions(${target}_tests PRIVATE
        KOVREN_TESTDATA_DIR="${KOVREN_TESTDATA_DIR}"
        KOVREN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
      # Discovery at test time keeps the build free of running test binaries.
      # Each test takes a processor slot of scripts/test's resource file (a
      # plain `ctest -j N` ignores it), unless its folder gives its tests
      # their slots itself (OWN_TEST_SLOTS: program/, whose process tests
      # take display slots).
      set(_slots RESOURCE_GROUPS "cpu:1")
      if(K_OWN_TEST_SLOTS)
        set(_slots)
      endif()
      gtest_discover_tests(${target}_tests
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_slots}
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()

function(kovren_executable target)
  cmake_parse_arguments(K "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${target} ${K_SOURCES})
  kovren_apply_conventions(${target})
  target_link_libraries(${target} PRIVATE ${K_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

macro(kovren_subdirs)
  foreach(_dir ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()

# A test program that holds its results against GeographicLib
# (libgeographiclib-dev); without it, the tests that compare skip.
function(kovren_test_with_geographiclib target)
  find_path(KOVREN_GEOGRAPHICLIB_INCLUDE GeographicLib/Rhumb.hpp)
  find_library(KOVREN_GEOGRAPHICLIB GeographicLib)
  if(KOVREN_GEOGRAPHICLIB_INCLUDE AND KOVREN_GEOGRAPHICLIB)
    target_compile_definitions(${target} PRIVATE KOVREN_HAVE_GEOGRAPHICLIB=1)
    target_include_directories(${target} PRIVATE ${KOVREN_GEOGRAPHICLIB_INCLUDE})
    target_link_libraries(${target} PRIVATE ${KOVREN_GEOGRAPHICLIB})
  else()
    message(STATUS "GeographicLib not found: the tests of ${target} that compare with it are skipped")
  endif()
endfunction()
