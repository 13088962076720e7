#pragma once

#include "model/library/exam.h"
#include "model/session/saved_scan_session.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace veskar::library {

// What the exam folder page opens the correction screen with.
struct CorrectionScreenRequest {
  model::ExamCanvasConfig config;
  model::Exam exam;
  std::string schoolId;
  std::optional<std::string> sourceFolder;                     // a folder to scan at once
  std::shared_ptr<const model::SavedScanSession> savedSession; // the correction to reopen
  bool autoScan = false;
};

// The screens of higher features that the exam library opens, handed in by the
// application's wiring when a page is made (tests hand in fakes). One left empty
// is not offered: asking for it does nothing.
struct LibraryOpeners {
  using ExamDone = std::function<void(std::optional<model::Exam>)>;
  // Stores an exam at once: true when it is stored; false when it is not, the teacher
  // told why.
  using ExamStore = std::function<bool(const model::Exam&)>;

  // Opens the exam designer as a full page. `store` keeps each exam the designer saves
  // the moment its save is reported, before anything else follows; `done` receives the
  // saved exam when the page closes, or none when it closed without saving.
  std::function<void(QWidget* context, const model::Exam& exam, const std::string& schoolId, ExamStore store,
                     ExamDone done)>
      designer;
  // Shows a file inside the application as a full page.
  std::function<void(QWidget* context, const QString& path, const QString& name)> preview;
  // The correction of an exam through its one entry (the scope asked once, then a
  // fresh, saved or interrupted correction). `onExamChanged` receives the exam with a
  // newly chosen scope; `done` runs when the screens it opened have closed.
  std::function<void(QWidget* context, const model::ExamCanvasConfig& config, const std::string& schoolId,
                     const model::Exam& exam, std::function<void(const model::Exam&)> onExamChanged,
                     std::function<void()> done)>
      correction;
  // The correction screen on a folder to scan at once, or on the saved correction.
  std::function<void(QWidget* context, const CorrectionScreenRequest& request, std::function<void()> done)>
      correctionScreen;
};

} // namespace veskar::library
