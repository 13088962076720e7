#pragma once

#include "core/services/one_shot_timer.h"
#include "kit/services/background_job.h"
#include "model/school/org_node.h"
#include "model/school/org_structure.h"
#include "model/school/student.h"
#include "store/record/record_store.h"
#include "store/school/org_node_repository.h"
#include "store/school/org_structure_service.h"
#include "store/school/student_repository.h"
#include "students/org_migration_service.h"
#include "students/student_results_service.h"
#include "students/student_search_keys.h"

#include <QObject>

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace veskar::students {

enum class ToastKind { info, success, warning, error };
// Where the controller's messages go; the students page hands it the app's toasts.
using ToastSink = std::function<void(ToastKind kind, const std::string& message)>;

// An operation that cannot run in the controller's state (an import into a node that
// does not exist).
class StudentsStateError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What a controller works with instead of the process-wide services.
struct StudentsControllerServices {
  store::RecordStore* recordStore = nullptr;           // default: RecordStore::instance()
  store::OrgStructureService* structures = nullptr;    // default: OrgStructureService::instance()
  std::shared_ptr<const StudentResultsSource> results; // default: the repositories of `recordStore`
  ToastSink toasts;                                    // default: none shown
  veskar::OneShotTimerFactory timers;                  // default: the event loop's timers
};

// The state of the students screen of one school: its tree nodes, its students by
// node, their cached search keys and results, and the expanded rows. Every change the
// screen makes goes through it: records are written first (a failed write is thrown and
// changes nothing in memory), then the state follows and `changed` is emitted. Runs on
// the UI thread; after dispose() nothing is emitted.
class StudentsController : public QObject {
  Q_OBJECT
public:
  static constexpr int kExpandDelayMs = 100;
  // The students an import writes at a time, the event loop turning between two pieces.
  static constexpr std::size_t kImportPiece = 2000;
  static constexpr const char* kLoadFailed = "تعذر تحميل الطلاب: ";

  explicit StudentsController(std::string databaseId, StudentsControllerServices services = {},
                              QObject* parent = nullptr);
  ~StudentsController() override;

  const std::string& databaseId() const { return databaseId_; }
  long long revision() const { return revision_; }
  bool loading() const { return loading_; }
  bool resultsLoaded() const { return resultsLoaded_; }
  bool disposed() const { return disposed_; }

  // Queries.
  model::OrgStructure structure() const;
  bool needsStructureSetup() const;
  bool hasNodes() const { return !nodes_.empty(); }
  const std::map<std::string, model::OrgNode>& nodes() const { return nodes_; }
  const std::vector<model::OrgNode>& roots() const { return childrenOf(std::nullopt); }
  // The ordered children (none: the top tier); empty for a node without any.
  const std::vector<model::OrgNode>& childrenOf(const std::optional<std::string>& parentId) const;
  const model::OrgNode* nodeById(const std::string& id) const;
  bool isLeafTier(std::int64_t tierIndex) const;
  bool canHaveChildren(std::int64_t tierIndex) const;
  // The node's students by sortOrder; empty for a node without any.
  const std::vector<model::Student>& studentsOf(const std::string& nodeId) const;
  // The students of the node and of every node below it.
  std::size_t studentCountUnder(const std::string& nodeId) const;
  const StudentSearchKeys& searchKeysFor(const model::Student& student) const;
  // An empty summary for a student without results (and until the results are loaded).
  const StudentResultsSummary& resultsFor(const std::string& studentId) const;
  bool isExpanded(const std::string& nodeId) const { return expanded_.contains(nodeId); }
  // The first student of the school, other than `excludedId`, whose trimmed number
  // equals the trimmed `number`; none for a blank number.
  std::optional<model::Student>
  existingWithAcademicNumber(const std::string& number,
                             const std::optional<std::string>& excludedId = {}) const;

  // Loads the structure, migrates the older tree, reloads, then marks the home-study
  // students once; results are loaded after it returns (queued). A failure of any step
  // but the reload ends it with the load-failed toast.
  void initialize();
  // Reads the school's nodes and students again. Failures end in the load-failed toast.
  void reload();
  // Reads every student's results; a failure leaves them empty, without a message. The
  // stored sessions are decoded and the results derived on a worker (a school's year of
  // corrections is large); resultsLoaded() turns true, and listeners hear of it, once
  // they are in.
  void loadResults();

  std::optional<model::OrgNode> addNode(const std::string& name, const std::optional<std::string>& parentId,
                                        std::int64_t colorIndex);
  void updateNode(const model::OrgNode& node);
  // The node, then each child's subtree in order: its students, then the node record.
  void deleteNode(const std::string& id);
  // Gives each listed node its position as sortOrder, writing only those that change.
  void reorderChildren(const std::vector<std::string>& ids);

  std::optional<model::Student> addStudent(const std::string& name, const std::optional<std::string>& number,
                                           bool isExternal, const std::string& nodeId);
  void updateStudent(const model::Student& student);
  void deleteStudent(const model::Student& student);
  void moveStudent(const model::Student& student, const std::string& targetNodeId);
  // Adds the incoming students to the node under new ids (not home-study), skipping
  // numbers used in the school or earlier in the list: (added, skipped). Throws
  // StudentsStateError for a node that does not exist.
  std::pair<int, int> importStudents(const std::string& nodeId, const std::vector<model::Student>& incoming);
  // What an import in the background ends with: the students added and the rows
  // skipped, or the failure that stopped it (the pieces written before it stay added, in
  // the store and in the lists). `rowsDone` counts the leading incoming rows the import
  // dealt with, added or skipped: all of them when it ends without a failure; after a
  // failure, the rows before the first student it did not write, so that an import of
  // the rows after them adds exactly what is missing.
  struct ImportOutcome {
    int added = 0;
    int skipped = 0;
    std::exception_ptr error;
    std::size_t rowsDone = 0;
  };
  using ImportProgress = std::function<void(std::size_t written, std::size_t total)>;
  // importStudents for a workbook of any size: the students are made and their records
  // encrypted on a worker, then written kImportPiece at a time, the event loop turning
  // in between; `progress` hears of every piece written (of the students to add), then
  // `done` of the outcome, both on the UI thread. The lists change with each piece and
  // are told once, at the end. An unknown node or an empty list ends at once; a node
  // deleted while the import writes stops it before the next piece, with a
  // StudentsStateError.
  void importStudentsInBackground(const std::string& nodeId, std::vector<model::Student> incoming,
                                  ImportProgress progress, std::function<void(ImportOutcome)> done);
  // Refused (with a toast) when nodes exist and the tier count would change, or when the
  // write fails (nothing is changed then). True when saved.
  bool applyStructure(const model::OrgStructure& structure);

  // Opens or closes a row; the redraw follows 100 ms after the last toggle.
  void toggleExpand(const std::string& nodeId);
  // Raises the revision and, unless disposed, emits `changed`.
  void notifyListeners();
  void dispose();

  // "external_baked_" + school id.
  static std::string bakedMarkerOf(const std::string& schoolId);

signals:
  void changed();

private:
  std::string newId() const;
  void toast(ToastKind kind, const std::string& message) const;
  void fail(const std::exception& e);
  void rebuildChildrenIndex() const;
  void bakeLegacyExternalFlags();
  bool inheritsExternal(const std::string& nodeId) const;
  std::int64_t nextStudentOrder(const std::string& nodeId) const;
  std::vector<model::Student>& listOf(const std::string& nodeId);
  void dropList(const std::string& nodeId);
  std::vector<std::string> subtreePreOrder(const std::string& id) const;
  std::unordered_set<std::string> usedNumbers() const;
  struct ImportRun;
  void scheduleImportWrite(const std::shared_ptr<ImportRun>& run);
  void writeImportPiece(const std::shared_ptr<ImportRun>& run, std::vector<model::Student> students,
                        std::vector<store::Box::PreparedFrame> frames);
  void endImport(const std::shared_ptr<ImportRun>& run, std::exception_ptr error);

  std::string databaseId_;
  store::RecordStore& record_store_;
  store::OrgStructureService& structures_;
  ToastSink toasts_;
  veskar::OneShotTimerFactory timers_;
  store::OrgNodeRepository nodeRepository_;
  store::StudentRepository studentRepository_;
  OrgMigrationService migration_;
  StudentResultsService resultsService_;

  std::map<std::string, model::OrgNode> nodes_;
  mutable std::map<std::optional<std::string>, std::vector<model::OrgNode>> childrenIndex_;
  mutable bool childrenStale_ = true;
  // Students by node, the nodes in the order first met.
  std::unordered_map<std::string, std::vector<model::Student>> studentsByNode_;
  std::vector<std::string> listOrder_;
  mutable std::unordered_map<std::string, StudentSearchKeys> searchKeyCache_;
  std::map<std::string, StudentResultsSummary> results_;
  bool resultsLoaded_ = false;
  int resultsRound_ = 0; // the last loadResults: an older one's results are dropped
  kit::BackgroundJob resultsJob_;
  kit::BackgroundJob importJob_;
  std::set<std::string> expanded_;
  long long revision_ = 0;
  bool loading_ = true;
  bool disposed_ = false;
  std::unique_ptr<veskar::OneShotTimer> expandTimer_;
};

} // namespace veskar::students
