// The kit's shared views as a teacher sees them: labels that keep their colour inside a
// row drawn as a button, Qt's ticks and pop-ups in the theme, sheets whose heading and
// rows stand at the start, the one app bar, and the folders file dialogs open in.
#include "kit/services/app_theme.h"
#include "kit/ui/app_bar.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/choice_row.h"
#include "kit/ui/file_dialogs.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/mono_font.h"
#include "kit/ui/tag_chip.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/theme_look.h"
#include "support/painted_colour.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar::kit {
namespace {

using veskar::testing::paintsColour;

void installControlsTheme(bool dark) {
  installAppTheme(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  QApplication::processEvents();
}

QColor controlsRole(Argb ColorScheme::*role) {
  return AppTheme::current().color(role);
}

// A themed right-to-left page the views stand on.
struct ControlsPage {
  QFrame page;
  QVBoxLayout* column = new QVBoxLayout(&page);
  ControlsPage(int width = 500, int height = 400) {
    page.setObjectName("page");
    page.setAttribute(Qt::WA_StyledBackground);
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(width, height);
  }
  template <typename W>
  W* add(W* w) {
    column->addWidget(w);
    return w;
  }
  void show() {
    page.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::processEvents();
  }
};

// The horizontal middle of what `w` paints in `colour`, in its own coordinates (-1: none).
int paintedMiddle(QWidget* w, const QColor& colour) {
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal ratio = image.devicePixelRatio();
  int low = image.width(), high = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - colour.red()) <= 2 && std::abs(qGreen(p) - colour.green()) <= 2 &&
          std::abs(qBlue(p) - colour.blue()) <= 2) {
        low = std::min(low, x);
        high = std::max(high, x);
      }
    }
  return high < 0 ? -1 : static_cast<int>((low + high) / 2 / ratio);
}

// A choice's subtitle is muted and a tag beside its title keeps the tag's colour, though
// both stand inside a button, whose text colour is the title's.
TEST(ThemeControls, LabelsInsideARowDrawnAsAButtonKeepTheirColours) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installControlsTheme(dark);
    ControlsPage p;
    auto* row = p.add(new ChoiceRow(QIcon(), QStringLiteral("متابعة التصحيح المحفوظ"),
                                    QStringLiteral("٣٠ ورقة · آخر تعديل أمس")));
    const QColor blue(0x3B, 0x82, 0xF6);
    auto* tag = new TagChip(QStringLiteral("مُقترح"), blue);
    row->titleLine()->insertWidget(1, tag);
    // A label coloured before it was put into a button keeps its colour there too.
    auto* note = new QLabel(QStringLiteral("ملاحظة"));
    setLabelColor(note, &ColorScheme::error);
    auto* button = p.add(new QPushButton);
    (new QHBoxLayout(button))->addWidget(note);
    p.show();
    auto* subtitle = row->findChild<QWidget*>("choiceSubtitle");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(paintsColour(subtitle, controlsRole(&ColorScheme::onSurfaceVariant)));
    EXPECT_FALSE(paintsColour(subtitle, controlsRole(&ColorScheme::onSurface)));
    EXPECT_TRUE(paintsColour(row->findChild<QWidget*>("choiceTitle"), controlsRole(&ColorScheme::onSurface)));
    // The tag's tint is its colour; its words the shade of it that reads on the tint.
    const Argb tagGround = over(withOpacity(blue.rgba(), 0.12), AppTheme::current().scheme().surface);
    EXPECT_TRUE(
        paintsColour(tag->findChild<QWidget*>("tagChipLabel"), toQColor(readableOn(blue.rgba(), tagGround))));
    EXPECT_TRUE(paintsColour(note, controlsRole(&ColorScheme::error)));
  }
}

// Unticked check boxes and radio buttons show a 2 px outline in the muted text colour,
// ticked ones the primary colour, in both themes.
// A line field left at its default alignment stands at the start side of its own
// direction, its cursor there while it is empty, and follows that direction when it
// changes: polished on a right-to-left page, then moved into a form laid out left to
// right (an English paper's), then that form turned back. A field aligned on purpose
// keeps its own alignment throughout.
TEST(ThemeControls, ALineFieldStandsAtTheStartOfItsOwnDirection) {
  installControlsTheme(false);
  ControlsPage c;
  auto* form = c.add(new QWidget);
  auto* formColumn = new QVBoxLayout(form);
  auto* plain = c.add(new QLineEdit);
  auto* centred = c.add(new QLineEdit);
  centred->setAlignment(Qt::AlignCenter);
  c.show();
  const auto cursorSide = [](QLineEdit* field) {
    field->setFocus();
    QApplication::processEvents();
    const int x = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    return x > field->width() * 3 / 4 ? "right" : x < field->width() / 4 ? "left" : "middle";
  };
  c.page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&c.page));
  EXPECT_STREQ(cursorSide(plain), "right");
  formColumn->addWidget(plain);
  formColumn->addWidget(centred);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
    form->setLayoutDirection(direction);
    QApplication::processEvents();
    EXPECT_STREQ(cursorSide(plain), direction == Qt::LeftToRight ? "left" : "right");
    EXPECT_EQ(centred->alignment(), Qt::AlignCenter);
  }
  // Aligned by its owner since, the field keeps that alignment.
  plain->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  form->setLayoutDirection(Qt::RightToLeft);
  form->setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(plain->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
}

TEST(ThemeControls, CheckBoxesAndRadioButtonsTakeTheTheme) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installControlsTheme(dark);
    ControlsPage p;
    auto* off = p.add(new QCheckBox(QStringLiteral("أوافق على الشروط")));
    auto* on = p.add(new QCheckBox(QStringLiteral("أوافق على الشروط")));
    on->setChecked(true);
    auto* radioOff = p.add(new QRadioButton(QStringLiteral("قالب المدرسة")));
    auto* radioOn = p.add(new QRadioButton(QStringLiteral("قالب المعهد")));
    radioOn->setChecked(true);
    p.show();
    const QColor muted = controlsRole(&ColorScheme::onSurfaceVariant);
    const QColor primary = controlsRole(&ColorScheme::primary);
    EXPECT_TRUE(paintsColour(off, muted));
    EXPECT_FALSE(paintsColour(off, primary));
    EXPECT_TRUE(paintsColour(on, primary));
    EXPECT_TRUE(paintsColour(radioOff, muted));
    EXPECT_FALSE(paintsColour(radioOff, primary));
    EXPECT_TRUE(paintsColour(radioOn, primary));
  }
}

// A drop-down's item with a colour and weight of its own keeps them in the open list.
TEST(ThemeControls, APopUpItemKeepsItsOwnColour) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installControlsTheme(dark);
    ControlsPage p;
    auto* combo = p.add(new QComboBox);
    combo->addItems({QStringLiteral("الكل"), QStringLiteral("الصف الأول"), QStringLiteral("الصف الثاني")});
    QFont bold = combo->font();
    bold.setBold(true);
    combo->setItemData(0, bold, Qt::FontRole);
    const QColor primary = controlsRole(&ColorScheme::primary);
    combo->setItemData(0, primary, Qt::ForegroundRole);
    combo->setCurrentIndex(2);
    p.show();
    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Away from the pointer, so that no item is drawn as the one under it.
    list->setCurrentIndex(combo->model()->index(2, 0));
    list->scrollToTop();
    const QRect first = list->visualRect(combo->model()->index(0, 0));
    const QRect second = list->visualRect(combo->model()->index(1, 0));
    const QImage image = list->viewport()->grab().toImage();
    const auto paints = [&image](const QRect& rect, const QColor& colour) {
      const QImage part = image.copy(rect);
      for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
          const QColor c = part.pixelColor(x, y);
          if (std::abs(c.red() - colour.red()) <= 2 && std::abs(c.green() - colour.green()) <= 2 &&
              std::abs(c.blue() - colour.blue()) <= 2)
            return true;
        }
      return false;
    };
    EXPECT_TRUE(paints(first, primary));
    EXPECT_TRUE(paints(second, controlsRole(&ColorScheme::onSurface)));
    EXPECT_FALSE(paints(second, primary));
    combo->hidePopup();
  }
}

// A sheet's heading is one line cut with "…" at the sheet's width, and its rows stand at
// the start side (the right) under it.
TEST(ThemeControls, ASheetsHeadingIsCutAndItsRowsStandAtTheStart) {
  installControlsTheme(false);
  ControlsPage p(700, 600);
  p.show();
  const QString longTitle =
      QStringLiteral("إجراءات ") + QString(QStringLiteral("عبد الرحمن محمد الأحمد ")).repeated(12);
  QPushButton* row = nullptr;
  AppDialogRoute* route = showAppSheet<int>(
      &p.page,
      [&row](const DialogCloser<int>&) {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        row = new QPushButton(QStringLiteral("إعادة تسمية"));
        row->setProperty("variant", "text");
        row->setStyleSheet("QPushButton { padding: 12px 16px; }");
        setRowAtStart(row);
        column->addWidget(row);
        return list;
      },
      {}, longTitle);
  ASSERT_NE(route, nullptr);
  route->slideAnimation()->setCurrentTime(route->slideAnimation()->duration());
  QApplication::processEvents();
  auto* title = route->findChild<QLabel*>("appSheetTitle");
  ASSERT_NE(title, nullptr);
  // Cut with the kit's ellipsis ("..." where the face has no "…").
  EXPECT_NE(title->text(), longTitle);
  EXPECT_TRUE(title->text().endsWith(QStringLiteral("…")) || title->text().endsWith(QStringLiteral("...")))
      << title->text().toStdString();
  EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
  EXPECT_EQ(title->toolTip(), longTitle);
  EXPECT_EQ(title->property("fullText").toString(), longTitle);
  EXPECT_LE(route->panel()->width(), p.page.width());
  // The row's label stands in the start (right) half of the row.
  ASSERT_NE(row, nullptr);
  const int middle = paintedMiddle(row, wordsOf(controlsRole(&ColorScheme::primary)));
  ASSERT_GE(middle, 0);
  EXPECT_GT(middle, row->width() * 3 / 4) << middle << " of " << row->width();
  route->dismiss();
}

// The app bar: back at the start, actions at the end, the title in the bar's middle in
// 20 px bold; a long title is cut with "…".
TEST(ThemeControls, TheAppBarCentresItsTitle) {
  installControlsTheme(false);
  for (const int width : {1200, 1024, 420}) {
    SCOPED_TRACE(width);
    ControlsPage p(width, 300);
    auto* bar = p.add(new AppBar(QStringLiteral("قص الصورة")));
    auto* back = new QToolButton;
    back->setFixedSize(40, 40);
    bar->addLeading(back);
    auto* confirm = new QToolButton;
    confirm->setFixedSize(40, 40);
    auto* extra = new QToolButton;
    extra->setFixedSize(40, 40);
    bar->addAction(confirm);
    bar->addAction(extra);
    p.column->addStretch(1);
    p.show();
    LineClampLabel* title = bar->titleLabel();
    EXPECT_EQ(title->objectName(), "appBarTitle");
    EXPECT_EQ(QFontInfo(title->font()).pixelSize(), 20);
    EXPECT_TRUE(title->font().bold());
    EXPECT_GE(bar->height(), 56);
    // The back arrow at the right (start) edge, the actions at the left.
    EXPECT_GT(back->mapTo(bar, QPoint()).x(), bar->width() / 2);
    EXPECT_LT(confirm->mapTo(bar, QPoint()).x(), bar->width() / 2);
    const int middle = paintedMiddle(title, controlsRole(&ColorScheme::onSurface));
    ASSERT_GE(middle, 0);
    EXPECT_NEAR(title->mapTo(bar, QPoint(middle, 0)).x(), bar->width() / 2, 3);
  }
  ControlsPage narrow(360, 200);
  auto* bar = narrow.add(new AppBar(QString(QStringLiteral("امتحان الرياضيات النهائي ")).repeated(4)));
  narrow.show();
  EXPECT_TRUE(bar->titleLabel()->isElided());
}

// A file dialog opens in the folder it is given when it exists, else where the last one
// of the same kind was left, else in the user's Documents.
TEST(ThemeControls, FileDialogsOpenInDocumentsOrTheFolderLastUsedForTheirKind) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString sheets = fileDialogKind({"xlsx", "XLS"});
  EXPECT_EQ(sheets, fileDialogKind({"xls", "xlsx"}));
  const QString pictures = fileDialogKind({"png", "jpg"});
  const QString expectedFirst = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  EXPECT_EQ(fileDialogStartFolder(pictures), expectedFirst);
  EXPECT_EQ(fileDialogStartFolder(pictures, home.filePath("gone")), expectedFirst);
  EXPECT_EQ(fileDialogStartFolder(pictures, home.path()), home.path());

  ASSERT_TRUE(QDir(home.path()).mkpath("قوائم الطلاب"));
  const QString lists = home.filePath("قوائم الطلاب");
  rememberFileDialogFolder(sheets, lists + "/الصف الأول.xlsx");
  EXPECT_EQ(fileDialogStartFolder(sheets), lists);
  EXPECT_EQ(fileDialogStartFolder(pictures), expectedFirst) << "another kind keeps its own folder";
  rememberFileDialogFolder(folderDialogKind(), home.path());
  EXPECT_EQ(fileDialogStartFolder(folderDialogKind()), home.path());
  // A folder removed since is not opened.
  ASSERT_TRUE(QDir(lists).removeRecursively());
  EXPECT_EQ(fileDialogStartFolder(sheets), expectedFirst);
}

TEST(ThemeControls, EveryFileDialogOfTheProgramGoesThroughTheKit) {
  const QString own = QStringLiteral("/kit/ui/file_dialogs.");
  int files = 0;
  QStringList found;
  QDirIterator it(VESKAR_APP_SOURCE, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(own)) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    ++files;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].contains(QStringLiteral("QFileDialog")))
        found << path.mid(path.indexOf("/app/") + 1) + ":" + QString::number(i + 1);
  }
  EXPECT_GT(files, 100) << "the scan of " << VESKAR_APP_SOURCE << " read too few files";
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

// Paths are drawn in the monospace face the program carries, whatever the system has.
TEST(ThemeControls, PathsUseTheCarriedMonospaceFace) {
  const QFont font = monospaceFont(12);
  const QFontInfo shown(font);
  EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_TRUE(shown.fixedPitch());
  EXPECT_EQ(shown.pixelSize(), 12);
}

} // namespace
} // namespace veskar::kit
