/*
 * Shows folders as tiles that open, offer a menu and take dragged exam cards. The grid pairs each
 * folder with its item count, hands the pairs to its base class and builds a FolderTile when
 * makeTile is called, wrapping its own callbacks so that the folder travels with them. A tile asks
 * acceptedExam on enter, move and drop alike, so what it highlights is what it would take. Hover
 * growth runs from growTo through the animated property to placeCard, which alone sets the card's
 * geometry.
 */
#include "library/ui/exam_folder_grid.h"

#include "kit/services/app_theme.h"
#include "kit/ui/grid_tile_card.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "library/library_texts.h"
#include "library/ui/exam_card.h"
#include "library/ui/library_icons.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPropertyAnimation>

#include <cmath>

namespace veskar::library {

using kit::AppTheme;
using kit::ColorScheme;

// The body reads `params_` throughout, because `params` has been moved from by then.
FolderTile::FolderTile(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName(QString::fromStdString("folderTile_" + params_.folder.id));
  setAcceptDrops(true);
  kit::GridTileCard::Params card;
  card.icon = libraryIcon(LibraryIcon::folder, AppTheme::current().color(&ColorScheme::primary));
  card.title = QString::fromStdString(params_.folder.name);
  card.maxLines = 2;
  card.centered = true;
  card.onTap = params_.onOpen;
  card.onSecondaryTapUp = params_.onMenu;
  card.onLongPressStart = params_.onMenu;
  if (params_.itemCount >= 1) {
    auto* chip = new kit::TagChip(QString::fromStdString(itemCountLabel(params_.itemCount)));
    chip->setObjectName("folderTileCount");
    // Its line 1.4 times its size high (not the font's own, far taller spacing): under
    // the symbol and a two-line name it fits the tile, and the name keeps the room its
    // glyphs need.
    chip->label()->setLineHeight(1.4);
    card.subtitle = chip;
  }
  card_ = new kit::GridTileCard(card, this);
  // The animation finds the property by its name, so "growth" must match the Q_PROPERTY; each step
  // then calls setGrowth.
  animation_ = new QPropertyAnimation(this, "growth", this);
  animation_->setDuration(kGrowthMs);
}

// The drag carries only an exam id, looked up anew on each call. An exam in no folder has an empty
// folderId, which differs from this folder's id, so it is taken.
std::optional<model::Exam> FolderTile::acceptedExam(const QMimeData* mime) const {
  if (mime == nullptr || !mime->hasFormat(kExamMimeType) || !params_.examById) return std::nullopt;
  auto exam = params_.examById(mime->data(kExamMimeType).toStdString());
  if (!exam || exam->folderId == std::optional<std::string>(params_.folder.id)) return std::nullopt;
  return exam;
}

void FolderTile::setGrowth(qreal growth) {
  growth_ = growth;
  placeCard();
}

// Starts from the growth reached so far: a drag that leaves at 1.03 shrinks from 1.03, without a
// jump to 1.06 first.
void FolderTile::growTo(qreal growth) {
  target_ = growth;
  animation_->stop();
  animation_->setStartValue(growth_);
  animation_->setEndValue(growth);
  animation_->start();
}

void FolderTile::placeCard() {
  // At rest the card leaves room around itself for its hover growth.
  const QRectF rest =
      QRectF(rect()).adjusted(width() * 0.03, height() * 0.03, -width() * 0.03, -height() * 0.03);
  // On a 172 x 132 tile the card rests at about 161.7 x 124.1; at 1.06 it is about 171.4 x 131.5,
  // still inside the tile, so nothing is clipped.
  const QSizeF size = rest.size() * growth_;
  QRectF placed(QPointF(0, 0), size);
  placed.moveCenter(rest.center());
  card_->setGeometry(placed.toRect());
}

void FolderTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCard();
}

void FolderTile::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptedExam(event->mimeData())) {
    event->acceptProposedAction();
    growTo(kHoverGrowth);
  } else {
    event->ignore();
  }
}

void FolderTile::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptedExam(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void FolderTile::dragLeaveEvent(QDragLeaveEvent* event) {
  growTo(1.0);
  event->accept();
}

void FolderTile::dropEvent(QDropEvent* event) {
  // Qt sends no leave event after a drop, so the tile has to shrink here, whether or not it takes
  // the exam.
  growTo(1.0);
  const auto exam = acceptedExam(event->mimeData());
  if (!exam) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (params_.onDrop) params_.onDrop(*exam);
}

ExamFolderGrid::ExamFolderGrid(Params params, QWidget* parent)
    : KeyedTileGrid("examFolderGrid", kTileWidth, kTileHeight, parent) {
  setParams(std::move(params));
}

int ExamFolderGrid::countOf(const std::string& folderId) const {
  const auto it = params_.itemCounts.find(folderId);
  return it != params_.itemCounts.end() ? it->second : 0;
}

void ExamFolderGrid::setParams(Params params) {
  // Stored before showItems, since countOf and makeTile read the folders and counts from
  // `params_`.
  params_ = std::move(params);
  showItems(params_.folders, [this](const model::ExamFolder& folder) {
    return std::pair<model::ExamFolder, int>(folder, countOf(folder.id));
  });
}

QWidget* ExamFolderGrid::makeTile(int index) {
  const model::ExamFolder& folder = params_.folders.at(static_cast<std::size_t>(index));
  FolderTile::Params tile;
  tile.folder = folder;
  tile.itemCount = countOf(folder.id);
  // The folder is copied into the callback, but the handler is read from `params_` at the click,
  // so a tile kept across setParams calls the newest one.
  tile.onOpen = [this, folder] {
    if (params_.onOpen) params_.onOpen(folder);
  };
  tile.onMenu = [this, folder](const QPoint& at) {
    if (params_.onMenu) params_.onMenu(folder, at);
  };
  tile.onDrop = [this, folder](const model::Exam& exam) {
    if (params_.onDrop) params_.onDrop(folder, exam);
  };
  tile.examById = [this](const std::string& id) -> std::optional<model::Exam> {
    return params_.examById ? params_.examById(id) : std::nullopt;
  };
  // Must be the same pair that setParams forms for this folder, as a tile is kept only while
  // folder and count stay equal.
  noteMade(folder.id, {folder, tile.itemCount});
  return new FolderTile(tile, tileGrid());
}

std::vector<FolderTile*> ExamFolderGrid::tiles() const {
  return tilesOf<FolderTile>();
}

FolderTile* ExamFolderGrid::tileOf(const std::string& folderId) const {
  return qobject_cast<FolderTile*>(tileGrid()->viewOf(folderId));
}

} // namespace veskar::library
