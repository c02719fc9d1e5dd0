/*
 * Checks how Windows-style names turn into paths under a program folder, how names are split or
 * joined, and how DLL names map to shared objects. The program folder outlives a single call, so
 * the tests that set it pass an empty string before they end, and the next test does not inherit a
 * temporary folder. These tests work on real folders, because the match without regard to case
 * depends on the names on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/util/DynamicLibrary.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

using namespace kovren::util;
namespace fs = std::filesystem;

using kovren::testing::TempFolder;

TEST(Paths, WindowsPathsLieUnderTheProgramFolder) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  // The trailing slash must not show up twice: "." has to give the folder without it.
  SetProgramFolder(tmp.path().string() + "/");
  const std::string f = tmp.path().string();
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {".\\dta4.res", f + "/dta4.res"},
      {"\\Screens\\x.jpg", f + "/Screens/x.jpg"},
      {"Log\\", f + "/Log/"},
      {"Pelagrin.ini", f + "/Pelagrin.ini"},
      {"C:\\Data\\a.txt", f + "/Data/a.txt"},
      {"/tmp/abs", "/tmp/abs"},
      {".", f},
      {"Routes\\\xC5lesund.rtz", f + "/Routes/\xC3\x85lesund.rtz"},  // 1252 name, UTF-8 on disk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ProgramPath(c.in), c.want);
  }
  SetProgramFolder("");
}

TEST(Paths, ExistingNamesAreFoundWithoutRegardToCase) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  fs::create_directories(tmp.path() / "ENC_ROOT" / "US4MD81M");
  std::ofstream(tmp.path() / "ENC_ROOT" / "US4MD81M" / "US4MD81M.000") << "x";
  SetProgramFolder(tmp.path().string());
  // The existing part takes its spelling from the disk, not from the caller.
  EXPECT_EQ(ProgramPath("enc_root\\us4md81m\\us4md81m.000"),
            (tmp.path() / "ENC_ROOT/US4MD81M/US4MD81M.000").string());
  // A missing tail is kept as given, so new files can be named.
  EXPECT_EQ(ProgramPath("enc_root\\New\\file.TXT"), (tmp.path() / "ENC_ROOT/New/file.TXT").string());
  // Unlike ProgramPath, this lookup gives no value when a part is missing.
  EXPECT_TRUE(FindPathNoCase((tmp.path() / "enc_root/us4md81m").string()).has_value());
  EXPECT_FALSE(FindPathNoCase((tmp.path() / "enc_root/nothing").string()).has_value());
  SetProgramFolder("");
}

TEST(Paths, MorvoFolderVariableSetsTheProgramFolder) {
  ::setenv("MORVO_FOLDER", "/srv/demo/", 1);
  EXPECT_EQ(ProgramFolder(), "/srv/demo");
  ::unsetenv("MORVO_FOLDER");
  // The variable is looked up on each call; a value remembered from the first call would fail
  // here.
  EXPECT_NE(ProgramFolder(), "/srv/demo");
}

TEST(Paths, SafeJoinRefusesNamesThatLeaveTheFolder) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"route.rtz", true},   {"sub/route.rtz", true}, {"sub\\route.rtz", true},
      {"../etc/passwd", false}, {"a/../../b", false},  {"..\\x", false},
      {"/etc/passwd", false}, {"\\x", false},          {"C:x", false},
      {"", false},
  };
  // "a/../../b" is refused because it climbs one level above the folder after entering a.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = SafeJoin("/data/in", c.name);
    EXPECT_EQ(r.has_value(), c.ok);
  }
  EXPECT_EQ(*SafeJoin("/data/in", "sub\\r.rtz"), "/data/in/sub/r.rtz");
}

TEST(Paths, NameParts) {
  EXPECT_EQ(ParentFolder("Log/x.txt"), "Log");
  EXPECT_EQ(ParentFolder("x"), "");
  EXPECT_EQ(FileNameOf("a\\b\\c.RTZ"), "c.RTZ");
  EXPECT_EQ(ExtensionOf("a/b.RTZ"), ".RTZ");
  // A dot in a folder name starts no extension, nor does a leading dot.
  EXPECT_EQ(ExtensionOf("a.b/c"), "");
  EXPECT_EQ(ExtensionOf(".hidden"), "");
}

TEST(DynamicLibrary, WindowsNamesMapToSharedObjects) {
  auto c = DynamicLibrary::Candidates("TroskELog.dll");
  // Fatal, because the first and last entries are read next.
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(FileNameOf(c[0]), "libTroskELog.so");
  EXPECT_EQ(c.back(), "TroskELog.so");

  std::string err;
  EXPECT_EQ(DynamicLibrary::Load("NoSuchDriver.dll", &err), nullptr);
  EXPECT_NE(err.find("NoSuchDriver.dll"), std::string::npos);

  // zlib is always present with the build; "z.dll" maps to libz.so.
  auto z = DynamicLibrary::Load("z.dll");
  ASSERT_NE(z, nullptr);
  EXPECT_NE(z->Symbol("crc32"), nullptr);
  EXPECT_EQ(z->Symbol("no_such_entry"), nullptr);  // optional entries are just absent
}
