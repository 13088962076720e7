#include "designer/ui/header_form.h"

#include "core/app_logger.h"
#include "core/codec.h"
#include "designer/designer_text.h"
#include "designer/paper_language.h"
#include "kit/services/app_theme.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/user_text_delegate.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace veskar::designer {

namespace {

// The frame of a field: its name and its text begin at the start side of the form's
// direction, beside the badge, whatever their script (a plain label or line field places
// an Arabic text at the right of a form laid out left to right for an English paper).
class StyledFieldFrame : public QFrame {
public:
  StyledFieldFrame(QLabel* caption, QLineEdit* edit) : caption_(caption), edit_(edit) {}
  void alignToStart() {
    const Qt::Alignment start = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    caption_->setAlignment(start | Qt::AlignVCenter);
    edit_->setAlignment(start | Qt::AlignVCenter);
  }

protected:
  void changeEvent(QEvent* event) override {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) alignToStart();
  }

private:
  QLabel* caption_;
  QLineEdit* edit_;
};

// A dense filled field with its label inside and a small tinted badge with the icon.
QWidget* styledField(const QString& label, kit::IconName icon, QLineEdit* edit, bool readOnly) {
  auto* caption = new QLabel(label);
  auto* frame = new StyledFieldFrame(caption, edit);
  frame->setObjectName("styledField");
  const auto& scheme = kit::AppTheme::current().scheme();
  frame->setStyleSheet(
      QStringLiteral("QFrame#styledField { background: %1; border: 1px solid %2; border-radius: 10px; }"
                     "QFrame#styledField QLineEdit { background: transparent; border: none; padding: 0; }")
          .arg(kit::cssColor(SettingsTokens::surfaceSunk(nullptr)),
               kit::cssColor(SettingsTokens::border(nullptr))));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(8, 6, 10, 6);
  row->setSpacing(8);
  auto* badge = new QLabel;
  badge->setFixedSize(28, 28);
  badge->setAlignment(Qt::AlignCenter);
  QColor tint = kit::toQColor(scheme.primary);
  tint.setAlphaF(0.12);
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(kit::cssColor(tint)));
  badge->setPixmap(kit::icon(icon.view(), kit::toQColor(scheme.primary)).pixmap(16, 16));
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  caption->setObjectName("fieldLabel");
  QFont f = caption->font();
  f.setPixelSize(11);
  caption->setFont(f);
  kit::setLabelColor(caption, SettingsTokens::textSecondary(nullptr));
  edit->setReadOnly(readOnly);
  edit->setAccessibleName(label);
  column->addWidget(caption);
  column->addWidget(edit);
  row->addWidget(badge);
  row->addLayout(column, 1);
  frame->alignToStart();
  return frame;
}

} // namespace

// --- LanguageSelector ---

LanguageSelector::LanguageSelector(ConfigChanged onConfigChanged, QWidget* parent)
    : QWidget(parent), onConfigChanged_(std::move(onConfigChanged)) {
  setObjectName("languageSelector");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  auto* icon = new QLabel;
  icon->setPixmap(kit::icon("language", SettingsTokens::textSecondary(nullptr)).pixmap(18, 18));
  auto* label = new QLabel(QStringLiteral("لغة الأحرف"));
  label->setObjectName("languageLabel");
  segmented_ = new SettingsSegmented({{"ar", QStringLiteral("عربي")}, {"en", QStringLiteral("English")}});
  connect(segmented_, &SettingsSegmented::changed, this, &LanguageSelector::updateLanguage);
  row->addWidget(icon);
  row->addWidget(label);
  row->addStretch(1);
  row->addWidget(segmented_);
}

void LanguageSelector::setConfig(std::shared_ptr<const model::ExamCanvasConfig> config) {
  config_ = std::move(config);
  if (config_)
    segmented_->setValue(QString::fromStdString(selectedLanguage(config_->paperSettings.language)));
}

void LanguageSelector::updateLanguage(const QString& code) {
  if (!config_ || !onConfigChanged_) return;
  onConfigChanged_(withLanguage(*config_, code.toStdString()));
}

// --- HeaderForm ---

HeaderForm::HeaderForm(QString schoolId, SubjectSource subjects, std::function<void()> onChanged,
                       LanguageSelector::ConfigChanged onLanguageChanged, QWidget* parent)
    : QFrame(parent), schoolId_(std::move(schoolId)), subjects_(std::move(subjects)),
      onChanged_(std::move(onChanged)) {
  setObjectName("headerForm");
  examName_ = new QLineEdit;
  examName_->setObjectName("examNameField");
  courseName_ = new QLineEdit;
  courseName_->setObjectName("courseNameField");
  className_ = new QLineEdit;
  className_->setObjectName("classNameField");

  auto report = [this] {
    if (onChanged_) onChanged_();
  };
  connect(examName_, &QLineEdit::textEdited, this, report);
  connect(courseName_, &QLineEdit::textEdited, this, report);

  model_ = new QStringListModel(this);
  completer_ = new QCompleter(model_, this);
  completer_->setCaseSensitivity(Qt::CaseSensitive);
  completer_->setFilterMode(Qt::MatchContains);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setMaxVisibleItems(8);
  completer_->popup()->setObjectName("subjectSuggestions");
  // Each subject in its own direction: a Latin one keeps its signs at its own end.
  completer_->popup()->setItemDelegate(new kit::UserTextDelegate(completer_->popup()));
  completer_->popup()->setMinimumWidth(160);
  completer_->popup()->setMaximumHeight(200);
  courseName_->setCompleter(completer_);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
          [this, report](const QString& name) {
            courseName_->setText(name);
            report();
          });
  // Moving through the suggestions with the arrow keys writes the highlighted name into
  // the field (the field does it after this form hears of it): what the field shows
  // then reaches the exam too.
  connect(
      completer_, qOverload<const QString&>(&QCompleter::highlighted), this, [report] { report(); },
      Qt::QueuedConnection);
  // Erasing the text while the field has the focus lists every subject again (the field
  // hides the list on an empty text after it reports the edit).
  connect(
      courseName_, &QLineEdit::textEdited, this,
      [this](const QString& text) {
        if (text.isEmpty() && courseName_->text().isEmpty()) showEverySubject();
      },
      Qt::QueuedConnection);
  courseName_->installEventFilter(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(styledField(QStringLiteral("اسم الامتحان"), "article", examName_, false));
  auto* pair = new QHBoxLayout;
  pair->setSpacing(10);
  pair->addWidget(styledField(QStringLiteral("المادة"), "book", courseName_, false), 1);
  pair->addWidget(styledField(QStringLiteral("الصف"), "group", className_, true), 1);
  column->addLayout(pair);
  language_ = new LanguageSelector(std::move(onLanguageChanged));
  column->addWidget(language_);
}

void HeaderForm::setConfig(std::shared_ptr<const model::ExamCanvasConfig> config) {
  language_->setConfig(std::move(config));
  refreshSuggestions();
}

std::vector<model::Subject> HeaderForm::readSubjects() const {
  if (!subjects_.all) return {};
  try {
    return subjects_.all(schoolId_.toStdString());
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Could not read the subjects: ") + e.what());
    return {};
  }
}

QStringList HeaderForm::subjectNames() const {
  return model_->stringList();
}

void HeaderForm::refreshSuggestions() {
  QStringList names;
  for (const model::Subject& s : readSubjects())
    names << QString::fromStdString(s.name);
  if (names != model_->stringList()) model_->setStringList(names);
}

void HeaderForm::registerSubject() {
  const std::string name = trimmed(courseName_->text().toStdString());
  if (name.empty()) return;
  for (const model::Subject& s : readSubjects()) {
    if (s.name == name) return;
  }
  model::Subject subject;
  subject.id = uuidV4();
  subject.databaseId = schoolId_.toStdString();
  subject.name = name;
  subject.createdAt = DateTime::now();
  try {
    if (subjects_.add) subjects_.add(subject);
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Could not add the subject: ") + e.what());
  }
  refreshSuggestions();
}

void HeaderForm::showEverySubject() {
  if (!courseName_->hasFocus() || courseName_->isReadOnly() || !courseName_->text().isEmpty()) return;
  completer_->setCompletionPrefix(QString());
  completer_->complete();
}

bool HeaderForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == courseName_) {
    // The suggestion list opening or closing moves no focus: the field keeps it.
    const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
    if (event->type() == QEvent::FocusIn && reason() != Qt::PopupFocusReason) {
      refreshSuggestions();
      showEverySubject(); // an empty field lists every subject
    } else if (event->type() == QEvent::FocusOut && reason() != Qt::PopupFocusReason &&
               !courseName_->hasFocus()) {
      // The field is left, by Tab too while the list shows: a new subject is stored.
      registerSubject();
    }
  }
  return QFrame::eventFilter(watched, event);
}

} // namespace veskar::designer
