#pragma once

#include <QByteArray>
#include <QString>

namespace veskar::settings {

// A logo file as the school profile takes it: the file's bytes when it is a PNG or
// JPEG picture within the limits (settings/school_profile_rules.h), else the
// refusal's message and no bytes.
struct SchoolLogoFile {
  QByteArray bytes;
  QString error;
  bool ok() const { return error.isEmpty(); }
};

SchoolLogoFile readSchoolLogo(const QString& path);

} // namespace veskar::settings
