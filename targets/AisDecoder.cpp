#include "targets/AisDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SixBitPayload.h"
#include "targets/table/TargetInputHooks.h"
#include "targets/table/TargetRecords.h"
#include "sensors/TargetReport.h"
#include "targets/TargetTableUpdate.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {

namespace {

// Sensor choice codes that name the own AIS (VDO) as a sensor.
constexpr int kCodeVdoPosition = 4;
constexpr int kCodeVdoCogSog = 13;
constexpr int kCodeVdoHeading = 23;

constexpr uint8_t kClassCodeClassB = 9;
constexpr uint8_t kClassCodeAton = 10;
constexpr uint8_t kClassCodeStation = 11;
constexpr uint8_t kClassCodeSarAircraft = 109;

// Reports farther than this are used only when a display range is larger.
constexpr double kMinimumAisRangeNm = 50;

class Fields {
 public:
  explicit Fields(std::string_view payload) : p_(payload) {}
  uint32_t U(int first, int count) const { return ReadPayloadBits(p_, first, count); }
  std::string Text(int first, int chars) const { return ReadPayloadText(p_, first, chars); }
  // Names, call signs, destinations and vendor ids end at their first '@'.
  std::string Name(int first, int chars) const { return ReadSixBitName(p_, first, chars); }
  int Bits() const { return static_cast<int>(p_.size()) * 6; }
  int Chars() const { return static_cast<int>(p_.size()); }

 private:
  std::string_view p_;
};

int32_t OwnMmsi() { return Settings.mmsi; }

// The sender test of the VDM-only messages: not MMSI 0, not the own ship.
bool OtherStation(int32_t mmsi) { return mmsi != 0 && mmsi != OwnMmsi(); }

// The MMSI of another station's VDM message of at least `bits` bits; 0
// for a message to refuse.
int32_t OtherSender(int source, const Fields& f, int bits) {
  if (source != kAisFromVdm || f.Bits() < bits) return 0;
  const int32_t mmsi = static_cast<int32_t>(f.U(8, 30));
  return OtherStation(mmsi) ? mmsi : 0;
}

// VDM takes other stations, VDO only the own one.
bool SenderFits(int source, int32_t mmsi) {
  return source == kAisFromVdo ? mmsi == OwnMmsi() : mmsi != OwnMmsi();
}

// A report of `kind` keyed by `key`, its static block that of `mmsi`.
TargetReport NewReport(int kind, int32_t key, int32_t mmsi) {
  TargetReport r;
  r.kind = kind;
  r.number = key;
  r.status = 'T';
  r.aisStatic.staticMmsi = mmsi;
  return r;
}

// Where a position report carries the sender's place and motion (bit
// offsets; longitude 28 bits, latitude 27, SOG 10, COG 12).
struct KinematicsLayout {
  int sog, accuracy, lon, lat, cog;
};
constexpr KinematicsLayout kClassAKinematics{50, 60, 61, 89, 116};   // types 1-3
constexpr KinematicsLayout kSarKinematics{50, 60, 61, 89, 116};      // type 9
constexpr KinematicsLayout kClassBKinematics{46, 56, 57, 85, 112};   // type 18

// Reads the repeat indicator, the MMSI, the position, SOG, accuracy and
// COG; false when the position is not available or refused.
bool ReadKinematics(int source, const Fields& f, const KinematicsLayout& at, AisDynamicBlock& d) {
  d.repeatCount = static_cast<uint8_t>(f.U(6, 2));
  d.mmsi = static_cast<int32_t>(f.U(8, 30));
  d.aisLon = static_cast<int32_t>(f.U(at.lon, 28));
  d.aisLat = static_cast<int32_t>(f.U(at.lat, 27));
  d.sogRaw = static_cast<uint16_t>(f.U(at.sog, 10));
  d.posAccuracy = static_cast<uint8_t>(f.U(at.accuracy, 1));
  d.cogRaw = static_cast<uint16_t>(f.U(at.cog, 12));
  return ConvertAisPosition(source, false, d);
}

// The position report of another station's VDM message of at least `bits`
// bits, read into `r`; false for a message to refuse or a position that is
// not available.
bool OtherStationsPosition(int source, const Fields& f, int bits, const KinematicsLayout& at,
                           TargetReport& r) {
  const int32_t mmsi = OtherSender(source, f, bits);
  if (mmsi == 0) return false;
  r = NewReport(kReportAisPosition, mmsi, 0);
  return ReadKinematics(source, f, at, r.aisDynamic);
}

// The reference point's distances to bow, stern, port and starboard: 9, 9,
// 6 and 6 bits from bit `first`.
void ReadDimensions(const Fields& f, int first, AisStaticBlock& s) {
  s.dimBow = static_cast<uint16_t>(f.U(first, 9));
  s.dimStern = static_cast<uint16_t>(f.U(first + 9, 9));
  s.dimPort = static_cast<uint8_t>(f.U(first + 18, 6));
  s.dimStarboard = static_cast<uint8_t>(f.U(first + 24, 6));
}

// A station that does not move (a meteorological station, an aid to
// navigation): no rate of turn, no speed or course, no heading.
void MarkFixedStation(AisDynamicBlock& d, uint8_t classCode) {
  d.shipType = classCode;
  d.rot = -128;
  d.sogRaw = 0;
  d.cogRaw = 0;
  d.headingRaw = 4094;
}

uint16_t HeadingRaw(uint32_t heading) { return heading == 511 ? 4094 : static_cast<uint16_t>(heading * 10); }

float TurnBackward(double heading) {
  if (!Settings.backward) return static_cast<float>(heading);
  double h = heading + 180;
  if (h >= 360) h -= 360;
  return static_cast<float>(h);
}

// The own ship's course, speed and heading from a VDO position report.
void TakeOwnCourseAndHeading(const AisDynamicBlock& d) {
  for (int k = 0; k < 2; ++k) {
    if (Settings.sensor[kEntryCogSog1 + k].id != kCodeVdoCogSog) continue;
    PosSource_typ& rec = PositionSources[k];
    if (rec.fixQuality == 0) continue;
    rec.cog = static_cast<float>(d.cogRaw / 10.0);
    rec.sog = static_cast<float>(d.sogRaw / 10.0);
    rec.cogMark = 'P';
    rec.sogMark = 'P';
  }
  if (d.headingRaw >= 3600) return;
  const bool h1 = Settings.sensor[kEntryHeading1].id == kCodeVdoHeading;
  const bool h2 = Settings.sensor[kEntryHeading2].id == kCodeVdoHeading;
  const int32_t c1 = OwnShipState.sensorTimeouts[kSensorHeading1];
  const double heading = d.headingRaw / 10.0;
  if (h1 || (h2 && c1 < 0)) {
    OwnShipState.heading = TurnBackward(heading);
    OwnShipState.headingValid = 10;
    SetSensorTimeout(h1 ? kSensorHeading1 : kSensorHeading2, 10);
  }
  if (h2 && c1 > 0) {
    OwnShipState.secondaryHeading = static_cast<float>(heading);
    SetSensorTimeout(kSensorHeading2, 10);
  }
}

int DecodePositionReportA(int source, char channel, const Fields& f) {
  if (f.Bits() < 143) return 0;
  const int32_t mmsi = static_cast<int32_t>(f.U(8, 30));
  if (!SenderFits(source, mmsi)) return 0;
  TargetReport r = NewReport(kReportAisPosition, mmsi, 0);
  AisDynamicBlock& d = r.aisDynamic;
  const bool positioned = ReadKinematics(source, f, kClassAKinematics, d);
  if (source == kAisFromVdm && !positioned) return 0;
  d.shipType = static_cast<uint8_t>(f.U(38, 4));
  d.rot = static_cast<int8_t>(f.U(42, 8));
  d.headingRaw = HeadingRaw(f.U(128, 9));
  d.utcSecond = static_cast<uint8_t>(f.U(137, 6));
  d.channel = static_cast<uint8_t>(channel);
  if (source == kAisFromVdm) return UpdateTargetTable(r);
  // A report without a position leaves the own station where it was.
  if (!positioned) d.aisPos = OwnAisReport.aisDynamic.aisPos;
  OwnAisReport.aisDynamic = d;
  TargetTable[kOwnAisSlot].aisDynamic = d;
  TakeOwnCourseAndHeading(d);
  return positioned ? 1 : 0;
}

int DecodeStaticData(int source, const Fields& f) {
  if (f.Bits() < 420) return 0;
  const int32_t mmsi = static_cast<int32_t>(f.U(8, 30));
  if (mmsi == 0 || !SenderFits(source, mmsi)) return 0;
  TargetReport r = NewReport(kReportAisStatic, mmsi, mmsi);
  r.aisDynamic.repeatCount = static_cast<uint8_t>(f.U(6, 2));
  AisStaticBlock& s = r.aisStatic;
  s.imo = static_cast<int32_t>(f.U(40, 30));
  CopyFixedText(s.callSign, f.Name(70, 7).c_str());
  CopyFixedText(s.name, f.Name(112, 20).c_str());
  s.vesselType = static_cast<uint8_t>(f.U(232, 8));
  ReadDimensions(f, 240, s);
  s.epfdType = static_cast<int8_t>(f.U(270, 4));
  s.etaMonth = static_cast<uint8_t>(f.U(274, 4));
  s.etaDay = static_cast<uint8_t>(f.U(278, 5));
  s.etaHour = static_cast<uint8_t>(f.U(283, 5));
  s.etaMinute = static_cast<uint8_t>(f.U(288, 6));
  s.draught = static_cast<uint8_t>(f.U(294, 8));
  CopyFixedText(s.destination, f.Name(302, 20).c_str());
  s.dte = static_cast<int16_t>(f.U(422, 1));
  if (source == kAisFromVdm) {
    CopyFixedText(r.name, s.name);
    return UpdateTargetTable(r);
  }
  OwnAisReport.aisStatic = s;
  CopyFixedText(OwnAisReport.name, s.name);
  TargetTable[kOwnAisSlot].aisStatic = s;
  if (TargetWindowVisible() && TargetWindowSlot() == kOwnAisSlot && TargetHooks.refreshTargetWindow)
    TargetHooks.refreshTargetWindow();
  return 0;
}

// Message 8, DAC 1, FI 11 or FI 31: a meteorological and hydrological
// station. Bit positions and widths per field, as {FI 11, FI 31}.
struct MeteoField {
  int offset;  // byte offset in AisMeteoRecord
  int width;   // 1 or 2 bytes
  int bit11, bits11;
  int bit31, bits31;
};
constexpr MeteoField kMeteoFields[] = {
    {0, 1, 105, 5, 106, 5},   {1, 1, 110, 5, 111, 5},   {2, 1, 115, 6, 116, 6},
    {4, 2, 135, 9, 136, 9},   {6, 2, 144, 9, 145, 9},   {8, 2, 153, 11, 154, 11},
    {10, 2, 171, 10, 172, 10}, {12, 2, 181, 9, 182, 9}, {14, 2, 200, 9, 201, 12},
    {16, 2, 236, 9, 240, 9},  {18, 2, 219, 9, 223, 9},  {20, 2, 258, 9, 262, 9},
    {22, 2, 286, 9, 290, 9},  {24, 2, 309, 9, 313, 9},  {26, 2, 322, 10, 326, 10},
    {28, 2, 335, 9, 339, 9},  {30, 1, 121, 7, 122, 7},  {31, 1, 128, 7, 129, 7},
    {32, 1, 164, 7, 165, 7},  {33, 1, 190, 2, 191, 2},  {34, 1, 192, 8, 193, 8},
    {35, 1, 209, 2, 213, 2},  {36, 1, 211, 8, 215, 8},  {37, 1, 228, 8, 232, 8},
    {38, 1, 245, 5, 249, 5},  {39, 1, 250, 8, 254, 8},  {40, 1, 267, 5, 271, 5},
    {41, 1, 272, 8, 276, 8},  {42, 1, 280, 6, 284, 6},  {43, 1, 295, 8, 299, 8},
    {44, 1, 303, 6, 307, 6},  {45, 1, 318, 4, 322, 4},  {46, 1, 332, 3, 336, 3},
    {47, 1, 344, 2, 348, 2},
};

int DecodeMeteoStation(int source, char channel, const Fields& f) {
  if (source != kAisFromVdm || f.Bits() < 56) return 0;
  const int32_t mmsi = static_cast<int32_t>(f.U(8, 30));
  if (!OtherStation(mmsi)) return 0;
  if (f.U(40, 10) != 1) return 0;
  const uint32_t fi = f.U(50, 6);
  if (fi != 11 && fi != 31) return 0;
  const bool fi31 = fi == 31;
  if (f.Bits() < (fi31 ? 350 : 346)) return 0;
  uint32_t lat, lon, accuracy = 0;
  if (fi31) {
    lon = f.U(56, 25);
    lat = f.U(81, 24);
    accuracy = f.U(105, 1);
  } else {
    lat = f.U(56, 24);
    lon = f.U(80, 25);
  }
  (void)accuracy;  // the station target is shown with low accuracy
  uint32_t key = static_cast<uint32_t>(mmsi);
  // Base stations sharing a short MMSI are told apart by their position.
  if (mmsi < 100000000) key += lat + lon;

  AisMeteoRecord = AisMeteoRecord_typ{};
  if (TargetHooks.infoFile)
    TargetHooks.infoFile->ReadStationRecord(key, AisMeteoRecord.bytes, kAisMeteoRecordSize);
  for (const MeteoField& m : kMeteoFields) {
    const uint32_t v = fi31 ? f.U(m.bit31, m.bits31) : f.U(m.bit11, m.bits11);
    AisMeteoRecord.bytes[m.offset] = static_cast<uint8_t>(v & 0xFF);
    if (m.width == 2) AisMeteoRecord.bytes[m.offset + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  AisMeteoRecord.bytes[48] = static_cast<uint8_t>(static_cast<uint8_t>(channel) + (fi31 ? 20 : 0));
  if (TargetHooks.infoFile)
    TargetHooks.infoFile->WriteStationRecord(key, AisMeteoRecord.bytes, kAisMeteoRecordSize);

  const int32_t station = static_cast<int32_t>(key);
  for (int i = 0; i < kTargetSlotCount; ++i) {
    Arpa_typ& t = TargetTable[i];
    if (t.number == -1 || t.aisDynamic.mmsi != station) continue;
    t.aisStatic.epfdType = kStationDataStored;
    RepaintTargetWindowFor(i);
    return 0;
  }

  TargetReport r = NewReport(kReportAisOther, station, station);
  AisDynamicBlock& d = r.aisDynamic;
  d.repeatCount = static_cast<uint8_t>(f.U(6, 2));
  d.mmsi = station;
  d.posAccuracy = 0;
  d.aisLon = static_cast<int32_t>(lon);
  d.aisLat = static_cast<int32_t>(lat);
  if (!ConvertAisPosition(source, true, d)) return 0;
  MarkFixedStation(d, kClassCodeStation);
  d.channel = 1;
  d.utcSecond = 0;
  CopyFixedText(r.aisStatic.name, "METO/HYDRO");
  CopyFixedText(r.name, "METO/HYDRO");
  return UpdateTargetTable(r);
}

int DecodeSarAircraft(int source, char channel, const Fields& f) {
  TargetReport r;
  if (!OtherStationsPosition(source, f, 143, kSarKinematics, r)) return 0;
  AisDynamicBlock& d = r.aisDynamic;
  d.headingRaw = static_cast<uint16_t>(f.U(38, 12));  // altitude, metres
  d.utcSecond = static_cast<uint8_t>(f.U(128, 6));
  d.rot = static_cast<int8_t>(f.U(134, 1));            // altitude sensor
  d.channel = static_cast<uint8_t>(channel);
  r.aisStatic.dte = static_cast<int16_t>(f.U(142, 1));
  d.shipType = kClassCodeSarAircraft;
  return UpdateTargetTable(r);
}

int DecodeSafetyText(int source, const Fields& f, int type) {
  if (source != kAisFromVdm) return 0;
  const int headerBits = type == 12 ? 72 : 40;
  if (f.Bits() < headerBits) return 0;
  const int32_t sender = static_cast<int32_t>(f.U(8, 30));
  if (!OtherStation(sender)) return 0;
  // Every whole six-bit character behind the header.
  const std::string text = f.Text(headerBits, (f.Bits() - headerBits) / 6);
  if (type == 12) {
    ShowAisTextMessage(sender, static_cast<int32_t>(f.U(40, 30)), 12, text);
    return 0;
  }
  if (sender >= 970000000 && sender <= 974000000 && text.size() <= 31) {
    for (int i = 0; i < kTargetSlotCount; ++i) {
      Arpa_typ& t = TargetTable[i];
      if (t.number == -1 || t.kind != kTargetKindAis || t.aisDynamic.mmsi != sender) continue;
      SetTargetText(t, text.c_str());
      if (t.aisDynamic.shipType == 14) ShowAisTextMessage(sender, 0, 14, text);
      return 0;
    }
  }
  ShowAisTextMessage(sender, 0, 14, text);
  return 0;
}

int DecodePositionReportB(int source, char channel, const Fields& f) {
  TargetReport r;
  if (!OtherStationsPosition(source, f, 139, kClassBKinematics, r)) return 0;
  AisDynamicBlock& d = r.aisDynamic;
  d.headingRaw = HeadingRaw(f.U(124, 9));
  d.utcSecond = static_cast<uint8_t>(f.U(133, 6));
  d.rot = -128;
  d.channel = static_cast<uint8_t>(channel);
  d.shipType = kClassCodeClassB;
  return UpdateTargetTable(r);
}

int DecodeAidToNavigation(int source, const Fields& f) {
  const int32_t mmsi = OtherSender(source, f, 272);
  if (mmsi == 0) return 0;
  TargetReport r = NewReport(kReportAisOther, mmsi, mmsi);
  AisDynamicBlock& d = r.aisDynamic;
  d.repeatCount = static_cast<uint8_t>(f.U(6, 2));
  d.mmsi = mmsi;
  AisStaticBlock& s = r.aisStatic;
  s.vesselType = static_cast<uint8_t>(f.U(38, 5));
  CopyFixedText(s.name, f.Name(43, 20).c_str());
  d.posAccuracy = static_cast<uint8_t>(f.U(163, 1));
  d.aisLon = static_cast<int32_t>(f.U(164, 28));
  d.aisLat = static_cast<int32_t>(f.U(192, 27));
  ReadDimensions(f, 219, s);
  d.utcSecond = static_cast<uint8_t>(f.U(253, 6));
  const uint32_t regional = f.U(260, 8);
  uint8_t status = f.U(259, 1) ? 2 : 0;
  if ((regional & 0xE6) == 0xE6) status += 4;
  if ((regional & 0xF8) == 0xF8) status += 8;
  if (f.U(269, 1)) status += 1;
  d.channel = status;
  if (!ConvertAisPosition(source, false, d)) return 0;
  MarkFixedStation(d, kClassCodeAton);
  return UpdateTargetTable(r);
}

int DecodeClassBStatic(int source, const Fields& f) {
  const int32_t mmsi = OtherSender(source, f, 40);
  if (mmsi == 0) return 0;
  const uint32_t part = f.U(38, 2);
  if (f.Bits() < (part == 0 ? 160 : 162)) return 0;
  TargetReport r = NewReport(kReportAisStatic, mmsi, mmsi);
  r.aisDynamic.repeatCount = static_cast<uint8_t>(f.U(6, 2));
  AisStaticBlock& s = r.aisStatic;
  s.draught = 255;
  if (part == 0) {
    CopyFixedText(s.name, f.Name(40, 20).c_str());
    CopyFixedText(r.name, s.name);
    s.imo = 1;
  } else {
    s.vesselType = static_cast<uint8_t>(f.U(40, 8));
    const std::string destination = f.Name(48, 7) + " AiS class B";
    CopyFixedText(s.destination, destination.c_str());
    CopyFixedText(s.callSign, f.Name(90, 7).c_str());
    ReadDimensions(f, 132, s);
    s.imo = 2;
  }
  return UpdateTargetTable(r);
}

void FeedOwnPositionSource(const GeoPoint& point, double lonDeg, double latDeg) {
  int k = -1;
  for (int i = 0; i < 2 && k < 0; ++i)
    if (Settings.sensor[kEntryPosition1 + i].id == kCodeVdoPosition &&
        OwnShipState.sensorTimeouts[kSensorPosition1 + i] >= 0)
      k = i;
  if (k < 0) return;
  PosSource_typ& rec = PositionSources[k];
  rec.frozen = rec.pos == point ? 1 : 0;
  rec.pos = point;
  rec.lastPos = point;
  rec.fixWord = 10;
  rec.fixQuality = 9;
  rec.modeChar = ' ';
  if (OwnShipState.ownSourceIndex == k && ConningClientConnected) {
    OwnShipState.conningLatDeg = static_cast<int32_t>(latDeg);
    OwnShipState.conningLatMin = std::fabs(latDeg - OwnShipState.conningLatDeg) * 60.0;
    OwnShipState.conningLonDeg = static_cast<int32_t>(lonDeg);
    OwnShipState.conningLonMin = std::fabs(lonDeg - OwnShipState.conningLonDeg) * 60.0;
  }
}

}  // namespace

bool ConvertAisPosition(int source, bool lowResolution, AisDynamicBlock& d) {
  const int64_t naLon = lowResolution ? 10860000 : 108600000;
  const int64_t naLat = lowResolution ? 5460000 : 54600000;
  const int lonBits = lowResolution ? 25 : 28;
  const int latBits = lowResolution ? 24 : 27;
  const double perDegree = lowResolution ? 60000.0 : 600000.0;
  // The raw fields as received, unsigned.
  const int64_t mask = (int64_t{1} << lonBits) - 1;
  int64_t lon = static_cast<uint32_t>(d.aisLon) & mask;
  int64_t lat = static_cast<uint32_t>(d.aisLat) & ((int64_t{1} << latBits) - 1);
  if (lon == naLon || lat == naLat) return false;
  if (lon > naLon) lon -= int64_t{1} << lonBits;
  if (lat > naLat) lat -= int64_t{1} << latBits;
  const double lonDeg = lon / perDegree;
  const double latDeg = lat / perDegree;
  // Raw values between the not-available value and the negative range
  // decode to no place on the earth.
  if (lonDeg < -180 || lonDeg > 180 || latDeg < -90 || latDeg > 90) return false;
  d.aisLon = static_cast<int32_t>(lon);
  d.aisLat = static_cast<int32_t>(lat);
  const GeoPoint point{deg2nrm(lonDeg), deg2nrm(latDeg)};
  d.aisPos = point;
  if (source == kAisFromVdm) {
    float range = 0;
    double bearing = 0;
    const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
    RhumbBearingDistance(range, bearing, point, own);
    const double limit = std::max({static_cast<double>(Settings.aisSleepingRangeNm),
                                   static_cast<double>(Settings.aisClassBRangeNm), kMinimumAisRangeNm});
    if (range > limit) return false;
  } else if (source == kAisFromVdo) {
    FeedOwnPositionSource(point, lonDeg, latDeg);
  }
  return true;
}

std::string AisMessageTimeText(time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return util::Format("%02d.%02d.%02d  %02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100, t.tm_hour, t.tm_min);
}

void ShowAisTextMessage(int32_t senderMmsi, int32_t destinationMmsi, int messageType,
                        const std::string& text) {
  if (messageType == 12 && destinationMmsi != OwnMmsi()) return;
  const std::string header = AisMessageTimeText(std::time(nullptr)) +
                             util::Format("  %09d  ", senderMmsi) +
                             (messageType == 12 ? "Ad.Safe" : "Bd.Safe");
  int slot = -1;
  for (int i = 0; i < kTargetSlotCount && slot < 0; ++i) {
    const Arpa_typ& t = TargetTable[i];
    if (t.number != -1 && t.kind == kTargetKindAis && t.aisDynamic.mmsi == senderMmsi) slot = i;
  }
  if (slot < 0) {
    slot = kOwnAisSlot;
    TargetTable[kOwnAisSlot].kind = kTargetKindOwnAis;
  }
  if (TargetHooks.pressAisButtons) TargetHooks.pressAisButtons();
  if (TargetHooks.infoFile)
    TargetHooks.infoFile->AddMessage(static_cast<uint32_t>(std::time(nullptr)),
                                     util::Format("%s\n%s", header.c_str(), text.c_str()));
  if (TargetHooks.showTargetMessage) TargetHooks.showTargetMessage(slot, header, text);
}

int DecodeAisMessage(int source, char channel, std::string_view payload) {
  try {
    if (payload.empty() || (source != kAisFromVdm && source != kAisFromVdo)) return 0;
    const Fields f(payload);
    const uint32_t type = f.U(0, 6);
    if (source == kAisFromVdo && type > 5) return 0;
    switch (type) {
      case 0:
      case 1:
      case 2:
      case 3:
        return DecodePositionReportA(source, channel, f);
      case 5:
        return DecodeStaticData(source, f);
      case 8:
        return DecodeMeteoStation(source, channel, f);
      case 9:
        return DecodeSarAircraft(source, channel, f);
      case 12:
      case 14:
        return DecodeSafetyText(source, f, static_cast<int>(type));
      case 18:
        return DecodePositionReportB(source, channel, f);
      case 21:
        return DecodeAidToNavigation(source, f);
      case 24:
        return DecodeClassBStatic(source, f);
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}


}  // namespace kovren
