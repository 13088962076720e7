// The edits of the students controller: nodes, students, the import and the structure.
#include "students/services/students_controller.h"

#include "core/app_logger.h"
#include "core/bidi.h"
#include "core/codec.h"
#include "model/record_fields.h"

#include <QTimer>

#include <algorithm>
#include <deque>
#include <iterator>
#include <unordered_set>

namespace veskar::students {
namespace {

using model::OrgNode;
using model::Student;

// Trimmed; blank gives none.
std::optional<std::string> normNumber(const std::optional<std::string>& number) {
  if (!number) return std::nullopt;
  std::string t = model::fields::trimmed(*number);
  if (t.empty()) return std::nullopt;
  // Numbers are compared as text, so "012" and "12" are two different numbers.
  return t;
}

// The students an import adds to the node, in the workbook's order, and the rows it
// skips: a row whose trimmed number the school uses already, or an earlier row used.
// `rows` holds the incoming row of each student made.
struct ImportPlan {
  std::vector<Student> made;
  // Ascending, and parallel to `made`: of four incoming rows with row 1 skipped it holds 0, 2, 3.
  // endImport() uses it to turn a count of students written back into a count of rows.
  std::vector<std::size_t> rows;
  int skipped = 0;
};

// Gets all it needs as arguments and reads no controller state, which lets the background import
// run it on a worker. `used` is a copy of its own that grows with the numbers taken.
ImportPlan planImport(const std::vector<Student>& incoming, std::unordered_set<std::string> used,
                      const std::string& databaseId, const std::string& nodeId, std::int64_t order) {
  ImportPlan plan;
  plan.made.reserve(incoming.size());
  plan.rows.reserve(incoming.size());
  for (std::size_t row = 0; row < incoming.size(); ++row) {
    const Student& in = incoming[row];
    const std::optional<std::string> number = normNumber(in.academicNumber);
    // One insert checks both the school and the earlier rows. With "5" in use, rows "5", "7", " 7
    // " and one without a number give two students, from rows 1 and 3, and two skipped. A row
    // without a number is not a duplicate.
    if (number && !used.insert(*number).second) {
      ++plan.skipped;
      continue;
    }
    Student s;
    s.id = store::RecordStore::generateKey(databaseId, uuidV4());
    s.nodeId = nodeId;
    s.name = in.name;
    s.academicNumber = number;
    // Advances for students made, not for skipped rows, so the new orders have no gaps.
    s.sortOrder = order++;
    s.isExternal = false;
    plan.made.push_back(std::move(s));
    plan.rows.push_back(row);
  }
  return plan;
}

} // namespace

// An import under way: where it goes, what it has written, and whom to tell.
struct StudentsController::ImportRun {
  // Read by the worker, so it must not change once the job has started; the other fields are used
  // on the UI thread.
  std::string nodeId;
  std::string nodeName; // as the import began, to name the node once it is gone
  ImportProgress progress;
  std::function<void(ImportOutcome)> done;
  // Kept as a count because the worker frees the incoming list once the plan is made.
  std::size_t incoming = 0;
  // False until the worker's plan arrives; before that `rows` is empty and says nothing about how
  // far the import got.
  bool planned = false;
  std::vector<std::size_t> rows; // the incoming row of each student to write
  // The students to write, skipped rows not counted.
  std::size_t total = 0;
  std::size_t written = 0;
  int skipped = 0;
  // Makes the outcome final: pieces still queued are then dropped and a second ending is ignored.
  bool ended = false;
  // Pieces the worker has made and the window has yet to write, one per turn of the
  // event loop however fast they come.
  std::deque<std::pair<std::vector<Student>, std::vector<store::Box::PreparedFrame>>> pending;
  // True while a timer is pending, so that pieces arriving meanwhile do not start another.
  bool writeScheduled = false;
};

std::optional<OrgNode> StudentsController::addNode(const std::string& name,
                                                   const std::optional<std::string>& parentId,
                                                   std::int64_t colorIndex) {
  const std::string trimmed = model::fields::trimmed(name);
  if (trimmed.empty()) {
    toast(ToastKind::error, "الاسم مطلوب");
    return std::nullopt;
  }
  // A node without a parent goes to the top tier, 0; any other goes one below its parent, which
  // must not be on the last tier.
  std::int64_t tier = 0;
  if (parentId) {
    const OrgNode* parent = nodeById(*parentId);
    if (!parent) return std::nullopt;
    if (!canHaveChildren(parent->tierIndex)) {
      toast(ToastKind::error, mixedRun(structure().leafTier().singular) + " لا يحتوي على مستويات فرعية");
      return std::nullopt;
    }
    tier = parent->tierIndex + 1;
  }
  const auto& siblings = childrenOf(parentId);
  OrgNode node;
  node.id = newId();
  node.name = trimmed;
  node.parentId = parentId;
  // One past the last sibling, since reordering and deleting can leave the count out of step with
  // the orders.
  node.sortOrder = siblings.empty() ? 0 : siblings.back().sortOrder + 1;
  node.tierIndex = tier;
  node.colorIndex = colorIndex;
  node.createdAt = DateTime::now();
  // Written before anything in memory changes: if this throws, the tree is as it was.
  nodeRepository_.save(node);
  nodes_.insert_or_assign(node.id, node);
  childrenStale_ = true;
  // Opens the parent, so that the new row is in view.
  if (parentId) expanded_.insert(*parentId);
  notifyListeners();
  toast(ToastKind::success, "تم إضافة " + mixedRun(structure().tierLabel(tier)) + " بنجاح");
  return node;
}

void StudentsController::updateNode(const OrgNode& node) {
  nodeRepository_.save(node);
  nodes_.insert_or_assign(node.id, node);
  // The new parentId or sortOrder takes effect in childrenOf() through this rebuild; the node's
  // students are keyed by its id and stay where they are.
  childrenStale_ = true;
  notifyListeners();
  toast(ToastKind::success, "تم تحديث " + mixedRun(structure().tierLabel(node.tierIndex)));
}

void StudentsController::deleteNode(const std::string& id) {
  const OrgNode* root = nodeById(id);
  if (!root) return;
  // Copied now, because the first pass of the loop erases the node that root points to.
  const std::int64_t tier = root->tierIndex;
  for (const std::string& nodeId : subtreePreOrder(id)) {
    // One record at a time: what was deleted before a failing write stays deleted.
    auto& list = listOf(nodeId);
    // The record goes before the list entry, so a remove that throws leaves in the list exactly
    // the students still stored.
    while (!list.empty()) {
      studentRepository_.remove(list.front().id);
      searchKeyCache_.erase(list.front().id);
      list.erase(list.begin());
    }
    // listOf() above made an empty list if the node had none, so this is needed for every node.
    // The `list` reference is dead from here on.
    dropList(nodeId);
    nodeRepository_.remove(nodeId);
    nodes_.erase(nodeId);
    childrenStale_ = true;
    expanded_.erase(nodeId);
  }
  notifyListeners();
  toast(ToastKind::success, "تم حذف " + mixedRun(structure().tierLabel(tier)));
}

// With A, B, C at 0, 1, 2, the ids B, A, C write B as 0 and A as 1 and leave C alone. An unknown
// id is passed over but still uses up its position.
void StudentsController::reorderChildren(const std::vector<std::string>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const OrgNode* node = nodeById(ids[i]);
    if (!node || node->sortOrder == static_cast<std::int64_t>(i)) continue;
    // A separate copy, so the held node keeps its old order if the save throws.
    const OrgNode moved = node->copyWith({.sortOrder = static_cast<std::int64_t>(i)});
    nodeRepository_.save(moved);
    nodes_.insert_or_assign(moved.id, moved);
    childrenStale_ = true;
  }
  notifyListeners();
}

std::optional<Student> StudentsController::addStudent(const std::string& name,
                                                      const std::optional<std::string>& number,
                                                      bool isExternal, const std::string& nodeId) {
  const std::string trimmed = model::fields::trimmed(name);
  if (trimmed.empty()) {
    toast(ToastKind::error, "اسم الطالب مطلوب");
    return std::nullopt;
  }
  if (!nodeById(nodeId)) return std::nullopt;
  const std::optional<std::string> normalized = normNumber(number);
  // Searches the whole school, not just this node. Students without a number skip the check, so
  // any number of them may exist.
  if (normalized)
    if (const auto other = existingWithAcademicNumber(*normalized)) {
      toast(ToastKind::error, "رقم الطالب موجود مسبقًا: " + mixedRun(other->name));
      return std::nullopt;
    }
  Student s;
  s.id = newId();
  s.nodeId = nodeId;
  s.name = trimmed;
  s.academicNumber = normalized;
  s.sortOrder = nextStudentOrder(nodeId);
  s.isExternal = isExternal;
  studentRepository_.save(s);
  listOf(nodeId).push_back(s);
  notifyListeners();
  return s;
}

void StudentsController::updateStudent(const Student& student) {
  studentRepository_.save(student);
  searchKeyCache_.erase(student.id);
  // Looks in the list of student.nodeId alone, so the student must still be in that node; a change
  // of node goes through moveStudent(), which handles both lists.
  if (const auto it = studentsByNode_.find(student.nodeId); it != studentsByNode_.end()) {
    const auto held = std::find_if(it->second.begin(), it->second.end(),
                                   [&](const Student& s) { return s.id == student.id; });
    if (held != it->second.end()) *held = student;
  }
  notifyListeners();
}

void StudentsController::deleteStudent(const Student& student) {
  studentRepository_.remove(student.id);
  searchKeyCache_.erase(student.id);
  // The list stays even when this empties it, and the node keeps its place in listOrder_.
  if (const auto it = studentsByNode_.find(student.nodeId); it != studentsByNode_.end())
    std::erase_if(it->second, [&](const Student& s) { return s.id == student.id; });
  notifyListeners();
  toast(ToastKind::success, "تم حذف الطالب");
}

void StudentsController::moveStudent(const Student& student, const std::string& targetNodeId) {
  const OrgNode* target = nodeById(targetNodeId);
  // A move to the node the student is already in, or to an unknown one, does nothing and shows
  // nothing.
  if (student.nodeId == targetNodeId || !target) return;
  // The student goes to the end of the target: if its last order is 4, the moved one gets 5.
  const Student moved =
      student.copyWith({.nodeId = targetNodeId, .sortOrder = nextStudentOrder(targetNodeId)});
  studentRepository_.save(moved);
  if (const auto it = studentsByNode_.find(student.nodeId); it != studentsByNode_.end())
    std::erase_if(it->second, [&](const Student& s) { return s.id == student.id; });
  listOf(targetNodeId).push_back(moved);
  searchKeyCache_.erase(student.id);
  notifyListeners();
  toast(ToastKind::success,
        "تم نقل \"" + mixedRun(student.name) + "\" إلى \"" + mixedRun(target->name) + "\"");
}

// Gathered in one pass, so that an import looks each row up in a set instead of scanning the
// school for it.
std::unordered_set<std::string> StudentsController::usedNumbers() const {
  std::unordered_set<std::string> used;
  for (const auto& [id, list] : studentsByNode_)
    for (const Student& s : list)
      if (const auto n = normNumber(s.academicNumber)) used.insert(*n);
  return used;
}

std::pair<int, int> StudentsController::importStudents(const std::string& nodeId,
                                                       const std::vector<Student>& incoming) {
  if (!nodeById(nodeId))
    throw StudentsStateError("لا يمكن استيراد الطلاب — المجموعة " + nodeId + " غير موجودة");
  if (incoming.empty()) return {0, 0};
  ImportPlan plan = planImport(incoming, usedNumbers(), databaseId_, nodeId, nextStudentOrder(nodeId));
  // When every row was skipped there is nothing to write and no redraw. Otherwise the lists grow
  // after saveAll returns, so a failed write leaves them unchanged.
  if (!plan.made.empty()) {
    studentRepository_.saveAll(plan.made);
    auto& list = listOf(nodeId);
    list.insert(list.end(), plan.made.begin(), plan.made.end());
    notifyListeners();
  }
  return {static_cast<int>(plan.made.size()), plan.skipped};
}

void StudentsController::importStudentsInBackground(const std::string& nodeId, std::vector<Student> incoming,
                                                    ImportProgress progress,
                                                    std::function<void(ImportOutcome)> done) {
  const OrgNode* node = nodeById(nodeId);
  if (!node) {
    // The early endings call `done` before this function returns, so a caller must be ready for it
    // by then; rowsDone stays 0.
    done({0, 0,
          std::make_exception_ptr(
              StudentsStateError("لا يمكن استيراد الطلاب — المجموعة " + nodeId + " غير موجودة"))});
    return;
  }
  if (incoming.empty()) {
    done({});
    return;
  }
  // Obtained here, so that a failure is reported through `done` and no job starts. The optional
  // lets it be built inside the try and used after it.
  std::optional<store::BoxCipher> cipher;
  try {
    cipher.emplace(studentRepository_.cipher());
  } catch (...) {
    done({0, 0, std::current_exception()});
    return;
  }
  auto run = std::make_shared<ImportRun>();
  run->nodeId = nodeId;
  run->nodeName = node->name;
  run->incoming = incoming.size();
  run->progress = std::move(progress);
  run->done = std::move(done);
  // The worker plans and encrypts; every piece is written here, in order, as it comes.
  importJob_.start(this, [this, run, incoming = std::move(incoming), used = usedNumbers(),
                          order = nextStudentOrder(nodeId), databaseId = databaseId_,
                          repository = studentRepository_, cipher = *cipher](
                             std::stop_token stop, const kit::BackgroundJob::Post& post) mutable {
    // The worker uses the copies captured above; `this` is there for the posted callbacks, which
    // run on the UI thread.
    try {
      ImportPlan plan = planImport(incoming, std::move(used), databaseId, run->nodeId, order);
      // The swap gives the memory back, which clear() would not, before the encrypted pieces begin
      // to take up room.
      std::vector<Student>().swap(incoming);
      // Posted ahead of the pieces, since writeImportPiece() compares with the total to tell when
      // the import is complete.
      post([this, run, total = plan.made.size(), skipped = plan.skipped,
            rows = std::move(plan.rows)]() mutable {
        run->planned = true;
        run->total = total;
        run->skipped = skipped;
        run->rows = std::move(rows);
        // With all rows skipped no piece will follow, so the import has to end here or `done`
        // would not be called.
        if (total == 0) endImport(run, nullptr);
      });
      // 4,500 students make pieces of 2,000, 2,000 and 500. A cancelled job stops between two
      // pieces.
      for (std::size_t from = 0; from < plan.made.size() && !stop.stop_requested(); from += kImportPiece) {
        const auto first = plan.made.begin() + static_cast<std::ptrdiff_t>(from);
        std::vector<Student> piece(
            first, first + static_cast<std::ptrdiff_t>(std::min(kImportPiece, plan.made.size() - from)));
        // The costly encryption happens here, which leaves the UI thread just the writing of
        // finished frames.
        auto frames = repository.prepare(piece, cipher);
        post([this, run, piece = std::move(piece), frames = std::move(frames)]() mutable {
          run->pending.emplace_back(std::move(piece), std::move(frames));
          scheduleImportWrite(run);
        });
      }
    } catch (...) {
      // Ends the run at once: pieces still waiting in `pending` are not written, and rowsDone
      // counts from what was.
      post([this, run, error = std::current_exception()] { endImport(run, error); });
    }
  });
}

void StudentsController::scheduleImportWrite(const std::shared_ptr<ImportRun>& run) {
  if (run->writeScheduled || run->pending.empty()) return;
  run->writeScheduled = true;
  // A zero timer goes back to the event loop between pieces, so the window can paint and take
  // input however many are waiting.
  QTimer::singleShot(0, this, [this, run] {
    // Cleared first, or the call at the end could not schedule the next piece.
    run->writeScheduled = false;
    if (run->pending.empty()) return;
    auto [students, frames] = std::move(run->pending.front());
    run->pending.pop_front();
    writeImportPiece(run, std::move(students), std::move(frames));
    // Goes on until the queue is empty; after that, the next piece to arrive starts it again.
    scheduleImportWrite(run);
  });
}

void StudentsController::writeImportPiece(const std::shared_ptr<ImportRun>& run,
                                          std::vector<Student> students,
                                          std::vector<store::Box::PreparedFrame> frames) {
  if (run->ended) return;
  // The node may have been deleted since the last piece: the rest has nowhere to go.
  if (!nodeById(run->nodeId)) {
    // Keeps the worker from preparing more pieces that would be dropped.
    importJob_.cancel();
    endImport(run,
              std::make_exception_ptr(StudentsStateError("لا يمكن متابعة استيراد الطلاب — المجموعة " +
                                                         mixedRun(run->nodeName) + " حُذفت أثناء الاستيراد")));
    return;
  }
  try {
    // If this throws, `written` still counts the earlier pieces alone, so rowsDone points at the
    // first student of this one.
    studentRepository_.putPrepared(std::move(frames));
  } catch (...) {
    importJob_.cancel();
    endImport(run, std::current_exception());
    return;
  }
  run->written += students.size();
  // The list follows the store, without a notification here: endImport() sends one for the whole
  // import instead of a redraw per piece.
  auto& list = listOf(run->nodeId);
  list.insert(list.end(), std::make_move_iterator(students.begin()), std::make_move_iterator(students.end()));
  if (run->progress) run->progress(run->written, run->total);
  // `total` leaves out skipped rows, so the last piece brings `written` exactly to it.
  if (run->written == run->total) endImport(run, nullptr);
}

void StudentsController::endImport(const std::shared_ptr<ImportRun>& run, std::exception_ptr error) {
  if (run->ended) return;
  // Set before any callback, so that a call coming back in from a listener or `done` cannot end
  // the run twice.
  run->ended = true;
  if (run->written > 0) notifyListeners();
  // The rows before the first student left unwritten, those skipped among them included.
  std::size_t rowsDone = 0;
  // Of five rows with row 1 skipped, `rows` is 0, 2, 3, 4. After two students written, rows[2] is
  // 3: rows 0 to 2 are dealt with and a retry starts at row 3. With all four written the answer is
  // 5, which also covers skipped rows at the end.
  if (run->planned) rowsDone = run->written < run->rows.size() ? run->rows[run->written] : run->incoming;
  if (run->done) run->done({static_cast<int>(run->written), run->skipped, error, rowsDone});
}

bool StudentsController::applyStructure(const model::OrgStructure& next) {
  // Nodes store their tier as an index, so another number of tiers would change which of them are
  // leaves. With the same count, a structure can be replaced while nodes exist.
  if (!nodes_.empty() && next.tiers.size() != structure().tiers.size()) {
    toast(ToastKind::error, "لا يمكن تغيير عدد المستويات بعد إضافة بيانات — احذف المستويات أولاً");
    return false;
  }
  try {
    structures_.save(databaseId_, next);
  } catch (const std::exception& e) {
    // The service keeps its cache until the write succeeds: nothing changed.
    AppLogger::error(std::string("Saving the school structure failed: ") + e.what());
    toast(ToastKind::error, "تعذّر حفظ الهيكل — لم يتغير شيء");
    return false;
  }
  notifyListeners();
  return true;
}

} // namespace veskar::students
