#include "platform/zeza/Portrayal_p.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/TidePrediction.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/Symbols_p.h"

namespace kovren::zeza::detail {

namespace {

using namespace s52;

// The classes this presentation knows.
enum class K : uint8_t {
  Unknown, Meta, DEPARE, DRGARE, DEPCNT, SOUNDG, LNDARE, COALNE, SLCONS, LAKARE, RIVERS,
  CANALS, DOCARE, BUAARE, BUISGL, LNDMRK, LNDRGN, LNDELV, SEAARE, BRIDGE, CBLOHD, PIPOHD,
  PYLONS, CONVYR, FNCLNE, RAILWY, ROADWY, RUNWAY, AIRARE, DYKCON, CAUSWY, SLOTOP, SILTNK,
  PONTON, HULKES, FLODOC, MORFAC, PILPNT, GATCON, DAMCON, OFSPLF, UNSARE, M_COVR, MAGVAR,
  SBDARE, WEDKLP, WRECKS, UWTROC, OBSTRN, BOYLAT, BOYCAR, BOYISD, BOYSAW, BOYSPP, BOYINB,
  BCNLAT, BCNCAR, BCNISD, BCNSAW, BCNSPP, TOPMAR, DAYMAR, LIGHTS, LITFLT, LITVES, FOGSIG,
  RTPBCN, RDOSTA, RADSTA, PILBOP, CGUSTA, RSCSTA, SISTAT, SISTAW, CURENT, DISMAR, VEGATN,
  FSHFAC, MARCUL, TSSLPT, TSSBND, TSELNE, TSEZNE, TSSRON, TSSCRS, PRCARE, TWRTPT, DWRTPT,
  RECTRC, NAVLNE, RCRTCL, RCTLPT, FERYRT, FAIRWY, DWRTCL, RESARE, CTNARE, MIPARE, SUBTLN,
  SPLARE, OSPARE, ACHARE, ACHBRT, DMPGRD, CBLARE, PIPARE, CBLSUB, PIPSOL, HRBFAC, BERTHS,
  ADMARE, HRBARE, TIDSTA, TSTSTA, PIRINC, Other,
};

struct ClassEntry {
  const char* acronym;
  K k;
};

constexpr ClassEntry kClasses[] = {
    {"DEPARE", K::DEPARE}, {"DRGARE", K::DRGARE}, {"DEPCNT", K::DEPCNT}, {"SOUNDG", K::SOUNDG},
    {"LNDARE", K::LNDARE}, {"COALNE", K::COALNE}, {"SLCONS", K::SLCONS}, {"LAKARE", K::LAKARE},
    {"RIVERS", K::RIVERS}, {"CANALS", K::CANALS}, {"DOCARE", K::DOCARE}, {"LOKBSN", K::DOCARE},
    {"BUAARE", K::BUAARE}, {"BUISGL", K::BUISGL}, {"LNDMRK", K::LNDMRK}, {"LNDRGN", K::LNDRGN},
    {"LNDELV", K::LNDELV}, {"SEAARE", K::SEAARE}, {"BRIDGE", K::BRIDGE}, {"CBLOHD", K::CBLOHD},
    {"PIPOHD", K::PIPOHD}, {"PYLONS", K::PYLONS}, {"CONVYR", K::CONVYR}, {"FNCLNE", K::FNCLNE},
    {"RAILWY", K::RAILWY}, {"ROADWY", K::ROADWY}, {"RUNWAY", K::RUNWAY}, {"AIRARE", K::AIRARE},
    {"DYKCON", K::DYKCON}, {"CAUSWY", K::CAUSWY}, {"SLOTOP", K::SLOTOP}, {"SILTNK", K::SILTNK},
    {"PONTON", K::PONTON}, {"HULKES", K::HULKES}, {"FLODOC", K::FLODOC}, {"MORFAC", K::MORFAC},
    {"PILPNT", K::PILPNT}, {"GATCON", K::GATCON}, {"DAMCON", K::DAMCON}, {"OFSPLF", K::OFSPLF},
    {"UNSARE", K::UNSARE}, {"M_COVR", K::M_COVR}, {"MAGVAR", K::MAGVAR}, {"SBDARE", K::SBDARE},
    {"WEDKLP", K::WEDKLP}, {"WRECKS", K::WRECKS}, {"UWTROC", K::UWTROC}, {"OBSTRN", K::OBSTRN},
    {"BOYLAT", K::BOYLAT}, {"BOYCAR", K::BOYCAR}, {"BOYISD", K::BOYISD}, {"BOYSAW", K::BOYSAW},
    {"BOYSPP", K::BOYSPP}, {"BOYINB", K::BOYINB}, {"BCNLAT", K::BCNLAT}, {"BCNCAR", K::BCNCAR},
    {"BCNISD", K::BCNISD}, {"BCNSAW", K::BCNSAW}, {"BCNSPP", K::BCNSPP}, {"TOPMAR", K::TOPMAR},
    {"DAYMAR", K::DAYMAR}, {"LIGHTS", K::LIGHTS}, {"LITFLT", K::LITFLT}, {"LITVES", K::LITVES},
    {"FOGSIG", K::FOGSIG}, {"RTPBCN", K::RTPBCN}, {"RDOSTA", K::RDOSTA}, {"RADSTA", K::RADSTA},
    {"PILBOP", K::PILBOP}, {"CGUSTA", K::CGUSTA}, {"RSCSTA", K::RSCSTA}, {"SISTAT", K::SISTAT},
    {"SISTAW", K::SISTAW}, {"CURENT", K::CURENT}, {"DISMAR", K::DISMAR}, {"VEGATN", K::VEGATN},
    {"FSHFAC", K::FSHFAC}, {"MARCUL", K::MARCUL}, {"TSSLPT", K::TSSLPT}, {"TSSBND", K::TSSBND},
    {"TSELNE", K::TSELNE}, {"TSEZNE", K::TSEZNE}, {"TSSRON", K::TSSRON}, {"TSSCRS", K::TSSCRS},
    {"PRCARE", K::PRCARE}, {"TWRTPT", K::TWRTPT}, {"DWRTPT", K::DWRTPT}, {"RECTRC", K::RECTRC},
    {"NAVLNE", K::NAVLNE}, {"RCRTCL", K::RCRTCL}, {"RCTLPT", K::RCTLPT}, {"FERYRT", K::FERYRT},
    {"FAIRWY", K::FAIRWY}, {"DWRTCL", K::DWRTCL}, {"RESARE", K::RESARE}, {"CTNARE", K::CTNARE},
    {"MIPARE", K::MIPARE}, {"SUBTLN", K::SUBTLN}, {"SPLARE", K::SPLARE}, {"OSPARE", K::OSPARE},
    {"PRDARE", K::OSPARE}, {"ACHARE", K::ACHARE}, {"ACHBRT", K::ACHBRT}, {"DMPGRD", K::DMPGRD},
    {"CBLARE", K::CBLARE}, {"PIPARE", K::PIPARE}, {"CBLSUB", K::CBLSUB}, {"PIPSOL", K::PIPSOL},
    {"HRBFAC", K::HRBFAC}, {"BERTHS", K::BERTHS}, {"ADMARE", K::ADMARE}, {"EXEZNE", K::ADMARE},
    {"TESARE", K::ADMARE}, {"CONZNE", K::ADMARE}, {"COSARE", K::ADMARE}, {"FSHZNE", K::ADMARE},
    {"STSLNE", K::ADMARE}, {"HRBARE", K::HRBARE}, {"CUSZNE", K::HRBARE}, {"FRPARE", K::HRBARE},
    {"CRANES", K::Other}, {"DRYDOC", K::Other}, {"GRIDRN", K::Other}, {"WATTUR", K::Other},
    {"RAPIDS", K::Other}, {"WATFAL", K::Other}, {"SNDWAV", K::Other}, {"SPRING", K::Other},
    {"ICEARE", K::Other}, {"LOCMAG", K::Other}, {"TUNNEL", K::Other}, {"CHKPNT", K::Other},
    {"CTRPNT", K::Other}, {"FORSTC", K::Other}, {"LOGPON", K::Other}, {"OILBAR", K::Other},
    {"SMCFAC", K::Other}, {"SWPARE", K::Other}, {"TIDEWY", K::Other},
    {"LAKSHR", K::COALNE}, {"RIVBNK", K::COALNE}, {"ISTZNE", K::ADMARE}, {"RADLNE", K::Other},
    {"RADRNG", K::Other}, {"RDOCAL", K::Other}, {"RADRFL", K::Other}, {"RETRFL", K::Other},
    {"CTSARE", K::ADMARE}, {"ICNARE", K::Other}, {"T_HMON", K::Meta}, {"T_NHMN", K::Meta},
    {"T_TIMS", K::Meta}, {"TS_PRH", K::Meta}, {"TS_PNH", K::Meta}, {"TS_PAD", K::Meta},
    {"TS_TIS", K::Meta}, {"TS_FEB", K::Meta}, {"M_ACCY", K::Meta}, {"M_CSCL", K::Meta},
    {"M_HDAT", K::Meta}, {"M_HOPA", K::Meta}, {"M_NPUB", K::Meta}, {"M_NSYS", K::Meta},
    {"M_PROD", K::Meta}, {"M_QUAL", K::Meta}, {"M_SDAT", K::Meta}, {"M_SREL", K::Meta},
    {"M_UNIT", K::Meta}, {"M_VDAT", K::Meta}, {"C_AGGR", K::Meta}, {"C_ASSO", K::Meta},
    {"C_STAC", K::Meta}, {"$AREAS", K::Meta}, {"$LINES", K::Meta}, {"$CSYMB", K::Meta},
    {"$COMPS", K::Meta}, {"$TEXTS", K::Meta},
};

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

const std::unordered_map<int32_t, K>& ClassMap() {
  static const std::unordered_map<int32_t, K> map = [] {
    std::unordered_map<int32_t, K> m;
    const S57Codes& c = S57Codes::Get();
    for (const ClassEntry& e : kClasses) {
      int32_t code = c.Class(e.acronym);
      if (code >= 0) m.emplace(code, e.k);
    }
    return m;
  }();
  return map;
}

K KindOf(int32_t classCode) {
  // The stations of a tide data set (ICMCLTides.h).
  if (classCode == TIDE_CLASS_STATION) return K::TIDSTA;
  if (classCode == TIDE_CLASS_STREAM_HARMONIC || classCode == TIDE_CLASS_STREAM_FIXED ||
      classCode == TIDE_CLASS_STREAM_SERIES)
    return K::TSTSTA;
  // The incidents of a piracy data set.
  if (classCode == 58600) return K::PIRINC;
  const auto& m = ClassMap();
  auto it = m.find(classCode);
  return it == m.end() ? K::Unknown : it->second;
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

  void Hazard(K k) {
    std::optional<double> valsou = f.Number(a.VALSOU);
    int32_t watlev = f.Integer(a.WATLEV).value_or(0);
    int32_t catwrk = f.Integer(a.CATWRK).value_or(0);
    int32_t catobs = f.Integer(a.CATOBS).value_or(0);
    bool aboveWater = watlev == 1 || watlev == 2;  // partly submerged, always dry
    if (k == K::WRECKS && (catwrk == 4 || catwrk == 5)) aboveWater = true;

    if (f.kind == 2) {
      Line(CHBLK, DOT, 1, 3, GEOCAT_ALL, 34050);
      return;
    }
    if (f.kind == 3) {
      if (k == K::OBSTRN && catobs == 6) Pattern(PAT_FOUL, CHGRD, 2, GEOCAT_ALL, 34050);
    }
    // The least depth used for the danger test: the charted one; where it
    // is unknown, 20.1 m for a wreck charted as non-dangerous, else 0 (the
    // hazard may reach the surface).
    double depth = valsou.value_or(k == K::WRECKS && catwrk == 1 ? 20.1 : 0.0);
    if (!aboveWater && Dangerous(depth)) {
      if (f.kind == 3) Line(CHBLK, SOLID, 1, 4, GEOCAT_BASE, 14010);
      Symbol(SYM_ISOLATED_DANGER, 6, GEOCAT_BASE, 14010);
      return;
    }
    if (f.kind == 3) Line(CHBLK, DOT, 1, 3, GEOCAT_ALL, 34050);
    if (aboveWater) {
      uint16_t sym = k == K::WRECKS ? SYM_WRECK_HULL : SYM_ROCK_AWASH;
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
    if (k == K::WRECKS) sym = catwrk == 2 ? SYM_WRECK_DANGEROUS : SYM_WRECK;
    if (k == K::UWTROC)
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

  void Light() {
    auto colours = f.List(a.COLOUR);
    uint16_t colour = LightColour(colours);
    auto s1 = f.Number(a.SECTR1), s2 = f.Number(a.SECTR2);
    if (s1 && s2) {
      Instr& in = Add(Prim::LightSectors, 7, 3, GEOCAT_STANDARD, 27070);
      in.hasAt = true;
      in.at = Position();
      in.colour = colour;
      in.sector1 = static_cast<float>(*s1);
      in.sector2 = static_cast<float>(*s2);
      in.rangeNm = f.Number(a.VALNMR).value_or(0);
      in.radiusMm = in.rangeNm >= 10 ? 25.0f : 20.0f;
    } else {
      Instr& in = Add(Prim::LightFlare, 7, 3, GEOCAT_STANDARD, 27070);
      in.hasAt = true;
      in.at = Position();
      in.colour = colour;
      in.rotation = 135.0f;
    }
    // A line below the name of the light's structure (drawn 1 mm below
    // the position): nearer, the two labels touch and the description,
    // placed after the name, is dropped as a clash.
    std::string description = LightDescription(f);
    Text(description, 23, GEOCAT_STANDARD, 27070, 3.5f, -5.0f, 1);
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
    if (KindOf(f.classCode) == K::Meta) return;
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
    if (KindOf(f.classCode) == K::Meta) return;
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

  void Run() {
    if (HiddenByDate()) return;
    RunClass();
    Marks();
    UpdateMark();
  }

  void RunClass() {
    K k = KindOf(f.classCode);
    switch (k) {
      case K::Meta:
        return;
      case K::M_COVR:
        // Where a cell has no coverage (CATCOV 2) the no-data fill and
        // pattern show. The views' backdrop (FillArea 22 and 23) already is
        // exactly that, and smaller-scale datasets drawn after this one may
        // show there, so the area itself draws nothing.
        return;
      case K::UNSARE:
        Fill(NODTA, 0, GEOCAT_BASE, 11050);
        Pattern(PAT_NODATA, CHGRD, 0, GEOCAT_BASE, 11050);
        return;
      case K::DEPARE:
        DepthArea(false);
        return;
      case K::DRGARE:
        DepthArea(true);
        return;
      case K::DEPCNT: {
        double v = f.Number(a.VALDCO).value_or(-1);
        if (std::fabs(v - ctx.safetyContourM) < 1e-6)
          Line(DEPSC, SOLID, 2, 4, GEOCAT_BASE, 13010);
        else
          Line(DEPCN, SOLID, 1, 3, GEOCAT_ALL, 33020);
        return;
      }
      case K::SOUNDG: {
        Instr& in = Add(Prim::Soundings, 5, 3, GEOCAT_ALL, 33010);
        (void)in;
        return;
      }
      case K::LNDARE:
        if (f.kind == 3) {
          Fill(LANDA, 1, GEOCAT_BASE, 12010);
          NameText(26, GEOCAT_STANDARD, 21060);
        } else if (f.kind == 2) {
          Line(CSTLN, SOLID, 1, 4, GEOCAT_BASE, 12010);
        } else {
          Symbol(SYM_SPOT_HEIGHT, 4, GEOCAT_BASE, 12010);
          NameText(26, GEOCAT_STANDARD, 21060, 2.0f, 0, 1);
        }
        return;
      case K::COALNE:
        Line(CSTLN, SOLID, 1, 4, GEOCAT_BASE, 12410);
        return;
      case K::SLCONS: {
        bool ruined = f.Integer(a.CONDTN).value_or(0) == 2;
        if (f.kind == 3) Fill(CHBRN, 2, GEOCAT_BASE, 12410);
        if (f.kind == 1)
          Symbol(SYM_POSITION, 4, GEOCAT_BASE, 12410);
        else
          Line(CSTLN, ruined ? DASH : SOLID, ruined ? 1 : 2, 4, GEOCAT_BASE, 12410);
        return;
      }
      case K::LAKARE:
      case K::CANALS:
      case K::DOCARE:
        Fill(DEPVS, 2, GEOCAT_BASE, 12420);
        Line(CSTLN, SOLID, 1, 4, GEOCAT_BASE, 12420);
        NameText(26, GEOCAT_STANDARD, 21060);
        return;
      case K::RIVERS:
        if (f.kind == 3) {
          Fill(DEPVS, 2, GEOCAT_BASE, 12420);
          Line(CSTLN, SOLID, 1, 4, GEOCAT_BASE, 12420);
        } else {
          Line(CHBLK, SOLID, 1, 4, GEOCAT_ALL, 32050);
        }
        NameText(26, GEOCAT_STANDARD, 21060);
        return;
      case K::BUAARE:
        if (f.kind == 3) {
          Fill(CHBRN, 2, GEOCAT_STANDARD, 22240);
        } else {
          Symbol(SYM_BUILDING, 4, GEOCAT_STANDARD, 22240);
        }
        NameText(26, GEOCAT_STANDARD, 21060);
        return;
      case K::BUISGL: {
        bool conspicuous = f.Integer(a.CONVIS).value_or(0) == 1;
        uint8_t cat = conspicuous ? GEOCAT_STANDARD : GEOCAT_ALL;
        int32_t group = conspicuous ? 22220 : 32220;
        if (f.kind == 3) {
          Fill(CHBRN, 2, cat, group);
          Line(LANDF, SOLID, 1, 4, cat, group);
        } else {
          Symbol(SYM_BUILDING, 4, cat, group);
        }
        return;
      }
      case K::LNDMRK: {
        bool conspicuous = f.Integer(a.CONVIS).value_or(0) == 1;
        uint8_t cat = conspicuous ? GEOCAT_STANDARD : GEOCAT_ALL;
        int32_t group = conspicuous ? 22220 : 32220;
        auto categories = f.List(a.CATLMK);
        int32_t c = categories.empty() ? 0 : categories.front();
        uint16_t sym = c == 17 ? SYM_TOWER : c == 3 ? SYM_CHIMNEY : SYM_LANDMARK;
        if (f.kind == 3) Line(CHBLK, SOLID, 1, 4, cat, group);
        if (f.kind == 2)
          Line(CHBLK, SOLID, 1, 4, cat, group);
        else
          Symbol(sym, 4, cat, group);
        NameText(26, cat, group, 3.0f, 0, 1);
        return;
      }
      case K::LNDRGN:
        NameText(26, GEOCAT_STANDARD, 21060);
        return;
      case K::LNDELV:
        if (f.kind == 2) {
          Line(LANDF, SOLID, 1, 4, GEOCAT_ALL, 32010);
        } else {
          Symbol(SYM_SPOT_HEIGHT, 4, GEOCAT_ALL, 32010);
          if (auto e = f.Number(a.ELEVAT)) Text(Short(*e), 28, GEOCAT_ALL, 32010, 1.5f, 0, 1);
        }
        return;
      case K::SEAARE:
        NameText(26, GEOCAT_STANDARD, 21060);
        return;
      case K::BRIDGE:
        Line(CHGRD, SOLID, 2, 4, GEOCAT_BASE, 12210);
        NameText(26, GEOCAT_STANDARD, 12210);
        return;
      case K::CBLOHD:
      case K::PIPOHD:
      case K::CONVYR:
        Line(CHGRD, DASH, 1, 4, GEOCAT_BASE, 12210);
        return;
      case K::PYLONS:
        if (f.kind == 3)
          Line(CHGRD, SOLID, 1, 4, GEOCAT_BASE, 12210);
        else
          Symbol(SYM_PYLON, 4, GEOCAT_BASE, 12210);
        return;
      case K::FNCLNE:
      case K::RAILWY:
      case K::ROADWY:
        Line(LANDF, k == K::RAILWY ? DASH : SOLID, 1, 4, GEOCAT_ALL, 32250);
        return;
      case K::RUNWAY:
        if (f.kind == 3) Fill(CHBRN, 2, GEOCAT_ALL, 32240);
        Line(LANDF, SOLID, 1, 4, GEOCAT_ALL, 32240);
        return;
      case K::AIRARE:
        if (f.kind == 3) Line(LANDF, DASH, 1, 4, GEOCAT_ALL, 32240);
        Symbol(SYM_AIRPORT, 4, GEOCAT_ALL, 32240);
        return;
      case K::DYKCON:
      case K::CAUSWY:
      case K::SLOTOP:
        if (f.kind == 3) Fill(CHBRN, 2, GEOCAT_STANDARD, 22010);
        Line(CSTLN, SOLID, 1, 4, GEOCAT_STANDARD, 22010);
        return;
      case K::SILTNK:
        if (f.kind == 3) {
          Fill(CHBRN, 2, GEOCAT_ALL, 32220);
          Line(LANDF, SOLID, 1, 4, GEOCAT_ALL, 32220);
        } else {
          Symbol(SYM_TANK, 4, GEOCAT_ALL, 32220);
        }
        return;
      case K::PONTON:
      case K::HULKES:
      case K::FLODOC:
        if (f.kind == 3) {
          Fill(CHBRN, 2, GEOCAT_BASE, 12410);
          Line(CSTLN, SOLID, 1, 4, GEOCAT_BASE, 12410);
        } else if (f.kind == 2) {
          Line(CSTLN, SOLID, 2, 4, GEOCAT_BASE, 12410);
        } else {
          Symbol(SYM_POSITION, 4, GEOCAT_BASE, 12410);
        }
        return;
      case K::MORFAC: {
        int32_t cat = f.Integer(a.CATMOR).value_or(0);
        if (cat == 7 && f.kind == 1) {  // mooring buoy
          Buoy(false, 27010);
          return;
        }
        if (f.kind == 3 || f.kind == 2) {
          Line(CHBLK, SOLID, 1, 4, GEOCAT_BASE, 12410);
          return;
        }
        Symbol(cat == 1 || cat == 2 ? SYM_DOLPHIN : SYM_MOORING, 4, GEOCAT_BASE, 12410);
        return;
      }
      case K::PILPNT:
        Symbol(SYM_PILE, 4, GEOCAT_BASE, 12410);
        return;
      case K::GATCON:
      case K::DAMCON:
        if (f.kind == 1)
          Symbol(SYM_POSITION, 4, GEOCAT_BASE, 12420);
        else
          Line(CSTLN, SOLID, 2, 4, GEOCAT_BASE, 12420);
        return;
      case K::OFSPLF:
        if (f.kind == 3) {
          Fill(CHBRN, 2, GEOCAT_BASE, 12210);
          Line(CHBLK, SOLID, 1, 4, GEOCAT_BASE, 12210);
        } else {
          Symbol(SYM_PLATFORM, 4, GEOCAT_BASE, 12210);
        }
        NameText(21, GEOCAT_STANDARD, 12210, 3.0f, 0, 1);
        return;
      case K::MAGVAR: {
        auto v = f.Number(a.VALMAG);
        if (!v) return;
        std::string text = "Var " + util::Format("%.1f", std::fabs(*v)) + (*v < 0 ? "\xB0W" : "\xB0" "E");
        std::string year = f.Text(a.RYRMGV);
        if (!year.empty()) text += " (" + year + ")";
        Text(text, 27, GEOCAT_ALL, 31080);
        return;
      }
      case K::SBDARE: {
        static const char* kNatsur[] = {"", "M", "Cy", "Si", "S", "St", "G", "P", "Cb", "R",
                                        "", "La", "", "", "Sh", "", "", "", "Bo"};
        std::string text;
        for (int32_t n : f.List(a.NATSUR)) {
          if (n <= 0 || n >= static_cast<int32_t>(std::size(kNatsur)) || !*kNatsur[n]) continue;
          if (!text.empty()) text += ".";
          text += kNatsur[n];
        }
        if (f.kind != 2) Text(text, 25, GEOCAT_ALL, 34010);
        return;
      }
      case K::WEDKLP:
        if (f.kind == 3) Line(CHGRN, DASH, 1, 3, GEOCAT_ALL, 34020);
        Symbol(SYM_KELP, 4, GEOCAT_ALL, 34020);
        return;
      case K::WRECKS:
      case K::UWTROC:
      case K::OBSTRN:
        Hazard(k);
        return;
      case K::BOYLAT:
      case K::BOYCAR:
      case K::BOYISD:
      case K::BOYSAW:
      case K::BOYSPP:
      case K::BOYINB:
        Buoy(false, 27010);
        return;
      case K::LITFLT:
      case K::LITVES: {
        Buoy(false, 27011);
        out.back().prim = Prim::Buoy;
        return;
      }
      case K::BCNLAT:
      case K::BCNCAR:
      case K::BCNISD:
      case K::BCNSAW:
      case K::BCNSPP:
        Buoy(true, 27020);
        return;
      case K::TOPMAR: {
        auto colours = f.List(a.COLOUR);
        Instr& in = Add(Prim::Topmark, 7, 3, GEOCAT_STANDARD, 27050);
        in.hasAt = true;
        in.at = Position();
        in.symbol = static_cast<uint16_t>(f.Integer(a.TOPSHP).value_or(0));
        in.colourCount = static_cast<uint8_t>(std::min<size_t>(colours.size(), 4));
        for (size_t i = 0; i < in.colourCount; ++i) in.colours[i] = ChartColour(colours[i]);
        return;
      }
      case K::DAYMAR:
        Symbol(SYM_DAYMARK, 7, GEOCAT_STANDARD, 27025);
        return;
      case K::LIGHTS:
        Light();
        return;
      case K::FOGSIG:
        Symbol(SYM_FOG_SIGNAL, 7, GEOCAT_STANDARD, 27080);
        return;
      case K::RTPBCN:
        Symbol(SYM_RACON, 7, GEOCAT_STANDARD, 27210);
        return;
      case K::RDOSTA:
      case K::RADSTA:
        Symbol(SYM_RADIO_STATION, 7, GEOCAT_ALL, 38010);
        return;
      case K::PILBOP:
        if (f.kind == 3) Line(TRFCD, DASH, 1, 3, GEOCAT_STANDARD, 28010);
        Symbol(SYM_PILOT_BOARDING, 7, GEOCAT_STANDARD, 28010);
        NameText(21, GEOCAT_STANDARD, 28010, 3.5f, 0, 1);
        return;
      case K::CGUSTA:
      case K::RSCSTA:
        Symbol(SYM_RESCUE_STATION, 7, GEOCAT_ALL, 38030);
        return;
      case K::SISTAT:
      case K::SISTAW:
        Symbol(SYM_SIGNAL_STATION, 7, GEOCAT_STANDARD, 28020);
        return;
      case K::CURENT:
        Symbol(SYM_CURRENT_ARROW, 5, GEOCAT_ALL, 33060,
               static_cast<float>(f.Number(a.ORIENT).value_or(0)));
        return;
      case K::TIDSTA:
        if (HasPosition()) Symbol(SYM_POSITION, 5, GEOCAT_ALL, 33060);
        return;
      case K::TSTSTA:
        if (HasPosition()) Symbol(SYM_CURRENT_ARROW, 5, GEOCAT_ALL, 33060, StreamDirection());
        return;
      case K::PIRINC:
        if (HasPosition()) Symbol(SYM_CAUTION, 8, GEOCAT_ALL, 21010);
        return;
      case K::DISMAR:
        Symbol(SYM_POSITION, 7, GEOCAT_STANDARD, 27030);
        return;
      case K::VEGATN:
        if (f.kind == 3) Line(CHGRN, DASH, 1, 4, GEOCAT_ALL, 32030);
        Symbol(SYM_TREE, 4, GEOCAT_ALL, 32030);
        return;
      case K::FSHFAC:
        if (f.kind == 3) Line(CHGRD, DASH, 1, 3, GEOCAT_STANDARD, 26210);
        if (f.kind == 2)
          Line(CHGRD, DASH, 1, 3, GEOCAT_STANDARD, 26210);
        else
          Symbol(SYM_FISH_FACILITY, 5, GEOCAT_STANDARD, 26210);
        return;
      case K::MARCUL:
        if (f.kind != 1) Line(CHGRD, DASH, 1, 3, GEOCAT_STANDARD, 26210);
        Symbol(SYM_MARINE_FARM, 5, GEOCAT_STANDARD, 26210);
        return;
      case K::TSSLPT:
        if (auto o = f.Number(a.ORIENT))
          Symbol(SYM_TRAFFIC_ARROW, 5, GEOCAT_STANDARD, 25010, static_cast<float>(*o));
        return;
      case K::TSSBND:
        Line(TRFCD, DASH, 2, 3, GEOCAT_STANDARD, 25010);
        return;
      case K::TSELNE:
        Line(TRFCF, SOLID, 4, 3, GEOCAT_STANDARD, 25010);
        return;
      case K::TSEZNE:
        Pattern(PAT_DREDGED, TRFCF, 2, GEOCAT_STANDARD, 25010);
        Line(TRFCF, SOLID, 1, 3, GEOCAT_STANDARD, 25010);
        return;
      case K::TSSRON:
      case K::TSSCRS:
      case K::PRCARE:
      case K::TWRTPT:
      case K::DWRTPT:
        Line(TRFCD, DASH, 1, 3, GEOCAT_STANDARD, 25010);
        if (k == K::PRCARE) Symbol(SYM_CAUTION, 5, GEOCAT_STANDARD, 25010);
        if (auto o = f.Number(a.ORIENT); o && k != K::PRCARE)
          Symbol(SYM_TRAFFIC_ARROW, 5, GEOCAT_STANDARD, 25010, static_cast<float>(*o));
        return;
      case K::RECTRC:
      case K::NAVLNE: {
        bool fixedMarks = f.Integer(a.CATTRK).value_or(0) == 1;
        Line(CHBLK, fixedMarks ? SOLID : DASH, 1, 5, GEOCAT_STANDARD,
             k == K::NAVLNE ? 25010 : 25020);
        return;
      }
      case K::RCRTCL:
      case K::RCTLPT:
      case K::DWRTCL:
        Line(TRFCD, DASH, 1, 5, GEOCAT_STANDARD, 25020);
        if (auto o = f.Number(a.ORIENT); o && f.kind != 2)
          Symbol(SYM_TRAFFIC_ARROW, 5, GEOCAT_STANDARD, 25020, static_cast<float>(*o));
        return;
      case K::FERYRT:
        Line(CHMGD, DASH, 1, 5, GEOCAT_STANDARD, 25030);
        return;
      case K::FAIRWY:
        Line(CHGRF, DASH, 1, 3, GEOCAT_STANDARD, 26050);
        NameText(26, GEOCAT_STANDARD, 26050);
        return;
      case K::RESARE: {
        Boundary(CHMGD, CL_RESTRICTED, GEOCAT_STANDARD, 26010);
        auto restrictions = f.List(a.RESTRN);
        uint16_t sym = SYM_INFORMATION;
        for (int32_t r : restrictions) {
          if (r == 1 || r == 2) sym = SYM_NO_ANCHORING;
          if (r == 7 || r == 8 || r == 14) sym = SYM_NO_ENTRY;
        }
        Symbol(sym, 5, GEOCAT_STANDARD, 26010);
        NameText(26, GEOCAT_STANDARD, 26010, 0, -4.0f);
        return;
      }
      case K::CTNARE:
        Boundary(CHMGD, CL_CAUTION, GEOCAT_STANDARD, 26150);
        Symbol(SYM_CAUTION, 5, GEOCAT_STANDARD, 26150);
        return;
      case K::MIPARE:
      case K::SUBTLN:
      case K::SPLARE:
      case K::OSPARE:
        Boundary(CHMGD, CL_RESTRICTED, GEOCAT_STANDARD, 26040);
        Symbol(SYM_INFORMATION, 5, GEOCAT_STANDARD, 26040);
        return;
      case K::ACHARE:
        Boundary(CHMGF, 0, GEOCAT_STANDARD, 26220);
        Symbol(SYM_ANCHORAGE, 5, GEOCAT_STANDARD, 26220);
        NameText(26, GEOCAT_STANDARD, 26220, 0, -4.5f);
        return;
      case K::ACHBRT:
        if (f.kind == 3) Boundary(CHMGF, 0, GEOCAT_STANDARD, 26220);
        Symbol(SYM_ANCHORAGE, 5, GEOCAT_STANDARD, 26220);
        NameText(29, GEOCAT_STANDARD, 26220, 3.0f, 0, 1);
        return;
      case K::DMPGRD:
        Line(CHGRD, DASH, 1, 3, GEOCAT_STANDARD, 26240);
        return;
      case K::CBLARE:
        Boundary(CHMGD, CL_CABLE, GEOCAT_ALL, 34030);
        return;
      case K::PIPARE:
        Boundary(CHMGD, CL_PIPELINE, GEOCAT_ALL, 34030);
        return;
      case K::CBLSUB:
        Complex(CL_CABLE, CHMGD, 3, GEOCAT_ALL, 34070);
        return;
      case K::PIPSOL:
        if (f.kind == 1)
          Symbol(SYM_POSITION, 4, GEOCAT_ALL, 34070);
        else
          Complex(CL_PIPELINE, CHMGD, 3, GEOCAT_ALL, 34070);
        return;
      case K::HRBFAC:
        if (f.kind == 3) Line(CHBLK, DASH, 1, 4, GEOCAT_ALL, 32410);
        Symbol(SYM_POSITION, 4, GEOCAT_ALL, 32410);
        return;
      case K::BERTHS:
        if (f.kind != 1) Line(CHGRD, SOLID, 1, 4, GEOCAT_ALL, 32440);
        NameText(29, GEOCAT_ALL, 32440);
        return;
      case K::ADMARE:
        Line(CHGRD, DASH, 1, 3, GEOCAT_ALL, 36050);
        return;
      case K::HRBARE:
        Line(CHGRD, DASH, 1, 3, GEOCAT_ALL, 36020);
        return;
      case K::Other:
        if (f.kind == 1)
          Symbol(SYM_POSITION, 4, GEOCAT_ALL, 32220);
        else
          Line(CHGRD, SOLID, 1, 4, GEOCAT_ALL, 32220);
        return;
      case K::Unknown:
        if (HasPosition()) Symbol(SYM_QUESTION, 5, GEOCAT_STANDARD, 21010);
        return;
    }
  }
};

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
  K k = KindOf(f.classCode);
  return (k == K::DEPARE || k == K::DRGARE) && f.kind == 3;
}

void ContourValues(const ChartFeature& f, std::vector<double>& out) {
  const A& a = Attrs();
  K k = KindOf(f.classCode);
  if (k == K::DEPCNT) {
    if (auto v = f.Number(a.VALDCO)) out.push_back(*v);
  } else if (k == K::DEPARE || k == K::DRGARE) {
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
