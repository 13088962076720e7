#include "designer/ui/enhanced_student_selection_dialog.h"

#include "core/services/blank_text.h"
#include "designer/ui/folder_picker.h"
#include "designer/ui/student_list_model.h"
#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/elevation.h"
#include "kit/ui/elided_combo_box.h"
#include "kit/ui/fill_or_scroll.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/search_field.h"
#include "kit/ui/tag_chip.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar::designer {
namespace {

constexpr int kBodyWidth = 700;
constexpr int kWindowMargin = 12;
constexpr int kTierFieldWidth = 200;
// The least height of the list while it scrolls under the filters: a row and more (the
// selection bar over it comes on top).
constexpr int kListLeast = 120;
// The pages of the list's states that show the students, and a load under way.
constexpr int kListPage = 3;
constexpr int kLoadingPage = 0;
// The card's inner width from which the tier fields stand side by side.
constexpr int kTierRowMinWidth = 424;

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

// One tier's label and list. In a narrow card it asks for the card's whole line, yet
// may be narrower, so the card narrows when a scroll bar takes room beside it.
class StudentTierBox : public QWidget {
public:
  using QWidget::QWidget;
  void setLineWidth(int width) {
    if (width == lineWidth_) return;
    lineWidth_ = width;
    updateGeometry();
  }
  QSize sizeHint() const override {
    QSize hint = QWidget::sizeHint();
    if (lineWidth_ > 0) hint.setWidth(lineWidth_);
    return hint;
  }

private:
  int lineWidth_ = 0; // none: the label's and list's own width
};

// A field with its name above it, where it stays once the field holds text.
QWidget* namedField(const QString& name, QLineEdit* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* label = new QLabel(name, box);
  label->setObjectName(field->objectName() + "Label");
  label->setProperty("fieldLabel", true);
  label->setFont(grades::lookFont(12));
  label->setBuddy(field);
  field->setAccessibleName(name);
  field->setParent(box);
  column->addWidget(label);
  column->addWidget(field);
  return box;
}

// A centred icon above a message, for the list's empty states.
QWidget* messageState(kit::IconName icon, const QColor& color, QLabel** label) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  auto* symbol = new QLabel(page);
  symbol->setPixmap(kit::icon(icon.view(), color).pixmap(36));
  symbol->setAlignment(Qt::AlignCenter);
  *label = new QLabel(page);
  (*label)->setAlignment(Qt::AlignCenter);
  (*label)->setWordWrap(true);
  column->addWidget(symbol);
  column->addWidget(*label);
  column->addStretch(1);
  return page;
}

} // namespace

QSize EnhancedStudentSelectionDialog::dialogBodySize(int windowHeight) {
  return {kBodyWidth, std::min(650, windowHeight - 200)};
}

namespace {

bool studentSelectionAsSheet(const QWidget* window) {
  return window->width() < 800;
}

// Keeps the selection in the form the window's width asks for. Crossing 800 pixels
// while it is open opens the other form on the same model (filters, search, selection
// and folder) and closes the first form without a result.
class StudentSelectionForms : public QObject {
public:
  using Done = EnhancedStudentSelectionDialog::Done;
  StudentSelectionForms(QWidget* window, EnhancedStudentSelectionDialog::Options options, Done done)
      : QObject(window), window_(window), options_(std::move(options)), done_(std::move(done)) {
    window_->installEventFilter(this);
  }

  // Opens the form for the window's width, over a new model or over `model`.
  kit::AppDialogRoute* open(const StudentSelectionModel::Inputs& inputs, StudentSelectionModel* model) {
    sheet_ = studentSelectionAsSheet(window_);
    const int generation = ++generation_;
    const bool sheet = sheet_;
    const EnhancedStudentSelectionDialog::Options options = options_;
    QPointer<StudentSelectionForms> self(this);
    const kit::DialogBuilder<StudentSelectionResult> builder =
        [=](const kit::DialogCloser<StudentSelectionResult>& close) {
          auto closeWith = [close](std::optional<StudentSelectionResult> result) {
            if (result) {
              close(std::move(*result));
            } else {
              close.dismiss();
            }
          };
          auto* dialog = model ? new EnhancedStudentSelectionDialog(model, options, sheet, closeWith)
                               : new EnhancedStudentSelectionDialog(inputs, options, sheet, closeWith);
          // A form of many choices: no field takes the keys as it opens (before the
          // students are read, its one field would be the export folder's).
          kit::focusNoFieldOnOpening(dialog);
          if (self) {
            self->dialog_ = dialog;
            dialog->fitBodyToWindow(self->window_->height());
          }
          // The dialog form is as wide as its body; the body's height leaves the window
          // 200 for the title, the buttons and the dialog's padding, which need nearly all
          // of it, so the dialog comes closer to the window's edges than most.
          if (!sheet && close.route) {
            close.route->setStatedWidth(kBodyWidth);
            close.route->setWindowMargin(kWindowMargin);
          }
          // The sheet form is 92 % of the window high, whatever its parts ask: the title,
          // filters and footer keep their place and the list of students fills the rest.
          if (sheet && close.route) {
            close.route->setStatedHeight(
                [](QSize window, bool) { return static_cast<int>(window.height() * 0.92); });
          }
          return dialog;
        };
    std::function<void(std::optional<StudentSelectionResult>)> onClosed =
        [self, generation](std::optional<StudentSelectionResult> result) {
          // A form closed for the other one says nothing.
          if (!self || generation != self->generation_) return;
          Done done = std::move(self->done_);
          self->deleteLater();
          if (done) done(std::move(result));
        };
    if (sheet) {
      route_ = kit::showAppSheet<StudentSelectionResult>(window_, builder, onClosed, {}, 0.92);
    } else {
      route_ = kit::showAppDialog<StudentSelectionResult>(window_, builder, onClosed);
    }
    if (!route_) deleteLater();
    return route_;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The body follows the window's height while the dialog is open.
    if (watched == window_ && event->type() == QEvent::Resize && dialog_)
      dialog_->fitBodyToWindow(window_->height());
    if (watched == window_ && event->type() == QEvent::Resize && studentSelectionAsSheet(window_) != sheet_) {
      // After the window's own handling of the resize, the open form's included.
      QMetaObject::invokeMethod(
          this, [this] { switchForm(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void switchForm() {
    if (!route_ || !dialog_ || studentSelectionAsSheet(window_) == sheet_) return;
    QPointer<kit::AppDialogRoute> old = route_;
    // The control of the old form that had the keys: the same one of the new form takes
    // them, a field where the typing was, so that what is typed next is not lost.
    QString keysName;
    int typingAt = -1;
    if (QWidget* focused = window_->focusWidget(); focused != nullptr && old->isAncestorOf(focused)) {
      keysName = focused->objectName();
      if (const auto* field = qobject_cast<QLineEdit*>(focused)) typingAt = field->cursorPosition();
    }
    if (!open(dialog_->model()->inputs(), dialog_->model())) return;
    // The new form stands in place at once rather than sliding in.
    if (QPropertyAnimation* slide = route_->slideAnimation()) slide->setCurrentTime(slide->duration());
    if (!keysName.isEmpty())
      if (auto* same = route_->panel()->findChild<QWidget*>(keysName); same != nullptr && same->isEnabled()) {
        same->setFocus(Qt::OtherFocusReason);
        if (auto* field = qobject_cast<QLineEdit*>(same); field != nullptr && typingAt >= 0)
          field->setCursorPosition(typingAt);
      }
    if (old) {
      old->hide();
      old->dismiss();
    }
  }

  QWidget* window_;
  EnhancedStudentSelectionDialog::Options options_;
  Done done_;
  QPointer<kit::AppDialogRoute> route_;
  QPointer<EnhancedStudentSelectionDialog> dialog_;
  bool sheet_ = false;
  int generation_ = 0;
};

} // namespace

kit::AppDialogRoute* EnhancedStudentSelectionDialog::show(QWidget* context, const std::string& schoolId,
                                                          const std::string& defaultExportPath,
                                                          const std::optional<std::string>& scopeNodeId,
                                                          Done done, Options options) {
  if (context == nullptr || context->window() == nullptr) return nullptr;
  auto* forms = new StudentSelectionForms(context->window(), std::move(options), std::move(done));
  return forms->open({schoolId, defaultExportPath, scopeNodeId}, nullptr);
}

EnhancedStudentSelectionDialog::EnhancedStudentSelectionDialog(
    StudentSelectionModel::Inputs inputs, Options options, bool sheet,
    std::function<void(std::optional<StudentSelectionResult>)> close, QWidget* parent)
    : QFrame(parent), options_(std::move(options)), sheet_(sheet), close_(std::move(close)) {
  if (!options_.source) options_.source = applicationStudentSelectionSource();
  model_ = new StudentSelectionModel(std::move(inputs), options_.source, options_.executor, this);
  build();
  model_->loadInitialData();
}

EnhancedStudentSelectionDialog::EnhancedStudentSelectionDialog(
    StudentSelectionModel* model, Options options, bool sheet,
    std::function<void(std::optional<StudentSelectionResult>)> close, QWidget* parent)
    : QFrame(parent), model_(model), options_(std::move(options)), sheet_(sheet), close_(std::move(close)) {
  model_->setParent(this);
  build();
}

void EnhancedStudentSelectionDialog::build() {
  setObjectName("studentSelectionDialog");
  if (!options_.folders) options_.folders = std::make_shared<FileDialogFolderPicker>();
  listModel_ = new StudentListModel(model_, this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(sheet_ ? 16 : 0, 0, sheet_ ? 16 : 0, sheet_ ? 8 : 0);
  outer->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("اختيار الطلاب للتصدير"), this);
  title->setObjectName("studentSelectionTitle");
  title->setProperty("dialogTitle", true);
  title->setAlignment(sheet_ ? Qt::AlignCenter : (Qt::AlignLeading | Qt::AlignVCenter));
  outer->addWidget(title);

  auto* body = new QWidget(this);
  body->setObjectName("studentSelectionBody");
  body_ = body;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  auto* parts = new QWidget(body);
  parts->setObjectName("studentSelectionParts");
  auto* column = new QVBoxLayout(parts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  buildFilters(column);
  buildSearch(column);
  buildFolder(column);
  // The selection bar stands over the list and goes with it: where the list is held in
  // view under parts that scroll, the bar is too.
  auto* listPart = new QWidget(parts);
  listPart->setObjectName("studentListPart");
  auto* listColumn = new QVBoxLayout(listPart);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(column->spacing());
  buildSelectionBar(listColumn);
  buildList(listColumn);
  column->addWidget(listPart, 1);
  // The filters and fields keep their place and height while the bar and the list fill
  // the rest of the body, the list scrolling; a body too low for them and a few rows
  // scrolls whole, the list shown whole in it.
  auto* fill = new kit::FillOrScrollArea(
      parts, listPart, kListLeast + selectionBar_->sizeHint().height() + listColumn->spacing(),
      [this, listColumn](int) {
        const int bar =
            selectionBar_->isHidden() ? 0 : selectionBar_->sizeHint().height() + listColumn->spacing();
        if (states_->currentIndex() != kListPage) return bar + states_->currentWidget()->sizeHint().height();
        // The list and what its card puts round it.
        const QWidget* card = states_->currentWidget();
        const int around = card->height() > 0 ? card->height() - list_->height() : 2;
        return bar + kit::FillOrScrollArea::fullHeightOf(list_) + around;
      },
      body);
  fill->setStyleSheet(grades::scrollAreaStyle());
  // The form opens with its list in view: on a body too low for the filters and the list,
  // the filters scroll above the list rather than push it out of view.
  fill->setPinsList(true);
  connect(states_, &QStackedWidget::currentChanged, fill, &kit::FillOrScrollArea::measureAgain);
  // Students read for a pick or a committee come into view as on opening; a search among
  // them leaves the column where it is.
  connect(states_, &QStackedWidget::currentChanged, fill,
          [fill, before = states_->currentIndex()](int page) mutable {
            if (before == kLoadingPage && page != kLoadingPage) fill->showListAgain();
            before = page;
          });
  bodyLayout->addWidget(fill);
  outer->addWidget(body, 1);

  auto* actionsBar = new QFrame(this);
  auto* actions = new QHBoxLayout(actionsBar);
  actions->setContentsMargins(0, sheet_ ? 8 : 0, 0, 0);
  actions->setSpacing(8);
  if (sheet_) {
    actionsBar->setObjectName("studentSelectionFooter");
    actionsBar->setStyleSheet(QStringLiteral("QFrame#studentSelectionFooter { border-top: 1px solid %1; }")
                                  .arg(kit::cssColor(kit::faded(grades::Look::outline(), 0.6))));
  }
  actions->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), actionsBar);
  cancel->setObjectName("studentSelectionCancel");
  cancel->setProperty("variant", "text");
  cancel->setProperty("tone", "muted");
  export_ = new QPushButton(actionsBar);
  export_->setObjectName("studentSelectionExport");
  export_->setIcon(kit::icon("picture_as_pdf", grades::Look::onPrimary()));
  actions->addWidget(cancel);
  actions->addWidget(export_);
  outer->addWidget(kit::markDialogActions(actionsBar));
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (close_) close_(std::nullopt);
  });
  connect(export_, &QPushButton::clicked, this, &EnhancedStudentSelectionDialog::submit);

  connect(model_, &StudentSelectionModel::changed, this, &EnhancedStudentSelectionDialog::refresh);
  connect(model_, &StudentSelectionModel::searchCleared, this, [this] {
    // The model has emptied its search already: the field follows without telling it.
    const QSignalBlocker quiet(search_);
    search_->clear();
    search_->clearAction()->setVisible(false);
  });
  refresh();
}

void EnhancedStudentSelectionDialog::fitBodyToWindow(int windowHeight) {
  if (sheet_) return;
  body_->setFixedHeight(std::max(0, dialogBodySize(windowHeight).height()));
}

void EnhancedStudentSelectionDialog::buildFilters(QVBoxLayout* column) {
  auto* card = new QFrame(this);
  card->setObjectName("studentFiltersCard");
  kit::setThemeCard(card);
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(12, 10, 12, 12);
  inner->setSpacing(10);
  auto* heading = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("تصفية حسب:"), card);
  label->setFont(grades::lookFont(13, QFont::Bold));
  heading->addWidget(label);
  heading->addStretch(1);
  const auto& structure = model_->structure();
  const QString academicLabel = text(structure.tierLabel(structure.groupingTierIndex()));
  academicMode_ = new QToolButton(card);
  academicMode_->setObjectName("modeAcademic");
  academicMode_->setText(academicLabel);
  committeeMode_ = new QToolButton(card);
  committeeMode_->setObjectName("modeCommittee");
  committeeMode_->setText(QStringLiteral("اللجنة"));
  for (auto* segment : {academicMode_, committeeMode_}) {
    segment->setCheckable(true);
    segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    segment->setCursor(Qt::PointingHandCursor);
    heading->addWidget(segment);
  }
  heading->setSpacing(0);
  auto* modes = new QButtonGroup(card); // the chosen segment stays chosen when clicked again
  modes->addButton(academicMode_);
  modes->addButton(committeeMode_);
  card->setStyleSheet(
      card->styleSheet() +
      QStringLiteral("QToolButton { padding: 4px 12px; border: 1px solid %1; background: transparent; "
                     "color: %2; }"
                     "QToolButton:checked { background-color: %3; color: %4; }")
          .arg(kit::cssColor(kit::faded(grades::Look::outline(), 0.7)), kit::cssColor(grades::Look::text()),
               kit::cssColor(kit::ColorScheme::filledUnder(grades::Look::primary().rgba(),
                                                           grades::Look::onPrimary().rgba())),
               kit::cssColor(grades::Look::onPrimary())));
  inner->addLayout(heading);
  connect(academicMode_, &QToolButton::clicked, this,
          [this] { model_->onModeChanged(StudentFilterMode::academic); });
  connect(committeeMode_, &QToolButton::clicked, this,
          [this] { model_->onModeChanged(StudentFilterMode::committee); });

  tiersBox_ = new QWidget(card);
  tiersBox_->setObjectName("tierFields");
  tiersBox_->installEventFilter(this);
  auto* flow = new kit::FlowLayout(tiersBox_, 12, 12);
  for (int i = 0; i < model_->tierCount(); ++i) {
    auto* box = new StudentTierBox(tiersBox_);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(4);
    auto* tierLabel = new QLabel(text(structure.tiers[static_cast<std::size_t>(i)].singular), box);
    tierLabel->setProperty("fieldLabel", true);
    tierLabel->setFont(grades::lookFont(12));
    auto* combo = new kit::ElidedComboBox(box);
    combo->setObjectName(QStringLiteral("tier-%1").arg(i));
    combo->setAccessibleName(tierLabel->text());
    boxColumn->addWidget(tierLabel);
    boxColumn->addWidget(combo);
    flow->addWidget(box);
    tierBoxes_.push_back(box);
    tierCombos_.push_back(combo);
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, i](int entry) {
      const auto& options = model_->tierOptions()[static_cast<std::size_t>(i)];
      if (entry <= 0 || entry > static_cast<int>(options.size())) {
        model_->onTierChanged(i, std::nullopt);
      } else {
        model_->onTierChanged(i, options[static_cast<std::size_t>(entry - 1)]);
      }
    });
  }
  inner->addWidget(tiersBox_);

  committeeBox_ = new QWidget(card);
  auto* committeeColumn = new QVBoxLayout(committeeBox_);
  committeeColumn->setContentsMargins(0, 0, 0, 0);
  committeeColumn->setSpacing(4);
  auto* committeeLabel = new QLabel(QStringLiteral("اللجنة"), committeeBox_);
  committeeLabel->setProperty("fieldLabel", true);
  committeeLabel->setFont(grades::lookFont(12));
  committeeCombo_ = new kit::ElidedComboBox(committeeBox_);
  committeeCombo_->setObjectName("committee");
  committeeCombo_->setAccessibleName(QStringLiteral("اللجنة"));
  committeeColumn->addWidget(committeeLabel);
  committeeColumn->addWidget(committeeCombo_);
  connect(committeeCombo_, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
    const auto& committees = model_->committees();
    if (entry < 0 || entry >= static_cast<int>(committees.size())) return;
    model_->onCommitteeChanged(committees[static_cast<std::size_t>(entry)]);
  });
  inner->addWidget(committeeBox_);

  noCommittees_ = new QWidget(card);
  noCommittees_->setObjectName("noCommittees");
  auto* noRow = new QHBoxLayout(noCommittees_);
  noRow->setContentsMargins(0, 0, 0, 0);
  auto* noIcon = new QLabel(noCommittees_);
  noIcon->setPixmap(kit::icon("info_outline", grades::Look::primary()).pixmap(18));
  auto* noText =
      new QLabel(QStringLiteral("لا توجد لجان. أنشئ اللجان ووزّع الطلاب من صفحة اللجان أولاً."), noCommittees_);
  noText->setWordWrap(true);
  noRow->addWidget(noIcon, 0, Qt::AlignTop);
  noRow->addWidget(noText, 1);
  inner->addWidget(noCommittees_);
  column->addWidget(card);
}

void EnhancedStudentSelectionDialog::buildSearch(QVBoxLayout* column) {
  searchRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(searchRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const QString name = QStringLiteral("بحث بالاسم أو الرقم");
  search_ = new kit::SearchField("search", name, QStringLiteral("مسح البحث"), searchRow_);
  search_->setObjectName("studentSearch");
  search_->setPlaceholderText(QString()); // named above it
  search_->setText(model_->searchText()); // a form opened on the other one's search
  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& value) { model_->onSearchChanged(value); });
  external_ = new QToolButton(searchRow_);
  external_->setObjectName("homeStudyFilter");
  external_->setToolTip(QStringLiteral("تصفية حسب نوع الانتساب"));
  external_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  external_->setCursor(Qt::PointingHandCursor);
  connect(external_, &QToolButton::clicked, model_, &StudentSelectionModel::cycleExternalFilter);
  row->addWidget(namedField(name, search_, searchRow_), 1);
  row->addWidget(external_, 0, Qt::AlignBottom);
  column->addWidget(searchRow_);
}

void EnhancedStudentSelectionDialog::buildFolder(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  const QString name = QStringLiteral("مجلد التصدير");
  folder_ = new QLineEdit(QString::fromStdString(model_->exportPath()), this);
  folder_->setObjectName("exportFolder");
  folder_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); // the path starts where the form reads from
  // Its name stands above it; a path longer than the field is its tooltip, whole.
  connect(folder_, &QLineEdit::textChanged, this,
          [this](const QString& value) { model_->setExportPath(value.toStdString()); });
  auto* choose = new QPushButton(QStringLiteral("اختيار"), this);
  choose->setObjectName("exportFolderChoose");
  choose->setProperty("variant", "outlined");
  choose->setIcon(kit::icon("folder", grades::Look::primary()));
  connect(choose, &QPushButton::clicked, this, &EnhancedStudentSelectionDialog::pickDirectory);
  row->addWidget(namedField(name, folder_, this), 1);
  row->addWidget(choose, 0, Qt::AlignBottom);
  column->addLayout(row);
}

void EnhancedStudentSelectionDialog::buildSelectionBar(QVBoxLayout* column) {
  selectionBar_ = new QWidget();
  selectionBar_->setObjectName("selectionBar");
  auto* row = new QHBoxLayout(selectionBar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* all = new QPushButton(QStringLiteral("تحديد الكل"), selectionBar_);
  all->setObjectName("selectAll");
  all->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; padding: 6px 14px; }")
                         .arg(kit::cssColor(kit::faded(grades::Look::primary(), 0.14)),
                              kit::cssColor(kit::wordsOf(grades::Look::primary(),
                                                         kit::faded(grades::Look::primary(), 0.14)))));
  auto* none = new QPushButton(QStringLiteral("مسح التحديد"), selectionBar_);
  none->setObjectName("clearSelection");
  none->setProperty("variant", "text");
  count_ = new kit::TagChip(QString(), grades::Look::primary(), {}, selectionBar_);
  count_->setObjectName("selectionCount");
  row->addWidget(all);
  row->addWidget(none);
  row->addStretch(1);
  row->addWidget(count_);
  connect(all, &QPushButton::clicked, model_, &StudentSelectionModel::selectAll);
  connect(none, &QPushButton::clicked, model_, &StudentSelectionModel::clearSelection);
  column->addWidget(selectionBar_);
}

void EnhancedStudentSelectionDialog::buildList(QVBoxLayout* column) {
  states_ = new QStackedWidget();
  states_->setObjectName("studentListStates");
  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->addWidget(new kit::BusyRing(32, loading, grades::Look::primary()), 0, Qt::AlignCenter);
  states_->addWidget(loading);                                                            // 0
  states_->addWidget(messageState("error_outline", grades::Look::error(), &errorText_));  // 1
  states_->addWidget(messageState("info_outline", grades::Look::primary(), &emptyText_)); // 2
  auto* card = new QFrame;
  card->setObjectName("studentListCard");
  kit::setThemeCard(card);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(1, 1, 1, 1);
  list_ = new QListView(card);
  list_->setObjectName("studentList");
  list_->setModel(listModel_);
  list_->setItemDelegate(new StudentRowDelegate(list_));
  list_->setUniformItemSizes(true);
  list_->setMouseTracking(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setStyleSheet(grades::scrollAreaStyle() + "QListView { background: transparent; }");
  cardLayout->addWidget(list_);
  states_->addWidget(card);                                                             // 3
  states_->addWidget(messageState("search_off", grades::Look::muted(), &noMatchText_)); // 4
  noMatchText_->setText(QStringLiteral("لا توجد نتائج للبحث"));
  column->addWidget(states_, 1);
}

QString EnhancedStudentSelectionDialog::listMessage() const {
  switch (states_->currentIndex()) {
  case 1:
    return errorText_->text();
  case 2:
    return emptyText_->text();
  case 4:
    return noMatchText_->text();
  default:
    return {};
  }
}

void EnhancedStudentSelectionDialog::refreshTiers() {
  const auto& options = model_->tierOptions();
  const auto& picks = model_->tierPicks();
  for (std::size_t i = 0; i < tierCombos_.size(); ++i) {
    QComboBox* combo = tierCombos_[i];
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QStringLiteral("الكل"));
    // Only the weight: the list's own face and size stay.
    QFont all;
    all.setBold(true);
    combo->setItemData(0, all, Qt::FontRole);
    combo->setItemData(0, kit::wordsOf(grades::Look::primary()), Qt::ForegroundRole);
    int current = 0;
    for (std::size_t k = 0; k < options[i].size(); ++k) {
      combo->addItem(text(options[i][k].name));
      if (picks[i] && picks[i]->id == options[i][k].id) current = static_cast<int>(k) + 1;
    }
    combo->setCurrentIndex(current);
    combo->setEnabled(!options[i].empty());
  }
  sizeTierFields();
}

void EnhancedStudentSelectionDialog::sizeTierFields() {
  // The card's inner width decides, as it stands now: the form may have changed with the
  // window, and the card is laid out after the dialog around it.
  const int inner = tiersBox_->width();
  const bool wide = inner >= kTierRowMinWidth;
  for (QWidget* field : tierBoxes_) {
    auto* box = static_cast<StudentTierBox*>(field);
    if (wide) {
      box->setLineWidth(0);
      box->setFixedWidth(kTierFieldWidth);
    } else {
      box->setMinimumWidth(0);
      box->setMaximumWidth(QWIDGETSIZE_MAX);
      box->setLineWidth(std::max(0, inner));
    }
  }
  // The fields keep their height on a low window: the list below gives up its room first.
  if (inner > 0) tiersBox_->setMinimumHeight(tiersBox_->layout()->heightForWidth(inner));
}

void EnhancedStudentSelectionDialog::refreshCommittees() {
  const auto& committees = model_->committees();
  const QSignalBlocker quiet(committeeCombo_);
  committeeCombo_->clear();
  int current = -1;
  for (std::size_t k = 0; k < committees.size(); ++k) {
    const auto& committee = committees[k];
    const QString room = trimBlanks(text(committee.room));
    // The committee and its room, each in its own direction beside the program's dash.
    committeeCombo_->addItem(room.isEmpty() ? text(committee.name)
                                            : kit::userRun(text(committee.name)) + QStringLiteral(" — ") +
                                                  kit::userRun(room));
    if (model_->selectedCommittee() && model_->selectedCommittee()->id == committee.id)
      current = static_cast<int>(k);
  }
  committeeCombo_->setCurrentIndex(current);
}

void EnhancedStudentSelectionDialog::refresh() {
  if (syncing_) return;
  syncing_ = true;
  const bool academic = model_->mode() == StudentFilterMode::academic;
  academicMode_->setChecked(academic);
  committeeMode_->setChecked(!academic);
  // The chosen segment's icon turns with its label.
  const QColor onSegment = grades::Look::onPrimary();
  academicMode_->setIcon(kit::icon("school", academic ? onSegment : grades::Look::text()));
  committeeMode_->setIcon(kit::icon("meeting_room", academic ? grades::Look::text() : onSegment));
  tiersBox_->setVisible(academic);
  refreshTiers();
  const bool committees = !model_->committees().empty();
  committeeBox_->setVisible(!academic && committees);
  noCommittees_->setVisible(!academic && !committees);
  refreshCommittees();

  const auto& external = model_->externalFilter();
  if (!external) {
    external_->setText(QStringLiteral("الكل"));
    external_->setIcon(kit::icon("people", grades::Look::text()));
  } else if (!*external) {
    external_->setText(QStringLiteral("منتظمين"));
    external_->setIcon(kit::icon("school", grades::Look::primary()));
  } else {
    external_->setText(QStringLiteral("منتسبون"));
    external_->setIcon(kit::icon("home", grades::Look::primary()));
  }
  external_->setProperty("highlighted", external.has_value());
  external_->setStyleSheet(
      external
          ? QStringLiteral(
                "QToolButton { color: %1; background-color: %2; border-radius: 14px; padding: 4px 10px; }")
                .arg(kit::cssColor(kit::wordsOf(grades::Look::primary())),
                     kit::cssColor(kit::faded(grades::Look::primary(), 0.14)))
          : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px; padding: 4px 10px; }")
                .arg(kit::cssColor(kit::faded(grades::Look::outline(), 0.7))));

  const bool anyLoaded = !model_->loadedStudents().empty();
  const bool anyShown = !model_->shownIndexes().empty();
  searchRow_->setVisible(anyLoaded);
  selectionBar_->setVisible(anyShown);
  count_->label()->setText(
      QStringLiteral("تم تحديد %1 من %2").arg(model_->selection().size()).arg(model_->shownIndexes().size()));

  if (model_->loading()) {
    states_->setCurrentIndex(0);
  } else if (model_->error()) {
    errorText_->setText(text(*model_->error()));
    grades::setTextColor(errorText_, kit::wordsOf(grades::Look::error()));
    states_->setCurrentIndex(1);
  } else if (!anyLoaded) {
    emptyText_->setText(academic ? QStringLiteral("اختر ") +
                                       kit::userRun(text(model_->structure().tiers.front().singular)) +
                                       QStringLiteral(" لعرض الطلاب")
                                 : QStringLiteral("اختر لجنة لعرض طلابها"));
    states_->setCurrentIndex(2);
  } else if (!anyShown) {
    states_->setCurrentIndex(4);
  } else {
    states_->setCurrentIndex(3);
  }
  listModel_->sync();

  // The button counts what an export takes: the shown students that are selected.
  const std::size_t exporting = model_->exportCount();
  export_->setText(QStringLiteral("تصدير PDF (%1)").arg(exporting));
  export_->setEnabled(exporting > 0);
  syncing_ = false;
}

void EnhancedStudentSelectionDialog::pickDirectory() {
  QPointer<EnhancedStudentSelectionDialog> self(this);
  options_.folders->pickFolder(this, trimBlanks(folder_->text()), [self](std::optional<QString> path) {
    if (!self || !path || isBlankText(*path)) return;
    self->folder_->setText(*path);
  });
}

void EnhancedStudentSelectionDialog::submit() {
  auto result = model_->submit();
  if (!result) {
    kit::AppToast::showInfo(StudentSelectionModel::kChooseOneMessage);
    return;
  }
  if (close_) close_(std::move(result));
}

bool EnhancedStudentSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tiersBox_ && event->type() == QEvent::Resize) sizeTierFields();
  return QFrame::eventFilter(watched, event);
}

} // namespace veskar::designer
