# The module direction check: every file's includes and QML imports stay within what its
# unit links. Run at configure time over the manifest src/CMakeLists.txt writes, by the
# module_direction test over the same manifest (so an edit is caught without a configure),
# and as a script:
#
#   cmake -DMANIFEST=<file> -P cmake/ModuleDirection.cmake
#
# The manifest is a CMake script that sets, for every unit named in TARVELO_UNITS:
#   TARVELO_UNIT_<unit>_FILES    its .cpp, .h and .qml files (absolute paths)
#   TARVELO_UNIT_<unit>_URI      its QML module, if any
#   TARVELO_UNIT_<unit>_PUBLIC   the units it links PUBLIC
#   TARVELO_UNIT_<unit>_PRIVATE  the units it links PRIVATE
#   TARVELO_UNIT_<unit>_LOADS    QML modules above it that its QML loads on demand
# and TARVELO_SOURCE_ROOT, the folder quoted includes start from.
#
# A unit may use itself, every unit it links and their PUBLIC links in turn. A header may
# use only what reaches a unit's users too: itself and its PUBLIC closure, so a header that
# includes a PRIVATE link's header is an error.
cmake_policy(VERSION 3.25)

# Sets <out> to <unit>'s PUBLIC links, their PUBLIC links and so on.
function(_tarvelo_public_closure unit out)
  set(seen "")
  set(queue ${TARVELO_UNIT_${unit}_PUBLIC})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      list(APPEND queue ${TARVELO_UNIT_${next}_PUBLIC})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Sets <out> to the violations found for the manifest already included, one line each.
function(_tarvelo_direction_violations out)
  set(root ${TARVELO_SOURCE_ROOT})
  foreach(unit IN LISTS TARVELO_UNITS)
    foreach(file IN LISTS TARVELO_UNIT_${unit}_FILES)
      set("_owner_${file}" ${unit})
    endforeach()
    if(TARVELO_UNIT_${unit}_URI)
      set("_uri_${TARVELO_UNIT_${unit}_URI}" ${unit})
    endif()
  endforeach()

  set(violations "")
  foreach(unit IN LISTS TARVELO_UNITS)
    _tarvelo_public_closure(${unit} public)
    set(public ${unit} ${public})
    set(all ${public})
    foreach(link IN LISTS TARVELO_UNIT_${unit}_PRIVATE)
      _tarvelo_public_closure(${link} reach)
      list(APPEND all ${link} ${reach})
    endforeach()

    foreach(file IN LISTS TARVELO_UNIT_${unit}_FILES)
      if(NOT EXISTS ${file})
        continue()
      endif()
      cmake_path(GET file PARENT_PATH dir)
      file(RELATIVE_PATH shown ${root} ${file})
      if(file MATCHES "\\.qml$")
        file(STRINGS ${file} lines REGEX "^[ \t]*import[ \t]+Tarvelo")
        foreach(line IN LISTS lines)
          string(REGEX REPLACE "^[ \t]*import[ \t]+([A-Za-z0-9_.]+).*" "\\1" uri "${line}")
          set(used "${_uri_${uri}}")
          if(NOT used OR used IN_LIST all OR uri IN_LIST TARVELO_UNIT_${unit}_LOADS)
            continue()
          endif()
          list(APPEND violations "${shown} imports ${uri} (${used}), which ${unit} does not link")
        endforeach()
        continue()
      endif()

      set(allowed ${all})
      set(why "does not link")
      if(file MATCHES "\\.h$")
        set(allowed ${public})
        set(why "does not link PUBLIC")
      endif()
      # Q_MOC_INCLUDE is an include of the file moc writes for the header.
      file(STRINGS ${file} lines REGEX "^[ \t]*(#[ \t]*include[ \t]*|Q_MOC_INCLUDE\\()\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*(#[ \t]*include[ \t]*|Q_MOC_INCLUDE\\()\"([^\"]+)\".*" "\\2" included "${line}")
        if(EXISTS ${dir}/${included})
          cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE target)
        elseif(EXISTS ${root}/${included})
          cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY ${root} NORMALIZE OUTPUT_VARIABLE target)
        else()
          continue() # generated or from outside the source tree
        endif()
        set(used "${_owner_${target}}")
        if(NOT used OR used IN_LIST allowed)
          continue()
        endif()
        file(RELATIVE_PATH shown_target ${root} ${target})
        list(APPEND violations "${shown} includes ${shown_target} (${used}), which ${unit} ${why}")
      endforeach()
    endforeach()
  endforeach()
  set(${out} ${violations} PARENT_SCOPE)
endfunction()

# Fails with every violation of the manifest <manifest>.
function(tarvelo_check_direction manifest)
  include(${manifest})
  _tarvelo_direction_violations(violations)
  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Module direction: these files use a unit their own does not link "
      "(link it in the unit's CMakeLists.txt if the direction allows, else move the code to "
      "the lower unit):\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT MANIFEST)
    message(FATAL_ERROR "usage: cmake -DMANIFEST=<file> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  tarvelo_check_direction(${MANIFEST})
  message(STATUS "Module direction: every include and QML import stays within its unit's links")
endif()
