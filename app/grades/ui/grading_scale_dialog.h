#pragma once

#include "grades/grading_scale_rules.h"
#include "model/scoring/grading_scale.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::grades {

// Chooses how a student's percentage becomes a grade word: the default Arabic scale
// or custom rows of a grade name and the minimum percentage it starts at. Ends with
// the chosen scale through `onDone`, or with none when cancelled.
class GradingScaleDialog : public QFrame {
  Q_OBJECT
public:
  using Done = std::function<void(std::optional<model::GradingScale>)>;

  GradingScaleDialog(const model::GradingScale& current, Done onDone, QWidget* parent = nullptr);

  bool isCustom() const { return custom_; }
  std::vector<ScaleRowText> rows() const;
  QString errorText() const;

  void chooseCustom(bool custom);
  void addRow();
  void removeRow(int index);
  void save();

protected:
  void changeEvent(QEvent* event) override;

private:
  struct Row {
    QWidget* widget = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* minimum = nullptr;
    QLabel* nameLabel = nullptr;    // "التقدير", above its field
    QLabel* minimumLabel = nullptr; // "من (%)", above its field
    QToolButton* remove = nullptr;
  };
  void appendRow(const ScaleRowText& text);
  void renumber();
  void setError(const QString& text);
  void showMode();
  void restyle();

  Done onDone_;
  bool custom_ = false;
  std::vector<Row> rows_;
  QPushButton* defaultChip_;
  QPushButton* customChip_;
  QWidget* preview_;
  QWidget* editor_;
  QVBoxLayout* rowsLayout_;
  QPushButton* add_;
  QLabel* error_;
  QLabel* intro_;
  std::vector<QLabel*> previewMinimums_;
};

// Opens the dialog over `context`; `onResult` receives the chosen scale, or none.
kit::AppDialogRoute* showGradingScaleDialog(QWidget* context, const model::GradingScale& current,
                                            std::function<void(std::optional<model::GradingScale>)> onResult);

} // namespace veskar::grades
