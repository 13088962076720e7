#include "roster_fixtures.h"
#include "support/bidi_oracle.h"
#include "support/mixed_names.h"
#include "support/placed_words.h"
#include "support/temp_folder.h"

#include "committees/services/committee_docs_pdf_service.h"
#include "kit/services/pdf/pdf_document.h"
#include "kit/services/pdf/report_fonts.h"
#include "store/app_directories.h"
#include "store/preferences_store.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <array>
#include <gtest/gtest.h>

namespace veskar::committees {
namespace {

using testing::roster;

const model::OrgStructure kSchool = model::OrgStructure::defaults();

struct Pdf {
  explicit Pdf(const QByteArray& bytes) : data(bytes), buffer(&data) {
    buffer.open(QIODevice::ReadOnly);
    doc.load(&buffer);
  }
  int pages() const { return doc.pageCount(); }
  // The page's text as a reader sees it: compatibility forms folded, direction marks gone.
  QString text(int page) const {
    QString t = doc.getAllText(page).text().normalized(QString::NormalizationForm_KC);
    t.remove(QRegularExpression(QStringLiteral("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")));
    return t;
  }
  QByteArray data;
  QBuffer buffer;
  mutable QPdfDocument doc;
};

QByteArray build(CommitteeDocType type, const std::vector<CommitteeRoster>& rosters,
                 StickerSize size = StickerSize::standard, CommitteeDocHeader header = {}) {
  return CommitteeDocsPdfService().buildPdf(header, rosters, size, kSchool, type);
}

// Where `word` is drawn on the page: the union of its characters' boxes, in points
// (empty when the page does not hold it).
QRectF wordBounds(const Pdf& pdf, int page, const QString& word) {
  const QString raw = pdf.doc.getAllText(page).text();
  QString folded;
  std::vector<int> from; // the raw index of each folded character
  for (int i = 0; i < raw.size(); ++i)
    for (const QChar c : QString(raw[i]).normalized(QString::NormalizationForm_KC)) {
      folded += c;
      from.push_back(i);
    }
  const auto at = folded.indexOf(word);
  if (at < 0) return {};
  const int start = from[static_cast<std::size_t>(at)];
  const int end = from[static_cast<std::size_t>(at + word.size() - 1)];
  QRectF box;
  for (const QPolygonF& part : pdf.doc.getSelectionAtIndex(page, start, end - start + 1).bounds())
    box |= part.boundingRect();
  return box;
}

TEST(CommitteePages, RowsShareTheLastTwoPages) {
  using R = std::vector<RowRange>;
  EXPECT_EQ(paginateRows(0, 32, 31), (R{{0, 0}}));
  EXPECT_EQ(paginateRows(31, 32, 31), (R{{0, 31}}));
  EXPECT_EQ(paginateRows(32, 32, 31), (R{{0, 16}, {16, 32}}));
  EXPECT_EQ(paginateRows(33, 32, 31), (R{{0, 16}, {16, 33}}));
  EXPECT_EQ(paginateRows(63, 32, 31), (R{{0, 32}, {32, 63}}));
  EXPECT_EQ(paginateRows(64, 32, 31), (R{{0, 32}, {32, 48}, {48, 64}}));
  EXPECT_EQ(paginateRows(70, 32, 31), (R{{0, 32}, {32, 51}, {51, 70}}));
  EXPECT_EQ(paginateRows(100, 32, 31), (R{{0, 32}, {32, 64}, {64, 82}, {82, 100}}));
  EXPECT_EQ(paginateRows(32, 32, 32), (R{{0, 32}}));
  EXPECT_EQ(paginateRows(63, 32, 32), (R{{0, 31}, {31, 63}}));
  EXPECT_EQ(paginateRows(64, 32, 32), (R{{0, 32}, {32, 64}}));
}

TEST(CommitteeDocsPdf, RosterAndSignaturePageCounts) {
  const std::vector<std::tuple<int, int, int>> cases{{0, 1, 1},  {31, 1, 1}, {32, 2, 1},
                                                     {33, 2, 2}, {40, 2, 2}, {63, 2, 2},
                                                     {64, 3, 2}, {70, 3, 3}, {100, 4, 4}};
  for (const auto& [members, rosterPages, signaturePages] : cases) {
    EXPECT_EQ(Pdf(build(CommitteeDocType::roster, {roster("1", members)})).pages(), rosterPages) << members;
    EXPECT_EQ(Pdf(build(CommitteeDocType::signatures, {roster("1", members)})).pages(), signaturePages)
        << members;
  }
}

TEST(CommitteeDocsPdf, FortyMemberRosterCountsOnAcrossPages) {
  const Pdf pdf(build(CommitteeDocType::roster, {roster("7", 40), roster("8", 3)}));
  ASSERT_EQ(pdf.pages(), 3);
  EXPECT_EQ(pdf.doc.pagePointSize(0).toSize(), QSize(595, 842));
  EXPECT_NEAR(pdf.doc.pagePointSize(0).width(), 595.28, 0.01);
  EXPECT_NEAR(pdf.doc.pagePointSize(0).height(), 841.89, 0.01);
  const QString first = pdf.text(0), second = pdf.text(1), third = pdf.text(2);
  EXPECT_TRUE(first.contains(QStringLiteral("صفحة")));
  EXPECT_TRUE(second.contains(QStringLiteral("٢١")));
  EXPECT_FALSE(first.contains(QStringLiteral("٢١")));
  EXPECT_FALSE(first.contains(QStringLiteral("عدد الطلاب")));
  EXPECT_TRUE(second.contains(QStringLiteral("٤٠")));
  EXPECT_TRUE(second.contains(QStringLiteral("عدد الطلاب")));
  EXPECT_FALSE(third.contains(QStringLiteral("صفحة"))); // one page: no counter
  EXPECT_TRUE(third.contains(QStringLiteral("كشف أسماء طلاب اللجنة")));
}

// A name longer than its column wraps onto a second line inside the cell (its last word
// is drawn within the column, under its first), on the rosters and the signature sheets;
// the column's header "الاسم" stands at the column's start like its cells.
TEST(CommitteeDocsPdf, LongNamesWrapInTheirCellAndTheNameHeaderStandsAtItsStart) {
  auto committee = roster("1", 3);
  committee.members[1].name =
      "عبد الرحمن بن عبد العزيز بن عبد الله بن محمد بن إبراهيم آل عبد اللطيف الشهراني";
  struct Kind {
    CommitteeDocType type;
    double weights; // the flex factors of the table's six columns
  };
  const double right = kit::pdf::kA4Width - 24, width = kit::pdf::kA4Width - 48;
  for (const Kind& k : {Kind{CommitteeDocType::roster, 9.9}, Kind{CommitteeDocType::signatures, 10.5}}) {
    SCOPED_TRACE(docFileStem(k.type));
    const Pdf pdf(build(k.type, {committee}));
    ASSERT_EQ(pdf.pages(), 1);
    if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
      QFile out(
          QString::fromLocal8Bit(dir) +
          QStringLiteral("/committee-%1-long-name.pdf").arg(QString::fromStdString(docFileStem(k.type))));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(pdf.data);
    }
    const double nameRight = right - width * 0.7 / k.weights;
    const double nameLeft = right - width * (0.7 + 3.2) / k.weights;
    const QRectF first = wordBounds(pdf, 0, QStringLiteral("الرحمن"));
    const QRectF last = wordBounds(pdf, 0, QStringLiteral("الشهراني"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(last.isEmpty());
    EXPECT_GE(last.left(), nameLeft) << "the name runs past its column";
    EXPECT_LE(last.right(), nameRight);
    EXPECT_GT(last.top(), first.center().y()) << "the name is not on two lines";
    // The row after it stands below its second line (the third row's serial number).
    const QRectF third = wordBounds(pdf, 0, QStringLiteral("٣"));
    ASSERT_FALSE(third.isEmpty());
    EXPECT_GT(third.top(), last.bottom() - 1);
    const QRectF header = wordBounds(pdf, 0, QStringLiteral("الاسم"));
    ASSERT_FALSE(header.isEmpty());
    EXPECT_NEAR(header.right(), nameRight - 5, 2.0) << "the header is not at the column's start";
  }
}

TEST(CommitteeDocsPdf, StickersStartEachCommitteeOnAPage) {
  EXPECT_EQ(Pdf(build(CommitteeDocType::stickers, {roster("1", 25)})).pages(), 2);
  EXPECT_EQ(Pdf(build(CommitteeDocType::stickers, {roster("1", 25)}, StickerSize::large)).pages(), 3);
  EXPECT_EQ(Pdf(build(CommitteeDocType::stickers, {roster("1", 2), roster("2", 0), roster("3", 1)})).pages(),
            3);
  EXPECT_EQ(Pdf(build(CommitteeDocType::sign, {roster("1", 2), roster("2", 0)})).pages(), 2);
}

TEST(CommitteeDocsPdf, ReceiptPrintsRulesForMissingFieldsAndTotals) {
  CommitteeDocHeader header;
  header.schoolName = "مدرسة النور";
  header.deputyName = "خالد";
  const Pdf pdf(build(CommitteeDocType::receipt, {roster("3", 4, "B-12"), roster("4", 2)},
                      StickerSize::standard, header));
  ASSERT_EQ(pdf.pages(), 1);
  const QString t = pdf.text(0);
  for (const char* label : {"المادة", "التاريخ", "اليوم", "الزمن", "الفترة", "خالد", "B-12", "—"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(label))) << label;
  EXPECT_TRUE(t.contains(QStringLiteral("٦"))); // six students
  const Pdf empty(build(CommitteeDocType::receipt, {}));
  EXPECT_EQ(empty.pages(), 1);
  EXPECT_TRUE(empty.text(0).contains(QStringLiteral("٠")));
}

// A school that types some names in Latin letters ending in a sign: one committee of
// such names in the room "B-12.", with an Arabic name among them.
CommitteeRoster latinRoster() {
  CommitteeRoster r = roster("4", 0, "B-12.");
  const QStringList names = {QStringLiteral("Mr. Smith Jr."), QStringLiteral("Smith, J."),
                             QStringLiteral("(Ali) Hassan."), testing::arabicName,
                             QStringLiteral("Alexander Maximilian Worthington Fitzgerald Montgomery.")};
  for (int i = 0; i < names.size(); ++i) {
    CommitteeMember m = testing::rosterMember(i, "Grade 3.");
    m.name = names[i].toStdString();
    m.leafName = "B-12.";
    if (i == 0) m.displayNumber = "2024-15";
    r.members.push_back(m);
  }
  return r;
}

// Every document reads the names as typed where they stand on the page: "Jr." whole and
// no word that starts with the sign of its end; the Arabic name comes back unchanged; a
// Latin name too long for its sticker keeps its start and loses its end, with "…".
TEST(CommitteeDocsPdf, LatinNamesReadInTheirOwnOrder) {
  const CommitteeRoster r = latinRoster();
  const auto readsWhole = [](const testing::PlacedWords& words, const char* kind) {
    SCOPED_TRACE(kind);
    for (const auto& [name, last] : {std::pair{"Mr. Smith Jr.", "Jr."}, std::pair{"Smith, J.", "J."},
                                     std::pair{"(Ali) Hassan.", "Hassan."}})
      EXPECT_TRUE(words.lineWith(0, QString::fromUtf8(last)).contains(QString::fromUtf8(name)))
          << name << " | " << words.lineWith(0, QString::fromUtf8(last)).toStdString();
    EXPECT_FALSE(words.find(0, QStringLiteral("B-12.")).isEmpty());
    EXPECT_TRUE(words.signsAtTheStart(0).isEmpty()) << words.signsAtTheStart(0).join(' ').toStdString();
  };

  const QByteArray rosterPdf = build(CommitteeDocType::roster, {r});
  const testing::PlacedWords roster(rosterPdf);
  readsWhole(roster, "roster");
  // From the left: the class cell "١. B-12." with its ordinal at the cell's start (the
  // right), then the grade.
  const QString row = roster.lineWith(0, QStringLiteral("Jr."));
  EXPECT_TRUE(row.contains(QStringLiteral("B-12. . ١ Grade 3."))) << row.toStdString();
  // The student number as typed, in Arabic-Indic digits.
  EXPECT_TRUE(row.contains(QStringLiteral("٢٠٢٤-١٥"))) << row.toStdString();
  EXPECT_TRUE(roster.text(0).contains(testing::arabicName)) << roster.text(0).toStdString();

  const testing::PlacedWords stickers(build(CommitteeDocType::stickers, {r}));
  readsWhole(stickers, "stickers");
  // The long name on the fifth sticker (second row, middle cell): its start from the
  // cell's inner edge, its end cut with "…" before the cell's other edge.
  const double cw = (kit::pdf::kA4Width - 28 - 12) / 3, ch = (kit::pdf::kA4Height - 28 - 42) / 8;
  const QRectF cell(kit::pdf::kA4Width - 14 - 2 * cw - 6, 14 + ch + 6, cw, ch);
  const QRectF first = stickers.find(0, QStringLiteral("Alexander"));
  ASSERT_FALSE(first.isEmpty());
  EXPECT_GE(first.left(), cell.left() + 7);
  const QString line = stickers.lineWith(0, QStringLiteral("Alexander"), cell.left(), cell.right());
  EXPECT_TRUE(line.startsWith(QStringLiteral("Alexander Maximilian"))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(QChar(0x2026))) << line.toStdString();
  EXPECT_TRUE(stickers.find(0, QStringLiteral("Montgomery.")).isEmpty());
  for (const testing::PlacedWord& w : stickers.words(0))
    if (w.box.intersects(cell)) {
      EXPECT_LE(w.box.right(), cell.right() - 7) << w.text.toStdString();
    }

  const testing::PlacedWords receipt(build(CommitteeDocType::receipt, {r}));
  EXPECT_FALSE(receipt.find(0, QStringLiteral("B-12.")).isEmpty());
  EXPECT_TRUE(receipt.signsAtTheStart(0).isEmpty());

  const testing::PlacedWords sign(build(CommitteeDocType::sign, {r}));
  EXPECT_TRUE(sign.lineWith(0, QStringLiteral("3.")).contains(QStringLiteral("Grade 3.")));
  EXPECT_FALSE(sign.find(0, QStringLiteral("B-12.")).isEmpty());
  EXPECT_TRUE(sign.signsAtTheStart(0).isEmpty());
}

// A line of a page or a name without its Arabic letters (the reader of the pages gives
// them one by one), spaces collapsed: what is left of a name's Latin words, digits, signs
// and brackets, in the order a reader meets them from the left.
QString withoutArabicLetters(QString text) {
  text.removeIf([](QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); });
  return text.simplified();
}

// `name` as it reads alone in a line of its own direction (GNU FriBidi), without its
// Arabic letters.
QString seenAloneWithoutArabic(const char* name) {
  const std::u32string seen = testing::bidiSeenAlone(testing::bidiCodePoints(name));
  return withoutArabicLetters(QString::fromUcs4(seen.data(), static_cast<qsizetype>(seen.size())));
}

// Every document prints the names a school types mixing Arabic with Latin words, digits,
// signs and brackets as each reads alone: a student "سلمى Baker-Lane (3)" keeps its bracket
// pair with its Latin words, a class "شعبة C (4)" likewise on the sticker, a code "AB-12/3"
// and a room's "5C/3" their own digits beside their Latin letters.
TEST(CommitteeDocsPdf, MixedNamesReadAsTheyReadAlone) {
  CommitteeRoster r = roster("5", 0, testing::kCodeRoom);
  const std::array names{testing::kMixedStudent, testing::kLatinLedStudent, testing::kBracketLedStudent};
  for (int i = 0; i < 3; ++i) {
    CommitteeMember m = testing::rosterMember(i, testing::kLatinLedGrade);
    m.name = names[static_cast<std::size_t>(i)];
    m.leafName = "شعبة C (4)";
    if (i == 0) m.displayNumber = "AB-12/3";
    r.members.push_back(m);
  }
  // The line that holds `anchor` holds `name` as it reads alone.
  const auto readsAlone = [](const testing::PlacedWords& words, const char* anchor, const char* name) {
    const QString line = withoutArabicLetters(words.lineWith(0, QString::fromUtf8(anchor)));
    EXPECT_TRUE(line.contains(seenAloneWithoutArabic(name)))
        << name << " reads \"" << seenAloneWithoutArabic(name).toStdString()
        << "\" alone; the line: " << line.toStdString();
  };
  // No Latin code parted by digits turned Arabic-Indic ("٥C/٣").
  const auto noCodeParted = [](const testing::PlacedWords& words) {
    static const QRegularExpression parted(
        QStringLiteral("[\\x{0660}-\\x{0669}][A-Z]|[A-Z/-][\\x{0660}-\\x{0669}]"));
    for (const testing::PlacedWord& w : words.words(0))
      EXPECT_FALSE(parted.match(w.text).hasMatch()) << w.text.toStdString();
  };
  for (const CommitteeDocType type : {CommitteeDocType::roster, CommitteeDocType::stickers}) {
    SCOPED_TRACE(static_cast<int>(type));
    const testing::PlacedWords words(build(type, {r}));
    readsAlone(words, "Baker-Lane", testing::kMixedStudent);
    readsAlone(words, "Saleh", testing::kLatinLedStudent);
    readsAlone(words, "(Ali)", testing::kBracketLedStudent);
    readsAlone(words, "AB-12/3", "AB-12/3");
    noCodeParted(words);
    if (type == CommitteeDocType::stickers) readsAlone(words, "(4)", "شعبة C (4)");
  }
  for (const CommitteeDocType type : {CommitteeDocType::sign, CommitteeDocType::receipt}) {
    SCOPED_TRACE(static_cast<int>(type));
    const testing::PlacedWords words(build(type, {r}));
    readsAlone(words, ".5C/3", testing::kCodeRoom);
    noCodeParted(words);
  }
}

TEST(CommitteeDocsPdf, RefusesNoRostersAndLogosThatAreNotPictures) {
  for (auto type : {CommitteeDocType::stickers, CommitteeDocType::sign, CommitteeDocType::roster,
                    CommitteeDocType::signatures})
    EXPECT_THROW(build(type, {}), CommitteeDocError);
  CommitteeDocHeader header;
  header.logoBytes = std::string("not a picture");
  for (auto type : {CommitteeDocType::roster, CommitteeDocType::signatures, CommitteeDocType::receipt})
    EXPECT_THROW(build(type, {roster("1", 2)}, StickerSize::standard, header), CommitteeDocError);
  EXPECT_NO_THROW(build(CommitteeDocType::sign, {roster("1", 2)}, StickerSize::standard, header));
}

// The documents carry the program's own faces (not whatever the machine has), and a
// face that cannot be found is told in Arabic.
TEST(CommitteeDocsPdf, DocumentsEmbedTheProgramsOwnFaces) {
  ASSERT_EQ(std::getenv("VESKAR_REPORT_FONTS_DIR"), nullptr);
  const QByteArray pdf = build(CommitteeDocType::sign, {roster("1", 2)});
  EXPECT_TRUE(pdf.contains("NotoSansArabic")) << "the Arabic face is embedded";

  testing::TempFolder empty;
  setenv("VESKAR_REPORT_FONTS_DIR", empty.path().c_str(), 1);
  try {
    (void)kit::pdf::ReportFonts::load();
    ADD_FAILURE() << "a folder without the faces must fail";
  } catch (const kit::pdf::ReportFontsError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("ملف خط المستندات غير موجود: ")) << e.what();
  }
  unsetenv("VESKAR_REPORT_FONTS_DIR");
}

TEST(CommitteeDocsPdf, ExportWritesIntoTheSchoolsReportsFolder) {
  testing::TempFolder tmp;
  const auto prefs = store::PreferencesStore::open(tmp.path() / "prefs");
  store::AppDirectories dirs;
  dirs.initialize({tmp.path() / "support", tmp.path() / "Documents"}, *prefs);
  const CommitteeDocsPdfService service(dirs);
  CommitteeDocHeader header;
  header.schoolName = "   ";
  const auto first =
      service.exportPdf(header, {roster("1", 3)}, StickerSize::standard, kSchool, CommitteeDocType::sign);
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(first.parent_path(), dirs.getReportsPath("School"));
  EXPECT_TRUE(first.filename().string().starts_with("لافتات_اللجان_"));
  EXPECT_EQ(first.extension(), ".pdf");

  header.logoBytes = std::string("junk");
  const auto before = std::distance(std::filesystem::directory_iterator(first.parent_path()), {});
  EXPECT_THROW(
      service.exportPdf(header, {roster("1", 3)}, StickerSize::standard, kSchool, CommitteeDocType::roster),
      CommitteeDocError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(first.parent_path()), {}), before);
}

} // namespace
} // namespace veskar::committees
