#include "layout_test_support.h"

#include "omr/layout/folder_identity_probe.h"
#include "omr/layout/omr_layout_resolver.h"
#include "omr/layout/template_generator.h"
#include "sheet/keyqr/key_qr_codec.h"
#include "synthetic_scan.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace veskar::omr {
namespace {

using namespace layout_test;
namespace fs = std::filesystem;

// A QR reader that records what it was asked for and reads each fake image's text
// from its bytes ("!" stands for an image that cannot be decoded).
struct FakeReader {
  std::vector<std::string> tried;
  FolderIdentityProbe probe() {
    return FolderIdentityProbe([this](const fs::path& file) -> std::optional<std::string> {
      tried.push_back(file.filename().string());
      const std::string text = readText(file);
      if (text == "!") throw std::runtime_error("undecodable");
      if (text.empty()) return std::nullopt;
      return text;
    });
  }
};

std::string keyText(const std::string& examId) {
  ExamCanvasConfig c;
  c.examId = examId;
  c.sections = {section("s", SectionType::mcq, 1, 10)};
  return sheet::KeyQrCodec::encodeKeyPayload(c);
}

std::string name(const char* pattern, int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, i);
  return buffer;
}

TEST(FolderIdentityProbe, TriesTwelveOrdinaryImagesAtMost) {
  TempFolder folder;
  for (int i = 19; i >= 0; --i)
    folder.write(name("page%02d.png", i), "1234");
  folder.write("page20.png", keyText("late")); // the 21st: never reached
  FakeReader reader;
  EXPECT_FALSE(reader.probe().probe(folder.path()));
  ASSERT_EQ(reader.tried.size(), 12u);
  EXPECT_EQ(reader.tried.front(), "page00.png");
  EXPECT_EQ(reader.tried.back(), "page11.png");
}

TEST(FolderIdentityProbe, KeySheetNamesComeFirstAndTheFirstPayloadWins) {
  TempFolder folder;
  for (int i = 0; i < 20; ++i)
    folder.write(name("a%02d.jpg", i), i == 3 ? keyText("ordinary") : "");
  folder.write("z_ANSWER_KEY.PNG", keyText("named"));
  folder.write("notes.txt", keyText("text file"));
  FakeReader reader;
  const auto payload = reader.probe().probe(folder.path());
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->examId, "named");
  EXPECT_EQ(reader.tried, std::vector<std::string>{"z_ANSWER_KEY.PNG"});
}

TEST(FolderIdentityProbe, UnreadableImagesAndStudentCodesAreNoKeySheet) {
  TempFolder folder;
  folder.write("1.png", "!");
  folder.write("2.jpeg", "123456");
  folder.write("3.JPG", "VSKRK2:not-base64");
  folder.write("4.png", keyText("found"));
  fs::create_directory(folder.path() / "0.png");
  FakeReader reader;
  const auto payload = reader.probe().probe(folder.path());
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->examId, "found");
  EXPECT_EQ(reader.tried, (std::vector<std::string>{"1.png", "2.jpeg", "3.JPG", "4.png"}));

  EXPECT_FALSE(reader.probe().probe(folder.path() / "missing"));
}

// Printed sheets read through the page pipeline's QR reading: the key sheet of
// another exam is found among student sheets and gives the layout of its structure.
TEST(FolderIdentityProbe, FindsAPrintedKeySheetWhoseStructureIsNeverReadWith) {
  ExamCanvasConfig printed;
  printed.examId = "printed-exam";
  printed.sections = {section("p", SectionType::mcq, 1, 20, 5, 2)};
  const std::string payload = sheet::KeyQrCodec::encodeKeyPayload(printed);
  TempFolder folder;
  const auto writePage = [&](const std::string& name, const std::string& qr) {
    const auto bytes = omrdev::encodePage(omrdev::drawSheet(printed, {}, 0, qr), std::nullopt);
    std::ofstream(folder.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  writePage("a.png", "912345");
  writePage("b.png", payload);

  const auto found = FolderIdentityProbe().probe(folder.path());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->examId, "printed-exam");
  // Another exam's key sheet: the papers are read with the open exam's own layout.
  const ResolvedOmrLayout layout = OmrLayoutResolver().resolve(workedExam(), folder.path(), found);
  EXPECT_EQ(layout.source, OmrLayoutSource::examConfig);
  EXPECT_EQ(layout.paperTemplate.sections, TemplateGenerator::generate(workedExam()).sections);
}

} // namespace
} // namespace veskar::omr
