#pragma once

#include <QLayout>
#include <QList>

namespace veskar::kit {

// The column of a dialog's or sheet's panel: what stands above the content (a sheet's
// handle and heading), the content that scrolls, and the buttons under it. Every part but
// the content keeps the height it asks for at the panel's width; the content takes the
// rest, and it alone gives way when the panel is lower than all of them (it scrolls what
// does not fit). Only when the content is down to its least height do the other parts
// give way, each in proportion to what it can give above its own least height.
//
// (A box layout would take the height the content asks for at its width, wrapped text
// and all, as the content's least height, and squeeze every part at once in a low window:
// buttons one above the other lost half their height.)
class DialogPanelColumn : public QLayout {
public:
  explicit DialogPanelColumn(QWidget* parent = nullptr);
  ~DialogPanelColumn() override;

  // Adds the part that scrolls and gives way first (one per panel).
  void addContent(QWidget* content);
  void addWidget(QWidget* widget);
  void addSpacing(int height);

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  QSize maximumSize() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;

  // The height each part is laid out in within a column of `height` at `width`, in order
  // (what setGeometry gives them).
  QList<int> heightsIn(int width, int height) const;

private:
  // The height a part asks for at a width: its height for that width, else its hint.
  static int asks(const QLayoutItem* item, int width);
  int innerWidth(int width) const;

  QList<QLayoutItem*> items_;
  QLayoutItem* content_ = nullptr;
};

} // namespace veskar::kit
