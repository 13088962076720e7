#include "kit/ui/direction_glyphs.h"

#include "kit/ui/font_icon.h"

#include <QGuiApplication>
#include <QWidget>

namespace veskar::kit {

namespace {

// Whether `heading` points left on the screen.
bool directionGlyphPointsLeft(Heading heading, Qt::LayoutDirection direction) {
  return (heading == Heading::onward) == (direction == Qt::RightToLeft);
}

QString directionGlyphRun(QChar glyph) {
  return QString(QChar(0x2066)) + glyph + QChar(0x2069);
}

} // namespace

Qt::LayoutDirection directionOf(const QWidget* widget) {
  return widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
}

std::string_view arrowName(Heading heading, Qt::LayoutDirection direction) {
  return directionGlyphPointsLeft(heading, direction) ? "arrow_back" : "arrow_forward";
}

std::string_view chevronName(Heading heading, Qt::LayoutDirection direction) {
  return directionGlyphPointsLeft(heading, direction) ? "chevron_left" : "chevron_right";
}

std::string_view doubleChevronName(Heading heading, Qt::LayoutDirection direction) {
  return directionGlyphPointsLeft(heading, direction) ? "keyboard_double_arrow_left"
                                                      : "keyboard_double_arrow_right";
}

IconName arrowIconName(Heading heading, const QWidget* widget) {
  return directionGlyphPointsLeft(heading, directionOf(widget)) ? IconName("arrow_back")
                                                                : IconName("arrow_forward");
}

IconName chevronIconName(Heading heading, const QWidget* widget) {
  return directionGlyphPointsLeft(heading, directionOf(widget)) ? IconName("chevron_left")
                                                                : IconName("chevron_right");
}

QIcon arrowIcon(Heading heading, const QColor& color, const QWidget* widget) {
  return icon(arrowName(heading, directionOf(widget)), color);
}

QIcon chevronIcon(Heading heading, const QColor& color, const QWidget* widget) {
  return icon(chevronName(heading, directionOf(widget)), color);
}

QIcon doubleChevronIcon(Heading heading, const QColor& color, const QWidget* widget) {
  return icon(doubleChevronName(heading, directionOf(widget)), color);
}

QString chevronText(Heading heading, const QWidget* widget) {
  return directionGlyphRun(directionGlyphPointsLeft(heading, directionOf(widget)) ? QChar(0x2039)
                                                                                  : QChar(0x203A));
}

QString arrowText(Heading heading, const QWidget* widget) {
  return directionGlyphRun(directionGlyphPointsLeft(heading, directionOf(widget)) ? QChar(0x2190)
                                                                                  : QChar(0x2192));
}

QString doubleChevronText(Heading heading, const QWidget* widget) {
  return directionGlyphRun(directionGlyphPointsLeft(heading, directionOf(widget)) ? QChar(0x00AB)
                                                                                  : QChar(0x00BB));
}

} // namespace veskar::kit
