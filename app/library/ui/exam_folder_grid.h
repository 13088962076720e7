#pragma once

#include "library/ui/keyed_tile_grid.h"
#include "model/library/exam.h"
#include "model/library/exam_folder.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QPropertyAnimation;

namespace veskar::kit {
class GridTileCard;
} // namespace veskar::kit

namespace veskar::library {

// One folder tile of the folder bar (objectName "folderTile_<id>"): the folder
// symbol, the name on at most two lines and, with items, a chip "<n> عنصر". It takes
// a dragged exam card only when the exam is not already in this folder; while such
// an exam hovers over it, it grows to 106 % (over 120 ms).
class FolderTile : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal growth READ growth WRITE setGrowth)
public:
  static constexpr qreal kHoverGrowth = 1.06;
  static constexpr int kGrowthMs = 120;

  struct Params {
    model::ExamFolder folder;
    int itemCount = 0;
    std::function<void()> onOpen;
    std::function<void(const QPoint& globalPos)> onMenu;
    std::function<void(const model::Exam&)> onDrop;
    std::function<std::optional<model::Exam>(const std::string& examId)> examById;
  };

  explicit FolderTile(Params params, QWidget* parent = nullptr);

  const model::ExamFolder& folder() const { return params_.folder; }
  kit::GridTileCard* card() const { return card_; }
  qreal growth() const { return growth_; }
  void setGrowth(qreal growth);
  // The growth the tile is moving to.
  qreal targetGrowth() const { return target_; }
  // The exam a drag carries, when this tile takes it.
  std::optional<model::Exam> acceptedExam(const QMimeData* mime) const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void growTo(qreal growth);
  void placeCard();

  Params params_;
  kit::GridTileCard* card_;
  QPropertyAnimation* animation_;
  qreal growth_ = 1.0;
  qreal target_ = 1.0;
};

// The tiles of the current folder's subfolders (at most 172 x 132 each); no space at
// all without folders. It does not scroll: of the tiles, only those in view in the page
// are made, as they come into view, and a tile made stays for its folder until the
// folder or its count changes.
class ExamFolderGrid : public KeyedTileGrid<std::pair<model::ExamFolder, int>> {
  Q_OBJECT
public:
  static constexpr int kTileWidth = 172;
  static constexpr int kTileHeight = 132;

  struct Params {
    std::vector<model::ExamFolder> folders;
    std::map<std::string, int> itemCounts;
    std::function<void(const model::ExamFolder&)> onOpen;
    std::function<void(const model::ExamFolder&, const QPoint& globalPos)> onMenu;
    std::function<void(const model::ExamFolder&, const model::Exam&)> onDrop;
    std::function<std::optional<model::Exam>(const std::string& examId)> examById;
  };

  explicit ExamFolderGrid(Params params, QWidget* parent = nullptr);
  // Shows other folders, or other counts.
  void setParams(Params params);
  // The tiles made of the folders shown, in their order: those in view at least.
  std::vector<FolderTile*> tiles() const;
  FolderTile* tileOf(const std::string& folderId) const;

private:
  int countOf(const std::string& folderId) const;
  QWidget* makeTile(int index) override;

  Params params_;
};

} // namespace veskar::library
