#include "targets/TargetWindowTexts.h"

#include <cmath>
#include <cstring>

#include "platform/util/Text.h"

namespace kovren {

namespace {

constexpr float kTextNotAvailable = 1023.0f;
constexpr uint8_t kSarStatus = 109;
constexpr uint8_t kRadarBitReference = 0x01;
constexpr uint8_t kRadarBitTest = 0x02;
constexpr uint8_t kRadarBitNoAlert = 0x10;
constexpr uint8_t kRadarBitCpaAlarm = 0x20;
constexpr uint8_t kRadarBitCpaAcknowledged = 0x40;
constexpr uint8_t kRadarBitSleeping = 0x80;

constexpr const char* kNavStatus[kNavStatusEntries] = {
    "Under way using engine",     "At anchor", "Not under command", "Restricted manouverability",
    "Constrained by her draught", "Moored",    "Aground",           "Engaged in fishing",
    "Under way sailing",          "---"};

struct ShipType {
  int code;
  const char* text;
};
constexpr ShipType kShipTypes[kShipTypeEntries] = {
    {20, "20  Wing-In-Ground"},      {30, "30  Fishing"},           {31, "31  Towing"},
    {32, "32  Large Towing"},        {33, "33  Dredging operations"}, {34, "34  Diving operations"},
    {35, "35  Military operations"}, {36, "36  Sailing"},           {37, "37  Pleasure craft"},
    {40, "40  High speed craft"},    {50, "50  Pilot"},             {51, "51  Search And Rescue"},
    {52, "52  Tug"},                 {53, "53  Port tender"},       {54, "54  Anti pollution"},
    {55, "55  Law enforcement"},     {58, "58  Medical transport"}, {59, "59  Resolution 18 ship"},
    {60, "60  Passenger ship"},      {70, "70  Cargo ship"},        {80, "80  Tanker"},
    {90, "90  Other type of ship"},  {-1, "---"}};

constexpr const char* kCargo[kCargoEntries] = {"---",
                                               "Hazard or pollutant cat. X",
                                               "Hazard or pollutant cat. Y",
                                               "Hazard or pollutant cat. Z",
                                               "Hazard or pollutant cat. OS",
                                               "None",
                                               "---"};

constexpr const char* kAtonTypes[32] = {"Not specified",
                                        "Reference point",
                                        "Racon",
                                        "Offshore structure",
                                        "Emergency wreck Mark. Buoy",
                                        "Light without sectors",
                                        "Light with sectors",
                                        "Leading Light Front",
                                        "Leading Light Rear",
                                        "Beacon, Cardinal N",
                                        "Beacon, Cardinal E",
                                        "Beacon, Cardinal S",
                                        "Beacon, Cardinal W",
                                        "Beacon, Port hand",
                                        "Beacon, Starboard hand",
                                        "Beacon, Pref. channel port",
                                        "Beacon, Pref. channel stbd.",
                                        "Beacon, Isolated danger",
                                        "Beacon, Safe water",
                                        "Beacon, Special mark",
                                        "Cardinal Mark N",
                                        "Cardinal Mark E",
                                        "Cardinal Mark S",
                                        "Cardinal Mark W",
                                        "Port hand mark",
                                        "Starboard hand mark",
                                        "Preferred Channel Port hand",
                                        "Preferred Channel Stbd.hand",
                                        "Isolated danger",
                                        "Safe Water",
                                        "Special Mark",
                                        "Light Vessel/LANBY/Rigs"};

// A fixed text field read up to its first NUL, never past its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

std::string RepeatSuffix(int repeat, const char* many) {
  if (repeat == 1) return " (Repeated)";
  if (repeat >= 2) return util::Format(many, repeat);
  return {};
}

}  // namespace

bool IsSarAircraft(const Arpa_typ& t) {
  return t.kind == kTargetKindAis && t.aisDynamic.shipType == kSarStatus;
}

std::string TargetCaption(const Arpa_typ& t, const std::string& radar1Name, const std::string& radar2Name,
                          const std::string& current) {
  const int kind = static_cast<int8_t>(t.kind);
  switch (kind) {
    case 0: {
      // A target of the first or second radar input is named after that
      // radar (its name as the settings hold it, empty or not).
      std::string caption = "Radar target";
      if (t.number >= 1000 && t.number <= 2999) caption = radar1Name + " target";
      if (t.number >= 3000 && t.number <= 4999) caption = radar2Name + " target";
      if (t.aisDynamic.headingRaw < 4095) caption += " (AIS)";
      return caption;
    }
    case 3: return "Simulated target";
    case 4:
    case 5:
      return std::string(IsSarAircraft(t) ? "AIS SAR aircraft" : "AIS target") +
             RepeatSuffix(t.aisDynamic.repeatCount, " (Repeated %d times)");
    case 6: return "Own ship AIS data";
    case 7: return "AIS Aid to Navigation" + RepeatSuffix(t.aisDynamic.repeatCount, " (Repeat %d)");
    case 8: return "Seismic streamer";
    default: return kind <= 2 ? "Other target" : current;
  }
}

TargetIdTexts TargetIdentifier(const Arpa_typ& t) {
  if (t.kind == kTargetKindSimulated) return {util::Format("s%d", t.number), " Id:"};
  if (t.kind <= 2) return {util::Format("%d", t.number), " Id:"};
  if (t.kind <= 6) {
    std::string call = FieldText(t.aisStatic.callSign);
    if (call.size() < 6) call = "  " + call;
    return {"", call};
  }
  return {"", ""};
}

std::string BearingText(float bearing) { return util::Format("%05.1f \xB0", bearing); }

std::string CourseText(float cog) { return cog >= kTextNotAvailable ? "---.- \xB0" : util::Format("%05.1f \xB0", cog); }

std::string SpeedText(const Arpa_typ& t) {
  if (t.sog >= kTextNotAvailable) return "-.-";
  if (IsSarAircraft(t)) return t.aisDynamic.sogRaw == 1022 ? ">1021" : util::Format("%.0f", t.sog);
  if (t.kind == kTargetKindAis && t.aisDynamic.sogRaw == 1022) return ">102.1";
  return util::Format("%.1f", t.sog);
}

std::string CpaText(float cpa) { return cpa >= kTextNotAvailable ? "-.--" : util::Format("%.2f", cpa); }
std::string TcpaText(float tcpa) { return tcpa >= kTextNotAvailable ? "-.-" : util::Format("%.1f", tcpa); }

std::string AltitudeText(uint16_t altitude) {
  if (altitude == 4094) return ">4093 m";
  if (altitude > 4094) return "---- m";
  return util::Format("%4d m", altitude);
}

std::string HeadingText(uint16_t heading10) {
  return heading10 > 3599 ? "---.- \xB0" : util::Format("%05.1f \xB0", heading10 * 0.1);
}

std::string RateOfTurnText(int8_t rot) {
  if (rot == -128) return "---.-";  // the int8 field holds -128 for both +-128
  if (rot == 0) return "0";
  if (rot == 127) return "stbd >10";
  if (rot == -127) return "port >10";
  double value = std::abs(rot) / 4.7333;
  value *= value;
  return util::Format("%.1f", rot < 0 ? -value : value);
}

const char* NavStatusEntry(int index) { return index >= 0 && index < kNavStatusEntries ? kNavStatus[index] : ""; }
int NavStatusIndex(int navStatus) { return navStatus > 10 ? 10 : navStatus; }

const char* ShipTypeEntry(int index) {
  return index >= 0 && index < kShipTypeEntries ? kShipTypes[index].text : "---";
}
int ShipTypeBaseCode(int index) { return index >= 0 && index < kShipTypeEntries - 1 ? kShipTypes[index].code : -1; }
const char* CargoEntry(int index) { return index >= 0 && index < kCargoEntries ? kCargo[index] : "---"; }

int ShipTypeIndexOf(int code) {
  if (code >= 20 && code <= 29) return 0;
  if (code >= 40 && code <= 49) return 9;
  if (code >= 60 && code <= 69) return 18;
  if (code >= 70 && code <= 79) return 19;
  if (code >= 80 && code <= 89) return 20;
  if (code >= 90) return 21;
  if (code >= 30 && code <= 37) return code - 29;
  for (int i = 10; i <= 17; ++i)
    if (kShipTypes[i].code == code) return i;
  return 22;
}

namespace {
bool CarriesCargo(int code) { return (code >= 20 && code <= 29) || (code >= 40 && code <= 49) || code >= 60; }
}  // namespace

int CargoIndexOf(int code) { return CarriesCargo(code) ? code % 10 : 6; }

std::string CargoText(int code) {
  if (!CarriesCargo(code)) return "---";
  const int digit = code % 10;
  return digit >= 7 ? "---" : CargoEntry(digit);
}

const char* AtonTypeText(int type) { return type >= 0 && type < 32 ? kAtonTypes[type] : nullptr; }

std::string AtonStatusText(uint8_t bits) {
  std::string text;
  if (bits & 0x01)
    text = (bits & 0x02) ? "Missing " : "Virtual ";
  else {
    if (bits == 0) text = "In position";
    if (bits & 0x02) text += "Off Posn ";
  }
  if (bits & 0x04) text += "Unlit ";
  if (bits & 0x08) text += "Racon err";
  return text;
}

std::string AtonSizeText(const AisStaticBlock& s) {
  if (s.dimBow == 0 && s.dimStern == 0 && s.dimPort == 0 && s.dimStarboard == 0) return "---";
  return util::Format("L:%d   B:%d", s.dimBow + s.dimStern, s.dimPort + s.dimStarboard);
}

std::string CallSignText(const AisStaticBlock& s) {
  std::string call = FieldText(s.callSign);
  return call.empty() ? "---" : call;
}

std::string ImoText(const AisStaticBlock& s) { return s.imo > 9 ? util::Format("%09d", s.imo) : "---"; }

std::string DestinationText(const AisStaticBlock& s) {
  std::string d = FieldText(s.destination);
  return d.empty() ? "---" : d;
}

std::string EtaText(const AisStaticBlock& s) {
  if (s.etaDay == 0 && s.etaMonth == 0 && s.etaHour == 0 && s.etaMinute == 0) return "---";
  std::string text = s.etaDay ? util::Format("%02d", s.etaDay) : "--";
  text += s.etaMonth ? util::Format("/%02d", s.etaMonth) : "/--";
  text += s.etaHour < 24 ? util::Format(" %02d", s.etaHour) : " --";
  text += s.etaMinute < 60 ? util::Format(":%02d", s.etaMinute) : ":--";
  return text;
}

std::string ShipSizeText(const AisStaticBlock& s) {
  const int draught = s.draught == 255 ? 0 : s.draught;
  if (s.dimBow == 0 && s.dimStern == 0 && s.dimPort == 0 && s.dimStarboard == 0 && draught == 0) return "---";
  std::string text = util::Format("L:%d   B:%d", s.dimBow + s.dimStern, s.dimPort + s.dimStarboard);
  text += draught ? util::Format("   D:%0.1f m", draught * 0.1) : " m";
  return text;
}

std::string RadarStatusText(const Arpa_typ& t) {
  if (t.status == 'L' || t.status == 'X') return "Lost target";
  if (t.aisDynamic.headingRaw > 4094) {
    if (t.status == 'Q') return "Acquiring target";
    if (t.status == 'T') return "Established tracking";
    return "---";
  }
  if (t.radarFlags & kRadarBitSleeping) return "Sleeping on radar";
  return t.status == 'T' ? "Activated on radar" : "---";
}

std::string RadarTypeText(const Arpa_typ& t) {
  std::string text;
  if (t.aisDynamic.headingRaw < 4095) text += "AIS, ";
  if (t.radarFlags & kRadarBitReference) text += "Reference, ";
  if (t.radarFlags & kRadarBitTest) text += "Test target, ";
  if (text.empty()) return "Radar tracked target";
  text.resize(text.size() - 2);
  return text;
}

std::string RadarAlertText(const Arpa_typ& t) {
  if (t.radarFlags & kRadarBitCpaAlarm)
    return (t.radarFlags & kRadarBitCpaAcknowledged) ? "CPA alarm (acknowledged)" : "CPA alarm";
  return (t.radarFlags & kRadarBitNoAlert) ? "No alert" : "---";
}

std::string AcquisitionText(char acquisition) {
  switch (acquisition) {
    case 'A': return "Automatic";
    case 'M': return "Manual";
    case 'R': return "Reported";
    default: return "---";
  }
}

std::string RadarMmsiText(const Arpa_typ& t) {
  return t.aisStatic.staticMmsi == 0 ? "---" : util::Format("%d", t.aisStatic.staticMmsi);
}

}  // namespace kovren
