// The AIS vessels' CPA/TCPA alert: which targets are dangerous, the alert
// of a target's slot through its life (raised, acknowledged, cleared when
// the CPA opens, not inherited by the next target of the slot), and the
// caution while the limits leave the alert off.
#include "mainwindow/TargetCpaAlerts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "alerts/AlarmManager.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {
namespace {

constexpr int kSlot = 7;
constexpr int kInstance = 3000 + kSlot;

class TargetCpaAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTargetTable();
    ResetTargetCpaAlerts();
  }
  void TearDown() override {
    InitTargetTable();
    ResetTargetCpaAlerts();
  }
  // An AIS vessel in `kSlot` with CPA 0.2 NM in 6 minutes.
  static Arpa_typ& Vessel(int32_t mmsi = 211000001) {
    Arpa_typ& t = TargetTable[kSlot];
    t.number = mmsi;
    t.kind = kTargetKindAis;
    t.status = ' ';
    t.cpa = 0.2f;
    t.tcpa = 6;
    return t;
  }
  bool Listed(int id = kShipCpaAlert, int instance = kInstance) {
    const auto a = alarms_.GetAlert(instance, id);
    return a && a->active;
  }
  static constexpr CpaAlertLimits kLimits{true, 1.0, 12.0};
  AlarmManager alarms_;
};

TEST_F(TargetCpaAlertsTest, WhichTargetsAreDangerous) {
  struct Case {
    const char* name;
    float cpa, tcpa;
    char status;
    uint8_t kind, navStatus;
    CpaAlertLimits limits;
    bool dangerous;
  };
  const Case cases[] = {
      {"inside both limits", 0.2f, 6, ' ', kTargetKindAis, 0, kLimits, true},
      {"about to pass, TCPA 0", 0.2f, 0, ' ', kTargetKindAis, 0, kLimits, true},
      {"CPA on the limit", 1.0f, 6, ' ', kTargetKindAis, 0, kLimits, false},
      {"TCPA beyond the limit", 0.2f, 12.5f, ' ', kTargetKindAis, 0, kLimits, false},
      {"closest point passed", 0.2f, -1, ' ', kTargetKindAis, 0, kLimits, false},
      {"CPA not known", 1023, 6, ' ', kTargetKindAis, 0, kLimits, false},
      {"TCPA not known", 0.2f, 1023, ' ', kTargetKindAis, 0, kLimits, false},
      {"lost", 0.2f, 6, 'L', kTargetKindAis, 0, kLimits, false},
      {"to be removed", 0.2f, 6, 'X', kTargetKindAis, 0, kLimits, false},
      {"aid to navigation", 0.2f, 6, ' ', kTargetKindAisOther, 0, kLimits, false},
      {"SAR aircraft", 0.2f, 6, ' ', kTargetKindAis, 109, kLimits, false},
      {"distance limit 0", 0.2f, 6, ' ', kTargetKindAis, 0, {true, 0, 12}, false},
      {"time limit 0", 0.2f, 6, ' ', kTargetKindAis, 0, {true, 1, 0}, false},
      {"alert switched off", 0.2f, 6, ' ', kTargetKindAis, 0, {false, 1, 12}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arpa_typ& t = Vessel();
    t.cpa = c.cpa;
    t.tcpa = c.tcpa;
    t.status = c.status;
    t.kind = c.kind;
    t.aisDynamic.shipType = c.navStatus;
    EXPECT_EQ(IsCpaDanger(t, c.limits), c.dangerous);
  }
}

TEST_F(TargetCpaAlertsTest, TheLimitsOfTheSettings) {
  Settings.cpa_dist = 10;
  Settings.cpa_time = 12;
  Settings.ais_alarm_cpa = true;
  const CpaAlertLimits l = CpaAlertLimitsFromSettings();
  EXPECT_TRUE(l.active());
  EXPECT_DOUBLE_EQ(l.distanceNm, 1.0);
  EXPECT_DOUBLE_EQ(l.timeMin, 12.0);
  Settings = Settings_typ{};
}

TEST_F(TargetCpaAlertsTest, ADangerRaisesTheAlertOnceAndClearsWhenTheCpaOpens) {
  Arpa_typ& t = Vessel();
  std::strncpy(t.aisStatic.name, "SEAGULL             ", sizeof t.aisStatic.name);
  EXPECT_EQ(CheckTargetCpaAlerts(&alarms_, kLimits), 1);
  ASSERT_TRUE(Listed());
  EXPECT_EQ(t.alertState, 1) << "drawn as a dangerous target";
  EXPECT_EQ(alarms_.GetAlert(kInstance, kShipCpaAlert)->text, "CPA 0.20 NM: SEAGULL");

  // Acknowledged: the target is drawn as usual again (the target pass
  // turns 5 into 0) and the next checks neither raise it again nor mark
  // the target.
  ASSERT_TRUE(alarms_.AcknowledgeByInstance(kInstance));
  EXPECT_EQ(t.alertState, 5);
  t.alertState = 0;
  for (int i = 0; i < 3; ++i) CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_EQ(t.alertState, 0);
  ASSERT_TRUE(alarms_.GetAlert(kInstance, kShipCpaAlert).has_value());
  EXPECT_TRUE(alarms_.GetAlert(kInstance, kShipCpaAlert)->acknowledged);

  // The CPA opens: the acknowledged alert leaves the list.
  t.cpa = 1.5f;
  EXPECT_EQ(CheckTargetCpaAlerts(&alarms_, kLimits), 0);
  EXPECT_FALSE(alarms_.GetAlert(kInstance, kShipCpaAlert).has_value());

  // A new danger is a new alert.
  t.cpa = 0.3f;
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_TRUE(Listed());
  EXPECT_EQ(t.alertState, 1);
  // Passed before anyone acknowledged it: rectified, and the target plain.
  t.tcpa = -0.5f;
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_FALSE(Listed());
  EXPECT_EQ(t.alertState, 0);
}

// A vessel moving along the limits, and one keeping station ahead on
// own ship's course and speed, whose CPA and TCPA the fixes' noise throws
// about: each raises its alert once, and it stands until the target is
// clearly clear.
TEST_F(TargetCpaAlertsTest, AnAlertAtTheLimitsDoesNotChatter) {
  const OwnShip_typ savedOwn = OwnShipState;
  OwnShipState.ownCog = 90;
  OwnShipState.ownSog = 12;
  struct Fix {
    float cpa, tcpa, cog, sog;
  };
  struct Case {
    const char* name;
    std::vector<Fix> fixes;
    int raises;
    bool standsAtTheEnd;
  };
  const Case cases[] = {
      {"closing along the distance limit",
       {{0.98f, 8, 0, 5}, {1.02f, 7.9f, 0, 5}, {0.99f, 7.8f, 0, 5}, {1.05f, 7.7f, 0, 5}, {1.2f, 7.6f, 0, 5}},
       1, false},
      {"along the time limit",
       {{0.5f, 11.9f, 0, 5}, {0.5f, 12.3f, 0, 5}, {0.5f, 11.8f, 0, 5}, {0.5f, 13.5f, 0, 5}},
       1, false},
      {"keeping station ahead",
       {{0.99f, 4.9f, 90.4f, 12.1f}, {0.98f, -37, 89.7f, 11.9f}, {0.99f, 2.0f, 90.2f, 12.0f},
        {1.0f, -300, 90.0f, 12.1f}, {0.97f, 9.0f, 89.9f, 11.95f}},
       0, false},
      {"passed at speed",
       {{0.4f, 2, 0, 5}, {0.4f, 0.5f, 0, 5}, {0.4f, -0.2f, 0, 5}},
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitTargetTable();
    ResetTargetCpaAlerts();
    AlarmManager alarms;
    Arpa_typ& t = Vessel();
    int raises = 0;
    bool was = false;
    for (const Fix& f : c.fixes) {
      t.cpa = f.cpa;
      t.tcpa = f.tcpa;
      t.cog = f.cog;
      t.sog = f.sog;
      CheckTargetCpaAlerts(&alarms, kLimits);
      const auto a = alarms.GetAlert(kInstance, kShipCpaAlert);
      const bool now = a && a->active;
      if (now && !was) ++raises;
      was = now;
    }
    EXPECT_EQ(raises, c.raises);
    EXPECT_EQ(was, c.standsAtTheEnd);
  }
  OwnShipState = savedOwn;
}

TEST_F(TargetCpaAlertsTest, TheNextTargetOfASlotDoesNotInheritItsAlert) {
  Vessel(211000001);
  CheckTargetCpaAlerts(&alarms_, kLimits);
  ASSERT_TRUE(Listed());
  // The slot freed and taken by a ship far off.
  TargetTable[kSlot].number = -1;
  Arpa_typ& other = Vessel(211000002);
  other.cpa = 5;
  other.alertState = 0;
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_FALSE(Listed());
  EXPECT_EQ(other.alertState, 0);
}

// A dangerous vessel that stops reporting cannot be watched any more:
// "Lost CPA" takes the place of "Ship CPA", until the vessel reports again
// or, once its slot is freed, until the operator acknowledges it.
TEST_F(TargetCpaAlertsTest, ADangerousTargetLostRaisesLostCpa) {
  Arpa_typ& t = Vessel();
  std::strncpy(t.aisStatic.name, "SEAGULL", sizeof t.aisStatic.name);
  CheckTargetCpaAlerts(&alarms_, kLimits);
  ASSERT_TRUE(Listed());
  t.status = 'L';
  EXPECT_EQ(CheckTargetCpaAlerts(&alarms_, kLimits), 0);
  EXPECT_FALSE(Listed()) << "the CPA alert ends with the target";
  ASSERT_TRUE(Listed(kLostCpaAlert));
  EXPECT_EQ(alarms_.GetAlert(kInstance, kLostCpaAlert)->text, "Lost: SEAGULL");
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_TRUE(Listed(kLostCpaAlert)) << "raised once, kept while lost";

  // Reporting again, still dangerous: "Lost CPA" ends, "Ship CPA" returns.
  t.status = 'T';
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_FALSE(Listed(kLostCpaAlert));
  EXPECT_TRUE(Listed());

  // Lost again and its slot freed by the ageing: the alarm stands until
  // acknowledged, and acknowledging it ends it.
  t.status = 'X';
  CheckTargetCpaAlerts(&alarms_, kLimits);
  ASSERT_TRUE(Listed(kLostCpaAlert));
  t.number = -1;
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_TRUE(Listed(kLostCpaAlert));
  alarms_.AcknowledgeAlert(kInstance, kLostCpaAlert);
  const auto after = alarms_.GetAlert(kInstance, kLostCpaAlert);
  EXPECT_TRUE(!after || !after->active);
}

TEST_F(TargetCpaAlertsTest, ATargetLostWithoutADangerRaisesNothing) {
  Arpa_typ& t = Vessel();
  t.cpa = 3;
  CheckTargetCpaAlerts(&alarms_, kLimits);
  t.status = 'L';
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_FALSE(alarms_.GetAlert(kInstance, kLostCpaAlert).has_value());
}

TEST_F(TargetCpaAlertsTest, LimitsThatLeaveTheAlertOffRaiseNothing) {
  Vessel();
  CheckTargetCpaAlerts(&alarms_, {true, 0, 12});
  EXPECT_TRUE(alarms_.Alerts().empty()) << "no collision alert, and no alert of its own, while it is off";
  CheckTargetCpaAlerts(&alarms_, kLimits);
  EXPECT_TRUE(Listed());
  // No manager: nothing happens.
  EXPECT_EQ(CheckTargetCpaAlerts(nullptr, kLimits), 0);
}

}  // namespace
}  // namespace kovren
