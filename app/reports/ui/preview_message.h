#pragma once

#include "kit/ui/icon_name.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace veskar::reports {

// A message in place of a preview: an icon ("previewIcon", its kind the icon's name), a
// title ("previewTitle") and an optional subtitle ("previewSubtitle").
class PreviewMessage : public QWidget {
  Q_OBJECT
public:
  PreviewMessage(kit::IconName icon, const QString& title, const QString& subtitle = {},
                 QWidget* parent = nullptr);
};

// A centred, wrapped line of a preview's message, named `name`, bold when asked.
QLabel* previewMessageLine(const QString& text, QWidget* parent, const char* name, bool bold = false);

// The progress circle ("previewLoading") in the middle of a preview while it reads its file.
QWidget* previewLoadingCircle(QWidget* parent = nullptr);

} // namespace veskar::reports
