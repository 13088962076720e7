// Deeply nested JSON in every file or payload the program reads from outside: each
// reader reads a shallow file normally and turns a deep one into its own error,
// never a crash (the sanitizer build runs these too).
#include "core/codec.h"
#include "core/json_reader.h"
#include "model/content/exam_canvas_config.h"
#include "omr/layout/omr_layout_resolver.h"
#include "omr/layout/template_generator.h"
#include "settings/backup_archive.h"
#include "settings/backup_service.h"
#include "settings/legacy_json_backup.h"
#include "sheet/keyqr/key_qr_codec.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/key/secure_key_storage.h"
#include "store/preferences_store.h"
#include "store/registry/database_manager.h"
#include "students/school_data_file_service.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <zlib.h>

namespace veskar {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::LogCapture;
using testing::TempFolder;

struct Bomb {
  int depth;
  bool objects; // nested objects {"a":{"a":...}} instead of nested arrays
  std::string text() const {
    std::string s;
    s.reserve(static_cast<size_t>(depth) * (objects ? 6 : 2) + 1);
    for (int i = 0; i < depth; ++i)
      s += objects ? "{\"a\":" : "[";
    s += "1";
    s.append(static_cast<size_t>(depth), objects ? '}' : ']');
    return s;
  }
  bool readable() const { return depth <= kMaxJsonDepth; }
  std::string name() const { return std::to_string(depth) + (objects ? " objects" : " arrays"); }
};

std::vector<Bomb> bombs() {
  std::vector<Bomb> out;
  for (int depth : {10, 1000, 100000, 1000000})
    for (bool objects : {false, true})
      out.push_back({depth, objects});
  return out;
}

// The JSON text of `map` with the bomb as the value of the member "extra", which no
// reader looks at: a shallow bomb must leave the rest readable.
std::string withExtra(Json map, const Bomb& bomb) {
  std::string text = map.dump();
  text.pop_back();
  return text + (map.empty() ? "" : ",") + "\"extra\":" + bomb.text() + "}";
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

model::ExamCanvasConfig exam() {
  return model::ExamCanvasConfig::fromContentMap(Json::object(), "exam-1", "اختبار", "", "", 50, "ar");
}

TEST(JsonBomb, TheReaderAcceptsItsBoundAndRefusesOneLevelMore) {
  EXPECT_NO_THROW(readJson(Bomb{kMaxJsonDepth, false}.text()));
  EXPECT_NO_THROW(readJson(Bomb{kMaxJsonDepth, true}.text()));
  EXPECT_THROW(readJson(Bomb{kMaxJsonDepth + 1, false}.text()), JsonReadError);
  EXPECT_THROW(readJson(Bomb{kMaxJsonDepth + 1, true}.text()), JsonReadError);
  EXPECT_THROW(readJson("{\"a\": [1, 2"), JsonReadError);
  EXPECT_EQ(readJson(R"({"b": 1, "a": [true, null]})").dump(), R"({"b":1,"a":[true,null]})");
}

// One row per reader: writes the bomb where the reader finds it, and checks that a
// readable one is read and a deep one gives the reader's own failure.
TEST(JsonBomb, EveryReaderOfOutsideJsonReadsOrRefusesWithoutCrashing) {
  struct Reader {
    const char* name;
    std::function<void(const fs::path& dir, const Bomb& bomb)> check;
  };
  const Reader readers[] = {
      {"preferences file",
       [](const fs::path& dir, const Bomb& bomb) {
         writeText(dir / store::PreferencesStore::kFileName, withExtra({{"k", 7}}, bomb));
         try {
           // A write copies every stored value.
           auto prefs = store::PreferencesStore::open(dir);
           prefs->setString("other", "v");
           EXPECT_TRUE(bomb.readable());
           EXPECT_EQ(prefs->getInt("k"), 7);
         } catch (const store::PreferencesFormatError&) {
           EXPECT_FALSE(bomb.readable());
         }
       }},
      {"school registry",
       [](const fs::path& dir, const Bomb& bomb) {
         auto prefs = store::PreferencesStore::open(dir);
         const Json school = {{"id", "0a0a0a0a-1111-4111-8111-aaaaaaaaaaaa"},
                              {"name", "مدرسة"},
                              {"colorValue", 1},
                              {"createdAt", "2025-01-02T03:04:05.678"}};
         prefs->setString(store::DatabaseManager::kDatabasesKey, "[" + withExtra(school, bomb) + "]");
         store::DatabaseManager::resetForTesting();
         store::DatabaseManager::initialize(*prefs, {}, *DateTime::parse("2026-01-01T00:00:00.000"));
         EXPECT_EQ(store::DatabaseManager::getAllDatabases().size(), bomb.readable() ? 1u : 0u);
         store::DatabaseManager::resetForTesting();
       }},
      {"secure key file",
       [](const fs::path& dir, const Bomb& bomb) {
         writeText(dir / store::FileKeyStorage::kFileName, withExtra({{"hive_aes_key_v1", "a2V5"}}, bomb));
         store::FileKeyStorage keys(dir);
         if (bomb.readable())
           EXPECT_EQ(keys.read("hive_aes_key_v1"), "a2V5");
         else
           EXPECT_THROW(keys.read("hive_aes_key_v1"), std::runtime_error);
       }},
      {"answer-key side file",
       [](const fs::path& dir, const Bomb& bomb) {
         const Json sidecar = omr::OmrLayoutResolver::encodeSidecar(std::nullopt, "exam-9", "x", std::nullopt,
                                                                    omr::TemplateGenerator::generate(exam()));
         writeText(dir / omr::OmrLayoutResolver::kSidecarName, withExtra(sidecar, bomb));
         LogCapture log;
         const auto layout = omr::OmrLayoutResolver().resolve(exam(), dir, std::nullopt);
         EXPECT_EQ(layout.source, bomb.readable() ? omr::OmrLayoutSource::answerKeySidecar
                                                  : omr::OmrLayoutSource::examConfig);
         if (!bomb.readable()) {
           ASSERT_FALSE(log.lines.empty());
           EXPECT_NE(log.lines.back().find("unreadable — falling back to exam config"), std::string::npos);
         }
       }},
      {"key sheet QR payload",
       [](const fs::path&, const Bomb& bomb) {
         // The oldest payload form carries zlib-packed JSON: a small code inflates to a deep text.
         const std::string json = withExtra({{"e", "exam-1"}, {"s", Json::array()}}, bomb);
         uLongf size = compressBound(json.size());
         Bytes packed(size);
         ASSERT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(json.data()), json.size()),
                   Z_OK);
         packed.resize(size);
         const auto payload = sheet::KeyQrCodec::decodeKeyPayload("VSKRK1:" + base64UrlEncode(packed));
         // Beyond what a QR code can hold once inflated, the payload is refused by its size.
         EXPECT_EQ(payload.has_value(), bomb.readable());
       }},
      {"backup manifest",
       [](const fs::path& dir, const Bomb& bomb) {
         const std::string manifest = withExtra({{"version", 1}, {"app", "veskar"}}, bomb);
         settings::writeZip(dir / "b.vskrbak", {{"manifest.json", &manifest}});
         try {
           EXPECT_EQ(settings::BackupService::peekBackupInfo(dir / "b.vskrbak", dir).fileCount, 0);
           EXPECT_TRUE(bomb.readable());
         } catch (const settings::BackupInvalidFormatException&) {
           EXPECT_FALSE(bomb.readable());
         }
       }},
      {"older JSON backup",
       [](const fs::path& dir, const Bomb& bomb) {
         writeText(dir / "old.json", withExtra({{"formatVersion", 1}, {"boxes", Json::object()}}, bomb));
         try {
           EXPECT_EQ(settings::LegacyJsonBackup::inspect(dir / "old.json")["formatVersion"], 1);
           EXPECT_TRUE(bomb.readable());
         } catch (const settings::InvalidBackupException& e) {
           EXPECT_FALSE(bomb.readable());
           EXPECT_STREQ(e.what(), "الملف تالف أو ليس نسخة احتياطية صالحة");
         }
       }},
      {"school data file",
       [](const fs::path& dir, const Bomb& bomb) {
         // Another program's file: a readable one is refused for its format, before the
         // store is touched; a deep one as damaged.
         writeText(dir / "school.json", withExtra({{"format", "other"}}, bomb));
         try {
           students::SchoolDataFileService::importSchool("0a0a0a0a-1111-4111-8111-aaaaaaaaaaaa",
                                                         dir / "school.json", false);
           ADD_FAILURE() << "imported";
         } catch (const students::SchoolDataFileException& e) {
           EXPECT_STREQ(e.what(), bomb.readable() ? "هذا الملف ليس ملف بيانات مدرسة من التطبيق"
                                                  : "الملف تالف أو ليس ملف بيانات");
         }
       }},
      {"printed students list",
       [](const fs::path& dir, const Bomb& bomb) {
         auto prefs = store::PreferencesStore::open(dir / "support");
         store::AppDirectories dirs;
         dirs.initialize({dir / "support", dir / "Documents"}, *prefs);
         const store::ExamFolderService folders("مدرسة", dirs);
         model::Exam::Changes named;
         named.name = "فيزياء";
         model::Exam unnamed;
         unnamed.id = "exam-1";
         const model::Exam exam = unnamed.copyWith(named);
         const fs::path file = folders.getPrintedStudentsPath(exam);
         fs::create_directories(file.parent_path());
         writeText(file, withExtra({{"studentIds", Json::array({"s1"})}}, bomb));
         LogCapture log;
         EXPECT_EQ(folders.printedStudentIds(exam).size(), bomb.readable() ? 1u : 0u);
       }},
  };
  for (const Reader& reader : readers) {
    for (const Bomb& bomb : bombs()) {
      SCOPED_TRACE(std::string(reader.name) + ", " + bomb.name());
      TempFolder dir;
      reader.check(dir.path(), bomb);
    }
  }
}

struct ToolRun {
  bool exited;
  int code;
};

ToolRun omrdev(const std::string& args) {
  const std::string command = std::string(VESKAR_OMRDEV) + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The developer tool reads exam files a teacher could have been sent. The exam record
// copies its content, so a deep value there used to overflow the stack.
TEST(JsonBomb, DeveloperToolRefusesDeepExamFilesWithAnError) {
  const char* const placements[] = {"paperSettings", "essayConfig", "title"};
  int n = 0;
  for (const Bomb& bomb : bombs()) {
    const std::string placement = placements[n++ % 3];
    SCOPED_TRACE(bomb.name() + " as " + placement);
    const std::string value = bomb.text();
    const std::string title = placement == "title" ? value : "\"أ\"";
    const std::string content =
        "{\"sections\":[{\"id\":\"s1\",\"type\":\"mcq\",\"count\":3,\"title\":" + title + "}]" +
        (placement == "title" ? "" : ",\"" + placement + "\":" + value) + "}";
    TempFolder dir;
    const fs::path file = dir.path() / "exam.json";
    writeText(file, R"({"id":"e1","name":"x","canvasConfig":)" + content + "}");
    for (const char* command : {"layout", "validate"}) {
      const ToolRun run = omrdev(std::string(command) + " " + file.string());
      EXPECT_TRUE(run.exited) << command;
      EXPECT_EQ(run.code, bomb.readable() ? 0 : 1) << command;
    }
  }
}

// Damaged inputs that yield nothing fail the command instead of printing an empty result.
TEST(DeveloperTool, CommandsThatReadNothingExitWithAnError) {
  TempFolder dir;
  writeText(dir / "broken.pdf", "%PDF-1.4 not really");
  writeText(dir / "page.png", std::string(2000, '\x7f'));
  writeText(dir / "exam.json", exam().toContentMap().dump());
  const std::string d = dir.path().string();
  EXPECT_EQ(omrdev("expand-pdf " + d + "/broken.pdf --out " + d + "/out").code, 1);
  EXPECT_EQ(omrdev("recognize " + d + "/page.png --exam " + d + "/exam.json").code, 1);
}

// A command that paints ends as cleanly as one that only reads: a script that checks
// the exit status sees its document written, not a crash on the way out.
TEST(DeveloperTool, CommandsThatDrawADocumentExitWithZero) {
  TempFolder dir;
  const std::string d = dir.path().string();
  writeText(dir / "exam.json", exam().toContentMap().dump());
  writeText(dir / "rosters.json",
            R"([{"committee": {"id": "c1", "name": "لجنة 1", "room": "A", "capacity": 20}, "number": "1",
                 "members": [{"studentId": "s1", "name": "سارة علي", "displayNumber": "1",
                              "groupName": "الأول", "leafName": "أ", "seatNumber": 101}]}])");
  const ToolRun key = omrdev("key-pdf " + d + "/exam.json " + d + "/key.pdf");
  EXPECT_TRUE(key.exited && key.code == 0) << key.code;
  EXPECT_TRUE(fs::is_regular_file(dir / "key.pdf"));
  const ToolRun roster =
      omrdev("committees pdf --kind roster --rosters " + d + "/rosters.json --out " + d + "/docs");
  EXPECT_TRUE(roster.exited && roster.code == 0) << roster.code;
  EXPECT_FALSE(fs::is_empty(dir / "docs"));
}

} // namespace
} // namespace veskar
