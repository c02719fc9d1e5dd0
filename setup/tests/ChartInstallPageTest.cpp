// The chart database installation page: the drive picker, the database
// view by what the medium holds against the installed databases, "Start"
// with its questions and result boxes, and the wait window's bar following
// the administration's percent events. Media are written by the kernel's
// tool; the drives are a prepared list (and, in a private mount namespace,
// a real tmpfs volume seen through the drive list).
#include <gtest/gtest.h>

#include "platform/vcl/WinUser.h"
#include "setup/ChartInstallPage.h"
#include "setup/SetupForms.h"
#include "setup/tests/SetupToolsFixture.h"
#include "testsupport/MountNamespace.h"

namespace kovren::setup {
namespace {

TEST(ChartInstallDrives, PickerTextsAndTheCdSelection) {
  const std::vector<DriveEntry> none = {{'C', "harddisk", "/"}, {'D', "USB - stick", "/x"}, {'E', "not present", ""}};
  EXPECT_EQ(CdDriveIndex(none), 0);  // no CD/DVD drive: C:
  const std::vector<DriveEntry> two = {{'C', "harddisk", "/"}, {'D', "CD/DVD", "/a"}, {'E', "RAM - disk", "/b"},
                                       {'F', "CD/DVD", "/c"}};
  EXPECT_EQ(CdDriveIndex(two), 3);  // the last one
  EXPECT_EQ(DriveEntryText(two[1]), " D:  CD/DVD");

  const std::vector<DriveEntry> probed = ProbeDrives();
  ASSERT_EQ(probed.size(), 6u);  // C: to H:
  EXPECT_EQ(DriveEntryText(probed[0]), " C:  harddisk");
  EXPECT_EQ(probed[0].root, util::ProgramFolder());
  EXPECT_EQ(probed[5].letter, 'H');
}

TEST(ChartInstallResults, BoxTextsByOperationAndCode) {
  struct Case {
    DbOperation op;
    int code;
    const char* text;
    bool error;
  };
  const Case cases[] = {
      {DbOperation::Install, 0, "The chart database has been successfully installed.", false},
      {DbOperation::Install, 2, "There is not enough free disk space on the harddisk to install this chart Database.",
       true},
      {DbOperation::Update, 4,
       "An error in the registry information for the chart database prevented the database from being updated "
       "(Registry error).",
       true},
      {DbOperation::SetDefault, 2, "The chart database has been set as default.", false},  // never returned
      {DbOperation::SetDefault, 7, "An unknown Windows error occurred during the operation (Windows error).", true},
      {DbOperation::Remove, 6,
       "A windows file system error occurred during the chart database removal process (Filesystem error).", true},
      {DbOperation::Remove, 5, "The chart database has been successfully removed.", false},
      {DbOperation::Install, 9, "The chart database has been successfully installed.", false},  // no text of its own
  };
  for (const Case& c : cases) {
    const DbResultBox box = DbResultText(c.op, c.code);
    EXPECT_EQ(box.text, c.text) << c.code;
    EXPECT_EQ(box.error, c.error) << c.code;
  }
}

class ChartInstallPageTest : public SetupToolsTest {
 protected:
  void SetUp() override {
    SetupToolsTest::SetUp();
    page = form->chartInstallPage.get();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(SetupManagerInstance && SetupManagerInstance->Available());
    cFolder = folder.str() + "/cdrive";
    dvdFolder = folder.str() + "/dvd";
    fs::create_directories(cFolder);
    fs::create_directories(dvdFolder);
    page->probeDrives = [this] { return drives; };
  }
  SetupManager& Manager() { return *SetupManagerInstance; }
  std::vector<std::string> ListLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < page->ListInstalledDBs->Items->Count; ++i) lines.push_back(page->ListInstalledDBs->Items->Strings[i]);
    return lines;
  }
  // Installs a medium straight through the manager (the state before a case).
  void Installed(const std::string& name, int edition) {
    const std::string medium = folder.str() + "/pre-" + name + std::to_string(edition);
    MakeMedium(name, edition, medium);
    Manager().SearchFolder = medium;
    Manager().AnalyseMedia();
    ASSERT_EQ(Manager().InstallDatabase(), 0);
  }

  ChartInstallPage* page = nullptr;
  std::string cFolder, dvdFolder;
  std::vector<DriveEntry> drives;
};

TEST_F(ChartInstallPageTest, DatabaseInAFolderOfTheDvdInstallsWithTheBarFollowingTheEvents) {
  MakeMedium("World", 3, dvdFolder + "/CM93");  // not in the root itself
  drives = {{'C', "harddisk", cFolder}, {'D', "CD/DVD", dvdFolder}, {'E', "not present", ""}};
  page->btnInstallMapsClick();
  EXPECT_EQ(page->DriveSelect->ItemIndex, 1);  // the CD/DVD drive
  EXPECT_EQ(std::string(page->DriveSelect->Text), " D:  CD/DVD");
  EXPECT_EQ(page->chosenDrive, "D");
  EXPECT_EQ(Manager().State, 1);
  EXPECT_EQ(std::string(page->lbTitle->Caption), "Read Chart Database CD");
  EXPECT_EQ(std::string(page->lbFoundHeader->Caption), "Found: World(3)");
  EXPECT_EQ(std::string(page->lbFoundText->Caption), "This Database has not been installed yet.");
  EXPECT_TRUE(page->rbInstall->Visible && page->rbInstall->Checked);
  EXPECT_FALSE(page->rbRemove->Visible);
  EXPECT_TRUE(page->btnDBExecute->Visible);
  EXPECT_FALSE(page->ListInstalledDBs->Visible);
  EXPECT_EQ(std::string(page->lbNoDatabases->Caption), "No chart databases installed.");

  // The bar as each percent event arrives, with the wait window up and the
  // setup window hidden.
  std::vector<int> events, bar;
  bool waitShownThroughout = true;
  auto inner = Manager().OnPercent;
  Manager().OnPercent = [&](int32_t p) {
    inner(p);
    events.push_back(p);
    bar.push_back(page->wait.bar->Position);
    waitShownThroughout = waitShownThroughout && page->waitWindow()->Visible && !form->Visible;
  };
  page->btnDBExecuteClick();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(bar, events);
  EXPECT_EQ(events.back(), 100);
  EXPECT_TRUE(waitShownThroughout);
  EXPECT_EQ(std::string(page->wait.header->Caption), "Installing World(3)");
  EXPECT_FALSE(page->waitWindow()->Visible);
  EXPECT_EQ(LastBox(), "Completed | The chart database has been successfully installed.");
  // The first database became the default; the view starts again.
  EXPECT_EQ(ListLines(), std::vector<std::string>{"World (3,Default)"});
  EXPECT_EQ(Manager().State, 0);
  EXPECT_FALSE(page->lbFoundHeader->Visible);
  EXPECT_FALSE(page->btnDBExecute->Visible);
  EXPECT_EQ(page->DriveSelect->ItemIndex, 1);
  EXPECT_TRUE(page->chosenDrive.empty());
}

TEST_F(ChartInstallPageTest, WithoutACdDriveCIsReadAndNothingFound) {
  drives = {{'C', "harddisk", cFolder}, {'D', "USB - stick", dvdFolder}};
  page->btnInstallMapsClick();
  EXPECT_EQ(page->DriveSelect->ItemIndex, 0);
  EXPECT_EQ(page->chosenDrive, "C");
  EXPECT_EQ(Manager().State, -1);
  EXPECT_EQ(std::string(page->lbFoundHeader->Caption), "No Chart Database Found");
  EXPECT_EQ(std::string(page->lbFoundText->Caption), "The specified drive does not contain any Databases.");
  EXPECT_TRUE(page->imgReadError->Visible);
  EXPECT_FALSE(page->btnDBOverride->Visible);  // nothing installed to pick
  EXPECT_FALSE(page->btnDBExecute->Visible);
}

TEST_F(ChartInstallPageTest, ProtectedDefaultFromTheListOffersNothingButFromItsCdRemove) {
  Installed("World", 2);
  Installed("Extra", 1);
  MakeMedium("World", 2, dvdFolder);
  drives = {{'C', "harddisk", cFolder}, {'D', "CD/DVD", dvdFolder}};
  page->btnInstallMapsClick();
  // Read from its CD: the same edition, the default: "Remove" only.
  EXPECT_EQ(Manager().State, 2);
  EXPECT_EQ(std::string(page->lbFoundText->Caption), "This Database has already been installed.");
  EXPECT_TRUE(page->rbRemove->Visible && page->rbRemove->Checked);
  EXPECT_FALSE(page->rbDefault->Visible);

  // Picked from the list: protected and the default.
  page->btnDBOverrideClick();
  EXPECT_FALSE(page->DriveSelect->Visible);
  EXPECT_EQ(std::string(page->lbTitle->Caption), "Select a Database");
  EXPECT_EQ(page->ListInstalledDBs->Color, vcl::clWindow);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"Extra (1)", "World (2,Default)"}));
  page->ListInstalledDBs->ItemIndex = 1;
  page->ListInstalledDBsClick();
  EXPECT_EQ(std::string(page->lbFoundHeader->Caption), "Selected: World(2)");
  for (vcl::TRadioButton* rb : {page->rbInstall, page->rbUpdate, page->rbDefault, page->rbRemove})
    EXPECT_FALSE(rb->Visible) << std::string(rb->Caption);
  EXPECT_TRUE(page->lbDefaultDesc->Visible);
  EXPECT_EQ(std::string(page->lbDefaultDesc->Caption),
            "This database is protected. In order to remove this database, you must insert the chart CD.");
  // "Start" runs nothing and only resets the view; the pick stays selected.
  page->btnDBExecuteClick();
  EXPECT_EQ(LastBox(), "");
  EXPECT_EQ(Manager().State, 0);
  EXPECT_EQ(page->ListInstalledDBs->ItemIndex, 1);
  EXPECT_EQ(Manager().Installed.size(), 2u);

  // A database that is not protected, picked from the list: remove it.
  page->ListInstalledDBs->ItemIndex = 0;
  page->ListInstalledDBsClick();
  EXPECT_TRUE(page->rbRemove->Visible);
  EXPECT_TRUE(page->rbDefault->Visible && page->rbDefault->Checked);  // preselected when offered
  page->rbRemove->Checked = true;
  dialogs->Answer(IDYES);
  page->btnDBExecuteClick();
  EXPECT_EQ(LastBox(), "Completed | The chart database has been successfully removed.");
  EXPECT_EQ(ListLines(), std::vector<std::string>{"World (2,Default)"});
}

TEST_F(ChartInstallPageTest, NoToTheUpdateQuestionLeavesTheViewAndYesUpdates) {
  Installed("World", 1);
  MakeMedium("World", 4, dvdFolder);
  drives = {{'C', "harddisk", cFolder}, {'D', "CD/DVD", dvdFolder}};
  page->btnInstallMapsClick();
  ASSERT_EQ(Manager().State, 3);
  EXPECT_EQ(std::string(page->lbFoundText->Caption), "This Database is a newer edition of an installed DB.");
  EXPECT_TRUE(page->rbUpdate->Checked);
  EXPECT_TRUE(page->rbRemove->Visible);
  EXPECT_FALSE(page->rbDefault->Visible);  // it is the default
  EXPECT_LT(page->rbUpdate->Top, page->rbRemove->Top);

  dialogs->Answer(IDNO);
  page->btnDBExecuteClick();
  ASSERT_EQ(dialogs->Requests.size(), 1u);
  EXPECT_EQ(dialogs->Requests[0].caption, "WARNING");
  EXPECT_EQ(Manager().State, 3);
  EXPECT_TRUE(page->rbUpdate->Visible && page->rbUpdate->Checked);
  EXPECT_EQ(std::string(page->lbFoundHeader->Caption), "Found: World(4)");
  EXPECT_EQ(ListLines(), std::vector<std::string>{"World (1,Default)"});

  dialogs->Answer(IDYES);
  page->btnDBExecuteClick();
  EXPECT_EQ(std::string(page->wait.header->Caption), "Updating World to 4");
  EXPECT_EQ(LastBox(), "Completed | The chart database has been successfully updated.");
  EXPECT_EQ(ListLines(), std::vector<std::string>{"World (4,Default)"});
}

// Inside the mount namespace: a tmpfs volume under the media folder is drive
// D: of the drive list, and the database the kernel's tool wrote on it is
// found and installed.
TEST_F(ChartInstallPageTest, MountedVolumeFromTheDriveList) {
  if (!testing::MountNamespaceRun()) GTEST_SKIP() << "runs inside the mount namespace only";
  const std::string media = folder.str() + "/media";
  fs::create_directories(media + "/s1");
  WriteFixtureFile(folder.str() + "/Platform.ini", "[Drives]\r\nMediaFolders=" + media + "\r\n");
  testing::TmpfsMount volume(media + "/s1");
  ASSERT_TRUE(volume.ok());
  MakeMedium("ENC", 7, media + "/s1/CHARTS");
  page->probeDrives = ProbeDrives;
  page->btnInstallMapsClick();
  ASSERT_GE(page->DriveSelect->Items->Count, 2);
  EXPECT_EQ(std::string(page->DriveSelect->Items->Strings[1]), " D:  RAM - disk");
  page->DriveSelect->ItemIndex = 1;
  page->DriveSelectChange(true);
  ASSERT_EQ(Manager().State, 1);
  EXPECT_EQ(std::string(page->lbFoundHeader->Caption), "Found: ENC(7)");
  std::vector<int> events;
  auto inner = Manager().OnPercent;
  Manager().OnPercent = [&](int32_t p) {
    inner(p);
    if (page->wait.bar->Position == p) events.push_back(p);
  };
  page->btnDBExecuteClick();
  EXPECT_FALSE(events.empty());
  EXPECT_EQ(LastBox(), "Completed | The chart database has been successfully installed.");
  EXPECT_EQ(ListLines(), std::vector<std::string>{"ENC (7,Default)"});
}

TEST(ChartInstallMountNamespace, MediumOnAMountedVolume) {
  if (testing::MountNamespaceRun()) GTEST_SKIP() << "the outer half";
  const testing::MountNamespaceResult r = testing::RunInMountNamespace("ChartInstallPageTest.MountedVolumeFromTheDriveList");
  if (!r.available) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[  SKIPPED ]"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace kovren::setup
