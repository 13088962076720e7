#pragma once

#include <QString>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace veskar::settings {

// A manifest that lacks what every update needs ("update manifest missing `url`").
struct UpdateFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What an update manifest says, as read by UpdateInfo::fromJson.
struct UpdateInfo {
  QString version; // trimmed; "" when absent
  long long build = 0;
  long long minSupportedBuild = 0;
  QString url;
  std::optional<QString> sha256{}; // trimmed, lower case
  std::optional<QString> notesAr{};
  bool mandatory = false;
  std::optional<QString> sig{};
  nlohmann::ordered_json signedPayload = nlohmann::ordered_json::object(); // the manifest without "sig"
  std::optional<long long> size{}; // "size": the installer's length in bytes

  bool isSigned() const { return sig.has_value() && !sig->isEmpty(); }

  // Throws UpdateFormatError for a missing or empty "url", std::runtime_error for a
  // "version", "sha256", "notesAr" or "sig" of another JSON type than string, or a
  // "size" that is not a whole number of bytes.
  static UpdateInfo fromJson(const nlohmann::ordered_json& map);
};

enum class UpdateAvailability { none, optional, required };

struct UpdateCheckResult {
  UpdateAvailability availability = UpdateAvailability::none;
  std::optional<UpdateInfo> info;
};

// A failed update step with its ready Arabic message; one that contains "أُلغي" was
// a cancellation by the user.
class UpdateException : public std::runtime_error {
public:
  explicit UpdateException(const QString& message)
      : std::runtime_error(message.toStdString()), message(message) {}
  bool isCancellation() const { return message.contains(QStringLiteral("أُلغي")); }
  QString message;
};

// The end of a download: the verified installer's path, or the failure's message.
struct DownloadResult {
  std::optional<QString> path;
  QString error;
  bool cancelled() const { return error.contains(QStringLiteral("أُلغي")); }
};

// The self-update as the home shell, the settings page and the update dialog see it.
// Every callback runs on the UI thread.
class UpdateService {
public:
  // fraction in 0..1, or -1 when the total is unknown (then total is -1 too).
  using Progress = std::function<void(double fraction, long long received, long long total)>;

  virtual ~UpdateService() = default;
  // Calls `done` once with the result. Checking never fails: every failure gives none.
  virtual void checkForUpdate(std::function<void(UpdateCheckResult)> done) = 0;
  // Downloads and verifies `info`'s installer; `isCancelled` is asked before each
  // attempt and after each received piece. A call while a download runs shares it.
  // The base class fails at once with "حدث خطأ غير متوقع أثناء التحديث".
  virtual void downloadInstaller(const UpdateInfo& info, std::function<bool()> isCancelled,
                                 Progress onProgress, std::function<void(DownloadResult)> done);
  // Starts the verified installer and ends the program; `failed` gets the message
  // when it cannot be started.
  // The base class fails at once with "ملف التحديث غير موجود".
  virtual void runInstallerAndExit(const QString& path, std::function<void(QString)> failed);

  // Downloads, then starts the installer, with no progress shown; failures are logged.
  virtual void startUpdate(const UpdateInfo& info);
};

// Never finds an update (tests and builds without an update server).
class NoUpdateService final : public UpdateService {
public:
  void checkForUpdate(std::function<void(UpdateCheckResult)> done) override { done({}); }
  void startUpdate(const UpdateInfo&) override {}
};

} // namespace veskar::settings
