#include "kit/ui/font_icon.h"
#include "kit/ui/icon_code_points.h"
#include "kit/ui/vector_icon.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRawFont>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <mutex>

namespace veskar::kit {
namespace {

constexpr const char* kFontIconResource = ":/kit/icons/MaterialIcons-Regular.ttf";
constexpr qreal kFontIconBox = 24.0; // the design box of vectorIcon and of the font's grid

std::mutex& fontIconMutex() {
  static std::mutex m;
  return m;
}

// The font, read once from the resources. Kept for the whole run on purpose: a raw font
// must not outlive the application's font machinery, so it is never destroyed.
QRawFont& fontIconRawFont() {
  static QRawFont* font = [] {
    QFile file(kFontIconResource);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) data = file.readAll();
    auto* raw = new QRawFont(data, kFontIconBox);
    if (!raw->isValid()) qWarning("icon font %s could not be loaded", kFontIconResource);
    return raw;
  }();
  return *font;
}

// The glyph's outline in the 24 x 24 box, or an empty path when the font has none.
QPainterPath fontIconGlyphPath(char32_t codePoint) {
  std::lock_guard lock(fontIconMutex());
  static QHash<char32_t, QPainterPath> cache;
  if (auto it = cache.constFind(codePoint); it != cache.constEnd()) return *it;
  QRawFont& font = fontIconRawFont();
  QPainterPath path;
  if (font.isValid() && font.supportsCharacter(codePoint)) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    if (glyphs.size() == 1 && glyphs.front() != 0) {
      // Glyph outlines are given from the baseline up; the box's top is the font's ascent.
      path = font.pathForGlyph(glyphs.front()).translated(0, font.ascent());
    }
  }
  cache.insert(codePoint, path);
  return path;
}

// What an unknown name draws: a crossed box, plain to see on any screen.
void drawFontIconFallback(QPainter& p, const QColor& color) {
  p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(4, 4, 16, 16));
  p.drawLine(QPointF(4, 4), QPointF(20, 20));
  p.drawLine(QPointF(20, 4), QPointF(4, 20));
}

void warnUnknownFontIcon(std::string_view name) {
  std::lock_guard lock(fontIconMutex());
  static QSet<QByteArray> warned;
  const QByteArray key(name.data(), qsizetype(name.size()));
  if (warned.contains(key)) return;
  warned.insert(key);
  qWarning("icon \"%s\" is not in the icon font: drawn as a crossed box", key.constData());
}

} // namespace

std::optional<char32_t> iconCodePoint(std::string_view name) {
  const auto table = iconCodePoints();
  const auto it = std::lower_bound(table.begin(), table.end(), name,
                                   [](const IconCodePoint& e, std::string_view n) { return e.name < n; });
  if (it == table.end() || it->name != name) return std::nullopt;
  return it->codePoint;
}

bool hasIcon(std::string_view name) {
  const auto codePoint = iconCodePoint(name);
  return codePoint && !fontIconGlyphPath(*codePoint).isEmpty();
}

QIcon icon(std::string_view name, const QColor& color) {
  const auto codePoint = iconCodePoint(name);
  QPainterPath path = codePoint ? fontIconGlyphPath(*codePoint) : QPainterPath();
  if (path.isEmpty()) {
    warnUnknownFontIcon(name);
    return kit::vectorIcon(drawFontIconFallback, color);
  }
  return kit::vectorIcon([path = std::move(path)](QPainter& p, const QColor& c) { p.fillPath(path, c); },
                         color);
}

QPixmap icon(std::string_view name, const QColor& color, int size, qreal devicePixelRatio) {
  return icon(name, color).pixmap(QSize(size, size), devicePixelRatio);
}

QPixmap cachedIcon(IconName name, const QColor& color, int size, qreal devicePixelRatio) {
  const QString key = QStringLiteral("kit-icon:%1:%2:%3:%4")
                          .arg(QLatin1StringView(name.view().data(), qsizetype(name.view().size())))
                          .arg(color.rgba(), 0, 16)
                          .arg(size)
                          .arg(devicePixelRatio);
  QPixmap pm;
  if (QPixmapCache::find(key, &pm)) return pm;
  pm = icon(name.view(), color, size, devicePixelRatio);
  QPixmapCache::insert(key, pm);
  return pm;
}

} // namespace veskar::kit
