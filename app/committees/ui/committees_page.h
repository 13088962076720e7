#pragma once

#include "committees/services/committees_controller.h"
#include "kit/services/background_job.h"
#include "kit/ui/header_actions_controller.h"
#include "model/school/org_structure.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace veskar::committees {

class CommitteeDetailPane;
class CommitteeList;

// What the page reads beside its controller: the school's structure, the active
// school's name, the school logo's path and how a written file is shown (`reveal`
// answers false when no file manager opened it).
struct CommitteesPageServices {
  CommitteesControllerServices controller{};
  std::function<model::OrgStructure(const std::string& schoolId)> structureOf;
  std::function<std::string()> activeSchoolName;
  std::function<std::optional<std::string>()> logoPath;
  std::function<bool(const QString& path)> reveal;
};

// The application's services: the shared store, structures, registry and file opener.
CommitteesPageServices defaultCommitteesPageServices();

// The examination committees of one school: the list with the detail of the chosen
// committee beside it (or on a page of its own on a compact window), the statistics
// bar and the page's actions in the home header, and the flows of creating, adding,
// editing, deleting, moving, placing home-study students, numbering seats, clearing
// and exporting documents. Owns one controller, released with the page.
class CommitteesPage : public QWidget {
  Q_OBJECT
public:
  CommitteesPage(const std::string& schoolId, CommitteesPageServices services, QWidget* parent = nullptr);
  ~CommitteesPage() override;

  CommitteesController& controller() { return *controller_; }
  // The header actions for the current state and the owner key they are published under.
  std::vector<kit::HeaderAction> headerActions();
  QString headerKey() const;
  std::vector<model::Committee> visibleCommittees() const;
  const QString& query() const { return query_; }
  void setQuery(const QString& query);
  std::optional<std::string> selectedId() const { return selectedId_; }
  // A document export is being written; the page shows it and starts no other.
  bool exporting() const { return exporting_; }
  // Asks the running export to stop; it ends without leaving a file behind.
  void cancelExport();

  // The flows (the header, the list and the detail pane start them).
  void createCommitteesFlow();
  void addCommitteeFlow();
  void editCommitteeFlow(const model::Committee& committee);
  void deleteCommitteeFlow(const model::Committee& committee);
  void homeStudyFlow(const model::Committee& committee);
  void moveStudentFlow(const model::Committee& committee, const CommitteeMember& member);
  void clearSeatingFlow();
  void assignSeatsFlow();
  void exportDocsFlow();
  void openCommittee(const std::string& committeeId);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // Shows the current state: the list and detail are updated in place when they are
  // already shown, so that selection, filters, search, page and scroll stay.
  void rebuild();
  void publishHeader();
  QWidget* buildMasterDetail();
  void refreshList();
  void refreshDetail();
  std::optional<std::string> loadSchoolLogoBytes() const;
  bool compact() const;
  void runExport(CommitteeDocType type, CommitteeExportFormat format, CommitteeDocHeader header,
                 std::optional<CommitteeRange> range, StickerSize size);
  void finishExport(CommitteeExportFormat format, bool ok, bool cancelled, const QString& text);
  void setExportProgress(int done, int total);

  std::string schoolId_;
  CommitteesPageServices s_;
  std::unique_ptr<CommitteesController> controller_;
  model::OrgStructure structure_;
  QString query_;
  std::optional<std::string> selectedId_;
  QVBoxLayout* layout_;
  QPointer<QWidget> body_;
  QPointer<QStackedWidget> stack_;
  QPointer<CommitteeList> list_;
  CommitteeList* spareList_ = nullptr; // the list on its way to the new arrangement
  bool builtCompact_ = false;
  QPointer<CommitteeDetailPane> detail_;
  CommitteeDetailPane* sparePane_ = nullptr; // the pane on its way to the new arrangement
  QPointer<QWidget> detailHint_;
  QWidget* busyRow_ = nullptr;
  QProgressBar* busyBar_ = nullptr;
  QPushButton* cancelExport_ = nullptr;
  bool exporting_ = false;
  // Writes one export at a time; a page that goes asks it to stop and never waits for it.
  kit::BackgroundJob worker_;
};

} // namespace veskar::committees
