# SPDX-License-Identifier: GPL-3.0-or-later
# One static library per source folder: every .cpp in the folder belongs to
# it, so adding a class needs no build edit. A subfolder with its own
# CMakeLists.txt is a library of its own.
function(mixlo_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One test program per library: every .cpp in the given test folder, linked
# to the libraries that follow and to the shared test support. SERIAL runs its
# tests alone (timing-sensitive); JACK keeps its tests from running beside
# another JACK program's; RENDER_COUNTERS counts allocations, locks and waits
# on the render thread (tests/support/RenderCounters.cpp).
function(mixlo_test name dir)
  cmake_parse_arguments(ARG "SERIAL;JACK;RENDER_COUNTERS" "" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} mixlo_test_support mixlo_test_leak_suppressions
    mixlo_test_private_folders GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_RENDER_COUNTERS)
    target_link_libraries(${name} PRIVATE mixlo_test_render_counters)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${MIXLO_TEST_PATHS_DIR})
  set(properties TIMEOUT 600)
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  # Programs that start private JACK servers run one test at a time among
  # them: servers starting side by side on one machine can fail each other.
  if(ARG_JACK)
    list(APPEND properties RESOURCE_LOCK jackd)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# Adds every immediate subfolder that has its own CMakeLists.txt, so a new
# library or test folder needs no edit of its parent.
function(mixlo_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
