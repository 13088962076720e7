#pragma once

#include <QPointer>
#include <QScrollArea>

class QHBoxLayout;

namespace veskar::library {
class FolderNavController;
}

namespace veskar::shell {

using library::FolderNavController;

// The exam library's folder path in one horizontally scrollable row: a folder symbol,
// the school name (opens the root), then a chevron and the name of each folder from
// the root down to the current one (each opens its folder). The current place is bold
// in the text colour, the others semibold in the primary colour. It follows every
// change of the folder controller.
class HeaderFolderBreadcrumb : public QScrollArea {
  Q_OBJECT
public:
  HeaderFolderBreadcrumb(FolderNavController* controller, const QString& schoolName,
                         QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void rebuild();
  void showCurrent();

  QPointer<FolderNavController> controller_;
  QString schoolName_;
  QWidget* row_;
};

} // namespace veskar::shell
