#pragma once

#include "designer/picture_rules.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace veskar::kit {
class BusyRing;
}

namespace veskar::designer {

class CropView;

// The crop page, over the whole window: "قص الصورة" with the back arrow and
// "تأكيد". It reads the picked file, shows it in the crop view and, on "تأكيد",
// writes the crop to "cropped_<ms>.png" in the temporary folder and closes with it.
class ImageCropScreen : public QFrame {
  Q_OBJECT
public:
  using Done = std::function<void(std::optional<ImageCropOutput>)>;
  using Clock = std::function<long long()>; // epoch milliseconds

  // Opens the page over `context`'s window; none without a window.
  static ImageCropScreen* open(QWidget* context, const QString& path, const std::string& ratioKey, Done done);
  // Where file names take their time from (the system clock when empty).
  static void setClock(Clock clock);

  CropView* cropView() const { return view_; }
  bool isLoaded() const;
  bool isBusy() const { return busy_; }
  QString hintText() const;
  QToolButton* confirmButton() const { return confirm_; }

  // "تأكيد": crops when the picture is shown and no crop runs.
  void confirm();
  // The back arrow: closes with nothing.
  void goBack();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  ImageCropScreen(QWidget* window, const QString& path, const std::string& ratioKey, Done done);
  void load();
  void persist(const QByteArray& bytes);
  void setBusy(bool busy);
  void close(std::optional<ImageCropOutput> output);

  QString path_;
  std::string ratioKey_;
  Done done_;
  bool busy_ = false;
  bool closed_ = false;
  QStackedWidget* stack_;
  CropView* view_;
  QLabel* hint_;
  QToolButton* confirm_;
  kit::BusyRing* confirmSpinner_;
};

} // namespace veskar::designer
