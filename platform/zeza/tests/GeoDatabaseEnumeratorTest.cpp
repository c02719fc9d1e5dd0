// Installed databases in the registry: the enumerator and opening by name.
#include <gtest/gtest.h>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/tests/ChartTestSupport.h"

namespace kovren::zeza {
namespace {

// The registry files live in the program folder: a temporary one here.
class GeoDatabaseEnumeratorTest : public test::ProgramFolderTest {};

TEST_F(GeoDatabaseEnumeratorTest, ListsWhatIsRecordedInTheRegistry) {
  // Values of the Enum key that belong to others stay untouched.
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "KeyPath", "C:\\Z\\"),
            0);
  ASSERT_TRUE(RegisterInstalledDatabase({"World", tmp_ / "world", GEODB_TYPE_DEFAULT, 1}, false));
  com::Guid other = com::Guid::Literal("{11111111-2222-3333-4444-555555555555}");
  ASSERT_TRUE(RegisterInstalledDatabase({"(S57-US)", tmp_ / "us", other, 2}, true));
  EXPECT_FALSE(RegisterInstalledDatabase({"a\\b", tmp_ / "x", other, 1}, false));

  auto e = com::MakeCom<GeoDatabaseEnumerator>();
  int32_t count = 0, index = 0, instances = 0;
  ASSERT_EQ(e->GetCount(&count), S_OK);
  ASSERT_EQ(count, 2);
  std::u16string name, folder;
  ASSERT_EQ(e->GetName(0, &name), S_OK);
  EXPECT_EQ(name, u"(S57-US)");  // keys in name order
  ASSERT_EQ(e->GetName(1, &name), S_OK);
  EXPECT_EQ(name, u"World");
  EXPECT_EQ(e->GetDefaultIndex(&index), S_OK);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(e->GetInstanceCount(0, &instances), S_OK);
  EXPECT_EQ(instances, 2);
  EXPECT_EQ(e->GetFolder(1, &folder), S_OK);
  EXPECT_EQ(folder, util::AnsiToUtf16(tmp_ / "world"));
  com::Guid type;
  EXPECT_EQ(e->GetTypeGuid(0, &type), S_OK);
  EXPECT_EQ(type, other);
  EXPECT_EQ(e->GetName(2, &name), E_INVALIDARG);
  EXPECT_EQ(e->GetName(-1, &name), E_INVALIDARG);

  EXPECT_TRUE(UnregisterInstalledDatabase("(s57-us)"));  // without regard to case
  EXPECT_FALSE(UnregisterInstalledDatabase("(S57-US)"));
  EXPECT_EQ(e->Refresh(), S_OK);
  EXPECT_EQ(e->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(e->GetDefaultIndex(&index), S_FALSE);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(win::RegReadString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "KeyPath"), "C:\\Z\\");
}

TEST_F(GeoDatabaseEnumeratorTest, DatabasesOpenByTheirInstalledName) {
  {
    auto maker = GeoDatabase::Create();
    ASSERT_EQ(maker->OpenFolder(tmp_ / "us", "(S57-US)", true), S_OK);
  }
  ASSERT_TRUE(RegisterInstalledDatabase({"(S57-US)", tmp_ / "us", GEODB_TYPE_DEFAULT, 1}, true));
  ASSERT_TRUE(
      RegisterInstalledDatabase({"Missing", tmp_ / "nothing-here", GEODB_TYPE_DEFAULT, 1}, false));

  auto db = GeoDatabase::Create();
  IGeoDatabase* d = db->geoDatabase();
  EXPECT_EQ(d->Open(u"(s57-us)"), S_OK);
  std::u16string name;
  EXPECT_EQ(d->GetName(&name), S_OK);
  EXPECT_EQ(name, u"(S57-US)");
  EXPECT_EQ(d->Open(nullptr), S_OK);  // the default
  EXPECT_EQ(d->Open(u""), S_OK);
  EXPECT_EQ(d->Open(u"Nowhere"), E_INVALIDARG);
  EXPECT_EQ(d->Open(u"Missing"), E_FAIL);  // recorded, but no store in its folder
  EXPECT_EQ(d->GetName(&name), S_OK);      // what was open stays open
  EXPECT_EQ(name, u"(S57-US)");
}

}  // namespace
}  // namespace kovren::zeza
