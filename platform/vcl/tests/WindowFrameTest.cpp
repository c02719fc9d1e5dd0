// Forms on an X server without a window manager (a bridge station's kiosk,
// the process tests' Xvfb): nothing draws a frame there, so a form of a
// given Width x Height shows that whole area as its client area. The forms
// are shown by this test program run again on an X server of its own (the
// test's own process runs headless, where the frame is counted).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/tests/GuiTestUtil.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren::vcl {
namespace {

// One form per border style side by side, each with a top row and a bottom
// row (panels aligned to its client area's edges) in colours of their own.
struct FormCase {
  TBorderStyle border;
  const char* name;
};
constexpr FormCase kForms[] = {{bsSizeable, "bsSizeable"}, {bsDialog, "bsDialog"},
                               {bsSingle, "bsSingle"},     {bsToolWindow, "bsToolWindow"},
                               {bsSizeToolWin, "bsSizeToolWin"}, {bsNone, "bsNone"}};
constexpr int kLeft0 = 10, kStep = 100, kTop = 30, kWidth = 90, kHeight = 400, kRow = 20;
constexpr uint32_t kClient = 0xC0C0C0, kTopRow = 0x00FF00, kBottomRow = 0x0000FF;  // 0xRRGGBB

TColor ColourOf(uint32_t rgb) { return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)); }

// The child's part: shows the forms, says so on its output, and stays until
// the file named by KOVREN_FRAME_TEST_DONE exists. Run only by the test
// below (disabled for CTest).
TEST(WindowFrameTest, DISABLED_ShowFormsOnTheDisplay) {
  const char* done = std::getenv("KOVREN_FRAME_TEST_DONE");
  ASSERT_NE(done, nullptr);
  std::vector<std::unique_ptr<TForm>> forms;
  for (size_t i = 0; i < std::size(kForms); ++i) {
    auto f = std::make_unique<TForm>(nullptr);
    f->BorderStyle = kForms[i].border;
    f->Color = ColourOf(kClient);
    f->SetBounds(kLeft0 + static_cast<int>(i) * kStep, kTop, kWidth, kHeight);
    for (auto [align, colour] : {std::pair{alTop, kTopRow}, std::pair{alBottom, kBottomRow}}) {
      auto* p = new TPanel(f.get());
      p->Parent = f.get();
      p->BevelOuter = bvNone;
      p->Height = kRow;
      p->Align = align;
      p->ParentBackground = false;
      p->Color = ColourOf(colour);
    }
    f->Show();
    // The form keeps what the program gave it, and all of it is client.
    EXPECT_EQ(f->Width, kWidth) << kForms[i].name;
    EXPECT_EQ(f->Height, kHeight) << kForms[i].name;
    EXPECT_EQ(f->ClientWidth, kWidth) << kForms[i].name;
    EXPECT_EQ(f->ClientHeight, kHeight) << kForms[i].name;
    forms.push_back(std::move(f));
  }
  // A client size asked for is the window's size too.
  forms[0]->ClientHeight = kHeight - 50;
  EXPECT_EQ(forms[0]->Height, kHeight - 50);
  forms[0]->Height = kHeight;
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN));
  test::PumpFor(300);
  std::printf("forms shown\n");
  std::fflush(stdout);
  test::PumpUntil([&] { return std::filesystem::exists(done); }, 60000);
}

TEST(WindowFrameTest, AFormWithoutAWindowManagerShowsItsWholeHeightAsClientArea) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "no Xvfb";
  testing::Xvfb x(640, 480, std::chrono::seconds(30), {"-br"});
  ASSERT_TRUE(x.ok()) << x.error();
  testing::TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string done = (folder / "done").string();
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  testing::ChildProcess child({self, "--gtest_also_run_disabled_tests",
                               "--gtest_filter=WindowFrameTest.DISABLED_ShowFormsOnTheDisplay"},
                              {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb", "KOVREN_FRAME_TEST_DONE=" + done},
                              folder.str(), (folder / "child.log").string());
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForLog("forms shown", std::chrono::seconds(60))) << child.Log();

  // Each form's rows sit at the edges of the Width x Height the program
  // gave it: the top row at Top, the bottom row ending at Top + Height.
  testing::ScreenCapture cap;
  const auto rowsShown = [&](const testing::ScreenCapture& c) {
    for (size_t i = 0; i < std::size(kForms); ++i) {
      const int mid = kLeft0 + static_cast<int>(i) * kStep + kWidth / 2;
      if (c.At(mid, kTop) != kTopRow || c.At(mid, kTop + kHeight - 1) != kBottomRow) return false;
    }
    return true;
  };
  testing::WaitForScreen(x.display(), rowsShown, cap, std::chrono::seconds(20), 640, 480);
  ASSERT_FALSE(cap.pixels.empty());
  for (size_t i = 0; i < std::size(kForms); ++i) {
    SCOPED_TRACE(kForms[i].name);
    const int left = kLeft0 + static_cast<int>(i) * kStep, mid = left + kWidth / 2;
    EXPECT_EQ(cap.At(mid, kTop), kTopRow) << "the top row is not at the form's Top";
    EXPECT_EQ(cap.At(mid, kTop + kRow - 1), kTopRow);
    EXPECT_EQ(cap.At(mid, kTop + kHeight / 2), kClient);
    EXPECT_EQ(cap.At(mid, kTop + kHeight - kRow), kBottomRow) << "the bottom row is cut";
    EXPECT_EQ(cap.At(mid, kTop + kHeight - 1), kBottomRow) << "the bottom row is cut";
    EXPECT_EQ(cap.At(mid, kTop + kHeight), 0u) << "the window reaches below Top + Height";
    EXPECT_EQ(cap.At(left, kTop + kHeight / 2), kClient);
    EXPECT_EQ(cap.At(left + kWidth - 1, kTop + kHeight / 2), kClient) << "the client is narrower than Width";
    EXPECT_EQ(cap.At(left + kWidth, kTop + kHeight / 2), 0u) << "the window reaches beyond Left + Width";
  }
  util::WriteFileAtomic(done, std::string_view(""));
  const auto rc = child.WaitExit(std::chrono::seconds(30));
  EXPECT_EQ(rc, std::optional<int>(0)) << child.Log();
}

// The child's part of the keyboard test: a form below and one above it
// that closes with Esc, both shown; stays until KOVREN_FRAME_TEST_DONE
// exists.
TEST(WindowFrameTest, DISABLED_ShowTwoFormsOnTheDisplay) {
  const char* done = std::getenv("KOVREN_FRAME_TEST_DONE");
  ASSERT_NE(done, nullptr);
  TForm below(nullptr), above(nullptr);
  below.Caption = "Below";
  below.SetBounds(0, 0, 640, 480);
  above.Caption = "Above";
  above.SetBounds(100, 100, 200, 150);
  CloseOnEscape(&above);
  below.Show();
  above.Show();
  std::printf("forms shown\n");
  std::fflush(stdout);
  test::PumpUntil([&] { return std::filesystem::exists(done); }, 60000);
}

// Without a window manager the program itself hands the keyboard on: a
// form shown takes it, and when it closes (Esc in it) the form below has
// it again, rather than the root window, from where a key goes to whatever
// lies under the pointer.
TEST(WindowFrameTest, TheKeyboardGoesToTheFormShownAndBackToTheOneBelowWhenItCloses) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "no Xvfb";
  testing::Xvfb x(640, 480, std::chrono::seconds(30), {"-br"});
  ASSERT_TRUE(x.ok()) << x.error();
  testing::TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string done = (folder / "done").string();
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  testing::ChildProcess child({self, "--gtest_also_run_disabled_tests",
                               "--gtest_filter=WindowFrameTest.DISABLED_ShowTwoFormsOnTheDisplay"},
                              {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb", "KOVREN_FRAME_TEST_DONE=" + done},
                              folder.str(), (folder / "child.log").string());
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForLog("forms shown", std::chrono::seconds(60))) << child.Log();
  const auto keyboardWith = [&](const std::string& title) {
    return testing::WaitUntil([&] { return testing::FocusedWindowTitle(x.display()) == title; },
                              std::chrono::seconds(60));
  };
  EXPECT_TRUE(keyboardWith("Above")) << "the form shown last has not the keyboard but \""
                                     << testing::FocusedWindowTitle(x.display()) << "\"";
  constexpr unsigned long kKeyEscape = 0xff1b;
  ASSERT_TRUE(testing::PressKeyOnScreen(x.display(), kKeyEscape));
  EXPECT_TRUE(keyboardWith("Below")) << "after the form above closed the keyboard is with \""
                                     << testing::FocusedWindowTitle(x.display()) << "\"";
  util::WriteFileAtomic(done, std::string_view(""));
  const auto rc = child.WaitExit(std::chrono::seconds(30));
  EXPECT_EQ(rc, std::optional<int>(0)) << child.Log();
}

}  // namespace
}  // namespace kovren::vcl
