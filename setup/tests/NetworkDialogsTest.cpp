// The network configuration and route transfer configuration dialogs over
// Network.ini in an empty program folder: what they read, check, show,
// write and ask, and what the main program's reader then takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "setup/NetConfigWin.h"
#include "setup/RTZConfigWin.h"
#include "shell/NetworkSettings.h"
#include "testsupport/TempFolder.h"

namespace kovren::setup {
namespace {

class NetworkDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(folder.str());
    dialogs = std::make_unique<vcl::ScriptedDialogs>();
  }
  void TearDown() override {
    rtz.reset();
    net.reset();
    dialogs.reset();
    util::SetProgramFolder("");
  }
  void WriteIni(const std::string& text) { std::ofstream(folder / "Network.ini", std::ios::binary) << text; }
  std::string Ini(const char* section, const char* key) {
    return util::TIniFile((folder / "Network.ini").string()).ReadString(section, key, "<missing>");
  }
  TNetConfigWin& Net() {
    if (!net) {
      net = std::make_unique<TNetConfigWin>(nullptr);
      net->listAddresses = [] { return std::vector<std::string>{"127.0.0.1", "127.0.0.2"}; };
    }
    return *net;
  }
  TRTZConfigWin& Rtz() {
    if (!rtz) rtz = std::make_unique<TRTZConfigWin>(nullptr);
    return *rtz;
  }
  // Typing into an editable combo box (its change event, as the user's
  // typing fires it).
  static void Type(vcl::TComboBox* box, const std::string& text) {
    box->Text = text;
    if (box->OnChange) box->OnChange(box);
  }
  // A click on a toggle button: it goes down or up, then its handler runs.
  static void Press(vcl::TSpeedButton* button) {
    button->Down = !button->Down;
    button->Click();
  }
  std::string Boxes() const {
    std::string all;
    for (const auto& r : dialogs->Requests) all += r.caption + " | " + r.text + "\n";
    return all;
  }

  testing::TempFolder folder{"kovren-netdialogs"};
  std::unique_ptr<vcl::ScriptedDialogs> dialogs;
  std::unique_ptr<TNetConfigWin> net;
  std::unique_ptr<TRTZConfigWin> rtz;
};

TEST_F(NetworkDialogsTest, WithoutAFileTheDefaultsShowAndSaveWaitsForTheStationAddress) {
  Net().FormShow(nullptr);
  EXPECT_EQ(Net().EditSFI->Text.get(), "EI9999");
  EXPECT_EQ(Net().cmbIECIP->Text.get(), "");
  EXPECT_EQ(Net().cmbBriscaIP->Items->Count, 2) << "the capture adapters' addresses";
  EXPECT_FALSE(Net().ButtonLock->Enabled) << "9999 cannot be locked";
  EXPECT_FALSE(Net().ButtonSave->Enabled);
  EXPECT_EQ(Net().lblBriscaIP->Font->Color, vcl::clMaroon) << "the station address is required";
  Type(Net().cmbBriscaIP, "127.0.0.1");
  EXPECT_TRUE(Net().ButtonSave->Enabled);
  EXPECT_FALSE(Net().ButtonLock->Enabled);
  EXPECT_EQ(Net().lblBriscaIP->Font->Color, vcl::clWindowText);
  Net().EditSFI->Text = "EC0042";
  EXPECT_TRUE(Net().ButtonLock->Enabled);
}

TEST_F(NetworkDialogsTest, TheReaderAndTheDialogJudgeTheIdentifierEachByItsOwnRule) {
  struct Case {
    const char* stored;
    bool readerAccepts;
    const char* shown;
    bool errorLabel;
  };
  const Case cases[] = {
      {"EI0001", true, "EI0001", false},
      {"EI12345", true, "EI12345", true},   // seven characters: read, not editable
      {"AB1234", true, "AB1234", true},     // any two letters read, only EI/EC edited
      {"E11234", false, "EI9999", false},   // refused: the identifier stays
      {"ei0001", false, "EI9999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    net.reset();
    WriteIni(std::string("[Network]\r\nsystem_function_id=") + c.stored + "\r\nbrisca_ip=127.0.0.5\r\n");
    Net().config = NetworkSection{};
    Net().lastError.clear();
    EXPECT_EQ(Net().ReadConfig(), c.readerAccepts);
    EXPECT_EQ(Net().lastError.empty(), c.readerAccepts) << Net().lastError;
    if (!c.readerAccepts)
      EXPECT_EQ(Net().lastError, "Error NCF-613: Invalid system_function_id in network config, please reconfigure");
    Net().FormShow(nullptr);
    EXPECT_EQ(Net().EditSFI->Text.get(), c.shown);
    EXPECT_EQ(Net().lblErrorSFI->Visible, c.errorLabel);
    Type(Net().cmbIECIP, "127.0.0.9");  // a valid change
    EXPECT_EQ(Net().ButtonSave->Enabled, !c.errorLabel);
  }
}

TEST_F(NetworkDialogsTest, ARefusedIdentifierUnlocksAndTheSaveWritesTheLockOff) {
  WriteIni("[Network]\r\nsystem_function_id=X\r\nbrisca_ip=127.0.0.5\r\nlocked=1\r\n");
  Net().FormShow(nullptr);
  EXPECT_FALSE(Net().config.locked);
  EXPECT_TRUE(Net().EditSFI->Enabled);
  EXPECT_EQ(Net().ButtonLock->Caption.get(), "Lock");
  Net().EditSFI->Text = "EI0007";
  ASSERT_TRUE(Net().ButtonSave->Enabled);
  Net().ButtonSave->Click();
  EXPECT_EQ(Ini("Network", "locked"), "0");
  EXPECT_EQ(Ini("Network", "system_function_id"), "EI0007");

  // A valid identifier with the lock on: everything disabled.
  WriteIni("[Network]\r\nsystem_function_id=EI0003\r\nbrisca_ip=127.0.0.5\r\nlocked=1\r\n");
  Net().FormShow(nullptr);
  EXPECT_EQ(Net().ButtonLock->Caption.get(), "Locked");
  EXPECT_FALSE(Net().EditSFI->Enabled);
  EXPECT_FALSE(Net().cmbBriscaIP->Enabled);
  EXPECT_FALSE(Net().gbNetworks->Enabled);
  EXPECT_FALSE(Net().ButtonLock->Enabled);
  EXPECT_FALSE(Net().ButtonSave->Enabled);
}

TEST_F(NetworkDialogsTest, AMissingKeyKeepsWhatTheDialogHeld) {
  WriteIni("[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=127.0.0.5\r\nbackup_iec_ip=127.0.0.6\r\n");
  Net().FormShow(nullptr);
  EXPECT_EQ(Net().cmbBackupIECIP->Text.get(), "127.0.0.6");
  WriteIni("[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=127.0.0.7\r\n");
  Net().FormShow(nullptr);
  EXPECT_EQ(Net().cmbBackupIECIP->Text.get(), "127.0.0.6") << "no backup_iec_ip: the value shown before";
  EXPECT_EQ(Net().cmbBriscaIP->Text.get(), "127.0.0.7");
}

TEST_F(NetworkDialogsTest, AddressCheck) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1", true},   {"0.0.0.0", true},        {" 10.1.2.3 ", true},     {"255.255.255.255", true},
      {"256.1.1.1", false},  {"1.2.3", false},         {"1.2.3.4.5", false},     {"1..2.3", false},
      {"1.2.3.", false},     {"a.b.c.d", false},       {"1.2.3.-4", false},      {"", false},
      {"0001.002.003.004", false},  // 16 characters
      {"001.002.003.004", true},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(TNetConfigWin::IsValidIpAddress(text), ok) << "'" << text << "'";
}

TEST_F(NetworkDialogsTest, AddressesMayNotClashExceptTheUnsetStationAndIecAddress) {
  struct Case {
    const char *iec, *backup, *station;
    bool valid;
    bool iecMaroon, backupMaroon, stationMaroon;
  };
  const Case cases[] = {
      {"0.0.0.0", "", "0.0.0.0", true, false, false, false},
      {"127.0.0.1", "", "127.0.0.1", false, true, false, true},
      {"127.0.0.1", "127.0.0.2", "127.0.0.3", true, false, false, false},
      {"127.0.0.1", "127.0.0.3", "127.0.0.3", false, false, true, true},
      {"127.0.0.1", "127.0.0.1", "127.0.0.3", false, true, true, false},
      {"0.0.0.0", "0.0.0.0", "0.0.0.0", false, true, true, true},
      {"300.0.0.1", "", "127.0.0.3", false, true, false, false},
  };
  Net().FormShow(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.iec) + " / " + c.backup + " / " + c.station);
    Type(Net().cmbIECIP, c.iec);
    Type(Net().cmbBackupIECIP, c.backup);
    Type(Net().cmbBriscaIP, c.station);
    EXPECT_EQ(Net().valid, c.valid);
    EXPECT_EQ(Net().ButtonSave->Enabled, c.valid);
    EXPECT_EQ(Net().lblIECIP->Font->Color == vcl::clMaroon, c.iecMaroon);
    EXPECT_EQ(Net().lblBackupIECIP->Font->Color == vcl::clMaroon, c.backupMaroon);
    EXPECT_EQ(Net().lblBriscaIP->Font->Color == vcl::clMaroon, c.stationMaroon);
  }
}

TEST_F(NetworkDialogsTest, LockAsksTwiceAndLocksTheSavedSettings) {
  WriteIni("[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=127.0.0.5\r\n[RTZ]\r\nimage_channel=7\r\n");
  Net().FormShow(nullptr);
  ASSERT_TRUE(Net().ButtonLock->Enabled);
  dialogs->Answer(IDYES);
  dialogs->Answer(IDNO);
  Net().ButtonLock->Click();
  EXPECT_EQ(Ini("Network", "locked"), "<missing>") << "a No leaves the file alone";
  ASSERT_EQ(dialogs->Requests.size(), 2u);
  EXPECT_EQ(dialogs->Requests[0].caption, "Network Configuration");
  EXPECT_EQ(dialogs->Requests[0].text,
            "WARNING: Locking in the network config will prevent further changes to these settings! Proceed?");
  EXPECT_EQ(dialogs->Requests[1].text, "Locking config from changes. Are you sure?");

  dialogs->Answer(IDYES);
  dialogs->Answer(IDYES);
  Net().ButtonLock->Click();
  EXPECT_EQ(Ini("Network", "locked"), "1");
  EXPECT_EQ(Ini("Network", "system_function_id"), "EI0001");
  EXPECT_EQ(Ini("Network", "iec_ip"), "");
  EXPECT_EQ(Ini("RTZ", "image_channel"), "7") << "the other section stays";
  EXPECT_EQ(Net().ButtonLock->Caption.get(), "Locked");
  EXPECT_FALSE(Net().cmbIECIP->Enabled);
}

TEST_F(NetworkDialogsTest, CloseAsksOnlyForValidUnsavedChanges) {
  WriteIni("[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=127.0.0.5\r\n");
  struct Case {
    const char* station;  // typed into the station box (null: nothing typed)
    bool asks;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"127.0.0.6", true}, Case{"1.2.3", false}}) {
    SCOPED_TRACE(c.station ? c.station : "(no change)");
    dialogs->Requests.clear();
    Net().Show();
    if (c.station) Type(Net().cmbBriscaIP, c.station);
    if (c.asks) dialogs->Answer(IDNO);
    Net().ButtonClose->Click();
    EXPECT_EQ(dialogs->Requests.size(), c.asks ? 1u : 0u) << Boxes();
    EXPECT_EQ(Net().Visible, c.asks) << "No keeps the dialog open";
    if (c.asks) {
      EXPECT_EQ(dialogs->Requests[0].text, "You have unsaved network config changes. Close without saving?");
      dialogs->Answer(IDYES);
      Net().ButtonClose->Click();
      EXPECT_FALSE(Net().Visible);
    }
  }
}

TEST_F(NetworkDialogsTest, TheMainProgramReadsWhatTheDialogsWrote) {
  Net().FormShow(nullptr);
  Net().EditSFI->Text = "EC0420";
  Type(Net().cmbIECIP, "127.0.0.2");
  Type(Net().cmbBackupIECIP, "127.0.0.3");
  Type(Net().cmbBriscaIP, "127.0.0.4");
  Net().ButtonSave->Click();
  Rtz().FormShow(nullptr);
  Rtz().cbEnableRTZTransfer->Checked = true;
  Rtz().EditDestinationSFI->Text = "EI0002";
  ASSERT_TRUE(Rtz().ButtonSave->Enabled);
  Rtz().ButtonSave->Click();

  NetConfig = Net_cfg_typ{};
  RtzTransferEnabled = false;
  std::string local;
  LoadNetworkSettings(NetworkSettingsPath(), [&](const std::string& a) { local = a; });
  EXPECT_EQ(NetConfig.SystemFunctionId, "EC0420");
  EXPECT_EQ(NetConfig.IecIp, "127.0.0.2");
  EXPECT_EQ(NetConfig.BackupIecIp, "127.0.0.3");
  EXPECT_EQ(NetConfig.StationIp, "127.0.0.4");
  EXPECT_EQ(local, "127.0.0.4");
  EXPECT_TRUE(RtzTransferEnabled);
  // Every key the route transfer reads, in the written form.
  const std::pair<const char*, const char*> keys[] = {
      {"rtz_transfer_enabled", "1"}, {"destination_sfi", "EI0002"}, {"multicast_port", "60025"},
      {"rrt_multicast_port", "60004"}, {"image_device", "1"},        {"image_channel", "3"},
      {"rtz_locked", "0"}};
  for (const auto& [key, value] : keys) EXPECT_EQ(Ini("RTZ", key), value) << key;
  NetConfig = Net_cfg_typ{};
  RtzTransferEnabled = false;
}

// A file that cannot be written: the network dialog reports the failure in
// the network window's status and shows what it held; the route transfer dialog shows
// it in its error box.
// A Network.ini that cannot be had (a folder in its place) is a read error
// and a write error of its own (NCF-612 / VQE-609, RTZ-612 / RTZ-609), not
// an empty file read in silence.
TEST_F(NetworkDialogsTest, AFailedWriteIsReportedAndTheStoredValuesShown) {
  std::filesystem::create_directory(folder / "Network.ini");
  Net().FormShow(nullptr);
  EXPECT_EQ(Net().lastError, "Error NCF-612: Failed to read network config file");
  Type(Net().cmbBriscaIP, "127.0.0.4");
  std::string status;
  util::SetDebugOutputHook([&](std::string_view t) { status += std::string(t) + "\n"; });
  Net().ButtonSave->Click();
  util::SetDebugOutputHook(nullptr);
  EXPECT_NE(status.find("<Network Configuration> Error VQE-609: Failed to write network config file"),
            std::string::npos)
      << status;
  EXPECT_EQ(Net().cmbBriscaIP->Text.get(), "127.0.0.4") << "nothing stored: the value the dialog held";
  EXPECT_FALSE(Net().ButtonSave->Enabled) << "shown afresh, unmodified";

  Rtz().FormShow(nullptr);
  ASSERT_FALSE(dialogs->Requests.empty());
  EXPECT_EQ(dialogs->Requests.back().caption, "RTZ configuration error");
  EXPECT_EQ(dialogs->Requests.back().text, "Error RTZ-612: Failed to read network config file") << Boxes();
  Rtz().EditDevice->Text = "9";
  const size_t before = dialogs->Requests.size();
  Rtz().ButtonSave->Click();
  // The write's error, then the read's again as the dialog shows the file
  // afresh.
  ASSERT_GT(dialogs->Requests.size(), before) << Boxes();
  EXPECT_EQ(dialogs->Requests[before].caption, "RTZ configuration error");
  EXPECT_EQ(dialogs->Requests[before].text, "Error RTZ-609: Failed to write network config file") << Boxes();
}

TEST_F(NetworkDialogsTest, RouteTransferDisabledWithABadDestinationReadsCleanlyButCannotBeSaved) {
  WriteIni("[RTZ]\r\nrtz_transfer_enabled=0\r\ndestination_sfi=E1\r\n");
  Rtz().FormShow(nullptr);
  EXPECT_TRUE(dialogs->Requests.empty()) << Boxes();
  EXPECT_EQ(Rtz().EditDestinationSFI->Text.get(), "E1");
  EXPECT_TRUE(Rtz().LabelErrorDestinationSFI->Visible);
  Rtz().EditDevice->Text = "2";
  EXPECT_FALSE(Rtz().ButtonSave->Enabled);
  Rtz().EditDestinationSFI->Text = "";
  EXPECT_FALSE(Rtz().LabelErrorDestinationSFI->Visible) << "empty is fine while disabled";
  EXPECT_TRUE(Rtz().ButtonSave->Enabled);
  EXPECT_FALSE(Rtz().ButtonLock->Enabled) << "the lock needs a six-character destination";
  Rtz().cbEnableRTZTransfer->Checked = true;
  EXPECT_TRUE(Rtz().LabelErrorDestinationSFI->Visible) << "required once enabled";
  EXPECT_FALSE(Rtz().ButtonSave->Enabled);
  Rtz().cbEnableRTZTransfer->Checked = false;
  Rtz().EditDestinationSFI->Text = "ZZ0001";
  EXPECT_TRUE(Rtz().ButtonLock->Enabled) << "any valid destination, also while disabled";
}

TEST_F(NetworkDialogsTest, RouteTransferReadErrorsTheLastWinsUnlocksAndOpensAdvanced) {
  WriteIni("[RTZ]\r\nrtz_transfer_enabled=1\r\ndestination_sfi=EI0002\r\nmulticast_port=60030\r\nimage_device=0\r\n"
           "rtz_locked=1\r\n");
  Rtz().FormShow(nullptr);
  ASSERT_EQ(dialogs->Requests.size(), 1u) << Boxes();
  EXPECT_EQ(dialogs->Requests[0].caption, "RTZ configuration error");
  EXPECT_EQ(dialogs->Requests[0].text, "Error RTZ-615: Invalid Device value in network config, please reconfigure");
  EXPECT_TRUE(Rtz().lastError.empty()) << "cleared once shown";
  EXPECT_FALSE(Rtz().config.locked);
  EXPECT_TRUE(Rtz().cbEnableRTZTransfer->Enabled);
  EXPECT_EQ(Rtz().cbRTZPort->ItemIndex, -1);
  EXPECT_TRUE(Rtz().sbAdvanced->Down);
  EXPECT_EQ(Rtz().Height, kRtzOpenHeight);
  EXPECT_TRUE(Rtz().LabelErrorDevice->Visible);

  // The route sentence port alone is "RTZ-615" too.
  RtzSection s;
  std::string error;
  WriteIni("[RTZ]\r\nrtz_transfer_enabled=1\r\ndestination_sfi=EI0002\r\nrrt_multicast_port=60017\r\n");
  EXPECT_FALSE(ReadRtzSection(NetworkSettingsPath(), s, error));
  EXPECT_EQ(error, "Error RTZ-615: Invalid RRT Port in network config, please reconfigure");
  // An invalid destination while enabled keeps the old one.
  s = RtzSection{};
  s.destinationSfi = "EI0005";
  WriteIni("[RTZ]\r\nrtz_transfer_enabled=1\r\ndestination_sfi=12AB34\r\n");
  EXPECT_FALSE(ReadRtzSection(NetworkSettingsPath(), s, error));
  EXPECT_EQ(error, "Error RTZ-613: Invalid destination SFI in network config, please reconfigure");
  EXPECT_EQ(s.destinationSfi, "EI0005");
}

TEST_F(NetworkDialogsTest, AdvancedOpensForStoredNonDefaultsAndOnRequest) {
  Rtz().FormShow(nullptr);
  EXPECT_FALSE(Rtz().sbAdvanced->Down);
  EXPECT_EQ(Rtz().Height, kRtzClosedHeight);
  EXPECT_EQ(Rtz().cbRTZPort->ItemIndex, 4);
  EXPECT_EQ(Rtz().cbRRTPort->Items->Strings[3], "NAVD    (60004, IP: 239.192.0.4)");
  EXPECT_EQ(Rtz().cbRRTPort->ItemIndex, 3);
  EXPECT_FALSE(Rtz().cbRTZPort->Visible) << "the closed part shows none of its rows";
  Press(Rtz().sbAdvanced);
  EXPECT_EQ(Rtz().Height, kRtzOpenHeight);
  EXPECT_TRUE(Rtz().cbRTZPort->Visible && Rtz().EditChannel->Visible);
  Press(Rtz().sbAdvanced);
  EXPECT_EQ(Rtz().Height, kRtzClosedHeight);
  EXPECT_FALSE(Rtz().cbRTZPort->Visible);

  // A choice in a list opens the part only once saved.
  Press(Rtz().sbAdvanced);
  Rtz().cbRRTPort->ItemIndex = 14;
  Rtz().cbRRTPortChange(nullptr);
  Press(Rtz().sbAdvanced);
  EXPECT_EQ(Rtz().Height, kRtzClosedHeight);
  Rtz().ButtonSave->Click();
  EXPECT_EQ(Ini("RTZ", "rrt_multicast_port"), "60015");
  EXPECT_TRUE(Rtz().sbAdvanced->Down);
  EXPECT_EQ(Rtz().Height, kRtzOpenHeight);
  Press(Rtz().sbAdvanced);
  EXPECT_TRUE(Rtz().sbAdvanced->Down) << "held down while the stored values are not the defaults";
  EXPECT_EQ(Rtz().Height, kRtzOpenHeight);
  EXPECT_GT(Rtz().ButtonClose->Top, 300) << "the buttons keep to the bottom edge";
}

TEST_F(NetworkDialogsTest, RouteTransferLockAndCloseQuestions) {
  Rtz().FormShow(nullptr);
  Rtz().EditDestinationSFI->Text = "EI0002";
  dialogs->Answer(IDNO);
  Rtz().ButtonClose->Click();
  ASSERT_EQ(dialogs->Requests.size(), 1u);
  EXPECT_EQ(dialogs->Requests[0].caption, "RTZ Route Transfer configuration");
  EXPECT_EQ(dialogs->Requests[0].text, "You have unsaved network config changes. Close without saving?");

  dialogs->Answer(IDYES);
  dialogs->Answer(IDYES);
  Rtz().ButtonLock->Click();
  ASSERT_EQ(dialogs->Requests.size(), 3u) << Boxes();
  EXPECT_EQ(dialogs->Requests[1].caption, "RTZ configuration");
  EXPECT_EQ(dialogs->Requests[2].text, "Locking RTZ config from changes. Are you sure?");
  EXPECT_EQ(Ini("RTZ", "rtz_locked"), "1");
  EXPECT_EQ(Ini("RTZ", "destination_sfi"), "EI0002");
  EXPECT_EQ(Rtz().ButtonLock->Caption.get(), "Locked");
  EXPECT_FALSE(Rtz().EditDestinationSFI->Enabled);
  EXPECT_FALSE(Rtz().LabelChannel->Enabled);

  // An invalid change closes without a question.
  Rtz().config.locked = false;
  Rtz().EditDevice->Enabled = true;
  Rtz().EditDevice->Text = "300";
  Rtz().Show();
  const size_t before = dialogs->Requests.size();
  Rtz().ButtonClose->Click();
  EXPECT_EQ(dialogs->Requests.size(), before);
  EXPECT_FALSE(Rtz().Visible);
}

}  // namespace
}  // namespace kovren::setup
