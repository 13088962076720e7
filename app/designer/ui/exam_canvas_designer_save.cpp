// Saving and printing of the designer page: the ordered checks, the answer-key side
// file, the saved dialog and the print run.
#include "core/app_logger.h"
#include "core/failure_text.h"
#include "designer/preflight.h"
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/exam_canvas_designer.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/validation_dialogs.h"

#include <QTimer>

#include <stdexcept>

namespace veskar::designer {

using model::ExamCanvasConfig;

namespace {

// These texts are UTF-8 bytes and go through fromUtf8 when shown. This one is for a save with no
// active school, where there is no exam folder to write to; the next covers a failed write.
constexpr const char* kNoSchoolWarning =
    "تعذّر تحديث ملف تخطيط الماسح الضوئي لعدم وجود مدرسة نشطة. تم حفظ الامتحان، وسيعتمد المسح الضوئي على "
    "إعداده الحالي بدل الملف المطبوع عند التصحيح.";
constexpr const char* kSidecarWarning =
    "تعذّر تحديث ملف تخطيط الماسح الضوئي. تم حفظ الامتحان، وسيعتمد المسح الضوئي على إعداده الحالي بدل الملف "
    "المطبوع عند التصحيح.";

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// The failure must not be null, as rethrowing a null exception pointer is undefined. Callers pass
// a caught exception or test it first.
std::string messageOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

} // namespace

// Order of a save: preflight checks, name check, answer-key file, storing the exam, new baseline,
// then the saved dialog or the print run, then closing. Each step continues in a callback because
// a dialog may stand in between, so each callback first tests that the page still exists and is
// open. With thenPrint the saved dialog is skipped and printing follows directly.
void ExamCanvasDesigner::saveExam(bool thenPrint, Done done) {
  // On a clean page saving just closes it. The result is none unless printing chose the scope,
  // which the signature does not show and the caller must still receive.
  if (!isDirty()) {
    closeWith(scopeSetByPrint_ ? std::optional<model::Exam>(savedExam()) : std::nullopt);
    done(nullptr);
    return;
  }
  const std::shared_ptr<const ExamCanvasConfig> content = content_;
  QPointer<ExamCanvasDesigner> self(this);
  runPreflightGate(*content, QString::fromUtf8(kSaveWord), [self, content, thenPrint, done](bool ok) {
    if (!self || self->closed_ || !ok) {
      done(nullptr);
      return;
    }
    // Up to the new baseline a failure leaves the page open with its edits.
    auto failedSave = [self, done](std::exception_ptr failure) {
      // The error ends here: it is logged and shown, and done gets null so that runExclusive()
      // does not report it again.
      AppLogger::error("Saving the exam failed: " + messageOf(failure));
      if (self && !self->closed_) kit::showRefusal(self, QStringLiteral("فشل في حفظ الامتحان"));
      done(nullptr);
    };
    try {
      const model::Exam exam = self->savedExam();
      // Before anything is written: a name that leads to another exam's directory
      // would put this exam's key and layout among that exam's files.
      if (self->refuseAnotherExamsName(exam, QString::fromUtf8(kSaveWord))) {
        done(nullptr);
        return;
      }
      self->writeSidecar(*content, exam, [self, content, exam, thenPrint, done, failedSave] {
        if (!self || self->closed_) {
          done(nullptr);
          return;
        }
        // Needs its own try block: when a warning was shown first, this runs from the dialog's
        // callback, after the outer block has been left.
        try {
          // Stored before the save is reported: a kill, a log-out or a closed window from
          // here on finds the exam with its design and key, whatever the page does next.
          if (self->hooks_.storeExam && !self->hooks_.storeExam(exam)) {
            // A store that answers false ends the save before the baseline moves, so the page
            // stays open and dirty.
            done(nullptr);
            return;
          }
          // Taken from the content captured when the save began, so an edit published after that
          // still counts as unsaved.
          self->baseline_ = content->dirtySignature();
          self->saved_ = exam;
          // The page is clean from here: the toolbar drops its unsaved marker.
          self->refreshViews();
        } catch (...) {
          failedSave(std::current_exception());
          return;
        }
        // From here the exam is saved: the page closes with it whatever follows.
        auto finish = [self, done](std::exception_ptr failure) {
          if (!self) {
            done(nullptr);
            return;
          }
          if (failure) {
            AppLogger::error("Printing after the save failed: " + messageOf(failure));
            if (!self->closed_) {
              kit::showRefusal(self, QStringLiteral("تعذر إنشاء ملف التصدير: ") + qs(failureText(failure)),
                               QStringLiteral("فشل التصدير"));
            }
          }
          // The exam is built again instead of reusing the stored one, because the print run may
          // have changed the content through setConfig() meanwhile. Closing before done also
          // spares the closed page a last refresh.
          if (!self->closed_) self->closeWith(self->savedExam());
          done(nullptr);
        };
        auto print = [self, thenPrint, finish](bool yes) {
          if (!self || self->closed_) {
            finish(nullptr);
            return;
          }
          if (!yes) {
            finish(nullptr);
            return;
          }
          try {
            // thenPrint doubles as the question about an earlier export. Straight from the print
            // button it is true and the run may ask; after the saved dialog it is false, since
            // that dialog was already given the earlier export. The export runs its own preflight,
            // and if that refuses, finish still closes the page with the saved exam.
            self->exportStudentPapers(thenPrint, finish);
          } catch (...) {
            finish(std::current_exception());
          }
        };
        if (thenPrint) {
          print(true);
          return;
        }
        try {
          self->showSavedDialog(self->findPreviousExport(exam), print);
        } catch (...) {
          finish(std::current_exception());
        }
      });
    } catch (...) {
      failedSave(std::current_exception());
    }
  });
}

void ExamCanvasDesigner::exportExam(Done done) {
  // Unsaved edits are saved first and printed from there, which closes the page. A clean page
  // prints directly and stays open.
  if (isDirty()) {
    saveExam(true, std::move(done));
  } else {
    exportStudentPapers(true, std::move(done));
  }
}

void ExamCanvasDesigner::exportStudentPapers(bool promptIfAlreadyExported, Done done) {
  runExport(
      [promptIfAlreadyExported](ExamExportRun& run, Done finished) {
        run.exportExam(false, promptIfAlreadyExported, std::move(finished));
      },
      std::move(done));
}

void ExamCanvasDesigner::runExport(std::function<void(ExamExportRun&, Done)> action, Done done) {
  const std::shared_ptr<const ExamCanvasConfig> content = content_;
  QPointer<ExamCanvasDesigner> self(this);
  // The content is captured once, so the checks and the run see the same object even if the page
  // publishes another while a dialog is open.
  runPreflightGate(*content, QString::fromUtf8(kExportWord), [self, content, action, done](bool ok) {
    if (!self || self->closed_ || !ok) {
      done(nullptr);
      return;
    }
    std::shared_ptr<ExamExportRun> run;
    try {
      // The export writes into the directory the exam's name leads to.
      if (self->refuseAnotherExamsName(model::Exam::fromConfig(*content), QString::fromUtf8(kExportWord))) {
        done(nullptr);
        return;
      }
      std::optional<std::string> schoolName;
      if (self->hooks_.activeSchool) {
        if (auto school = self->hooks_.activeSchool()) schoolName = school->second;
      }
      if (!self->hooks_.exportRun) throw std::runtime_error("printing is not available");
      // The run hands back changed content, such as a chosen scope. The flag records it apart from
      // the signature, so leaving a page that counts as clean still returns the exam.
      auto onContent = [self](const ExamCanvasConfig& changed) {
        if (!self || self->closed_) return;
        self->scopeSetByPrint_ = true;
        self->setConfig(changed);
      };
      run = self->hooks_.exportRun(*content, self, self->schoolId_, onContent, schoolName);
      if (!run) throw std::runtime_error("printing is not available");
      // The run is released once it has finished, also after a failure.
      action(*run, [run, done](std::exception_ptr failure) mutable {
        // The callback gives up its hold on the run, which would otherwise keep itself alive
        // through its own callback. The release waits for the event loop because this call may
        // come from inside one of the run's methods, and deleting it there would pull the object
        // from under them.
        QTimer::singleShot(0, [run = std::move(run)] {});
        done(failure);
      });
    } catch (...) {
      done(std::current_exception());
    }
  });
}

void ExamCanvasDesigner::runPreflightGate(const ExamCanvasConfig& content, const QString& word,
                                          std::function<void(bool)> next) {
  // Three checks in order: layout, validation, then gradability. Each path calls next once, with
  // true after the third check has passed.
  if (auto refusal = layoutRefusal(content, word.toStdString())) {
    kit::showRefusal(this, qs(refusal->message), qs(refusal->title));
    next(false);
    return;
  }
  QPointer<ExamCanvasDesigner> self(this);
  // A copy, because the validation dialog may answer after the caller's reference has gone.
  auto shared = std::make_shared<const ExamCanvasConfig>(content);
  runValidationGate(content, word, [self, shared, word, next](bool ok) {
    if (!self || self->closed_ || !ok) {
      next(false);
      return;
    }
    if (auto refusal = gradableRefusal(*shared, word.toStdString())) {
      kit::showRefusal(self, qs(refusal->message), qs(refusal->title));
      next(false);
      return;
    }
    next(true);
  });
}

void ExamCanvasDesigner::runValidationGate(const ExamCanvasConfig& content, const QString& word,
                                           std::function<void(bool)> next) {
  const correction::ValidationReport report =
      hooks_.validate ? hooks_.validate(content) : correction::ValidationReport{};
  // Critical findings can't be passed: closing the dialog answers false. Lesser ones hand next to
  // the dialog, so the teacher's choice decides. The hooks, when set, replace the standard
  // dialogs.
  if (report.hasCritical()) {
    auto closed = [next] { next(false); };
    if (hooks_.showValidationBlock) {
      hooks_.showValidationBlock(this, report, word, closed);
    } else {
      kit::showValidationBlockDialog(this, report, word, closed);
    }
    return;
  }
  if (report.hasIssues()) {
    const QString goOn = QStringLiteral("متابعة ") + word;
    if (hooks_.showValidationWarn) {
      hooks_.showValidationWarn(this, report, goOn, next);
    } else {
      kit::showValidationWarnDialog(this, report, goOn, next);
    }
    return;
  }
  next(true);
}

void ExamCanvasDesigner::writeSidecar(const ExamCanvasConfig& content, const model::Exam& exam,
                                      std::function<void()> next) {
  // A missing school or a failed write doesn't stop the save. The warning dialog takes next as its
  // continuation, so the exam is stored after the teacher has seen it.
  const auto school = hooks_.activeSchool ? hooks_.activeSchool() : std::nullopt;
  if (!school) {
    AppLogger::warning("No active school when saving exam — answer_key.json not written");
    kit::showRefusal(this, QString::fromUtf8(kNoSchoolWarning), QStringLiteral("تنبيه"), next);
    return;
  }
  try {
    std::shared_ptr<ExamFolderAccess> folders =
        hooks_.folderService ? hooks_.folderService(school->second) : nullptr;
    if (!folders) throw std::runtime_error("no exam folder service");
    // The folder is created before its path is used, as a new exam may not have one yet.
    folders->ensureExamFolder(exam);
    const std::filesystem::path folder = folders->getExamFolderPath(exam);
    // A writer that answers false is handled like one that throws: the teacher is told.
    if (!hooks_.writeAnswerKeySidecar || !hooks_.writeAnswerKeySidecar(content, folder)) {
      throw std::runtime_error("answer_key.json not written");
    }
  } catch (...) {
    AppLogger::warning("Failed to write answer_key.json on save");
    kit::showRefusal(this, QString::fromUtf8(kSidecarWarning), QStringLiteral("تنبيه"), next);
    return;
  }
  // Outside the try block, so that an exception from the rest of the save is not mistaken for a
  // failed answer-key file.
  next();
}

bool ExamCanvasDesigner::refuseAnotherExamsName(const model::Exam& exam, const QString& word) {
  const auto school = hooks_.activeSchool ? hooks_.activeSchool() : std::nullopt;
  // Without a school or folder service there is no directory to compare, and the name passes. A
  // lookup that throws a standard exception is logged and passes too.
  if (!school || !hooks_.folderService) return false;
  bool taken = false;
  try {
    std::shared_ptr<ExamFolderAccess> folders = hooks_.folderService(school->second);
    taken = folders && folders->belongsToAnotherExam(exam);
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Could not check the exam's directory: ") + e.what());
  }
  if (taken)
    kit::showRefusal(this, QStringLiteral("يوجد امتحان آخر بهذا الاسم — اختر اسمًا مختلفًا"),
                     QStringLiteral("لم يتم ") + word);
  return taken;
}

std::optional<PapersExportInfo> ExamCanvasDesigner::findPreviousExport(const model::Exam& exam) {
  const auto school = hooks_.activeSchool ? hooks_.activeSchool() : std::nullopt;
  // An earlier export is extra information for the saved dialog, so a missing service or a failed
  // lookup counts as none and the dialog still appears.
  if (!school || !hooks_.folderService) return std::nullopt;
  try {
    std::shared_ptr<ExamFolderAccess> folders = hooks_.folderService(school->second);
    return folders ? folders->findLatestPapersExport(exam) : std::nullopt;
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Could not look for an earlier export: ") + e.what());
    return std::nullopt;
  }
}

void ExamCanvasDesigner::showSavedDialog(const std::optional<PapersExportInfo>& previous,
                                         std::function<void(bool)> answer) {
  showSavedNextStepDialog(this, previous, hooks_.reveal, std::move(answer));
}

} // namespace veskar::designer
