// The sensor-loss alerts by sensor, mode and track control, and the
// safety-contour, special-area and hazard alerts of the area check.
#include <algorithm>
#include <set>

#include "alerts/tests/AlertTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "shell/DisplayState.h"

namespace kovren::testing {
namespace {

std::set<int> ActiveIds(const AlarmManager& m) {
  std::set<int> ids;
  for (const auto& a : m.Alerts())
    if (a.active) ids.insert(a.id);
  return ids;
}

class AlertConditionsTest : public AlertTest {
 protected:
  void SetUp() override {
    AlertTest::SetUp();
    StandbyMode = false;
    for (auto& c : OwnShipState.sensorTimeouts) c = 5;
  }
  void TearDown() override {
    StandbyMode = false;
    AlertTest::TearDown();
  }
};

TEST_F(AlertConditionsTest, SensorLossTableCaseByCase) {
  struct Case {
    const char* name;
    bool legacy;
    int tcApType;
    char steering;
    std::vector<int> lostCounters;  // sensors whose counter has run out
    int type;
    std::set<int> whenLost;
    std::set<int> afterReturn;
  };
  const Case cases[] = {
      {"position 1, legacy", true, 0, '-', {0}, 0, {263}, {}},
      {"position 1, not legacy", false, 0, '-', {0}, 0, {558}, {}},
      {"position 2, not legacy", false, 0, '-', {1}, 1, {559}, {}},
      {"position 1 with track control type 2, legacy mode ignored", true, 2, 'H', {0}, 0, {558}, {}},
      {"both positions lost in track steering", false, 2, 'T', {0, 1}, 0, {284, 562, 558}, {}},
      {"one position lost in track steering", false, 2, 'T', {0}, 0, {558}, {}},
      {"COG/SOG 1, legacy", true, 0, '-', {2}, 2, {525}, {}},
      {"COG/SOG 1, not legacy", false, 0, '-', {2}, 2, {}, {}},
      {"COG/SOG 2, legacy", true, 0, '-', {3}, 3, {526}, {}},
      {"heading 1, track control type 0", false, 0, '-', {4}, 4, {274}, {}},
      {"heading 1, not legacy, heading 2 valid", false, 2, 'H', {4}, 4, {1035}, {}},
      {"heading 1, not legacy, heading 2 lost", false, 2, 'H', {4, 5}, 4, {527}, {}},
      {"heading 1, legacy, heading 2 valid", true, 2, 'H', {4}, 4, {527}, {}},
      {"both headings lost in track steering", false, 2, 'T', {4, 5}, 5, {285, 528}, {}},
      {"heading 2, no track control", false, 3, '-', {5}, 5, {1036}, {}},
      {"water speed without track control", false, 3, '-', {6}, 6, {529}, {}},
      {"water speed, type 2 heading steering", false, 2, 'H', {6}, 6, {529}, {}},
      {"water speed, type 2 track steering", false, 2, 'T', {6}, 6, {276, 562}, {}},
      {"water speed, type 0", false, 0, 'H', {6}, 6, {276}, {}},
      {"relative wind", false, 0, '-', {13}, 13, {536}, {}},
      {"monitor", false, 0, '-', {18}, 18, {273}, {}},
      {"alarm port heartbeat", false, 0, '-', {20}, 20, {557}, {}},
      {"alert source, type 2", false, 2, '-', {23}, 23, {566}, {}},
      {"alert source, type 1", false, 1, '-', {23}, 23, {}, {}},
      {"autopilot, type 2", false, 2, '-', {16}, 16, {565}, {}},
      {"autopilot, type 2 track steering", false, 2, 'T', {16}, 16, {565, 560}, {560}},
      {"autopilot, type 0 track steering", false, 0, 'T', {16}, 16, {270, 560}, {560}},
      {"depth", false, 0, '-', {12}, 12, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings.tc_ap_type = static_cast<uint8_t>(c.tcApType);
    Autopilot.state = c.steering;
    for (auto& t : OwnShipState.sensorTimeouts) t = 5;
    for (int t : c.lostCounters) OwnShipState.sensorTimeouts[t] = 0;
    AlarmManager m(c.legacy);
    m.SetSensorState(c.type, true);  // the first valid report clears nothing
    EXPECT_TRUE(m.Alerts().empty());
    m.SetSensorState(c.type, false);
    EXPECT_EQ(ActiveIds(m), c.whenLost);
    EXPECT_FALSE(m.GetSensorState(c.type));
    m.SetSensorState(c.type, false);  // the same state again changes nothing
    EXPECT_EQ(ActiveIds(m), c.whenLost);
    m.SetSensorState(c.type, true);
    EXPECT_EQ(ActiveIds(m), c.afterReturn);
    EXPECT_TRUE(m.GetSensorState(c.type));
  }
}

TEST_F(AlertConditionsTest, SensorLossSideEffects) {
  AlarmManager m(false);
  // Out of range: ignored.
  m.SetSensorState(24, false);
  m.SetSensorState(-1, true);
  EXPECT_FALSE(m.GetSensorState(24));

  // A lost position sensor's fix no longer counts; the difference alarm goes.
  PositionSources[0].fixQuality = 2;
  PositionSources[0].modeChar = 'S';
  m.SetSensorState(0, true);
  m.RaiseAlert(1272, 272, "");
  m.SetSensorState(0, false);
  EXPECT_EQ(PositionSources[0].fixQuality, 0);
  EXPECT_EQ(PositionSources[0].modeChar, ' ');
  EXPECT_FALSE(m.GetAlert(1272, 272)->active);

  // Restoring COG/SOG 1 clears no heading alert (no track control: the
  // lost heading with the other one valid is a caution).
  Settings.tc_ap_type = 3;
  m.SetSensorState(4, true);
  m.SetSensorState(4, false);
  m.SetSensorState(2, true);
  EXPECT_TRUE(m.GetAlert(2035, 1035)->active);

  // AIS: no alert before AIS data has been received; afterwards 534 and the
  // AIS targets (not the radar ones) are marked lost.
  InitTargetTable();
  TargetTable[0].number = 1005;
  TargetTable[0].kind = kTargetKindRadar;
  TargetTable[0].status = 'T';
  TargetTable[1].number = 244123456;
  TargetTable[1].kind = kTargetKindAis;
  TargetTable[1].status = 'T';
  m.SetSensorState(11, false);
  EXPECT_FALSE(m.GetAlert(3534, 534));
  m.SetSensorState(11, true);
  m.SetSensorState(11, false);
  ASSERT_TRUE(m.GetAlert(3534, 534));
  EXPECT_EQ(m.GetAlert(3534, 534)->text, "Lost Sensor\nAIS");
  EXPECT_EQ(TargetTable[1].status, 'L');
  EXPECT_EQ(TargetTable[0].status, 'T');
  // Radar 1 targets (numbers below 3000) are lost with sensor 7.
  m.SetSensorState(7, true);
  m.SetSensorState(7, false);
  EXPECT_EQ(TargetTable[0].status, 'L');
  InitTargetTable();

  // Autopilot data lost: the outside source is gone.
  m.SetExternalSourcePresent(true);
  m.SetSensorState(16, true);
  m.SetSensorState(16, false);
  EXPECT_FALSE(m.ExternalSourcePresent());

  // The monitor alarm follows its setting.
  Settings.monitor_alarm = false;
  m.SetSensorState(18, true);
  m.SetSensorState(18, false);
  EXPECT_FALSE(m.GetAlert(1273, 273));
}

TEST_F(AlertConditionsTest, PositionReturnLiftsTrackControlStop) {
  int resumes = 0;
  AlertLink.resumeTrackControl = [&] { ++resumes; };
  Settings.tc_ap_type = 2;
  Autopilot.state = 'T';
  OwnShipState.sensorTimeouts[0] = OwnShipState.sensorTimeouts[1] = 0;
  AlarmManager m(false);
  m.SetSensorState(0, true);
  EXPECT_EQ(resumes, 1);
  m.SetSensorState(0, false);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{284, 558, 562}));
  m.SetSensorState(0, true);
  EXPECT_EQ(resumes, 2);
  EXPECT_TRUE(ActiveIds(m).empty());
}

// --- The area check ------------------------------------------------------

AreaCheckObject Obj(uint8_t id, int cls, const char* base = "(S57)US5NY1CM") {
  AreaCheckObject o;
  o.key.fill(0);
  o.key[0] = id;
  o.databaseName = base;
  o.classCode = cls;
  o.className = cls == 112 ? "Restricted area" : "Wreck";
  return o;
}

class AreaCheckTest : public AlertConditionsTest {
 protected:
  void SetUp() override {
    AlertConditionsTest::SetUp();
    AlertLink.chartDatabaseOpen = [this] { return databaseOpen; };
    AlertLink.mainViewOwnShip = [this](AreaCheckOwnShip& o) {
      o = ship;
      return true;
    };
    AlertLink.anchorWatchHolding = [this] { return anchorWindowHolding; };
    ship.valid = true;
    ship.position = {deg2nrm(-74.0), deg2nrm(40.6)};
    ship.speed = 0;
    ship.course = 90;
  }
  void Check(AlarmManager& m, const std::vector<AreaCheckObject>& contour,
             const std::vector<AreaCheckObject>& areas, bool nonEnc = false) {
    m.UpdateAreaAndHazardAlerts(&contour, &areas, nonEnc);
  }
  static bool ContourActive(const AlarmManager& m) {
    auto a = m.GetAlert(1257, 257);
    return a && a->active;
  }
  bool databaseOpen = true;
  bool anchorWindowHolding = false;
  AreaCheckOwnShip ship;
};

TEST_F(AreaCheckTest, HazardClasses) {
  for (int c : {5, 9, 11, 14, 19, 21, 34, 39, 55, 66, 76, 77, 80, 84, 86, 87, 89, 90, 93, 98, 129, 153, 159, 163})
    EXPECT_TRUE(IsHazardObjectClass(c)) << c;
  for (int c : {0, 4, 10, 12, 13, 20, 22, 42, 43, 112, 160, 27270})
    EXPECT_FALSE(IsHazardObjectClass(c)) << c;
}

TEST_F(AreaCheckTest, ContourAlarmAndNonEncFilter) {
  AlarmManager m(false);
  const std::vector<AreaCheckObject> none;
  const std::vector<AreaCheckObject> world{Obj(1, 42, "World")};
  const std::vector<AreaCheckObject> enc{Obj(2, 42)};
  Check(m, world, none);
  EXPECT_FALSE(ContourActive(m)) << "a World base alone raises nothing";
  Check(m, world, none, true);
  EXPECT_TRUE(ContourActive(m)) << "unless non-ENC bases are checked";
  EXPECT_EQ(m.GetAlert(1257, 257)->text, "Crossing safety contour");
  Check(m, world, none);
  EXPECT_FALSE(ContourActive(m)) << "cleared after one check";

  // Standby: three checks without a crossing clear it (the ship moves, so
  // nothing is held).
  Check(m, enc, none);
  EXPECT_TRUE(ContourActive(m));
  StandbyMode = true;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ContourActive(m)) << i;
    ship.position.y += deg2nrm(0.1);
    Check(m, none, none);
  }
  EXPECT_FALSE(ContourActive(m));
  // Standby, ship lying still at the checked place: held, never cleared.
  Check(m, enc, none);
  EXPECT_TRUE(ContourActive(m));
  for (int i = 0; i < 5; ++i) Check(m, none, none);
  EXPECT_TRUE(ContourActive(m));
  // Standby without an open chart: held too.
  databaseOpen = false;
  ship.position.y += deg2nrm(0.1);
  for (int i = 0; i < 5; ++i) Check(m, none, none);
  EXPECT_TRUE(ContourActive(m));
}

TEST_F(AreaCheckTest, AnchorWatchNeedsThreeCrossings) {
  Settings.anchor_mode = 2;
  anchorWindowHolding = true;
  ship.speed = 1.0;  // moving: nothing held
  AlarmManager m(false);
  const std::vector<AreaCheckObject> none;
  const std::vector<AreaCheckObject> enc{Obj(2, 42)};
  Check(m, enc, none);
  Check(m, enc, none);
  EXPECT_FALSE(ContourActive(m));
  Check(m, enc, none);
  EXPECT_TRUE(ContourActive(m));
  Check(m, none, none);
  EXPECT_FALSE(ContourActive(m));
  // Lying still at the anchorage: the crossing is held and does not count.
  ship.speed = 0.1;
  for (int i = 0; i < 5; ++i) Check(m, enc, none);
  EXPECT_FALSE(ContourActive(m));
  // The anchor watch window reports dragging: not held, the watch is off.
  anchorWindowHolding = false;
  Check(m, enc, none);
  EXPECT_TRUE(ContourActive(m));
}

TEST_F(AreaCheckTest, SpecialAreasAndHazardSummary) {
  AlarmManager m(false);
  const std::vector<AreaCheckObject> none;
  std::vector<AreaCheckObject> areas{Obj(10, 159), Obj(11, 159), Obj(12, 112)};
  Check(m, none, areas);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{524, 1034}));
  ASSERT_EQ(m.Alerts().size(), 2u);
  auto special = std::find_if(m.Alerts().begin(), m.Alerts().end(), [](const TAlarm& a) { return a.id == 524; });
  EXPECT_EQ(special->text, "Restricted area");
  EXPECT_EQ(special->key, Obj(12, 112).key);
  EXPECT_EQ(special->extraText, "(S57)US5NY1CM");
  EXPECT_EQ(m.GetAlert(2034, 1034)->text, "Navigational hazard, see danger list.");

  // The wrecks go: the hazard summary clears at the next check.
  areas = {Obj(12, 112)};
  Check(m, none, areas);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{524}));

  // The area leaves: rectified, kept unacknowledged; back again it is the
  // same alert, active.
  Check(m, none, none);
  ASSERT_EQ(std::count_if(m.Alerts().begin(), m.Alerts().end(), [](const TAlarm& a) { return a.id == 524; }), 1);
  EXPECT_TRUE(ActiveIds(m).empty());
  Check(m, none, areas);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{524}));
  // Acknowledged and gone: it leaves the list.
  m.AcknowledgeAll();
  Check(m, none, none);
  EXPECT_EQ(std::count_if(m.Alerts().begin(), m.Alerts().end(), [](const TAlarm& a) { return a.id == 524; }), 0);

  // A World base area is ignored without the non-ENC switch.
  Check(m, none, {Obj(13, 112, "OVERVIEW")});
  EXPECT_TRUE(ActiveIds(m).count(524) == 0);
  Check(m, none, {Obj(13, 112, "OVERVIEW")}, true);
  EXPECT_TRUE(ActiveIds(m).count(524) == 1);
}

TEST_F(AreaCheckTest, SwitchingLevelsClosesTheOldLevelWithItsReport) {
  AlarmManager m(false);
  m.SetOutputMode(kAlertOutputAlf);
  const std::vector<AreaCheckObject> none;
  const std::vector<AreaCheckObject> areas{Obj(12, 112), Obj(14, 112), Obj(15, 159)};
  Check(m, none, areas);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{524, 1034}));
  DrainAll(m);
  m.SetSpecialAreaAlertMode(false);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{1034}));
  const auto sent = Alarm(m);
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.find("ALF") != std::string::npos; }),
            2) << "each closed alert sends its closing report";
  m.SetHazardAlertMode(true);
  EXPECT_TRUE(ActiveIds(m).empty());
  Check(m, none, areas);
  EXPECT_EQ(ActiveIds(m), (std::set<int>{1033, 538}));
  m.SetSpecialAreaAlertMode(false);  // unchanged: nothing happens
  EXPECT_EQ(ActiveIds(m), (std::set<int>{1033, 538}));
}

TEST_F(AreaCheckTest, ReplayChangesNothing) {
  AlarmManager m(false);
  m.SetSuspended(true);
  const std::vector<AreaCheckObject> enc{Obj(2, 42)};
  Check(m, enc, {Obj(12, 112), Obj(15, 159)});
  EXPECT_TRUE(m.Alerts().empty());
  EXPECT_FALSE(m.AreaCheckBusy());
}

}  // namespace
}  // namespace kovren::testing
