// The presentation's point symbols: vector drawings in a compact text form
// of this kernel's own, parsed once. Private to platform/zeza.
#pragma once

#include <cstdint>
#include <vector>

namespace kovren::zeza::detail {

enum Symbol : uint16_t {
  SYM_NONE = 0,
  SYM_QUESTION,          // unknown object "?"
  SYM_ISOLATED_DANGER,   // isolated danger of depth less than the safety contour
  SYM_WRECK_HULL,        // wreck showing any part of its hull
  SYM_WRECK_DANGEROUS,   // dangerous wreck, depth unknown
  SYM_WRECK,             // non-dangerous wreck, depth unknown
  SYM_ROCK_UNDERWATER,   // rock always under water
  SYM_ROCK_COVERS,       // rock that covers and uncovers
  SYM_ROCK_AWASH,        // rock awash
  SYM_OBSTRUCTION,       // obstruction, depth unknown
  SYM_ANCHORAGE,         // anchorage area / anchor berth
  SYM_NO_ANCHORING,      // anchoring prohibited
  SYM_NO_ENTRY,          // entry prohibited or restricted
  SYM_CAUTION,           // caution area
  SYM_INFORMATION,       // information available
  SYM_FOG_SIGNAL,
  SYM_RACON,
  SYM_PILE,
  SYM_LANDMARK,
  SYM_TOWER,
  SYM_CHIMNEY,
  SYM_BUILDING,
  SYM_DOLPHIN,
  SYM_TANK,
  SYM_PILOT_BOARDING,
  SYM_RADIO_STATION,
  SYM_RESCUE_STATION,
  SYM_TRAFFIC_ARROW,     // direction of traffic (rotated by ORIENT)
  SYM_DAYMARK,
  SYM_POSITION,          // general position mark
  SYM_FISH_FACILITY,
  SYM_MARINE_FARM,
  SYM_KELP,
  SYM_PLATFORM,
  SYM_PYLON,
  SYM_AIRPORT,
  SYM_SPOT_HEIGHT,
  SYM_CURRENT_ARROW,
  SYM_TREE,
  SYM_SIGNAL_STATION,
  SYM_MOORING,
  SYM_DATE_DEPENDENT,    // 'd': the object is valid only for a period
  // Zones of confidence A1, A2, B, C, D, U (CATZOC 1..6): six to one stars
  // and the unassessed mark.
  SYM_ZOC_A1,
  SYM_ZOC_A2,
  SYM_ZOC_B,
  SYM_ZOC_C,
  SYM_ZOC_D,
  SYM_ZOC_U,
  SYM_LOW_ACCURACY,      // position of low accuracy (QUAPOS)
  SYM_UPDATE_REVIEW,     // orange double ring: changed by an update within the review period
  SYM_UPDATE_SUPERSEDED, // orange ring: changed again by a later update
  SYM_UPDATE_FORMER,     // orange cross: where an object stood before an update
  SYM_COUNT,
};

// One stroke or shape of a symbol. Coordinates in tenths of a millimetre,
// y up, the symbol's position at (0, 0).
struct SymbolPart {
  enum Kind : uint8_t { Polyline, Polygon, Circle, Disc };
  Kind kind = Polyline;
  uint16_t colour = 0;  // s52::Colour
  uint8_t width = 1;    // pixels
  bool dotted = false;
  std::vector<float> xy;  // points (x, y, x, y, ...) or the centre of a circle
  float radius = 0;
};

struct SymbolDef {
  std::vector<SymbolPart> parts;
  float extent = 0;  // largest distance of any point from (0, 0), tenths of mm
};

// The drawing of a symbol (an empty one for SYM_NONE and unknown ids).
const SymbolDef& GetSymbol(uint16_t id);

}  // namespace kovren::zeza::detail
