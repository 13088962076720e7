#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veskar::designer {

// Gives one picture file chosen by the user, or nothing. The width hint is for
// pickers that can shrink a picture; the desktop one returns the file unchanged.
class ImagePicker {
public:
  virtual ~ImagePicker() = default;
  virtual void pickImage(QWidget* parent, std::optional<int> maxWidth,
                         std::function<void(std::optional<QString> path)> done) = 0;
};

// The desktop picker: the system's file dialog with the one filter "Images".
class FileDialogImagePicker : public ImagePicker {
public:
  static const QStringList kExtensions;
  void pickImage(QWidget* parent, std::optional<int> maxWidth,
                 std::function<void(std::optional<QString> path)> done) override;
};

// The picker the designer uses unless it is given one (the file dialog until a
// test puts its own).
std::shared_ptr<ImagePicker> defaultImagePicker();
void setDefaultImagePicker(std::shared_ptr<ImagePicker> picker);

} // namespace veskar::designer
