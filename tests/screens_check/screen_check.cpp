#include "screen_check.h"

#include "card_look_rule.h"
#include "cut_short_rule.h"
#include "height_rules.h"
#include "keys_rule.h"
#include "radius_rule.h"
#include "shadow_check.h"
#include "shown_part.h"
#include "surface_rules.h"
#include "view_rules.h"

#include "kit/color_scheme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/focus_mark.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/whole_text_tooltip.h"
#include "latin_words_rule.h"
#include "names_order_rule.h"
#include "ring_rule.h"
#include "support/recording_device.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextItem>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace veskar::testing {

namespace {

// ---------------------------------------------------------------------------------
// Faults the check leaves out for now. Each entry: screen (part of the screen's name,
// empty for any), match (part of the fault's line: widget, text or colours), rule, why.
struct ScreenCheckSkip {
  const char* screen;
  const char* match;
  const char* rule;
  const char* why;
};

// Found by the check and left as they are, each for the reason given.
// (an entry reads {screen, match, rule, why})
const std::vector<ScreenCheckSkip> kStillOpen = {
    {"insights-item-analysis", "#questionCard", "contrast",
     "the item card's warning mark is a sign on the signal red, not words: it holds 3:1 (3.7:1), the "
     "measure for a mark"},
    {"designer-compact-busy", "«جارٍ التحضير للطباعة…»", "fit",
     "the busy print button's stated text ends in its own \"…\"; the button holds it whole"},
    {"start-screen", "#splashSubtitle", "contrast",
     "the start screen's stated look: its slightly transparent white subtitle over the primary blue "
     "fading to 80 % reads at about 3:1, under the product's name, for the two seconds of the start"},
};
// ---------------------------------------------------------------------------------

// ---- What the program set: the text colour and font of its widgets --------------------

// A widget's own text colour (per colour group) and font weight and size, as the program
// set them. A style sheet writes the colour and font it draws with into the widget's
// palette and font, so these are not read from the widget at check time: they are taken
// at each change of its palette or font but the style sheet's own. A style sheet's text
// colour comes with its placeholder colour, the same at half the opacity, which the
// program never sets so; its font is written while the widget is polished (from the
// polish event to the ChildPolished its parent hears), and Qt keeps the program's own
// font in a property for a widget under a style sheet of its own or its parents'.
struct OwnLook {
  QPointer<QWidget> widget;
  std::optional<QColor> colour[QPalette::NColorGroups];
  std::optional<int> weight;
  std::optional<int> pixelSize;
  bool polishing = false;
};

class OwnLookTracker : public QObject {
public:
  static OwnLookTracker& instance() {
    static auto* tracker = new OwnLookTracker(qApp);
    return *tracker;
  }
  // The look the program set on `w`; none when it set neither a text colour nor a font.
  const OwnLook* of(QWidget* w) const {
    const auto it = looks_.constFind(w);
    if (it == looks_.constEnd() || it->widget != w) return nullptr;
    return &*it;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Polish:
      entry(w).polishing = true;
      break;
    case QEvent::ChildPolished:
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
          child && looks_.contains(child))
        looks_[child].polishing = false;
      break;
    case QEvent::Show:
      if (auto it = looks_.find(w); it != looks_.end()) it->polishing = false;
      break;
    case QEvent::PaletteChange:
      takeColour(w);
      break;
    case QEvent::FontChange:
      if (auto it = looks_.find(w); it == looks_.end() || it->widget != w || !it->polishing) takeFont(w);
      break;
    default:
      break;
    }
    return false;
  }

private:
  using QObject::QObject;

  static bool isStyleSheetColour(const QPalette& palette, QPalette::ColorGroup group, const QColor& colour) {
    if (!palette.isBrushSet(group, QPalette::PlaceholderText)) return false;
    QColor placeholder = colour;
    placeholder.setAlpha((colour.alpha() + 1) / 2);
    return palette.color(group, QPalette::PlaceholderText) == placeholder;
  }

  // The text role whose colour the program set: the widget's own text role, else the
  // first text role it set. A label inside a button takes the button's text role
  // (ButtonText) as its own, and one coloured before it had a parent may have been given
  // the window's (WindowText): the colour set stays the program's, whichever role the
  // widget paints with.
  static QPalette::ColorRole setTextRole(const QWidget* w, QPalette::ColorGroup group) {
    const QPalette& palette = w->palette();
    if (palette.isBrushSet(group, w->foregroundRole())) return w->foregroundRole();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      if (palette.isBrushSet(group, role)) return role;
    return w->foregroundRole();
  }

  void takeColour(QWidget* w) {
    const QPalette& palette = w->palette();
    if (!w->testAttribute(Qt::WA_SetPalette) && !looks_.contains(w)) return;
    OwnLook& look = entry(w);
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
      const auto group = static_cast<QPalette::ColorGroup>(g);
      const QPalette::ColorRole role = setTextRole(w, group);
      if (!w->testAttribute(Qt::WA_SetPalette) || !palette.isBrushSet(group, role)) {
        look.colour[g].reset();
        continue;
      }
      const QColor colour = palette.color(group, role);
      if (!isStyleSheetColour(palette, group, colour)) look.colour[g] = colour;
    }
  }

  void takeFont(QWidget* w) {
    if (!w->testAttribute(Qt::WA_SetFont) && !looks_.contains(w)) return;
    OwnLook& look = entry(w);
    look.weight.reset();
    look.pixelSize.reset();
    if (!w->testAttribute(Qt::WA_SetFont)) return;
    const QVariant kept = w->property("_q_styleSheetWidgetFont");
    const QFont font =
        w->style() != QApplication::style() && kept.isValid() ? kept.value<QFont>() : w->font();
    // A font the theme gave the widget (a button's weight, a named text style) is the
    // theme's, not the program's.
    const QVariant theme = w->property("themeFont");
    if (theme.isValid() && theme.value<QFont>().weight() == font.weight() &&
        theme.value<QFont>().pixelSize() == font.pixelSize())
      return;
    if (font.resolveMask() & QFont::WeightResolved) look.weight = font.weight();
    if ((font.resolveMask() & QFont::SizeResolved) && font.pixelSize() > 0) look.pixelSize = font.pixelSize();
  }

  OwnLook& entry(QWidget* w) {
    // Looks of widgets gone are let go of now and then (before a reference is taken:
    // erasing moves the hash's entries).
    if (looks_.size() >= purgeAt_ && !looks_.contains(w)) {
      purge();
      purgeAt_ = std::max<qsizetype>(4096, 2 * looks_.size());
    }
    OwnLook& look = looks_[w];
    if (look.widget != w) {
      look = OwnLook{};
      look.widget = w;
    }
    return look;
  }

  void purge() {
    for (auto it = looks_.begin(); it != looks_.end();)
      it = it->widget.isNull() ? looks_.erase(it) : std::next(it);
  }

  QHash<QWidget*, OwnLook> looks_;
  qsizetype purgeAt_ = 4096;
};

QMutex screenCheckMutex;
QStringList screenCheckWarnings;
QtMessageHandler screenCheckPrevious = nullptr;

void screenCheckHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The offscreen platform's notices of what it cannot do are not the program's.
  const bool platformNotice = message.startsWith(QLatin1String("This plugin does not support"));
  if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !platformNotice) {
    QMutexLocker lock(&screenCheckMutex);
    screenCheckWarnings << message;
  }
  if (screenCheckPrevious) screenCheckPrevious(type, context, message);
}

// Installed before any test runs; each test starts with no warnings.
class ScreenCheckWarningsListener : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    if (qApp) qApp->installEventFilter(&OwnLookTracker::instance());
  }
  void OnTestStart(const ::testing::TestInfo&) override { takeQtWarnings(); }
};

[[maybe_unused]] const bool screenCheckInstalled = [] {
  screenCheckPrevious = qInstallMessageHandler(screenCheckHandler);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenCheckWarningsListener);
  return true;
}();

bool isArabicLetter(QChar c) {
  const ushort u = c.unicode();
  return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF) ||
         (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
}
bool hasArabic(const QString& text) {
  return std::any_of(text.begin(), text.end(), isArabicLetter);
}
bool hasLatinLetter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

QString plainText(const QString& text, Qt::TextFormat format) {
  if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
    return QTextDocumentFragment::fromHtml(text).toPlainText();
  return text;
}

// A button's text as shown: the mnemonic marker dropped.
QString shownButtonText(const QString& text) {
  QString out = text;
  out.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  out.remove(QLatin1Char('&'));
  out.replace(QChar(0xE000), QLatin1Char('&'));
  return out;
}

// The widget's own text, as a person reads it; empty for widgets without text.
QString widgetText(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return plainText(label->text(), label->textFormat());
  if (auto* clamp = qobject_cast<const kit::LineClampLabel*>(w)) return clamp->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return shownButtonText(button->text());
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    if (edit->echoMode() != QLineEdit::Normal) return {};
    return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
  }
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
  return {};
}

QString describe(const QWidget* w) {
  QString name = w->objectName().isEmpty()
                     ? QString::fromLatin1(w->metaObject()->className())
                     : QString::fromLatin1(w->metaObject()->className()) + "#" + w->objectName();
  QString text = widgetText(w).simplified();
  if (text.size() > 60) text = text.left(57) + "...";
  if (!text.isEmpty()) name += QString::fromUtf8(" «%1»").arg(text);
  for (const QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
    if (up->objectName().isEmpty() || up->objectName().startsWith("qt_")) continue;
    name += " in #" + up->objectName();
    break;
  }
  return name;
}

// ---- Rule 1: the text fits ---------------------------------------------------------

bool losesInkAtTopOrBottom(const QWidget* w);

// Whether a text that needs `need` px of height and has `has` is cut: short of more
// than a line's empty leading above and below its glyphs, or short at all and a glyph
// of `w` as painted reaches past its box (a line drawn from the top of a box too low
// for it loses its descenders, however little it is short of).
bool isShortOfHeight(const QWidget* w, const QFontMetrics& metrics, const QString& text, int need, int has) {
  if (has >= need) return false;
  const int ink = metrics.tightBoundingRect(text.section('\n', 0, 0)).height();
  return need - has > std::max(1, metrics.lineSpacing() - ink) || losesInkAtTopOrBottom(w);
}

// Why `w`'s text does not fit, or empty.
QString textFitFault(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
    // Qt's own measure of the text shown: a label that cuts its text itself may ask
    // for the room of the whole text.
    const QSize need = label->QLabel::sizeHint();
    if (label->wordWrap()) {
      // A word wider than the label cannot wrap: its side is cut.
      const int word = label->QLabel::minimumSizeHint().width();
      if (word > label->width() + 1)
        return QString("a word needs %1 px, has %2").arg(word).arg(label->width());
      const int h = label->heightForWidth(label->width());
      if (isShortOfHeight(w, label->fontMetrics(), widgetText(w), h, label->height()))
        return QString("needs %1 px of height at width %2, has %3")
            .arg(h)
            .arg(label->width())
            .arg(label->height());
      return {};
    }
    // A label holding one line of text has the text's width plus its margins as hint.
    if (need.width() > label->width() + 1)
      return QString("needs %1 px, has %2").arg(need.width()).arg(label->width());
    const int lineHeight = label->fontMetrics().height();
    if (isShortOfHeight(w, label->fontMetrics(), widgetText(w), lineHeight, label->contentsRect().height()))
      return QString("a line is %1 px high, has %2").arg(lineHeight).arg(label->contentsRect().height());
    return {};
  }
  if (auto* clamp = qobject_cast<const kit::LineClampLabel*>(w)) {
    if (clamp->text().isEmpty()) return {};
    if (clamp->isElided() && clamp->toolTip() != clamp->text())
      return "cut short without its full text as tooltip";
    const int h = clamp->heightForWidth(clamp->width());
    // Lines set closer than the font's own spacing may hold glyphs taller than themselves.
    const int lines = std::max<qsizetype>(1, clamp->shownLines().size());
    if (h < lines * clamp->fontMetrics().height() && losesInkAtTopOrBottom(w))
      return QString("its lines are %1 px apart, closer than its glyphs need, and cut").arg(h / lines);
    if (isShortOfHeight(w, clamp->fontMetrics(), clamp->text(), h, clamp->height()))
      return QString("needs %1 px of height at width %2, has %3")
          .arg(h)
          .arg(clamp->width())
          .arg(clamp->height());
    return {};
  }
  if (auto* button = qobject_cast<const QPushButton*>(w)) {
    const QString text = shownButtonText(button->text());
    if (text.isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button->menu()) option.features |= QStyleOptionButton::HasMenu;
    // A text cut short by the program shows its whole text as tooltip.
    if (text.contains(QChar(0x2026)) && button->toolTip().isEmpty())
      return "cut short without its full text as tooltip";
    // The style draws the icon and the text inside the button's contents (within its
    // border and padding) and clips a text that does not fit there: a label one letter
    // too wide loses its last letters.
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int need = button->fontMetrics()
                   .boundingRect(contents, Qt::AlignCenter | Qt::TextShowMnemonic, button->text())
                   .width();
    if (!button->icon().isNull()) need += button->iconSize().width() + 4;
    // A button of the program's own at least as wide as it asks to be paints its text
    // in its own room.
    const bool ownRoom =
        typeid(*button) != typeid(QPushButton) && button->width() + 2 >= button->sizeHint().width();
    if (ownRoom) return {};
    if (need > contents.width()) return QString("needs %1 px, has %2").arg(need).arg(contents.width());
    if (isShortOfHeight(w, button->fontMetrics(), text, button->fontMetrics().height(), contents.height()))
      return QString("a line is %1 px high, has %2")
          .arg(button->fontMetrics().height())
          .arg(contents.height());
    return {};
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    // Qt's own buttons size themselves to their text; a button of the program's own
    // lays its text out in its own way, in labels checked on their own.
    if (!QByteArray(button->metaObject()->className()).startsWith('Q')) return {};
    if (shownButtonText(button->text()).isEmpty()) return {};
    if (auto* tool = qobject_cast<const QToolButton*>(w);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
      return {};
    const QSize need = button->sizeHint();
    if (need.width() > button->width() + 1)
      return QString("needs %1 px, has %2").arg(need.width()).arg(button->width());
    return {};
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    const QString text = widgetText(w);
    if (text.isEmpty()) return {};
    const int room = veskar::kit::fieldTextRoom(edit);
    const int need = edit->fontMetrics().horizontalAdvance(text) + 4; // the field's own side margins
    // A field scrolls a text longer than itself; it must then show the whole text as its tooltip.
    if (need > room + 1 && edit->toolTip() != text) return QString("needs %1 px, has %2").arg(need).arg(room);
    // The field clips its text to its contents, within its frame, padding and margins.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    const int line = edit->fontMetrics().height();
    if (isShortOfHeight(w, edit->fontMetrics(), text, line, contents.height()))
      return QString("a line is %1 px high, has %2").arg(line).arg(contents.height());
    return {};
  }
  if (auto* combo = qobject_cast<const QComboBox*>(w)) {
    const QString text = combo->currentText();
    if (text.isEmpty()) return {};
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = text;
    const QRect room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int need = combo->fontMetrics().horizontalAdvance(text);
    if (!combo->itemIcon(combo->currentIndex()).isNull()) need += combo->iconSize().width() + 4;
    if (need > room.width() + 1) return QString("needs %1 px, has %2").arg(need).arg(room.width());
    return {};
  }
  return {};
}

// ---- Rule 2: inside its window, or within its scroll area's reach --------------------

bool isScrollAreaPart(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent) : nullptr;
  if (!area) return false;
  return w != area->viewport(); // scroll bars, corner and their containers are the area's own
}

QString placeFault(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (!parent || w->isWindow() || w->width() <= 0 || w->height() <= 0) return {};
  if (isScrollAreaPart(w) || qobject_cast<const QScrollBar*>(w)) return {};
  if (qobject_cast<const QTabBar*>(parent)) return {}; // a tab bar scrolls its own tabs
  if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
      area && parent == area->viewport()) {
    // Content of a scroll area: reachable as far as the scroll bars allow.
    auto* scroll = qobject_cast<const QScrollArea*>(area);
    if (!scroll || scroll->widget() != w) return {};
    const QSize room = area->viewport()->size();
    if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && w->width() > room.width() + 1)
      return QString("is %1 px wide in a scroll area %2 px wide that does not scroll sideways")
          .arg(w->width())
          .arg(room.width());
    // A page that scrolls down, laid out to the area's width, that still needs more: its
    // widest part pushes the screen sideways, out of the window until scrolled (a strip
    // that scrolls only sideways is meant to).
    if (scroll->widgetResizable() && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        area->horizontalScrollBar()->isVisible() && w->width() > room.width() + 1)
      return QString("is %1 px wide in a scroll area %2 px wide that fits its content to its width: "
                     "the screen scrolls sideways")
          .arg(w->width())
          .arg(room.width());
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && w->height() > room.height() + 1)
      return QString("is %1 px high in a scroll area %2 px high that does not scroll down")
          .arg(w->height())
          .arg(room.height());
    return {};
  }
  const QRect inside = parent->rect().adjusted(-1, -1, 1, 1);
  if (!inside.contains(w->geometry()))
    return QString("lies at %1,%2 %3x%4, outside its parent %5 (%6x%7)")
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height())
        .arg(QString::fromLatin1(parent->metaObject()->className()))
        .arg(parent->width())
        .arg(parent->height());
  return {};
}

// ---- Rule 2b: a dialog in the narrowest window ------------------------------------------

// The window narrows to 400 px, whatever dialog stands in it; a dialog or sheet then
// takes the whole width. One whose layout needs more cuts its content at the side. The
// panel's least width is read as it stands, at any window size (a dialog opened wide
// and narrowed keeps its content): content that lays itself out anew when narrow holds
// no more than its narrow arrangement needs.
constexpr int kNarrowestWindow = 400;

// The least width `w` takes: its own minimum, else its layout's or its size hint's.
int leastWidth(const QWidget* w) {
  if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return w->minimumWidth();
  return std::max(w->minimumWidth(), w->minimumSizeHint().width());
}

QString narrowFault(const QWidget* w) {
  auto* route = qobject_cast<const kit::AppDialogRoute*>(w->parentWidget());
  if (route == nullptr || route->panel() != w || w->layout() == nullptr) return {};
  const int need = w->layout()->minimumSize().width();
  if (need <= kNarrowestWindow + 1) return {};
  // What asks for the width: the innermost part that alone needs more than the panel's
  // room inside its padding.
  const QMargins padding = w->layout()->contentsMargins();
  const int room = kNarrowestWindow - padding.left() - padding.right();
  const QWidget* widest = nullptr;
  int widestDepth = -1;
  for (const QWidget* child : w->findChildren<QWidget*>()) {
    if (!child->isVisibleTo(w) || leastWidth(child) <= room) continue;
    int depth = 0;
    for (const QWidget* up = child; up != w; up = up->parentWidget())
      ++depth;
    if (depth > widestDepth) widest = child, widestDepth = depth;
  }
  QString why =
      QString("needs %1 px across; a window %2 px wide gives it %2").arg(need).arg(kNarrowestWindow);
  if (widest != nullptr) why += QString(" (%1 needs %2)").arg(describe(widest)).arg(leastWidth(widest));
  return why;
}

// ---- Rule 3: contrast -----------------------------------------------------------------

// WCAG 2.1 contrast of two colours, by the kit's own measure (alpha left out).
double contrast(QRgb a, QRgb b) {
  return veskar::kit::contrastRatio(a | 0xFF000000u, b | 0xFF000000u);
}

bool isLargeText(const QFont& font) {
  double points = font.pointSizeF();
  if (points <= 0) points = font.pixelSize() * 72.0 / 96.0;
  return points >= 18 || (points >= 14 && font.bold());
}

// The most frequent colour of the ring of pixels just outside `rect` in the picture:
// what lies behind a widget that paints a fill of its own, seen through or not. The ring
// is four pixels wide, so that a one-pixel line along one side (a bar's top rule over a
// tab) does not pass for the ground.
QRgb colourAround(const QImage& picture, const QRect& rect) {
  QHash<QRgb, int> counts;
  const QRect ring = rect.adjusted(-4, -4, 4, 4);
  for (int y = ring.top(); y <= ring.bottom(); ++y)
    for (int x = ring.left(); x <= ring.right(); ++x)
      if (!rect.contains(x, y) && picture.rect().contains(x, y)) ++counts[picture.pixel(x, y) | 0xFF000000u];
  QRgb out = qRgb(255, 255, 255);
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), out = it.key();
  return out;
}

// Drawn three times as large, a thin glyph (a lone digit zero) still has a core of
// full ink.
constexpr int kGlyphScale = 3;

// A button's text as painted, read from its pixels: the button is drawn twice over
// `behind` (the colour around it in the window), with its text and without (its icon
// left out of both, so that nothing else moves), and the pixels that differ are the
// glyphs. What the text sits on is the most frequent colour of the button drawn
// without it; the glyph pixel that stands out most from it is a glyph's solid core,
// its colour the text's (the glyphs' edges blend into what is under them). Used where
// the palette does not show the text's colour: a checked toggle, whose style sheet's
// checked rule paints it (white on the accent), and a button of the program's own
// that paints its text itself. None when the text leaves no pixel of its own.
std::optional<std::pair<QRgb, QRgb>> paintedButtonText(const QAbstractButton* button, QRgb behind,
                                                       const QRect& box) {
  auto* w = const_cast<QAbstractButton*>(button);
  const QString text = w->text();
  const QIcon icon = w->icon();
  const auto paint = [&](const QString& shown) {
    w->setText(shown);
    QImage image(w->size() * kGlyphScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(kGlyphScale);
    image.fill(behind);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  };
  const QSignalBlocker quiet(w);
  if (!icon.isNull()) w->setIcon(QIcon());
  const QImage with = paint(text);
  const QImage without = paint(QString());
  w->setText(text);
  if (!icon.isNull()) w->setIcon(icon);
  // What the text sits on: the most frequent colour of the button drawn without it.
  const QRect inside = QRect(box.topLeft() * kGlyphScale, box.size() * kGlyphScale).intersected(with.rect());
  QHash<QRgb, int> counts;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const QRgb* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x)
      ++counts[b[x] | 0xFF000000u];
  }
  if (counts.isEmpty()) return std::nullopt;
  const QRgb under =
      std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](const auto& l, const auto& r) {
        return l.second < r.second;
      })->first;
  std::optional<std::pair<QRgb, QRgb>> out;
  double most = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (a[x] == b[x]) continue;
      const double c = contrast(a[x], under);
      if (c > most) most = c, out = std::pair{a[x] | 0xFF000000u, under};
    }
  }
  return out;
}

// The text's colour is the one its widget gives the painter (its palette, which style
// sheets set too); the colour behind it is the most frequent colour of the widget's box
// in the painted window, whatever lies behind: a fill, a card or the page. A checked
// toggle's text and the text a button paints itself are read from their glyphs (above).
// Text on view under a dialog's shade, a page laid over it or a window of its own is not
// there to be read.
QString contrastFault(const QWidget* w, const QImage& picture, QWidget* window, Covers& covers) {
  if (!w->isEnabled()) return {};
  const QString text = widgetText(w);
  if (text.trimmed().isEmpty()) return {};
  if (auto* edit = qobject_cast<const QLineEdit*>(w); edit && edit->text().isEmpty()) return {}; // a hint
  // Only the part on view: a scroll area's content below its fold shows nothing there.
  const QRect shown = shownPart(w, window);
  if (covers.cover(w, shown)) return {};
  const QPoint offset = w->mapTo(window, QPoint(0, 0));
  const QRect box = w->contentsRect().translated(offset).intersected(shown).intersected(picture.rect());
  if (box.width() < 4 || box.height() < 4) return {};
  QHash<QRgb, int> counts;
  const int step = std::max(1, static_cast<int>(std::sqrt(box.width() * box.height() / 6000.0)));
  for (int y = box.top(); y <= box.bottom(); y += step) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = box.left(); x <= box.right(); x += step)
      ++counts[line[x] | 0xFF000000u];
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), background = it.key();
  QColor asked = w->palette().color(QPalette::Active, w->foregroundRole());
  auto* button = qobject_cast<const QAbstractButton*>(w);
  const bool ownPainting = button && !QByteArray(button->metaObject()->className()).startsWith('Q');
  if (button && ((button->isCheckable() && button->isChecked()) || ownPainting)) {
    // Its glyphs read whole: a row half under a list's fold paints its text as any other,
    // and the few rows of ink on view would be only the glyphs' blended edges.
    if (const auto seen =
            paintedButtonText(button, colourAround(picture, QRect(offset, w->size())), w->contentsRect())) {
      asked = QColor(seen->first);
      background = seen->second;
    }
  }
  const double measured = contrast(asked.rgb(), background);
  const double needed = isLargeText(w->font()) ? 3.0 : 4.5;
  if (measured + 1e-6 >= needed) return {};
  return QString("contrast %1:1 (text %2 on %3), needs %4:1")
      .arg(measured, 0, 'f', 2)
      .arg(asked.name(), QColor(background).name())
      .arg(needed, 0, 'f', 1);
}

// ---- Rule 5: right to left --------------------------------------------------------------

Qt::Alignment widgetAlignment(const QWidget* w, bool* known) {
  *known = true;
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->alignment();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->alignment();
  *known = false;
  return {};
}

bool isRichLabel(const QLabel* label) {
  return label->textFormat() == Qt::RichText ||
         (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString directionFault(const QWidget* w) {
  const QString text = widgetText(w);
  if (text.isEmpty()) return {};
  const bool arabic = hasArabic(text);
  const bool rightToLeft = arabic || (!hasLatinLetter(text) && w->layoutDirection() == Qt::RightToLeft);
  if (rightToLeft) {
    static const QString forward = QString::fromUtf8(">›❯▸▶►〉");
    for (QChar c : text)
      if (forward.contains(c)) return QString("chevron '%1' points left to right").arg(c);
    static const QStringList backWords = {QString::fromUtf8("رجوع"), QString::fromUtf8("عودة"),
                                          QString::fromUtf8("العودة"), QString::fromUtf8("السابق")};
    const bool back = std::any_of(backWords.begin(), backWords.end(),
                                  [&](const QString& word) { return text.contains(word); });
    if (text.contains(QChar(0x2192)) && !back) return QString::fromUtf8("arrow '→' points left to right");
    if (text.contains(QChar(0x2190)) && back)
      return QString::fromUtf8("back arrow '←' points the left-to-right way");
  }
  bool known = false;
  const Qt::Alignment alignment = widgetAlignment(w, &known);
  if (!known) return {};
  Qt::Alignment shown;
  if (arabic) {
    // A label of plain text lays its text out in the text's own direction, whatever
    // the widget's: Arabic text that asks for the leading edge shows at the right in a
    // left-to-right panel (an English paper's) too.
    Qt::LayoutDirection direction = w->layoutDirection();
    if (auto* label = qobject_cast<const QLabel*>(w); label && !isRichLabel(label))
      direction = label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    shown = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
  } else {
    // Digits and Latin text on a right-to-left screen: Qt places a text by its own
    // direction unless the alignment is absolute, so "500" or "B-12" under a leading
    // alignment sits at the left edge (a leading right-to-left mark moves it right).
    if (w->layoutDirection() != Qt::RightToLeft) return {};
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); })) return {};
    shown = alignment & Qt::AlignHorizontal_Mask;
    if (!(alignment & Qt::AlignAbsolute) && text.isRightToLeft())
      shown = QStyle::visualAlignment(Qt::RightToLeft, alignment) & Qt::AlignHorizontal_Mask;
  }
  if (!(shown & Qt::AlignLeft)) return {};
  // Text that fills its width shows no side.
  const int slack = w->contentsRect().width() - w->fontMetrics().horizontalAdvance(text.section('\n', 0, 0));
  if (slack <= 8) return {};
  return arabic ? "Arabic text aligned to the left edge"
                : "a number or Latin text of a right-to-left screen at the left edge";
}

// ---- Rule 6: the text colour and font the program set ----------------------------------

// One run of text as a widget paints it: its text, the pen's colour and the font, where
// its glyphs stand and the part of the device the painter's clip leaves them (both in
// the device's coordinates; the clip is the whole device when there is none).
struct PaintedText {
  QString text;
  QColor colour;
  QFont font;
  QRectF box;
  QRectF clip;
  QRectF ink; // the glyphs' own outline, tighter than the line's box
};

// A paint engine that draws nothing and keeps each run of text handed to it, with the
// pen and font it was drawn in: what a widget's paint event makes of the colour and font
// its style sheet, palette and font give it.
class TextRecordingEngine : public NothingDrawnEngine {
public:
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
  }
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    if (item.text().trimmed().isEmpty()) return;
    const QPainter* p = painter();
    const QTransform toDevice = p->deviceTransform();
    const QRectF box = toDevice.mapRect(
        QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    const QRectF whole(QPointF(0, 0), QSizeF(paintDevice()->width(), paintDevice()->height()));
    const QRectF clip = p->hasClipping() ? toDevice.mapRect(p->clipBoundingRect()).intersected(whole) : whole;
    const QRectF ink =
        toDevice.mapRect(QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at));
    texts.push_back({item.text(), pen_.color(), item.font(), box, clip, ink});
  }

  std::vector<PaintedText> texts;

private:
  QPen pen_;
};

// The runs of text `w` paints itself (its children left out).
std::vector<PaintedText> paintedTexts(QWidget* w) {
  TextRecordingEngine engine;
  RecordingDevice device(w->size(), &engine);
  w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
  return std::move(engine.texts);
}

// Pixels of glyph a run loses above and below the part of `own` its clip leaves it.
qreal inkLostAtTopOrBottom(const PaintedText& t, const QRectF& own) {
  if (t.ink.isEmpty()) return 0;
  const QRectF room = t.clip.intersected(own);
  // A run cut at its side is the side's fault, judged apart; one wholly out of its box is
  // not painted text a person reads (a scrolled part).
  if (room.isEmpty() || t.ink.right() <= room.left() || t.ink.left() >= room.right()) return 0;
  if (t.ink.bottom() <= room.top() || t.ink.top() >= room.bottom()) return 0;
  return std::max<qreal>(0, room.top() - t.ink.top()) + std::max<qreal>(0, t.ink.bottom() - room.bottom());
}

// Whether a glyph of `w`'s text, as `w` paints it, reaches past its box or its clip at the
// top or the bottom.
bool losesInkAtTopOrBottom(const QWidget* w) {
  const QRectF own(QPointF(0, 0), QSizeF(w->size()));
  for (const PaintedText& t : paintedTexts(const_cast<QWidget*>(w)))
    if (inkLostAtTopOrBottom(t, own) > 1.0) return true;
  return false;
}

bool sameColour(const QColor& a, const QColor& b) {
  const auto near = [](int x, int y) { return std::abs(x - y) <= 1; };
  return near(a.red(), b.red()) && near(a.green(), b.green()) && near(a.blue(), b.blue()) &&
         near(a.alpha(), b.alpha());
}

QString colourName(const QColor& c) {
  return c.alpha() == 255 ? c.name() : c.name(QColor::HexArgb);
}

// Why `w` does not draw its text in the colour and font the program gave it, or empty:
// some run of its text must be in its own colour, and some run in its own weight and
// size (a rich text may colour or embolden a part of itself).
QString ownLookFault(QWidget* w, const char** rule) {
  const OwnLook* look = OwnLookTracker::instance().of(w);
  if (!look) return {};
  // An empty field shows its placeholder, in the placeholder's colour.
  if (auto* edit = qobject_cast<const QLineEdit*>(w); edit && edit->text().isEmpty()) return {};
  const QPalette::ColorGroup group = !w->isEnabled()       ? QPalette::Disabled
                                     : w->isActiveWindow() ? QPalette::Active
                                                           : QPalette::Inactive;
  const std::optional<QColor> colour = look->colour[group];
  if (!colour && !look->weight && !look->pixelSize) return {};
  const std::vector<PaintedText> texts = paintedTexts(w);
  if (texts.empty()) return {};
  const auto any = [&](auto&& test) { return std::any_of(texts.begin(), texts.end(), test); };
  if (colour && !any([&](const PaintedText& t) { return sameColour(t.colour, *colour); })) {
    *rule = "colour";
    return QString("draws its text in %1, its own colour is %2")
        .arg(colourName(texts.front().colour), colourName(*colour));
  }
  *rule = "font";
  if (look->weight && !any([&](const PaintedText& t) { return t.font.weight() == *look->weight; }))
    return QString("draws its text at weight %1, its own font's weight is %2")
        .arg(texts.front().font.weight())
        .arg(*look->weight);
  if (look->pixelSize && !any([&](const PaintedText& t) { return t.font.pixelSize() == *look->pixelSize; }))
    return QString("draws its text at %1 px, its own font is %2 px")
        .arg(texts.front().font.pixelSize())
        .arg(*look->pixelSize);
  return {};
}

// ---- Rule 7: text a widget paints itself ------------------------------------------------

// Whether `w` paints text that no other rule reads: a widget of the program's own class
// (a painter, a row drawn by hand) or an item view's viewport (its delegates' rows),
// with no text of its own.
bool paintsOwnText(const QWidget* w) {
  if (!widgetText(w).isEmpty() || qobject_cast<const QAbstractButton*>(w)) return false;
  if (auto* view = qobject_cast<const QAbstractItemView*>(w->parentWidget()); view && view->viewport() == w)
    return true;
  // The dynamic type, not the meta-object's class name: a subclass without Q_OBJECT
  // names its Qt base. Qt's classes are global and named Q…, so their mangled names are
  // the name's length then "Q".
  const char* type = typeid(*w).name();
  while (*type >= '0' && *type <= '9')
    ++type;
  return *type != 'Q';
}

// Faults of the text `w` paints itself, as (rule, why): a run cut by the widget's side or
// by the painter's clip (a text a person can see is whole, elided or wrapped), and a run
// too faint on what it is drawn on. Item views that scroll sideways cut their rows at
// their sides on purpose.
std::vector<std::pair<const char*, QString>>
paintedTextFaults(QWidget* w, const QImage& picture, QWidget* window, Covers& covers, bool judgeContrast) {
  std::vector<std::pair<const char*, QString>> out;
  if (!w->isEnabled()) return out;
  const std::vector<PaintedText> texts = paintedTexts(w);
  if (texts.empty()) return out;
  bool sideways = false;
  // A list's rows scroll: the row at its foot shows in part on purpose.
  bool rows = false;
  if (auto* view = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
      view && view->viewport() == w) {
    sideways = view->horizontalScrollBar()->maximum() > 0;
    rows = true;
  }
  const QRectF own(QPointF(0, 0), QSizeF(w->size()));
  const QRect shown = shownPart(w, window);
  const QPoint offset = w->mapTo(window, QPoint(0, 0));
  bool cut = false, faint = false; // one fault of each kind per widget
  for (const PaintedText& t : texts) {
    const QString text = t.text.simplified();
    const QRectF seen = t.box.intersected(t.clip).intersected(own);
    if (!cut && !sideways && t.box.width() - std::max<qreal>(0, seen.width()) > 1.5 && seen.height() > 0) {
      cut = true;
      out.emplace_back("fit", QString("paints «%1» cut by its side: %2 of %3 px show")
                                  .arg(text)
                                  .arg(qRound(std::max<qreal>(0, seen.width())))
                                  .arg(qRound(t.box.width())));
      continue;
    }
    if (const qreal lost = inkLostAtTopOrBottom(t, own); !cut && !rows && lost > 1.0) {
      cut = true;
      out.emplace_back("fit", QString("paints «%1» in a box too low for it: %2 px of its glyphs are cut")
                                  .arg(text)
                                  .arg(qRound(lost)));
      continue;
    }
    if (faint || !judgeContrast || t.colour.alpha() < 16) continue;
    const QRect box = seen.toAlignedRect().translated(offset).intersected(shown).intersected(picture.rect());
    if (box.width() < 3 || box.height() < 4 || covers.cover(w, box)) continue;
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = box.left(); x <= box.right(); ++x)
        ++counts[line[x] | 0xFF000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > most) most = it.value(), background = it.key();
    // A pen seen through: its colour over what it is drawn on.
    const double a = t.colour.alphaF();
    const QColor under(background);
    const QColor ink = QColor::fromRgbF(static_cast<float>(t.colour.redF() * a + under.redF() * (1 - a)),
                                        static_cast<float>(t.colour.greenF() * a + under.greenF() * (1 - a)),
                                        static_cast<float>(t.colour.blueF() * a + under.blueF() * (1 - a)));
    const double measured = contrast(ink.rgb(), background);
    const double needed = isLargeText(t.font) ? 3.0 : 4.5;
    if (measured + 1e-6 >= needed) continue;
    faint = true;
    out.emplace_back("contrast", QString("paints «%1» at contrast %2:1 (text %3 on %4), needs %5:1")
                                     .arg(text)
                                     .arg(measured, 0, 'f', 2)
                                     .arg(ink.name(), under.name())
                                     .arg(needed, 0, 'f', 1));
  }
  return out;
}

// ---- the whole window ------------------------------------------------------------------

bool isListed(const QString& fault, const ScreenCheckSkip& skip) {
  const QString screen = fault.section(QLatin1String(": "), 0, 0);
  return screen.contains(QString::fromUtf8(skip.screen)) && fault.contains(QString::fromUtf8(skip.match)) &&
         fault.contains(QString("[%1]").arg(QString::fromUtf8(skip.rule)));
}

bool isSkipped(const QString& fault) {
  if (qEnvironmentVariableIsSet("VESKAR_SCREENS_CHECK_ALL")) return false;
  return std::any_of(kStillOpen.begin(), kStillOpen.end(),
                     [&](const ScreenCheckSkip& skip) { return isListed(fault, skip); });
}

void settleScreen(QWidget* window) {
  for (int round = 0; round < 2; ++round) {
    for (auto* animation : window->findChildren<QVariantAnimation*>())
      if (animation->state() == QAbstractAnimation::Running && animation->duration() > 0)
        animation->setCurrentTime(
            animation->direction() == QAbstractAnimation::Forward ? animation->duration() : 0);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    // A dialog that slid away goes once its slide ends.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QList<QWidget*> windowsOnScreen() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Desktop) continue;
    if (QString::fromLatin1(w->metaObject()->className()) == "QTipLabel") continue;
    out << w;
  }
  return out;
}

} // namespace

QStringList takeQtWarnings() {
  QMutexLocker lock(&screenCheckMutex);
  QStringList out;
  out.swap(screenCheckWarnings);
  return out;
}

QStringList windowFaults(QWidget* window, const QString& screen) {
  settleScreen(window);
  // The ring round the control with the keys follows them over the screen: what the screen
  // shows is judged without it (the keys' own rule judges it).
  QPointer<QWidget> ring = kit::focusMarkShown();
  if (ring && ring->window() == window) ring->hide();
  const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal ratio = picture.devicePixelRatio();
  QStringList faults;
  const auto add = [&](const QWidget* w, const char* rule, const QString& why) {
    if (why.isEmpty()) return;
    faults << QString("%1: %2 [%3] %4").arg(screen, describe(w), QString::fromLatin1(rule), why);
  };
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  Covers covers(window);
  for (QWidget* w : widgets) {
    // A child window (a dialog) is checked as a window of its own.
    if (w->isWindow() || w->window() != window || !w->isVisibleTo(window)) continue;
    if (w->width() <= 0 || w->height() <= 0) continue; // folded away
    add(w, "place", placeFault(w));
    add(w, "narrow", narrowFault(w));
    add(w, "radius", radiusFault(w));
    add(w, "fit", textFitFault(w));
    add(w, "fit", cutShortFault(w));
    add(w, "direction", directionFault(w));
    add(w, "latin", latinWordsFault(w));
    add(w, "card", cardLookFault(w));
    add(w, "keys", keysFault(w));
    if (ratio == 1.0) add(w, "contrast", contrastFault(w, picture, window, covers));
    const char* lookRule = "";
    const QString lookWhy = ownLookFault(w, &lookRule);
    add(w, lookRule, lookWhy);
    if (paintsOwnText(w))
      for (const auto& [rule, why] : paintedTextFaults(w, picture, window, covers, ratio == 1.0))
        add(w, rule, why);
  }
  if (ratio == 1.0)
    for (const SurfaceFault& fault : surfaceFaults(window, picture))
      add(fault.widget, fault.rule, fault.why);
  for (const SurfaceFault& fault : heightFaults(window))
    add(fault.widget, fault.rule, fault.why);
  for (const SurfaceFault& fault : viewFaults(window))
    add(fault.widget, fault.rule, fault.why);
  faults << shadowFaults(window, picture, screen);
  for (const RingFault& fault : stillRingFaults(window))
    add(fault.widget, "ring", fault.why);
  for (const QString& why : namesOrderFaults(window))
    add(window, "order", why);
  for (const QString& why : tabOrderFaults(window))
    add(window, "keys", why);
  if (ring) ring->show();
  for (const QString& why : keysWalkFaults(window))
    add(window, "keys", why);
  return faults;
}

QStringList screenFaults(const QString& screen) {
  QStringList faults;
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : windowsOnScreen())
    windows << window;
  for (const QPointer<QWidget>& window : windows) {
    if (window.isNull() || !window->isVisible()) continue;
    QString name = screen;
    if (window->windowTitle().size() > 0) name += QString(" (%1)").arg(window->windowTitle());
    faults << windowFaults(window, name);
  }
  for (const QString& warning : takeQtWarnings())
    faults << QString("%1: [warning] %2").arg(screen, warning);
  faults.removeIf(isSkipped);
  return faults;
}

namespace {

void screenCheckReport(QStringList faults) {
  faults.removeDuplicates();
  for (const QString& fault : faults)
    ADD_FAILURE() << fault.toStdString();
}

void screenCheckWrite(const QImage& image, const QString& name) {
  ASSERT_FALSE(image.isNull()) << name.toStdString();
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  const QString file = name.endsWith(".png") ? name : name + ".png";
  ASSERT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(file)));
}

QString screenCheckName(const QString& name) {
  QString out = name;
  if (out.endsWith(".png")) out.chop(4);
  return out;
}

} // namespace

void expectNoScreenFaults(QWidget* window, const QString& screen) {
  QStringList faults;
  if (window && !window->isVisible()) {
    faults << windowFaults(window, screen);
    faults.removeIf(isSkipped);
  }
  faults << screenFaults(screen);
  screenCheckReport(faults);
}

void checkScreen(QWidget* window, const QString& name) {
  expectNoScreenFaults(window, screenCheckName(name));
  if (!qEnvironmentVariableIsEmpty("VESKAR_SCREENS_DIR") && window)
    screenCheckWrite(window->grab().toImage(), name);
}

void checkScreen(const QImage& image, const QString& name) {
  const QString screen = screenCheckName(name);
  const QList<QWidget*> windows = windowsOnScreen();
  QStringList faults = screenFaults(screen);
  if (windows.isEmpty()) faults << screen + ": no window on screen to check";
  screenCheckReport(faults);
  screenCheckWrite(image, name);
}

} // namespace veskar::testing
