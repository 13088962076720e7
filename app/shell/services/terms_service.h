#pragma once

#include <functional>

namespace veskar::store {
class PreferencesStore;
}

namespace veskar::shell {

// The user's acceptance of the privacy policy and the terms of use, kept in the
// preferences as "terms_accepted_version" (integer) and "terms_accepted_at" (local
// ISO-8601 time without zone).
class TermsService {
public:
  static constexpr int kCurrentVersion = 1;
  static constexpr const char* kVersionKey = "terms_accepted_version";
  static constexpr const char* kAcceptedAtKey = "terms_accepted_at";

  using StoreSource = std::function<store::PreferencesStore&()>;

  // The process-wide service over the application's preferences store.
  static TermsService& instance();

  explicit TermsService(StoreSource store) : store_(std::move(store)) {}

  // True when a version above 0 is stored as an integer.
  bool hasAccepted() const;
  // Stores the current version, then the time of acceptance. A failing write goes to
  // the caller.
  void accept();

private:
  StoreSource store_;
};

} // namespace veskar::shell
