#include "review/ui/answer_key_grades_editor.h"

#include "grades/ui/grades_panel.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/font_icon.h"
#include "review/ui/review_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::review {

namespace {

QFrame* keyEditorRule() {
  auto* l = new QFrame;
  l->setFrameShape(QFrame::HLine);
  l->setStyleSheet(QStringLiteral("color:%1;").arg(ReviewLook::outline().name()));
  return l;
}

// The editor takes the size the dialog states; the panel lays itself out for the width
// it gets.
class KeyEditorBody : public QWidget {
public:
  using QWidget::QWidget;
  QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};

// The dialog is 680 wide and 80 % of the window high, 16 from the window's edges at
// least; on a compact window it rises to 92 % of the window's height across its width.
constexpr int kKeyEditorWidth = 680;
constexpr int kKeyEditorWindowMargin = 16;
int keyEditorHeight(QSize window, bool compact) {
  return static_cast<int>(window.height() * (compact ? 0.92 : 0.8));
}

} // namespace

kit::AppDialogRoute*
showAnswerKeyGradesEditor(QWidget* context, const model::ExamCanvasConfig& config,
                          const std::optional<ScannedKeyAnswers>& scannedKeyAnswers,
                          std::function<void(std::optional<model::ExamCanvasConfig>)> onResult) {
  return kit::showAppDialog<model::ExamCanvasConfig>(
      context,
      [config, scannedKeyAnswers](const kit::DialogCloser<model::ExamCanvasConfig>& close) {
        if (close.route) {
          close.route->setStatedWidth(kKeyEditorWidth, kit::AppDialogRoute::Measure::dialog);
          close.route->setWindowMargin(kKeyEditorWindowMargin);
          close.route->setStatedHeight(keyEditorHeight);
        }
        auto* body = new KeyEditorBody;
        body->setObjectName(QStringLiteral("answerKeyGradesEditor"));
        // The exam's marks: none takes the keys as the editor opens, so a digit typed at
        // once replaces none of them.
        kit::focusNoFieldOnOpening(body);
        body->setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(body);
        // The dialog's own padding is the editor's margin: the grades panel keeps the
        // width for its two-column rows.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto working = std::make_shared<model::ExamCanvasConfig>(config);

        // The head line, the help and the rule under them stand over the grades in the
        // grades panel's own part that scrolls: a window too low for them and the list
        // scrolls them with the grades, once.
        auto* lead = new QWidget;
        lead->setObjectName(QStringLiteral("answerKeyEditorLead"));
        // The dialog's own words, right to left whatever the paper's language.
        lead->setLayoutDirection(Qt::RightToLeft);
        auto* leadColumn = new QVBoxLayout(lead);
        leadColumn->setContentsMargins(0, 0, 0, 8);
        leadColumn->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(kit::icon("vpn_key", ReviewLook::primary()).pixmap(22, 22));
        head->addWidget(icon);
        head->addWidget(textLabel(QStringLiteral("مفتاح الإجابة والدرجات"), 17, QFont::Bold), 1);
        QPushButton* adopt = nullptr;
        if (scannedKeyAnswers) {
          adopt = new QPushButton(kit::icon("document_scanner", ReviewLook::primary()),
                                  QStringLiteral("اعتماد النموذج الممسوح"));
          adopt->setObjectName(QStringLiteral("adoptScannedSheet"));
          adopt->setStyleSheet(
              QStringLiteral(
                  "QPushButton{background:transparent;border:1px solid %1;border-radius:8px;padding:5px 12px;"
                  "color:%2;}")
                  .arg(ReviewLook::primary().name(), ReviewLook::primaryWords().name()));
          head->addWidget(adopt);
        }
        leadColumn->addLayout(head);
        auto* help =
            textLabel(QStringLiteral("غيّر الإجابة الصحيحة لأي سؤال ووزّع الدرجات كما في تصميم الاختبار — "
                                     "تُعاد تصحيح جميع الأوراق فورًا عند الحفظ، دون تعديل الاختبار الأصلي."),
                      12);
        help->setWordWrap(true);
        setLabelColor(help, ReviewLook::muted());
        leadColumn->addWidget(help);
        leadColumn->addWidget(keyEditorRule());

        // The shared grades panel over the working copy: every change comes back here
        // and the panel is handed the new copy.
        auto panel = std::make_shared<QPointer<grades::GradesPanel>>();
        auto change = [working, panel](model::ExamCanvasConfig next) {
          *working = std::move(next);
          if (*panel) (*panel)->setConfig(*working);
        };
        grades::GradesPanelCallbacks callbacks;
        callbacks.onConfigChanged = change;
        callbacks.onAnswerChanged = [working, change](const std::string& id, std::int64_t index,
                                                      std::int64_t option) {
          change(withKeyAnswer(*working, id, index, option));
        };
        callbacks.onFillAll = [working, change](const std::string& id, std::int64_t option) {
          change(withSectionFilled(*working, id, option));
        };
        *panel = new grades::GradesPanel(*working, std::move(callbacks), body);
        (*panel)->setLead(lead);
        layout->addWidget(*panel, 1);
        layout->addWidget(keyEditorRule());
        if (adopt) {
          QObject::connect(
              adopt, &QPushButton::clicked, body,
              [working, change, scanned = *scannedKeyAnswers] { change(withScannedKey(*working, scanned)); });
        }
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
        cancel->setObjectName(QStringLiteral("editorCancel"));
        cancel->setProperty("variant", "text"); // the dialogs' plain cancel
        cancel->setProperty("tone", "muted");
        auto* save = new QPushButton(QStringLiteral("حفظ وإعادة التصحيح"));
        save->setObjectName(QStringLiteral("editorSave"));
        save->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;"
                           "padding:7px 16px;font-weight:600;}")
                .arg(ReviewLook::primaryFill().name(), kit::onFill(ReviewLook::primaryFill()).name()));
        QObject::connect(cancel, &QPushButton::clicked, body, [close] { close.dismiss(); });
        QObject::connect(save, &QPushButton::clicked, body, [close, working, panel] {
          if (*panel) (*panel)->commitPendingEdit(); // a mark typed just before saving counts
          close(*working);
        });
        row->addWidget(cancel);
        row->addWidget(save);
        QWidget* actions = kit::dialogActions(row);
        layout->addWidget(actions);
        return body;
      },
      std::move(onResult));
}

} // namespace veskar::review
