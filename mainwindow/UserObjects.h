// The mariner's own objects on the main chart: user symbols (fix marks,
// caution and information signs, and glyphs of the symbol sheet drawn
// through their mask and colour rows) and object segments (circles, areas,
// bearing lines, dashed lines, database route legs and plain lines), and
// the weather area limit. The user database's drawing and the drawing
// tools call them.
//
// Colour indexes: 0..20 select the object colour table (1 DNGHL, 2 UINFB,
// 3 ARPAT, 4 yellow, 5 UINFM, 6 SNDG2, 7 UINFO, ...), filled and hatched;
// 21..40 the same colours as unfilled outlines of width 2; 100 is taken
// off an index of 100 or more first. An index above 40 after that (a
// stored or received object may carry one) draws nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"

namespace kovren {

namespace vcl {
class TBitmap;
class TCanvas;
}  // namespace vcl

inline constexpr int kUserColourCount = 21;
// Glyphs of the symbol sheet: 16 x 16 on a 17-pixel grid.
inline constexpr int kSymbolCell = 17;
inline constexpr int kSymbolGlyph = 16;

// The colour of object colour table entry 0..20 in the current palette.
vcl::TColor UserColour(int index);

// The stored objects' drawing colours (routes/forms' UserObjectColours)
// for colour mode `mode`: by day their start colours, at dusk and night
// the colours of the same user colours (red, blue, green, yellow, magenta,
// black, orange) in `table`, the chart's colour table of that mode (63
// tokens, red, green, blue each), so that no day red or white of a stored
// track, route or label glares on the night chart. Called where the
// program takes the chart colours of a new mode (LoadChartColours).
void FollowPaletteInUserObjectColours(int mode, const uint8_t table[189]);

// The colour index an object is drawn with (100 taken off), or -1 when it
// is outside 0..40 and the object is not drawn.
int NormaliseUserColour(int colour);

// What the user object drawing reads besides its arguments.
struct UserObjectContext {
  vcl::TBitmap* symbolSheet = nullptr;  // the symbol sheet (mask row 0, colour rows k x 17)
  uint32_t objectTime = 0;              // seconds since 1970 of the object drawn (fix marks)
  int32_t legDistance100 = 0;           // a route leg's length, 0.01 NM
  bool rotated = false;                 // the chart is not north-up
  bool routeIndexMarks = false;         // route index marks shown (the end squares of route legs)
  bool legOfRoutes = true;              // a database route leg belongs to route 1 or 2
  bool legOfEditedRoute = false;        // ... to the route being edited
  bool courseLabels = false;            // route legs carry their course
  float legCourse = 0;                  // the leg's stored course, degrees
  bool weatherPick = false;             // a weather area is being picked
  GeoRect weatherLimits{};              // where a weather area may lie
  double weatherMaxArea = 0;            // square degrees
  GeoPoint* pickedCorner = nullptr;     // receives the picked corner of a weather area
};
extern UserObjectContext UserObjectState;

struct IdRecord;
// Before each object is drawn: the values of its user database record
// (its time; for a route-attached object, type 10, its offset in 0.01 NM,
// whether route 1 or route 2 holds it, whether that route is being edited
// and the stored course of its waypoint's leg).
void TakeUserObjectRecord(const IdRecord& record);
// The main window's state the drawing reads: a chart that is not north-up
// (DispMode not on item 0), the route index marks (btnRtIndex down) and
// the course labels of route legs (track control or info_lane).
void TakeUserObjectViewState();

// A user symbol at (x, y); false when nothing was drawn (colour refused,
// no sheet for a glyph).
bool DrawUserSymbol(vcl::TCanvas* canvas, int code, int colour, int x, int y);

// One segment of a user object between two positions, (dx, dy) added to
// both screen ends. Types: 6 circle (centre, point on the circle), 66 the
// same with other marks, 7 area (two corners), 8 bearing line, 9 dashed
// line, 10 database route leg, 11 and above plain lines. False when
// nothing was drawn.
bool DrawUserObject(vcl::TCanvas* canvas, const GeoPoint* first, int dy, int dx, int colour, int type,
                    const GeoPoint* second);

// Corner B of the rectangle A-B, moved towards A so that the rectangle's
// area (square degrees) is at most `maxArea`, keeping its proportions.
GeoPoint LimitRectangleArea(const GeoPoint& a, const GeoPoint& b, double maxArea);

}  // namespace kovren
