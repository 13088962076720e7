#include "correction/record_store_ports.h"

namespace veskar::correction {
namespace {

struct FrameSave : SessionRecords::PreparedSave {
  explicit FrameSave(store::Box::PreparedFrame f) : frame(std::move(f)) {}
  store::Box::PreparedFrame frame;
};

} // namespace

void StoreSessionRecords::save(const std::string& schoolId, const std::string& sessionId,
                               nlohmann::ordered_json json) {
  record_store_.getBox(store::ScanSessionRepositoryImpl::kBoxName)
      ->put(store::RecordStore::generateKey(schoolId, sessionId), std::move(json));
}

SessionRecords::Preparer StoreSessionRecords::preparer() const {
  const store::BoxCipher cipher = record_store_.getBox(store::ScanSessionRepositoryImpl::kBoxName)->cipher();
  return [cipher](const std::string& schoolId, const std::string& sessionId, nlohmann::ordered_json json) {
    return std::unique_ptr<PreparedSave>(std::make_unique<FrameSave>(store::Box::prepareValue(
        store::RecordStore::generateKey(schoolId, sessionId), std::move(json), cipher)));
  };
}

std::shared_ptr<const nlohmann::ordered_json>
StoreSessionRecords::commit(std::unique_ptr<PreparedSave> prepared) {
  auto& frame = dynamic_cast<FrameSave&>(*prepared).frame;
  const auto box = record_store_.getBox(store::ScanSessionRepositoryImpl::kBoxName);
  if (frame.keyChecksum != box->cipher().keyChecksum()) {
    // The store's key changed since (a restore): encode again with the present one.
    auto replaced = box->share(frame.key);
    box->put(std::move(frame.key), std::move(frame.value));
    return replaced;
  }
  return box->putPrepared(std::move(frame));
}

std::shared_ptr<const nlohmann::ordered_json>
StoreSessionRecords::stored(const std::string& schoolId, const std::string& sessionId) const {
  return record_store_.getBox(store::ScanSessionRepositoryImpl::kBoxName)
      ->share(store::RecordStore::generateKey(schoolId, sessionId));
}

} // namespace veskar::correction
