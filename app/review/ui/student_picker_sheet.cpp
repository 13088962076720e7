#include "review/ui/student_picker_sheet.h"

#include "core/app_logger.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "review/correction_colors.h"
#include "review/paper_display_name.h"
#include "review/student_roster_filter.h"
#include "review/ui/correction_look.h"
#include "review/ui/review_look.h"
#include "store/registry/database_manager.h"
#include "store/school/student_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <set>

namespace veskar::review {

namespace {

std::vector<std::string> keysOf(const model::Student& s) {
  std::vector<std::string> keys{s.id};
  if (s.academicNumber && !s.academicNumber->empty()) keys.push_back(*s.academicNumber);
  return keys;
}

std::optional<std::string> linkedLabel(const std::map<std::string, std::string>& linked,
                                       const model::Student& s) {
  for (const auto& key : keysOf(s)) {
    const auto found = linked.find(key);
    if (found != linked.end()) return found->second;
  }
  return std::nullopt;
}

// The picker's state, alive while the sheet is.
struct Picker {
  std::vector<model::Student> candidates;
  std::optional<std::string> currentId;
  std::map<std::string, std::string> linked;
  SchoolRoster school;
  std::string query;
  std::optional<std::vector<model::Student>> all;
  bool loading = false;
  QPointer<QWidget> rows;
  QPointer<QWidget> sheetBody;
  std::function<void(const model::Student&)> pick;
  std::function<void()> rebuild;
};

// Starts reading the school's students unless they are read or being read.
void ensureAllStudents(const std::shared_ptr<Picker>& picker) {
  if (picker->all || picker->loading || !picker->school.loadAll) return;
  const auto schoolId = picker->school.activeSchoolId ? picker->school.activeSchoolId() : std::nullopt;
  if (!schoolId) {
    AppLogger::warning("Student picker: no active database — out-of-scope students cannot be listed");
    return;
  }
  picker->loading = true;
  std::weak_ptr<Picker> weak = picker;
  picker->school.loadAll(*schoolId, [weak](std::optional<std::vector<model::Student>> students) {
    auto p = weak.lock();
    if (!p) return;
    p->loading = false;
    if (!students) {
      AppLogger::warning("Student picker: could not load the full roster");
    } else {
      p->all = std::move(students);
    }
    // Shown without reading again: a failed read is tried at the next keystroke, not
    // from here, where it would repeat without end.
    if (p->rows && p->rebuild) p->rebuild();
  });
}

QWidget* header(const QString& text) {
  auto* label = textLabel(text, 12, QFont::Bold);
  label->setObjectName(QStringLiteral("pickerHeader"));
  setLabelColor(label, ReviewLook::muted());
  label->setContentsMargins(6, 8, 6, 2);
  return label;
}

// A student's row: `mark` colours its icon, `colour` the line under the name.
QWidget* studentRow(const model::Student& student, const QString& subtitle, kit::IconName icon,
                    const QColor& mark, const QColor& colour, double opacity, std::function<void()> onTap) {
  auto* row = new QToolButton;
  row->setObjectName(QStringLiteral("pickerRow"));
  row->setProperty("studentId", qs(student.id));
  row->setAccessibleName(qs(student.name));
  // As tall as its lines at the width it gets, through its layout (a button's own fixed
  // height is its text's, and it has none).
  row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  row->setAutoRaise(true);
  row->setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 6, 8, 6);
  auto* iconLabel = new QLabel(row);
  iconLabel->setObjectName(QStringLiteral("pickerRowIcon"));
  iconLabel->setPixmap(kit::icon(icon.view(), faded(mark, opacity)).pixmap(20, 20));
  layout->addWidget(iconLabel);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  // Both lines start at the right edge, a number alone too.
  auto* name = textLabel(qs(student.name), 14, QFont::DemiBold, row);
  name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  setLabelColor(name, faded(ReviewLook::text(), opacity));
  texts->addWidget(name);
  auto* sub = textLabel(subtitle, 12, QFont::Normal, row);
  sub->setObjectName(QStringLiteral("pickerRowLine"));
  sub->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  setLabelColor(sub, faded(colour, opacity));
  texts->addWidget(sub);
  layout->addLayout(texts, 1);
  for (auto* child : row->findChildren<QLabel*>())
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
  // No height set on the row: one measured before it has its width would hold a long
  // name's wrapped lines there, a gap under the name.
  QObject::connect(row, &QToolButton::clicked, row, [onTap] { onTap(); });
  return row;
}

// Lays the rows out for the query; `mayRead` starts reading the school's students when
// they are not there yet.
void rebuildRows(const std::shared_ptr<Picker>& picker, bool mayRead) {
  QWidget* rows = picker->rows;
  if (!rows) return;
  if (mayRead) ensureAllStudents(picker);
  auto* layout = static_cast<QVBoxLayout*>(rows->layout());
  while (auto* item = layout->takeAt(0)) {
    if (auto* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const auto roster = filterRoster(picker->candidates, picker->query);
  std::optional<model::Student> current;
  std::vector<model::Student> unlinked;
  std::vector<std::pair<model::Student, std::string>> elsewhere;
  for (const auto& s : roster) {
    if (picker->currentId && s.id == *picker->currentId) {
      current = s;
    } else if (const auto label = linkedLabel(picker->linked, s)) {
      elsewhere.emplace_back(s, *label);
    } else {
      unlinked.push_back(s);
    }
  }
  std::vector<model::Student> outside;
  if (picker->all) {
    std::set<std::string> ids;
    for (const auto& c : picker->candidates)
      ids.insert(c.id);
    for (const auto& s : filterRoster(*picker->all, picker->query)) {
      if (!ids.count(s.id)) outside.push_back(s);
    }
  }
  std::weak_ptr<Picker> weak = picker;
  auto tap = [weak](const model::Student& s) {
    return [weak, s] {
      if (auto p = weak.lock(); p && p->pick) p->pick(s);
    };
  };
  auto plainRow = [&](const model::Student& s) {
    if (const auto label = linkedLabel(picker->linked, s)) {
      return studentRow(s, QStringLiteral("مرتبط بورقة «%1»").arg(kit::userRun(qs(*label))), "link",
                        ReviewLook::primary(), ReviewLook::primaryWords(), 0.7, tap(s));
    }
    return studentRow(s, qs(s.displayNumber()), "person", ReviewLook::muted(), ReviewLook::muted(), 1.0,
                      tap(s));
  };
  if (current) {
    layout->addWidget(header(QStringLiteral("الحالي")));
    // The check keeps the green itself; the words take its shade that reads as text.
    layout->addWidget(studentRow(*current, QStringLiteral("مرتبط بهذه الورقة"), "check_circle",
                                 qc(colors::success), Tone::of(colors::success), 1.0, tap(*current)));
  }
  if (!unlinked.empty()) {
    layout->addWidget(header(QStringLiteral("غير مرتبطين (%1)").arg(unlinked.size())));
    for (const auto& s : unlinked)
      layout->addWidget(plainRow(s));
  }
  if (!elsewhere.empty()) {
    layout->addWidget(header(QStringLiteral("مرتبطون بأوراق أخرى (%1)").arg(elsewhere.size())));
    for (const auto& [s, label] : elsewhere)
      layout->addWidget(studentRow(s, QStringLiteral("مرتبط بورقة «%1»").arg(kit::userRun(qs(label))), "link",
                                   ReviewLook::primary(), ReviewLook::primaryWords(), 0.7, tap(s)));
  }
  if (!outside.empty()) {
    layout->addWidget(header(QStringLiteral("من خارج نطاق الاختبار (%1)").arg(outside.size())));
    for (const auto& s : outside)
      layout->addWidget(plainRow(s));
  }
  if (layout->count() == 0) {
    if (picker->loading) {
      auto* ring = new kit::BusyRing(32);
      ring->setObjectName(QStringLiteral("pickerBusy"));
      layout->addWidget(ring, 0, Qt::AlignHCenter);
    } else {
      auto* none = textLabel(QStringLiteral("لا يوجد طالب مطابق"), 13);
      none->setObjectName(QStringLiteral("pickerEmpty"));
      none->setAlignment(Qt::AlignCenter);
      setLabelColor(none, ReviewLook::muted());
      layout->addWidget(none);
    }
  }
  layout->addStretch(1);
}

} // namespace

SchoolRoster SchoolRoster::defaults() {
  SchoolRoster roster;
  roster.activeSchoolId = []() -> std::optional<std::string> {
    const auto school = store::DatabaseManager::getActiveDatabase();
    return school ? std::optional(school->id) : std::nullopt;
  };
  roster.loadAll = [](const std::string& schoolId,
                      std::function<void(std::optional<std::vector<model::Student>>)> done) {
    // Read after the sheet is on screen.
    QTimer::singleShot(0, [schoolId, done] {
      try {
        done(store::StudentRepository().getAll(schoolId));
      } catch (const std::exception&) {
        done(std::nullopt);
      }
    });
  };
  return roster;
}

kit::AppDialogRoute* showStudentPickerSheet(QWidget* context, std::vector<model::Student> candidates,
                                            const model::ScannedPaper& paper,
                                            const std::vector<model::ScannedPaper>& papers,
                                            std::function<void(std::optional<model::Student>)> onResult,
                                            SchoolRoster school) {
  auto picker = std::make_shared<Picker>();
  picker->candidates = std::move(candidates);
  picker->school = std::move(school);
  if (paper.matchedStudent) picker->currentId = paper.matchedStudent->id;
  for (const auto& other : papers) {
    if (other.fileName == paper.fileName || !other.matchedStudent) continue;
    for (const auto& key : keysOf(*other.matchedStudent))
      picker->linked[key] = other.matchedStudent->name;
  }
  return kit::showAppSheet<model::Student>(
      context,
      [picker](const kit::DialogCloser<model::Student>& close) {
        // The sheet is three quarters of the window high, however many students it lists.
        if (close.route)
          close.route->setStatedHeight(
              [](QSize window, bool) { return static_cast<int>(window.height() * 0.75); });
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("studentPicker"));
        body->setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(16, 4, 16, 16);
        auto* search = new QLineEdit(body);
        search->setObjectName(QStringLiteral("pickerSearch"));
        search->setPlaceholderText(QStringLiteral("ابحث بالاسم أو رقم الطالب"));
        search->addAction(kit::icon("search", ReviewLook::muted()), QLineEdit::LeadingPosition);
        layout->addWidget(search);
        kit::focusOnOpening(search);
        auto* scroll = new QScrollArea(body);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* rows = new QWidget;
        rows->setObjectName(QStringLiteral("pickerRows"));
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(2);
        scroll->setWidget(rows);
        layout->addWidget(scroll, 1);
        picker->rows = rows;
        picker->sheetBody = body;
        std::weak_ptr<Picker> weak = picker;
        picker->rebuild = [weak] {
          if (auto p = weak.lock()) rebuildRows(p, false);
        };
        picker->pick = [weak, close, body](const model::Student& student) {
          auto p = weak.lock();
          if (!p) return;
          const auto label = linkedLabel(p->linked, student);
          if (!label) {
            close(student);
            return;
          }
          QPointer<QWidget> sheet(body);
          kit::ConfirmDialog::show(
              body, QStringLiteral("نقل الربط؟"),
              QStringLiteral("الطالب «%1» مرتبط حاليًا بورقة «%2». هل تريد نقله إلى هذه الورقة؟")
                  .arg(kit::userRun(qs(student.name)), kit::userRun(qs(*label))),
              [sheet, close, student](std::optional<bool> yes) {
                if (yes && *yes && sheet) close(student);
              },
              QStringLiteral("إلغاء"), QStringLiteral("نقل"), false);
        };
        QObject::connect(search, &QLineEdit::textChanged, body, [weak](const QString& text) {
          if (auto p = weak.lock()) {
            p->query = utf8(text);
            rebuildRows(p, true);
          }
        });
        // The picker lives as long as the sheet's body.
        QObject::connect(body, &QObject::destroyed, [picker] { picker->rebuild = {}; });
        rebuildRows(picker, true);
        return body;
      },
      std::move(onResult), QStringLiteral("ربط الورقة بطالب"), 0.9);
}

} // namespace veskar::review
