#include "sensors/RadarSentences.h"

#include "sensors/FieldParsers.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/FieldCursor.h"
#include "sensors/SensorSupervision.h"
#include "targets/table/TargetInputHooks.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"

namespace kovren {

using namespace parsers;

namespace {

constexpr int kCodeTtm = 9;
constexpr int kCodeTtd = kSensorChoiceTtd;
constexpr int kRadar1SecondChannel = 16;  // network buffer 5
constexpr int kRadar2SecondChannel = 17;  // network buffer 6
constexpr int kRadarLifeSeconds = 10;
constexpr int kCursorFresh = 20;
// The chart orientation choice that follows radar 2.
constexpr int kOrientationRadar2 = 4;

int EntryOfRadar(int radar) { return radar == 0 ? kEntryRadarTargets1 : kEntryRadarTargets2; }
int CodeOfRadar(int radar) { return Settings.sensor[EntryOfRadar(radar)].id; }

// "E or dec+": empty, or digits with at most one point.
bool EmptyOrDecPlus(std::string_view f) { return f.empty() || IsDecimalNoSign(f); }

}  // namespace

RadarInput FindRadarInput(const SentenceContext& ctx, bool needTtdCode) {
  struct Row {
    bool matches;
    int radar, base, type;
  };
  const Row rows[] = {
      {ComesFromEntry(kEntryRadarTargets1, ctx.channel, ctx.queue), 0, 1000, kSensorRadarTargets1},
      {ComesFromEntry(kEntryRadarTargets2, ctx.channel, ctx.queue), 1, 3000, kSensorRadarTargets2},
      {ctx.channel == kRadar1SecondChannel, 0, 2000, kSensorRadarTargets1},
      {ctx.channel == kRadar2SecondChannel, 1, 4000, kSensorRadarTargets2},
  };
  for (const Row& r : rows) {
    if (!r.matches) continue;
    if (needTtdCode && CodeOfRadar(r.radar) != kCodeTtd) continue;
    return RadarInput{r.radar, r.base, r.type};
  }
  return RadarInput{};
}

uint32_t HandleTtm(const SentenceContext& ctx) {
  const RadarInput in = FindRadarInput(ctx, false);
  if (in.radar < 0) return 0;
  if (CodeOfRadar(in.radar) == kCodeTtm) SetSensorTimeout(in.supervisionType, kRadarLifeSeconds);
  return static_cast<uint32_t>(ParseTtmSentence(in.radar, in.base, ctx.raw));
}

uint32_t HandleTtd(const SentenceContext& ctx) {
  const RadarInput in = FindRadarInput(ctx, true);
  if (in.radar < 0) return 0;
  SetSensorTimeout(in.supervisionType, kRadarLifeSeconds);
  // Target ranges and bearings are measured from the own ship: without an
  // own position they cannot be placed.
  if (OwnShipState.ownSourceIndex < 0) return 0;
  return static_cast<uint32_t>(ParseTtdSentence(in.radar, in.base, ctx.raw));
}

uint32_t HandleTlb(const SentenceContext& ctx) {
  const RadarInput in = FindRadarInput(ctx, true);
  if (in.radar < 0) return 0;
  return static_cast<uint32_t>(ParseTlbSentence(in.radar, in.base, ctx.raw));
}

uint32_t HandleOsdRadar(const SentenceContext& ctx) {
  // The first matching input, whatever its entry chooses.
  const RadarInput in = FindRadarInput(ctx, false);
  if (in.radar < 0) return 0;
  SetSensorTimeout(in.supervisionType, kRadarLifeSeconds);
  ParseOsdSentence(in.radar, ctx.raw);
  return 0;
}

uint32_t HandleRsd(const SentenceContext& ctx) {
  const bool cursor1 = ComesFromEntry(kEntryRadarCursor1, ctx.channel, ctx.queue) ||
                       ctx.channel == kRadar1SecondChannel;
  const bool cursor2 = ComesFromEntry(kEntryRadarCursor2, ctx.channel, ctx.queue) ||
                       ctx.channel == kRadar2SecondChannel;
  if (!cursor1 && !cursor2) return 0;
  if (cursor1) SetSensorTimeout(kSensorRadarCursor1, 10);
  if (cursor2) SetSensorTimeout(kSensorRadarCursor2, 10);

  // Fields: 1 origin 1 range, 2 origin 1 bearing, 3 VRM 1, 4 EBL 1, 5 origin
  // 2 range, 6 origin 2 bearing, 7 VRM 2, 8 EBL 2, 9 cursor range, 10 cursor
  // bearing, 11 the radar's heading, 12 range units, 13 display rotation.
  FieldCursor f(ctx.raw);
  if (f.Count() < 14) return 0;
  for (int i : {1, 3, 5, 7, 9, 11})
    if (!EmptyOrDecPlus(f.Text(i))) return 0;
  for (int i : {2, 4, 6, 8, 10})
    if (!IsAngle(f.Text(i))) return 0;
  // The cursor's range is kept in hundredths of a mile in an int32_t.
  for (int i : {3, 9})
    if (!WholePartWithin(DecimalValue(f.Text(i)) * 100, 0, INT32_MAX)) return 0;
  // A bearing from an origin or of the cursor comes with its range.
  for (int i : {1, 5, 9})
    if (f.Present(i) != f.Present(i + 1)) return 0;
  bool anyRange = false;
  for (int i : {1, 3, 5, 7, 9, 11}) anyRange = anyRange || f.Present(i);
  if (anyRange ? !IsOneOf(f.Text(12), "KNS") : !(f.Text(12).empty() || IsOneOf(f.Text(12), "KNS")))
    return 0;
  if (!(f.Text(13).empty() || IsOneOf(f.Text(13), "CHN"))) return 0;

  const double vrm1 = DecimalValue(f.Text(3));
  const double ebl1 = DecimalValue(f.Text(4));
  const double cursorRange = DecimalValue(f.Text(9));
  const double cursorBearing = DecimalValue(f.Text(10));
  const float radarHeading = static_cast<float>(DecimalValue(f.Text(11)));
  const char rotation = f.Present(13) ? f.Text(13)[0] : 0;

  RadarCursor_typ& c = RadarCursorState;
  const bool cursorRadar2 = Settings.radar_cursor2 != 0;
  if ((cursorRadar2 && cursor2) || (!cursorRadar2 && cursor1)) {
    double range = vrm1, bearing = ebl1;
    if (cursorRange != 0 || cursorBearing != 0) {
      range = cursorRange;
      bearing = cursorBearing;
    }
    c.rangeHundredthsNm = static_cast<int32_t>(range * 100);
    if ((cursor1 && !Arpa1ButtonDown()) || (cursor2 && !Arpa2ButtonDown())) c.rangeHundredthsNm = 0;
    if (Settings.force_rsd_relative_cursor || (!Settings.true_radar && rotation == 'H')) {
      bearing += OwnShipState.headingForConversion + 0.0001;
      if (bearing > 360) bearing -= 360;
    }
    c.bearingDeg = static_cast<float>(bearing);
    c.fresh = kCursorFresh;
  }

  // The heading and rotation of the radar the chart orientation follows.
  const bool followsRadar2 = ChartOrientationIndex() == kOrientationRadar2;
  const bool takeOrientation = cursor1 != cursor2 && (followsRadar2 ? cursor2 : cursor1);
  if (!takeOrientation) return 0;
  // Field 11 is the radar's range scale; it also serves as the heading
  // above, as the radar installations this input was made for send it.
  const float rangeScale = radarHeading > 0 ? radarHeading : 1.0f;
  if (rangeScale != RadarRangeScale) {
    RadarRangeScale = rangeScale;
    RadarRangeChanged = true;
  }
  bool changed = false;
  if (radarHeading != c.radarHeadingDeg) {
    c.radarHeadingDeg = radarHeading;
    changed = true;
  }
  if (rotation != 0 && rotation != c.rotation) {
    c.rotation = rotation;
    if (rotation == 'C') c.courseUpHeadingDeg = OwnShipState.headingForConversion;
    changed = true;
  }
  if (changed) {
    RadarOrientationChanged = true;
    if (FollowsRadarOrientation()) ViewUpdateRequested = true;
  }
  return 0;
}

}  // namespace kovren
