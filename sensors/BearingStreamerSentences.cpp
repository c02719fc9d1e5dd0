#include "sensors/BearingStreamerSentences.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/GpsPosition.h"
#include "sensors/FieldCursor.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceRefusals.h"
#include "sensors/TargetReport.h"
#include "shell/GlobalTables.h"
#include "shell/BearingStreamerState.h"

namespace kovren {

BearingInputHooks BearingInput;
int OpticalBearingChannel = -1;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerNm = 1852.0;
// A Trinav coordinate pair is taken when both offsets are non-zero and at
// most this many metres.
constexpr int32_t kMaxStreamerOffsetM = 100000;
constexpr int kTrinavPointsPerRow = 9;
constexpr int kTrinavRows = 13;  // their first points 0, 9, ... 108
constexpr int kOrcaPointsPerRow = 5;
constexpr int kOrcaRows = 24;
constexpr int kTailBuoyNumberBase = 9000;
constexpr int kBearingListOptical = 3;

double ConversionHeading() { return OwnShipState.headingForConversion; }

// A fresh external bearing (degrees true, already in [0, 360)).
void StoreExternalBearing(double bearing) {
  ExternalBearing.bearing = static_cast<float>(bearing);
  ExternalBearing.whole = static_cast<int16_t>(bearing);
  ExternalBearing.valid = kExternalBearingFresh;
  if (BearingInput.externalBearingChanged) BearingInput.externalBearingChanged();
}

// A position in signed decimal degrees; a value outside -90..90 latitude
// or -180..180 longitude fails its field.
struct DecimalPosition {
  double lat = 0, lon = 0;
};
DecimalPosition ReadDecimalPosition(FieldCursor& f, int latField, int lonField) {
  DecimalPosition p;
  p.lat = f.NumberWithin(latField, -90, 90);
  p.lon = f.NumberWithin(lonField, -180, 180);
  return p;
}

// One Orca position (latitude ddmm.mmm, N/S, longitude dddmm.mmm, E/W)
// from field `at` into parsed-position slot `slot`. False when a field is
// malformed (the sentence is refused); a position with an unknown
// hemisphere letter is kept as not valid (`valid` false).
bool ReadOrcaPosition(FieldCursor& f, int at, int slot, bool& valid) {
  ParsedPosition_typ read;
  f.DegreesMinutes(at, 2, read.latDeg, read.latMin);
  read.latHemi = f.Char(at + 1, 'X');
  f.DegreesMinutes(at + 2, 3, read.lonDeg, read.lonMin);
  read.lonHemi = f.Char(at + 3, 'X');
  if (!f.ok()) return false;
  valid = (read.latHemi == 'N' || read.latHemi == 'S') && (read.lonHemi == 'E' || read.lonHemi == 'W');
  ParsedPosition_typ& p = ParsedPositions[slot];
  read.nrm = p.nrm;
  p = read;
  return true;
}

// Writes point `index` from parsed-position slot `slot` when the position
// is valid; otherwise the point keeps its value.
void StoreOrcaPoint(int index, int slot, bool valid) {
  double lon = 0, lat = 0;
  if (!valid || !ValidateParsedPosition(slot, lon, lat)) return;
  Streamers.points[index] = StreamerPoint_typ{lon, lat};
}

uint32_t PrtnsReference(FieldCursor& f) {
  if (!f.ExpectPresent({3, 4, 5})) return NoteRefusal(Sentence::Prtns, f, 0);
  const DecimalPosition p = ReadDecimalPosition(f, 3, 4);
  const double heading = f.NumberWithin(5, 0, 360);
  if (!f.ok()) return NoteRefusal(Sentence::Prtns, f, 0);
  Streamers.reference = GeoPoint{deg2nrm(p.lon), deg2nrm(p.lat)};
  Streamers.referenceHeading = heading;
  return 0;
}

uint32_t PrtnsTailBuoy(FieldCursor& f) {
  if (!f.ExpectPresent({4, 5, 6})) return NoteRefusal(Sentence::Prtns, f, 0);
  const int32_t number = f.IntegerWithin(4, 0, 999);
  const DecimalPosition p = ReadDecimalPosition(f, 5, 6);
  const double course = f.NumberWithin(7, 0, 360);
  const double speed = f.NumberWithin(8, 0, 1022);
  if (!f.ok()) return NoteRefusal(Sentence::Prtns, f, 0);
  // A tail buoy is placed only while the own position is known.
  if (OwnShipState.ownSourceIndex < 0) return 0;
  TargetReport r;
  r.kind = kReportPosition;
  r.number = kTailBuoyNumberBase + number;
  r.course = static_cast<float>(course);
  r.speed = static_cast<float>(speed);
  r.lonDeg = p.lon;
  r.latDeg = p.lat;
  Streamers.points[kStreamerTailBuoyPoint] = StreamerPoint_typ{p.lon, p.lat};
  return static_cast<uint32_t>(ReportTarget(r));
}

uint32_t PrtnsCoordinates(FieldCursor& f) {
  if (!f.ExpectPresent({3})) return NoteRefusal(Sentence::Prtns, f, 0);
  const int32_t row = f.Integer(3);
  int32_t pairs[kTrinavPointsPerRow][2] = {};
  for (int k = 0; k < kTrinavPointsPerRow; ++k) {
    pairs[k][0] = f.Integer(5 + 2 * k);
    pairs[k][1] = f.Integer(6 + 2 * k);
  }
  if (!f.ok()) return NoteRefusal(Sentence::Prtns, f, 0);
  SetSensorTimeout(kSensorTrinavStreamers, kTrinavStreamerTimeoutS);
  // The row is checked before it is multiplied: a row number near the
  // 32-bit limit must not wrap round into the table.
  if (row < 1 || row > kTrinavRows) return 0;
  const int first = (row - 1) * kTrinavPointsPerRow;
  const auto usable = [](int32_t v) { return v != 0 && v <= kMaxStreamerOffsetM && v >= -kMaxStreamerOffsetM; };
  for (int k = 0; k < kTrinavPointsPerRow; ++k) {
    const double a = pairs[k][0], b = pairs[k][1];
    StreamerPoint_typ& point = Streamers.points[first + k];
    if (!usable(pairs[k][0]) || !usable(pairs[k][1])) {
      point = StreamerPoint_typ{};
      continue;
    }
    double bearing = std::atan2(a, b) * 180.0 / kPi + Streamers.referenceHeading;
    if (bearing >= 360) bearing -= 360;
    if (bearing < 0) bearing += 360;
    point = StreamerPoint_typ{std::sqrt(a * a + b * b) / kMetresPerNm, bearing};
  }
  return 0;
}

uint32_t PrtnsLine(FieldCursor& f) {
  if (!f.ExpectPresent({4, 5, 6, 7})) return NoteRefusal(Sentence::Prtns, f, 0);
  f.Integer(3);
  const DecimalPosition a = ReadDecimalPosition(f, 4, 5);
  const DecimalPosition b = ReadDecimalPosition(f, 6, 7);
  if (!f.ok()) return NoteRefusal(Sentence::Prtns, f, 0);
  SetSensorTimeout(kSensorTrinavStreamers, kTrinavStreamerTimeoutS);
  if (BearingInput.addUserLine)
    BearingInput.addUserLine(GeoPoint{deg2nrm(a.lon), deg2nrm(a.lat)}, GeoPoint{deg2nrm(b.lon), deg2nrm(b.lat)});
  return 0;
}

}  // namespace

double NormaliseBearing(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) degrees += 360.0;
  if (degrees >= 360.0) degrees -= 360.0;
  return degrees;
}

double OpticalBearingTimeOfDay(int hours, int minutes, double seconds, char status) {
  double base = 0;
  if (status == 'U') {
    const util::TimeZoneInfo zone = util::GetTimeZoneInfo();
    base = -zone.ActiveBias() / 1440.0;
  }
  double t = base + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  return t;
}

// BRG: three fields skipped, the bearing in whole degrees, its reference.
uint32_t HandleBrg(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  if (!f.ExpectPresent({4, 5})) return NoteRefusal(ctx.number, f);
  const int32_t bearing = f.WholeWithin(4, 0, 360);
  const char reference = f.Char(5, ' ');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (reference == 'T') {
    StoreExternalBearing(NormaliseBearing(bearing));
  } else {
    StoreExternalBearing(NormaliseBearing(bearing + ConversionHeading()));
  }
  return 0;
}

// $PRHO: a number, the record word, two integers, a text, three numbers,
// the bearing; only "DFSTD" records carry a bearing.
uint32_t HandlePrho(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const double bearing = f.Number(9);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (f.Text(2) != "DFSTD") return 0;
  if (!(bearing > 0 && bearing < 360)) return 0;
  StoreExternalBearing(NormaliseBearing(bearing + ConversionHeading()));
  return 0;
}

// $PKVRP / $PKVRS: a user point or symbol for the user database.
uint32_t HandleUserData(const SentenceContext& ctx) {
  if (!BearingInput.receiveUserData) {
    ++UnhandledSentenceCounts[ctx.number];
    return 0;
  }
  BearingInput.receiveUserData(ctx.raw);
  if (BearingInput.requestOverlayRedraw) BearingInput.requestOverlayRedraw();
  return 0;
}

// $POLOP: device number, -, marker, device name, three numbers, -, bearing,
// reference, a number, hours, minutes, seconds, time status.
uint32_t HandlePolop(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const int32_t device = f.Integer(1);
  const char marker = f.Char(3, ' ');
  const std::string name(f.Text(4));
  if (!f.ExpectPresent({9, 10, 12, 13, 14, 15})) return NoteRefusal(ctx.number, f);
  const double bearing = f.NumberWithin(9, 0, 360);
  const char reference = f.Char(10, ' ');
  const int32_t hours = f.IntegerWithin(12, 0, 23);
  const int32_t minutes = f.IntegerWithin(13, 0, 59);
  const double seconds = f.NumberWithin(14, 0, 60);
  const char status = f.Char(15, ' ');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (status == 'V') return 0;
  const double timeOfDay = OpticalBearingTimeOfDay(hours, minutes, seconds, status);
  double value = 0;
  if (reference == 'R') {
    value = bearing + ConversionHeading();
  } else if (reference == 'T') {
    value = bearing;
  } else {
    return 0;
  }
  if (value >= 360) value -= 360;
  if (marker == '?') {
    // The device asks which target lies on the bearing: the answer goes
    // back on its channel with the next output round.
    OpticalBearingChannel = ctx.channel;
    if (ctx.channel >= 0 && ctx.channel < kFirstNetworkChannel) RequestOpticalBearingReply(ctx.channel, device, value);
    return 0;
  }
  if (BearingInput.calculatorBearing && BearingInput.calculatorBearing(device, name, timeOfDay, value)) return 0;
  if (BearingInput.bearingListAdd) BearingInput.bearingListAdd(kBearingListOptical, timeOfDay, value, device);
  return 0;
}

// $POBLN: kind, status, a value, -, true bearing, -, relative bearing.
uint32_t HandlePobln(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const char kind = f.Char(1, ' ');
  const char status = f.Char(2, ' ');
  const double trueBearing = f.NumberWithin(5, 0, 360);
  const double relative = f.NumberWithin(7, -360, 360);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (kind != 'E' || status != 'A') {
    ExternalBearing.valid = -1;
    if (BearingInput.externalBearingChanged) BearingInput.externalBearingChanged();
    return 0;
  }
  StoreExternalBearing(trueBearing != 0 ? NormaliseBearing(trueBearing)
                                        : NormaliseBearing(ConversionHeading() + relative));
  if (BearingInput.drawOverlays) BearingInput.drawOverlays();
  return 0;
}

// $PRTNS: the first letter of the first field chooses the record.
uint32_t HandlePrtns(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const std::string_view record = f.Text(1);
  if (record.empty()) return 0;
  switch (record[0]) {
    case 'P': return PrtnsReference(f);
    case 'T': return record.size() >= 3 && record[2] == 'T' ? PrtnsTailBuoy(f) : 0;
    case 'C': return PrtnsCoordinates(f);
    case 'L': return PrtnsLine(f);
    default: return 0;
  }
}

// $DNCN (rows of five positions) and $DNPS/$DNPE (one start or end point).
uint32_t HandleOrca(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const std::string_view address = f.Text(0);
  if (address.size() < 5) return 0;
  if (address[3] == 'C' && address[4] == 'N') {
    if (!f.ExpectPresent({1})) return NoteRefusal(ctx.number, f);
    const int32_t row = f.Integer(1);
    bool valid[kOrcaPointsPerRow] = {};
    for (int k = 0; k < kOrcaPointsPerRow; ++k)
      if (!ReadOrcaPosition(f, 2 + 4 * k, k + 1, valid[k])) return 0;
    f.Integer(2 + 4 * kOrcaPointsPerRow);
    if (!f.ok()) return NoteRefusal(ctx.number, f);
    SetSensorTimeout(kSensorOrcaStreamers, kOrcaStreamerTimeoutS);
    if (row < 1 || row > kOrcaRows) return 0;
    for (int k = 0; k < kOrcaPointsPerRow; ++k) StoreOrcaPoint((row - 1) * kOrcaPointsPerRow + k, k + 1, valid[k]);
    return 0;
  }
  if (address[3] != 'P' || address.size() < 6) return 0;
  f.Integer(1);
  bool valid = false;
  if (!ReadOrcaPosition(f, 2, 1, valid) || !f.ok()) return 0;
  SetSensorTimeout(kSensorOrcaStreamers, kOrcaStreamerTimeoutS);
  struct PairPoint {
    char fifth, sixth;
    int index;
  };
  static constexpr PairPoint kPairs[] = {{'S', 'R', 120}, {'S', 'T', 121}, {'E', 'T', 122}, {'E', 'R', 123}};
  for (const PairPoint& p : kPairs)
    if (address[4] == p.fifth && address[5] == p.sixth) StoreOrcaPoint(p.index, 1, valid);
  return 0;
}

}  // namespace kovren
