#pragma once

#include "library/ui/keyed_tile_grid.h"
#include "model/library/external_file.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace veskar::kit {
class GridTileCard;
} // namespace veskar::kit

namespace veskar::library {

enum class FileKind;

// The imported files kept in the current folder as tiles of at most 130 x 96, each
// with the symbol of its kind (property "fileId"); no space at all without files. Only
// the tiles in view are made, as they come into view; a tile made stays for its file
// until the file changes.
class ExternalFileGrid : public KeyedTileGrid<model::ExternalFile> {
  Q_OBJECT
public:
  static constexpr int kTileWidth = 130;
  static constexpr int kTileHeight = 96;

  struct Params {
    std::vector<model::ExternalFile> files;
    std::function<void(const model::ExternalFile&)> onOpen;
    std::function<void(const model::ExternalFile&, const QPoint& globalPos)> onMenu;
  };

  explicit ExternalFileGrid(Params params, QWidget* parent = nullptr);
  // Shows other files.
  void setParams(Params params);
  // The tiles made of the files shown, in their order: those in view at least.
  std::vector<kit::GridTileCard*> tiles() const;

private:
  QWidget* makeTile(int index) override;

  Params params_;
};

} // namespace veskar::library
