/*
 * Keeps one school's exams, archived exams and external files in memory and writes a whole list
 * back to the store after a change; the folder tree is read from the shared folder controller and
 * reloaded after each save. Deleting an exam or folder takes it out of the store at once and parks
 * it with an undo timer; when the timer fires, or at dispose(), its directories go to the workers
 * and its files are removed. Running directory deletions sit in one process-wide list, and code
 * about to reuse an exam name must first settle that name against it.
 */
#include "library/services/exams_controller.h"

#include "core/app_logger.h"
#include "core/codec.h"
#include "core/failure_text.h"
#include "core/gcc_string_warnings.h"
#include "core/json_reader.h"
#include "core/services/worker_pool.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_names.h"
#include "store/file_name_rules.h"
#include "store/library/exam_folder_repository.h"
#include "store/library/exam_repository.h"
#include "store/library/external_file_repository.h"

#include <algorithm>

namespace veskar::library {

namespace fs = std::filesystem;
using model::Exam;
using model::ExamFolder;
using model::ExternalFile;

ExamLibraryStore libraryStoreOf(store::ExamRepository& exams, store::ExternalFileRepository& files,
                                store::ExamFolderRepository& folders) {
  ExamLibraryStore s;
  // The lambda returns by value, so the controller gets a list of its own to edit and then hand
  // back whole to saveExams.
  s.loadExams = [&exams](const std::string& school) { return *exams.getAll(school); };
  s.saveExams = [&exams](const std::string& school, const std::vector<Exam>& list) {
    exams.saveForDatabase(school, list);
  };
  s.loadFiles = [&files](const std::string& school) { return *files.getAll(school); };
  s.saveFiles = [&files](const std::string& school, const std::vector<ExternalFile>& list) {
    files.saveForDatabase(school, list);
  };
  s.loadFolders = folderSourceOf(folders);
  s.saveFolders = [&folders](const std::string& school, const std::vector<ExamFolder>& list) {
    folders.saveForDatabase(school, list);
  };
  return s;
}

namespace {

template <typename T>
bool containsId(const std::vector<T>& list, const std::string& id) {
  return std::any_of(list.begin(), list.end(), [&](const T& r) { return r.id == id; });
}

template <typename T>
void eraseId(std::vector<T>& list, const std::string& id) {
  std::erase_if(list, [&](const T& r) { return r.id == id; });
}

// True when `path` lies strictly inside `root`, both taken with links resolved.
bool liesInside(const fs::path& path, const fs::path& root) {
  // Resolving links and ".." first keeps a path that merely starts with the root's text from
  // passing. weakly_canonical also accepts a path whose last parts do not exist. Any error answers
  // false, which makes deleteFileQuietly keep the file.
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path r = fs::weakly_canonical(root, ec);
  if (ec || r.empty()) return false;
  // Compared component by component, not as text: with root /data/docs, the path /data/docs2/a
  // fails at "docs2" against "docs", although the strings share a prefix. A path equal to the root
  // runs out of components and is not inside it.
  auto pi = p.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) continue; // a trailing separator
    if (pi == p.end() || *pi != *ri) return false;
  }
  return pi != p.end();
}

// A name beside `target` that nothing holds yet: "<stem> (2)<ext>", "(3)", ...
fs::path examsControllerFreeName(const fs::path& target) {
  const std::string stem = target.stem().string();
  const std::string ext = target.extension().string();
  for (int n = 2;; ++n) {
    VESKAR_GCC12_STRING_COPY_BEGIN
    fs::path candidate =
        target.parent_path() / veskar::store::fitFileName(stem, " (" + std::to_string(n) + ")" + ext);
    VESKAR_GCC12_STRING_COPY_END
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // holding the name.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

// Moves every entry of `from` into `to`. A folder present on both sides is merged the
// same way. Of a file present on both sides, the one in `to` keeps its name; the one
// from `from` is kept beside it under a free name, except the records this program
// writes anew for the exam ("exam.json", the scanner's side file), where `to` holds
// the newer. Nothing a user made is lost. Throws when a move fails.
void mergeInto(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    const fs::path target = to / entry.path().filename();
    std::error_code ec;
    // The link itself is examined, not its target, so a link to a directory is never merged into.
    // It takes the same branch as a file that is present on both sides.
    const auto there = fs::symlink_status(target, ec);
    if (!fs::exists(there)) {
      fs::rename(entry.path(), target);
    } else if (entry.is_directory() && !entry.is_symlink() && fs::is_directory(there)) {
      // The subfolder itself stays behind in `from`, as do the skipped records; adoptDirectory
      // removes that remainder once the whole merge has succeeded.
      mergeInto(entry.path(), target);
    } else if (name != veskar::store::exam_folder_names::kExamJson &&
               name != veskar::store::exam_folder_names::kAnswerKeySideFile) {
      fs::rename(entry.path(), examsControllerFreeName(target));
    }
  }
}

} // namespace

namespace {

// Exam directories whose deletion is still running on the workers, for every controller
// of the run: a page that closes leaves its deletions running. UI thread only.
struct ExamFolderDeletion {
  std::optional<fs::path> dir; // none when it could not be named: every settle waits for it
  QFuture<void> done;
};

// Created on first use and shared without a lock, which is why both functions that use it must
// stay on the UI thread.
std::vector<ExamFolderDeletion>& examFolderDeletions() {
  static std::vector<ExamFolderDeletion> deletions;
  return deletions;
}

// Gives the directory an exam name maps to, or none when the name or the base folder cannot be
// resolved. None works as a wildcard in settleExamFolderDeletion, so an unknown directory costs
// extra waiting and never a missed wait.
std::optional<fs::path> examFolderNamed(const veskar::store::ExamFolderService& directories,
                                        const std::string& examName) {
  try {
    return directories.examsFolder() / veskar::store::ExamFolderService::sanitize(examName);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

} // namespace

void deleteExamFolderOnWorkers(const veskar::store::ExamFolderService& directories, const Exam& exam) {
  auto& deletions = examFolderDeletions();
  // Finished entries are dropped at each new deletion, so the list holds little more than what is
  // still running.
  std::erase_if(deletions, [](const ExamFolderDeletion& d) { return d.done.isFinished(); });
  // The service and the exam are captured by copy because the job can outlive the controller and
  // the page that started it.
  QFuture<void> done = runOnWorkers([directories, exam] {
    try {
      // A std::exception ends here as a log line. Whoever waits on the future learns that the job
      // has ended, not that the directory is gone.
      directories.deleteExamFolder(exam);
    } catch (const std::exception&) {
      AppLogger::error("Failed to delete exam folder");
    }
  });
  deletions.push_back({examFolderNamed(directories, exam.name()), std::move(done)});
}

// Blocks the calling thread until the matching deletions end. With deletions of directories A and
// B running, settling A waits for A alone; if either side has no known directory, that pair is
// waited for as well.
void settleExamFolderDeletion(const veskar::store::ExamFolderService& directories,
                              const std::string& examName) {
  auto& deletions = examFolderDeletions();
  const auto dir = examFolderNamed(directories, examName);
  for (auto& d : deletions)
    if (!dir || !d.dir || *d.dir == *dir) d.done.waitForFinished();
  std::erase_if(deletions, [](const ExamFolderDeletion& d) { return d.done.isFinished(); });
}

// Counting starts at 2 because the plain suffix is the first copy: if "X (نسخة)" and "X (نسخة)
// (2)" are both taken, n reaches 3 and "X (نسخة) (3)" is used. The loop ends only when `taken`
// answers false, so it must do so for some number.
Exam duplicateExamWithName(const Exam& exam, const std::function<bool(const std::string&)>& taken) {
  const std::string base = exam.name() + " (نسخة)";
  std::string candidate = base;
  for (int n = 2; taken(candidate); ++n)
    candidate = base + " (" + std::to_string(n) + ")";
  return exam.copyWith({.id = uuidV4(), .name = candidate, .createdAt = DateTime::now()});
}

// folders_ is read from params_, not from the moved-from argument. This depends on params_ being
// declared before folders_ in the class.
ExamsController::ExamsController(Params params, QObject* parent)
    : QObject(parent), params_(std::move(params)), folders_(params_.folders) {
  if (!params_.timers) params_.timers = veskar::makeQtOneShotTimer;
  // An empty path counts as none. If the application directories are not initialized either, the
  // folder stays unset and deleteFileQuietly leaves every external file on disk.
  if (!params_.userDataFolder || params_.userDataFolder->empty()) {
    params_.userDataFolder.reset();
    const auto& dirs = store::AppDirectories::instance();
    if (dirs.isInitialized()) params_.userDataFolder = dirs.documentsPath();
  }
}

// Deletions still inside their undo window are carried out here; otherwise they would vanish with
// their timers and leave the directories behind.
ExamsController::~ExamsController() {
  dispose();
}

void ExamsController::notify() {
  if (!disposed_) emit changed();
}

// Covers the exams, the external files and the folder tree together: one failed list blocks saving
// all three. ownLoadFailed_ is not reset by a later successful load, so the block lasts as long as
// this controller.
void ExamsController::guardWrite() const {
  if (loadFailed()) throw ExamsWriteBlockedException();
}

void ExamsController::saveExams() {
  guardWrite();
  params_.store.saveExams(params_.schoolId, exams_);
}

void ExamsController::saveFiles() {
  guardWrite();
  params_.store.saveFiles(params_.schoolId, files_);
}

void ExamsController::saveFolders(const std::vector<ExamFolder>& folders) {
  guardWrite();
  params_.store.saveFolders(params_.schoolId, folders);
}

// Called after each folder save, since this class keeps no copy of the tree and reads it back
// through folders_.
void ExamsController::reloadTree() {
  folders_->reloadTree(params_.store.loadFolders);
}

// ---- reading ----

void ExamsController::load() {
  loading_ = true;
  notify();
  try {
    exams_ = params_.store.loadExams(params_.schoolId);
    examsLoadError_.reset();
  } catch (const std::exception& e) {
    // The list is emptied, and the flag is what keeps that empty list from being saved over the
    // stored exams.
    ownLoadFailed_ = true;
    exams_.clear();
    AppLogger::error(std::string("Loading the exams failed: ") + e.what());
    examsLoadError_ = failureText(e);
  }
  loading_ = false;
  notify();
  loadArchived();
  loadFiles();
}

void ExamsController::loadArchived() {
  archived_.clear();
  for (const auto& entry : params_.archive.getArchivedExams(params_.schoolId))
    archived_.push_back(entry.exam);
  notify();
}

void ExamsController::loadFiles() {
  try {
    files_ = params_.store.loadFiles(params_.schoolId);
    filesLoadError_.reset();
  } catch (const std::exception& e) {
    // Shares its flag with the exams, so a failure here also stops exam and folder writes.
    ownLoadFailed_ = true;
    AppLogger::error(std::string("Loading the external files failed: ") + e.what());
    filesLoadError_ = failureText(e);
  }
  notify();
}

// An empty folderId equals an empty one in the record, so passing none returns the exams that lie
// in no folder.
std::vector<Exam> ExamsController::examsIn(const std::optional<std::string>& folderId) const {
  std::vector<Exam> out;
  for (const auto& e : exams_)
    if (e.folderId == folderId) out.push_back(e);
  return out;
}

std::vector<ExternalFile> ExamsController::filesIn(const std::optional<std::string>& folderId) const {
  std::vector<ExternalFile> out;
  for (const auto& f : files_)
    if (f.folderId == folderId) out.push_back(f);
  return out;
}

// Counts direct children only. A folder with one subfolder and two exams gets 3, whatever the
// subfolder holds. A folder without children has no key in the map, and items at the top level are
// not counted.
std::map<std::string, int> ExamsController::folderItemCounts() const {
  std::map<std::string, int> counts;
  for (const auto& f : folders_->folderTree())
    if (f.parentId) ++counts[*f.parentId];
  for (const auto& e : exams_)
    if (e.folderId) ++counts[*e.folderId];
  for (const auto& f : files_)
    if (f.folderId) ++counts[*f.folderId];
  return counts;
}

FolderDeletionPreview ExamsController::previewFolderDeletion(model::ExamFolder folder) const {
  const auto d = folders_->descendantFolderIds(folder.id);
  FolderDeletionPreview p;
  // The id set includes the folder itself: a folder with two below it yields 3 ids and a count of
  // 2. The lower bound of 0 covers an empty set.
  p.subfolderCount = std::max(0, static_cast<int>(d.size()) - 1);
  for (const auto& e : exams_)
    if (e.folderId && d.count(*e.folderId)) p.exams.push_back(e);
  for (const auto& f : files_)
    if (f.folderId && d.count(*f.folderId)) p.files.push_back(f);
  return p;
}

std::set<std::string> ExamsController::properDescendantFolderIds(const std::string& folderId) const {
  auto d = folders_->descendantFolderIds(folderId);
  d.erase(folderId);
  return d;
}

bool ExamsController::nameConflicts(const std::string& newName,
                                    const std::optional<std::string>& currentName) const {
  // A directory still being deleted would look like a conflict, so its deletion is waited for
  // before the disk is asked.
  settleExamFolderDeletion(params_.directories, newName);
  return currentName ? params_.directories.nameConflicts(newName, *currentName)
                     : params_.directories.nameConflicts(newName);
}

// ---- exams ----

void ExamsController::addExam(Exam exam) {
  exams_.push_back(exam);
  notify();
  saveExams();
  // Must come before the write: a deletion still running under the same name could otherwise take
  // the new directory with it.
  settleExamFolderDeletion(params_.directories, exam.name());
  params_.directories.writeExamJson(exam);
}

Exam ExamsController::duplicateExam(Exam exam) {
  std::set<std::string> names;
  for (const auto& e : exams_)
    names.insert(e.name());
  // Pending exams are compared by sanitized name because that is what finalizing will delete. Two
  // different exam names can map to one directory, so comparing the names alone would not be
  // enough.
  std::set<std::string> pendingDirs;
  for (const auto& [id, p] : pendingExams_)
    pendingDirs.insert(veskar::store::ExamFolderService::sanitize(p.exam.name()));
  for (const auto& [id, p] : pendingFolders_)
    for (const auto& e : p.exams)
      pendingDirs.insert(veskar::store::ExamFolderService::sanitize(e.name()));
  // A copy must never share a directory: not with a listed exam, not with one whose
  // directory is still on disk, not with one whose deletion is pending.
  const Exam copy = duplicateExamWithName(exam, [&](const std::string& name) {
    return names.count(name) != 0 ||
           pendingDirs.count(veskar::store::ExamFolderService::sanitize(name)) != 0 ||
           params_.directories.nameConflicts(name);
  });
  addExam(copy);
  return copy;
}

// Ownership goes by sanitized directory name and differing id. Archived exams count too, and so do
// exams in their undo window, since an undo would bring them back expecting their directory. The
// directory service is asked last, when no list in memory gives an owner.
bool ExamsController::directoryBelongsToAnother(const Exam& exam) const {
  const std::string dir = veskar::store::ExamFolderService::sanitize(exam.name());
  const auto other = [&](const Exam& e) {
    return e.id != exam.id && veskar::store::ExamFolderService::sanitize(e.name()) == dir;
  };
  if (std::any_of(exams_.begin(), exams_.end(), other)) return true;
  if (std::any_of(archived_.begin(), archived_.end(), other)) return true;
  for (const auto& [id, p] : pendingExams_)
    if (other(p.exam)) return true;
  for (const auto& [id, p] : pendingFolders_)
    if (std::any_of(p.exams.begin(), p.exams.end(), other)) return true;
  return params_.directories.directoryBelongsToAnother(exam);
}

void ExamsController::adoptDirectory(const Exam& updated, const Exam& previous) const {
  const fs::path to = params_.directories.getExamFolderPath(updated);
  const fs::path from = params_.directories.getExamFolderPath(previous);
  std::error_code ec;
  // The equivalence test matters when both paths reach the same directory, as on a file system
  // that ignores letter case when only the case of a name changed. Without it the remove_all below
  // would delete the exam's only directory.
  if (fs::is_directory(from, ec) && !fs::equivalent(from, to, ec)) {
    mergeInto(from, to);
    // Reached only if the merge did not throw, so after a failed move the entries not yet moved
    // are still in `from`.
    fs::remove_all(from);
  }
  params_.directories.ensureExamFolder(updated);
}

void ExamsController::updateExam(std::string id, Exam updated, const std::optional<Exam>& previous) {
  // Checked before any directory is touched; the guard inside saveExams would come only after the
  // rename on disk.
  guardWrite();
  // The old state is taken from the caller, else from the list. If neither has it, it equals
  // `updated`, the directory names match and no rename takes place.
  Exam before = updated;
  if (previous) {
    before = *previous;
  } else if (const auto it =
                 std::find_if(exams_.begin(), exams_.end(), [&](const Exam& e) { return e.id == id; });
             it != exams_.end()) {
    before = *it;
  }
  const auto& dirs = params_.directories;
  settleExamFolderDeletion(dirs, updated.name());
  if (veskar::store::ExamFolderService::sanitize(before.name()) ==
      veskar::store::ExamFolderService::sanitize(updated.name())) {
    dirs.ensureExamFolder(updated);
  } else {
    std::error_code ec;
    const bool newExists = fs::is_directory(dirs.getExamFolderPath(updated), ec);
    // A directory under the new name made by this exam's own flow (the designer's
    // key side file, the folder page's rename) is adopted; another exam's is a
    // conflict.
    if (newExists && !directoryBelongsToAnother(updated)) {
      adoptDirectory(updated, before);
    } else if (newExists) {
      throw veskar::store::ExamFolderNameConflict(updated.name());
    } else {
      dirs.renameExamFolder(updated, before);
    }
  }
  // The directory is dealt with first, so a name conflict or a failed rename throws while the list
  // and the store still hold the old exam.
  for (auto& e : exams_)
    if (e.id == id) e = updated;
  notify();
  saveExams();
  dirs.writeExamJson(updated);
}

void ExamsController::syncExamFolder(Exam exam) {
  settleExamFolderDeletion(params_.directories, exam.name());
  params_.directories.ensureExamFolder(exam);
  params_.directories.writeExamJson(exam);
}

// The caller stores the returned timer in its pending entry, so the timer lives exactly as long as
// the deletion can be undone.
std::unique_ptr<veskar::OneShotTimer> ExamsController::startTimer(std::function<void()> fire) {
  auto timer = params_.timers();
  timer->start(kUndoMilliseconds, std::move(fire));
  return timer;
}

void ExamsController::deleteExam(Exam exam) {
  eraseId(exams_, exam.id);
  notify();
  try {
    saveExams();
  } catch (...) {
    // Puts the exam back after a failed save, at the end of the list rather than in its old place.
    // No timer has started yet, so its directory is not at risk.
    exams_.push_back(exam);
    notify();
    throw;
  }
  // If the same id is already pending, its old timer must not fire: it would find the new entry by
  // id and cut the new undo window short.
  if (auto it = pendingExams_.find(exam.id); it != pendingExams_.end()) it->second.timer->cancel();
  const std::string id = exam.id;
  pendingExams_[id] = PendingExam{exam, nullptr};
  // The callback carries the id and looks the entry up again, so it holds no iterator that an undo
  // could invalidate. It also holds `this`, which is why dispose() cancels each timer.
  pendingExams_[id].timer = startTimer([this, id] { finalizeExam(id); });
}

void ExamsController::finalizeExam(const std::string& id) {
  auto it = pendingExams_.find(id);
  if (it == pendingExams_.end()) return;
  // Copied out before the erase, which destroys the entry. When the timer is the caller, `id` may
  // belong to the callback being destroyed with it, so it is not used after that point either.
  const Exam exam = it->second.exam;
  pendingExams_.erase(it); // the timer was made to be destroyed by its own callback
  deleteDirectoryOf(exam);
}

void ExamsController::deleteDirectoryOf(const Exam& exam) const {
  // Checked when the deletion falls due, not when it was requested. If "Algebra" is deleted and a
  // new "Algebra" is added within the 8 seconds, the new exam owns the directory and it is kept.
  const std::string dir = veskar::store::ExamFolderService::sanitize(exam.name());
  const auto same = [&](const Exam& e) {
    return veskar::store::ExamFolderService::sanitize(e.name()) == dir;
  };
  if (std::any_of(exams_.begin(), exams_.end(), same) ||
      std::any_of(archived_.begin(), archived_.end(), same)) {
    AppLogger::warning("Exam folder kept: another exam still uses it");
    return;
  }
  deleteExamFolderOnWorkers(params_.directories, exam);
}

// Returns false once the window has closed and the entry is gone. The directory was never touched
// while pending, so only the record has to come back.
bool ExamsController::undoDeleteExam(const std::string& id) {
  auto it = pendingExams_.find(id);
  if (it == pendingExams_.end()) return false;
  it->second.timer->cancel();
  const Exam exam = it->second.exam;
  pendingExams_.erase(it);
  if (!containsId(exams_, id)) exams_.push_back(exam);
  notify();
  saveExams();
  return true;
}

void ExamsController::archiveExam(Exam exam) {
  eraseId(exams_, exam.id);
  notify();
  try {
    // The archive is written before the shortened list is saved, so a failure between the two
    // leaves the exam stored in both places rather than in neither.
    params_.archive.archiveExam(exam, params_.schoolId);
    saveExams();
    loadArchived();
  } catch (...) {
    exams_.push_back(exam);
    notify();
    throw;
  }
}

void ExamsController::restoreExam(Exam exam) {
  // Checked before the archive entry is deleted; a save refused afterwards would leave the exam in
  // neither place.
  guardWrite();
  params_.archive.deleteArchive(params_.schoolId, exam.id);
  eraseId(archived_, exam.id);
  if (!containsId(exams_, exam.id)) exams_.push_back(exam);
  notify();
  saveExams();
}

void ExamsController::deleteArchivedExam(Exam exam) {
  params_.archive.deleteArchive(params_.schoolId, exam.id);
  eraseId(archived_, exam.id);
  notify();
}

void ExamsController::updateArchivedExam(Exam exam) {
  guardWrite();
  const auto it =
      std::find_if(archived_.begin(), archived_.end(), [&](const Exam& e) { return e.id == exam.id; });
  // An exam not found in the archive list is compared with itself, so no directory is renamed for
  // it.
  const Exam before = it != archived_.end() ? *it : exam;
  const auto& dirs = params_.directories;
  settleExamFolderDeletion(dirs, exam.name());
  if (veskar::store::ExamFolderService::sanitize(before.name()) !=
      veskar::store::ExamFolderService::sanitize(exam.name())) {
    std::error_code ec;
    const bool newExists = fs::is_directory(dirs.getExamFolderPath(exam), ec);
    // Thrown before the archive is changed, so a conflict leaves the archived exam and its
    // directory as they were.
    if (newExists && directoryBelongsToAnother(exam))
      throw veskar::store::ExamFolderNameConflict(exam.name());
    if (newExists)
      adoptDirectory(exam, before);
    else
      dirs.renameExamFolder(exam, before);
  }
  params_.archive.updateArchivedExam(params_.schoolId, exam);
  for (auto& e : archived_)
    if (e.id == exam.id) e = exam;
  notify();
  dirs.writeExamJson(exam);
}

// ---- folders ----

void ExamsController::createFolder(const std::string& name, const std::optional<std::string>& parentId) {
  auto folders = folders_->folderTree();
  ExamFolder folder;
  folder.id = uuidV4();
  folder.name = name;
  folder.parentId = parentId;
  // The number of siblings serves as the next position: with siblings at 0, 1 and 2, the new
  // folder gets 3 and comes last.
  folder.order = std::count_if(folders.begin(), folders.end(),
                               [&](const ExamFolder& f) { return f.parentId == parentId; });
  folders.push_back(folder);
  saveFolders(folders);
  reloadTree();
}

void ExamsController::renameFolder(model::ExamFolder folder, const std::string& name) {
  auto folders = folders_->folderTree();
  const auto it =
      std::find_if(folders.begin(), folders.end(), [&](const ExamFolder& f) { return f.id == folder.id; });
  if (it == folders.end()) return;
  it->name = name;
  saveFolders(folders);
  reloadTree();
}

void ExamsController::moveFolder(model::ExamFolder folder, const std::optional<std::string>& parentId) {
  auto folders = folders_->folderTree();
  const auto it =
      std::find_if(folders.begin(), folders.end(), [&](const ExamFolder& f) { return f.id == folder.id; });
  if (it == folders.end()) return;
  // Never into itself or below itself: that would cut the branch off the tree.
  if (parentId && folders_->descendantFolderIds(folder.id).count(*parentId)) return;
  it->parentId = parentId;
  saveFolders(folders);
  reloadTree();
}

void ExamsController::reorderFolder(model::ExamFolder folder, bool up) {
  const auto siblings = folders_->childrenOf(folder.parentId);
  const auto at =
      std::find_if(siblings.begin(), siblings.end(), [&](const ExamFolder& f) { return f.id == folder.id; });
  if (at == siblings.end()) return;
  const auto index = at - siblings.begin();
  // Moving swaps the order values of two neighbours. With A at 0, B at 1 and C at 2, moving B up
  // gives index 1 and other 0, so B takes 0 and A takes 1. Moving A up gives -1 and moving C down
  // gives 3, and both return without a change.
  const auto other = up ? index - 1 : index + 1;
  if (other < 0 || other >= static_cast<std::ptrdiff_t>(siblings.size())) return;
  // Refers into `siblings`, a separate copy, so both old order values stay readable while
  // `folders` is being changed.
  const ExamFolder& neighbour = siblings[static_cast<std::size_t>(other)];
  auto folders = folders_->folderTree();
  for (auto& f : folders) {
    if (f.id == folder.id)
      f.order = neighbour.order;
    else if (f.id == neighbour.id)
      f.order = at->order;
  }
  saveFolders(folders);
  reloadTree();
}

void ExamsController::deleteFolder(model::ExamFolder folder) {
  // Holds the folder's own id as well as those below it, so this one set decides for folders,
  // exams and files what goes.
  const auto d = folders_->descendantFolderIds(folder.id);
  PendingFolder pending;
  std::vector<ExamFolder> kept;
  // Splits the tree in one pass: the branch goes to the pending entry for undo, and the rest
  // becomes the new stored tree.
  for (const auto& f : folders_->folderTree())
    (d.count(f.id) ? pending.folders : kept).push_back(f);
  const auto inside = [&](const std::optional<std::string>& id) { return id && d.count(*id) != 0; };
  for (const auto& e : exams_)
    if (inside(e.folderId)) pending.exams.push_back(e);
  for (const auto& f : files_)
    if (inside(f.folderId)) pending.files.push_back(f);
  if (!pending.exams.empty()) std::erase_if(exams_, [&](const Exam& e) { return inside(e.folderId); });
  if (!pending.files.empty())
    std::erase_if(files_, [&](const ExternalFile& f) { return inside(f.folderId); });
  notify();
  if (!pending.exams.empty()) saveExams();
  if (!pending.files.empty()) saveFiles();
  saveFolders(kept);
  reloadTree();
  if (auto it = pendingFolders_.find(folder.id); it != pendingFolders_.end()) it->second.timer->cancel();
  const std::string id = folder.id;
  pendingFolders_[id] = std::move(pending);
  pendingFolders_[id].timer = startTimer([this, id] { finalizeFolder(id); });
}

void ExamsController::finalizeFolder(const std::string& id) {
  auto it = pendingFolders_.find(id);
  if (it == pendingFolders_.end()) return;
  // Both lists are moved out before the erase destroys the entry. The exams left exams_ when the
  // folder was deleted, so deleteDirectoryOf keeps a directory only if some other exam maps to it.
  const auto exams = std::move(it->second.exams);
  const auto files = std::move(it->second.files);
  pendingFolders_.erase(it);
  for (const auto& e : exams)
    deleteDirectoryOf(e);
  for (const auto& f : files)
    deleteFileQuietly(f.path);
}

bool ExamsController::undoDeleteFolder(const std::string& folderId) {
  auto it = pendingFolders_.find(folderId);
  if (it == pendingFolders_.end()) return false;
  it->second.timer->cancel();
  const auto removedFolders = std::move(it->second.folders);
  const auto removedExams = std::move(it->second.exams);
  const auto removedFiles = std::move(it->second.files);
  pendingFolders_.erase(it);

  // Starts from the present tree, so folders created or changed during the window survive. Ids
  // about to be restored are left out first, so that none ends up in the tree twice.
  std::vector<ExamFolder> folders;
  for (const auto& f : folders_->folderTree())
    if (!containsId(removedFolders, f.id)) folders.push_back(f);
  folders.insert(folders.end(), removedFolders.begin(), removedFolders.end());
  saveFolders(folders);
  reloadTree();
  if (!removedExams.empty()) {
    // The same replacement by id: if one of these exams is listed again by now, the removed
    // version takes its place instead of doubling it.
    std::erase_if(exams_, [&](const Exam& e) { return containsId(removedExams, e.id); });
    exams_.insert(exams_.end(), removedExams.begin(), removedExams.end());
  }
  if (!removedFiles.empty()) {
    // Matched by record id: another record with the same path stays.
    std::erase_if(files_, [&](const ExternalFile& f) { return containsId(removedFiles, f.id); });
    files_.insert(files_.end(), removedFiles.begin(), removedFiles.end());
  }
  notify();
  if (!removedExams.empty()) saveExams();
  if (!removedFiles.empty()) saveFiles();
  return true;
}

// ---- external files ----

void ExamsController::deleteFileQuietly(const std::string& path) const {
  if (path.empty()) return;
  // A record may point to a file anywhere on disk. Outside the user-data folder, or when that
  // folder is unknown, only the record goes and the file stays.
  if (!params_.userDataFolder || !liesInside(fs::path(path), *params_.userDataFolder)) {
    AppLogger::warning("External file left on disk: it lies outside the user-data folder");
    return;
  }
  // The error code is ignored on purpose: a file already gone or in use must not stop the
  // remaining deletions of a folder.
  std::error_code ec;
  fs::remove(fs::path(path), ec);
}

void ExamsController::deleteFile(model::ExternalFile file) {
  deleteFileQuietly(file.path);
  eraseId(files_, file.id);
  notify();
  saveFiles();
}

// Changes only the record; the file keeps its path on disk. Passing no folder puts it at the top
// level.
void ExamsController::moveFile(model::ExternalFile file, const std::optional<std::string>& folderId) {
  for (auto& f : files_)
    if (f.id == file.id) f.folderId = folderId;
  notify();
  saveFiles();
}

// Renames the record's display entry alone; path is unchanged, so the file on disk keeps its own
// name.
void ExamsController::renameFile(model::ExternalFile file, const std::string& name) {
  for (auto& f : files_)
    if (f.id == file.id) f.name = name;
  notify();
  saveFiles();
}

void ExamsController::dispose() {
  if (disposed_) return;
  // Set first, so the destructor's call after an explicit dispose() does nothing and no change
  // signal goes out from here on.
  disposed_ = true;
  // The entries are taken over into locals, so a lookup by id finds nothing pending any more. A
  // moved-from map has no guaranteed content, hence the explicit clear.
  auto exams = std::move(pendingExams_);
  auto folders = std::move(pendingFolders_);
  pendingExams_.clear();
  pendingFolders_.clear();
  for (auto& [id, p] : exams) {
    p.timer->cancel();
    // The test for another exam using the directory still applies here. Directories go to the
    // workers and may outlast this object, while the external files below are removed before
    // dispose() returns.
    deleteDirectoryOf(p.exam);
  }
  for (auto& [id, p] : folders) {
    p.timer->cancel();
    for (const auto& e : p.exams)
      deleteDirectoryOf(e);
    for (const auto& f : p.files)
      deleteFileQuietly(f.path);
  }
}

} // namespace veskar::library
