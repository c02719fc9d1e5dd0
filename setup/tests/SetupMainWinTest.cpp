// The main window's shared routines: the local addresses of its caption and
// the received sentence list.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/vcl/TApplication.h"
#include "sensors/CaptureOwner.h"
#include "sensors/TManage450Win.h"
#include "setup/SetupEntry.h"
#include "setup/TSetupMainWin.h"
#include "testsupport/TempFolder.h"
#include "platform/util/Paths.h"
#include "platform/util/DynamicLibrary.h"
#include "shell/Settings.h"
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/util/IniFile.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TUpDown.h"

namespace kovren::setup {

// The messages of a reading in process go nowhere: no message box.
inline void Quiet(const std::string&, const std::string&) {}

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
// changed; without a change the files are left alone: the same files
// (identity) with the same bytes.
TEST(SetupMainWindow, APageChangeSavesOnlyPendingChanges) {
  testing::TempFolder folder("kovren-setuppage");
  util::SetProgramFolder(folder.str());
  const auto block = std::filesystem::path(folder.str()) / "dta4.res";
  const auto ini = std::filesystem::path(folder.str()) / "Pelagrin.ini";
  auto identity = [](const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return std::pair<ino_t, int64_t>(st.st_ino, int64_t(st.st_mtim.tv_nsec) + int64_t(st.st_mtim.tv_sec) * 1000000000);
  };
  auto bytes = [](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  {
    TForm1 form(nullptr);
    Model.message = Quiet;
    form.FormShow(&form);
    EXPECT_FALSE(form.Modified);
    form.PageControl1->ActivePage = form.TabSheet2;
    form.PageControl1Change(form.PageControl1);
    EXPECT_FALSE(std::filesystem::exists(block)) << "nothing changed, nothing written";
    EXPECT_FALSE(std::filesystem::exists(ini));
    // A change on the ship page, then another page: both files at once.
    Model.block.boat_length = 123;
    form.SetModified();
    form.PageControl1->ActivePage = form.TabSheet3;
    form.PageControl1Change(form.PageControl1);
    EXPECT_FALSE(form.Modified);
    ASSERT_TRUE(std::filesystem::is_regular_file(block));
    ASSERT_TRUE(std::filesystem::is_regular_file(ini));
    EXPECT_EQ(util::TIniFile(ini.string()).ReadString("ShipData", "boat_length", ""), "123");
    const auto blockId = identity(block), iniId = identity(ini);
    const std::string blockBytes = bytes(block), iniBytes = bytes(ini);
    for (vcl::TTabSheet* page : {form.TabSheet1, form.TabSheet5, form.TabSheet2}) {
      form.PageControl1->ActivePage = page;
      form.PageControl1Change(form.PageControl1);
    }
    EXPECT_EQ(identity(block), blockId);
    EXPECT_EQ(identity(ini), iniId);
    EXPECT_EQ(bytes(block), blockBytes);
    EXPECT_EQ(bytes(ini), iniBytes);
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
    Model.message = Quiet;
    form.FormShow(&form);
    Model.SetSlotPort(kSlotControlUnit, 5);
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

// The network input's capture thread asks, when it hands a report over,
// whether Setup is ending; once it is, the thread is told to end too.
TEST(SetupNetworkInput, TheCaptureThreadLearnsThatSetupEnds) {
  testing::TempFolder folder("kovren-setup-capture-end");
  util::SetProgramFolder(folder.str());
  setup::CreateSetupForms();
  EXPECT_FALSE(iec450::ApplicationTerminated());
  vcl::Application->Terminate();
  EXPECT_TRUE(iec450::ApplicationTerminated());
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren

namespace kovren::setup {
namespace {

class SetupMainWindowControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    util::SetProgramFolder(folder.str());
    form = std::make_unique<TForm1>(nullptr);
    Model.message = Quiet;
    form->FormShow(form.get());
  }
  void TearDown() override {
    form.reset();
    util::SetProgramFolder("");
  }
  template <class T>
  T* Add(const char* name, vcl::TWinControl* parent) {
    auto* c = new T(form.get());
    c->Name = name;
    c->Parent = parent;
    return c;
  }
  bool Wheel(vcl::TWinControl* target, int delta) {
    form->ActiveControl = target;
    bool handled = false;
    form->FormMouseWheel(form.get(), {}, delta, {}, handled);
    return handled;
  }

  testing::TempFolder folder{"kovren-setupcontrols"};
  std::unique_ptr<TForm1> form;
};

TEST_F(SetupMainWindowControls, TheMouseWheel) {
  auto* port = Add<vcl::TComboBox>("cbPort", form->tsInput);
  for (const char* item : {"- - -", "COM 1", "COM 2"}) port->Items->Add(item);
  int handlerRuns = 0;
  port->OnChange = [&](vcl::TObject*) { ++handlerRuns; };
  port->ItemIndex = 2;
  EXPECT_TRUE(Wheel(port, 120));
  EXPECT_EQ(port->ItemIndex, 0) << "past the last item: the first";
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_TRUE(Wheel(port, 120));
  EXPECT_EQ(port->ItemIndex, 1);
  EXPECT_TRUE(Wheel(port, -120));
  EXPECT_TRUE(Wheel(port, -120));
  EXPECT_EQ(port->ItemIndex, 0) << "before the first item: the first";
  EXPECT_EQ(handlerRuns, 4);

  auto* grid = Add<vcl::TStringGrid>("sgInput", form->TabSheet1);
  grid->RowCount = 26;
  grid->FixedRows = 1;
  grid->Row = 25;
  EXPECT_TRUE(Wheel(grid, 120));
  EXPECT_EQ(grid->Row, 25) << "stays within the data rows";
  EXPECT_TRUE(Wheel(grid, -120));
  EXPECT_EQ(grid->Row, 24);
  grid->Row = 1;
  EXPECT_TRUE(Wheel(grid, -120));
  EXPECT_EQ(grid->Row, 1);

  auto* spin = Add<vcl::TSpinEdit>("seTurnStd", form->TabSheet5);
  spin->MinValue = 1;
  spin->MaxValue = 10;
  spin->Value = 10;
  int spinRuns = 0;
  spin->OnChange = [&](vcl::TObject*) { ++spinRuns; };
  EXPECT_TRUE(Wheel(spin, 120));
  EXPECT_EQ(spin->Value, 10);
  EXPECT_EQ(spinRuns, 0);
  EXPECT_TRUE(Wheel(spin, -240));
  EXPECT_EQ(spin->Value, 9) << "one unit per event";
  EXPECT_EQ(spinRuns, 1);

  // A box the wheel does not serve is left alone, and the event is handled.
  auto* other = Add<vcl::TComboBox>("cbVdrPort", form->tsOutput);
  other->Items->Add("- - -");
  other->Items->Add("COM 1");
  other->ItemIndex = 1;
  EXPECT_TRUE(Wheel(other, 120));
  EXPECT_EQ(other->ItemIndex, 1);
}

TEST_F(SetupMainWindowControls, WaypointWarningsFollowTheAutopilotType) {
  // The track control page's own box, found by its name as the window's
  // rules find it.
  auto* box = dynamic_cast<vcl::TComboBox*>(form->FindComponent("cbWpWarning"));
  ASSERT_NE(box, nullptr);
  struct Case {
    int type, warning;
    int count;
    const char* selected;
  } cases[] = {{0, 4, 5, " Warning 5 min.  Alarm 60 sec."},
               {1, 1, 5, " Warning 2 min,  Alarm 30 sec."},
               {2, 0, 4, " Warning 3 min. before WOL"},
               {3, 3, 4, " Warning 6 min. before WOL"}};
  for (const Case& c : cases) {
    Model.block.tc_ap_type = uint8_t(c.type);
    Model.block.tc_warning = uint8_t(c.warning);
    form->PageControl1->ActivePage = form->TabSheet5;
    form->PageControl1Change(form->PageControl1);
    EXPECT_EQ(box->Items->Count, c.count) << c.type;
    EXPECT_EQ(box->Text.get(), c.selected) << c.type;
  }
}

TEST_F(SetupMainWindowControls, TheOutputTabsRouteSentencePorts) {
  std::array<vcl::TCheckListBox*, 4> lists{};
  const char* names[4] = {"cklAPB", "cklRMB", "cklRMC", "cklWPL"};
  for (int i = 0; i < 4; ++i) {
    lists[size_t(i)] = dynamic_cast<vcl::TCheckListBox*>(form->FindComponent(names[i]));
    ASSERT_NE(lists[size_t(i)], nullptr) << names[i];
    ASSERT_EQ(lists[size_t(i)]->Items->Count, 12) << names[i];
  }
  for (int s = 0; s < kSlotCount; ++s) Model.SetSlotPort(s, 0);
  Model.SetSlotPort(kSlotPosition1, 1);
  Model.block.port_baud[0] = kBaud9600;
  Model.SetSlotPort(kSlotNavtex, 2);
  Model.block.port_xmit[1] = 0x0F;
  Model.values.vdrPort = 3;
  Model.block.port_xmit[2] = 4;
  Model.block.port_xmit[4] = 0x05;  // APB and RMC on COM 5
  Model.block.port_baud[4] = kBaud38400;
  form->PageControl2->ActivePage = form->tsOutput;
  form->PageControl2Change(nullptr);
  EXPECT_FALSE(lists[0]->ItemEnabled[1]) << "the Navtex input's port";
  EXPECT_FALSE(lists[2]->ItemEnabled[2]) << "the VDR port";
  EXPECT_EQ(Model.block.port_xmit[1], 0);
  EXPECT_EQ(Model.block.port_xmit[2], 0);
  EXPECT_TRUE(lists[0]->ItemEnabled[4]);
  EXPECT_TRUE(lists[0]->Checked[4]);
  EXPECT_FALSE(lists[1]->Checked[4]);
  EXPECT_TRUE(lists[2]->Checked[4]);
  EXPECT_EQ(Model.block.port_baud[4], kBaud4800) << "a free port no input reads sends at 4800";
  EXPECT_EQ(Model.block.port_baud[0], kBaud9600) << "the position input's port keeps its speed";
}

TEST_F(SetupMainWindowControls, MonitorToolButtons) {
  struct Case {
    int port;
    bool open;
    bool enabled;
  } cases[] = {{11, true, true}, {12, true, false}, {11, false, false}, {0, true, false}, {3, true, true}};
  for (const Case& c : cases) {
    Model.SetSlotPort(kSlotMonitorCtrl, c.port);
    form->portOpen.fill(false);
    if (c.port >= 1 && c.port <= 12) form->portOpen[size_t(c.port)] = c.open;
    form->pnIp->Color = vcl::clLime;
    form->UpdateMonitorToolButtons();
    EXPECT_EQ(form->btnMonitorConnectionTests->Enabled, c.enabled) << c.port;
    EXPECT_EQ(form->btnIdentifyMonitor->Enabled, c.enabled) << c.port;
    EXPECT_EQ(form->pnIp->Color, vcl::clGray);
  }
}

}  // namespace
}  // namespace kovren::setup
