#include "students/ui/student_import_dialog.h"

#include "core/arabic_count.h"
#include "core/failure_text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/elevation.h"
#include "kit/ui/file_dialogs.h"
#include "kit/ui/fill_or_scroll.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/unsaved_changes_guard.h"
#include "kit/ui/whole_width_scroll.h"
#include "students/services/student_excel_service.h"
#include "students/services/workbook/xlsx_reader.h"
#include "students/ui/student_import_rows.h"
#include "students/ui/students_icons.h"
#include "students/ui/students_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace veskar::students {

using kit::AppColors;
using kit::AppTheme;
using kit::AppToast;
using kit::ColorScheme;

namespace {

QString studentImportDialogQ(const std::string& s) {
  return QString::fromStdString(s);
}

// One entry of the step strip: a click, or Space or Enter with the focus, shows its step.
class StepEntry : public QWidget {
public:
  StepEntry(const QString& number, const QString& label, bool current, std::function<void()> onTap,
            QWidget* parent)
      : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    const AppTheme& theme = AppTheme::current();
    const QColor primary = theme.color(&ColorScheme::primary);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* circle = new QLabel(number, this);
    circle->setAlignment(Qt::AlignCenter);
    circle->setFixedSize(24, 24);
    circle->setStyleSheet(
        QString("border-radius: 12px; border: 1.5px solid %1; background: %2; color: %3;")
            .arg(primary.name())
            .arg(current
                     ? QColor::fromRgba(ColorScheme::filledUnder(primary.rgba(), theme.scheme().onPrimary))
                           .name()
                     : QStringLiteral("transparent"))
            .arg(current ? theme.color(&ColorScheme::onPrimary).name() : kit::wordsOf(primary).name()));
    auto* text = new QLabel(label, this);
    if (current) text->setStyleSheet("font-weight: bold;");
    row->addWidget(circle);
    row->addWidget(text);
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select)) {
      if (onTap_) onTap_();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit::faded(AppTheme::current().color(&ColorScheme::primary), 0.6), 1.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
  }

private:
  std::function<void()> onTap_;
};

// Keeps a control of the file step in view in its scroll area while it has the keys: as it
// takes them (the dialog opening too, once the step is laid out) and as the area changes
// size with the window. The title above the step stays in view.
class StudentImportKeepInView : public QObject {
public:
  StudentImportKeepInView(QScrollArea* scroll, QWidget* control)
      : QObject(control), scroll_(scroll), control_(control) {
    control->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool focused = watched == control_ && event->type() == QEvent::FocusIn;
    const bool resized = scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize;
    if ((focused || resized) && control_ && control_->hasFocus()) {
      bringIntoView();
      QTimer::singleShot(0, this, [this] { bringIntoView(); });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void bringIntoView() {
    if (scroll_ && control_ && control_->hasFocus()) scroll_->ensureWidgetVisible(control_, 0, 8);
  }
  QPointer<QScrollArea> scroll_;
  QPointer<QWidget> control_;
};

QString lastComponent(const QString& path) {
  const int cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? path : path.mid(cut + 1);
}

// The least height of the review's rows under its tabs while they scroll by themselves:
// the tab bar and two rows.
constexpr int kImportRowsLeast = 120;

// 520 high, and never higher than the window less 120.
int importContentHeight(int windowHeight) {
  return std::clamp(windowHeight - 120, 0, 520);
}

// Runs `onResize` whenever `watched` changes size, as long as `owner` lives. It runs
// before the dialog fits itself to the new window, which it was told of first.
class WindowResizeWatch : public QObject {
public:
  WindowResizeWatch(QObject* watched, std::function<void()> onResize, QObject* owner)
      : QObject(owner), watched_(watched), onResize_(std::move(onResize)) {}
  ~WindowResizeWatch() override {
    if (watched_) watched_->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == watched_ && event->type() == QEvent::Resize) onResize_();
    return QObject::eventFilter(watched, event);
  }

private:
  QPointer<QObject> watched_;
  std::function<void()> onResize_;
};

// The dialog's content, as high as the window allows it (importContentHeight): it asks for
// that height and takes it where the dialog has the room; a dialog lower than that (a low
// window leaves it less once its buttons and margins are placed) lays it out lower, down
// to its parts' least height, and the step inside scrolls rather than the dialog round it.
class ImportContentBox : public QWidget {
public:
  explicit ImportContentBox(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  }
  void setHeight(int height) {
    height_ = height;
    setMaximumHeight(height);
    updateGeometry();
  }
  QSize sizeHint() const override { return {QWidget::sizeHint().width(), height_}; }
  QSize minimumSizeHint() const override {
    const QSize least = QWidget::minimumSizeHint();
    return {least.width(), std::min(least.height(), height_)};
  }
  bool hasHeightForWidth() const override { return false; }

private:
  int height_ = 0;
};

} // namespace

StudentImportDialog::StudentImportDialog(Params params, kit::DialogCloser<bool> close, QWidget* parent)
    : QFrame(parent), params_(std::move(params)), close_(std::move(close)) {
  setObjectName("studentImportDialog");
  if (params_.files == nullptr) params_.files = &kit::desktopFileDialogs();
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  column_->addWidget(dialogHeader(QStringLiteral("استيراد الطلاب من Excel"), "importDialogTitle", [this] {
    if (!busy_) close_.dismiss();
  }));
  actions_ = kit::dialogActions(new QHBoxLayout);
  column_->addWidget(actions_);
  rebuild();
  // The keys open on the dialog's first real action, not on the title's close button.
  if (QWidget* choose = body_->findChild<QWidget*>("importChooseFile")) kit::focusOnOpening(choose);
}

StudentImportDialog::~StudentImportDialog() = default;

void StudentImportDialog::rebuild() {
  // The keys stay where they were: the dialog holds them while the old controls go (Qt
  // would hand them on to the next control of the chain, the title's close button), and
  // the new control of the same name takes them back once it is enabled.
  QWidget* focused = window()->focusWidget();
  if (focused && focused != this && !focused->objectName().isEmpty() &&
      ((body_ && body_->isAncestorOf(focused)) || (actions_ && actions_->isAncestorOf(focused)))) {
    keysTo_ = focused->objectName();
    setFocus(Qt::OtherFocusReason);
  }
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(buildStepStrip());
  if (busy_) {
    auto* spinner = new kit::BusyRing(36, body_);
    spinner->setObjectName("importBusy");
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    if (importing_) {
      // How many of the students are written so far.
      progressBar_ = new QProgressBar(body_);
      progressBar_->setObjectName("importProgress");
      progressBar_->setTextVisible(false);
      progressBar_->setFixedHeight(4);
      progressBar_->setRange(0, static_cast<int>(result_->students.size()));
      progressBar_->setValue(static_cast<int>(written_));
      column->addSpacing(12);
      column->addWidget(progressBar_);
    }
    column->addStretch(1);
  } else {
    column->addWidget(step_ == ImportStep::review && result_ ? buildReviewStep() : buildFileStep(), 1);
  }
  // Actions: the row is the dialog's own, filled anew for the step.
  auto* actions = static_cast<QHBoxLayout*>(actions_->layout());
  while (QLayoutItem* item = actions->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->deleteLater(); // it may be the button whose click brought this rebuild
    }
    delete item;
  }
  actions->addStretch(1);
  if (step_ == ImportStep::file || !result_) {
    auto* cancel = textButton(QStringLiteral("إلغاء"), "importCancel", body_);
    cancel->setEnabled(!busy_);
    connect(cancel, &QPushButton::clicked, this, [this] { close_.dismiss(); });
    actions->addWidget(cancel);
  } else {
    auto* other = textButton(QStringLiteral("اختيار ملف آخر"), "importOtherFile", body_);
    other->setEnabled(!busy_);
    connect(other, &QPushButton::clicked, this, [this] { goTo(ImportStep::file); });
    const int n = static_cast<int>(result_->students.size());
    auto* run = raisedButton(QStringLiteral("استيراد ") +
                                 QString::fromStdString(countedNoun(n, nouns::student, ArabicCase::oblique)),
                             "importRun", body_);
    run->setIcon(studentsIcon(StudentsIcon::uploadFile, AppTheme::current().color(&ColorScheme::onPrimary)));
    run->setEnabled(n > 0 && !busy_);
    connect(run, &QPushButton::clicked, this, [this] { handleImport(); });
    actions->addWidget(other);
    actions->addWidget(run);
  }
  // Above the buttons while they are still in this column (before the dialog takes them).
  const int buttonsAt = column_->indexOf(actions_);
  column_->insertWidget(buttonsAt < 0 ? column_->count() : buttonsAt, body_, 1);
  body_->show();
  if (!keysTo_.isEmpty() && window()->focusWidget() == this) {
    QWidget* again = newestControl(keysTo_);
    if (again == nullptr) {
      keysTo_.clear(); // gone with its step: the dialog keeps the keys
    } else if (again->isEnabled()) {
      keysTo_.clear();
      again->setFocus(Qt::OtherFocusReason);
    }
  }
}

QWidget* StudentImportDialog::newestControl(const QString& name) const {
  // The buttons row still holds the old buttons until they are deleted: the new ones
  // came into it after them.
  for (QWidget* part : {body_, static_cast<QWidget*>(actions_)}) {
    if (part == nullptr) continue;
    const QList<QWidget*> named = part->findChildren<QWidget*>(name);
    if (!named.isEmpty()) return named.back();
  }
  return nullptr;
}

QWidget* StudentImportDialog::buildStepStrip() {
  auto* strip = new QWidget(body_);
  strip->setObjectName("importStepStrip");
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  auto* file = new StepEntry(
      "1", QStringLiteral("الملف"), step_ == ImportStep::file, [this] { goTo(ImportStep::file); }, strip);
  file->setObjectName("importStepFile");
  auto* join = new QFrame(strip);
  join->setFixedSize(28, 2);
  join->setStyleSheet(
      QString("background: %1;").arg(AppTheme::current().color(&ColorScheme::outline).name()));
  auto* review = new StepEntry(
      "2", QStringLiteral("المراجعة"), step_ == ImportStep::review, [this] { goTo(ImportStep::review); },
      strip);
  review->setObjectName("importStepReview");
  row->addWidget(file);
  row->addWidget(join);
  row->addWidget(review);
  row->addStretch(1);
  return strip;
}

QWidget* StudentImportDialog::destinationCard() {
  auto* card = new QLabel(body_);
  card->setObjectName("importDestination");
  card->setProperty("card", true);
  card->setWordWrap(true);
  card->setTextFormat(Qt::RichText);
  card->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  card->setContentsMargins(12, 10, 12, 10);
  card->setText(
      QStringLiteral("سيُضاف الطلاب إلى <b>%1 «%2»</b>")
          .arg(kit::mixedRun(studentImportDialogQ(params_.structure.leafTier().singular)).toHtmlEscaped(),
               kit::mixedRun(params_.nodeName).toHtmlEscaped()));
  return card;
}

QWidget* StudentImportDialog::buildFileStep() {
  const AppTheme& theme = AppTheme::current();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(destinationCard());
  auto* heading = new QLabel(QStringLiteral("ما الذي يحتاجه الملف؟"), content);
  heading->setStyleSheet("font-weight: bold;");
  heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  column->addWidget(heading);
  column->addWidget(
      wrappedLabel(QStringLiteral("عمود لاسم الطالب وآخر لـ«") +
                       kit::mixedRun(studentImportDialogQ(params_.structure.studentNumberLabel)) +
                       QStringLiteral("». حمّل النموذج الجاهز إن لم يكن لديك ملف بالتنسيق الصحيح — "
                                      "الصفوف غير الصالحة ستُعرض عليك قبل الاستيراد."),
                   "importHint", content));
  auto* templateButton = outlinedButton(QStringLiteral("تحميل نموذج Excel"), "importTemplate", content);
  templateButton->setIcon(studentsIcon(StudentsIcon::download, theme.color(&ColorScheme::primary)));
  connect(templateButton, &QPushButton::clicked, this, [this] { downloadTemplate(); });
  auto* choose = raisedButton(QStringLiteral("اختيار ملف"), "importChooseFile", content);
  choose->setIcon(studentsIcon(StudentsIcon::file, theme.color(&ColorScheme::onPrimary)));
  connect(choose, &QPushButton::clicked, this, [this] { selectFile(); });
  column->addWidget(templateButton);
  column->addWidget(choose);
  if (chosenPath_) {
    // At most two lines, the rest cut with "…"; a name without spaces breaks anywhere
    // rather than widen the step.
    auto* name = new kit::LineClampLabel(kit::paragraph(kit::mixedRun(lastComponent(*chosenPath_)), content),
                                         2, content);
    name->setObjectName("importChosenName");
    QPalette hint = name->palette();
    hint.setColor(QPalette::WindowText, theme.color(&ColorScheme::hintText));
    name->setPalette(hint);
    column->addWidget(name);
  }
  column->addStretch(1);
  auto* scroll = new kit::WholeWidthScrollArea(body_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  content->setAutoFillBackground(false); // the dialog's own colour shows through
  new StudentImportKeepInView(scroll, choose);
  return scroll;
}

QWidget* StudentImportDialog::buildReviewStep() {
  const ImportResult& r = *result_;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(destinationCard());
  // Summary.
  const bool clean = !r.hasErrors() && !addedBeforeError_;
  const QColor tone = clean ? AppColors::successOf(palette()) : AppColors::warningOf(palette());
  auto* summary = new QFrame(box);
  summary->setObjectName(clean ? "importSummaryClean" : "importSummaryWarning");
  // A card of the theme, tinted green or amber.
  kit::setThemeCard(summary);
  QColor fill = tone;
  fill.setAlphaF(0.12);
  summary->setStyleSheet(
      QString("#%1 { background: %2; }").arg(summary->objectName(), fill.name(QColor::HexArgb)));
  auto* srow = new QHBoxLayout(summary);
  srow->setContentsMargins(12, 10, 12, 10);
  auto* icon = new QLabel(summary);
  icon->setPixmap(
      kit::appIcon(clean ? kit::AppIcon::checkCircle : kit::AppIcon::warning, tone).pixmap(22, 22));
  auto* texts = new QVBoxLayout;
  // One line of the summary, wrapped in a narrow window rather than cut.
  const auto line = [&](const QString& text, const char* name, const QString& look) {
    auto* label = new QLabel(text, summary);
    label->setObjectName(name);
    label->setStyleSheet(look + QStringLiteral(" background: transparent;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    label->setWordWrap(true);
    texts->addWidget(label);
  };
  const QString toned = QStringLiteral("color: %1;").arg(kit::wordsOf(tone, fill).name());
  line(QString::fromStdString(countedNoun(static_cast<std::int64_t>(r.students.size()), nouns::validStudent)),
       "importValidCount", QStringLiteral("font-weight: bold;"));
  if (r.hasErrors())
    line(QString::fromStdString(countedNoun(static_cast<std::int64_t>(r.errors.size()), nouns::rejectedRow)) +
             QStringLiteral(" — راجع تبويب الأخطاء قبل الاستيراد"),
         "importRejectedCount", toned);
  if (addedBeforeError_) {
    // An import stopped part way: the students listed are the ones it had not reached.
    const int added = *addedBeforeError_;
    line((added > 0 ? QStringLiteral("أُضيف ") + QString::fromStdString(countedNoun(added, nouns::student))
                    : QStringLiteral("لم يُضف أي طالب")) +
             QStringLiteral(" قبل الخطأ — بقي في القائمة من لم يُستورد بعد"),
         "importAddedBeforeError", toned);
  }
  srow->addWidget(icon, 0, Qt::AlignTop);
  srow->addLayout(texts, 1);
  column->addWidget(summary);
  // Preview. The rows read the dialog's result while it is the one shown.
  QPointer<StudentImportDialog> self(this);
  const std::size_t shownStudents = r.students.size();
  const std::size_t shownErrors = r.errors.size();
  auto* tabs = new QTabWidget(box);
  tabs->setObjectName("importTabs");
  const QString label = studentImportDialogQ(params_.structure.studentNumberLabel);
  auto* students = new ImportReviewRows(
      static_cast<int>(shownStudents), [self, shownStudents, label](int i) -> ImportReviewRow {
        if (!self || !self->result_ || self->result_->students.size() != shownStudents) return {};
        const auto& s = self->result_->students[static_cast<std::size_t>(i)];
        return {studentImportDialogQ(s.name), s.academicNumber
                                                  ? studentImportDialogQ(*s.academicNumber)
                                                  : QStringLiteral("بدون ") + kit::mixedRun(label)};
      });
  tabs->addTab(importReviewList(students, ImportRowMark::position, "importStudentList", tabs),
               QStringLiteral("الطلاب (%1)").arg(r.students.size()));
  if (r.hasErrors()) {
    auto* errors =
        new ImportReviewRows(static_cast<int>(shownErrors), [self, shownErrors](int i) -> ImportReviewRow {
          if (!self || !self->result_ || self->result_->errors.size() != shownErrors) return {};
          const auto& e = self->result_->errors[static_cast<std::size_t>(i)];
          return {QStringLiteral("السطر %1").arg(e.row), studentImportDialogQ(e.message)};
        });
    auto* errorList = importReviewList(errors, ImportRowMark::error, "importErrorList", tabs);
    tabs->addTab(errorList, QStringLiteral("الأخطاء (%1)").arg(r.errors.size()));
    tabs->setCurrentIndex(1);
  }
  column->addWidget(tabs, 1);
  // The card and summary stay while the rows fill the rest and scroll; a window too low for
  // them and a few rows scrolls the whole step, its rows shown whole in it.
  auto* step = new kit::FillOrScrollArea(
      box, tabs, kImportRowsLeast,
      [tabs](int) {
        const auto* rows = qobject_cast<const QAbstractScrollArea*>(tabs->currentWidget());
        return tabs->tabBar()->sizeHint().height() + (rows ? kit::FillOrScrollArea::fullHeightOf(rows) : 0);
      },
      body_);
  step->setObjectName("importReviewStep");
  connect(tabs, &QTabWidget::currentChanged, step, &kit::FillOrScrollArea::measureAgain);
  return step;
}

void StudentImportDialog::goTo(ImportStep step) {
  if (busy_) return;
  if (step == ImportStep::review && !result_) return;
  // Shown from the strip's keys, the strip keeps them (rebuild() gives them back).
  step_ = step;
  rebuild();
}

void StudentImportDialog::downloadTemplate() {
  QPointer<StudentImportDialog> self(this);
  params_.files->pickFolder(
      this, QStringLiteral("اختر مجلد حفظ النموذج"), QString(), [self](std::optional<QString> folder) {
        if (!folder || !self) return;
        try {
          const auto path = StudentExcelService::generateTemplate(
              std::filesystem::path(folder->toStdU16String()), self->params_.structure);
          AppToast::showSuccess(QStringLiteral("تم حفظ النموذج: ") +
                                kit::pathRun(QString::fromStdU16String(path.u16string())));
        } catch (const std::exception& e) {
          AppToast::showError(QStringLiteral("خطأ في حفظ النموذج: ") +
                              QString::fromStdString(failureText(e)));
        }
      });
}

void StudentImportDialog::selectFile() {
  if (busy_) return;
  QPointer<StudentImportDialog> self(this);
  params_.files->pickFile(this, QStringLiteral("اختر ملف الطلاب"), QStringLiteral("Excel Files"),
                          {QStringLiteral("xlsx"), QStringLiteral("xls")},
                          [self](std::optional<QString> path) {
                            if (!path || !self || self->busy_) return;
                            self->read(*path);
                          });
}

void StudentImportDialog::read(const QString& path) {
  chosenPath_ = path;
  busy_ = true;
  rebuild();
  const std::filesystem::path file = path.toStdU16String();
  const std::string nodeId = params_.nodeId;
  const std::string label = params_.structure.studentNumberLabel;
  StudentImportDialog* dialog = this;
  reader_.start(this,
                [dialog, file, nodeId, label](std::stop_token stop, const kit::BackgroundJob::Post& post) {
                  auto result = std::make_shared<std::optional<ImportResult>>();
                  QString error;
                  try {
                    *result = StudentExcelService::importFromExcel(file, nodeId, label, stop);
                  } catch (const kit::JobCancelled&) {
                    return; // the dialog has closed
                  } catch (const StudentImportRefused& e) {
                    error = QString::fromUtf8(e.what()); // the import's own refusal, in Arabic
                  } catch (const workbook::XlsxReadError&) {
                    error = QStringLiteral("الملف ليس مصنّف Excel بصيغة XLSX يمكن قراءته");
                  } catch (const std::exception& e) {
                    error = QString::fromStdString(failureText(e));
                  }
                  // Dropped when the dialog has closed in the meantime.
                  post([dialog, result, error] { dialog->readDone(std::move(*result), error); });
                });
}

void StudentImportDialog::readDone(std::optional<ImportResult> result, const QString& error) {
  busy_ = false;
  if (result) {
    result_ = std::move(result);
    addedBeforeError_.reset();
    step_ = ImportStep::review;
  } else {
    AppToast::showError(QStringLiteral("خطأ في قراءة الملف: ") + error);
  }
  rebuild();
}

void StudentImportDialog::handleImport() {
  if (!result_ || result_->students.empty() || busy_) return;
  busy_ = true;
  importing_ = true;
  written_ = 0;
  addedBeforeError_.reset();
  rebuild();
  QPointer<StudentImportDialog> self(this);
  const auto finished = [self](const ImportEnd& end) {
    if (self && self->importing_) self->importDone(end);
  };
  try {
    if (!params_.onImport) throw std::logic_error("nothing adds the students");
    params_.onImport(
        result_->students,
        [self](std::size_t written, std::size_t total) {
          if (self && self->importing_) self->importProgress(written, total);
        },
        finished);
  } catch (const std::exception&) {
    finished({});
  }
}

void StudentImportDialog::importProgress(std::size_t written, std::size_t total) {
  written_ = written;
  if (!progressBar_) return;
  progressBar_->setMaximum(static_cast<int>(total));
  progressBar_->setValue(static_cast<int>(written));
}

void StudentImportDialog::importDone(const ImportEnd& end) {
  busy_ = false;
  importing_ = false;
  if (end.added) {
    close_(true);
    return;
  }
  // What the import dealt with before it stopped leaves the list: importing again adds
  // the rest, and only the rest.
  if (end.rowsDone > 0) {
    auto& students = result_->students;
    students.erase(students.begin(),
                   students.begin() + static_cast<std::ptrdiff_t>(std::min(end.rowsDone, students.size())));
    addedBeforeError_ = end.addedBefore;
  }
  rebuild();
}

kit::AppDialogRoute* StudentImportDialog::show(QWidget* context, Params params) {
  QPointer<QWidget> ctx(context);
  const kit::DialogBuilder<bool> builder = [params, ctx](const kit::DialogCloser<bool>& close) -> QWidget* {
    auto* dialog = new StudentImportDialog(params, close);
    auto* guard = new kit::UnsavedChangesGuard([dialog] { return dialog->dirty(); }, dialog,
                                               [close] { close.dismiss(); });
    // While the students are being written the dialog stays: its progress is the only
    // word of how far the import has gone.
    guard->setHold([dialog] { return dialog->importing(); });
    auto* box = new ImportContentBox(guard);
    // The content is 520 high, or the window's height less 120 when that is less, as the
    // window is now and whenever it changes size while the dialog is open.
    if (QWidget* window = ctx ? ctx->window() : nullptr) {
      const auto fit = [box, window] { box->setHeight(importContentHeight(window->height())); };
      fit();
      window->installEventFilter(new WindowResizeWatch(window, fit, box));
    } else {
      box->setHeight(importContentHeight(520 + 120));
    }
    // 600 wide on a wide window; a narrower one narrows it within its margins.
    if (close.route) close.route->setStatedWidth(600);
    return box;
  };
  return kit::showAppDialog<bool>(context, builder);
}

} // namespace veskar::students
