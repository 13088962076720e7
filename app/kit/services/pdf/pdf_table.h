#pragma once

#include "kit/services/pdf/pdf_document.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

namespace veskar::kit::pdf {

// One column: its header, its share of the width and how its header and cells align.
struct PdfColumn {
  QString header{};
  double weight = 1;
  Qt::Alignment align = Qt::AlignHCenter;
};

struct PdfTableStyle {
  QFont headerFont{};
  QFont bodyFont{};
  double minRowHeight = 19;
  double verticalPadding = 2;
  double sidePadding = 5;
  QColor headerFill = kLightGrey;
  // Rules between every row and column and around the table; otherwise horizontal
  // rules only (top, bottom and between rows).
  bool fullGrid = false;
  double ruleWidth = 0.5;
};

// A table of text cells. Columns are given in reading order and placed from the right
// edge; a text wider than its cell wraps onto more lines inside it (between words, or
// anywhere in a word wider than the cell), and each row is as high as its tallest cell
// needs, at least the minimum height.
class PdfTable {
public:
  PdfTable(std::vector<PdfColumn> columns, PdfTableStyle style);

  // The height of a row whose cells each hold one line.
  double rowHeight(PageCanvas& doc, bool header) const;
  // Draws the header row and the rows from `top` between `left` and `right`. A row
  // that would pass `bottom` goes to a new page, under the header drawn again at
  // `topOfNewPage`. Returns the bottom of the table on the last page.
  double draw(PageCanvas& doc, double top, double left, double right,
              const std::vector<std::vector<QString>>& rows, double bottom, double topOfNewPage) const;

  // The lines `text` takes in a cell `width` points wide.
  static QStringList cellLines(PageCanvas& doc, const QString& text, const QFont& font, double width);

private:
  std::vector<double> columnEdges(double left, double right) const; // right edge first
  std::vector<QStringList> rowLines(PageCanvas& doc, const std::vector<double>& edges,
                                    const std::vector<QString>& cells, const QFont& font) const;
  double heightOf(const std::vector<QStringList>& lines, const QFont& font) const;
  void drawRow(PageCanvas& doc, const std::vector<double>& edges, double top, double height,
               const std::vector<QStringList>& lines, const QFont& font, bool header) const;

  std::vector<PdfColumn> columns_;
  PdfTableStyle style_;
};

} // namespace veskar::kit::pdf
