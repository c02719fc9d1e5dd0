// The main window's shared routines: the local addresses of its caption and
// the received sentence list.
#include <gtest/gtest.h>

#include <filesystem>

#include "sensors/TManage450Win.h"
#include "setup/TSetupMainWin.h"
#include "testsupport/TempFolder.h"
#include "platform/util/Paths.h"
#include "platform/util/DynamicLibrary.h"
#include "shell/Settings.h"
#include <stdlib.h>

namespace kovren::setup {
namespace {

TEST(SetupCaption, AddressesAndTheLoopbackText) {
  struct Case {
    std::vector<std::string> addresses;
    std::string text;
    bool loopback;
  } cases[] = {
      {{"172.31.3.20"}, " [172.31.3.20]", false},
      {{"172.31.3.20", "10.0.0.7"}, " [172.31.3.20] [10.0.0.7]", false},
      {{"127.0.0.1"}, " [No network connection!]", true},
  };
  for (const Case& c : cases) {
    bool loopback = !c.loopback;
    EXPECT_EQ(TForm1::AddressCaption(c.addresses, loopback), c.text);
    EXPECT_EQ(loopback, c.loopback);
  }
}

TEST(SetupMainWindow, SixteenSentencesFillFourteenLabelsAndTheLastShowsTheNewest) {
  testing::TempFolder folder("kovren-setupwin");
  util::SetProgramFolder(folder.str());
  TForm1 form(nullptr);
  EXPECT_EQ(form.Caption.get(), kMainCaption);
  EXPECT_FALSE(form.Timer1->Enabled) << "the input test waits for the first show";
  EXPECT_EQ(form.markers[6].x, 10);
  for (int i = 1; i <= 16; ++i) form.ShowReceivedSentence("GPG" + std::to_string(100 + i));
  form.ShowReceivedSentence("GPG101");  // already listed: stays in its label
  for (int i = 0; i < 14; ++i) EXPECT_EQ(form.Tx[size_t(i)]->Caption.get(), "GPG" + std::to_string(101 + i));
  EXPECT_EQ(form.Tx[14]->Caption.get(), "GPG116");
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::setup

namespace kovren::setup {
namespace {

// A change of the main page writes both files only when something was
// changed; without a change the files are left alone.
TEST(SetupMainWindow, APageChangeSavesOnlyPendingChanges) {
  testing::TempFolder folder("kovren-setuppage");
  util::SetProgramFolder(folder.str());
  const auto block = std::filesystem::path(folder.str()) / "dta4.res";
  const auto ini = std::filesystem::path(folder.str()) / "Pelagrin.ini";
  {
    TForm1 form(nullptr);
    form.FormShow(&form);
    EXPECT_FALSE(form.Modified);
    form.PageControl1Change(form.PageControl1);
    EXPECT_FALSE(std::filesystem::exists(block)) << "nothing changed, nothing written";
    EXPECT_FALSE(std::filesystem::exists(ini));
    form.SetModified();
    form.PageControl1Change(form.PageControl1);
    EXPECT_FALSE(form.Modified);
    EXPECT_TRUE(std::filesystem::is_regular_file(block));
    EXPECT_TRUE(std::filesystem::is_regular_file(ini));
    const auto written = std::filesystem::last_write_time(block);
    form.PageControl1Change(form.PageControl1);
    EXPECT_EQ(std::filesystem::last_write_time(block), written);
  }
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::setup

namespace kovren::setup {
namespace {

// The close gives the panel driver the control unit's port.
TEST(SetupMainWindow, CloseGivesThePanelDriverTheControlUnitsPort) {
  ASSERT_EQ(::setenv("KOVREN_LIBRARY_PATH", KOVREN_BIN_DIR, 1), 0);
  testing::TempFolder folder("kovren-setuppanel");
  util::SetProgramFolder(folder.str());
  {
    TForm1 form(nullptr);
    ASSERT_TRUE(form.panelDriver.Loaded()) << form.panelDriver.LoadError();
    form.FormShow(&form);
    Settings.sensor[28].port = 5;  // slot 27, the control unit
    vcl::TCloseAction action = vcl::caFree;
    form.FormClose(&form, action);
    auto port = form.panelDriver.Library()->Get<int32_t (*)()>("TfkbSimSerialPort");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port(), 5);
  }
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::setup

namespace kovren {
namespace {

TEST(SetupNetworkInput, PortToGroupName) {
  EXPECT_EQ(TManage450Win::PortToGroupName(60001), "MISC");
  EXPECT_EQ(TManage450Win::PortToGroupName(60002), "TGTD");
  EXPECT_EQ(TManage450Win::PortToGroupName(60016), "USR8");
  EXPECT_EQ(TManage450Win::PortToGroupName(60000), "");
  EXPECT_EQ(TManage450Win::PortToGroupName(60017), "");
}

}  // namespace
}  // namespace kovren
