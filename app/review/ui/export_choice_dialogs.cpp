/*
 * Builds the button lists for the export kind and the papers filter, puts them in dialogs, and
 * paints the tickable column row. Both lists come from one builder that reports only the position
 * of the clicked row; the callers cast that position to an enum value. The order of the rows is
 * therefore part of the logic. In the dialogs the closer serves as the callback, so a click both
 * picks the value and ends the dialog.
 */
#include "review/ui/export_choice_dialogs.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/choice_row.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "review/ui/correction_look.h"

#include <QPainter>
#include <QVBoxLayout>

namespace veskar::review {
namespace {

struct Choice {
  std::optional<kit::IconName> icon;
  const char* title;
  const char* subtitle;
};

// The returned body has no parent, so the caller must hand it to one. `choose` is copied into each
// row's handler and may outlive this call.
QWidget* choiceList(const QString& title, const std::vector<Choice>& choices,
                    std::function<void(int)> choose) {
  auto* body = new QWidget;
  body->setObjectName("exportChoices");
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(4);
  auto* heading = new ToneText(title, &Tone::text, 17, QFont::Bold, 1, body);
  heading->setObjectName("dialogTitle");
  column->addWidget(heading);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const Choice& c = choices[i];
    auto* button =
        new kit::ChoiceRow(c.icon ? kit::icon(c.icon->view(), Tone::primary()) : QIcon(), u8q(c.title),
                           c.subtitle ? u8q(c.subtitle) : QString(), body, &Tone::secondary);
    // The numbers run from 0 without a gap; exportDialogsNamedRows relies on that to find every
    // row.
    button->setObjectName(QStringLiteral("choice-%1").arg(i));
    const int index = static_cast<int>(i);
    QObject::connect(button, &QAbstractButton::clicked, body, [choose, index] { choose(index); });
    column->addWidget(button);
  }
  return body;
}

} // namespace

QWidget* exportFormatChoices(std::function<void(ExportFormat)> choose) {
  // A row's position becomes the ExportFormat value: the fourth row has index 3, which is
  // itemAnalysis. Moving or inserting a row needs the same change in the enum.
  return choiceList(QStringLiteral("تصدير النتائج"),
                    {{kit::IconName("table_chart"), "جدول بيانات (Excel)", nullptr},
                     {kit::IconName("picture_as_pdf"), "كشف درجات للطباعة (PDF)", nullptr},
                     {kit::IconName("picture_as_pdf"), "بطاقات نتائج الطلاب (PDF)", nullptr},
                     {kit::IconName("picture_as_pdf"), "تحليل الفقرات (PDF)",
                      "إحصائية كل سؤال: معامل السهولة والتمييز والإجابات الصحيحة والخاطئة"},
                     {kit::IconName("picture_as_pdf"), "التكرار والفراغ حسب اللجنة (PDF)",
                      "عدد أوراق التكرار والفراغ في كل لجنة لمعرفة اللجان الأكثر أخطاءً"}},
                    [choose](int i) { choose(static_cast<ExportFormat>(i)); });
}

QString exportFilterTitle(ExportFormat format) {
  switch (format) {
  case ExportFormat::gradesPdf:
    return QStringLiteral("تصدير كشف الدرجات (PDF)");
  case ExportFormat::studentCards:
    return QStringLiteral("تصدير بطاقات نتائج الطلاب (PDF)");
  // Any kind without a case of its own takes the workbook title.
  default:
    return QStringLiteral("تصدير النتائج إلى Excel");
  }
}

QWidget* exportFilterChoices(std::function<void(correction::ResultsFilter)> choose, ExportFormat format) {
  std::vector<Choice> choices;
  // Position decides here too: the fourth label reports 3 and is cast to the ResultsFilter of
  // value 3, so the labels must follow that enum's order.
  for (const char* label : {"الكل", "مكرر", "فارغ", "غائب وغاش", "متلفة", "ناجح", "راسب"})
    choices.push_back({std::nullopt, label, nullptr}); // plain text labels: no symbols
  return choiceList(exportFilterTitle(format), choices,
                    [choose](int i) { choose(static_cast<correction::ResultsFilter>(i)); });
}

void askExportFormat(QWidget* context, std::function<void(std::optional<ExportFormat>)> onClosed) {
  kit::showAppDialog<ExportFormat>(
      context,
      [](const kit::DialogCloser<ExportFormat>& close) {
        // `close` is copied because the click comes long after this builder has returned.
        return exportFormatChoices([close](ExportFormat f) { close(f); });
      },
      std::move(onClosed));
}

void askExportFilter(QWidget* context, std::function<void(std::optional<correction::ResultsFilter>)> onClosed,
                     ExportFormat format) {
  kit::showAppDialog<correction::ResultsFilter>(
      context,
      [format](const kit::DialogCloser<correction::ResultsFilter>& close) {
        return exportFilterChoices([close](correction::ResultsFilter f) { close(f); }, format);
      },
      std::move(onClosed));
}

ColumnCheck::ColumnCheck(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
  setObjectName("columnCheck");
  setText(label);
  setAccessibleName(label);
  setCheckable(true);
  setChecked(selected);
  setCursor(Qt::PointingHandCursor);
  // setChecked ran before the toggled handler below was connected, so the starting weight has to
  // be set here.
  setFont(panelFont(13, selected ? QFont::Bold : QFont::Medium));
  // The sheet redraws the row from its own set; the tap only reports.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  // toggled also fires when code changes the check, so the weight follows either way, while
  // `onTap_` runs on clicks only.
  connect(this, &QAbstractButton::toggled, this,
          [this](bool on) { setFont(panelFont(13, on ? QFont::Bold : QFont::Medium)); });
}

QSize ColumnCheck::sizeHint() const {
  // The 48 px are 8 before the label and 40 for the mark's side: an 8 px gap, the 20 px mark and a
  // 12 px margin. paintEvent uses the same figures, so change them together.
  return {QFontMetrics(font()).horizontalAdvance(text()) + 48, 40};
}

void ColumnCheck::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(Tone::primary(), 0.06));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
  }
  const QRectF mark(width() - 32, (height() - 20) / 2.0, 20, 20);
  // The mark keeps the signal blue; the label beside it carries the words.
  const QColor blue = QColor::fromRgba(colors::accent);
  if (isChecked()) {
    kit::icon("check_circle", blue).paint(&p, mark.adjusted(-2, -2, 2, 2).toRect());
  } else {
    p.setPen(QPen(withOpacity(Tone::secondary(), 0.6), 1.6));
    p.setBrush(Qt::NoBrush);
    // The ring is drawn 18 px wide, so its 1.6 px stroke stays inside the 20 px mark.
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
  }
  p.setPen(Tone::text());
  p.setFont(font());
  const QRect textBox(8, 0, width() - 48, height());
  // AlignAbsolute stops Qt from mirroring AlignRight to the left in a right-to-left layout, which
  // would part the label from its mark.
  p.drawText(textBox, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
             kit::elided(text(), QFontMetrics(font()), textBox.width(), this));
}

} // namespace veskar::review
