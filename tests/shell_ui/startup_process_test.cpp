// The whole start, each in a process of its own with a temporary HOME.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class StartedProgram {
public:
  // Started on one screen of `screen` pixels (a large one unless told).
  StartedProgram(const QTemporaryDir& home, const QString& mode, QSize screen = {1920, 1080}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.remove("XDG_DATA_HOME");
    env.remove("XDG_CONFIG_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile(home, screen));
    process_.setProcessEnvironment(env);
    process_.start(STARTUP_PROBE, {mode});
  }
  ~StartedProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // The probe's report of what it shows.
  nlohmann::json report() {
    while (!process_.canReadLine() && process_.waitForReadyRead(20000)) {
    }
    const QByteArray line = process_.readLine().trimmed();
    return line.isEmpty() ? nlohmann::json() : nlohmann::json::parse(line.toStdString());
  }
  bool finishedWithZero() {
    return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }
  bool running() const { return process_.state() == QProcess::Running; }
  QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
  // The offscreen platform's description of one screen of `size`, written in `home`.
  static QString screenFile(const QTemporaryDir& home, QSize size) {
    const QString path = home.filePath(QString("screen-%1x%2.json").arg(size.width()).arg(size.height()));
    nlohmann::json screen = {{"name", "screen"},
                             {"x", 0},
                             {"y", 0},
                             {"width", size.width()},
                             {"height", size.height()},
                             {"logicalDpi", 96},
                             {"logicalBaseDpi", 96},
                             {"dpr", 1}};
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(QByteArray::fromStdString(nlohmann::json{{"screens", {screen}}}.dump()));
    return path;
  }

  QProcess process_;
};

QString crashLog(const QTemporaryDir& home) {
  QFile file(home.filePath(".local/share/veskar/crash.log"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

const QString kRule = QString(42, QChar(0x2500));
const char* kLockMessage =
    "قاعدة البيانات مقفولة بواسطة نسخة أخرى من التطبيق قيد التشغيل. أغلق النسخة الأخرى (أو "
    "أنهِ عملية veskar.exe المعلّقة) ثم أعد المحاولة.";

} // namespace

TEST(StartUp, OpensTheWindowAtItsSizeWithTheStartScreenInTheDarkTheme) {
  QTemporaryDir home;
  StartedProgram program(home, "start");
  const auto report = program.report();
  ASSERT_TRUE(program.finishedWithZero()) << program.errors().toStdString();
  EXPECT_EQ(report["view"], "app");
  EXPECT_EQ(report["title"], "تلمار");
  EXPECT_EQ(report["width"], 1200);
  EXPECT_EQ(report["height"], 800);
  EXPECT_EQ(report["minWidth"], 400);
  EXPECT_EQ(report["minHeight"], 300);
  EXPECT_LE(std::abs(report["centreX"].get<int>() - report["screenCentreX"].get<int>()), 2);
  EXPECT_LE(std::abs(report["centreY"].get<int>() - report["screenCentreY"].get<int>()), 2);
  EXPECT_EQ(report["route"], "/");
  EXPECT_EQ(report["dark"], true);
  EXPECT_EQ(report["rtl"], true);
  EXPECT_TRUE(QFile::exists(home.filePath(".local/share/veskar/crash.log")));
  EXPECT_EQ(crashLog(home), "");
}

// On a laptop's or a projector's screen, lower than the window, the window opens as wide
// as it is and as high as the screen holds it with its frame, centred, its title bar on
// the screen; on a screen below its least size the title bar still stands at the top.
TEST(StartUp, OnASmallScreenTheWindowOpensWithItsTitleBarOnTheScreen) {
  struct Case {
    QSize screen;
    int width;
    bool whole;
  };
  for (const Case& c : {Case{{1366, 768}, 1200, true}, Case{{1280, 720}, 1200, true},
                        Case{{1024, 600}, 1020, true}, Case{{380, 280}, 400, false}}) {
    SCOPED_TRACE(c.screen.width());
    QTemporaryDir home;
    StartedProgram program(home, "start", c.screen);
    const auto report = program.report();
    ASSERT_TRUE(program.finishedWithZero()) << program.errors().toStdString();
    EXPECT_EQ(report["width"], c.width);
    EXPECT_LT(report["height"].get<int>(), 800);
    EXPECT_GE(report["height"].get<int>(), 300);
    EXPECT_EQ(report["frameOnScreen"], c.whole);
    EXPECT_GE(report["frameTop"].get<int>(), 0);
    if (c.whole) {
      EXPECT_LE(std::abs(report["centreX"].get<int>() - report["screenCentreX"].get<int>()), 2);
      EXPECT_LE(std::abs(report["centreY"].get<int>() - report["screenCentreY"].get<int>()), 2);
    }
  }
}

TEST(StartUp, SecondCopyShowsOnlyTheLockedStoreViewAndLeavesWithZero) {
  QTemporaryDir home;
  StartedProgram first(home, "hold");
  ASSERT_EQ(first.report()["view"], "app");

  StartedProgram second(home, "second");
  const auto report = second.report();
  EXPECT_EQ(report["view"], "startupError");
  EXPECT_EQ(report["message"], kLockMessage);
  EXPECT_EQ(report["width"], 1200);
  EXPECT_TRUE(second.finishedWithZero()) << second.errors().toStdString();
  EXPECT_TRUE(first.running());
  EXPECT_EQ(crashLog(home), ""); // a refusal, not a crash
}

TEST(StartUp, EscapingErrorsAndCriticalMessagesAppendCrashEntries) {
  QTemporaryDir home;
  StartedProgram program(home, "throw");
  EXPECT_EQ(program.report()["view"], "app"); // the window stays up
  ASSERT_TRUE(program.finishedWithZero());
  const QString errors = program.errors();

  const QStringList lines = crashLog(home).split('\n');
  ASSERT_EQ(lines.size(), 3 * 3 + 1) << crashLog(home).toStdString(); // three entries without stack
  const QStringList sources = {"(ZoneGuarded)", "(FrameworkError)", "(ZoneGuarded)"};
  const QStringList texts = {"probe slot failure", "probe critical message", "network call timed out"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[3 * i], kRule);
    EXPECT_TRUE(lines[3 * i + 1].startsWith("[20")) << lines[3 * i + 1].toStdString();
    EXPECT_TRUE(lines[3 * i + 1].endsWith("] " + sources[i])) << lines[3 * i + 1].toStdString();
    EXPECT_EQ(lines[3 * i + 2], texts[i]);
  }
  EXPECT_EQ(lines.last(), "");
  // The network error writes no "[error]" line; the slot failure and Qt's message do.
  EXPECT_EQ(errors.count("[error] Uncaught error"), 1) << errors.toStdString();
  EXPECT_EQ(errors.count("[error] Qt framework error"), 1);
}

TEST(StartUp, FailedRecordStoreStepShowsTheStartupErrorViewAndIsRecorded) {
  QTemporaryDir home;
  StartedProgram program(home, "damaged");
  const auto report = program.report();
  EXPECT_TRUE(program.finishedWithZero());
  EXPECT_EQ(report["view"], "startupError");
  const std::string message = report["message"];
  // In Arabic, with where the failure's own text was written.
  EXPECT_TRUE(message.starts_with("حدث خطأ أثناء بدء التطبيق:\nحدث خطأ غير متوقع\n")) << message;
  EXPECT_EQ(message.find("damaged"), std::string::npos) << message;
  EXPECT_NE(message.find(home.filePath(".local/share/veskar/crash.log").toStdString()), std::string::npos);
  const QString log = crashLog(home);
  EXPECT_TRUE(log.startsWith(kRule + "\n[")) << log.toStdString();
  EXPECT_TRUE(log.contains("(ZoneGuarded)\nbox file students.hive is damaged\n"));
}

// A box damaged inside stops the start: the view names the box and its file, and the
// file is left exactly as it was (nothing cut off, nothing kept aside).
TEST(StartUp, ABoxDamagedInsideIsNamedWithItsFileAndLeftAsItWas) {
  QTemporaryDir home;
  StartedProgram program(home, "damagedBox");
  const auto report = program.report();
  EXPECT_TRUE(program.finishedWithZero()) << program.errors().toStdString();
  ASSERT_EQ(report["view"], "startupError");
  const std::string message = report["message"];
  QStringList boxFiles;
  QDirIterator it(home.path(), {"students.hive*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    boxFiles << it.next();
  ASSERT_EQ(boxFiles.size(), 1) << boxFiles.join(", ").toStdString();
  EXPECT_NE(message.find("«\u2066students\u2069»"), std::string::npos) << message;
  EXPECT_NE(message.find(boxFiles[0].toStdString()), std::string::npos) << message;
  EXPECT_NE(message.find("لم يُغيَّر الملف"), std::string::npos) << message;
}

TEST(StartUp, UnusableSupportFolderStillShowsAWindowWithoutACrashLogPath) {
  QTemporaryDir home;
  QDir(home.path()).mkpath(".local/share");
  QFile blocker(home.filePath(".local/share/veskar"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
  blocker.close();
  StartedProgram program(home, "damaged");
  const auto report = program.report();
  EXPECT_TRUE(program.finishedWithZero());
  EXPECT_EQ(report["view"], "startupError");
  const std::string message = report["message"];
  EXPECT_EQ(message.find("crash.log"), std::string::npos) << message;
  EXPECT_TRUE(program.errors().contains("CrashLog init failed (non-fatal): "));
}
