#include "targets/TargetTableUpdate.h"

#include <gtest/gtest.h>

#include "targets/AisDecoder.h"
#include "sensors/tests/TargetTestSupport.h"

namespace kovren::testing {
namespace {

class TargetTableUpdateTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    TargetHooks.aisShips = &ships_;
    OwnShipAt(54.0, 10.0);
    OwnShipState.radarAntenna1 = Point(54.0, 10.0);
    OwnShipState.radarAntenna2 = Point(54.0, 10.0);
  }

  // An AIS position report of `mmsi` at `p` handed to the table directly.
  static int AisAt(int32_t mmsi, GeoPoint p, uint8_t classCode = 0, uint8_t repeat = 0) {
    TargetReport r;
    r.kind = kReportAisPosition;
    r.aisDynamic.mmsi = mmsi;
    r.aisDynamic.shipType = classCode;
    r.aisDynamic.aisPos = p;
    r.aisDynamic.sogRaw = 100;
    r.aisDynamic.cogRaw = 900;
    r.aisDynamic.headingRaw = 4094;
    r.aisDynamic.repeatCount = repeat;
    r.number = mmsi;
    r.status = 'T';
    return UpdateTargetTable(r);
  }
  // A TTD target's report: true bearing and distance, `heading` in tenths
  // (4095 none).
  static TargetReport Ttd(int32_t number, float distance, float bearing, float speed, float course,
                          uint16_t heading) {
    return TargetReport{.kind = kReportRadar, .number = number, .distance = distance, .bearing = bearing,
                        .speed = speed, .course = course, .cpa = 1023, .tcpa = 1023, .status = 'T',
                        .fromTtd = 1, .aisDynamic = {.headingRaw = heading}};
  }
  static int Ttm(std::string_view line, int radar = 0, int offset = 1000) {
    return ParseTtmSentence(radar, offset, line);
  }

  MemoryShipStore ships_;
};

TEST_F(TargetTableUpdateTest, NothingIsStoredBeforeTheMainWindowIsReady) {
  MainWindowReady = false;
  EXPECT_EQ(Ttm("$RATTM,01,1.0,045.0,T,,,,,,N,,T,,,"), 0);
  EXPECT_EQ(SlotOf(1001), -1);
  MainWindowReady = true;
  EXPECT_EQ(Ttm("$RATTM,01,1.0,045.0,T,,,,,,N,,T,,,"), 2);
  EXPECT_EQ(SlotOf(1001), 0);
}

TEST_F(TargetTableUpdateTest, ALostTargetReportAgesAKnownTargetOnly) {
  EXPECT_EQ(Ttm("$RATTM,05,,,,,,,,,,,L,,,"), 0);
  EXPECT_EQ(SlotOf(1005), -1);
  ASSERT_EQ(Ttm("$RATTM,05,1.0,045.0,T,,,,,,N,,T,,,"), 2);
  const int slot = SlotOf(1005);
  EXPECT_EQ(TargetTable[slot].ageSeconds, 0);
  EXPECT_EQ(Ttm("$RATTM,05,,,,,,,,,,,L,,,"), 2);
  EXPECT_EQ(TargetTable[slot].ageSeconds, 61);
  EXPECT_EQ(LastUpdatedSlot, slot);
}

TEST_F(TargetTableUpdateTest, FarAisTargetsGetNoSlotAbove500) {
  for (int i = 0; i <= 500; ++i) {
    TargetTable[i].number = 100000 + i;
    TargetTable[i].kind = kTargetKindSimulated;
  }
  NoteTargetTableChanged();
  Settings.aisSleepingRangeNm = 20;
  Settings.aisClassBRangeNm = 30;
  EXPECT_EQ(AisAt(219000001, Offset(54, 10, 90, 200)), 0);
  EXPECT_EQ(SlotOf(219000001), -1);
  EXPECT_EQ(AisAt(219000002, Offset(54, 10, 90, 5)), 2);
  EXPECT_EQ(SlotOf(219000002), 501);
  // Below the limit a far target still gets a slot.
  TargetTable[300].number = -1;
  NoteTargetTableChanged();
  EXPECT_EQ(AisAt(219000003, Offset(54, 10, 90, 200)), 2);
  EXPECT_EQ(SlotOf(219000003), 300);
}

// A full table turns new stations away and keeps its known ones; a slot
// freed as lost goes to the next new station, lowest slot first, and a
// freed ship coming back before that gets its own slot again.
TEST_F(TargetTableUpdateTest, AFullTableKeepsItsStationsAndHandsOutFreedSlotsLowestFirst) {
  Settings.aisSleepingRangeNm = 9999;
  Settings.aisClassBRangeNm = 9999;
  for (int i = 0; i < kTargetSlotCount; ++i) ASSERT_EQ(AisAt(200000000 + i, Offset(54, 10, 90, 1)), 2);
  EXPECT_EQ(AisAt(299999999, Offset(54, 10, 90, 1)), 0);  // full
  EXPECT_EQ(SlotOf(299999999), -1);
  EXPECT_EQ(AisAt(200001234, Offset(54, 10, 80, 1)), 2);  // known: updated in place
  EXPECT_EQ(LastUpdatedSlot, 1234);

  for (int slot : {1500, 40, 700}) {
    TargetTable[slot].alertState = 2;  // lost
    ASSERT_TRUE(DropLostTarget(slot));
  }
  struct Case {
    int32_t mmsi;
    int slot;
  };
  const Case cases[] = {
      {200000700, 700},   // the ship of slot 700 returns to it
      {299999001, 40},    // new stations: the lowest free slot first
      {299999002, 1500},
      {299999003, -1},    // full again
      {200000040, -1},    // slot 40's ship lost its slot to a newcomer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mmsi);
    EXPECT_EQ(AisAt(c.mmsi, Offset(54, 10, 90, 1)), c.slot < 0 ? 0 : 2);
    EXPECT_EQ(SlotOf(c.mmsi), c.slot);
  }
  // Slot 40's new station keeps its key after the reuse.
  EXPECT_EQ(TargetTable[40].aisDynamic.mmsi, 299999001);
}

TEST_F(TargetTableUpdateTest, DeviceNamesBySearchAndRescueStatus) {
  struct Case {
    int32_t mmsi;
    uint8_t status;
    const char* name;
  };
  const Case cases[] = {{970000000, 14, "SART ACTIVE"}, {970999999, 15, "SART TEST"},
                        {972000005, 14, "MOB ACTIVE"},  {972000006, 15, "MOB TEST"},
                        {974999999, 15, "EPIRB TEST"},  {974000001, 14, "EPIRB ACTIVE"},
                        {971000000, 14, ""},            {970000001, 5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mmsi);
    ASSERT_EQ(AisAt(c.mmsi, Offset(54, 10, 0, 1), c.status), 2);
    EXPECT_STREQ(TargetTable[SlotOf(c.mmsi)].text, c.name);
  }
}

TEST_F(TargetTableUpdateTest, RelativeBearingGetsTheOwnHeading) {
  OwnShipState.heading = 20;
  ASSERT_EQ(Ttm("$RATTM,07,2.0,350.0,R,,,,,,N,,T,,,"), 2);
  const Arpa_typ& t = TargetTable[SlotOf(1007)];
  const GeoPoint expected = Offset(54, 10, 10, 2);
  EXPECT_NEAR(nrm2deg(t.pos.y), nrm2deg(expected.y), 1e-7);
  EXPECT_NEAR(nrm2deg(t.pos.x), nrm2deg(expected.x), 1e-7);
  EXPECT_NEAR(t.bearing, 10, 1e-3);
  EXPECT_NEAR(t.range, 2, 1e-4);
  EXPECT_EQ(t.lastPos, t.pos);
}

TEST_F(TargetTableUpdateTest, RadarOsdHeadingIsPreferredForRelativeBearings) {
  OwnShipState.heading = 20;
  RadarInputState[0].osdLife = 5;
  RadarInputState[0].headingValid = 1;
  RadarInputState[0].heading = 100;
  ASSERT_EQ(Ttm("$RATTM,08,2.0,300.0,R,,,,,,N,,T,,,"), 2);
  EXPECT_NEAR(TargetTable[SlotOf(1008)].bearing, 40, 1e-3);
}

TEST_F(TargetTableUpdateTest, ARadarTargetFedByTtdTakesOnlyCpaDataFromTtm) {
  // A TTD report first.
  TargetReport r = Ttd(1009, 3, 90, 10, 180, 1800);
  r.aisDynamic.channel = 12;
  RadarInputState[0].ttdLife = 10;
  ASSERT_EQ(UpdateTargetTable(r), 2);
  const int slot = SlotOf(1009);
  const GeoPoint ttdPos = TargetTable[slot].pos;
  EXPECT_TRUE(TargetTable[slot].radarFlags & kRadarFlagFedByTtd);
  EXPECT_EQ(TargetTable[slot].aisDynamic.headingRaw, 1800);
  EXPECT_EQ(TargetTable[slot].aisDynamic.channel, 12);

  ASSERT_EQ(Ttm("$RATTM,09,5.0,270.0,T,4.0,000.0,T,0.4,12.5,N,,T,R,,M"), 2);
  const Arpa_typ& t = TargetTable[slot];
  EXPECT_EQ(t.pos, ttdPos);
  EXPECT_FLOAT_EQ(t.cpa, 0.4f);
  EXPECT_FLOAT_EQ(t.tcpa, 12.5f);
  EXPECT_TRUE(t.radarFlags & kRadarFlagReference);
  EXPECT_EQ(t.acquisition, 'M');
  EXPECT_FLOAT_EQ(t.sog, 10);

  // Once the TTD stream is silent, TTM takes the target over.
  RadarInputState[0].ttdLife = 0;
  ASSERT_EQ(Ttm("$RATTM,09,5.0,270.0,T,4.0,000.0,T,0.4,12.5,N,,T,R,,M"), 2);
  EXPECT_NE(t.pos, ttdPos);
  EXPECT_FALSE(t.radarFlags & kRadarFlagFedByTtd);
  EXPECT_EQ(t.aisDynamic.headingRaw, 4095);
  EXPECT_EQ(t.aisDynamic.channel, 0);
  EXPECT_FLOAT_EQ(t.sog, 4);
}

TEST_F(TargetTableUpdateTest, StaticDataWritesTheShipDatabaseOnce) {
  TargetReport r;
  r.kind = kReportAisStatic;
  r.aisStatic.staticMmsi = 244660000;
  CopyFixedText(r.aisStatic.name, "LATE STATION");
  r.number = 244660000;
  r.status = 'T';
  EXPECT_EQ(UpdateTargetTable(r), 0);  // no slot: ignored
  EXPECT_EQ(SlotOf(244660000), -1);
  EXPECT_EQ(ships_.writes, 0);

  ASSERT_EQ(AisAt(244660000, Offset(54, 10, 45, 3)), 2);
  const int slot = SlotOf(244660000);
  EXPECT_EQ(TargetTable[slot].shipDbPending, 1);
  EXPECT_EQ(TargetTable[slot].aisStatic.epfdType, kNotInShipDatabase);

  for (int i = 0; i < 2; ++i) {
    r.aisStatic.imo = 9876543;
    EXPECT_EQ(UpdateTargetTable(r), 0);
  }
  EXPECT_EQ(ships_.writes, 1);
  EXPECT_EQ(TargetTable[slot].shipDbPending, 0);
  EXPECT_STREQ(TargetTable[slot].text, "LATE STATION");
  const AisShipEntry& e = ships_.entries.at(244660000);
  EXPECT_STREQ(e.block.name, "LATE STATION");
  EXPECT_EQ(e.block.epfdType, kNotInShipDatabase);
  EXPECT_GT(e.block.updateTime, 1600000000);
  EXPECT_EQ(e.imoField, 9876543);
}

TEST_F(TargetTableUpdateTest, ANewSlotTakesTheShipDatabasesStaticData) {
  AisShipEntry entry;
  entry.block.staticMmsi = 211500000;
  entry.block.imo = 1234567;
  CopyFixedText(entry.block.name, "KNOWN SHIP");
  CopyFixedText(entry.block.callSign, "DABC");
  ships_.entries[211500000] = entry;
  ASSERT_EQ(AisAt(211500000, Offset(54, 10, 0, 2), 9), 2);
  const Arpa_typ& t = TargetTable[SlotOf(211500000)];
  EXPECT_STREQ(t.text, "KNOWN SHIP");
  EXPECT_STREQ(t.aisStatic.callSign, "DABC");
  EXPECT_EQ(t.aisStatic.imo, 1234567);
  EXPECT_STREQ(t.aisStatic.destination, "AiS class B");
  EXPECT_EQ(t.aisDynamic.rot, -128);
  EXPECT_EQ(t.aisDynamic.utcSecond, 0);
  EXPECT_EQ(t.shipDbPending, 1);
}

TEST_F(TargetTableUpdateTest, APositionTargetIsStored) {
  TargetReport r;
  r.kind = kReportPosition;
  r.number = 9003;
  r.status = 'T';
  r.speed = 4;
  r.course = 33;
  CopyFixedText(r.name, "STREAMER");
  r.latDeg = 54.1;
  r.lonDeg = 10.0;
  EXPECT_EQ(UpdateTargetTable(r), 2);
  const Arpa_typ& t = TargetTable[SlotOf(9003)];
  EXPECT_EQ(t.kind, kTargetKindPosition);
  EXPECT_NEAR(nrm2deg(t.pos.y), 54.1, 1e-7);
  EXPECT_NEAR(t.range, 6.0, 0.05);
  EXPECT_NEAR(t.bearing, 0, 1e-3);
  EXPECT_STREQ(t.text, "STREAMER");
  EXPECT_EQ(t.status, 'T');
}

TEST_F(TargetTableUpdateTest, NewSlotNamesFromTheReceivedName) {
  struct Case {
    const char* name;
    const char* stored;
  };
  // The stale third byte of an earlier longer name must never decide.
  const Case cases[] = {{"9", "9"}, {"9A", ""}, {"0", ""}, {"09", "09"}, {"ALPHA", "ALPHA"}};
  int n = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Ttm("$RATTM,01,1.0,045.0,T,,,,,,N,LONGER NAME,T,,,"), 2);
    const std::string line = "$RATTM," + std::to_string(++n) + ",1.0,045.0,T,,,,,,N," + c.name + ",T,,,";
    ASSERT_EQ(Ttm(line), 2);
    EXPECT_STREQ(TargetTable[SlotOf(1000 + n)].text, c.stored);
  }
}

TEST_F(TargetTableUpdateTest, ARadarNumberOutsideBothRadarsHasNoRadarState) {
  // Radar 2's second input: base 4000 plus a TTD number above 999.
  RadarInputState[1].osdLife = 5;
  RadarInputState[1].speedRef = 'B';
  RadarInputState[1].speed = 50;
  RadarInputState[1].courseRef = 'B';
  RadarInputState[1].course = 0;
  OwnShipState.ownSog = 10;
  OwnShipState.ownCog = 90;
  TargetReport r = Ttd(5020, 1, 0, 0, 0, 4095);
  r.courseRef = 'R';
  EXPECT_EQ(UpdateTargetTable(r), 2);
  const Arpa_typ& t = TargetTable[SlotOf(5020)];
  // The own SOG and COG serve, not radar 2's OSD.
  EXPECT_NEAR(t.sog, 10, 1e-4);
  EXPECT_NEAR(t.cog, 90, 1e-3);
  EXPECT_EQ(t.acquisition, 'N');
}

TEST_F(TargetTableUpdateTest, RelativeVectorsBecomeTrue) {
  OwnShipState.ownSog = 10;
  OwnShipState.ownCog = 0;
  ASSERT_EQ(Ttm("$RATTM,12,1.0,090.0,T,10.0,090.0,R,,,N,,T,,,"), 2);
  const Arpa_typ& t = TargetTable[SlotOf(1012)];
  EXPECT_NEAR(t.sog, 14.1421, 1e-3);
  EXPECT_NEAR(t.cog, 45, 1e-3);
  EXPECT_EQ(t.aisDynamic.sogRaw, 141);
  EXPECT_EQ(t.aisDynamic.cogRaw, 450);
  // A relative vector equal and opposite to the own one stands still.
  ASSERT_EQ(Ttm("$RATTM,13,1.0,090.0,T,10.0,180.0,R,,,N,,T,,,"), 2);
  EXPECT_NEAR(TargetTable[SlotOf(1013)].sog, 0, 1e-4);
}

TEST_F(TargetTableUpdateTest, NotAvailableSpeedAndCourseStayNotAvailable) {
  ASSERT_EQ(Ttm("$RATTM,14,1.0,090.0,T,,,,,,N,,T,,,"), 2);
  const Arpa_typ& t = TargetTable[SlotOf(1014)];
  EXPECT_GE(t.sog, 1023);
  EXPECT_GE(t.cog, 1023);
  EXPECT_EQ(t.aisDynamic.sogRaw, 1023);
  EXPECT_EQ(t.aisDynamic.cogRaw, 4095);
  EXPECT_GE(t.cpa, 1023);
  EXPECT_GE(t.tcpa, 1023);
}

TEST_F(TargetTableUpdateTest, AReturningShipGetsItsOldSlotButStaticDataRevivesNoSlot) {
  ASSERT_EQ(AisAt(235000001, Offset(54, 10, 10, 1)), 2);
  const int slot = SlotOf(235000001);
  TargetTable[slot].number = -1;  // removed as lost
  // Static data alone brings nothing back.
  TargetReport r;
  r.kind = kReportAisStatic;
  r.aisStatic.staticMmsi = 235000001;
  r.number = 235000001;
  EXPECT_EQ(UpdateTargetTable(r), 0);
  EXPECT_EQ(TargetTable[slot].number, -1);
  // A position report does.
  ASSERT_EQ(AisAt(235000001, Offset(54, 10, 10, 1.5)), 2);
  EXPECT_EQ(SlotOf(235000001), slot);
}

TEST_F(TargetTableUpdateTest, AnMmsiNeverTakesARadarTargetsSlot) {
  ASSERT_EQ(Ttm("$RATTM,15,1.0,090.0,T,,,,,,N,,T,,,"), 2);
  const int radarSlot = SlotOf(1015);
  ASSERT_EQ(AisAt(1015, Offset(54, 10, 180, 1)), 2);
  EXPECT_EQ(TargetTable[radarSlot].kind, kTargetKindRadar);
  int aisSlots = 0;
  for (int i = 0; i < kTargetSlotCount; ++i)
    if (TargetTable[i].number == 1015 && TargetTable[i].kind == kTargetKindAis) ++aisSlots;
  EXPECT_EQ(aisSlots, 1);
  EXPECT_EQ(AisAt(0, Offset(54, 10, 180, 1)), 0);  // MMSI 0 is no station
}

TEST_F(TargetTableUpdateTest, ActivationFollowsTheRangeUnlessFixed) {
  Settings.aisActivationRangeNm = 6;
  ASSERT_EQ(AisAt(236000001, Offset(54, 10, 0, 5)), 2);
  ASSERT_EQ(AisAt(236000002, Offset(54, 10, 0, 10)), 2);
  EXPECT_EQ(TargetTable[SlotOf(236000001)].tracked, 1);
  EXPECT_EQ(TargetTable[SlotOf(236000002)].tracked, 0);
  TargetTable[SlotOf(236000002)].manualActivation = 1;
  TargetTable[SlotOf(236000002)].tracked = 1;
  ASSERT_EQ(AisAt(236000002, Offset(54, 10, 0, 11)), 2);
  EXPECT_EQ(TargetTable[SlotOf(236000002)].tracked, 1);
}

TEST_F(TargetTableUpdateTest, VesselWatchRaisesAndClearsItsAlert) {
  Settings.ais_vessel_watch = 1;
  Settings.vectorMinutes = 6;
  bool crossing = false;  // not before the name is known: an active alert keeps its first text
  GeoPoint from, to;
  TargetHooks.aisButtonDown = [] { return true; };
  TargetHooks.segmentCrossesUserObject = [&](const GeoPoint& a, const GeoPoint& b) {
    from = a;
    to = b;
    return crossing;
  };
  ASSERT_EQ(AisAt(237000001, Offset(54, 10, 0, 1)), 2);
  const int slot = SlotOf(237000001);
  TargetTable[slot].aisStatic.staticMmsi = 237000001;
  CopyFixedText(TargetTable[slot].aisStatic.name, "WATCHED");
  crossing = true;
  ASSERT_EQ(AisAt(237000001, Offset(54, 10, 0, 1)), 2);
  auto alert = Alerts().GetAlert(slot + 1000, 550);
  ASSERT_TRUE(alert.has_value());
  EXPECT_EQ(alert->text, "Ais vessel watch\n WATCHED");
  EXPECT_TRUE(alert->active);
  // The segment runs along the course (90) for speed (10 kn) x 6 minutes.
  double distanceNm = 0, azimuth = 0;
  InvPosComputation(from, to, &distanceNm, &azimuth);
  EXPECT_NEAR(distanceNm, 1.0, 1e-6);
  EXPECT_NEAR(rad2deg(azimuth), 90, 0.01);
  crossing = false;
  ASSERT_EQ(AisAt(237000001, Offset(54, 10, 0, 1)), 2);
  alert = Alerts().GetAlert(slot + 1000, 550);
  EXPECT_TRUE(!alert.has_value() || !alert->active);
}

}  // namespace
}  // namespace kovren::testing
