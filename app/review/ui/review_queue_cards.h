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

// One paper of the review queue: its name and the issue's short label (red for an
// unread paper, amber otherwise), the detail line, then the fix buttons, on a card of
// the theme.
class QueueCard : public QFrame {
  Q_OBJECT
public:
  QueueCard(const QString& displayName, correction::ReviewIssue issue, std::optional<QString> detail,
            std::vector<QPushButton*> fixes, QWidget* parent = nullptr);

  // Makes the whole card a button: a click, or Enter or Space while it has the focus,
  // runs `onTap`.
  void setOnTap(std::function<void()> onTap);
  // A selected card is outlined and tinted in the primary colour.
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::function<void()> onTap_;
  bool selected_ = false;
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
