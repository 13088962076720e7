#include "students/ui/students_icons.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"

namespace veskar::students {

kit::IconName studentsIconName(StudentsIcon icon, const QWidget* widget) {
  switch (icon) {
  case StudentsIcon::person:
    return "person_outline";
  case StudentsIcon::personAdd:
    return "person_add_alt";
  case StudentsIcon::badge:
    return "badge";
  case StudentsIcon::addBusiness:
    return "add_business";
  case StudentsIcon::uploadFile:
    return "upload_file";
  case StudentsIcon::saveAlt:
    return "save_alt";
  case StudentsIcon::backupRestore:
    return "settings_backup_restore";
  case StudentsIcon::download:
    return "download";
  case StudentsIcon::file:
    return "description";
  case StudentsIcon::group:
    return "group";
  case StudentsIcon::lock:
    return "lock";
  case StudentsIcon::assignment:
    return "assignment";
  case StudentsIcon::sort:
    return "sort";
  case StudentsIcon::search:
    return "search";
  case StudentsIcon::more:
    return "more_vert";
  case StudentsIcon::arrowUp:
    return "arrow_upward";
  case StudentsIcon::arrowDown:
    return "arrow_downward";
  case StudentsIcon::edit:
    return "edit";
  case StudentsIcon::trash:
    return "delete_outline";
  case StudentsIcon::chevron:
    return kit::chevronIconName(kit::Heading::onward, widget);
  case StudentsIcon::check:
    return "check";
  case StudentsIcon::move:
    return "drive_file_move";
  case StudentsIcon::building:
    return "account_balance";
  case StudentsIcon::forward:
    return kit::arrowIconName(kit::Heading::onward, widget);
  case StudentsIcon::back:
    return kit::arrowIconName(kit::Heading::back, widget);
  }
  return "help_outline";
}

QIcon studentsIcon(StudentsIcon icon, const QColor& color) {
  return kit::icon(studentsIconName(icon).view(), color);
}

} // namespace veskar::students
