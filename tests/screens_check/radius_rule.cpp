/*
 * Tells whether the style sheets in force ask a widget for corners too large for one of its sides.
 * Each sheet's text is parsed once into blocks of selectors and corner radii and kept in a static
 * cache. For a widget, the sheets of the application, its ancestors and itself are gathered, the
 * matching blocks are sorted by weight, and their radii are written in that order, so the heaviest
 * wins. The two radii on each side are then added and compared with the widget's present size, so
 * the widget must be laid out first. Selectors and lengths the parser cannot read are dropped and
 * take no part in the answer.
 */
#include "radius_rule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeF>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace veskar::testing {

namespace {

// ---- What a style sheet asks of corners ---------------------------------------------------
//
// The rule reads the style sheets the way Qt applies them: every rule whose selector
// matches the widget, from the application's sheet through its ancestors' sheets to its
// own, each sheet above the ones before it, and within a sheet by specificity and then
// order; later declarations of a corner win. Only rules that round a corner are kept.

enum Corner { topLeft, topRight, bottomLeft, bottomRight };
using Radii = std::array<std::optional<QSizeF>, 4>;

// One part of a selector: a type, an object name, classes, properties and states.
struct RadiusRuleCompound {
  // Compared through inherits(), so a base class named here also matches its subclasses.
  QString type; // empty or "*": any
  QStringList ids;
  // Compared with the widget's own class name, so ".QPushButton" leaves out subclasses of
  // QPushButton, unlike a plain type.
  QStringList exactClasses;
  struct Attribute {
    QString name;
    QString op; // "" (present), "=", "~="
    QString value;
  };
  std::vector<Attribute> attributes;
  struct State {
    QString name;
    bool negated = false;
  };
  // Names are lower-cased when parsed, as radiusRuleHolds compares them with lower-case words.
  std::vector<State> states;
  // Set by "::name". Such a selector styles a piece inside the widget and not its own box, so
  // radiusRuleMatches refuses it.
  bool subControl = false;
  // Kept on the left part of the pair: for "A > B" it is set on A, and the matcher reads it when
  // it steps up from B.
  bool childOfNext = false; // "a > b": the part before must be the direct parent
};

// A parsed selector has at least one part; radiusRuleMatches relies on that when it takes the last
// one.
struct RadiusRuleSelector {
  std::vector<RadiusRuleCompound> parts; // outermost first
  int specificity = 0;
};

struct RadiusRuleDeclaration {
  int corners; // bit per Corner
  QSizeF radius;
};

struct RadiusRuleBlock {
  std::vector<RadiusRuleSelector> selectors;
  std::vector<RadiusRuleDeclaration> declarations;
  // Place of the block in its own sheet. It settles ties between blocks of equal specificity.
  int order = 0;
};

using RadiusRuleSheet = std::vector<RadiusRuleBlock>;

QString radiusRuleStripComments(QString sheet) {
  static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
  return sheet.remove(comment);
}

bool radiusRuleIdentChar(QChar c) {
  return c.isLetterOrNumber() || c == '_' || c == '-';
}

// Reads one selector token without spaces: an optional type, then names, classes, properties and
// states in any order. An unknown sign or an unclosed bracket gives nullopt, and the whole
// selector is then dropped.
std::optional<RadiusRuleCompound> radiusRuleParseCompound(const QString& text) {
  RadiusRuleCompound out;
  int i = 0;
  const int n = static_cast<int>(text.size());
  // Moves i past the name it returns; the name is empty when no name character stands there.
  const auto ident = [&] {
    const int start = i;
    while (i < n && radiusRuleIdentChar(text[i]))
      ++i;
    return text.mid(start, i - start);
  };
  if (i < n && text[i] == '*') {
    out.type = QStringLiteral("*");
    ++i;
  } else {
    out.type = ident();
  }
  while (i < n) {
    const QChar c = text[i];
    if (c == '#') {
      ++i;
      out.ids << ident();
    } else if (c == '.') {
      ++i;
      out.exactClasses << ident();
    } else if (c == '[') {
      const int end = text.indexOf(']', i);
      if (end < 0) return std::nullopt;
      const QString inside = text.mid(i + 1, end - i - 1).trimmed();
      i = end + 1;
      RadiusRuleCompound::Attribute a;
      const int eq = inside.indexOf('=');
      if (eq < 0) {
        a.name = inside;
      } else {
        // For class~="primary" the "=" is at 6 and the "~" at 5, so the name is the first 5
        // characters, "class", and the value loses its quotes below.
        const bool word = eq > 0 && inside[eq - 1] == '~';
        a.name = inside.left(word ? eq - 1 : eq).trimmed();
        a.op = word ? QStringLiteral("~=") : QStringLiteral("=");
        a.value = inside.mid(eq + 1).trimmed();
        if (a.value.size() >= 2 && (a.value.front() == '"' || a.value.front() == '\''))
          a.value = a.value.mid(1, a.value.size() - 2);
      }
      out.attributes.push_back(a);
    } else if (c == ':') {
      ++i;
      if (i < n && text[i] == ':') {
        ++i;
        ident();
        out.subControl = true;
        // Goes on past the sub-control's name, so "::" is not also read as a state.
        continue;
      }
      RadiusRuleCompound::State s;
      if (i < n && text[i] == '!') {
        s.negated = true;
        ++i;
      }
      s.name = ident().toLower();
      out.states.push_back(s);
    } else {
      return std::nullopt; // something this reading does not know
    }
  }
  return out;
}

std::optional<RadiusRuleSelector> radiusRuleParseSelector(const QString& text) {
  RadiusRuleSelector out;
  QString spaced = text;
  // With spaces put around it, "A>B" splits into the same three tokens as "A > B".
  spaced.replace('>', QStringLiteral(" > "));
  bool child = false;
  for (const QString& token : spaced.split(' ', Qt::SkipEmptyParts)) {
    if (token == QLatin1String(">")) {
      child = true;
      continue;
    }
    // Sibling selectors are given up whole: dropping just the sign would turn "A + B" into "A B",
    // which matches other widgets.
    if (token == QLatin1String("+") || token == QLatin1String("~")) return std::nullopt;
    auto part = radiusRuleParseCompound(token);
    if (!part) return std::nullopt;
    // Marks the part already stored, before the new one is added behind it.
    if (child && !out.parts.empty()) out.parts.back().childOfNext = true;
    child = false;
    out.parts.push_back(*part);
  }
  if (out.parts.empty()) return std::nullopt;
  // Qt's measure: a type counts 1, a state or property 16, an object name 256.
  for (const RadiusRuleCompound& part : out.parts) {
    // For "QPushButton#ok:checked" the sum is 1 + 256 + 16 = 273.
    if (!part.type.isEmpty()) out.specificity += 1;
    out.specificity +=
        0x10 * static_cast<int>(part.states.size() + part.attributes.size() + part.exactClasses.size());
    out.specificity += 0x100 * static_cast<int>(part.ids.size());
  }
  return out;
}

// "20px", "20", "20px 10px" (across, down); none for other units.
std::optional<QSizeF> radiusRuleParseRadius(const QString& value) {
  static const QRegularExpression length(QStringLiteral("^(-?\\d+(?:\\.\\d+)?)(px)?$"));
  const QStringList parts = value.simplified().split(' ', Qt::SkipEmptyParts);
  if (parts.isEmpty() || parts.size() > 2) return std::nullopt;
  std::vector<double> numbers;
  for (const QString& part : parts) {
    const QRegularExpressionMatch m = length.match(part);
    if (!m.hasMatch()) return std::nullopt;
    numbers.push_back(m.captured(1).toDouble());
  }
  // With a single number, front and back are the same element, so "20px" gives 20 by 20 and "20px
  // 10px" gives 20 across and 10 down.
  return QSizeF(numbers.front(), numbers.back());
}

std::vector<RadiusRuleDeclaration> radiusRuleParseBody(const QString& body) {
  // The values are masks with one bit per Corner: the shorthand sets all four bits, the top right
  // alone is 1 << 1 = 2.
  static const QHash<QString, int> corners = {
      {QStringLiteral("border-radius"), 0b1111},
      {QStringLiteral("border-top-left-radius"), 1 << topLeft},
      {QStringLiteral("border-top-right-radius"), 1 << topRight},
      {QStringLiteral("border-bottom-left-radius"), 1 << bottomLeft},
      {QStringLiteral("border-bottom-right-radius"), 1 << bottomRight},
  };
  std::vector<RadiusRuleDeclaration> out;
  // Source order is kept because later entries override earlier ones: "border-radius: 8px;
  // border-top-left-radius: 0" leaves three corners at 8 and the top left at 0.
  for (const QString& declaration : body.split(';', Qt::SkipEmptyParts)) {
    const int colon = declaration.indexOf(':');
    if (colon < 0) continue;
    const auto it = corners.constFind(declaration.left(colon).trimmed().toLower());
    if (it == corners.constEnd()) continue;
    // A radius that cannot be read adds nothing, so a value given earlier for that corner stands.
    if (const auto radius = radiusRuleParseRadius(declaration.mid(colon + 1)))
      out.push_back({it.value(), *radius});
  }
  return out;
}

// Goes from brace to brace: the text between one block's end and the next "{" is the selector
// list, the text up to "}" its body. A block that is never closed ends the reading, and the blocks
// before it are kept.
RadiusRuleSheet radiusRuleParseSheet(const QString& source) {
  RadiusRuleSheet out;
  QString sheet = radiusRuleStripComments(source);
  // Declarations without a selector, as a widget's own sheet may hold, are Qt's "* { … }".
  if (!sheet.contains('{')) sheet = QStringLiteral("* {") + sheet + QStringLiteral("}");
  int order = 0;
  int at = 0;
  while (true) {
    const int open = sheet.indexOf('{', at);
    if (open < 0) break;
    const int close = sheet.indexOf('}', open);
    if (close < 0) break;
    const QString selectors = sheet.mid(at, open - at).trimmed();
    const QString body = sheet.mid(open + 1, close - open - 1);
    at = close + 1;
    RadiusRuleBlock block;
    // Counted before the block can be skipped, so blocks that round nothing still take a number
    // and the others keep their relative order.
    block.order = order++;
    block.declarations = radiusRuleParseBody(body);
    if (block.declarations.empty()) continue;
    // Each selector of a comma list is parsed alone, so one that cannot be read drops out and the
    // rest still carry the block's declarations.
    for (const QString& text : selectors.split(',', Qt::SkipEmptyParts))
      if (auto selector = radiusRuleParseSelector(text.trimmed())) block.selectors.push_back(*selector);
    if (!block.selectors.empty()) out.push_back(std::move(block));
  }
  return out;
}

// The key is the sheet's full text, so a changed sheet is parsed anew. The parsed sheet is held by
// a shared pointer: the reference returned, and pointers to its blocks, stay valid when a later
// insert makes the hash grow.
const RadiusRuleSheet& radiusRuleSheetOf(const QString& source) {
  static QHash<QString, std::shared_ptr<const RadiusRuleSheet>> cache;
  auto it = cache.constFind(source);
  if (it == cache.constEnd())
    it = cache.insert(source, std::make_shared<const RadiusRuleSheet>(radiusRuleParseSheet(source)));
  return *it.value();
}

// ---- Matching ----------------------------------------------------------------------------

// Whether `w` is in the state now (a state this reading does not know is not held).
bool radiusRuleHolds(const QWidget* w, const QString& state) {
  // Null for a widget that is not a button. The button states below then do not hold, and their
  // negated forms, such as ":!checked", do.
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  if (state == QLatin1String("enabled")) return w->isEnabled();
  if (state == QLatin1String("disabled")) return !w->isEnabled();
  if (state == QLatin1String("focus")) return w->hasFocus();
  if (state == QLatin1String("checked") || state == QLatin1String("on")) return button && button->isChecked();
  if (state == QLatin1String("unchecked") || state == QLatin1String("off"))
    return button && button->isCheckable() && !button->isChecked();
  if (state == QLatin1String("checkable")) return button && button->isCheckable();
  if (state == QLatin1String("flat")) {
    const auto* push = qobject_cast<const QPushButton*>(w);
    return push && push->isFlat();
  }
  if (state == QLatin1String("default")) {
    const auto* push = qobject_cast<const QPushButton*>(w);
    return push && push->isDefault();
  }
  // Taken as held whichever window is active, so the answer does not change with activation.
  if (state == QLatin1String("active") || state == QLatin1String("window")) return true;
  return false; // hover, pressed, selected and the rest: not while the screen is checked
}

QString radiusRuleProperty(const QWidget* w, const QString& name) {
  const QVariant value = w->property(name.toLatin1().constData());
  if (!value.isValid())
    return name == QLatin1String("class") ? QString::fromLatin1(w->metaObject()->className()) : QString();
  // A list becomes words joined by spaces, the form in which "~=" looks for one of them.
  if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
    return value.toStringList().join(' ');
  return value.toString();
}

// Tests what a part says about type, names, classes and properties. States are left to
// radiusRuleStatesHold, since the matcher asks for them only on the widget itself.
bool radiusRuleMatchesPart(const QWidget* w, const RadiusRuleCompound& part) {
  if (!part.type.isEmpty() && part.type != QLatin1String("*") &&
      !w->inherits(part.type.toLatin1().constData()))
    return false;
  for (const QString& id : part.ids)
    if (w->objectName() != id) return false;
  for (const QString& name : part.exactClasses)
    if (QString::fromLatin1(w->metaObject()->className()) != name) return false;
  for (const auto& a : part.attributes) {
    const QVariant value = w->property(a.name.toLatin1().constData());
    // A bare "[name]" asks only that the property exists: one whose value is false still matches.
    if (a.op.isEmpty()) {
      if (!value.isValid()) return false;
      continue;
    }
    const QString shown = radiusRuleProperty(w, a.name);
    // For a property holding "primary large", ~= finds "large" as one of the words, while = needs
    // the whole text.
    if (a.op == QLatin1String("=") ? shown != a.value : !shown.split(' ').contains(a.value)) return false;
  }
  return true;
}

bool radiusRuleStatesHold(const QWidget* w, const RadiusRuleCompound& part) {
  return std::all_of(part.states.begin(), part.states.end(), [w](const RadiusRuleCompound::State& s) {
    // The state must differ from its negation flag: ":!hover" holds because hover is reported
    // false and negated is true.
    return radiusRuleHolds(w, s.name) != s.negated;
  });
}

// Works from right to left: the last part must fit the widget itself, the parts before it fit its
// ancestors, each looked for above the one just found.
bool radiusRuleMatches(const QWidget* w, const RadiusRuleSelector& selector) {
  const RadiusRuleCompound& last = selector.parts.back();
  if (last.subControl || !radiusRuleMatchesPart(w, last) || !radiusRuleStatesHold(w, last)) return false;
  const QWidget* at = w;
  for (int i = static_cast<int>(selector.parts.size()) - 2; i >= 0; --i) {
    const RadiusRuleCompound& part = selector.parts[static_cast<std::size_t>(i)];
    const QWidget* up = at->parentWidget();
    if (part.childOfNext) {
      if (up == nullptr || !radiusRuleMatchesPart(up, part)) return false;
    } else {
      // A descendant part may skip levels: for "QDialog QLabel" the climb passes any frames
      // between them and fails only when no parent is left.
      while (up != nullptr && !radiusRuleMatchesPart(up, part))
        up = up->parentWidget();
      if (up == nullptr) return false;
    }
    at = up;
  }
  return true;
}

// The radius of each corner the sheets in force give `w`, as Qt weighs them: a sheet
// nearer the widget above one farther from it, then specificity, then order.
Radii radiusRuleRadiiOf(const QWidget* w) {
  // Filled from the widget outwards and then reversed, so a sheet's index is its level. Widgets
  // without a sheet take no level.
  std::vector<QString> sheets;
  for (const QWidget* at = w; at != nullptr; at = at->parentWidget())
    if (!at->styleSheet().isEmpty()) sheets.push_back(at->styleSheet());
  if (!qApp->styleSheet().isEmpty()) sheets.push_back(qApp->styleSheet());
  std::reverse(sheets.begin(), sheets.end()); // the application's first, the widget's own last
  struct Weighed {
    quint64 weight;
    const RadiusRuleBlock* block;
  };
  std::vector<Weighed> found;
  for (std::size_t level = 0; level < sheets.size(); ++level)
    for (const RadiusRuleBlock& block : radiusRuleSheetOf(sheets[level]))
      for (const RadiusRuleSelector& selector : block.selectors)
        if (radiusRuleMatches(w, selector)) {
          // Three fields in one number: order lowest, then specificity, then level. A rule with
          // one object name at level 0 weighs 256 * 256 = 65536 plus its order, less than the
          // 1048576 a rule one level up starts from. The fields stay apart while order is under
          // 256 and specificity under 4096.
          found.push_back({static_cast<quint64>(block.order) +
                               static_cast<quint64>(selector.specificity) * 0x100 +
                               static_cast<quint64>(level) * 0x100000,
                           &block});
          // One match is enough: the block enters once, with the weight of the first of its
          // selectors that fits.
          break;
        }
  std::stable_sort(found.begin(), found.end(),
                   [](const Weighed& a, const Weighed& b) { return a.weight < b.weight; });
  Radii radii;
  // Lightest first, so each later write replaces an earlier one. A corner that no block names
  // stays empty and counts as 0 in radiusFault.
  for (const Weighed& f : found)
    for (const RadiusRuleDeclaration& d : f.block->declarations)
      for (int corner = 0; corner < 4; ++corner)
        if (d.corners & (1 << corner)) radii[static_cast<std::size_t>(corner)] = d.radius;
  return radii;
}

} // namespace

// Returns an empty string when all four sides fit, else a sentence on the first side that does
// not, in the order of kSides.
QString radiusFault(const QWidget* w) {
  // With no sheet on the widget, its ancestors or the application there is nothing to weigh, so
  // matching is skipped.
  if (w->styleSheet().isEmpty() && qApp->styleSheet().isEmpty()) {
    bool any = false;
    for (const QWidget* up = w->parentWidget(); up != nullptr && !any; up = up->parentWidget())
      any = !up->styleSheet().isEmpty();
    if (!any) return {};
  }
  const Radii radii = radiusRuleRadiiOf(w);
  const auto r = [&](Corner c) { return radii[static_cast<std::size_t>(c)].value_or(QSizeF(0, 0)); };
  // Qt drops both corners of a side whose radii do not fit along it.
  struct Side {
    Corner a, b;
    // Chooses the measure: top and bottom use the radii's widths against the widget's width, left
    // and right their heights against its height.
    bool across;
    const char* name;
  };
  static constexpr Side kSides[] = {{topLeft, topRight, true, "top"},
                                    {bottomLeft, bottomRight, true, "bottom"},
                                    {topLeft, bottomLeft, false, "left"},
                                    {topRight, bottomRight, false, "right"}};
  for (const Side& side : kSides) {
    const double a = side.across ? r(side.a).width() : r(side.a).height();
    const double b = side.across ? r(side.b).width() : r(side.b).height();
    if (a <= 0 && b <= 0) continue;
    const int length = side.across ? w->width() : w->height();
    // Radii that fill the side exactly still fit. With 20 px corners on a widget 200 px wide, a
    // height of 40 passes; at 39 the top passes, as 40 is under 200, and the left side is
    // reported, as 40 exceeds 39.
    if (a + b <= length) continue;
    return QString("asks for corners of %1 and %2 px along its %3 side of %4 px: Qt draws them square")
        .arg(a)
        .arg(b)
        .arg(QString::fromLatin1(side.name))
        .arg(length);
  }
  return {};
}

} // namespace veskar::testing
