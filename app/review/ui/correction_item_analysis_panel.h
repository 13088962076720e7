#pragma once

#include "correction/session_analytics.h"
#include "review/shared_papers.h"
#include "review/ui/correction_look.h"
#include "review/ui/memoized_builder.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;

namespace veskar::review {

using correction::QuestionAnalysis;
using QuestionAnalyses = std::vector<QuestionAnalysis>;

// Called with a question number and an answer text to make that answer the question's key.
using MakeKeyFn = std::function<void(std::int64_t question, const std::string& answer)>;

// What one question card shows, worked out once from its analysis.
struct QuestionCardFace {
  std::int64_t question = 0;
  correction::QuestionHealth health = correction::QuestionHealth::green;
  bool alert = false; // the health dot carries "!"
  QString title;      // "س " and the number
  QString keyText;    // the key's answers joined "/"; empty without a key
  QString difficulty; // percent, kept left to right
  QString discrimination;
  QString star;       // "starFull", "starHalf" or "starOutline"
  QString upperGroup; // "correct/size"
  QString lowerGroup;
  bool weakerAhead = false; // the lower group did better
  QString groupNote;
  bool warning = false; // the strong-distractor row
  QString distractorText;
  std::optional<std::string> makeKeyAnswer; // the answer the chip makes the key

  static QuestionCardFace of(const QuestionAnalysis& analysis);
};

// Font sizes of a card, measured once for a whole list of cards.
struct QuestionCardMetrics;

// One question of the item analysis: health dot, number and key, difficulty and
// discrimination, the upper and lower groups, and the strong-distractor warning with
// the chip that makes the popular answer the key. The card paints its texts and
// symbols itself; only the chip is a child button, so a list of a hundred cards is
// made and laid out at once.
class QuestionCard : public RoundedPanel {
  Q_OBJECT
public:
  // `metrics` may be shared by the cards of one list; without it the card measures its own.
  QuestionCard(const QuestionAnalysis& analysis, MakeKeyFn makeKey,
               std::shared_ptr<const QuestionCardMetrics> metrics = nullptr, QWidget* parent = nullptr);
  ~QuestionCard() override;
  std::int64_t questionNumber() const { return face_.question; }
  correction::QuestionHealth health() const { return face_.health; }
  const QuestionCardFace& face() const { return face_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // The group row at a card width: the boxes of the two figures (each with its arrow)
  // and of the note at the row's end, and the note's lines, wrapped at spaces to the
  // note's box when it does not fit on one line.
  struct GroupRow {
    QRect upper, lower, note;
    QStringList noteLines;
  };
  GroupRow groupRow(int width) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int rowHeight(int row, int width) const;
  QRect rowRect(int row, int width) const;

  QuestionCardFace face_;
  std::shared_ptr<const QuestionCardMetrics> metrics_;
  QAbstractButton* chip_ = nullptr;
  // The group row at the last width (and direction) asked: a layout asks the card's
  // height, and so the row's, many times over at one width.
  struct LaidGroupRow {
    int width = -1;
    bool rtl = false;
    GroupRow row;
  };
  mutable LaidGroupRow groupRow_;
  // The widths of the group row's texts on one line, measured once: upper, lower, note.
  mutable int upperAdvance_ = -1;
  mutable int lowerAdvance_ = -1;
  mutable int noteAdvance_ = -1;
};

// The second tab of the insights panel: one card per question, worked out once per
// papers list and answer key object.
class CorrectionItemAnalysisPanel : public QWidget {
  Q_OBJECT
public:
  CorrectionItemAnalysisPanel(SharedPapers papers, SharedAnswerKey answerKey, MakeKeyFn onMakeKey,
                              QWidget* parent = nullptr);
  // A rebuild: the analysis is worked out again only when the papers list or the key changed.
  void setInputs(SharedPapers papers, SharedAnswerKey answerKey, MakeKeyFn onMakeKey);

  const QuestionAnalyses& analyses() const { return *memo_->value(); }
  int computeCount() const { return computeCount_; }
  QList<QuestionCard*> cards() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  MemoizedBuilder<QuestionAnalyses>::Compute computeOf(SharedPapers papers, SharedAnswerKey key);
  void render(const MemoizedBuilder<QuestionAnalyses>::Value& value);

  MakeKeyFn onMakeKey_;
  MemoizedBuilder<QuestionAnalyses>* memo_ = nullptr;
  QWidget* content_ = nullptr; // holds the body
  QWidget* body_ = nullptr;
  const QuestionAnalyses* rendered_ = nullptr;
  int computeCount_ = 0;
};

} // namespace veskar::review
