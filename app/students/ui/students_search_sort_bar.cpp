#include "students/ui/students_search_sort_bar.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/search_field.h"
#include "kit/ui/theme_look.h"
#include "students/ui/student_sort_labels.h"
#include "students/ui/students_icons.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace veskar::students {

using kit::AppTheme;
using kit::ColorScheme;

namespace {

// One entry of the sort sheet: a radio mark, the title and the description. The whole
// entry is one button: a click, Space or Enter chooses it, and the arrows and Tab move
// between the entries.
class SortEntry : public QAbstractButton {
public:
  SortEntry(StudentSort sort, bool current, QWidget* parent = nullptr) : QAbstractButton(parent) {
    setObjectName("sortEntry_" + QString::fromStdString(toString(sort)));
    setText(labelsOf(sort).title);
    setAccessibleName(labelsOf(sort).title);
    setAccessibleDescription(labelsOf(sort).description);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // As tall as its wrapped texts at the width it is given, as any row of a sheet.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    mark_ = new QRadioButton(this);
    mark_->setChecked(current);
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->setFocusPolicy(Qt::NoFocus);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(labelsOf(sort).title, this);
    title->setObjectName("sortEntryTitle");
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* description = new QLabel(labelsOf(sort).description, this);
    description->setWordWrap(true);
    description->setProperty("secondaryText", true);
    description->setProperty("textStyle", "bodySmall");
    description->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    description->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    texts->addWidget(description);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    setCheckable(true);
    setChecked(current);
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = AppTheme::current().color(&ColorScheme::primary);
    const QRectF box = QRectF(rect()).adjusted(4.5, 0.5, -4.5, -0.5);
    const double tint = isDown() ? 0.14 : underMouse() ? 0.08 : 0.0;
    if (tint > 0) {
      p.setPen(Qt::NoPen);
      p.setBrush(kit::faded(primary, tint));
      p.drawRoundedRect(box, 10, 10);
    }
    if (hasFocus()) {
      p.setPen(QPen(kit::faded(primary, 0.6), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box, 10, 10);
    }
  }
  // The radio mark follows the entry, which a click ticks on its way to the choice.
  void checkStateSet() override { mark_->setChecked(isChecked()); }
  void nextCheckState() override { setChecked(true); }

private:
  QRadioButton* mark_ = nullptr;
};

} // namespace

StudentsSearchSortBar::StudentsSearchSortBar(const QString& query,
                                             std::function<void(const QString&)> onQueryChanged,
                                             StudentSort sort, std::function<void(StudentSort)> onSortChanged,
                                             QWidget* parent)
    : QWidget(parent), onQueryChanged_(std::move(onQueryChanged)), onSortChanged_(std::move(onSortChanged)),
      sort_(sort), query_(query) {
  setObjectName("studentsSearchSortBar");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);

  // The clear button is one of the field's own symbols, so the text keeps clear of it.
  field_ = new kit::SearchField("search", QStringLiteral("بحث عن طالب"), QStringLiteral("مسح البحث"), this);
  field_->setObjectName("studentsSearchField");
  field_->setText(query);
  field_->installEventFilter(this);

  sortButton_ = new QPushButton(this);
  sortButton_->setObjectName("studentsSortButton");
  sortButton_->setProperty("variant", "outlined");
  sortButton_->setIcon(studentsIcon(StudentsIcon::sort, AppTheme::current().color(&ColorScheme::primary)));
  sortButton_->setCursor(Qt::PointingHandCursor);
  row->addWidget(field_, 1);
  row->addWidget(sortButton_);
  column->addLayout(row);

  help_ = new QLabel(QStringLiteral("ابحث بالاسم أو رقم الطالب — يتحمّل الأخطاء الإملائية البسيطة."), this);
  help_->setObjectName("studentsSearchHelp");
  help_->setProperty("secondaryText", true);
  help_->setProperty("textStyle", "bodySmall");
  help_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  help_->setMaximumHeight(0);
  column->addWidget(help_);
  setSort(sort);

  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    query_ = text;
    if (onQueryChanged_) onQueryChanged_(text);
  });
  connect(field_->clearAction(), &QAction::triggered, this, [this] {
    query_.clear();
    if (onQueryChanged_) onQueryChanged_(QString());
  });
  connect(sortButton_, &QPushButton::clicked, this, [this] { pickSort(); });
}

QAction* StudentsSearchSortBar::clearAction() const {
  return field_->clearAction();
}

void StudentsSearchSortBar::setQuery(const QString& query) {
  query_ = query;
  if (field_->text() != query) field_->setText(query);
}

void StudentsSearchSortBar::setSort(StudentSort sort) {
  sort_ = sort;
  sortButton_->setText(labelsOf(sort).button);
  sortButton_->setToolTip(labelsOf(sort).description);
}

void StudentsSearchSortBar::pickSort() {
  const StudentSort current = sort_;
  const kit::DialogBuilder<int> builder = [current](const kit::DialogCloser<int>& close) -> QWidget* {
    auto* list = new QWidget;
    list->setObjectName("studentSortSheet");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    for (StudentSort sort : kStudentSorts) {
      auto* entry = new SortEntry(sort, sort == current, list);
      QObject::connect(entry, &QAbstractButton::clicked, list,
                       [close, sort] { close(static_cast<int>(sort)); });
      column->addWidget(entry);
    }
    return list;
  };
  QPointer<StudentsSearchSortBar> self(this);
  kit::AppDialogRoute* route = kit::showAppSheet<int>(
      this, builder,
      [self](std::optional<int> chosen) {
        if (!self || !chosen) return;
        const auto sort = static_cast<StudentSort>(*chosen);
        self->setSort(sort);
        if (self->onSortChanged_) self->onSortChanged_(sort);
      },
      QStringLiteral("ترتيب الطلاب"));
  // The keys start on the order in force.
  if (route == nullptr) return;
  const QString currentName = "sortEntry_" + QString::fromStdString(toString(current));
  if (auto* entry = route->findChild<QAbstractButton*>(currentName)) entry->setFocus(Qt::OtherFocusReason);
}

bool StudentsSearchSortBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    showHelp(event->type() == QEvent::FocusIn);
  return QWidget::eventFilter(watched, event);
}

void StudentsSearchSortBar::showHelp(bool shown) {
  auto* slide = new QPropertyAnimation(help_, "maximumHeight", help_);
  slide->setDuration(160);
  slide->setStartValue(help_->maximumHeight());
  slide->setEndValue(shown ? help_->sizeHint().height() : 0);
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace veskar::students
