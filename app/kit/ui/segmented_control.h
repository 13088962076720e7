#pragma once

#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace veskar::kit {

// A choice of one among a few, shown as a row of joined segments, rounded at the row's
// two ends; the chosen segment is tinted, without a check mark. A click on another
// segment chooses it and reports its value; a click on the chosen one changes nothing.
class SegmentedControl : public QWidget {
  Q_OBJECT
public:
  struct Segment {
    int value;
    QString label;
    QString objectName; // empty: "segment_<value>"
  };
  SegmentedControl(std::vector<Segment> segments, int selected, QWidget* parent = nullptr);

  int selected() const { return selected_; }
  // Shows `value` as the chosen segment without reporting it.
  void setSelected(int value);
  QAbstractButton* segment(int value) const;

signals:
  void chosen(int value);

protected:
  void changeEvent(QEvent* event) override;

private:
  void restyle();

  std::vector<Segment> segments_;
  std::vector<QAbstractButton*> buttons_;
  QButtonGroup* group_;
  int selected_;
  bool restyling_ = false;
};

} // namespace veskar::kit
