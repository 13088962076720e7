// The finalize flow and the statistics sheet of the correction screen.
#include "core/arabic_count.h"
#include "correction/correction_roster.h"
#include "correction/services/future_continuation.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/closes_when_wide.h"
#include "model/scan/scanned_paper_status.h"
#include "review/ui/correction_results_body.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/review_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::review {

namespace {

// The object name tells the finalize dialog's two warnings apart, since they share this look and
// differ in text and colour. Wrapping lets a long sentence break inside the dialog instead of
// widening it.
QLabel* warningLine(const QString& text, const QColor& colour, const QString& name) {
  auto* label = textLabel(text, 13, QFont::Bold);
  label->setObjectName(name);
  label->setWordWrap(true);
  setLabelColor(label, colour);
  return label;
}

} // namespace

// Asks before saving, and the warnings do not block: the confirm button works whatever the counts
// are. Both counts are taken before the dialog opens and captured by value, so the text keeps
// describing that moment even if papers change while it is open.
void ExamCorrectionScreen::finalizeFlow() {
  if (!controller_) return;
  const auto& state = controller_->state();
  int unreviewed = 0;
  for (const auto& paper : state.papers) {
    // An answer key is no student's result, so it is left out. With five papers, one of them the
    // key and two others awaiting review, the count is 2 and the dialog uses its dual sentence.
    if (!paper.isAnswerKey() && model::ScannedPaperStatus::awaitsReview(paper)) ++unreviewed;
  }
  const int unscanned = static_cast<int>(correction::unscannedStudents(state.papers, state.roster).size());
  // The answer and the end of the save both come later, when the screen may be destroyed. The
  // QPointer turns null then, where a plain `this` would dangle.
  QPointer<ExamCorrectionScreen> self(this);
  kit::showAppDialog<bool>(
      this,
      [unreviewed, unscanned](const kit::DialogCloser<bool>& close) {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("finalizeDialog"));
        body->setLayoutDirection(Qt::RightToLeft);
        // 380 px across where the window leaves room for it; narrower, its text wraps.
        if (close.route) close.route->setStatedWidth(380);
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0); // the dialog's own padding is its room
        layout->setSpacing(10);
        // Title and message as every dialog draws them: the message muted.
        auto* title = new QLabel(QStringLiteral("إنهاء وحفظ النتائج"));
        title->setObjectName(QStringLiteral("finalizeTitle"));
        title->setProperty("dialogTitle", true);
        title->setWordWrap(true);
        layout->addWidget(title);
        auto* message = new QLabel(QStringLiteral("سيتم حفظ نتيجة كل طالب بشكل نهائي. يمكنك إعادة الإنهاء "
                                                  "لاحقًا إذا عدّلت النتائج مجددًا."));
        message->setObjectName(QStringLiteral("finalizeMessage"));
        message->setProperty("dialogMessage", true);
        message->setWordWrap(true);
        layout->addWidget(message);
        // Arabic verbs agree with a pair, so 2 needs a sentence of its own. For 1 and for 3 or
        // more the verb form is the same, and countedNoun supplies the number with its noun.
        if (unreviewed > 0) {
          layout->addWidget(warningLine(
              unreviewed == 2 ? QStringLiteral("تنبيه: ورقتان ما زالتا تحتاجان مراجعة.")
                              : QStringLiteral("تنبيه: %1 ما زالت تحتاج مراجعة.")
                                    .arg(QString::fromStdString(countedNoun(unreviewed, nouns::paper))),
              ReviewLook::orange(), QStringLiteral("finalizeUnreviewed")));
        }
        if (unscanned > 0) {
          // The ending of "papers" follows the number of students: his for 1, the dual for 2, the
          // plural from 3 on. Both placeholders are filled by one arg call, so text put in for the
          // first is not searched for the second.
          layout->addWidget(
              warningLine(QStringLiteral("تنبيه: %1 من قائمة الطلاب لم تُمسح %2 بعد.")
                              .arg(QString::fromStdString(countedNoun(unscanned, nouns::student)),
                                   unscanned == 1   ? QStringLiteral("أوراقه")
                                   : unscanned == 2 ? QStringLiteral("أوراقهما")
                                                    : QStringLiteral("أوراقهم")),
                          ReviewLook::red(), QStringLiteral("finalizeUnscanned")));
        }
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
        cancel->setObjectName(QStringLiteral("finalizeCancel"));
        cancel->setProperty("variant", "text");
        cancel->setProperty("tone", "muted");
        auto* confirm = new QPushButton(QStringLiteral("إنهاء وحفظ"));
        confirm->setObjectName(QStringLiteral("finalizeConfirm"));
        // The text colour is worked out from the fill, so changing the fill keeps the two matched.
        confirm->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;"
                           "padding:6px 16px;}")
                .arg(ReviewLook::primaryFill().name(), kit::onFill(ReviewLook::primaryFill()).name()));
        // With the body as context the connection ends with the dialog's content. The closer is
        // captured by copy because the builder's reference is gone by the time a button is
        // clicked.
        QObject::connect(cancel, &QPushButton::clicked, body, [close] { close(false); });
        QObject::connect(confirm, &QPushButton::clicked, body, [close] { close(true); });
        row->addWidget(cancel);
        row->addWidget(confirm);
        layout->addWidget(kit::dialogActions(row));
        return body;
      },
      [self](std::optional<bool> answer) {
        // The order matters: an empty answer (closed without a button) and a refusal end the flow
        // first, then the pointer is tested before it is used.
        if (!answer || !*answer || !self || !self->isShownPage() || !self->controller()) return;
        correction::whenFinished(
            self.data(), self->controller()->finalizeResults(), [self](QFuture<bool> done) {
              if (!self || !self->isShownPage()) return;
              bool ok = false;
              // result() rethrows what the save threw. Catching everything here turns an exception
              // into the same refusal as a plain false, and keeps it out of the event loop.
              try {
                ok = done.result();
              } catch (...) {
                ok = false;
              }
              if (ok) {
                kit::AppToast::showSuccess(QStringLiteral("تم حفظ النتائج بشكل نهائي"));
              } else {
                kit::showRefusal(self, QStringLiteral("تعذّر حفظ النتائج"), QStringLiteral("لم تُحفظ النتائج"));
              }
            });
      });
}

void ExamCorrectionScreen::showStatisticsSheet() {
  if (!controller_) return;
  // The papers as they are now: the sheet does not follow later changes.
  InsightsInputs inputs = insightsInputs(*this, true);
  // Once the window is wide enough for the statistics beside the papers, the sheet goes.
  kit::closeWhenShownByItself(
      review::showStatisticsSheet(this, std::move(inputs)),
      [self = QPointer<ExamCorrectionScreen>(this)] { return self && self->showsStatisticsBeside(); });
}

} // namespace veskar::review
