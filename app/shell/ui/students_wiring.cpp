#include "shell/ui/students_wiring.h"

#include "kit/services/text_controller.h"
#include "kit/ui/org_scope_picker.h"

#include <QPointer>

namespace veskar::shell {

sheet::OrgScopePickerFactory studentsScopePicker() {
  return [](const sheet::OrgScopePickerArgs& args) -> QWidget* {
    QPointer<sheet::TextHolder> holder(args.label);
    auto* text = new TextController(holder ? holder->text() : QString());
    OrgScopePicker::Params params;
    params.schoolId = args.schoolId;
    params.controller = text;
    params.initialNodeId = args.initialNodeId;
    params.required = args.required;
    params.onHasNodes = args.onHasNodes;
    params.onChanged = [onChanged = args.onChanged](const std::optional<std::string>& id,
                                                    const std::optional<int>& tier) {
      if (onChanged) onChanged(id, tier ? std::optional<std::int64_t>(*tier) : std::nullopt);
    };
    auto* picker = new OrgScopePicker(std::move(params));
    text->setParent(picker);
    // Each side follows the other; equal texts stop the echo.
    QObject::connect(text, &TextController::textChanged, picker, [holder](const QString& t) {
      if (holder && holder->text() != t) holder->setText(t);
    });
    if (holder)
      QObject::connect(holder, &sheet::TextHolder::textChanged, text,
                       [text](const QString& t) { text->setText(t); });
    return picker;
  };
}

library::ScopePickerFactory studentsLibraryScopePicker(OrgScopeLoader load) {
  return [load](library::ScopePickerParams args) -> QWidget* {
    auto* text = new TextController(args.text ? args.text() : QString());
    OrgScopePicker::Params params;
    params.schoolId = args.schoolId;
    params.controller = text;
    params.initialNodeId = args.initialNodeId;
    params.required = args.required;
    params.onHasNodes = args.onLoaded;
    params.onChanged = args.onChanged;
    params.load = load;
    auto* picker = new OrgScopePicker(std::move(params));
    text->setParent(picker);
    QObject::connect(text, &TextController::textChanged, picker, [setText = args.setText](const QString& t) {
      if (setText) setText(t);
    });
    return picker;
  };
}

} // namespace veskar::shell
