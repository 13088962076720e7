#include "reports/ui/file_preview_page.h"

#include "core/services/elided_text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_bar.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/clamped_text_delegate.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/line_clamp_label.h"
#include "reports/csv_table.h"
#include "reports/ui/preview_message.h"
#include "students/services/workbook/xlsx_reader.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace veskar::reports {
// The cells of a grid as a model that makes each cell's text when the view asks for
// it: a sheet of 100,000 rows costs its texts and no item per cell.
class DataGridModel : public QAbstractTableModel {
public:
  DataGridModel(QStringList titles, std::vector<QStringList> rows, QObject* parent)
      : QAbstractTableModel(parent), titles_(std::move(titles)), rows_(std::move(rows)) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeading | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
    if (index.column() >= row.size()) return QString();
    // A Latin cell reads left to right in the right-to-left grid: isolated, its signs stay
    // at its ends and the "…" that cuts it stands at its right end.
    const QString& cell = row[index.column()];
    return readingDirection(cell, Qt::RightToLeft) == Qt::LeftToRight ? kit::ltrRun(cell) : cell;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
      return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
  }

private:
  QStringList titles_;
  std::vector<QStringList> rows_;
};

DataGrid::DataGrid(const QStringList& header, std::vector<QStringList> rows, QWidget* parent)
    : QWidget(parent) {
  setObjectName("dataGrid");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  qsizetype columns = header.size();
  for (const auto& row : rows)
    columns = std::max(columns, row.size());
  if (columns == 0) {
    layout->addWidget(previewMessageLine("لا توجد بيانات لعرضها", this, "dataGridEmpty"));
    return;
  }
  QStringList titles;
  for (qsizetype c = 0; c < columns; ++c)
    titles << (c < header.size() && !header[c].isEmpty() ? header[c] : QString("عمود %1").arg(c + 1));
  auto* model = new DataGridModel(std::move(titles), std::move(rows), this);
  table_ = new QTableView(this);
  table_->setObjectName("dataGridTable");
  table_->setModel(model);
  // The grid is one stop of the page: the arrows walk its cells, and Tab and Shift+Tab go
  // on to the page's other controls (the back arrow, the sheet selector).
  table_->setTabKeyNavigation(false);
  // Two lines at most, cut by the one rule: a name keeps its start, a number its first
  // digits, the "…" at its own end.
  table_->setWordWrap(true);
  table_->setItemDelegate(new kit::ClampedTextDelegate(2, table_));
  // Bold column titles on the theme's highest surface colour, the whole band past the last
  // column included. The weight is the section
  // rule's: a header with a style sheet paints its titles in the rule's font, not its own.
  const auto& theme = kit::AppTheme::current();
  table_->horizontalHeader()->setStyleSheet(
      QString("QHeaderView { background-color: %1; }"
              "QHeaderView::section { background-color: %1; color: %2; font-weight: bold; border: none;"
              " border-bottom: 1px solid %3; padding: 4px; }")
          .arg(kit::cssColor(theme.color(&kit::ColorScheme::surfaceContainerHighest)),
               kit::cssColor(theme.color(&kit::ColorScheme::onSurface)),
               kit::cssColor(theme.color(&kit::ColorScheme::outline))));
  table_->horizontalHeader()->setMinimumSectionSize(140);
  table_->horizontalHeader()->setDefaultSectionSize(140);
  // No row numbers: the rows are the sheet's own; the hidden header still sets their height.
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(2 * table_->fontMetrics().height() +
                                                  8); // two lines at most
  layout->addWidget(table_);
}

namespace {

// A sheet's rows for the grid: from A1 to its last row and last column holding a value,
// while that is small enough; else only the rows and columns that hold cells, an empty
// cell of the first of those rows then titled "عمود <the column's number in the sheet>".
std::vector<QStringList> sheetRowsForPreview(const students::workbook::XlsxSheet& sheet,
                                             const std::stop_token& stop) {
  std::vector<QStringList> out;
  if (sheet.rows.empty()) return out;
  // The rectangle starts at the sheet's first row and first column (A1), wherever the
  // first value stands: a table written lower down keeps its empty rows above it.
  const std::uint64_t rectangle =
      static_cast<std::uint64_t>(sheet.rowCount()) * std::max<std::uint32_t>(sheet.columnCount(), 1);
  if (rectangle <= TablePreview::kRectangleCellLimit) {
    for (std::uint32_t n = 1; n <= sheet.rowCount(); ++n) {
      QStringList row;
      for (std::uint32_t c = 0; c < sheet.columnCount(); ++c)
        row << QString();
      if (const auto* r = sheet.row(n))
        for (const auto& cell : r->cells)
          row[static_cast<qsizetype>(cell.column)] = QString::fromStdString(sheet.text(cell));
      out.push_back(std::move(row));
    }
    return out;
  }
  std::map<std::uint32_t, qsizetype> columnAt;
  for (const auto& r : sheet.rows)
    for (const auto& cell : r.cells)
      columnAt.emplace(cell.column, 0);
  qsizetype next = 0;
  for (auto& [column, at] : columnAt)
    at = next++;
  for (const auto& r : sheet.rows) {
    if ((out.size() & 1023) == 0 && stop.stop_requested()) return {};
    QStringList row;
    for (qsizetype c = 0; c < next; ++c)
      row << QString();
    for (const auto& cell : r.cells)
      row[columnAt.at(cell.column)] = QString::fromStdString(sheet.text(cell));
    out.push_back(std::move(row));
  }
  // The header row names a column without a title by its place in the sheet.
  QStringList& header = out.front();
  for (const auto& [column, at] : columnAt)
    if (header[at].isEmpty()) header[at] = QString("عمود %1").arg(column + 1);
  return out;
}

} // namespace

TablePreview::Loaded TablePreview::load(Kind kind, const QString& path, std::stop_token stop) {
  Loaded out;
  const QString failure = kind == Kind::excel ? "تعذّر قراءة ملف Excel" : "تعذّر قراءة ملف CSV";
  try {
    if (QFileInfo(path).size() > kTablePreviewByteLimit) {
      out.error =
          QString("حجم الملف أكبر من %1 ميغابايت، وهو أكبر حجم تعرضه المعاينة").arg(kTablePreviewLimitMb);
      return out;
    }
    if (kind == Kind::csv) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("unreadable");
      const QByteArray bytes = file.readAll();
      const auto records =
          parseCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      if (records.empty()) {
        out.error = "الملف فارغ";
        return out;
      }
      Sheet sheet;
      for (const auto& record : records) {
        QStringList row;
        for (const auto& value : record)
          row << QString::fromStdString(value);
        sheet.rows.push_back(row);
      }
      out.sheets.push_back(std::move(sheet));
      return out;
    }
    auto reader = students::workbook::XlsxReader::fromFile(path.toStdString());
    for (std::size_t i = 0; i < reader.sheetNames().size(); ++i) {
      if (stop.stop_requested()) return {};
      const auto sheet = reader.sheet(i);
      Sheet s;
      s.name = QString::fromStdString(reader.sheetNames()[i]);
      s.rows = sheetRowsForPreview(sheet, stop);
      out.sheets.push_back(std::move(s));
    }
    if (out.sheets.empty()) out.error = "الملف فارغ أو لا يحتوي على أوراق عمل";
  } catch (...) {
    out.sheets.clear();
    out.error = failure;
  }
  return out;
}

TablePreview::TablePreview(Kind kind, const QString& path, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName(kind == Kind::excel ? "excelPreview" : "csvPreview");
  auto* layout = new QVBoxLayout(this);
  body_ = previewLoadingCircle(this);
  layout->addWidget(body_);
  TablePreview* view = this;
  reader_.start(this, [view, kind, path](std::stop_token stop, const kit::BackgroundJob::Post& post) {
    auto result = std::make_shared<Loaded>(load(kind, path, stop));
    if (stop.stop_requested()) return;
    post([view, result] {
      view->loading_ = false;
      view->show(*result);
      emit view->loaded();
    });
  });
}

// A preview closed before its file is read lets the reading go (reader_) and drops it.
TablePreview::~TablePreview() = default;

void TablePreview::show(const Loaded& result) {
  delete body_;
  body_ = nullptr;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  if (!result.error.isEmpty()) {
    body_ = new PreviewMessage(kind_ == Kind::excel ? kit::IconName("table_chart") : kit::IconName("grid_on"),
                               result.error, {}, this);
    layout->addWidget(body_);
    return;
  }
  sheets_ = result.sheets;
  body_ = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  if (sheets_.size() > 1) {
    auto* line = new QHBoxLayout;
    auto* caption = new QLabel("الورقة: ", body_);
    caption->setObjectName("sheetSelectorLabel");
    line->addWidget(caption);
    selector_ = new QComboBox(body_);
    selector_->setObjectName("sheetSelector");
    for (const auto& sheet : sheets_)
      selector_->addItem(sheet.name);
    connect(selector_, &QComboBox::currentIndexChanged, this, &TablePreview::showSheet);
    line->addWidget(selector_);
    line->addStretch();
    bodyLayout->addLayout(line);
  }
  layout->addWidget(body_);
  showSheet(0);
}

void TablePreview::showSheet(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sheets_.size()) return;
  delete grid_;
  const auto& rows = sheets_[static_cast<std::size_t>(index)].rows;
  const QStringList header = rows.empty() ? QStringList() : rows.front();
  std::vector<QStringList> body =
      rows.size() > 1 ? std::vector<QStringList>(rows.begin() + 1, rows.end()) : std::vector<QStringList>();
  grid_ = new DataGrid(header, std::move(body), body_);
  body_->layout()->addWidget(grid_);
}

FilePreviewPage::FilePreviewPage(const QString& path, const QString& name, QWidget* parent,
                                 std::shared_ptr<const PictureDecoder> pictures)
    : QWidget(parent) {
  setObjectName("filePreviewPage");
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The program's top bar: the back arrow, then the name on one line at the start side
  // (right) whatever its script, cut at the line's end.
  auto* bar = new kit::AppBar({}, this);
  auto* back = new QToolButton(bar);
  back->setObjectName("previewBack");
  back->setToolTip("رجوع");
  back->setAutoRaise(true);
  back->setIconSize(QSize(24, 24));
  back->setIcon(
      kit::arrowIcon(kit::Heading::back, kit::AppTheme::current().color(&kit::ColorScheme::primary), this));
  connect(back, &QToolButton::clicked, this, &FilePreviewPage::closed);
  bar->addLeading(back);
  auto* title = bar->titleLabel();
  title->setObjectName("previewPageTitle");
  title->setText(kit::mixedRun(name));
  title->setToolTip(name);
  title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  layout->addWidget(bar);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 12, 12, 12);
  body->addWidget(buildBody(path, std::move(pictures)), 1);
  layout->addLayout(body, 1);
}

QWidget* FilePreviewPage::buildBody(const QString& path, std::shared_ptr<const PictureDecoder> pictures) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile())
    return new PreviewMessage("error_outline", "تعذّر العثور على الملف", "قد يكون الملف قد نُقل أو حُذف.", this);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf('.');
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  static const QStringList kPictures = {"png", "jpg", "jpeg", "gif", "webp", "bmp"};
  if (kPictures.contains(extension)) return new ImagePreview(path, this, std::move(pictures));
  if (extension == "pdf") return new PdfFilePreview(path, this);
  if (extension == "xlsx" || extension == "xls")
    return new TablePreview(TablePreview::Kind::excel, path, this);
  if (extension == "csv") return new TablePreview(TablePreview::Kind::csv, path, this);
  return new PreviewMessage("visibility_off", "لا يمكن معاينة هذا الملف",
                            "نوع الملف غير مدعوم للمعاينة داخل التطبيق.", this);
}

void FilePreviewPage::keyPressEvent(QKeyEvent* event) {
  // Escape, as the mouse's and Alt+Left's back, does what the back arrow does, wherever the
  // keys are on the page.
  const bool back = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
                    (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) ||
                    event->key() == Qt::Key_Back;
  if (back) {
    event->accept();
    emit closed();
    return;
  }
  QWidget::keyPressEvent(event);
}

} // namespace veskar::reports
