# One subsystem folder gives up to three static libraries, found by folder:
#   app/<sub>/          plain C++ (no Qt)            -> veskar_<sub>
#   app/<sub>/services/ QtCore/QtGui services        -> veskar_<sub>_qt
#   app/<sub>/ui/       QtWidgets screens            -> veskar_<sub>_ui
# Sources are collected from each folder and its sub-folders (other than the two
# named above). A subsystem's CMakeLists.txt names what each library links.
#
#   veskar_subsystem(<sub> [PLAIN deps...] [QT deps...] [UI deps...])

set(VESKAR_APP_LIBRARIES "" CACHE INTERNAL "")

function(veskar_collect out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Names of other Veskar libraries may be given before those libraries exist: they
# are linked once they have sources. Static libraries may depend on each other in
# a cycle (the store's session records embed recognition and scoring records).
function(veskar_deps out)
  set(result "")
  foreach(d IN LISTS ARGN)
    if(d MATCHES "^veskar_")
      list(APPEND result "$<TARGET_NAME_IF_EXISTS:${d}>")
    else()
      list(APPEND result "${d}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(veskar_subsystem sub)
  cmake_parse_arguments(ARG "" "" "PLAIN;QT;UI" ${ARGN})
  veskar_deps(ARG_PLAIN ${ARG_PLAIN})
  veskar_deps(ARG_QT ${ARG_QT})
  veskar_deps(ARG_UI ${ARG_UI})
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

  set(libs "")
  if(plain MATCHES "\\.cpp")
    add_library(veskar_${sub} STATIC ${plain})
    target_link_libraries(veskar_${sub} PUBLIC veskar_common ${ARG_PLAIN})
    # The plain libraries depend on each other in a cycle; repeat it often enough on
    # a link line that every member's needs are met whichever member comes first.
    set_target_properties(veskar_${sub} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
    list(APPEND libs veskar_${sub})
  endif()
  if(qt MATCHES "\\.cpp")
    add_library(veskar_${sub}_qt STATIC ${qt})
    set_target_properties(veskar_${sub}_qt PROPERTIES AUTOMOC ON)
    target_link_libraries(veskar_${sub}_qt PUBLIC veskar_common Qt6::Core Qt6::Gui ${ARG_QT})
    if(TARGET veskar_${sub})
      target_link_libraries(veskar_${sub}_qt PUBLIC veskar_${sub})
    endif()
    list(APPEND libs veskar_${sub}_qt)
  endif()
  if(ui MATCHES "\\.cpp")
    add_library(veskar_${sub}_ui STATIC ${ui})
    set_target_properties(veskar_${sub}_ui PROPERTIES AUTOMOC ON)
    target_link_libraries(veskar_${sub}_ui PUBLIC veskar_common Qt6::Widgets ${ARG_UI})
    foreach(lower veskar_${sub} veskar_${sub}_qt)
      if(TARGET ${lower})
        target_link_libraries(veskar_${sub}_ui PUBLIC ${lower})
      endif()
    endforeach()
    list(APPEND libs veskar_${sub}_ui)
  endif()
  set(VESKAR_APP_LIBRARIES ${VESKAR_APP_LIBRARIES} ${libs} CACHE INTERNAL "")
endfunction()

# A test executable per folder under tests/: every .cpp found there, linked with
# the named libraries; GoogleTest cases are discovered into ctest.
function(veskar_test name)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  veskar_collect(sources "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT sources MATCHES "\\.cpp")
    return()
  endif()
  veskar_deps(ARG_LIBS ${ARG_LIBS})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE veskar_test_qt_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE VESKAR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
