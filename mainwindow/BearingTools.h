// The navigator's bearing and range tools on the main chart: the bearing
// tool (from own ship or a fixed point to the cursor, a stored end or a
// typed bearing and range) with its range ring, the two electronic bearing
// lines (EBL) and the two variable range markers (VRM), each from own ship
// or a floating origin, and the bearing line reported by a sensor (shown
// 10 s after its sentence), the camera's aim line and field of view, and
// the measuring line of the route generator's restriction line being
// picked. Layers 3, 6 to 10 and 15 of the overlay pass.
//
// DrawRangeRing draws a range circle: 72 segments 5 degrees apart for a
// centre in the view, else only the visible sector (at least 9 segments).
//
// Threads: main thread only (inside the overlay pass and the 1 s tick).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// The tools' state, set by the bearing panel, the EBL/VRM controls, the
// operator panel and the chart mouse handlers.
struct BearingTools_typ {
  bool bearingButton = false;  // the bearing tool is on
  bool fromPoint = false;      // it starts at anchorGeo instead of own ship
  bool endFixed = false;       // its far end is fixed (own ship from a point, else endGeo)
  bool relative = false;       // the typed bearing is relative to the heading
  GeoPoint anchorGeo;
  POINT anchorPixel{0, 0};
  GeoPoint endGeo;
  POINT endPixel{0, 0};
  GeoPoint cursorGeo;
  // The bearing panel: shown, and its bearing (degrees) and range (NM).
  bool panelShown = false;
  float panelBearing = 0, panelRange = 0;
  // The cross panel beside the tool's start and its typed number.
  bool crossPanelShown = false;
  std::string crossText;
  // Where the cross panel goes beside the tool's start (left, top), set by
  // each chart picture: right of and above the start in the side toolbar
  // layout, left of and below it otherwise.
  POINT crossPanelPlace{0, 0};
  bool calculatorShown = false;
  // EBL 1 and 2, VRM 1 and 2.
  bool eblShown[2] = {false, false};
  bool eblFloats[2] = {false, false};
  POINT eblOrigin[2] = {};
  GeoPoint eblOriginGeo[2];  // a floating origin's position (projected by each chart picture)
  float eblBearing[2] = {0, 0};
  bool vrmShown[2] = {false, false};
  bool vrmFloats[2] = {false, false};
  POINT vrmOriginPixel[2] = {};
  GeoPoint vrmOrigin[2];
  float vrmRange[2] = {0, 0};
  // The marker the knobs and keys act on (0 none, 1 EBL1, 2 EBL2, 3 VRM1,
  // 4 VRM2), the markers' lamps and panel texts (EBL1, EBL2, VRM1, VRM2),
  // and per VRM its metric flag and unit caption ("NM", "m", "km").
  int selectedMarker = 0;
  bool markerLamp[4] = {false, false, false, false};
  std::string markerText[4];
  bool vrmMetric[2] = {false, false};
  std::string vrmUnit[2] = {"NM", "NM"};
  // The sensor's bearing and the seconds it stays shown.
  float sensorBearing = 0;
  int8_t sensorBearingLife = 0;
};
extern BearingTools_typ BearingTools;

// The camera's aim on the chart (layer 8), filled by the main window
// before every pass: the camera control box is ticked, the panel driver
// provides the camera functions, the camera's state (3 and 7 report a
// field of view), its aim point (pixel without drag offset), and its
// direction and field of view (degrees).
struct CameraView_typ {
  bool control = false;
  bool controller = false;
  int state = 0;
  POINT aimPixel{0, 0};
  float direction = 0, fieldOfView = 0;
};
extern CameraView_typ CameraView;

// Seconds a sensor bearing stays on the chart after its sentence.
inline constexpr int8_t kSensorBearingSeconds = 10;
// A sensor sentence's bearing (degrees): shown for 10 s.
void NoteSensorBearing(float bearingDeg);
// The 1 s tick's countdown of the sensor bearing.
void CountDownSensorBearing();

// The end of a screen line of bearing `bearingDeg` from (x, y), `length`
// pixels long, the chart rotation taken off.
POINT BearingLineEnd(int x, int y, double bearingDeg, int length = 1600);

// The number typed into the cross panel: above 360 the text is cleared
// and the number is 0.
double TakeCrossPanelNumber(std::string* text);

// Draws a range ring of `radiusNm` around `centre` with the canvas's pen,
// starting opposite `startBearingDeg`. Returns the pixel points walked
// (the first repeated last when the whole ring was walked).
std::vector<POINT> DrawRangeRing(vcl::TCanvas* canvas, const GeoPoint& centre, double startBearingDeg,
                                 double radiusNm);

// The layers 3, 6, 7, 8, 9, 10 and 15 in their pass order.
std::vector<OverlayLayer> BearingToolLayers();
// The navigation calculator's lines of position (LopLayers.cpp).
std::vector<OverlayLayer> LopOverlayLayers();
// The search dialog's pattern preview and the radar's EBL/VRM crossing
// mark (SarAndLopInfoLayers.cpp).
std::vector<OverlayLayer> SarOverlayLayers();
// On the information overlay: the lines of position as taken, with their
// times, and the search dialog's ticked QRS grids (not on the standard
// display), in the bearing colour.
void DrawToolsInfoOverlay(vcl::TCanvas* canvas, bool standardDisplay);
// The direction mark at a bearing LOP's anchor `a` that did not come from
// a hand-placed landmark (a sensor's or the EBL's bearing): an arrow head
// along the observed bearing (radians, true).
void DrawLopDirectionMark(vcl::TCanvas* canvas, POINT a, double bearingRad);
// The line through A and B carried to the view's border on both sides
// ("Extend LOPs").
void ExtendLopLine(POINT* a, POINT* b);

}  // namespace kovren
