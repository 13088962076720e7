#pragma once

#include "kit/ui/icon_name.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <string_view>

class QWidget;

namespace veskar::kit {

// Which way an arrow or a chevron leads in reading order: onward (next, open, deeper in
// a path) or back. In a right-to-left window onward points left and back points right.
enum class Heading { onward, back };

// The direction of `widget` (the application's without one).
Qt::LayoutDirection directionOf(const QWidget* widget);

// The names in the icon set (kit::icon) of the arrow and the chevron that point `heading`.
std::string_view arrowName(Heading heading, Qt::LayoutDirection direction);
std::string_view chevronName(Heading heading, Qt::LayoutDirection direction);
// Two chevrons side by side: to the first or the last of a list of pages.
std::string_view doubleChevronName(Heading heading, Qt::LayoutDirection direction);

// The same names for a view that keeps its icon to draw it later.
IconName arrowIconName(Heading heading, const QWidget* widget = nullptr);
IconName chevronIconName(Heading heading, const QWidget* widget = nullptr);

QIcon arrowIcon(Heading heading, const QColor& color, const QWidget* widget = nullptr);
QIcon chevronIcon(Heading heading, const QColor& color, const QWidget* widget = nullptr);
QIcon doubleChevronIcon(Heading heading, const QColor& color, const QWidget* widget = nullptr);

// A chevron ("‹" or "›") or an arrow ("←" or "→") for a line of text such as a path of
// names, as an isolated left-to-right run: neither the names around it nor the mirroring
// of right-to-left text turns it the other way.
QString chevronText(Heading heading, const QWidget* widget = nullptr);
QString arrowText(Heading heading, const QWidget* widget = nullptr);
// "«" or "»": to the first or the last of a list of pages.
QString doubleChevronText(Heading heading, const QWidget* widget = nullptr);

} // namespace veskar::kit
