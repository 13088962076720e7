#pragma once

#include "correction/review_queue.h"
#include "model/scan/scanned_paper.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace veskar::correction {
class CorrectionController;
}

namespace veskar::review {

class CorrectionPaperDetail;
class ExamCorrectionScreen;

// The page of every paper that still needs the teacher, by kind of problem, with the
// fixes of each kind and two bulk actions. It changes nothing itself: every fix goes
// through the screen's controller or its flows, and the page redraws from the new state.
class ReviewQueueView : public QWidget {
  Q_OBJECT
public:
  struct Entry {
    int index = 0;
    model::ScannedPaper paper;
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
  QWidget* bulkRow();
  std::vector<QPushButton*> fixButtonList(const Entry& entry);
  QWidget* fixButtons(const Entry& entry);
  QWidget* desktopBody();
  void growQueueList(QVBoxLayout* listLayout, int count);
  QWidget* compactBody();

  QPointer<ExamCorrectionScreen> screen_;
  std::optional<correction::ReviewIssue> filter_;
  std::optional<std::string> selectedPath_;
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
};

} // namespace veskar::review
