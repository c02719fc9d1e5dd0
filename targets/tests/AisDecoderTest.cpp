/*
 * Feeds armoured AIS payloads to the decoder and checks what they leave in the target table, the
 * own-ship records, the ship and station stores and the shown messages. Payloads are published
 * examples or are packed field by field, in wire order, with PayloadBuilder. The decoder's result
 * is 2 when a target position was stored, 1 for the own ship's VDO report and 0 otherwise, so
 * static data and text messages return 0 even when they change state. Reports are filtered by
 * distance, so tests that expect a stored target first place the own ship within range of it.
 */
#include "targets/AisDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sensors/tests/TargetTestSupport.h"

namespace kovren::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so the stores and shown_ start empty. The
// hooks point at these members and the lambda captures this, so they are usable only while the
// fixture lives.
class AisDecoderTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    TargetHooks.aisShips = &ships_;
    TargetHooks.infoFile = &info_;
    TargetHooks.showTargetMessage = [this](int slot, const std::string& header, const std::string& text) {
      shown_.push_back({slot, header, text});
    };
  }
  // Filled by brace initialisation in the hook above, so the field order must stay slot, header,
  // text.
  struct Shown {
    int slot;
    std::string header, text;
  };
  static int Vdm(std::string_view payload, char channel = 'A') {
    return DecodeAisMessage(kAisFromVdm, channel, payload);
  }
  // A class A position report (type 1) at (lat, lon).
  static std::string PositionReport(int32_t mmsi, double latDeg, double lonDeg, int status = 0, int repeat = 0,
                                    int heading = 511, int sog = 100, int cog = 900) {
    // The widths add up to 168 bits, or 28 armoured characters, and the call order is the wire
    // order: a changed width shifts every later field. Speed and course are given in tenths (100
    // is 10.0 kn, 900 is 90.0 degrees) but heading in whole degrees, with 511 for none.
    PayloadBuilder b;
    b.U(1, 6).U(static_cast<uint64_t>(repeat), 2).U(static_cast<uint64_t>(mmsi), 30).U(static_cast<uint64_t>(status), 4);
    b.S(-128, 8).U(static_cast<uint64_t>(sog), 10).U(1, 1);
    // Positions travel as signed 1/10000 minutes, 600000 to a degree, longitude first. Rounding
    // matters because a product such as 10.1 * 600000 can land just below the whole number, and
    // truncation would then lose one unit.
    b.S(std::llround(lonDeg * 600000), 28).S(std::llround(latDeg * 600000), 27);
    b.U(static_cast<uint64_t>(cog), 12).U(static_cast<uint64_t>(heading), 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
    return b.Armoured();
  }
  MemoryShipStore ships_;
  MemoryInfoStore info_;
  std::vector<Shown> shown_;
};

// Published example sentences (the AIVDM/AIVDO protocol description of
// gpsd) with their documented decodings.
struct PositionCase {
  const char* payload;
  int32_t mmsi;
  uint8_t classCode;
  // Tenths of a knot for ships but whole knots for the SAR aircraft. In the same way headingRaw is
  // tenths of a degree for ships and the altitude in metres for the aircraft.
  uint16_t sogRaw;
  uint16_t cogRaw;
  uint16_t headingRaw;
  int32_t lonRaw, latRaw;  // 1/10000 minute
  uint8_t second;
  double latDeg, lonDeg;
};

TEST_F(AisDecoderTest, PositionReportsDecodeToTheirPublishedValues) {
  const PositionCase cases[] = {
      // Type 1: moored, 47.582833 N 122.345833 W, course 51.0, heading 181.
      {"177KQJ5000G?tO`K>RA1wUbN0TKH", 477553000, 5, 0, 510, 1810, -73407500, 28549700, 15, 47.582833, -122.345833},
      // Type 18 (class B): speed 0.1 kn, course 79.6, no heading.
      {"B52K>;h00Fc>jpUlNV@ikwpUoP06", 338087471, 9, 1, 796, 4094, -44443279, 24410724, 49, 40.684540, -74.072132},
      // Type 9 (SAR aircraft): altitude 303 m into the heading field, 42 kn.
      {"91b55wi;hbOS@OdQAC062Ch2089h", 111232511, 109, 42, 1545, 303, -3767306, 34886400, 15, 58.144, -6.278843},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.payload);
    // A tenth of a degree of longitude is at most 6 NM, so no case can be lost to the range
    // filter.
    OwnShipAt(c.latDeg, c.lonDeg + 0.1);
    ASSERT_EQ(Vdm(c.payload), 2);
    const int slot = SlotOf(c.mmsi);
    // SlotOf gives -1 for an unknown MMSI, so the test has to stop here before the value is used
    // as an index.
    ASSERT_GE(slot, 0);
    const Arpa_typ& t = TargetTable[slot];
    EXPECT_EQ(t.kind, kTargetKindAis);
    EXPECT_EQ(t.aisDynamic.mmsi, c.mmsi);
    EXPECT_EQ(t.aisDynamic.shipType, c.classCode);
    EXPECT_EQ(t.aisDynamic.sogRaw, c.sogRaw);
    EXPECT_EQ(t.aisDynamic.cogRaw, c.cogRaw);
    EXPECT_EQ(t.aisDynamic.headingRaw, c.headingRaw);
    EXPECT_EQ(t.aisDynamic.aisLon, c.lonRaw);
    EXPECT_EQ(t.aisDynamic.aisLat, c.latRaw);
    EXPECT_EQ(t.aisDynamic.utcSecond, c.second);
    EXPECT_EQ(t.aisDynamic.channel, 'A');
    EXPECT_NEAR(nrm2deg(t.pos.y), c.latDeg, 1e-5);
    EXPECT_NEAR(nrm2deg(t.pos.x), c.lonDeg, 1e-5);
    EXPECT_EQ(t.status, 'T');
  }
  // The SAR aircraft's speed is in knots and it is activated for good.
  const Arpa_typ& sar = TargetTable[SlotOf(111232511)];
  EXPECT_FLOAT_EQ(sar.sog, 42);
  EXPECT_EQ(sar.tracked, 1);
  EXPECT_EQ(sar.manualActivation, 1);
  EXPECT_EQ(sar.aisStatic.dte, 1);
  EXPECT_FLOAT_EQ(TargetTable[SlotOf(477553000)].cog, 51.0f);
  EXPECT_FLOAT_EQ(TargetTable[SlotOf(338087471)].sog, 0.1f);
}

TEST_F(AisDecoderTest, StaticAndVoyageDataOfMessage5) {
  OwnShipAt(40.6, -74.0);
  // The position report puts the ship in the table, so that SlotOf finds a record to hold the
  // static data. Both messages must carry the same MMSI.
  ASSERT_EQ(Vdm(PositionReport(351759000, 40.5, -74.0)), 2);
  // Published two-sentence example, joined.
  const std::string payload =
      std::string("55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8" "88888888880");
  EXPECT_EQ(Vdm(payload), 0);  // static data never reports a stored position
  const Arpa_typ& t = TargetTable[SlotOf(351759000)];
  EXPECT_EQ(t.aisStatic.staticMmsi, 351759000);
  EXPECT_EQ(t.aisStatic.imo, 9134270);
  EXPECT_STREQ(t.aisStatic.callSign, "3FOF8");
  EXPECT_STREQ(t.aisStatic.name, "EVER DIADEM");
  EXPECT_STREQ(t.text, "EVER DIADEM");
  EXPECT_EQ(t.aisStatic.vesselType, 70);
  EXPECT_EQ(t.aisStatic.dimBow, 225);
  EXPECT_EQ(t.aisStatic.dimStern, 70);
  EXPECT_EQ(t.aisStatic.dimPort, 1);
  EXPECT_EQ(t.aisStatic.dimStarboard, 31);
  EXPECT_EQ(t.aisStatic.epfdType, 1);
  EXPECT_EQ(t.aisStatic.etaMonth, 5);
  EXPECT_EQ(t.aisStatic.etaDay, 15);
  EXPECT_EQ(t.aisStatic.etaHour, 14);
  EXPECT_EQ(t.aisStatic.etaMinute, 0);
  EXPECT_EQ(t.aisStatic.draught, 122);
  EXPECT_STREQ(t.aisStatic.destination, "NEW YORK");
  EXPECT_EQ(t.aisStatic.dte, 0);
}

TEST_F(AisDecoderTest, ClassBStaticDataOfMessage24PartsAAndB) {
  OwnShipAt(54.0, 10.0);
  PayloadBuilder b18;
  // Class B report of 168 bits: the raw speed 50 is 5.0 kn and the whole-degree factors put the
  // target exactly at the own ship's position.
  b18.U(18, 6).U(0, 2).U(271041815, 30).U(0, 8).U(50, 10).U(0, 1).S(10 * 600000, 28).S(54 * 600000, 27);
  b18.U(900, 12).U(511, 9).U(10, 6).U(0, 29);
  ASSERT_EQ(Vdm(b18.Armoured()), 2);
  const int slot = SlotOf(271041815);
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(TargetTable[slot].aisStatic.destination, "AiS class B");

  Vdm("H42O55i18tMET00000000000000");  // part A
  EXPECT_STREQ(TargetTable[slot].aisStatic.name, "PROGUY");
  EXPECT_STREQ(TargetTable[slot].text, "PROGUY");
  // Both parts write to the same slot, each with its own fields. The vendor text of part B goes in
  // front of the class B label already in destination, joined by a space.
  Vdm("H42O55lti4hhhilD3nink000?050");  // part B
  const Arpa_typ& t = TargetTable[slot];
  EXPECT_EQ(t.aisStatic.vesselType, 60);
  EXPECT_STREQ(t.aisStatic.callSign, "TC6163");
  EXPECT_STREQ(t.aisStatic.destination, "1D00014 AiS class B");
  EXPECT_EQ(t.aisStatic.dimBow, 0);
  EXPECT_EQ(t.aisStatic.dimStern, 15);
  EXPECT_EQ(t.aisStatic.dimPort, 0);
  EXPECT_EQ(t.aisStatic.dimStarboard, 5);
  EXPECT_EQ(t.aisStatic.draught, 255);
  EXPECT_STREQ(t.aisStatic.name, "PROGUY");  // part B keeps the name
  EXPECT_STREQ(t.text, "PROGUY");
}

TEST_F(AisDecoderTest, AnAllAtSignNameIsEmpty) {
  OwnShipAt(54.0, 10.0);
  ASSERT_EQ(Vdm(PositionReport(211000001, 54.0, 10.1)), 2);
  PayloadBuilder a;
  a.U(24, 6).U(0, 2).U(211000001, 30).U(0, 2).T("", 20);
  Vdm(a.Armoured());
  EXPECT_STREQ(TargetTable[SlotOf(211000001)].aisStatic.name, "");
}

// '@' is the AIS "no character": every name, call sign, destination and
// vendor text ends at its first '@', whatever follows it.
TEST_F(AisDecoderTest, TextsEndAtTheirFirstAtSign) {
  OwnShipAt(54.0, 10.0);
  // Message 21, an aid to navigation.
  PayloadBuilder aton;
  // The text fills all 20 characters: ten of name, the '@' and nine question marks, so leftovers
  // after the '@' would show up in the comparison.
  aton.U(21, 6).U(0, 2).U(992110001, 30).U(14, 5).T("IBC G BUOY@?????????", 20).U(1, 1);
  aton.S(std::llround(10.05 * 600000), 28).S(std::llround(54.01 * 600000), 27);
  aton.U(5, 9).U(5, 9).U(2, 6).U(2, 6).U(1, 4).U(60, 6).U(0, 1).U(0, 8).U(0, 1).U(0, 1).U(0, 1).U(0, 1);
  ASSERT_EQ(Vdm(aton.Armoured()), 2);
  EXPECT_STREQ(TargetTable[SlotOf(992110001)].aisStatic.name, "IBC G BUOY");
  EXPECT_STREQ(TargetTable[SlotOf(992110001)].text, "IBC G BUOY");

  // Message 5: call sign, name and destination.
  ASSERT_EQ(Vdm(PositionReport(211000002, 54.0, 10.1)), 2);
  PayloadBuilder b5;
  b5.U(5, 6).U(0, 2).U(211000002, 30).U(0, 2).U(9134270, 30).T("DK@ABCD", 7).T("EVER @DIADEM", 20);
  b5.U(70, 8).U(100, 9).U(20, 9).U(5, 6).U(5, 6).U(1, 4).U(5, 4).U(15, 5).U(14, 5).U(0, 6).U(80, 8);
  b5.T("HAMBURG@@@X?Y", 20).U(0, 1).U(0, 1);
  Vdm(b5.Armoured());
  const Arpa_typ& ship = TargetTable[SlotOf(211000002)];
  EXPECT_STREQ(ship.aisStatic.callSign, "DK");
  // The field holds "EVER @DIADEM". Cutting at the '@' leaves "EVER " with a blank at the end, so
  // the expected value also requires trailing blanks to go.
  EXPECT_STREQ(ship.aisStatic.name, "EVER");
  EXPECT_STREQ(ship.text, "EVER");
  EXPECT_STREQ(ship.aisStatic.destination, "HAMBURG");
  EXPECT_STREQ(ships_.entries.at(211000002).block.name, "EVER");  // the ship database gets the clean name

  // Message 24, parts A and B.
  ASSERT_EQ(Vdm(PositionReport(211000003, 54.0, 10.2)), 2);
  PayloadBuilder a;
  a.U(24, 6).U(0, 2).U(211000003, 30).U(0, 2).T("SEA@ BIRD???", 20);
  Vdm(a.Armoured());
  PayloadBuilder b;
  b.U(24, 6).U(0, 2).U(211000003, 30).U(1, 2).U(37, 8).T("ACME@?1", 7).T("OZ2@XY", 7);
  b.U(10, 9).U(5, 9).U(2, 6).U(2, 6).U(0, 6);
  Vdm(b.Armoured());
  const Arpa_typ& classB = TargetTable[SlotOf(211000003)];
  EXPECT_STREQ(classB.aisStatic.name, "SEA");
  EXPECT_STREQ(classB.aisStatic.callSign, "OZ2");
  // The vendor field is cut at its '@' before the label is appended; otherwise "?1" would stand in
  // the middle of the text.
  EXPECT_STREQ(classB.aisStatic.destination, "ACME AiS class B");
}

TEST_F(AisDecoderTest, PositionFieldLimits) {
  OwnShipAt(0.5, 0.5);
  struct Case {
    int64_t lonRaw, latRaw;
    bool taken;
    double lonDeg, latDeg;
  };
  // Raw values in 1/600000 degree: 108600000 is 181 degrees and 54600000 is 91. Longitude turns
  // negative at bit 27 (134217728), so 120000000, or 200 degrees, is still positive and out of
  // range. Latitude has one bit less and turns at 67108864, which leaves 60000000, or 100 degrees,
  // equally invalid.
  const Case cases[] = {
      {108600000, 300000, false, 0, 0},             // longitude 181: not available
      {300000, 54600000, false, 0, 0},              // latitude 91: not available
      {(int64_t{1} << 28) - 1, 300000, true, -1.0 / 600000, 0.5},  // all 28 bits: -1 unit
      {120000000, 300000, false, 0, 0},             // between not-available and the negative range
      {300000, 60000000, false, 0, 0},              // the same for latitude
      {-107700000, -53700000, true, -179.5, -89.5},  // far south-west
  };
  int32_t mmsi = 219000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lonRaw);
    // The own ship follows each position that should be accepted, as the range filter would
    // otherwise drop the one in the far south-west.
    OwnShipAt(c.taken ? c.latDeg : 0.5, c.taken ? c.lonDeg + 0.01 : 0.5);
    PayloadBuilder b;
    b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(++mmsi), 30).U(0, 4).S(-128, 8).U(0, 10).U(0, 1);
    b.S(c.lonRaw, 28).S(c.latRaw, 27).U(3600, 12).U(511, 9).U(0, 6).U(0, 25);
    EXPECT_EQ(Vdm(b.Armoured()), c.taken ? 2 : 0);
    if (c.taken) {
      const Arpa_typ& t = TargetTable[SlotOf(mmsi)];
      EXPECT_NEAR(nrm2deg(t.pos.x), c.lonDeg, 1e-7);
      // Undoes the two's complement of the 28-bit field: 268435455 is at or above 2^27, so 2^28 is
      // subtracted and -1 remains.
      EXPECT_EQ(t.aisDynamic.aisLon, static_cast<int32_t>(c.lonRaw >= (int64_t{1} << 27) ? c.lonRaw - (int64_t{1} << 28) : c.lonRaw));
    }
  }
}

TEST_F(AisDecoderTest, FarReportsAreDroppedBeyondTheLargerRangeAndNeverBelow50Nm) {
  OwnShipAt(50.0, 0.0);
  struct Case {
    int16_t display;
    float classB;
    double distanceNm;
    bool used;
  };
  // With ranges of 20 and 30 NM the 50 NM floor decides, so 40 is used and 60 dropped. With 80 and
  // 30 the larger setting decides: 70 is used and 90 dropped.
  const Case cases[] = {{20, 30, 40, true}, {20, 30, 60, false}, {80, 30, 70, true}, {80, 30, 90, false}};
  int32_t mmsi = 232000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distanceNm);
    Settings.aisSleepingRangeNm = c.display;
    Settings.aisClassBRangeNm = c.classB;
    const GeoPoint p = Offset(50.0, 0.0, 45, c.distanceNm);
    // A new MMSI for each case keeps a target stored earlier from influencing the result.
    EXPECT_EQ(Vdm(PositionReport(++mmsi, nrm2deg(p.y), nrm2deg(p.x))), c.used ? 2 : 0);
  }
}

TEST_F(AisDecoderTest, HeadingFieldScaling) {
  OwnShipAt(10, 10);
  Vdm(PositionReport(244000001, 10, 10.01, 0, 0, 511));
  Vdm(PositionReport(244000002, 10, 10.01, 0, 0, 90));
  // Headings are stored in tenths, 90 becoming 900, but 511 maps to the fixed value 4094 and not
  // to 5110. Code reading headingRaw must test for 4094 before scaling.
  EXPECT_EQ(TargetTable[SlotOf(244000001)].aisDynamic.headingRaw, 4094);
  EXPECT_EQ(TargetTable[SlotOf(244000002)].aisDynamic.headingRaw, 900);
}

TEST_F(AisDecoderTest, OwnMmsiIsIgnoredOverVdmAndTheOnlyOneTakenOverVdo) {
  Settings.mmsi = 257000000;
  OwnShipAt(60, 5);
  EXPECT_EQ(Vdm(PositionReport(257000000, 60, 5.01)), 0);
  EXPECT_EQ(SlotOf(257000000), -1);
  // VDO of another station is not the own ship.
  EXPECT_EQ(DecodeAisMessage(kAisFromVdo, 'A', PositionReport(257000001, 60, 5.01)), 0);
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 0);
  EXPECT_EQ(DecodeAisMessage(kAisFromVdo, 'A', PositionReport(257000000, 60.25, 5.5)), 1);
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 257000000);
  // The own report is kept twice, in OwnAisReport and in the reserved own-AIS slot. SlotOf still
  // returns -1 for its MMSI, so lookups by MMSI don't treat the own ship as a target.
  EXPECT_EQ(TargetTable[kOwnAisSlot].aisDynamic.mmsi, 257000000);
  EXPECT_EQ(SlotOf(257000000), -1);  // never a target
}

TEST_F(AisDecoderTest, VdoFeedsTheOwnShipSensorsThatNameIt) {
  Settings.mmsi = 257000000;
  Entry(kEntryPosition1, 1, 4);   // VDO position
  Entry(kEntryCogSog1, 1, 13);    // VDO COG/SOG
  Entry(kEntryHeading1, 1, 23);   // VDO heading
  // A position sensor takes VDO data only if it has been heard before, so its timeout must not be
  // -1 here. The heading sensor needs no such preparation: the report itself sets its timeout to
  // 10.
  OwnShipState.sensorTimeouts[kSensorPosition1] = 10;
  PositionSources[0].fixQuality = 9;
  const std::string report = PositionReport(257000000, 60.25, 5.5, 0, 0, 123, 105, 2345);
  EXPECT_EQ(DecodeAisMessage(kAisFromVdo, 'B', report), 1);
  const PosSource_typ& rec = PositionSources[0];
  EXPECT_NEAR(nrm2deg(rec.pos.y), 60.25, 1e-7);
  EXPECT_NEAR(nrm2deg(rec.pos.x), 5.5, 1e-7);
  EXPECT_EQ(rec.lastPos, rec.pos);
  EXPECT_EQ(rec.fixWord, 10);
  // The value preset above survives, so a VDO report leaves the fix quality alone.
  EXPECT_EQ(rec.fixQuality, 9);
  EXPECT_EQ(rec.frozen, 0);
  EXPECT_FLOAT_EQ(rec.cog, 234.5f);
  EXPECT_FLOAT_EQ(rec.sog, 10.5f);
  EXPECT_EQ(rec.cogMark, 'P');
  EXPECT_FLOAT_EQ(OwnShipState.heading, 123);
  EXPECT_EQ(OwnShipState.headingValid, 10);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorHeading1], 10);
  // The same position again is marked unchanged.
  DecodeAisMessage(kAisFromVdo, 'B', report);
  EXPECT_EQ(PositionSources[0].frozen, 1);
  // A position sensor that was never heard takes no VDO position.
  OwnShipState.sensorTimeouts[kSensorPosition1] = -1;
  DecodeAisMessage(kAisFromVdo, 'B', PositionReport(257000000, 61, 5.5));
  // Latitude 61 was sent, so an accepted position would differ clearly from the stored 60.25.
  EXPECT_NEAR(nrm2deg(PositionSources[0].pos.y), 60.25, 1e-7);
}

TEST_F(AisDecoderTest, SafetyBroadcastFromADeviceInTheTable) {
  OwnShipAt(54, 10);
  // A SART in test mode (status 15) is named by its text, nothing is shown.
  Vdm(PositionReport(970123456, 54, 10.01, 15));
  const int slot = SlotOf(970123456);
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(TargetTable[slot].text, "SART TEST");
  PayloadBuilder m;
  m.U(14, 6).U(0, 2).U(970123456, 30).U(0, 2).T("SART TEST", 9);
  Vdm(m.Armoured());
  EXPECT_STREQ(TargetTable[slot].text, "SART TEST");
  EXPECT_TRUE(shown_.empty());
  // The same text from a SART not in the table is shown.
  PayloadBuilder n;
  n.U(14, 6).U(0, 2).U(970654321, 30).U(0, 2).T("SART TEST", 9);
  Vdm(n.Armoured());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "SART TEST");
  EXPECT_EQ(shown_[0].slot, kOwnAisSlot);
  EXPECT_EQ(TargetTable[kOwnAisSlot].kind, kTargetKindOwnAis);
  EXPECT_NE(shown_[0].header.find("  970654321  Bd.Safe"), std::string::npos);
  // A count of one also proves that the first broadcast, from the device already in the table, was
  // not filed.
  ASSERT_EQ(info_.messages.size(), 1u);
  EXPECT_EQ(info_.messages[0].second, shown_[0].header + "\nSART TEST");
}

TEST_F(AisDecoderTest, BroadcastSafetyTextKeepsItsLastCharacter) {
  // Published example: "RCVD YR TEST MSG" from 351809000.
  EXPECT_EQ(Vdm(">5?Per18=HB1U:1@E=B0m<L"), 0);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "RCVD YR TEST MSG");
  EXPECT_NE(shown_[0].header.find("  351809000  Bd.Safe"), std::string::npos);
}

TEST_F(AisDecoderTest, AddressedSafetyTextIsShownOnlyForTheOwnShip) {
  Settings.mmsi = 316123456;
  PayloadBuilder toOwn;
  toOwn.U(12, 6).U(0, 2).U(351853000, 30).U(0, 2).U(316123456, 30).U(0, 1).U(0, 1).T("GOOD", 4);
  Vdm(toOwn.Armoured());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "GOOD");
  EXPECT_NE(shown_[0].header.find("Ad.Safe"), std::string::npos);
  PayloadBuilder toOther;
  toOther.U(12, 6).U(0, 2).U(351853000, 30).U(0, 2).U(316000001, 30).U(0, 2).T("NOT YOURS", 9);
  Vdm(toOther.Armoured());
  // The count stays at 1: the second message differs in its destination MMSI, which is not the one
  // in Settings.
  EXPECT_EQ(shown_.size(), 1u);
}

// A message 8 of DAC 1, FI 11 (IMO SN.1/Circ.236) with known raw values.
std::string MeteoFi11(int32_t mmsi, double latDeg, double lonDeg, int dac = 1) {
  PayloadBuilder b;
  b.U(8, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 2).U(static_cast<uint64_t>(dac), 10).U(11, 6);
  // This message sends latitude before longitude, in 1/1000 minute (60000 to a degree), unlike the
  // position reports. The header takes 56 bits and these two fields 49, so the day starts at bit
  // 105.
  b.S(std::llround(latDeg * 60000), 24).S(std::llround(lonDeg * 60000), 25);
  b.U(12, 5).U(13, 5).U(14, 6);    // day, hour, minute (bits 105..120)
  b.U(25, 7).U(30, 7);             // wind speed, gust (121, 128)
  b.U(270, 9).U(280, 9);           // wind direction, gust direction (135, 144)
  b.U(750, 11).U(80, 7).U(400, 10); // air temperature, humidity, dew point (153, 164, 171)
  b.U(213, 9).U(1, 2).U(99, 8);    // pressure, tendency, visibility (181, 190, 192)
  b.U(123, 9).U(2, 2);             // water level, trend (200, 209)
  b.U(15, 8).U(90, 9);             // surface current speed, direction (211, 219)
  b.U(16, 8).U(91, 9).U(5, 5);     // current 2 (228, 236, 245)
  b.U(17, 8).U(92, 9).U(10, 5);    // current 3 (250, 258, 267)
  b.U(20, 8).U(6, 6).U(180, 9);    // waves (272, 280, 286)
  b.U(21, 8).U(7, 6).U(181, 9);    // swell (295, 303, 309)
  b.U(4, 4).U(215, 10).U(1, 3).U(350, 9).U(0, 2).U(0, 6);  // sea state .. ice, spare (318..351)
  return b.Armoured();
}

TEST_F(AisDecoderTest, MeteorologicalStationMessage) {
  OwnShipAt(54.5, 10.5);
  const std::string payload = MeteoFi11(2190047, 54.4, 10.3);
  EXPECT_EQ(Vdm(payload, 'B'), 2);
  // A short MMSI is told apart by the raw position fields added to it.
  const uint32_t key = 2190047u + static_cast<uint32_t>(std::llround(54.4 * 60000)) +
                       static_cast<uint32_t>(std::llround(10.3 * 60000));
  ASSERT_EQ(info_.stations.count(key), 1u);
  // Indexing a map with a missing key would insert an empty record, which is why the count is
  // checked first.
  const std::vector<uint8_t>& r = info_.stations[key];
  ASSERT_EQ(r.size(), 50u);
  EXPECT_EQ(r[0], 12);
  EXPECT_EQ(r[1], 13);
  EXPECT_EQ(r[2], 14);
  // Two-byte values in the station record are stored low byte first: 270 is 14 in r[4] and 1 in
  // r[5].
  EXPECT_EQ(r[4] | (r[5] << 8), 270);
  EXPECT_EQ(r[8] | (r[9] << 8), 750);
  EXPECT_EQ(r[12] | (r[13] << 8), 213);
  EXPECT_EQ(r[30], 25);
  EXPECT_EQ(r[32], 80);
  EXPECT_EQ(r[34], 99);
  EXPECT_EQ(r[45], 4);
  EXPECT_EQ(r[46], 1);
  EXPECT_EQ(r[48], 'B');
  const int slot = SlotOf(static_cast<int32_t>(key));
  ASSERT_GE(slot, 0);
  const Arpa_typ& t = TargetTable[slot];
  EXPECT_EQ(t.kind, kTargetKindAisOther);
  EXPECT_EQ(t.aisDynamic.shipType, 11);
  EXPECT_STREQ(t.text, "METO/HYDRO");
  EXPECT_STREQ(t.aisStatic.name, "METO/HYDRO");
  EXPECT_EQ(t.aisStatic.imo, 0);  // nothing left behind by earlier messages
  EXPECT_NEAR(nrm2deg(t.pos.y), 54.4, 1e-6);
  // The next message of the station marks its target and makes no other.
  EXPECT_EQ(Vdm(payload, 'B'), 0);
  EXPECT_EQ(TargetTable[slot].aisStatic.epfdType, kStationDataStored);
  EXPECT_EQ(SlotOf(static_cast<int32_t>(key)), slot);
}

TEST_F(AisDecoderTest, MeteorologicalMessageOfAnotherApplicationIsIgnored) {
  OwnShipAt(54.5, 10.5);
  // Only the DAC differs from the accepted message, 200 in place of 1, so the FI of 11 alone is
  // not enough to select the weather decoder.
  EXPECT_EQ(Vdm(MeteoFi11(2190047, 54.4, 10.3, 200)), 0);
  EXPECT_TRUE(info_.stations.empty());
}

TEST_F(AisDecoderTest, AidToNavigation) {
  OwnShipAt(51.9, 4.1);
  // A ship's static data first, so a stale static block would show.
  Vdm(PositionReport(244000099, 51.9, 4.2));
  Vdm(std::string("55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8" "88888888880"));
  PayloadBuilder b;
  b.U(21, 6).U(0, 2).U(992446000, 30).U(14, 5).T("MAASVLAKTE BOUY 3", 20).U(1, 1);
  b.S(std::llround(4.05 * 600000), 28).S(std::llround(51.95 * 600000), 27);
  b.U(5, 9).U(5, 9).U(2, 6).U(2, 6).U(1, 4).U(60, 6).U(1, 1).U(0xE6, 8).U(0, 1).U(1, 1).U(0, 1).U(0, 1);
  EXPECT_EQ(Vdm(b.Armoured()), 2);
  const Arpa_typ& t = TargetTable[SlotOf(992446000)];
  EXPECT_EQ(t.kind, kTargetKindAisOther);
  EXPECT_EQ(t.aisDynamic.shipType, 10);
  EXPECT_EQ(t.aisDynamic.headingRaw, 4094);
  // For an aid to navigation this field holds a sum of flags, 7 here, and not the letter of the
  // receiving channel.
  EXPECT_EQ(t.aisDynamic.channel, 2 + 4 + 1);  // off position, light unlit, virtual
  EXPECT_STREQ(t.text, "MAASVLAKTE BOUY 3");
  EXPECT_EQ(t.aisStatic.vesselType, 14);
  EXPECT_EQ(t.aisStatic.dimBow, 5);
  EXPECT_EQ(t.aisStatic.imo, 0);
  EXPECT_STREQ(t.aisStatic.callSign, "");
  EXPECT_STREQ(t.aisStatic.destination, "");
}

TEST_F(AisDecoderTest, TruncatedPayloadsAreRefused) {
  OwnShipAt(47.5, -122.3);
  const std::string full = "177KQJ5000G?tO`K>RA1wUbN0TKH";
  // Twenty characters are 120 bits. The latitude ends at bit 116, so the position is complete and
  // the payload is still refused for being shorter than 168 bits.
  EXPECT_EQ(Vdm(full.substr(0, 20)), 0);
  // The first sentence's 60 characters give 360 of the 424 bits that message 5 needs.
  EXPECT_EQ(Vdm(std::string("55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8")), 0);
  EXPECT_EQ(Vdm(""), 0);
  EXPECT_EQ(Vdm(full), 2);
}

TEST_F(AisDecoderTest, ARelayedReportDoesNotOverwriteADirectOne) {
  OwnShipAt(54, 10);
  ASSERT_EQ(Vdm(PositionReport(211222333, 54.0, 10.1, 0, 0)), 2);
  // Held by value, since a reference would follow the table and make the later comparison
  // meaningless.
  const GeoPoint direct = TargetTable[SlotOf(211222333)].pos;
  // A nonzero age makes a refresh visible: the relayed report must neither move the target nor
  // reset its age.
  TargetTable[SlotOf(211222333)].ageSeconds = 30;
  EXPECT_EQ(Vdm(PositionReport(211222333, 54.2, 10.1, 0, 2)), 0);
  EXPECT_EQ(TargetTable[SlotOf(211222333)].pos, direct);
  EXPECT_EQ(TargetTable[SlotOf(211222333)].ageSeconds, 30);
}

TEST_F(AisDecoderTest, VdoOtherThanTypes0To5IsIgnored) {
  Settings.mmsi = 257000000;
  PayloadBuilder b;
  // Full length of 168 bits and the own MMSI, so the message type is the only reason left for
  // refusing it.
  b.U(18, 6).U(0, 2).U(257000000, 30).U(0, 130);
  EXPECT_EQ(DecodeAisMessage(kAisFromVdo, 'A', b.Armoured()), 0);
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 0);
}

// The sentence input reaches the decoder through the hook the program fills.
TEST_F(AisDecoderTest, TheSentenceInputsHookDecodes) {
  OwnShipAt(47.5, -122.3);
  EXPECT_EQ(DecodeAisPayload(kAisFromVdm, 'B', "177KQJ5000G?tO`K>RA1wUbN0TKH"), 2);
  EXPECT_EQ(TargetTable[SlotOf(477553000)].aisDynamic.channel, 'B');
}

}  // namespace
}  // namespace kovren::testing
