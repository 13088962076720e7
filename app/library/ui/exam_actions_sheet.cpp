#include "library/ui/exam_actions_sheet.h"

#include "kit/services/app_theme.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"
#include "library/ui/library_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::library {

using kit::AppTheme;
using kit::ColorScheme;
using kit::cssColor;

namespace {

// The words' shade of a named row colour, one that reads on the theme's surface.
QColor shade(kit::Argb light, kit::Argb dark) {
  return QColor::fromRgba(AppTheme::current().brightness() == kit::Brightness::dark ? dark : light);
}

} // namespace

ExamActionsSheet::ExamActionsSheet(Params params, QWidget* parent) : QWidget(parent) {
  setObjectName("examActionsSheet");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 0, 4, 8);
  column->setSpacing(10);
  auto* title = new kit::LineClampLabel(QString::fromStdString(params.exam.name()), 2, this);
  title->setObjectName("examActionsTitle");
  QFont bold = AppTheme::current().font(kit::TextStyle::titleMedium);
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  column->addSpacing(4);

  // Each row in its named colour (teal, purple, orange and green are Material's), with
  // the shade its words take.
  const AppTheme& theme = AppTheme::current();
  const RowColour teal{0xFF009688, shade(0xFF115E59, 0xFF4DB6AC)};
  const RowColour purple{0xFF9C27B0, shade(0xFF8E24AA, 0xFFCE93D8)};
  const RowColour orange{0xFFFF9800, shade(0xFF9A3412, 0xFFFFB74D)};
  const RowColour green{0xFF4CAF50, shade(0xFF166534, 0xFF81C784)};
  // The theme's own colours: words in them read on the row's tint.
  const auto themeRow = [&](kit::Argb ColorScheme::*role) {
    const QColor stated = theme.color(role);
    return RowColour{stated.rgba(), kit::wordsOf(stated, kit::faded(stated, 0.10))};
  };
  const RowColour primary = themeRow(&ColorScheme::primary);
  const RowColour error = themeRow(&ColorScheme::error);
  if (!params.archived) {
    addRow("edit", primary, LibraryIcon::editNote, "تعديل المعلومات", params.onEditInfo);
    addRow("move", teal, LibraryIcon::moveFile, "نقل إلى مجلد", params.onMove);
    addRow("copy", purple, LibraryIcon::copy, "نسخ الامتحان", params.onCopy);
    addRow("archive", orange, LibraryIcon::archive, "أرشفة", params.onArchive);
    addRow("delete", error, LibraryIcon::trash, "حذف", params.onDelete);
  } else {
    addRow("restore", green, LibraryIcon::unarchive, "استعادة", params.onRestore);
    addRow("delete", error, LibraryIcon::trash, "حذف نهائيًا", params.onDelete);
  }
}

void ExamActionsSheet::addRow(const QString& key, const RowColour& colour, LibraryIcon symbolName,
                              const QString& label, std::function<void()> action) {
  if (!action) return;
  // The tint and the border are the row's colour itself, and so is its symbol wherever it
  // reads (3:1) on the tint; the label takes the shade that reads as text.
  const QColor color = colour.words;
  const QColor stated = QColor::fromRgba(colour.stated);
  const kit::Argb ground =
      kit::over(kit::withOpacity(colour.stated, 0.10), AppTheme::current().scheme().surface);
  const QColor mark = kit::contrastRatio(colour.stated, ground) >= 3.0 ? stated : color;
  const QIcon icon = libraryIcon(symbolName, mark);
  // The symbol and the label stand together in the middle of the row.
  auto* row = new QPushButton(this);
  row->setObjectName("examAction_" + key);
  row->setAccessibleName(label);
  row->setCursor(Qt::PointingHandCursor);
  auto* content = new QHBoxLayout(row);
  content->setContentsMargins(16, 0, 16, 0);
  content->setSpacing(8);
  content->addStretch(1);
  auto* symbol = new QLabel(row);
  symbol->setPixmap(icon.pixmap(20, 20));
  auto* text = new QLabel(label, row);
  text->setObjectName("examActionLabel");
  text->setStyleSheet(QString("color: %1; font-weight: 700; background: transparent;").arg(cssColor(color)));
  content->addWidget(symbol);
  content->addWidget(text);
  content->addStretch(1);
  row->setMinimumHeight(48);
  QColor tint = stated;
  tint.setAlphaF(0.10f);
  QColor hover = stated;
  hover.setAlphaF(0.18f);
  QColor border = stated;
  border.setAlphaF(0.45f);
  row->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                             "border-radius: 12px; padding: 10px 16px; font-weight: 700; }"
                             "QPushButton:hover { background-color: %4; }")
                         .arg(cssColor(tint), cssColor(color), cssColor(border), cssColor(hover)));
  connect(row, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  layout()->addWidget(row);
}

} // namespace veskar::library
