// The paper view through its widgets: the score overlay over a painted sheet, zoom by
// wheel and buttons, pan, tap-to-edit, the failed view and the choice of body.
#include "paper_fixture.h"
#include "review_fixture.h"

#include "review/paper_geometry.h"
#include "review/services/page_image_decoder.h"
#include "review/ui/correction_paper_detail.h"
#include "review/ui/edit_hint.h"
#include "review/ui/zoom_controls.h"
#include "support/painted_colour.h"

#include "support/temp_folder.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::testing;
using B = model::BubbleStatus;

namespace {

class PaperView : public ReviewTest {
protected:
  PaperFixture fixture;

  // A scored paper: q1 right, q2 wrong (D for B), q3 blank, q4 ambiguous, q7 right.
  model::ScannedPaper scoredPaper(bool scored = true) const {
    auto paper = fixture.paper({{"mc-0", {B::filled, B::empty, B::empty, B::empty}},
                                {"mc-1", {B::empty, B::empty, B::empty, B::filled}},
                                {"mc-3", {B::empty, B::ambiguous, B::empty, B::empty}},
                                {"tf-0", {B::filled, B::empty}}},
                               scored);
    paper.detection.processedImageBytes = fixture.sheetBytes({{"mc-0", {0}}, {"mc-1", {3}}, {"tf-0", {0}}});
    return paper;
  }

  CorrectionPaperDetail* show(CorrectionPaperDetail::Inputs inputs, QSize size = {620, 877}) {
    resizeWindow(size.width(), size.height());
    auto* layout = window()->layout() ? window()->layout() : new QVBoxLayout(window());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* detail = new CorrectionPaperDetail(std::move(inputs), window());
    layout->addWidget(detail);
    QApplication::processEvents();
    return detail;
  }

  CorrectionPaperDetail::Inputs inputsOf(model::ScannedPaper paper, bool editMode = false,
                                         BubbleTapFn tap = {}) {
    return {std::move(paper), fixture.paperTemplate, editMode, std::move(tap), {}, {}};
  }

  // The view position of a question's option (0 for the first label) and its drawn radius.
  QPointF bubbleAt(const InteractivePaperView* view, int question, int option,
                   double* radius = nullptr) const {
    const auto& t = fixture.paperTemplate;
    const int col = fixture.columnOf(question, option);
    const QRectF box = view->pageBox();
    const double s = pageScale(t, box.width());
    QPointF at;
    forEachBubble(t, s, [&](const BubbleSpot& spot) {
      if (spot.section->startQuestion + spot.row == question && spot.col == col &&
          spot.section->sectionType != "flag") {
        at = QPointF(spot.cx, spot.cy);
        if (radius) *radius = spot.radius;
      }
    });
    return view->viewMatrix().map(box.topLeft() + at);
  }

  static bool near(QColor a, QRgb b, int tolerance = 48) {
    const QColor c = QColor::fromRgba(b);
    return std::abs(a.red() - c.red()) <= tolerance && std::abs(a.green() - c.green()) <= tolerance &&
           std::abs(a.blue() - c.blue()) <= tolerance;
  }
};

TEST_F(PaperView, ScoredPaperRingsSitOnThePrintedBubbles) {
  for (const bool dark : {false, true}) {
    useTheme(dark);
    auto* detail = show(inputsOf(scoredPaper()));
    ASSERT_EQ(detail->body(), CorrectionPaperDetail::Body::interactive);
    saveScreen(shot(window()), QString("paper-view-scored-%1.png").arg(dark ? "dark" : "light"));
    delete detail;
    flush();
  }
}

TEST_F(PaperView, OverlayProbes) {
  struct Probe {
    const char* what;
    bool scored;
    int question;
    int option;
    double offset; // from the drawn radius, in page-box pixels
    QRgb colour;
    bool expected = true;
  };
  const Probe probes[] = {
      {"right mark: green ring", true, 1, 0, 0, 0xFF4CAF50},
      {"... inside the teal key ring", true, 1, 0, 2.1, 0xFF00BFA5},
      {"wrong mark: red ring", true, 2, 3, 0, 0xFFF44336},
      {"... and teal on the key option", true, 2, 1, 2.0, 0xFF00BFA5},
      {"ambiguous bubble: orange ring", true, 4, 1, 0, 0xFFFF9800},
      {"no score: blue-grey ring", false, 1, 0, 0, 0xFF607D8B},
      {"... without a key ring", false, 1, 0, 2.1, 0xFF00BFA5, false},
  };
  for (const auto& probe : probes) {
    auto* detail = show(inputsOf(scoredPaper(probe.scored)), {620, 877});
    auto* view = detail->interactiveView();
    ASSERT_NE(view, nullptr);
    // Zoomed 8 times on the bubble so that the rings are wide.
    double radius = 0;
    const QPointF p = bubbleAt(view, probe.question, probe.option, &radius);
    const QPointF c(view->width() / 2.0, view->height() / 2.0);
    view->setViewMatrix(QTransform::fromTranslate(-p.x(), -p.y()) * QTransform::fromScale(8, 8) *
                        QTransform::fromTranslate(c.x(), c.y()));
    const QImage image = view->grab().toImage();
    const QColor pixel = image.pixelColor((c + QPointF((radius + probe.offset) * 8, 0)).toPoint());
    EXPECT_EQ(near(pixel, probe.colour, probe.expected ? 48 : 30), probe.expected)
        << probe.what << " " << pixel.name().toStdString();
    delete detail;
    flush();
  }
}

// The zoom buttons stand inside the paper at every height it is given: a view too low
// for their column (the results in a low, wide window) has them in a row, and a taller
// one has the column again.
TEST_F(PaperView, TheZoomButtonsStayInsideALowPaper) {
  auto* detail = show(inputsOf(scoredPaper()));
  auto* view = detail->interactiveView();
  auto* controls = view->zoomControls();
  for (const auto& [size, across] : {std::pair{QSize(342, 400), false}, std::pair{QSize(342, 121), true},
                                     std::pair{QSize(200, 60), true}, std::pair{QSize(342, 300), false}}) {
    SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
    view->resize(size);
    EXPECT_TRUE(view->rect().contains(controls->geometry()));
    EXPECT_EQ(controls->width() > controls->height(), across);
  }
  QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
  settle(window());
  EXPECT_GT(view->scale(), 1.0);
}

TEST_F(PaperView, ZoomByButtonsAndWheelAndPanByDrag) {
  auto* detail = show(inputsOf(scoredPaper()));
  auto* view = detail->interactiveView();
  auto* controls = view->zoomControls();
  // Scale 1: only zooming in is offered, even after a pan.
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(view, QPoint(140, 160));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(140, 160));
  EXPECT_EQ(view->viewMatrix().dx(), 40);
  EXPECT_EQ(view->viewMatrix().dy(), 60);
  EXPECT_DOUBLE_EQ(view->scale(), 1.0);
  EXPECT_TRUE(controls->zoomInButton()->isEnabled());
  EXPECT_FALSE(controls->zoomOutButton()->isEnabled());
  EXPECT_FALSE(controls->resetButton()->isEnabled());

  // From 5, zoom in reaches 8 and disables itself; another request changes nothing.
  view->setViewMatrix(QTransform::fromScale(5, 5));
  const QPointF centre(view->width() / 2.0, view->height() / 2.0);
  const QPointF under = view->viewMatrix().inverted().map(centre);
  QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
  EXPECT_EQ(view->animation()->state(), QAbstractAnimation::Running);
  settle(window());
  EXPECT_DOUBLE_EQ(view->scale(), 8.0);
  EXPECT_LT(QLineF(view->viewMatrix().map(under), centre).length(), 1e-6) << "the centre point stays";
  EXPECT_FALSE(controls->zoomInButton()->isEnabled());
  const QTransform at8 = view->viewMatrix();
  view->zoomBy(InteractivePaperView::kZoomInFactor);
  EXPECT_EQ(view->animation()->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(view->viewMatrix(), at8);

  // Reset goes back to no zoom and no pan.
  QTest::mouseClick(controls->resetButton(), Qt::LeftButton);
  settle(window());
  EXPECT_TRUE(view->viewMatrix().isIdentity());
  EXPECT_FALSE(controls->resetButton()->isEnabled());

  // The wheel zooms in around the pointer, never below 1 or above 8.
  QWheelEvent up(QPointF(200, 300), view->mapToGlobal(QPointF(200, 300)), {}, {0, 120}, Qt::NoButton, {},
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &up);
  EXPECT_GT(view->scale(), 1.0);
  EXPECT_LT(QLineF(view->viewMatrix().map(QPointF(200, 300)), QPointF(200, 300)).length(), 1e-6);
  for (int i = 0; i < 20; ++i) {
    QWheelEvent down(QPointF(200, 300), view->mapToGlobal(QPointF(200, 300)), {}, {0, -120}, Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &down);
  }
  EXPECT_DOUBLE_EQ(view->scale(), 1.0);
}

// The zoom buttons from the keys: Space on "تكبير" up to 8 times disables it under the
// focus, and the panel keeps the keys (the next Space zooms nothing out, the next Tab
// reaches "تصغير"); "ملء الشاشة" back at 1 keeps them in the panel as well.
TEST_F(PaperView, ZoomButtonsKeepTheKeysAtTheirBounds) {
  auto* detail = show(inputsOf(scoredPaper()));
  auto* view = detail->interactiveView();
  ZoomControls* controls = view->zoomControls();
  const auto focused = [&] { return window()->focusWidget(); };
  const auto press = [&] {
    QTest::keyClick(focused(), Qt::Key_Space);
    settle(window());
  };
  controls->zoomInButton()->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 8 && view->scale() < 8.0; ++i)
    press();
  ASSERT_DOUBLE_EQ(view->scale(), 8.0);
  EXPECT_FALSE(controls->zoomInButton()->isEnabled());
  EXPECT_EQ(focused(), controls) << "the keys stay in the panel, not on تصغير";
  press();
  EXPECT_DOUBLE_EQ(view->scale(), 8.0) << "the next Space zooms nothing out";
  QTest::keyClick(focused(), Qt::Key_Tab);
  EXPECT_EQ(focused(), controls->zoomOutButton());

  controls->resetButton()->setFocus(Qt::TabFocusReason);
  press();
  ASSERT_DOUBLE_EQ(view->scale(), 1.0);
  EXPECT_FALSE(controls->resetButton()->isEnabled());
  EXPECT_EQ(focused(), controls) << "at 1 the keys stay in the panel";
  QTest::keyClick(focused(), Qt::Key_Tab);
  EXPECT_EQ(focused(), controls->zoomInButton());
}

TEST_F(PaperView, TapOnABubbleInEditModeOnly) {
  std::vector<correction::TappedBubble> taps;
  auto* detail =
      show(inputsOf(scoredPaper(), true, [&](const correction::TappedBubble& t) { taps.push_back(t); }));
  auto* view = detail->interactiveView();
  EXPECT_EQ(view->accessibleName(), InteractivePaperView::kLabel);
  EXPECT_EQ(view->accessibleDescription(), InteractivePaperView::kEditHint);
  view->setViewMatrix(QTransform::fromScale(2, 2) * QTransform::fromTranslate(-150, -300));
  QTest::mouseClick(view, Qt::LeftButton, {}, bubbleAt(view, 3, 2).toPoint());
  ASSERT_EQ(taps.size(), 1u);
  const int col = fixture.columnOf(3, 2);
  EXPECT_EQ(taps[0], (correction::TappedBubble{"mc", 3, col, "ج"}));
  // A press dragged away is a pan, not a tap.
  const QPoint from = bubbleAt(view, 1, 0).toPoint();
  QTest::mousePress(view, Qt::LeftButton, {}, from);
  QTest::mouseMove(view, from + QPoint(30, 0));
  QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(30, 0));
  EXPECT_EQ(taps.size(), 1u);

  // Outside edit mode taps do nothing and only the label is announced.
  auto inputs = detail->inputs();
  inputs.editMode = false;
  detail->setInputs(inputs);
  EXPECT_EQ(detail->interactiveView(), view) << "the same page keeps its view";
  QTest::mouseClick(view, Qt::LeftButton, {}, bubbleAt(view, 3, 2).toPoint());
  EXPECT_EQ(taps.size(), 1u);
  EXPECT_EQ(view->accessibleDescription(), QString());
}

// In edit mode the page is a stop of the keys: a ring marks the bubble they are on, from
// the first question needing a check; the arrows move it across the options and down the
// questions into the next section, Space or Return sets it as a tap would, and a zoomed page
// follows it into view. Outside edit mode the page is no stop.
TEST_F(PaperView, TheKeysReachAndSetTheAnswersInEditMode) {
  std::vector<correction::TappedBubble> taps;
  auto* detail =
      show(inputsOf(scoredPaper(), true, [&](const correction::TappedBubble& t) { taps.push_back(t); }));
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  auto* view = detail->interactiveView();
  ASSERT_EQ(view->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  view->clearFocus();
  const QImage unfocused = view->grab().toImage();
  view->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(view->hasFocus());
  const auto at = [&] { return view->keyBubble().value_or(correction::TappedBubble{"none", 0, 0, ""}); };
  // Where the bubble of the keys stands in the view, and its drawn radius.
  double radius = 0;
  const auto keyPoint = [&] {
    QPointF point(-1, -1);
    const QRectF box = view->pageBox();
    forEachBubble(
        fixture.paperTemplate, pageScale(fixture.paperTemplate, box.width()), [&](const BubbleSpot& spot) {
          if (spot.section->sectionId == at().sectionId &&
              spot.section->startQuestion + spot.row == at().questionNumber && spot.col == at().optionIndex) {
            point = view->viewMatrix().map(box.topLeft() + QPointF(spot.cx, spot.cy));
            radius = spot.radius;
          }
        });
    return point;
  };
  EXPECT_EQ(at().sectionId, "mc");
  EXPECT_EQ(at().questionNumber, 4) << "the ambiguous question, the first needing a check";
  EXPECT_EQ(at().optionIndex, fixture.columnOf(4, 1)) << "on its doubtful mark, option ب";
  // Its ring, drawn only while the page has the keys.
  const QPointF centre = keyPoint();
  const QImage focused = view->grab().toImage();
  saveScreen(focused, "paper-view-keys.png");
  int changed = 0;
  for (int dy = -int(radius * 2); dy <= int(radius * 2); ++dy)
    for (int dx = -int(radius * 2); dx <= int(radius * 2); ++dx) {
      const QPoint p = centre.toPoint() + QPoint(dx, dy);
      if (focused.rect().contains(p) && focused.pixel(p) != unfocused.pixel(p)) ++changed;
    }
  EXPECT_GT(changed, int(radius * 4)) << "a ring round the bubble of the keys";

  const int start = at().optionIndex;
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_EQ(at().optionIndex, start - 1);
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(at().questionNumber, 3);
  QTest::keyClick(view, Qt::Key_Space);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], at()) << "what a tap on that bubble reports";
  for (int i = 0; i < 5; ++i)
    QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(at().optionIndex, 3) << "the row's last option holds";
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(at().sectionId, "tf") << "past the last question of a section, on to the next";
  EXPECT_EQ(at().questionNumber, 7);
  EXPECT_LE(at().optionIndex, 1) << "within the true/false options";
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[1], at());
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(at().sectionId, "mc");
  EXPECT_EQ(at().questionNumber, 6);

  // Zoomed far from it, the page brings the bubble of the keys into view.
  view->setViewMatrix(QTransform::fromScale(6, 6));
  QTest::keyClick(view, Qt::Key_Down);
  const QPointF shown = keyPoint();
  EXPECT_TRUE(QRectF(view->rect()).contains(shown)) << shown.x() << "," << shown.y();

  // Outside edit mode: no stop, and the keys set nothing.
  auto inputs = detail->inputs();
  inputs.editMode = false;
  detail->setInputs(inputs);
  EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(view->keyBubble().has_value());
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(taps.size(), 2u);
}

// A page whose template has no bubble takes the keys in edit mode and sets nothing.
TEST_F(PaperView, APageWithoutBubblesTakesTheKeysAndSetsNothing) {
  int taps = 0;
  InteractivePaperView view(
      QImage(), model::PaperTemplate{}, nullptr, true, [&](const correction::TappedBubble&) { ++taps; },
      window());
  view.resize(300, 400);
  view.show();
  view.setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(view.keyBubble().has_value());
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Space, Qt::Key_Return})
    QTest::keyClick(&view, key);
  EXPECT_EQ(taps, 0);
  view.grab(); // paints without a bubble of the keys
}

TEST_F(PaperView, FailedViewReasonsAndOneRescanAtATime) {
  using model::ProcessingErrorType;
  std::vector<model::ProcessingError> five;
  for (int i = 1; i <= 5; ++i)
    five.push_back({ProcessingErrorType::imageQualityTooLow, "error " + std::to_string(i), {}});
  EXPECT_EQ(FailedView::reasonLines(five, 0), (QStringList{"• error 1", "• error 2", "• error 3"}));
  auto withMarks = five;
  withMarks.push_back({ProcessingErrorType::registrationMarksNotFound, "marks", {}});
  EXPECT_EQ(FailedView::reasonLines(withMarks, 2),
            QStringList{"لم يتم العثور على علامات التسجيل (وجدنا 2/4). الورقة غالبًا مقرّبة جدًا أو غير مؤطّرة "
                        "بالكامل."});

  // A page with neither preview nor scan file: the failed view.
  auto paper = fixture.paper({});
  paper.detection.status = model::ProcessingStatus::failed;
  paper.detection.errors = withMarks;
  paper.detection.metrics.registrationMarksFound = 2;
  int calls = 0;
  std::function<void(bool)> pending;
  auto inputs = inputsOf(paper);
  inputs.onRescan = [&](std::function<void(bool)> done) {
    ++calls;
    pending = std::move(done);
  };
  auto* detail = show(inputs);
  ASSERT_EQ(detail->body(), CorrectionPaperDetail::Body::failed);
  auto* failed = detail->failedView();
  saveScreen(shot(window()), "paper-view-failed-light.png");
  EXPECT_TRUE(visibleTexts(failed).contains(FailedView::reasonLines(withMarks, 2).front()));
  QTest::mouseDClick(failed->rescanButton(), Qt::LeftButton);
  QTest::mouseClick(failed->rescanButton(), Qt::LeftButton);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(failed->rescanButton()->isEnabled());
  EXPECT_EQ(failed->rescanButton()->text(), FailedView::kBusy);
  pending(false);
  settle(window());
  EXPECT_TRUE(visibleTexts(window()).contains(FailedView::kRefusal));
  EXPECT_TRUE(failed->rescanButton()->isEnabled());
  EXPECT_EQ(failed->rescanButton()->text(), FailedView::kButton);
}

TEST_F(PaperView, DeletedPreviewShowsTheScanAndHugeImagesAreDecodedScaled) {
  veskar::testing::TempFolder folder;
  const QString scanFile = QString::fromStdString((folder / "scan.jpg").string());
  {
    QImage scan(2480, 3508, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(scanFile, "JPEG"));
  }
  auto paper = fixture.paper({});
  paper.filePath = scanFile.toStdString();
  paper.detection.previewPath = (folder / "gone-preview.jpg").string();
  auto* detail = show(inputsOf(paper));
  veskar::test::waitUntil([&] { return detail->body() != CorrectionPaperDetail::Body::pending; });
  ASSERT_EQ(detail->body(), CorrectionPaperDetail::Body::scan);
  EXPECT_EQ(detail->scanView()->image().width(), kMaxPageImageWidth);
  EXPECT_EQ(detail->scanView()->image().height(), 2263);
  EXPECT_EQ(detail->scanView()->maxScale(), 5.0);

  // The scan file removed as well: the failed view.
  std::filesystem::remove(scanFile.toStdString());
  detail->setInputs(inputsOf(paper));
  EXPECT_EQ(detail->body(), CorrectionPaperDetail::Body::failed);

  // 20,000 px wide: asked for at 1,600.
  for (const char* format : {"JPEG", "PNG"}) {
    const QString huge = QString::fromStdString((folder / (std::string("huge.") + format)).string());
    QImage wide(20000, 40, QImage::Format_Grayscale8);
    wide.fill(Qt::gray);
    ASSERT_TRUE(wide.save(huge, format));
    const QImage decoded = decodePageImageFile(huge);
    EXPECT_EQ(decoded.width(), 1600) << format;
    EXPECT_EQ(decoded.height(), 3) << format;
  }
  EXPECT_TRUE(decodePageImageFile(QString::fromStdString((folder / "none.jpg").string())).isNull());
}

// A PNG scan shown as the paper's page (its preview gone) is read off the UI thread and
// off the application's shared threads, which the window's own painting waits for: a
// PNG has no reduced decode, and shrinking it there once held the window still.
TEST_F(PaperView, APngScanIsReadOffTheSharedThreads) {
  veskar::testing::TempFolder folder;
  const QString scanFile = QString::fromStdString((folder / "scan.png").string());
  const QSize a4(4960, 7016); // 600 dpi
  {
    QImage scan(a4, QImage::Format_Grayscale8);
    scan.fill(255);
    QPainter(&scan).fillRect(0, 0, a4.width() / 2, a4.height(), Qt::black);
    ASSERT_TRUE(scan.save(scanFile, "PNG", 90));
  }
  auto paper = fixture.paper({});
  paper.filePath = scanFile.toStdString();
  paper.detection.previewPath = (folder / "gone-preview.jpg").string();
  // What earlier work left on the shared threads ends first.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
  auto* detail = show(inputsOf(paper));
  // Watched while the scan is read (painting the page once it is shown may share the work).
  int busiest = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (detail->body() != CorrectionPaperDetail::Body::pending) return true;
        busiest = std::max(busiest, QThreadPool::globalInstance()->activeThreadCount());
        return false;
      },
      120000))
      << "the scan was not shown";
  EXPECT_EQ(busiest, 0) << "the read kept the shared threads busy";
  ASSERT_EQ(detail->body(), CorrectionPaperDetail::Body::scan);
  const QImage shown = detail->scanView()->image();
  EXPECT_EQ(shown.size(), a4.scaled(kMaxPageImageWidth, a4.height(), Qt::KeepAspectRatio));
  // As scanned: black at its left, white at its right.
  EXPECT_LT(qGray(shown.pixel(shown.width() / 4, shown.height() / 2)), 10);
  EXPECT_GT(qGray(shown.pixel(shown.width() * 3 / 4, shown.height() / 2)), 245);
}

TEST_F(PaperView, FollowsTheGivenViewModeOrItsOwn) {
  veskar::testing::TempFolder folder;
  const QString scanFile = QString::fromStdString((folder / "scan.png").string());
  {
    QImage scan(400, 566, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(scanFile));
  }
  auto paper = scoredPaper();
  paper.filePath = scanFile.toStdString();
  auto inputs = inputsOf(paper);
  auto* detail = show(inputs);
  QSignalSpy rebuilt(detail, &CorrectionPaperDetail::bodyChanged);
  const auto bodyNow = [&] {
    veskar::test::waitUntil([&] { return detail->body() != CorrectionPaperDetail::Body::pending; });
    return detail->body();
  };
  using Body = CorrectionPaperDetail::Body;

  // None given: a mode of its own, which the view follows.
  QPointer<PaperViewMode> own = detail->mode();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(bodyNow(), Body::interactive);
  own->setShowUnprocessed(true);
  EXPECT_EQ(bodyNow(), Body::scan);
  own->setShowUnprocessed(false);
  EXPECT_EQ(bodyNow(), Body::interactive);

  // A given mode replaces it; another given mode replaces that one, which is heard no more.
  PaperViewMode first;
  PaperViewMode second;
  first.setShowUnprocessed(true);
  inputs.mode = &first;
  detail->setInputs(inputs);
  EXPECT_EQ(detail->mode(), &first);
  EXPECT_EQ(bodyNow(), Body::scan);
  inputs.mode = &second;
  detail->setInputs(inputs);
  EXPECT_EQ(bodyNow(), Body::interactive);
  rebuilt.clear();
  first.setShowUnprocessed(false);
  first.setShowUnprocessed(true);
  EXPECT_EQ(rebuilt.count(), 0);
  second.setShowUnprocessed(true);
  EXPECT_EQ(bodyNow(), Body::scan);

  // None given any more: back to its own mode, the same one as before.
  inputs.mode = nullptr;
  detail->setInputs(inputs);
  EXPECT_EQ(detail->mode(), own.data());
  EXPECT_EQ(bodyNow(), Body::interactive);
  rebuilt.clear();
  second.setShowUnprocessed(false);
  EXPECT_EQ(rebuilt.count(), 0);

  // Closed while following a given mode: its own mode goes with it, the given one stays.
  inputs.mode = &second;
  detail->setInputs(inputs);
  delete detail;
  EXPECT_TRUE(own.isNull());
  second.setShowUnprocessed(true);
}

TEST_F(PaperView, EditHintPulsesAndFinishes) {
  for (const bool dark : {false, true}) {
    useTheme(dark);
    resizeWindow(620, 877);
    int finished = 0;
    auto* layout = new QVBoxLayout(window());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hint = new CompactResultsEditHint([&] { ++finished; }, window());
    layout->addWidget(hint);
    auto* detail = new CorrectionPaperDetail(inputsOf(scoredPaper(), true, [](const auto&) {}), window());
    layout->addWidget(detail, 1);
    QApplication::processEvents();
    EXPECT_EQ(hint->pulseDriver()->state(), QAbstractAnimation::Running);
    hint->pulseDriver()->setCurrentTime(CompactResultsEditHint::kPulseMs);
    EXPECT_DOUBLE_EQ(hint->pulse(), 1.0);
    // The dot is the strip's amber, whatever shade its words take.
    EXPECT_TRUE(veskar::testing::paintsColour(hint, QColor(0xF5, 0x9E, 0x0B)));
    saveScreen(window()->grab().toImage(),
               QString("paper-view-edit-hint-%1.png").arg(dark ? "dark" : "light"));
    QTest::mouseClick(hint->finishButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    delete detail;
    delete hint;
    delete layout;
    flush();
  }
}

} // namespace
