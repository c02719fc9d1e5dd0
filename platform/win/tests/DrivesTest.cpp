#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/Drives.h"
#include "platform/win/MessageBus.h"
#include "platform/win/MountWatcher.h"
#include "platform/win/tests/WinTestSupport.h"
#include "testsupport/MountNamespace.h"

using namespace kovren;
using namespace kovren::win;
namespace fs = std::filesystem;

namespace {

struct ProgramFolderScope {
  explicit ProgramFolderScope(const std::string& f) { util::SetProgramFolder(f); }
  ~ProgramFolderScope() { util::SetProgramFolder(""); }
};

// A mountinfo line as the kernel writes it.
std::string Line(int id, const std::string& mountPoint, const std::string& type = "tmpfs") {
  return std::to_string(id) + " 1 0:" + std::to_string(id) + " / " + mountPoint + " rw,relatime shared:" +
         std::to_string(id) + " - " + type + " " + type + " rw\n";
}

std::string Letters(const std::vector<Drive>& list) {
  std::string s;
  for (const Drive& d : list) s += d.letter;
  return s;
}

}  // namespace

TEST(Drives, LetterFromUnitMask) {
  struct Case {
    uint32_t mask;
    char want;
  } cases[] = {
      {0x1, 'A'},       {0x4, 'C'},        {0x20, 'F'},          {0x30, 'E'},  // the lowest set bit wins
      {1u << 25, 'Z'},  {0x0, '['},        {1u << 26, '['},      // no drive bit: one past Z
      {0xFC000000, '['}, {0xFC000008, 'D'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(DriveLetterFromMask(c.mask), c.want);
    if (c.want != '[') {
      EXPECT_EQ(DriveLetterFromMask(UnitMaskOfLetter(c.want)), c.want);
    }
  }
  EXPECT_EQ(UnitMaskOfLetter('f'), 0x20u);
  EXPECT_EQ(UnitMaskOfLetter('1'), 0u);
}

TEST(Drives, MountInfoLinesWithEscapesOptionalFieldsAndDamage) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 0:40 / /media/u/MY\\040STICK rw master:3 propagate_from:1 - vfat /dev/sdb1 rw\n"
      "41 22 0:41 / /mnt/no-dash rw ext4 /dev/sdc1 rw\n"  // no separator: skipped
      "x 22 0:42 / /mnt/bad-id rw - ext4 /dev/sdd1 rw\n"  // not a number: skipped
      "43 22 0:43 / relative rw - ext4 /dev/sde1 rw\n"    // not absolute: skipped
      "\n"
      "44 22 0:44 / /mnt/tail\\134x rw - tmpfs tmpfs";     // no final newline; "\134" is '\'
  const std::vector<MountEntry> m = ParseMountInfo(text);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].mountPoint, "/");
  EXPECT_EQ(m[1].id, 40);
  EXPECT_EQ(m[1].mountPoint, "/media/u/MY STICK");
  EXPECT_EQ(m[1].fsType, "vfat");
  EXPECT_EQ(m[2].mountPoint, "/mnt/tail\\x");
}

TEST(Drives, VolumesAreLetteredInMountOrderAndKeepTheirLetters) {
  test::TempFolder folder("drives");
  ProgramFolderScope scope(folder.str());
  test::WriteAll(folder / "Platform.ini", "[Drives]\r\nMediaFolders=/vol ; /media/\r\n");
  DriveListFromMountInfo("");  // no volume from earlier tests

  const std::string root = Line(1, "/");
  std::vector<Drive> list = DriveListFromMountInfo(root + Line(10, "/vol") +  // a media folder itself: no volume
                                                   Line(11, "/vol/a") + Line(12, "/media/x/b") + Line(13, "/other/c"));
  EXPECT_EQ(Letters(list), "CDE");
  EXPECT_EQ(list[0].root, folder.str()) << "C: is the program folder";
  EXPECT_EQ(list[1].root, "/vol/a");
  EXPECT_EQ(list[2].root, "/media/x/b");

  // D: goes; E: keeps its letter and the next volume takes the free D:.
  list = DriveListFromMountInfo(root + Line(12, "/media/x/b"));
  EXPECT_EQ(Letters(list), "CE");
  list = DriveListFromMountInfo(root + Line(12, "/media/x/b") + Line(14, "/vol/d"));
  EXPECT_EQ(Letters(list), "CDE");
  EXPECT_EQ(list[1].root, "/vol/d");

  // A mount stacked on a volume's mount point is a new volume in its place.
  list = DriveListFromMountInfo(root + Line(12, "/media/x/b") + Line(14, "/vol/d") + Line(15, "/vol/d"));
  ASSERT_EQ(Letters(list), "CDE");
  EXPECT_EQ(list[1].mountId, 15);
  DriveListFromMountInfo("");
}

TEST(Drives, DrivePathsAndTheDriveOfAPath) {
  test::TempFolder folder("drives");
  ProgramFolderScope scope(folder.str());
  test::WriteAll(folder / "Platform.ini", "[Drives]\r\nMediaFolders=/vol\r\n");
  DriveListFromMountInfo(Line(1, "/") + Line(20, "/vol/stick"));
  // DrivePath reads the real table, where /vol/stick is not mounted: only
  // C: is there.
  EXPECT_EQ(DrivePath("C:\\Charts\\ENC_ROOT"), folder.str() + "/Charts/ENC_ROOT");
  EXPECT_EQ(DrivePath("c:"), folder.str());
  EXPECT_EQ(DrivePath("D:\\Charts"), std::nullopt);
  EXPECT_EQ(DrivePath("\\Charts"), std::nullopt);
  EXPECT_EQ(DrivePartOf("e:\\x"), 'E');
  EXPECT_EQ(DrivePartOf("/media/x"), 0);
  EXPECT_EQ(DrivePartOf("1:"), 0);
  // The letter a volume had is still known for its folders once it went.
  const auto letterOf = [](const std::string& p) { return DriveOfPath(p).value_or(Drive{}).letter; };
  EXPECT_EQ(letterOf("/vol/stick/Charts"), 'D');
  EXPECT_EQ(DriveOfPath("/vol/stick/Charts")->root, "/vol/stick");
  EXPECT_EQ(letterOf("/vol/stick/"), 'D');
  EXPECT_EQ(letterOf("/vol/sticky"), 0);
  EXPECT_EQ(letterOf(folder.str() + "/Charts"), 'C');
}

// Inside the namespace: tmpfs volumes mounted and unmounted below a media
// folder reach a window as WM_DEVICECHANGE with their unit masks.
TEST(MountNamespace, WatcherReportsVolumesArrivingAndGoing) {
  if (!kovren::testing::MountNamespaceRun()) GTEST_SKIP() << "runs inside the mount namespace only";
  test::TempFolder folder("mountwatch");
  ProgramFolderScope scope(folder.str());
  const fs::path media = folder / "media";
  for (const char* d : {"s1", "s2", "s3"}) fs::create_directories(media / d);
  fs::create_directories(folder / "elsewhere");
  test::WriteAll(folder / "Platform.ini", "[Drives]\r\nMediaFolders=" + media.string() + "\r\n");

  struct Event {
    WPARAM kind;
    uint32_t devicetype, mask;
  };
  std::vector<Event> events;
  const HWND window = CreateMessageWindow([&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg != WM_DEVICECHANGE) return 0;
    const auto* v = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(l);
    events.push_back({w, v->dbcv_devicetype, v->dbcv_unitmask});
    return 1;
  });
  MountWatcher watcher(window);
  ASSERT_TRUE(watcher.Watching()) << watcher.Error();
  const auto waitFor = [&](size_t n) { return test::PumpUntil([&] { return events.size() >= n; }); };

  kovren::testing::TmpfsMount other((folder / "elsewhere").string());
  ASSERT_TRUE(other.ok());
  kovren::testing::TmpfsMount s1((media / "s1").string());
  ASSERT_TRUE(waitFor(1));
  EXPECT_EQ(events[0].kind, DBT_DEVICEARRIVAL) << "a mount outside the media folders is no volume";
  EXPECT_EQ(events[0].devicetype, DBT_DEVTYP_VOLUME);
  EXPECT_EQ(events[0].mask, UnitMaskOfLetter('D'));
  EXPECT_EQ(DriveRoot('D'), (media / "s1").string());

  kovren::testing::TmpfsMount s2((media / "s2").string());
  ASSERT_TRUE(waitFor(2));
  EXPECT_EQ(events[1].kind, DBT_DEVICEARRIVAL);
  EXPECT_EQ(events[1].mask, UnitMaskOfLetter('E'));

  ASSERT_TRUE(s1.Unmount());
  ASSERT_TRUE(waitFor(3));
  EXPECT_EQ(events[2].kind, DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(events[2].mask, UnitMaskOfLetter('D'));
  EXPECT_EQ(DriveRoot('D'), std::nullopt);

  kovren::testing::TmpfsMount s3((media / "s3").string());
  ASSERT_TRUE(waitFor(4));
  EXPECT_EQ(events[3].mask, UnitMaskOfLetter('D')) << "the lowest free letter again";
  EXPECT_EQ(DriveRoot('E'), (media / "s2").string());
  kovren::testing::PumpFor(200);
  EXPECT_EQ(events.size(), 4u);
  DestroyWindow(window);
}

TEST(Drives, MountWatcherInAPrivateMountNamespace) {
  if (kovren::testing::MountNamespaceRun()) GTEST_SKIP() << "the outer half";
  const kovren::testing::MountNamespaceResult r = kovren::testing::RunInMountNamespace("MountNamespace.*");
  if (!r.available) GTEST_SKIP() << "no user and mount namespaces here (unshare -r -m)";
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}
