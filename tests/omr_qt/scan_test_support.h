#pragma once

#include "correction/services/scan_session_service.h"
#include "model/scan/paper_template.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QFuture>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace scantest {

namespace fs = std::filesystem;

// A fresh folder, removed afterwards.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "scan_session_XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path touch(const std::string& name, const std::string& content = "x") const {
    std::ofstream(path / name, std::ios::binary) << content;
    return path / name;
  }
};

// Lets the event loop run until the future has finished (no time limit of its own).
template <typename T>
bool settle(const QFuture<T>& future) {
  veskar::test::waitUntil([&] { return future.isFinished(); });
  return true;
}

// The failure text of a finished future, or "" when it holds a value.
template <typename T>
std::string failureOf(QFuture<T> future) {
  try {
    future.result();
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

inline veskar::omr::ResolvedOmrLayout plainLayout() {
  veskar::omr::ResolvedOmrLayout layout;
  layout.paperTemplate.id = "t";
  layout.paperTemplate.examId = "exam-1";
  layout.paperTemplate.templateWidth = 1240;
  layout.paperTemplate.templateHeight = 1754;
  return layout;
}

} // namespace scantest
