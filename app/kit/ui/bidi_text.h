#pragma once

#include <QString>

class QFontMetrics;
class QFontMetricsF;
class QWidget;

namespace veskar::kit {

// QString forms of core/bidi.h, for on-screen text only (see there).
QString ltrRun(const QString& text);
QString autoRun(const QString& text);
QString lineRun(const QString& text, Qt::LayoutDirection direction);
QString mixedRun(const QString& name);
QString userRun(const QString& name);
QString pathRun(const QString& path);
// The text as a paragraph in the direction of `widget`'s window (the application's
// direction without a widget).
QString paragraph(const QString& text, const QWidget* widget = nullptr);
QString withoutBidiControls(const QString& text);

// `text`, a name or a line of the screens, on one line of at most `width` where `widget`
// shows it (in the widget's direction), a line break typed into it a space: isolated as
// mixedRun isolates a name, so that it reads in its own direction whether cut or not,
// unless it holds no letter or digit of the other direction (then it reads the same as it
// is, and is left so); when longer, cut at its end with "…" standing at the end of the run
// it cuts (core/services/elided_text.h). In a label, an isolated text gets the mark of the
// label's direction in front, so that the label keeps it on its start side. Every
// one-line text of the screens that may be cut goes through here.
QString elided(const QString& text, const QFontMetrics& metrics, int width, const QWidget* widget = nullptr,
               bool* cut = nullptr);

// `path` as pathRun shows it when it is at most `width` wide; else its end after "…": the
// folders nearest the start are dropped whole, and only a last name too long on its own is
// cut within. The "…" stands at the path's left end whatever its first kept name. The end,
// the file or folder itself, is what tells where things are.
QString pathRunCutAtStart(const QString& path, const QFontMetricsF& metrics, qreal width);

} // namespace veskar::kit
