#include "shell/MainSettingsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/util/IniFile.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TScreen.h"
#include "platform/zeza/Geodesy.h"
#include "shell/tests/ShellTestSupport.h"

namespace kovren {
namespace {

using testing::Get;
using testing::ShellTest;

// One case of reading: a file and the checks of what it gives.
struct Case {
  const char* name;
  const char* ini;
  std::function<void()> check;
};

class MainSettingsTest : public ShellTest {
 protected:
  // The start-up order: the block (missing here unless a test saved one),
  // then the file over it.
  bool Load(const std::string& ini, bool derive = true) {
    if (!ini.empty()) WriteText("Pelagrin.ini", ini);
    LoadSettingsBlock(SettingsBlock, Path("dta4.res"), Exists("Pelagrin.ini"));
    BlockToSettings(SettingsBlock);
    const bool ok = ReadMainSettings(Path("Pelagrin.ini"));
    if (ok && derive) ApplyDerivedSettings();
    return ok;
  }
  std::string Value(const char* section, const char* key) {
    return util::GetPrivateProfileString(section, key, "<none>", 2048, Path("Pelagrin.ini"));
  }
  // Each case starts from a fresh program folder without a settings block.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      testing::ResetShellGlobals();
      std::remove(Path("Pelagrin.ini").c_str());
      ASSERT_TRUE(Load(c.ini));
      c.check();
    }
  }
  void ReadyToSave() {
    StartupComplete = true;
    Settings.mmsi = 257000001;
  }
};

TEST_F(MainSettingsTest, WithoutNmeaPortTheBlockValuesStay) {
  SettingsBlock_typ b{};
  b.mmsi = 257000001;
  b.sensor_port[0] = 4;
  b.sensor_id[0] = 9;
  b.port_active[3] = 1;
  b.port_baud[3] = 2;
  b.port_alarm = 5;
  std::strcpy(b.tcp_adr[2], "192.168.0.3");
  ASSERT_TRUE(SaveSettingsBlock(b, Path("dta4.res"), nullptr));
  ASSERT_TRUE(Load("[ShipData]\r\nname=Aurora\r\n"));
  EXPECT_EQ(Settings.sensor[1].port, 4);
  EXPECT_EQ(Settings.sensor[1].id, 9);
  EXPECT_TRUE(Settings.port_active[4]);
  EXPECT_EQ(Settings.port_baud[4], 2);
  EXPECT_EQ(Settings.port_alarm, 5);
  EXPECT_STREQ(Settings.tcp_adr[3], "192.168.0.3");
  EXPECT_EQ(Settings.mmsi, 257000001);
  EXPECT_STREQ(Settings.name, "Aurora");
}

TEST_F(MainSettingsTest, SensorRows) {
  Settings.sensor[3].port = 19;
  std::strcpy(Settings.sensor[3].iecSfi, "GP0003");
  ASSERT_TRUE(Load(
      "[NmeaPort]\r\n"
      "sensor_port_1=17\r\nsensor_iec_port_1=60001\r\nsensor_iec_sfi_1=GP0001\r\n"
      "sensor_port_2=5\r\nsensor_iec_port_2=60002\r\nsensor_iec_sfi_2=GP0002\r\n"
      "sensor_port_3=19\r\nsensor_iec_sfi_3=GP01\r\n"
      "sensor_txt_4=A text longer than twenty characters\r\n"
      "sensor_id_8=50\r\n"));
  EXPECT_EQ(Settings.sensor[1].port, 19) << "17 reads as the IEC 61162-450 input";
  EXPECT_EQ(Settings.sensor[1].iecPort, 60001);
  EXPECT_STREQ(Settings.sensor[1].iecSfi, "GP0001");
  EXPECT_EQ(Settings.sensor[2].iecPort, 0) << "not on port 19";
  EXPECT_STREQ(Settings.sensor[2].iecSfi, "");
  EXPECT_STREQ(Settings.sensor[3].iecSfi, "GP0003") << "a four-character SFI keeps the previous";
  EXPECT_STREQ(Settings.sensor[4].txt, "A text longer than t");
  EXPECT_TRUE(Settings.targetAssociationMode);
}

TEST_F(MainSettingsTest, ShortSfiKeepsThePreviousOne) {
  SettingsBlock_typ b{};
  b.sensor_port[2] = 19;
  ASSERT_TRUE(SaveSettingsBlock(b, Path("dta4.res"), nullptr));
  WriteText("Pelagrin.ini", "[NmeaPort]\r\nsensor_iec_sfi_3=GP0003\r\n");
  ASSERT_TRUE(Load(""));
  EXPECT_STREQ(Settings.sensor[3].iecSfi, "GP0003");
  WriteText("Pelagrin.ini", "[NmeaPort]\r\nsensor_iec_sfi_3=GP01\r\n");
  ASSERT_TRUE(ReadMainSettings(Path("Pelagrin.ini")));
  EXPECT_STREQ(Settings.sensor[3].iecSfi, "GP0003");
  EXPECT_FALSE(Settings.targetAssociationMode);
}

// Single keys of [ShipData] and [MenuSetup] with a correction or a default
// of their own: flag texts, defaults from other keys, units, forced values.
TEST_F(MainSettingsTest, ReadingCorrectsTheShipAndMenuKeys) {
  RunCases(
      {
          {"show_1 flags", "[MenuSetup]\r\nshow_1=1010000000000000000000\r\nshow_2=11\r\n", [] {
             EXPECT_TRUE(Settings.show[0][0]);
             EXPECT_FALSE(Settings.show[0][1]);
             EXPECT_TRUE(Settings.show[0][2]);
             for (int i = 3; i < 22; ++i) EXPECT_FALSE(Settings.show[0][i]) << i;
             EXPECT_TRUE(Settings.show[1][1]);
             EXPECT_FALSE(Settings.show[1][2]) << "beyond a short text reads as 0";
           }},
          {"safety depth defaults to safety", "[MenuSetup]\r\nsafety=30\r\n",
           [] { EXPECT_EQ(Settings.safety_depth, 30); }},
          {"safety depth of its own", "[MenuSetup]\r\nsafety=30\r\nsafety_depth=12\r\n",
           [] { EXPECT_EQ(Settings.safety_depth, 12); }},
          {"transducer in whole units", "[ShipData]\r\nboat_transducer=5\r\n",
           [] { EXPECT_EQ(Settings.boat_transducer, 50); }},
          {"transducer in tenths", "[ShipData]\r\nboat_transducer=5\r\nsounder_set_to_desi=1\r\n",
           [] { EXPECT_EQ(Settings.boat_transducer, 5); }},
          {"alert interface from the acknowledge setting", "[Setup]\r\nalr_ack_alarm=1\r\n",
           [] { EXPECT_EQ(Settings.alarm_com_type, 0) << "the block's flag was 0 when read"; }},
          {"alert interface given", "[ShipData]\r\nalarm_com_type=2\r\n",
           [] { EXPECT_EQ(Settings.alarm_com_type, 2); }},
          {"AIS activation range", "[ShipData]\r\nais_active=4\r\n",
           [] { EXPECT_FLOAT_EQ(Settings.aisActivationRangeNm, 6.0f); }},
          {"AIS activation index out of the table", "[ShipData]\r\nais_active=12\r\n", [] {
             EXPECT_EQ(Settings.ais_active, 8);
             EXPECT_FLOAT_EQ(Settings.aisActivationRangeNm, 9999.0f);
           }},
          {"forced off at start", "[MenuSetup]\r\nais_alarm_cpa=1\r\nag_world=1\r\nais_lost_alarm=1\r\n"
                                  "curved_vector=1\r\n",
           [] {
             EXPECT_FALSE(Settings.ais_alarm_cpa);
             EXPECT_FALSE(Settings.ag_world);
             EXPECT_FALSE(Settings.ais_lost_alarm);
             EXPECT_FALSE(Settings.curved_vector);
             EXPECT_TRUE(Settings.routeHighlightSwitch);
             EXPECT_TRUE(Settings.alarm_lane);
           }},
          {"NAVTEX masks", "[MenuSetup]\r\nnt_sel_area=00000011\r\n", [] {
             EXPECT_TRUE(NavtexAreaSelection[0]);
             EXPECT_FALSE(NavtexAreaSelection[1]);
             EXPECT_TRUE(NavtexAreaSelection[4]);
             EXPECT_FALSE(NavtexAreaSelection[25]);
             for (int i = 0; i < 26; ++i) EXPECT_TRUE(NavtexTypeSelection[i]) << "default 0FFFFFFF";
           }},
      });
}

// The track control, waypoint and buzzer values as the checks after reading
// leave them.
TEST_F(MainSettingsTest, TrackControlAndWaypointValuesAreLimitedOnceRead) {
  RunCases(
      {
          {"tc_ap_type 7", "[Setup]\r\ntc_ap_type=7\r\n", [] {
             EXPECT_EQ(Settings.tc_ap_type, 0);
             EXPECT_TRUE(Settings.off_course_alarm_enabled) << "read as 7 (>= 2) first";
           }},
          {"tc_crs_delta 200", "[Setup]\r\ntc_crs_delta=200\r\n",
           [] { EXPECT_EQ(Settings.tc_crs_delta, 60); }},
          {"tc_warning 4 with type 2", "[Setup]\r\ntc_ap_type=2\r\ntc_warning=4\r\n", [] {
             EXPECT_EQ(Settings.tc_warning, 3);
             EXPECT_FALSE(Settings.alarm_wp);
           }},
          {"tc_warning 4 with type 1", "[Setup]\r\ntc_ap_type=1\r\ntc_warning=4\r\n",
           [] { EXPECT_EQ(Settings.tc_warning, 4); }},
          {"no track control",
           "[Setup]\r\ntc_ap_type=3\r\ntc_rot_max=20\r\noff_course_alarm_enabled=0\r\n", [] {
             EXPECT_TRUE(Settings.off_course_alarm_enabled);
             EXPECT_EQ(Settings.tc_rot_max, 8);
             EXPECT_FALSE(TrackControlAvailable());
           }},
          {"track control limits from a zero block", "", [] {
             EXPECT_EQ(Settings.tc_crs_delta, 5);
             EXPECT_EQ(Settings.tc_spd_std, 5);
             EXPECT_EQ(Settings.tc_index_std, 5);
             EXPECT_EQ(Settings.tc_turn_std, 1);
             EXPECT_EQ(Settings.tc_radius_min, 1);
             EXPECT_EQ(Settings.tc_max_wol, 10);
             EXPECT_EQ(Settings.tc_rot_max, 2);
             EXPECT_EQ(Settings.tc_heading_diff, 1);
             EXPECT_EQ(Settings.tc_position_diff, 1);
             EXPECT_EQ(Settings.wp_spd_std, 5);
             EXPECT_EQ(Settings.anchor_range, 1);
             EXPECT_EQ(Settings.buzzerVolumeLevel, 2);
           }},
          {"waypoint limits", "[Setup]\r\nwp_spd_std=900\r\nwp_index_std=-4\r\nwp_turn_std=101\r\n",
           [] {
             EXPECT_EQ(Settings.wp_spd_std, 500);
             EXPECT_EQ(Settings.wp_index_std, 0);
             EXPECT_EQ(Settings.wp_turn_std, 100);
           }},
          {"buzzer volume", "[Setup]\r\nalarm_volume=35000\r\n",
           [] { EXPECT_EQ(Settings.buzzerVolumeLevel, 5); }},
      });
}

// Keys of [Setup], [Dialogs], [AnchorGuard] and [Options] with a correction
// or a default of their own, and the ports they switch on.
TEST_F(MainSettingsTest, SetupOptionsAndAnchorKeysTakeTheirCorrectionsAndDefaults) {
  RunCases(
      {
          {"all alarm sounds off", "[Options]\r\nalarm_sound_pc=0\r\nalarm_sound_monitor=0\r\n"
                                   "alarm_sound_keyboard=0\r\n",
           [] {
             EXPECT_TRUE(Settings.alarm_sound_pc);
             EXPECT_TRUE(Settings.alarm_sound_monitor);
             EXPECT_TRUE(Settings.alarm_sound_keyboard);
           }},
          {"one alarm sound off", "[Options]\r\nalarm_sound_pc=0\r\n",
           [] { EXPECT_FALSE(Settings.alarm_sound_pc); }},
          {"anchor mode 3", "[AnchorGuard]\r\nanchor_mode=3\r\nanchor_range=0\r\n", [] {
             EXPECT_EQ(Settings.anchor_mode, 2);
             EXPECT_EQ(Settings.anchor_range, 1);
           }},
          {"anchor mode 1", "[AnchorGuard]\r\nanchor_mode=1\r\nanchor_range=101\r\n", [] {
             EXPECT_EQ(Settings.anchor_mode, 2);
             EXPECT_EQ(Settings.anchor_range, 1);
           }},
          {"anchor range kept", "[AnchorGuard]\r\nanchor_mode=4\r\nanchor_range=100\r\n", [] {
             EXPECT_EQ(Settings.anchor_mode, 4);
             EXPECT_EQ(Settings.anchor_range, 100);
           }},
          {"harbour time from the old name", "[Options]\r\nstandby_mode_max_time=600\r\n"
                                             "standby_mode_max_speed=7\r\n",
           [] {
             EXPECT_EQ(Settings.harbour_mode_max_time, 600);
             EXPECT_FLOAT_EQ(Settings.harbour_mode_max_speed, 7.0f);
           }},
          {"harbour contour high", "[Options]\r\nharbour_mode_safety_contour=5000\r\n",
           [] { EXPECT_EQ(Settings.harbour_mode_safety_contour, 1000); }},
          {"harbour contour low", "[Options]\r\nharbour_mode_safety_contour=-3\r\n",
           [] { EXPECT_EQ(Settings.harbour_mode_safety_contour, 0); }},
          {"hint size without coastal mode", "[Options]\r\ncoastal_hint_size=30\r\n",
           [] { EXPECT_EQ(Settings.coastal_hint_size, 18); }},
          {"hint size in coastal mode", "[Options]\r\ncoastal_ecdis_mode=1\r\ncoastal_hint_size=30\r\n",
           [] { EXPECT_EQ(Settings.coastal_hint_size, 30); }},
          {"symbol image", "[Dialogs]\r\nsymb_imsge_3=55\r\nsymb_imsge_4=49\r\n", [] {
             EXPECT_EQ(Settings.symb_imsge[3], 40);
             EXPECT_EQ(Settings.symb_imsge[4], 49);
           }},
          {"draught in whole metres", "[Setup]\r\ndraught_max=12\r\ndraught_min=3\r\nsafe_depth=40\r\n",
           [] {
             EXPECT_EQ(Settings.draught_max, 120);
             EXPECT_EQ(Settings.draught_min, 30);
             EXPECT_EQ(Settings.safe_depth, 12);
           }},
          {"draught in tenths", "[Setup]\r\ndraught_max=125\r\nsafe_depth=40\r\ndraught_set_to_desi=1\r\n",
           [] {
             EXPECT_EQ(Settings.draught_max, 125);
             EXPECT_EQ(Settings.safe_depth, 40);
           }},
          {"off-course limit", "[Setup]\r\noff_course_alarm_limit=125\r\nemri_cts_smooth_distance=250\r\n",
           [] {
             EXPECT_FLOAT_EQ(Settings.off_course_alarm_limit, 12.5f);
             EXPECT_FLOAT_EQ(Settings.emri_cts_smooth_distance, 2.5f);
           }},
          {"defaults of state keys", "", [] {
             EXPECT_FLOAT_EQ(Settings.off_course_alarm_limit, 90.0f);
             EXPECT_EQ(Settings.route_to_radar_port, 15003);
             EXPECT_EQ(Settings.udp_from_radar_port, 10028);
             EXPECT_EQ(Settings.route_to_radar_local_ip, "0.0.0.0");
             EXPECT_TRUE(Settings.alarm_legacy_mode);
             EXPECT_TRUE(Settings.alarm_set_number_to_type);
             EXPECT_TRUE(Settings.monitor_alarm);
             EXPECT_TRUE(Settings.tc_class_AW);
             EXPECT_TRUE(Settings.ais_track_line);
             EXPECT_EQ(Settings.menu_toolbar, 2);
             EXPECT_EQ(Settings.serial_PKVR_port, -1);
             EXPECT_FALSE(Settings.gps_sets_clock);
           }},
          {"proprietary sentence port", "[Options]\r\nserial_PKVR_port=3\r\n", [] {
             EXPECT_EQ(Settings.serial_PKVR_port, 2) << "0-based in memory";
             EXPECT_TRUE(Settings.port_active[3]);
           }},
          {"INS port from sensor 1", "[NmeaPort]\r\nsensor_port_1=4\r\n[Setup]\r\nfitness_alarm_port=7\r\n",
           [] {
             EXPECT_TRUE(Settings.port_active[4]);
             EXPECT_TRUE(Settings.port_active[7]);
           }},
          {"INS port of its own", "[NmeaPort]\r\nsensor_port_1=4\r\n[Setup]\r\nins_port=9\r\n", [] {
             EXPECT_TRUE(Settings.port_active[9]);
             EXPECT_FALSE(Settings.port_active[4]);
           }},
          {"anchor position through a float",
           "[AnchorGuard]\r\nanchor_N=59.0951333\r\nanchor_E=-10.6435833\r\n", [] {
             EXPECT_EQ(Settings.anchorPos.y, deg2nrm(static_cast<float>(59.0951333)));
             EXPECT_EQ(Settings.anchorPos.x, deg2nrm(static_cast<float>(-10.6435833)));
           }},
      });
}

// The coastal ECDIS mode gives the application's hints the stored size
// (18 when none is stored); without that mode the hints keep theirs.
TEST_F(MainSettingsTest, CoastalModeSetsTheHintFontSize) {
  vcl::Screen->HintFont->Size = 14;
  ASSERT_TRUE(Load("[Options]\r\ncoastal_hint_size=30\r\n"));
  EXPECT_EQ(vcl::Screen->HintFont->Size.get(), 14);
  ASSERT_TRUE(Load("[Options]\r\ncoastal_ecdis_mode=1\r\ncoastal_hint_size=30\r\n"));
  EXPECT_EQ(vcl::Screen->HintFont->Size.get(), 30);
  ASSERT_TRUE(Load("[Options]\r\ncoastal_ecdis_mode=1\r\n"));
  EXPECT_EQ(vcl::Screen->HintFont->Size.get(), 18);
  vcl::Screen->HintFont->Size = 14;
}

TEST_F(MainSettingsTest, TrackSelectionDaysDefaultFromTheBlockIndex) {
  SettingsBlock_typ b{};
  b.trackSelectIndex = 5;
  ASSERT_TRUE(SaveSettingsBlock(b, Path("dta4.res"), nullptr));
  ASSERT_TRUE(Load("[Setup]\r\n"));
  EXPECT_DOUBLE_EQ(Settings.track_select_last_num_days, 14.0);
}

// Dialog dates outside 1 Jan 1980 .. 52000.0 start the program at 1 Jan
// 1980: a missing key (0, 30 Dec 1899, which the pickers showed as
// "30.12.99"), a day before 1980, one past the upper bound, not a number;
// the bounds themselves and a date between them stay.
TEST_F(MainSettingsTest, DialogDatesOutsideTheirRangeStartAt1980) {
  ASSERT_TRUE(Load("[Setup]\r\n"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double stored, started;
  } cases[] = {{0, 29221}, {29220.5, 29221}, {52000.5, 29221}, {nan, 29221},
               {29221, 29221}, {52000, 52000}, {46386.25, 46386.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    for (double* d : {&Settings.copy_after, &Settings.trk_sel_from, &Settings.trk_sel_to, &Settings.trk_sel_after,
                      &Settings.obj_sel_from, &Settings.obj_sel_to, &Settings.obj_sel_after})
      *d = c.stored;
    ClampDialogDates();
    for (double d : {Settings.copy_after, Settings.trk_sel_from, Settings.trk_sel_to, Settings.trk_sel_after,
                     Settings.obj_sel_from, Settings.obj_sel_to, Settings.obj_sel_after})
      EXPECT_DOUBLE_EQ(d, c.started);
  }
}

TEST_F(MainSettingsTest, WindowKeysOnlyWithTheMainWindow) {
  const char* ini = "[Options]\r\necdis_video_source=2\r\nother_video_source_3=5\r\n"
                    "tracks_hours_option_value=2.5\r\nruvovaruro_route_folder=C:\\Routes\r\n"
                    "name_base_command=\"C:\\XName\\XName.exe\" /chart\r\n"
                    "[Setup]\r\nfuruno_net_own_ip=172.31.3.4\r\n";
  ASSERT_TRUE(Load(ini));
  EXPECT_EQ(Settings.ecdis_video_source, 4);
  EXPECT_EQ(Settings.other_video_source[2], -1);
  EXPECT_EQ(Settings.furuno_net_own_ip, "0.0.0.0");
  EXPECT_EQ(Settings.ruvovaruro_route_folder, "");
  SettingsContext.mainWindowExists = true;
  SettingsContext.routePlanningLinkExists = true;
  ASSERT_TRUE(ReadMainSettings(Path("Pelagrin.ini")));
  EXPECT_EQ(Settings.ecdis_video_source, 2);
  EXPECT_EQ(Settings.other_video_source[2], 5);
  EXPECT_DOUBLE_EQ(Settings.tracks_hours_option_value, 2.5);
  EXPECT_EQ(Settings.furuno_net_own_ip, "172.31.3.4");
  EXPECT_EQ(Settings.ruvovaruro_route_folder, "C:\\Routes");
  // The name-base application as the deployment gives it; its window's
  // title keeps the built-in one when the file has none.
  EXPECT_EQ(Settings.name_base_command, "\"C:\\XName\\XName.exe\" /chart");
  EXPECT_EQ(Settings.name_base_title, "XName");

  // The route planning link takes the folder read, or keeps its own (the
  // setting's current value) when the key is missing.
  std::vector<std::string> given;
  SettingsContext.routePlanningFolderRead = [&given](const std::string& f) { given.push_back(f); };
  ASSERT_TRUE(ReadMainSettings(Path("Pelagrin.ini")));
  WriteText("Pelagrin.ini", "[Options]\r\necdis_video_source=2\r\n");
  Settings.ruvovaruro_route_folder = "/srv/ruvovaruro/routes_database";
  ASSERT_TRUE(ReadMainSettings(Path("Pelagrin.ini")));
  EXPECT_EQ(given, (std::vector<std::string>{"C:\\Routes", "/srv/ruvovaruro/routes_database"}));
}

TEST_F(MainSettingsTest, AudibleAreaAlarmsAreDroppedWithOneMessage) {
  ASSERT_TRUE(Load("[ShipData]\r\nmmsi=257000001\r\n[MenuSetup]\r\nalarm_caution=1\r\n"));
  EXPECT_FALSE(Settings.alarm_caution);
  EXPECT_FALSE(Settings.alarm_resare);
  EXPECT_FALSE(Settings.alarm_posdanger);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].caption, "Brisca");
  EXPECT_EQ(messages_[0].text.rfind("PLEASE NOTE THE FOLLOWING ALARM BEHAVIOUR CHANGE:\n\n", 0), 0u);
  EXPECT_NE(messages_[0].text.find("(Check the 'Safe' menu)"), std::string::npos);

  StartupComplete = true;
  ASSERT_TRUE(SaveSettings(false).iniWritten);
  EXPECT_EQ(Value("MenuSetup", "alarm_caution"), "0");
  messages_.clear();
  testing::ResetShellGlobals();
  SetShellMessageHandler([this](const std::string& t, const std::string& c, uint32_t f) {
    messages_.push_back({t, c, f});
  });
  ASSERT_TRUE(Load(""));
  EXPECT_TRUE(messages_.empty()) << "shown once";
}

TEST_F(MainSettingsTest, SaveNeedsTheInitialValuesAConfiguredMmsiAndNoOtherSave) {
  ASSERT_TRUE(Load(""));
  Settings.mmsi = 257000001;
  EXPECT_FALSE(SaveSettings(false).ran) << "before Load initials";
  EXPECT_FALSE(Exists("dta4.res"));
  EXPECT_FALSE(Exists("Pelagrin.ini"));

  StartupComplete = true;
  Settings.mmsi = kDefaultMmsi;
  EXPECT_FALSE(SaveSettings(false).ran);
  EXPECT_FALSE(SaveSettings(false).ran);
  EXPECT_FALSE(Exists("dta4.res"));
  EXPECT_FALSE(Exists("Pelagrin.ini"));
  ASSERT_EQ(messages_.size(), 1u) << "the unconfigured MMSI is reported once";
  EXPECT_NE(messages_[0].text.find("MMSI"), std::string::npos);

  Settings.mmsi = 257000001;
  int inner = 0;
  SaveSettingsHooks hooks;
  hooks.takeSnapshot = [&] { inner += SaveSettings(false).ran ? 1 : 100; };
  SetSaveSettingsHooks(hooks);
  SaveSettingsResult r = SaveSettings(false);
  EXPECT_TRUE(r.ran && r.blockWritten && r.iniWritten);
  EXPECT_EQ(inner, 100) << "a save re-entered from inside returns at once";
}

TEST_F(MainSettingsTest, SaveWritesTheBlockAndTheWrittenKeysInOrder) {
  WriteText("Pelagrin.ini",
            "; set up by Setup\r\n[NmeaPort]\r\nsensor_port_1=4\r\n[ShipData]\r\nname=Aurora\r\n"
            "mmsi=257000001\r\n");
  ASSERT_TRUE(Load(""));
  ReadyToSave();
  Settings.time_zone = -6;
  Settings.show[kShowStdIndex][21] = true;
  Settings.navtex_stations[1] = true;
  Settings.anchorPos = GeoPoint{deg2nrm(10.5), deg2nrm(59.25)};
  Settings.distance_odometer = 1234.5;
  Settings.copy_after = 45000.25;
  Settings.navtorSdkVersion = "1.2";
  Settings.conning = 2 | 0x400;  // the live word: only bits 0 and 1 are kept
  for (bool& f : NavtexAreaSelection) f = false;
  for (bool& f : NavtexTypeSelection) f = false;
  NavtexTypeSelection[0] = true;
  NavtexTypeSelection[4] = true;
  SettingsBlock.route1Number = 3;

  SaveSettingsHooks hooks;
  hooks.takeSnapshot = [] { SettingsBlock.route2Number = 77; };
  hooks.chartDatabaseList = [] {
    return std::vector<ChartDatabaseListItem>{{"World [2]", true}, {"  [x]", false}, {"", true}};
  };
  int bearings = 0, presets = 0, colours = 0;
  hooks.saveBearingList = [&] { ++bearings; };
  hooks.saveDisplayPresets = [&] { ++presets; };
  hooks.restoreSystemColours = [&] { ++colours; };
  SetSaveSettingsHooks(hooks);
  SaveSettingsResult r = SaveSettings(true);
  ASSERT_TRUE(r.ran && r.blockWritten && r.iniWritten);
  EXPECT_EQ(bearings, 1);
  EXPECT_EQ(presets, 1);
  EXPECT_EQ(colours, 1);

  const std::string text = ReadText("Pelagrin.ini");
  EXPECT_EQ(text.rfind("; set up by Setup\r\n[NmeaPort]\r\nsensor_port_1=4\r\n[ShipData]\r\n"
                       "name=Aurora\r\nmmsi=257000001\r\nais_active=8\r\nlanguage=0\r\n"
                       "ais_persons=0\r\ndistance_odometer=1234.5\r\n[SelectedChartDBs]\r\n"
                       "World=1\r\n[MenuSetup]\r\nchartset_1=0\r\n",
                       0),
            0u)
      << text.substr(0, 400);
  std::vector<std::string> sections = util::GetPrivateProfileSectionNames(Path("Pelagrin.ini"));
  EXPECT_EQ(sections, (std::vector<std::string>{"NmeaPort", "ShipData", "SelectedChartDBs",
                                                "MenuSetup", "Dialogs", "Setup", "AnchorGuard",
                                                "Options", "Info"}));
  std::vector<std::string> menu = util::GetPrivateProfileKeys("MenuSetup", Path("Pelagrin.ini"));
  ASSERT_EQ(menu.size(), 74u);
  EXPECT_EQ(menu[20], "hints");
  EXPECT_EQ(menu.back(), "nt_sel_type");
  EXPECT_EQ(Value("MenuSetup", "time_zone"), "-6");
  EXPECT_EQ(Value("MenuSetup", "show_std"), "0000000000000000000001");
  EXPECT_EQ(Value("MenuSetup", "nt_sel_type"), "00000011");
  EXPECT_EQ(Value("MenuSetup", "nt_sel_area"), "00000000");
  EXPECT_EQ(Value("Setup", "navtex_stations").substr(0, 3), "010");
  EXPECT_EQ(Value("Setup", "navtex_stations").size(), 200u);
  // Written back from the normalised value: 59.25 is not a whole number of units.
  EXPECT_NEAR(std::stod(Value("AnchorGuard", "anchor_N")), 59.25, 1e-7);
  EXPECT_NEAR(std::stod(Value("AnchorGuard", "anchor_E")), 10.5, 1e-7);
  EXPECT_EQ(Value("Info", "Brisca"), "Ver. 4.8.3.2");
  EXPECT_EQ(Value("Info", "Navtor SDK"), "1.2");
  EXPECT_EQ(Value("Dialogs", "true_radar"), "<none>");
  EXPECT_EQ(Value("Setup", "conning"), "2");
  EXPECT_EQ(Value("Options", "show_all_routes_edit"), "<none>");
  EXPECT_EQ(util::GetPrivateProfileKeys("Info", Path("Pelagrin.ini")).front(), "Brisca");

  SettingsBlock_typ b{};
  ASSERT_EQ(LoadSettingsBlock(b, Path("dta4.res"), true).outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(Get(b.time_zone), -6);
  EXPECT_EQ(Get(b.route1Number), 3);
  EXPECT_EQ(Get(b.route2Number), 77) << "the snapshot is taken before the block is written";
  EXPECT_EQ(Get(b.conning), 2);
  EXPECT_EQ(b.show_std[21], 1);

  // A second start reads the same values back.
  testing::ResetShellGlobals();
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(Settings.time_zone, -6);
  EXPECT_TRUE(Settings.show[kShowStdIndex][21]);
  EXPECT_EQ(Settings.anchorPos.y, deg2nrm(59.25));
  EXPECT_DOUBLE_EQ(Settings.distance_odometer, 1234.5);
  EXPECT_DOUBLE_EQ(Settings.copy_after, 45000.25);
  EXPECT_TRUE(NavtexTypeSelection[4]);
  EXPECT_FALSE(NavtexTypeSelection[1]);
}

// The whole saved file, byte for byte, against the file the key-by-key
// writer made from the same start (shell/tests/data/Pelagrin-saved.ini):
// Setup's part with its comment, spelling and line ends kept, each written
// key in its section in the order of the sections and keys. Only the two
// files are written, each with one rename.
TEST_F(MainSettingsTest, SaveWritesTheSameBytesAsTheKeyByKeyWriterInOneGo) {
  WriteText("Pelagrin.ini",
            "; set up by Setup\r\n[NmeaPort]\r\nsensor_port_1=4\r\n[ShipData]\r\nname=Aurora\r\n"
            "mmsi=257000001\r\n\r\n[menusetup]\nHINTS = 1\nunknown_key=kept\n[Extra]\r\nx=1");
  ASSERT_TRUE(Load(""));
  ReadyToSave();
  SettingsContext.mainWindowExists = true;
  SettingsContext.reportFormExists = true;
  Settings.time_zone = -6;
  Settings.hints = false;
  Settings.show[2][5] = true;
  Settings.navtex_stations[7] = true;
  Settings.anchorPos = GeoPoint{deg2nrm(-10.5), deg2nrm(59.25)};
  Settings.distance_odometer = 1234.5;
  Settings.copy_after = 45000.25;
  Settings.trk_sel_to = 45001.5;
  Settings.latest_chart_load_path = "/charts/new";
  Settings.charts_report_last_db_name = "World";
  NavtexTypeSelection[3] = true;
  SaveSettingsHooks hooks;
  hooks.chartDatabaseList = [] {
    return std::vector<ChartDatabaseListItem>{{"World [2]", true}, {"Baltic", false}};
  };
  SetSaveSettingsHooks(hooks);

  int renames = 0;
  util::SetFileWriteFaultHook([&renames](util::FileWriteStage s) {
    renames += s == util::FileWriteStage::Rename;
    return 0;
  });
  SaveSettingsResult r = SaveSettings(false);
  util::SetFileWriteFaultHook({});
  ASSERT_TRUE(r.ran && r.blockWritten && r.iniWritten);
  EXPECT_EQ(renames, 2) << "dta4.res and Pelagrin.ini, once each";

  std::string expected;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/shell/tests/data/Pelagrin-saved.ini",
                                   expected));
  EXPECT_EQ(ReadText("Pelagrin.ini"), expected);
}

TEST_F(MainSettingsTest, ReportsAreReadAndWrittenOnlyWithTheReportForm) {
  ASSERT_TRUE(Load("[Reports]\r\ncharts_report_last_db_name=World\r\n"));
  EXPECT_EQ(Settings.charts_report_last_db_name, "");
  SettingsContext.reportFormExists = true;
  ASSERT_TRUE(ReadMainSettings(Path("Pelagrin.ini")));
  EXPECT_EQ(Settings.charts_report_last_db_name, "World");
  ReadyToSave();
  Settings.charts_report_all_scales = true;
  ASSERT_TRUE(SaveSettings(false).iniWritten);
  EXPECT_EQ(Value("Reports", "charts_report_all_scales"), "1");
}

TEST_F(MainSettingsTest, AFailedWriteShowsTheMessageAndKeepsTheFile) {
  WriteText("Pelagrin.ini", "[ShipData]\r\nmmsi=257000001\r\n");
  ASSERT_TRUE(Load(""));
  ReadyToSave();
  const std::string before = ReadText("Pelagrin.ini");
  util::SetFileWriteFaultHook(
      [](util::FileWriteStage s) { return s == util::FileWriteStage::Rename ? 5 : 0; });
  SaveSettingsResult r = SaveSettings(false);
  util::SetFileWriteFaultHook({});
  EXPECT_TRUE(r.ran);
  EXPECT_FALSE(r.blockWritten);
  EXPECT_FALSE(r.iniWritten);
  EXPECT_EQ(ReadText("Pelagrin.ini"), before);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[0].text.find("settings block file could not be written"), std::string::npos);
  EXPECT_EQ(messages_[1].caption, ".ini file write Error !");
  EXPECT_EQ(messages_[1].text, "If message is persistent call Support!");
  EXPECT_EQ(messages_[1].flags, kMbIconWarning | kMbTopmost | kMbTaskModal);

  // The block failure is reported again only after a save that worked.
  messages_.clear();
  util::SetFileWriteFaultHook(
      [](util::FileWriteStage s) { return s == util::FileWriteStage::Rename ? 5 : 0; });
  SaveSettings(false);
  util::SetFileWriteFaultHook({});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].caption, ".ini file write Error !");
}

TEST(ChartDatabaseKeyTest, NameBeforeTheBracket) {
  const struct {
    const char* name;
    const char* key;
  } kCases[] = {{"World [2]", "World"}, {"ENC Europe", "ENC Europe"}, {" [3]", " [3]"}, {"", ""}};
  for (const auto& c : kCases) EXPECT_EQ(ChartDatabaseKey(c.name), c.key) << '"' << c.name << '"';
}

}  // namespace
}  // namespace kovren
