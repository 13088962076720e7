#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace veskar::shell {

// A virtual folder of the exam library as the folder path shows it.
struct ExamFolderEntry {
  QString id;
  std::optional<QString> parentId; // none: at the root
  QString name;

  friend bool operator==(const ExamFolderEntry&, const ExamFolderEntry&) = default;
};

// Reads one school's folders (stands for the exam-folder repository). A failure is
// thrown.
using ExamFolderSource = std::function<std::vector<ExamFolderEntry>(const QString& schoolId)>;

// One school's virtual exam-folder tree and the folder the exam library shows:
// created empty (no folders, the root current, nothing loaded).
class FolderNavController : public QObject {
  Q_OBJECT
public:
  explicit FolderNavController(QObject* parent = nullptr) : QObject(parent) {}

  // The school whose folders were (or are being) loaded; none before load.
  const std::optional<QString>& loadedSchoolId() const { return schoolId_; }
  // None is the root.
  const std::optional<QString>& currentFolderId() const { return current_; }
  const std::vector<ExamFolderEntry>& folders() const { return folders_; }
  bool loadFailed() const { return loadFailed_; }

  // Records the school at once, then reads its folders; a failing read is logged and
  // leaves the list empty. A current folder that no longer exists falls back to the root.
  void load(const QString& schoolId, const ExamFolderSource& source);
  // Notifies only when the current folder changes.
  void setFolder(const std::optional<QString>& folderId);
  // The parent of the current folder; the root when the current one is not found;
  // nothing at the root.
  void goUp();
  void goRoot() { setFolder(std::nullopt); }
  // The folders from the root down to the current one, stopping at a missing parent.
  std::vector<ExamFolderEntry> crumbs() const;

signals:
  void changed();

private:
  const ExamFolderEntry* find(const QString& id) const;

  std::optional<QString> schoolId_;
  std::optional<QString> current_;
  std::vector<ExamFolderEntry> folders_;
  bool loadFailed_ = false;
};

} // namespace veskar::shell
