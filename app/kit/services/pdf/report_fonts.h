#pragma once

#include <QFont>
#include <QString>

#include <stdexcept>
#include <string>

namespace veskar::kit::pdf {

// The typeface files of the printed documents are missing or unreadable.
class ReportFontsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The regular and bold faces every PDF document and report embeds: Noto Sans Arabic,
// whose Arabic comes back whole from text extraction, with Noto Sans after it for the
// Latin letters. The faces are carried inside the program (taken from Debian's
// fonts-noto-core when it is built), so documents are the same on every machine.
class ReportFonts {
public:
  // The folder of the faces: $VESKAR_REPORT_FONTS_DIR when set, else the program's own.
  static std::string fontsDir();
  static std::string regularFile();
  static std::string boldFile();
  static std::string latinRegularFile();
  static std::string latinBoldFile();

  // Registers the faces with the application's font database (once per file). Throws
  // ReportFontsError, in Arabic, when one is missing or is not a font.
  static ReportFonts load();

  // The face at a size in points (unhinted, so advances stay fractional in points).
  QFont regular(double points) const;
  QFont bold(double points) const;
  const QString& regularFamily() const { return regular_; }
  const QString& boldFamily() const { return bold_; }

private:
  ReportFonts(QString regular, QString bold, QString latin)
      : regular_(std::move(regular)), bold_(std::move(bold)), latin_(std::move(latin)) {}
  QString regular_;
  QString bold_;
  QString latin_;
};

} // namespace veskar::kit::pdf
