#pragma once

#include "store/registry/school_profile_service.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veskar::kit {
class AppDialogRoute;
class FileDialogs;
} // namespace veskar::kit

namespace veskar::settings {

// One school's profile: the ministry number, city, address and responsible contact
// (each optional, trimmed, with a length limit) and the logo, chosen from a PNG or
// JPEG file, shown as a preview and removable. A refused picture leaves the logo as it
// was. Nothing is stored until "حفظ"; a refusal shows under its field.
class SchoolProfileForm : public QWidget {
  Q_OBJECT
public:
  struct Params {
    QString schoolName;
    store::StoredSchoolProfile initial;
    // Stores the profile; what it throws is shown and the form stays open.
    std::function<void(const store::StoredSchoolProfile&)> save;
    kit::FileDialogs* files = nullptr; // none: the desktop's dialogs
    std::function<void()> onSaved;
    std::function<void()> onCancel;
  };

  explicit SchoolProfileForm(Params params, QWidget* parent = nullptr);

  // The profile as the form shows it, texts trimmed.
  store::StoredSchoolProfile current() const;
  bool hasChanges() const;
  // The logo's bytes as the preview shows them (empty: no logo).
  QByteArray logoBytes() const;

  void pickLogo();
  void removeLogo();
  void submit();

private:
  struct Field {
    QLineEdit* edit = nullptr;
    QLabel* error = nullptr;
  };
  Field addField(const char* caption, const QString& name, const std::string& value);
  void showLogo();
  void setLogoError(const QString& message);

  Params params_;
  Field ministryNumber_, city_, address_, contact_;
  std::string logoBase64_;
  QLabel* preview_ = nullptr;
  QPushButton* pick_ = nullptr;
  QPushButton* remove_ = nullptr;
  QLabel* logoError_ = nullptr;
  QLabel* saveError_ = nullptr;
};

// Opens the profile form of one school as a dialog over `context`: "إلغاء" closes it
// and changes nothing; Escape or a click outside with changes typed asks first.
kit::AppDialogRoute* openSchoolProfileDialog(QWidget* context, SchoolProfileForm::Params params);

} // namespace veskar::settings
