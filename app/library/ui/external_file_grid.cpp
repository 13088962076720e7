#include "library/ui/external_file_grid.h"

#include "kit/services/app_theme.h"
#include "kit/ui/grid_tile_card.h"
#include "kit/ui/lazy_grid.h"
#include "library/library_texts.h"
#include "library/ui/library_icons.h"

#include <QVBoxLayout>

namespace veskar::library {

using kit::AppTheme;
using kit::ColorScheme;

namespace {

LibraryIcon iconOf(FileKind kind) {
  switch (kind) {
  case FileKind::pdf:
    return LibraryIcon::pdf;
  case FileKind::picture:
    return LibraryIcon::picture;
  case FileKind::document:
    return LibraryIcon::document;
  case FileKind::table:
    return LibraryIcon::table;
  case FileKind::plain:
    break;
  }
  return LibraryIcon::file;
}

} // namespace

ExternalFileGrid::ExternalFileGrid(Params params, QWidget* parent) : QWidget(parent) {
  setObjectName("externalFileGrid");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  grid_ = new kit::LazyGrid([this](int index) { return makeTile(index); }, this);
  grid_->setShape({.maxTileWidth = kTileWidth, .tileHeight = kTileHeight, .spacing = 8});
  column->addWidget(grid_);
  setParams(std::move(params));
}

void ExternalFileGrid::setParams(Params params) {
  params_ = std::move(params);
  std::vector<std::string> keys;
  keys.reserve(params_.files.size());
  for (const model::ExternalFile& file : params_.files) {
    keys.push_back(file.id);
    const auto made = madeFrom_.find(file.id);
    if (made != madeFrom_.end() && made->second != file) {
      grid_->forget(file.id);
      madeFrom_.erase(made);
    }
  }
  setVisible(!keys.empty());
  grid_->setKeys(std::move(keys));
}

QWidget* ExternalFileGrid::makeTile(int index) {
  const model::ExternalFile& file = params_.files.at(static_cast<std::size_t>(index));
  kit::GridTileCard::Params tile;
  const FileKind kind = fileKindOf(file.name);
  tile.icon = libraryIcon(iconOf(kind), AppTheme::current().color(&ColorScheme::primary));
  tile.title = QString::fromStdString(file.name);
  tile.maxLines = 2;
  tile.centered = true;
  tile.onTap = [this, file] {
    if (params_.onOpen) params_.onOpen(file);
  };
  const auto menu = [this, file](const QPoint& at) {
    if (params_.onMenu) params_.onMenu(file, at);
  };
  tile.onSecondaryTapUp = menu;
  tile.onLongPressStart = menu;
  auto* view = new kit::GridTileCard(tile, grid_);
  view->setProperty("fileId", QString::fromStdString(file.id));
  view->setProperty("fileKind", static_cast<int>(kind));
  madeFrom_[file.id] = file;
  return view;
}

std::vector<kit::GridTileCard*> ExternalFileGrid::tiles() const {
  std::vector<kit::GridTileCard*> out;
  for (QWidget* view : grid_->views())
    if (auto* tile = qobject_cast<kit::GridTileCard*>(view)) out.push_back(tile);
  return out;
}

} // namespace veskar::library
