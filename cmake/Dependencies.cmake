# Every outside library comes from Debian packages (scripts/install-deps.sh).
set(CMAKE_AUTOMOC OFF)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Pdf Test Concurrent)
# The desktop's file manager is asked over D-Bus to show a written file selected.
set(VESKAR_QT_DBUS "")
if(UNIX AND NOT APPLE)
  find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
  set(VESKAR_QT_DBUS Qt6::DBus)
endif()
find_package(ZXing 1.4 REQUIRED)
find_package(OpenSSL 3.0 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(ZLIB REQUIRED)
# Where a user's name is cut (a folder name within the file system's limit), it is cut
# between letters as ICU's grapheme rules tell them apart.
find_package(ICU REQUIRED COMPONENTS uc)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip>=1.7)
# The box files' frame checksums: zlib's CRC-32, with the processor's carry-less multiply.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# The sheet's QR codes are written with libqrencode (byte mode on demand); ZXing reads them.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode>=4.0)

# Debian's per-module OpenCV packages ship no CMake config: import the three modules by hand.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(m core imgproc imgcodecs)
  find_library(OpenCV_${m}_LIBRARY NAMES opencv_${m} REQUIRED)
  add_library(opencv::${m} SHARED IMPORTED)
  set_target_properties(opencv::${m} PROPERTIES
    IMPORTED_LOCATION "${OpenCV_${m}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
endforeach()
