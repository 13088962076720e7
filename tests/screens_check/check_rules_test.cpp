// The check's own rules, each shown a window with one fault and a sound one.
#include "screen_check.h"

#include "kit/ui/line_clamp_label.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/whole_text_tooltip.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using veskar::testing::windowFaults;

struct CheckRulesCase {
  const char* name;
  const char* rule; // empty: the window is sound
  std::function<void(QWidget*)> build;
};

QLabel* checkRulesLabel(QWidget* window, const QString& text) {
  auto* label = new QLabel(text, window);
  window->layout()->addWidget(label);
  return label;
}

const CheckRulesCase kCheckRulesCases[] = {
    {"sound", "",
     [](QWidget* w) {
       checkRulesLabel(w, QString::fromUtf8("اسم الطالب"));
       checkRulesLabel(w, "2024001")->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
       auto* button = new QPushButton(QString::fromUtf8("التالي"), w);
       w->layout()->addWidget(button);
     }},
    {"clipped label", "fit",
     [](QWidget* w) {
       checkRulesLabel(w, QString::fromUtf8("امتحان نهاية الفصل الدراسي الأول للصف الثالث"))
           ->setFixedWidth(60);
     }},
    {"clipped button", "fit",
     [](QWidget* w) {
       auto* button = new QPushButton(QString::fromUtf8("اعتماد النموذج الممسوح"), w);
       button->setFixedWidth(50);
       w->layout()->addWidget(button);
     }},
    {"wrapped label too short", "fit",
     [](QWidget* w) {
       auto* label =
           checkRulesLabel(w, QString::fromUtf8("نص طويل يلتف على عدة أسطر ولا يجد ارتفاعا كافيا له هنا"));
       label->setWordWrap(true);
       label->setFixedSize(80, 14);
     }},
    {"field text under its icon", "fit",
     [](QWidget* w) {
       // Room for the text beside the frame, not beside the icon too.
       const QString name = QString::fromUtf8("محمد عبد الرحمن عبد الله");
       auto* field = new QLineEdit(name, w);
       QPixmap dot(16, 16);
       dot.fill(Qt::darkGray);
       field->addAction(QIcon(dot), QLineEdit::LeadingPosition);
       field->setFixedWidth(field->fontMetrics().horizontalAdvance(name) + 24);
       w->layout()->addWidget(field);
     }},
    {"field scrolling its text with the whole text as tooltip", "",
     [](QWidget* w) {
       const QString name = QString::fromUtf8("عبد الرحمن بن عبد العزيز بن عبد الله آل عبد اللطيف الشمري");
       auto* field = new QLineEdit(name, w);
       field->setFixedWidth(120);
       w->layout()->addWidget(field);
       veskar::kit::showWholeTextWhenCut(field);
     }},
    {"cut with its full text as tooltip", "",
     [](QWidget* w) {
       auto* label =
           new veskar::kit::LineClampLabel(QString::fromUtf8("اسم طويل جدا لا يتسع في هذا العرض"), 1, w);
       label->setFixedWidth(60);
       w->layout()->addWidget(label);
     }},
    {"cut under another tooltip", "fit",
     [](QWidget* w) {
       auto* label =
           new veskar::kit::LineClampLabel(QString::fromUtf8("اسم طويل جدا لا يتسع في هذا العرض"), 1, w);
       label->setToolTip(QString::fromUtf8("الاسم"));
       label->setFixedWidth(60);
       w->layout()->addWidget(label);
     }},
    {"blue on blue", "contrast",
     [](QWidget* w) {
       auto* button = new QPushButton(QString::fromUtf8("إلغاء"), w);
       button->setStyleSheet(
           "QPushButton { background: #1e4fb5; color: #2f5fc4; border: none; padding: 6px 16px; }");
       w->layout()->addWidget(button);
     }},
    {"red on blue", "contrast",
     [](QWidget* w) {
       auto* button = new QPushButton(QString::fromUtf8("حذف جميع البيانات"), w);
       button->setStyleSheet(
           "QPushButton { background: #1a56db; color: #d32f2f; border: none; padding: 6px 16px; }");
       w->layout()->addWidget(button);
     }},
    // A checked toggle's text colour comes from its style sheet's checked rule, which
    // its palette does not show: the check reads the painted glyphs.
    {"checked toggle white on the accent", "",
     [](QWidget* w) {
       auto* toggle = new QPushButton(QString::fromUtf8("المقرر"), w);
       toggle->setCheckable(true);
       toggle->setChecked(true);
       toggle->setStyleSheet("QPushButton { background: #ffffff; color: #1b1b1f; border: none; padding: 6px "
                             "16px; } QPushButton:checked { background: #1d4ed8; color: #ffffff; }");
       w->layout()->addWidget(toggle);
     }},
    {"checked toggle blue on the accent", "contrast",
     [](QWidget* w) {
       auto* toggle = new QPushButton(QString::fromUtf8("المقرر"), w);
       toggle->setCheckable(true);
       toggle->setChecked(true);
       toggle->setStyleSheet("QPushButton { background: #ffffff; color: #1b1b1f; border: none; padding: 6px "
                             "16px; } QPushButton:checked { background: #1d4ed8; color: #3b82f6; }");
       w->layout()->addWidget(toggle);
     }},
    {"outside its parent", "place",
     [](QWidget* w) {
       auto* label = new QLabel(QString::fromUtf8("حفظ"), w);
       label->setGeometry(-20, 5, 80, 40);
     }},
    {"unscrollable content", "place",
     [](QWidget* w) {
       auto* area = new QScrollArea(w);
       area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
       auto* content = new QWidget;
       content->setFixedSize(100, 900);
       area->setWidget(content);
       w->layout()->addWidget(area);
     }},
    {"screen pushed sideways", "place",
     [](QWidget* w) {
       auto* area = new QScrollArea(w);
       area->setWidgetResizable(true);
       auto* content = new QWidget;
       content->setMinimumWidth(700);
       area->setWidget(content);
       w->layout()->addWidget(area);
     }},
    {"Arabic on the left", "direction",
     [](QWidget* w) {
       checkRulesLabel(w, QString::fromUtf8("الصف"))->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
     }},
    // Plain text takes its own direction: Arabic that asks for the leading edge shows
    // at the right in a left-to-right panel too.
    {"Arabic label in a left-to-right panel", "",
     [](QWidget* w) {
       w->setLayoutDirection(Qt::LeftToRight);
       checkRulesLabel(w, QString::fromUtf8("عدد الأسئلة المقالية"));
     }},
    {"Arabic label pinned left in a left-to-right panel", "direction",
     [](QWidget* w) {
       w->setLayoutDirection(Qt::LeftToRight);
       checkRulesLabel(w, QString::fromUtf8("عدد الأسئلة المقالية"))
           ->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
     }},
    {"number on the left", "direction", [](QWidget* w) { checkRulesLabel(w, "2024001"); }},
    {"next arrow", "direction", [](QWidget* w) { checkRulesLabel(w, QString::fromUtf8("التالي →")); }},
    {"breadcrumb chevron", "direction",
     [](QWidget* w) { checkRulesLabel(w, QString::fromUtf8("المدرسة > الصف الأول")); }},
    {"warning while painting", "warning",
     [](QWidget*) { qWarning("QFont::setPointSize: Point size <= 0 (0)"); }},
};

class CheckRules : public ::testing::TestWithParam<CheckRulesCase> {};

TEST_P(CheckRules, FindsTheFaultAndOnlyIt) {
  const CheckRulesCase& c = GetParam();
  auto window = std::make_unique<QWidget>();
  window->setLayoutDirection(Qt::RightToLeft);
  window->setStyleSheet("background: #ffffff; color: #1b1b1f;");
  new QVBoxLayout(window.get());
  c.build(window.get());
  window->resize(400, 300);
  window->show();
  QApplication::processEvents();
  QStringList faults = windowFaults(window.get(), c.name);
  faults << veskar::testing::takeQtWarnings().replaceInStrings(QRegularExpression("^"), "[warning] ");
  const QString rule = QString::fromLatin1(c.rule);
  if (rule.isEmpty()) {
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    return;
  }
  ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
  EXPECT_TRUE(faults.first().contains("[" + rule + "]")) << faults.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Window, CheckRules, ::testing::ValuesIn(kCheckRulesCases),
                         [](const ::testing::TestParamInfo<CheckRulesCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// In the application's theme a raised button casts its shadow under it; one whose shadow
// is gone is found, and one whose shadow another view covers is not judged.
TEST(CheckRules, FindsARaisedViewThatCastsNoShadow) {
  veskar::kit::installAppTheme(veskar::kit::AppTheme::lightTheme());
  auto window = std::make_unique<QWidget>();
  auto* column = new QVBoxLayout(window.get());
  column->setSpacing(12);
  auto* save = new QPushButton(QString::fromUtf8("حفظ"), window.get());
  save->setObjectName("save");
  column->addWidget(save);
  // Another raised button, with a neighbour laid right against its bottom edge.
  auto* next = new QPushButton(QString::fromUtf8("التالي"), window.get());
  auto* covered = new QWidget;
  auto* coveredColumn = new QVBoxLayout(covered);
  coveredColumn->setContentsMargins(0, 0, 0, 0);
  coveredColumn->setSpacing(0);
  coveredColumn->addWidget(next);
  auto* under = new QLabel(QString::fromUtf8("ملاحظة"));
  under->setAutoFillBackground(true);
  coveredColumn->addWidget(under);
  column->addWidget(covered);
  column->addStretch(1);
  window->resize(400, 300);
  window->show();
  QApplication::processEvents();
  const auto shadowFaults = [&] {
    return windowFaults(window.get(), "shadows").filter(QLatin1String("[shadow]"));
  };
  EXPECT_TRUE(shadowFaults().isEmpty()) << shadowFaults().join('\n').toStdString();

  for (QPushButton* button : {save, next})
    for (QWidget* piece : veskar::kit::ShadowUnderlay::of(button)->pieces())
      piece->hide();
  const QStringList faults = shadowFaults();
  ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
  EXPECT_TRUE(faults.first().contains("QPushButton#save")) << faults.first().toStdString();
}

} // namespace
