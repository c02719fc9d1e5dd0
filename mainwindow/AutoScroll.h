// The main chart following the own ship in Auto mode: whether the ship has
// moved far enough from the chart centre (or towards the edge ahead) and
// where the new centre goes, with the ship behind the centre in its
// direction of travel; the same rules for a position the operator clicks;
// and keeping a floating form inside the chart area.
//
// Pure functions on pixel values; the main window applies them
// (TForm1::AutoScrollChart, TForm1::KeepFormInMapArea).
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace kovren {

class MapView;

// The auto-scroll settings: "To show further ahead" and "How frequent to
// change chart display" (the main window's track bar positions 0..10).
struct AutoScrollSettings {
  int showAhead = 5;
  int sensitivity = 5;
};

// True when point p, on course `courseDeg`, lies beyond `margin` pixels
// from the chart edge it heads to (reference point `ref`, usually the
// chart centre, the chart turned by `rotationDeg`).
bool PointPastEdgeAhead(POINT p, double courseDeg, double rotationDeg, POINT ref, int margin, const RECT& chart);

struct AutoScrollInput {
  bool force = false;
  int scaleLevel = 0;
  float sog = 0, cog = 0;   // knots, degrees
  float rotation = 0;       // chart rotation, degrees
  bool rotatedDisplay = false;  // the display mode is not north-up
  RECT chart{};             // right and bottom serve as width and height
  POINT centre{};           // chart centre
  POINT ship{};             // own ship's pixel
  AutoScrollSettings settings;
};
struct AutoScrollDecision {
  bool recentre = false;
  POINT centre{};
  bool lookAhead = false;
  int margin = 1;
};
// Steps 2 to 4 of the auto-scroll: look ahead at 1.2 kn and more below
// scale level 14 (not at 0.8 kn or less, or from level 14; between the
// two the force argument decides).
AutoScrollDecision DecideAutoScroll(const AutoScrollInput& in);

// A floating form's place inside the chart area: its top not above the
// chart panel, its left not left of it, and (with the data panel shown) no
// wider than the data panel's left edge and its right edge not beyond it.
RECT KeepRectInMapArea(RECT form, int mapTop, int mapLeft, bool mainPanelVisible, int mainPanelLeft);

// The main chart's frame on the overview (four corners clockwise from the
// top left), for a main chart of `size` pixels dragged by `drag` and an
// overview moved by `offset`: by its corners through the main view to
// positions and back through the overview, plus the offset; or by its
// half width and half height measured as rhumb lines from its centre, laid
// out north, south, east and west of that centre moved into the overview
// by the offset. False when a position cannot be projected.
bool MainChartFrameByCorners(MapView* main, MapView* overview, POINT size, POINT drag, POINT offset,
                             POINT frame[4]);
bool MainChartFrameByDistances(MapView* main, MapView* overview, POINT size, POINT drag, POINT offset,
                               POINT frame[4]);

}  // namespace kovren
