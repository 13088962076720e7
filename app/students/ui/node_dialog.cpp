#include "students/ui/node_dialog.h"

#include "core/services/blank_text.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/unsaved_changes_guard.h"
#include "students/ui/student_color_picker.h"
#include "students/ui/students_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::students {

NodeDialog::NodeDialog(Params params, kit::DialogCloser<bool> close, QWidget* parent)
    : QFrame(parent), params_(std::move(params)), close_(std::move(close)), selColor_(params_.colorIndex) {
  setObjectName("nodeDialog");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  auto* title = new QLabel(params_.title, this);
  title->setObjectName("nodeDialogTitle");
  title->setProperty("dialogTitle", true);
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  column->addWidget(title);

  name_ = new QLineEdit(params_.initialName, this);
  name_->setObjectName("nodeNameField");
  if (params_.isLeaf) {
    auto* caption = new QLabel(kit::mixedRun(params_.tierLabel) + QStringLiteral(" سريع:"), this);
    caption->setObjectName("nodeQuickCaption");
    caption->setProperty("fieldLabel", true);
    caption->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    column->addWidget(caption);
    auto* chips = new QWidget(this);
    auto* flow = new kit::FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString letter : {"أ", "ب", "ج", "د", "هـ", "و"}) {
      // The theme's chips: a pill on the raised surface with a thin outline.
      auto* chip = new QPushButton(letter, chips);
      chip->setObjectName("nodeQuickChip");
      chip->setProperty("chip", true);
      chip->setCursor(Qt::PointingHandCursor);
      // As wide as its rounded ends: a narrower one would lose them (a letter is narrow).
      chip->setMinimumWidth(44);
      flow->addWidget(chip);
      connect(chip, &QPushButton::clicked, this,
              [this, letter] { name_->setText(params_.tierLabel + ' ' + letter); });
    }
    column->addWidget(chips);
  }
  // "اسم الصف": the article joins the tier's name, unless the name already has it.
  const QString tierWithArticle = params_.tierLabel.startsWith(QStringLiteral("ال"))
                                      ? params_.tierLabel
                                      : QStringLiteral("ال") + kit::userRun(params_.tierLabel);
  column->addWidget(labelledField(QStringLiteral("اسم ") + tierWithArticle, name_, {}));
  if (params_.showColorPicker) {
    auto* caption = new QLabel(QStringLiteral("اللون:"), this);
    caption->setObjectName("nodeColorCaption");
    caption->setProperty("fieldLabel", true);
    caption->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    column->addWidget(caption);
    colors_ = new StudentColorPicker(selColor_, [this](int index) {
      selColor_ = index;
      colors_->setSelectedIndex(index);
    });
    colors_->setObjectName("nodeColorPicker");
    column->addWidget(colors_);
  }
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancelButton = textButton(QStringLiteral("إلغاء"), "nodeDialogCancel", this);
  cancelButton->setProperty("tone", "muted");
  auto* saveButton = raisedButton(QStringLiteral("حفظ"), "nodeDialogSave", this);
  actions->addWidget(cancelButton);
  actions->addWidget(saveButton);
  column->addWidget(kit::dialogActions(actions));
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  // The name the dialog is for takes the keys as it opens, a class's too: with none, the
  // first Tab would reach a quick chip, whose Space renames the class.
  kit::focusOnOpening(name_);
}

bool NodeDialog::dirty() const {
  return trimBlanks(name_->text()) != params_.initialName || selColor_ != params_.colorIndex;
}

void NodeDialog::save() {
  const QString name = trimBlanks(name_->text());
  if (name.isEmpty()) return;
  if (params_.onSave) params_.onSave(name.toStdString(), selColor_);
  close_(true);
}

void NodeDialog::cancel() {
  if (!dirty()) {
    close_.dismiss();
    return;
  }
  const auto close = close_;
  kit::confirmDiscardChanges(this, [close](bool leave) {
    if (leave) close.dismiss();
  });
}

kit::AppDialogRoute* NodeDialog::show(QWidget* context, Params params) {
  const kit::DialogBuilder<bool> builder = [params](const kit::DialogCloser<bool>& close) -> QWidget* {
    auto* dialog = new NodeDialog(params, close);
    auto* guard = new kit::UnsavedChangesGuard([dialog] { return dialog->dirty(); }, dialog,
                                               [close] { close.dismiss(); });
    // The dialog scrolls its fields when the window is too low for them; its buttons stay under them.
    return new PreferredWidth(kWidth, guard);
  };
  return kit::showAppDialog<bool>(context, builder);
}

} // namespace veskar::students
