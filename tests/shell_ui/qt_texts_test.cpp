#include "shell/ui/qt_texts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

bool qtTextsHaveArabicLetters(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
  return false;
}

// Qt's own dialogs, as a teacher opens them to pick a file or a folder, speak Arabic.
TEST(QtTexts, FileDialogsAndStandardButtonsAreArabic) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(veskar::shell::installArabicQtTexts(*app)) << "Qt's Arabic translations are not installed";

  QFileDialog dialog(nullptr, QString(), QDir::tempPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (!label->text().isEmpty()) labels << label->text();
  ASSERT_FALSE(labels.isEmpty());
  for (const QString& text : labels)
    EXPECT_TRUE(qtTextsHaveArabicLetters(text)) << text.toStdString();
  const auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  for (const QAbstractButton* button : buttons->buttons())
    EXPECT_TRUE(qtTextsHaveArabicLetters(button->text())) << button->text().toStdString();

  // The other tests of this program see Qt's texts as they were.
  qDeleteAll(app->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

} // namespace
