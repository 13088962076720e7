#pragma once

#include "store/app_directories.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace veskar::kit {
class FileDialogs;
}
namespace veskar::store {
class RecordStore;
}

namespace veskar::settings {

// The settings card of the registered schools: one row per school (tap to make it the
// active one; "ملف المدرسة" edits its profile; "إعادة التسمية" renames it and its
// folder) and a row that adds another school with the same form as the first. It
// follows every change of the registry.
class SchoolsSection : public QWidget {
  Q_OBJECT
public:
  struct Context {
    // The folders the schools live in; default: the program's own.
    std::function<const store::AppDirectories&()> dirs;
    // The record store that keeps the schools' profiles; default: the program's own.
    std::function<store::RecordStore&()> records;
    // The chooser of a logo file; default: the desktop's dialogs.
    std::function<kit::FileDialogs&()> files;
  };

  explicit SchoolsSection(Context context = {}, QWidget* parent = nullptr);
  ~SchoolsSection() override;

  // Opens the dialog that adds a school, or that renames the school `id`.
  void openAddDialog();
  void openRenameDialog(const QString& id);
  // Opens the profile form of the school `id`.
  void openProfileDialog(const QString& id);

private:
  void rebuildRows();

  Context context_;
  QVBoxLayout* rows_ = nullptr;
  int listener_ = 0;
};

} // namespace veskar::settings
