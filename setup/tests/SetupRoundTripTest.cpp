// The road of a setting: Setup, driven through its pages, writes a station's
// folder; the main program's own start-up code reads every value Setup
// wrote; and morvo3 started on the folder uses the ports as Setup assigned
// them (a position sensor on COM 3, RMC out on COM 5, nothing on a port
// Setup left free).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/MessageBus.h"
#include "sensors/NmeaChecksum.h"
#include "setup/InputPage.h"
#include "setup/OutputPage.h"
#include "setup/SetupSettings.h"
#include "setup/ShipPage.h"
#include "setup/TSetupMainWin.h"
#include "setup/TrackControlPage.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"

namespace kovren::setup {
namespace {

using namespace std::chrono_literals;

// The TCP port of the heading on IP 1: one nobody listens on, so the
// program's connection meets no other test's server.
uint16_t HeadingPort() {
  static const uint16_t port = testing::FreeLoopbackPort(SOCK_STREAM);
  return port;
}

// Setup's pages, as the engineer uses them, for a small station: position
// 1 (GGA at 4800) on COM 3, heading 1 on IP 1, RMC output on COM 5, the
// ship's size and sensors, track control values.
void ConfigureStation(TForm1& form) {
  InputPage& in = *form.inputPage;
  auto choose = [](vcl::TComboBox* box, const std::string& item) {
    const int i = box->Items->IndexOf(item);
    ASSERT_GE(i, 0) << item;
    box->ItemIndex = i;
  };
  in.SelectRow(1);
  choose(in.cbPort, "COM 3");
  in.cbPortSelect();
  choose(in.cbSentence, "GGA");
  in.cbSentenceSelect();
  choose(in.cbBaud, "4800");
  in.cbBaudSelect();
  in.edSensorText->Text = "Bridge GPS";
  in.edSensorTextKeyUp();
  in.SelectRow(5);
  choose(in.cbPort, "IP 1");
  in.cbPortSelect();
  in.edTcpIp->Text = "127.0.0.1";
  in.edIpPort->Text = std::to_string(HeadingPort());
  in.edTcpIpKeyUp();

  form.PageControl2->ActivePage = form.tsOutput;
  OutputPage& out = *form.outputPage;
  out.Refresh();
  out.cklRMC->Checked[4] = true;  // COM 5
  out.ListClickCheck(2);

  ShipPage& ship = *form.shipPage;
  ship.ud[kRowLength]->Position = 120;
  ship.ud[kRowWidth]->Position = 22;
  ship.ud[kRowConningBow]->Position = 20;
  ship.ud[kRowGpsBow1]->Position = 30;
  ship.ud[kRowGpsStbd1]->Position = -4;
  ship.ud[kRowScreen]->Position = 24;
  ship.udDepthMax->Position = 75;
  ship.udDepthMin->Position = 62;
  ship.edName->Text = "Nordic Star";
  ship.edMmsi->Text = "257123450";

  TrackControlPage& track = *form.trackPage;
  track.seCrsDelta->Value = 20;
  track.seRadiusMin->Value = 30;
  track.seHDTdifference->Value = 7;
}

TEST(SetupRoundTrip, PagesWriteWhatTheMainProgramReadsAndRunsWith) {
  ASSERT_FALSE(testing::TestBusFolder().empty());
  ASSERT_EQ(::setenv("KOVREN_LIBRARY_PATH", KOVREN_BIN_DIR, 1), 0);
  testing::TempFolder folder("kovren-roundtrip");
  util::SetProgramFolder(folder.str());
  Model.block = SettingsBlock_typ{};
  Model.values = SetupValues{};
  {
    vcl::ScriptedDialogs dialogs;
    TForm1 form(nullptr);
    form.FormShow(nullptr);
    ConfigureStation(form);
    ASSERT_TRUE(form.Modified);
    form.PageControl1->ActivePage = form.TabSheet2;
    form.PageControl1Change(form.PageControl1);
    EXPECT_FALSE(form.Modified);
    vcl::TCloseAction action = vcl::caFree;
    form.FormClose(&form, action);
  }
  const SettingsBlock_typ written = Model.block;
  ASSERT_EQ(written.sensor_port[0], 3);
  ASSERT_EQ(written.sensor_id[0], 1);
  ASSERT_EQ(written.port_baud[2], 1);
  ASSERT_EQ(written.port_xmit[4] & 4, 4);

  // The main program's start-up reading: the block, then Pelagrin.ini over
  // it. Every key-named field it holds is what Setup wrote.
  Settings = Settings_typ{};
  SettingsBlock_typ read{};
  ASSERT_EQ(LoadSettingsBlock(read, SettingsBlockPath(), true).outcome, BlockLoadOutcome::Loaded);
  BlockToSettings(read);
  ASSERT_TRUE(ReadMainSettings(MainSettingsPath()));
  SettingsBlock_typ back = written;
  SettingsToBlock(back);
  // Keys of the main program that Setup neither shows nor writes: missing
  // from the file, they take the main program's own defaults.
  struct Field {
    size_t offset, size;
  };
  const Field mainProgramOnly[] = {
      {offsetof(SettingsBlock_typ, ais_active), 2},
      {offsetof(SettingsBlock_typ, ais_track_line), 1},
      {offsetof(SettingsBlock_typ, anchor_range), 4},
      {offsetof(SettingsBlock_typ, alarm_sound_pc), 3},  // and _monitor, _keyboard
  };
  auto mainProgramKey = [&](size_t i) {
    for (const Field& f : mainProgramOnly)
      if (i >= f.offset && i < f.offset + f.size) return true;
    return false;
  };
  const auto* a = reinterpret_cast<const uint8_t*>(&written);
  const auto* b = reinterpret_cast<const uint8_t*>(&back);
  for (size_t i = 0; i < kSettingsBlockSize; ++i) {
    if (mainProgramKey(i)) continue;
    EXPECT_EQ(int(a[i]), int(b[i])) << "the main program reads byte " << i << " of the block differently";
  }
  EXPECT_EQ(Settings.sensor[1].port, 3);
  EXPECT_EQ(Settings.sensor[1].id, 1);
  EXPECT_STREQ(Settings.sensor[1].txt, "Bridge GPS");
  EXPECT_EQ(Settings.sensor[5].port, 13);
  EXPECT_STREQ(Settings.tcp_adr[1], "127.0.0.1");
  EXPECT_EQ(Settings.tcp_port[1], HeadingPort());
  EXPECT_TRUE(Settings.port_active[3]);
  EXPECT_TRUE(Settings.port_active[5]);
  EXPECT_FALSE(Settings.port_active[4]);
  EXPECT_EQ(Settings.port_xmit[5] & 0x0F, 4);
  EXPECT_EQ(Settings.boat_length, 120);
  EXPECT_EQ(Settings.gps_stbd1, -4);
  EXPECT_EQ(Settings.draught_min, 62);
  EXPECT_EQ(Settings.draught_max, 75);
  EXPECT_STREQ(Settings.name, "NORDIC STAR");
  EXPECT_EQ(Settings.mmsi, 257123450);
  EXPECT_EQ(Settings.tc_crs_delta, 20);
  EXPECT_EQ(Settings.tc_radius_min, 30);
  EXPECT_EQ(Settings.tc_heading_diff, 7);

  // morvo3 on the folder, its COM ports on pseudo-terminals: GGA in on
  // COM 3 comes back as RMC on COM 5; COM 4, left free, stays silent.
  testing::Pty com3, com4, com5;
  ASSERT_TRUE(com3.ok() && com4.ok() && com5.ok());
  ASSERT_TRUE(util::WriteFileAtomic((std::filesystem::path(folder.str()) / "Ports.ini").string(),
                                    "[Ports]\r\nCOM3=" + com3.path() + "\r\nCOM4=" + com4.path() +
                                        "\r\nCOM5=" + com5.path() + "\r\n")
                  .ok());
  // Its FTP and remote view servers on ports of their own (not the fixed
  // 21 and 2006 that programs of parallel tests would share).
  const uint16_t ftp = testing::FreeLoopbackPort(), view = testing::FreeLoopbackPort();
  ASSERT_TRUE(ftp != 0 && view != 0 && ftp != view);
  util::TIniFile platform((std::filesystem::path(folder.str()) / "Platform.ini").string());
  platform.WriteString("StationExchange", "FtpPort", std::to_string(ftp));
  platform.WriteString("StationExchange", "RemoteViewPort", std::to_string(view));
  // The radar's route sentences on loopback, not the default broadcast.
  platform.WriteString("Radar", "RouteAddress", "127.0.0.1");
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"},
                              {"MORVO_FOLDER=" + folder.str(), testing::TestBusVariable(),
                               "QT_QPA_PLATFORM=offscreen", std::string("KOVREN_LIBRARY_PATH=") + KOVREN_BIN_DIR},
                              folder.str(), (std::filesystem::path(folder.str()) / "morvo3.log").string());
  ASSERT_TRUE(morvo.started());
  ASSERT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s))
      << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  std::string out;
  const bool sent = testing::WaitUntil(
      [&] {
        com3.Write(gga);
        out += com5.Read(1 << 16, 200);
        return out.find("$EIRMC,120000,A,5402.500,N,01003.250,E,") != std::string::npos;
      },
      60s);
  EXPECT_TRUE(sent) << "COM 5:\n" << out.substr(out.size() > 2000 ? out.size() - 2000 : 0) << "\nlog:\n" << morvo.Log();
  EXPECT_EQ(com4.Drain(1500), "") << "a port Setup left free";
  EXPECT_EQ(com3.Drain(200).find("$EIRMC"), std::string::npos) << "COM 3 only listens";
  const win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(win::PostMessage(app, win::WM_CLOSE, 0, 0));
  const auto code = morvo.WaitExit(30s);
  ASSERT_TRUE(code.has_value()) << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::setup
