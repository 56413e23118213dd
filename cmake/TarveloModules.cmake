# Helpers for the build units under src/: the core library and one QML module per
# subsystem folder, each listing its own files.

# Records files as listed by some CMakeLists.txt, for the check in tarvelo_check_sources().
function(_tarvelo_record_files)
  foreach(file IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(GLOBAL APPEND PROPERTY TARVELO_LISTED_FILES ${file})
  endforeach()
endfunction()

# The generated QML type registrations include each registered header by its bare file
# name, so a target needs the folders of its headers on its private include path.
function(_tarvelo_header_dirs target)
  set(dirs "")
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.h$")
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
      cmake_path(GET file PARENT_PATH dir)
      list(APPEND dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  if(dirs)
    target_include_directories(${target} PRIVATE ${dirs})
  endif()
endfunction()

# tarvelo_core_sources(<files>...): adds a core folder's files (paths relative to the
# calling CMakeLists.txt) to tarvelo_core.
function(tarvelo_core_sources)
  target_sources(tarvelo_core PRIVATE ${ARGN})
  _tarvelo_header_dirs(tarvelo_core ${ARGN})
  _tarvelo_record_files(${ARGN})
endfunction()

# tarvelo_add_module(<target> URI <uri>
#                    [SOURCES <.cpp/.h>...] [QML_FILES <.qml>...]
#                    [LINKS <targets>...] [DEPENDENCIES <uris>...])
# One static library plus QML module for a subsystem folder. A QML file starting with
# "pragma Singleton" is registered as a singleton. The module's files land in the
# resources under its URI as a path (Tarvelo.Finance.Home -> qrc:/Tarvelo/Finance/Home/).
# A QML file in a subfolder of the module's folder lands there by its bare name, so the
# subfolders only sort the sources: types, imports and resource paths stay flat.
function(tarvelo_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "URI" "SOURCES;QML_FILES;LINKS;DEPENDENCIES")
  if(NOT arg_URI)
    message(FATAL_ERROR "tarvelo_add_module(${target}): URI is required")
  endif()
  foreach(qml IN LISTS arg_QML_FILES)
    file(STRINGS ${qml} pragma_lines REGEX "^pragma Singleton")
    if(pragma_lines)
      set_source_files_properties(${qml} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    cmake_path(GET qml FILENAME qml_name)
    if(NOT qml STREQUAL qml_name)
      set_source_files_properties(${qml} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
    endif()
  endforeach()

  qt_add_library(${target} STATIC)
  set(extra "")
  if(arg_SOURCES)
    list(APPEND extra SOURCES ${arg_SOURCES})
  endif()
  if(arg_QML_FILES)
    list(APPEND extra QML_FILES ${arg_QML_FILES})
  endif()
  if(arg_DEPENDENCIES)
    list(APPEND extra DEPENDENCIES ${arg_DEPENDENCIES})
  endif()
  qt_add_qml_module(${target} URI ${arg_URI} VERSION 1.0 ${extra})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
  _tarvelo_header_dirs(${target} ${arg_SOURCES})
  _tarvelo_record_files(${arg_SOURCES} ${arg_QML_FILES})
  set_property(GLOBAL APPEND PROPERTY TARVELO_QML_MODULES ${target})
  set_property(TARGET ${target} PROPERTY TARVELO_URI ${arg_URI})
endfunction()

# Fails the configure step when a .cpp, .h or .qml file under src/ is listed in no
# CMakeLists.txt, and when a file below the shell reaches into it.
function(tarvelo_check_sources src_dir)
  file(GLOB_RECURSE present CONFIGURE_DEPENDS
    ${src_dir}/*.cpp ${src_dir}/*.h ${src_dir}/*.qml)
  get_property(listed GLOBAL PROPERTY TARVELO_LISTED_FILES)
  set(unlisted "")
  set(upward "")
  foreach(file IN LISTS present)
    if(NOT file IN_LIST listed)
      file(RELATIVE_PATH rel ${src_dir} ${file})
      list(APPEND unlisted "  src/${rel}")
    endif()
    file(RELATIVE_PATH rel ${src_dir} ${file})
    if(rel MATCHES "^app/")
      continue()
    endif()
    file(STRINGS ${file} shell_refs REGEX "^#include \"app/|^import Tarvelo\\.App")
    if(shell_refs)
      list(APPEND upward "  src/${rel}")
    endif()
    if(rel MATCHES "^(platform|model|engine|backup)/")
      file(STRINGS ${file} core_refs REGEX "^#include \"(ui|account|notifications|settings|finance|contexts)/")
      if(core_refs)
        list(APPEND upward "  src/${rel} (core file including a screen module)")
      endif()
    endif()
  endforeach()
  if(unlisted)
    list(JOIN unlisted "\n" text)
    message(FATAL_ERROR "These files are in no CMakeLists.txt under src/ (add each to the "
      "file list of its folder's CMakeLists.txt):\n${text}")
  endif()
  if(upward)
    list(JOIN upward "\n" text)
    message(FATAL_ERROR "These files reach above their layer (only src/app may include "
      "src/app or import Tarvelo.App; the core includes only the core):\n${text}")
  endif()
endfunction()

# Writes a source that imports the static QML plugin of every module registered so far
# and builds it as the OBJECT library <target>, linked straight into programs that load
# QML (an object library, so the linker never drops the imports).
function(tarvelo_add_qml_imports target)
  get_property(modules GLOBAL PROPERTY TARVELO_QML_MODULES)
  set(content "// Generated by cmake/TarveloModules.cmake: imports every QML module's plugin.\n")
  string(APPEND content "#include <QtQml/qqmlextensionplugin.h>\n\n")
  foreach(module IN LISTS modules)
    get_property(uri TARGET ${module} PROPERTY TARVELO_URI)
    string(REPLACE "." "_" plugin ${uri})
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${plugin}Plugin)\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
  add_library(${target} OBJECT ${file})
  foreach(module IN LISTS modules)
    target_link_libraries(${target} PUBLIC ${module} ${module}plugin)
  endforeach()
endfunction()
