// The setting views, the letter language and the header form.
#include "page_fixture.h"

#include "designer/ui/header_form.h"
#include "support/reads_alone.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;
using veskar::testing::numbered::essay;
using veskar::testing::numbered::section;

namespace {

// Types text key by key (any script).
void type(QWidget* target, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &release);
  }
  QApplication::processEvents();
}

veskar::model::Subject subject(const std::string& school, const std::string& name, long long ms) {
  veskar::model::Subject s;
  s.id = name;
  s.databaseId = school;
  s.name = name;
  s.createdAt = DateTime::fromEpochMilliseconds(ms);
  return s;
}

class HeaderTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    subjects_ = {subject("school-1", "الرياضيات", 1), subject("school-2", "الكيمياء", 2),
                 subject("school-1", "العلوم", 3), subject("school-1", "Math", 4)};
  }
  void show() {
    SubjectSource source;
    source.all = [this](const std::string& id) {
      if (failRead_) throw std::runtime_error("unreadable");
      return hooks().subjects(id);
    };
    source.add = [this](const veskar::model::Subject& s) {
      ++adds_;
      if (failAdd_) throw std::runtime_error("cannot write");
      subjects_.push_back(s);
    };
    form_ = new HeaderForm(
        "school-1", source,
        [this] {
          ++changes_;
          reported_.push_back(form_->courseNameEdit()->text());
        },
        [this](const veskar::model::ExamCanvasConfig& c) { languageChanges_.push_back(c); });
    other_ = new QLineEdit;
    window_->layout()->addWidget(form_);
    window_->layout()->addWidget(other_);
    config_ = std::make_shared<const veskar::model::ExamCanvasConfig>(content_);
    form_->setConfig(config_);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  QStringList offered() {
    QStringList names;
    auto* model = form_->subjectCompleter()->completionModel();
    for (int r = 0; r < model->rowCount(); ++r)
      names << model->index(r, 0).data().toString();
    return names;
  }
  QWidget* list() const { return form_->subjectCompleter()->popup(); }
  // A key as the teacher presses it: the open suggestion list takes the keyboard and
  // hands the field what it does not use.
  void press(Qt::Key key) {
    QWidget* target = list()->isVisible() ? list() : form_->courseNameEdit();
    QTest::keyClick(target, key);
    QApplication::processEvents();
  }
  void typeInSubject(const QString& text) {
    form_->courseNameEdit()->setFocus();
    QApplication::processEvents();
    type(list()->isVisible() ? list() : static_cast<QWidget*>(form_->courseNameEdit()), text);
  }
  void leaveSubject() {
    form_->subjectCompleter()->popup()->hide();
    other_->setFocus();
    QApplication::processEvents();
  }

  veskar::model::ExamCanvasConfig content_ = fixtureContent();
  std::shared_ptr<const veskar::model::ExamCanvasConfig> config_;
  HeaderForm* form_ = nullptr;
  QLineEdit* other_ = nullptr;
  int changes_ = 0;
  std::vector<QString> reported_; // the subject field's text at each report
  int adds_ = 0;
  bool failRead_ = false;
  bool failAdd_ = false;
  std::vector<veskar::model::ExamCanvasConfig> languageChanges_;
};

TEST_F(PageTest, TokensFollowTheThemeAndThePanelWidth) {
  auto* scope = new SettingsScope;
  auto* inner = new QWidget(scope);
  window_->layout()->addWidget(scope);
  EXPECT_EQ(SettingsTokens::textSecondary(inner), QColor::fromRgba(0xFF475569));
  EXPECT_EQ(SettingsTokens::border(inner), QColor::fromRgba(0xFFD6DEE8));
  EXPECT_EQ(SettingsTokens::surfaceRaised(inner), QColor::fromRgba(0xFFFFFFFF));
  std::vector<double> notified;
  QObject::connect(scope, &SettingsScope::scopeWidthChanged, [&](double w) { notified.push_back(w); });
  scope->setScopeWidth(799);
  EXPECT_TRUE(SettingsTokens::isCompact(inner));
  scope->setScopeWidth(800);
  EXPECT_FALSE(SettingsTokens::isCompact(inner));
  scope->setScopeWidth(800);
  EXPECT_EQ(notified, (std::vector<double>{799, 800}));
  // Outside a scope the window decides (1280 wide).
  auto* loose = new QWidget;
  window_->layout()->addWidget(loose);
  EXPECT_FALSE(SettingsTokens::isCompact(loose));
  window_->resize(700, 800);
  EXPECT_TRUE(SettingsTokens::isCompact(loose));
  const CardDecoration on = SettingsTokens::cardDecoration(inner, true);
  EXPECT_DOUBLE_EQ(on.borderWidth, 1.4);
  EXPECT_TRUE(on.shadow.has_value());
  EXPECT_FALSE(SettingsTokens::cardDecoration(inner, false).shadow.has_value());

  kit::installAppTheme(kit::AppTheme::darkTheme());
  auto* dark = new QWidget;
  window_->layout()->addWidget(dark);
  EXPECT_EQ(SettingsTokens::textSecondary(dark), QColor::fromRgba(0xFF9CA3AF));
  EXPECT_EQ(SettingsTokens::textTertiary(dark), QColor::fromRgba(0xFF6B7280));
  EXPECT_EQ(SettingsTokens::border(dark), QColor::fromRgba(0xFF3A3D45));
  EXPECT_EQ(SettingsTokens::surfaceSunk(dark), QColor::fromRgba(0xFF141619));
  EXPECT_EQ(SettingsTokens::surfaceRaised(dark), QColor::fromRgba(0xFF2D313A));
}

TEST_F(HeaderTest, LanguageChoicesRetitleEverySection) {
  content_.paperSettings.language = "math";
  content_.sections = {section("m", SectionType::mcq, 1, 2), section("t", SectionType::trueFalse, 3, 2),
                       section("x", SectionType::matching, 5, 2), essay("e", 7, 1)};
  show();
  SettingsSegmented* segmented = form_->languageSelector()->segmented();
  EXPECT_EQ(segmented->value(), "ar");
  EXPECT_TRUE(segmented->segment("ar")->isChecked());
  segmented->segment("en")->click();
  ASSERT_EQ(languageChanges_.size(), 1u);
  const auto titles = [](const veskar::model::ExamCanvasConfig& c) {
    std::vector<std::string> out;
    for (const auto& s : c.sections)
      out.push_back(s.title);
    return out;
  };
  EXPECT_EQ(languageChanges_[0].paperSettings.language, "en");
  EXPECT_EQ(titles(languageChanges_[0]),
            (std::vector<std::string>{"Multiple Choice", "True/False", "Matching", "Essay"}));
  // "عربي" while it is selected still reports, stores "ar" and retitles.
  segmented->segment("ar")->click();
  ASSERT_EQ(languageChanges_.size(), 2u);
  EXPECT_EQ(languageChanges_[1].paperSettings.language, "ar");
  EXPECT_EQ(titles(languageChanges_[1]),
            (std::vector<std::string>{"اختياري", "صح أو خطأ", "المزاوجة", "مقالي"}));
  EXPECT_TRUE(segmented->segment("ar")->isChecked());
}

// Assistive tools hear each language as a button, selected or not, never a check box;
// their press action chooses it like a click.
TEST_F(HeaderTest, LanguageSegmentsAreAnnouncedAsButtonsWithTheirSelection) {
  show();
  SettingsSegmented* segmented = form_->languageSelector()->segmented();
  const auto announced = [&](const QString& value) {
    return QAccessible::queryAccessibleInterface(segmented->segment(value));
  };
  const auto expectSelected = [&](const QString& chosen) {
    for (const QString value : {"ar", "en"}) {
      QAccessibleInterface* a = announced(value);
      ASSERT_NE(a, nullptr) << value.toStdString();
      EXPECT_EQ(a->role(), QAccessible::Button) << value.toStdString();
      EXPECT_TRUE(a->state().selectable) << value.toStdString();
      EXPECT_EQ(bool(a->state().selected), value == chosen) << value.toStdString();
      EXPECT_FALSE(a->state().checkable || a->state().checked) << value.toStdString();
    }
  };
  EXPECT_EQ(announced("ar")->text(QAccessible::Name), "عربي");
  EXPECT_EQ(announced("en")->text(QAccessible::Name), "English");
  expectSelected("ar");
  ASSERT_NE(announced("en")->actionInterface(), nullptr);
  announced("en")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(languageChanges_.size(), 1u);
  EXPECT_EQ(languageChanges_[0].paperSettings.language, "en");
  segmented->setValue("en");
  expectSelected("en");
}

TEST_F(HeaderTest, SubjectSuggestionsOfTheSchoolOldestFirst) {
  show();
  EXPECT_EQ(form_->subjectNames(), (QStringList{"الرياضيات", "العلوم", "Math"}));
  form_->courseNameEdit()->clear();
  form_->courseNameEdit()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(form_->subjectCompleter()->popup()->isVisible());
  EXPECT_EQ(offered(), (QStringList{"الرياضيات", "العلوم", "Math"}));
  type(form_->courseNameEdit(), "ال");
  EXPECT_EQ(offered(), (QStringList{"الرياضيات", "العلوم"}));
  form_->courseNameEdit()->clear();
  QTest::keyClicks(form_->courseNameEdit(), "ath");
  EXPECT_EQ(offered(), (QStringList{"Math"}));
  form_->courseNameEdit()->clear();
  QTest::keyClicks(form_->courseNameEdit(), "math");
  EXPECT_TRUE(offered().isEmpty()); // case matters
  EXPECT_EQ(changes_, 9);
  // Picking a suggestion puts it in the field and reports it.
  form_->courseNameEdit()->clear();
  type(form_->courseNameEdit(), "علوم");
  const int before = changes_;
  emit form_->subjectCompleter()->activated(QString("العلوم"));
  EXPECT_EQ(form_->courseNameEdit()->text(), "العلوم");
  EXPECT_EQ(changes_, before + 1);
  EXPECT_GE(form_->subjectCompleter()->popup()->minimumWidth(), 160);
  EXPECT_LE(form_->subjectCompleter()->popup()->maximumHeight(), 200);
}

// Every subject in the list under the course field reads as it reads alone: a Latin one
// with its period at its end, a mixed one with its bracket pair, in the right-to-left list.
// Picking one writes the subject itself into the field.
TEST_F(HeaderTest, EverySuggestedSubjectReadsAsItReadsAlone) {
  const char* names[] = {"Physics (Adv.) 2024.", "كيمياء Chem-2 (B)", "Nour نور 3"};
  subjects_.clear(); // the three alone, all in view
  for (int i = 0; i < 3; ++i)
    subjects_.push_back(subject("school-1", names[i], 10 + i));
  show();
  form_->courseNameEdit()->clear();
  form_->courseNameEdit()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(list()->isVisible());
  auto* view = qobject_cast<QAbstractItemView*>(list());
  ASSERT_NE(view, nullptr);
  for (const char* name : names)
    EXPECT_EQ(veskar::testing::readsAloneFault(view->viewport(), QString::fromUtf8(name)), "");
  emit form_->subjectCompleter()->activated(QString::fromUtf8(names[0]));
  EXPECT_EQ(form_->courseNameEdit()->text(), QString::fromUtf8(names[0]));
}

TEST_F(HeaderTest, ANewSubjectIsStoredOnceWhenTheFieldIsLeft) {
  show();
  form_->courseNameEdit()->setFocus();
  form_->courseNameEdit()->setText("  الفيزياء ");
  leaveSubject();
  ASSERT_EQ(adds_, 1);
  EXPECT_EQ(subjects_.back().name, "الفيزياء");
  EXPECT_EQ(subjects_.back().databaseId, "school-1");
  EXPECT_EQ(subjects_.back().id.size(), 36u);
  EXPECT_TRUE(form_->subjectNames().contains("الفيزياء"));
  form_->courseNameEdit()->setFocus();
  form_->courseNameEdit()->setText("الفيزياء  ");
  leaveSubject();
  form_->courseNameEdit()->setFocus();
  form_->courseNameEdit()->setText("   ");
  leaveSubject();
  EXPECT_EQ(adds_, 1);
}

TEST_F(HeaderTest, ClassIsReadOnlyAndNameEditsReportEveryKey) {
  show();
  EXPECT_TRUE(form_->classNameEdit()->isReadOnly());
  form_->classNameEdit()->setText("الصف الخامس");
  form_->classNameEdit()->setFocus();
  QTest::keyClicks(form_->classNameEdit(), "x");
  EXPECT_EQ(form_->classNameEdit()->text(), "الصف الخامس");
  EXPECT_EQ(changes_, 0);
  form_->examNameEdit()->setFocus();
  QTest::keyClicks(form_->examNameEdit(), "abc");
  EXPECT_EQ(changes_, 3);
}

TEST_F(HeaderTest, AStoreThatFailsShowsNothing) {
  failRead_ = true;
  show();
  EXPECT_TRUE(form_->subjectNames().isEmpty());
  failRead_ = false;
  failAdd_ = true;
  form_->courseNameEdit()->setFocus();
  form_->courseNameEdit()->setText("التاريخ");
  leaveSubject();
  EXPECT_EQ(adds_, 1);
  EXPECT_EQ(dialogs().count(), 0);
  EXPECT_EQ(form_->courseNameEdit()->text(), "التاريخ");
}

// Tab while the list shows leaves the field like any other way out: a new subject that
// is part of a known one ("علوم" in "العلوم") is stored.
TEST_F(HeaderTest, TabWhileTheListShowsStoresTheNewSubject) {
  show();
  typeInSubject("علوم");
  ASSERT_TRUE(list()->isVisible());
  EXPECT_EQ(offered(), QStringList{"العلوم"});
  press(Qt::Key_Tab);
  EXPECT_FALSE(form_->courseNameEdit()->hasFocus());
  EXPECT_FALSE(list()->isVisible());
  ASSERT_EQ(adds_, 1);
  EXPECT_EQ(subjects_.back().name, "علوم");
  EXPECT_EQ(form_->courseNameEdit()->text(), "علوم");
  EXPECT_TRUE(form_->subjectNames().contains("علوم"));
}

// Erasing the text while the field has the focus lists every subject, however it was
// erased.
TEST_F(HeaderTest, ErasingTheSubjectListsEverySubject) {
  show();
  const std::vector<std::function<void()>> erasers = {
      [&] {
        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
      },
      [&] {
        QTest::keyClick(list()->isVisible() ? list() : form_->courseNameEdit(), Qt::Key_A,
                        Qt::ControlModifier);
        press(Qt::Key_Delete);
      },
  };
  for (std::size_t i = 0; i < erasers.size(); ++i) {
    SCOPED_TRACE(i);
    form_->courseNameEdit()->clear();
    typeInSubject("ال");
    ASSERT_TRUE(list()->isVisible());
    ASSERT_EQ(offered(), (QStringList{"الرياضيات", "العلوم"}));
    erasers[i]();
    ASSERT_TRUE(form_->courseNameEdit()->text().isEmpty());
    EXPECT_TRUE(form_->courseNameEdit()->hasFocus());
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(offered(), (QStringList{"الرياضيات", "العلوم", "Math"}));
    EXPECT_EQ(reported_.back(), "");
  }
}

// The arrow keys write the highlighted name into the field; each name written is
// reported, so what the field shows after Escape is what the exam holds.
TEST_F(HeaderTest, ArrowsReportTheNameTheyWrite) {
  show();
  typeInSubject("ال");
  ASSERT_TRUE(list()->isVisible());
  press(Qt::Key_Down);
  EXPECT_EQ(form_->courseNameEdit()->text(), "الرياضيات");
  EXPECT_EQ(reported_.back(), "الرياضيات");
  press(Qt::Key_Down);
  EXPECT_EQ(reported_.back(), "العلوم");
  press(Qt::Key_Up);
  press(Qt::Key_Escape);
  EXPECT_FALSE(list()->isVisible());
  EXPECT_EQ(form_->courseNameEdit()->text(), "الرياضيات");
  EXPECT_EQ(reported_.back(), form_->courseNameEdit()->text());
  // Leaving stores nothing: the name is a known one.
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(adds_, 0);
}

// The fields' names keep their muted colour once the form is in the window (they are
// coloured before the form has a parent).
TEST_F(HeaderTest, FieldNamesStayMuted) {
  show();
  const QList<QLabel*> names = form_->findChildren<QLabel*>("fieldLabel");
  ASSERT_EQ(names.size(), 3);
  for (QLabel* name : names) {
    ASSERT_TRUE(name->isVisible());
    EXPECT_EQ(name->palette().color(QPalette::WindowText), SettingsTokens::textSecondary(nullptr))
        << name->text().toStdString();
  }
}

// The columns of `area` (in `shot`) that hold ink: pixels far from the area's commonest
// colour.
std::pair<int, int> headerInkColumns(const QImage& shot, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      ++counts[shot.pixel(x, y)];
  const QColor ground(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->first);
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor c(shot.pixel(x, y));
      if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
              std::abs(c.blue() - ground.blue()) >
          120) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

// On an English paper the form stands left to right: each field's name and text begin
// beside its badge, at the left, whatever the script of the text; back on an Arabic paper
// they begin at the right, beside the badge there. The paper's language may change while
// the form is shown.
TEST_F(HeaderTest, EachFieldFollowsTheDirectionOfItsForm) {
  show();
  window_->resize(900, 400);
  form_->examNameEdit()->setText(QStringLiteral("اختبار الفيزياء"));
  form_->courseNameEdit()->setText(QStringLiteral("Physics"));
  form_->classNameEdit()->setText(QStringLiteral("الصف الأول"));
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    form_->parentWidget()->setLayoutDirection(direction);
    QApplication::processEvents();
    if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(form_->grab().save(
          QString::fromLocal8Bit(dir) +
          QStringLiteral("/designer-header-form-%1.png").arg(direction == Qt::LeftToRight ? "en" : "ar")));
    }
    const QList<QFrame*> fields = form_->findChildren<QFrame*>("styledField");
    ASSERT_EQ(fields.size(), 3);
    for (QFrame* field : fields) {
      auto* edit = field->findChild<QLineEdit*>();
      auto* caption = field->findChild<QLabel*>("fieldLabel");
      QLabel* badge = nullptr;
      for (QLabel* label : field->findChildren<QLabel*>())
        if (label != caption) badge = label;
      ASSERT_TRUE(edit && caption && badge);
      SCOPED_TRACE(caption->text().toStdString());
      const QImage shot = field->grab().toImage();
      const bool ltr = direction == Qt::LeftToRight;
      EXPECT_EQ(badge->geometry().center().x() < field->width() / 2, ltr) << "the badge at the start";
      for (QWidget* part : {static_cast<QWidget*>(caption), static_cast<QWidget*>(edit)}) {
        const QRect area(part->mapTo(field, QPoint(0, 0)), part->size());
        const auto [first, last] = headerInkColumns(shot, area);
        ASSERT_GE(first, 0) << part->metaObject()->className();
        // Beside the badge: within a few pixels of the text's own start.
        const int gap = ltr ? first - badge->geometry().right() : badge->geometry().left() - last;
        EXPECT_GE(gap, 0) << part->metaObject()->className();
        EXPECT_LT(gap, 24) << part->metaObject()->className();
      }
    }
  }
}

} // namespace
