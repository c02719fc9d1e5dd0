// The presentation's rules as data: for each object class, the instructions
// it draws, each with the geometry kinds and the attribute test it applies
// under, and where it is drawn (display priority, viewing group and the
// display category the group belongs to). Portrayal.cpp reads them; the
// procedures that are logic rather than data (depth shading, dangers,
// lights, texts made from values) are named here and written there.
// Private to platform/zeza.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/zeza/DisplayParameters.h"

namespace kovren::zeza::detail {

// The geometry kinds a rule applies to: bit n stands for GeoGeometryKind n.
enum Kinds : uint8_t {
  ON_POINT = 1 << 1,
  ON_LINE = 1 << 2,
  ON_AREA = 1 << 3,
  ON_SOUNDINGS = 1 << 6,
  ON_ANY = 0xFF,
};
constexpr uint8_t Except(uint8_t kinds) { return static_cast<uint8_t>(ON_ANY & ~kinds); }

// An attribute test. Is/IsNot: the attribute read as one integer (absent
// is 0) is one of the two values, or neither; FirstIs/FirstIsNot the same
// with the first value of a list attribute (absent is 0); Has: the
// attribute has a number; Located: the object has a position.
enum class Test : uint8_t { Always, Is, IsNot, FirstIs, FirstIsNot, Has, Located };

struct Condition {
  Test test = Test::Always;
  std::string_view attribute;
  int32_t value = 0, other = 0;
};

constexpr Condition Is(std::string_view attribute, int32_t v) { return {Test::Is, attribute, v, v}; }
constexpr Condition Is(std::string_view attribute, int32_t v, int32_t w) { return {Test::Is, attribute, v, w}; }
constexpr Condition IsNot(std::string_view attribute, int32_t v) { return {Test::IsNot, attribute, v, v}; }
constexpr Condition IsNot(std::string_view attribute, int32_t v, int32_t w) {
  return {Test::IsNot, attribute, v, w};
}
constexpr Condition FirstIs(std::string_view attribute, int32_t v) { return {Test::FirstIs, attribute, v, v}; }
constexpr Condition FirstIsNot(std::string_view attribute, int32_t v, int32_t w) {
  return {Test::FirstIsNot, attribute, v, w};
}
constexpr Condition Has(std::string_view attribute) { return {Test::Has, attribute}; }
constexpr Condition Located() { return {Test::Located, {}}; }

// The display category of a viewing group: its first digit (1xxxx display
// base, 2xxxx standard, 3xxxx all other).
constexpr uint8_t CategoryOfGroup(int32_t group) {
  return group < 20000 ? GEOCAT_BASE : group < 30000 ? GEOCAT_STANDARD : GEOCAT_ALL;
}

// What a rule draws.
enum class Op : uint8_t {
  Fill,         // the area in `colour`
  Pattern,      // pattern `what` over the area in `colour`
  Line,         // the line or area boundary in `colour`, `style`, `width`
  ComplexLine,  // complex line `what` in `colour`
  Boundary,     // an area's boundary: complex line `what` (0: dashed) in `colour`,
                // a plain dashed line with plain boundaries
  Symbol,       // symbol `what`, turned as `turn` says
  Name,         // the object's name, placed as the rule's text fields say
  Buoy,         // the buoy of the object's shape and colours, with its name
  Beacon,       // the beacon of the object's shape and colours, with its name
  Soundings,    // the object's soundings
  Procedure,    // procedure `what` (Procedure), drawing at the rule's place
};

// The conditional procedures.
enum class Procedure : uint16_t {
  DepthArea,          // depth shading against the safety contour
  DredgedArea,        // depth shading and the dredged pattern
  DepthContour,       // the safety contour or a plain depth contour
  Wreck,              // isolated danger or the wreck's symbol or depth
  Rock,               // isolated danger or the rock's symbol or depth
  Obstruction,        // isolated danger or the obstruction's symbol or depth
  Light,              // sectors or flare, and the characteristics
  Topmark,            // the topmark of the object's shape and colours
  RestrictionSymbol,  // the symbol of the area's restrictions (RESTRN)
  Elevation,          // the elevation (ELEVAT) as text
  MagneticVariation,  // "Var 3.5°W (2020)"
  SeabedText,         // the nature of the seabed (NATSUR) as text
};

// How a symbol is turned: not, by ORIENT (0 when absent), by the direction
// of a tidal stream station.
enum class Turn : uint8_t { None, Orient, Stream };

struct Rule {
  Op op = Op::Line;
  uint16_t what = 0;    // pattern, complex line, symbol or procedure
  uint16_t colour = 0;  // s52::Colour
  uint8_t style = 0;    // LineStyle
  uint8_t width = 1;    // pixels
  uint8_t priority = 0; // display priority 0..9
  int32_t group = 0;    // viewing group
  uint8_t category = 0; // display category (the group's, unless set)
  uint8_t kinds = ON_ANY;
  Condition when, also;  // both must hold
  Turn turn = Turn::None;
  // Texts: text group, offset in millimetres (y up), alignment (TextAlign).
  uint8_t textGroup = 0;
  float dx = 0, dy = 0;
  int8_t align = 0;

  constexpr Rule On(uint8_t k) const { Rule r = *this; r.kinds = k; return r; }
  constexpr Rule If(Condition c) const { Rule r = *this; r.when = c; return r; }
  constexpr Rule And(Condition c) const { Rule r = *this; r.also = c; return r; }
  constexpr Rule Placed(uint8_t textGroup, float dx = 0, float dy = 0, int8_t align = 0) const {
    Rule r = *this;
    r.textGroup = textGroup;
    r.dx = dx;
    r.dy = dy;
    r.align = align;
    return r;
  }
  constexpr Rule Turned(Turn t) const { Rule r = *this; r.turn = t; return r; }
  constexpr Rule InCategory(uint8_t c) const { Rule r = *this; r.category = c; return r; }
};

constexpr Rule Make(Op op, uint16_t what, uint16_t colour, uint8_t style, uint8_t width, uint8_t priority,
                    int32_t group) {
  return Rule{.op = op, .what = what, .colour = colour, .style = style, .width = width, .priority = priority,
              .group = group, .category = CategoryOfGroup(group)};
}
constexpr Rule Fill(uint16_t colour, uint8_t priority, int32_t group) {
  return Make(Op::Fill, 0, colour, 0, 1, priority, group);
}
constexpr Rule PatternFill(uint16_t pattern, uint16_t colour, uint8_t priority, int32_t group) {
  return Make(Op::Pattern, pattern, colour, 0, 1, priority, group);
}
constexpr Rule Stroke(uint16_t colour, uint8_t style, uint8_t width, uint8_t priority, int32_t group) {
  return Make(Op::Line, 0, colour, style, width, priority, group);
}
constexpr Rule Complex(uint16_t kind, uint16_t colour, uint8_t priority, int32_t group) {
  return Make(Op::ComplexLine, kind, colour, 0, 1, priority, group);
}
constexpr Rule Boundary(uint16_t colour, uint16_t complex, int32_t group) {
  return Make(Op::Boundary, complex, colour, 0, 1, 3, group);
}
constexpr Rule Mark(uint16_t symbol, uint8_t priority, int32_t group) {
  return Make(Op::Symbol, symbol, 0, 0, 1, priority, group);
}
// Texts are drawn at priority 8.
constexpr Rule Name(uint8_t textGroup, int32_t group, float dx = 0, float dy = 0, int8_t align = 0) {
  return Make(Op::Name, 0, 0, 0, 1, 8, group).Placed(textGroup, dx, dy, align);
}
constexpr Rule Buoy(int32_t group) { return Make(Op::Buoy, 0, 0, 0, 1, 7, group); }
constexpr Rule Beacon(int32_t group) { return Make(Op::Beacon, 0, 0, 0, 1, 7, group); }
constexpr Rule Soundings(uint8_t priority, int32_t group) {
  return Make(Op::Soundings, 0, 0, 0, 1, priority, group);
}
// A procedure drawing at the place given (texts with Placed).
constexpr Rule Call(Procedure p, uint8_t priority = 0, int32_t group = 0) {
  return Make(Op::Procedure, static_cast<uint16_t>(p), 0, 0, 1, priority, group);
}

// The rules of the classes sharing them. A class is named by its acronym
// or, for the program's own classes, by its code.
struct ClassRules {
  std::vector<std::string_view> acronyms;
  std::vector<int32_t> codes;
  std::vector<Rule> rules;
  bool meta = false;  // a meta or collection object: draws nothing, carries no marks
};

// Every class the presentation knows.
const std::vector<ClassRules>& PortrayalRules();
// The rules of an object the presentation does not know ("?").
const ClassRules& UnknownClassRules();

}  // namespace kovren::zeza::detail
