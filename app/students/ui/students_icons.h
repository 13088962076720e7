#pragma once

#include <QColor>
#include <QIcon>

namespace veskar::students {

// The symbols of the students screens, from the icon font in one colour.
enum class StudentsIcon {
  person,
  personAdd,
  badge,
  addBusiness,
  uploadFile,
  saveAlt,
  restore,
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

QIcon studentsIcon(StudentsIcon icon, const QColor& color);

} // namespace veskar::students
