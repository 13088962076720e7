#pragma once

#include "model/content/exam_canvas_config.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace veskar::kit {
class AppDialogRoute;
class FillOrScrollArea;
} // namespace veskar::kit

namespace veskar::kit {
class LazyGrid;
class LineClampLabel;
} // namespace veskar::kit

namespace veskar::designer {

// One objective of the editor's list: its name in bold (two lines at most), its range
// with its question count, its description when it has one, and "تعديل" and "حذف". A
// tile whose range overlaps another's is drawn with a border in the theme's tertiary
// colour.
class ObjectiveTile : public QFrame {
  Q_OBJECT
public:
  // A ruler measures tiles for the list: never shown, and named apart from the tiles.
  enum class Role { tile, ruler };
  explicit ObjectiveTile(Role role = Role::tile, QWidget* parent = nullptr);
  // Shows the objective at `position` of the list.
  void setObjective(const model::ExamObjective& objective, std::size_t position, bool overlapping);
  std::size_t position() const { return position_; }

signals:
  void editRequested(std::size_t position);
  void removeRequested(std::size_t position);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Role role_;
  std::size_t position_ = 0;
  bool overlapping_ = false;
  kit::LineClampLabel* name_;
  QLabel* range_;
  QLabel* description_;
};

// The sheet in which the teacher ties learning objectives to question ranges. It works
// on a copy of the objectives; only "حفظ الأهداف" hands the edited list out.
class ObjectivesEditor : public QFrame {
  Q_OBJECT
public:
  ObjectivesEditor(const model::ExamCanvasConfig& content, std::function<std::int64_t()> nowMs,
                   std::function<void(std::vector<model::ExamObjective>)> onSave, QWidget* parent = nullptr);
  const std::vector<model::ExamObjective>& objectives() const { return objectives_; }
  // Opens the dialog for a new objective, or for the one at `index`.
  void addOrEdit(std::optional<std::size_t> index = std::nullopt);
  void remove(std::size_t index);

private:
  std::string newId();
  void rebuild();
  ObjectiveTile* makeTile(std::size_t position);
  int tileHeight(std::size_t position, int width);
  // The list's least height while it scrolls under the explanation: its first tile whole.
  void fitListLeast();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  std::vector<model::ExamObjective> objectives_;
  std::function<std::int64_t()> nowMs_;
  int counter_ = 0;
  std::int64_t maxQuestion_ = 0;
  QFrame* banner_;
  // The tiles, by position: a tile is made as it comes into view, and a change shows the
  // new list in the tiles there are, dropping only those of positions no longer listed.
  kit::LazyGrid* tiles_;
  std::size_t tileCount_ = 0;
  bool tabOrderDue_ = false;
  std::set<std::size_t> overlapping_;
  // Measures tiles as the list shows them; never shown.
  ObjectiveTile* ruler_ = nullptr;
  QWidget* empty_;
  QScrollArea* scroll_;
  kit::FillOrScrollArea* fill_ = nullptr;
};

// One objective's dialog: closes with the objective on a successful "حفظ".
class ObjectiveDialog : public QFrame {
  Q_OBJECT
public:
  ObjectiveDialog(std::int64_t maxQuestion, std::string id, std::int64_t defaultFirst,
                  const std::optional<model::ExamObjective>& editing,
                  std::function<void(model::ExamObjective)> onSaved, std::function<void()> onCancel,
                  QWidget* parent = nullptr);
  void save();
  QString error() const;

private:
  std::int64_t maxQuestion_;
  std::string id_;
  std::function<void(model::ExamObjective)> onSaved_;
  QLineEdit* name_;
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* description_;
  QLabel* error_;
};

// Opens the editor over `context` with the content's objectives; `done` receives the
// edited list, or none when the sheet was closed any other way.
kit::AppDialogRoute*
showObjectivesEditor(QWidget* context, const model::ExamCanvasConfig& content,
                     std::function<std::int64_t()> nowMs,
                     std::function<void(std::optional<std::vector<model::ExamObjective>>)> done);

} // namespace veskar::designer
