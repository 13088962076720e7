#pragma once

#include "kit/ui/icon_name.h"

#include <QColor>
#include <QIcon>

class QWidget;

namespace veskar::students {

// The symbols of the students screens, from the icon font in one colour.
enum class StudentsIcon {
  person,
  personAdd,
  badge,
  addBusiness,
  uploadFile,
  saveAlt,
  backupRestore,
  download,
  file,
  group,
  lock,
  assignment,
  sort,
  search,
  more,
  arrowUp,
  arrowDown,
  edit,
  trash,
  chevron,
  check,
  move,
  building,
  forward,
  back,
};

// The symbol's name in the icon font; the chevron and the arrows point the way `widget`
// (the application without one) reads onward or back.
kit::IconName studentsIconName(StudentsIcon icon, const QWidget* widget = nullptr);
QIcon studentsIcon(StudentsIcon icon, const QColor& color);

} // namespace veskar::students
