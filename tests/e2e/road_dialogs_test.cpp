// The road tests' answers to the program's own dialogs: a real file or folder chooser
// is answered until it closes, and a dialog that nothing answers, or that will not
// close, fails the test within its time limit instead of holding it for good.
#include "road_dialogs.h"
#include "support/temp_folder.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace veskar::testing {
namespace {

using std::chrono::milliseconds;

// A file chooser whose accept button does nothing.
class StuckFileDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;
  void accept() override {}
};

QString roadDialogsPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

TEST(RoadDialogs, TheChosenFileOrFolderComesBackThroughTheRealDialog) {
  TempFolder folder("veskar-road-dialogs");
  const QString file = roadDialogsPath(folder.write("طلاب الصف.xlsx", "x"));
  std::filesystem::create_directory(folder / "مسح");
  const QString scans = roadDialogsPath(folder / "مسح");
  {
    FileDialogAnswer answer(file, kRoadDialogLimit);
    EXPECT_EQ(QFileDialog::getOpenFileName(nullptr, "x", QString(), "Workbooks (*.xlsx)"), file);
  }
  {
    FileDialogAnswer answer(scans, kRoadDialogLimit);
    EXPECT_EQ(QFileDialog::getExistingDirectory(nullptr, "x", roadDialogsPath(folder.path())), scans);
  }
  {
    // The name field has the keyboard focus when the answer comes.
    QFileDialog dialog(nullptr, "x", roadDialogsPath(folder.path()), "Workbooks (*.xlsx)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) name->setFocus();
    });
    FileDialogAnswer answer(file, kRoadDialogLimit);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{file});
  }
}

TEST(RoadDialogs, AFileDialogThatWillNotCloseFailsWithinTheLimitAndIsClosed) {
  TempFolder folder("veskar-road-dialogs");
  const QString file = roadDialogsPath(folder.write("a.xlsx", "x"));
  StuckFileDialog dialog(nullptr, "x", roadDialogsPath(folder.path()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  FileDialogAnswer answer(file, milliseconds(600));
  EXPECT_NONFATAL_FAILURE(dialog.exec(), "the file dialog did not close within 0.6 s");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(answer.finished());
  EXPECT_FALSE(answer.answered());
}

TEST(RoadDialogs, AnAnswerForADialogThatNeverOpensFailsWithinTheLimit) {
  FileDialogAnswer answer("/nowhere/a.xlsx", milliseconds(300));
  EXPECT_NONFATAL_FAILURE((void)QTest::qWaitFor([&] { return answer.finished(); }, 5000),
                          "no file dialog opened within 0.3 s");
}

TEST(RoadDialogs, ADialogNothingAnswersFailsWithinTheLimitAndIsClosed) {
  ModalDialogWatch watch(milliseconds(300));
  QMessageBox box(QMessageBox::Warning, "تنبيه", "لم يُجب عنها أحد", QMessageBox::Ok);
  EXPECT_NONFATAL_FAILURE(box.exec(), "nothing answering it: QMessageBox \"تنبيه\": لم يُجب عنها أحد");
  EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace veskar::testing
