# The direction check itself (cmake/ModuleDirection.cmake), over small planted trees and over
# the project's own units with one planted upward include:
#
#   cmake -DCHECK=<cmake/ModuleDirection.cmake> -DTREE_MANIFEST=<the build's manifest>
#         -DWORK_DIR=<scratch folder> -P ModuleDirectionTest.cmake

cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
set(failures "")

# Writes <files> (pairs of path and text) under <root>.
function(plant root)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args path text)
    file(WRITE ${root}/${path} "${text}\n")
  endwhile()
endfunction()

# check_case(<name> <expected: pass or the text the failure must name> <manifest lines>):
# runs the check over the manifest and records a failure when the outcome differs.
function(check_case name expected manifest)
  set(file ${WORK_DIR}/${name}.cmake)
  file(WRITE ${file} "${manifest}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${file} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(expected STREQUAL "pass")
    if(NOT result EQUAL 0)
      set(failures "${failures}\n${name}: expected to pass, failed with: ${err}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0)
    set(failures "${failures}\n${name}: expected to fail naming \"${expected}\", passed" PARENT_SCOPE)
  else()
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
      set(failures "${failures}\n${name}: expected a failure naming \"${expected}\", got: ${err}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# A small tree: low <- mid (PUBLIC) <- top (PUBLIC), and side, which links low PRIVATE.
set(root ${WORK_DIR}/tree)
plant(${root}
  low/Low.h "#pragma once"
  low/Low.cpp "#include \"low/Low.h\"\n#include \"Helper.h\""
  low/Helper.h "#pragma once"
  low/LowView.qml "import QtQuick\nimport Tarvelo.Low\nItem {}"
  mid/Mid.h "#pragma once\n#include \"low/Low.h\""
  mid/Mid.cpp "#include \"mid/Mid.h\"\n#include <vector>\n#include \"generated/Missing.h\""
  mid/MidView.qml "import Tarvelo.Low\nimport Tarvelo.Mid\nItem {}"
  top/Top.cpp "#include \"mid/Mid.h\"\n#include \"low/Low.h\""
  side/Side.h "#pragma once"
  side/Side.cpp "#include \"side/Side.h\"\n#include \"low/Low.h\""
  up/Low.cpp "#include \"up/High.h\""
  up/High.h "#pragma once"
  up/LowView.qml "import Tarvelo.High\nItem {}"
  up/SideUser.cpp "#include \"low/Low.h\""
  up/Side.h "#pragma once\n#include \"low/Low.h\""
  up/LowModel.h "#pragma once\nclass LowModel {\n    Q_MOC_INCLUDE(\"up/High.h\")\n}")
set(base "set(TARVELO_SOURCE_ROOT ${root})
set(TARVELO_UNITS low;mid;top;side)
set(TARVELO_UNIT_low_FILES ${root}/low/Low.h;${root}/low/Low.cpp;${root}/low/Helper.h;${root}/low/LowView.qml)
set(TARVELO_UNIT_low_URI Tarvelo.Low)
set(TARVELO_UNIT_mid_FILES ${root}/mid/Mid.h;${root}/mid/Mid.cpp;${root}/mid/MidView.qml)
set(TARVELO_UNIT_mid_URI Tarvelo.Mid)
set(TARVELO_UNIT_mid_PUBLIC low)
set(TARVELO_UNIT_top_FILES ${root}/top/Top.cpp)
set(TARVELO_UNIT_top_PUBLIC mid)
set(TARVELO_UNIT_side_FILES ${root}/side/Side.h;${root}/side/Side.cpp)
set(TARVELO_UNIT_side_PRIVATE low)")

check_case(each_unit_uses_what_it_links pass "${base}")
check_case(an_upward_include_fails "up/Low.cpp includes up/High.h"
  "${base}\nset(TARVELO_UNITS low;mid;top;side;high)
set(TARVELO_UNIT_high_FILES ${root}/up/High.h)
list(APPEND TARVELO_UNIT_low_FILES ${root}/up/Low.cpp)")
check_case(an_upward_moc_include_fails "up/LowModel.h includes up/High.h"
  "${base}\nset(TARVELO_UNITS low;mid;top;side;high)
set(TARVELO_UNIT_high_FILES ${root}/up/High.h)
list(APPEND TARVELO_UNIT_low_FILES ${root}/up/LowModel.h)")
check_case(an_upward_qml_import_fails "up/LowView.qml imports Tarvelo.High"
  "${base}\nset(TARVELO_UNITS low;mid;top;side;high)
set(TARVELO_UNIT_high_URI Tarvelo.High)
list(APPEND TARVELO_UNIT_low_FILES ${root}/up/LowView.qml)")
check_case(a_qml_module_loaded_on_demand_passes pass
  "${base}\nset(TARVELO_UNITS low;mid;top;side;high)
set(TARVELO_UNIT_high_URI Tarvelo.High)
list(APPEND TARVELO_UNIT_low_FILES ${root}/up/LowView.qml)
set(TARVELO_UNIT_low_LOADS Tarvelo.High)")
check_case(a_header_over_a_private_link_fails "up/Side.h includes low/Low.h (low), which side does not link PUBLIC"
  "${base}\nlist(APPEND TARVELO_UNIT_side_FILES ${root}/up/Side.h)")
check_case(a_private_link_of_a_link_is_out_of_reach "up/SideUser.cpp includes low/Low.h"
  "${base}\nset(TARVELO_UNITS low;mid;top;side;user)
set(TARVELO_UNIT_user_FILES ${root}/up/SideUser.cpp)
set(TARVELO_UNIT_user_PUBLIC side)")

# The project's own units pass, and fail once the kit includes the shell.
check_case(the_project_passes pass "include(${TREE_MANIFEST})")
plant(${WORK_DIR}/planted Planted.cpp "#include \"app/RootViewModel.h\"")
check_case(the_project_with_the_kit_including_the_shell_fails
  "includes app/RootViewModel.h (tarvelo_app), which tarvelo_kit does not link"
  "include(${TREE_MANIFEST})\nlist(APPEND TARVELO_UNIT_tarvelo_kit_FILES ${WORK_DIR}/planted/Planted.cpp)")

if(failures)
  message(FATAL_ERROR "The direction check went wrong:${failures}")
endif()
message(STATUS "The direction check passes what it should and names every planted violation")
