# Build speed: the tools' allocator, the compiler launcher and the linker. None changes what is
# built.

# glibc's allocator in the compiler and the linker: backed by huge pages where the kernel gives
# them on request, and keeping what it frees for the next allocation. A compile touches
# hundreds of megabytes; with 4 KiB pages two fifths of its processor time went on page faults
# and missed translations (a clean build on two cores: 318 s, 611 processor-seconds; with
# these, 199 s and 375). Empty: the tools' own defaults.
set(TARVELO_TOOL_TUNABLES
  "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864:glibc.malloc.trim_threshold=1073741824"
  CACHE STRING "GLIBC_TUNABLES for the compiler, the linker and the include check's parses")
set(TARVELO_TOOL_ENV "")
if(TARVELO_TOOL_TUNABLES)
  set(TARVELO_TOOL_ENV GLIBC_TUNABLES=${TARVELO_TOOL_TUNABLES})
endif()

# ccache when installed, unless a launcher was chosen already (the environment variable
# CMAKE_CXX_COMPILER_LAUNCHER seeds the cache on the first configure). It caches compiles
# that use a precompiled header only when told to be sloppy about its macros and times.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(tarvelo_launcher ${TARVELO_TOOL_ENV})
  if(TARVELO_CCACHE)
    find_program(TARVELO_CCACHE_PROGRAM ccache)
    if(TARVELO_CCACHE_PROGRAM)
      list(APPEND tarvelo_launcher
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${TARVELO_CCACHE_PROGRAM})
    endif()
  endif()
  if(tarvelo_launcher)
    set(CMAKE_CXX_COMPILER_LAUNCHER env ${tarvelo_launcher})
  endif()
endif()
if(TARVELO_TOOL_ENV)
  if(NOT CMAKE_CXX_LINKER_LAUNCHER)
    set(CMAKE_CXX_LINKER_LAUNCHER env ${TARVELO_TOOL_ENV})
  endif()
  # And every other step of the build: moc, qmlcachegen, Qt's type registrations and resources.
  # (Meant for CTest's own launchers, the property is what Ninja and Make offer for them.)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "env ${TARVELO_TOOL_ENV}")
endif()

# The fastest linker the compiler can drive: a test program links every module it tests,
# and the default one spends most of a rebuild there.
include(CheckLinkerFlag)
set(tarvelo_linkers "")
if(TARVELO_LINKER STREQUAL "auto")
  set(tarvelo_linkers mold lld)
elseif(NOT TARVELO_LINKER STREQUAL "system")
  set(tarvelo_linkers ${TARVELO_LINKER})
endif()
foreach(linker IN LISTS tarvelo_linkers)
  string(TOUPPER ${linker} upper)
  check_linker_flag(CXX "-fuse-ld=${linker}" TARVELO_HAS_LINKER_${upper})
  if(TARVELO_HAS_LINKER_${upper})
    add_link_options("-fuse-ld=${linker}")
    message(STATUS "Linking with ${linker}")
    break()
  elseif(NOT TARVELO_LINKER STREQUAL "auto")
    message(FATAL_ERROR "TARVELO_LINKER=${TARVELO_LINKER}, but the compiler cannot link with it")
  endif()
endforeach()

# moc reads every header it is given with all it includes; with the compiler's predefined
# macros that is the whole C++20 standard library, which doubles its time. Its output for
# this project is the same byte for byte without them.
set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)
# AUTOMOC also gives moc the compiler's own include folders, and moc then reads the standard
# and C library headers that Qt's include: three fifths of each run, for the same output byte
# for byte (a Q_OBJECT class names no macro of theirs). Every target's AUTOMOC runs moc through
# a wrapper that leaves those folders out (tarvelo_finish_generated_targets(), at the end).
get_target_property(tarvelo_moc_real Qt6::moc LOCATION)
set(TARVELO_MOC_REAL ${tarvelo_moc_real})
list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES " " TARVELO_MOC_SKIPPED_DIRS)
set(TARVELO_MOC ${PROJECT_BINARY_DIR}/moc-without-system-headers)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-without-system-headers.sh.in ${TARVELO_MOC} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Unity builds: each target's sources compiled in batches, so the Qt and GoogleTest headers
# are read once a batch instead of once a file. The CI preset turns them on; a developer's
# rebuild of one file stays one file without them.
option(TARVELO_UNITY_BUILD "Compile each target's sources in batches" OFF)
set(TARVELO_UNITY_BATCH 16 CACHE STRING "Sources in one unity batch")
if(TARVELO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TARVELO_UNITY_BATCH})
endif()

# The tests' and benchmarks' own sources may be compiled with other flags after the build
# type's: the CI preset builds them unoptimised, which costs the tests nothing (their time is
# spent in the units and Qt) and takes two fifths off their compile.
set(TARVELO_TEST_FLAGS "" CACHE STRING "Compiler flags for the tests' and benchmarks' own sources")
separate_arguments(TARVELO_TEST_FLAGS_LIST UNIX_COMMAND "${TARVELO_TEST_FLAGS}")

# The few sources that read JSON through RapidJSON may be compiled with other flags after the
# build type's: the CI preset optimises them, since the tests read tens of megabytes through
# them and RapidJSON unoptimised takes several times as long. They then compile each on its
# own, without the precompiled headers made with the build type's flags.
set(TARVELO_JSON_READER_FLAGS "" CACHE STRING "Compiler flags for the sources that read JSON")
separate_arguments(TARVELO_JSON_READER_FLAGS_LIST UNIX_COMMAND "${TARVELO_JSON_READER_FLAGS}")
# tarvelo_json_readers(<target> <source>...): the sources of <target>, in this folder, that
# read JSON.
function(tarvelo_json_readers target)
  if(TARVELO_JSON_READER_FLAGS_LIST)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "${TARVELO_JSON_READER_FLAGS_LIST}" SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Precompiled headers: one per kind of target, built by the first target of its kind and
# reused by the others (same flags, so the compiler accepts it; -Winvalid-pch and -Werror
# stop the build if it ever does not). The CI preset turns them on.
option(TARVELO_PCH "Precompile the Qt, GoogleTest and standard headers most files include" OFF)
if(TARVELO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # ccache takes clang's precompiled headers only without the time stamp clang writes in them.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
set(TARVELO_PCH_core
  <algorithm> <array> <functional> <memory> <optional> <variant> <vector>
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
  <QObject> <QPointer> <QString> <QStringList> <QTimeZone> <QUrl> <QVariant>
  <QtQml/qqmlregistration.h>)
set(TARVELO_PCH_quick ${TARVELO_PCH_core}
  <QAbstractListModel> <QColor> <QQmlEngine> <QQuickItem> <QtQml/qqmlprivate.h>)
set(TARVELO_PCH_test ${TARVELO_PCH_core}
  <QDir> <QFile> <QSignalSpy> <QTemporaryDir> <QTest> <gtest/gtest.h>)
set(TARVELO_PCH_test_quick ${TARVELO_PCH_quick}
  <QDir> <QFile> <QSignalSpy> <QTemporaryDir> <QTest> <gtest/gtest.h>
  <QAbstractItemModelTester>)
# The QML plugin beside each module and its initialiser: compiled as static plugins, which
# Qt's plugin header reads differently, so they share a header of their own.
set(TARVELO_PCH_plugin <QtPlugin> <QtQml/qqmlextensionplugin.h>)

# tarvelo_precompile(<target> <kind>): kind is core, quick (links Qt Quick), test or
# test_quick (a test program over a unit with Qt Quick).
function(tarvelo_precompile target kind)
  if(NOT TARVELO_PCH)
    return()
  endif()
  get_property(donor GLOBAL PROPERTY TARVELO_PCH_DONOR_${kind})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${TARVELO_PCH_${kind}})
    set_property(GLOBAL PROPERTY TARVELO_PCH_DONOR_${kind} ${target})
  endif()
endfunction()

# The object libraries Qt makes beside each QML module (its resources, compiled QML, plugin
# initialiser) and the plugin imports hold nothing for moc: without AUTOMOC each saves a moc
# scan and a compile of an empty file. Every other target's AUTOMOC runs the wrapper above.
# The QML cache loader, the plugin, its initialiser and the plugin imports include only Qt's
# headers, which take each of them seconds to read again: they share the precompiled ones.
# Run at the end of the top-level list, once every directory, with what it deferred, has made
# its targets.
function(tarvelo_finish_generated_targets)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      if(target MATCHES "(_resources_[0-9]+|_qmlcache|plugin_init|_qml_imports)$")
        set_property(TARGET ${target} PROPERTY AUTOMOC OFF)
      else()
        set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${TARVELO_MOC})
      endif()
      # Not the web sign-in module's: it is a plugin loaded at run time, not a static one. Nor
      # the imports made for the tests when their own flags differ from the units'.
      if(target MATCHES "^tarvelo_account_web" OR (TARVELO_TEST_FLAGS AND target MATCHES "_qml_imports$"))
        continue()
      elseif(target MATCHES "^tarvelo_.*(plugin|plugin_init)$")
        tarvelo_precompile(${target} plugin)
      elseif(target MATCHES "^tarvelo_core(_qmlcache|_qml_imports)$")
        tarvelo_precompile(${target} core)
      elseif(target MATCHES "^tarvelo_.*(_qmlcache|_qml_imports)$")
        tarvelo_precompile(${target} quick)
      endif()
    endforeach()
  endwhile()
endfunction()
