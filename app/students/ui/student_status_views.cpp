#include "students/ui/student_status_views.h"

#include "core/arabic_count.h"
#include "core/services/blank_text.h"
#include "core/text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "students/ui/students_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace veskar::students {

using kit::AppColors;
using kit::AppTheme;
using kit::ColorScheme;

std::optional<StatusMark> statusMarkOf(const StudentResultsSummary& summary, const QPalette& palette) {
  if (summary.scored().empty()) return std::nullopt;
  if (summary.hasIncomplete())
    return StatusMark{QStringLiteral("مكمل"), AppColors::errorOf(palette),
                      QStringLiteral("لدى الطالب امتحان واحد أو أكثر بدرجة غير كاملة")};
  return StatusMark{QStringLiteral("مكتمل"), AppColors::successOf(palette),
                    QStringLiteral("حصل الطالب على الدرجة الكاملة في كل امتحاناته المصححة")};
}

QString trimScore(double value) {
  if (value == std::floor(value)) return QString::number(static_cast<long long>(value));
  return QString::number(value, 'f', 1);
}

ScorePill scorePillOf(const StudentExamResult& result, const QPalette& palette) {
  if (result.absent) return {QStringLiteral("غائب"), AppColors::errorOf(palette)};
  if (result.score && result.maxScore) {
    const std::string run =
        trimScore(*result.score).toStdString() + " / " + trimScore(*result.maxScore).toStdString();
    QString text = QString::fromStdString(ltrRun(run));
    if (result.percentage) {
      // Western digits, as the score beside it.
      text +=
          QStringLiteral("  (") + QString::number(roundHalfAway(*result.percentage)) + QStringLiteral("٪)");
    }
    const bool failed = result.passed.has_value() && !*result.passed;
    return {text, failed ? AppColors::errorOf(palette) : AppColors::successOf(palette)};
  }
  return {QStringLiteral("لم تُرصد درجة"), AppTheme::current().color(&ColorScheme::onSurfaceVariant)};
}

StudentStatusBadge::StudentStatusBadge(const StudentResultsSummary& summary, QWidget* parent)
    : QWidget(parent) {
  setObjectName("studentStatusBadge");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  if (const auto mark = statusMarkOf(summary, palette())) {
    auto* chip = new kit::TagChip(mark->label, mark->color, {}, this);
    chip->setObjectName("studentStatusChip");
    chip->setToolTip(mark->tooltip);
    row->addWidget(chip);
  }
}

namespace {

// A dot and a label; tapping shows the explanation.
class LegendEntry : public QWidget {
public:
  LegendEntry(const QColor& color, const QString& label, const QString& tip, QWidget* parent)
      : QWidget(parent) {
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QPixmap dot(QSize(10, 10) * devicePixelRatioF());
    dot.setDevicePixelRatio(devicePixelRatioF());
    dot.fill(Qt::transparent);
    {
      QPainter p(&dot);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QRectF(0, 0, 10, 10));
    }
    auto* mark = new QLabel(this);
    mark->setPixmap(dot);
    auto* text = new QLabel(label, this);
    text->setProperty("textStyle", "bodySmall");
    row->addWidget(mark);
    row->addWidget(text);
  }

protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    QToolTip::showText(mapToGlobal(rect().center()), toolTip(), this);
  }
};

} // namespace

StudentStatusLegend::StudentStatusLegend(QWidget* parent) : QWidget(parent) {
  setObjectName("studentStatusLegend");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(16);
  row->addWidget(new LegendEntry(AppColors::errorOf(palette()), QStringLiteral("مكمل"),
                                 QStringLiteral("درجة غير كاملة في امتحان أو أكثر"), this));
  row->addWidget(new LegendEntry(AppColors::successOf(palette()), QStringLiteral("مكتمل"),
                                 QStringLiteral("الدرجة الكاملة في كل الامتحانات"), this));
  row->addStretch(1);
}

namespace {

QWidget* resultRow(const StudentExamResult& result, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("examResultRow");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 10, 16, 10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // One line each, cut with "…": a long title never pushes the score out of the sheet.
  auto* title = new kit::LineClampLabel(QString::fromStdString(result.title), 1, row);
  title->setObjectName("examResultTitle");
  QFont semiBold = title->font();
  semiBold.setWeight(QFont::DemiBold);
  title->setFont(semiBold);
  texts->addWidget(title);
  if (QString course = trimBlanks(QString::fromStdString(result.course)); !course.isEmpty()) {
    auto* c = new kit::LineClampLabel(course, 1, row);
    c->setObjectName("examResultCourse");
    c->setProperty("secondaryText", true);
    texts->addWidget(c);
  }
  layout->addLayout(texts, 1);
  const ScorePill pill = scorePillOf(result, row->palette());
  auto* chip = new kit::TagChip(pill.text, pill.color, {}, row);
  chip->setObjectName("examResultScore");
  layout->addWidget(chip, 0, Qt::AlignVCenter);
  return row;
}

} // namespace

StudentExamsSheet::StudentExamsSheet(const model::Student& student, const StudentResultsSummary& summary,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName("studentExamsSheet");
  const AppTheme& theme = AppTheme::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(8);
  auto* heading = new QHBoxLayout;
  heading->setContentsMargins(16, 0, 16, 0);
  auto* icon = new QLabel(this);
  icon->setPixmap(studentsIcon(StudentsIcon::assignment, theme.color(&ColorScheme::primary)).pixmap(22, 22));
  auto* name = new kit::LineClampLabel(QString::fromStdString(student.name), 1, this);
  name->setObjectName("studentExamsName");
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  heading->addWidget(icon, 0, Qt::AlignVCenter);
  heading->addWidget(name, 1);
  column->addLayout(heading);
  const std::size_t n = summary.examCount();
  auto* line = new QLabel(
      n == 0 ? QStringLiteral("الامتحانات التي أدّاها هذا الطالب ودرجاته فيها.")
             : QStringLiteral("أدّى هذا الطالب %1. الدرجات مأخوذة من التصحيح.")
                   .arg(n == 1 ? QStringLiteral("امتحانًا واحدًا")
                               : QString::fromStdString(countedNoun(static_cast<std::int64_t>(n), nouns::exam,
                                                                    ArabicCase::oblique))),
      this);
  line->setObjectName("studentExamsLine");
  line->setWordWrap(true);
  line->setProperty("secondaryText", true);
  line->setContentsMargins(16, 0, 16, 0);
  line->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  column->addWidget(line);
  if (n == 0) {
    kit::EmptyState::Params params;
    params.icon = studentsIcon(StudentsIcon::assignment, theme.color(&ColorScheme::primary));
    params.title = QStringLiteral("لا توجد امتحانات مصححة لهذا الطالب بعد");
    auto* empty = new kit::EmptyState(params, this);
    empty->setMinimumHeight(220);
    column->addWidget(empty);
    return;
  }
  auto* scroll = new QScrollArea(this);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The rows are made in their list where it stands: each is styled once, not again as
  // the list moves into the scroll area.
  scroll->setWidget(list);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) {
      auto* divider = new QFrame(list);
      divider->setFrameShape(QFrame::HLine);
      divider->setFixedHeight(1);
      rows->addWidget(divider);
    }
    rows->addWidget(resultRow(summary.examResults()[i], list));
  }
  rows->addStretch(1);
  scroll->setObjectName("studentExamsList");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // It asks for all its rows; in a low window it gives up its room down to one row and
  // scrolls, so the sheet itself never scrolls round it.
  scroll->setMinimumHeight(64);
  column->addWidget(scroll, 1);
}

kit::AppDialogRoute* StudentExamsSheet::show(QWidget* context, const model::Student& student,
                                             const StudentResultsSummary& summary) {
  const kit::DialogBuilder<bool> builder = [student, summary](const kit::DialogCloser<bool>&) -> QWidget* {
    return new StudentExamsSheet(student, summary);
  };
  return kit::showAppSheet<bool>(context, builder);
}

} // namespace veskar::students
