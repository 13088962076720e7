/*
 * Builds the widgets that show the review queue, and the sheet that asks whether to reopen a saved
 * correction. Entries and chips receive ready display strings, an issue or a label, and callbacks,
 * so they know nothing of the papers or the controller behind them. Their texts are set in the
 * constructors and only an entry's selection can change later, which is why the queue view
 * replaces an entry whose name or issue differs. The shared entry base turns clicks and keys into
 * one callback and holds the selected flag, while the card and the row each paint that flag their
 * own way. The sheet wraps the chooser's body, whose buttons pass their answer to the sheet's
 * closer.
 */
#include "review/ui/review_queue_cards.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/choice_row.h"
#include "kit/ui/elevation.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/icon_view.h"
#include "kit/ui/tag_chip.h"
#include "review/correction_colors.h"
#include "review/review_texts.h"
#include "review/ui/correction_look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar::review {

// The scheme is read on each call, so a repaint after a theme change gets the new colour; the
// types column of the queue view uses the same tint in its style sheet.
QColor queueRowTint() {
  return withOpacity(qc(kit::AppTheme::current().scheme().primaryContainer), 0.3);
}

// An empty function turns the entry back into a plain frame: arrow cursor, no focus, and clicks
// and keys go to the base class.
void QueueEntry::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
}

void QueueEntry::setSelected(bool selected) {
  // Selecting a paper calls this on every built row, so rows whose state stays the same return
  // here without a repaint.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void QueueEntry::mouseReleaseEvent(QMouseEvent* event) {
  // The release counts only inside the entry, so a press that is dragged off and let go elsewhere
  // runs nothing.
  if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    const auto tap = onTap_; // the tap may rebuild the page that holds this entry
    tap();
    // Return without touching the entry again: the tap may have taken it out of its page.
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

void QueueEntry::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Return is the main key and Enter the keypad's; Qt reports them as different keys.
  if (onTap_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    const auto tap = onTap_;
    tap();
    return;
  }
  QFrame::keyPressEvent(event);
}

// The fix buttons arrive already labelled and connected by the queue view; the card only lays them
// out.
QueueCard::QueueCard(const QString& displayName, correction::ReviewIssue issue, std::optional<QString> detail,
                     std::vector<QPushButton*> fixes, QWidget* parent)
    : QueueEntry(parent) {
  setObjectName("queueCard");
  kit::setThemeCard(this);
  setAccessibleName(displayName + QStringLiteral(" — ") + u8q(issueShortLabel(issue)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);
  auto* top = new QHBoxLayout;
  auto* name = new ToneText(displayName, &Tone::text, 14, QFont::Bold, 1, this);
  name->setObjectName("queueName");
  top->addWidget(name, 1);
  const Argb tint = issue == correction::ReviewIssue::failed ? colors::danger : colors::warning;
  auto* label = new ToneText(
      u8q(issueShortLabel(issue)), [tint] { return Tone::of(tint); }, 11, QFont::DemiBold, 1, this);
  label->setObjectName("queueIssue");
  top->addWidget(label, 0, Qt::AlignVCenter);
  column->addLayout(top);
  // No detail leaves the line out altogether, while a detail that is present but empty still adds
  // its label.
  if (detail) {
    auto* line = new ToneText(*detail, &Tone::secondary, 12, QFont::Normal, 2, this);
    line->setObjectName("queueDetail");
    column->addWidget(line);
  }
  if (!fixes.empty()) {
    auto* row = new QWidget(this);
    row->setObjectName("queueFixes");
    auto* flow = new kit::FlowLayout(row, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (auto* fix : fixes)
      flow->addWidget(fix);
    column->addWidget(row);
  }
}

// The style sheet has drawn the card under this: only the selection is drawn over it (the
// keys' ring stands round the card).
void QueueCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half the 1.5 wide pen falls outside the path, so the box is inset by 0.75: in a card 300 wide
  // the path runs from 0.75 to 299.25 and the stroke from 0 to 300, with nothing clipped.
  const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  if (isSelected()) {
    p.setPen(QPen(Tone::primary(), 1.5));
    p.setBrush(withOpacity(Tone::primary(), Tone::dark() ? 0.10 : 0.08));
    p.drawRoundedRect(box, 12, 12);
  }
}

QueueRow::QueueRow(const QString& displayName, correction::ReviewIssue issue, QWidget* parent)
    : QueueEntry(parent) {
  setObjectName("queueRow");
  // Makes Qt send the HoverEnter and HoverLeave events that event() waits for.
  setAttribute(Qt::WA_Hover);
  setAccessibleName(displayName + QStringLiteral(" — ") + u8q(issueShortLabel(issue)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 7, 12, 7);
  column->setSpacing(2);
  auto* name = new ToneText(displayName, &Tone::text, 14, QFont::DemiBold, 1, this);
  name->setObjectName("queueRowName");
  column->addWidget(name);
  auto* label = new ToneText(u8q(issueShortLabel(issue)), &Tone::muted, 12, QFont::Normal, 1, this);
  label->setObjectName("queueRowIssue");
  column->addWidget(label);
}

void QueueRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (isSelected() || underMouse()) {
    p.setPen(Qt::NoPen);
    // Selection wins over hover: a selected row under the mouse stays at 0.3, an unselected one
    // gets 0.15, and a row that is neither paints no background here.
    p.setBrush(isSelected() ? queueRowTint()
                            : withOpacity(qc(kit::AppTheme::current().scheme().primaryContainer), 0.15));
    p.drawRoundedRect(box, 8, 8);
  }
}

bool QueueRow::event(QEvent* event) {
  // The fill depends on underMouse(), so both crossings ask for a repaint; the event then still
  // goes to the base class.
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
  return QueueEntry::event(event);
}

EmptyQueue::EmptyQueue(QWidget* parent) : QWidget(parent) {
  setObjectName("emptyQueue");
  auto* column = new QVBoxLayout(this);
  // This stretch and the equal one at the end keep the symbol and its text in the middle of the
  // height.
  column->addStretch(1);
  // A symbol only: no button, no Tab stop.
  auto* icon = new kit::IconView(kit::IconName("task_alt"), Tone::secondary(), 40,
                                 QStringLiteral("emptyQueueIcon"), this);
  icon->setObjectName("emptyQueueIcon");
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  auto* text = new ToneText(QStringLiteral("لا توجد أوراق تحتاج مراجعة"), &Tone::secondary, 14, QFont::Normal,
                            2, this);
  text->setObjectName("emptyQueueText");
  text->setAlignment(Qt::AlignHCenter);
  column->addWidget(text);
  column->addStretch(1);
}

// The chosen look is fixed here and has no setter; the queue view makes new chips whenever the
// filter or the counts change.
QueueChip::QueueChip(const QString& label, bool selected, std::function<void()> onSelected, QWidget* parent)
    : QPushButton(label, parent), selected_(selected) {
  setObjectName("queueChip");
  setCursor(Qt::PointingHandCursor);
  // The chosen chip's tint and outline keep the accent; its words take the accent's text shade.
  const QColor blue = qc(colors::accent);
  const QColor tint = withOpacity(blue, 0.14);
  // The tint is written as HexArgb because plain name() drops the alpha and would give a solid
  // accent background.
  setStyleSheet(selected
                    ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                     " border-radius: 14px; padding: 4px 12px; font-weight: bold; }")
                          .arg(tint.name(QColor::HexArgb),
                               kit::wordsOf(Tone::of(colors::accent), tint).name(), blue.name())
                    : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                     " border-radius: 14px; padding: 4px 12px; }")
                          .arg(Tone::text().name(), Tone::border().name()));
  // The callback is copied into the connection, and an empty one makes the tap do nothing. The
  // button is not checkable, so a tap never changes the chip's own look.
  connect(this, &QPushButton::clicked, this, [onSelected] {
    if (onSelected) onSelected();
  });
}

QWidget* correctionChooser(const model::SavedScanSession& session,
                           std::function<void(CorrectChoice)> choose) {
  // Made without a parent: whoever calls this takes the body over.
  auto* body = new QWidget;
  body->setObjectName("correctionChooser");
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(6);
  // Each choice's symbol in its signal colour wherever that reads on the sheet; the tag's
  // words in the shade that reads as text.
  const auto row = [&](kit::IconName icon, Argb signal, const QString& title, const QString& subtitle,
                       bool suggested, CorrectChoice answer, const char* name) {
    auto* button = new kit::ChoiceRow(kit::icon(icon.view(), Tone::mark(signal)), title, subtitle, body,
                                      &Tone::secondary);
    button->setObjectName(name);
    if (suggested) {
      auto* tag = new kit::TagChip(QStringLiteral("مُقترح"), qc(signal), {}, button);
      tag->setObjectName("suggestedTag");
      // Clicks on the tag must reach the choice under it, or that part of the row would not
      // answer.
      tag->setAttribute(Qt::WA_TransparentForMouseEvents);
      // Index 1 puts the tag right after the first item of the title line.
      button->titleLine()->insertWidget(1, tag, 0, Qt::AlignVCenter);
    }
    // The enclosing lambda captures by reference but runs only within this function; clicks come
    // after it has returned, so this one holds its own copies of the callback and the answer.
    QObject::connect(button, &QAbstractButton::clicked, body, [choose, answer] { choose(answer); });
    column->addWidget(button);
  };
  row("history", colors::accent, QStringLiteral("متابعة التصحيح المحفوظ"),
      u8q(savedCorrectionSubtitle(session)), true, CorrectChoice::reopenSaved, "reopenSavedChoice");
  row("scanner", colors::slate, QStringLiteral("مسح مجلد جديد"),
      QStringLiteral("يستبدل التصحيح المحفوظ أعلاه بنتائج المجلد الجديد"), false, CorrectChoice::newScan,
      "newScanChoice");
  return body;
}

void askCorrectionChoice(QWidget* context, const model::SavedScanSession& session,
                         std::function<void(std::optional<CorrectChoice>)> onClosed) {
  // The session is copied into the builder, so the caller's object need not outlive this call.
  kit::showAppSheet<CorrectChoice>(
      context,
      [session](const kit::DialogCloser<CorrectChoice>& close) {
        // The closer is copied too, since a choice is clicked after the builder has returned;
        // closing with a value is how the answer reaches onClosed.
        return correctionChooser(session, [close](CorrectChoice c) { close(c); });
      },
      std::move(onClosed), QStringLiteral("يوجد تصحيح محفوظ"));
}

} // namespace veskar::review
