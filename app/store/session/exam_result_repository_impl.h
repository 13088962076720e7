#pragma once

#include "model/session/exam_result_v2.h"
#include "store/record/box_repository_base.h"

#include <string>
#include <vector>

namespace veskar::store {

// The finalised results of box "exam_results", each under
// "<school id>_<exam id>_<student key>". The box store takes keys of at most 255
// bytes: a longer key keeps a fixed prefix of the student key and ends in a hash of
// the whole student key, so that every result can be stored and a later finalisation
// of the same paper replaces it.
class ExamResultRepositoryImpl : public BoxRepositoryBase<model::ExamResultV2> {
public:
  static constexpr const char* kBoxName = "exam_results";
  // Bytes of the student key kept in a shortened key (cut back to a whole character).
  static constexpr size_t kShortKeyPrefixBytes = 60;

  explicit ExamResultRepositoryImpl(RecordStore& recordStore = RecordStore::instance());

  // All results in one write of the box store; a later result under the same key
  // replaces an earlier one; an empty list writes nothing. Results stored earlier
  // under other keys stay. Store failures are thrown.
  void saveAll(const std::vector<model::ExamResultV2>& results) const;
  // saveAll in two steps: the frames made ready with the box's cipher (cipher(), taken on
  // the UI thread) on any thread, then written with putPrepared on the UI thread. The
  // frames are those saveAll writes, in its order.
  static std::vector<Box::PreparedFrame> prepareAll(const std::vector<model::ExamResultV2>& results,
                                                    const BoxCipher& cipher);

  // The result's key in the box, shortened when it would pass the store's key limit.
  static std::string resultKey(const model::ExamResultV2& result);

private:
  // One entry per key, in the order of each key's first result, with its last result.
  static Box::Entries entriesOf(const std::vector<model::ExamResultV2>& results);

protected:
  std::string getId(const model::ExamResultV2& r) const override { return resultKey(r); }
  Json toJson(const model::ExamResultV2& r) const override { return r.toJson(); }
  // Results are never read back.
  model::ExamResultV2 fromJson(const Json& map) const override;
};

} // namespace veskar::store
