/*
 * Holds one school's tree and students in memory and answers the screen's lookups from there; the
 * store is read when loading. initialize() loads the structure, migrates the older tree, reloads,
 * marks the home-study students, then queues loadResults(), which does its heavy part on a worker
 * and comes back through a posted callback. reload() refills the lists and leaves the children
 * index stale, so the next childrenOf() rebuilds it. studentsByNode_ and listOrder_ change
 * together through listOf() and dropList(), apart from the clearing in reload(). State changes
 * reach the screen through notifyListeners(), which raises the revision before it emits.
 */
#include "students/services/students_controller.h"

#include "core/app_logger.h"
#include "core/codec.h"
#include "core/failure_text.h"
#include "model/record_fields.h"
#include "students/org_migration_service.h"

#include <QMetaObject>

#include <algorithm>

namespace veskar::students {
namespace {

using model::OrgNode;
using model::Student;

// Lookups that return a reference give one of these for an unknown key, so that a const query
// neither inserts an entry nor refers to a dead temporary.
const std::vector<OrgNode> kNoNodes;
const std::vector<Student> kNoStudents;
const StudentResultsSummary kNoResults;

store::RecordStore& recordStoreOf(const StudentsControllerServices& s) {
  return s.recordStore ? *s.recordStore : store::RecordStore::instance();
}

} // namespace

// The repositories, the migration and the default results service are built from record_store_, so
// it must stay declared before them in the class: members are initialized in declaration order,
// whatever the order written here.
StudentsController::StudentsController(std::string databaseId, StudentsControllerServices services,
                                       QObject* parent)
    : QObject(parent), databaseId_(std::move(databaseId)), record_store_(recordStoreOf(services)),
      structures_(services.structures ? *services.structures : store::OrgStructureService::instance()),
      toasts_(std::move(services.toasts)),
      timers_(services.timers ? std::move(services.timers)
                              : veskar::OneShotTimerFactory(veskar::makeQtOneShotTimer)),
      nodeRepository_(record_store_), studentRepository_(record_store_), migration_(record_store_),
      resultsService_(services.results ? StudentResultsService(std::move(services.results))
                                       : StudentResultsService(record_store_)) {}

StudentsController::~StudentsController() = default;

std::string StudentsController::bakedMarkerOf(const std::string& schoolId) {
  return "external_baked_" + schoolId;
}

std::string StudentsController::newId() const {
  return store::RecordStore::generateKey(databaseId_, uuidV4());
}

void StudentsController::toast(ToastKind kind, const std::string& message) const {
  if (toasts_) toasts_(kind, message);
}

// Ends the loading state before telling listeners, so the screen does not wait on after a failure.
// The nodes and students held so far are left as they are.
void StudentsController::fail(const std::exception& e) {
  loading_ = false;
  notifyListeners();
  AppLogger::error(std::string("Loading the students failed: ") + e.what());
  // The older structure's rows name what is wrong with them in the log; the teacher
  // reads what it means.
  const std::string why = dynamic_cast<const OrgMigrationError*>(&e) != nullptr
                              ? "بيانات هيكل المدرسة القديمة غير صالحة ولم تُنقل"
                              : failureText(e);
  toast(ToastKind::error, std::string(kLoadFailed) + why);
}

// Queries ----------------------------------------------------------------------------

model::OrgStructure StudentsController::structure() const {
  return structures_.of(databaseId_);
}

bool StudentsController::needsStructureSetup() const {
  return !structures_.isConfigured(databaseId_);
}

// The index holds copies of the nodes, so whatever changes nodes_ has to set childrenStale_, or
// the screen goes on seeing the old ones. nodes_ runs in id order and the sort is stable: siblings
// with equal sortOrder come out by id.
void StudentsController::rebuildChildrenIndex() const {
  childrenIndex_.clear();
  for (const auto& [id, node] : nodes_)
    childrenIndex_[node.parentId].push_back(node);
  for (auto& [parent, list] : childrenIndex_)
    std::stable_sort(list.begin(), list.end(),
                     [](const OrgNode& a, const OrgNode& b) { return a.sortOrder < b.sortOrder; });
  childrenStale_ = false;
}

// The reference points into the index and dies with the next rebuild, so it must not be kept
// across an edit of the nodes.
const std::vector<OrgNode>& StudentsController::childrenOf(const std::optional<std::string>& parentId) const {
  if (childrenStale_) rebuildChildrenIndex();
  const auto it = childrenIndex_.find(parentId);
  return it == childrenIndex_.end() ? kNoNodes : it->second;
}

const OrgNode* StudentsController::nodeById(const std::string& id) const {
  const auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

// With three tiers the leaf is index 2. The size is made signed before the subtraction, so a
// structure without tiers gives -1 instead of wrapping round.
bool StudentsController::isLeafTier(std::int64_t tierIndex) const {
  return tierIndex == static_cast<std::int64_t>(structure().tiers.size()) - 1;
}

bool StudentsController::canHaveChildren(std::int64_t tierIndex) const {
  return tierIndex < static_cast<std::int64_t>(structure().tiers.size()) - 1;
}

const std::vector<Student>& StudentsController::studentsOf(const std::string& nodeId) const {
  const auto it = studentsByNode_.find(nodeId);
  return it == studentsByNode_.end() ? kNoStudents : it->second;
}

// Walks with its own stack instead of recursion. A with children B and C, and D under B, gives A,
// B, D, C. The result is a list of copied ids, so a caller may erase nodes while going through it.
std::vector<std::string> StudentsController::subtreePreOrder(const std::string& id) const {
  std::vector<std::string> order;
  std::set<std::string> seen;
  std::vector<std::string> stack{id};
  while (!stack.empty()) {
    std::string current = std::move(stack.back());
    stack.pop_back();
    if (!seen.insert(current).second) continue; // a cycle in the stored parents
    const auto& children = childrenOf(current);
    // Pushed last to first, so that the first child is on top of the stack and its whole subtree
    // comes before its sibling.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(it->id);
    order.push_back(std::move(current));
  }
  return order;
}

std::size_t StudentsController::studentCountUnder(const std::string& nodeId) const {
  std::size_t count = 0;
  for (const std::string& id : subtreePreOrder(nodeId))
    count += studentsOf(id).size();
  return count;
}

// Keys are made at the first request and kept by student id alone, so an edit of a student has to
// erase the entry or searches go on matching the old text.
const StudentSearchKeys& StudentsController::searchKeysFor(const Student& student) const {
  auto it = searchKeyCache_.find(student.id);
  if (it == searchKeyCache_.end())
    it = searchKeyCache_.emplace(student.id, StudentSearchKeys::of(student)).first;
  return it->second;
}

const StudentResultsSummary& StudentsController::resultsFor(const std::string& studentId) const {
  const auto it = results_.find(studentId);
  return it == results_.end() ? kNoResults : it->second;
}

// Goes through listOrder_ rather than the unordered map, so which student counts as first does not
// depend on hashing. at() finds each listed node because listOf() and dropList() keep the two in
// step.
std::optional<Student>
StudentsController::existingWithAcademicNumber(const std::string& number,
                                               const std::optional<std::string>& excludedId) const {
  const std::string wanted = model::fields::trimmed(number);
  if (wanted.empty()) return std::nullopt;
  for (const std::string& nodeId : listOrder_)
    for (const Student& s : studentsByNode_.at(nodeId)) {
      if (excludedId && s.id == *excludedId) continue;
      if (s.academicNumber && model::fields::trimmed(*s.academicNumber) == wanted) return s;
    }
  return std::nullopt;
}

// Loading ----------------------------------------------------------------------------

void StudentsController::initialize() {
  // A failure here ends the start before the reload, with the lists untouched.
  try {
    structures_.load(databaseId_);
    migration_.migrate(databaseId_);
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  reload();
  try {
    bakeLegacyExternalFlags();
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  // Queued, so that initialize() returns before the results are begun; with the controller as
  // context, Qt drops the call if it is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { loadResults(); }, Qt::QueuedConnection);
}

void StudentsController::reload() {
  // Both reads go into locals first: if the second one throws, the nodes and students in memory
  // still belong together.
  std::vector<OrgNode> nodes;
  std::vector<Student> students;
  try {
    nodes = nodeRepository_.getAll(databaseId_);
    students = studentRepository_.getAll(databaseId_);
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  nodes_.clear();
  for (OrgNode& n : nodes) {
    // Copied before the move, since the order in which the arguments are evaluated could otherwise
    // leave an emptied id as the key.
    const std::string id = n.id;
    nodes_.insert_or_assign(id, std::move(n));
  }
  childrenStale_ = true;
  studentsByNode_.clear();
  listOrder_.clear();
  searchKeyCache_.clear();
  for (Student& s : students) {
    const std::string nodeId = s.nodeId;
    listOf(nodeId).push_back(std::move(s));
  }
  // Stable, so students with equal sortOrder keep the order the repository gave them.
  for (auto& [nodeId, list] : studentsByNode_)
    std::stable_sort(list.begin(), list.end(),
                     [](const Student& a, const Student& b) { return a.sortOrder < b.sortOrder; });
  loading_ = false;
  notifyListeners();
}

void StudentsController::loadResults() {
  // Two loads in a row take rounds 1 and 2; when round 1 arrives it no longer equals resultsRound_
  // and is dropped, so older results cannot replace newer ones.
  const int round = ++resultsRound_;
  const auto arrive = [this, round](std::map<std::string, StudentResultsSummary> results) {
    if (round != resultsRound_) return; // a later load is under way
    results_ = std::move(results);
    resultsLoaded_ = true;
    notifyListeners();
  };
  const auto failed = [arrive](const std::string& why) {
    AppLogger::warning("Student results could not be read: " + why);
    // A failure arrives as an empty map, which still sets resultsLoaded_: the screen stops waiting
    // and shows students without results.
    arrive({});
  };
  StudentResultsSource::Reader reader;
  try {
    // The reader is obtained on the calling thread and run on the worker, which touches no member
    // of the controller; arrive and failed go back through post.
    reader = resultsService_.reader(databaseId_);
  } catch (const std::exception& e) {
    failed(e.what());
    return;
  }
  resultsJob_.start(this, [reader = std::move(reader), arrive, failed](std::stop_token,
                                                                       const kit::BackgroundJob::Post& post) {
    try {
      StudentResultsSource::Read read = reader();
      auto results = std::make_shared<std::map<std::string, StudentResultsSummary>>(
          StudentResultsService::resultsOf(read));
      post([arrive, results, afterwards = std::move(read.afterwards)] {
        // Runs ahead of the round check in arrive, so it is not skipped when these results turn
        // out to be outdated.
        if (afterwards) afterwards();
        arrive(std::move(*results));
      });
    } catch (const std::exception& e) {
      post([failed, why = std::string(e.what())] { failed(why); });
    }
  });
}

// Looks at the node and at most five ancestors. The bound also ends the walk when stored parents
// form a cycle.
bool StudentsController::inheritsExternal(const std::string& nodeId) const {
  const OrgNode* node = nodeById(nodeId);
  for (int seen = 0; node && seen < 6; ++seen) {
    if (node->isExternal) return true;
    node = node->parentId ? nodeById(*node->parentId) : nullptr;
  }
  return false;
}

void StudentsController::bakeLegacyExternalFlags() {
  const auto settings = record_store_.getSettingsBox();
  const std::string marker = bakedMarkerOf(databaseId_);
  // A marker that is absent, false or not a boolean counts as not done.
  if (const auto* done = settings->find(marker); done && done->is_boolean() && done->get<bool>()) return;
  std::vector<Student> changed;
  for (const std::string& nodeId : listOrder_) {
    if (!inheritsExternal(nodeId)) continue;
    for (const Student& s : studentsByNode_.at(nodeId))
      if (!s.isExternal) changed.push_back(s.copyWith({.isExternal = true}));
  }
  // The store is written before the lists. If saveAll throws, neither the lists nor the marker
  // change, and the next initialize() tries again.
  if (!changed.empty()) {
    studentRepository_.saveAll(changed);
    for (const Student& updated : changed)
      for (Student& s : studentsByNode_.at(updated.nodeId))
        if (s.id == updated.id) s.isExternal = true;
    notifyListeners();
  }
  // Set even when no student needed the mark, so that later starts leave students added since then
  // as they were entered.
  settings->put(marker, true);
}

// Lists ------------------------------------------------------------------------------

std::vector<Student>& StudentsController::listOf(const std::string& nodeId) {
  // Creates the list when the node has none, and records the node in listOrder_ just that once.
  // For a lookup that must not create one, use studentsOf().
  const auto [it, added] = studentsByNode_.try_emplace(nodeId);
  if (added) listOrder_.push_back(nodeId);
  return it->second;
}

void StudentsController::dropList(const std::string& nodeId) {
  if (studentsByNode_.erase(nodeId)) std::erase(listOrder_, nodeId);
}

// One past the last student, not the list's size: orders 0, 1, 5 give 6, where the size, 3, would
// sort before the last. Relies on the list being in ascending order.
std::int64_t StudentsController::nextStudentOrder(const std::string& nodeId) const {
  const auto& list = studentsOf(nodeId);
  return list.empty() ? 0 : list.back().sortOrder + 1;
}

// Expansion and listeners ------------------------------------------------------------

void StudentsController::toggleExpand(const std::string& nodeId) {
  // erase() returns 0 for a closed row, which is then opened. The set changes at once; the redraw
  // alone is delayed.
  if (!expanded_.erase(nodeId)) expanded_.insert(nodeId);
  if (disposed_) return;
  if (!expandTimer_) expandTimer_ = timers_();
  // Each toggle restarts the wait: toggles at 0 and 60 ms give a single redraw at 160 ms.
  expandTimer_->cancel();
  expandTimer_->start(kExpandDelayMs, [this] { notifyListeners(); });
}

void StudentsController::notifyListeners() {
  ++revision_;
  if (!disposed_) emit changed();
}

void StudentsController::dispose() {
  // Set first, so that results or import pieces still arriving update the state without emitting.
  disposed_ = true;
  if (expandTimer_) expandTimer_->cancel();
  disconnect(this, &StudentsController::changed, nullptr, nullptr);
}

} // namespace veskar::students
