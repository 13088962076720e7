#pragma once

#include "kit/services/background_job.h"
#include "reports/services/picture_decoder.h"
#include "reports/ui/image_preview.h"
#include "reports/ui/pdf_file_preview.h"
#include "reports/ui/preview_message.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

class QComboBox;
class QLabel;
class QStackedLayout;

namespace veskar::reports {

// Workbooks and CSV files larger than this are not read for a preview: the preview turns
// every cell into text before it shows any, and is meant for the program's own modest
// files. The message names the limit in megabytes.
inline constexpr int kTablePreviewLimitMb = 50;
inline constexpr qint64 kTablePreviewByteLimit = qint64{kTablePreviewLimitMb} << 20;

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

  // A sheet is shown as the rectangle from A1 to its last row and last column holding a
  // value, while that holds at most this many cells;
  // a sparser sheet (one cell far down and to the side) shows only its rows that hold
  // cells and its columns that do.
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

  Kind kind_;
  kit::BackgroundJob reader_;
  bool loading_ = true;
  std::vector<Sheet> sheets_;
  QWidget* body_ = nullptr;
  QComboBox* selector_ = nullptr;
  DataGrid* grid_ = nullptr;
};

// A file shown inside the program: a top bar with its name and a viewer chosen by its
// extension. "previewBack" goes back (closed()), as Escape does wherever the keys are on
// the page. Pictures are read with `pictures`.
class FilePreviewPage : public QWidget {
  Q_OBJECT
public:
  FilePreviewPage(const QString& path, const QString& name, QWidget* parent = nullptr,
                  std::shared_ptr<const PictureDecoder> pictures = standardPictureDecoder());

signals:
  void closed();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QWidget* buildBody(const QString& path, std::shared_ptr<const PictureDecoder> pictures);
};

} // namespace veskar::reports
