#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>

class QToolButton;

namespace veskar::library {
class FolderNavController;
}

namespace veskar::shell {

using library::FolderNavController;

// The exam library's folder path in one horizontally scrollable row: a folder symbol,
// the school name (opens the root), then a chevron and the name of each folder from the
// root down to the current one (each opens its folder). The current place is bold in
// the text colour, the others semibold in the primary colour; a name longer than a crumb
// may be is cut with "…" and keeps its whole name as tooltip. A path wider than its
// strip scrolls (a thin scroll bar under it, the wheel too), the current folder in view.
// It follows every change of the folder controller.
class HeaderFolderBreadcrumb : public QScrollArea {
  Q_OBJECT
public:
  HeaderFolderBreadcrumb(FolderNavController* controller, const QString& schoolName,
                         QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void rebuild();
  void showCurrent();

  QPointer<FolderNavController> controller_;
  QString schoolName_;
  QWidget* row_;
};

} // namespace veskar::shell
