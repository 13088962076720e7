#pragma once

#include <QString>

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

} // namespace veskar::kit
