#include "mainwindow/DrawingBasics.h"
#include "mainwindow/MainTick.h"

#include <cmath>
#include <cstdio>

#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/SettingsBlock.h"
#include "targets/table/TargetTable.h"

namespace kovren {

NetworkDropLog NetworkInputDrops;
OwnShipPlacement ShipPlacement;

namespace {

// Display lead of the antenna positions, hours of the ship's run.
constexpr double kLeadHours = 1.0 / 7200.0;           // 0.5 s
constexpr double kRepeatedLeadHours = 1.0 / 2400.0;   // 1.5 s
constexpr float kLeadMinSpeed = 1.0f;                 // knots
// A target is led on from its last report for at most this long.
constexpr int kTargetLeadSeconds = 12;
constexpr float kNoValue = 1023.0f;

GeoPoint Moved(const GeoPoint& p, double bearingRad, double distanceNm) {
  if (distanceNm == 0) return p;
  return DirPosComputation(p, bearingRad, distanceNm);
}

}  // namespace

bool OwnShipCadence::Tick(bool newSensorData, double ownLat) {
  if (countdown_ > kFloor) --countdown_;
  if (ownLat >= 90.0) return false;
  if (!((newSensorData && countdown_ <= 0) || countdown_ < kOverdue)) return false;
  countdown_ = kPeriod;
  return true;
}

NetworkPollResult PollNetworkInput(int bufferCount, const std::function<bool(int)>& read,
                                   const std::function<uint64_t(int)>& unread,
                                   const std::function<void(int)>& empty) {
  NetworkPollResult r;
  int budget = 0;
  for (int n = 0; n < bufferCount; ++n) {
    bool more = read(n);
    ++r.reads;
    while (more && budget < kNetworkReadBudget) {
      ++budget;
      more = read(n);
      ++r.reads;
    }
    if (const uint64_t left = unread(n); left > 0) {
      r.droppedChars += left;
      ++r.droppedBuffers;
    }
    empty(n);
  }
  return r;
}

bool NetworkDropLog::Note(const NetworkPollResult& r) {
  if (ticksSinceLine < kDropLogTicks) ++ticksSinceLine;
  if (r.droppedChars == 0) return false;
  totalChars += r.droppedChars;
  ++totalTicks;
  unloggedChars += r.droppedChars;
  return ticksSinceLine >= kDropLogTicks;
}

void PlaceOwnShip(bool lead) {
  const OwnShip_typ& o = OwnShipState;
  OwnShipPlacement& s = ShipPlacement;
  const GeoPoint p1{deg2nrm(o.ownLon), deg2nrm(o.ownLat)};
  const GeoPoint p2 = o.ownSecondarySourceIndex < 0 ? p1 : GeoPoint{deg2nrm(o.ownSecondaryLon), deg2nrm(o.ownSecondaryLat)};
  const double heading = Rad(o.DisplayHeading);
  const double run = o.ownSog > kLeadMinSpeed ? o.ownSog * (lead ? kRepeatedLeadHours : kLeadHours) : 0;
  s.antenna[0] = Moved(p1, heading, run);
  s.antenna[1] = Moved(p2, heading, run);
  if (o.ownLat != 0) {
    const auto reference = [&](const GeoPoint& antenna, int source, GeoPoint& out) {
      if (source < 0 || source > 2) return;
      const PosSource_typ& r = PositionSources[source];
      out = Moved(antenna, heading - r.antennaAngle, r.antennaDistance);
    };
    reference(s.antenna[0], o.ownSourceIndex, OwnShipPoint);
    reference(s.antenna[1], o.ownSecondarySourceIndex, s.secondaryShipPoint);
  } else {
    s.antenna[0] = OwnShipPoint;
  }
  const PolarOffset_typ offsets[4] = {ShipOffsets.depth, ShipOffsets.radarInUse, ShipOffsets.radarOther,
                                      ShipOffsets.anchor};
  for (int k = 0; k < 4; ++k)
    s.sensorPoints[k] = Moved(s.antenna[0], heading + offsets[k].directionRad, offsets[k].distanceNm);
  // The radar antennas that the radars' target ranges and bearings are
  // measured from: the one in use and the other (the target table picks
  // one by the target's radar and the antenna assignment). Without them a
  // radar target would be placed from 0 N 0 E.
  OwnShipState.radarAntenna1 = s.sensorPoints[1];
  OwnShipState.radarAntenna2 = s.sensorPoints[2];
}

void ExtrapolateTargets(bool replay, double replayHours) {
  for (int i = 0; i < kTargetSlotCount; ++i) {
    Arpa_typ& t = TargetTable[i];
    if (!(t.sog < kNoValue && t.cog < kNoValue)) continue;
    if (replay)
      t.pos = Moved(t.pos, Rad(t.cog), t.sog * replayHours);
    else if (t.ageSeconds <= kTargetLeadSeconds)
      t.pos = Moved(t.lastPos, Rad(t.cog), t.ageSeconds * t.sog / 3600.0);
  }
}

void AgeLinesOfPosition(int calculatorLine) {
  const OwnShip_typ& o = OwnShipState;
  for (int j = 0; j < 6; ++j) {
    if (LopPointsA[j].y == 0 || LopPointsB[j].y == 0 || j == calculatorLine) continue;
    const int32_t age = ++LopAges[j];
    const double run = o.ownSog * age / 3600.0;
    LopPointsA[6 + j] = Moved(LopPointsA[j], Rad(o.ownCog), run);
    LopPointsB[6 + j] = Moved(LopPointsB[j], Rad(o.ownCog), run);
    if (age > kLopMaxAgeSeconds) LopPointsA[j].y = LopPointsB[j].y = 0;
  }
}

int ScaleLevelForScale(double scale) {
  constexpr int kHighestStartLevel = 18;
  int level = 0;
  while (level < kHighestStartLevel && ScaleLevelTable[level] < scale) ++level;
  return level;
}

int SceneScaleLevel(uint32_t scale) {
  constexpr int kLevels = 20;
  for (int j = 0; j < kLevels; ++j)
    if (scale <= ScaleLevelTable[j]) return j;
  return kLevels;
}

std::string FormatDepthLabel(float depth, int freshness) {
  constexpr float kWholeMetresFrom = 100.0f;
  if (freshness == 0) return "---";
  char text[32];
  std::snprintf(text, sizeof text, depth < kWholeMetresFrom ? "%.1f" : "%.0f", depth);
  return text;
}

void DriftEstimate::Update(double heading, double waterSpeed, double course, double groundSpeed) {
  const double cosA = std::cos(std::fabs(heading - course) * M_PI / 180.0);
  const double d2 = waterSpeed * waterSpeed + groundSpeed * groundSpeed - 2 * waterSpeed * groundSpeed * cosA;
  const double d = d2 > 0 ? std::sqrt(d2) : 0.0;
  if (d == 0 || groundSpeed == 0 || cosA == 1) {
    speed = 0;
    direction = 0;
    return;
  }
  const double x = (d * d + groundSpeed * groundSpeed - waterSpeed * waterSpeed) / (2 * d * groundSpeed);
  double delta = course - heading;
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  if (x > -1 && x < 1) {
    const double angle = std::acos(x) * 180.0 / M_PI;
    direction = delta >= 0 ? course + angle : course - angle;
  }
  if (direction >= 360) direction -= 360;
  if (direction < 0) direction += 360;
  double sum = d;
  for (int k = kSamples - 1; k > 0; --k) {
    samples[k] = samples[k - 1];
    sum += samples[k];
  }
  samples[0] = d;
  speed = sum / kSamples;
}

int32_t ClampPastTrackIndex(int32_t index) { return index >= 0 && index < kPastTrackPoints ? index : 0; }

GeoPoint PastTrackStartPosition(int32_t clampedIndex) {
  return SettingsBlock.pastTrack[clampedIndex > 0 ? clampedIndex - 1 : 0].pos;
}

}  // namespace kovren
