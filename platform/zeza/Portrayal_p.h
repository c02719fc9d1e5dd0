// The S-52 presentation of chart objects: what each object class draws
// (colours, lines, symbols, text) for the display parameters. Produces draw
// instructions for the renderer. Private to platform/zeza.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/DisplayParameters.h"

namespace kovren::zeza::detail {

enum class Prim : uint8_t {
  AreaColour,    // fill the rings with `colour`
  AreaPattern,   // pattern `symbol` (Pattern) over the rings in `colour`
  Line,          // the lines (or the ring boundaries) in `colour`, `style`, `width`
  ComplexLine,   // a line with marks (ComplexLine `symbol`)
  Symbol,        // vector symbol `symbol` (SymbolId) at `at`
  Text,          // `text` at `at`
  Soundings,     // the feature's soundings (or `value` at `at`)
  LightSectors,  // sector legs and arc of a sector light
  LightFlare,    // the flare of a light
  Buoy,          // buoy shape `symbol` (BoyShape) in `colours`
  Beacon,        // beacon shape `symbol` in `colours`
  Topmark,       // topmark shape `symbol` in `colours`
};

enum LineStyle : uint8_t { SOLID = 0, DASH = 1, DOT = 2 };

enum Pattern : uint16_t {
  PAT_NODATA = 1,     // sparse diagonal hatch (no data, unsurveyed)
  PAT_SHALLOW = 2,    // dot grid (water shallower than the safety contour)
  PAT_OVERSCALE = 3,  // vertical lines (data shown beyond its compilation scale)
  PAT_DREDGED = 4,    // sparse dots (dredged area)
  PAT_FOUL = 5,       // small crosses (foul ground)
};

enum ComplexLine : uint16_t {
  CL_CABLE = 1,       // wavy line (submarine cable)
  CL_PIPELINE = 2,    // dashed line with open circles
  CL_RESTRICTED = 3,  // dashed line with T marks towards the inside
  CL_CAUTION = 4,     // dashed line with marks
};

// Index into the symbol table (Symbols_p.h).
using SymbolId = uint16_t;

struct Instr {
  Prim prim = Prim::AreaColour;
  uint8_t priority = 0;   // display priority 0..9
  uint8_t layer = 0;      // within a priority: 0 fills, 1 patterns, 2 lines, 3 points, 4 text
  uint8_t category = 1;   // GeoDisplayCategory
  int32_t group = 0;      // S-52 viewing group
  uint16_t colour = 0;    // s52::Colour
  uint8_t style = SOLID;
  uint8_t width = 1;      // pixels
  uint16_t symbol = 0;
  float rotation = 0;     // degrees clockwise from north (symbols, sectors)
  bool hasAt = false;
  GeoPoint at;            // the position of points, symbols and text
  // Text
  std::string text;
  uint8_t textGroup = 0;  // S-52 text group
  int8_t textAlign = 0;   // -1 right of nothing / 0 centred / 1 left aligned
  float dxMm = 0, dyMm = 0;  // text or symbol offset, millimetres (y up)
  bool bold = false;
  // Buoys, beacons, topmarks: colours and pattern (COLPAT)
  std::array<uint16_t, 4> colours{};
  uint8_t colourCount = 0;
  uint8_t colourPattern = 0;
  // Soundings: the safety depth split and a single value (hazards)
  double value = 0;
  bool hasValue = false;
  // Light sectors (degrees, bearings from seaward as charted), arc radius
  float sector1 = 0, sector2 = 0, radiusMm = 20;
  double rangeNm = 0;       // nominal range, for full sector legs
};

// What the presentation needs to know about the frame besides the object.
struct PortrayalContext {
  const DisplaySettings* settings = nullptr;
  // The safety contour drawn (the shallowest charted contour at or deeper
  // than the mariner's): depth areas are shaded against it.
  double safetyContourM = 30.0;
  uint32_t displayScale = 0;
  // The least depth (DRVAL1) of the depth areas around a position; nullopt
  // when none is known there.
  std::function<std::optional<double>(const GeoPoint&)> depthAt;
  // Keeps depthAt's answer for an object between frames (may be empty).
  std::function<std::optional<double>(const ChartFeature&,
                                      const std::function<std::optional<double>()>&)>
      memo;
};

// Appends the instructions of one object. Objects of unknown classes get
// the "?" symbol (viewing group 21010).
void Portray(const ChartFeature& f, const PortrayalContext& ctx, std::vector<Instr>& out);

// Whether an object of the class is a depth area (its DRVAL1 tells the
// depth around dangers), and its contour values (for the safety contour).
bool IsDepthArea(const ChartFeature& f);
// The contour values an object offers for the safety contour: VALDCO of
// depth contours, DRVAL1/DRVAL2 of depth areas.
void ContourValues(const ChartFeature& f, std::vector<double>& out);

// The viewing groups an object of the class can be drawn in (a query with a
// viewing-group filter keeps it when one of them is on).
const std::vector<int32_t>& ClassViewingGroups(int32_t classCode);
// All viewing groups this presentation uses, ascending.
const std::vector<int32_t>& AllViewingGroups();

// Whether the display category and the groups of the settings let an
// instruction be shown (the queries' own viewing-group states are checked
// by the caller).
bool CategoryShows(const DisplaySettings& s, const Instr& in);

// The text of a light's characteristics ("Fl(2)R.5s12m6M"); "" when the
// object has none.
std::string LightDescription(const ChartFeature& light);

// The representative point of an area: the centre of its bounding box when
// that lies inside the first exterior ring, else a point inside it.
GeoPoint AreaCentre(const ChartFeature& f);

// Point in the feature's rings (even-odd rule).
bool AreaContains(const ChartFeature& f, const GeoPoint& p);

}  // namespace kovren::zeza::detail
