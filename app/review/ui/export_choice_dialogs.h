#pragma once

#include "correction/results_export_types.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace veskar::review {

// The export kinds offered, in their order.
enum class ExportFormat { excel, gradesPdf, studentCards, itemAnalysis, committeeErrors };

// "تصدير النتائج": five choices; `onClosed` gets the chosen kind, or none when dismissed.
void askExportFormat(QWidget* context, std::function<void(std::optional<ExportFormat>)> onClosed);

// The papers filter's title for the kind that asks: "تصدير النتائج إلى Excel" for the
// workbook, the PDF's own name for the printed kinds.
QString exportFilterTitle(ExportFormat format);

// The seven groups of papers, under the title of `format`.
void askExportFilter(QWidget* context, std::function<void(std::optional<correction::ResultsFilter>)> onClosed,
                     ExportFormat format = ExportFormat::excel);

// The bodies of the two dialogs, each choice a button named "choice-<n>" in order.
QWidget* exportFormatChoices(std::function<void(ExportFormat)> choose);
QWidget* exportFilterChoices(std::function<void(correction::ResultsFilter)> choose,
                             ExportFormat format = ExportFormat::excel);

// One row of the export columns sheet: a check circle or an empty ring and the
// label, bold when chosen. The whole row is one checkable button named by its label.
class ColumnCheck : public QAbstractButton {
  Q_OBJECT
public:
  ColumnCheck(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::function<void()> onTap_;
};

} // namespace veskar::review
