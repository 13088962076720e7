#pragma once

#include "kit/ui/search_field.h"
#include "students/student_search_keys.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPushButton;

namespace veskar::students {

// The strip over the students tree: a search field and the button choosing the order of
// the students in each class. It keeps neither: the page passes the query and the order
// in and hears every change.
class StudentsSearchSortBar : public QWidget {
  Q_OBJECT
public:
  StudentsSearchSortBar(const QString& query, std::function<void(const QString&)> onQueryChanged,
                        StudentSort sort, std::function<void(StudentSort)> onSortChanged,
                        QWidget* parent = nullptr);

  // The page's query: the field follows it when it differs.
  void setQuery(const QString& query);
  void setSort(StudentSort sort);
  StudentSort sort() const { return sort_; }
  // Opens the sheet "ترتيب الطلاب"; a choice is reported, even the current one.
  void pickSort();

  kit::SearchField* field() const { return field_; }
  // Shown while the field holds text.
  QAction* clearAction() const;
  QPushButton* sortButton() const { return sortButton_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showHelp(bool shown);

  std::function<void(const QString&)> onQueryChanged_;
  std::function<void(StudentSort)> onSortChanged_;
  StudentSort sort_;
  QString query_;
  kit::SearchField* field_;
  QPushButton* sortButton_;
  QLabel* help_;
};

} // namespace veskar::students
