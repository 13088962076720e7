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

namespace veskar::kit {
class LazyGrid;
}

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

// The group row at a card width: the boxes of the two figures (each with its arrow) and
// of the note at the row's end, and the note's lines, wrapped at spaces to the note's box
// when it does not fit on one line.
struct QuestionCardGroupRow {
  QRect upper, lower, note;
  QStringList noteLines;
};

// What a question card shows and where its rows stand at a width, worked out without the
// card: a list knows the height of a card before it makes it.
class QuestionCardShape {
public:
  // `metrics` may be shared by the cards of one list; without it the shape measures its own.
  explicit QuestionCardShape(const QuestionAnalysis& analysis,
                             std::shared_ptr<const QuestionCardMetrics> metrics = nullptr);
  const QuestionCardFace& face() const { return face_; }
  const QuestionCardMetrics& metrics() const { return *metrics_; }
  QuestionCardGroupRow groupRow(int width, bool rtl) const;
  QRect rowRect(int row, int width) const;
  int heightForWidth(int width) const;

private:
  int rowHeight(int row, int width) const;

  QuestionCardFace face_;
  std::shared_ptr<const QuestionCardMetrics> metrics_;
  // The group row at the last width (and direction) asked: a layout asks the card's
  // height, and so the row's, many times over at one width.
  struct LaidGroupRow {
    int width = -1;
    bool rtl = false;
    QuestionCardGroupRow row;
  };
  mutable LaidGroupRow groupRow_;
  // The widths of the group row's texts on one line, measured once: upper, lower, note.
  mutable int upperAdvance_ = -1;
  mutable int lowerAdvance_ = -1;
  mutable int noteAdvance_ = -1;
};

// One question of the item analysis: health dot, number and key, difficulty and
// discrimination, the upper and lower groups, and the strong-distractor warning with
// the chip that makes the popular answer the key. The card paints its texts and
// symbols itself; only the chip is a child button.
class QuestionCard : public RoundedPanel {
  Q_OBJECT
public:
  using GroupRow = QuestionCardGroupRow;
  QuestionCard(const QuestionAnalysis& analysis, MakeKeyFn makeKey, QWidget* parent = nullptr);
  QuestionCard(std::shared_ptr<const QuestionCardShape> shape, MakeKeyFn makeKey, QWidget* parent = nullptr);
  ~QuestionCard() override;
  std::int64_t questionNumber() const { return face().question; }
  correction::QuestionHealth health() const { return face().health; }
  const QuestionCardFace& face() const { return shape_->face(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // The group row at a card width, in the card's direction.
  GroupRow groupRow(int width) const { return shape_->groupRow(width, isRightToLeft()); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  std::shared_ptr<const QuestionCardShape> shape_;
  QAbstractButton* chip_ = nullptr;
};

// The second tab of the insights panel: one card per question, worked out once per
// papers list and answer key object. A card is made as it comes into view.
class CorrectionItemAnalysisPanel : public QWidget {
  Q_OBJECT
public:
  CorrectionItemAnalysisPanel(SharedPapers papers, SharedAnswerKey answerKey, MakeKeyFn onMakeKey,
                              QWidget* parent = nullptr);
  // A rebuild: the analysis is worked out again only when the papers list or the key changed.
  void setInputs(SharedPapers papers, SharedAnswerKey answerKey, MakeKeyFn onMakeKey);

  const QuestionAnalyses& analyses() const { return *memo_->value(); }
  int computeCount() const { return computeCount_; }
  // The cards made so far (those that came into view), in the questions' order.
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
  kit::LazyGrid* grid_ = nullptr;
  std::vector<std::shared_ptr<const QuestionCardShape>> shapes_;
  const QuestionAnalyses* rendered_ = nullptr;
  int computeCount_ = 0;
};

} // namespace veskar::review
