#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace veskar::shell {

// What the home shell reads of an update manifest: its version text and Arabic notes
// for the banner and the dialog; the rest is passed on untouched.
struct UpdateInfo {
  QString version;
  long long build = 0;
  long long minSupportedBuild = 0;
  QString url;
  std::optional<QString> sha256;
  std::optional<QString> notesAr;
  bool mandatory = false;
};

enum class UpdateAvailability { none, optional, required };

struct UpdateCheckResult {
  UpdateAvailability availability = UpdateAvailability::none;
  std::optional<UpdateInfo> info;
};

// The update check as the home shell sees it. Checking never fails: every failure
// gives availability none.
class UpdateService {
public:
  virtual ~UpdateService() = default;
  // Calls `done` once, on the UI thread, with the result.
  virtual void checkForUpdate(std::function<void(UpdateCheckResult)> done) = 0;
  // Starts downloading and installing `info`'s installer (the installer ends the
  // program). Called by the update dialog's "تحديث الآن".
  virtual void startUpdate(const UpdateInfo& info) = 0;
};

// Stands in until the signed self-update exists: never finds an update.
class NoUpdateService final : public UpdateService {
public:
  void checkForUpdate(std::function<void(UpdateCheckResult)> done) override { done({}); }
  void startUpdate(const UpdateInfo&) override {}
};

} // namespace veskar::shell
