// Setup's reading and writing of dta4.res and Pelagrin.ini: the rules of
// its key table (conversions, clamps, the migration of an older file, its
// own defaults, refused values), what a save derives and writes, and that
// the main program's own reader reads what Setup wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "setup/SetupSettings.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"

namespace kovren::setup {
namespace {

struct Message {
  std::string text, caption;
};

class SetupSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    util::SetProgramFolder(folder.str());
    std::filesystem::current_path(folder.path());
    model.message = [this](const std::string& t, const std::string& c) { messages.push_back({t, c}); };
  }
  void TearDown() override {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    util::SetProgramFolder("");
  }
  void WriteIni(const std::string& text) { std::ofstream(folder / "Pelagrin.ini", std::ios::binary) << text; }
  std::string Key(const char* section, const char* key) const {
    return util::TIniFile((folder / "Pelagrin.ini").string()).ReadString(section, key, "<missing>");
  }
  int Count(const std::string& caption) const {
    int n = 0;
    for (const Message& m : messages) n += m.caption == caption;
    return n;
  }
  SaveResult Save(const std::string& label = "ver. 2.8.3.2") {
    return WriteSettingsFiles(model, SaveContext{label, "Brisca / Pelagrin ECS Setup,     local Ip: [10.0.0.7]"});
  }

  testing::TempFolder folder{"kovren-setupsettings"};
  SetupModel model;
  std::vector<Message> messages;
};

TEST_F(SetupSettingsFiles, NoFilesGiveSetupsDefaultsAndTheSaveWritesBothFiles) {
  const ReadResult r = ReadSettingsFiles(model);
  EXPECT_EQ(Count("Data file validation error!"), 1);
  EXPECT_TRUE(r.migrated);
  EXPECT_EQ(model.block.menu_toolbar, 2);
  EXPECT_EQ(model.block.alarm_lane, 1);
  EXPECT_EQ(model.block.tc_class_AW, 1);
  EXPECT_EQ(model.values.exportId, "Brisca 2");
  EXPECT_EQ(model.values.exportId2, "Brisca 3");
  EXPECT_EQ(model.values.offCourseLimitDegrees, 90);
  // The migration: the Navtex input has no port, the alarm input takes
  // the alarm port (0, counted from 0: COM 1), the fixed inputs their
  // sentences, the others "- - -".
  EXPECT_EQ(model.SlotPort(kSlotNavtex), 0);
  EXPECT_EQ(model.SlotPort(kSlotAlarmCtrl), 1);
  EXPECT_EQ(model.SlotId(kSlotAlarmCtrl), 49);
  EXPECT_EQ(model.SlotId(kSlotTrackControl), 38);
  EXPECT_EQ(model.SlotId(kSlotMonitorCtrl), 48);

  const SaveResult s = Save();
  EXPECT_TRUE(s.blockWritten && s.iniWritten);
  EXPECT_EQ(std::filesystem::file_size(folder / "dta4.res"), kSettingsBlockFileSize);
  EXPECT_EQ(Key("Setup", "release_ver"), "0");
  EXPECT_EQ(Key("ShipData", "sounder_set_to_desi"), "1");
  EXPECT_EQ(Key("Setup", "draught_set_to_desi"), "1");
  EXPECT_EQ(Key("ShipData", "menu_toolbar"), "2");
  EXPECT_EQ(Key("NmeaPort", "export_id"), "Brisca 2");
  EXPECT_EQ(Key("Info", "Caption"), "Brisca / Pelagrin ECS Setup,     local Ip: (10.0.0.7)");
  EXPECT_EQ(Key("Info", "Setup"), "ver. 2.8.3.2");
  EXPECT_EQ(Key("Setup", "off_course_alarm_limit"), "900");
}

// Single keys and what a reading and the next save make of them.
TEST_F(SetupSettingsFiles, KeyRulesAsATable) {
  struct Case {
    const char* name;
    const char* ini;
    std::function<void(const SetupModel&)> check;
    const char* section;  // a key the save writes back, or null
    const char* key;
    const char* written;
  } cases[] = {
      {"older draughts in metres", "[Setup]\ndraught_min=5\ndraught_max=8\nsafe_depth=3\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.block.draught_min, 50);
         EXPECT_EQ(m.block.draught_max, 80);
         EXPECT_EQ(m.block.safe_depth, 5);
         EXPECT_TRUE(m.values.draughtConverted);
       },
       "Setup", "draught_max", "80"},
      {"draughts already in tenths",
       "[Setup]\ndraught_min=55\ndraught_max=81\nsafe_depth=3\ndraught_set_to_desi=1\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.block.draught_min, 55);
         EXPECT_EQ(m.block.safe_depth, 3);
         EXPECT_FALSE(m.values.draughtConverted);
       },
       "Setup", "draught_set_to_desi", "1"},
      {"transducer in metres", "[ShipData]\nboat_transducer=7\n",
       [](const SetupModel& m) {
         const int32_t transducer = m.block.boat_transducer;  // a packed field: by value
         EXPECT_EQ(transducer, 70);
       },
       "ShipData", "boat_transducer", "70"},
      {"video source out of range", "[Options]\nother_video_source=12\n",
       [](const SetupModel& m) { EXPECT_EQ(m.values.otherVideoSource, -1); }, "Options", "other_video_source",
       "-1"},
      {"video source 3", "[Options]\nother_video_source=3\n",
       [](const SetupModel& m) { EXPECT_EQ(m.values.otherVideoSource, 3); }, "Options", "other_video_source", "3"},
      {"unknown autopilot type", "[Setup]\ntc_ap_type=7\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.block.tc_ap_type, 0);
         EXPECT_EQ(m.SlotId(kSlotTrackControl), 38);
       },
       "Setup", "tc_ap_type", "0"},
      {"AP80 autopilot", "[Setup]\ntc_ap_type=3\nrelease_ver=0\n",
       [](const SetupModel& m) { EXPECT_EQ(m.SlotId(kSlotTrackControl), 26); }, "NmeaPort", "sensor_id_29", "26"},
      {"course limit below its edit's range", "[Setup]\noff_course_alarm_limit=45\n",
       [](const SetupModel& m) { EXPECT_EQ(m.values.offCourseLimitDegrees, 4); }, "Setup",
       "off_course_alarm_limit", "40"},
      {"navtex shown as 1", "[Setup]\nshow_navtex=5\n", [](const SetupModel& m) { EXPECT_EQ(m.block.show_navtex, 1); },
       "Setup", "show_navtex", "1"},
      {"port codes outside the COM range", "[Setup]\nvdr_port=13\nins_port=-1\nfitness_alarm_port=40\n"
                                           "fitness_alarm_mode=2\nmonitor_forward_port=3\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.values.vdrPort, 0);
         EXPECT_EQ(m.values.insPort, 0);
         EXPECT_EQ(m.block.fitness_alarm_port, 0);
         EXPECT_EQ(m.values.bnwasMode, 0);
         EXPECT_EQ(m.values.monitorForwardPort, 3);
       },
       "Setup", "monitor_forward_port", "3"},
      {"a port code too large for its field", "[NmeaPort]\nsensor_port_1=300\nsensor_port_2=4\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.SlotPort(0), 0) << "refused, the block value stays";
         EXPECT_EQ(m.SlotPort(1), 4);
         ASSERT_EQ(m.refusals.size(), 1u);
         EXPECT_EQ(m.refusals[0].key, "sensor_port_1");
         EXPECT_EQ(m.refusals[0].value, "300");
       },
       "NmeaPort", "sensor_port_1", "0"},
      {"a length too large for its field", "[ShipData]\nboat_length=70000\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.block.boat_length, 100) << "the built-in block's value stays";
         EXPECT_EQ(m.refusals.size(), 1u);
       },
       "ShipData", "boat_length", "100"},
      {"the main program's code of the SF input",
       "[NmeaPort]\nsensor_port_4=19\nsensor_iec_port_4=60004\nsensor_iec_sfi_4=GP0001\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.SlotPort(3), kPortSf);
         EXPECT_EQ(m.values.sfPort[3], 60004);
         EXPECT_EQ(m.values.sfi[3], "GP0001");
       },
       "NmeaPort", "sensor_port_4", "17"},
      {"a five-character SFI", "[NmeaPort]\nsensor_port_4=17\nsensor_iec_port_4=60004\nsensor_iec_sfi_4=GP001\n",
       [](const SetupModel& m) { EXPECT_EQ(m.values.sfi[3], "") << "the old value (empty) stays"; }, "NmeaPort",
       "sensor_iec_sfi_4", ""},
      {"an SF source on a COM slot", "[NmeaPort]\nsensor_port_4=2\nsensor_iec_port_4=60004\nsensor_iec_sfi_4=GP0001\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.values.sfPort[3], 0);
         EXPECT_EQ(m.values.sfi[3], "");
       },
       "NmeaPort", "sensor_iec_port_4", "0"},
      {"alarm sentence from the block's ALR flag", "[Setup]\nalr_ack_alarm=1\nrelease_ver=3\n",
       [](const SetupModel& m) {
         EXPECT_EQ(m.block.alarm_com_type, 0) << "read before alr_ack_alarm: the block's flag (0) counts";
         EXPECT_EQ(m.SlotId(kSlotAlarmCtrl), 17);
       },
       "ShipData", "alarm_com_type", "0"},
      {"the chart loader's hidden choice", "[Setup]\nuse_navtor_sdk=1\n",
       [](const SetupModel& m) { EXPECT_TRUE(m.values.useNavtorSdk); }, "Setup", "use_navtor_sdk", "1"},
      {"addresses on every adapter at 2222", "[NmeaPort]\ntcp_adr_2=0.0.0.0\ntcp_port_2=2222\n",
       [](const SetupModel& m) { EXPECT_EQ(m.AddressPort(2), 2222); }, "NmeaPort", "tcp_port_2", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder / "dta4.res");
    WriteIni(c.ini);
    model.block = SettingsBlock_typ{};
    model.values = SetupValues{};
    ReadSettingsFiles(model);
    c.check(model);
    if (!c.section) continue;
    Save();
    EXPECT_EQ(Key(c.section, c.key), c.written);
  }
}

TEST_F(SetupSettingsFiles, ASecondReadingDoesNotConvertAgain) {
  WriteIni("[ShipData]\nboat_transducer=7\n[Setup]\ndraught_min=5\ndraught_max=8\n");
  ReadSettingsFiles(model);
  Save();
  for (int run = 0; run < 2; ++run) {
    SetupModel again;
    ReadSettingsFiles(again);
    const int32_t transducer = again.block.boat_transducer;  // a packed field: by value
    EXPECT_EQ(transducer, 70);
    EXPECT_EQ(again.block.draught_min, 50);
    EXPECT_FALSE(again.values.draughtConverted);
    WriteSettingsFiles(again, SaveContext{"ver. 2.8.3.2", ""});
  }
}

TEST_F(SetupSettingsFiles, ReleaseVerFromTheVersionLabel) {
  EXPECT_EQ(ReleaseVerFromLabel("ver. 2.8.3.2"), 0);
  EXPECT_EQ(ReleaseVerFromLabel("ver. 2.8.3.12"), 12);
  EXPECT_EQ(ReleaseVerFromLabel("ver. 3.0.7"), 0);
  EXPECT_EQ(ReleaseVerFromLabel("ver. 3.0.17"), 17);
  EXPECT_EQ(ReleaseVerFromLabel("1a"), 1);
  ReadSettingsFiles(model);
  Save("ver. 2.8.3.12");
  EXPECT_EQ(Key("Setup", "release_ver"), "12");
  SetupModel next;
  const ReadResult r = ReadSettingsFiles(next);
  EXPECT_FALSE(r.migrated) << "the migration runs once";
  EXPECT_EQ(next.values.releaseVerRead, 12);
}

TEST_F(SetupSettingsFiles, TheMigrationOfAnOlderFile) {
  WriteIni(
      "[NmeaPort]\nport_xmit_3=132\nport_xmit_9=128\nport_active_2=1\nport_active_4=1\nport_active_5=1\n"
      "port_active_7=1\nsensor_port_1=4\nsensor_port_26=7\nport_alarm=1\nsensor_id_8=3\nsensor_id_17=2\n");
  ReadSettingsFiles(model);
  ASSERT_EQ(Count("New Setup modification!"), 2);
  EXPECT_EQ(messages[1].text, "Select OPTION using data from input port 3!");
  EXPECT_EQ(messages[2].text, "Select OPTION using data from input port 9!");
  EXPECT_EQ(model.SlotId(7), 9);
  EXPECT_EQ(model.SlotId(16), 49);
  EXPECT_EQ(model.SlotId(kSlotNavtex), 37);
  // COM 4 and COM 7 are in use by slots as read: the options take 2 and 5.
  EXPECT_EQ(model.SlotPort(21), 2);
  EXPECT_EQ(model.SlotPort(22), 5);
  EXPECT_EQ(model.SlotPort(23), 0);
  EXPECT_EQ(model.SlotPort(kSlotAlarmCtrl), 2) << "port_alarm 1 counted from 0";
  EXPECT_EQ(model.SlotPort(kSlotNavtex), 0);
}

// A damaged block is never used as it stands.
TEST_F(SetupSettingsFiles, ABlockWithAWrongChecksum) {
  SettingsBlock_typ stored{};
  stored.boat_length = 150;
  stored.mmsi = 211234560;
  stored.marker = kSettingsBlockMarker;
  std::strcpy(stored.tcp_adr[5], "192.168.1.40");
  std::strcpy(stored.tcp_adr[0], "10.0.0.1");
  for (bool withIni : {true, false}) {
    SCOPED_TRACE(withIni ? "with Pelagrin.ini" : "without Pelagrin.ini");
    std::string error;
    ASSERT_TRUE(WriteSettingsBlockFile(stored, (folder / "dta4.res").string(), &error)) << error;
    {
      std::fstream f(folder / "dta4.res", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(kSettingsBlockSize);
      f.put('\x55');
    }
    std::filesystem::remove(folder / "Pelagrin.ini");
    if (withIni) WriteIni("[ShipData]\nboat_width=30\n");
    messages.clear();
    model.block = SettingsBlock_typ{};
    ReadSettingsFiles(model);
    EXPECT_EQ(model.Address(6), "192.168.1.40") << "the first other station's address is kept";
    if (withIni) {
      // Cleared for Pelagrin.ini to fill: no marker, the other values gone.
      EXPECT_EQ(Count("Data file validation error!"), 1);
      EXPECT_NE(model.block.boat_length, 150);
      EXPECT_NE(model.block.mmsi, 211234560);
      EXPECT_EQ(model.Address(1), "");
      EXPECT_EQ(model.block.boat_width, 30);
    } else {
      // Nothing else holds the station's settings: the block as read.
      EXPECT_EQ(Count("Data file validation error!"), 0);
      EXPECT_EQ(model.block.boat_length, 150);
      EXPECT_EQ(model.block.mmsi, 211234560);
      EXPECT_EQ(model.Address(1), "10.0.0.1");
    }
  }
}

TEST_F(SetupSettingsFiles, TheSaveKeepsTheMarkerAndBytesItDoesNotOwn) {
  ReadSettingsFiles(model);
  model.block.pastTrackIndex = 17;
  model.block.radar_range = 12345;
  Save();
  std::vector<uint8_t> bytes(kSettingsBlockFileSize);
  std::ifstream(folder / "dta4.res", std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  SettingsBlock_typ back{};
  std::memcpy(static_cast<void*>(&back), bytes.data(), kSettingsBlockSize);
  EXPECT_EQ(back.marker, 0) << "only the main program marks a block valid";
  EXPECT_EQ(back.pastTrackIndex, 17);
  EXPECT_EQ(back.radar_range, 12345);
  uint32_t crc = 0;
  std::memcpy(&crc, bytes.data() + kSettingsBlockSize, 4);
  EXPECT_EQ(crc, SettingsBlockChecksum(back));
}

TEST_F(SetupSettingsFiles, ABlockThatCannotBeWrittenIsReportedAndTheIniStillWritten) {
  ReadSettingsFiles(model);
  std::filesystem::create_directory(folder / "dta4.res");
  const SaveResult r = Save();
  EXPECT_FALSE(r.blockWritten);
  EXPECT_TRUE(r.iniWritten);
  EXPECT_EQ(Count("Warning !"), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "Pelagrin.ini"));
}

TEST_F(SetupSettingsFiles, AnIniFileThatCannotBeReadIsReported) {
  std::filesystem::create_directory(folder / "Pelagrin.ini");
  const ReadResult r = ReadSettingsFiles(model);
  EXPECT_TRUE(r.iniReadFailed);
  EXPECT_EQ(Count(".ini file read Error !"), 1);
  EXPECT_EQ(messages.back().text, "Check Pelagrin.ini file !");
  // Nothing replaces what could not be read.
  EXPECT_FALSE(Save().iniWritten);
  EXPECT_EQ(Count(".ini file write Error !"), 1);
}

TEST_F(SetupSettingsFiles, NetworkInputsOnOneAddressAndPort) {
  ReadSettingsFiles(model);
  EXPECT_EQ(model.StoreIpInput(1, "10,0,0,5", 2001), 2001);
  EXPECT_EQ(model.Address(1), "10.0.0.5");
  EXPECT_EQ(model.StoreIpInput(2, "10.0.0.5", 2001), 0) << "a second input on the same address and port";
  EXPECT_EQ(model.StoreIpInput(3, "10.0.0.6", 2001), 2001);
  EXPECT_EQ(model.StoreIpInput(4, "123.123.123.123.99", 5), 5);
  EXPECT_EQ(model.Address(4), "123.123.123.123");
}

TEST_F(SetupSettingsFiles, DerivedPortFields) {
  ReadSettingsFiles(model);
  for (int s = 0; s < kSlotCount; ++s) model.SetSlotPort(s, 0);
  model.SetSlotPort(0, 1);
  model.block.port_xmit[1] = 4;  // RMC on COM 2
  model.SetSlotPort(kSlotMonitorCtrl, 3);
  model.block.port_baud[2] = kBaud4800;
  model.block.port_xmit[2] = 1;
  model.SetSlotPort(kSlotTrackControl, 4);
  model.block.tc_ap_type = 3;
  model.SetSlotPort(kSlotControlUnit, 5);
  model.SetSlotPort(kSlotNavtex, 6);
  model.SetSlotPort(kSlotAlarmCtrl, 7);
  model.block.port_xmit[6] = 8;
  model.SetSlotPort(2, 13);  // IP 1 without a port
  model.SetAddressPort(1, 0);
  model.DerivePortFields();
  const auto& b = model.block;
  for (int p : {1, 2, 3, 4, 5, 6, 7}) EXPECT_TRUE(model.PortActive(p)) << p;
  EXPECT_FALSE(model.PortActive(8));
  EXPECT_FALSE(model.PortActive(13)) << "a network input without a port";
  EXPECT_EQ(b.port_baud[2], kBaud9600);
  EXPECT_EQ(b.port_xmit[2], 0);
  EXPECT_EQ(b.port_baud[3], kBaud38400);
  EXPECT_EQ(b.port_baud[4], kBaud19200);
  EXPECT_EQ(b.port_baud[5], kBaud4800);
  EXPECT_EQ(b.port_alarm, 6);
  EXPECT_EQ(b.port_xmit[6], 0);
  EXPECT_EQ(b.port_xmit[1], 4);
}

// The main program's own reader reads what Setup wrote.
TEST_F(SetupSettingsFiles, TheMainProgramReadsWhatSetupWrote) {
  ReadSettingsFiles(model);
  model.SetSlotPort(3, kPortSf);
  model.SetSlotSource(3, 60004, "GP0001");
  model.SetSlotPort(0, 3);
  model.SetSlotId(0, 1);
  model.SetSlotText(0, "DGPS bridge wing port side");
  model.block.boat_length = 187;
  model.block.boat_transducer = 35;
  model.block.draught_min = 62;
  model.block.draught_max = 91;
  model.block.safe_depth = 7;
  model.block.mmsi = 257123450;
  model.SetShipName("Northern Lights");
  model.block.tc_ap_type = 2;
  model.values.offCourseLimitDegrees = 12;
  model.values.vdrPort = 8;
  model.StoreIpInput(1, "10.0.0.5", 2001);
  ASSERT_TRUE(Save().iniWritten);

  Settings = Settings_typ{};
  LoadSettingsBlock(SettingsBlock, SettingsBlockPath(), true);
  BlockToSettings(SettingsBlock);
  ASSERT_TRUE(ReadMainSettings(MainSettingsPath()));
  EXPECT_EQ(Settings.sensor[4].port, kIec450PortNumber);
  EXPECT_EQ(Settings.sensor[4].iecPort, 60004);
  EXPECT_STREQ(Settings.sensor[4].iecSfi, "GP0001");
  EXPECT_EQ(Settings.sensor[1].port, 3);
  EXPECT_STREQ(Settings.sensor[1].txt, "DGPS bridge wing por");
  EXPECT_EQ(Settings.boat_length, 187);
  EXPECT_EQ(Settings.boat_transducer, 35);
  EXPECT_EQ(Settings.draught_min, 62);
  EXPECT_EQ(Settings.draught_max, 91);
  EXPECT_EQ(Settings.safe_depth, 7);
  EXPECT_EQ(Settings.mmsi, 257123450);
  EXPECT_STREQ(Settings.name, "Northern Lights");
  EXPECT_EQ(Settings.tc_ap_type, 2);
  EXPECT_FLOAT_EQ(Settings.off_course_alarm_limit, 12.0f);
  EXPECT_EQ(Settings.vdr_port, 8);
  EXPECT_STREQ(Settings.tcp_adr[1], "10.0.0.5");
  EXPECT_EQ(Settings.tcp_port[1], 2001);

  // Without the key the block's code counts the same.
  util::TIniFile(MainSettingsPath()).DeleteKey("NmeaPort", "sensor_port_4");
  Settings = Settings_typ{};
  LoadSettingsBlock(SettingsBlock, SettingsBlockPath(), true);
  BlockToSettings(SettingsBlock);
  ASSERT_TRUE(ReadMainSettings(MainSettingsPath()));
  EXPECT_EQ(Settings.sensor[4].port, kIec450PortNumber);
  EXPECT_EQ(Settings.sensor[4].iecPort, 60004);
}

}  // namespace
}  // namespace kovren::setup
