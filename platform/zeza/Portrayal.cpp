#include "platform/zeza/Portrayal_p.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/PortrayalRules_p.h"
#include "platform/zeza/TidePrediction.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/Symbols_p.h"

namespace kovren::zeza::detail {

namespace {

using namespace s52;

// Attribute codes used here.
struct A {
  int32_t BOYSHP, BCNSHP, CATCOV, CATLAM, CATLIT, CATLMK, CATMOR, CATOBS, CATTRK, CATWRK, COLOUR,
      COLPAT, CONDTN, CONVIS, DATEND, DATSTA, DRVAL1, DRVAL2, ELEVAT, HEIGHT, LITCHR, NATSUR,
      NOBJNM, OBJNAM, ORIENT, RESTRN, RYRMGV, SECTR1, SECTR2, SIGGRP, SIGPER, TOPSHP, VALACM,
      VALDCO, VALMAG, VALNMR, VALSOU, WATLEV, EXCLIT;
  A() {
    const S57Codes& c = S57Codes::Get();
#define K57(x) x = c.Attr(#x)
    K57(BOYSHP); K57(BCNSHP); K57(CATCOV); K57(CATLAM); K57(CATLIT); K57(CATLMK); K57(CATMOR);
    K57(CATOBS); K57(CATTRK); K57(CATWRK); K57(COLOUR); K57(COLPAT); K57(CONDTN); K57(CONVIS);
    K57(DATEND); K57(DATSTA); K57(DRVAL1); K57(DRVAL2); K57(ELEVAT); K57(HEIGHT); K57(LITCHR);
    K57(NATSUR); K57(NOBJNM); K57(OBJNAM); K57(ORIENT); K57(RESTRN); K57(RYRMGV); K57(SECTR1);
    K57(SECTR2); K57(SIGGRP); K57(SIGPER); K57(TOPSHP); K57(VALACM); K57(VALDCO); K57(VALMAG);
    K57(VALNMR); K57(VALSOU); K57(WATLEV); K57(EXCLIT);
#undef K57
  }
};

const A& Attrs() {
  static const A a;
  return a;
}

// A class's rules with their attribute codes resolved.
struct CompiledRule {
  const Rule* rule;
  int32_t attribute = -1, also = -1;
};
struct CompiledClass {
  std::vector<CompiledRule> rules;
  bool meta = false;
};

struct ClassIndex {
  std::unordered_map<int32_t, CompiledClass> byCode;
  CompiledClass unknown;
};

CompiledClass Compile(const ClassRules& c) {
  const S57Codes& codes = S57Codes::Get();
  auto code = [&](std::string_view acronym) { return acronym.empty() ? -1 : codes.Attr(acronym); };
  CompiledClass out;
  out.meta = c.meta;
  for (const Rule& r : c.rules) out.rules.push_back({&r, code(r.when.attribute), code(r.also.attribute)});
  return out;
}

const ClassIndex& Classes() {
  static const ClassIndex index = [] {
    ClassIndex x;
    const S57Codes& codes = S57Codes::Get();
    // The program's own classes by code first: they win over a dictionary
    // class of the same code.
    for (const ClassRules& c : PortrayalRules())
      for (int32_t code : c.codes) x.byCode.emplace(code, Compile(c));
    for (const ClassRules& c : PortrayalRules())
      for (std::string_view acronym : c.acronyms)
        if (int32_t code = codes.Class(acronym); code >= 0) x.byCode.emplace(code, Compile(c));
    x.unknown = Compile(UnknownClassRules());
    return x;
  }();
  return index;
}

const CompiledClass& ClassOf(int32_t classCode) {
  const ClassIndex& x = Classes();
  auto it = x.byCode.find(classCode);
  return it == x.byCode.end() ? x.unknown : it->second;
}

// Independent mariner selections: shown whatever the display category.
bool IndependentGroup(int32_t g) {
  return g == 21010 || g == 24020 || g == 24050 || g == 31010 || g == 31011 || g == 31030 ||
         g == 31031;
}

// The presentation colour of an S-57 COLOUR value.
uint16_t ChartColour(int32_t colour) {
  switch (colour) {
    case 1: return CHWHT;
    case 2: return CHBLK;
    case 3: return CHRED;
    case 4: return CHGRN;
    case 5: return RESBL;
    case 6: return CHYLW;
    case 7: return CHGRD;
    case 8: return CHBRN;
    case 9: return CHYLW;
    case 10: return CHMGD;
    case 11: return CHCOR;
    case 12: return CHMGD;
    case 13: return CHMGF;
    default: return CHGRD;
  }
}

uint16_t LightColour(const std::vector<int32_t>& colours) {
  if (colours.empty()) return CHMGD;
  bool red = false, green = false, white = false;
  for (int32_t c : colours) {
    red |= c == 3;
    green |= c == 4;
    white |= c == 1 || c == 6 || c == 9 || c == 11;
  }
  if (colours.size() == 1) {
    if (red) return LITRD;
    if (green) return LITGN;
    if (white) return LITYW;
    return CHMGD;
  }
  // Two-coloured lights (white and red, ...) take the magenta flare.
  return CHMGD;
}

const char* kLitchr[] = {"",     "F",     "Fl",   "LFl",   "Q",    "VQ",    "UQ",
                         "Iso",  "Oc",    "IQ",   "IVQ",   "IUQ",  "Mo",    "FFl",
                         "Fl+LFl", "OcFl", "FLFl", "Al.Oc", "Al.LFl", "Al.Fl", "Al.Gr",
                         "",     "",      "",     "",      "Q+LFl", "VQ+LFl", "UQ+LFl",
                         "Al",   "Al.FFl"};
const char* kColourLetters[] = {"", "W", "B", "R", "G", "Bu", "Y", "Gy", "Br", "Am", "Vi", "Or",
                                "M", "P"};

// A number without needless decimals ("5", "2.5").
std::string Short(double v) {
  if (std::fabs(v - std::round(v)) < 1e-6) return util::Format("%.0f", v);
  return util::Format("%.1f", v);
}

enum class HazardKind : uint8_t { Wreck, Rock, Obstruction };

struct Builder {
  const ChartFeature& f;
  const PortrayalContext& ctx;
  std::vector<Instr>& out;
  const A& a = Attrs();

  Instr& Add(Prim p, uint8_t priority, uint8_t layer, uint8_t category, int32_t group) {
    out.emplace_back();
    Instr& in = out.back();
    in.prim = p;
    in.priority = priority;
    in.layer = layer;
    in.category = category;
    in.group = group;
    return in;
  }
  void Fill(uint16_t colour, uint8_t pri, uint8_t cat, int32_t group) {
    if (f.kind != 3) return;
    Add(Prim::AreaColour, pri, 0, cat, group).colour = colour;
  }
  void Pattern(uint16_t pattern, uint16_t colour, uint8_t pri, uint8_t cat, int32_t group) {
    if (f.kind != 3) return;
    Instr& in = Add(Prim::AreaPattern, pri, 1, cat, group);
    in.symbol = pattern;
    in.colour = colour;
  }
  void Line(uint16_t colour, uint8_t style, uint8_t width, uint8_t pri, uint8_t cat,
            int32_t group) {
    if (f.kind != 2 && f.kind != 3) return;
    Instr& in = Add(Prim::Line, pri, 2, cat, group);
    in.colour = colour;
    in.style = style;
    in.width = width;
  }
  void Complex(uint16_t kind, uint16_t colour, uint8_t pri, uint8_t cat, int32_t group) {
    if (f.kind != 2 && f.kind != 3) return;
    Instr& in = Add(Prim::ComplexLine, pri, 2, cat, group);
    in.symbol = kind;
    in.colour = colour;
  }
  // The object's position: its point, or its area's centre, or its line's middle.
  GeoPoint Position() const {
    if (f.kind == 1) return f.point;
    if (f.kind == 3) return AreaCentre(f);
    if (f.kind == 2 && !f.lines.empty() && !f.lines[0].empty())
      return f.lines[0][f.lines[0].size() / 2];
    if (f.kind == 6 && !f.soundings.empty()) return f.soundings[0].position;
    return GeoPoint{};
  }
  // The direction a stream station's arrow points to: ORIENT, else the
  // flood direction of its harmonic constants, else north.
  float StreamDirection() const {
    if (auto orient = f.Number(Attrs().ORIENT)) return static_cast<float>(*orient);
    static const int32_t vahc = S57Codes::Get().Attr("T_VAHC");
    std::string constants = f.Text(vahc);
    if (!constants.empty())
      if (auto model = tide::ParseHarmonicConstants(constants); model && model->floodDirectionDeg)
        return static_cast<float>(*model->floodDirectionDeg);
    return 0;
  }
  bool HasPosition() const {
    return f.kind == 1 || (f.kind == 3 && !f.rings.empty()) ||
           (f.kind == 2 && !f.lines.empty()) || (f.kind == 6 && !f.soundings.empty());
  }
  Instr& Symbol(uint16_t sym, uint8_t pri, uint8_t cat, int32_t group, float rotation = 0) {
    Instr& in = Add(Prim::Symbol, pri, 3, cat, group);
    in.symbol = sym;
    in.rotation = rotation;
    in.hasAt = true;
    in.at = Position();
    return in;
  }
  std::string Name() const {
    if (ctx.settings->nationalText) {
      std::string n = f.Text(a.NOBJNM);
      if (!n.empty()) return n;
    }
    return f.Text(a.OBJNAM);
  }
  void Text(std::string text, uint8_t textGroup, uint8_t cat, int32_t group, float dx = 0,
            float dy = 0, int8_t align = 0) {
    if (text.empty() || !HasPosition()) return;
    Instr& in = Add(Prim::Text, 8, 4, cat, group);
    in.text = std::move(text);
    in.textGroup = textGroup;
    in.hasAt = true;
    in.at = Position();
    in.dxMm = dx;
    in.dyMm = dy;
    in.textAlign = align;
    in.colour = CHBLK;
  }
  void NameText(uint8_t textGroup, uint8_t cat, int32_t group, float dx = 0, float dy = 0,
                int8_t align = 0) {
    Text(Name(), textGroup, cat, group, dx, dy, align);
  }

  // The depth colour of a depth range (S-52 depth shading).
  uint16_t DepthColour(double d1, double d2) const {
    const DisplaySettings& s = *ctx.settings;
    double safety = ctx.safetyContourM;
    uint16_t c = DEPIT;
    if (d1 >= 0 && d2 > 0) c = DEPVS;
    if (s.twoShades) {
      if (d1 >= safety && d2 > safety) c = DEPDW;
    } else {
      if (d1 >= s.shallowContourM && d2 > s.shallowContourM) c = DEPMS;
      if (d1 >= safety && d2 > safety) c = DEPMD;
      if (d1 >= s.deepContourM && d2 > s.deepContourM) c = DEPDW;
    }
    return c;
  }

  void DepthArea(bool dredged) {
    double d1 = f.Number(a.DRVAL1).value_or(-1.0);
    double d2 = f.Number(a.DRVAL2).value_or(d1 + 0.01);
    if (f.kind == 2) {
      Line(DEPCN, SOLID, 1, 3, GEOCAT_ALL, 33020);
      return;
    }
    Fill(DepthColour(d1, d2), 1, GEOCAT_BASE, 13030);
    if (ctx.settings->shallowPattern && d1 < ctx.safetyContourM)
      Pattern(PAT_SHALLOW, DEPSC, 2, GEOCAT_BASE, 13030);
    if (dredged) {
      Pattern(PAT_DREDGED, CHGRF, 2, GEOCAT_STANDARD, 23030);
      Line(CHGRD, DASH, 1, 3, GEOCAT_STANDARD, 23030);
    }
  }

  // Whether an underwater hazard of least depth `depth` is a danger to the
  // own ship: shallower than the safety contour and lying in water at least
  // that deep (or anywhere with parameter 75).
  bool Dangerous(double depth) const {
    const DisplaySettings& s = *ctx.settings;
    if (depth > s.safetyContourM) return false;
    if (s.shallowDangers) return true;
    std::optional<double> around;
    if (ctx.depthAt) {
      GeoPoint at = Position();
      auto compute = [&] { return ctx.depthAt(at); };
      around = ctx.memo ? ctx.memo(f, compute) : compute();
    }
    // Where the surrounding depth is not known the hazard is shown as a
    // danger: the safe choice.
    return !around || *around >= s.safetyContourM;
  }

  void Hazard(HazardKind k) {
    std::optional<double> valsou = f.Number(a.VALSOU);
    int32_t watlev = f.Integer(a.WATLEV).value_or(0);
    int32_t catwrk = f.Integer(a.CATWRK).value_or(0);
    int32_t catobs = f.Integer(a.CATOBS).value_or(0);
    bool aboveWater = watlev == 1 || watlev == 2;  // partly submerged, always dry
    if (k == HazardKind::Wreck && (catwrk == 4 || catwrk == 5)) aboveWater = true;

    if (f.kind == 2) {
      Line(CHBLK, DOT, 1, 3, GEOCAT_ALL, 34050);
      return;
    }
    if (f.kind == 3) {
      if (k == HazardKind::Obstruction && catobs == 6) Pattern(PAT_FOUL, CHGRD, 2, GEOCAT_ALL, 34050);
    }
    // The least depth used for the danger test: the charted one; where it
    // is unknown, 20.1 m for a wreck charted as non-dangerous, else 0 (the
    // hazard may reach the surface).
    double depth = valsou.value_or(k == HazardKind::Wreck && catwrk == 1 ? 20.1 : 0.0);
    if (!aboveWater && Dangerous(depth)) {
      if (f.kind == 3) Line(CHBLK, SOLID, 1, 4, GEOCAT_BASE, 14010);
      Symbol(SYM_ISOLATED_DANGER, 6, GEOCAT_BASE, 14010);
      return;
    }
    if (f.kind == 3) Line(CHBLK, DOT, 1, 3, GEOCAT_ALL, 34050);
    if (aboveWater) {
      uint16_t sym = k == HazardKind::Wreck ? SYM_WRECK_HULL : SYM_ROCK_AWASH;
      Symbol(sym, 6, GEOCAT_STANDARD, 24050);
      return;
    }
    if (valsou) {
      // A charted depth: the depth in a dotted circle.
      Instr& in = Add(Prim::Soundings, 6, 3, GEOCAT_ALL, 34051);
      in.hasValue = true;
      in.value = *valsou;
      in.hasAt = true;
      in.at = Position();
      in.style = DOT;  // with the dotted ring
      return;
    }
    uint16_t sym = SYM_OBSTRUCTION;
    if (k == HazardKind::Wreck) sym = catwrk == 2 ? SYM_WRECK_DANGEROUS : SYM_WRECK;
    if (k == HazardKind::Rock)
      sym = watlev == 4 ? SYM_ROCK_COVERS : watlev == 5 ? SYM_ROCK_AWASH : SYM_ROCK_UNDERWATER;
    Symbol(sym, 6, GEOCAT_ALL, 34050);
  }

  void Buoy(bool beacon, int32_t group) {
    auto colours = f.List(a.COLOUR);
    Instr& in = Add(beacon ? Prim::Beacon : Prim::Buoy, 7, 3, GEOCAT_STANDARD, group);
    in.hasAt = true;
    in.at = Position();
    in.symbol = static_cast<uint16_t>(f.Integer(beacon ? a.BCNSHP : a.BOYSHP).value_or(0));
    in.colourCount = static_cast<uint8_t>(std::min<size_t>(colours.size(), 4));
    for (size_t i = 0; i < in.colourCount; ++i) in.colours[i] = ChartColour(colours[i]);
    auto pattern = f.List(a.COLPAT);
    in.colourPattern = static_cast<uint8_t>(pattern.empty() ? 0 : pattern.front());
    in.bold = ctx.settings->simplifiedPoints;  // simplified symbol
    NameText(21, GEOCAT_STANDARD, group, 3.5f, -1.0f, 1);
  }

  void Light(const Rule& r) {
    auto colours = f.List(a.COLOUR);
    uint16_t colour = LightColour(colours);
    auto s1 = f.Number(a.SECTR1), s2 = f.Number(a.SECTR2);
    if (s1 && s2) {
      Instr& in = Add(Prim::LightSectors, r.priority, 3, r.category, r.group);
      in.hasAt = true;
      in.at = Position();
      in.colour = colour;
      in.sector1 = static_cast<float>(*s1);
      in.sector2 = static_cast<float>(*s2);
      in.rangeNm = f.Number(a.VALNMR).value_or(0);
      in.radiusMm = in.rangeNm >= 10 ? 25.0f : 20.0f;
    } else {
      Instr& in = Add(Prim::LightFlare, r.priority, 3, r.category, r.group);
      in.hasAt = true;
      in.at = Position();
      in.colour = colour;
      in.rotation = 135.0f;
    }
    RuleText(LightDescription(f), r);
  }

  void Boundary(uint16_t colour, uint16_t complex, uint8_t cat, int32_t group) {
    if (ctx.settings->plainBoundaries || complex == 0)
      Line(colour, DASH, complex == CL_RESTRICTED ? 2 : 1, 3, cat, group);
    else
      Complex(complex, colour, 3, cat, group);
  }

  // The marks any object may carry: the data quality marks, 'i' for objects
  // with information
  // (group 31030) and with documents (31031), 'd' for objects valid only for
  // a period while that highlight is on.
  void Marks() {
    static const S57Codes& c = S57Codes::Get();
    static const int32_t inform = c.Attr("INFORM"), ninfom = c.Attr("NINFOM"), txtdsc = c.Attr("TXTDSC"),
                         ntxtds = c.Attr("NTXTDS"), picrep = c.Attr("PICREP"), persta = c.Attr("PERSTA"),
                         perend = c.Attr("PEREND");
    static const int32_t catzoc = c.Attr("CATZOC"), quapos = c.Attr("QUAPOS");
    if (!HasPosition()) return;
    auto has = [&](int32_t code) { return code >= 0 && !f.Text(code).empty(); };
    // Data quality: the zone of confidence of a quality area (31010) and
    // the mark of an object positioned with low accuracy (31011).
    if (f.acronym == "M_QUAL") {
      if (catzoc >= 0)
        if (auto zoc = f.Integer(catzoc); zoc && *zoc >= 1 && *zoc <= 6)
          Symbol(static_cast<uint16_t>(SYM_ZOC_A1 + *zoc - 1), 8, GEOCAT_ALL, 31010);
      return;
    }
    if (ClassOf(f.classCode).meta) return;
    if (quapos >= 0)
      if (auto q = f.Integer(quapos); q && *q >= 2 && *q <= 9 && *q != 6)
        Symbol(SYM_LOW_ACCURACY, 8, GEOCAT_ALL, 31011);
    if (has(inform) || has(ninfom)) Symbol(SYM_INFORMATION, 8, GEOCAT_STANDARD, 31030);
    if (has(txtdsc) || has(ntxtds) || has(picrep)) Symbol(SYM_INFORMATION, 8, GEOCAT_STANDARD, 31031);
    if (ctx.settings->dateHighlight &&
        (f.Attr(a.DATSTA) || f.Attr(a.DATEND) || has(persta) || has(perend)))
      Symbol(SYM_DATE_DEPENDENT, 8, GEOCAT_BASE, 0);
  }

  // Objects changed by an update within the update review period: the
  // orange double ring at their position, their lines dashed in orange.
  void UpdateMark() {
    const DisplaySettings& s = *ctx.settings;
    const double d = f.row.updateDate;
    if (!s.updateReview || d <= 0 || d < s.reviewFirst || (s.reviewLast > 0 && d > s.reviewLast)) return;
    if (ClassOf(f.classCode).meta) return;
    Line(CHCOR, DASH, 2, 9, GEOCAT_BASE, 0);
    if (HasPosition()) Symbol(SYM_UPDATE_REVIEW, 9, GEOCAT_BASE, 0);
  }

  // Objects valid only outside the viewing period are not shown.
  bool HiddenByDate() const {
    const DisplaySettings& s = *ctx.settings;
    if (!s.dateDependent) return false;
    const com::Variant* end = f.Attr(a.DATEND);
    const com::Variant* start = f.Attr(a.DATSTA);
    auto endDay = end ? end->As<VT_R8>() : std::nullopt;
    auto startDay = start ? start->As<VT_R8>() : std::nullopt;
    return (endDay && s.dateFirst > 0 && *endDay < s.dateFirst) || (startDay && s.dateLast > 0 && *startDay > s.dateLast);
  }

  // The marks of a single object handed over by the update review
  // (parameters 120 and 121): the object itself is the frame's.
  void ReviewMarks() {
    const DisplaySettings& s = *ctx.settings;
    if (ClassOf(f.classCode).meta) return;
    if (s.reviewSuperseded && !s.reviewCurrent) {
      Line(CHCOR, DOT, 2, 9, GEOCAT_BASE, 0);
      if (HasPosition()) Symbol(SYM_UPDATE_FORMER, 9, GEOCAT_BASE, 0);
      return;
    }
    if (!s.reviewCurrent || (f.row.flags & (GEOSTATUS_DELETED | GEOSTATUS_REMOVED))) return;
    Line(CHCOR, s.reviewSuperseded ? DOT : DASH, 2, 9, GEOCAT_BASE, 0);
    if (HasPosition()) Symbol(s.reviewSuperseded ? SYM_UPDATE_SUPERSEDED : SYM_UPDATE_REVIEW, 9, GEOCAT_BASE, 0);
  }

  void Run() {
    if (ctx.settings->reviewCurrent || ctx.settings->reviewSuperseded) {
      ReviewMarks();
      return;
    }
    if (HiddenByDate()) return;
    RunClass();
    Marks();
    UpdateMark();
  }

  // A text placed as the rule says.
  void RuleText(std::string text, const Rule& r) {
    Text(std::move(text), r.textGroup, r.category, r.group, r.dx, r.dy, r.align);
  }

  bool Holds(const Condition& c, int32_t code) const {
    auto either = [&](int32_t v) { return v == c.value || v == c.other; };
    auto first = [&] {
      auto list = f.List(code);
      return list.empty() ? 0 : list.front();
    };
    switch (c.test) {
      case Test::Always: return true;
      case Test::Is: return either(f.Integer(code).value_or(0));
      case Test::IsNot: return !either(f.Integer(code).value_or(0));
      case Test::FirstIs: return either(first());
      case Test::FirstIsNot: return !either(first());
      case Test::Has: return f.Number(code).has_value();
      case Test::Located: return HasPosition();
    }
    return false;
  }

  bool Applies(const CompiledRule& c) const {
    // Kinds beyond the bits count as no geometry.
    const uint8_t bit = f.kind >= 0 && f.kind < 8 ? static_cast<uint8_t>(1u << f.kind) : 1;
    return (c.rule->kinds & bit) && Holds(c.rule->when, c.attribute) && Holds(c.rule->also, c.also);
  }

  float Rotation(Turn t) const {
    switch (t) {
      case Turn::None: return 0;
      case Turn::Orient: return static_cast<float>(f.Number(a.ORIENT).value_or(0));
      case Turn::Stream: return StreamDirection();
    }
    return 0;
  }

  void Draw(const Rule& r);

  void RunClass() {
    for (const CompiledRule& c : ClassOf(f.classCode).rules)
      if (Applies(c)) Draw(*c.rule);
  }

  // The procedures the rules call.
  void DepthAreaShading(const Rule&) { DepthArea(false); }
  void DredgedAreaShading(const Rule&) { DepthArea(true); }
  void DepthContour(const Rule&) {
    double v = f.Number(a.VALDCO).value_or(-1);
    if (std::fabs(v - ctx.safetyContourM) < 1e-6)
      Line(DEPSC, SOLID, 2, 4, GEOCAT_BASE, 13010);
    else
      Line(DEPCN, SOLID, 1, 3, GEOCAT_ALL, 33020);
  }
  void Wreck(const Rule&) { Hazard(HazardKind::Wreck); }
  void Rock(const Rule&) { Hazard(HazardKind::Rock); }
  void Obstruction(const Rule&) { Hazard(HazardKind::Obstruction); }
  void Topmark(const Rule& r) {
    auto colours = f.List(a.COLOUR);
    Instr& in = Add(Prim::Topmark, r.priority, 3, r.category, r.group);
    in.hasAt = true;
    in.at = Position();
    in.symbol = static_cast<uint16_t>(f.Integer(a.TOPSHP).value_or(0));
    in.colourCount = static_cast<uint8_t>(std::min<size_t>(colours.size(), 4));
    for (size_t i = 0; i < in.colourCount; ++i) in.colours[i] = ChartColour(colours[i]);
  }
  // Anchoring prohibited (RESTRN 1, 2) or entry prohibited (7, 8, 14): the
  // last such restriction listed decides; information otherwise.
  void RestrictionSymbol(const Rule& r) {
    uint16_t sym = SYM_INFORMATION;
    for (int32_t v : f.List(a.RESTRN)) {
      if (v == 1 || v == 2) sym = SYM_NO_ANCHORING;
      if (v == 7 || v == 8 || v == 14) sym = SYM_NO_ENTRY;
    }
    Symbol(sym, r.priority, r.category, r.group);
  }
  void Elevation(const Rule& r) {
    if (auto e = f.Number(a.ELEVAT)) RuleText(Short(*e), r);
  }
  void MagneticVariation(const Rule& r) {
    auto v = f.Number(a.VALMAG);
    if (!v) return;
    std::string text = "Var " + util::Format("%.1f", std::fabs(*v)) + (*v < 0 ? "\xB0W" : "\xB0" "E");
    std::string year = f.Text(a.RYRMGV);
    if (!year.empty()) text += " (" + year + ")";
    RuleText(text, r);
  }
  void SeabedText(const Rule& r) {
    static const char* kNatsur[] = {"", "M", "Cy", "Si", "S", "St", "G", "P", "Cb", "R",
                                    "", "La", "", "", "Sh", "", "", "", "Bo"};
    std::string text;
    for (int32_t n : f.List(a.NATSUR)) {
      if (n <= 0 || n >= static_cast<int32_t>(std::size(kNatsur)) || !*kNatsur[n]) continue;
      if (!text.empty()) text += ".";
      text += kNatsur[n];
    }
    RuleText(text, r);
  }
};

// The procedures in the order of Procedure.
using ProcedureFn = void (Builder::*)(const Rule&);
constexpr ProcedureFn kProcedures[] = {
    &Builder::DepthAreaShading, &Builder::DredgedAreaShading, &Builder::DepthContour,
    &Builder::Wreck,            &Builder::Rock,               &Builder::Obstruction,
    &Builder::Light,            &Builder::Topmark,
    &Builder::RestrictionSymbol, &Builder::Elevation,         &Builder::MagneticVariation,
    &Builder::SeabedText,
};
static_assert(std::size(kProcedures) == static_cast<size_t>(Procedure::SeabedText) + 1);

void Builder::Draw(const Rule& r) {
  switch (r.op) {
    case Op::Fill: return Fill(r.colour, r.priority, r.category, r.group);
    case Op::Pattern: return Pattern(r.what, r.colour, r.priority, r.category, r.group);
    case Op::Line: return Line(r.colour, r.style, r.width, r.priority, r.category, r.group);
    case Op::ComplexLine: return Complex(r.what, r.colour, r.priority, r.category, r.group);
    case Op::Boundary: return Boundary(r.colour, r.what, r.category, r.group);
    case Op::Symbol: Symbol(r.what, r.priority, r.category, r.group, Rotation(r.turn)); return;
    case Op::Name: return NameText(r.textGroup, r.category, r.group, r.dx, r.dy, r.align);
    case Op::Buoy: return Buoy(false, r.group);
    case Op::Beacon: return Buoy(true, r.group);
    case Op::Soundings: Add(Prim::Soundings, r.priority, 3, r.category, r.group); return;
    case Op::Procedure: return (this->*kProcedures[r.what])(r);
  }
}

bool PointInRing(const std::vector<GeoPoint>& ring, const GeoPoint& p) {
  bool inside = false;
  size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const GeoPoint& a = ring[i];
    const GeoPoint& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y)) {
      double x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) /
                           (static_cast<double>(b.y) - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

void Portray(const ChartFeature& f, const PortrayalContext& ctx, std::vector<Instr>& out) {
  if (!ctx.settings) return;
  Builder b{f, ctx, out};
  b.Run();
}

bool IsDepthArea(const ChartFeature& f) {
  static const int32_t depare = S57Codes::Get().Class("DEPARE"), drgare = S57Codes::Get().Class("DRGARE");
  return f.classCode >= 0 && (f.classCode == depare || f.classCode == drgare) && f.kind == 3;
}

void ContourValues(const ChartFeature& f, std::vector<double>& out) {
  static const int32_t depare = S57Codes::Get().Class("DEPARE"), drgare = S57Codes::Get().Class("DRGARE"),
                       depcnt = S57Codes::Get().Class("DEPCNT");
  const A& a = Attrs();
  if (f.classCode < 0) return;
  if (f.classCode == depcnt) {
    if (auto v = f.Number(a.VALDCO)) out.push_back(*v);
  } else if (f.classCode == depare || f.classCode == drgare) {
    if (auto v = f.Number(a.DRVAL1)) out.push_back(*v);
    if (auto v = f.Number(a.DRVAL2)) out.push_back(*v);
  }
}

const std::vector<int32_t>& AllViewingGroups() {
  static const std::vector<int32_t> groups = {
      11050, 12010, 12210, 12410, 12420, 13010, 13030, 14010, 21010, 21060, 22010, 22220,
      22240, 23030, 24050, 25010, 25020, 25030, 26010, 26040, 26050, 26150, 26210, 26220,
      26240, 27010, 27011, 27020, 27025, 27030, 27050, 27070, 27080, 27210, 28010, 28020,
      31080, 32010, 32030, 32050, 32220, 32240, 32250, 32410, 32440, 33010, 33020, 33060,
      34010, 34020, 34030, 34050, 34051, 34070, 36020, 36050, 38010, 38030};
  return groups;
}

const std::vector<int32_t>& ClassViewingGroups(int32_t classCode) {
  static const std::vector<int32_t> none;
  static std::mutex lock;
  static std::unordered_map<int32_t, std::vector<int32_t>> cache;
  std::lock_guard lk(lock);
  auto it = cache.find(classCode);
  if (it != cache.end()) return it->second;
  // The groups come from portraying a made-up object of the class in each
  // geometry kind with every option that changes its group.
  std::vector<int32_t> groups;
  DisplaySettings settings;
  PortrayalContext ctx;
  ctx.settings = &settings;
  ctx.safetyContourM = 30;
  for (int kind : {1, 2, 3, 6}) {
    for (int variant = 0; variant < 2; ++variant) {
      ChartFeature f;
      f.classCode = classCode;
      f.kind = kind;
      if (kind == 3) f.rings.push_back(FeatureRing{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true});
      if (kind == 2) f.lines.push_back({{0, 0}, {10, 10}});
      if (kind == 6) f.soundings.push_back(GeoSounding{{0, 0}, 1.0});
      ctx.depthAt = [variant](const GeoPoint&) -> std::optional<double> {
        return variant ? std::optional<double>(100.0) : std::optional<double>(0.0);
      };
      std::vector<Instr> ins;
      Portray(f, ctx, ins);
      for (const Instr& in : ins) groups.push_back(in.group);
    }
  }
  // Groups that depend on attribute values the made-up object lacks.
  groups.insert(groups.end(), {24050, 34051, 13010, 33020, 22220, 32220});
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return cache.emplace(classCode, std::move(groups)).first->second;
}

bool CategoryShows(const DisplaySettings& s, const Instr& in) {
  if (s.GroupOff(in.group)) return false;
  if (IndependentGroup(in.group)) return true;
  return in.category <= s.displayCategory;
}

std::string LightDescription(const ChartFeature& light) {
  const A& a = Attrs();
  std::string text;
  auto litchr = light.Integer(a.LITCHR);
  if (litchr && *litchr > 0 && *litchr < static_cast<int32_t>(std::size(kLitchr)))
    text += kLitchr[*litchr];
  std::string group = light.Text(a.SIGGRP);
  // "()" is the group of a light without one.
  if (!group.empty() && group != "()") text += group;
  for (int32_t c : light.List(a.COLOUR))
    if (c > 0 && c < static_cast<int32_t>(std::size(kColourLetters))) {
      if (!text.empty() && text.back() != ')' && text.back() != '.') text += '.';
      text += kColourLetters[c];
    }
  if (auto p = light.Number(a.SIGPER)) text += (text.empty() ? "" : ".") + Short(*p) + "s";
  if (auto h = light.Number(a.HEIGHT)) text += Short(*h) + "m";
  if (auto r = light.Number(a.VALNMR)) text += Short(*r) + "M";
  return text;
}

bool AreaContains(const ChartFeature& f, const GeoPoint& p) {
  if (f.kind != 3) return false;
  if (!cross__GeoPoint_GeoRect(p, f.bounds)) return false;
  bool inside = false;
  for (const FeatureRing& r : f.rings)
    if (PointInRing(r.points, p)) inside = !inside;
  return inside;
}

GeoPoint AreaCentre(const ChartFeature& f) {
  if (f.rings.empty()) return GeoPoint{};
  // The bounds of the first exterior ring.
  const FeatureRing* ring = &f.rings.front();
  for (const FeatureRing& r : f.rings)
    if (r.exterior) {
      ring = &r;
      break;
    }
  int64_t w = INT64_MAX, e = INT64_MIN, s = INT64_MAX, n = INT64_MIN;
  for (const GeoPoint& p : ring->points) {
    w = std::min<int64_t>(w, p.x);
    e = std::max<int64_t>(e, p.x);
    s = std::min<int64_t>(s, p.y);
    n = std::max<int64_t>(n, p.y);
  }
  GeoPoint c{static_cast<int32_t>((w + e) / 2), static_cast<int32_t>((s + n) / 2)};
  bool inside = false;
  for (const FeatureRing& r : f.rings)
    if (PointInRing(r.points, c)) inside = !inside;
  if (inside) return c;
  // Otherwise the middle of the widest inside stretch of the horizontal
  // line through the centre.
  std::vector<double> xs;
  for (const FeatureRing& r : f.rings) {
    size_t m = r.points.size();
    for (size_t i = 0, j = m - 1; i < m; j = i++) {
      const GeoPoint& a = r.points[i];
      const GeoPoint& b = r.points[j];
      if ((a.y > c.y) != (b.y > c.y))
        xs.push_back(a.x + (static_cast<double>(c.y) - a.y) * (static_cast<double>(b.x) - a.x) /
                               (static_cast<double>(b.y) - a.y));
    }
  }
  std::sort(xs.begin(), xs.end());
  double best = -1, bx = c.x;
  for (size_t i = 0; i + 1 < xs.size(); i += 2)
    if (xs[i + 1] - xs[i] > best) {
      best = xs[i + 1] - xs[i];
      bx = (xs[i] + xs[i + 1]) / 2;
    }
  if (best < 0) return ring->points.front();
  return GeoPoint{static_cast<int32_t>(std::llround(bx)), c.y};
}

}  // namespace kovren::zeza::detail
