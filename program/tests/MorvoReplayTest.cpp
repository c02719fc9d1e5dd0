// The voyage replay from outside the program: a voyage fed on a serial
// port (a pseudo-terminal) is recorded by the running program (under Xvfb
// on the demo station where Xvfb is installed) into the
// day's replay file, which the replay dialog then plays back into the own
// ship and the target table.
#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/tests/TargetTestSupport.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/Xvfb.h"
#include "tools/ReplayFile.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TScreenDlg.h"
#include "tools/forms/TSimDlg.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "shell/StartupState.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "program/ProgramEntry.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TAisDbDlg.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

constexpr int32_t kReplayVessel = 211444555;

std::vector<ReplayRecord> ReadReplay(const std::string& path) {
  std::vector<ReplayRecord> records;
  ReplayReader reader;
  if (!reader.Open(path)) return records;
  ReplayRecord r;
  while (reader.Next(&r)) records.push_back(r);
  return records;
}

std::string ReplayFileIn(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder / "Replay", ec))
    if (e.path().extension() == ".rpl") return e.path().string();
  return "";
}

const ReplayRecord* FindReplayRecord(const std::vector<ReplayRecord>& records, uint32_t kind) {
  for (const ReplayRecord& r : records)
    if (r.kind == kind) return &r;
  return nullptr;
}

TEST(MorvoReplayTest, AVoyageOnAPseudoTerminalIsRecordedAndPlaysBack) {
  ASSERT_FALSE(testing::TestBusFolder().empty());
  testing::TempFolder folder("kovren-replay");
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  const auto write = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic((folder / name).string(), text).ok());
  };
  // Under Xvfb (where it is installed) on the demo station, else offscreen
  // on a bare folder.
  std::unique_ptr<testing::Xvfb> server;
  if (testing::Xvfb::Installed()) {
    server = std::make_unique<testing::Xvfb>();
    ASSERT_TRUE(server->ok()) << server->error();
  }
  const bool xvfb = server != nullptr;
  std::vector<std::string> env = {"MORVO_FOLDER=" + folder.str(), testing::TestBusVariable(),
                                  std::string("QT_QPA_PLATFORM=") + (xvfb ? "xcb" : "offscreen"),
                                  std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR)};
  if (xvfb) env.push_back(server->DisplayVariable());
  std::string ini = "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n";
  const std::vector<std::string> argv = {KOVREN_MORVO3, "/NOSPLASH"};
  if (xvfb) {
    const std::string bin = KOVREN_BIN_DIR, cells = (folder / "Cells").string();
    testing::ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
                               env, ".", (folder / "cell.log").string());
    ASSERT_EQ(cell.WaitExit(60s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               env, ".", (folder / "make.log").string());
    ASSERT_EQ(make.WaitExit(60s).value_or(-1), 0) << make.Log();
    ASSERT_TRUE(util::ReadFileString((folder / "Pelagrin.ini").string(), ini).ok());
  }
  write("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  // GGA for position 1, VTG for course and speed 1, HDT for heading 1 and
  // the AIS, all on COM1.
  write("Pelagrin.ini",
        ini + "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nsensor_port_3=1\r\nsensor_id_3=10\r\n"
              "sensor_port_5=1\r\nsensor_id_5=20\r\nsensor_port_12=1\r\nport_active_1=1\r\nport_alarm=255\r\n");
  ASSERT_TRUE(testing::UseFreeStationPorts(folder.str()));
  testing::ChildProcess morvo(argv, env, ".", (folder / "morvo.log").string());
  ASSERT_TRUE(WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s)) << morvo.Log();

  // 59 05.000 N, 010 39.000 E (the demo chart), 12.3 kn over ground at
  // 045.6, heading 047.0; a vessel half a mile east at 10.0 kn, course
  // 090.0, no heading.
  testing::PayloadBuilder position;
  position.U(1, 6).U(0, 2).U(kReplayVessel, 30).U(0, 4).S(-128, 8).U(100, 10).U(1, 1);
  position.S(std::llround((10 + 40.0 / 60) * 600000), 28).S(std::llround((59 + 5.0 / 60) * 600000), 27);
  position.U(900, 12).U(511, 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  const std::string voyage = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,") +
                             WithNmeaChecksum("$GPVTG,045.6,T,045.6,M,012.3,N,022.8,K,A") +
                             WithNmeaChecksum("$HEHDT,047.0,T") +
                             WithNmeaChecksum("!AIVDM,1,1,,A," + position.Armoured() + ",0");
  std::string path;
  std::vector<ReplayRecord> records;
  const bool recorded = WaitUntil(
      [&] {
        // Only while the port takes it: a program that stopped reading
        // fails the wait instead of blocking the test.
        pollfd out{com1.master(), POLLOUT, 0};
        if (::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT)) com1.Write(voyage);
        com1.Read(1 << 16, 100);
        if (path.empty()) path = ReplayFileIn(folder.path());
        records = path.empty() ? std::vector<ReplayRecord>{} : ReadReplay(path);
        return FindReplayRecord(records, kReplayVessel) != nullptr;
      },
      90s);
  const win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(win::PostMessage(app, win::WM_CLOSE, 0, 0));
  EXPECT_EQ(morvo.WaitExit(30s).value_or(-1), 0) << morvo.Log();
  ASSERT_TRUE(recorded) << "no replay group with the vessel (" << records.size() << " records in '" << path
                        << "')\n" << morvo.Log();

  // The recorded own ship, chart state and vessel.
  const ReplayRecord* own = FindReplayRecord(records, kReplayOwnShipCode);
  ASSERT_NE(own, nullptr);
  EXPECT_NEAR(nrm2deg(own->y), 59 + 5.0 / 60, 1e-5);
  EXPECT_NEAR(nrm2deg(own->x), 10 + 39.0 / 60, 1e-5);
  EXPECT_NEAR(own->a, 123, 1);
  EXPECT_NEAR(own->b, 456, 1);
  EXPECT_NEAR(own->c, 470, 1);
  EXPECT_NE(FindReplayRecord(records, kReplayChartStateCode), nullptr);
  const ReplayRecord* vessel = FindReplayRecord(records, kReplayVessel);
  EXPECT_EQ(vessel->a, 100);
  EXPECT_EQ(vessel->b, 900);
  EXPECT_EQ(vessel->c, kReplayNoHeading);
  EXPECT_NEAR(nrm2deg(vessel->x), 10 + 40.0 / 60, 1e-5);
  EXPECT_EQ(records.front().kind, kReplayOwnShipCode) << "a group begins with the own ship";

  // Played back from midnight of the recorded day: the own ship and the
  // vessel come back at the first recorded minute.
  const std::string name = util::FileNameOf(path);
  const int yy = std::stoi(name.substr(0, 2)), mm = std::stoi(name.substr(2, 2)), dd = std::stoi(name.substr(4, 2));
  util::SetProgramFolder(folder.str());
  Settings = Settings_typ{};
  Settings.aisSleepingRangeNm = Settings.aisClassBRangeNm = Settings.aisActivationRangeNm = 9999;
  MainWindowReady = true;
  InitTargetTable();
  OwnShipState = OwnShip_typ{};
  ReplayDlgLink = ReplayDlgHooks{};
  {
    TReplayDlg dlg(nullptr);
    dlg.dtDate->Date = util::EncodeDate(2000 + yy, mm, dd);
    dlg.dtTime->Time = 0;
    dlg.btnStartClick(dlg.btnStart);
    int h = 0, m = 0, s = 0, ms = 0;
    util::DecodeTime(dlg.dtTime->Time, h, m, s, ms);
    EXPECT_EQ(h * 60 + m, records.front().minute);
  }
  EXPECT_NEAR(OwnShipState.ownLat, 59 + 5.0 / 60, 1e-5);
  EXPECT_NEAR(OwnShipState.ownSog, 12.3, 0.11);
  EXPECT_NEAR(OwnShipState.heading, 47.0, 0.11);
  int slot = -1;
  for (int i = 0; i < kTargetSlotCount; ++i)
    if (TargetTable[i].number == kReplayVessel) slot = i;
  ASSERT_GE(slot, 0);
  EXPECT_FLOAT_EQ(TargetTable[slot].sog, 10.0f);
  EXPECT_FLOAT_EQ(TargetTable[slot].cog, 90.0f);
  EXPECT_EQ(TargetTable[slot].aisDynamic.headingRaw, 4094);
  EXPECT_NEAR(TargetTable[slot].range, 0.5, 0.05);
  InitTargetTable();
  OwnShipState = OwnShip_typ{};
  MainWindowReady = false;
  util::SetProgramFolder("");
}

// In the program's forms: the AIS ship database's show button switches the
// replay on at the vessel's stored time, the chart stops following to
// centre on the vessel, the main window's 1 s tick plays on, and hiding
// the dialog ends replay mode.
TEST(MorvoReplayTest, TheAisShipDatabaseShowsTheReplayAtItsRecord) {
  testing::TempFolder folder("kovren-replay-forms");
  util::SetProgramFolder(folder.str());
  std::filesystem::create_directories(folder.path() / "Replay");
  std::string bytes;
  for (uint16_t minute : {614, 615, 616}) {  // 10:14 to 10:16
    for (const ReplayRecord& r :
         {ReplayRecord{minute, kReplayOwnShipCode, deg2nrm(10.5), deg2nrm(59.0 + (minute - 614) * 0.01), 100, 0, 0},
          ReplayRecord{minute, kReplayVessel, deg2nrm(10.52), deg2nrm(59.01), 50, 900, 45}}) {
      uint8_t b[kReplayRecordSize];
      EncodeReplayRecord(r, b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
    }
  }
  ASSERT_TRUE(util::WriteFileAtomic((folder.path() / "Replay" / "261219.rpl").string(), bytes).ok());
  CreateProgramForms();
  InstallProgramHandlers();
  MainWindowReady = true;
  Settings.aisSleepingRangeNm = Settings.aisClassBRangeNm = Settings.aisActivationRangeNm = 9999;
  ASSERT_NE(AisDbDlg, nullptr);
  ASSERT_NE(ReplayDlg, nullptr);
  Form1->AutoBtn->Down = true;
  // The clock labels of the main window, by their names.
  std::vector<vcl::TLabel*> clock;
  for (const char* name : {"TimeDateLabel", "TimeHrLabel", "TimeMinLabel"}) {
    if (auto* existing = dynamic_cast<vcl::TLabel*>(Form1->FindComponent(name))) {
      clock.push_back(existing);
      continue;
    }
    auto* label = new vcl::TLabel(Form1);
    label->Name = name;
    label->Parent = Form1;
    clock.push_back(label);
  }
  AisDbDlg->edMmsi->Text = std::to_string(kReplayVessel);
  AisDbDlg->LastUpdate = util::EncodeDate(2026, 12, 19) + util::EncodeTime(10, 15, 0, 0);
  AisDbDlg->btnShowClick(AisDbDlg->btnShow);

  EXPECT_TRUE(Form1->btnReplay->Down);
  EXPECT_TRUE(ReplayMode);
  EXPECT_TRUE(ReplayDlg->Visible);
  EXPECT_EQ(clock[0]->Caption.get(), "19.12.26");
  EXPECT_EQ(clock[1]->Caption.get(), "10");
  EXPECT_EQ(clock[2]->Caption.get(), "15");
  int h = 0, m = 0, sec = 0, ms = 0;
  util::DecodeTime(ReplayDlg->dtTime->Time, h, m, sec, ms);
  EXPECT_EQ(h * 60 + m, 615);
  EXPECT_NEAR(OwnShipState.ownLat, 59.01, 1e-6);
  EXPECT_FALSE(Form1->AutoBtn->Down) << "the chart stops following to show the vessel";
  EXPECT_EQ(ReplayFocusMmsi, -1);
  bool found = false;
  for (int i = 0; i < kTargetSlotCount; ++i) found = found || TargetTable[i].number == kReplayVessel;
  EXPECT_TRUE(found);

  // Playing at x 60 the main window's tick steps a minute a second.
  ReplayDlg->tbSpd->Position = 10;
  ReplayDlg->btnSpd->Down = true;
  ReplayDlg->btnSpdClick(ReplayDlg->btnSpd);
  Form1->newSensorData = true;
  Form1->ReplaySecondTick();
  util::DecodeTime(ReplayDlg->dtTime->Time, h, m, sec, ms);
  EXPECT_EQ(h * 60 + m, 616);
  EXPECT_NEAR(OwnShipState.ownLat, 59.02, 1e-6);
  EXPECT_FALSE(ReplayDlg->FileOpen()) << "the day ended";
  EXPECT_EQ(clock[2]->Caption.get(), "16");
  EXPECT_FALSE(Form1->newSensorData) << "the end of the replay leaves the shown position unconfirmed";

  ReplayDlg->Hide();
  EXPECT_FALSE(Form1->btnReplay->Down);
  EXPECT_FALSE(ReplayMode);
  vcl::Application->Finalize();
  MainWindowReady = false;
  InitTargetTable();
  OwnShipState = OwnShip_typ{};
  util::SetProgramFolder("");
}

// "Use DR": while the replay plays at the slowest speed, each own-ship
// update between the recorded minutes leads the own ship on its recorded
// course and speed and the targets on theirs by the replay's step (one
// second); the update right after a minute's records shows them where
// they were recorded, and without the box, paused, nothing moves.
TEST(MorvoReplayTest, UseDrLeadsTheShipAndTheTargetsBetweenTheRecordedMinutes) {
  testing::TempFolder folder("kovren-replay-dr");
  util::SetProgramFolder(folder.str());
  std::filesystem::create_directories(folder.path() / "Replay");
  std::string bytes;
  // 12.0 kn due north, heading 0; the vessel 10.0 kn due east.
  for (uint16_t minute : {614, 615, 616}) {
    for (const ReplayRecord& r :
         {ReplayRecord{minute, kReplayOwnShipCode, deg2nrm(10.5), deg2nrm(59.0 + (minute - 614) * 0.01), 120, 0, 0},
          ReplayRecord{minute, kReplayVessel, deg2nrm(10.52), deg2nrm(59.01), 100, 900, 90}}) {
      uint8_t b[kReplayRecordSize];
      EncodeReplayRecord(r, b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
    }
  }
  ASSERT_TRUE(util::WriteFileAtomic((folder.path() / "Replay" / "261219.rpl").string(), bytes).ok());
  CreateProgramForms();
  InstallProgramHandlers();
  MainWindowReady = true;
  Settings.aisSleepingRangeNm = Settings.aisClassBRangeNm = Settings.aisActivationRangeNm = 9999;
  ASSERT_NE(ReplayDlg, nullptr);
  Form1->btnReplay->Down = true;
  Form1->btnReplayClick(Form1->btnReplay);
  ASSERT_TRUE(ReplayMode);
  ReplayDlg->dtDate->Date = util::EncodeDate(2026, 12, 19);
  ReplayDlg->dtTime->Time = util::EncodeTime(10, 14, 0, 0);
  ReplayDlg->btnStartClick(ReplayDlg->btnStart);
  ASSERT_TRUE(ReplayDlg->FileOpen());
  ASSERT_TRUE(ReplayDlg->ckDR->Checked) << "ticked as the dialog is made";
  ReplayDlg->btnSpd->Down = true;
  ReplayDlg->btnSpdClick(ReplayDlg->btnSpd);
  ASSERT_TRUE(Form1->AisBtn->Down) << "the dialog shows the targets";
  const auto vessel = [] {
    for (int i = 0; i < kTargetSlotCount; ++i)
      if (TargetTable[i].number == kReplayVessel) return &TargetTable[i];
    return static_cast<Arpa_typ*>(nullptr);
  };
  ASSERT_NE(vessel(), nullptr);
  // One second of 12 kn and of 10 kn, in degrees of latitude and longitude.
  const double shipStep = 12.0 / 3600 / 60, vesselStep = 10.0 / 3600 / 60 / std::cos(59.01 * M_PI / 180);
  const double vesselLon = nrm2deg(vessel()->pos.x);

  Form1->UpdateOwnShip();
  EXPECT_NEAR(OwnShipState.ownLat, 59.0, 1e-7) << "the update after the step shows the record";
  EXPECT_NEAR(nrm2deg(vessel()->pos.x), vesselLon, 1e-7);
  Form1->UpdateOwnShip();
  Form1->UpdateOwnShip();
  EXPECT_NEAR(OwnShipState.ownLat, 59.0 + 2 * shipStep, 1e-6);
  EXPECT_NEAR(OwnShipState.ownLon, 10.5, 1e-7);
  EXPECT_NEAR(nrm2deg(vessel()->pos.x), vesselLon + 2 * vesselStep, 1e-6);

  const struct {
    const char* what;
    bool dr, playing;
  } still[] = {{"Use DR not ticked", false, true}, {"paused", true, false}};
  for (const auto& c : still) {
    SCOPED_TRACE(c.what);
    ReplayDlg->ckDR->Checked = c.dr;
    ReplayDlg->btnSpd->Down = c.playing;
    ReplayDlg->btnSpdClick(ReplayDlg->btnSpd);
    const double lat = OwnShipState.ownLat, lon = nrm2deg(vessel()->pos.x);
    Form1->UpdateOwnShip();
    EXPECT_DOUBLE_EQ(OwnShipState.ownLat, lat);
    EXPECT_DOUBLE_EQ(nrm2deg(vessel()->pos.x), lon);
  }

  // The next minute's records put the ship back on its record.
  ReplayDlg->ckDR->Checked = true;
  ReplayDlg->btnSpd->Down = true;
  ReplayDlg->btnSpdClick(ReplayDlg->btnSpd);
  ASSERT_TRUE(ReplayDlg->ReplayStep());
  Form1->UpdateOwnShip();
  EXPECT_NEAR(OwnShipState.ownLat, 59.01, 1e-7);
  Form1->UpdateOwnShip();
  EXPECT_NEAR(OwnShipState.ownLat, 59.01 + shipStep, 1e-6);

  ReplayDlg->Hide();
  EXPECT_FALSE(ReplayMode);
  vcl::Application->Finalize();
  MainWindowReady = false;
  InitTargetTable();
  OwnShipState = OwnShip_typ{};
  util::SetProgramFolder("");
}

// The replay and NAVTEX windows lie along the bottom of the chart: with
// the side tool bar they start right of it, without it at the main
// window's left edge. The simulated target window keeps to the chart's
// right edge either way.
TEST(MorvoReplayTest, DialogsAlongTheBottomStartRightOfTheSideToolBar) {
  testing::TempFolder folder("kovren-replay-side");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(ReplayDlg, nullptr);
  ASSERT_NE(NavtexDlg, nullptr);
  ASSERT_NE(SimDlg, nullptr);
  for (bool side : {true, false}) {
    SCOPED_TRACE(side ? "side tool bar" : "top tool bar");
    UseToolBar2 = side;
    Form1->ToolBar2->Visible = side;
    Form1->ToolBar2->Width = 52;
    const int left = Form1->Left.get() + (side ? 52 : 0);
    Form1->btnReplay->Down = true;
    Form1->btnReplayClick(Form1->btnReplay);
    ASSERT_TRUE(ReplayDlg->Visible);
    EXPECT_EQ(ReplayDlg->Left.get(), left);
    EXPECT_EQ(ReplayDlg->Top.get() + ReplayDlg->Height.get(), Form1->Top.get() + Form1->Height.get());
    ReplayDlg->Hide();
    EXPECT_FALSE(Form1->btnReplay->Down);
    NavtexDlg->Show();
    EXPECT_EQ(NavtexDlg->Left.get(), left);
    NavtexDlg->Hide();
    // The simulated target window for a new target ends at the chart's
    // right edge, which moves with the chart panel.
    Form1->MapPanel->Left = side ? 52 : 0;
    SimDlg->Show();
    EXPECT_EQ(SimDlg->Left.get() + SimDlg->Width.get(), Form1->MapPanel->Left.get() + Form1->MapBox->Width.get());
    SimDlg->Hide();
  }
  UseToolBar2 = false;
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
