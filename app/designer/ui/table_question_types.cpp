#include "designer/ui/table_question_types.h"

#include "designer/page_fill.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/theme_look.h"
#include "model/scoring/question_type_config.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veskar::designer {

using model::QuestionTypeConfig;
using model::SectionType;

namespace {

struct RowSpec {
  SectionType type;
  const char* label;
  kit::IconName icon;
  QRgb colour;
  bool hasOptions;
  bool hasColumns;
  int newOptions;
  int newColumns;
};

constexpr std::array<RowSpec, 3> kRows = {{
    {SectionType::mcq, "اختياري", "radio_button_checked", 0xFF8B5CF6, true, true, 4, 4},
    {SectionType::trueFalse, "صح/خطأ", "check_box", 0xFFF59E0B, false, true, 2, 2},
    {SectionType::matching, "المزاوجة", "compare_arrows", 0xFF3B82F6, true, false, 4, 2},
}};

const RowSpec& specOf(SectionType type) {
  for (const RowSpec& spec : kRows) {
    if (spec.type == type) return spec;
  }
  return kRows[0];
}

QLabel* dash() {
  auto* label = new QLabel(QStringLiteral("-"));
  label->setObjectName("cellDash");
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QString typeName(SectionType type) {
  return QString::fromStdString(model::toString(type));
}

} // namespace

TableQuestionTypes::TableQuestionTypes(UpdateSection onUpdateSection, Overflows overflows, QWidget* parent)
    : QFrame(parent), onUpdateSection_(std::move(onUpdateSection)), overflows_(std::move(overflows)) {
  setObjectName("tableQuestionTypes");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new QFrame;
  header_->setObjectName("tableHeader");
  auto* headerRow = new QHBoxLayout(header_);
  for (const char* text : {"النوع", "العدد", "الخيارات", "الأعمدة"}) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(label, 1);
    headers_ << label;
  }
  column->addWidget(header_);
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const RowSpec& spec = kRows[i];
    rows_[i].type = spec.type;
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setObjectName("tableDivider");
    column->addWidget(line);
    buildRow(rows_[i], QString::fromUtf8(spec.label), spec.hasOptions, spec.hasColumns);
    column->addWidget(rows_[i].frame);
  }
  applySizes();
}

void TableQuestionTypes::buildRow(Row& row, const QString& label, bool hasOptions, bool hasColumns) {
  const QString name = typeName(row.type);
  row.frame = new QFrame;
  row.frame->setObjectName("row-" + name);
  row.frame->setAttribute(Qt::WA_StyledBackground);
  auto* cells = new QHBoxLayout(row.frame);
  auto* typeCell = new QWidget;
  auto* typeRow = new QHBoxLayout(typeCell);
  typeRow->setContentsMargins(0, 0, 0, 0);
  typeRow->setSpacing(6);
  row.icon = new QLabel;
  row.label = new QLabel(label);
  row.label->setObjectName("rowLabel");
  typeRow->addWidget(row.icon);
  typeRow->addWidget(row.label, 1);
  cells->addWidget(typeCell, 1);

  auto makeStepper = [&](const QString& kind) {
    auto* s = new Stepper;
    s->setObjectName(kind + "-" + name);
    s->setOrder(Stepper::Order::plusFirst);
    return s;
  };
  row.count = makeStepper("count");
  auto* countCell = new QWidget;
  auto* countRow = new QHBoxLayout(countCell);
  countRow->setContentsMargins(0, 0, 0, 0);
  countRow->addStretch(1);
  countRow->addWidget(row.count);
  countRow->addStretch(1);
  cells->addWidget(countCell, 1);
  const SectionType type = row.type;
  connect(row.count, &Stepper::stepRequested, this, [this, type](int n) { updateCount(sectionOf(type), n); });

  auto makeCell = [&](bool has, const QString& kind, Stepper** stepper) {
    auto* cell = new QStackedWidget;
    cell->setObjectName(kind + "Cell-" + name);
    cell->addWidget(dash());
    *stepper = nullptr;
    if (has) {
      *stepper = makeStepper(kind);
      auto* holder = new QWidget;
      auto* h = new QHBoxLayout(holder);
      h->setContentsMargins(0, 0, 0, 0);
      h->addStretch(1);
      h->addWidget(*stepper);
      h->addStretch(1);
      cell->addWidget(holder);
    }
    cells->addWidget(cell, 1);
    return cell;
  };
  row.optionsCell = makeCell(hasOptions, "options", &row.options);
  row.columnsCell = makeCell(hasColumns, "columns", &row.columns);
  if (row.options) {
    connect(row.options, &Stepper::stepRequested, this,
            [this, type](int n) { updateOptions(sectionOf(type), n); });
  }
  if (row.columns) {
    connect(row.columns, &Stepper::stepRequested, this,
            [this, type](int n) { updateColumns(sectionOf(type), n); });
  }
}

void TableQuestionTypes::setConfig(std::shared_ptr<const model::ExamCanvasConfig> config) {
  config_ = std::move(config);
  refresh();
}

model::ExamSection TableQuestionTypes::defaultSection(SectionType type, const std::string& language) {
  const QuestionTypeConfig& row = QuestionTypeConfig::forType(type);
  const RowSpec& spec = specOf(type);
  model::ExamSection s;
  s.id = "section-" + model::toString(type);
  s.type = type;
  s.title = language == "en" ? row.englishName : row.arabicName;
  s.startNumber = 1;
  s.count = 0;
  s.options = spec.newOptions;
  s.columns = spec.newColumns;
  s.essayMaxMark = 5;
  s.essayIntegerCount = 0;
  s.essayDecimalCount = 0;
  s.showEssayQuestion = true;
  s.showEssayAnswer = true;
  s.gradeWeight = 1.0;
  return s;
}

model::ExamSection TableQuestionTypes::sectionOf(SectionType type) const {
  if (config_) {
    for (const model::ExamSection& s : config_->sections) {
      if (s.type == type) return s;
    }
  }
  return defaultSection(type, config_ ? config_->paperSettings.language : "ar");
}

void TableQuestionTypes::refresh() {
  stale_ = !isVisible();
  if (stale_) return;
  for (Row& row : rows_) {
    const model::ExamSection s = sectionOf(row.type);
    const QuestionTypeConfig& limits = QuestionTypeConfig::forType(row.type);
    const bool active = s.count > 0;
    if (row.shownActive != active) {
      row.shownActive = active;
      row.frame->setProperty("active", active);
      row.frame->setStyleSheet(active ? QString()
                                      : QStringLiteral("QFrame#%1 { background: rgba(128,128,128,0.12); }")
                                            .arg(row.frame->objectName()));
      // The theme's text colour, or its disabled shade (38 %) while the row is inactive;
      // kept on the label, so it holds once the tab is put into the window.
      kit::setLabelColor(row.label, &kit::ColorScheme::onSurface, active ? 1.0 : 0.38);
    }
    row.count->setRange(0, static_cast<int>(limits.maxCount));
    row.count->setValue(static_cast<int>(s.count));
    if (row.options) {
      row.options->setRange(static_cast<int>(limits.minOptions), static_cast<int>(limits.maxOptions));
      row.options->setValue(static_cast<int>(s.options));
    }
    if (row.columns) {
      row.columns->setRange(1, static_cast<int>(limits.maxColumns));
      row.columns->setValue(static_cast<int>(s.columns));
    }
    row.optionsCell->setCurrentIndex(active && row.options ? 1 : 0);
    row.columnsCell->setCurrentIndex(active && row.columns ? 1 : 0);
  }
}

void TableQuestionTypes::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (stale_) refresh();
}

void TableQuestionTypes::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const int w = event->size().width();
  const bool compact = w < 420;
  const bool veryCompact = w < 320;
  if (compact != compact_ || veryCompact != veryCompact_) {
    compact_ = compact;
    veryCompact_ = veryCompact;
    applySizes();
  }
}

void TableQuestionTypes::applySizes() {
  const Stepper::Sizes sizes = veryCompact_ ? Stepper::Sizes{22, 14, 22, 12}
                               : compact_   ? Stepper::Sizes{24, 16, 26, 13}
                                            : Stepper::Sizes{26, 16, 30, 14};
  const int iconSize = compact_ ? 16 : 20;
  // The cells' spacing, the header's as the rows': 8 all round when compact, else 12
  // across by 10 down.
  const QMargins cellSpacing = compact_ ? QMargins(8, 8, 8, 8) : QMargins(12, 10, 12, 10);
  header_->layout()->setContentsMargins(cellSpacing);
  // The theme's label type, at 12 when compact.
  QFont headerFont = kit::AppTheme::current().font(kit::TextStyle::labelLarge);
  if (compact_) headerFont.setPixelSize(12);
  for (QLabel* h : headers_)
    h->setFont(headerFont);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    row.frame->layout()->setContentsMargins(cellSpacing);
    row.icon->setPixmap(
        kit::icon(kRows[i].icon.view(), QColor::fromRgba(kRows[i].colour)).pixmap(iconSize, iconSize));
    QFont f = row.label->font();
    f.setPixelSize(compact_ ? 12 : 14);
    row.label->setFont(f);
    for (Stepper* s : {row.count, row.options, row.columns}) {
      if (s) s->setSizes(sizes);
    }
  }
}

void TableQuestionTypes::updateCount(const model::ExamSection& s, int n) {
  if (n < 0 || n > QuestionTypeConfig::forType(s.type).maxCount) return;
  const model::ExamSection changed = s.copyWith({.count = n});
  if (n > s.count && overflows_ && overflows_(changed)) {
    kit::showRefusal(this, QString::fromUtf8(kSheetFullMessage));
    return;
  }
  if (onUpdateSection_) onUpdateSection_(s.id, changed);
}

void TableQuestionTypes::updateOptions(const model::ExamSection& s, int n) {
  const QuestionTypeConfig& limits = QuestionTypeConfig::forType(s.type);
  if (n < limits.minOptions || n > limits.maxOptions) return;
  if (onUpdateSection_) onUpdateSection_(s.id, s.copyWith({.options = n}));
}

void TableQuestionTypes::updateColumns(const model::ExamSection& s, int n) {
  if (n < 1 || n > QuestionTypeConfig::forType(s.type).maxColumns) return;
  if (onUpdateSection_) onUpdateSection_(s.id, s.copyWith({.columns = n}));
}

} // namespace veskar::designer
