// Qt's own file and print dialogs as a teacher opens them (choosing scans, a workbook,
// a backup; printing sheets): in Arabic, right to left, checked like every screen.
#include "screen_check.h"

#include "kit/services/app_theme.h"
#include "kit/ui/theme_installer.h"
#include "sheet/ui/dialog_pdf_printer.h"
#include "shell/ui/qt_texts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <fstream>

using namespace veskar::kit;

namespace {

class QtDialogsScreens : public ::testing::TestWithParam<Brightness> {
protected:
  void SetUp() override {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(veskar::shell::installArabicQtTexts(*app)) << "Qt's Arabic translations are not installed";
    // As the program runs: Arabic dates, sizes and file kinds.
    before_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    installAppTheme(GetParam() == Brightness::dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    suffix_ = GetParam() == Brightness::dark ? "-dark" : "-light";
  }
  void TearDown() override {
    // The other tests of this program see Qt's texts as they were.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    installAppTheme(AppTheme::lightTheme());
    QLocale::setDefault(before_);
  }
  QString suffix_;
  QLocale before_;
};

TEST_P(QtDialogsScreens, FileDialogChoosingScans) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("أوراق الصف الثالث")));
  for (const char* name : {"scan_0001.jpg", "scan_0002.png", "نموذج_استيراد_الطلاب.xlsx"})
    std::ofstream(QDir(folder.path()).filePath(QString::fromUtf8(name)).toStdString()) << "x";

  for (const auto& size : veskar::testing::screenSizes()) {
    QFileDialog dialog(nullptr, QStringLiteral("اختيار أوراق الإجابة"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("الصور (*.jpg *.jpeg *.png)"));
    dialog.resize(std::min(size.width - 80, 900), std::min(size.height - 80, 560));
    dialog.show();
    QApplication::processEvents();
    veskar::testing::checkScreen(&dialog, QStringLiteral("qt-file-dialog-%1%2").arg(size.name, suffix_));
  }
}

TEST_P(QtDialogsScreens, PrintDialog) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // Left empty, Qt fills the file field with the working folder, which is wherever the
  // tests run from; a path of the usual length keeps the picture the same everywhere.
  printer.setOutputFileName(QStringLiteral("/tmp/print.pdf"));
  QPrintDialog dialog(&printer);
  dialog.setWindowTitle(QStringLiteral("طباعة أوراق الإجابة"));
  veskar::sheet::arrangePrintDialog(dialog);
  dialog.show();
  QApplication::processEvents();
  veskar::testing::checkScreen(&dialog, QStringLiteral("qt-print-dialog%1").arg(suffix_));
}

INSTANTIATE_TEST_SUITE_P(Themes, QtDialogsScreens, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "dark" : "light"; });

} // namespace
