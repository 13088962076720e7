#pragma once

#include "core/date_time.h"
#include "model/content/exam_canvas_config.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QPainter;
class QPdfWriter;
class QBuffer;

namespace veskar::store {
class AppDirectories;
}

namespace veskar::reports {

// A report font file that is missing or cannot be loaded.
class ReportFontError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The font files of every PDF report: Noto Sans Arabic, and Noto Sans for the Latin
// letters it lacks (optional), carried inside the program.
struct ReportFonts {
  std::filesystem::path regular;
  std::filesystem::path bold;
  std::filesystem::path latin{};
  static ReportFonts standard();
};

// The fonts of a report, loaded once per process and file.
struct ReportTheme {
  QString regularFamily;
  QString boldFamily;
  QString latinFamily{};
  QFont font(double points, bool bold = false) const;
};

// Loads the two fonts (ReportFontError when a file is missing or unreadable).
ReportTheme loadReportTheme(const ReportFonts& fonts = ReportFonts::standard());

// A4 portrait in points.
inline constexpr double kPageWidth = 595.28;
inline constexpr double kPageHeight = 841.89;

// Draws `text` in `rect` with absolute alignment (never mirrored), in the direction of
// its first letter (right to left without one): a Latin name keeps its signs at its own
// ends wherever it is aligned.
void drawText(QPainter& painter, const QRectF& rect, int alignment, const QString& text, const QFont& font,
              const QColor& color, bool wrap = false);
void drawText(QPainter& painter, const QRectF& rect, int alignment, const QString& text, const QFont& font,
              const QColor& color, bool wrap, Qt::LayoutDirection direction);
// The height `text` takes at `width` (wrapped when asked).
double textHeight(const QFont& font, double width, const QString& text, bool wrap = false);
double textWidth(const QFont& font, const QString& text);
// The text cut to `width`, its own end marked with an ellipsis.
QString elidedText(const QFont& font, const QString& text, double width);
// The lines of a table cell `width` wide: wrapped between words, a word longer than the
// cell cut at its own end with "…".
QStringList cellLines(const QFont& font, const QString& text, double width);

// Something painted across the content width at the place the flow gives it.
struct Block {
  double height = 0;
  std::function<void(QPainter&, const QRectF&)> paint;
};

// One column of a report table.
struct TableColumn {
  QString header;
  double width = 0;       // points
  int alignment = 0x0084; // Qt::AlignHCenter | Qt::AlignVCenter
};

// A table laid down the pages; its header row repeats on every page it continues on.
struct Table {
  std::vector<TableColumn> columns; // in reading order
  bool rightToLeft = true;          // the first column at the right edge
  std::vector<std::vector<QString>> rows;
  double headerPoints = 10, bodyPoints = 9.5;
  double headerMinHeight = 24, rowMinHeight = 19;
  double padX = 5, padY = 3;
  // The header row's inner space at the sides: a column's one-word title ("موضوعي") takes
  // what the data rows keep free.
  double headerPadX = 2;
  QColor headerFill{0xE0, 0xE0, 0xE0};
  QColor shade{0xF5, 0xF5, 0xF5};
  QColor grid{0x9E, 0x9E, 0x9E};
};

// A flowing document of A4 pages: blocks go down the page and on to the next one
// when they do not fit (a block is never split), tables break between rows, and the
// page header and footer are painted on every page once the page count is known.
class ReportDocument {
public:
  struct Margins {
    double left = 32, top = 26, right = 32, bottom = 22;
  };
  // Paints the header or footer of `page` of `pages` in `area` (the content width at
  // the top or bottom margin); gives its height. Called with a null painter to measure.
  using Decor = std::function<double(QPainter* painter, const QRectF& area, int page, int pages)>;

  ReportDocument(ReportTheme theme, Margins margins, Decor header, Decor footer);
  ~ReportDocument();
  ReportDocument(const ReportDocument&) = delete;
  ReportDocument& operator=(const ReportDocument&) = delete;

  const ReportTheme& theme() const { return theme_; }
  double contentWidth() const;

  // Space (left out at the top of a page).
  void addSpace(double height);
  // A block kept together.
  void addBlock(Block block);
  void addTable(const Table& table);

  // Paints every page and gives the PDF.
  QByteArray finish(const QString& title);
  int pageCount() const { return static_cast<int>(pages_.size()); }

private:
  struct Placed {
    double y = 0;
    Block block;
  };
  double top() const;
  double bottom() const;
  void newPage();

  ReportTheme theme_;
  Margins margins_;
  Decor header_, footer_;
  double headerHeight_ = 0, footerHeight_ = 0;
  std::vector<std::vector<Placed>> pages_;
  double y_ = 0;
};

// The school named on the exam's sheets (trimmed; empty without one).
QString schoolNameOf(const model::ExamCanvasConfig& config);

// The common page header of the cards and analyses: the school name in 12-point bold
// and then the logo, 28 by 28, at the left end of the line; a grey rule below.
// Nothing without a name and a logo.
ReportDocument::Decor reportPageHeader(const ReportTheme& theme, const model::ExamCanvasConfig& config,
                                       const std::optional<QByteArray>& logo);
// "<page> / <pages>" in Arabic-Indic digits, 9-point grey, at the left edge.
ReportDocument::Decor reportPageFooter(const ReportTheme& theme);

// Writes a finished report into `dir`, or into the reports folder of the school on the
// sheets ("مدرسة" without one), as "<title> <stamp>.pdf", whole through a temporary
// file. Gives the path; failures are thrown and leave no file.
std::filesystem::path saveReportPdf(const QByteArray& bytes, const model::ExamCanvasConfig& config,
                                    const std::optional<std::filesystem::path>& dir, const std::string& title,
                                    const store::AppDirectories& directories, const DateTime& now);

// The title block of the reports: the title in 17-point bold, centred, and a grey
// 11-point line of the non-empty parts joined by "  •  ", 4 points lower.
Block titleBlock(const ReportTheme& theme, double width, const QString& title,
                 const std::vector<QString>& parts);

// A user's text set into a line of the report's own words (core userRun), and a class
// given as "<grade> · <class>" (core userRuns).
QString userRunText(const QString& text);
QString userRunsText(const QString& text);
// A number a user typed, read as typed (core numberRun).
QString numberRunText(const QString& number);

// Arabic-Indic digits.
QString arabicDigits(const QString& text);
QString arabicDigits(const std::string& text);
// Arabic-Indic digits outside the words that hold a Latin letter: a cell that may hold a
// user's code ("لجنة 7B/2") keeps the code whole (core toArabicDigitsOutsideLatinWords).
QString arabicDigitsOutsideLatinWords(const QString& text);

} // namespace veskar::reports
