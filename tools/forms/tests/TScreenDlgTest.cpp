#include "tools/forms/TScreenDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "testsupport/TempFolder.h"
#include "tools/ScreenshotFiles.h"

namespace kovren {
namespace {

using namespace vcl;
namespace fs = std::filesystem;

// The name of the n-th screenshot of a day: one a minute from 07:00.
std::string ScreenShotName(int n) { return util::Format("170305%02d%02d00.jpg", 7 + n / 60, n % 60); }

class TScreenDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(folder_.str());
    ScreenDlgLink = ScreenDlgHooks{};
    ScreenDlgLink.mainWindowBounds = [] { return TRect(0, 0, 1280, 1024); };
    ScreenDlgLink.takeScreenshot = [this] { Write(ScreenShotName(shots_++)); };
    ScreenDlgLink.pictureShown = [this] { return !shown_.empty(); };
    ScreenDlgLink.showPicture = [this](const std::string& path, const std::string& caption) {
      shown_ = path;
      caption_ = caption;
    };
    dlg_ = std::make_unique<TScreenDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    ScreenDlgLink = ScreenDlgHooks{};
    util::SetProgramFolder("");
  }
  void Write(const std::string& name, const std::string& bytes = "\xFF\xD8 picture") {
    fs::create_directories(folder_ / "Screens");
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Screens" / name).string(), bytes + name).ok());
  }
  void Select(std::initializer_list<int> items) {
    dlg_->ListBoxScreens->ClearSelection();
    for (int i : items) dlg_->ListBoxScreens->Selected[i] = true;
    dlg_->ListBoxScreens->ItemIndex = *(items.end() - 1);
    dlg_->ListBoxScreensClick(dlg_->ListBoxScreens);
  }
  void ShowList() {
    dlg_->FormShow(dlg_.get());
    dlg_->ButtonListClick(dlg_->ButtonList);
  }

  kovren::testing::TempFolder folder_;
  std::unique_ptr<TScreenDlg> dlg_;
  int shots_ = 0;
  std::string shown_, caption_;
};

TEST(ScreenshotFilesTest, NamesAndTheirListTexts) {
  struct Case {
    const char* name;
    bool listed;
    const char* text;
  };
  const Case cases[] = {
      {"170305070809.jpg", true, "05.Mar 17\t07:08:09"},
      {"261219235959.JPG", true, "19.Dec 26\t23:59:59"},
      {"170305.jpg", false, ""},        // six digits
      {"1703050708091.jpg", false, ""},  // thirteen
      {"17030507080x.jpg", false, ""},
      {"170305070809.png", false, ""},
      {"171305070809.jpg", true, ""},    // listed by the name rule, no such month: no item
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenshotNames({c.name}).size(), c.listed ? 1u : 0u) << c.name;
    const std::optional<std::string> text = ScreenshotItemText(c.name);
    if (c.listed && *c.text) EXPECT_EQ(text.value_or("none"), c.text) << c.name;
  }
  EXPECT_FALSE(ScreenshotItemText("171305070809.jpg"));
}

// 150 screenshots and other JPEG files: the newest 100 listed, oldest
// first, the newest selected.
TEST_F(TScreenDlgTest, ListsTheNewestHundredAndSelectsTheLast) {
  for (int n = 149; n >= 0; --n) Write(ScreenShotName(n));
  Write("170305.jpg");
  Write("holiday-photo.jpg");
  ShowList();
  ASSERT_EQ(dlg_->Names.size(), 100u);
  EXPECT_EQ(dlg_->Names.front(), ScreenShotName(50));
  EXPECT_EQ(dlg_->Names.back(), ScreenShotName(149));
  ASSERT_EQ(dlg_->ListBoxScreens->Count, 100);
  EXPECT_EQ(dlg_->ListBoxScreens->Items->Strings[0], "05.Mar 17\t07:50:00");
  EXPECT_EQ(dlg_->ListBoxScreens->Items->Strings[99], "05.Mar 17\t09:29:00");
  EXPECT_EQ(dlg_->ListBoxScreens->ItemIndex, 99);
  EXPECT_TRUE(dlg_->ListBoxScreens->Selected[99]);
  EXPECT_EQ(dlg_->ListBoxScreens->SelCount, 1);
}

// The three layouts: no files, files with the list hidden, the list shown
// (its height the items' up to 500 pixels); the window sits on the main
// window's bottom.
TEST_F(TScreenDlgTest, LayoutWithoutFilesWithTheListHiddenAndShown) {
  dlg_->FormShow(dlg_.get());
  EXPECT_FALSE(dlg_->ButtonList->Visible);
  EXPECT_FALSE(dlg_->ButtonShowScreen->Visible);
  EXPECT_FALSE(dlg_->ListBoxScreens->Visible);
  EXPECT_EQ(dlg_->ButtonScreenshot->Caption.get(), "Take Screenshot");
  EXPECT_EQ(dlg_->ButtonScreenshot->Top, 0);
  EXPECT_EQ(dlg_->ButtonClose->Top, 28);
  EXPECT_EQ(dlg_->PanelBottom->Height, 55);
  EXPECT_EQ(dlg_->Height, 88);
  EXPECT_EQ(dlg_->Top + dlg_->Height, 1024);
  EXPECT_EQ(dlg_->Left + dlg_->Width, 1280);

  // A screenshot taken from the window lists itself.
  dlg_->ButtonScreenshotClick(dlg_->ButtonScreenshot);
  dlg_->ButtonScreenshotClick(dlg_->ButtonScreenshot);
  EXPECT_EQ(dlg_->Names.size(), 2u);
  EXPECT_TRUE(dlg_->ButtonList->Visible);
  EXPECT_EQ(dlg_->ButtonList->Caption.get(), "Show List");
  EXPECT_EQ(dlg_->ButtonScreenshot->Top, 28);
  EXPECT_EQ(dlg_->ButtonClose->Top, 55);
  EXPECT_EQ(dlg_->Height, 114);

  dlg_->ButtonListClick(dlg_->ButtonList);
  EXPECT_EQ(dlg_->ButtonList->Caption.get(), "Hide List");
  EXPECT_TRUE(dlg_->ListBoxScreens->Visible);
  EXPECT_TRUE(dlg_->ButtonShowScreen->Visible);
  EXPECT_EQ(dlg_->ButtonScreenshot->Caption.get(), "Export");
  EXPECT_EQ(dlg_->ButtonShowScreen->Top, 28);
  EXPECT_EQ(dlg_->ButtonScreenshot->Top, 55);
  EXPECT_EQ(dlg_->ButtonClose->Top, 83);
  EXPECT_EQ(dlg_->Height, 2 * 22 + 4 + 109 + 33);
  EXPECT_EQ(dlg_->Top + dlg_->Height, 1024);

  int w = 300, h = 141;
  bool resize = true;
  dlg_->FormCanResize(dlg_.get(), w, h, resize);
  EXPECT_FALSE(resize) << "below 142 with the list shown";
  h = 142;
  resize = true;
  dlg_->FormCanResize(dlg_.get(), w, h, resize);
  EXPECT_TRUE(resize);
  EXPECT_EQ(w, 158);

  dlg_->ButtonListClick(dlg_->ButtonList);
  EXPECT_EQ(dlg_->Height, 114);
  EXPECT_FALSE(dlg_->ListBoxScreens->Visible);
}

TEST_F(TScreenDlgTest, TheSelectionEnablesTheButtonsAndAShownPictureFollows) {
  for (int n = 0; n < 3; ++n) Write(ScreenShotName(n));
  ShowList();
  Select({0, 2});
  EXPECT_TRUE(dlg_->ButtonScreenshot->Enabled);
  EXPECT_FALSE(dlg_->ButtonShowScreen->Enabled);
  EXPECT_TRUE(shown_.empty()) << "no picture window open yet";
  Select({1});
  EXPECT_TRUE(dlg_->ButtonShowScreen->Enabled);
  dlg_->ButtonShowScreenClick(dlg_->ButtonShowScreen);
  EXPECT_EQ(shown_, (folder_ / "Screens" / ScreenShotName(1)).string());
  EXPECT_EQ(caption_, ScreenShotName(1));
  Select({2});
  EXPECT_EQ(caption_, ScreenShotName(2)) << "the open picture follows the selection";
  dlg_->ListBoxScreens->ClearSelection();
  dlg_->ListBoxScreensClick(dlg_->ListBoxScreens);
  EXPECT_FALSE(dlg_->ButtonScreenshot->Enabled);
  EXPECT_FALSE(dlg_->ButtonShowScreen->Enabled);
}

// One screenshot goes to exactly the chosen name, three under their own
// names into the chosen file's folder, replacing what is there; a copy
// that fails says why.
TEST_F(TScreenDlgTest, ExportOneThreeAndAFailure) {
  for (int n = 0; n < 4; ++n) Write(ScreenShotName(n));
  ShowList();
  ScriptedDialogs dialogs;
  const fs::path out = folder_ / "usb";
  fs::create_directories(out);

  Select({1});
  dialogs.AnswerFile((out / "bridge.jpg").string());
  dialogs.Answer(IDOK);
  dlg_->ButtonScreenshotClick(dlg_->ButtonScreenshot);
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].fileName, ScreenShotName(1));
  EXPECT_EQ(dialogs.Requests[0].filter, "Jpg Image (*.jpg)|*.jpg");
  EXPECT_EQ(dialogs.Requests[1].text, "Screenshot successfully exported.");
  EXPECT_EQ(dialogs.Requests[1].caption, "Brisca");
  std::string copied;
  util::ReadFileString((out / "bridge.jpg").string(), copied);
  EXPECT_EQ(copied, "\xFF\xD8 picture" + ScreenShotName(1));

  util::WriteFileAtomic((out / ScreenShotName(0)).string(), std::string("older"));
  Select({0, 2, 3});
  dialogs.AnswerFile((out / "anything.jpg").string());
  dialogs.Answer(IDOK);
  dlg_->ButtonScreenshotClick(dlg_->ButtonScreenshot);
  ASSERT_EQ(dialogs.Requests.size(), 4u);
  EXPECT_EQ(dialogs.Requests[2].fileName, ScreenShotName(3)) << "the last selected one";
  EXPECT_EQ(dialogs.Requests[3].text, "3 screenshots successfully exported.");
  for (int n : {0, 2, 3}) {
    util::ReadFileString((out / ScreenShotName(n)).string(), copied);
    EXPECT_EQ(copied, "\xFF\xD8 picture" + ScreenShotName(n)) << n;
  }
  EXPECT_FALSE(fs::exists(out / "anything.jpg"));

  Select({0, 1});
  dialogs.AnswerFile((folder_ / "gone" / "x.jpg").string());
  dialogs.Answer(IDOK);
  dlg_->ButtonScreenshotClick(dlg_->ButtonScreenshot);
  ASSERT_EQ(dialogs.Requests.size(), 6u);
  EXPECT_EQ(dialogs.Requests[5].caption, "Screenshot Export Error");
  EXPECT_EQ(dialogs.Requests[5].text, "Could not export screenshots\n Reason: The system cannot find the path specified.\r");

  // A cancelled dialog exports nothing.
  dialogs.CancelFile();
  dlg_->ButtonScreenshotClick(dlg_->ButtonScreenshot);
  EXPECT_EQ(dialogs.Requests.size(), 7u);
}

}  // namespace
}  // namespace kovren
