#pragma once

#include "model/session/saved_scan_session.h"
#include "store/app_directories.h"
#include "store/record/box_repository_base.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veskar::store {

// The saved correction sessions of box "scan_sessions", one per exam, each under
// "<school id>_<session id>". A session's preview images lie in
// "scan_previews/<session id>" under the cache folder.
class ScanSessionRepositoryImpl : public BoxRepositoryBase<model::SavedScanSession> {
public:
  static constexpr const char* kBoxName = "scan_sessions";
  static constexpr const char* kPreviewFolderName = "scan_previews";

  explicit ScanSessionRepositoryImpl(RecordStore& recordStore = RecordStore::instance(),
                                     const AppDirectories& directories = AppDirectories::instance());

  // The exam's one saved session. The newest (by updatedAt) survives, re-keyed under
  // the exam's id when it has another; every other session of the exam goes, with its
  // preview folder unless the survivor's papers point into it. None when the school has
  // no readable session of the exam (nothing changes then). Store failures are thrown.
  std::optional<model::SavedScanSession> getForExam(const std::string& schoolId,
                                                    const std::string& examId) const;

  // What a read of the exam's saved session found: the session getForExam gives, and what
  // is left to do on the UI thread (the survivor re-keyed, the other sessions deleted, the
  // unreadable ones quarantined); none when nothing is.
  struct ExamRead {
    std::optional<model::SavedScanSession> session;
    std::function<void()> afterwards;
  };
  // getForExam in two steps, for a read that decodes away from the UI thread: the school's
  // sessions of the exam taken as they are stored (on the UI thread, nothing decoded;
  // failures thrown), and the function this gives, which decodes them and picks the
  // newest on any thread. Its afterwards runs on the UI thread.
  std::function<ExamRead()> forExamReader(const std::string& schoolId, const std::string& examId) const;

  // Deletes the record "<schoolId>_<sessionId>" (store failures are thrown) and the
  // session's preview folder. The folder is left alone, with a warning, when the id is
  // not one plain folder name inside the preview folder; a folder layout that is not set
  // up is ignored; failures while deleting are logged, never thrown.
  void deleteSession(const std::string& schoolId, const std::string& sessionId) const;

  // "<cache>/scan_previews/<sessionId>" when the id names one folder inside the
  // preview cache (also after symbolic links are resolved); none otherwise.
  static std::optional<std::filesystem::path> previewFolderFor(const std::filesystem::path& cacheFolder,
                                                               const std::string& sessionId);

protected:
  std::string getId(const model::SavedScanSession& s) const override;
  Json toJson(const model::SavedScanSession& s) const override { return s.toJson(); }
  model::SavedScanSession fromJson(const Json& map) const override {
    return model::SavedScanSession::fromJson(map);
  }

private:
  void deletePreviewFolder(const std::string& sessionId) const;

  const AppDirectories& directories_;
};

} // namespace veskar::store
