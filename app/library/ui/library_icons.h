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
  checkCircleFilled,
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
  chevron, // onward: towards the end of the line (left in a right-to-left window)
  back,    // the way back (right in a right-to-left window)
  close,
  check,
};

QIcon libraryIcon(LibraryIcon icon, const QColor& color);

} // namespace veskar::library
