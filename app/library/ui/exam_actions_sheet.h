#pragma once

#include "kit/color_scheme.h"
#include "library/ui/library_icons.h"
#include "model/library/exam.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QPushButton;

namespace veskar::library {

// The actions of one exam in a bottom sheet: the exam's name as title, then one
// full-width row per action, tinted in its colour. The library's exams offer
// "تعديل المعلومات", "نقل إلى مجلد", "نسخ الامتحان", "أرشفة" and "حذف"; archived
// ones "استعادة" and "حذف نهائيًا". A row shows only when its action is given
// (objectNames "examAction_edit", "_move", "_copy", "_archive", "_restore", "_delete").
class ExamActionsSheet : public QWidget {
  Q_OBJECT
public:
  struct Params {
    model::Exam exam;
    bool archived = false;
    std::function<void()> onEditInfo;
    std::function<void()> onMove;
    std::function<void()> onCopy;
    std::function<void()> onArchive;
    std::function<void()> onRestore;
    std::function<void()> onDelete;
  };

  explicit ExamActionsSheet(Params params, QWidget* parent = nullptr);

private:
  // A row's named colour and the shade of it that its words take.
  struct RowColour {
    kit::Argb stated;
    QColor words;
  };
  void addRow(const QString& key, const RowColour& colour, LibraryIcon symbol, const QString& label,
              std::function<void()> action);
};

} // namespace veskar::library
