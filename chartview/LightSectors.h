// The main window's presentation of the chart's lights: which sector holds
// the observer, which lights are lit in the rhythm of their character, the
// white lead sectors, the three lights picked with the mouse, the light at
// the hover point and the offsets of sector limit lines. Pure computations
// over the light records a view delivers (MapView::GetLights).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chartview/DisplayBlink.h"
#include "chartview/MapViewLights.h"

namespace kovren {

// The phase table row of a rhythm class: bit b of the byte at the counter's
// value says whether a light with pattern bit 2^b is lit.
const uint8_t* LightPhaseRow(int rhythmClass);

// A light without sector limits (limit1 == limit2) shows all round.
inline bool IsAllRound(const LightSectorRecord& r) { return r.limit1 == r.limit2; }
// A white sector of at most 20 degrees (also across north).
bool IsLeadSector(const LightSectorRecord& r);
// Whether the light is lit now: always with the active lights off; else
// by its phase row and pattern bit. A light that is not animated (class 9)
// is not switched.
bool LightIsLit(const LightSectorRecord& r, const LightPhaseCounters& phases, bool activeLights);

// The true bearing from the light to the observer in tenths of a degree
// (screen pixels, the view turned by `rotationDeg`).
int ObserverBearingTenths(int observerX, int observerY, int lightX, int lightY, double rotationDeg);
// Whether a bearing lies in the sector running clockwise from limit1 to
// limit2 (limit2 excluded).
bool BearingInSector(int bearingTenths, int limit1, int limit2);

// Sets inSector of every record for the observer's pixel (shown is cleared
// with it); records at the observer's pixel, and an observer at (0, 0),
// keep their state. True when a lead sector changed while `leadTest`.
bool UpdateSectors(LightSectorRecord* records, int count, int observerX, int observerY, double rotationDeg,
                   bool leadTest);

// The side offsets of limit lines by screen direction (22.5 degree steps).
inline constexpr int kLimitDx[17] = {2, 2, 2, 0, 0, 0, -1, -2, -2, -2, -2, 0, 0, 0, 1, 2, 2};
inline constexpr int kLimitDy[17] = {0, 0, 1, 2, 2, 2, 2, 0, 0, 0, -1, -2, -2, -2, -2, 0, 0};
// The table index of a limit line's screen direction, folded into 0..16
// whatever the view's rotation.
int LimitOffsetIndex(int limitTenths, double rotationDeg);

// One light picked with the mouse.
struct TSelectedLight {
  bool on = false;
  uint8_t mode = 0;  // 0 left click: white sectors; 1 right click: all sectors
  int32_t height = 0;
  GeoPoint position;
  int32_t x = 0, y = 0;
  std::array<LightSectorRecord, 20> entries{};  // `state2` marks an entry in use
};
extern std::array<TSelectedLight, 3> SelectedLights;

// A click at a chart pixel (mode 0 left, 1 right): picks, changes or drops
// the light there. False when nothing was hit (or at a band above 13).
bool ClickLight(std::array<TSelectedLight, 3>& slots, const LightSectorRecord* records, int count, int mode, int x,
                int y, int scaleBandIndex);

// The light at the hover point: the narrowest sector holding the observer,
// an all-round light only when no such sector is near. -1 for none;
// *second the one before it.
int ChooseHoverLight(const LightSectorRecord* records, int count, int hoverX, int hoverY, int* second);

// The range circle of a picked light, pixels.
int RangeCircleRadius(double pixelsPerNm, int heightTenths, int connHeight);

}  // namespace kovren
