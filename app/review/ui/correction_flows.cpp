/*
 * Brings scanned sheets into an exam's own folder, has them read, and runs the user's actions on
 * the papers. Dropped or picked paths are sorted by extension; images are copied on workers, then
 * PDFs are expanded into pages, and the folder goes to scanOrAppend, which starts a checked first
 * scan or adds new pages. If the copying fails, the source folder is scanned instead. What could
 * not be read gathers in one shared set of notes and is told before the scan. Most steps finish
 * later, so callbacks hold the screen in a QPointer and test it again before using its controller.
 */
#include "review/ui/correction_flows.h"

#include "core/app_logger.h"
#include "core/arabic_count.h"
#include "core/gcc_string_warnings.h"
#include "core/services/worker_pool.h"
#include "correction/correction_roster.h"
#include "correction/review_queue.h"
#include "correction/services/future_continuation.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/validation_dialogs.h"
#include "model/scan/scanned_paper_status.h"
#include "omr/services/scanned_pdf_expander.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/review_look.h"
#include "store/file_name_rules.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace veskar::review {

namespace fs = std::filesystem;
using correction::CorrectionController;
using correction::whenFinished;

namespace {

using Screen = QPointer<ExamCorrectionScreen>;

bool correctionFlowsShown(const Screen& s) {
  // The pointer is tested first because it is null once the screen is destroyed. After a true
  // answer both the screen and its controller may be used, until control next returns to the event
  // loop.
  return s && s->isShownPage() && s->controller() != nullptr;
}

std::string lower(std::string text) {
  // Taking the byte as unsigned char matters: std::tolower is undefined for negative values, which
  // the bytes of non-Latin names can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The format's name of a picture the scan does not read ("TIFF" for ".tif"), else "".
QString correctionFlowsPictureFormat(const std::string& lowerExtension) {
  // Keys are lower case with their dot, so callers pass the extension through lower() first.
  // Spellings of one format share a name, which lets the message list it once: ".tif" and ".tiff"
  // both give "TIFF".
  static const std::pair<const char*, const char*> kFormats[] = {
      {".tif", "TIFF"},  {".tiff", "TIFF"}, {".bmp", "BMP"},   {".gif", "GIF"},
      {".webp", "WEBP"}, {".heic", "HEIC"}, {".heif", "HEIC"}, {".jp2", "JPEG 2000"}};
  for (const auto& [extension, format] : kFormats)
    if (lowerExtension == extension) return QString::fromLatin1(format);
  return {};
}

// The files directly inside `folder` (throws when it cannot be listed).
std::vector<fs::path> directFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  // Subfolders are not entered. The iterator's order is unspecified, so the sort below gives the
  // images a repeatable order, which splitScannablePaths then keeps.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads a finished future without letting its exception escape. On false `out` keeps the value the
// caller gave it, so callers start it at the failing value, such as `bool ok = false`.
template <typename T>
bool resultOf(const QFuture<T>& future, T& out) {
  try {
    out = future.result();
    return true;
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Correction flow: ") + e.what());
  } catch (...) {
  }
  return false;
}

// What bringing scans in could not read, told to the teacher before the scan goes on.
struct ScanIngestNotes {
  // One message per entry, shown joined by line breaks. Unread pictures are noted before the
  // copying starts, and the PDF expansion adds its own messages later, which is why the notes are
  // shared by pointer.
  QStringList unread;
  // Files were given, and none of them gave a page to read.
  bool nothingRead = false;
};
using ScanIngestShared = std::shared_ptr<ScanIngestNotes>;

// Tells what could not be read, then scans `folder` (or adds its new pages), unless
// nothing was read at all.
void scanAfterIngest(const Screen& screen, const ScanIngestShared& notes, const fs::path& folder) {
  // Runs either at once or after the message is closed, so it tests the screen at that moment. For
  // a folder holding just two .bmp files nothingRead is set: the message appears and no scan
  // follows.
  auto next = [screen, notes, folder] {
    if (correctionFlowsShown(screen) && !notes->nothingRead) scanOrAppend(*screen, folder.string());
  };
  if (notes->unread.isEmpty()) {
    next();
    return;
  }
  kit::showRefusal(screen, notes->unread.join(QLatin1Char('\n')), QStringLiteral("تنبيه"), next);
}

// Expands the scanner's PDFs into the scans folder, with a dialog that counts the pages.
// `imagesCopied`: images of the same batch are in the folder already.
void expandScannedPdfs(const Screen& screen, std::vector<fs::path> pdfPaths, const fs::path& scans,
                       bool imagesCopied, ScanIngestShared notes,
                       std::function<void(std::optional<fs::path>)> done) {
  // The screen must still exist here: it is used without a test.
  const auto& hooks = screen->hooks();
  // A PDF whose page names are taken already gets a stem of its own, so that no page
  // read before is overwritten and the addition reads the new pages.
  QStringList pdfs;
  // Copies of renamed PDFs wait here until their pages are written.
  auto staging = std::make_shared<QTemporaryDir>();
  // Page one's name stands for the whole PDF: if it is free, the PDF is expanded from where it
  // lies, and no copy is made.
  for (const auto& pdf : pdfPaths) {
    const QString stem = QString::fromStdString(pdf.stem().string());
    const QString firstPage =
        omr::ScannedPdfExpander::pageFileName(omr::ScannedPdfExpander::pageStem(stem), 1);
    std::error_code unseen;
    if (!fs::exists(scans / firstPage.toStdString(), unseen)) {
      pdfs << QString::fromStdString(pdf.string());
      continue;
    }
    // The page names come from the PDF's stem, so a copy under a new name is enough to move them.
    // With a clock reading of 1700, "scan.pdf" becomes "scan_1700.pdf". The stamp and extension
    // are passed as the ending, apart from the stem.
    VESKAR_GCC12_STRING_COPY_BEGIN
    const std::string fresh = store::fitFileName(stem.toStdString(), "_" + std::to_string(hooks.nowMicros()) +
                                                                         pdf.extension().string());
    VESKAR_GCC12_STRING_COPY_END
    try {
      // Thrown so that a missing temporary folder takes the same way out as a failed copy: a log
      // line and an empty result for the whole batch, before any dialog is open.
      if (!staging->isValid()) throw std::runtime_error("no temporary folder");
      const fs::path copy = fs::path(staging->path().toStdString()) / fresh;
      fs::copy_file(pdf, copy);
      pdfs << QString::fromStdString(copy.string());
    } catch (const std::exception& e) {
      AppLogger::warning(std::string("Failed to copy scanned papers into secure storage: ") + e.what());
      done(std::nullopt);
      return;
    }
  }
  // The progress dialog: a click outside does not close it.
  auto counter = std::make_shared<QPointer<QLabel>>();
  // The label is made inside the builder, while the page callback below needs it later. The shared
  // holder links the two, and its inner QPointer turns null when the dialog's widgets go.
  QPointer<kit::AppDialogRoute> dialog = kit::showAppDialog<bool>(
      screen,
      [counter](const kit::DialogCloser<bool>&) {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("pdfProgressDialog"));
        body->setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(28, 24, 28, 24);
        layout->setSpacing(10);
        layout->addWidget(new kit::BusyRing(36, body), 0, Qt::AlignHCenter);
        auto* title = textLabel(QStringLiteral("جارٍ تجهيز صفحات الماسح الضوئي"), 15, QFont::DemiBold);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        auto* count = textLabel(QStringLiteral("0 صفحة"), 12);
        count->setObjectName(QStringLiteral("pdfPageCounter"));
        count->setAlignment(Qt::AlignCenter);
        layout->addWidget(count);
        *counter = count;
        return body;
      },
      {}, false);
  if (dialog) {
    // Leaving the screen takes the progress dialog along. The dialog is the connection's context,
    // so the connection ends if the dialog goes first.
    QObject::connect(screen.data(), &ExamCorrectionScreen::closed, dialog.data(), [dialog] {
      if (dialog) dialog->dismiss();
    });
  }
  // A PDF left out or read in part is told once the expansion has ended, with the others.
  auto future = omr::ScannedPdfExpander::expand(
      pdfs, QString::fromStdString(scans.string()),
      [counter](int pages, const QString&) {
        // The dialog may be gone while pages are still being written, so the label is tested for
        // each report.
        if (*counter) (*counter)->setText(QString::fromStdString(countedNoun(pages, nouns::page)));
      },
      screen.data(), [notes](const QString& message) { notes->unread << message; });
  // `staging` is not used in the callback, but capturing it is what keeps the temporary folder
  // alive: QTemporaryDir deletes its folder when the last owner goes, and the renamed copies must
  // stay readable until the expansion ends.
  whenFinished(screen.data(), future,
               [screen, dialog, scans, done, staging, imagesCopied, notes](QFuture<QStringList> finished) {
                 // Closed before the result is looked at, so that success and failure both take
                 // the dialog down, and before `done` can open a message.
                 if (dialog) dialog->finish(std::any(true));
                 QStringList pages;
                 if (!resultOf(finished, pages)) {
                   AppLogger::warning("Failed to copy scanned papers into secure storage: the PDF pages "
                                      "could not be written");
                   done(std::nullopt);
                   return;
                 }
                 // PDFs alone that give 0 pages set this and stop the scan. If three images of the
                 // batch were copied already, 0 pages leaves it false, and the scan goes on with
                 // the images.
                 notes->nothingRead = !imagesCopied && pages.isEmpty();
                 if (screen) done(scans);
               });
}

// Copies the images and expands the PDFs into the exam's scans folder; `done` gets the
// scans folder, or none when nothing could be brought in. The images are copied on the
// worker pool: a batch read from a slow stick takes seconds, and the window stays drawn.
void ingestImageFiles(const Screen& screen, ScannablePaths paths, ScanIngestShared notes,
                      std::function<void(std::optional<fs::path>)> done) {
  // `done` is called with no folder when there is no active school, when the scans folder cannot
  // be had, or when copying fails. Callers then scan the source folder. The images go first and
  // the PDFs follow from the copy's callback.
  const auto& hooks = screen->hooks();
  // The hook itself may be unset, which counts as no active school.
  const auto school = hooks.activeSchool ? hooks.activeSchool() : std::nullopt;
  if (!school) {
    done(std::nullopt);
    return;
  }
  fs::path scans;
  try {
    // Obtaining the folder may throw; caught here, it ends like a missing school, with a log line.
    scans = hooks.scansDir(*school, screen->args().exam);
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Failed to copy scanned papers into secure storage: ") + e.what());
    done(std::nullopt);
    return;
  }
  // Only PDFs: their expansion opens its dialog at once and runs on the workers itself.
  if (paths.images.empty()) {
    if (paths.pdfs.empty())
      done(scans);
    else
      expandScannedPdfs(screen, std::move(paths.pdfs), scans, false, std::move(notes), std::move(done));
    return;
  }
  // A name taken already gets a time stamp, one apart from file to file.
  const std::int64_t stamp = hooks.nowMicros();
  // The job works on its own copies of the paths and touches no widget, since it runs off the
  // window's thread. It returns the error text instead of throwing, and an empty string means that
  // all images were copied.
  auto copies = runOnWorkers([images = std::move(paths.images), scans, stamp]() -> std::string {
    try {
      std::int64_t next = stamp;
      // The files are copied one after another, so a later one sees the names taken by earlier
      // ones. From a stamp of 500, two files called "scan.png" out of different folders, into an
      // empty scans folder, become "scan.png" and "scan_501.png". The stamp moves on even when it
      // is not used, and copy_options::none makes the copy fail rather than overwrite.
      for (const auto& image : images)
        fs::copy_file(image, uniqueDestPath(scans, image.filename().string(), next++),
                      fs::copy_options::none);
      return {};
    } catch (const std::exception& e) {
      return e.what();
    }
  });
  // The callback is mutable because it moves its captured PDF list and notes on to the expansion.
  whenFinished(
      screen.data(), copies,
      [screen, pdfs = std::move(paths.pdfs), scans, notes, done](QFuture<std::string> copied) mutable {
        const std::string failure = copied.result();
        // One failed image ends the batch: the PDFs are not expanded, and `done` gets no folder.
        if (!failure.empty()) {
          AppLogger::warning(std::string("Failed to copy scanned papers into secure storage: ") + failure);
          done(std::nullopt);
        } else if (pdfs.empty()) {
          done(scans);
        } else {
          // `true` records that images are in place, so PDFs without pages do not stop the scan.
          expandScannedPdfs(screen, std::move(pdfs), scans, true, std::move(notes), std::move(done));
        }
      });
}

// Scans a picked or dropped folder: its direct images and PDFs copied into the scans
// folder, else the folder itself. Pictures of formats the scan does not read are told of;
// a folder of nothing but those is not scanned.
void ingestPickedFolder(const Screen& screen, const fs::path& folder) {
  ScannablePaths paths;
  auto notes = std::make_shared<ScanIngestNotes>();
  // A folder that cannot be listed is still handed on as it is, with empty notes, so the scan
  // itself meets the problem.
  try {
    paths = splitScannablePaths(directFiles(folder));
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Failed to list picked folder for ingest: ") + e.what());
    scanAfterIngest(screen, notes, folder);
    return;
  }
  if (const QString unread = unreadPicturesMessage(paths.unreadPictures); !unread.isEmpty()) {
    notes->unread << unread;
    // empty() does not count the unread pictures. Two .tif files alone make this true, and the
    // scan is dropped after the message; with one .png beside them it is false, and the scan
    // follows the message.
    notes->nothingRead = paths.empty();
  }
  // Also reached by a folder with no picture or PDF at all. Nothing is noted then, so the folder
  // itself goes to the scan.
  if (paths.empty()) {
    scanAfterIngest(screen, notes, folder);
    return;
  }
  ingestImageFiles(screen, std::move(paths), notes, [screen, notes, folder](std::optional<fs::path> scans) {
    scanAfterIngest(screen, notes, scans ? *scans : folder);
  });
}

// Checks the folder first and scans at once when there is nothing to report; otherwise the user
// decides. The screen is tested after the check, after the dialog and after the scan, since it may
// close during any of these waits.
void scanWithPreflight(const Screen& screen, const std::string& folder) {
  whenFinished(screen.data(), screen->controller()->preflightCheck(folder),
               [screen, folder](QFuture<correction::ValidationReport> done) {
                 if (!correctionFlowsShown(screen)) return;
                 correction::ValidationReport report;
                 // The return value is not used: if the check threw, the report stays as default
                 // built and the flow goes on with that.
                 resultOf(done, report);
                 auto scan = [screen, folder] {
                   if (!correctionFlowsShown(screen)) return;
                   whenFinished(screen.data(), screen->controller()->scanFolder(folder),
                                [screen](QFuture<void>) {
                                  // No count is passed, so the announcement speaks of all the
                                  // papers of this first scan.
                                  if (correctionFlowsShown(screen))
                                    announceScanOutcome(*screen, std::nullopt);
                                });
                 };
                 if (!report.hasIssues()) {
                   scan();
                   return;
                 }
                 kit::showScanPreflightDialog(screen, report, [scan](bool go) {
                   if (go) scan();
                 });
               });
}

// Null stands for both no controller and no selected paper, so the flows need one test. The
// pointer leads into the controller's state: do not keep it past a dialog, as the list may change
// meanwhile.
const model::ScannedPaper* selected(ExamCorrectionScreen& screen) {
  return screen.controller() ? screen.controller()->state().selectedPaper() : nullptr;
}

} // namespace

ScannablePaths splitScannablePaths(const std::vector<fs::path>& paths) {
  ScannablePaths out;
  for (const auto& path : paths) {
    // The extension alone decides; the file is not opened. "A.JPG" and "a.jpg" are both images,
    // and an unknown extension is dropped without a note.
    const std::string ext = lower(path.extension().string());
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
      out.images.push_back(path);
    } else if (ext == ".pdf") {
      out.pdfs.push_back(path);
    } else if (!correctionFlowsPictureFormat(ext).isEmpty()) {
      out.unreadPictures.push_back(path);
    }
  }
  // Plain comparison of UTF-16 units, with no sense of numbers: "page10.pdf" comes before
  // "page2.pdf".
  std::sort(out.pdfs.begin(), out.pdfs.end(),
            [](const fs::path& a, const fs::path& b) { return a.u16string() < b.u16string(); });
  return out;
}

QString unreadPicturesMessage(const std::vector<fs::path>& pictures) {
  if (pictures.empty()) return {};
  QStringList formats;
  // Formats are listed once, in the order first met, while the count covers all pictures. For
  // a.tif, b.tiff and c.bmp the message says three pictures and names TIFF or BMP.
  for (const auto& picture : pictures) {
    const QString format = correctionFlowsPictureFormat(lower(picture.extension().string()));
    if (!formats.contains(format)) formats << format;
  }
  // The noun's forms for Arabic counting: one, a pair, the plural for small numbers, and the
  // singular that follows larger ones. The last is the pair in its oblique case.
  static const ArabicNoun picture{"صورة واحدة", "صورتان", "صور", "صورة", "", "صورتين"};
  return QStringLiteral("لم تُقرأ %1 بصيغة %2: يقرأ البرنامج صور الأوراق بصيغة PNG أو JPEG، أو ملف PDF من "
                        "الماسح الضوئي. احفظها بإحدى هذه الصيغ، ثم أضفها مرة أخرى.")
      .arg(QString::fromStdString(countedNoun(static_cast<std::int64_t>(pictures.size()), picture)),
           formats.join(QStringLiteral(" أو ")));
}

// With micros 42, "p1.jpg" stays as it is when free and otherwise becomes "p1_42.jpg". The stamped
// name is not looked up again, so callers must pass a different number for each file of a batch.
fs::path uniqueDestPath(const fs::path& directory, const std::string& fileName, std::int64_t micros) {
  const fs::path plain = directory / fileName;
  if (!fs::exists(plain)) return plain;
  const fs::path name(fileName);
  // A name near the file system's limit is cut between two letters to take its number.
  VESKAR_GCC12_STRING_COPY_BEGIN
  return directory /
         store::fitFileName(name.stem().string(), "_" + std::to_string(micros) + name.extension().string());
  VESKAR_GCC12_STRING_COPY_END
}

void handleDroppedPaths(ExamCorrectionScreen& screen, const std::vector<fs::path>& paths) {
  if (paths.empty()) return;
  Screen s(&screen);
  // The first folder found takes the whole drop: with a folder and three images dropped together,
  // the folder is read and the loose images are left out.
  for (const auto& path : paths) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      ingestPickedFolder(s, path);
      return;
    }
  }
  std::vector<fs::path> files;
  for (const auto& path : paths) {
    std::error_code error;
    // The error_code overload answers false for a path that cannot be examined, so such a path is
    // skipped instead of throwing out of the drop.
    if (fs::is_regular_file(path, error)) files.push_back(path);
  }
  ScannablePaths scannable = splitScannablePaths(files);
  auto notes = std::make_shared<ScanIngestNotes>();
  if (const QString unread = unreadPicturesMessage(scannable.unreadPictures); !unread.isEmpty())
    notes->unread << unread;
  // Nothing to copy has two endings: pictures in an unread format get the message naming it, and
  // anything else, such as a .txt file, gets a hint of what to drop. Both return, so nothingRead
  // need not be set here.
  if (scannable.empty()) {
    if (!notes->unread.isEmpty()) {
      kit::showRefusal(s, notes->unread.join(QLatin1Char('\n')), QStringLiteral("تنبيه"));
      return;
    }
    kit::AppToast::showWarning(
        QStringLiteral("أفلت مجلد الأوراق الممسوحة، أو صورًا بصيغة PNG/JPG، أو ملف PDF من الماسح الضوئي"));
    return;
  }
  // Taken before the paths are moved away on the next statement. One of the two lists has an
  // entry, since the empty case returned above, so front() is valid.
  const fs::path fallback =
      (scannable.images.empty() ? scannable.pdfs.front() : scannable.images.front()).parent_path();
  ingestImageFiles(s, std::move(scannable), notes, [s, notes, fallback](std::optional<fs::path> scans) {
    scanAfterIngest(s, notes, scans ? *scans : fallback);
  });
}

// Confirms, lets the user pick a folder, then treats it like a dropped one.
void pickFolderAndScan(ExamCorrectionScreen& screen, const std::optional<std::string>& defaultDir) {
  Screen s(&screen);
  kit::ConfirmDialog::show(
      &screen, QStringLiteral("تصحيح الامتحان"),
      QStringLiteral(
          "أي مجلد تريد تصحيحه لهذا الامتحان؟\nاختر مجلدًا يحتوي على أوراق الطلاب الممسوحة — صورًا أو "
          "ملف PDF من الماسح الضوئي. سيتم نسخها إلى مجلد الامتحان الخاص قبل بدء التصحيح."),
      [s, defaultDir](std::optional<bool> answer) {
        if (!answer || !*answer || !correctionFlowsShown(s)) return;
        const auto folder = s->hooks().pickFolder(s, defaultDir);
        // Tested again because the screen may have closed while the picker was open.
        if (!folder || !correctionFlowsShown(s)) return;
        ingestPickedFolder(s, *folder);
      },
      QStringLiteral("إلغاء"), QStringLiteral("اختيار المجلد"), false);
}

// The number of papers read so far chooses the way: with none, the folder is checked and scanned
// in full; with one or more, the addition runs without the check. If 30 were read and 4 are new,
// the announcement speaks of 4.
void scanOrAppend(ExamCorrectionScreen& screen, const std::string& folder) {
  Screen s(&screen);
  auto* controller = screen.controller();
  if (controller == nullptr) return;
  if (controller->scannedPaperCount() < 1) {
    scanWithPreflight(s, folder);
    return;
  }
  whenFinished(&screen, controller->incrementalScan(folder), [s](QFuture<void>) {
    if (correctionFlowsShown(s)) announceScanOutcome(*s, s->controller()->lastAddedCount());
  });
}

void announceScanOutcome(ExamCorrectionScreen& screen, std::optional<int> added) {
  auto* controller = screen.controller();
  if (controller == nullptr) return;
  const auto& state = controller->state();
  // With no papers there is nothing to announce, and the flow ends without a toast.
  if (!state.hasPapers()) return;
  const int issues = ExamCorrectionScreen::reviewQueueCount(state);
  static const ArabicNoun newPaper{"ورقة جديدة واحدة", "ورقتان جديدتان", "أوراق جديدة", "ورقة جديدة", "",
                                   "ورقتين جديدتين"};
  // `added` picks the number: the new papers after an addition, the whole list after a first scan.
  // The oblique case is asked for because the noun follows "correction of" in the sentence.
  const QString description = QString::fromStdString(
      added ? countedNoun(*added, newPaper, ArabicCase::oblique)
            : countedNoun(static_cast<std::int64_t>(state.papers.size()), nouns::paper, ArabicCase::oblique));
  if (issues > 0) {
    // The toast's button can be pressed after the screen has gone, so it holds a QPointer and
    // tests it on the press.
    Screen s(&screen);
    kit::AppToast::showAction(
        QStringLiteral("تم تصحيح %1 — %2 منها تحتاج مراجعة").arg(description).arg(issues),
        QStringLiteral("المراجعة"), [s] {
          if (correctionFlowsShown(s)) s->openReviewQueue();
        });
  } else {
    kit::AppToast::showSuccess(QStringLiteral("تم تصحيح %1 — لا شيء يحتاج مراجعة").arg(description));
  }
}

void rescanFlow(ExamCorrectionScreen& screen) {
  Screen s(&screen);
  kit::ConfirmDialog::show(
      &screen, QStringLiteral("إعادة التصحيح من البداية"),
      QStringLiteral(
          "سيُعاد قراءة وتصحيح كل ورقة من جديد، ويُستبدل التصحيح المحفوظ لهذا الامتحان (تُفقد التعديلات "
          "اليدوية). لا يمكن التراجع."),
      [s](std::optional<bool> answer) {
        // The rescan is started and not waited for here, so this flow shows no message of its own
        // at the end.
        if (answer && *answer && correctionFlowsShown(s)) s->controller()->rescan();
      },
      QStringLiteral("إلغاء"), QStringLiteral("إعادة التصحيح"), true);
}

void designateKeyFlow(ExamCorrectionScreen& screen) {
  const model::ScannedPaper* paper = selected(screen);
  if (paper == nullptr) return;
  auto* controller = screen.controller();
  // The same command works as a switch: on a paper already set as the key it clears the setting at
  // once, without a question, and the toast says that the grades stay as they are.
  if (paper->isDesignatedKey) {
    controller->clearDesignatedKey();
    kit::AppToast::showInfo(QStringLiteral("أُلغي تعيين هذه الورقة كمفتاح — الدرجات كما هي"));
    return;
  }
  const model::ScannedPaper* active = controller->activeKeyPaper();
  // Papers are compared by image path. If the active key is this very paper, nothing is replaced,
  // and the shorter wording is used.
  const bool replaces = active != nullptr && active->filePath != paper->filePath;
  Screen s(&screen);
  kit::ConfirmDialog::show(
      &screen, QStringLiteral("تعيين كمفتاح الإجابة"),
      replaces
          ? QStringLiteral("ستُعتمد إجابات هذه الورقة كمفتاح بدلاً من الورقة الحالية، وسيُعاد تصحيح كل الأوراق "
                           "على أساسها.")
          : QStringLiteral("ستُعتمد إجابات هذه الورقة كمفتاح، وسيُعاد تصحيح كل الأوراق على أساسها."),
      [s](std::optional<bool> answer) {
        if (!answer || !*answer || !correctionFlowsShown(s)) return;
        auto* c = s->controller();
        // False means that the paper was not accepted as the key, which the message puts down to
        // no readable shaded answers.
        if (c->designateAsKey(c->state().safeIndex())) {
          kit::AppToast::showSuccess(QStringLiteral("تم اعتماد هذه الورقة كمفتاح وأُعيد تصحيح الأوراق"));
        } else {
          kit::showRefusal(s,
                           QStringLiteral("لا يمكن اعتماد هذه الورقة — لا توجد إجابات مظللة مقروءة عليها"));
        }
      },
      QStringLiteral("إلغاء"), QStringLiteral("تعيين"), false);
}

void editPaperNoteFlow(ExamCorrectionScreen& screen) {
  const model::ScannedPaper* paper = selected(screen);
  if (paper == nullptr) return;
  Screen s(&screen);
  // An empty optional leaves the note alone. An empty text is still an answer and is passed on as
  // the new note.
  editPaperNote(&screen, paper->note, [s](std::optional<std::string> text) {
    if (text && correctionFlowsShown(s))
      s->controller()->setPaperNote(s->controller()->state().safeIndex(), *text);
  });
}

void rotatePaperFlow(ExamCorrectionScreen& screen) {
  if (selected(screen) == nullptr) return;
  Screen s(&screen);
  pickRotateDegrees(&screen, [s](std::optional<int> degrees) {
    if (!degrees || !correctionFlowsShown(s)) return;
    auto* c = s->controller();
    // The index is read once the angle is chosen, not when the picker opens. Success shows no
    // message here; a false result or an exception gives the refusal.
    whenFinished(s.data(), c->rotatePaper(c->state().safeIndex(), *degrees), [s](QFuture<bool> done) {
      bool ok = false;
      resultOf(done, ok);
      if (!ok && correctionFlowsShown(s)) kit::showRefusal(s, QStringLiteral("تعذر تدوير الورقة"));
    });
  });
}

// Accepts null and answers false, so a caller can pass the selected paper without a test of its
// own.
bool paperMayNeedRotate(const model::ScannedPaper* paper) {
  if (paper == nullptr) return false;
  return paper->detection.status == model::ProcessingStatus::failed ||
         model::ScannedPaperStatus::needsReview(*paper) || paper->wasMirrored() || paper->wasRotated();
}

void reprocessFlow(ExamCorrectionScreen& screen) {
  if (selected(screen) == nullptr) return;
  Screen s(&screen);
  // Shown before the work starts, as reading the image again takes a while and the result comes
  // later.
  kit::AppToast::showInfo(QStringLiteral("جاري إعادة كشف الورقة..."));
  auto* c = screen.controller();
  whenFinished(&screen, c->reprocessPaper(c->state().safeIndex()), [s](QFuture<bool> done) {
    bool ok = false;
    // Read before the screen is tested, so a failure is logged even when the page has closed and
    // no message can be shown.
    resultOf(done, ok);
    if (!correctionFlowsShown(s)) return;
    if (ok) {
      kit::AppToast::showSuccess(QStringLiteral("تمت إعادة كشف الورقة"));
    } else {
      kit::showRefusal(s, QStringLiteral("تعذّرت إعادة كشف الورقة"));
    }
  });
}

void confirmDeletePaperFlow(ExamCorrectionScreen& screen) {
  const model::ScannedPaper* paper = selected(screen);
  if (paper == nullptr) return;
  Screen s(&screen);
  // A copy of the path, because `paper` points into a list that may change before the user
  // answers.
  const std::string path = paper->filePath;
  confirmDeletePaper(&screen, paper, [s, path](bool yes) {
    if (!yes || !correctionFlowsShown(s)) return;
    auto* c = s->controller();
    // The paper is found again by its image: the list may have changed meanwhile.
    const auto& papers = c->state().papers;
    // If no paper has that path any more, nothing is deleted. The loop returns right after
    // deleting, as `papers` refers to the very list that the call changes.
    for (size_t i = 0; i < papers.size(); ++i) {
      if (papers[i].filePath == path) {
        c->deletePaper(static_cast<int>(i));
        return;
      }
    }
  });
}

// The number in the question is counted when the dialog is built. The controller is fetched again
// after the answer instead of being captured, as it may have gone by then.
void deleteCorrectionFlow(ExamCorrectionScreen& screen) {
  auto* controller = screen.controller();
  if (controller == nullptr) return;
  Screen s(&screen);
  kit::ConfirmDialog::show(
      &screen, QStringLiteral("حذف نتيجة التصحيح؟"),
      QStringLiteral("سيتم حذف %1 مع كل الروابط والتعديلات اليدوية ودرجات المراجعة. لا يمكن التراجع."
                     "\n\nلن يتأثر الامتحان ولا مفتاح الإجابة ولا أوراق الطباعة.")
          .arg(
              QString::fromStdString(countedNoun(static_cast<std::int64_t>(controller->state().papers.size()),
                                                 nouns::correctedPaper, ArabicCase::oblique))),
      [s](std::optional<bool> answer) {
        if (!answer || !*answer || !correctionFlowsShown(s)) return;
        if (s->controller()->deleteSavedCorrection()) {
          kit::AppToast::showSuccess(QStringLiteral("تم حذف نتيجة التصحيح"));
          // Leaves the screen only when the deletion worked; after a failure the user stays on the
          // page with the refusal.
          s->back();
        } else {
          kit::showRefusal(s, QStringLiteral("تعذر حذف النتيجة"));
        }
      },
      QStringLiteral("إلغاء"), QStringLiteral("حذف النتيجة"), true);
}

// `done` may be empty, hence the tests before the calls. It gets false alike for a cancelled
// picker, a screen that has closed and a failed reading.
void pickImageAndRescan(ExamCorrectionScreen& screen, int index, std::function<void(bool)> done) {
  Screen s(&screen);
  // An unset hook counts as a cancelled pick.
  const auto file = screen.hooks().pickImage ? screen.hooks().pickImage(&screen) : std::nullopt;
  if (!file || !correctionFlowsShown(s)) {
    if (done) done(false);
    return;
  }
  whenFinished(&screen, screen.controller()->rescanPaperWithFile(index, *file),
               [done](QFuture<bool> finished) {
                 bool ok = false;
                 resultOf(finished, ok);
                 if (done) done(ok);
               });
}

} // namespace veskar::review
