// The check's own rules, each shown a window with one fault and a sound one.
#include "ring_rule.h"
#include "screen_check.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/button_spinner.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_view.h"
#include "kit/ui/keys_routes.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/whole_text_tooltip.h"
#include "support/drawn_order.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using veskar::testing::windowFaults;

// A button whose blue text is too faint on its blue: a contrast fault wherever it can be
// seen.
QPushButton* checkRulesFaintButton(QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8("إلغاء"), parent);
  button->setStyleSheet(
      "QPushButton { background: #1e4fb5; color: #2f5fc4; border: none; padding: 6px 16px; }");
  return button;
}

// A widget over the whole 400 × 300 window, stacked above what the layout holds.
template <typename Over>
Over* checkRulesOver(Over* over) {
  over->setGeometry(0, 0, 400, 300);
  over->raise();
  return over;
}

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

// A label in the colour the program gives it through its palette.
QLabel* checkRulesColouredLabel(QWidget* window, const QString& text, const QColor& colour) {
  auto* label = checkRulesLabel(window, text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// A button that paints its label itself, in its own font.
class CheckRulesOwnLabelButton : public QPushButton {
public:
  CheckRulesOwnLabelButton(const QString& label, QWidget* parent) : QPushButton(parent), label_(label) {
    setFixedSize(120, 40);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QColor(0x47, 0x55, 0x69));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, label_);
  }

private:
  QString label_;
};

// A frame holding a line of text on the theme's surface colour with rounded corners,
// drawn by its own style sheet; a card of the theme when `themeCard`.
void checkRulesCardLike(QWidget* window, bool themeCard) {
  auto* frame = new QFrame(window);
  frame->setObjectName("checkRulesCard");
  frame->setStyleSheet(
      QString(
          "QFrame#checkRulesCard { background-color: %1; border: 1px solid #d6dee8; border-radius: 14px; }")
          .arg(veskar::kit::cssColor(
              veskar::kit::AppTheme::current().color(&veskar::kit::ColorScheme::surface))));
  if (themeCard) frame->setProperty("card", true);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(new QLabel(QString::fromUtf8("الموقع الحالي"), frame));
  window->layout()->addWidget(frame);
}

QFont checkRulesBold(QWidget* w) {
  QFont font = w->font();
  font.setBold(true);
  font.setPixelSize(12);
  return font;
}

// The window's look without a rule for labels' colour or buttons' weight.
constexpr const char* kCheckRulesPlainSheet = "* { background: #ffffff; }";
// A rule for every label's colour and every button's weight, as an application style
// sheet may have: it takes the program's own colour and weight away.
constexpr const char* kCheckRulesOverridingSheet =
    "* { background: #ffffff; } QLabel { color: #1b1b1f; } QPushButton { color: #1b1b1f; font-weight: 500; }";

// A row drawn as a button holding a label: the label takes the button's text role
// (ButtonText) as its own, so a colour given to the window's text role (WindowText) is
// not the one it paints with. `before` colours the label before it enters the row.
void checkRulesRowWithLabel(QWidget* window, bool before, bool ownRole) {
  window->setStyleSheet(kCheckRulesPlainSheet);
  auto* row = new QPushButton(window);
  row->setFixedSize(320, 48);
  auto* line = new QHBoxLayout(row);
  auto* label = new QLabel(QString::fromUtf8("ملف بصيغة المنصة"));
  const auto colour = [&] {
    QPalette palette = label->palette();
    palette.setColor(ownRole ? label->foregroundRole() : QPalette::WindowText, QColor(0x47, 0x55, 0x69));
    label->setPalette(palette);
  };
  if (before) colour();
  line->addWidget(label);
  if (!before) colour();
  window->layout()->addWidget(row);
}

// A widget that paints one line of text itself, `width` wide, in `colour`; `elide` cuts
// the text with "…" to the room there is.
class CheckRulesPaintedLine : public QWidget {
public:
  CheckRulesPaintedLine(QWidget* parent, QColor colour, int width, bool elide)
      : QWidget(parent), colour_(colour), elide_(elide) {
    setFixedSize(width, 32);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(colour_);
    const QString text = QString::fromUtf8("عبد الرحمن بن عبد العزيز · الصف الثالث");
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter,
                     elide_ ? fontMetrics().elidedText(text, Qt::ElideRight, width()) : text);
  }

private:
  QColor colour_;
  bool elide_;
};

// A blue button named "round", `height` high, under its own style sheet `sheet`.
void checkRulesRoundButton(QWidget* window, const QString& sheet, int height) {
  auto* button = new QPushButton(QString::fromUtf8("إغلاق"), window);
  button->setObjectName("round");
  button->setStyleSheet(
      "QPushButton { background: #1e4fb5; color: #ffffff; border: none; padding: 0px 16px; } " + sheet);
  button->setFixedHeight(height);
  window->layout()->addWidget(button);
}

// A busy ring drawn as a fixed arc, 22 pixels across: it never turns.
class CheckRulesStillArc : public QWidget {
public:
  explicit CheckRulesStillArc(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }
  static void paintArc(QPainter& painter, const QRectF& box) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3B, 0x82, 0xF6), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintArc(painter, QRectF(rect()));
  }
};

// A button whose icon is a fixed arc, as a busy button's might be drawn once.
void checkRulesStillRingButton(QWidget* w) {
  QPixmap ring(16, 16);
  ring.fill(Qt::transparent);
  {
    QPainter painter(&ring);
    CheckRulesStillArc::paintArc(painter, QRectF(0, 0, 16, 16));
  }
  auto* button = new QPushButton(QIcon(ring), QString::fromUtf8("حفظ"), w);
  button->setIconSize(QSize(16, 16));
  w->layout()->addWidget(button);
}

// A line of text in a box lower than the line by as much as the line's empty leading
// above and below its glyphs: no more than a line may lose by the count of pixels, but the
// line is drawn from the top of its box, so its descenders ("ي", "ج") are cut.
void checkRulesLowLine(QWidget* window, bool low) {
  const QString text = QString::fromUtf8("ورقتان · المفتاح جاهز");
  auto* line = new veskar::kit::LineClampLabel(text, 1, window);
  const QFontMetrics metrics(line->font());
  const int leading = std::max(1, metrics.lineSpacing() - metrics.tightBoundingRect(text).height());
  line->setFixedHeight(line->heightForWidth(300) - (low ? leading : 0));
  window->layout()->addWidget(line);
  window->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// A dialog whose body stands in a scroll area of its own, of a height the body asked for
// before it had its width (a wrapped text measures itself narrow and tall then): the
// dialog is as tall as that, its texts stand in spare height. Without the scroll area the
// dialog's own scrolling measures the body at its width.
void checkRulesDialogOfBody(QWidget* window, bool ownScroll) {
  window->resize(400, 300);
  window->show();
  veskar::kit::showAppDialog<int>(window, [ownScroll](const veskar::kit::DialogCloser<int>&) -> QWidget* {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QString::fromUtf8("تحديث متوفر")));
    auto* text = new QLabel(QString::fromUtf8("يتوفّر الإصدار 1.2. هل تريد التحديث الآن؟"));
    text->setWordWrap(true);
    column->addWidget(text);
    if (!ownScroll) return body;
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    scroll->setMinimumHeight(body->sizeHint().height() + 48);
    return scroll;
  });
}

// A part of a fixed height `box` holding a frame that needs `least`: a layout too low for
// its parts gives them less than they need.
void checkRulesBoxOfFrame(QWidget* window, int box, int least) {
  auto* holder = new QWidget(window);
  holder->setFixedHeight(box);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  // Its least height is its hint's, as a text's or a button's is (an explicit minimum
  // Qt keeps, whatever the layout).
  class LeastHeightFrame : public QFrame {
  public:
    LeastHeightFrame(int least, QWidget* parent) : QFrame(parent), least_(least) {}
    QSize minimumSizeHint() const override { return {10, least_}; }
    QSize sizeHint() const override { return {10, least_}; }

  private:
    int least_;
  };
  column->addWidget(new LeastHeightFrame(least, holder));
  window->layout()->addWidget(holder);
  window->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// A one-line label 300 wide showing a class's name cut at `cutAt`, its whole name as
// tooltip.
void checkRulesCutLabel(QWidget* window, int cutAt) {
  const QString name = QString::fromUtf8("الصف الثاني المتوسط العام");
  auto* label = new QLabel(window);
  label->setFixedWidth(300);
  label->setText(veskar::kit::elided(name, label->fontMetrics(), cutAt, label));
  label->setToolTip(label->text() == name ? QString() : name);
  window->layout()->addWidget(label);
  window->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// A sheet whose list of a few rows stands under a block taller than the window (out of
// view as the sheet opens), or above it.
void checkRulesSheetWithList(QWidget* window, bool listFirst) {
  window->resize(400, 300);
  window->show();
  veskar::kit::showAppSheet<int>(window, [listFirst](const veskar::kit::DialogCloser<int>&) -> QWidget* {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* block = new QFrame;
    block->setMinimumHeight(500);
    auto* list = new QListWidget;
    list->addItems({QString::fromUtf8("الأول"), QString::fromUtf8("الثاني")});
    list->setFixedHeight(90);
    column->addWidget(listFirst ? static_cast<QWidget*>(list) : block);
    column->addWidget(listFirst ? static_cast<QWidget*>(block) : list);
    return body;
  });
}

// A list of `rows` rows inside a page that scrolls too when `pageScrolls`.
void checkRulesListInPage(QWidget* window, bool pageScrolls) {
  auto* page = new QScrollArea(window);
  page->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* list = new QScrollArea;
  list->setWidgetResizable(true);
  auto* rows = new QWidget;
  rows->setMinimumHeight(900);
  list->setWidget(rows);
  list->setFixedHeight(160);
  column->addWidget(list);
  if (pageScrolls) column->addSpacing(600);
  page->setWidget(content);
  window->layout()->addWidget(page);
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
       field->setToolTip(QString::fromUtf8("اسم الطالب")); // its own tooltip, not the whole text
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
                             "16px; } QPushButton:checked { background: #326fd1; color: #ffffff; }");
       w->layout()->addWidget(toggle);
     }},
    {"checked toggle blue on the accent", "contrast",
     [](QWidget* w) {
       auto* toggle = new QPushButton(QString::fromUtf8("المقرر"), w);
       toggle->setCheckable(true);
       toggle->setChecked(true);
       toggle->setStyleSheet("QPushButton { background: #ffffff; color: #1b1b1f; border: none; padding: 6px "
                             "16px; } QPushButton:checked { background: #326fd1; color: #3b82f6; }");
       w->layout()->addWidget(toggle);
     }},
    // What a person sees is judged, under a widget that paints nothing over it too; what
    // a shade, a window of its own or a scroll area's fold hides is not.
    {"faint text under a view that paints nothing there", "contrast",
     [](QWidget* w) {
       w->layout()->addWidget(checkRulesFaintButton(w));
       // (It lets the pointer through: a view that paints nothing takes no click either.)
       QWidget* view = checkRulesOver(new QWidget(w));
       view->setStyleSheet("background: transparent;");
       view->setAttribute(Qt::WA_TransparentForMouseEvents);
     }},
    {"faint text under a dialog's shade", "",
     [](QWidget* w) {
       w->layout()->addWidget(checkRulesFaintButton(w));
       // A dialog's shade covers the window as a route of the keys does.
       QFrame* shade = checkRulesOver(new QFrame(w));
       shade->setStyleSheet("QFrame { background: rgba(0, 0, 0, 138); }");
       veskar::kit::markKeysRoute(shade);
     }},
    {"faint text under a menu's window", "",
     [](QWidget* w) {
       QPushButton* button = checkRulesFaintButton(w);
       w->layout()->addWidget(button);
       auto* menu = new QMenu(w);
       menu->addAction(QString::fromUtf8("حذف المجلد ومحتوياته"));
       w->resize(400, 300);
       w->show();
       QApplication::processEvents();
       menu->popup(button->mapToGlobal(button->rect().center() - QPoint(20, 10)));
     }},
    {"faint text below a scroll area's fold", "",
     [](QWidget* w) {
       auto* area = new QScrollArea(w);
       area->setWidgetResizable(true);
       auto* content = new QWidget;
       auto* column = new QVBoxLayout(content);
       column->addSpacing(600);
       column->addWidget(checkRulesFaintButton(content));
       area->setWidget(content);
       w->layout()->addWidget(area);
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
    // A message reads in Arabic; Latin letters only spell what has no Arabic form.
    {"system reason in English", "latin",
     [](QWidget* w) {
       checkRulesLabel(w, QString::fromUtf8("فشل التصدير: Cannot write /home/teacher/النتائج.pdf: "
                                            "Permission denied"))
           ->setWordWrap(true);
     }},
    {"English message alone", "latin",
     [](QWidget* w) {
       auto* message = checkRulesLabel(w, "unknown error");
       message->setObjectName("appDialogMessage");
       message->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
     }},
    // What the teacher wrote may be in any language: a section's title is not a message.
    {"teacher's own Latin text", "",
     [](QWidget* w) {
       checkRulesLabel(w, "title of the first part")->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
     }},
    {"file names, paths, codes, formats and names", "",
     [](QWidget* w) {
       for (const char* text :
            {"تم حفظ الملف: كشف الدرجات 2024-06-01T10-00-00.pdf", "صدّر النتائج إلى ملف Excel أو CSV",
             "الرقم S-1024، الإصدار 1.4.2 (HTTP 404)", "مجلد الطباعة: ~/Documents/Veskar/print_1",
             "أغلق veskar.exe ثم أعد المحاولة", "اسم المدرسة: Al Noor International", "الإجابة الصحيحة: B"})
         checkRulesLabel(w, QString::fromUtf8(text))->setWordWrap(true);
     }},
    // Laid out left to right on purpose: a failure's technical details, a path.
    {"technical details left to right", "",
     [](QWidget* w) {
       auto* details = checkRulesLabel(w, "std::filesystem::filesystem_error: cannot create directories");
       details->setLayoutDirection(Qt::LeftToRight);
       details->setWordWrap(true);
     }},
    // The colour and font the program sets win over the style sheet's rules, or the
    // check names the widget: set before the window is shown or after it.
    {"label in its own colour", "",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesPlainSheet);
       checkRulesColouredLabel(w, QString::fromUtf8("إدارة المظهر ومواقع الملفات"), QColor(0x47, 0x55, 0x69));
     }},
    {"label colour taken by a rule", "colour",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesOverridingSheet);
       checkRulesColouredLabel(w, QString::fromUtf8("إدارة المظهر ومواقع الملفات"), QColor(0x47, 0x55, 0x69));
     }},
    {"label coloured once shown, under a rule", "colour",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesOverridingSheet);
       auto* label = checkRulesLabel(w, QString::fromUtf8("كلمة المرور غير صحيحة"));
       QTimer::singleShot(0, label, [label] {
         QPalette red = label->palette();
         red.setColor(QPalette::WindowText, QColor(0xDC, 0x26, 0x26));
         label->setPalette(red);
       });
     }},
    {"bold button", "",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesPlainSheet);
       auto* button = new QPushButton(QString::fromUtf8("تصحيح"), w);
       button->setFont(checkRulesBold(button));
       w->layout()->addWidget(button);
     }},
    {"button bold taken by a rule", "font",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesOverridingSheet);
       auto* button = new QPushButton(QString::fromUtf8("تصحيح"), w);
       button->setFont(checkRulesBold(button));
       w->layout()->addWidget(button);
     }},
    {"button painting its bold label, weight taken by a rule", "font",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesOverridingSheet);
       auto* button = new CheckRulesOwnLabelButton(QString::fromUtf8("تصحيح"), w);
       button->setAccessibleName(QString::fromUtf8("تصحيح")); // its label is painted, not its text
       button->setFont(checkRulesBold(button));
       w->layout()->addWidget(button);
     }},
    // A style sheet given after the widget's own colour or font, once it shows, that
    // re-polishes it: the check still knows the program's own.
    {"label recoloured by its parent's later style sheet", "colour",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesPlainSheet);
       checkRulesColouredLabel(w, QString::fromUtf8("إدارة المظهر ومواقع الملفات"), QColor(0x47, 0x55, 0x69));
       QTimer::singleShot(
           0, w, [w] { w->setStyleSheet(QString(kCheckRulesPlainSheet) + " QLabel { color: #111827; }"); });
     }},
    {"bold button thinned by its own later style sheet", "font",
     [](QWidget* w) {
       w->setStyleSheet(kCheckRulesPlainSheet);
       auto* button = new QPushButton(QString::fromUtf8("تصحيح"), w);
       button->setFont(checkRulesBold(button));
       w->layout()->addWidget(button);
       QTimer::singleShot(0, button,
                          [button] { button->setStyleSheet("QPushButton { font-weight: 500; }"); });
     }},
    // A label keeps its colour inside a row drawn as a button, coloured before it
    // entered the row or after.
    {"label in a row, coloured through its own text role", "",
     [](QWidget* w) { checkRulesRowWithLabel(w, false, true); }},
    {"label in a row, coloured as a window's text", "colour",
     [](QWidget* w) { checkRulesRowWithLabel(w, false, false); }},
    {"label coloured before it entered a row", "colour",
     [](QWidget* w) { checkRulesRowWithLabel(w, true, false); }},
    // Text a widget paints itself is read as any other: whole or elided, and readable.
    {"painted line elided in a readable colour", "",
     [](QWidget* w) {
       w->layout()->addWidget(new CheckRulesPaintedLine(w, QColor(0x47, 0x55, 0x69), 120, true));
     }},
    {"painted line in the hint colour", "contrast",
     [](QWidget* w) {
       w->layout()->addWidget(new CheckRulesPaintedLine(w, QColor(0x9c, 0xa3, 0xaf), 300, true));
     }},
    {"painted line cut by its side", "fit",
     [](QWidget* w) {
       w->layout()->addWidget(new CheckRulesPaintedLine(w, QColor(0x47, 0x55, 0x69), 120, false));
     }},
    {"field whose padding leaves no room for its line", "fit",
     [](QWidget* w) {
       auto* field = new QLineEdit(QString::fromUtf8("بحث"), w);
       field->setStyleSheet("QLineEdit { padding: 14px 8px; border: 1px solid #94a3b8; }");
       field->setFixedHeight(36);
       w->layout()->addWidget(field);
     }},
    {"wrapped label with a word wider than itself", "fit",
     [](QWidget* w) {
       auto* label = checkRulesLabel(w, QString::fromUtf8("تقرير_الفصل_الأول_لجميع_الصفوف_والشعب.xlsx"));
       label->setWordWrap(true);
       label->setFixedWidth(120);
     }},
    // A card drawn by a frame's own style sheet is none of the theme's: no shadow.
    {"frame drawn as a card of its own", "card", [](QWidget* w) { checkRulesCardLike(w, false); }},
    {"card of the theme", "", [](QWidget* w) { checkRulesCardLike(w, true); }},
    // Heights: a line cut at the bottom, a dialog taller than its content, a scroll
    // area inside a scroll area.
    {"line with the height its glyphs need", "", [](QWidget* w) { checkRulesLowLine(w, false); }},
    {"line losing its descenders", "fit", [](QWidget* w) { checkRulesLowLine(w, true); }},
    {"two lines set closer than the font's spacing, glyphs whole", "",
     [](QWidget* w) {
       auto* lines =
           new veskar::kit::LineClampLabel(QString::fromUtf8("الفصل الدراسي الثاني في مدرسة النور"), 2, w);
       // The theme's Arabic face, whose own spacing is far taller than 1.2 lines.
       QFont bold = veskar::kit::AppTheme::current().font(veskar::kit::TextStyle::titleSmall);
       bold.setPixelSize(13);
       bold.setBold(true);
       lines->setFont(bold);
       lines->setLineHeight(1.2);
       lines->setFixedWidth(120);
       w->layout()->addWidget(lines);
       w->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
     }},
    {"dialog as tall as its body", "", [](QWidget* w) { checkRulesDialogOfBody(w, false); }},
    {"dialog sized before its body had a width", "height",
     [](QWidget* w) { checkRulesDialogOfBody(w, true); }},
    {"list scrolling in a page that does not", "", [](QWidget* w) { checkRulesListInPage(w, false); }},
    {"list scrolling in a page that scrolls too", "nested",
     [](QWidget* w) { checkRulesListInPage(w, true); }},
    {"frame at its least height", "", [](QWidget* w) { checkRulesBoxOfFrame(w, 160, 150); }},
    {"frame pressed below its least height", "squeezed",
     [](QWidget* w) { checkRulesBoxOfFrame(w, 100, 150); }},
    {"name cut at the label's own width", "", [](QWidget* w) { checkRulesCutLabel(w, 300); }},
    {"name cut at a width narrower than its label", "fit", [](QWidget* w) { checkRulesCutLabel(w, 60); }},
    {"sheet opening with its list in view", "", [](QWidget* w) { checkRulesSheetWithList(w, true); }},
    {"sheet opening with its list below its fold", "list",
     [](QWidget* w) { checkRulesSheetWithList(w, false); }},
    {"warning while painting", "warning",
     [](QWidget*) { qWarning("QFont::setPointSize: Point size <= 0 (0)"); }},
    // Qt draws both corners of a side square when their radii are longer than the side.
    {"radius above half a button's height", "radius",
     [](QWidget* w) { checkRulesRoundButton(w, "QPushButton { border-radius: 20px; }", 37); }},
    {"radius of half a button's height", "",
     [](QWidget* w) { checkRulesRoundButton(w, "QPushButton { border-radius: 20px; }", 40); }},
    {"radius from the window's sheet by object name", "radius",
     [](QWidget* w) {
       w->setStyleSheet("* { background: #ffffff; color: #1b1b1f; } #round { border-radius: 20px; }");
       checkRulesRoundButton(w, "", 37);
     }},
    {"radius put back by a rule naming the button", "",
     [](QWidget* w) {
       checkRulesRoundButton(
           w, "QPushButton { border-radius: 20px; } QPushButton#round { border-radius: 8px; }", 37);
     }},
    {"radius of a state the button is not in", "",
     [](QWidget* w) { checkRulesRoundButton(w, "QPushButton:checked { border-radius: 20px; }", 37); }},
    {"left corners rounded beyond a bar's height", "radius",
     [](QWidget* w) {
       auto* bar = new QFrame(w);
       bar->setObjectName("bar");
       bar->setStyleSheet("#bar { background: #e0e7ff; border-top-left-radius: 24px; "
                          "border-bottom-left-radius: 24px; }");
       bar->setFixedHeight(40);
       w->layout()->addWidget(bar);
     }},
    // A name the school typed reads in its own order in a line of the program's words: set
    // in as it is, a Latin name's final sign takes the line's direction and stands at its
    // left (".Mr. Smith Jr"); as a user's run it stays at its end.
    {"Latin name with its period drawn at its left", "order",
     [](QWidget* w) { checkRulesLabel(w, QString::fromUtf8("الطالب: Mr. Smith Jr.")); }},
    {"file name with its extension drawn first", "order",
     [](QWidget* w) { checkRulesLabel(w, QString::fromUtf8("ورقة مصورة: 20240305.pdf")); }},
    {"Latin names as user's runs beside Arabic ones", "",
     [](QWidget* w) {
       using veskar::kit::userRun;
       checkRulesLabel(w, QString::fromUtf8("الطالب: ") + userRun("Mr. Smith Jr."));
       checkRulesLabel(w, QString::fromUtf8("الصف: ") + userRun("B-12.") + QString::fromUtf8("، ") +
                              userRun(QString::fromUtf8("الصف (أ)")));
       checkRulesLabel(w, QString::fromUtf8("ورقة مصورة: ") + userRun("20240305.pdf"));
       checkRulesLabel(w, QString::fromUtf8("أحمد محمد"));
     }},
    // A name that mixes Arabic with a Latin word and a bracket pair reads as it reads
    // alone: its pair split by an isolate of the Latin stretch alone, the ")" turns and
    // moves to the far end; a Latin-led name isolated by its Arabic word turns round.
    {"mixed name whose bracket pair is split", "order",
     [](QWidget* w) {
       using veskar::kit::ltrRun;
       checkRulesLabel(w, QString::fromUtf8("حذف «") + QChar(0x2068) + QString::fromUtf8("سلمى ") +
                              ltrRun(QStringLiteral("Brown-Lee (3")) + QStringLiteral(")") + QChar(0x2069) +
                              QString::fromUtf8("»"));
     }},
    {"Latin-led name turned round by its Arabic word", "order",
     [](QWidget* w) {
       checkRulesLabel(w, QString::fromUtf8("نقل ") + QChar(0x2067) + QString::fromUtf8("Omar عمر Said.") +
                              QChar(0x2069));
     }},
    {"mixed names as user's runs", "",
     [](QWidget* w) {
       using veskar::kit::userRun;
       for (const QString& name : veskar::testing::mixedNamesOfEveryShape())
         checkRulesLabel(w, QString::fromUtf8("حذف «") + userRun(name) + QString::fromUtf8("» نهائيًا"));
     }},
    // A busy ring turns: the kit's rings do, a fixed arc drawn by hand does not.
    {"ring drawn as a fixed arc", "ring",
     [](QWidget* w) { w->layout()->addWidget(new CheckRulesStillArc(w)); }},
    {"button whose icon is a fixed ring", "ring", checkRulesStillRingButton},
    {"the kit's turning ring", "",
     [](QWidget* w) { w->layout()->addWidget(new veskar::kit::BusyRing(22, w)); }},
    {"button turning the kit's ring", "",
     [](QWidget* w) {
       auto* button = new QPushButton(QString::fromUtf8("حفظ"), w);
       button->setIcon(veskar::kit::icon("save", Qt::white));
       w->layout()->addWidget(button);
       veskar::kit::ButtonSpinner::setSpinning(button, true);
     }},
    // The keys: Tab stops only on what runs, and reaches every button.
    {"symbol drawn as a button taking a stop", "keys",
     [](QWidget* w) {
       auto* symbol = new QToolButton(w);
       symbol->setIcon(veskar::kit::icon("description", Qt::blue));
       symbol->setAutoRaise(true);
       symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
       symbol->setFocusPolicy(Qt::TabFocus);
       w->layout()->addWidget(symbol);
     }},
    {"button with no name", "keys",
     [](QWidget* w) {
       auto* button = new QToolButton(w);
       button->setIcon(veskar::kit::icon("delete", Qt::red));
       button->setFocusPolicy(Qt::StrongFocus);
       w->layout()->addWidget(button);
     }},
    {"button Tab never reaches", "keys",
     [](QWidget* w) {
       auto* button = new QPushButton(QString::fromUtf8("حفظ"), w);
       button->setFocusPolicy(Qt::ClickFocus);
       w->layout()->addWidget(button);
     }},
    {"scroll area taking a stop around its buttons", "keys",
     [](QWidget* w) {
       auto* area = new QAbstractScrollArea(w);
       area->setFocusPolicy(Qt::StrongFocus);
       new QPushButton(QString::fromUtf8("حفظ"), area->viewport());
       w->layout()->addWidget(area);
     }},
    {"named buttons, a symbol and a scroll of text", "",
     [](QWidget* w) {
       auto* remove = new QToolButton(w);
       remove->setIcon(veskar::kit::icon("delete", Qt::red));
       remove->setToolTip(QString::fromUtf8("حذف"));
       w->layout()->addWidget(remove);
       w->layout()->addWidget(
           new veskar::kit::IconView(veskar::kit::IconName("description"), Qt::blue, 24, "kind", w));
       auto* area = new QScrollArea(w);
       area->setWidgetResizable(true);
       area->setWidget(new QLabel(QString::fromUtf8("نص")));
       w->layout()->addWidget(area);
       // A group of choices is one stop: Qt keeps Tab on the chosen one, the arrows move.
       auto* chosen = new QRadioButton(QString::fromUtf8("قياسي"), w);
       chosen->setChecked(true);
       auto* other = new QRadioButton(QString::fromUtf8("كبير"), w);
       other->setFocusPolicy(Qt::ClickFocus);
       w->layout()->addWidget(chosen);
       w->layout()->addWidget(other);
     }},
};

class CheckRules : public ::testing::TestWithParam<CheckRulesCase> {};

TEST_P(CheckRules, FindsTheFaultAndOnlyIt) {
  const CheckRulesCase& c = GetParam();
  // Each window is judged by its own style sheet alone, whatever theme the screens
  // before it installed.
  const QString applicationSheet = qApp->styleSheet();
  const QPalette applicationPalette = QApplication::palette();
  qApp->setStyleSheet(QString());
  QApplication::setPalette(veskar::kit::AppTheme::lightTheme().palette());
  const auto restore = qScopeGuard([&] {
    QApplication::setPalette(applicationPalette);
    qApp->setStyleSheet(applicationSheet);
  });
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

// A window checked before it is shown is judged as it will show.
TEST(CheckRules, JudgesTheTextOfAWindowNotShownYet) {
  const QString applicationSheet = qApp->styleSheet();
  qApp->setStyleSheet(QString());
  const auto restore = qScopeGuard([&] { qApp->setStyleSheet(applicationSheet); });
  QWidget window;
  window.setStyleSheet("background: #ffffff; color: #1b1b1f;");
  (new QVBoxLayout(&window))->addWidget(checkRulesFaintButton(&window));
  window.resize(400, 300);
  const QStringList faults = windowFaults(&window, "not shown yet");
  ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
  EXPECT_TRUE(faults.first().contains("[contrast]")) << faults.first().toStdString();
}

// The window narrows to 400 px under a dialog open in a wide one: content that keeps a
// width of its own beyond what a 400 px dialog holds is found in a wide window already,
// while the same width stated as the dialog's (which a narrower window shrinks) is sound.
TEST(CheckRules, FindsADialogWiderThanTheNarrowestWindow) {
  veskar::kit::installAppTheme(veskar::kit::AppTheme::lightTheme());
  for (const bool stated : {false, true}) {
    SCOPED_TRACE(stated ? "stated" : "its own minimum");
    auto window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    window->show();
    veskar::kit::showAppDialog<bool>(window.get(), [stated](const veskar::kit::DialogCloser<bool>& close) {
      auto* body = new QLabel(QString::fromUtf8("يبدو أن عملية مسح سابقة لهذا الامتحان توقفت قبل اكتمالها."));
      body->setObjectName("body");
      body->setWordWrap(true);
      if (stated)
        close.route->setStatedWidth(400);
      else
        body->setMinimumWidth(400);
      return body;
    });
    QApplication::processEvents();
    const QStringList faults = windowFaults(window.get(), "narrow").filter(QLatin1String("[narrow]"));
    if (stated) {
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      continue;
    }
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults.first().contains("QLabel#body") && faults.first().contains("needs 400)"))
        << faults.first().toStdString();
  }
}

// The application's sheet rounds the theme's chips by 20 px: a chip 40 px high is a pill,
// one 36 px high has square corners.
TEST(CheckRules, ReadsTheRadiusTheApplicationsSheetGivesAWidget) {
  veskar::kit::installAppTheme(veskar::kit::AppTheme::lightTheme());
  for (const int height : {40, 36}) {
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    auto* chip = new QPushButton(QString::fromUtf8("ممتاز"), window.get());
    chip->setObjectName("chip");
    chip->setProperty("chip", true);
    chip->setFixedHeight(height);
    column->addWidget(chip);
    column->addStretch(1);
    window->resize(400, 300);
    window->show();
    QApplication::processEvents();
    const QStringList faults = windowFaults(window.get(), "chip").filter(QLatin1String("[radius]"));
    EXPECT_EQ(faults.size(), height < 40 ? 1 : 0) << height << ": " << faults.join('\n').toStdString();
  }
}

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

// ---- the colours a screen stands on, under an installed theme ---------------------------

namespace {

using veskar::kit::AppTheme;

struct SurfaceRulesCase {
  const char* name;
  bool dark;
  const char* rule; // empty: the window is sound
  // Builds on `pane`, a pane in the theme's surface colour on the page of `window`.
  std::function<void(QWidget* window, QWidget* pane)> build;
};

QScrollArea* surfaceRulesScroll(QWidget* on, QWidget* content) {
  auto* area = new QScrollArea(on);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* column = new QVBoxLayout(content);
  column->addWidget(new QLabel(QString::fromUtf8("تحتاج مراجعة"), content));
  area->setWidget(content);
  on->layout()->addWidget(area);
  return area;
}

// A badge as the students tree paints one: a pill tinted with the colour, the text in it.
class SurfaceRulesBadge : public QWidget {
public:
  SurfaceRulesBadge(std::function<QColor(const QWidget*)> colour, QWidget* parent)
      : QWidget(parent), colour_(std::move(colour)) {
    setFixedSize(80, 24);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor fill = colour_(this);
    fill.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), 12, 12);
    p.setPen(colour_(this));
    p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("مكمل"));
  }

private:
  std::function<QColor(const QWidget*)> colour_;
};

void surfaceRulesAddBadge(QWidget* pane, std::function<QColor(const QWidget*)> colour) {
  pane->layout()->addWidget(new SurfaceRulesBadge(std::move(colour), pane));
}

QColor surfaceRulesShade(veskar::kit::Argb argb) {
  return QColor::fromRgba(argb);
}

// A status mark: a ring in `ring` around a symbol in `symbol` (an icon in a label), as
// the paper cards draw their badges.
void surfaceRulesMark(QWidget* pane, veskar::kit::Argb ring, veskar::kit::Argb symbol) {
  class Ring : public QWidget {
  public:
    Ring(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedSize(26, 26); }

  protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(colour_, 1.2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

  private:
    QColor colour_;
  };
  auto* circle = new Ring(QColor::fromRgba(ring), pane);
  auto* inside = new QHBoxLayout(circle);
  inside->setContentsMargins(5, 5, 5, 5);
  auto* icon = new QLabel(circle);
  icon->setPixmap(veskar::kit::icon("person_off", QColor::fromRgba(symbol), 16));
  inside->addWidget(icon);
  pane->layout()->addWidget(circle);
}

const SurfaceRulesCase kSurfaceRulesCases[] = {
    // Qt fills a scroll area's viewport and content with the window colour, the page's.
    {"scroll area on a dark pane", true, "",
     [](QWidget*, QWidget* pane) { surfaceRulesScroll(pane, new QWidget); }},
    {"scroll area on a light pane", false, "",
     [](QWidget*, QWidget* pane) { surfaceRulesScroll(pane, new QWidget); }},
    {"scroll area taking its content on screen", true, "",
     [](QWidget* window, QWidget* pane) {
       auto* area = surfaceRulesScroll(pane, new QWidget);
       window->show();
       QApplication::processEvents();
       area->setWidget(new QWidget);
     }},
    {"content a style sheet fills with the page colour", true, "surface",
     [](QWidget*, QWidget* pane) {
       auto* content = new QWidget;
       content->setObjectName("content");
       content->setStyleSheet("QWidget#content { background: #141619; }");
       surfaceRulesScroll(pane, content);
     }},
    {"viewport a style sheet fills with the page colour", false, "surface",
     [](QWidget*, QWidget* pane) {
       surfaceRulesScroll(pane, new QWidget)->setStyleSheet("QScrollArea { background: #ffffff; }");
     }},
    {"content of the page colour on the page", true, "",
     [](QWidget* window, QWidget*) {
       auto* content = new QWidget;
       content->setObjectName("content");
       content->setStyleSheet("QWidget#content { background: #141619; }");
       surfaceRulesScroll(window, content);
     }},
    {"content with a fill of its own", true, "",
     [](QWidget*, QWidget* pane) {
       auto* content = new QWidget;
       content->setObjectName("content");
       content->setStyleSheet("QWidget#content { background: #2d313a; }");
       surfaceRulesScroll(pane, content);
     }},
    {"badge in the light theme's status colours", false, "",
     [](QWidget*, QWidget* pane) {
       surfaceRulesAddBadge(pane, [](const QWidget*) { return surfaceRulesShade(0xFFDC2626); });
       surfaceRulesAddBadge(pane, [](const QWidget*) { return surfaceRulesShade(0xFF16A34A); });
     }},
    // The theme's own marks are judged by the colours stated for them: a tint or ring in
    // the shade their words take is a fault.
    {"badge tinted in the words' shade of the warning colour", false, "signal",
     [](QWidget*, QWidget* pane) {
       surfaceRulesAddBadge(pane, [](const QWidget*) {
         return veskar::kit::wordsOf(
             QColor::fromRgba(veskar::kit::StatusColors::warning(veskar::kit::Brightness::light)));
       });
     }},
    {"ring and symbol in the theme's primary colour", false, "",
     [](QWidget*, QWidget* pane) { surfaceRulesMark(pane, 0xFF3B82F6, 0xFF3B82F6); }},
    {"ring in the words' shade of the theme's primary colour", true, "signal",
     [](QWidget*, QWidget* pane) {
       surfaceRulesMark(pane, veskar::kit::ColorScheme::dark().words(0xFF3B82F6), 0xFF3B82F6);
     }},
    {"badge in the dark theme's error colour on the light theme", false, "status",
     [](QWidget*, QWidget* pane) {
       surfaceRulesAddBadge(pane, [](const QWidget*) { return surfaceRulesShade(0xFFF87171); });
     }},
    {"tint of the light theme's success colour on the dark theme", true, "status",
     [](QWidget*, QWidget* pane) {
       auto* tint = new QFrame(pane);
       tint->setObjectName("tint");
       tint->setStyleSheet("QFrame#tint { background: rgba(22, 163, 74, 36); border-radius: 8px; }");
       tint->setFixedSize(120, 32);
       pane->layout()->addWidget(tint);
     }},
    // A stated signal colour keeps itself on a ring, and on a symbol wherever it reads
    // (3:1) there; its darker or lighter text shade is for words.
    {"ring and symbol in the stated red", false, "",
     [](QWidget*, QWidget* pane) { surfaceRulesMark(pane, 0xFFF44336, 0xFFF44336); }},
    {"ring in the red's text shade", false, "signal",
     [](QWidget*, QWidget* pane) { surfaceRulesMark(pane, 0xFFB71C1C, 0xFFF44336); }},
    {"symbol in the red's text shade where the red reads", true, "signal",
     [](QWidget*, QWidget* pane) { surfaceRulesMark(pane, 0xFFF44336, 0xFFEF9A9A); }},
    {"symbol in the orange's text shade where the orange does not read", false, "",
     [](QWidget*, QWidget* pane) { surfaceRulesMark(pane, 0xFFFF9800, 0xFF92400E); }},
    // A list with a transparent background has a transparent window colour: its status
    // colours are the theme's all the same.
    {"badge coloured from a transparent list's palette", false, "",
     [](QWidget*, QWidget* pane) {
       auto* list = new QListView(pane);
       list->setStyleSheet("QListView { background: transparent; }");
       pane->layout()->addWidget(list);
       auto* badge = new SurfaceRulesBadge(
           [list](const QWidget*) { return veskar::kit::AppColors::errorOf(list->palette()); },
           list->viewport());
       badge->move(10, 10);
     }},
};

void PrintTo(const SurfaceRulesCase& c, std::ostream* out) {
  *out << c.name;
}

class SurfaceRules : public ::testing::TestWithParam<SurfaceRulesCase> {
protected:
  void SetUp() override {
    previousTheme_ = AppTheme::current();
    previousSheet_ = qApp->styleSheet();
    previousPalette_ = QApplication::palette();
  }
  void TearDown() override {
    AppTheme::setCurrent(previousTheme_);
    qApp->setStyleSheet(previousSheet_);
    QApplication::setPalette(previousPalette_);
  }

private:
  AppTheme previousTheme_ = AppTheme::darkTheme();
  QString previousSheet_;
  QPalette previousPalette_;
};

TEST_P(SurfaceRules, FindsTheFaultAndOnlyIt) {
  const SurfaceRulesCase& c = GetParam();
  const AppTheme theme = c.dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
  veskar::kit::installAppTheme(theme);
  auto window = std::make_unique<QWidget>();
  auto* column = new QVBoxLayout(window.get());
  auto* pane = new QFrame(window.get());
  pane->setObjectName("pane");
  pane->setStyleSheet(
      QString("QFrame#pane { background: %1; }").arg(veskar::kit::cssColor(theme.scheme().surface)));
  new QVBoxLayout(pane);
  column->addWidget(pane);
  c.build(window.get(), pane);
  window->resize(400, 300);
  window->show();
  QApplication::processEvents();
  QStringList faults = windowFaults(window.get(), c.name);
  // A badge's text painted too faint is the painted-text rule's, judged in the check rules.
  faults.removeIf([](const QString& f) { return f.contains(QString::fromUtf8("] paints «")); });
  const QString rule = QString::fromLatin1(c.rule);
  if (rule.isEmpty()) {
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    return;
  }
  ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
  EXPECT_TRUE(faults.first().contains("[" + rule + "]")) << faults.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Window, SurfaceRules, ::testing::ValuesIn(kSurfaceRulesCases),
                         [](const ::testing::TestParamInfo<SurfaceRulesCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// What counts as a ring to turn: an arc about the middle of a small box, at the sizes
// the program draws spinners; not a whole outlined circle, not a large figure, and none
// of the icon set's round arrows and clocks.
TEST(RingRule, TellsASpinnersArcFromCirclesAndRoundIcons) {
  // An arc as spinners draw it: a stroke of a tenth of the box (2 at least), inset by it.
  const auto arc = [](int side, int spanDegrees) {
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(2.0, side / 10.0);
    painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(pen, pen, side - 2 * pen, side - 2 * pen), 30 * 16, spanDegrees * 16);
    return picture;
  };
  for (const int side : {16, 20, 22, 32, 36, 64}) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(veskar::testing::showsArc(arc(side, 100)));
    EXPECT_TRUE(veskar::testing::showsArc(arc(side, 270)));
    EXPECT_FALSE(veskar::testing::showsArc(arc(side, 360))); // an outlined circle
  }
  EXPECT_FALSE(veskar::testing::showsArc(arc(104, 270))); // a figure's share, not a spinner
  // A round dot filling its box, on a ground of its own.
  QImage dot(12, 12, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::white);
  {
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x10, 0xB9, 0x81));
    painter.drawEllipse(QRectF(0, 0, 12, 12));
  }
  EXPECT_FALSE(veskar::testing::showsArc(dot));
  for (const char* name : {"refresh", "sync", "autorenew", "cached", "loop", "replay", "restore", "history",
                           "update", "rotate_left", "rotate_right", "data_usage", "timelapse", "pending",
                           "radio_button_unchecked", "hourglass_empty", "unfold_more", "circle"}) {
    for (const int side : {16, 18, 20, 24, 36}) {
      SCOPED_TRACE(::testing::Message() << name << " " << side);
      EXPECT_FALSE(
          veskar::testing::showsArc(veskar::kit::icon(name, Qt::black).pixmap(side, side).toImage()));
    }
  }
}

} // namespace
