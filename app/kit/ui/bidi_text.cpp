#include "kit/ui/bidi_text.h"

#include "core/bidi.h"
#include "core/services/elided_text.h"

#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

namespace veskar::kit {

namespace {

template <typename F>
QString bidiTextThrough(const QString& text, F&& f) {
  const QByteArray utf8 = text.toUtf8();
  return QString::fromStdString(f(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

} // namespace

QString ltrRun(const QString& text) {
  return bidiTextThrough(text, [](std::string_view s) { return veskar::ltrRun(s); });
}

QString autoRun(const QString& text) {
  return bidiTextThrough(text, [](std::string_view s) { return veskar::autoRun(s); });
}

QString mixedRun(const QString& name) {
  return bidiTextThrough(name, [](std::string_view s) { return veskar::mixedRun(s); });
}

QString pathRun(const QString& path) {
  return bidiTextThrough(path, [](std::string_view s) { return veskar::pathRun(s); });
}

QString paragraph(const QString& text, const QWidget* widget) {
  const QWidget* window = widget ? widget->window() : nullptr;
  const Qt::LayoutDirection direction =
      window ? window->layoutDirection() : QGuiApplication::layoutDirection();
  return bidiTextThrough(
      text, [direction](std::string_view s) { return veskar::paragraph(s, direction == Qt::RightToLeft); });
}

QString withoutBidiControls(const QString& text) {
  return bidiTextThrough(text, [](std::string_view s) { return veskar::withoutBidiControls(s); });
}

QString elided(const QString& text, const QFontMetrics& metrics, int width, const QWidget* widget) {
  // A label sets a plain text in the direction of its first letter; painters and buttons
  // in the widget's.
  Qt::LayoutDirection direction = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
  if (qobject_cast<const QLabel*>(widget))
    direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  return elideAtEnd(text, metrics, width, direction);
}

} // namespace veskar::kit
