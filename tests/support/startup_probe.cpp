// Starts the application the way the program does, with substitute pages and a
// record-store step that only takes a lock, and reports what it shows as JSON
// lines on stdout. The first argument chooses what else happens:
//   start   report, then leave with code 0
//   hold    report, then keep running (the test ends it)
//   second  report, then press the start-up error view's close button
//   damaged the record-store step fails; report, then press close
//   damagedBox  the real record store over a box whose file is damaged inside;
//           report, then press close
//   throw   a slot throws, Qt reports a critical message, a network error escapes
// VESKAR_PROBE_SCREENSHOT=<file.png> saves the start-up error view when it shows.
// The window is reported with its frame against the primary screen's visible area.
#include "core/codec.h"
#include "core/services/guarded_network_call.h"
#include "kit/services/app_theme.h"
#include "shell/ui/app_start.h"
#include "shell/ui/omr_app.h"
#include "shell/ui/startup_error_view.h"
#include "store/app_directories.h"
#include "store/key/secure_key_storage.h"
#include "store/record/record_store.h"
#include "store/record_store_errors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <sys/file.h>

using namespace veskar;

namespace {

void report() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* app = qobject_cast<shell::OMRApp*>(widget)) {
      out["view"] = "app";
      out["route"] = app->currentRoute().toStdString();
      out["dark"] = kit::AppTheme::current().brightness() == kit::Brightness::dark;
      out["rtl"] = app->layoutDirection() == Qt::RightToLeft;
    } else if (auto* error = qobject_cast<shell::StartupErrorApp*>(widget)) {
      out["view"] = "startupError";
      out["message"] = error->message().toStdString();
      if (const char* shot = std::getenv("VESKAR_PROBE_SCREENSHOT"))
        error->grab().save(QString::fromUtf8(shot));
    } else {
      continue;
    }
    out["title"] = widget->windowTitle().toStdString();
    out["width"] = widget->width();
    out["height"] = widget->height();
    out["minWidth"] = widget->minimumWidth();
    out["minHeight"] = widget->minimumHeight();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    out["centreX"] = widget->geometry().center().x();
    out["centreY"] = widget->geometry().center().y();
    out["screenCentreX"] = available.center().x();
    out["screenCentreY"] = available.center().y();
    // The title bar and borders stand on the screen's visible area.
    out["frameOnScreen"] = available.contains(widget->frameGeometry());
    out["frameTop"] = widget->frameGeometry().top();
  }
  std::cout << out.dump() << std::endl;
}

void pressClose() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* error = qobject_cast<shell::StartupErrorApp*>(widget)) error->closeButton()->click();
}

std::string mode;

// Writes five students into the record store, then changes one byte of the second
// frame's length in the students box file, and opens the store as the start does.
void openStoreWithADamagedBox() {
  const auto folder = store::AppDirectories::instance().recordStorePath();
  store::MemoryKeyStorage keys;
  keys.entries["hive_aes_key_v1"] = base64Encode(Bytes(32, 7));
  {
    store::RecordStore seed(folder, keys);
    seed.initialize();
    for (int i = 0; i < 5; ++i)
      seed.getBox("students")->put("s" + std::to_string(i), nlohmann::ordered_json{{"id", i}});
  }
  const auto file = folder / "students.hive";
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  char length[4];
  bytes.read(length, 4);
  const auto first =
      static_cast<std::streamoff>(static_cast<uint8_t>(length[0]) | static_cast<uint8_t>(length[1]) << 8);
  bytes.seekp(first + 1);
  bytes.put(0x79);
  bytes.close();
  store::RecordStore(folder, keys).initialize();
}

// Scheduled as soon as the application object exists, whatever the start does next.
void scheduleReport() {
  QTimer::singleShot(300, [] {
    report();
    if (mode == "start" || mode == "throw") QApplication::exit(0);
    if (mode == "second" || mode == "damaged" || mode == "damagedBox") pressClose();
  });
}
Q_COREAPP_STARTUP_FUNCTION(scheduleReport)

} // namespace

int main(int argc, char** argv) {
  mode = argc > 1 ? argv[1] : "start";
  shell::StartOptions options;
  options.splashPage = [](kit::Navigator&) { return new QLabel("splash"); };
  options.homePage = [](kit::Navigator&) { return new QLabel("home"); };
  options.openRecordStore = [] {
    if (mode == "throw") {
      QTimer::singleShot(0, [] { throw std::runtime_error("probe slot failure"); });
      QTimer::singleShot(20, [] { qCritical("probe critical message"); });
      QTimer::singleShot(40, [] { throw NetworkTimeoutError(); });
    }
    if (mode == "damaged") throw std::runtime_error("box file students.hive is damaged");
    if (mode == "damagedBox") openStoreWithADamagedBox();
    const auto lock = store::AppDirectories::instance().recordStorePath() / "probe.lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) throw store::RecordStoreAlreadyRunningException();
    // The lock is held for the whole run.
  };
  return shell::runApplication(argc, argv, std::move(options));
}
