#pragma once

#include "correction/review_queue.h"
#include "model/session/saved_scan_session.h"

#include <QFrame>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace veskar::review {

// The tint of a chosen row of the queue's columns: the primary container at 0.3.
QColor queueRowTint();

// One paper of the review queue, shown chosen or not; the whole of it may be a button.
class QueueEntry : public QFrame {
  Q_OBJECT
public:
  using QFrame::QFrame;
  // Makes the whole entry a button: a click, or Enter or Space while it has the focus,
  // runs `onTap`.
  void setOnTap(std::function<void()> onTap);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::function<void()> onTap_;
  bool selected_ = false;
};

// One paper of the compact queue: its name and the issue's short label (red for an
// unread paper, amber otherwise), the detail line, then the fix buttons, on a card of
// the theme. A selected card is outlined and tinted in the primary colour.
class QueueCard : public QueueEntry {
  Q_OBJECT
public:
  QueueCard(const QString& displayName, correction::ReviewIssue issue, std::optional<QString> detail,
            std::vector<QPushButton*> fixes, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

// One paper of the desktop queue column: its name on one line, cut with "…", over its
// issue's label. The selected paper's row is tinted as a chosen type row is.
class QueueRow : public QueueEntry {
  Q_OBJECT
public:
  QueueRow(const QString& displayName, correction::ReviewIssue issue, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

// "لا توجد أوراق تحتاج مراجعة" with the task-done symbol.
class EmptyQueue : public QWidget {
  Q_OBJECT
public:
  explicit EmptyQueue(QWidget* parent = nullptr);
};

// A filter chip of the queue: shown chosen when `selected`; every tap reports, the
// chosen chip's too.
class QueueChip : public QPushButton {
  Q_OBJECT
public:
  QueueChip(const QString& label, bool selected, std::function<void()> onSelected, QWidget* parent = nullptr);
  bool selected() const { return selected_; }

private:
  bool selected_;
};

// The answer of the saved-correction chooser.
enum class CorrectChoice { reopenSaved, newScan };

// The body of the sheet "يوجد تصحيح محفوظ": continue the saved correction (suggested)
// or scan a new folder.
QWidget* correctionChooser(const model::SavedScanSession& session, std::function<void(CorrectChoice)> choose);

// Opens the sheet; `onClosed` gets the choice, or none when dismissed.
void askCorrectionChoice(QWidget* context, const model::SavedScanSession& session,
                         std::function<void(std::optional<CorrectChoice>)> onClosed);

} // namespace veskar::review
