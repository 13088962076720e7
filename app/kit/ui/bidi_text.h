#pragma once

#include <QString>

class QFontMetrics;
class QFontMetricsF;
class QWidget;

namespace veskar::kit {

// QString forms of core/bidi.h, for on-screen text only (see there).
QString ltrRun(const QString& text);
QString autoRun(const QString& text);
QString mixedRun(const QString& name);
QString pathRun(const QString& path);
// The text as a paragraph in the direction of `widget`'s window (the application's
// direction without a widget).
QString paragraph(const QString& text, const QWidget* widget = nullptr);
QString withoutBidiControls(const QString& text);

// `text` on one line of at most `width` where `widget` shows it (the direction of its
// first letter in a label, else the widget's), cut at its end with "…" standing at the end
// of the run it cuts (core/services/elided_text.h): every one-line text of the screens
// that may be cut goes through here.
QString elided(const QString& text, const QFontMetrics& metrics, int width, const QWidget* widget = nullptr);

// `path` as pathRun shows it when it is at most `width` wide; else its end after "…": the
// folders nearest the start are dropped whole, and only a last name too long on its own is
// cut within. The "…" stands at the path's left end whatever its first kept name. The end,
// the file or folder itself, is what tells where things are.
QString pathRunCutAtStart(const QString& path, const QFontMetricsF& metrics, qreal width);

} // namespace veskar::kit
