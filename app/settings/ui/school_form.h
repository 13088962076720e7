#pragma once

#include "store/registry/school_setup.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veskar::settings {

// A school's colour as a filled dot of `diameter` centred in a `side`-pixel square icon.
QIcon schoolColourDot(QRgb argb, int side, qreal diameter);

// A school's name and colour with a save button and a line for the refusal. The
// object names start with `prefix` ("<prefix>Form", "<prefix>Name", "<prefix>Colour",
// "<prefix>Save", "<prefix>Error"). Enter in the name saves too. The form changes
// nothing itself: `save` does, and a refusal is shown under the name.
class SchoolForm : public QWidget {
  Q_OBJECT
public:
  using Save = std::function<store::SchoolChange(const QString& name, std::int64_t colorValue)>;

  struct Params {
    QString prefix = "firstSchool";
    QString title;
    QString subtitle;
    QString saveLabel = QStringLiteral("حفظ");
    QString initialName;
    bool withColour = true;
    Save save;
    std::function<void(const store::DatabaseModel&)> onSaved;
    // In a dialog: "إلغاء" ("<prefix>Cancel") before the save button runs it, and the
    // two stay in view side by side under the form as the dialog's buttons.
    std::function<void()> onCancel;
  };

  explicit SchoolForm(Params params, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QComboBox* colourField() const { return colour_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* errorLabel() const { return error_; }
  std::int64_t chosenColour() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void submit();

  Params params_;
  QLineEdit* name_;
  QComboBox* colour_ = nullptr;
  QPushButton* save_;
  QLabel* error_;
};

} // namespace veskar::settings
