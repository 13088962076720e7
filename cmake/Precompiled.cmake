# Precompiled headers: the heavy outside headers (the standard library, JSON, Qt,
# GoogleTest) are parsed once per kind of code instead of once per source file.
# One small library per kind builds the header; the targets of that kind reuse it
# (a precompiled header is large, so there is one per kind, not one per target).
# Nothing here changes what a source must include itself.
option(VESKAR_PCH "Precompile the heavy outside headers" ON)

set(VESKAR_PCH_PLAIN
  <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <stdexcept> <string> <string_view> <unordered_map> <vector> <nlohmann/json.hpp>)
set(VESKAR_PCH_QT ${VESKAR_PCH_PLAIN}
  <QByteArray> <QColor> <QFuture> <QImage> <QObject> <QPainter> <QString> <QTimer>)
set(VESKAR_PCH_UI ${VESKAR_PCH_QT}
  <QBoxLayout> <QLabel> <QPushButton> <QWidget>)
set(VESKAR_PCH_TEST_PLAIN ${VESKAR_PCH_PLAIN} <gtest/gtest.h> <gmock/gmock.h>)
# QtTest is left out: it reads a definition that differs for every test program.
set(VESKAR_PCH_TEST_QT ${VESKAR_PCH_UI} <gtest/gtest.h> <gmock/gmock.h>)

set(VESKAR_PCH_LIBS_PLAIN nlohmann_json::nlohmann_json Threads::Threads)
set(VESKAR_PCH_LIBS_QT ${VESKAR_PCH_LIBS_PLAIN} Qt6::Core Qt6::Gui)
set(VESKAR_PCH_LIBS_UI ${VESKAR_PCH_LIBS_QT} Qt6::Widgets)
# Test programs see what `app` passes on (the Qt modules bring -fPIC and their
# definitions), so their headers are built under the same settings.
set(VESKAR_PCH_LIBS_TEST_PLAIN ${VESKAR_PCH_LIBS_UI} Qt6::PrintSupport Qt6::Pdf Qt6::Network
    GTest::gtest GTest::gmock)
set(VESKAR_PCH_LIBS_TEST_QT ${VESKAR_PCH_LIBS_TEST_PLAIN})

# GCC 12 at -O2 and above (the Release build) warns inside libstdc++'s own copies of
# strings built like "s" + std::to_string(i), and of small vectors grown by insert
# (-Wstringop-overflow, -Wstringop-overread, -Wrestrict, -Warray-bounds): false alarms, GCC
# bugs 105329, 105545 and 105651 (see app/core/gcc_string_warnings.h, which marks such lines
# of the program one by one). Test and benchmark code builds its strings that way throughout,
# and the tests run under the sanitizers, which catch a real overflow: there the four are off
# under GCC 12.
function(veskar_gcc12_string_warnings_off target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict
                                              -Wno-array-bounds)
  endif()
endfunction()

# Compile flags of the test programs alone, after the build type's (scripts/test.sh
# gives -O0: a test's own code is mostly calls and checks, and unoptimised it builds in
# half the time under the sanitizers, while the code it tests keeps its optimisation).
set(VESKAR_TEST_PROGRAM_FLAGS "" CACHE STRING "Compile flags added to the test programs' own sources")
function(veskar_test_program_flags target)
  veskar_gcc12_string_warnings_off(${target})
  if(VESKAR_TEST_PROGRAM_FLAGS)
    separate_arguments(flags NATIVE_COMMAND "${VESKAR_TEST_PROGRAM_FLAGS}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
endfunction()

# veskar_pch(<target> PLAIN|QT|UI|TEST_PLAIN|TEST_QT)
function(veskar_pch target kind)
  if(NOT VESKAR_PCH)
    return()
  endif()
  string(TOLOWER "veskar_pch_${kind}" donor)
  if(NOT TARGET ${donor})
    # Tests are programs (position-independent executables), the rest libraries
    # (position-independent code): a header is only reused under the same flags.
    set(source "${CMAKE_BINARY_DIR}/${donor}.cpp")
    if(kind MATCHES "^TEST")
      file(WRITE "${source}" "// Builds the precompiled header of the tests.\nint main() { return 0; }\n")
      add_executable(${donor} "${source}")
      veskar_test_program_flags(${donor})
    else()
      file(WRITE "${source}" "// Builds the precompiled header of one kind of code.\n")
      add_library(${donor} STATIC "${source}")
    endif()
    target_link_libraries(${donor} PRIVATE ${VESKAR_PCH_LIBS_${kind}})
    target_compile_definitions(${donor} PRIVATE ZX_USE_UTF8)
    target_precompile_headers(${donor} PRIVATE ${VESKAR_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()
