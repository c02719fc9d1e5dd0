// The target window's texts by record: captions by kind and repeat, the
// identifier, the kinematics values with their not-available placeholders,
// rate of turn, SAR altitude, ship type and cargo, the aid-to-navigation
// texts and the radar page.
#include "targets/TargetWindowTexts.h"

#include <gtest/gtest.h>

namespace kovren {
namespace {

Arpa_typ Target(uint8_t kind, int32_t number = 1) {
  Arpa_typ t;
  t.kind = kind;
  t.number = number;
  t.aisDynamic.headingRaw = 4095;
  return t;
}

TEST(TargetWindowTextsTest, CaptionsByKindNumberAndRepeat) {
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t number;
    uint16_t heading;
    uint8_t navStatus, repeat;
    const char* caption;
  };
  const Case cases[] = {
      {"radar 2 target with AIS data", 0, 3050, 900, 0, 0, "Bridge X target (AIS)"},
      {"radar 1 target", 0, 1001, 4095, 0, 0, "Bridge S target"},
      {"radar target of no radar", 0, 9001, 4095, 0, 0, "Radar target"},
      {"simulated", 3, 5, 4095, 0, 0, "Simulated target"},
      {"AIS, repeated twice", 4, 211000001, 4094, 0, 2, "AIS target (Repeated 2 times)"},
      {"AIS, repeated once", 5, 211000001, 4094, 0, 1, "AIS target (Repeated)"},
      {"SAR aircraft", 4, 111000001, 100, 109, 0, "AIS SAR aircraft"},
      {"own ship", 6, 211000009, 4094, 0, 0, "Own ship AIS data"},
      {"aid to navigation, repeated twice", 7, 992000001, 4094, 10, 2, "AIS Aid to Navigation (Repeat 2)"},
      {"seismic streamer", 8, 9001, 4095, 0, 0, "Seismic streamer"},
      {"other target", 1, 7, 4095, 0, 0, "Other target"},
      {"unknown kind keeps the caption", 9, 7, 4095, 0, 0, "previous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arpa_typ t = Target(c.kind, c.number);
    t.aisDynamic.headingRaw = c.heading;
    t.aisDynamic.shipType = c.navStatus;
    t.aisDynamic.repeatCount = c.repeat;
    EXPECT_EQ(TargetCaption(t, "Bridge S", "Bridge X", "previous"), c.caption);
  }
  // An unnamed radar's target: the name as the settings hold it.
  EXPECT_EQ(TargetCaption(Target(0, 1001), "", "", ""), " target");
}

TEST(TargetWindowTextsTest, IdentifierByKindAndCallSignLength) {
  Arpa_typ ais = Target(4, 211000001);
  CopyFixedText(ais.aisStatic.callSign, "DABC123");
  EXPECT_EQ(TargetIdentifier(ais).label, "DABC123");
  EXPECT_EQ(TargetIdentifier(ais).id, "");
  CopyFixedText(ais.aisStatic.callSign, "DABC");
  EXPECT_EQ(TargetIdentifier(ais).label, "  DABC");
  EXPECT_EQ(TargetIdentifier(Target(3, 12)).id, "s12");
  EXPECT_EQ(TargetIdentifier(Target(0, 1012)).id, "1012");
  EXPECT_EQ(TargetIdentifier(Target(0, 1012)).label, " Id:");
  EXPECT_EQ(TargetIdentifier(Target(7, 992000001)).label, "");
}

TEST(TargetWindowTextsTest, KinematicsValuesAndPlaceholders) {
  EXPECT_EQ(CourseText(1023), "---.- \xB0");
  EXPECT_EQ(CourseText(5.25f), "005.2 \xB0");
  EXPECT_EQ(CpaText(1023), "-.--");
  EXPECT_EQ(CpaText(0.456f), "0.46");
  EXPECT_EQ(TcpaText(2000), "-.-");
  EXPECT_EQ(TcpaText(12.34f), "12.3");
  EXPECT_EQ(HeadingText(3600), "---.- \xB0");
  EXPECT_EQ(HeadingText(455), "045.5 \xB0");

  struct SpeedCase {
    uint8_t kind, navStatus;
    float sog;
    uint16_t raw;
    const char* text;
  };
  const SpeedCase speeds[] = {
      {4, 0, 1023, 1023, "-.-"},     {4, 109, 1022, 1022, ">1021"}, {4, 109, 250, 250, "250"},
      {4, 0, 102.2f, 1022, ">102.1"}, {4, 0, 12.34f, 123, "12.3"}, {0, 0, 102.2f, 1022, "102.2"},
  };
  for (const SpeedCase& c : speeds) {
    Arpa_typ t = Target(c.kind);
    t.aisDynamic.shipType = c.navStatus;
    t.sog = c.sog;
    t.aisDynamic.sogRaw = c.raw;
    EXPECT_EQ(SpeedText(t), c.text) << c.sog;
  }
}

TEST(TargetWindowTextsTest, RateOfTurnAndAltitude) {
  const std::pair<int8_t, const char*> rots[] = {{20, "17.9"},       {-20, "-17.9"},     {127, "stbd >10"},
                                                 {-127, "port >10"}, {-128, "---.-"},    {0, "0"}};
  for (auto [rot, text] : rots) EXPECT_EQ(RateOfTurnText(rot), text) << int(rot);
  EXPECT_EQ(AltitudeText(4094), ">4093 m");
  EXPECT_EQ(AltitudeText(4095), "---- m");
  EXPECT_EQ(AltitudeText(150), " 150 m");
}

TEST(TargetWindowTextsTest, NavigationalStatusEntries) {
  EXPECT_STREQ(NavStatusEntry(NavStatusIndex(12)), "");  // 12 becomes 10: no entry
  EXPECT_STREQ(NavStatusEntry(NavStatusIndex(5)), "Moored");
  EXPECT_STREQ(NavStatusEntry(NavStatusIndex(9)), "---");
}

TEST(TargetWindowTextsTest, ShipTypeAndCargoByCode) {
  struct Case {
    int code, index;
    const char* type;
    const char* cargo;
  };
  const Case cases[] = {
      {47, 9, "40  High speed craft", "---"},         {41, 9, "40  High speed craft", "Hazard or pollutant cat. X"},
      {20, 0, "20  Wing-In-Ground", "---"},           {34, 5, "34  Diving operations", "---"},
      {58, 16, "58  Medical transport", "---"},       {56, 22, "---", "---"},
      {74, 19, "70  Cargo ship", "Hazard or pollutant cat. OS"}, {85, 20, "80  Tanker", "None"},
      {99, 21, "90  Other type of ship", "---"},      {0, 22, "---", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ShipTypeIndexOf(c.code), c.index);
    EXPECT_STREQ(ShipTypeEntry(ShipTypeIndexOf(c.code)), c.type);
    EXPECT_EQ(CargoText(c.code), c.cargo);
  }
  EXPECT_EQ(CargoIndexOf(56), 6);
  EXPECT_EQ(CargoIndexOf(63), 3);
}

TEST(TargetWindowTextsTest, AisPageTexts) {
  AisStaticBlock s;
  EXPECT_EQ(CallSignText(s), "---");
  EXPECT_EQ(ImoText(s), "---");
  s.imo = 9134270;
  EXPECT_EQ(ImoText(s), "009134270");
  EXPECT_EQ(EtaText(s), "---");
  s.etaMonth = 5;
  s.etaHour = 24;
  s.etaMinute = 60;
  EXPECT_EQ(EtaText(s), "--/05 --:--");
  s.etaDay = 15;
  s.etaHour = 14;
  s.etaMinute = 0;
  EXPECT_EQ(EtaText(s), "15/05 14:00");
  EXPECT_EQ(ShipSizeText(s), "---");
  s.draught = 255;  // class B: none
  EXPECT_EQ(ShipSizeText(s), "---");
  s.dimBow = 225;
  s.dimStern = 70;
  s.dimPort = 1;
  s.dimStarboard = 31;
  EXPECT_EQ(ShipSizeText(s), "L:295   B:32 m");
  s.draught = 122;
  EXPECT_EQ(ShipSizeText(s), "L:295   B:32   D:12.2 m");
}

TEST(TargetWindowTextsTest, AidToNavigationTexts) {
  struct Case {
    uint8_t bits;
    const char* status;
  };
  const Case cases[] = {{0, "In position"}, {1, "Virtual "},          {3, "Missing "},
                        {2, "Off Posn "},   {2 | 4, "Off Posn Unlit "}, {8, "Racon err"},
                        {1 | 4 | 8, "Virtual Unlit Racon err"}};
  for (const Case& c : cases) EXPECT_EQ(AtonStatusText(c.bits), c.status) << int(c.bits);
  AisStaticBlock s;
  EXPECT_EQ(AtonSizeText(s), "---");
  s.dimBow = 5;
  s.dimStern = 5;
  s.dimPort = 2;
  s.dimStarboard = 2;
  EXPECT_EQ(AtonSizeText(s), "L:10   B:4");
  EXPECT_STREQ(AtonTypeText(14), "Beacon, Starboard hand");
  EXPECT_STREQ(AtonTypeText(31), "Light Vessel/LANBY/Rigs");
  EXPECT_EQ(AtonTypeText(32), nullptr);
}

TEST(TargetWindowTextsTest, RadarPage) {
  Arpa_typ t = Target(0, 1001);
  t.status = 'T';
  EXPECT_EQ(RadarStatusText(t), "Established tracking");
  t.status = 'Q';
  EXPECT_EQ(RadarStatusText(t), "Acquiring target");
  t.aisDynamic.headingRaw = 900;
  EXPECT_EQ(RadarStatusText(t), "---");
  t.status = 'T';
  EXPECT_EQ(RadarStatusText(t), "Activated on radar");
  t.radarFlags = 0x80;
  EXPECT_EQ(RadarStatusText(t), "Sleeping on radar");
  t.status = 'L';
  EXPECT_EQ(RadarStatusText(t), "Lost target");

  t.radarFlags = 0x01 | 0x02;
  EXPECT_EQ(RadarTypeText(t), "AIS, Reference, Test target");
  t.aisDynamic.headingRaw = 4095;
  t.radarFlags = 0;
  EXPECT_EQ(RadarTypeText(t), "Radar tracked target");
  EXPECT_EQ(RadarAlertText(t), "---");
  t.radarFlags = 0x10;
  EXPECT_EQ(RadarAlertText(t), "No alert");
  t.radarFlags = 0x20;
  EXPECT_EQ(RadarAlertText(t), "CPA alarm");
  t.radarFlags = 0x60;
  EXPECT_EQ(RadarAlertText(t), "CPA alarm (acknowledged)");
  EXPECT_EQ(AcquisitionText('M'), "Manual");
  EXPECT_EQ(AcquisitionText('x'), "---");
  EXPECT_EQ(RadarMmsiText(t), "---");
}

}  // namespace
}  // namespace kovren
