// Reading RTZ files and packages, the scratch folder, waypoint lookup.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/Text.h"
#include "platform/zip/ZipArchive.h"
#include "routes/RTZManager.h"
#include "routes/tests/RtzTestUtil.h"

namespace fs = std::filesystem;
using rtztest::ReadAll;
using rtztest::WriteAll;

namespace {

const char kRoute[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<route version=\"1.0\">"
    "<routeInfo routeName=\"Test route\"/><waypoints>"
    "<waypoint id=\"5\"><position lat=\"1\" lon=\"2\"/></waypoint>"
    "<waypoint id=\"7\"><position lat=\"3\" lon=\"4\"/></waypoint>"
    "<waypoint id=\"9\"><position lat=\"5\" lon=\"6\"/></waypoint>"
    "</waypoints></route>";

void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const auto& [name, data] : members) {
    zip_fileinfo zi{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

class RTZManagerFilesTest : public rtztest::ProgramFolderTest {
 protected:
  RTZManager m_;
};

TEST_F(RTZManagerFilesTest, PlainFilesOfAnyOtherNameAreXml) {
  for (const char* name : {"a.rtz", "a.zip", "a.xml", "noext"}) {
    SCOPED_TRACE(name);
    WriteAll(Path(name), kRoute);
    ASSERT_TRUE(m_.LoadRTZ(Path(name))) << m_.ErrorText;
    EXPECT_EQ(m_.GetRouteName(), "Test route");
  }
}

TEST_F(RTZManagerFilesTest, Utf16AndUtf8FilesLoadAlike) {
  const std::string text = std::string(kRoute).replace(std::string(kRoute).find("Test route"), 10, "T\xE6st \xC5");
  ASSERT_TRUE(kovren::util::WriteTextFileUtf16(Path("le.rtz"), text).ok());
  WriteAll(Path("u8.rtz"), "\xEF\xBB\xBF" + kovren::util::AnsiToUtf8(text));
  // Older writers put raw Latin-1 letters under a UTF-8 declaration; a file
  // that declares Latin-1 is taken as it is.
  WriteAll(Path("raw.rtz"), text);
  std::string latin1 = text;
  latin1.replace(latin1.find("encoding=\"UTF-8\""), 16, "encoding='ISO-8859-1'");
  WriteAll(Path("latin1.rtz"), latin1);
  for (const char* name : {"le.rtz", "u8.rtz", "raw.rtz", "latin1.rtz"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m_.LoadRTZ(Path(name))) << m_.ErrorText;
    EXPECT_EQ(m_.GetRouteName(), "T\xE6st \xC5");
  }
}

TEST_F(RTZManagerFilesTest, PackagesInAnyLetterCase) {
  WriteAll(Path("route.rtz"), kRoute);
  ASSERT_TRUE(m_.ZipRTZP(Path("p.RtZp"), Path("route.rtz"))) << m_.ErrorText;
  ASSERT_TRUE(m_.LoadRTZ(Path("p.RtZp"))) << m_.ErrorText;
  EXPECT_EQ(m_.GetRouteName(), "Test route");
  EXPECT_FALSE(fs::exists(RTZManager::ScratchFolder()));
  EXPECT_TRUE(m_.ErrorText.empty());
}

TEST_F(RTZManagerFilesTest, PackageFailures) {
  const std::string two = std::string(kRoute).replace(std::string(kRoute).find("Test route"), 10, "Second");
  MakeZip(Path("none.rtzp"), {{"readme.txt", "x"}});
  MakeZip(Path("two.rtzp"), {{"b.rtz", two}, {"a.RTZ", kRoute}});
  MakeZip(Path("escape.rtzp"), {{"../evil.rtz", kRoute}});
  MakeZip(Path("absolute.rtzp"), {{"/tmp/evil.rtz", kRoute}});

  EXPECT_FALSE(m_.LoadRTZ(Path("none.rtzp")));
  EXPECT_EQ(m_.ErrorText, "RTZManager::LoadRTZ: Error unzipping file '" + Path("none.rtzp") +
                              "', Reason: RTZManager::UnzipRTZP: No RTZ files found in '" + Path("none.rtzp") + "'");

  ASSERT_TRUE(m_.LoadRTZ(Path("two.rtzp"))) << m_.ErrorText;
  EXPECT_EQ(m_.GetRouteName(), "Test route");  // a.RTZ comes first

  for (const char* name : {"escape.rtzp", "absolute.rtzp"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(m_.LoadRTZ(Path(name)));
    EXPECT_NE(m_.ErrorText.find("RTZManager::UnzipRTZP: Unzip failed on '" + Path(name) + "'"), std::string::npos)
        << m_.ErrorText;
    EXPECT_FALSE(fs::exists(dir_ + "/Data/evil.rtz"));
    EXPECT_FALSE(fs::exists(dir_ + "/evil.rtz"));
  }
  EXPECT_FALSE(m_.LoadRTZ(Path("missing.rtzp")));
  EXPECT_NE(m_.ErrorText.find("RTZManager::UnzipRTZP: File '" + Path("missing.rtzp") + "' does not exist"),
            std::string::npos);
}

TEST_F(RTZManagerFilesTest, OversizedMemberIsRefused) {
  MakeZip(Path("big.rtzp"), {{"big.rtz", std::string(RTZManager::kMaxPackageMemberBytes + 1, ' ')}});
  EXPECT_EQ(m_.UnzipRTZP(Path("big.rtzp")), "");
  EXPECT_EQ(m_.ErrorText, "RTZManager::UnzipRTZP: Unzip failed on '" + Path("big.rtzp") + "'");
}

// A plain file is measured before it is read: one byte past the cap is
// refused with the file and the cap named, and the file stays as it was.
TEST_F(RTZManagerFilesTest, PlainFilesAreCappedBeforeReading) {
  EXPECT_EQ(m_.MaxFileBytes, 32u << 20);
  WriteAll(Path("huge.rtz"), "");
  fs::resize_file(Path("huge.rtz"), (32u << 20) + 1);  // sparse: costs no disk
  EXPECT_FALSE(m_.LoadRTZ(Path("huge.rtz")));
  EXPECT_EQ(m_.ErrorText, "RTZManager::LoadRTZ: File '" + Path("huge.rtz") +
                              "' refused: 33554433 bytes, above the cap of 33554432 bytes for a route file");

  const std::string route = kRoute;
  m_.MaxFileBytes = route.size();
  WriteAll(Path("at.rtz"), route);
  ASSERT_TRUE(m_.LoadRTZ(Path("at.rtz"))) << m_.ErrorText;
  WriteAll(Path("over.rtz"), route + "\n");
  EXPECT_FALSE(m_.LoadRTZ(Path("over.rtz")));
  EXPECT_FALSE(m_.Route);
  EXPECT_EQ(m_.ErrorText, "RTZManager::LoadRTZ: File '" + Path("over.rtz") + "' refused: " +
                              std::to_string(route.size() + 1) + " bytes, above the cap of " +
                              std::to_string(route.size()) + " bytes for a route file");
  EXPECT_EQ(ReadAll(Path("over.rtz")), route + "\n");

  fs::create_directory(Path("folder.rtz"));
  EXPECT_FALSE(m_.LoadRTZ(Path("folder.rtz")));
  EXPECT_EQ(m_.ErrorText, "RTZManager::LoadRTZ: '" + Path("folder.rtz") + "' is not a regular file");
}

TEST_F(RTZManagerFilesTest, FailedValidationKeepsDocumentAndScratch) {
  const std::string one = "<?xml version=\"1.0\"?><route version=\"1.0\"><routeInfo routeName=\"x\"/><waypoints>"
                          "<waypoint id=\"1\"><position lat=\"1\" lon=\"2\"/></waypoint></waypoints></route>";
  WriteAll(Path("route.rtz"), one);
  ASSERT_TRUE(m_.ZipRTZP(Path("one.rtzp"), Path("route.rtz")));
  RtzDocument slot;
  EXPECT_FALSE(m_.LoadRTZ(Path("one.rtzp"), &slot));
  EXPECT_EQ(m_.ErrorText, "RTZManager::ValidateRTZ: <waypoints> too few <waypoint> entries");
  EXPECT_TRUE(slot);
  EXPECT_TRUE(fs::exists(RTZManager::ScratchFolder() + "route.rtz"));

  // The next load frees the document even when it fails.
  WriteAll(Path("bad.rtz"), "<route");
  EXPECT_FALSE(m_.LoadRTZ(Path("bad.rtz"), &slot));
  EXPECT_FALSE(slot);
  EXPECT_EQ(m_.ErrorText.substr(0, 59), "RTZManager::LoadRTZ: XML parser failed to accept rtz file '");
  EXPECT_FALSE(m_.LoadRTZ(Path("nothing.rtz"), &slot));
  EXPECT_EQ(m_.ErrorText, "RTZManager::LoadRTZ: Error while loading file '" + Path("nothing.rtz") + "'");
  WriteAll(Path("empty.rtz"), "");
  EXPECT_FALSE(m_.LoadRTZ(Path("empty.rtz"), &slot));
  EXPECT_EQ(m_.ErrorText, "RTZManager::LoadRTZ: Error while loading file '" + Path("empty.rtz") + "'");
}

// Outside files that are no RTZ text at all: the parser's first error is
// the reason, with the line breaks of its excerpt removed.
TEST_F(RTZManagerFilesTest, BadEncodingsAreRefusedWithTheParserMessage) {
  struct Case {
    std::string bytes;
    const char* reason;
  } cases[] = {
      // UTF-16 without its mark: the first NUL ends the text.
      {kovren::util::Utf16ToBytes(kovren::util::AnsiToUtf16(kRoute), kovren::util::ByteOrder::LittleEndian, false),
       "line 1: String expected: <route\n"},
      {std::string("\x00\x00\xFE\xFF<route", 9), "line 1: Unexpected end of file"},
      // The place comes first: the line of the error.
      {"\r\n<?xml version=\"1.0\"?>\r\n<ro\r\nute", "line 3: String expected: <route\n"},
      {std::string(5000, '\xFF'), "line 1: Unexpected end of file"},
  };
  for (const auto& k : cases) {
    WriteAll(Path("bad.rtz"), k.bytes);
    EXPECT_FALSE(m_.LoadRTZ(Path("bad.rtz")));
    const std::string prefix = "RTZManager::LoadRTZ: XML parser failed to accept rtz file '" + Path("bad.rtz") +
                               "', Reason: " + k.reason;
    EXPECT_EQ(m_.ErrorText.substr(0, prefix.size()), prefix);
    EXPECT_EQ(m_.ErrorText.find("\r\n"), std::string::npos);
  }
}

TEST_F(RTZManagerFilesTest, CleanTempDirRemovesReadOnlyEntriesAndNeverFollowsLinks) {
  const std::string scratch = RTZManager::ScratchFolder();
  ASSERT_TRUE(fs::create_directories(scratch + "sub"));
  WriteAll(scratch + "ro.rtz", "x");
  ::chmod((scratch + "ro.rtz").c_str(), 0444);
  ::chmod((scratch + "sub").c_str(), 0555);
  fs::create_directory(Path("outside"));
  WriteAll(Path("outside/keep.txt"), "keep");
  fs::create_directory_symlink(Path("outside"), scratch + "link");
  WriteAll(Path("outside.txt"), "keep");
  fs::create_symlink(Path("outside.txt"), scratch + "filelink");
  ASSERT_TRUE(m_.CleanTempDir(scratch)) << m_.ErrorText;
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(ReadAll(Path("outside/keep.txt")), "keep");
  EXPECT_EQ(ReadAll(Path("outside.txt")), "keep");
  EXPECT_TRUE(m_.CleanTempDir(scratch));  // absent: fine
}

TEST_F(RTZManagerFilesTest, WaypointIdLookup) {
  WriteAll(Path("a.rtz"), kRoute);
  ASSERT_TRUE(m_.LoadRTZ(Path("a.rtz")));
  EXPECT_EQ(m_.GetWaypointIdIdx("7"), 2);
  EXPECT_EQ(m_.GetWaypointIdIdx("07"), -1);
  EXPECT_EQ(m_.ErrorText, "RTZManager::GetWaypointIdIdx: Waypoint id '07' not in route");
  RtzDocument none;
  EXPECT_EQ(m_.GetWaypointIdIdx("7", &none), -1);
  EXPECT_EQ(m_.GetRouteName(&none), "");
}

TEST(MostFrequentValueIndexTest, Cases) {
  struct Case {
    std::vector<int32_t> values;
    int index;
  } cases[] = {{{12, 8, 12, 8, 5}, 1}, {{4, 3}, 0}, {{}, -1}, {{9, 9, 9, 1}, 2}};
  for (auto& k : cases) EXPECT_EQ(MostFrequentValueIndex(k.values), k.index);
}

}  // namespace
