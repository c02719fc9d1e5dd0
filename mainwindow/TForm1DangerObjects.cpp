// The user danger-object check: the look-ahead zone in front of the own
// ship (half the anti-grounding sector's width to each side, as far as the
// ship runs in the look-ahead time) against the user database's red lines,
// zones and fields. A crossing raises alert 267 "Danger OBJ", none clears it.
#include <algorithm>

#include "alerts/AlarmManager.h"
#include "mainwindow/TForm1.h"
#include "platform/zeza/Geodesy.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/GlobalTables.h"

namespace kovren {

namespace {

constexpr int kDangerObjectAlert = 267;
constexpr int kDangerObjectInstance = 1267;

GeoPoint Ahead(const GeoPoint& from, double bearingDeg, double distanceNm) {
  return DirPosComputation(from, deg2rad(bearingDeg), distanceNm);
}

}  // namespace

void TForm1::CheckUserDangerObjects() {
  if (!AlarmManagerInstance || !DbObj) return;
  const double cog = OwnShipState.ownCog;
  const double reach = std::max(lookAheadSeconds, 0) * OwnShipState.ownSog / 3600.0;
  const GeoPoint own = OwnShipPoint;
  // The zone's corners P0, P1, P2, P3 as the movement's A, C, B, D.
  WatchSegment zone;
  zone.a = Ahead(own, cog - 90, sectorHalfWidth);
  zone.c = Ahead(zone.a, cog, reach);
  zone.d = Ahead(own, cog + 90, sectorHalfWidth);
  zone.b = Ahead(zone.d, cog, reach);
  if (DbObj->SegmentCrossesUserObject(zone, true) == 1)
    AlarmManagerInstance->RaiseAlert(kDangerObjectInstance, kDangerObjectAlert, "Mariners danger object");
  else
    AlarmManagerInstance->ClearAlert(kDangerObjectInstance, kDangerObjectAlert);
}

}  // namespace kovren
