/*
 * Checks how OrgStructureService keeps a school's structure in step between the settings box, its
 * own cache and its listeners. Reading with of() falls back from the cache to the stored value and
 * then to the defaults, and tells no listener. load() refreshes the cache from the box, and save()
 * writes to the box before it touches the cache; both then tell the listeners the school's id.
 * Some tests write to the box directly, so that cache and storage differ until load() is called.
 */
#include "record_store_test_support.h"
#include "support/temp_folder.h"

#include "store/box/box_errors.h"
#include "store/school/org_structure_service.h"

#include <gtest/gtest.h>

namespace veskar::students {
namespace {

using Json = nlohmann::ordered_json;
using model::OrgStructure;
using model::OrgTemplate;

class OrgStructureServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    recordStore.service->initialize();
    service.addListener([this](const std::string& id) { heard.push_back(id); });
  }
  // Goes around the service, so its cache does not learn of the value and no listener is told.
  void store(const Json& value) { recordStore.service->getSettingsBox()->put("org_structure_S", value); }
  static Json tiers(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
      list.push_back({{"singular", "t" + std::to_string(i)}});
    return list;
  }

  // The order counts: recordStore needs the root path, and service holds on to the record store,
  // so each must be built after the one before and destroyed ahead of it.
  veskar::testing::TempFolder root;
  store::testing::TestRecordStore recordStore{root.path()};
  veskar::store::OrgStructureService service{*recordStore.service};
  std::vector<std::string> heard;
};

TEST_F(OrgStructureServiceTest, WithoutAStoredStructureTheDefaultIsNotCached) {
  const OrgStructure s = service.of("S");
  // Defaults are handed out without being kept, so a school with no structure of its own still
  // counts as not configured.
  EXPECT_EQ(s, OrgStructure::defaults());
  EXPECT_EQ(s.tiers.size(), 3u);
  EXPECT_EQ(s.studentNumberLabel, "رقم الوزارة");
  EXPECT_FALSE(service.isConfigured("S"));
  service.load("S");
  EXPECT_FALSE(service.isConfigured("S"));
  // The one entry comes from load(), which tells the listeners even when it found nothing stored.
  EXPECT_EQ(heard, (std::vector<std::string>{"S"}));
}

TEST_F(OrgStructureServiceTest, AStoredStructureIsReadBeforeAnyLoad) {
  store(OrgStructure::defaultsFor(OrgTemplate::university).toJson());
  EXPECT_EQ(service.of("S"), OrgStructure::defaultsFor(OrgTemplate::university));
  EXPECT_TRUE(service.isConfigured("S"));
  // The stored value was picked up by of() itself, and such a read is silent.
  EXPECT_TRUE(heard.empty());
}

TEST_F(OrgStructureServiceTest, LoadCachesDecodesRemovesOrIgnores) {
  const OrgStructure university = OrgStructure::defaultsFor(OrgTemplate::university);
  const struct {
    const char* what;
    Json stored;
    bool configured;
    OrgStructure of;
  } cases[] = {
      {"one tier", Json{{"tiers", tiers(1)}}, true, OrgStructure::defaults()},
      {"six tiers", Json{{"tiers", tiers(6)}}, true, OrgStructure::defaults()},
      {"a text", Json("university"), true, university},
      {"a tier without singular",
       Json{{"tiers", Json::array({Json{{"plural", "x"}}, Json{{"singular", "y"}}})}}, false,
       OrgStructure::defaults()},
  };
  // A list of one or six tiers gives the default structure but still counts as configured. A
  // stored text is ignored, so the cached structure stays. A tier without "singular" cannot be
  // decoded, so the cached entry is removed and of() falls back to the defaults.
  for (const auto& c : cases) {
    // Fills the cache with a structure other than the defaults, so each case shows whether load()
    // replaced, removed or kept it.
    service.save("S", university);
    // Drops the notice from save(), leaving only the one from load() to be counted.
    heard.clear();
    store(c.stored);
    service.load("S");
    EXPECT_EQ(service.isConfigured("S"), c.configured) << c.what;
    EXPECT_EQ(service.of("S"), c.of) << c.what;
    EXPECT_EQ(heard, (std::vector<std::string>{"S"})) << c.what;
  }
}

TEST_F(OrgStructureServiceTest, SaveWritesCachesAndNotifies) {
  const OrgStructure institute = OrgStructure::defaultsFor(OrgTemplate::institute);
  service.save("S", institute);
  EXPECT_EQ(*recordStore.service->getSettingsBox()->find("org_structure_S"), institute.toJson());
  EXPECT_EQ(service.of("S"), institute);
  EXPECT_EQ(heard, (std::vector<std::string>{"S"}));

  // The structure saved again as it is stored: nothing written, the listeners still told.
  const auto length = recordStore.service->getSettingsBox()->writePosition();
  service.save("S", institute);
  // An unchanged write position shows that nothing was added to the box file.
  EXPECT_EQ(recordStore.service->getSettingsBox()->writePosition(), length);
  EXPECT_EQ(heard, (std::vector<std::string>{"S", "S"}));
}

TEST_F(OrgStructureServiceTest, AFailingWriteReachesTheCallerAndChangesNothing) {
  const OrgStructure university = OrgStructure::defaultsFor(OrgTemplate::university);
  service.save("S", university);
  heard.clear();
  recordStore.service->getSettingsBox()->close(); // every later write fails
  // The write comes first, so when it throws, the cache still holds the old structure and no
  // listener has been told of a change.
  EXPECT_THROW(service.save("S", OrgStructure::defaults()), store::BoxError);
  EXPECT_EQ(service.of("S"), university);
  EXPECT_TRUE(service.isConfigured("S"));
  EXPECT_TRUE(heard.empty());
  // Reading a closed store is no failure of `of` or `load`.
  EXPECT_EQ(service.of("T"), OrgStructure::defaults());
  service.load("S");
  // A load() that cannot read the box keeps the cached structure instead of falling back to the
  // defaults.
  EXPECT_EQ(service.of("S"), university);
}

} // namespace
} // namespace veskar::students
