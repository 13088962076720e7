#pragma once

#include <QLabel>

namespace veskar::kit {

// A file or folder path as every screen shows it: read left to right whatever the names
// in it (an Arabic folder name keeps its place between its separators), standing at the
// start side of a right-to-left screen, and selectable. A path too long for its room
// either wraps onto more lines, or stays on one line cut at its start ("…/الامتحانات/
// ١_للطباعة"), so that its end, the folder or file itself, stays in view; the whole path
// is then its tooltip.
class PathLabel : public QLabel {
  Q_OBJECT
public:
  enum class Long { wrap, cutAtStart };
  explicit PathLabel(const QString& path = {}, Long whenLong = Long::wrap, QWidget* parent = nullptr);

  void setPath(const QString& path);
  // The path as given (also the property "fullPath"); text() is what is shown.
  QString path() const { return path_; }
  bool isCut() const { return cut_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void showFitting();

  QString path_;
  Long whenLong_;
  bool cut_ = false;
};

} // namespace veskar::kit
