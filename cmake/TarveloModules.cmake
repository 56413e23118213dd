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
  # Each core folder is a unit of its own for the direction check (tarvelo_core_unit()).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" unit ${folder})
  _tarvelo_unit_files(core/${unit} ${ARGN})
endfunction()

# tarvelo_core_unit(<folder> [LINKS <folders>...]): declares a folder of the core and the
# core folders below it that it may use, for the direction check.
function(tarvelo_core_unit folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  list(TRANSFORM arg_LINKS PREPEND core/)
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNITS core/${folder})
  set_property(GLOBAL PROPERTY TARVELO_UNIT_core/${folder}_PUBLIC ${arg_LINKS})
  set_property(GLOBAL APPEND PROPERTY TARVELO_CORE_UNITS core/${folder})
endfunction()

# Records files (relative to the calling CMakeLists.txt) as <unit>'s, for the direction check.
function(_tarvelo_unit_files unit)
  foreach(file IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(GLOBAL APPEND PROPERTY TARVELO_UNIT_${unit}_FILES ${file})
  endforeach()
endfunction()

# tarvelo_unit_uses(<target> [PUBLIC <units>...] [PRIVATE <units>...] [LOADS <uris>...]):
# what a unit may use besides what tarvelo_add_module() recorded from its links. LOADS names
# QML modules above it that its QML imports only on demand (a Loader), so it does not link them.
function(tarvelo_unit_uses target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE;LOADS")
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNIT_${target}_PUBLIC ${arg_PUBLIC})
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNIT_${target}_PRIVATE ${arg_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNIT_${target}_LOADS ${arg_LOADS})
endfunction()

# tarvelo_add_module(<target> URI <uri>
#                    [SOURCES <.cpp/.h>...] [QML_FILES <.qml>...]
#                    [LINKS <targets>...] [PRIVATE_LINKS <targets>...]
#                    [DEPENDENCIES <uris>...])
# One static library plus QML module for a subsystem folder. LINKS are the units its headers
# use (its users get them too), PRIVATE_LINKS those only its sources and QML use. A QML file starting with
# "pragma Singleton" is registered as a singleton. The module's files land in the
# resources under its URI as a path (Tarvelo.Finance.Home -> qrc:/Tarvelo/Finance/Home/).
# A QML file in a subfolder of the module's folder lands there by its bare name, so the
# subfolders only sort the sources: types, imports and resource paths stay flat.
function(tarvelo_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "URI" "SOURCES;QML_FILES;LINKS;PRIVATE_LINKS;DEPENDENCIES")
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
  target_link_libraries(${target} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
  _tarvelo_header_dirs(${target} ${arg_SOURCES})
  _tarvelo_record_files(${arg_SOURCES} ${arg_QML_FILES})
  set_property(GLOBAL APPEND PROPERTY TARVELO_QML_MODULES ${target})
  set_property(TARGET ${target} PROPERTY TARVELO_URI ${arg_URI})
  _tarvelo_add_unit(${target} ${arg_URI} "${arg_LINKS}" "${arg_PRIVATE_LINKS}")
  tarvelo_precompile(${target} quick)
  _tarvelo_unit_files(${target} ${arg_SOURCES} ${arg_QML_FILES})
endfunction()

# Declares <target> a unit for the direction check; of its links only units count (the
# check knows units by the names of their targets; Qt's targets are left out at the end).
function(_tarvelo_add_unit target uri public private)
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNITS ${target})
  set_property(GLOBAL PROPERTY TARVELO_UNIT_${target}_URI ${uri})
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNIT_${target}_PUBLIC ${public})
  set_property(GLOBAL APPEND PROPERTY TARVELO_UNIT_${target}_PRIVATE ${private})
endfunction()

# Writes the direction check's manifest (cmake/ModuleDirection.cmake) for every unit
# declared so far to <file> and checks it. Run once every unit is declared.
function(tarvelo_check_direction_of_units file)
  get_property(units GLOBAL PROPERTY TARVELO_UNITS)
  set(content "# Generated by cmake/TarveloModules.cmake: the units, their files and links.\n")
  string(APPEND content "set(TARVELO_SOURCE_ROOT [==[${PROJECT_SOURCE_DIR}/src]==])\n")
  string(APPEND content "set(TARVELO_UNITS [==[${units}]==])\n")
  foreach(unit IN LISTS units)
    foreach(key FILES URI PUBLIC PRIVATE LOADS)
      get_property(value GLOBAL PROPERTY TARVELO_UNIT_${unit}_${key})
      if(key MATCHES "PUBLIC|PRIVATE")
        set(kept "")
        foreach(link IN LISTS value)
          if(link IN_LIST units)
            list(APPEND kept ${link})
          endif()
        endforeach()
        set(value "${kept}")
      endif()
      string(APPEND content "set(TARVELO_UNIT_${unit}_${key} [==[${value}]==])\n")
    endforeach()
  endforeach()
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${file} "${content}")
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/ModuleDirection.cmake)
  tarvelo_check_direction(${file})
endfunction()

# Fails the configure step when a .cpp, .h or .qml file under src/ is listed in no
# CMakeLists.txt.
function(tarvelo_check_sources src_dir)
  file(GLOB_RECURSE present CONFIGURE_DEPENDS
    ${src_dir}/*.cpp ${src_dir}/*.h ${src_dir}/*.qml)
  get_property(listed GLOBAL PROPERTY TARVELO_LISTED_FILES)
  set(unlisted "")
  foreach(file IN LISTS present)
    if(NOT file IN_LIST listed)
      file(RELATIVE_PATH rel ${src_dir} ${file})
      list(APPEND unlisted "  src/${rel}")
    endif()
  endforeach()
  if(unlisted)
    list(JOIN unlisted "\n" text)
    message(FATAL_ERROR "These files are in no CMakeLists.txt under src/ (add each to the "
      "file list of its folder's CMakeLists.txt):\n${text}")
  endif()
endfunction()

# Writes a source that imports the static QML plugin of each module named and builds it as
# the OBJECT library <target>, linked straight into programs that load QML (an object
# library, so the linker never drops the imports).
function(tarvelo_add_qml_imports target)
  set(content "// Generated by cmake/TarveloModules.cmake: imports these QML modules' plugins.\n")
  string(APPEND content "#include <QtQml/qqmlextensionplugin.h>\n\n")
  foreach(module IN LISTS ARGN)
    get_property(uri TARGET ${module} PROPERTY TARVELO_URI)
    string(REPLACE "." "_" plugin ${uri})
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${plugin}Plugin)\n")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/src/generated/${target}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
  add_library(${target} OBJECT ${file})
  foreach(module IN LISTS ARGN)
    target_link_libraries(${target} PUBLIC ${module} ${module}plugin)
  endforeach()
endfunction()

# tarvelo_qml_imports_of(<unit> <out>): sets <out> to an object library that imports the QML
# plugin of <unit> and of every module it links, directly or not (made on first use).
function(tarvelo_qml_imports_of unit out)
  set(target ${unit}_qml_imports)
  if(NOT TARGET ${target})
    set(seen "")
    set(queue ${unit})
    while(queue)
      list(POP_FRONT queue next)
      if(next IN_LIST seen OR NOT TARGET ${next})
        continue()
      endif()
      list(APPEND seen ${next})
      get_property(public GLOBAL PROPERTY TARVELO_UNIT_${next}_PUBLIC)
      get_property(private GLOBAL PROPERTY TARVELO_UNIT_${next}_PRIVATE)
      list(APPEND queue ${public} ${private})
    endwhile()
    set(modules "")
    foreach(module IN LISTS seen)
      get_property(uri TARGET ${module} PROPERTY TARVELO_URI)
      if(uri)
        list(APPEND modules ${module})
      endif()
    endforeach()
    tarvelo_add_qml_imports(${target} ${modules})
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()
