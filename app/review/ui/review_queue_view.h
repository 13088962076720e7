#pragma once

#include "correction/correction_state.h"
#include "correction/review_queue.h"
#include "model/scan/scanned_paper.h"

#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace veskar::correction {
class CorrectionController;
}

namespace veskar::review {

class CorrectionPaperDetail;
class ExamCorrectionScreen;
class QueueCard;
class QueueRow;

// The page of every paper that still needs the teacher, by kind of problem, with the
// fixes of each kind and two bulk actions. It changes nothing itself: every fix goes
// through the screen's controller or its flows, and the page redraws from the new state.
// The compact layout keeps its cards from one state to the next: a card is made as it
// scrolls into view, a fix touches only the cards whose paper changed, and a filter
// hides the cards of the other issues.
class ReviewQueueView : public QWidget {
  Q_OBJECT
public:
  struct Entry {
    int index = 0;
    const model::ScannedPaper* paper = nullptr; // in the papers the page was last built from
    correction::ReviewIssue issue = correction::ReviewIssue::flagged;
  };

  ReviewQueueView(ExamCorrectionScreen& screen, QWidget* parent = nullptr);
  // Pushes the page over the screen's window; it closes by its back button.
  static ReviewQueueView* open(ExamCorrectionScreen& screen);

  void setFilter(std::optional<correction::ReviewIssue> filter);
  std::optional<correction::ReviewIssue> filter() const { return filter_; }
  // Selects the shown entry with this image path (desktop).
  void selectPath(const std::string& path);
  void next();
  void close();

  const std::vector<Entry>& shownEntries() const { return shown_; }
  std::optional<std::string> selectedPath() const { return selectedPath_; }
  QString title() const;
  bool compactLayout() const { return compact_; }

  // The fixes of an entry, as the page offers them.
  void fix(const Entry& entry, const QString& button);
  void deleteAllFailed();
  void ignoreAllBlankOrUncertain();

signals:
  void rebuilt();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void rebuild();
  void select(const Entry& entry);
  void linkUnlinked(const Entry& entry);
  // The fix of the paper with that image, as the state is now.
  void fixPaper(const std::string& path, const QString& button);
  QWidget* bulkRow();
  std::vector<QPushButton*> fixButtonList(const Entry& entry);
  QWidget* fixButtons(const Entry& entry);
  QWidget* desktopBody();
  // The detail pane of the chosen entry, in the desktop body.
  QWidget* detailPane(const Entry& entry, QWidget* body);
  // Shows the remembered selection in the desktop body as it stands (the queue itself
  // unchanged); false when the body must be made anew.
  bool selectInPlace();
  // Brings the desktop body up to the entries in force: the counts of its types, its
  // rows (one kept while its paper shows the same) and the detail; false when the body
  // must be made anew (another filter, other bulk buttons, other types, nothing shown).
  bool updateDesktopInPlace();
  // The detail pane of the entry in place of the one shown.
  void replaceDetail(const Entry& entry);
  QueueRow* queueRow(const Entry& entry);
  // Scrolls the queue column to the chosen row once it is laid out.
  void showChosenRow(QueueRow* row);
  // Whether the bulk row offers its two buttons.
  std::pair<bool, bool> bulkWanted() const;
  void growQueueList(QVBoxLayout* listLayout, int count);
  QWidget* compactBody();
  // The compact body brought up to the entries in force, its cards kept.
  void updateCompact();
  // Cards for the first `count` shown entries, in the order of the queue.
  // Cards made now are put in the Tab order where they stand.
  void growCards(int count);
  // Lays the cards out in the queue's order; true when the cards laid out before changed
  // their order among themselves.
  bool orderCards();

  QPointer<ExamCorrectionScreen> screen_;
  std::optional<correction::ReviewIssue> filter_;
  std::optional<std::string> selectedPath_;
  correction::PaperList papers_;
  std::vector<Entry> entries_;
  std::vector<Entry> shown_;
  std::map<correction::ReviewIssue, int> counts_;
  int total_ = 0;
  bool compact_ = false;
  int queueScroll_ = 0;     // the desktop queue column's scroll position across rebuilds
  int queueBuilt_ = 0;      // rows built in the desktop queue column
  int queueGeneration_ = 0; // counts rebuilds: a column of an earlier build grows no more
  QLabel* title_;
  QVBoxLayout* bodyLayout_;
  QPointer<QWidget> body_;
  QPointer<CorrectionPaperDetail> keptPaper_; // the paper view between two builds
  // The desktop body, what it was made for, and its parts that a change brings up to date.
  QPointer<QWidget> desktopBody_;
  std::optional<correction::ReviewIssue> builtFilter_;
  std::pair<bool, bool> builtBulk_;
  QPointer<QHBoxLayout> desktopLayout_;
  QPointer<QWidget> detail_;
  QPointer<QScrollArea> queueScrollArea_;
  QPointer<QVBoxLayout> queueListLayout_;
  // The compact body and its parts; its cards by paper path with what they show.
  struct CompactCard {
    QueueCard* card = nullptr;
    QString face;
  };
  QPointer<QScrollArea> compactBody_;
  QVBoxLayout* compactLayout_ = nullptr;
  QPointer<QWidget> compactTop_; // the bulk row, the chips, or the empty-queue view
  std::map<std::string, CompactCard> cards_;
  int cardsWanted_ = 0; // shown entries that have their card
};

} // namespace veskar::review
