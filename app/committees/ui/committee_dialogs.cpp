/*
 * Builds the modal dialogs of the committees page: creating and editing committees, giving out
 * seat numbers, choosing and setting up exports, and picking a target committee. Each public
 * function copies what it needs into a builder lambda and hands it with `done` to
 * kit::showAppDialog; the builder makes a Panel, fills its body, wires the buttons and returns the
 * widget to show. Confirm handlers read the fields as they stand at that moment, pass them where
 * needed to a check declared elsewhere, and close with a typed result; a refused input leaves the
 * dialog open. Panels with text fields go inside the unsaved-changes guard, while plain choices
 * are returned bare. No data is changed here: the result only reaches the caller through `done`.
 */
#include "committees/ui/committee_dialogs.h"

#include "committees/committee_rules.h"
#include "core/arabic_count.h"
#include "core/bidi.h"
#include "core/services/blank_text.h"
#include "core/text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/choice_row.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/icon_view.h"
#include "kit/ui/switch_button.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/unsaved_changes_guard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace veskar::committees::dialogs {
namespace {

using kit::AppDialogRoute;
using kit::DialogBuilder;
using kit::DialogCloser;

// The core texts are UTF-8 in std::string and the widgets take QString; this and ss() below are
// the two crossings, and both treat the bytes as UTF-8, so Arabic survives the round trip.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
std::string ss(const QString& s) {
  return s.toStdString();
}

// A switch with its title and a grey subtitle beside it; the switch carries `name`.
struct SwitchRow {
  QWidget* row = nullptr;
  kit::SwitchButton* button = nullptr;
  // Empty after construction: the caller sets its text, since it may change with the switch.
  QLabel* subtitle = nullptr;

  // The parts are children of `row`, and `row` of `parent`, so Qt owns them all. The struct only
  // carries pointers and may go out of scope once the builder has returned.
  SwitchRow(const QString& title, const char* name, QWidget* parent) : row(new QWidget(parent)) {
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, row);
    heading->setWordWrap(true);
    subtitle = new QLabel(row);
    subtitle->setWordWrap(true);
    subtitle->setProperty("secondaryText", true);
    texts->addWidget(heading);
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts the spare width, so they wrap there and the switch keeps
    // its own size.
    line->addLayout(texts, 1);
    button = new kit::SwitchButton(row);
    button->setObjectName(name);
    // The title is a separate label, so the switch needs the name itself for a screen reader to
    // announce it.
    button->setAccessibleName(title);
    line->addWidget(button, 0, Qt::AlignVCenter);
  }
};

// A small dot in a group's colour, leading its row.
QLabel* groupDot(const QColor& color, QWidget* parent) {
  auto* dot = new QLabel(parent);
  // The radius in the style below is half of this size, which makes the square a circle: change
  // both together.
  dot->setFixedSize(10, 10);
  dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 5px;").arg(color.name()));
  return dot;
}

// A panel holding text fields asks for room for a full name in them (the dialog
// narrows it in a small window).
class CommitteePanelFrame : public QFrame {
public:
  // The least width the panel asks for; 0 leaves the frame's own hint in force. It is a plain
  // member that notifies no layout, so set it while the panel is being built.
  int fieldsWidth = 0;
  QSize sizeHint() const override {
    const QSize hint = QFrame::sizeHint();
    // Only ever widens: with 420 asked, a natural width of 300 becomes 420 and one of 500 stays
    // 500.
    return {std::max(hint.width(), fieldsWidth), hint.height()};
  }
};

// A dialog panel: title, body, error line, and the cancel and confirm buttons.
struct Panel {
  // Created without a parent. The builder returns it, alone or inside the guard, and the panel's
  // labels, fields and buttons go with it as its children.
  CommitteePanelFrame* frame = new CommitteePanelFrame;
  QVBoxLayout* body = nullptr;
  QLabel* error = nullptr;
  // This and `confirm` stay null when the panel is made without a confirm label, so connect to
  // them only in panels that have one.
  QPushButton* cancel = nullptr;
  QPushButton* confirm = nullptr;

  // Stacks title, body, error line and buttons in that order. The body is left empty for the
  // caller, and what is added to it later still lands above the error line and the buttons.
  Panel(const QString& title, const char* name, const QString& confirmLabel = {}) {
    frame->setObjectName(name);
    // The dialog's own padding is the panel's margin: the body is as wide as it states.
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QLabel(title, frame);
    heading->setObjectName("dialogTitle");
    heading->setProperty("textStyle", "titleMedium");
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    column->addWidget(heading);
    body = new QVBoxLayout;
    body->setSpacing(10);
    column->addLayout(body);
    error = new QLabel(frame);
    error->setObjectName("dialogError");
    error->setWordWrap(true);
    // The colour is taken from the theme once, as the panel is built, for the brightness in force
    // then.
    error->setStyleSheet("color: " +
                         kit::cssColor(kit::wordsOf(QColor::fromRgba(
                             kit::StatusColors::error(kit::AppTheme::current().brightness())))) +
                         ";");
    // A hidden label takes no room in the layout, so the panel grows by the error line only when
    // there is one.
    error->hide();
    column->addWidget(error);
    // List dialogs pass no label: they close by a click on a row, so they get no buttons.
    if (confirmLabel.isEmpty()) return;
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancel = new QPushButton(QStringLiteral("إلغاء"), frame);
    cancel->setObjectName("dialogCancel");
    cancel->setProperty("variant", "text"); // the secondary action, as in every dialog
    confirm = new QPushButton(confirmLabel, frame);
    confirm->setObjectName("dialogConfirm");
    confirm->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    // In view under the body however long it is.
    column->addWidget(kit::dialogActions(actions));
  }
  void showError(const QString& text) const {
    error->setText(text);
    error->setVisible(!text.isEmpty());
  }
  // Also sets the panel's width to 420, replacing what was there: a panel that wants another width
  // must set it after its last call. The method can be const because only the frame behind the
  // pointer changes.
  QLineEdit* field(const QString& label, const char* name, const QString& text = {}) const {
    frame->fieldsWidth = 420;
    return fieldInto(body, label, name, text);
  }
  // A label and its field added to `into`.
  QLineEdit* fieldInto(QBoxLayout* into, const QString& label, const char* name,
                       const QString& text = {}) const {
    // Label and field get the frame as parent at once, so `into` may be a layout that is not yet
    // attached to the panel.
    auto* l = new QLabel(label, frame);
    auto* e = new QLineEdit(text, frame);
    e->setObjectName(name);
    // AlignRight alone is mirrored to the left in a right-to-left layout; AlignAbsolute keeps it
    // on the right.
    e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); // numbers and room codes too
    // The buddy ties the label to the field, which also gives the field its name for a screen
    // reader.
    l->setBuddy(e);
    into->addWidget(l);
    into->addWidget(e);
    return e;
  }
  // A label over its field, as a column of its own; `share` of a line of columns side by
  // side.
  QLineEdit* fieldColumn(QBoxLayout* into, const QString& label, const char* name, const QString& text = {},
                         int share = 0) const {
    // Unlike field(), this leaves fieldsWidth alone, so the caller states the width itself.
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    QLineEdit* e = fieldInto(column, label, name, text);
    // `share` is the stretch factor: two columns with 1 each split a line evenly, and 0 claims no
    // extra room.
    into->addLayout(column, share);
    return e;
  }
};

// A column of a set width that a narrow window may still narrow.
class FixedColumn : public QWidget {
public:
  // The maximum stops the column from growing and sizeHint() asks for that same width. No minimum
  // is set, which is what lets a small window squeeze it.
  FixedColumn(int width, QWidget* parent) : QWidget(parent), width_(width) { setMaximumWidth(width); }
  QSize sizeHint() const override { return {width_, QWidget::sizeHint().height()}; }

private:
  int width_;
};

// A small grey text that wraps.
QLabel* smallNote(const QString& text, QWidget* parent) {
  auto* note = new QLabel(text, parent);
  // Wrapping is the default here; callers that need a single line turn it off again on the
  // returned label.
  note->setWordWrap(true);
  note->setProperty("secondaryText", true);
  note->setProperty("textStyle", "bodySmall");
  return note;
}

// A highlighted notice: a printer symbol beside the text, on a light tint of the primary
// colour with rounded corners.
QWidget* printNotice(const QString& text, QWidget* parent) {
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  auto* box = new QFrame(parent);
  box->setObjectName("printNotice");
  // The id selector keeps the border and background on the box. A bare rule or one for QFrame
  // would reach the text too, since a QLabel is a QFrame.
  box->setStyleSheet(
      QStringLiteral("#printNotice { background: %1; border: 1px solid %2; border-radius: 10px; }")
          .arg(kit::cssColor(kit::faded(primary, 0.08)), kit::cssColor(kit::faded(primary, 0.30))));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  auto* symbol = new kit::IconView("print", primary, 20, QStringLiteral("print"), box);
  symbol->setObjectName("printNoticeIcon");
  // Held at the top so that the symbol stays beside the first line when the text wraps.
  row->addWidget(symbol, 0, Qt::AlignTop);
  auto* label = new QLabel(text, box);
  label->setObjectName("printNoticeText");
  label->setWordWrap(true);
  row->addWidget(label, 1);
  return box;
}

// The panel inside the unsaved-changes guard (Escape and outside clicks ask first
// while it has changes).
QWidget* guarded(QWidget* content, std::function<bool()> hasChanges, std::function<void()> dismiss) {
  // `hasChanges` is passed as a function, not as a result: it reads the fields at the moment the
  // guard asks. The widgets it reads must therefore belong to `content`.
  return new kit::UnsavedChangesGuard(std::move(hasChanges), content, std::move(dismiss));
}

// One option of a list dialog: its symbol (none: no symbol), title, the line below it and
// a note in small grey text at its end (each may be empty), the value it closes with and
// its object name.
template <typename T>
struct ListOption {
  // The callers fill this struct by position, so adding or moving a field means changing their
  // brace lists too.
  std::optional<kit::IconName> icon;
  QString title;
  QString subtitle;
  QString note;
  T value;
  // Kept as a bare pointer that is read later, when the builder runs; the callers pass string
  // literals, which last as long as the program.
  const char* name;
};

// A list dialog: one flat row per option, closing with its value.
template <typename T>
AppDialogRoute* listDialog(QWidget* context, const QString& title, const char* name,
                           std::vector<ListOption<T>> options, std::function<void(std::optional<T>)> done) {
  // Copies the title, the name and the options into the builder, so it does not depend on the
  // caller's variables still being there when it runs.
  const DialogBuilder<T> build = [=](const DialogCloser<T>& close) -> QWidget* {
    Panel p(title, name);
    p.body->setSpacing(2);
    const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
    for (const ListOption<T>& o : options) {
      // An option without a symbol gets a null QIcon.
      auto* row = new kit::ChoiceRow(o.icon ? kit::icon(o.icon->view(), primary) : QIcon(), o.title,
                                     o.subtitle, p.frame);
      row->setObjectName(o.name);
      if (!o.note.isEmpty()) {
        auto* note = smallNote(o.note, row);
        note->setObjectName("choiceNote");
        // One line, because the note sits at the end of the title's line and would otherwise be
        // squeezed into several.
        note->setWordWrap(false);
        // The note lies on top of the row's button; letting the mouse through makes a click on it
        // count as a click on the row.
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->titleLine()->addWidget(note, 0, Qt::AlignVCenter);
      }
      // The closer and the value are copied into the handler, because the click comes after this
      // builder call has ended. With the row as context, the connection ends with the row.
      QObject::connect(row, &QAbstractButton::clicked, row, [close, v = o.value] { close(v); });
      p.body->addWidget(row);
    }
    // Returned without the guard: nothing is typed here, so there is nothing to lose by closing.
    return p.frame;
  };
  return kit::showAppDialog<T>(context, build, std::move(done));
}

// Takes the leading article off an Arabic word so that a possessive ending can follow it: "الفصول"
// becomes "فصول", which can then carry "هم". Other words come back as they are. Both the test and
// the cut count UTF-8 bytes, four for the two letters, so no letter is split.
std::string withoutArticle(const std::string& word) {
  return word.starts_with("ال") ? word.substr(std::string("ال").size()) : word;
}

} // namespace

// Asks how the committees are to be made and, except for one per classroom, how many. The
// sentences are built from the school's own tier words before the builder is made, so the builder
// holds strings and not the structure.
AppDialogRoute* createCommittees(QWidget* context, const model::OrgStructure& structure,
                                 std::function<void(std::optional<CreateCommitteesResult>)> done) {
  // The last tier is the leaf and the one before it the group: with three tiers these are tiers[2]
  // and tiers[1]. The checks on n keep the indexes in range; a word whose tier does not exist is
  // empty.
  const std::size_t n = structure.tiers.size();
  // The school's tier words, set into the dialog's sentences each in its own direction.
  const std::string leafPlural = n ? userRun(withoutArticle(structure.tiers.back().plural)) : "";
  const std::string leafSingular = n ? userRun(structure.tiers.back().singular) : "";
  const std::string groupPlural = n >= 2 ? userRun(structure.tiers[n - 2].plural) : "";
  const std::string groupSingular = n >= 2 ? userRun(structure.tiers[n - 2].singular) : "";
  const DialogBuilder<CreateCommitteesResult> build = [=](const DialogCloser<CreateCommitteesResult>& close) {
    Panel p(QStringLiteral("إضافة اللجان"), "createCommitteesDialog", QStringLiteral("إنشاء"));
    QLineEdit* count = p.field(QStringLiteral("عدد اللجان"), "committeeCountField");
    auto* hint = new QLabel(qs("يُحدَّد تلقائياً من عدد " + leafPlural), p.frame);
    hint->setObjectName("committeeCountHint");
    // Hidden to match the mode checked at the start, which takes a typed count.
    hint->hide();
    p.body->addWidget(hint);
    auto* group = new QButtonGroup(p.frame);
    const std::tuple<CommitteeCreationMode, std::string, std::string, const char*> modes[] = {
        {CommitteeCreationMode::fresh, "البدء من جديد",
         "حذف اللجان الحالية وإنشاء لجان فارغة بدون توزيع الطلاب.", "modeFresh"},
        {CommitteeCreationMode::mixed, "وزّع الطلاب بين اللجان",
         "خلط " + groupPlural + " داخل اللجنة الواحدة — كل طالب بجانب طالب من " + groupSingular +
             " مختلف لمنع الغش.",
         "modeMixed"},
        {CommitteeCreationMode::byClassroom, "لجان الطلاب هي " + leafPlural + "هم",
         "كل " + leafSingular + " يصبح لجنة مستقلة بطلابه أنفسهم.", "modeByClassroom"}};
    for (const auto& [mode, title, subtitle, name] : modes) {
      auto* r = new QRadioButton(qs(title), p.frame);
      r->setObjectName(name);
      // Mixed is the starting choice. The guard at the end of the builder compares with the same
      // mode, so changing the default means changing both.
      r->setChecked(mode == CommitteeCreationMode::mixed);
      // The enum's value serves as the button's id, which lets the checked id be cast straight
      // back to a mode.
      group->addButton(r, static_cast<int>(mode));
      p.body->addWidget(r);
      auto* s = new QLabel(qs(subtitle), p.frame);
      s->setWordWrap(true);
      s->setProperty("secondaryText", true);
      p.body->addWidget(s);
    }
    // Reads the group anew on each call, so the handlers below see the current choice and not the
    // one at the time they were made.
    const auto mode = [group] { return static_cast<CommitteeCreationMode>(group->checkedId()); };
    // idClicked comes from the user's clicks, not from setChecked(), so the state at opening is
    // set by hand above. Disabling the count keeps its text, which is there again when another
    // mode is chosen.
    QObject::connect(group, &QButtonGroup::idClicked, p.frame, [=] {
      const bool rooms = mode() == CommitteeCreationMode::byClassroom;
      count->setEnabled(!rooms);
      hint->setVisible(rooms);
    });
    QObject::connect(p.cancel, &QPushButton::clicked, p.frame, [close] { close.dismiss(); });
    const auto submit = [=, error = p.error] {
      // The count field is disabled in this mode, so whatever it still holds is neither read nor
      // checked, and 0 goes out in its place.
      if (mode() == CommitteeCreationMode::byClassroom) return close({0, mode()});
      // The result holds either a message to show or the number. On a message the dialog stays
      // open for a correction.
      const auto parsed = parseCommitteeCount(ss(count->text()));
      if (const auto* message = std::get_if<std::string>(&parsed)) {
        error->setText(qs(*message));
        error->show();
        return;
      }
      close({std::get<int>(parsed), mode()});
    };
    QObject::connect(p.confirm, &QPushButton::clicked, p.frame, submit);
    // Enter in the count field takes the same path as the confirm button, checks included.
    QObject::connect(count, &QLineEdit::returnPressed, p.frame, submit);
    kit::focusOnOpening(count);
    // Untouched means a blank count and the mixed mode; any other state makes the guard ask before
    // closing.
    return guarded(
        p.frame, [=] { return !isBlankText(count->text()) || mode() != CommitteeCreationMode::mixed; },
        [close] { close.dismiss(); });
  };
  return kit::showAppDialog<CreateCommitteesResult>(context, build, std::move(done));
}

// Edits a committee's name, room, capacity and supervisor. The builder works on its own copy of
// the committee, and the changed values only leave through the result.
AppDialogRoute* committeeForm(QWidget* context, const model::Committee& committee,
                              std::function<void(std::optional<CommitteeFormResult>)> done) {
  const DialogBuilder<CommitteeFormResult> build = [=](const DialogCloser<CommitteeFormResult>& close) {
    Panel p(QStringLiteral("بيانات اللجنة"), "committeeFormDialog", QStringLiteral("حفظ"));
    // The same strings fill the fields and are compared with them later, so an untouched form
    // counts as unchanged. A missing supervisor is shown as an empty text.
    const QString initial[] = {qs(committee.name), qs(committee.room), QString::number(committee.capacity),
                               qs(committee.supervisor.value_or(""))};
    QLineEdit* name = p.field(QStringLiteral("اسم اللجنة"), "committeeNameField", initial[0]);
    QLineEdit* room = p.field(QStringLiteral("القاعة"), "committeeRoomField", initial[1]);
    QLineEdit* capacity = p.field(QStringLiteral("السعة"), "committeeCapacityField", initial[2]);
    QLineEdit* supervisor = p.field(QStringLiteral("المراقب"), "committeeSupervisorField", initial[3]);
    QObject::connect(p.cancel, &QPushButton::clicked, p.frame, [close] { close.dismiss(); });
    // Closes only when readCommitteeForm() gives a result; otherwise the dialog stays open with
    // the typed texts in place.
    QObject::connect(p.confirm, &QPushButton::clicked, p.frame, [=] {
      if (const auto result = readCommitteeForm(ss(name->text()), ss(room->text()), ss(capacity->text()),
                                                ss(supervisor->text())))
        close(*result);
    });
    kit::focusOnOpening(name);
    return guarded(
        p.frame,
        [=] {
          // Compares the raw texts: an added space is a change, while typing something and
          // restoring it is not.
          return name->text() != initial[0] || room->text() != initial[1] || capacity->text() != initial[2] ||
                 supervisor->text() != initial[3];
        },
        [close] { close.dismiss(); });
  };
  return kit::showAppDialog<CommitteeFormResult>(context, build, std::move(done));
}

// Asks for the first seat number of each group, with a second start for its home-study students
// when they have a range of their own, and for the order within the ranges. The rows are built
// once; refresh() then adapts their texts and visibility to the switch.
AppDialogRoute* assignSeats(QWidget* context, const std::vector<GroupStat>& stats,
                            const model::OrgStructure& structure,
                            std::function<void(std::optional<AssignSeatsResult>)> done) {
  std::vector<SeatGroup> groups;
  std::map<std::string, QColor> colors;
  bool anyHome = false;
  // One pass fills the groups and their colours under the same ids, so the colors.at() calls below
  // find an entry for each group.
  for (const GroupStat& s : stats) {
    groups.push_back({s.node.id, s.label, s.total, s.external});
    colors[s.node.id] = QColor::fromRgba(s.color());
    anyHome = anyHome || s.external > 0;
  }
  const std::size_t n = structure.tiers.size();
  // The school's tier words, set into the dialog's sentences each in its own direction.
  const std::string g = n >= 2 ? userRun(structure.tiers[n - 2].singular) : "";
  const std::string leafSingular = n ? userRun(structure.tiers.back().singular) : "";
  // Keeps its article, unlike the word in createCommittees(), because no ending is attached to it
  // here.
  const std::string leafPlural = n ? userRun(structure.tiers.back().plural) : "";
  const DialogBuilder<AssignSeatsResult> build =
      [=](const DialogCloser<AssignSeatsResult>& close) -> QWidget* {
    Panel p(QStringLiteral("إسناد الطلاب (أرقام الجلوس)"), "assignSeatsDialog", QStringLiteral("إسناد"));
    // A comfortable width, so that the fields beside their rows' texts are not squeezed; a
    // long body scrolls in the dialog's own scrolling, under its title.
    p.frame->fieldsWidth = 520;
    // Left empty here, as its wording depends on the switch; refresh() writes it.
    auto* intro = smallNote(QString(), p.frame);
    intro->setObjectName("seatIntro");
    p.body->addWidget(intro);
    auto* suggest = new QPushButton(QStringLiteral("اقترح نطاقات غير متداخلة"), p.frame);
    suggest->setObjectName("suggestRanges");
    p.body->addWidget(suggest);
    // Fields, labels and home rows are found by group through these containers. The handlers copy
    // the shared pointers, so they all work on the same ones, which live as long as a handler
    // holds them. `starts` and `rowLabels` have an entry for each group, `homeStarts` and
    // `homeRows` only for groups with home-study students.
    auto starts = std::make_shared<std::map<std::string, QLineEdit*>>();
    auto homeStarts = std::make_shared<std::map<std::string, QLineEdit*>>();
    auto rowLabels = std::make_shared<std::map<std::string, QLabel*>>();
    auto homeRows = std::make_shared<std::vector<QWidget*>>();
    // A start field with its name above it (the field is filled at once by the
    // suggestion, so a name inside it would never be seen), beside the row's text.
    const auto startRow = [](QWidget* row, int indent, QWidget* mark, QLabel* text, const QString& caption,
                             const QString& fieldName) {
      auto* grid = new QGridLayout(row);
      // The indent is a right margin because an Arabic row begins on the right; it sets a home row
      // in under its group's row.
      grid->setContentsMargins(0, 0, indent, 0);
      grid->setHorizontalSpacing(8);
      grid->setVerticalSpacing(4);
      auto* name = new QLabel(caption, row);
      name->setObjectName(fieldName + QStringLiteral("Label"));
      name->setProperty("fieldLabel", true);
      name->setProperty("textStyle", "labelLarge");
      name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
      auto* field = new QLineEdit(row);
      field->setObjectName(fieldName);
      field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
      field->setAccessibleName(caption);
      name->setBuddy(field);
      text->setWordWrap(true); // a class named with its section wraps in a narrow window
      // Three columns: mark, text, field. The caption is alone in the upper line above the field,
      // so mark and text line up with the field and not with the caption.
      grid->addWidget(name, 0, 2);
      grid->addWidget(mark, 1, 0, Qt::AlignVCenter);
      grid->addWidget(text, 1, 1);
      grid->addWidget(field, 1, 2);
      // The text takes the spare width.
      grid->setColumnStretch(1, 1);
      return field;
    };
    for (const SeatGroup& gr : groups) {
      auto* row = new QWidget(p.frame);
      auto* label = new QLabel(row);
      // Left without text: refresh() sets it, since the count shown depends on the switch.
      label->setObjectName(qs("seatRow_" + gr.groupId));
      (*rowLabels)[gr.groupId] = label;
      (*starts)[gr.groupId] = startRow(row, 0, groupDot(colors.at(gr.groupId), row), label,
                                       QStringLiteral("يبدأ من"), qs("seatStart_" + gr.groupId));
      p.body->addWidget(row);
      // Without home-study students there is no home row and no entry in `homeStarts`, so code
      // that looks up by group id must not expect one.
      if (gr.external <= 0) continue;
      auto* homeRow = new QWidget(p.frame);
      auto* home = new QLabel(homeRow);
      home->setPixmap(kit::appIcon(kit::AppIcon::home, colors.at(gr.groupId)).pixmap(16, 16));
      auto* homeLabel =
          new QLabel(qs("منازل " + mixedRun(gr.label) + " (" + std::to_string(gr.external) + ")"), homeRow);
      QLineEdit* hf = startRow(homeRow, 24, home, homeLabel, QStringLiteral("منازل يبدأ من"),
                               qs("homeStart_" + gr.groupId));
      (*homeStarts)[gr.groupId] = hf;
      // Matches the switch, which starts off.
      homeRow->hide();
      homeRows->push_back(homeRow);
      p.body->addWidget(homeRow);
    }
    const SwitchRow separateRow(QStringLiteral("نطاق مستقل لطلاب المنازل"), "separateHomeStudy", p.frame);
    auto* separate = separateRow.button;
    // With no home-study students at all the switch is hidden and stays off, so the rest of the
    // code can read it without a special case.
    separateRow.row->setVisible(anyHome);
    p.body->addWidget(separateRow.row);
    auto* divider = new QFrame(p.frame);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    p.body->addWidget(divider);
    auto* order = new QComboBox(p.frame);
    order->setObjectName("seatOrder");
    // The enum's value travels as the item's data, so the confirm handler does not depend on the
    // items' positions. The check for changes does: it takes index 0 as untouched, so the default
    // order must stay first.
    order->addItem(QStringLiteral("أبجدي (بالاسم)"), static_cast<int>(SeatOrder::alphabetical));
    order->addItem(QStringLiteral("حسب السجل"), static_cast<int>(SeatOrder::register_));
    order->addItem(QStringLiteral("عشوائي"), static_cast<int>(SeatOrder::random));
    auto* orderName = new QLabel(QStringLiteral("الترتيب"), p.frame);
    orderName->setProperty("fieldLabel", true);
    orderName->setProperty("textStyle", "labelLarge");
    orderName->setBuddy(order);
    order->setAccessibleName(orderName->text());
    p.body->addWidget(orderName);
    p.body->addWidget(order);
    const SwitchRow byClassRow(qs("الترتيب حسب " + leafPlural), "byClassroom", p.frame);
    byClassRow.subtitle->setText(qs("تبقى أرقام كل " + leafSingular + " متتالية ويُطبق الترتيب داخله"));
    auto* byClass = byClassRow.button;
    p.body->addWidget(byClassRow.row);

    // Brings all that depends on the switch in line with it: the intro, the switch's subtitle, the
    // group labels and the home rows.
    const auto refresh = [=] {
      const bool sep = separate->isChecked();
      intro->setText(qs(
          "حدد بداية نطاق أرقام الجلوس لكل " + g + ". " +
          (sep ? "لكل " + g + " نطاق مستقل للحضوري وآخر للمنازل." : "طلاب المنازل ضمن نطاق " + g + "هم.")));
      separateRow.subtitle->setText(qs(sep ? "لكل " + g + " نطاق أرقام جلوس مستقل للمنازل يُفحص التداخل معه"
                                           : "طلاب المنازل يأخذون أرقامهم ضمن نطاق " + g + " مع الحضوري"));
      for (const SeatGroup& gr : groups) {
        // With 30 students, 4 of them home-study, the label gives 26 attending when the ranges are
        // separate, and all 30 as a counted noun when they are not. A group without home-study
        // students shows its total either way.
        const std::string text =
            sep && gr.external > 0 ? mixedRun(gr.label) + " — حضوري " + std::to_string(gr.total - gr.external)
                                   : mixedRun(gr.label) + " (" + countedNoun(gr.total, nouns::student) + ")";
        rowLabels->at(gr.groupId)->setText(qs(text));
      }
      for (QWidget* w : *homeRows)
        w->setVisible(sep);
    };
    // Needed once by hand, because toggled is emitted only when the switch changes.
    refresh();
    QObject::connect(separate, &QAbstractButton::toggled, p.frame, refresh);
    // Takes the fields' texts as typed, by group id, with no trimming or parsing; that is left to
    // the functions that receive them.
    const auto texts = [](const std::map<std::string, QLineEdit*>& fields) {
      StartTexts out;
      for (const auto& [id, f] : fields)
        out[id] = ss(f->text());
      return out;
    };
    QObject::connect(suggest, &QPushButton::clicked, p.frame, [=, error = p.error] {
      // Starts from the present texts, lets suggestSeatRanges() work on these copies, then writes
      // them back. The home fields are included even while their rows are hidden.
      StartTexts s = texts(*starts), h = texts(*homeStarts);
      suggestSeatRanges(groups, separate->isChecked(), s, h);
      for (const auto& [id, f] : *starts)
        f->setText(qs(s[id]));
      for (const auto& [id, f] : *homeStarts)
        f->setText(qs(h[id]));
      // The message spoke of the numbers just replaced.
      error->hide();
    });
    QObject::connect(p.cancel, &QPushButton::clicked, p.frame, [close] { close.dismiss(); });
    QObject::connect(p.confirm, &QPushButton::clicked, p.frame, [=, error = p.error] {
      // Gives either a message or the parsed starts. The home texts are passed in either state,
      // along with the switch that says whether they apply.
      const auto checked = checkSeatStarts(groups, separate->isChecked(), texts(*starts), texts(*homeStarts));
      if (const auto* message = std::get_if<std::string>(&checked)) {
        error->setText(qs(*message));
        error->show();
        // Once the body has grown by the error line, the dialog's scrolling shows it.
        QTimer::singleShot(0, error, [error] {
          // Climbs from the label to the nearest scroll area around it; with none above, nothing
          // is scrolled. The label is also the timer's context, so the call is dropped if the
          // dialog has gone by then.
          for (QWidget* up = error->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
              scroll->ensureWidgetVisible(error);
              return;
            }
        });
        return;
      }
      const auto& s = std::get<SeatStarts>(checked);
      // Filled by position: the home-study starts are second and the group starts last.
      close({byClass->isChecked(), s.homeStudyStarts, static_cast<SeatOrder>(order->currentData().toInt()),
             s.starts});
    });
    return guarded(
        p.frame,
        [=] {
          // A change is a switch turned on, another order or any start that is not blank, so
          // suggested numbers count just as typed ones do.
          if (separate->isChecked() || order->currentIndex() != 0 || byClass->isChecked()) return true;
          for (const auto& [id, f] : *starts)
            if (!isBlankText(f->text())) return true;
          for (const auto& [id, f] : *homeStarts)
            if (!isBlankText(f->text())) return true;
          return false;
        },
        [close] { close.dismiss(); });
  };
  return kit::showAppDialog<AssignSeatsResult>(context, build, std::move(done));
}

// Lets the user pick which document to export. Each row's note tells whether the kind can also be
// had as PNG, as offersPng() answers.
AppDialogRoute* docType(QWidget* context, std::function<void(std::optional<CommitteeDocType>)> done) {
  std::vector<ListOption<CommitteeDocType>> options;
  // The kinds in their order: desk stickers, door signs, rosters, signature sheets, receipt.
  static const kit::IconName icons[] = {"sticky_note_2", "meeting_room", "list", "draw",
                                        "assignment_turned_in"};
  static const char* names[] = {"docStickers", "docSign", "docRoster", "docSignatures", "docReceipt"};
  // Walks the icons and names in step with kCommitteeDocTypes: both arrays need one entry for each
  // kind, in the same order, so a new kind means extending all three.
  std::size_t i = 0;
  for (CommitteeDocType t : kCommitteeDocTypes) {
    options.push_back({icons[i],
                       qs(docTitle(t)),
                       {},
                       offersPng(t) ? QStringLiteral("PDF / PNG") : QStringLiteral("PDF"),
                       t,
                       names[i]});
    ++i;
  }
  return listDialog<CommitteeDocType>(context, QStringLiteral("تصدير مستندات اللجان"), "docTypeDialog",
                                      std::move(options), std::move(done));
}

// Offers one PDF or a folder of PNG images; the chosen row's value is the result.
AppDialogRoute* exportFormat(QWidget* context,
                             std::function<void(std::optional<CommitteeExportFormat>)> done) {
  return listDialog<CommitteeExportFormat>(context, QStringLiteral("صيغة التصدير"), "exportFormatDialog",
                                           {{kit::IconName("picture_as_pdf"),
                                             QStringLiteral("PDF"),
                                             QStringLiteral("ملف واحد يجمع كل اللجان، جاهز للطباعة والقص"),
                                             {},
                                             CommitteeExportFormat::pdf,
                                             "formatPdf"},
                                            {kit::IconName("image"),
                                             QStringLiteral("PNG"),
                                             QStringLiteral("مجلد يحوي صورة مستقلة لكل ملصق/لوحة"),
                                             {},
                                             CommitteeExportFormat::png,
                                             "formatPng"}},
                                           std::move(done));
}

// Collects the optional exam details printed at the head of the documents. Nothing is checked, so
// confirming closes the dialog even with all the fields empty.
AppDialogRoute* examHeader(QWidget* context, const std::string& schoolName,
                           std::function<void(std::optional<CommitteeDocHeader>)> done) {
  const DialogBuilder<CommitteeDocHeader> build = [=](const DialogCloser<CommitteeDocHeader>& close) {
    Panel p(QStringLiteral("بيانات الاختبار (اختياري)"), "examHeaderDialog", QStringLiteral("تصدير"));
    // One column 360 wide (the dialog scrolls it when the window is low): the hint, then
    // six compact outlined fields, each after its label.
    auto* column = new FixedColumn(360, p.frame);
    column->setObjectName("examHeaderColumn");
    // With focus the padding is one pixel less on each side, which leaves room for a border one
    // pixel wider without the field changing its size.
    column->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 6px 10px; } "
                                         "QLineEdit:focus { padding: 5px 9px; }"));
    auto* fieldsColumn = new QVBoxLayout(column);
    fieldsColumn->setContentsMargins(0, 0, 0, 0);
    fieldsColumn->setSpacing(12);
    auto* hint = smallNote(QStringLiteral("اتركها فارغة لطباعتها كخانات تُملأ يدوياً."), column);
    hint->setObjectName("examHeaderHint");
    hint->setWordWrap(false); // one line in the column: the column's height never waits on its width
    fieldsColumn->addWidget(hint);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    fieldsColumn->addLayout(grid);
    // The alignment keeps the column at its own width on the leading side instead of centring it
    // in a wider body.
    p.body->addWidget(column, 0, Qt::AlignLeading);
    // Labels, object names and the v(0) to v(5) calls in the confirm handler share one order;
    // moving an entry in one place means moving it in the others.
    const char* labels[] = {"المادة", "التاريخ", "اليوم", "الزمن", "الفترة", "مدير المدرسة"};
    const char* names[] = {"headerSubject", "headerDate",   "headerDay",
                           "headerTime",    "headerPeriod", "headerPrincipal"};
    // Shared by the confirm handler and the check for changes, which both outlive this call.
    auto fields = std::make_shared<std::vector<QLineEdit*>>();
    for (int i = 0; i < 6; ++i) {
      auto* label = new QLabel(QString::fromUtf8(labels[i]), column);
      auto* field = new QLineEdit(column);
      field->setObjectName(names[i]);
      field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
      field->setAccessibleName(label->text());
      label->setBuddy(field);
      grid->addWidget(label, i, 0);
      grid->addWidget(field, i, 1);
      fields->push_back(field);
    }
    // The first field takes the keys as the dialog opens.
    kit::focusOnOpening(fields->front());
    // The compact fields are measured with their own padding from the first layout on.
    column->ensurePolished();
    QObject::connect(p.cancel, &QPushButton::clicked, p.frame, [close] { close.dismiss(); });
    QObject::connect(p.confirm, &QPushButton::clicked, p.frame, [=] {
      // A field that is blank once trimmed becomes nullopt and not an empty text, which keeps
      // "left open" apart from a value; "  Math " is passed on as "Math".
      const auto v = [&](int i) -> std::optional<std::string> {
        const std::string t = trimmed(ss(fields->at(static_cast<std::size_t>(i))->text()));
        return t.empty() ? std::nullopt : std::optional<std::string>(t);
      };
      CommitteeDocHeader h;
      // Not asked for in the dialog: the caller's school name passes straight through to the
      // result.
      h.schoolName = schoolName;
      h.subject = v(0);
      h.date = v(1);
      h.day = v(2);
      h.time = v(3);
      h.period = v(4);
      h.principalName = v(5);
      close(h);
    });
    return guarded(
        p.frame,
        [=] {
          for (QLineEdit* f : *fields)
            if (!isBlankText(f->text())) return true;
          return false;
        },
        [close] { close.dismiss(); });
  };
  return kit::showAppDialog<CommitteeDocHeader>(context, build, std::move(done));
}

// Asks for the range of committees on the receipt sheet and the name of the deputy who receives
// them.
AppDialogRoute* receiptOptions(QWidget* context, std::function<void(std::optional<ReceiptOptions>)> done) {
  const DialogBuilder<ReceiptOptions> build = [=](const DialogCloser<ReceiptOptions>& close) {
    Panel p(QStringLiteral("كشف استلام اللجان"), "receiptOptionsDialog", QStringLiteral("تصدير"));
    // Set by hand, since fieldColumn() does not ask for a width as field() does.
    p.frame->fieldsWidth = 420;
    p.body->setSpacing(12);
    // The range side by side, 12 apart; the deputy's name under them.
    auto* range = new QHBoxLayout;
    range->setSpacing(12);
    // The range starts filled with 1, while its end opens blank.
    QLineEdit* from = p.fieldColumn(range, QStringLiteral("من لجنة"), "receiptFrom", QStringLiteral("1"), 1);
    QLineEdit* to = p.fieldColumn(range, QStringLiteral("إلى لجنة"), "receiptTo", {}, 1);
    p.body->addLayout(range);
    QLineEdit* deputy = p.fieldColumn(p.body, QStringLiteral("اسم الوكيل المستلم"), "receiptDeputy");
    p.error->setFont(kit::themeFont(12));
    QObject::connect(p.cancel, &QPushButton::clicked, p.frame, [close] { close.dismiss(); });
    QObject::connect(p.confirm, &QPushButton::clicked, p.frame, [=, error = p.error] {
      // All three texts are judged together, giving either one message for the error line or the
      // finished options.
      const auto checked = checkReceiptOptions(ss(from->text()), ss(to->text()), ss(deputy->text()));
      if (const auto* message = std::get_if<std::string>(&checked)) {
        error->setText(qs(*message));
        error->show();
        return;
      }
      close(std::get<ReceiptOptions>(checked));
    });
    return guarded(
        p.frame,
        [=] {
          // The prefilled 1 is not a change; clearing it or typing another number is.
          return trimBlanks(from->text()) != QStringLiteral("1") || !isBlankText(to->text()) ||
                 !isBlankText(deputy->text());
        },
        [close] { close.dismiss(); });
  };
  return kit::showAppDialog<ReceiptOptions>(context, build, std::move(done));
}

// Offers the two sticker sheets with a notice on printing at actual size. Closes with the checked
// size and needs no validation, as one of the two is checked from the start.
AppDialogRoute* stickerSize(QWidget* context, std::function<void(std::optional<StickerSize>)> done) {
  const DialogBuilder<StickerSize> build = [=](const DialogCloser<StickerSize>& close) -> QWidget* {
    Panel p(QStringLiteral("حجم ملصقات الطاولات"), "stickerSizeDialog", QStringLiteral("تصدير"));
    // One column 400 wide: the note, the two sizes and the printing notice.
    auto* column = new FixedColumn(400, p.frame);
    column->setObjectName("stickerSizeColumn");
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(0, 0, 0, 0);
    // Takes over the body's spacing, because the column's layout stands in for the body here.
    content->setSpacing(p.body->spacing());
    auto* note = smallNote(
        QStringLiteral(
            "تُرتَّب الملصقات في شبكة ثابتة على ورق A4 ليسهل قصّها. اختر الحجم المناسب لورق الملصقات لديك."),
        column);
    note->setObjectName("stickerSizeNote");
    content->addWidget(note);
    auto* standard = new QRadioButton(QStringLiteral("قياسي — ٢٤ ملصقاً في الصفحة (٣×٨)"), column);
    standard->setObjectName("sizeStandard");
    standard->setChecked(true);
    // Both radio buttons have the column as parent, and Qt makes sibling radio buttons exclusive,
    // so no button group is needed.
    auto* large = new QRadioButton(QStringLiteral("كبير — ١٢ ملصقاً في الصفحة (٢×٦)"), column);
    large->setObjectName("sizeLarge");
    content->addWidget(standard);
    content->addWidget(large);
    content->addWidget(
        printNotice(QStringLiteral("اطبع بالحجم الفعلي (١٠٠٪) — لا تختر \"احتواء ضمن الصفحة\" حتى يتطابق "
                                   "قياس الملصق مع الطاولة."),
                    column));
    // At the start of a row, not aligned in the body: the row measures the column's
    // height at the column's own width, where its texts wrap, not at the body's.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The column takes the row's width up to its maximum of 400; what is left goes to the empty
    // stretch after it.
    row->addWidget(column, 1);
    row->addStretch(0);
    p.body->addLayout(row);
    QObject::connect(p.cancel, &QPushButton::clicked, p.frame, [close] { close.dismiss(); });
    QObject::connect(p.confirm, &QPushButton::clicked, p.frame,
                     [=] { close(large->isChecked() ? StickerSize::large : StickerSize::standard); });
    // Not guarded: one click restores this choice, so closing loses no typed text.
    return p.frame;
  };
  return kit::showAppDialog<StickerSize>(context, build, std::move(done));
}

// Lists the given committees in their order, each with its seats taken and its capacity. Full ones
// are not left out, so the caller decides which to pass.
AppDialogRoute* chooseCommittee(QWidget* context, const QString& title,
                                const std::vector<model::Committee>& committees,
                                const std::map<std::string, int>& assigned,
                                std::function<void(std::optional<model::Committee>)> done) {
  std::vector<ListOption<model::Committee>> options;
  for (const auto& c : committees) {
    // A committee with no entry in the map counts as empty: with a capacity of 20 it shows "0 /
    // 20".
    const auto a = assigned.find(c.id);
    const std::string occupancy =
        std::to_string(a == assigned.end() ? 0 : a->second) + " / " + std::to_string(c.capacity);
    // ltrRun() keeps the two numbers in this order inside Arabic text. The whole committee is
    // copied as the row's value, so `done` receives it as it was when the list was made. The rows
    // share one object name, so look them up as a group.
    options.push_back({std::nullopt, qs(c.name), qs(ltrRun(occupancy)), {}, c, "moveTarget"});
  }
  return listDialog<model::Committee>(context, title, "moveStudentDialog", std::move(options),
                                      std::move(done));
}

} // namespace veskar::committees::dialogs
