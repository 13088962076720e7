#pragma once

#include <QFrame>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace veskar::kit {
class LineClampLabel;
}

namespace veskar::designer {

// The bar across the top of the designer page: back, the exam's title with its course
// and class as opened and the unsaved marker, the objectives editor and, on narrow
// windows, the save button. It holds no state and only reports.
class CanvasToolbar : public QFrame {
  Q_OBJECT
public:
  struct Inputs {
    QString title;
    QString courseName;
    QString className;
    bool isCompact = false;
    bool isBusy = false;
    bool isDirty = false;
  };
  explicit CanvasToolbar(QWidget* parent = nullptr);
  void setInputs(const Inputs& inputs);
  // The course and class joined by " · ", each only when not empty.
  static QString subtitle(const QString& courseName, const QString& className);

  QToolButton* backButton() const { return back_; }
  kit::LineClampLabel* titleLabel() const { return title_; }
  kit::LineClampLabel* subtitleLabel() const { return subtitle_; }
  QLabel* dirtyLabel() const { return dirty_; }
  QPushButton* objectivesButton() const { return objectives_; }
  QPushButton* saveButton() const { return save_; }
  QToolButton* moreButton() const { return more_; }
  QMenu* moreMenu() const { return menu_; }

signals:
  void backRequested();
  void saveRequested();
  void objectivesRequested();

protected:
  void changeEvent(QEvent* event) override;

private:
  void applyLook();

  bool applyingLook_ = false;
  QToolButton* back_;
  kit::LineClampLabel* title_;
  QWidget* subtitleRow_;
  kit::LineClampLabel* subtitle_;
  QLabel* dirty_;
  QPushButton* objectives_;
  QPushButton* save_;
  QToolButton* more_;
  QMenu* menu_;
};

} // namespace veskar::designer
