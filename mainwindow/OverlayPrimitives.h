// Small drawing operations shared by the chart overlays of the main window:
// labels in rounded boxes, a text box, time ticks on tracks, styled wide
// lines, arrow heads, leg arrows and line labels (recorded in
// InfoLabelList for the mouse), and the course vectors of the own ship and
// the targets with the dashed arc of a turning own ship.
//
// They draw on a canvas (the main window's composition bitmap, or a
// dialog's canvas) and read the main chart's values from ChartDisplay.
// Colours are S-52 tokens of the overlay palette (OverlayColour).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/Types.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// ---- labels and line primitives ---------------------------------------------

// One recorded line label: its text and the centre of the drawn text.
struct infolabeltyp {
  std::string text;
  int32_t x = 0;
  int32_t y = 0;
};
// The line labels of the last info overlay pass, read for label hover.
extern std::vector<infolabeltyp> InfoLabelList;
// The rectangles of the labels drawn in the current overlay pass (cleared
// when the pass starts): a label placed later keeps clear of them.
extern std::vector<RECT> ReservedLabelRects;
void ReserveLabelRect(const RECT& r);
// Whether `r` overlaps none of the reserved label rectangles.
bool LabelRectFree(const RECT& r);

// The (minute, hour) of the last time tick drawn; (-1, -1) none.
struct LastTickTime_typ {
  int32_t minute = -1;
  int32_t hour = -1;
};
extern LastTickTime_typ LastTickTime;

// The [Monitor] ResFactMap setting / 100 (1 when unset).
double ResFactMapFactor();

// The size of a boxed label's text (the canvas takes its font).
vcl::TSize MeasureBoxedLabel(vcl::TCanvas* canvas, const std::string& text);
// A label in a rounded box ("Arial Narrow", bold, 15 x ResFactMap points);
// no box with back colour clNone. Returns the text width.
int DrawBoxedLabel(vcl::TCanvas* canvas, int x, vcl::TColor colour, const std::string& text, vcl::TColor back,
                   int y);
// The same small ("MS Sans Serif" 8).
int DrawSmallBoxedLabel(vcl::TCanvas* canvas, int x, vcl::TColor colour, const std::string& text,
                        vcl::TColor back, int y);
// A box of several lines (CR LF or LF separated); the text rectangle, empty
// when there is no line.
vcl::TRect DrawTextBox(vcl::TCanvas* canvas, int x, const std::string& text, vcl::TColor back, int y);
// The outer size DrawTextBox gives `text` (it sets the canvas's font).
vcl::TSize MeasureTextBox(vcl::TCanvas* canvas, const std::string& text);

// A tick across a track with its time "hhmm" when the track's interval
// code says one is due at that minute (style 1 primary track, 2 secondary,
// 3 always in PSTRK, 4 always, text only, in NINFO). Not below scale level
// 17, not outside the chart area, never twice for one minute. `time` in
// seconds since 1970, shown in local time. True when drawn.
bool DrawTimeTick(vcl::TCanvas* canvas, int courseTenths, int style, int64_t time, int x, int y);
// The interval codes of the primary and the secondary past track's ticks
// are the track dialog's time-mark steps of the settings block
// (`trk_show_timestep` and `trk_show_timestep2`).
// Whether a tick is due at (minute, hour) for interval code `code`.
bool TimeTickDue(int code, int minute, int hour);

// A line of style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; a
// wide line that is not solid is drawn as parallel one-pixel lines (3 for
// width 2, 5 for 3, 7 for 4 and more). Nothing for equal end points.
void DrawStyledLine(vcl::TCanvas* canvas, vcl::TColor colour, int style, int x1, int y1, int x2, int y2,
                    int width);

// The part of segment A-B inside `area`: false when the segment is shorter
// than 200 pixels (|dx| + |dy|) and not `anyLength`, or has an end outside
// with no crossing; else the kept ends and their midpoint.
bool ClipSegmentToArea(const RECT& area, bool anyLength, POINT* a, POINT* b, POINT* mid);

// Labels at the middle of a line (text 1 left of it, text 2 right),
// recorded in InfoLabelList when `record`. Each text keeps clear of the
// reserved label rectangles (moved away from the line, or left out) and
// reserves its own. True when the line is on the chart area.
bool DrawInfoLabel(vcl::TCanvas* canvas, const std::string& text1, bool record, bool anyLength,
                   const std::string& text2, double bearing, int xA, int yA, int xB, int yB);
// `count` arrow heads 8 pixels apart pointing along `direction` (radians);
// count 9: one head, the chart rotation not applied.
void DrawArrowHead(vcl::TCanvas* canvas, int count, double direction, int x, int y);
// Arrow heads at the middle of a leg clipped to the chart area.
bool DrawLegArrow(vcl::TCanvas* canvas, int count, bool anyLength, double direction, int xA, int yA, int xB,
                  int yB);

// ---- vectors and the dashed arc -----------------------------------------------

// Whether the last own-ship vector was drawn curved.
extern bool LastVectorCurved;

// The course-over-ground vector on the composition bitmap: mode below 0
// the own ship (curved while turning with `curved_vector` on), 0..19 a
// target of that kind, 20..22 a dangerous target with line width 2..4.
// Course in degrees, speed in knots, (dx, dy) added to every point. The own
// ship's rate of turn is read, never changed.
void DrawVector(vcl::TBitmap* bitmap, int mode, int index, GeoPoint position, double course, double speed,
                int dx, int dy);

// A dashed arc of `radius` pixels through (x, y), written straight into
// the bitmap's rows (24 and 32-bit bitmaps only; other formats and a zero
// radius draw nothing). Angles: screen bearing from the centre + 90.
void DrawDashedArc(vcl::TBitmap* bitmap, int x, int y, bool counterClockwise, int thickness, vcl::TColor colour,
                   double angleB, double angleA, int radius);
// One pixel into a row of `format` (24 or 32-bit; others unchanged).
void PutPixelRgb(vcl::TPixelFormat format, void* scanline, int x, vcl::TColor colour);

// The parameter range [t0, t1] of the line a + t (dx, dy) narrowed to the
// part that lies inside the slabs q (distances of a from the left, right,
// top and bottom edges, positive inside; Liang-Barsky). False when the
// line runs parallel outside an edge; otherwise the caller compares t0 and
// t1.
bool NarrowToRect(double dx, double dy, const double q[4], double* t0, double* t1);

}  // namespace kovren
