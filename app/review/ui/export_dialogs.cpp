/*
 * Opens the export flow's dialogs: the columns sheet, the kind and filter choices, and the notice
 * after saving. Each function gives the kit a builder that makes the body and wires its buttons to
 * a closer, then returns the route at once; the answer arrives later through the callback. Because
 * handlers run after the builder has returned, they hold what they need by value or through a
 * shared pointer. The two choice dialogs borrow their bodies from the export choice lists and only
 * give them new object names.
 */
#include "review/ui/export_dialogs.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"
#include "review/ui/review_look.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

namespace veskar::review {

using correction::ExportColumn;
using correction::ResultsFilter;

namespace {

// This order rules both the sheet's grid and the exported list. A column missing here cannot be
// ticked, and is dropped from the result even if it is among the defaults.
constexpr ExportColumn kColumns[] = {
    ExportColumn::serial,     ExportColumn::studentName, ExportColumn::studentNumber, ExportColumn::className,
    ExportColumn::section,    ExportColumn::committee,   ExportColumn::score,         ExportColumn::maxScore,
    ExportColumn::percentage, ExportColumn::status,      ExportColumn::correct,       ExportColumn::wrong,
    ExportColumn::blank,      ExportColumn::duplicate,   ExportColumn::cheating,      ExportColumn::notes,
};

QPushButton* filled(const QString& text, const QString& name) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  // The placeholders are filled by number, not by place in the text: %2 is the disabled background
  // and %3 the text colour. The disabled colour is written as HexArgb because the plain name()
  // would lose its alpha.
  b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%3;border:none;border-radius:8px;"
                                  "padding:7px 16px;font-weight:600;}QPushButton:disabled{background:%2;}")
                       .arg(ReviewLook::primaryFill().name(),
                            faded(ReviewLook::primaryFill(), 0.35).name(QColor::HexArgb),
                            kit::onFill(ReviewLook::primaryFill()).name()));
  return b;
}

QPushButton* plain(const QString& text, const QString& name) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// A dialog's body, 380 px across where the window leaves room for it (a sheet takes the
// kit's width; a narrower window narrows either, its text wrapping).
QWidget* exportDialogsDialogBody(const QString& name, const QString& title, QVBoxLayout*& layout,
                                 kit::AppDialogRoute* route) {
  auto* body = new QWidget;
  body->setObjectName(name);
  body->setLayoutDirection(Qt::RightToLeft);
  // Without a route the body is still built, just with no stated width.
  if (route) route->setStatedWidth(380);
  layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0); // the dialog's own padding is its room
  layout->setSpacing(8);
  // An empty title adds no label, which lets the columns sheet place its own centred heading.
  if (!title.isEmpty()) layout->addWidget(textLabel(title, 17, QFont::Bold));
  return body;
}

// A choice dialog's body with its rows, "choice-<n>", renamed "<prefix>_<n>".
QWidget* exportDialogsNamedRows(QWidget* body, const QString& prefix) {
  // Stops at the first number not found. With five rows, choice-0 to choice-4 become format_0 to
  // format_4, and the search for choice-5 ends the loop. A gap in the numbering would leave the
  // later rows with their old names.
  for (int i = 0;; ++i) {
    auto* row = body->findChild<QAbstractButton*>(QStringLiteral("choice-%1").arg(i));
    if (!row) break;
    row->setObjectName(prefix + QStringLiteral("_%1").arg(i));
  }
  return body;
}

} // namespace

QString exportColumnLabel(ExportColumn column) {
  switch (column) {
  case ExportColumn::serial:
    return QStringLiteral("م");
  case ExportColumn::studentName:
    return QStringLiteral("اسم الطالب");
  case ExportColumn::studentNumber:
    return QStringLiteral("رقم الطالب");
  case ExportColumn::className:
    return QStringLiteral("الصف");
  case ExportColumn::section:
    return QStringLiteral("الفصل");
  case ExportColumn::committee:
    return QStringLiteral("اللجنة");
  case ExportColumn::score:
    return QStringLiteral("المجموع");
  case ExportColumn::maxScore:
    return QStringLiteral("من");
  case ExportColumn::percentage:
    return QStringLiteral("النسبة");
  case ExportColumn::status:
    return QStringLiteral("الحالة");
  case ExportColumn::correct:
    return QStringLiteral("صح");
  case ExportColumn::wrong:
    return QStringLiteral("خطأ");
  case ExportColumn::blank:
    return QStringLiteral("فراغ");
  case ExportColumn::duplicate:
    return QStringLiteral("تكرار");
  case ExportColumn::cheating:
    return QStringLiteral("الغش");
  case ExportColumn::notes:
    return QStringLiteral("ملاحظات");
  }
  // Reached by a value that has no case above. Leaving out a default lets the compiler warn when a
  // new column has no label.
  return {};
}

// The ticks live in a set shared by the handlers, filled from the default columns. Each toggle
// updates the set, and the export button turns it into the ordered list for `onResult`.
kit::AppDialogRoute*
showExportColumnsSheet(QWidget* context,
                       std::function<void(std::optional<std::vector<ExportColumn>>)> onResult) {
  return kit::showAppSheet<std::vector<ExportColumn>>(
      context,
      [](const kit::DialogCloser<std::vector<ExportColumn>>& close) {
        // This sheet's top corners are rounder than the other sheets'.
        if (auto* panel =
                close.route ? close.route->findChild<QFrame*>(QStringLiteral("appSheetPanel")) : nullptr)
          panel->setStyleSheet(QStringLiteral(
              "QFrame#appSheetPanel{border-top-left-radius:24px;border-top-right-radius:24px;}"));
        QVBoxLayout* layout = nullptr;
        QWidget* body =
            exportDialogsDialogBody(QStringLiteral("exportColumnsSheet"), QString(), layout, close.route);
        auto* title = textLabel(QStringLiteral("تصدير الدرجات"), 17, QFont::Bold);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        auto* lead = textLabel(QStringLiteral("اختر الأعمدة التي تريد تضمينها"), 13);
        lead->setAlignment(Qt::AlignCenter);
        setLabelColor(lead, ReviewLook::muted());
        layout->addWidget(lead);
        const auto& defaults = correction::defaultExportColumns();
        // Shared ownership keeps the set alive for the handlers after this builder returns; a
        // plain local captured by reference would dangle at the first tick.
        auto chosen = std::make_shared<std::set<int>>();
        for (auto c : defaults)
          chosen->insert(static_cast<int>(c));
        auto* grid = new QGridLayout;
        // Made before the grid because each check's handler captures it; it joins the layout
        // further down.
        auto* exportButton = filled(QStringLiteral("تصدير"), QStringLiteral("columnsExport"));
        int i = 0;
        for (ExportColumn column : kColumns) {
          // The tap callback is left empty, since the toggled handler below does the work. The
          // check starts ticked when its column is in the set.
          auto* check =
              new ColumnCheck(exportColumnLabel(column), chosen->count(static_cast<int>(column)) > 0, {});
          // Named by the column's enum value, not by its place in the grid, so reordering kColumns
          // leaves the names alone.
          check->setObjectName(QStringLiteral("column_%1").arg(static_cast<int>(column)));
          // Connected after the constructor has set the first state, so filling the grid does not
          // touch the set.
          QObject::connect(check, &QAbstractButton::toggled, body, [chosen, column, exportButton](bool on) {
            if (on) {
              chosen->insert(static_cast<int>(column));
            } else {
              chosen->erase(static_cast<int>(column));
            }
            // Unticking the last column disables the export; ticking one again enables it.
            exportButton->setEnabled(!chosen->empty());
          });
          // Two columns to a row: the committee, at index 5, lands in row 2, column 1. The body's
          // right-to-left direction puts column 0 on the right.
          grid->addWidget(check, i / 2, i % 2);
          ++i;
        }
        layout->addLayout(grid);
        auto* row = new QHBoxLayout;
        auto* cancel = plain(QStringLiteral("إلغاء"), QStringLiteral("columnsCancel"));
        // Undoes the flat look that plain() gives.
        cancel->setFlat(false);
        cancel->setProperty("variant", "text"); // the dialogs' plain cancel
        cancel->setProperty("tone", "muted");
        // Equal stretch gives both buttons the same share of the width.
        row->addWidget(cancel, 1);
        row->addWidget(exportButton, 1);
        layout->addWidget(kit::dialogActions(row));
        QObject::connect(cancel, &QPushButton::clicked, body, [close] { close.dismiss(); });
        QObject::connect(exportButton, &QPushButton::clicked, body, [close, chosen] {
          std::vector<ExportColumn> out;
          // Walks kColumns rather than the set, so the result has the sheet's order whatever the
          // order of ticking: ticking the score and then the serial still gives the serial first.
          for (ExportColumn column : kColumns) {
            if (chosen->count(static_cast<int>(column))) out.push_back(column);
          }
          close(std::move(out));
        });
        return body;
      },
      std::move(onResult));
}

// Offers the same rows as askExportFormat, but hands back the route and uses its own object names.
kit::AppDialogRoute* showExportFormatChoice(QWidget* context,
                                            std::function<void(std::optional<ExportKind>)> onResult) {
  return kit::showAppDialog<ExportKind>(
      context,
      [](const kit::DialogCloser<ExportKind>& close) {
        auto* body = exportFormatChoices([close](ExportFormat f) { close(f); });
        // Replaces the name "exportChoices" that the shared list builder gave the body.
        body->setObjectName(QStringLiteral("exportFormatDialog"));
        return exportDialogsNamedRows(body, QStringLiteral("format"));
      },
      std::move(onResult));
}

// `kind` decides only the title here; the filters offered are the same for each kind.
kit::AppDialogRoute* showExportFilterChoice(QWidget* context, ExportKind kind,
                                            std::function<void(std::optional<ResultsFilter>)> onResult) {
  return kit::showAppDialog<ResultsFilter>(
      context,
      [kind](const kit::DialogCloser<ResultsFilter>& close) {
        auto* body = exportFilterChoices([close](ResultsFilter f) { close(f); }, kind);
        body->setObjectName(QStringLiteral("exportFilterDialog"));
        return exportDialogsNamedRows(body, QStringLiteral("filter"));
      },
      std::move(onResult));
}

// The dialog's bool carries no meaning for the caller: `onClosed` takes no argument and runs the
// same way after either button. Both callbacks may be empty.
kit::AppDialogRoute* showExportDoneDialog(QWidget* context, const QString& filePath,
                                          std::function<void(const QString&)> reveal,
                                          std::function<void()> onClosed) {
  return kit::showAppDialog<bool>(
      context,
      [filePath, reveal](const kit::DialogCloser<bool>& close) {
        QVBoxLayout* layout = nullptr;
        QWidget* body = exportDialogsDialogBody(QStringLiteral("exportDoneDialog"),
                                                QStringLiteral("تم التصدير"), layout, close.route);
        layout->addWidget(textLabel(QStringLiteral("تم حفظ الملف بنجاح:"), 13));
        // A paragraph of the window's direction: a text that opens with an isolate has no
        // first letter to take it from.
        auto* name =
            textLabel(kit::paragraph(kit::mixedRun(QFileInfo(filePath).fileName()), body), 14, QFont::Bold);
        name->setObjectName(QStringLiteral("exportFileName"));
        // A long file name wraps instead of widening the dialog.
        name->setWordWrap(true);
        layout->addWidget(name);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* open = plain(QStringLiteral("فتح المجلد"), QStringLiteral("exportReveal"));
        open->setIcon(kit::icon("folder_open", ReviewLook::primary()));
        auto* ok = filled(QStringLiteral("حسناً"), QStringLiteral("exportOk"));
        // `reveal` gets the full path, though the label shows only the file name. It is called
        // before the close, so it runs while the dialog is still open.
        QObject::connect(open, &QPushButton::clicked, body, [close, reveal, filePath] {
          if (reveal) reveal(filePath);
          close(true);
        });
        QObject::connect(ok, &QPushButton::clicked, body, [close] { close(true); });
        row->addWidget(open);
        row->addWidget(ok);
        layout->addWidget(kit::dialogActions(row));
        return body;
      },
      [onClosed](std::optional<bool>) {
        // The answer is dropped, so a dismissal ends like a click on a button.
        if (onClosed) onClosed();
      });
}

} // namespace veskar::review
