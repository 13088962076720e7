#include "students/ui/students_icons.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"

namespace veskar::students {

QIcon studentsIcon(StudentsIcon icon, const QColor& color) {
  switch (icon) {
  case StudentsIcon::person:
    return kit::icon("person_outline", color);
  case StudentsIcon::personAdd:
    return kit::icon("person_add_alt", color);
  case StudentsIcon::badge:
    return kit::icon("badge", color);
  case StudentsIcon::addBusiness:
    return kit::icon("add_business", color);
  case StudentsIcon::uploadFile:
    return kit::icon("upload_file", color);
  case StudentsIcon::saveAlt:
    return kit::icon("save_alt", color);
  case StudentsIcon::restore:
    return kit::icon("restore", color);
  case StudentsIcon::download:
    return kit::icon("download", color);
  case StudentsIcon::file:
    return kit::icon("description", color);
  case StudentsIcon::group:
    return kit::icon("group", color);
  case StudentsIcon::lock:
    return kit::icon("lock", color);
  case StudentsIcon::assignment:
    return kit::icon("assignment", color);
  case StudentsIcon::sort:
    return kit::icon("sort", color);
  case StudentsIcon::search:
    return kit::icon("search", color);
  case StudentsIcon::more:
    return kit::icon("more_vert", color);
  case StudentsIcon::arrowUp:
    return kit::icon("arrow_upward", color);
  case StudentsIcon::arrowDown:
    return kit::icon("arrow_downward", color);
  case StudentsIcon::edit:
    return kit::icon("edit", color);
  case StudentsIcon::trash:
    return kit::icon("delete_outline", color);
  case StudentsIcon::chevron:
    return kit::chevronIcon(kit::Heading::onward, color);
  case StudentsIcon::check:
    return kit::icon("check", color);
  case StudentsIcon::move:
    return kit::icon("drive_file_move", color);
  case StudentsIcon::building:
    return kit::icon("account_balance", color);
  case StudentsIcon::forward:
    return kit::arrowIcon(kit::Heading::onward, color);
  case StudentsIcon::back:
    return kit::arrowIcon(kit::Heading::back, color);
  }
  return {};
}

} // namespace veskar::students
