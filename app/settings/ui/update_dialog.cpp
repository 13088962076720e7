#include "settings/ui/update_dialog.h"

#include "core/bidi.h"
#include "core/services/blank_text.h"
#include "core/text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/whole_width_scroll.h"
#include "settings/ui/settings_icons.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar::settings {

using kit::AppDialogRoute;
using kit::AppTheme;
using kit::Argb;
using kit::ColorScheme;
using kit::cssColor;
using kit::DialogBuilder;
using kit::DialogCloser;
using veskar::ExitFunction;

namespace {

bool dialogOpen = false;

QColor role(Argb ColorScheme::*r, double opacity = 1.0) {
  QColor c = AppTheme::current().color(r);
  c.setAlphaF(opacity);
  return c;
}

// Swallows the back actions (Escape, Alt+Left, Back) of a dialog that may not be
// dismissed.
class UpdateDialogBackBlocker : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back ||
          (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
        event->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

// What an open dialog shows of its download.
struct DownloadState {
  bool downloading = false;
  bool cancelRequested = false;
  bool closed = false;
  double progress = -1;
  long long received = 0;
  long long total = 0;
  QString error;
};

// The room round the notes in their box.
constexpr int kUpdateNotesPadding = 10;

// The notes in full: as tall as they need up to `UpdateDialog::notesMaxHeight`,
// scrolling beyond it. In a dialog that scrolls anyway (a low window) they stand whole
// and scroll with it, never inside it.
class NotesBox : public kit::WholeWidthScrollArea {
public:
  NotesBox(QLabel* notes, QWidget* parent) : kit::WholeWidthScrollArea(parent), notes_(notes) {
    // It asks for the notes' height and, in a window too low for the dialog, gives up
    // room down to a few lines before anything else is pressed: it scrolls by itself.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  // Measured across the whole width: notes that fit there show no scroll bar, and notes
  // that need one stand at the highest the box may be.
  int heightForWidth(int width) const override {
    const int inner = width - 2 * frameWidth();
    const int whole = notes_->heightForWidth(std::max(1, inner)) + 2 * frameWidth();
    return inScrollingDialog() ? whole : std::min(whole, UpdateDialog::notesMaxHeight);
  }
  QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), heightForWidth(width())}; }
  // At least a line of the notes with the padding round it.
  QSize minimumSizeHint() const override {
    return {QScrollArea::minimumSizeHint().width(),
            notes_->fontMetrics().height() + 2 * kUpdateNotesPadding + 2 * frameWidth()};
  }

protected:
  // In a dialog that scrolls anyway the box is laid out at its notes' whole height at the
  // width it gets, not held to a hint measured at another width.
  void scrollingDialogChanged() override {
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(inScrollingDialog() ? QSizePolicy::Preferred : QSizePolicy::Maximum);
    setSizePolicy(policy);
  }

private:
  QLabel* notes_;
};

// A size in megabytes and its unit, for the left-to-right run of the progress line: the
// Arabic unit is isolated, so that it stays after its own number instead of turning the
// run around ("10.0 م.ب / 50.0 م.ب", not "م.ب 50.0 / م.ب 10.0").
QString megabytes(long long bytes) {
  return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" ") +
         QString::fromStdString(autoRun("م.ب"));
}

} // namespace

QString UpdateDialog::progressLine(double progress, long long received, long long total) {
  if (progress < 0) return QStringLiteral("جارٍ التنزيل...");
  QString line = QStringLiteral("جارٍ التنزيل %1%").arg(roundHalfAway(progress * 100));
  if (total >= 1) {
    const QString sizes = "(" + megabytes(received) + " / " + megabytes(total) + ")";
    line += " " + QString::fromStdString(ltrRun(sizes.toStdString()));
  }
  return line;
}

QString UpdateDialog::offerText(const QString& version, bool mandatory) {
  // An empty version leaves nothing between the words and the punctuation.
  const QString v = version.isEmpty() ? QString() : " " + version;
  return mandatory ? QString("يجب تحديث البرنامج إلى الإصدار%1 للمتابعة. هذا التحديث ضروري لضمان توافق "
                             "بياناتك وسلامتها.")
                         .arg(v)
                   : QString("يتوفّر الإصدار%1. هل تريد التحديث الآن؟").arg(v);
}

bool UpdateDialog::isOpen() {
  return dialogOpen;
}

AppDialogRoute* UpdateDialog::show(QWidget* context, const UpdateInfo& info, bool mandatory,
                                   UpdateService* service, std::function<void()> onClosed,
                                   ExitFunction exit) {
  if (dialogOpen) {
    if (onClosed) onClosed();
    return nullptr;
  }
  dialogOpen = true;
  auto state = std::make_shared<DownloadState>();
  const DialogBuilder<bool> builder = [info, mandatory, service, exit,
                                       state](const DialogCloser<bool>& close) {
    auto* body = new QWidget;
    body->setObjectName("updateDialog");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new QLabel(body);
    icon->setPixmap(settingsIcon(SettingsIcon::update, role(&ColorScheme::primary)).pixmap(24, 24));
    titleRow->addWidget(icon);
    auto* title = new QLabel(mandatory ? "تحديث مطلوب" : "تحديث متوفر", body);
    title->setObjectName("appDialogTitle");
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* text = new QLabel(UpdateDialog::offerText(info.version, mandatory), body);
    text->setObjectName("appDialogMessage");
    text->setWordWrap(true);
    column->addWidget(text);

    if (info.notesAr && !info.notesAr->isEmpty()) {
      // The notes in full in a tinted box that scrolls once they are long.
      auto* notes = new QLabel(*info.notesAr);
      notes->setObjectName("updateNotes");
      notes->setWordWrap(true);
      notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
      notes->setAlignment(Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute);
      notes->setStyleSheet(QString("background: transparent; padding: %1px;").arg(kUpdateNotesPadding));
      auto* box = new NotesBox(notes, body);
      box->setObjectName("updateNotesBox");
      box->setFrameShape(QFrame::NoFrame);
      box->setStyleSheet(QString("QScrollArea#updateNotesBox { background-color: %1; border-radius: 8px; }")
                             .arg(cssColor(role(&ColorScheme::primary, 0.08))));
      box->setWidget(notes);
      box->viewport()->setAutoFillBackground(false);
      notes->setAutoFillBackground(false);
      column->addWidget(box);
    }

    // The download's progress stands over the buttons, outside what scrolls: in a low
    // window the title, the offer and the notes scroll above it, and what runs stays on view.
    auto* footer = new QVBoxLayout;
    footer->setSpacing(14);
    auto* bar = new QProgressBar(body);
    bar->setObjectName("updateProgress");
    bar->setTextVisible(false);
    bar->hide();
    footer->addWidget(bar);
    auto* line = new QLabel(body);
    line->setObjectName("updateProgressLine");
    line->hide();
    footer->addWidget(line);
    auto* error = new QLabel(body);
    error->setObjectName("updateError");
    error->setWordWrap(true);
    error->setStyleSheet(
        QString("color: %1; border: 1px solid %2; border-radius: 8px; padding: 8px;")
            .arg(cssColor(kit::wordsOf(role(&ColorScheme::error))), cssColor(role(&ColorScheme::error))));
    error->hide();
    column->addWidget(error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    QPushButton* second = nullptr;
    if (mandatory) {
      second = new QPushButton("خروج", body);
      second->setObjectName("updateExitButton");
      second->setProperty("variant", "text");
      second->setProperty("tone", "error");
      QObject::connect(second, &QPushButton::clicked, second, [exit] {
        if (exit) exit(0);
      });
    } else {
      second = new QPushButton("لاحقاً", body);
      second->setObjectName("updateLaterButton");
      second->setProperty("variant", "text");
      QObject::connect(second, &QPushButton::clicked, second, [close] { close.dismiss(); });
    }
    buttons->addWidget(second);
    auto* cancel = new QPushButton("إلغاء", body);
    cancel->setObjectName("updateCancelButton");
    cancel->setProperty("variant", "text");
    cancel->hide();
    buttons->addWidget(cancel);
    auto* update = new QPushButton(settingsIcon(SettingsIcon::download, role(&ColorScheme::onPrimary)),
                                   "تحديث الآن", body);
    update->setObjectName("updateNowButton");
    buttons->addWidget(update);
    // The keys open on what the dialog offers: Return updates, and the notes above stay
    // where they are while the dialog changes to the download.
    kit::focusOnOpening(update);

    QPointer<QWidget> view(body);
    const auto refresh = [=] {
      if (!view) return;
      // A button hidden under the keys hands them to the one that takes its place ("إلغاء"
      // while downloading), or to the dialog: never on to the notes below, which would
      // scroll the dialog away from its title.
      QWidget* keys = QApplication::focusWidget();
      const bool buttonHadKeys = keys == update || keys == second || keys == cancel;
      const bool cancelShown = state->downloading && !mandatory && !state->cancelRequested;
      if (buttonHadKeys) {
        // The heir is shown and given the keys before the button under them goes.
        QWidget* heir = !state->downloading ? static_cast<QWidget*>(update) : cancelShown ? cancel : nullptr;
        if (heir != nullptr) heir->setVisible(true);
        if (heir != nullptr && heir != keys)
          heir->setFocus(Qt::OtherFocusReason);
        else if (heir == nullptr)
          view->setFocus(Qt::OtherFocusReason);
      }
      bar->setVisible(state->downloading);
      line->setVisible(state->downloading);
      if (state->progress >= 0) {
        bar->setRange(0, 1000);
        bar->setValue(static_cast<int>(roundHalfAway(state->progress * 1000)));
      } else {
        bar->setRange(0, 0);
      }
      line->setText(progressLine(state->progress, state->received, state->total));
      error->setText(state->error);
      error->setVisible(!state->error.isEmpty());
      second->setVisible(!state->downloading);
      update->setVisible(!state->downloading);
      update->setText(state->error.isEmpty() ? "تحديث الآن" : "إعادة المحاولة");
      cancel->setVisible(cancelShown);
    };
    QObject::connect(cancel, &QPushButton::clicked, cancel, [state, refresh] {
      state->cancelRequested = true;
      refresh();
    });
    QObject::connect(update, &QPushButton::clicked, update, [service, info, state, refresh] {
      if (service == nullptr || state->downloading) return;
      *state = DownloadState{true, false, false, -1, 0, 0, {}};
      refresh();
      service->downloadInstaller(
          info, [state] { return state->cancelRequested; },
          [state, refresh](double fraction, long long received, long long total) {
            if (state->closed) return;
            state->progress = fraction;
            state->received = received;
            state->total = total;
            refresh();
          },
          [service, state, refresh](settings::DownloadResult result) {
            // Only a download the open dialog sees finish starts the installer.
            if (state->closed) return;
            if (result.path) {
              service->runInstallerAndExit(*result.path, [state, refresh](const QString& failure) {
                if (state->closed) return;
                state->downloading = false;
                state->error =
                    failure.isEmpty() ? QStringLiteral("حدث خطأ غير متوقع أثناء التحديث") : failure;
                refresh();
              });
              return;
            }
            state->downloading = false;
            state->error = result.cancelled() ? QString()
                           : result.error.isEmpty() ? QStringLiteral("حدث خطأ غير متوقع أثناء التحديث")
                                                    : result.error;
            refresh();
          });
    });
    footer->addLayout(buttons);
    column->addWidget(kit::dialogActions(footer));
    return body;
  };
  AppDialogRoute* route = kit::showAppDialog<bool>(
      context, builder,
      [onClosed, state](std::optional<bool>) {
        // Closing while downloading cancels: nothing starts unseen.
        state->closed = true;
        state->cancelRequested = true;
        dialogOpen = false;
        if (onClosed) onClosed();
      },
      !mandatory);
  if (route == nullptr) {
    dialogOpen = false;
    if (onClosed) onClosed();
    return nullptr;
  }
  if (mandatory) route->installEventFilter(new UpdateDialogBackBlocker(route));
  return route;
}

QString UpdateBanner::notesLine(const QString& notes) {
  const QStringList lines = notes.split(QChar('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = trimBlanks(lines[i]);
    if (line.isEmpty()) continue;
    for (qsizetype j = i + 1; j < lines.size(); ++j)
      if (!isBlankText(lines[j])) return line + QChar(0x2026);
    return line;
  }
  return {};
}

UpdateBanner::UpdateBanner(const UpdateInfo& info, UpdateService* service, std::function<void()> onDismiss,
                           QWidget* parent)
    : QFrame(parent) {
  setObjectName("updateBanner");
  setStyleSheet(
      QString("QFrame#updateBanner { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(cssColor(role(&ColorScheme::primary, 0.10)), cssColor(role(&ColorScheme::primary, 0.35))));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(10);
  auto* icon = new QLabel(this);
  icon->setPixmap(settingsIcon(SettingsIcon::update, role(&ColorScheme::primary)).pixmap(22, 22));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* line = new QLabel(QString("يتوفّر إصدار جديد (%1)").arg(info.version), this);
  line->setObjectName("updateBannerTitle");
  line->setStyleSheet("font-weight: 700; background: transparent; border: none;");
  texts->addWidget(line);
  if (const QString notesLine = info.notesAr ? UpdateBanner::notesLine(*info.notesAr) : QString();
      !notesLine.isEmpty()) {
    auto* notes = new kit::LineClampLabel(notesLine, 1, this);
    notes->setObjectName("updateBannerNotes");
    notes->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    texts->addWidget(notes);
  }
  row->addLayout(texts, 1);
  auto* now = new QPushButton("تحديث الآن", this);
  now->setObjectName("updateBannerNow");
  now->setStyleSheet("padding: 8px 16px;");
  connect(now, &QPushButton::clicked, this,
          [this, info, service] { UpdateDialog::show(this, info, false, service); });
  row->addWidget(now);
  auto* close = new QToolButton(this);
  close->setObjectName("updateBannerClose");
  close->setToolTip("لاحقاً");
  close->setIcon(kit::appIcon(kit::AppIcon::close, role(&ColorScheme::onSurfaceVariant)));
  close->setIconSize(QSize(18, 18));
  close->setStyleSheet("QToolButton { background: transparent; border: none; }");
  connect(close, &QToolButton::clicked, this, [onDismiss] {
    if (onDismiss) onDismiss();
  });
  row->addWidget(close);
}

} // namespace veskar::settings
