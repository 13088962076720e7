#include "roster_fixtures.h"
#include "support/glyph_direction.h"
#include "support/temp_folder.h"

#include "committees/services/committee_docs_png_service.h"
#include "kit/services/pdf/report_fonts.h"
#include "store/app_directories.h"
#include "store/preferences_store.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

namespace veskar::committees {
namespace {

namespace fs = std::filesystem;
using testing::roster;
using testing::rosterMember;

// Width and height from a PNG file's header, as any reader of the file sees them.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const auto be = [&](int at) {
    return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG") << file;
  return {be(16), be(20)};
}

// The resolution a PNG file states (its pHYs chunk) in pixels per metre across and down;
// none when it states none in metres.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngPixelsPerMetre(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto be = [&](std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  };
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = be(at);
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "pHYs" && length == 9 && at + 17 <= bytes.size()) {
      if (bytes[at + 16] != 1) return std::nullopt; // 1: the unit is the metre
      return std::make_pair(be(at + 8), be(at + 12));
    }
    if (type == "IDAT") break; // pHYs stands before the picture's data
    at += 12 + std::size_t(length);
  }
  return std::nullopt;
}

// The printed size, in millimetres, of a PNG file at the resolution it states.
std::pair<double, double> printedMillimetres(const fs::path& file) {
  const auto ppm = pngPixelsPerMetre(file);
  if (!ppm) return {0, 0};
  const auto [w, h] = pngSize(file);
  return {w * 1000.0 / ppm->first, h * 1000.0 / ppm->second};
}

std::vector<std::string> namesOf(const std::vector<fs::path>& files) {
  std::vector<std::string> out;
  for (const auto& f : files)
    out.push_back(f.filename().string());
  return out;
}

std::size_t filesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class CommitteeDocsPngTest : public ::testing::Test {
protected:
  void SetUp() override { dirs.initialize({root / "support", root / "Documents"}, *prefs); }
  fs::path reports(const std::string& school = "School") { return dirs.getReportsPath(school); }

  veskar::testing::TempFolder root;
  std::unique_ptr<store::PreferencesStore> prefs = store::PreferencesStore::open(root / "prefs");
  store::AppDirectories dirs;
  const model::OrgStructure structure = model::OrgStructure::defaults();
};

TEST_F(CommitteeDocsPngTest, OneStickerPerSeatedMemberWithDistinctNamesAndFullSize) {
  // Committee 1: two grades both start at seat 1; committee 2 prints the same number 1.
  CommitteeRoster first = roster("1", 0);
  first.members = {rosterMember(0, "الصف الأول", 0), rosterMember(0, "الصف الثاني", 1), rosterMember(1)};
  CommitteeRoster second = roster("1", 1);
  const auto files =
      CommitteeDocsPngService(dirs).exportStickersPng({first, second, roster("12", 0)}, " ", structure);
  EXPECT_EQ(namesOf(files),
            (std::vector<std::string>{"ملصق_اللجنة_1_مقعد_1.png", "ملصق_اللجنة_1_مقعد_2.png",
                                      "ملصق_اللجنة_1_مقعد_1_2.png", "ملصق_اللجنة_1_مقعد_1_3.png"}));
  ASSERT_FALSE(files.empty());
  const fs::path folder = files.front().parent_path();
  EXPECT_EQ(folder.parent_path(), reports());
  EXPECT_TRUE(folder.filename().string().starts_with("ملصقات_اللجان_صور_"));
  EXPECT_EQ(filesIn(folder), files.size());
  for (const auto& f : files) {
    EXPECT_EQ(pngSize(f), std::make_pair(1334, 723)) << f;
    // Drawn at 200 dots per inch and saying so: 480 x 260 points, 169 x 92 mm on paper.
    EXPECT_EQ(pngPixelsPerMetre(f), std::make_pair(7874u, 7874u)) << f;
  }

  // Read back: white outside, the grade's colour in the frame, the tinted band not white.
  const QImage image(QString::fromStdString(files.front().string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(image.width() / 2, 3), QColor::fromRgba(first.members[0].color).rgb());
  EXPECT_NE(image.pixel(image.width() / 2, 60) & 0xffffff, 0xffffffu);
  EXPECT_EQ(image.pixel(image.width() / 2, 30) & 0xffffff, 0xffffffu);
  EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
            CommitteeDocsPngService::stickerImage(first.members[0], "1", structure));
}

TEST_F(CommitteeDocsPngTest, OneSignPerCommitteeEvenWithoutMembers) {
  const auto files = CommitteeDocsPngService(dirs).exportSignsPng(
      {roster("3", 2), roster("3", 0), roster("7", 0)}, "مدرسة النور");
  EXPECT_EQ(namesOf(files),
            (std::vector<std::string>{"لافتة_اللجنة_3.png", "لافتة_اللجنة_3_2.png", "لافتة_اللجنة_7.png"}));
  EXPECT_EQ(files.front().parent_path().parent_path(), reports("مدرسة النور"));
  EXPECT_TRUE(files.front().parent_path().filename().string().starts_with("لافتات_اللجان_صور_"));
  for (const auto& f : files) {
    EXPECT_EQ(pngSize(f), std::make_pair(1654, 2339)) << f;
    // Printed at actual size, a door sign is an A4 page.
    const auto [width, height] = printedMillimetres(f);
    EXPECT_NEAR(width, 210, 0.5) << f;
    EXPECT_NEAR(height, 297, 0.5) << f;
  }
  // The file shows exactly the painted picture.
  const QImage back(QString::fromStdString(files.back().string()));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
            CommitteeDocsPngService::signImage(roster("7", 0)).convertToFormat(QImage::Format_RGB32));
}

TEST_F(CommitteeDocsPngTest, NoRostersLeaveAnEmptyStampedFolder) {
  const CommitteeDocsPngService service(dirs);
  EXPECT_TRUE(service.exportStickersPng({}, "", structure).empty());
  EXPECT_TRUE(service.exportSignsPng({}, "").empty());
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(reports())) {
    const std::string name = entry.path().filename().string();
    folders.push_back(name.substr(0, name.find("_صور_")));
    EXPECT_EQ(filesIn(entry.path()), 0u);
  }
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"لافتات_اللجان", "ملصقات_اللجان"}));
}

TEST_F(CommitteeDocsPngTest, FailuresStopAndKeepWhatWasWritten) {
  // An encoder that fails on the third sticker, told apart by its frame colour; the
  // pictures are encoded several at once, so the failure must still stop in file order.
  CommitteeRoster five = roster("1", 5);
  five.members[2].color = colorForNodeIndex(3);
  const QRgb failingFrame = QColor::fromRgba(five.members[2].color).rgb();
  std::atomic<int> calls = 0;
  const CommitteeDocsPngService failing(dirs, [&](const QImage& image) {
    ++calls;
    return image.pixel(image.width() / 2, 3) == failingFrame ? QByteArray() : QByteArray("\x89PNG", 4);
  });
  try {
    failing.exportStickersPng({five}, "", structure);
    FAIL() << "the failed encoding must be reported";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to encode committee document to PNG");
  }
  const fs::path folder = fs::directory_iterator(reports())->path();
  EXPECT_EQ(filesIn(folder), 2u);

  // A reports folder that cannot be made fails before any picture is painted.
  fs::create_directories(reports("مدرسة").parent_path());
  std::ofstream(reports("مدرسة")) << "not a folder";
  calls = 0;
  EXPECT_ANY_THROW(failing.exportSignsPng({roster("1", 1)}, "مدرسة"));
  EXPECT_EQ(calls, 0);
}

// A Latin name and grade read in their own order on the picture: the full stop that ends
// them is the last ink at the right of their line, not the first at the left.
TEST_F(CommitteeDocsPngTest, LatinNameAndGradeEndWithTheirOwnSign) {
  CommitteeMember member = rosterMember(0, "Grade 3.");
  member.name = "Mr. Smith Jr.";
  const QImage sticker = CommitteeDocsPngService::stickerImage(member, "4", structure);
  const double ratio = CommitteeDocsPngService::kPixelRatio;
  QImage points(1, 1, QImage::Format_RGB32);
  points.setDotsPerMeterX(2835); // measured as the sticker measures, one unit a point
  points.setDotsPerMeterY(2835);
  const auto fonts = kit::pdf::ReportFonts::load();
  const auto stop = [&](const QFont& font) {
    return static_cast<int>(QFontMetricsF(font, &points).horizontalAdvance(QStringLiteral(".")) * ratio);
  };
  // The band's text (inside the 16-unit padding and the band's own 8 and 6) and the
  // name's line under the band.
  const auto area = [&](double left, double top, double width, double height) {
    return sticker.copy(QRectF(left * ratio, top * ratio, width * ratio, height * ratio).toRect());
  };
  EXPECT_EQ(testing::drawnShortMarkEnd(area(24, 22, 432, 27), stop(fonts.bold(20))), Qt::RightEdge) << "band";
  EXPECT_EQ(testing::drawnShortMarkEnd(area(16, 63, 448, 29.7), stop(fonts.bold(22))), Qt::RightEdge)
      << "name";
}

// A sticker with a name too long for two lines and a door sign, written to
// VESKAR_SCREENS_DIR when it is set.
TEST_F(CommitteeDocsPngTest, StickerAndSignScreens) {
  CommitteeRoster shown = roster("14", 0, "قاعة ٢");
  shown.members = {rosterMember(0, "الصف الثالث المتوسط", 2), rosterMember(1, "الصف الثالث المتوسط", 2),
                   rosterMember(2, "الصف الأول الثانوي", 4)};
  CommitteeMember& longName = shown.members[0];
  longName.name =
      "عبد الرحمن بن محمد بن عبد العزيز بن سليمان بن عبد الله بن فهد بن ناصر بن تركي آل عبد اللطيف "
      "القحطاني";
  longName.displayNumber = "20391";
  longName.seatNumber = 127;
  const QImage sticker = CommitteeDocsPngService::stickerImage(longName, shown.number, structure);
  const QImage sign = CommitteeDocsPngService::signImage(shown);
  ASSERT_FALSE(sticker.isNull());
  ASSERT_FALSE(sign.isNull());
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (dir.isEmpty()) return;
  const QString folder = QString::fromLocal8Bit(dir);
  EXPECT_TRUE(sticker.save(folder + "/committee-sticker-png.png"));
  EXPECT_TRUE(sign.save(folder + "/committee-sign-png.png"));
}

} // namespace
} // namespace veskar::committees
