# SPDX-License-Identifier: GPL-3.0-or-later
# One library per source folder (static, or shared in the test builds): every
# .cpp in the folder belongs to it, so adding a class needs no build edit. A
# subfolder with its own CMakeLists.txt is a library of its own.
function(mixlo_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} ${MIXLO_LIBRARY_TYPE} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One test program per library: every .cpp in the given test folder, linked
# to the libraries that follow and to the shared test support. SERIAL runs its
# tests alone (timing-sensitive); JACK keeps its tests from running beside
# another JACK program's; RENDER_COUNTERS counts allocations, locks and waits
# on the render thread (tests/support/RenderCounters.cpp).
#
# A program's cases run in one process per shard (GoogleTest's own sharding),
# a shard for about every MIXLO_TEST_CASES_PER_SHARD cases, so that the suite
# starts a few hundred processes rather than one per case, and every case
# must stand whatever ran before it in its process. CASE_PER_PROCESS keeps a
# process per case for a program some of whose cases still depend on what an
# earlier case left in the shared objects. The label says whether a
# result depends on optimisation ("optimised": sound, timing and rendered
# measurements, which the release build runs too) or not ("sanitised"); a
# program that paces, starts JACK or counts the render path's calls measures
# timing or rendered sound, so it is "optimised" too. A tree configured with
# MIXLO_TEST_SET "optimised" builds and runs only the "optimised" programs.
set(MIXLO_TEST_CASES_PER_SHARD 12)
function(mixlo_test name dir)
  cmake_parse_arguments(ARG "SERIAL;JACK;RENDER_COUNTERS;OPTIMISED;CASE_PER_PROCESS" "" "" ${ARGN})
  set(label sanitised)
  if(ARG_OPTIMISED OR ARG_SERIAL OR ARG_JACK OR ARG_RENDER_COUNTERS)
    set(label optimised)
  endif()
  # A program left out of the tree's test set is still defined, for the
  # settings its folder adds, but neither built by default nor run.
  set(excluded)
  if(MIXLO_TEST_SET STREQUAL "optimised" AND label STREQUAL "sanitised")
    set(excluded EXCLUDE_FROM_ALL)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${excluded} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} mixlo_test_support mixlo_test_leak_suppressions
    mixlo_test_private_folders mixlo_test_shard_scope GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_RENDER_COUNTERS)
    target_link_libraries(${name} PRIVATE mixlo_test_render_counters)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${MIXLO_TEST_PATHS_DIR})
  if(excluded)
    return()
  endif()
  set(properties LABELS ${label})
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  # Programs that start private JACK servers run one shard at a time among
  # them: servers starting side by side on one machine can fail each other.
  # They start first, so that they do not queue up one behind another at the
  # end of a run while the other cores stand idle.
  if(ARG_JACK)
    list(APPEND properties RESOURCE_LOCK jackd COST 1000)
  endif()
  if(ARG_CASE_PER_PROCESS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties} TIMEOUT 600)
    return()
  endif()
  set(cases 0)
  foreach(source ${sources})
    file(STRINGS ${source} found REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH found count)
    math(EXPR cases "${cases} + ${count}")
  endforeach()
  math(EXPR shards "(${cases} + ${MIXLO_TEST_CASES_PER_SHARD} - 1) / ${MIXLO_TEST_CASES_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_brief=1)
    # A shard of window tests takes minutes on a loaded machine; the bound is
    # only a guard against a hung program.
    set_tests_properties(${name}/${shard} PROPERTIES ${properties} TIMEOUT 2400
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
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
