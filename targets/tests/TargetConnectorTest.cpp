#include "targets/table/target_connector.h"

#include <gtest/gtest.h>

#include "sensors/tests/TargetTestSupport.h"

namespace kovren::testing {
namespace {

class TargetConnectorTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    TargetHooks.arpa1ButtonDown = [this] { return arpa1_; };
    TargetHooks.arpa2ButtonDown = [this] { return arpa2_; };
    TargetHooks.aisButtonDown = [this] { return ais_; };
  }
  // A radar target in `slot`: number, heading (4095 none), linked MMSI and
  // correlation number.
  static void Radar(int slot, int32_t number, uint16_t heading, int32_t mmsi = 0, uint8_t correlation = 0) {
    Arpa_typ& t = TargetTable[slot];
    t.number = number;
    t.kind = kTargetKindRadar;
    t.status = 'T';
    t.aisDynamic.headingRaw = heading;
    t.aisDynamic.channel = correlation;
    t.aisStatic.staticMmsi = mmsi;
  }
  static void Ais(int slot, int32_t mmsi, const char* name = "") {
    Arpa_typ& t = TargetTable[slot];
    t.number = mmsi;
    t.kind = kTargetKindAis;
    t.status = 'T';
    t.aisDynamic.mmsi = mmsi;
    t.aisDynamic.headingRaw = 4094;
    SetTargetText(t, name);
  }
  bool arpa1_ = false, arpa2_ = false, ais_ = false;
};

TEST_F(TargetConnectorTest, ALabelledRadarTargetAndItsAisTargetFormOneGroup) {
  Ais(5, 211000001, "NORDIC STAR");
  Radar(2, 1005, 900, 211000001);
  TargetConnector.Update(2);
  EXPECT_EQ(TargetTable[2].associationFlags, 0x11);
  EXPECT_EQ(TargetTable[5].associationFlags, 0x11);
  EXPECT_EQ(TargetTable[2].tracked, 1);
  EXPECT_EQ(TargetTable[5].tracked, 1);
  EXPECT_STREQ(TargetTable[2].text, "NORDIC STAR");  // the AIS name goes to the primary
  EXPECT_EQ(TargetConnector.AssociatedAis(2), 5);
  EXPECT_EQ(TargetConnector.AssociatedAis(5), 5);

  // Shown with the associated targets shown as AIS and ARPA 1 on.
  arpa1_ = true;
  EXPECT_FALSE(TargetConnector.IsShown(5));
  EXPECT_TRUE(TargetConnector.IsShown(2));
  arpa1_ = false;
  EXPECT_TRUE(TargetConnector.IsShown(5));

  // The label is dropped: the group is empty at the next validation.
  TargetTable[2].aisStatic = AisStaticBlock{};
  TargetConnector.Update(2);
  EXPECT_EQ(TargetTable[2].associationFlags, 0);
  EXPECT_EQ(TargetTable[5].associationFlags, 0);
  // The emptied record waits in the vector for the rebuild.
  EXPECT_EQ(TargetConnector.Records().size(), 1u);
  EXPECT_EQ(TargetConnector.RecordIndexOfKey(211000001), -1);
  TargetConnector.Rebuild();
  EXPECT_TRUE(TargetConnector.Records().empty());
}

TEST_F(TargetConnectorTest, AnAisTargetArrivingLaterJoinsTheGroup) {
  Radar(0, 1001, 900, 211000002);
  TargetConnector.Update(0);
  EXPECT_EQ(TargetTable[0].associationFlags, 0);  // alone: no group
  Ais(7, 211000002, "LATE");
  TargetConnector.Update(7);
  EXPECT_EQ(TargetTable[0].associationFlags, 0x11);
  EXPECT_EQ(TargetTable[7].associationFlags, 0x11);
  EXPECT_STREQ(TargetTable[0].text, "LATE");
}

TEST_F(TargetConnectorTest, AnUnlinkedTtmTargetStartsNoGroup) {
  Radar(3, 1003, 4095);
  TargetConnector.Update(3);
  EXPECT_TRUE(TargetConnector.Records().empty());
  EXPECT_EQ(TargetTable[3].associationFlags, 0);
}

TEST_F(TargetConnectorTest, CorrelationNumberAsTargetNumber) {
  // Target 1012 is labelled; target 1005 with correlation 12 joins its group.
  Radar(0, 1012, 900, 211000003);
  Ais(1, 211000003);
  TargetConnector.Update(0);
  Radar(2, 1005, 4095, 0, 12);
  TargetConnector.Update(2);
  EXPECT_EQ(TargetTable[2].associationFlags, 0x13);
  EXPECT_EQ(TargetTable[0].associationFlags, 0x13);
  EXPECT_EQ(TargetTable[1].associationFlags, 0x13);
  // With correlation numbers kept apart, 12 is no target number.
  ResetTargetGlobals();
  MainWindowReady = true;
  TargetConnector.correlationIsTargetNumber = 0;
  Radar(0, 1012, 900, 211000003, 40);
  Ais(1, 211000003);
  TargetConnector.Update(0);
  Radar(2, 1005, 4095, 0, 12);
  TargetConnector.Update(2);
  EXPECT_EQ(TargetTable[2].associationFlags, 0);
  Radar(3, 1006, 4095, 0, 40);  // same correlation number as the labelled one
  TargetConnector.Update(3);
  EXPECT_EQ(TargetTable[3].associationFlags, 0x13);
}

TEST_F(TargetConnectorTest, TwoRadarsAndAis) {
  Ais(10, 211000004);
  Radar(1, 1001, 900, 211000004);
  Radar(2, 3001, 900, 211000004);
  Radar(3, 3002, 4095, 211000004);
  TargetConnector.Update(1);
  const uint8_t all = kAssocRadar1Primary | kAssocRadar2Primary | kAssocRadar2Secondary | kAssocAis;
  for (int slot : {1, 2, 3, 10}) EXPECT_EQ(TargetTable[slot].associationFlags, all) << slot;

  struct Case {
    bool showAsAis, a1, a2, ais;
    bool shown[4];  // slots 1, 2, 3, 10
  };
  const Case cases[] = {
      {true, true, false, false, {true, false, false, false}},
      {true, false, true, false, {true, true, false, false}},
      {true, false, false, true, {true, true, false, true}},
      {false, true, false, false, {true, false, true, false}},
      {false, false, true, false, {false, false, true, false}},
      {false, false, false, false, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    TargetConnector.showAssociatedAsAis = c.showAsAis;
    arpa1_ = c.a1;
    arpa2_ = c.a2;
    ais_ = c.ais;
    const int slots[4] = {1, 2, 3, 10};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(TargetConnector.IsShown(slots[i]), c.shown[i])
          << "showAsAis " << c.showAsAis << " a1 " << c.a1 << " a2 " << c.a2 << " ais " << c.ais << " slot " << slots[i];
  }
  EXPECT_FALSE(TargetConnector.IsShown(-1));
}

TEST_F(TargetConnectorTest, StepThroughTheMembersWithTheirButtons) {
  Ais(10, 211000005);
  Radar(1, 1001, 900, 211000005);
  Radar(2, 3001, 900, 211000005);
  TargetConnector.Update(1);
  ais_ = true;
  EXPECT_EQ(TargetConnector.NextAssociated(1), 10);
  EXPECT_EQ(TargetConnector.NextAssociated(2), 10);
  EXPECT_EQ(TargetConnector.NextAssociated(10), 10);
  arpa2_ = true;
  EXPECT_EQ(TargetConnector.NextAssociated(1), 2);
  EXPECT_EQ(TargetConnector.NextAssociated(2), 10);
  arpa1_ = true;
  EXPECT_EQ(TargetConnector.NextAssociated(10), 1);
  EXPECT_EQ(TargetConnector.NextAssociated(5), -1);  // free slot
}

TEST_F(TargetConnectorTest, TtmNumberMap) {
  TargetConnector.LinkTtmNumber(0, 1512, 31);
  TargetConnector.LinkTtmNumber(1, 3600, 31);
  TargetConnector.LinkTtmNumber(2, 5000, 31);  // no such radar
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 31), 1512);
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(1, 31), 3600);
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(2, 31), -1);
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 32), -1);
  TargetConnector.LinkTtmNumber(0, 1512, -2);
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 31), -1);
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(1, 31), 3600);
}

TEST_F(TargetConnectorTest, AFreedOrLostMemberLeavesAtTheRebuild) {
  Ais(10, 211000006);
  Radar(1, 1001, 900, 211000006);
  TargetConnector.Update(1);
  ASSERT_EQ(TargetTable[10].associationFlags, 0x11);
  TargetTable[1].status = 'L';
  TargetConnector.Rebuild();
  EXPECT_EQ(TargetTable[1].associationFlags, 0);
  EXPECT_EQ(TargetTable[10].associationFlags, 0);
  EXPECT_TRUE(TargetConnector.Records().empty());
}

TEST_F(TargetConnectorTest, TargetsFromTheTableUpdateAreGrouped) {
  // The whole road: a TTD target labelled by TLB and an AIS report.
  OwnShipAt(54, 10);
  OwnShipState.radarAntenna1 = OwnShipState.radarAntenna2 = Point(54, 10);
  TargetConnector.ttdMode = 1;
  PayloadBuilder b;
  b.U(0, 2).U(5, 10).U(450, 12).U(100, 12).U(900, 12).U(900, 12).U(4, 3).U(0, 1).U(250, 14).U(0, 4).U(0, 8);
  ASSERT_EQ(ParseTtdSentence(0, 1000, "$RATTD,01,01,," + b.Armoured() + ",0"), 2);
  ParseTlbSentence(0, 1000, "$RATLB,5,211000007");
  TargetReport r;
  r.kind = kReportAisPosition;
  r.aisDynamic.mmsi = 211000007;
  r.aisDynamic.aisPos = Offset(54, 10, 45, 2.5);
  r.aisDynamic.headingRaw = 900;
  r.number = 211000007;
  r.status = 'T';
  ASSERT_EQ(UpdateTargetTable(r), 2);
  EXPECT_EQ(TargetTable[SlotOf(1005)].associationFlags, 0x11);
  EXPECT_EQ(TargetTable[SlotOf(211000007)].associationFlags, 0x11);
}

}  // namespace
}  // namespace kovren::testing
