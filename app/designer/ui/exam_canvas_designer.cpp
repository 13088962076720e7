/*
 * Holds one exam's working content as an immutable shared object and replaces it whole on each
 * edit. The layout reports edits through the callbacks built here; an edit method computes new
 * content from the current one and hands it to publish(), which refreshes the signature and pushes
 * content, revision and busy flag back to toolbar and layout. The page is dirty while its
 * signature differs from the baseline, so undoing an edit by hand makes it clean again. Save,
 * print and objectives go through runExclusive(), which holds the busy flag until their completion
 * callback is called. closeWith() ends the page and emits the result once.
 */
#include "designer/ui/exam_canvas_designer.h"

#include "core/app_logger.h"
#include "core/failure_text.h"
#include "designer/designer_edits.h"
#include "designer/ui/canvas_toolbar.h"
#include "designer/ui/exam_canvas_layout.h"
#include "designer/ui/objectives_editor.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/unsaved_changes_guard.h"

#include <QVBoxLayout>

namespace veskar::designer {

using model::ExamCanvasConfig;

ExamCanvasDesigner::ExamCanvasDesigner(model::Exam exam, QString schoolId, DesignerHooks hooks,
                                       QWidget* parent)
    : QWidget(parent), opened_(std::move(exam)), schoolId_(std::move(schoolId)), hooks_(std::move(hooks)) {
  setObjectName("examCanvasDesigner");
  std::optional<std::string> schoolName;
  if (hooks_.activeSchool) {
    if (auto school = hooks_.activeSchool()) schoolName = school->second;
  }
  // Signature and baseline are both taken after openingContent() has run, so whatever it fills in
  // at opening, such as the school's name, does not make the page dirty.
  auto content = std::make_shared<const ExamCanvasConfig>(openingContent(opened_.config, schoolName));
  content_ = content;
  signature_ = content_->dirtySignature();
  baseline_ = signature_;

  auto* column = new QWidget;
  column->setObjectName("designerColumn");
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  openedCourse_ = QString::fromStdString(content_->courseName);
  openedClass_ = QString::fromStdString(content_->className);
  toolbar_ = new CanvasToolbar;
  columnLayout->addWidget(toolbar_);
  layout_ = new ExamCanvasLayout(callbacks(), SubjectSource{hooks_.subjects, hooks_.addSubject});
  columnLayout->addWidget(layout_, 1);

  QPointer<ExamCanvasDesigner> self(this);
  // The guard wraps the whole column. Its leave action returns nothing when edits are being
  // dropped; on a clean page it asks leaveResult(), because printing may have changed the scope.
  guard_ =
      new kit::UnsavedChangesGuard([self] { return self && self->isDirty(); }, column,
                                   [self] {
                                     if (self)
                                       self->closeWith(self->isDirty() ? std::nullopt : self->leaveResult());
                                   });
  connect(toolbar_, &CanvasToolbar::backRequested, this, &ExamCanvasDesigner::handleBack);
  connect(toolbar_, &CanvasToolbar::saveRequested, this, &ExamCanvasDesigner::save);
  connect(toolbar_, &CanvasToolbar::objectivesRequested, this, &ExamCanvasDesigner::editObjectives);
  guard_->setAsk([self](QWidget* context, std::function<void()> leave) -> kit::AppDialogRoute* {
    return self ? self->askLeave(context, std::move(leave)) : nullptr;
  });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(guard_);
  // Last, because it pushes the first inputs into a toolbar and a layout that must both exist by
  // then.
  refreshViews();
}

ExamCanvasDesigner::~ExamCanvasDesigner() {
  // Views that report while they are taken down find the page gone.
  destroying_ = true;
}

DesignerCallbacks ExamCanvasDesigner::callbacks() {
  // Held as QObject and cast at each call. The child widgets are deleted after this class's
  // destructor has run, when the object is no more than a QWidget: the cast then gives null,
  // although the pointer may still be set. The layout's destructor does report the header names at
  // that moment.
  QPointer<QObject> self(this);
  DesignerCallbacks c;
  c.onConfigChanged = [self](const ExamCanvasConfig& content) {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_) d->setConfig(content);
  };
  c.onHeaderChanged = [self](const QString& exam, const QString& course, const QString& cls) {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_)
      d->setHeader(exam, course, cls);
  };
  c.onAnswerChanged = [self](const std::string& id, std::int64_t index, std::int64_t option) {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_)
      d->setAnswer(id, index, option);
  };
  c.onFillAll = [self](const std::string& id, std::int64_t option) {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_)
      d->fillAll(id, option);
  };
  c.onAddSection = [self](model::SectionType type) {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_) d->addSection(type);
  };
  c.onUpdateSection = [self](const std::string& id, const model::ExamSection& section) {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_)
      d->updateSection(id, section);
  };
  c.onSave = [self] {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_) d->save();
  };
  c.onExport = [self] {
    if (auto* d = qobject_cast<ExamCanvasDesigner*>(self.data()); d && !d->destroying_) d->exportPapers();
  };
  return c;
}

// --- Edits ---

void ExamCanvasDesigner::publish(ExamCanvasConfig content, bool newRevision) {
  // A new revision makes the layout measure the sheet again. Answer edits leave it unchanged:
  // setAnswer() and fillAll() reach the preview through the changed answer key, and the fill gauge
  // is not recomputed.
  if (newRevision) ++revision_;
  content_ = std::make_shared<const ExamCanvasConfig>(std::move(content));
  // Must follow the new content at once, since isDirty() compares this stored text and
  // refreshViews() already asks for it.
  signature_ = content_->dirtySignature();
  refreshViews();
}

void ExamCanvasDesigner::setConfig(const ExamCanvasConfig& content) {
  publish(content, true);
}

void ExamCanvasDesigner::setHeader(const QString& examName, const QString& courseName,
                                   const QString& className) {
  publish(withHeader(*content_, examName.toStdString(), courseName.toStdString(), className.toStdString()),
          true);
}

void ExamCanvasDesigner::setAnswer(const std::string& sectionId, std::int64_t index, std::int64_t option) {
  publish(updateAnswer(*content_, sectionId, index, option), false);
}

void ExamCanvasDesigner::fillAll(const std::string& sectionId, std::int64_t option) {
  publish(fillAllAnswers(*content_, sectionId, option), false);
}

void ExamCanvasDesigner::addSection(model::SectionType type) {
  const std::int64_t now = hooks_.nowMs ? hooks_.nowMs() : DateTime::now().epochMilliseconds();
  // The namespace is spelled out because the member function of the same name would hide the free
  // one. updateSection() needs it for the same reason.
  publish(designer::addSection(*content_, type, now), true);
}

void ExamCanvasDesigner::updateSection(const std::string& sectionId, const model::ExamSection& section) {
  publish(designer::updateSection(*content_, sectionId, section), true);
}

void ExamCanvasDesigner::refreshViews() {
  if (toolbar_) {
    // The exam's name is the current one, while course and class stay as they were on opening.
    toolbar_->setInputs({QString::fromStdString(content_->examName), openedCourse_, openedClass_,
                         kit::ResponsiveContext::isCompact(this), busy_, isDirty()});
  }
  if (layout_) layout_->setInputs({content_, revision_, busy_, schoolId_});
  // Emitted after the views have their inputs, so a listener finds toolbar and layout up to date.
  emit stateChanged();
}

// --- Exclusive actions ---

void ExamCanvasDesigner::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  refreshViews();
}

void ExamCanvasDesigner::runExclusive(Action action, Done onEnd) {
  if (busy_) return;
  setBusy(true);
  QPointer<ExamCanvasDesigner> self(this);
  // Shared, because copies of the callback travel through several dialogs and must agree on
  // whether the action has ended. Later calls do nothing.
  auto ended = std::make_shared<bool>(false);
  Done done = [self, onEnd, ended](std::exception_ptr failure) {
    if (*ended) return;
    *ended = true;
    // The flag is cleared before onEnd runs, so onEnd may start another action. A closed page is
    // left alone.
    if (self && !self->closed_) self->setBusy(false);
    if (onEnd) {
      onEnd(failure);
    } else if (failure) {
      // Without an onEnd a reported failure is logged here: the callback may be called long after
      // runExclusive() has returned, when a throw would no longer reach the caller.
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        AppLogger::error(std::string("Designer action failed: ") + e.what());
      } catch (...) {
        AppLogger::error("Designer action failed");
      }
    }
  };
  try {
    action(done);
  } catch (...) {
    // The action threw after reporting its end. onEnd has had its one call, so the exception goes
    // to the caller instead.
    if (*ended) throw;
    *ended = true;
    if (self && !self->closed_) self->setBusy(false);
    if (onEnd) {
      onEnd(std::current_exception());
      return;
    }
    throw;
  }
}

void ExamCanvasDesigner::save() {
  runExclusive([this](Done done) { saveExam(false, std::move(done)); });
}

void ExamCanvasDesigner::exportPapers() {
  QPointer<ExamCanvasDesigner> self(this);
  runExclusive([this](Done done) { exportExam(std::move(done)); },
               [self](std::exception_ptr failure) {
                 // Success and a cancelled or refused export both arrive as a null failure and
                 // need no message.
                 if (!failure) return;
                 try {
                   std::rethrow_exception(failure);
                 } catch (const std::exception& e) {
                   AppLogger::error(std::string("Printing the exam failed: ") + e.what());
                 } catch (...) {
                   AppLogger::error("Printing the exam failed: unknown error");
                 }
                 if (self && !self->closed_) {
                   kit::showRefusal(self,
                                    QStringLiteral("تعذر إنشاء ملف التصدير: ") +
                                        QString::fromStdString(failureText(failure)),
                                    QStringLiteral("فشل التصدير"));
                 }
               });
}

void ExamCanvasDesigner::editObjectives() {
  runExclusive([this](Done done) { editObjectivesAction(std::move(done)); });
}

// --- Leaving ---

void ExamCanvasDesigner::handleBack() {
  guard_->back();
}

kit::AppDialogRoute* ExamCanvasDesigner::askLeave(QWidget* context, std::function<void()> leave) {
  // The dialog can answer while the page's widgets are being torn down: the page is
  // reached only while it is still a designer.
  QPointer<QObject> self(this);
  // Staying does nothing. Leaving runs the guard's own action. Saving starts the normal save,
  // which closes the page itself once the exam is stored and the dialogs after it are done.
  return showLeaveDialog(context, [self, leave](LeaveChoice choice) {
    auto* page = qobject_cast<ExamCanvasDesigner*>(self.data());
    if (page == nullptr || page->closed_) return;
    if (choice == LeaveChoice::leave) leave();
    if (choice == LeaveChoice::save) page->save();
  });
}

void ExamCanvasDesigner::closeWith(std::optional<model::Exam> exam) {
  if (closed_) return;
  // Set before the signal, so a slot that comes back into the page finds it closed and cannot make
  // it finish twice.
  closed_ = true;
  emit finished(std::move(exam));
}

std::optional<model::Exam> ExamCanvasDesigner::leaveResult() const {
  if (scopeSetByPrint_) return savedExam();
  return std::nullopt;
}

void ExamCanvasDesigner::editObjectivesAction(Done done) {
  QPointer<ExamCanvasDesigner> self(this);
  auto* route = showObjectivesEditor(
      this, *content_, hooks_.nowMs,
      [self, done](std::optional<std::vector<model::ExamObjective>> objectives) {
        // Only a returned list changes the exam.
        if (objectives && self && !self->closed_) {
          // Built from the content current when the editor answers, not from the copy the editor
          // was opened with.
          self->publish(self->content_->copyWith({.objectives = std::move(*objectives)}), true);
        }
        done(nullptr);
      });
  // No editor was opened, so its callback may not come; without this call the page would stay
  // busy.
  if (route == nullptr) done(nullptr);
}

void ExamCanvasDesigner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The compact form depends on the width. The layout handles its own resize, so the toolbar alone
  // gets new inputs and stateChanged is not emitted.
  if (toolbar_) {
    toolbar_->setInputs({QString::fromStdString(content_->examName), openedCourse_, openedClass_,
                         kit::ResponsiveContext::isCompact(this), busy_, isDirty()});
  }
}

model::Exam ExamCanvasDesigner::savedExam() const {
  // fromConfig() sees just the content and the creation time. The folder, source file and colour
  // are not part of the content and are carried over from the opened exam, or saving would lose
  // them.
  return model::Exam::fromConfig(*content_, opened_.createdAt)
      .copyWith({.folderId = opened_.folderId,
                 .sourceFilePath = opened_.sourceFilePath,
                 .classificationColor = opened_.classificationColor});
}

} // namespace veskar::designer
