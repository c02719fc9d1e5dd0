#include "shell/SensorOffsets.h"

#include <algorithm>
#include <cmath>

#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {

ShipOffsets_typ ShipOffsets;
RedrawRect_typ RedrawRect;

namespace {

constexpr double kNmPerMetre = 1.0 / 1852.0;

PolarOffset_typ Polar(double x, double y) {
  PolarOffset_typ o;
  o.distanceNm = static_cast<float>(std::hypot(x, y) * kNmPerMetre);
  o.directionRad = (x == 0 && y == 0) ? 0.0f : static_cast<float>(std::atan2(y, x));
  return o;
}

HullPoint_typ Hull(double ahead, double starboard) {
  HullPoint_typ h;
  h.distanceNm = std::hypot(ahead, starboard) * kNmPerMetre;
  h.directionRad = (ahead == 0 && starboard == 0) ? 0.0 : std::atan2(starboard, ahead);
  return h;
}

void Store(PosSource_typ& source, const PolarOffset_typ& o) {
  source.antennaDistance = o.distanceNm;
  source.antennaAngle = o.directionRad;
}

PolarOffset_typ SourceOffset(int index) {
  if (index < 0 || index >= kPositionSourceCount) return {};
  return PolarOffset_typ{PositionSources[index].antennaDistance, PositionSources[index].antennaAngle};
}

// The antenna (1 or 2) a source index stands for, 0 for none.
int AntennaOfSource(int index) {
  if (index == 0 || index == 1) return index + 1;
  if (index == 2) {
    const int base = PositionSources[2].seededFrom;
    if (base == 0 || base == 1) return base + 1;
  }
  return 0;
}

}  // namespace

void ComputeSensorOffsets(int radarInUse) {
  const Settings_typ& s = Settings;
  ShipOffsets_typ& out = ShipOffsets;

  // Antennas against the conning position (x counted aft).
  const PolarOffset_typ antenna1 = Polar(s.gps_bow1 - s.conn_bow, s.gps_stbd1 - s.conn_stbd);
  const PolarOffset_typ antenna2 = Polar(s.gps_bow2 - s.conn_bow, s.gps_stbd2 - s.conn_stbd);
  Store(PositionSources[0], antenna1);
  Store(PositionSources[1], antenna2);
  const int base = PositionSources[2].seededFrom;
  Store(PositionSources[2], base == 0 ? antenna1 : base == 1 ? antenna2 : PolarOffset_typ{});

  out.primarySource = SourceOffset(OwnShipState.ownSourceIndex);
  out.secondarySource = SourceOffset(OwnShipState.ownSecondarySourceIndex);

  out.referenceAntenna = AntennaOfSource(OwnShipState.ownSourceIndex);
  double rb = s.conn_bow, rs = s.conn_stbd;
  if (out.referenceAntenna == 1) {
    rb = s.gps_bow1;
    rs = s.gps_stbd1;
  } else if (out.referenceAntenna == 2) {
    rb = s.gps_bow2;
    rs = s.gps_stbd2;
  }
  auto fromReference = [&](double pb, double ps) { return Polar(rb - pb, ps - rs); };

  out.anchor = fromReference(s.anchor_bow, s.anchor_stbd);
  out.depth = fromReference(s.dpt_bow, 0);
  const bool second = radarInUse == 2;
  out.radarInUse = second ? fromReference(s.radar_bow2, s.radar_stbd2)
                          : fromReference(s.radar_bow1, s.radar_stbd1);
  out.radarOther = second ? fromReference(s.radar_bow1, s.radar_stbd1)
                          : fromReference(s.radar_bow2, s.radar_stbd2);
  out.midship = Polar(rb - s.boat_length / 2, rs);

  const double length = s.boat_length, width = s.boat_width;
  out.hull[0] = Hull(rb, -rs);
  out.hull[1] = Hull(rb - width, width / 2 - rs);
  out.hull[2] = Hull(-(length - rb), width / 2 - rs);
  out.hull[3] = Hull(-(length - rb), -(rs + width / 2));
  out.hull[4] = Hull(rb - width, -(rs + width / 2));
}

void AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RedrawRect_typ& r = RedrawRect;
  if (!r.valid) {
    r = RedrawRect_typ{left, top, right, bottom, true};
    return;
  }
  r.left = std::max(std::min(r.left, left), 0);
  r.top = std::max(std::min(r.top, top), 0);
  r.right = std::max(r.right, right);
  r.bottom = std::max(r.bottom, bottom);
  if (ScreenWidth > 0) r.right = std::min(r.right, ScreenWidth);
  if (ScreenHeight > 0) r.bottom = std::min(r.bottom, ScreenHeight);
}

}  // namespace kovren
