/*
 * Edits a grading scale as plain text rows and hands the outcome to a single callback. One flag,
 * custom_, decides which body is on view and what saving delivers, while the typed rows outlive a
 * switch between the modes. Rows live both in a vector and in a layout, and each change to their
 * number ends in a renumbering, because object names and enabled buttons depend on position and
 * count. Text becomes a scale on saving, so half-typed rows are allowed until then. The free
 * function at the end puts the widget on a dialog route and turns its callback into closing or
 * dismissing that route.
 */
#include "grades/ui/grading_scale_dialog.h"

#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/tab_order.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::grades {
namespace {

constexpr int kDialogWidth = 420;

} // namespace

// Both bodies are built whichever mode comes first, so a later switch only changes what is
// visible. The rows are appended last, once their layout and the add button exist.
GradingScaleDialog::GradingScaleDialog(const model::GradingScale& current, Done onDone, QWidget* parent)
    : QFrame(parent), onDone_(std::move(onDone)) {
  setObjectName("gradingScaleDialog");
  const ScaleEditorStart start = scaleEditorStart(current);
  custom_ = start.custom;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("نظام الدرجات"), this);
  title->setProperty("dialogTitle", true);
  title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  outer->addWidget(title);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  intro_ = new QLabel(QStringLiteral("اختر كيف تُحوَّل نسبة الطالب إلى تقدير على ورقة النتائج."), body);
  intro_->setWordWrap(true);
  column->addWidget(intro_);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  defaultChip_ = new QPushButton(QStringLiteral("افتراضي (عربي)"), body);
  defaultChip_->setObjectName("scaleDefaultChip");
  customChip_ = new QPushButton(QStringLiteral("مخصص"), body);
  customChip_->setObjectName("scaleCustomChip");
  for (auto* chip : {defaultChip_, customChip_}) {
    chip->setCheckable(true);
    chip->setProperty("chip", true);
    chip->setCursor(Qt::PointingHandCursor);
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  column->addLayout(chips);
  connect(defaultChip_, &QPushButton::clicked, this, [this] { chooseCustom(false); });
  connect(customChip_, &QPushButton::clicked, this, [this] { chooseCustom(true); });

  preview_ = new QWidget(body);
  preview_->setObjectName("scalePreview");
  auto* previewColumn = new QVBoxLayout(preview_);
  previewColumn->setContentsMargins(0, 0, 0, 0);
  previewColumn->setSpacing(8);
  // The preview is fixed text. Its minimum labels are remembered because restyle has to recolour
  // them.
  for (const auto& row : defaultScaleRows()) {
    auto* line = new QHBoxLayout;
    auto* name = new QLabel(qs(row.name), preview_);
    auto* minimum = new QLabel(qs(row.minimum) + QStringLiteral("٪ فأعلى"), preview_);
    minimum->setObjectName("scalePreviewMinimum");
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(minimum);
    previewColumn->addLayout(line);
    previewMinimums_.push_back(minimum);
  }
  column->addWidget(preview_);

  editor_ = new QWidget(body);
  editor_->setObjectName("scaleEditor");
  auto* editorColumn = new QVBoxLayout(editor_);
  editorColumn->setContentsMargins(0, 0, 0, 0);
  editorColumn->setSpacing(8);
  // The rows have a layout of their own, so a row appended later still lands above the add button.
  rowsLayout_ = new QVBoxLayout;
  rowsLayout_->setSpacing(8);
  editorColumn->addLayout(rowsLayout_);
  add_ = new QPushButton(QStringLiteral("إضافة نطاق"), editor_);
  add_->setObjectName("scaleAddRow");
  add_->setProperty("variant", "text");
  // Right to left puts the icon that restyle sets on the right of the words.
  add_->setLayoutDirection(Qt::RightToLeft);
  connect(add_, &QPushButton::clicked, this, &GradingScaleDialog::addRow);
  auto* addLine = new QHBoxLayout;
  addLine->addWidget(add_);
  addLine->addStretch(1);
  editorColumn->addLayout(addLine);
  column->addWidget(editor_);

  error_ = new QLabel(body);
  error_->setObjectName("scaleError");
  error_->setWordWrap(true);
  // While hidden, the label takes neither height nor the column's spacing; setError brings it in
  // when there is text.
  error_->hide();
  column->addWidget(error_);
  column->addStretch(1);
  // As tall as the mode shown asks: the dialog's own scroll takes what a low window cannot
  // hold, so nothing scrolls inside it.
  outer->addWidget(body, 1);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel->setObjectName("scaleCancel");
  cancel->setProperty("variant", "text");
  cancel->setProperty("tone", "muted");
  auto* saveButton = new QPushButton(QStringLiteral("حفظ"), this);
  saveButton->setObjectName("scaleSave");
  actions->addWidget(cancel);
  actions->addWidget(saveButton);
  outer->addWidget(kit::dialogActions(actions));
  // Cancelling reports an empty optional, which the receiver can tell apart from a chosen scale.
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (onDone_) onDone_(std::nullopt);
  });
  connect(saveButton, &QPushButton::clicked, this, &GradingScaleDialog::save);

  for (const auto& row : start.rows)
    appendRow(row);
  // This needs all the starting rows in place, since the buttons are enabled by the total.
  renumber();
  showMode();
  restyle();
  // The rows, made last, are reached by Tab where they stand: between the chips and
  // "إضافة نطاق".
  kit::orderTabStops(this);
}

// Adds a row at the end of both rows_ and the layout, keeping the two in the same order. The
// caller must call renumber afterwards: until then the row has no object names, and the buttons
// still reflect the old count.
void GradingScaleDialog::appendRow(const ScaleRowText& text) {
  Row row;
  row.widget = new QWidget(editor_);
  // The labels on the first line, the fields and the remove button on the second.
  auto* grid = new QGridLayout(row.widget);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  // Each field is labelled above it, so that a filled row still says what it holds.
  const auto labelled = [&](const QString& label, Qt::Alignment alignment, QLabel** caption) {
    auto* field = new QLineEdit(row.widget);
    field->setAccessibleName(label);
    field->setMinimumWidth(40);
    *caption = new QLabel(label, row.widget);
    (*caption)->setProperty("fieldLabel", true);
    (*caption)->setFont(lookFont(12));
    (*caption)->setAlignment(alignment);
    (*caption)->setBuddy(field);
    return field;
  };
  // AlignAbsolute keeps the caption at the physical right; without it Qt mirrors AlignRight to the
  // left in a right-to-left layout.
  row.name = labelled(QStringLiteral("التقدير"), Qt::AlignRight | Qt::AlignAbsolute, &row.nameLabel);
  row.name->setText(qs(text.name));
  row.name->setLayoutDirection(Qt::RightToLeft);
  row.name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  row.minimum = labelled(QStringLiteral("من (%)"), Qt::AlignCenter, &row.minimumLabel);
  row.minimum->setText(qs(text.minimum));
  // A number reads left to right even though the dialog's words run the other way.
  row.minimum->setLayoutDirection(Qt::LeftToRight);
  row.minimum->setAlignment(Qt::AlignCenter);
  // This is a hint for on-screen keyboards and does not restrict what is typed, so the text is
  // still checked on saving.
  row.minimum->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  row.remove = new QToolButton(row.widget);
  row.remove->setToolTip(QStringLiteral("حذف النطاق"));
  row.remove->setAccessibleName(QStringLiteral("حذف النطاق"));
  row.remove->setAutoRaise(true);
  row.remove->setIconSize(QSize(22, 22));
  row.remove->setIcon(kit::icon("remove_circle_outline", Look::error()));
  // The handler captures the widget, not an index, because indexes shift: after row 0 of three is
  // removed, the former row 2 stands at 1. The position is looked up at the click.
  QWidget* widget = row.widget;
  connect(row.remove, &QToolButton::clicked, this, [this, widget] {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].widget == widget) {
        // Removing erases from rows_, the vector being walked, so the loop has to end here.
        removeRow(static_cast<int>(i));
        return;
      }
    }
  });
  grid->addWidget(row.nameLabel, 0, 0);
  grid->addWidget(row.name, 1, 0);
  grid->addWidget(row.minimumLabel, 0, 1);
  grid->addWidget(row.minimum, 1, 1);
  grid->addWidget(row.remove, 1, 2, Qt::AlignVCenter);
  grid->setColumnStretch(0, 3); // the two fields share the line 3 to 2
  grid->setColumnStretch(1, 2);
  rowsLayout_->addWidget(row.widget);
  rows_.push_back(row);
}

// Names and button states follow the current positions, so this runs after each change to rows_.
void GradingScaleDialog::renumber() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].name->setObjectName(QStringLiteral("scaleRowName-%1").arg(i));
    rows_[i].minimum->setObjectName(QStringLiteral("scaleRowMin-%1").arg(i));
    rows_[i].nameLabel->setObjectName(QStringLiteral("scaleRowNameLabel-%1").arg(i));
    rows_[i].minimumLabel->setObjectName(QStringLiteral("scaleRowMinLabel-%1").arg(i));
    rows_[i].remove->setObjectName(QStringLiteral("scaleRowRemove-%1").arg(i));
    // With one row left its remove button is disabled, matching the guard in removeRow: a custom
    // scale keeps at least one row.
    rows_[i].remove->setEnabled(rows_.size() >= 2);
  }
  add_->setEnabled(rows_.size() < static_cast<size_t>(kMaxScaleRows));
}

// Returns the texts as typed, in screen order and unchecked; letterScaleFrom decides whether they
// form a scale.
std::vector<ScaleRowText> GradingScaleDialog::rows() const {
  std::vector<ScaleRowText> texts;
  for (const Row& row : rows_)
    texts.push_back({utf8(row.name->text()), utf8(row.minimum->text())});
  return texts;
}

// isHidden asks about the label's own state, so an error is reported even while the dialog itself
// is not on screen.
QString GradingScaleDialog::errorText() const {
  return error_->isHidden() ? QString() : error_->text();
}

void GradingScaleDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// An error speaks of the custom rows as they were at the last save, so switching the mode clears
// it. The rows themselves are kept.
void GradingScaleDialog::chooseCustom(bool custom) {
  custom_ = custom;
  setError({});
  showMode();
}

void GradingScaleDialog::showMode() {
  // A click on a checkable button toggles it by itself, so both chips are set from custom_;
  // otherwise clicking the active chip would leave it unchecked.
  defaultChip_->setChecked(!custom_);
  customChip_->setChecked(custom_);
  preview_->setVisible(!custom_);
  editor_->setVisible(custom_);
}

void GradingScaleDialog::addRow() {
  // The limit is checked here as well as through the disabled button, because this method can be
  // called directly.
  if (rows_.size() >= static_cast<size_t>(kMaxScaleRows)) return;
  appendRow({"", "0"});
  renumber();
  setError({});
  // The new row is reached by Tab where it stands: after the rows, before "إضافة نطاق".
  kit::orderTabStops(this);
}

void GradingScaleDialog::removeRow(int index) {
  if (rows_.size() < 2 || index < 0 || static_cast<size_t>(index) >= rows_.size()) return;
  // The call may come from a click on this row's own remove button, so deletion waits for the
  // event loop; deleting at once would destroy the button during its signal. Hiding takes the row
  // out of sight meanwhile.
  rows_[static_cast<size_t>(index)].widget->deleteLater();
  rows_[static_cast<size_t>(index)].widget->hide();
  rowsLayout_->removeWidget(rows_[static_cast<size_t>(index)].widget);
  rows_.erase(rows_.begin() + index);
  renumber();
  setError({});
}

// The default mode delivers the Arabic scale whatever the rows hold. In custom mode, rows that do
// not form a scale show the error and leave the callback uncalled, so the dialog stays open for
// correcting them.
void GradingScaleDialog::save() {
  if (!custom_) {
    if (onDone_) onDone_(model::GradingScale(model::ArabicGradingScale{}));
    return;
  }
  auto scale = letterScaleFrom(rows());
  if (!scale) {
    setError(qs(kScaleRowError));
    return;
  }
  if (onDone_) onDone_(model::GradingScale(std::move(*scale)));
}

// Look's colours are copied into labels and icons, which do not follow the theme by themselves.
// The constructor applies them once and each palette change applies them again.
void GradingScaleDialog::restyle() {
  intro_->setFont(lookFont(12));
  setTextColor(intro_, Look::muted());
  error_->setFont(lookFont(12));
  setTextColor(error_, kit::wordsOf(Look::error()));
  for (auto* minimum : previewMinimums_) {
    minimum->setFont(lookFont(12));
    setTextColor(minimum, Look::muted());
  }
  add_->setIcon(kit::icon("add", Look::primary()));
  for (const Row& row : rows_)
    row.remove->setIcon(kit::icon("remove_circle_outline", Look::error()));
}

void GradingScaleDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) restyle();
  QFrame::changeEvent(event);
}

kit::AppDialogRoute*
showGradingScaleDialog(QWidget* context, const model::GradingScale& current,
                       std::function<void(std::optional<model::GradingScale>)> onResult) {
  // The builder holds its own copy of the current scale, so it does not depend on the caller's
  // reference staying alive.
  const kit::DialogBuilder<model::GradingScale> builder =
      [current](const kit::DialogCloser<model::GradingScale>& close) {
        if (close.route) close.route->setStatedWidth(kDialogWidth, kit::AppDialogRoute::Measure::dialog);
        // The closer is copied into the callback, because the reference passed to the builder need
        // not last until a button is clicked.
        return new GradingScaleDialog(current, [close](std::optional<model::GradingScale> scale) {
          if (scale) {
            close(std::move(*scale));
          } else {
            close.dismiss();
          }
        });
      };
  return kit::showAppDialog<model::GradingScale>(context, builder, std::move(onResult));
}

} // namespace veskar::grades
