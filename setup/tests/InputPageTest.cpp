// The sensor input page: the sentence, port, baud, address and network
// source pickers of a selected row, the conflict marks of the grid and the
// refusals of ports that outputs hold.
#include <cstring>
#include <utility>

#include "platform/util/IniFile.h"
#include "setup/InputPage.h"
#include "setup/OutputPage.h"
#include "setup/TrackControlPage.h"
#include "setup/tests/SetupPageFixture.h"

namespace kovren::setup {
namespace {

class InputPageTest : public SetupPageTest {
 protected:
  InputPage& page() { return *form->inputPage; }
  // Chooses an item of a picker as the user does, then runs its handler.
  void ChooseSentence(const std::string& name) {
    const int i = page().cbSentence->Items->IndexOf(name);
    ASSERT_GE(i, 0) << name;
    page().cbSentence->ItemIndex = i;
    page().cbSentenceSelect();
  }
  void ChoosePort(int code) {
    page().cbPort->ItemIndex = code;
    page().cbPortSelect();
  }
  std::string SlotText(int slot) { return Model.SlotText(slot); }
};

TEST_F(InputPageTest, TheTableOffersEachRowItsSentencesAndSfOnlyToTheSensorRows) {
  EXPECT_EQ(kInputRows[8].type, std::string("Radar targets 2"));
  for (int row = 1; row <= kInputRowCount; ++row) {
    page().SelectRow(row);
    EXPECT_EQ(page().currentSlot, kInputRows[row - 1].slot);
    EXPECT_EQ(page().cbSentence->Items->Count, kInputRows[row - 1].codeCount) << row;
    const bool sf = page().cbPort->Items->IndexOf("SF") >= 0;
    EXPECT_EQ(sf, row <= 15) << "row " << row;
  }
  // A control input whose stored port is the network input shows none.
  Model.SetSlotPort(kSlotMonitorCtrl, kPortSf);
  form->RefreshInputGrid();
  page().SelectRow(16);
  EXPECT_EQ(page().cbPort->Text.get(), "----");
  EXPECT_EQ(page().sgInput->Cells[2][16].get(), "SF");
}

// What the page first shows of a station's files is what the first save
// writes, without an edit: the monitor line's speed that every save forces
// (a stored 4800 shown as 4800 was written as 9600), the track control
// input's sentence after the migration of a file without `release_ver`
// (the stored AP80 was shown as "2025", written as 38 and read back as
// AP80 at the next start), and no "GNS" on rows that do not offer it.
TEST_F(InputPageTest, TheFirstShowIsWhatTheFirstSaveWrites) {
  const std::string ini = folder.str() + "/Pelagrin.ini";
  {
    util::TIniFile f(ini);
    f.WriteInteger("NmeaPort", "sensor_port_30", 2);  // Monitor ctrl. on COM2
    f.WriteInteger("NmeaPort", "port_baud_2", 1);     // at 4800
    f.WriteInteger("NmeaPort", "sensor_port_1", 1);
    f.WriteInteger("NmeaPort", "sensor_id_1", 1);  // Position 1: GGA
    f.WriteInteger("Setup", "tc_ap_type", 3);      // Simrad AP80, no release_ver
  }
  form->FormShow(nullptr);
  auto row = [&](int r, int col) { return page().sgInput->Cells[col][r].get(); };
  EXPECT_EQ(row(16, 3), "9600") << "Monitor ctrl.: the speed the save writes";
  EXPECT_EQ(row(19, 1), "AP80") << "Trackcontrol: the stored autopilot's sentence";
  EXPECT_EQ(row(1, 1), "GGA");
  EXPECT_EQ(row(3, 1), "") << "COG/SOG 1 does not offer GNS";
  EXPECT_EQ(row(13, 1), "") << "Depth does not offer GNS";
  EXPECT_EQ(row(2, 1), "GNS") << "Position 2 offers it";
  page().SelectRow(3);
  EXPECT_EQ(page().cbSentence->ItemIndex, -1);

  ASSERT_TRUE(form->SaveSettingsFiles());
  util::TIniFile written(ini);
  EXPECT_EQ(written.ReadInteger("NmeaPort", "port_baud_2", -1), 2);
  EXPECT_EQ(written.ReadInteger("NmeaPort", "sensor_id_29", -1), 26);
  // Read again (now with release_ver), the page shows the same.
  form->FormShow(nullptr);
  EXPECT_EQ(row(16, 3), "9600");
  EXPECT_EQ(row(19, 1), "AP80");
}

TEST_F(InputPageTest, TtdForTheSecondRadarTargetsAlsoSetsTheFirst) {
  page().SelectRow(9);
  ChooseSentence("TTD");
  EXPECT_EQ(Model.SlotId(8), 50);
  EXPECT_EQ(Model.SlotId(7), 50);
  EXPECT_EQ(page().sgInput->Cells[1][8].get(), "TTD");
  EXPECT_TRUE(form->Modified);
  page().SelectRow(8);
  ChooseSentence("TTM");
  EXPECT_EQ(Model.SlotId(8), 9);
}

TEST_F(InputPageTest, NavtexOnAPortShowsTheNavtexStore) {
  page().SelectRow(20);
  ASSERT_EQ(page().currentSlot, 25);
  ChoosePort(3);
  EXPECT_EQ(int(Model.block.show_navtex), 1);
  EXPECT_EQ(page().sgInput->Cells[2][20].get(), "Com3");
  ChoosePort(0);
  EXPECT_EQ(int(Model.block.show_navtex), 0);
}

TEST_F(InputPageTest, TwoControlInputsOnOnePortAreRedTwoSensorsAreNot) {
  struct Case {
    int rowA, rowB;
    bool red;
  } cases[] = {{17, 21, true}, {1, 2, false}, {1, 17, true}};
  for (const Case& c : cases) {
    for (int s = 0; s < kSlotCount; ++s) Model.SetSlotPort(s, 0);
    page().SelectRow(c.rowA);
    ChoosePort(5);
    page().SelectRow(c.rowB);
    ChoosePort(5);
    page().ComputeConflictMarks();
    for (int row = 1; row <= kInputRowCount; ++row) {
      const bool onPort = row == c.rowA || row == c.rowB;
      EXPECT_EQ(page().conflict[size_t(row - 1)], onPort && c.red) << c.rowA << "/" << c.rowB << " row " << row;
      EXPECT_EQ(page().RowTextColour(row, false) == vcl::clRed, onPort && c.red);
    }
  }
  EXPECT_EQ(page().RowTextColour(3, false), vcl::clWindowText);
  EXPECT_EQ(page().RowTextColour(3, true), vcl::clWindow);
}

TEST_F(InputPageTest, Ap80OnASerialPortIsAutopilotTypeThreeAt38400) {
  page().SelectRow(19);
  ASSERT_EQ(page().currentSlot, 28);
  ChoosePort(4);
  ChooseSentence("AP80");
  EXPECT_EQ(int(Model.block.tc_ap_type), 3);
  EXPECT_EQ(SlotText(28), "Simrad AP80");
  EXPECT_EQ(Model.SlotId(28), 26);
  EXPECT_EQ(int(Model.block.port_baud[3]), 3);
  EXPECT_EQ(page().cbBaud->Text.get(), "38400");
  EXPECT_EQ(page().sgInput->Cells[3][19].get(), "38400");
  // The track control page follows: the AP80 label alone, both autopilot
  // groups hidden, the course difference limit shown.
  TrackControlPage& track = *form->trackPage;
  track.PageShown();
  EXPECT_TRUE(track.txAP[3]->Enabled);
  EXPECT_FALSE(track.txAP[0]->Enabled);
  EXPECT_FALSE(track.gbAnschutz2025->Visible);
  EXPECT_FALSE(track.gbNP5500->Visible);
  EXPECT_TRUE(track.seCourseDiffAlertLimit->Visible);
  // A baud chosen by hand for the autopilot is forced back.
  page().cbBaud->ItemIndex = 1;
  page().cbBaudSelect();
  EXPECT_EQ(int(Model.block.port_baud[3]), 3);
  // The NP2025 runs at 4800.
  ChooseSentence("2025");
  EXPECT_EQ(int(Model.block.tc_ap_type), 0);
  EXPECT_EQ(int(Model.block.port_baud[3]), 1);
  EXPECT_EQ(SlotText(28), "Anschutz NP2025");
}

TEST_F(InputPageTest, NetworkAddressesTakePointsAndAPairFeedsOneInputOnly) {
  page().SelectRow(1);
  EXPECT_EQ(page().pnTest->Color, vcl::clCream) << "a serial input's test panel";
  ChoosePort(13);  // IP 1
  EXPECT_EQ(page().pnTest->Color, vcl::clBtnFace);
  EXPECT_TRUE(page().edTcpIp->Visible);
  EXPECT_FALSE(page().cbBaud->Visible);
  page().edTcpIp->Text = "10,0,0,5";
  page().edIpPort->Text = "4001";
  page().edTcpIpKeyUp();
  EXPECT_EQ(Model.Address(1), "10.0.0.5");
  EXPECT_EQ(Model.AddressPort(1), 4001);
  EXPECT_EQ(page().sgInput->Cells[3][1].get(), "10.0.0.5");
  EXPECT_EQ(page().sgInput->Cells[4][1].get(), "4001");

  page().SelectRow(2);
  ChoosePort(14);  // IP 2, the same pair
  EXPECT_EQ(page().edIpPort->Text.get(), "0") << "an unused port number shows 0";
  page().edTcpIp->Text = "10.0.0.5";
  page().edIpPort->Text = "4001";
  page().edTcpIpKeyUp();
  EXPECT_EQ(Model.Address(2), "10.0.0.5");
  EXPECT_EQ(Model.AddressPort(2), 0);
  EXPECT_EQ(page().edIpPort->Text.get(), "0");
  EXPECT_EQ(page().sgInput->Cells[4][2].get(), "----");
  // Another port number on the same address is a second input.
  page().edIpPort->Text = "4002";
  page().edTcpIpKeyUp();
  EXPECT_EQ(Model.AddressPort(2), 4002);
  // A long address is cut to 15 characters; no number stores 0.
  page().edTcpIp->Text = "192.168.100.100.7";
  page().edIpPort->Text = "port";
  page().edTcpIpKeyUp();
  EXPECT_EQ(Model.Address(2), "192.168.100.100");
  EXPECT_EQ(Model.AddressPort(2), 0);
  // UDP: the address becomes 0.0.0.0 and cannot be typed.
  page().rbUDP->Checked = true;
  page().rbUDPMouseUp();
  EXPECT_EQ(Model.Address(2), "0.0.0.0");
  EXPECT_FALSE(page().edTcpIp->Enabled);
}

TEST_F(InputPageTest, SfiIsStoredUpperCasedOnlyWithSixCharacters) {
  page().SelectRow(5);  // Heading 1
  ChoosePort(kPortSf);
  EXPECT_TRUE(page().pnSF->Visible);
  EXPECT_FALSE(page().cbBaud->Visible);
  int rebuilt = 0;
  page().networkSourcesChanged = [&] { ++rebuilt; };
  // Typed key by key: the box keeps the partial text, only six
  // characters are stored.
  for (const char* typed : {"g", "gp", "gp0", "gp00", "gp000"}) {
    page().edSFI->Text = typed;
    page().edSFIKeyUp();
    EXPECT_EQ(page().edSFI->Text.get(), typed);
    EXPECT_EQ(Model.values.sfi[4], "");
  }
  page().edSFI->Text = "gp0001";
  page().edSFIKeyUp();
  EXPECT_EQ(Model.values.sfi[4], "GP0001");
  page().edSFI->Text = "GP002";
  page().edSFIKeyUp();
  EXPECT_EQ(Model.values.sfi[4], "GP0001");
  page().cbSfPort->ItemIndex = 4;
  page().cbSfPortSelect();
  EXPECT_EQ(Model.values.sfPort[4], 60004);
  EXPECT_EQ(page().sgInput->Cells[4][5].get(), "NAVD");
  EXPECT_EQ(page().sgInput->Cells[3][5].get(), "GP0001");
  EXPECT_EQ(rebuilt, 8);
  // Back on a serial port: the network source is gone.
  ChoosePort(2);
  EXPECT_EQ(Model.values.sfPort[4], 0);
  EXPECT_EQ(Model.values.sfi[4], "");
  EXPECT_FALSE(page().pnSF->Visible);
}

TEST_F(InputPageTest, PortsHeldByOutputsAreRefusedAndTheSlotKeepsItsPort) {
  struct Case {
    int row;
    int bnwasMode, bnwasPort, vdrPort, insPort, forwardPort;
    int chosen;
    const char* text;  // empty: accepted
  } cases[] = {
      {1, 0, 6, 0, 0, 0, 6, "Port is set for BNWAS use."},
      {1, 1, 6, 0, 0, 0, 6, ""},  // an EVE BNWAS port may carry a sensor
      {16, 1, 6, 0, 0, 0, 6, "Port is set for BNWAS use."},
      {1, 0, 0, 0, 0, 8, 8, "Port is set for monitor forwarding (See Pelagrin.ini)."},
      {1, 0, 0, 7, 0, 0, 7, ""},  // sensors may share the VDR port
      {17, 0, 0, 7, 0, 0, 7, "Port is set for alarm VDR use."},
      {25, 0, 0, 0, 9, 0, 9, "Port is set for alarm INS use."},
  };
  for (const Case& c : cases) {
    Model.values.bnwasMode = c.bnwasMode;
    Model.block.fitness_alarm_port = c.bnwasPort;
    Model.values.vdrPort = c.vdrPort;
    Model.values.insPort = c.insPort;
    Model.values.monitorForwardPort = c.forwardPort;
    page().SelectRow(c.row);
    const int slot = page().currentSlot;
    Model.SetSlotPort(slot, 1);
    page().SelectRow(c.row);
    dialogs->Requests.clear();
    ChoosePort(c.chosen);
    if (*c.text) {
      EXPECT_EQ(LastBox(), std::string("Not allowed selection ! | ") + c.text) << "row " << c.row;
      EXPECT_EQ(Model.SlotPort(slot), 1) << "row " << c.row;
      EXPECT_EQ(page().cbPort->ItemIndex, 1);
    } else {
      EXPECT_TRUE(dialogs->Requests.empty()) << LastBox();
      EXPECT_EQ(Model.SlotPort(slot), c.chosen) << "row " << c.row;
    }
    Model.SetSlotPort(slot, 0);
  }
}

TEST_F(InputPageTest, ControlInputsShowTheirFixedSpeeds) {
  struct Case {
    int row;
    int stored;   // the port's baud code
    int chosen;   // picked by hand
    int stores;   // what the port gets
  } cases[] = {
      {18, 1, 2, 4},  // control unit: 19200
      {17, 2, 3, 1},  // alarm control: 4800
      {21, 2, 3, 1},  // camera: 4800
      {16, 1, 3, 2},  // monitor control: 9600 unless 9600 or 19200
      {16, 1, 4, 4},
      {1, 1, 3, 3},   // a sensor keeps the choice
  };
  for (const Case& c : cases) {
    page().SelectRow(c.row);
    ChoosePort(6);
    Model.block.port_baud[5] = uint8_t(c.stored);
    page().cbBaud->ItemIndex = c.chosen;
    page().cbBaudSelect();
    EXPECT_EQ(int(Model.block.port_baud[5]), c.stores) << "row " << c.row;
    ChoosePort(0);
    page().cbBaud->ItemIndex = 2;
    page().cbBaudSelect();
    EXPECT_EQ(page().cbBaud->ItemIndex, 0) << "no port, no speed";
  }
}

TEST_F(InputPageTest, InfoTextAndOptionSentencesFillTheInfoColumn) {
  page().SelectRow(22);  // Options 1
  ChooseSentence("PRHO");
  EXPECT_EQ(SlotText(21), "VHF bearing");
  EXPECT_EQ(page().sgInput->Cells[5][22].get(), "VHF bearing");
  ChooseSentence("- - -");
  EXPECT_EQ(SlotText(21), "");
  page().edSensorText->Text = "Bridge wing sensor";
  page().edSensorTextKeyUp();
  EXPECT_EQ(SlotText(21), "Bridge wing sensor");
  EXPECT_EQ(page().sgInput->Cells[5][22].get(), "Bridge wing sensor");
}

}  // namespace
}  // namespace kovren::setup

namespace kovren::setup {
namespace {

// The main window's mouse wheel and output tab refresh find the pages'
// controls by their names.
TEST_F(SetupPageTest, TheMainWindowFindsThePagesControlsByName) {
  const std::pair<const char*, vcl::TComponent*> named[] = {
      {"sgInput", form->inputPage->sgInput},         {"cbInputType", form->inputPage->cbInputType},
      {"cbSentence", form->inputPage->cbSentence},   {"cbPort", form->inputPage->cbPort},
      {"cbBaud", form->inputPage->cbBaud},           {"cbWpWarning", form->trackPage->cbWpWarning},
      {"cbLaneDelta", form->trackPage->cbLaneDelta}, {"seCrsDelta", form->trackPage->seCrsDelta},
      {"sePosDifference", form->trackPage->sePosDifference}, {"cklAPB", form->outputPage->cklAPB},
      {"cklWPL", form->outputPage->cklWPL},
  };
  for (const auto& [name, control] : named) EXPECT_EQ(form->FindComponent(name), control) << name;
}

}  // namespace
}  // namespace kovren::setup
