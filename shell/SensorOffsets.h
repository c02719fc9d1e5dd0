// Offsets of the ship's sensors from its reference antenna, the hull
// outline for drawing the own ship at true scale, and the screen area the
// next repaint must cover.
//
// A polar offset is a distance (NM) and a direction (radians, clockwise from
// the ship's head: atan2(to starboard, ahead)) that the position handling
// and the own-ship drawing turn with the current heading. For a point P and
// the reference antenna R (metres from the bow b and to starboard s) the
// vector is, unless stated otherwise, x = Rb - Pb (how far P lies ahead of
// R) and y = Ps - Rs.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "shell/GlobalTables.h"

namespace kovren {

struct PolarOffset_typ {
  float distanceNm = 0;
  float directionRad = 0;
};

struct HullPoint_typ {
  double distanceNm = 0;
  double directionRad = 0;
};

// Results of ComputeSensorOffsets (the antenna offsets of the three
// position sources go into PositionSources[i].antennaDistance/antennaAngle).
struct ShipOffsets_typ {
  PolarOffset_typ primarySource;    // copy of the chosen primary source's offset
  PolarOffset_typ secondarySource;  // the same of the secondary source
  PolarOffset_typ anchor;           // anchor_bow, anchor_stbd
  PolarOffset_typ depth;            // dpt_bow on the centre line
  PolarOffset_typ radarInUse;       // the radar antenna in use
  PolarOffset_typ radarOther;       // the other radar antenna
  PolarOffset_typ midship;          // x = Rb - boat_length / 2, y = Rs
  // Bow, starboard shoulder, starboard stern corner, port stern corner,
  // port shoulder (the shoulders one ship's width aft of the bow).
  HullPoint_typ hull[5];
  int referenceAntenna = 0;         // 1, 2, or 0 for the conning position
};

extern ShipOffsets_typ ShipOffsets;

// Recomputes every offset from the ship data of `Settings`, the position
// sources chosen in OwnShipState (ownSourceIndex, ownSecondarySourceIndex)
// and the source the dead-reckoning record is based on
// (PositionSources[2].seededFrom). `radarInUse` is 1 or 2.
void ComputeSensorOffsets(int radarInUse = 1);

// The rectangle the next repaint covers.
struct RedrawRect_typ {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;  // holds a rectangle
};
extern RedrawRect_typ RedrawRect;

// Takes the rectangle when none is held, else the union of both kept
// within the screen (left and top not below 0, right and bottom not beyond
// the screen's width and height as the start-up found them, ScreenWidth and
// ScreenHeight of shell/StartupState.h; not cut while those are 0). The
// main window's repaint uses the rectangle and then clears `valid`.
void AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace kovren
