/*
 * Turns received sentences into own-ship data, filed in three shared places: the two
 * PositionSources records, OwnShipState and the sensor supervision counters. A typical handler
 * matches the sentence to the sensor entries, reads fields through a FieldCursor, leaves with
 * NoteRefusal when a field is malformed, asks InsVetoes, and then stores. GGA, GNS, GLL and RMC
 * positions all pass through TakeGpsFix, which calls AcceptGpsPosition and then writes the
 * records. COG and SOG depend on those records, because StoreCogSog skips one whose fix quality is
 * 0. For headings, entry 2 supplies the own heading only once entry 1's counter has gone negative.
 */
#include "sensors/OwnShipSentences.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "alerts/AlarmManager.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/GpsPosition.h"
#include "sensors/FieldCursor.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceRefusals.h"
#include "sensors/WindConversion.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

// Starts with an empty std::function, so callers must test the hook before calling it, as
// HandleHeading does.
OwnShipSentenceHooks OwnShipSentenceLink;

namespace {

// Sentence choice codes of the sensor entries.
constexpr int kCodeGns = 0, kCodeGga = 1, kCodeGll = 2, kCodeRmc = 3, kCodeRmc2000 = 5;
// One sentence type has a separate code for each quantity it can supply: RMC is 3 as a position
// but 11 as COG/SOG. An entry therefore picks the quantity, not just the sentence. The values are
// compared with Settings.sensor[].id, so they must stay in step with the stored settings.
constexpr int kCodeVtg = 10, kCodeRmcCog = 11, kCodeOsdCog = 12, kCodeRmcCog2000 = 14;
constexpr int kCodeHdt = 20, kCodeOsdHdg = 21, kCodeVhwHdg = 22, kCodeThs = 24, kCodeHdt2000 = 25;
constexpr int kCodeDpt = 30, kCodeDbt = 31, kCodePkvrcDepth = 32;
constexpr int kCodeVhwStw = 40, kCodeOsdStw = 41, kCodeVbw = 42, kCodePkvrcStw = 43;

// Matches the source first and the entry's configured code second. A sentence from the right port
// is still ignored when the entry is set to another code, which keeps two sentence types of one
// device from both feeding the same quantity.
bool Chosen(int entry, const SentenceContext& ctx, std::initializer_list<int> codes) {
  if (!ComesFromEntry(entry, ctx.channel, ctx.queue)) return false;
  const int id = Settings.sensor[entry].id;
  return std::find(codes.begin(), codes.end(), id) != codes.end();
}

// Settings count ports from 1 while channels count from 0, so channel 2 matches port 3. Unlike
// Chosen, this looks at neither the queue nor the sentence code; the caller has to compare the
// code itself.
bool FromPort(int entry, const SentenceContext& ctx) {
  return Settings.sensor[entry].port == ctx.channel + 1;
}

// Returns a reference into OwnShipState, so assigning to the result would change the supervision
// itself. The handlers here only read it, mainly for its sign: below 0 lets the second sensor step
// in for the first.
int32_t& Counter(int type) { return OwnShipState.sensorTimeouts[type]; }

// Both ends are included, so 360 is accepted as well as 0. RMC and VTG also use it as a
// plausibility range for speed over ground.
bool Within360(double v) { return !(v > 360) && !(v < 0); }

// Adds half a turn and wraps: 200 becomes 380 and then 20, and 180 becomes 360 and then 0. Without
// the setting the value passes unchanged, so a received 360 stays 360.
float TurnBackward(double heading) {
  if (!Settings.backward) return static_cast<float>(heading);
  double h = heading + 180;
  if (h >= 360) h -= 360;
  return static_cast<float>(h);
}

// An empty hemisphere field fails here, since ReadPosition puts 'X' in its place.
bool ValidHemispheres(const ParsedPosition_typ& p) {
  return (p.latHemi == 'N' || p.latHemi == 'S') && (p.lonHemi == 'E' || p.lonHemi == 'W');
}

// Reads a position from the fields latitude, N/S, longitude, E/W starting
// at `first`. The latitude and longitude fields must be present.
bool ReadPosition(FieldCursor& f, int first, ParsedPosition_typ& p) {
  // The digit count differs because latitude degrees have two digits and longitude degrees three:
  // 5430.0 is 54 degrees 30 minutes, 01015.0 is 10 degrees 15 minutes.
  f.DegreesMinutes(first, 2, p.latDeg, p.latMin);
  p.latHemi = f.Char(first + 1, 'X');
  f.DegreesMinutes(first + 2, 3, p.lonDeg, p.lonMin);
  p.lonHemi = f.Char(first + 3, 'X');
  return f.Present(first) && f.Present(first + 2);
}

// Takes a time field: hours 0..23, minutes 0..59, seconds of 60 or more
// become 59.0, negative ones 0.
void ReadTime(FieldCursor& f, int i, GpsFix& fix) {
  f.Time(i, fix.hours, fix.minutes, fix.seconds);
  fix.hours = std::clamp(fix.hours, 0, 23);
  fix.minutes = std::clamp(fix.minutes, 0, 59);
  if (fix.seconds >= 60) fix.seconds = 59.0;
  if (fix.seconds < 0) fix.seconds = 0;
}

// Maps the NMEA mode letter to the quality numbers GGA uses, so that every position sentence fills
// fixQuality on one scale: 'R' (RTK) gives 4, 'F' (float RTK) gives 5. Estimated, simulated, 'N'
// and unknown letters give 0, which the callers treat as no fix.
int QualityFromMode(char mode) {
  switch (mode) {
    case 'A': return 1;
    case 'D': return 2;
    case 'P': return 3;
    case 'R': return 4;
    case 'F': return 5;
    default: return 0;
  }
}

void ClearWaterSpeedAlerts() {
  if (!AlarmManagerInstance) return;
  AlarmManagerInstance->ClearAlert(1276, 276);
  AlarmManagerInstance->ClearAlert(1529, 529);
}

// Stores a speed through water and renews its supervision. `clearWhen`
// tells when the lost-water-speed alerts are cleared first.
void StoreWaterSpeed(double knots, bool clearAlerts) {
  // Callers pass true only when the previous water speed had run out, so a steady stream of
  // sentences does not call the alarm manager each time.
  if (clearAlerts) ClearWaterSpeedAlerts();
  OwnShipState.speedThroughWater = static_cast<float>(knots);
  OwnShipState.stwValid = 10;
  SetSensorTimeout(kSensorWaterSpeed, 10);
}

// Sets the own heading (turned when the sensor is mounted backwards).
void StoreOwnHeading(double heading, bool alsoConversionCopy) {
  OwnShipState.heading = TurnBackward(heading);
  OwnShipState.headingValid = 10;
  if (alsoConversionCopy) OwnShipState.headingForConversion = OwnShipState.heading;
}

// Writes the fix fields of the chosen position records after
// AcceptGpsPosition, and renews the chosen sensors' supervision.
struct FixRecord {
  // GLL and RMC carry neither satellite count nor HDOP. They leave the negative defaults in place,
  // and WriteFixRecords then keeps what the record already holds.
  int quality = 0;
  int satellites = -1;  // -1: not written
  double hdop = -1;     // below 0: not written
  char mode = ' ';
};

// When both position entries are set to the same source, both records get the same values; a
// record that was not chosen is left alone.
void WriteFixRecords(const SentenceContext& ctx, bool chosen1, bool chosen2, const FixRecord& r) {
  const bool chosen[2] = {chosen1, chosen2};
  for (int k = 0; k < 2; ++k) {
    if (!chosen[k]) continue;
    PosSource_typ& rec = PositionSources[k];
    rec.fixQuality = static_cast<uint8_t>(r.quality);
    // The target is one byte, so a count of 300 is stored as 255 instead of wrapping to 44.
    if (r.satellites >= 0) rec.fixByte2 = static_cast<uint8_t>(std::min(r.satellites, 255));
    if (r.hdop >= 0) rec.fixValue = r.hdop;
    rec.fixWord = static_cast<int16_t>(ctx.talkerNumber);
    rec.modeChar = r.mode;
  }
}

void RenewPositionSensors(bool chosen1, bool chosen2) {
  if (chosen1) SetSensorTimeout(kSensorPosition1, 10);
  if (chosen2) SetSensorTimeout(kSensorPosition2, 10);
}

// Hands a fix from the chosen position entries to AcceptGpsPosition, writes
// their records and, when the fix has a quality, renews their supervision.
// Nothing when the position was refused; else kInputPrimaryFix when it
// became the primary position.
std::optional<uint32_t> TakeGpsFix(const SentenceContext& ctx, const GpsFix& fix, bool p1, bool p2,
                                   const FixRecord& r) {
  const int result = AcceptGpsPosition(fix, p1, p2, r.quality);
  // -2 means the position was refused. Returning before WriteFixRecords keeps the record's quality
  // from describing a position that was never taken.
  if (result == -2) return std::nullopt;
  WriteFixRecords(ctx, p1, p2, r);
  // A fix of quality 0 is still written to the record, which stops StoreCogSog for it, but does
  // not renew the supervision. A receiver that keeps sending without a fix therefore does not
  // count as a working sensor.
  if (r.quality > 0) RenewPositionSensors(p1, p2);
  return result == 1 ? kInputPrimaryFix : 0u;
}

// COG and SOG into record 0 (COG/SOG 1) or record 1 (COG/SOG 2), each only
// while that record has a fix.
void StoreCogSog(bool chosen1, bool chosen2, double cog, double sog, char cogMark, char sogMark) {
  const bool chosen[2] = {chosen1, chosen2};
  const int types[2] = {kSensorCogSog1, kSensorCogSog2};
  for (int k = 0; k < 2; ++k) {
    // Entry k of COG/SOG is tied to position record k, whichever sentence filled that record. A
    // VTG arriving before any fix is dropped here without a refusal.
    if (!chosen[k] || PositionSources[k].fixQuality == 0) continue;
    PosSource_typ& rec = PositionSources[k];
    rec.cog = static_cast<float>(cog);
    rec.sog = static_cast<float>(sog);
    rec.cogMark = cogMark;
    rec.sogMark = sogMark;
    SetSensorTimeout(types[k], 10);
  }
}

// The sounder measures from the transducer down. Subtracting its height above the keel gives the
// depth under the keel, and adding the draught gives the depth below the surface. The draught
// setting is in tenths: depth 10, transducer 0.5 and draught 30 give 10 - 0.5 + 3.0 = 12.5.
double TransducerDepthBelowSurface(double depth, double transducerAboveKeel) {
  return depth - transducerAboveKeel + Settings.draught * 0.1;
}

// The own ship's depth below the surface, valid for 30 seconds.
void StoreDepth(double belowSurface) {
  OwnShipState.depthBelowSurface = static_cast<float>(belowSurface);
  OwnShipState.depthValid = 30;
}

// GGA and GNS share their handling.
uint32_t HandleGgaOrGns(const SentenceContext& ctx, bool gns) {
  const int code = gns ? kCodeGns : kCodeGga;
  // Settled before anything is parsed, so a malformed sentence from a source nobody chose is not
  // noted as refused.
  const bool p1 = Chosen(kEntryPosition1, ctx, {code});
  const bool p2 = Chosen(kEntryPosition2, ctx, {code});
  if (!p1 && !p2) return 0;

  FieldCursor f(ctx.raw);
  GpsFix fix;
  ReadTime(f, 1, fix);
  const bool present = ReadPosition(f, 2, fix.position);
  FixRecord r;
  std::string_view qualityText = f.Text(6);
  if (gns) {
    // Mode characters, one per satellite system; the first decides.
    for (char c : qualityText)
      if (!f.Expect(6, c >= 'A' && c <= 'Z', "not mode letters")) return NoteRefusal(ctx.number, f);
    // An empty mode field yields '0' here, which QualityFromMode rates as 0.
    const char m1 = qualityText.size() > 0 ? qualityText[0] : '0';
    const char m2 = qualityText.size() > 1 ? qualityText[1] : ' ';
    r.quality = m1 == 'N' ? (m2 == 'D' ? 2 : 0) : QualityFromMode(m1);
    r.satellites = f.Integer(7);
    r.hdop = f.Number(8);
    const char status = f.Char(13, ' ');
    // Only the four known navigation status letters reach the record; anything else becomes a
    // blank.
    r.mode = (status == 'S' || status == 'C' || status == 'U' || status == 'V') ? status : ' ';
  } else {
    r.quality = f.Integer(6);
    r.satellites = f.Integer(7);
    r.hdop = f.Number(8);
  }
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (!f.Expect(2, present && ValidHemispheres(fix.position), "no valid position")) return NoteRefusal(ctx.number, f);
  // Must stay ahead of TakeGpsFix: WriteFixRecords reads a negative satellite count or HDOP as
  // "not given" and would silently keep the old value.
  if (!f.Expect(7, r.satellites >= 0, "negative") || !f.Expect(8, r.hdop >= 0, "negative")) return NoteRefusal(ctx.number, f);
  // A GGA without a usable quality stops here and leaves the records as they were. A GNS of
  // quality 0 may go on, so that its record can show the lost fix.
  if (!gns && (r.quality == 0 || r.quality > 5 || r.quality < 0)) return 0;
  // A Position 1 without a fix must not take over while Position 2 lives.
  const bool noFixText = qualityText.empty() || qualityText[0] == '0';
  if (p1 && noFixText && Counter(kSensorPosition2) >= 0) return 0;
  if (InsVetoes(ctx.channel, kNsrPositionMark)) return 0;

  const std::optional<uint32_t> taken = TakeGpsFix(ctx, fix, p1, p2, r);
  // The record may have been updated even when 0 is returned; the flag only reports a primary fix
  // with a quality.
  return taken && r.quality != 0 ? *taken : 0;
}

// Heading sentences HDT and THS share their handling.
uint32_t HandleHeading(const SentenceContext& ctx, std::initializer_list<int> codes1,
                       std::initializer_list<int> codes2, char wanted) {
  const char talker2 = ctx.talkerSecondLetter;
  // Talker HC is a magnetic compass, whose heading must not pass for a true one. On serial
  // channels only a second letter 'E', as in HE for a north-seeking gyro, is accepted; the IEC 450
  // channel also admits other talkers.
  if (talker2 == 'C') return 0;
  if (talker2 != 'E' && ctx.channel != kIec450Channel) return 0;
  FieldCursor f(ctx.raw);
  if (!f.ExpectPresent({1})) return NoteRefusal(ctx.number, f);
  const double heading = f.Number(1);
  const char following = f.Char(2, ' ');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  const bool h1 = Chosen(kEntryHeading1, ctx, codes1);
  const bool h2 = Chosen(kEntryHeading2, ctx, codes2);
  // The autopilot window's heading instrument shows the heading of the
  // track control entry.
  if (ComesFromEntry(kEntryTrackControl, ctx.channel, ctx.queue) && Within360(heading))
    ShowAutopilotHeading(static_cast<float>(heading));
  // Comes after the autopilot display, because the track control entry need not be a heading
  // entry. The range check follows it, so an odd angle from an unchosen sensor is ignored, not
  // refused.
  if (!h1 && !h2) return 0;
  if (!f.Expect(1, Within360(heading), "not an angle")) return NoteRefusal(ctx.number, f);
  if (InsVetoes(ctx.channel, kNsrHeadingMark)) return 0;
  // Read once, before any counter is renewed, so both decisions below see the same state of
  // heading sensor 1.
  const int32_t c1 = Counter(kSensorHeading1);
  if (h2 && c1 > 0) {
    OwnShipState.secondaryHeading = static_cast<float>(heading);
    SetSensorTimeout(kSensorHeading2, 10);
  }
  // The field after the heading has to confirm it: 'T' (true) for HDT, mode 'A' (autonomous) for
  // THS. When both entries match, entry 1 wins and its counter is renewed.
  if ((h1 || (h2 && c1 < 0)) && following == wanted) {
    StoreOwnHeading(heading, true);
    SetSensorTimeout(h1 ? kSensorHeading1 : kSensorHeading2, 10);
    if (OwnShipSentenceLink.showDockingHeading) OwnShipSentenceLink.showDockingHeading(OwnShipState.heading);
    return kInputHeadingUpdated;
  }
  return 0;
}

}  // namespace

bool InsVetoes(int channel, int markIndex) {
  if (Settings.tc_ap_type != 2 && Settings.tc_ap_type != 3) return false;
  if (NsrStatusInUse.validity < 0) return false;
  // Marks apply only to what arrives through the INS itself. A sensor wired to another port is not
  // vetoed, even while the INS marks the same quantity as failed.
  if (EffectiveInsPort() != channel + 1) return false;
  const char m = NsrStatusInUse.marks[markIndex];
  return m == 'F' || m == 'D';
}

uint32_t HandleGga(const SentenceContext& ctx) { return HandleGgaOrGns(ctx, false); }
uint32_t HandleGns(const SentenceContext& ctx) { return HandleGgaOrGns(ctx, true); }

uint32_t HandleGll(const SentenceContext& ctx) {
  const bool p1 = Chosen(kEntryPosition1, ctx, {kCodeGll});
  const bool p2 = Chosen(kEntryPosition2, ctx, {kCodeGll});
  if (!p1 && !p2) return 0;
  FieldCursor f(ctx.raw);
  GpsFix fix;
  const bool present = ReadPosition(f, 1, fix.position);
  ReadTime(f, 5, fix);
  // A missing status or mode field counts as 'A', so shorter GLL forms without a mode are still
  // accepted.
  const char status = f.Char(6, 'A');
  const char mode = f.Char(7, 'A');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (!f.Expect(1, present && ValidHemispheres(fix.position), "no valid position")) return NoteRefusal(ctx.number, f);
  if (mode != 'A' && mode != 'D') return 0;
  if (InsVetoes(ctx.channel, kNsrPositionMark)) return 0;
  FixRecord r;
  // Status other than 'A' gives quality 0 whatever the mode says; 'A' with mode 'D' gives 2, with
  // mode 'A' it gives 1.
  r.quality = status == 'A' ? (mode == 'D' ? 2 : 1) : 0;
  const std::optional<uint32_t> taken = TakeGpsFix(ctx, fix, p1, p2, r);
  return taken && r.quality != 0 ? *taken : 0;
}

// One RMC can serve up to four entries, position 1 and 2 and COG/SOG 1 and 2, each with its own
// code. The position part runs first because it sets the record quality that StoreCogSog checks.
uint32_t HandleRmc(const SentenceContext& ctx) {
  const bool p1 = Chosen(kEntryPosition1, ctx, {kCodeRmc});
  const bool p2 = Chosen(kEntryPosition2, ctx, {kCodeRmc, kCodeRmc2000});
  const bool k1 = Chosen(kEntryCogSog1, ctx, {kCodeRmcCog});
  const bool k2 = Chosen(kEntryCogSog2, ctx, {kCodeRmcCog, kCodeRmcCog2000});
  if (!p1 && !p2 && !k1 && !k2) return 0;

  FieldCursor f(ctx.raw);
  GpsFix fix;
  ReadTime(f, 1, fix);
  const char status = f.Char(2, 'A');
  const bool present = ReadPosition(f, 3, fix.position);
  const double sog = f.Number(7);
  const double cog = f.Number(8);
  std::string_view date = f.Text(9);
  const char mode = f.Char(12, 'A');
  const char navStatus = f.Char(13, ' ');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (!date.empty()) {
    const bool digits = std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!f.Expect(9, date.size() == 6 && digits, "not a date")) return NoteRefusal(ctx.number, f);
    // The date is taken even from a sentence without a valid fix.
    OwnShipState.sensorDay = (date[0] - '0') * 10 + (date[1] - '0');
    OwnShipState.sensorMonth = (date[2] - '0') * 10 + (date[3] - '0');
    // The date field is ddmmyy with no century; a year field of 24 becomes 2024.
    OwnShipState.sensorYear = 2000 + (date[4] - '0') * 10 + (date[5] - '0');
  }
  // Leaves before the position check, since a receiver without a fix usually sends empty position
  // fields and that is no malformed sentence.
  if (status == 'V') return 0;

  const int quality = QualityFromMode(mode);
  if (!f.Expect(3, present && ValidHemispheres(fix.position), "no valid position")) return NoteRefusal(ctx.number, f);
  if (!f.Expect(7, Within360(sog), "out of range") || !f.Expect(8, Within360(cog), "not an angle")) return NoteRefusal(ctx.number, f);

  uint32_t flags = 0;
  if (p1 || p2) {
    if (InsVetoes(ctx.channel, kNsrPositionMark)) return 0;
    FixRecord r;
    r.quality = quality;
    r.mode = navStatus;
    const std::optional<uint32_t> taken = TakeGpsFix(ctx, fix, p1, p2, r);
    // A refused position ends the sentence, so its COG and SOG are not stored either.
    if (!taken) return 0;
    flags |= *taken;
  }
  // Receivers often leave the course empty at standstill. The presence test keeps such a field
  // from being stored as course 0, due north.
  if (quality != 0 && (k1 || k2) && f.Present(7) && f.Present(8) &&
      !InsVetoes(ctx.channel, kNsrCogSogMark))
    StoreCogSog(k1, k2, cog, sog, 'P', 'P');
  return flags;
}

uint32_t HandleVtg(const SentenceContext& ctx) {
  const bool k1 = Chosen(kEntryCogSog1, ctx, {kCodeVtg});
  const bool k2 = Chosen(kEntryCogSog2, ctx, {kCodeVtg});
  if (!k1 && !k2) return 0;
  FieldCursor f(ctx.raw);
  const double cog = f.Number(1);
  // The magnetic course and the km/h speed are read only for their form: a malformed value there
  // refuses the whole sentence, though neither is used. Other handlers have such reads without a
  // result for the same reason.
  f.Number(3);
  const double sog = f.Number(5);
  const char unit = f.Char(6, ' ');
  f.Number(7);
  const char mode = f.Char(9, 'A');
  if (!f.ok() || !f.ExpectPresent({1, 5})) return NoteRefusal(ctx.number, f);
  // Field 5 is taken as knots and not converted, so its unit letter must be 'N'. A missing mode
  // counts as 'A'.
  if (unit != 'N' || (mode != 'A' && mode != 'D' && mode != 'P')) return 0;
  if (!f.Expect(1, Within360(cog), "not an angle") || !f.Expect(5, Within360(sog), "out of range")) return NoteRefusal(ctx.number, f);
  if (InsVetoes(ctx.channel, kNsrCogSogMark)) return 0;
  StoreCogSog(k1, k2, cog, sog, 'P', 'P');
  return 0;
}

uint32_t HandleOsdOwnShip(const SentenceContext& ctx) {
  bool k1 = Chosen(kEntryCogSog1, ctx, {kCodeOsdCog});
  // Entry 2 is considered only when entry 1 did not match, so one OSD never fills both records.
  bool k2 = !k1 && Chosen(kEntryCogSog2, ctx, {kCodeOsdCog});
  bool h1 = Chosen(kEntryHeading1, ctx, {kCodeOsdHdg});
  bool h2 = !h1 && Chosen(kEntryHeading2, ctx, {kCodeOsdHdg});
  bool ws = Chosen(kEntryWaterSpeed, ctx, {kCodeOsdStw});
  if (!k1 && !k2 && !h1 && !h2 && !ws) return 0;

  FieldCursor f(ctx.raw);
  const double heading = f.Number(1);
  const char headingStatus = f.Char(2, ' ');
  const double course = f.Number(3);
  const char courseRef = f.Char(4, ' ');
  const double speed = f.Number(5);
  const char speedRef = f.Char(6, ' ');
  f.Number(7);
  f.Number(8);
  const char unit = f.Char(9, ' ');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  // The course is required even if only the heading or the water speed is wanted; without it
  // nothing of the sentence is stored.
  if (!f.Expect(3, f.Present(3) && Within360(course), "no course")) return NoteRefusal(ctx.number, f);

  uint32_t flags = 0;
  if ((k1 || k2) && f.Present(5) && !InsVetoes(ctx.channel, kNsrCogSogMark))
    StoreCogSog(k1, k2, course, speed, courseRef, speedRef);
  if ((h1 || h2) && headingStatus == 'A' && f.Present(1) && Within360(heading) &&
      !InsVetoes(ctx.channel, kNsrHeadingMark)) {
    if (h2) {
      OwnShipState.secondaryHeading = static_cast<float>(heading);
      SetSensorTimeout(kSensorHeading2, 10);
    }
    if (h1 || Counter(kSensorHeading1) < 0) {
      // The false leaves headingForConversion alone; in the code here only HDT and THS set it.
      StoreOwnHeading(heading, false);
      SetSensorTimeout(h1 ? kSensorHeading1 : kSensorHeading2, 10);
      flags |= kInputHeadingUpdated;
    }
  }
  // OSD speed counts as speed through water only with reference 'W'; a bottom-tracked or
  // position-derived speed would be the speed over ground.
  if (ws && f.Present(5) && unit == 'N' && speedRef == 'W' && !InsVetoes(ctx.channel, kNsrWaterSpeedMark))
    StoreWaterSpeed(speed, Counter(kSensorWaterSpeed) < 0);
  return flags;
}

uint32_t HandleHdt(const SentenceContext& ctx) {
  // Heading entry 2 accepts one code more than entry 1, so the same HDT can be valid for one entry
  // and ignored for the other.
  return HandleHeading(ctx, {kCodeHdt}, {kCodeHdt, kCodeHdt2000}, 'T');
}

uint32_t HandleThs(const SentenceContext& ctx) { return HandleHeading(ctx, {kCodeThs}, {kCodeThs}, 'A'); }

uint32_t HandleVhw(const SentenceContext& ctx) {
  const bool h1 = Chosen(kEntryHeading1, ctx, {kCodeVhwHdg});
  const bool h2 = Chosen(kEntryHeading2, ctx, {kCodeVhwHdg});
  const bool ws = Chosen(kEntryWaterSpeed, ctx, {kCodeVhwStw});
  if (!h1 && !h2 && !ws) return 0;
  FieldCursor f(ctx.raw);
  const double heading = f.Number(1);
  f.Number(3);
  const double speed = f.Number(5);
  const char unit = f.Char(6, ' ');
  f.Number(7);
  if (!f.ok()) return NoteRefusal(ctx.number, f);

  uint32_t flags = 0;
  // Heading and water speed are vetoed separately, so a doubtful INS heading does not by itself
  // cost the water speed.
  if ((h1 || h2) && f.Present(1) && !InsVetoes(ctx.channel, kNsrHeadingMark)) {
    const bool inRange = Within360(heading);
    if (h2 && inRange) {
      OwnShipState.secondaryHeading = static_cast<float>(heading);
      SetSensorTimeout(kSensorHeading2, 10);
    }
    if (h1 || Counter(kSensorHeading1) < 0) {
      // A heading out of range ends the sentence: its water speed is not
      // taken either.
      if (!inRange) return 0;
      StoreOwnHeading(heading, false);
      if (h1) SetSensorTimeout(kSensorHeading1, 10);
      flags |= kInputHeadingUpdated;
    }
  }
  if (ws && f.Present(5) && unit == 'N' && !InsVetoes(ctx.channel, kNsrWaterSpeedMark))
    StoreWaterSpeed(speed, Counter(kSensorWaterSpeed) < 0);
  return flags;
}

uint32_t HandleVbw(const SentenceContext& ctx) {
  if (!Chosen(kEntryWaterSpeed, ctx, {kCodeVbw})) return 0;
  FieldCursor f(ctx.raw);
  const double waterLong = f.Number(1);
  f.Number(2);
  // Missing status fields default to 'V' (invalid), so a shorter sentence without the stern fields
  // stores nothing for them.
  const char waterStatus = f.Char(3, 'V');
  const double groundLong = f.Number(4);
  const double groundTrans = f.Number(5);
  const char groundStatus = f.Char(6, 'V');
  f.Number(7);
  f.Char(8, 'V');
  const double sternGround = f.Number(9);
  const char sternGroundStatus = f.Char(10, 'V');
  if (!f.ok()) return NoteRefusal(ctx.number, f);

  if (waterStatus == 'A' && f.Present(1) && !InsVetoes(ctx.channel, kNsrWaterSpeedMark))
    StoreWaterSpeed(waterLong, OwnShipState.stwValid == 0);

  // A ground speed count starts at -1 and is armed by the first nonzero
  // value; from then on every value is stored.
  auto store = [](double v, bool present, float& value, int8_t& count) {
    if (!present) return;
    // With the count at -1, the values 0, 0, 1.2, 0 store nothing for the first two, then 1.2,
    // then 0. A log that only ever sends zeros for an axis it does not measure thus never makes
    // that axis look valid.
    if (v != 0 && count == -1) count = 0;
    if (count >= 0) {
      value = static_cast<float>(v);
      count = 10;
    }
  };
  if (groundStatus == 'A') {
    // Each axis has its own count, so a log measuring only the longitudinal speed arms that one
    // alone.
    store(groundLong, f.Present(4), OwnShipState.groundSpeedLong, OwnShipState.groundSpeedLongValid);
    store(groundTrans, f.Present(5), OwnShipState.groundSpeedTrans, OwnShipState.groundSpeedTransValid);
  }
  if (sternGroundStatus == 'A')
    store(sternGround, f.Present(9), OwnShipState.groundSpeedSternTrans,
          OwnShipState.groundSpeedSternTransValid);
  return 0;
}

uint32_t HandleRot(const SentenceContext& ctx) {
  const bool fromH1 = ComesFromEntry(kEntryHeading1, ctx.channel, ctx.queue);
  const bool fromH2 = ComesFromEntry(kEntryHeading2, ctx.channel, ctx.queue);
  if (!(fromH1 || Counter(kSensorHeading1) < 1)) return 0;
  if (!(fromH2 || Counter(kSensorHeading2) < 1)) return 0;
  FieldCursor f(ctx.raw);
  const double rate = f.Number(1);
  const char status = f.Char(2, 'V');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (!f.Present(1) || status != 'A') return 0;
  // The autopilot reports 0 when it has no rate of its own.
  if (rate == 0 && ComesFromEntry(kEntryTrackControl, ctx.channel, ctx.queue)) return 0;
  OwnShipState.rateOfTurn = static_cast<float>(rate);
  OwnShipState.rotValid = 20;
  return 0;
}

uint32_t HandleDpt(const SentenceContext& ctx) {
  if (!Chosen(kEntryDepth, ctx, {kCodeDpt})) return 0;
  FieldCursor f(ctx.raw);
  const double depth = f.Number(1);
  const double offset = f.Number(2);
  if (!f.ok() || !f.ExpectPresent({1})) return NoteRefusal(ctx.number, f);
  SetSensorTimeout(kSensorDepth, 30);
  // The setting is in tenths, like the draught: 5 means 0.5 above the keel. It stays in force
  // unless the sentence carries a negative offset, which in DPT is the distance from transducer to
  // keel.
  double aboveKeel = Settings.boat_transducer * 0.1;
  if (offset < 0) {
    aboveKeel = -offset;
    // With a setting of 5, an offset of -0.6 is tolerated and -0.7 raises the alert; the tiny
    // extra absorbs floating-point rounding at the limit. The sentence's own value is used for the
    // depth in both cases.
    if (AlarmManagerInstance && Settings.boat_transducer > 0 &&
        std::fabs(Settings.boat_transducer * 0.1 - aboveKeel) > 0.1 + 1e-9)
      AlarmManagerInstance->RaiseAlert(1552, 552, "Sounder position mismatch in Setup/Sounder");
  }
  StoreDepth(TransducerDepthBelowSurface(depth, aboveKeel));
  return 0;
}

uint32_t HandleDbt(const SentenceContext& ctx) {
  if (!Chosen(kEntryDepth, ctx, {kCodeDbt})) return 0;
  FieldCursor f(ctx.raw);
  const double feet = f.Number(1);
  const double metres = f.Number(3);
  const double fathoms = f.Number(5);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if ((!f.Present(1) && !f.Present(3) && !f.Present(5))) return 0;
  SetSensorTimeout(kSensorDepth, 30);
  double depth = 0;
  // A zero counts as "not given" and passes the choice on to the next unit: metres 0 and feet 10
  // give 3.048. If every unit is zero, depth 0 is stored as a measured value.
  if (metres != 0)
    depth = metres;
  else if (feet != 0)
    depth = feet * 0.3048;
  else if (fathoms != 0)
    depth = fathoms * 1.8288;
  StoreDepth(TransducerDepthBelowSurface(depth, Settings.boat_transducer * 0.1));
  return 0;
}

uint32_t HandleMtw(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const double t = f.Number(1);
  if (!f.ok() || !f.ExpectPresent({1})) return NoteRefusal(ctx.number, f);
  // No sensor entry is consulted, so with several sources the latest sentence wins.
  OwnShipState.waterTemperature = static_cast<float>(t);
  return 0;
}

uint32_t HandleMwv(const SentenceContext& ctx) {
  if (!ComesFromEntry(kEntryRelWind, ctx.channel, ctx.queue)) return 0;
  FieldCursor f(ctx.raw);
  const double angle = f.Number(1);
  const char reference = f.Char(2, ' ');
  const double speed = f.Number(3);
  const char unit = f.Char(4, ' ');
  const char status = f.Char(5, 'V');
  if (!f.ok() || !f.ExpectPresent({1})) return NoteRefusal(ctx.number, f);
  OwnShipState.windAngle = static_cast<float>(angle);
  if (!Within360(angle) || status != 'A' || !f.Present(3)) return 0;
  // Wind speed is kept in metres per second: 10 knots are stored as 5.144, and 10 km/h as 2.778.
  switch (unit) {
    case 'M': OwnShipState.windSpeed = static_cast<float>(speed); break;
    case 'N': OwnShipState.windSpeed = static_cast<float>(speed * 0.5144); break;
    case 'K': OwnShipState.windSpeed = static_cast<float>(speed * 0.2778); break;
    default: break;  // another unit keeps the previous speed
  }
  // Needs the angle and speed already in OwnShipState, since it is passed only the reference.
  // Anything but 'T' (theoretical) is treated as relative wind.
  ConvertWind(reference != 'T');
  SetSensorTimeout(kSensorWind, 30);
  return 0;
}

uint32_t HandleZda(const SentenceContext& ctx) {
  const bool from1 = ComesFromEntry(kEntryPosition1, ctx.channel, ctx.queue);
  const bool from2 = ComesFromEntry(kEntryPosition2, ctx.channel, ctx.queue);
  // Time follows the position sensors, by source and not by sentence code. Position 2 supplies it
  // only while Position 1's counter is negative, which keeps two clocks from alternating.
  if (!from1 && !(from2 && Counter(kSensorPosition1) < 0)) return 0;
  FieldCursor f(ctx.raw);
  GpsFix fix;
  f.Time(1, fix.hours, fix.minutes, fix.seconds);
  const int32_t day = f.Integer(2);
  const int32_t month = f.Integer(3);
  const int32_t year = f.Integer(4);
  if (!f.ok() || !f.ExpectPresent({1})) return NoteRefusal(ctx.number, f);
  if (!f.Expect(2, day >= 0 && day <= 31, "not a day") || !f.Expect(3, month >= 0 && month <= 12, "not a month") ||
      !f.Expect(4, year >= 0 && year <= 9999, "not a year"))
    return NoteRefusal(ctx.number, f);
  SetSensorTimeout(kSensorTime, 10);
  // Clamping turns a leap second of 60 into 59, and the cast drops fractions, so 59.9 is also 59.
  OwnShipState.utcHour = std::clamp(fix.hours, 0, 23);
  OwnShipState.utcMinute = std::clamp(fix.minutes, 0, 59);
  OwnShipState.utcSecond = std::clamp(static_cast<int32_t>(fix.seconds), 0, 59);
  OwnShipState.sensorDay = day;
  OwnShipState.sensorMonth = month;
  OwnShipState.sensorYear = year;
  return 0;
}

uint32_t HandleDtm(const SentenceContext& ctx) {
  const bool from[2] = {ComesFromEntry(kEntryPosition1, ctx.channel, ctx.queue),
                        ComesFromEntry(kEntryPosition2, ctx.channel, ctx.queue)};
  if (!from[0] && !from[1]) return 0;
  FieldCursor f(ctx.raw);
  const std::string_view datum = f.Text(1);
  const int alertIds[2] = {265, 266};
  const int counters[2] = {kSensorPosition1, kSensorPosition2};
  for (int k = 0; k < 2; ++k) {
    if (!from[k]) continue;
    uint8_t& correct = OwnShipState.datumCorrect[k];
    if (datum == "W84") {
      // Acts on changes only. Repeated W84 sentences find the flag already set and leave the alert
      // alone.
      if (correct == 0) {
        correct = 1;
        if (AlarmManagerInstance) AlarmManagerInstance->ClearAlert(1000 + alertIds[k], alertIds[k]);
      }
    } else if (correct == 1 && Counter(counters[k]) > 0) {
      // Reached only on the first other datum while this position sensor's counter is above 0. The
      // flag then stays 0 until W84 returns, so the alert is raised once and not with every
      // sentence.
      correct = 0;
      if (AlarmManagerInstance) AlarmManagerInstance->RaiseAlert(1000 + alertIds[k], alertIds[k], "");
    }
  }
  return 0;
}

uint32_t HandleRsa(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const double starboard = f.Number(1);
  const char status1 = f.Char(2, 'V');
  const double port = f.Number(3);
  const char status2 = f.Char(4, 'V');
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (status1 == 'A' && f.Present(1)) {
    OwnShipState.rudderAngle = static_cast<float>(starboard);
    OwnShipState.rudderValid = 10;
  }
  // The second rudder is optional: a ship with one rudder leaves this field empty or invalid, and
  // the stored angle stays. Only the first angle has a validity count.
  if (status2 == 'A' && f.Present(3)) OwnShipState.rudderAngle2 = static_cast<float>(port);
  return 0;
}

uint32_t HandleVdr(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const double direction = f.Number(1);
  const char reference = f.Char(2, ' ');
  f.Number(3);
  const double speed = f.Number(5);
  const char unit = f.Char(6, ' ');
  if (!f.ok() || !f.ExpectPresent({1, 5})) return NoteRefusal(ctx.number, f);
  // Only a true direction with a speed in knots is usable, as neither is converted here. Other
  // forms are ignored without a refusal.
  if (reference != 'T' || unit != 'N') return 0;
  OwnShipState.currentSet = direction;
  OwnShipState.currentDrift = speed;
  SetSensorTimeout(kSensorSetAndDrift, 10);
  return 0;
}

uint32_t HandlePkvrc(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  // Read for their form only. All fields are checked before the first store, so a malformed wind
  // value also discards the speed and depth of the same sentence.
  f.Integer(1);
  f.Integer(2);
  const double waterSpeed = f.Number(3);
  const double depth = f.Number(4);
  f.Number(5);
  const double windAngle = f.Number(6);
  const double windSpeed = f.Number(7);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  const Settings_typ& s = Settings;
  // This one sentence can feed several quantities, each enabled by its own entry. The water speed
  // entry needs code 43 and the depth entry code 32, both on this port.
  if (s.sensor[kEntryWaterSpeed].id == kCodePkvrcStw && FromPort(kEntryWaterSpeed, ctx) && f.Present(3))
    StoreWaterSpeed(waterSpeed, OwnShipState.stwValid == 0);
  if (s.sensor[kEntryDepth].id == kCodePkvrcDepth && FromPort(kEntryDepth, ctx) && f.Present(4)) {
    SetSensorTimeout(kSensorDepth, 30);
    // Stored as sent, without the transducer and draught correction that DPT and DBT go through.
    StoreDepth(depth);
    if (FromPort(kEntryRelWind, ctx) && f.Present(6) && f.Present(7)) {
      SetSensorTimeout(kSensorWind, 30);
      OwnShipState.trueWindDirection = static_cast<float>(windAngle);
      OwnShipState.trueWindSpeed = static_cast<float>(windSpeed);
    }
  }
  return 0;
}

}  // namespace kovren
