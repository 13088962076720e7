#pragma once

#include <QFutureWatcher>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <cstdint>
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
  DataGrid(const QStringList& header, const std::vector<QStringList>& rows, QWidget* parent = nullptr);
  QTableView* table() const { return table_; }

private:
  QTableView* table_ = nullptr;
};

// A picture fitted in the view, zoomable between 0.5 and 6 times.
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

private:
  QImage image_;
  QLabel* label_ = nullptr;
  double zoom_ = 1;
};

// Every page of a PDF document in one scrolling column.
class PdfFilePreview : public QScrollArea {
  Q_OBJECT
public:
  explicit PdfFilePreview(const QString& path, QWidget* parent = nullptr);
  int pageCount() const { return pages_; }

private:
  int pages_ = 0;
};

// The sheets of a workbook, or of a CSV file, read off the UI thread.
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

  // Reads a workbook or CSV file into sheets; errors as the messages of their kind.
  static Loaded load(Kind kind, const QString& path);

signals:
  void loaded();

private:
  void show(const Loaded& result);
  void showSheet(int index);

  QFutureWatcher<Loaded> watcher_;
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
