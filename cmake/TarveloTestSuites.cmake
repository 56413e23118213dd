# The ctest entries of a test program, listed from the program after each build. A process
# per test spent most of the tests' time starting Qt and loading QML again, and on a busy
# machine each start costs several times more. So short suites share a process, up to
# TARVELO_SUITES_A_BATCH of them in the order the program lists them, the entry named by the
# first and how many more ("KitFormRows+7"); a suite named in TARVELO_SUITES_ALONE
# (tests/CMakeLists.txt) has an entry and a process of its own. One suite runs alone through
# its program: <program> --gtest_filter='<suite>.*'.
#
# tarvelo_add_test_suites(<target>): the entries run offscreen in the target's build folder.
#
# Run as a script (cmake -P) by the build, it writes the program's entries:
#   -D PROGRAM=<file> -D OUTPUT=<file> -D WORKING_DIRECTORY=<dir> -D ALONE=<suite,suite,...>
#   -D TUNABLES=<GLIBC_TUNABLES> -D OWN_MEMORY=<suite,suite,...>
# An entry runs with GLIBC_TUNABLES=<TUNABLES> unless it holds a suite of OWN_MEMORY.

# A program whose every test that ran was skipped ends with this code (tests/support/TestMain.cpp).
set(TARVELO_SKIPPED_EXIT_CODE 77)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(tarvelo_add_test_suites target)
    set(entries ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${entries}
        -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} "-DALONE=$<JOIN:${TARVELO_SUITES_ALONE},$<COMMA>>"
        "-DTUNABLES=${TARVELO_TEST_TUNABLES}" "-DOWN_MEMORY=$<JOIN:${TARVELO_SUITES_OWN_MEMORY},$<COMMA>>"
        -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      BYPRODUCTS ${entries}
      COMMENT "Listing the test suites of ${target}"
      VERBATIM)
    # The entries are written again when this script changes.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
    # ctest reads the entries when the build has written them; before that the program's
    # one entry says it was not built.
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    file(GENERATE OUTPUT ${include} CONTENT
      "if(EXISTS [==[${entries}]==])\n  include([==[${entries}]==])\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  endfunction()
  return()
endif()
cmake_policy(VERSION 3.25)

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

string(REPLACE "," ";" ALONE "${ALONE}")
string(REPLACE "," ";" OWN_MEMORY "${OWN_MEMORY}")
list(LENGTH ALONE alone)

# Appends the entry of <suite>... to `content`: named by the first and how many more, with no
# space (ctest's record of each entry's time splits its lines at spaces).
function(add_entry)
  list(GET ARGV 0 entry)
  if(ARGC GREATER 1)
    math(EXPR more "${ARGC} - 1")
    string(APPEND entry "+${more}")
  endif()
  set(filter "")
  set(cost 0)
  set(own_memory FALSE)
  foreach(suite IN LISTS ARGV)
    list(APPEND filter "${suite}.*")
    math(EXPR cost "${cost} + ${count_${suite}}")
    if(suite IN_LIST OWN_MEMORY)
      set(own_memory TRUE)
    endif()
  endforeach()
  list(JOIN filter ":" filter)
  # A suite of its own starts before the batches, in the order of the list (longest first);
  # among the batches larger ones start first.
  list(FIND ALONE ${entry} place)
  if(place GREATER_EQUAL 0)
    math(EXPR cost "1000 + 10 * (${alone} - ${place})")
  endif()
  set(environment QT_QPA_PLATFORM=offscreen)
  if(TUNABLES AND NOT own_memory)
    list(APPEND environment GLIBC_TUNABLES=${TUNABLES})
  endif()
  string(APPEND content
    "add_test([==[${entry}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " COST ${cost} SKIP_RETURN_CODE ${TARVELO_SKIPPED_EXIT_CODE}"
    " ENVIRONMENT [==[${environment}]==])\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

# A suite of TARVELO_SUITES_ALONE has its own entry; the others go in batches, in the order the
# program lists them.
set(TARVELO_SUITES_A_BATCH 8)
set(content "# Generated from ${PROGRAM} --gtest_list_tests.\n")
set(batch "")
foreach(suite IN LISTS suites)
  if(suite IN_LIST ALONE)
    add_entry(${suite})
    continue()
  endif()
  list(APPEND batch ${suite})
  list(LENGTH batch size)
  if(size EQUAL TARVELO_SUITES_A_BATCH)
    add_entry(${batch})
    set(batch "")
  endif()
endforeach()
if(batch)
  add_entry(${batch})
endif()
file(WRITE ${OUTPUT} "${content}")
