#pragma once

#include "kit/ui/icon_name.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <optional>
#include <string_view>

namespace veskar::kit {

// Symbols come from the Material icons font built into the program: `name` is the icon's
// name in that set ("delete_outline", "rotate_right", "vpn_key"). The glyph is drawn as a
// vector path, sharp at every size and device pixel ratio; the disabled form is faded.
// A name the set lacks draws a crossed box and logs a warning, never a blank.
QIcon icon(std::string_view name, const QColor& color);
QPixmap icon(std::string_view name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// `name` drawn at `size` logical pixels, drawn once and kept: for views that paint the same
// symbol on many rows in every frame (item delegates). Only on the UI thread.
QPixmap cachedIcon(IconName name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// The code point of `name` in the font, if the set has it.
std::optional<char32_t> iconCodePoint(std::string_view name);

// Whether `name` is in the set and the font holds a glyph for it.
bool hasIcon(std::string_view name);

} // namespace veskar::kit
