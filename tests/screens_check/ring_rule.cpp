#include "ring_rule.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <typeinfo>

namespace veskar::testing {

namespace {

constexpr int kLargestRing = 64;
constexpr int kSmallestRing = 12;
constexpr int kTurnMs = 300;
constexpr int kAngleBins = 24; // 15 degrees each

// A widget of the program's own class (not one of Qt's, which are global and named
// Q…): its painting is the program's.
bool ringRuleOwnClass(const QWidget* w) {
  const char* type = typeid(*w).name();
  while (*type >= '0' && *type <= '9')
    ++type;
  return *type != 'Q';
}

// A spinner's box: square (within a pixel or two) and small.
bool ringRuleFits(QSize size) {
  return size.width() >= kSmallestRing && size.height() >= kSmallestRing && size.width() <= kLargestRing &&
         size.height() <= kLargestRing && std::abs(size.width() - size.height()) <= 2;
}

// Where a ring may be drawn in a widget, and what it shows there now.
struct RingPlace {
  enum class Kind { ownPainting, buttonIcon, labelPicture };
  QPointer<QWidget> widget;
  Kind kind;
  QImage shown;
};

QImage ringRuleLook(const RingPlace& place) {
  QWidget* w = place.widget;
  if (w == nullptr) return {};
  QImage picture;
  switch (place.kind) {
  case RingPlace::Kind::ownPainting:
    // Its own painting alone, on nothing: no background, no children.
    picture = QImage(w->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    w->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
  case RingPlace::Kind::buttonIcon: {
    auto* button = static_cast<QAbstractButton*>(w);
    picture = button->icon()
                  .pixmap(button->iconSize(), 1.0, button->isEnabled() ? QIcon::Normal : QIcon::Disabled)
                  .toImage();
    break;
  }
  case RingPlace::Kind::labelPicture:
    picture = static_cast<QLabel*>(w)->pixmap().toImage();
    break;
  }
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

bool showsArc(const QImage& given) {
  if (!ringRuleFits(given.size())) return false;
  const QImage picture = given.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The ground is the picture's most frequent pixel (nothing, or the background a style
  // sheet paints); ink stands well apart from it, so that a faint track under the arc is
  // not ink.
  std::map<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      ++counts[picture.pixel(x, y)];
  const QRgb ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->first;
  const auto isInk = [ground](QRgb p) {
    return std::max({std::abs(qAlpha(p) - qAlpha(ground)), std::abs(qRed(p) - qRed(ground)),
                     std::abs(qGreen(p) - qGreen(ground)), std::abs(qBlue(p) - qBlue(ground))}) >= 64;
  };
  const double middleX = (picture.width() - 1) / 2.0;
  const double middleY = (picture.height() - 1) / 2.0;
  std::vector<std::pair<double, double>> ink; // distance from the middle, angle
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!isInk(picture.pixel(x, y))) continue;
      const double dx = x - middleX;
      const double dy = y - middleY;
      ink.emplace_back(std::hypot(dx, dy), std::atan2(dy, dx));
    }
  }
  if (ink.size() < 8) return false;
  std::vector<double> distances;
  distances.reserve(ink.size());
  for (const auto& [distance, angle] : ink)
    distances.push_back(distance);
  auto median = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
  std::nth_element(distances.begin(), median, distances.end());
  const double radius = *median;
  if (radius < 0.25 * std::min(picture.width(), picture.height())) return false;
  const double band = std::max(1.5, 0.15 * radius);
  std::size_t onRing = 0;
  std::array<bool, kAngleBins> covered{};
  for (const auto& [distance, angle] : ink) {
    if (std::abs(distance - radius) > band) continue;
    ++onRing;
    const int bin =
        static_cast<int>(std::floor((angle + std::numbers::pi) / (2 * std::numbers::pi) * kAngleBins));
    covered[static_cast<std::size_t>(std::clamp(bin, 0, kAngleBins - 1))] = true;
  }
  if (onRing < 0.95 * static_cast<double>(ink.size())) return false;
  // One arc: the covered angles run on without a break (a one-bin gap bridged), more than
  // a dot and less than the whole turn (an outlined circle is no spinner; two marks facing
  // each other across the middle are two runs).
  std::array<bool, kAngleBins> bridged = covered;
  for (int i = 0; i < kAngleBins; ++i)
    if (!covered[static_cast<std::size_t>(i)] &&
        covered[static_cast<std::size_t>((i + kAngleBins - 1) % kAngleBins)] &&
        covered[static_cast<std::size_t>((i + 1) % kAngleBins)])
      bridged[static_cast<std::size_t>(i)] = true;
  const auto bins = std::count(bridged.begin(), bridged.end(), true);
  int runs = 0;
  for (int i = 0; i < kAngleBins; ++i)
    if (bridged[static_cast<std::size_t>(i)] &&
        !bridged[static_cast<std::size_t>((i + kAngleBins - 1) % kAngleBins)])
      ++runs;
  return runs == 1 && bins >= 3 && bins <= kAngleBins - 3;
}

std::vector<RingFault> stillRingFaults(QWidget* window) {
  std::vector<RingPlace> rings;
  const auto consider = [&](QWidget* w, RingPlace::Kind kind) {
    RingPlace place{w, kind, {}};
    place.shown = ringRuleLook(place);
    if (showsArc(place.shown)) rings.push_back(std::move(place));
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != window || !w->isVisibleTo(window)) continue;
    if (ringRuleOwnClass(w) && ringRuleFits(w->size())) consider(w, RingPlace::Kind::ownPainting);
    if (auto* button = qobject_cast<QAbstractButton*>(w);
        button != nullptr && !button->icon().isNull() && ringRuleFits(button->iconSize()))
      consider(w, RingPlace::Kind::buttonIcon);
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->pixmap().isNull())
      consider(w, RingPlace::Kind::labelPicture);
  }
  if (rings.empty()) return {};

  // 300 ms on, by the clocks of the animations that turn over and over.
  std::vector<QPointer<QAbstractAnimation>> turning;
  for (QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>()) {
    if (animation->state() != QAbstractAnimation::Running || animation->loopCount() >= 0) continue;
    turning.emplace_back(animation);
    animation->setCurrentTime(animation->currentTime() + kTurnMs);
  }
  std::vector<RingFault> faults;
  for (const RingPlace& ring : rings) {
    if (ring.widget == nullptr || ringRuleLook(ring) != ring.shown) continue;
    faults.push_back({ring.widget, QStringLiteral("a ring that does not turn: it shows the same %1 ms later "
                                                  "(%2 of %3 x %4)")
                                       .arg(kTurnMs)
                                       .arg(ring.kind == RingPlace::Kind::ownPainting  ? "its own painting"
                                            : ring.kind == RingPlace::Kind::buttonIcon ? "its icon"
                                                                                       : "its picture")
                                       .arg(ring.shown.width())
                                       .arg(ring.shown.height())});
  }
  for (const QPointer<QAbstractAnimation>& animation : turning)
    if (animation) animation->setCurrentTime(animation->currentTime() - kTurnMs);
  return faults;
}

} // namespace veskar::testing
