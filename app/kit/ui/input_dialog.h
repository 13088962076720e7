#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace veskar::kit {

class AppDialogRoute;

// A dialog of one text field that asks for a name (objectNames "inputDialogTitle",
// "inputDialogField", "inputDialogCancel", "inputDialogSave"). "حفظ" answers the text
// exactly as typed (empty too, spaces kept); "إلغاء", Escape and a click outside
// answer none (after an edit, Escape and a click outside first ask whether to leave
// without saving). Enter does not close it.
class InputDialog : public QFrame {
  Q_OBJECT
public:
  InputDialog(const QString& title, const QString& initialValue,
              std::function<void(std::optional<QString>)> onDone, QWidget* parent = nullptr);
  static AppDialogRoute* show(QWidget* context, const QString& title,
                              std::function<void(std::optional<QString>)> onResult,
                              const std::optional<QString>& initialValue = std::nullopt);
  QLineEdit* field() const { return field_; }

private:
  QLineEdit* field_;
};

} // namespace veskar::kit
