#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veskar::settings {

enum class UpdateAvailability { none, optional, required };

// The parts of the update manifest that the home shell shows.
struct UpdateInfo {
  std::string version;
  std::string releaseNotesAr;
};

struct UpdateCheckResult {
  UpdateAvailability availability = UpdateAvailability::none;
  std::optional<UpdateInfo> info;
};

// The single update service. `checkForUpdate` never fails: every failure gives
// availability none. Until the real service is installed, every check gives none.
class UpdateService {
public:
  virtual ~UpdateService() = default;
  static UpdateService& instance();
  static void setInstance(std::unique_ptr<UpdateService> service);

  // Calls `done` once, on the calling thread, with the outcome.
  virtual void checkForUpdate(std::function<void(UpdateCheckResult)> done);
};

} // namespace veskar::settings
