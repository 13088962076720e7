# One folder of app/ gives up to three static libraries, found by sub-folder:
#   app/<sub>/          plain C++ (no Qt)            -> veskar_<sub>
#   app/<sub>/services/ QtCore/QtGui services        -> veskar_<sub>_qt
#   app/<sub>/ui/       QtWidgets screens            -> veskar_<sub>_ui
# Sources are collected from each folder and its sub-folders (other than the two
# named above).
#
# Folders are layers (docs/architecture.md): app/CMakeLists.txt adds them from the
# ground up, and each library links the libraries of the layers added before it:
# plain code the plain libraries below, services the plain and service libraries
# below, screens every library below. A feature folder links the layers under the
# features and the features it names; nothing ever links a layer above it.
#
#   veskar_subsystem(<sub> [FEATURE] [USES features...] [PLAIN libs...] [QT libs...] [UI libs...])
#
# PLAIN, QT and UI name outside libraries (Qt modules, OpenCV, ...).

set(VESKAR_APP_LIBRARIES "" CACHE INTERNAL "")
set(VESKAR_LOWER_PLAIN "" CACHE INTERNAL "")
set(VESKAR_LOWER_QT "" CACHE INTERNAL "")
set(VESKAR_LOWER_UI "" CACHE INTERNAL "")

function(veskar_collect out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Automoc remembers the headers it scanned: a header added later (found by the glob)
# would not make it scan again in an existing build folder, and its class would have no
# meta-object. When the list of sources changes, the configure step drops automoc's
# stamp so that the next build scans again.
function(veskar_moc_follows_sources target sources)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" text "${sources}")
  set(old "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(WRITE "${list_file}" "${text}")
  endif()
endfunction()

function(veskar_subsystem sub)
  cmake_parse_arguments(ARG "FEATURE" "" "USES;PLAIN;QT;UI" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}")

  veskar_collect(all "${dir}")
  set(plain "")
  foreach(f IN LISTS all)
    if(NOT f MATCHES "^${dir}/(services|ui)/")
      list(APPEND plain "${f}")
    endif()
  endforeach()
  veskar_collect(qt "${dir}/services")
  veskar_collect(ui "${dir}/ui")

  # What lies below: every lower layer, and for a feature the features it uses.
  set(below_plain ${VESKAR_LOWER_PLAIN})
  set(below_qt ${VESKAR_LOWER_QT})
  set(below_ui ${VESKAR_LOWER_UI})
  if(ARG_FEATURE)
    set(below_plain ${VESKAR_FEATURE_BASE_PLAIN})
    set(below_qt ${VESKAR_FEATURE_BASE_QT})
    set(below_ui ${VESKAR_FEATURE_BASE_UI})
    foreach(used IN LISTS ARG_USES)
      foreach(suffix "" _qt)
        if(TARGET veskar_${used}${suffix})
          if(suffix STREQUAL "")
            list(APPEND below_plain veskar_${used})
          else()
            list(APPEND below_qt veskar_${used}${suffix})
          endif()
        endif()
      endforeach()
    endforeach()
  endif()

  set(libs "")
  set(own_plain "")
  set(own_qt "")
  if(plain MATCHES "\\.cpp")
    add_library(veskar_${sub} STATIC ${plain})
    target_link_libraries(veskar_${sub} PUBLIC veskar_common ${below_plain} ${ARG_PLAIN})
    veskar_pch(veskar_${sub} PLAIN)
    list(APPEND libs veskar_${sub})
    set(own_plain veskar_${sub})
  endif()
  if(qt MATCHES "\\.cpp")
    add_library(veskar_${sub}_qt STATIC ${qt})
    set_target_properties(veskar_${sub}_qt PROPERTIES AUTOMOC ON)
    veskar_moc_follows_sources(veskar_${sub}_qt "${qt}")
    target_link_libraries(veskar_${sub}_qt PUBLIC veskar_common Qt6::Core Qt6::Gui
                          ${own_plain} ${below_plain} ${below_qt} ${ARG_QT})
    veskar_pch(veskar_${sub}_qt QT)
    list(APPEND libs veskar_${sub}_qt)
    set(own_qt veskar_${sub}_qt)
  endif()
  if(ui MATCHES "\\.cpp")
    add_library(veskar_${sub}_ui STATIC ${ui})
    set_target_properties(veskar_${sub}_ui PROPERTIES AUTOMOC ON)
    veskar_moc_follows_sources(veskar_${sub}_ui "${ui}")
    target_link_libraries(veskar_${sub}_ui PUBLIC veskar_common Qt6::Widgets
                          ${own_plain} ${own_qt} ${below_plain} ${below_qt} ${below_ui} ${ARG_UI})
    veskar_pch(veskar_${sub}_ui UI)
    list(APPEND libs veskar_${sub}_ui)
  endif()
  set(VESKAR_APP_LIBRARIES ${VESKAR_APP_LIBRARIES} ${libs} CACHE INTERNAL "")
  if(NOT ARG_FEATURE)
    # The next layer up sees this one.
    set(VESKAR_LOWER_PLAIN ${VESKAR_LOWER_PLAIN} ${own_plain} CACHE INTERNAL "")
    set(VESKAR_LOWER_QT ${VESKAR_LOWER_QT} ${own_qt} CACHE INTERNAL "")
    if(ui MATCHES "\\.cpp")
      set(VESKAR_LOWER_UI ${VESKAR_LOWER_UI} veskar_${sub}_ui CACHE INTERNAL "")
    endif()
  endif()
endfunction()

# Called once the layers under the features are added: features see these.
function(veskar_features_begin)
  set(VESKAR_FEATURE_BASE_PLAIN ${VESKAR_LOWER_PLAIN} CACHE INTERNAL "")
  set(VESKAR_FEATURE_BASE_QT ${VESKAR_LOWER_QT} CACHE INTERNAL "")
  set(VESKAR_FEATURE_BASE_UI ${VESKAR_LOWER_UI} CACHE INTERNAL "")
endfunction()

# Called once every feature is added: the layers above see all of them.
function(veskar_features_end)
  foreach(lib IN LISTS VESKAR_APP_LIBRARIES)
    if(NOT lib IN_LIST VESKAR_FEATURE_BASE_PLAIN AND NOT lib IN_LIST VESKAR_FEATURE_BASE_QT
       AND NOT lib IN_LIST VESKAR_FEATURE_BASE_UI)
      if(lib MATCHES "_ui$")
        set(VESKAR_LOWER_UI ${VESKAR_LOWER_UI} ${lib} CACHE INTERNAL "")
      elseif(lib MATCHES "_qt$")
        set(VESKAR_LOWER_QT ${VESKAR_LOWER_QT} ${lib} CACHE INTERNAL "")
      else()
        set(VESKAR_LOWER_PLAIN ${VESKAR_LOWER_PLAIN} ${lib} CACHE INTERNAL "")
      endif()
    endif()
  endforeach()
endfunction()

# A test executable per folder under tests/: every .cpp found there, linked with
# the shared `app` (named Veskar libraries all mean `app`: linking the static
# libraries again into every test would cost a full link each) and the other named
# libraries; GoogleTest cases are discovered into ctest. With one ctest entry per
# program, SHARDS n splits a long program into n entries that each run a share of
# its tests (GoogleTest's own sharding), so that it neither runs alone at the end
# nor nears the per-test timeout on a machine of few cores.
function(veskar_test name)
  cmake_parse_arguments(ARG "QT" "SHARDS" "LIBS" ${ARGN})
  veskar_collect(sources "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT sources MATCHES "\\.cpp")
    return()
  endif()
  set(libs app)
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT lib MATCHES "^(veskar_|app$)")
      list(APPEND libs ${lib})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock PkgConfig::FRIBIDI)
  veskar_test_program_flags(${name})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    veskar_pch(${name} TEST_QT)
  else()
    veskar_pch(${name} TEST_PLAIN)
  endif()
  # Shared test helpers: #include "support/<name>.h".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE veskar_test_qt_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE VESKAR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(VESKAR_CTEST_PER_PROGRAM AND ARG_SHARDS)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}_${index} COMMAND ${name})
      set_tests_properties(${name}_${index} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  elseif(VESKAR_CTEST_PER_PROGRAM)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
