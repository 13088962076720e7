#pragma once

// Reading the text a widget draws, as it is laid out (support/drawn_order.h records the
// runs): runs that touch on one baseline read from the left give a Latin name drawn in its
// own order ("Mr. Smith Jr."); one that took the direction of an Arabic line around it
// reads otherwise, its final sign standing at its left (".Mr. Smith Jr").

#include "support/drawn_order.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace veskar::testing {

// The pieces of text as drawn: the runs that touch each other on one baseline, joined in
// the order they stand from the left (`fromLeft`) or from the right. A Latin text reads
// in its own order in a piece from the left; an Arabic one, whose runs hold their letters
// in reading order, in a piece from the right.
inline QStringList drawnPieces(std::vector<DrawnRun> runs, bool fromLeft) {
  std::sort(runs.begin(), runs.end(), [fromLeft](const DrawnRun& a, const DrawnRun& b) {
    if (std::abs(a.baseline - b.baseline) >= 1) return a.baseline < b.baseline;
    return fromLeft ? a.left < b.left : a.right > b.right;
  });
  QStringList pieces;
  const DrawnRun* last = nullptr;
  for (const DrawnRun& run : runs) {
    const bool touches = last && std::abs(run.baseline - last->baseline) < 1 &&
                         std::abs(fromLeft ? run.left - last->right : last->left - run.right) < 1;
    if (touches)
      pieces.back() += run.text;
    else
      pieces << run.text;
    last = &run;
  }
  return pieces;
}

// Whether `name` is drawn whole in its own order: read from the left when its first
// letter is Latin, from the right when it is Arabic, with the signs at its ends in place.
inline bool drawnInOrder(const std::vector<DrawnRun>& runs, const QString& name) {
  for (const QString& piece : drawnPieces(runs, !name.isRightToLeft()))
    if (piece.contains(name)) return true;
  return false;
}

// Whether the first run that holds `left` stands left of the first run that holds `right`
// (both drawn): the order of two parts of one line as a reader sees them.
inline bool drawnLeftOf(const std::vector<DrawnRun>& runs, const QString& left, const QString& right) {
  const DrawnRun* a = nullptr;
  const DrawnRun* b = nullptr;
  for (const DrawnRun& run : runs) {
    if (!a && run.text.contains(left)) a = &run;
    if (!b && run.text.contains(right)) b = &run;
  }
  return a && b && a->left + a->right < b->left + b->right;
}

// The right end of the text drawn, -1 without any.
inline qreal drawnRightEnd(const std::vector<DrawnRun>& runs) {
  qreal right = -1;
  for (const DrawnRun& run : runs)
    right = std::max(right, run.right);
  return right;
}

// The pieces as drawn from the left, for a failure message.
inline std::string drawnTexts(const std::vector<DrawnRun>& runs) {
  std::string out;
  for (const QString& piece : drawnPieces(runs, true))
    out += "[" + piece.toStdString() + "] ";
  return out;
}

} // namespace veskar::testing
