#pragma once

#include "kit/services/background_job.h"
#include "reports/ui/pdf_file_preview.h"

#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <cstdint>
#include <stop_token>
#include <vector>

class QComboBox;
class QLabel;
class QStackedLayout;

namespace veskar::reports {

// Files larger than this are not read for a preview: the preview is meant for the
// program's own modest files.
inline constexpr qint64 kPreviewByteLimit = 50ll << 20;
// The places of a workbook's grid (rows times columns, over all sheets) a preview lays
// out; a few cells far apart would otherwise ask for billions of empty ones.
inline constexpr std::uint64_t kPreviewGridLimit = 2'000'000;

// A message in place of a preview: an icon, a title ("previewTitle") and an optional
// subtitle ("previewSubtitle").
class PreviewMessage : public QWidget {
  Q_OBJECT
public:
  PreviewMessage(QStyle::StandardPixmap icon, const QString& title, const QString& subtitle = {},
                 QWidget* parent = nullptr);
};

// Cells under bold column titles ("عمود <n>" where the header has none); every row is
// padded to the widest; "لا توجد بيانات لعرضها" without columns.
class DataGrid : public QWidget {
  Q_OBJECT
public:
  DataGrid(const QStringList& header, std::vector<QStringList> rows, QWidget* parent = nullptr);
  QTableView* table() const { return table_; }

private:
  QTableView* table_ = nullptr;
};

// A picture fitted in the view (again after each resize), zoomable between 0.5 and 6
// times (Ctrl and the wheel) and movable by dragging.
class ImagePreview : public QScrollArea {
  Q_OBJECT
public:
  static constexpr double kMinZoom = 0.5;
  static constexpr double kMaxZoom = 6;
  explicit ImagePreview(const QString& path, QWidget* parent = nullptr);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);

protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QImage image_;
  QLabel* label_ = nullptr;
  double zoom_ = 1;
};

// The sheets of a workbook, or of a CSV file, read off the UI thread; a preview closed
// while it reads lets the reading go without waiting for it.
class TablePreview : public QWidget {
  Q_OBJECT
public:
  struct Sheet {
    QString name;
    std::vector<QStringList> rows;
  };
  struct Loaded {
    std::vector<Sheet> sheets;
    QString error;
  };
  enum class Kind { excel, csv };
  TablePreview(Kind kind, const QString& path, QWidget* parent = nullptr);
  ~TablePreview() override;

  // A sheet is shown as its full rectangle of rows and columns while that holds at most
  // this many cells; a sparser sheet (one cell far down and to the side) shows only its
  // rows that hold cells and its columns that do.
  static constexpr std::uint64_t kRectangleCellLimit = 1'000'000;

  // Reads a workbook or CSV file into sheets; errors as the messages of their kind.
  // Stops early (with no sheets and no error) once `stop` is asked to stop.
  static Loaded load(Kind kind, const QString& path, std::stop_token stop = {});
  bool loading() const { return loading_; }

signals:
  void loaded();

private:
  void show(const Loaded& result);
  void showSheet(int index);

  kit::BackgroundJob reader_;
  bool loading_ = true;
  std::vector<Sheet> sheets_;
  QWidget* body_ = nullptr;
  QComboBox* selector_ = nullptr;
  DataGrid* grid_ = nullptr;
};

// A file shown inside the program: a top bar with its name and a viewer chosen by its
// extension. "previewBack" goes back (closed()).
class FilePreviewPage : public QWidget {
  Q_OBJECT
public:
  FilePreviewPage(const QString& path, const QString& name, QWidget* parent = nullptr);

signals:
  void closed();

private:
  QWidget* buildBody(const QString& path);
};

} // namespace veskar::reports
