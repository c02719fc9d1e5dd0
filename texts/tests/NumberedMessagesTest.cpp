/*
 * Checks how a numbered message is looked up in a language file and shown in a box. The fixture
 * makes a temporary folder the program folder and writes an English and a Norwegian file into it.
 * Recording hooks add a word to calls_, which gives the order of the hooks, while ScriptedDialogs
 * keeps the requested boxes for comparison. Hooks and program folder are global, so TearDown
 * resets both.
 */
#include "texts/NumberedMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class NumberedMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    Write("english.lng", "[Z-Eza]\r\n104=Chart manager could not be started\r\n[db OpenId ERROR]\r\n-8=Id file locked\r\n");
    Write("norsk.lng", "[Z-Eza]\r\n104=Kartbehandleren startet ikke\r\n");
  }
  void TearDown() override {
    SetLngMessageHooks({});
    util::SetProgramFolder("");
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/" + name, text).ok());
  }
  LngMessageHooks Recording() {
    LngMessageHooks h;
    h.beforeBox = [this] { calls_.push_back("before"); };
    h.stopForFatal = [this] { calls_.push_back("stop"); };
    h.afterFatalBox = [this] { calls_.push_back("exit"); };
    return h;
  }

  // Declared without a path of its own: SetUp hands its location to the program folder before any
  // message is looked up.
  kovren::testing::TempFolder folder_{"kovren-lng"};
  std::vector<std::string> calls_;
};

TEST_F(NumberedMessagesTest, TextsComeFromTheSectionOfTheCaptionWithTheNumberAsKey) {
  const std::string english = folder_.str() + "/english.lng";
  EXPECT_EQ(LngMessageText(english, "Z-Eza", 104), "Chart manager could not be started");
  // A missing key gives "Error:" and the number, sign included, and a missing file does the same.
  EXPECT_EQ(LngMessageText(english, "Z-Eza", 107), "Error:107");
  EXPECT_EQ(LngMessageText(english, "db OpenId ERROR", -8), "Id file locked");
  EXPECT_EQ(LngMessageText(english, "db OpenId ERROR", -9), "Error:-9");
  EXPECT_EQ(LngMessageText(folder_.str() + "/missing.lng", "Z-Eza", 104), "Error:104");
}

TEST_F(NumberedMessagesTest, WarningIsTaskModalAndReturns) {
  SetLngMessageHooks(Recording());
  vcl::ScriptedDialogs dialogs;
  // Neither file has key 107, so the box shows the fallback text whichever language is read.
  ShowLngMessage("Z-Eza", 107, kLngIconWarning);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Z-Eza");
  EXPECT_EQ(dialogs.Requests[0].text, "Error:107");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_ICONWARNING | MB_OK | MB_TOPMOST | MB_TASKMODAL);
  // A warning leaves the stop and exit hooks alone, so the program goes on.
  EXPECT_EQ(calls_, (std::vector<std::string>{"before"}));
}

TEST_F(NumberedMessagesTest, StopIconStopsTheTimersShowsASystemModalBoxThenExits) {
  LngMessageHooks h = Recording();
  // The hook gives a file name, not a path; the file is found in the program folder.
  h.languageFileName = [] { return std::string("norsk.lng"); };
  SetLngMessageHooks(h);
  vcl::ScriptedDialogs dialogs;
  ShowLngMessage("Z-Eza", 104, kLngIconStop);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Kartbehandleren startet ikke");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_ICONERROR | MB_OK | MB_TOPMOST | MB_SYSTEMMODAL);
  EXPECT_EQ(calls_, (std::vector<std::string>{"before", "stop", "exit"}));
}

TEST_F(NumberedMessagesTest, WithoutAChosenLanguageTheEnglishFileIsRead) {
  LngMessageHooks h;
  // An empty name stands for no choice made.
  h.languageFileName = [] { return std::string(); };
  SetLngMessageHooks(h);
  vcl::ScriptedDialogs dialogs;
  ShowLngMessage("Z-Eza", 104, kLngIconWarning);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Chart manager could not be started");
}

}  // namespace
}  // namespace kovren
