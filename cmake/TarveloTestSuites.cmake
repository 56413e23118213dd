# One ctest entry per GoogleTest suite of a test program, listed from the program after each
# build. A process per test spent most of the tests' time starting Qt and loading QML again;
# a suite's tests share one process, and the suites still run side by side.
#
# tarvelo_add_test_suites(<target>): the suites run offscreen in the target's build folder.
#
# Run as a script (cmake -P) by the build, it writes the program's entries:
#   -D PROGRAM=<file> -D OUTPUT=<file> -D WORKING_DIRECTORY=<dir>

# A program whose every test that ran was skipped ends with this code (tests/support/TestMain.cpp).
set(TARVELO_SKIPPED_EXIT_CODE 77)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(tarvelo_add_test_suites target)
    set(entries ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${entries}
        -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
        -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      BYPRODUCTS ${entries}
      COMMENT "Listing the test suites of ${target}"
      VERBATIM)
    # ctest reads the entries when the build has written them; before that the program's
    # one entry says it was not built.
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    file(GENERATE OUTPUT ${include} CONTENT
      "if(EXISTS [==[${entries}]==])\n  include([==[${entries}]==])\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  endfunction()
  return()
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# The listing: a suite's name at the start of a line ("Zones/HomeViewModelTest."), its
# tests indented below it; either may be followed by a comment ("  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(content "# Generated from ${PROGRAM} --gtest_list_tests.\n")
foreach(suite IN LISTS suites)
  # Larger suites start first, so that none is left running alone at the end.
  string(APPEND content
    "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " COST ${count_${suite}} SKIP_RETURN_CODE ${TARVELO_SKIPPED_EXIT_CODE}"
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
endforeach()
file(WRITE ${OUTPUT} "${content}")
