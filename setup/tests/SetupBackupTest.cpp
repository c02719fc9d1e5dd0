// The setup backup on the service medium and its restore: the medium's
// search, the item list, a read-only marker, the names a restore takes and
// those it never writes, and the restore button through the open dialog
// with the restored values on the Specification page at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/vcl/WinUser.h"
#include "platform/zip/ZipArchive.h"
#include "setup/SetupBackup.h"
#include "setup/ShipPage.h"
#include "platform/win/Drives.h"
#include "setup/tests/SetupToolsFixture.h"
#include "testsupport/MountNamespace.h"

namespace kovren::setup {
namespace {

class SetupBackupTest : public SetupToolsTest {
 protected:
  void SetUp() override {
    SetupToolsTest::SetUp();
    for (char d : std::string("DEFG")) roots[d] = folder.str() + "/drive" + d;
    for (const auto& [letter, root] : roots) fs::create_directories(root);
    lookup = [this](char letter) -> std::optional<std::string> {
      const auto it = roots.find(letter);
      if (it == roots.end()) return std::nullopt;
      return it->second;
    };
  }
  void Marker(char letter) { WriteFixtureFile(roots[letter] + "/brumf.qsy", ""); }
  // A station's files in a program folder.
  void Station(const std::string& dir, const std::string& tag, bool withMonitorCfg = true) {
    for (const char* n : {"Dta4.res", "Dta42.res", "nmea24.res", "conf.res", "Pelagrin.ini", "Network.ini",
                          "KovConn.exe", "other.txt"})
      WriteFixtureFile(dir + "/" + n, tag + " " + n);
    for (const char* n : {"s52-day.pal", "s52-dusk.pal", "s52-night.pal", "OrbendalDisplayType.txt"})
      WriteFixtureFile(dir + "/Color/" + n, tag + " " + n);
    if (withMonitorCfg) WriteFixtureFile(dir + "/Color/Monitor.cfg", tag + " Monitor.cfg");
  }
  std::vector<std::string> MemberNames(const std::string& archive) {
    std::vector<zip::ZipMember> members;
    EXPECT_TRUE(zip::ListZip(archive, members).ok());
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.name);
    return names;
  }

  std::map<char, std::string> roots;
  DriveRootLookup lookup;
};

TEST_F(SetupBackupTest, ServiceMediumIsTheFirstMarkedDriveAndNeedsAWritableMarker) {
  EXPECT_FALSE(FindServiceMedium(lookup));
  Marker('F');
  Marker('D');
  EXPECT_EQ(FindServiceMedium(lookup), roots['D']);

  const std::string station = folder.str() + "/station";
  Station(station, "one");
  const auto written = WriteSetupBackup(station, "4711", lookup);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, roots['D'] + "/B-setup-4711.bsz");
  EXPECT_FALSE(fs::exists(roots['F'] + "/B-setup-4711.bsz"));
  // Bare names in the item list's order (the INI files in the folder's
  // order between the resource files and the programs).
  std::vector<std::string> names = MemberNames(*written);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"Dta4.res", "Dta42.res", "nmea24.res", "conf.res"}));
  std::vector<std::string> inis(names.begin() + 4, names.begin() + 6);
  std::sort(inis.begin(), inis.end());
  EXPECT_EQ(inis, (std::vector<std::string>{"Network.ini", "Pelagrin.ini"}));
  EXPECT_EQ(std::vector<std::string>(names.begin() + 6, names.end()),
            (std::vector<std::string>{"KovConn.exe", "s52-day.pal", "s52-dusk.pal", "s52-night.pal", "Monitor.cfg",
                                      "OrbendalDisplayType.txt"}));

  // A read-only marker: no backup.
  fs::remove(*written);
  ::chmod((roots['D'] + "/brumf.qsy").c_str(), 0444);
  EXPECT_FALSE(WriteSetupBackup(station, "4711", lookup));
  EXPECT_FALSE(fs::exists(*written));
  EXPECT_FALSE(fs::exists(roots['F'] + "/B-setup-4711.bsz"));
}

TEST_F(SetupBackupTest, RestoreBringsBackTheListedFilesButNeverTheBlockOrTheTypeFile) {
  const std::string station = folder.str() + "/station";
  Station(station, "saved");
  Marker('E');
  const auto archive = WriteSetupBackup(station, "1", lookup);
  ASSERT_TRUE(archive);
  Station(station, "now");
  // The station's own spelling is the file replaced.
  fs::rename(station + "/Network.ini", station + "/NETWORK.INI");
  const std::vector<std::string> restored = RestoreSetupBackup(*archive, station);
  EXPECT_FALSE(fs::exists(station + "/Network.ini"));
  EXPECT_EQ(ReadFixtureFile(station + "/NETWORK.INI"), "saved Network.ini");
  EXPECT_EQ(restored.size(), 10u);
  for (const char* n : {"Dta42.res", "nmea24.res", "conf.res", "Pelagrin.ini", "KovConn.exe"})
    EXPECT_EQ(ReadFixtureFile(station + "/" + n), std::string("saved ") + n) << n;
  for (const char* n : {"s52-day.pal", "s52-dusk.pal", "s52-night.pal", "Monitor.cfg"})
    EXPECT_EQ(ReadFixtureFile(station + "/Color/" + n), std::string("saved ") + n) << n;
  EXPECT_EQ(ReadFixtureFile(station + "/Dta4.res"), "now Dta4.res");
  EXPECT_EQ(ReadFixtureFile(station + "/Color/OrbendalDisplayType.txt"), "now OrbendalDisplayType.txt");
  EXPECT_FALSE(fs::exists(station + "/OrbendalDisplayType.txt"));
  EXPECT_TRUE(fs::is_empty(station + "/Temp"));
}

TEST_F(SetupBackupTest, PalettesWithoutMonitorCfgLandInTheProgramFolder) {
  const std::string station = folder.str() + "/station";
  Station(station, "saved", false);
  Marker('G');
  const auto archive = WriteSetupBackup(station, "1", lookup);
  ASSERT_TRUE(archive);
  Station(station, "now", false);
  RestoreSetupBackup(*archive, station);
  for (const char* n : {"s52-day.pal", "s52-dusk.pal", "s52-night.pal"}) {
    EXPECT_EQ(ReadFixtureFile(station + "/" + n), std::string("saved ") + n) << n;
    EXPECT_EQ(ReadFixtureFile(station + "/Color/" + n), std::string("now ") + n) << n;
  }
}

TEST_F(SetupBackupTest, UnlistedAndFolderMembersAreNeverWritten) {
  const std::string src = folder.str() + "/src";
  for (const char* n : {"Pelagrin.ini", "evil.exe", "Network.ini", "conf.res"}) WriteFixtureFile(src + "/" + n, n);
  const std::string archive = folder.str() + "/hostile.bsz";
  ASSERT_TRUE(zip::ZipFiles(archive, {{src + "/Pelagrin.ini", ""},
                                      {src + "/evil.exe", ""},
                                      {src + "/Network.ini", "../Network.ini"},
                                      {src + "/conf.res", "sub/conf.res"},
                                      {src + "/conf.res", "conf.res"}})
                  .ok());
  const std::string station = folder.str() + "/station";
  fs::create_directories(station);
  const std::vector<std::string> restored = RestoreSetupBackup(archive, station);
  EXPECT_EQ(restored, std::vector<std::string>{"Pelagrin.ini"});
  EXPECT_TRUE(fs::exists(station + "/Pelagrin.ini"));
  EXPECT_FALSE(fs::exists(station + "/evil.exe"));
  EXPECT_FALSE(fs::exists(station + "/conf.res"));  // also stored in a folder
  EXPECT_FALSE(fs::exists(station + "/Network.ini"));
  EXPECT_FALSE(fs::exists(folder.str() + "/Network.ini"));
  EXPECT_FALSE(fs::exists(station + "/Temp/evil.exe"));
}

// A listed member of zeros that inflates past what a setup backup holds
// (65 MiB from some KB) is left out; the rest is restored.
TEST_F(SetupBackupTest, AMemberPastTheBackupCapIsLeftOut) {
  const std::string src = folder.str() + "/src";
  WriteFixtureFile(src + "/Pelagrin.ini", "saved Pelagrin.ini");
  WriteFixtureFile(src + "/KovConn.exe", "");
  fs::resize_file(src + "/KovConn.exe", (65u << 20));  // sparse: zeros without disk space
  const std::string archive = folder.str() + "/bomb.bsz";
  ASSERT_TRUE(zip::ZipFiles(archive, {{src + "/KovConn.exe", ""}, {src + "/Pelagrin.ini", ""}}, 9).ok());
  EXPECT_LT(fs::file_size(archive), 1u << 20);
  const std::string station = folder.str() + "/station";
  WriteFixtureFile(station + "/KovConn.exe", "now KovConn.exe");
  const std::vector<std::string> restored = RestoreSetupBackup(archive, station);
  EXPECT_EQ(restored, std::vector<std::string>{"Pelagrin.ini"});
  EXPECT_EQ(ReadFixtureFile(station + "/Pelagrin.ini"), "saved Pelagrin.ini");
  EXPECT_EQ(ReadFixtureFile(station + "/KovConn.exe"), "now KovConn.exe");
  EXPECT_TRUE(fs::is_empty(station + "/Temp"));
}

TEST_F(SetupBackupTest, RestoreButtonChecksTheNameAndShowsTheRestoredValuesAtOnce) {
  // A backup of this station with its other station's name "Bridge North".
  form->shipPage->edExportId->Text = "Bridge North";
  Model.values.exportId = "Bridge North";
  ASSERT_TRUE(form->SaveSettingsFiles());
  Marker('D');
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "SystemID", "77"), 0);
  const auto archive = WriteSetupBackup(folder.str(), ChartKernelSystemNumber(), lookup);
  ASSERT_TRUE(archive);
  const std::string old = folder.str() + "/backup.bsz.old";
  fs::copy_file(*archive, old);
  const std::string wrong = folder.str() + "/BACKUP.TSZ";
  fs::copy_file(*archive, wrong);
  form->shipPage->edExportId->Text = "Bridge South";
  Model.values.exportId = "Bridge South";
  ASSERT_TRUE(form->SaveSettingsFiles());
  form->FormShow(nullptr);
  ASSERT_EQ(std::string(form->shipPage->edExportId->Text), "Bridge South");

  dialogs->AnswerFile(wrong);
  form->shipPage->btnReadDefaults->Click();
  EXPECT_EQ(LastBox(), "Wrong file type! | File must have .bsz extention");
  EXPECT_EQ(std::string(form->shipPage->edExportId->Text), "Bridge South");

  dialogs->Requests.clear();
  dialogs->AnswerFile(old);
  form->shipPage->btnReadDefaults->Click();
  ASSERT_FALSE(dialogs->Requests.empty());
  EXPECT_EQ(dialogs->Requests[0].filter, "Setup backup Zip-File (*.bsz)|*bsz");
  EXPECT_EQ(dialogs->Requests[0].caption, "Restore to 77: Locate setup-file to restore from, and click OPEN.");
  EXPECT_EQ(LastBox().find("Wrong file type!"), std::string::npos);
  EXPECT_EQ(std::string(form->shipPage->edExportId->Text), "Bridge North");
}

// Inside the mount namespace: three volumes are D:, E: and F: of the drive
// list; with markers on D: and F: the backup goes to D:.
TEST_F(SetupBackupTest, MountedVolumesBackupGoesToTheFirstMarkedDrive) {
  if (!testing::MountNamespaceRun()) GTEST_SKIP() << "runs inside the mount namespace only";
  const std::string media = folder.str() + "/media";
  for (const char* v : {"s1", "s2", "s3"}) fs::create_directories(media + "/" + v);
  WriteFixtureFile(folder.str() + "/Platform.ini", "[Drives]\r\nMediaFolders=" + media + "\r\n");
  testing::TmpfsMount d(media + "/s1"), e(media + "/s2"), f(media + "/s3");
  ASSERT_TRUE(d.ok() && e.ok() && f.ok());
  win::DriveList();
  ASSERT_EQ(win::DriveRoot('D'), media + "/s1");
  WriteFixtureFile(media + "/s3/brumf.qsy", "");
  WriteFixtureFile(media + "/s1/brumf.qsy", "");
  const std::string station = folder.str() + "/station";
  Station(station, "one");
  const auto written = WriteSetupBackup(station, "9", win::DriveRoot);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, media + "/s1/B-setup-9.bsz");
  EXPECT_FALSE(fs::exists(media + "/s3/B-setup-9.bsz"));
}

TEST(SetupBackupMountNamespace, BackupOnMountedVolumes) {
  if (testing::MountNamespaceRun()) GTEST_SKIP() << "the outer half";
  const testing::MountNamespaceResult r =
      testing::RunInMountNamespace("SetupBackupTest.MountedVolumesBackupGoesToTheFirstMarkedDrive");
  if (!r.available) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[  SKIPPED ]"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace kovren::setup
