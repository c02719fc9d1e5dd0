#include "platform/zeza/Symbols_p.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/zeza/S52Colours.h"

namespace kovren::zeza::detail {

namespace {

// The symbols in the kernel's drawing language, one string a symbol.
// Words: "c TOKEN" colour; "w N" pen width in pixels; "d" dotted strokes,
// "s" solid again; "l x,y x,y ..." polyline; "f x,y ..." filled polygon;
// "r x,y,radius" circle; "R x,y,radius" filled circle. Units: tenths of a
// millimetre, y up.
struct Source {
  Symbol id;
  const char* text;
};

constexpr Source kSources[] = {
    {SYM_QUESTION,
     "c CHMGD w 1 l -13,22 -8,30 0,33 8,30 13,22 13,15 0,7 0,-2 R 0,-12,4"},
    {SYM_ISOLATED_DANGER,
     "c ISDNG w 2 r 0,0,30 l -20,-20 20,20 l -20,20 20,-20"},
    {SYM_WRECK_HULL,
     "c CHBLK w 1 f -32,2 32,2 22,-9 -22,-9 l -32,2 -28,8 l 0,2 0,12"},
    {SYM_WRECK_DANGEROUS,
     "c CHBLK w 1 l -32,0 32,0 l -16,-10 -16,10 l 0,-14 0,14 l 16,-10 16,10"},
    {SYM_WRECK,
     "c CHBLK w 1 d r 0,0,34 s l -26,0 26,0 l -10,-9 -10,9 l 10,-9 10,9"},
    {SYM_ROCK_UNDERWATER, "c CHBLK w 1 l -18,0 18,0 l 0,-18 0,18"},
    {SYM_ROCK_COVERS, "c CHBLK w 1 l -18,0 18,0 l 0,-18 0,18 l -13,-13 13,13 l -13,13 13,-13"},
    {SYM_ROCK_AWASH,
     "c CHBLK w 1 l -18,0 18,0 l 0,-18 0,18 R -10,10,3 R 10,10,3 R -10,-10,3 R 10,-10,3"},
    {SYM_OBSTRUCTION, "c CHBLK w 1 d r 0,0,30 s R 0,0,4"},
    {SYM_ANCHORAGE,
     "c CHMGF w 1 l 0,-26 0,24 l -10,16 10,16 r 0,29,5 l -24,-6 -20,-16 -10,-24 0,-26 10,-24 "
     "20,-16 24,-6 l -24,-6 -26,-1 l 24,-6 26,-1"},
    {SYM_NO_ANCHORING,
     "c CHMGD w 1 l 0,-26 0,24 l -10,16 10,16 r 0,29,5 l -24,-6 -20,-16 -10,-24 0,-26 10,-24 "
     "20,-16 24,-6 l -30,-30 30,30 l -30,30 30,-30"},
    {SYM_NO_ENTRY, "c CHMGD w 2 r 0,0,26 l -18,0 18,0"},
    {SYM_CAUTION, "c CHMGD w 1 l -30,-20 30,-20 0,32 -30,-20 l 0,16 0,-4 R 0,-12,3"},
    {SYM_INFORMATION, "c CHMGD w 1 r 0,0,26 l 0,-14 0,6 R 0,14,3"},
    {SYM_DATE_DEPENDENT, "c CHMGD w 1 r 0,0,26 r -4,-6,8 l 4,-14 4,14"},
    {SYM_UPDATE_REVIEW, "c CHCOR w 2 r 0,0,45 r 0,0,30"},
    {SYM_UPDATE_SUPERSEDED, "c CHCOR w 1 r 0,0,38"},
    {SYM_UPDATE_FORMER, "c CHCOR w 2 l -30,-30 30,30 l -30,30 30,-30"},
    {SYM_ZOC_A1, "c CHGRD w 1 R -20,0,3 R -8,0,3 R 4,0,3 R 16,0,3 R -8,12,3 R 4,12,3"},
    {SYM_ZOC_A2, "c CHGRD w 1 R -20,0,3 R -8,0,3 R 4,0,3 R 16,0,3 R -2,12,3"},
    {SYM_ZOC_B, "c CHGRD w 1 R -14,0,3 R -2,0,3 R 10,0,3 R -2,12,3"},
    {SYM_ZOC_C, "c CHGRD w 1 R -14,0,3 R -2,0,3 R 10,0,3"},
    {SYM_ZOC_D, "c CHGRD w 1 R -8,0,3 R 4,0,3"},
    {SYM_ZOC_U, "c CHGRD w 1 l -12,-8 12,-8 12,8 -12,8 -12,-8 l 0,-4 0,4"},
    {SYM_LOW_ACCURACY, "c CHMGD w 1 r 0,0,14 l 0,-6 0,2 R 0,7,2"},
    {SYM_FOG_SIGNAL,
     "c CHMGD w 1 l 14,26 22,18 26,8 26,-2 l 24,40 36,28 42,12 42,-4 l 34,54 50,38 58,18 58,-4"},
    {SYM_RACON, "c CHMGD w 1 r 0,0,45"},
    {SYM_PILE, "c CHBLK R 0,0,6"},
    {SYM_LANDMARK, "c CHBLK w 1 r 0,0,15 R 0,0,4"},
    {SYM_TOWER, "c CHBLK w 1 l -12,0 -6,38 6,38 12,0 r 0,0,6"},
    {SYM_CHIMNEY, "c CHBLK w 1 l -8,0 -5,30 5,30 8,0 l 0,34 6,40 2,46 8,52 r 0,0,5"},
    {SYM_BUILDING, "c CHBLK w 1 l -12,-12 12,-12 12,12 -12,12 -12,-12"},
    {SYM_DOLPHIN, "c CHBLK w 1 l -12,-12 12,-12 12,12 -12,12 -12,-12 l -12,-12 12,12 l -12,12 12,-12"},
    {SYM_TANK, "c CHBLK w 1 r 0,0,16 R 0,0,3"},
    {SYM_PILOT_BOARDING, "c CHMGD w 1 l 0,30 20,0 0,-30 -20,0 0,30 l -6,-10 -6,10 4,10 6,5 4,0 -6,0"},
    {SYM_RADIO_STATION, "c CHMGD w 1 r 0,0,22 R 0,0,4"},
    {SYM_RESCUE_STATION, "c CHBLK w 1 r 0,0,20 l -14,0 14,0 l 0,-14 0,14"},
    {SYM_TRAFFIC_ARROW,
     "c TRFCD w 1 l -10,-50 10,-50 10,12 24,12 0,50 -24,12 -10,12 -10,-50"},
    {SYM_DAYMARK, "c CHBLK w 1 l -12,0 12,0 12,26 -12,26 -12,0"},
    {SYM_POSITION, "c CHBLK w 1 r 0,0,8"},
    {SYM_FISH_FACILITY,
     "c CHGRD w 1 l -30,0 -18,10 10,10 22,0 10,-10 -18,-10 -30,0 l 22,0 30,8 l 22,0 30,-8"},
    {SYM_MARINE_FARM,
     "c CHGRD w 1 l -24,0 -12,9 10,9 20,0 10,-9 -12,-9 -24,0 l 20,0 28,7 l 20,0 28,-7 R -16,2,2"},
    {SYM_KELP, "c CHGRN w 1 l 0,-20 0,10 -8,24 l 0,0 10,14 l 0,-6 -10,6"},
    {SYM_PLATFORM, "c CHBLK w 1 l -16,-16 16,-16 16,16 -16,16 -16,-16 R 0,0,4"},
    {SYM_PYLON, "c CHBLK w 1 l -8,-8 8,-8 8,8 -8,8 -8,-8"},
    {SYM_AIRPORT, "c CHBLK w 1 r 0,0,22 l -22,0 22,0 l 0,-22 0,22"},
    {SYM_SPOT_HEIGHT, "c CHBLK R 0,0,5"},
    {SYM_CURRENT_ARROW, "c CHGRD w 1 l 0,-40 0,40 l -10,25 0,40 10,25"},
    {SYM_TREE, "c CHGRN w 1 r 0,16,12 l 0,4 0,-12"},
    {SYM_SIGNAL_STATION, "c CHMGD w 1 r 0,0,20 l -20,0 20,0"},
    {SYM_MOORING, "c CHBLK w 1 r 0,0,14 R 0,0,4"},
};

float Number(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == ',')) s.remove_prefix(1);
  std::string text;
  while (!s.empty() && (s.front() == '-' || s.front() == '.' ||
                        (s.front() >= '0' && s.front() <= '9'))) {
    text += s.front();
    s.remove_prefix(1);
  }
  return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
}

bool AtNumber(std::string_view s) {
  // Coordinates are separated by commas and blanks alike ("l 0,-40 0,40").
  while (!s.empty() && (s.front() == ' ' || s.front() == ',')) s.remove_prefix(1);
  return !s.empty() && (s.front() == '-' || (s.front() >= '0' && s.front() <= '9'));
}

SymbolDef Parse(std::string_view s) {
  SymbolDef def;
  uint16_t colour = s52::CHBLK;
  uint8_t width = 1;
  bool dotted = false;
  // A new part drawn with the pen set so far.
  auto part = [&](SymbolPart::Kind kind) -> SymbolPart& {
    SymbolPart& p = def.parts.emplace_back();
    p.kind = kind;
    p.colour = colour;
    p.width = width;
    p.dotted = dotted;
    return p;
  };
  while (!s.empty()) {
    char op = s.front();
    s.remove_prefix(1);
    if (op == ' ') continue;
    if (op == 'c') {
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      std::string name;
      while (!s.empty() && s.front() != ' ') {
        name += s.front();
        s.remove_prefix(1);
      }
      int c = s52::ColourByName(name);
      colour = static_cast<uint16_t>(c < 0 ? s52::CHBLK : c);
    } else if (op == 'w') {
      width = static_cast<uint8_t>(Number(s));
    } else if (op == 'd') {
      dotted = true;
    } else if (op == 's') {
      dotted = false;
    } else if (op == 'l' || op == 'f') {
      SymbolPart& p = part(op == 'l' ? SymbolPart::Polyline : SymbolPart::Polygon);
      while (AtNumber(s)) p.xy.push_back(Number(s));
    } else if (op == 'r' || op == 'R') {
      SymbolPart& p = part(op == 'r' ? SymbolPart::Circle : SymbolPart::Disc);
      p.xy.push_back(Number(s));
      p.xy.push_back(Number(s));
      p.radius = Number(s);
    }
  }
  for (const SymbolPart& p : def.parts)
    for (size_t i = 0; i + 1 < p.xy.size(); i += 2)
      def.extent = std::max(def.extent, std::hypot(p.xy[i], p.xy[i + 1]) + p.radius);
  return def;
}

struct Table {
  std::array<SymbolDef, SYM_COUNT> defs;
  Table() {
    for (const Source& src : kSources) defs[src.id] = Parse(src.text);
  }
};

}  // namespace

const SymbolDef& GetSymbol(uint16_t id) {
  static const Table table;
  static const SymbolDef empty;
  return id < SYM_COUNT ? table.defs[id] : empty;
}

}  // namespace kovren::zeza::detail
