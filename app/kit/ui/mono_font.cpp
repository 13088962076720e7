#include "kit/ui/mono_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace veskar::kit {
namespace {

// Registered once for the run; the name the face reports, or the usual one when the
// resource could not be read.
QString monospaceFamily() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/kit/fonts/DejaVuSansMono.ttf"));
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return names.isEmpty() ? QStringLiteral("DejaVu Sans Mono") : names.front();
  }();
  return family;
}

} // namespace

QFont monospaceFont(int pixelSize) {
  QFont font(monospaceFamily());
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  return font;
}

} // namespace veskar::kit
