#pragma once

#include "kit/ui/lazy_grid.h"

#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veskar::library {

// A widget of tiles side by side on a kit::LazyGrid that fills it, 8 apart and at most
// one size: the tile of an item (known by its `id`) is made as it comes into view and
// made again only when what it shows (`Made`, compared by ==) changes. Without items
// the widget takes no space.
template <typename Made>
class KeyedTileGrid : public QWidget {
public:
  kit::LazyGrid* tileGrid() const { return grid_; }

protected:
  KeyedTileGrid(const QString& name, int tileWidth, int tileHeight, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    grid_ = new kit::LazyGrid([this](int index) { return makeTile(index); }, this);
    grid_->setShape({.maxTileWidth = tileWidth, .tileHeight = tileHeight, .spacing = 8});
    column->addWidget(grid_);
  }

  // Makes the tile of the item at `index` of those shown; says with `noteMade` what it shows.
  virtual QWidget* makeTile(int index) = 0;

  // Shows these items in their order; `madeOf` tells what each one's tile shows now.
  template <typename Item, typename MadeOf>
  void showItems(const std::vector<Item>& items, MadeOf madeOf) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const Item& item : items) {
      keys.push_back(item.id);
      const auto made = madeFrom_.find(item.id);
      if (made != madeFrom_.end() && made->second != madeOf(item)) {
        grid_->forget(item.id);
        madeFrom_.erase(made);
      }
    }
    setVisible(!keys.empty());
    grid_->setKeys(std::move(keys));
  }

  void noteMade(const std::string& key, Made made) { madeFrom_[key] = std::move(made); }

  // The tiles made of the items shown, in their order.
  template <typename Tile>
  std::vector<Tile*> tilesOf() const {
    std::vector<Tile*> out;
    for (QWidget* view : grid_->views())
      if (auto* tile = qobject_cast<Tile*>(view)) out.push_back(tile);
    return out;
  }

private:
  kit::LazyGrid* grid_;
  std::map<std::string, Made> madeFrom_;
};

} // namespace veskar::library
