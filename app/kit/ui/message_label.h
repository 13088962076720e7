#pragma once

#include <QLabel>

namespace veskar::kit {

// A dialog's wrapped message, the program's words with a user's name or a path set into
// them: a name or path that does not fit in the rest of a line starts the next one whole,
// read in its own order there (as every wrapped label draws it, kit/ui/theme_installer),
// and the label is as high as those lines, one more than Qt's own measure where the move
// takes one.
class MessageLabel : public QLabel {
  Q_OBJECT
public:
  explicit MessageLabel(const QString& text = {}, QWidget* parent = nullptr);

  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  // The lines Qt's measure of the label at `width` (the label's whole width) leaves out.
  int extraHeight(int width) const;
};

} // namespace veskar::kit
