/*
 * Edits the essay questions of a section: a count row on top and, below it, the question rows,
 * with those that belong to a picture grouped under its card. The panel works on a copy of the
 * section and does not write to it on a press; changes go out through callbacks_ and come back
 * through setSection. That call settles which row is expanded, updates the count row and then the
 * list. The list is rebuilt only when the text from structure() differs from the one kept at the
 * last build; otherwise the existing rows just receive the new section. While the panel is hidden
 * the list work waits for showEvent.
 */
#include "designer/ui/essay_configuration_panel.h"

#include "core/codec.h"
#include "core/gcc_string_warnings.h"
#include "correction/services/stimulus_compression.h"
#include "designer/essay_question_rules.h"
#include "designer/page_fill.h"
#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/font_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::designer {

using model::ExamSection;
using model::StimulusImage;

namespace {

// The questions of one picture, marked by an accent bar along the start side, and set
// in from that side; both follow the reading direction when it changes.
class PictureGroup : public QFrame {
public:
  using QFrame::QFrame;
  // Needs the layout to be in place to have an effect at once; without one the inset is only
  // remembered until the next direction change.
  void setInset(int inset) {
    inset_ = inset;
    applyInset();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Painting is not mirrored by Qt, so the start side is worked out here: in a group 300 pixels
    // wide the bar covers 0..2 left to right and 297..299 right to left.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 3 : 0;
    p.fillRect(QRect(x, 0, 3, height()), grades::Look::primary());
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LayoutDirectionChange) applyInset();
    QFrame::changeEvent(event);
  }

private:
  void applyInset() {
    if (!layout()) return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Layout margins are physical left and right, so they are swapped by hand: an inset of 10 is
    // the left margin left to right and the right one right to left.
    layout()->setContentsMargins(rtl ? 0 : inset_, 0, rtl ? inset_ : 0, 0);
  }
  int inset_ = 0;
};

QToolButton* countButton(const QString& name, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(tooltip);
  // The button shows only an icon, so the tooltip's words also serve as its name for screen
  // readers.
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setIconSize(QSize(20, 20));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

} // namespace

EssayConfigurationPanel::EssayConfigurationPanel(const ExamSection& section, const std::string& language,
                                                 Callbacks callbacks, std::int64_t maxQuestions,
                                                 Services services, QWidget* parent)
    : QFrame(parent), section_(section), language_(language), callbacks_(std::move(callbacks)),
      maxQuestions_(maxQuestions), services_(std::move(services)) {
  setObjectName("essayConfigurationPanel");
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  // Filled in once here, so that addImage and replaceImage can pass the compressor on without
  // checking it.
  if (!services_.compressor) services_.compressor = correction::compressStimulus;
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(12, 12, 12, 12);
  column_->setSpacing(0);

  auto* countRow = new QWidget(this);
  countRow->setObjectName("essayCountRow");
  auto* line = new QHBoxLayout(countRow);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* note = new QLabel(countRow);
  note->setObjectName("essayCountIcon");
  note->setPixmap(kit::icon("notes", grades::Look::primary()).pixmap(20, 20));
  auto* title = new QLabel(QStringLiteral("عدد الأسئلة المقالية"), countRow);
  title->setObjectName("essayCountTitle");
  title->setFont(grades::lookFont(13, QFont::DemiBold));
  minus_ = countButton("essayCountMinus", QStringLiteral("إنقاص"), countRow);
  minus_->setIcon(kit::icon("remove", grades::Look::primary()));
  count_ = new QLabel(countRow);
  count_->setObjectName("essayCountValue");
  count_->setAlignment(Qt::AlignCenter);
  count_->setMinimumWidth(28);
  count_->setFont(grades::lookFont(15, QFont::Bold));
  plus_ = countButton("essayCountPlus", QStringLiteral("زيادة"), countRow);
  plus_->setIcon(kit::icon("add", grades::Look::primary()));
  addImage_ = new QPushButton(kit::icon("add_photo_alternate", grades::Look::primary()),
                              QStringLiteral("صورة"), countRow);
  addImage_->setObjectName("essayAddImage");
  addImage_->setCursor(Qt::PointingHandCursor);
  addImage_->setStyleSheet(
      QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 8px; "
                     "padding: 6px 12px; }"
                     " QPushButton:disabled { background-color: %3; color: %4; }")
          .arg(kit::cssColor(kit::faded(grades::Look::primary(), 0.12)),
               kit::cssColor(kit::wordsOf(grades::Look::primary())),
               kit::cssColor(kit::faded(grades::Look::muted(), 0.12)), kit::cssColor(grades::Look::muted())));
  line->addWidget(note);
  // The title beside its icon, the room left over after it, in either direction.
  line->addWidget(title);
  line->addStretch(1);
  line->addWidget(minus_);
  line->addWidget(count_);
  line->addWidget(plus_);
  line->addWidget(addImage_);
  column_->addWidget(countRow);
  column_->addSpacing(12);
  // Has to stay the last item: rebuildList finds the list's place by counting back from the end.
  column_->addStretch(1);
  connect(minus_, &QToolButton::clicked, this, [this] {
    // Only asks for the new count. section_ keeps the old one until setSection, so two presses
    // before that ask for the same number.
    if (callbacks_.onCountChanged) callbacks_.onCountChanged(section_.count - 1);
  });
  connect(plus_, &QToolButton::clicked, this, [this] {
    if (callbacks_.onCountChanged) callbacks_.onCountChanged(section_.count + 1);
  });
  connect(addImage_, &QPushButton::clicked, this, &EssayConfigurationPanel::addImage);
  refreshCountRow();
  rowsLanguage_ = language_;
  // Called directly because the panel is not visible yet, and refreshList would only mark the list
  // as stale.
  rebuildList();
}

void EssayConfigurationPanel::refreshCountRow() {
  count_->setText(QString::number(section_.count));
  // Minus works down to a count of one, so a section can be brought to zero questions.
  minus_->setEnabled(section_.count >= 1);
  plus_->setEnabled(section_.count < maxQuestions_);
  // An added picture brings a question of its own, so it has the same limit as plus: with a
  // maximum of 10, both are off at 10.
  addImage_->setEnabled(section_.count < maxQuestions_);
}

// Puts into one string what the list's make-up depends on, to be compared with shownStructure_.
// Three questions numbered from 1 in language "ar", with room for more, start as "ar|3|1|open".
// Anything a new widget reads only when it is made has to be added here, or a change to it would
// not reach the screen; what rows take through setSection can stay out.
std::string EssayConfigurationPanel::structure() const {
  std::string s = language_ + "|" + std::to_string(section_.count) + "|" +
                  std::to_string(section_.startNumber) + (section_.count < maxQuestions_ ? "|open" : "|full");
  for (const EssayListEntry& entry : essayListEntries(section_)) {
    s += entry.kind == EssayListEntry::Kind::picture ? "|p" : "|q";
    s += std::to_string(entry.index) + ":" + std::to_string(entry.groupEnd);
    if (entry.picture) {
      s += ":" + entry.picture->id;
      // A card gets its image, caption and move actions when it is made and is not updated later,
      // so a change in any of them must change the string. The hash stands for the image data,
      // which keeps the string short and still lets a new image under the same id be noticed.
      if (entry.kind == EssayListEntry::Kind::picture) {
        VESKAR_GCC12_STRING_COPY_BEGIN
        s += ":" + std::to_string(std::hash<std::string>{}(entry.picture->imageData)) + ":" +
             section_.stimulusCaption(*entry.picture) +
             (canMoveStimulusTo(section_, entry.index - 1) ? "u" : "") +
             (canMoveStimulusTo(section_, entry.index + 1) ? "d" : "");
        VESKAR_GCC12_STRING_COPY_END
      }
    }
  }
  return s;
}

void EssayConfigurationPanel::rebuildList() {
  // The rows are kept by their question and only those of questions that came or went are
  // made or dropped: a count step, a picture moved or a question inserted leaves the others
  // as they are. The pictures' cards and groups are made anew (there are few).
  std::map<std::int64_t, EssayQuestionRow*> kept = std::move(rows_);
  // A map that was moved from has no promised content, so it is emptied before rows are put in
  // again.
  rows_.clear();
  // Compared before rowsLanguage_ is overwritten. Rows made for another language are not reused;
  // they stay in kept and are dropped at the end.
  const bool sameLanguage = language_ == rowsLanguage_;
  rowsLanguage_ = language_;
  if (list_ == nullptr) {
    list_ = new QWidget(this);
    list_->setObjectName("essayQuestionList");
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The list sits between the count row and the closing stretch.
    column_->insertWidget(column_->count() - 1, list_);
  }
  auto* column = static_cast<QVBoxLayout*>(list_->layout());
  // Deletes only the layout's items and spacings. The widgets stay children of list_ and are
  // placed again or removed below.
  while (QLayoutItem* item = column->takeAt(0))
    delete item;
  // Rows leave the old groups before these go.
  for (auto& [index, row] : kept)
    if (row->parentWidget() != list_) row->setParent(list_);
  // Later: a card's or a group's own button may be what changed the section.
  for (auto& [id, card] : cards_) {
    // Deletion waits for the event loop, so without hiding, the old card would still be on view
    // beside the new ones.
    card->hide();
    card->deleteLater();
  }
  cards_.clear();
  for (QWidget* group : groups_) {
    group->hide();
    group->deleteLater();
  }
  groups_.clear();

  // The card actions are plain functions, not Qt connections, so nothing cuts them when the panel
  // goes; the guarded pointer turns a late call into nothing.
  QPointer<EssayConfigurationPanel> self(this);
  // Gives the row for an index, reused from kept or newly made, and records it in rows_. A row
  // stands for a position, not for a certain question: after an insert at 1 among three questions,
  // rows 0 to 2 are reused with the new section and only row 3 is made.
  const auto placeRow = [&](std::int64_t i, bool grouped, QWidget* parent) {
    EssayQuestionRow* row = nullptr;
    if (const auto found = kept.find(i); found != kept.end() && sameLanguage) {
      row = found->second;
      kept.erase(found);
      if (row->parentWidget() != parent) row->setParent(parent);
      row->setPlace(i + section_.startNumber, grouped);
      row->setSection(section_);
      row->setExpanded(expanded_ == i);
      // Changing a widget's parent hides it, so a row that moved in or out of a group must be
      // shown again.
      row->show();
    } else {
      // The number on view is the index plus the section's first number: index 2 in a section that
      // starts at 5 shows 7.
      EssayQuestionRow::Inputs inputs{i + section_.startNumber, i, language_, expanded_ == i, grouped};
      row = new EssayQuestionRow(inputs, section_, callbacks_.onSectionChanged, services_.picker, parent);
      connect(row, &EssayQuestionRow::toggled, this, &EssayConfigurationPanel::toggle);
      connect(row, &EssayQuestionRow::removeRequested, this, [this](std::int64_t index) {
        if (callbacks_.onRemoveQuestion) callbacks_.onRemoveQuestion(index);
      });
    }
    rows_[i] = row;
    return row;
  };
  for (const EssayListEntry& entry : essayListEntries(section_)) {
    if (entry.kind == EssayListEntry::Kind::question) {
      // Grouped rows were placed with their picture.
      if (!entry.picture) column->addWidget(placeRow(entry.index, false, list_));
      continue;
    }
    const StimulusImage& picture = *entry.picture;
    const std::string id = picture.id;
    const QString caption = kit::qs(section_.stimulusCaption(picture));
    // Up and down are set only where the move is allowed. The same two tests are part of
    // structure(), so the card is made anew when their answer changes.
    StimulusCard::Actions actions;
    if (canMoveStimulusTo(section_, entry.index - 1))
      actions.onMoveUp = [self, id] {
        if (self) self->moveImage(id, -1);
      };
    if (canMoveStimulusTo(section_, entry.index + 1))
      actions.onMoveDown = [self, id] {
        if (self) self->moveImage(id, +1);
      };
    actions.onReplace = [self, id] {
      if (self) self->replaceImage(id);
    };
    actions.onDelete = [self, id] {
      if (self) self->deleteImage(id);
    };
    auto* card = new StimulusCard(picture, caption, std::move(actions), list_);
    cards_[id] = card;
    column->addWidget(card);
    column->addSpacing(6);
    auto* group = new PictureGroup(list_);
    groups_.push_back(group);
    group->setObjectName(QStringLiteral("stimulus-group-") + kit::qs(id));
    auto* groupColumn = new QVBoxLayout(group);
    // Comes after the group's layout is made, since the inset is applied to that layout.
    group->setInset(10);
    groupColumn->setSpacing(0);
    // groupEnd is one past the last question: a picture at index 2 with groupEnd 5 takes rows 2, 3
    // and 4.
    for (std::int64_t j = entry.index; j < entry.groupEnd; ++j)
      groupColumn->addWidget(placeRow(j, true, group));
    if (section_.count < maxQuestions_) {
      // The new question goes right behind the group's last one. The index is fixed in the button,
      // which is sound because structure() contains groupEnd and a change to it makes a new
      // button.
      const std::int64_t end = entry.groupEnd;
      auto* more =
          new QPushButton(kit::icon("add", grades::Look::primary()),
                          QStringLiteral("سؤال مرتبط بـ") + kit::qs(captionHead(kit::utf8(caption))), group);
      more->setObjectName(QStringLiteral("stimulus-add-question-") + kit::qs(id));
      more->setFlat(true);
      more->setCursor(Qt::PointingHandCursor);
      more->setStyleSheet(
          QStringLiteral(
              "QPushButton { color: %1; background: transparent; border: none; padding: 4px 6px; }")
              .arg(kit::cssColor(kit::wordsOf(grades::Look::primary()))));
      connect(more, &QPushButton::clicked, this, [this, end] { insertAt(end); });
      groupColumn->addWidget(more, 0, Qt::AlignLeading);
    }
    column->addWidget(group);
    column->addSpacing(8);
    group->show();
  }
  // The rows of questions no longer listed go, once the event that removed them is over.
  for (auto& [index, row] : kept) {
    row->hide();
    row->deleteLater();
  }
  // Kept last, as the mark of what is now on screen; refreshList compares against it.
  shownStructure_ = structure();
}

void EssayConfigurationPanel::setSection(const ExamSection& section, const std::string& language) {
  // Read before section_ is replaced, because expandedAfterUpdate needs both the old and the new
  // count.
  const std::int64_t oldCount = section_.count;
  section_ = section;
  language_ = language;
  expanded_ = expandedAfterUpdate(oldCount, section_.count, pendingInsert_, expanded_);
  // The insert mark counts for one update only; left in place, it would affect the expanded row at
  // the next unrelated change.
  pendingInsert_.reset();
  refreshCountRow();
  refreshList();
}

// The rows follow the section while the panel is on view; hidden (another tab shown), once
// it comes into view again.
void EssayConfigurationPanel::refreshList() {
  // Also true when only a parent is hidden. Several updates in that time cost a single refresh
  // later, but until then row() and card() answer for the list as last built.
  if (!isVisible()) {
    listStale_ = true;
    return;
  }
  listStale_ = false;
  if (structure() != shownStructure_) {
    rebuildList();
    return;
  }
  // With the same structure, the rows are the right ones in the right places and keep their
  // widgets, so editing inside a row is not cut off by its own change coming back.
  for (auto& [index, row] : rows_) {
    row->setSection(section_);
    row->setExpanded(expanded_ == index);
  }
}

void EssayConfigurationPanel::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Qt already counts the widget as visible when its show event arrives, so refreshList does the
  // work here and does not put it off again.
  if (listStale_) refreshList();
}

// Gives null for an index that has no row, so callers have to check.
EssayQuestionRow* EssayConfigurationPanel::row(std::int64_t index) const {
  const auto found = rows_.find(index);
  return found == rows_.end() ? nullptr : found->second;
}

StimulusCard* EssayConfigurationPanel::card(const std::string& pictureId) const {
  const auto found = cards_.find(pictureId);
  return found == cards_.end() ? nullptr : found->second;
}

// At most one row is open: with 2 open, toggling 2 closes it, and toggling 4 opens 4 and closes 2.
// This is a matter of view alone, so no callback is made.
void EssayConfigurationPanel::toggle(std::int64_t index) {
  expanded_ = expanded_ == index ? std::nullopt : std::optional<std::int64_t>(index);
  for (auto& [i, row] : rows_)
    row->setExpanded(expanded_ == i);
}

void EssayConfigurationPanel::insertAt(std::int64_t index) {
  // Set before the callback, which may lead straight back into setSection, where the mark is read
  // and cleared.
  pendingInsert_ = index;
  if (callbacks_.onInsertQuestion) callbacks_.onInsertQuestion(index);
}

// The way out for picture changes: builds a changed copy of the section and reports it under its
// id. section_ stays as it is until the host answers with setSection.
void EssayConfigurationPanel::setStimuli(std::vector<StimulusImage> pictures,
                                         std::optional<std::int64_t> count) {
  ExamSection::Changes changes;
  changes.stimuli = std::move(pictures);
  changes.count = count;
  const ExamSection next = section_.copyWith(changes);
  if (callbacks_.onSectionChanged) callbacks_.onSectionChanged(next.id, next);
}

void EssayConfigurationPanel::addImage() {
  // Checked here so that no picker opens for a full section, and again when the picture arrives,
  // since the count may have changed by then.
  if (section_.count >= maxQuestions_) return;
  QPointer<EssayConfigurationPanel> self(this);
  pickStimulusImage(this, services_.picker, services_.compressor,
                    [self](std::optional<correction::CompressedStimulus> picked) {
                      if (!self || !picked || self->section_.count >= self->maxQuestions_) return;
                      // The picture comes with a question of its own, so it must fit
                      // the sheet like any other addition.
                      const ExamSection next = withAddedStimulus(self->section_, uuidV4(), picked->imageData,
                                                                 picked->width, picked->height);
                      // Without a fits callback no such test is made. A refused picture changes
                      // nothing, as the new section exists only in next.
                      if (self->callbacks_.fits && !self->callbacks_.fits(next)) {
                        kit::showRefusal(self, QString::fromUtf8(kSheetFullMessage));
                        return;
                      }
                      if (self->callbacks_.onSectionChanged) self->callbacks_.onSectionChanged(next.id, next);
                    });
}

// Needs no check of the count, because no question is added. The pictures are taken from section_
// when the picker finishes, so changes made while it was open are kept.
void EssayConfigurationPanel::replaceImage(const std::string& pictureId) {
  QPointer<EssayConfigurationPanel> self(this);
  pickStimulusImage(this, services_.picker, services_.compressor,
                    [self, pictureId](std::optional<correction::CompressedStimulus> picked) {
                      if (!self || !picked) return;
                      self->setStimuli(replacedStimulus(self->section_, pictureId, picked->imageData,
                                                        picked->width, picked->height));
                    });
}

void EssayConfigurationPanel::moveImage(const std::string& pictureId, std::int64_t step) {
  // Tests the move again on the current section, because the card's buttons date from the last
  // rebuild. A picture at index 2 moved by -1 asks whether it can start at 1; if not, nothing is
  // reported.
  for (const StimulusImage& picture : section_.stimuli)
    if (picture.id == pictureId && !canMoveStimulusTo(section_, picture.fromIndex + step)) return;
  setStimuli(movedStimulus(section_, pictureId, step));
}

// The card stays on view until the host hands back a section without the picture; the rebuild then
// removes it.
void EssayConfigurationPanel::deleteImage(const std::string& pictureId) {
  setStimuli(withoutStimulus(section_, pictureId));
}

} // namespace veskar::designer
