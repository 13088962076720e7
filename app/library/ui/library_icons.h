#pragma once

#include <QColor>
#include <QIcon>

namespace veskar::library {

// The exam library's symbols, from the icon font in one colour.
enum class LibraryIcon {
  folder,
  folderOpen,
  newFolder,
  add,
  pdf,
  picture,
  document,
  table,
  file,
  moreVertical,
  editNote,
  moveFile,
  copy,
  archive,
  unarchive,
  trash,
  book,
  assignment,
  search,
  title,
  school,
  tree,
  dropDown,
  checkCircle,
  circle,
  key,
  print,
  flask,
  scanner,
  insights,
  help,
  personOff,
  camera,
  flag,
  edit,
  error,
  warning,
  openExternal,
  chevron, // onwards: pointing left, the way an Arabic line runs
  back,    // the way back: pointing right
  close,
  check,
};

QIcon libraryIcon(LibraryIcon icon, const QColor& color);

} // namespace veskar::library
