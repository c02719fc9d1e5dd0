// The NAVTOR SENC database manager over the SDK's configuration: installed
// databases and their list, SENC folders and NavSticks with both compile
// dates, the database of an ENC exchange set, and removal, which stays
// inside the database root whatever name a medium gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "charts/NavtorS63Manager.h"
#include "charts/tests/S63TestSets.h"
#include "platform/navtor/SdkConfig.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

// Runs NavtorS63Manager against a database root in a temporary folder. The fixture writes an SDK
// configuration naming that root and makes it the current one before a test constructs its
// manager. The tests then lay out SENC folders, each a root.cat beside a one-byte database file,
// and query, read and remove them. The name inside root.cat ties a medium to its installed copy,
// so two folders with one name and different compile dates stand for an older and a newer edition.
void WriteSencFolder(const fs::path& folder, const std::string& name, const std::string& compiled) {
  fs::create_directories(folder);
  std::ofstream(folder / "root.cat") << "<senc_catalogue version=\"1\"><name>" << name
                                     << "</name><database>senc-1.sqlite</database><compiled>" << compiled
                                     << "</compiled><producer>XX</producer></senc_catalogue>";
  std::ofstream(folder / "senc-1.sqlite") << "x";
}

class NavtorS63ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_ / "geodatabase";
    fs::create_directories(root_);
    std::ofstream(tmp_ / "sdk_config.xml") << "<navtor_sdk><geodatabase><root_path>" << root_.string()
                                           << "</root_path></geodatabase></navtor_sdk>";
    sdk::base::SDKSetConfigFile((tmp_ / "sdk_config.xml").string());
  }
  // The configuration path is global to the SDK, so without this reset it would go on naming this
  // test's file after the test ends.
  void TearDown() override { sdk::base::SDKSetConfigFile(""); }
  testing::TempFolder tmp_;
  fs::path root_;
};

TEST_F(NavtorS63ManagerTest, InstalledDatabasesSencFoldersAndSticks) {
  NavtorS63Manager m;
  ASSERT_TRUE(m.Ready());
  WriteSencFolder(root_ / "AIO", "AIO", "2026-12-01T10:00:00Z");
  WriteSencFolder(root_ / "S63-XX", "S63-XX", "2026-12-01T10:00:00Z");
  fs::create_directories(root_ / "empty");
  EXPECT_TRUE(m.HasDatabase("AIO"));
  // A folder in the root is not enough: this one has no root.cat.
  EXPECT_FALSE(m.HasDatabase("empty"));
  // This path does lead to the AIO folder written above, so it is refused for its form and not
  // because the target is absent.
  EXPECT_FALSE(m.HasDatabase("../geodatabase/AIO"));
  std::vector<std::string> names;
  ASSERT_TRUE(m.ListDatabases(names));
  EXPECT_EQ(names, (std::vector<std::string>{"AIO", "S63-XX"}));

  // A SENC folder of a medium, newer than the installed copy.
  WriteSencFolder(tmp_ / "medium", "S63-XX", "2026-12-15T08:30:00Z");
  std::string name, readme;
  bool installed = false;
  double compiled = 0, installedCompiled = 0;
  ASSERT_TRUE(m.IsSencDatabase((tmp_ / "medium").string()));
  ASSERT_TRUE(m.ReadSencDatabase((tmp_ / "medium").string(), name, readme, installed, compiled, installedCompiled));
  EXPECT_EQ(name, "S63-XX");
  EXPECT_TRUE(installed);
  EXPECT_GT(compiled, installedCompiled);
  // Dates count in days: from 1 December 10:00 to 15 December 08:30 is 14 days less an hour and a
  // half.
  EXPECT_DOUBLE_EQ(compiled - installedCompiled, 14.0 - 1.5 / 24.0);

  // A NavStick with its SENC folder, and one with an ENC exchange set.
  auto options = testsets::S63Options(false);
  options.layout = zeza::ExchangeSetLayout::NavStick;
  const std::string stick = (tmp_ / "stick").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(stick, {testsets::MakeCell(tmp_ / "cells", "XX5NEWA1", 10.0)}, options).ok());
  std::string source, opArea;
  // Starts as true so that the false expected below has to come from the call.
  bool senc = true;
  double onStick = 0;
  ASSERT_TRUE(m.ReadSencNavStick(stick, name, source, opArea, readme, senc, installed, onStick, installedCompiled));
  EXPECT_FALSE(senc);
  // An ENC set has no root.cat to name its database; the expected name carries the set's data
  // server, XX, after "S63-".
  EXPECT_EQ(name, "S63-XX");
  EXPECT_EQ(source, stick);
  EXPECT_TRUE(installed);
  EXPECT_FALSE(opArea.empty());
  EXPECT_FALSE(m.IsSencNavStick(stick));
  // The stick now holds both forms. The SENC folder wins over the exchange set, and source moves
  // from the stick's root to that subfolder.
  WriteSencFolder(tmp_ / "stick" / "SENC", "S63-XX", "2026-11-01T00:00:00Z");
  ASSERT_TRUE(m.ReadSencNavStick(stick, name, source, opArea, readme, senc, installed, onStick, installedCompiled));
  EXPECT_TRUE(senc);
  EXPECT_EQ(source, (tmp_ / "stick" / "SENC").string());
  EXPECT_LT(onStick, installedCompiled) << "the stick is older than the installed copy";
  EXPECT_TRUE(m.IsSencNavStick(stick));
  // A bare SENC folder, with root.cat at its top, is a database but not a stick.
  EXPECT_FALSE(m.ReadSencNavStick((tmp_ / "medium").string(), name, source, opArea, readme, senc, installed, onStick,
                                  installedCompiled));
}

TEST_F(NavtorS63ManagerTest, RemovalStaysInsideTheRoot) {
  NavtorS63Manager m;
  ASSERT_TRUE(m.Ready());
  WriteSencFolder(root_ / "S63-XX", "S63-XX", "2026-12-01T10:00:00Z");
  // Something outside the root that a name from a medium could point at.
  WriteSencFolder(tmp_ / "outside", "outside", "2026-12-01T10:00:00Z");
  // The link has a plain name and lies in the root, so a check of the name's characters alone
  // would let it through to the folder outside.
  fs::create_directory_symlink(tmp_ / "outside", root_ / "link");
  // Covers parent paths, the root itself, an empty name, both kinds of separator, the link and a
  // name that is not installed.
  for (const char* refused : {"../outside", "..", ".", "", "a/b", "a\\b", "link", "missing"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(m.RemoveDatabase(refused));
  }
  EXPECT_TRUE(fs::exists(tmp_ / "outside" / "root.cat"));
  // A medium whose root.cat names a folder outside: not read, not removed.
  WriteSencFolder(tmp_ / "hostile", "../outside", "2026-12-01T10:00:00Z");
  std::string name, readme;
  bool installed = false;
  double a = 0, b = 0;
  // Here the bad name comes from the medium's content, while the folder's own path is ordinary.
  EXPECT_FALSE(m.ReadSencDatabase((tmp_ / "hostile").string(), name, readme, installed, a, b));
  EXPECT_FALSE(m.RemoveDatabaseOfFolder((tmp_ / "hostile").string()));
  EXPECT_TRUE(fs::exists(tmp_ / "outside" / "root.cat"));

  WriteSencFolder(tmp_ / "medium", "S63-XX", "2026-12-15T08:30:00Z");
  // The folder only supplies the name: root.cat says S63-XX, and the installed database of that
  // name goes.
  EXPECT_TRUE(m.RemoveDatabaseOfFolder((tmp_ / "medium").string()));
  EXPECT_FALSE(fs::exists(root_ / "S63-XX"));
  EXPECT_TRUE(fs::exists(tmp_ / "medium" / "root.cat")) << "the medium is left alone";
  EXPECT_FALSE(m.RemoveDatabase("S63-XX")) << "no longer installed";

  // Without a configured root nothing is ready.
  sdk::base::SDKSetConfigFile((tmp_ / "none.xml").string());
  // A new manager is needed to see the changed configuration path; none.xml is never written.
  NavtorS63Manager without;
  EXPECT_FALSE(without.Ready());
  EXPECT_FALSE(without.HasDatabase("AIO"));
}

TEST(NavtorCompileDates, OnlyTheWholeFormFromTheYear1900) {
  EXPECT_GT(NavtorS63Manager::CompileDate("2026-12-15T08:30:00Z"), NavtorS63Manager::CompileDate("2026-12-15T08:29:59Z"));
  // 0.0 marks a refused text. "+026" fills four characters and would pass a lenient number parser
  // as 26, and 1899-12-31T23:59:59Z is the last second before the accepted range.
  for (const char* refused : {"", "226-12-15T08:30:00Z", "1899-12-31T23:59:59Z", "2026-13-01T00:00:00Z",
                              "2026-12-15 08:30:00Z", "2026-12-15T08:30", "2026-12-15T25:00:00Z", "+026-12-15T08:30:00Z"})
    EXPECT_EQ(NavtorS63Manager::CompileDate(refused), 0.0) << refused;
}

}  // namespace
}  // namespace kovren
