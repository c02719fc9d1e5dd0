#include "mainwindow/TForm1.h"

#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"

namespace kovren {

namespace {
bool ValidIndex(int i) { return i >= 0 && i < kPositionSourceCount; }
}  // namespace

void TForm1::SetOwnPosition(GeoPoint point, int seededFrom) {
  PosSource_typ& dr = PositionSources[2];
  dr.frozen = dr.lastPos == point ? 1 : 0;
  dr.lastPos = point;
  dr.pos = point;
  if (OwnShipState.headingValid > 0) {
    dr.cog = OwnShipState.heading;
    dr.cogMark = 'D';
  } else {
    dr.cog = OwnShipState.ownCog;
    dr.cogMark = 'X';
  }
  if (OwnShipState.stwValid > 0) {
    dr.sog = OwnShipState.speedThroughWater;
    dr.sogMark = 'D';
  } else {
    dr.sog = OwnShipState.ownSog;
    dr.sogMark = 'X';
  }
  dr.seededFrom = seededFrom;
}

void TForm1::SelectPositionSources(int primary, int secondary) {
  OwnShip_typ& o = OwnShipState;
  if (ValidIndex(primary)) {
    const PosSource_typ& r = PositionSources[primary];
    o.ownLon = nrm2deg(r.pos.x);
    o.ownLat = nrm2deg(r.pos.y);
    o.ownFixQuality = r.fixQuality;
    o.ownFixWord = r.fixWord;
    o.ownFixByte2 = r.fixByte2;
    o.ownFixValue = static_cast<float>(r.fixValue);
    positionUnchanged = r.frozen;
    o.ownModeChar = r.modeChar;
    o.ownSourceIndex = primary;
  } else if (primary == -1) {
    o.ownLon = 0;
    o.ownLat = 0;
    o.ownFixQuality = 0;
    o.ownFixWord = 0;
    o.ownModeChar = ' ';
    o.ownSourceIndex = -1;
  }
  if (ValidIndex(secondary)) {
    const PosSource_typ& r = PositionSources[secondary];
    o.ownSecondaryLon = nrm2deg(r.pos.x);
    o.ownSecondaryLat = nrm2deg(r.pos.y);
    o.ownSecondarySourceIndex = secondary;
  } else if (secondary == -1) {
    o.ownSecondaryLon = 0;
    o.ownSecondaryLat = 0;
    o.ownSecondarySourceIndex = -1;
  }
}

void TForm1::SelectCourseSpeedSources(int primary, int secondary) {
  OwnShip_typ& o = OwnShipState;
  if (ValidIndex(primary)) {
    const PosSource_typ& r = PositionSources[primary];
    if (r.cog < 360.0f) {
      o.ownCog = r.cog;
      o.ownCogMark = r.cogMark;
    }
    if (r.sog < 102.3f) {
      o.ownSog = r.sog;
      o.ownSogMark = r.sogMark;
    }
  }
  if (ValidIndex(secondary)) {
    const PosSource_typ& r = PositionSources[secondary];
    if (r.cog < 360.0f) o.ownSecondaryCog = r.cog;
    if (r.sog < 102.3f) o.ownSecondarySog = r.sog;
  } else if (secondary == -1) {
    o.ownSecondaryCog = 0;
    o.ownSecondarySog = 0;
  }
  if (o.ownCog < 0 || o.ownCog > 360) o.ownCog = 0;
  if (o.ownSecondaryCog < 0 || o.ownSecondaryCog > 360) o.ownSecondaryCog = 0;
  o.DisplayHeading = o.headingValid != 0 ? o.heading : o.ownCog;
}

OwnShipSourceChoice TForm1::ChooseOwnShipSources(int positionMode, int32_t c1, int32_t c2,
                                                 int32_t k1, int32_t k2) {
  OwnShipSourceChoice ch;
  if (positionMode >= 2) {
    // Dead reckoning: the sensors only need to have been heard once.
    ch.positionPrimary = 2;
    ch.positionSecondary = c1 >= 0 ? 0 : (c2 >= 0 ? 1 : -1);
    ch.courseSpeedPrimary = 2;
    ch.courseSpeedSecondary = k1 >= 0 ? 0 : (k2 >= 0 ? 1 : -1);
    return ch;
  }
  // Sensor modes: the preferred sensor and then the other, while alive.
  const bool second = positionMode == 1;
  const int32_t prefC = second ? c2 : c1, otherC = second ? c1 : c2;
  const int32_t prefK = second ? k2 : k1, otherK = second ? k1 : k2;
  const int pref = second ? 1 : 0, other = second ? 0 : 1;
  if (prefC >= 1) {
    ch.positionPrimary = pref;
    ch.positionSecondary = otherC >= 1 ? other : -1;
    ch.seedFrom = pref;
  } else if (otherC >= 1) {
    ch.positionPrimary = other;
    ch.seedFrom = other;
  } else {
    ch.positionPrimary = 2;
  }
  if (prefK >= 1) {
    ch.courseSpeedPrimary = pref;
    ch.courseSpeedSecondary = otherK >= 1 ? other : -1;
  } else if (otherK >= 1) {
    ch.courseSpeedPrimary = other;
  } else {
    ch.courseSpeedPrimary = 2;
  }
  return ch;
}

void TForm1::UpdateOwnShipSources() {
  OwnShip_typ& o = OwnShipState;
  if (o.ownLat >= 90.0) return;
  if (ReplayMode) {
    o.ownSourceIndex = 0;
    o.ownSecondarySourceIndex = -1;
    return;
  }
  const int32_t* t = o.sensorTimeouts;
  const OwnShipSourceChoice ch = ChooseOwnShipSources(o.positionMode, t[kSensorPosition1], t[kSensorPosition2],
                                                      t[kSensorCogSog1], t[kSensorCogSog2]);
  SelectCourseSpeedSources(ch.courseSpeedPrimary, ch.courseSpeedSecondary);
  if (o.positionMode < 2 && ch.seedFrom >= 0) SetOwnPosition(PositionSources[ch.seedFrom].pos, ch.seedFrom);
  SelectPositionSources(ch.positionPrimary, ch.positionSecondary);
  // The operator's manual position offset, while the Setup tab's offset
  // panel shows: closing the panel puts the ship back on its sensors.
  if (OffsetPanel && OffsetPanel->Visible) {
    o.ownLat += latitudeOffset;
    o.ownLon += longitudeOffset;
  }
}

}  // namespace kovren
