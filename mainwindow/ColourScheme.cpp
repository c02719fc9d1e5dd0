#include "mainwindow/ColourScheme.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"
#include "mainwindow/SchemeLegibility.h"
#include "platform/vcl/Legibility.h"
#include "platform/zeza/S52Colours.h"
#include "routes/RouteEditorLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "tools/forms/TTideWin.h"
#include "chartview/forms/TViewGroupsDlg.h"

namespace kovren {

std::function<void(int mode, const std::vector<uint32_t>& colours)> ColourModeListener;

const std::array<int, kSchemeColourCount> SchemeColourIndexes = {
    COLOR_INFOBK,          COLOR_WINDOW,          COLOR_WINDOWTEXT,
    COLOR_CAPTIONTEXT,     COLOR_BTNTEXT,         COLOR_WINDOWFRAME,
    COLOR_3DLIGHT,         COLOR_BTNHIGHLIGHT,    COLOR_BTNSHADOW,
    COLOR_BTNFACE,         COLOR_GRAYTEXT,        COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,   COLOR_ACTIVECAPTION,   COLOR_GRADIENTACTIVECAPTION,
    COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION, COLOR_ACTIVEBORDER,
    COLOR_INACTIVEBORDER,  COLOR_INACTIVECAPTIONTEXT, COLOR_APPWORKSPACE,
    COLOR_INFOTEXT,        COLOR_HOTLIGHT};

ColourScheme CurrentColourScheme;
int CurrentColourMode = -1;
std::atomic<bool> AlertSummaryRefreshPending{false};

namespace {

uint32_t Channel(ColourValue c, int shift) { return (c >> shift) & 0xFF; }

uint32_t ScaledChannel(uint32_t v, float f) {
  const float x = static_cast<float>(v) * f;
  const double t = std::trunc(static_cast<double>(x));
  if (!(t >= 0) || t >= 256) return 255;
  return static_cast<uint32_t>(t);
}

// One row of the system colour tables: the 20 elements, of which the
// caption pairs and the borders fill two places each.
struct SystemRow {
  ColourValue infoBk, window, windowText, captionText, buttonText, frame, light3d, buttonHighlight,
      buttonShadow, buttonFace, greyText, highlight, highlightText, activeCaption, inactiveCaption, border,
      inactiveCaptionText, workspace, infoText, hotLight;
};

SystemColourSet Expand(const SystemRow& r) {
  return {r.infoBk,          r.window,          r.windowText,      r.captionText,     r.buttonText,
          r.frame,           r.light3d,         r.buttonHighlight, r.buttonShadow,    r.buttonFace,
          r.greyText,        r.highlight,       r.highlightText,   r.activeCaption,   r.activeCaption,
          r.inactiveCaption, r.inactiveCaption, r.border,          r.border,          r.inactiveCaptionText,
          r.workspace,       r.infoText,        r.hotLight};
}

// The intermediate colours of a scheme.
struct Derived {
  ColourValue red, yellow, green, blue, orange, orangeBright, redPale, yellowPale, greenPale, bluePale,
      orangePale, caption;
};

Derived Derive(const ChartColours& c) {
  Derived d{};
  d.red = ScaleColour(c.CHRED, 1.15f, 1, 1);
  d.yellow = ScaleColour(c.CHYLW, 1.15f, 1.15f, 1);
  d.green = ScaleColour(c.CHGRN, 0.8f, 1, 0.8f);
  d.blue = ScaleColour(c.RESBL, 1, 1, 1.15f);
  d.orange = BlendColour(c.CHRED, 0.5f, c.CHYLW);
  d.orangeBright = BlendColour(d.red, 0.5f, d.yellow);
  d.redPale = BlendColour(c.CHRED, 0.5f, c.OUTLW);
  d.yellowPale = BlendColour(c.CHYLW, 0.5f, c.OUTLW);
  d.greenPale = BlendColour(d.green, 0.3f, c.OUTLW);
  d.bluePale = BlendColour(c.RESBL, 0.3f, c.OUTLW);
  d.orangePale = BlendColour(d.orange, 0.5f, c.OUTLW);
  d.caption = ScaleColour(BlendColour(c.DEPVS, 0.5f, c.ARPAT), 0.4f, 0.85f, 1);
  return d;
}

ColourValue Grey(ColourValue c, float f) { return ScaleColour(c, f, f, f); }

std::array<PanelColourPair, 16> PanelPairs(int mode, const ChartColours& c, const Derived& d) {
  std::array<PanelColourPair, 16> p{};
  const ColourValue redDim = Grey(c.CHRED, 0.8f), orangeDim = Grey(d.orange, 0.8f);
  if (mode == kColourDay) {
    p[0] = {c.CHBLK, d.red};
    p[1] = {c.CHBLK, redDim};
    p[2] = {c.CHBLK, d.orangeBright};
    p[3] = {c.CHBLK, orangeDim};
    p[6] = {c.CHBLK, d.yellow};
    p[13] = {c.CHBLK, c.CHYLW};
    p[9] = {d.red, c.CHGRD};
    p[10] = {d.orangeBright, c.CHGRD};
    p[11] = {d.yellow, c.CHGRD};
  } else {
    p[0] = {d.red, d.redPale};
    p[1] = {redDim, d.redPale};
    p[2] = {d.orangeBright, d.orangePale};
    p[3] = {orangeDim, d.orangePale};
    p[6] = {d.yellow, d.yellowPale};
    p[13] = {Grey(c.CHYLW, 0.8f), d.yellowPale};
    p[9] = {d.red, c.OUTLW};
    p[10] = {d.orangeBright, c.OUTLW};
    p[11] = {d.yellow, c.OUTLW};
  }
  p[4] = p[7] = p[0];
  p[5] = p[8] = p[14] = p[2];
  p[12] = p[15] = p[6];
  // Every pair reads: a text short of 4.5:1 against its own background (the
  // day's acknowledged alarm, red on the chart's grey, gave 1.3:1) is moved
  // away from it, keeping its hue.
  for (PanelColourPair& pair : p) pair.text = vcl::WithContrast(pair.text, pair.background, kPanelTextContrast);
  return p;
}

// Presentation mode 1: the system colours of each mode.
SystemColourSet FixedSystemColours(int mode, const ChartColours& c) {
  const SystemRow rows[3] = {
      {0x00FFFF, 0xFFF5EB, 0x000000, 0xFFFFFF, 0x000000, 0x808080, 0xD0D0D0, 0xFFFFFF, 0x808080, 0xC0C0C0,
       0x909090, 0xF0CAA6, 0x000000, 0xB09000, 0x909090, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0, 0x000000, 0xFF0000},
      {0x007F7F, c.DEPDW, c.BKAJ2, 0x808080, c.BKAJ2, 0x505050, 0x404040, 0x909090, 0x303030, 0x202020,
       0x505050, 0x303030, 0x808080, 0x604000, 0x202020, 0x585858, 0x808080, 0x404040, 0x000000, 0xB00000},
      {0x00BFBF, c.DEPDW, 0x989898, 0xD0D0D0, 0x989898, 0x505050, 0x202020, 0x909090, 0x000000, 0x303030,
       0x707070, 0x505050, 0xD0D0D0, 0x806000, 0x404040, 0x808080, 0xD0D0D0, 0x989898, 0x000000, 0xD00000},
  };
  return Expand(rows[mode]);
}

// Presentation mode 0: the system colours derived from the chart colours.
SystemColourSet DerivedSystemColours(int mode, const ChartColours& c, const Derived& d) {
  const auto N = [&](float f) { return Grey(c.NODTA, f); };
  const ColourValue duskText = BlendColour(Grey(c.BKAJ2, 0.8f), 0.85f, c.CHYLW);
  SystemRow r{};
  r.window = ScaleColour(c.DEPDW, 1.05f, 1, 1);
  r.infoText = c.BKAJ2;
  r.hotLight = c.RESBL;
  if (mode == kColourDay) {
    r.infoBk = d.yellow;
    r.windowText = r.buttonText = r.highlightText = c.BKAJ2;
    r.captionText = Grey(c.CHWHT, 1.1f);
    r.frame = c.CHGRF;
    r.light3d = N(1.4f);
    r.buttonHighlight = N(1.5f);
    r.buttonShadow = N(0.9f);
    r.buttonFace = N(1.25f);
    r.greyText = N(0.95f);
    r.highlight = c.DEPMS;
    r.activeCaption = d.caption;
    r.inactiveCaption = r.greyText;
    r.border = r.buttonFace;
    r.workspace = r.buttonFace;
  } else {
    const bool dusk = mode == kColourDusk;
    r.infoBk = d.yellowPale;
    r.windowText = r.buttonText = r.highlightText = dusk ? duskText : c.BKAJ2;
    r.captionText = dusk ? duskText : c.BKAJ2;
    r.frame = Grey(c.CHGRF, 0.5f);
    r.light3d = N(0.5f);
    r.buttonHighlight = N(0.8f);
    r.buttonShadow = N(0.2f);
    r.buttonFace = dusk ? N(0.25f) : N(0.3f);
    r.greyText = dusk ? N(0.65f) : N(0.8f);
    r.highlight = dusk ? N(0.4f) : N(0.45f);
    r.activeCaption = dusk ? ScaleColour(d.caption, 0.5f, 0.5f, 0.6f) : ScaleColour(d.caption, 0.65f, 0.65f, 0.75f);
    r.inactiveCaption = r.buttonFace;
    r.border = r.greyText;
    r.workspace = r.light3d;
  }
  r.inactiveCaptionText = r.captionText;
  return Expand(r);
}

using GlyphSet = std::array<ColourValue, kGlyphColourCount>;

GlyphSet FixedGlyphColours(int mode) {
  static const GlyphSet rows[3] = {
      GlyphSet{0xFEFEFE, 0x0000FF, 0x000080, 0x00FFFF, 0x008080, 0x00FF00, 0x008000, 0x000000, 0x808080,
               0xC0C0C0, 0xFEFEFE, 0x808000, 0x408000, 0x00B0FF},
      GlyphSet{0x303030, 0x0000B1, 0x000061, 0x00B1B1, 0x006161, 0x00B100, 0x006100, 0x000000, 0x616161,
               0xC1C1C1, 0xB0B0B0, 0x909000, 0x489000, 0x0080A0},
      GlyphSet{0x303030, 0x0000D1, 0x000081, 0x00D1D1, 0x008181, 0x00D100, 0x008100, 0x000000, 0x818181,
               0xD1D1D1, 0xC0C0C0, 0xA0A000, 0x50A000, 0x00B0D0},
  };
  return rows[mode];
}

GlyphSet DerivedGlyphColours(int mode, const ChartColours& c, const Derived& d) {
  GlyphSet g{};
  const bool day = mode == kColourDay;
  g[kGlyphWhite] = day ? Grey(c.CHWHT, 1.1f) : Grey(c.NODTA, 0.2f);
  g[kGlyphRed] = day ? ScaleColour(d.red, 1, 0.9f, 0.9f) : ScaleColour(d.red, 0.6f, 0.4f, 0.4f);
  g[kGlyphMaroon] = day ? ScaleColour(d.redPale, 1.2f, 0.7f, 0.7f) : ScaleColour(d.redPale, 0.9f, 0.2f, 0.2f);
  g[kGlyphYellow] = day ? ScaleColour(d.yellow, 1, 1, 0.8f) : ScaleColour(d.yellow, 0.65f, 0.65f, 0.3f);
  g[kGlyphOlive] = day ? ScaleColour(d.yellowPale, 1.2f, 1.2f, 0.6f) : ScaleColour(d.yellowPale, 0.9f, 0.9f, 0.2f);
  g[kGlyphLime] = day ? ScaleColour(d.green, 0.7f, 1, 0.7f) : ScaleColour(d.green, 0.2f, 0.65f, 0.2f);
  g[kGlyphGreen] = day ? ScaleColour(d.greenPale, 0.75f, 1.4f, 0.75f) : ScaleColour(d.greenPale, 0.25f, 1, 0.25f);
  g[kGlyphBlack] = c.OUTLW;
  g[kGlyphGrey] = day ? c.CHGRF : Grey(c.NODTA, mode == kColourDusk ? 0.65f : 0.8f);
  g[kGlyphSilver] = Grey(c.NODTA, 1.15f);
  g[kGlyphSecondWhite] = day ? g[kGlyphWhite] : Grey(c.NODTA, 1.05f);
  g[kGlyphTeal] = d.caption;
  g[kGlyphDarkTeal] = ScaleColour(BlendColour(g[kGlyphGreen], 0.75f, g[kGlyphTeal]), 0, day ? 1.3f : 1.1f,
                                  day ? 1.3f : 1.1f);
  g[kGlyphOrange] = c.NINFO;
  return g;
}

// Presentation mode 1: the program's copies of some chart colours become
// fixed ones (the chart keeps its palette).
void FixChartCopies(int mode, ChartColours& c, ColourValue orangeGlyph) {
  const ColourValue dnghl[3] = {0x0000FF, 0x000080, 0x0000A0};
  const ColourValue uinfb[3] = {0xFF0000, 0xB00000, 0xD00000};
  const ColourValue arpat[3] = {0x00C000, 0x008000, 0x00A000};
  const ColourValue uinfm[3] = {0xFF00FF, 0x700070, 0x900090};
  const ColourValue uinfo[3] = {0x00B0FF, 0x004080, 0x006090};
  c.DNGHL = dnghl[mode];
  c.UINFB = uinfb[mode];
  c.ARPAT = arpat[mode];
  c.LITYW = mode == kColourDay ? 0x00F0FF : orangeGlyph;
  c.UINFM = uinfm[mode];
  c.UINFO = uinfo[mode];
  c.LITRD = c.DNGHL;
  c.LITGN = c.ARPAT;
}

}  // namespace

ColourValue ScaleColour(ColourValue c, float r, float g, float b) {
  return ScaledChannel(Channel(c, 0), r) | ScaledChannel(Channel(c, 8), g) << 8 |
         ScaledChannel(Channel(c, 16), b) << 16;
}

ColourValue BlendColour(ColourValue a, float w, ColourValue b) {
  const int W = static_cast<int>(std::trunc(w * 255.0f));
  ColourValue out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int v = ((W + 1) * static_cast<int>(Channel(a, shift)) + (256 - W) * static_cast<int>(Channel(b, shift))) / 256;
    out |= static_cast<ColourValue>(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
  }
  return out;
}

ColourValue SwapRedBlue(ColourValue c) { return (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); }

ChartColours ChartColoursFromTable(const uint8_t table[189]) {
  using namespace zeza::s52;
  const auto at = [&](Colour token) {
    const uint8_t* rgb = table + 3 * token;
    return ColourValue(rgb[0]) | ColourValue(rgb[1]) << 8 | ColourValue(rgb[2]) << 16;
  };
  ChartColours c;
  const std::pair<ColourValue*, Colour> tokens[] = {
      {&c.NODTA, NODTA}, {&c.CURSR, CURSR}, {&c.CHBLK, CHBLK}, {&c.CHGRD, CHGRD}, {&c.CHGRF, CHGRF},
      {&c.CHRED, CHRED}, {&c.CHGRN, CHGRN}, {&c.CHYLW, CHYLW}, {&c.CHWHT, CHWHT}, {&c.CHMGD, CHMGD},
      {&c.DEPDW, DEPDW}, {&c.DEPVS, DEPVS}, {&c.DEPMS, DEPMS}, {&c.ARPAT, ARPAT}, {&c.RESBL, RESBL},
      {&c.OUTLW, OUTLW}, {&c.UINFB, UINFB}, {&c.UINFM, UINFM}, {&c.UINFO, UINFO}, {&c.NINFO, NINFO},
      {&c.DNGHL, DNGHL}, {&c.LITYW, LITYW}, {&c.LITRD, LITRD}, {&c.LITGN, LITGN}, {&c.BKAJ2, BKAJ2}, {&c.SNDG2, SNDG2}};
  for (auto [field, token] : tokens) *field = at(token);
  return c;
}

ColourScheme MakeColourScheme(int mode, bool fixedColours, const ChartColours& chart) {
  if (mode < kColourDay || mode > kColourNight) mode = kColourNight;
  ColourScheme s;
  s.mode = mode;
  s.fixedColours = fixedColours;
  s.chart = chart;
  const Derived d = Derive(chart);
  s.panels = PanelPairs(mode, chart, d);
  if (fixedColours) {
    s.glyphs = FixedGlyphColours(mode);
    FixChartCopies(mode, s.chart, s.glyphs[kGlyphOrange]);
    s.system = FixedSystemColours(mode, chart);
    s.ownShip = mode == kColourDay ? 0x000000 : s.glyphs[kGlyphSecondWhite];
    s.windArrow = s.chart.UINFB;
  } else {
    s.ownShip = chart.CHBLK;
    s.windArrow = d.blue;
    s.glyphs = DerivedGlyphColours(mode, chart, d);
    s.system = DerivedSystemColours(mode, chart, d);
  }
  return s;
}

ColourValue GlyphCyan(const ColourScheme& s) {
  if (s.fixedColours) return s.mode == kColourNight ? 0xC0C000 : 0xA0A000;
  // The chart's ARPAT: the program's copy that presentation mode 1 would fix
  // is not taken here.
  const float m = s.mode == kColourDay ? 0.9f : 1.1f;
  return ScaleColour(ScaleColour(BlendColour(s.chart.DEPVS, 0.5f, s.chart.ARPAT), 0, 1, 1), 0.7f, m, m);
}

GlyphRecolouring ToolBarGlyphRecolouring(const ColourScheme& s) {
  const auto& g = s.glyphs;
  const ColourValue cyan = GlyphCyan(s);
  const ColourValue yellow = s.fixedColours ? g[kGlyphYellow] : ScaleColour(s.chart.CHYLW, 1, 1, 0.8f);
  const ColourValue olive = s.fixedColours ? g[kGlyphOlive] : Grey(yellow, 0.5f);
  const std::pair<ColourValue, ColourValue> rows[] = {
      {0x0000FF, cyan},
      {0x000080, g[kGlyphMaroon]},
      {0x00FFFF, yellow},
      {0x008080, olive},
      {0x00FF00, g[kGlyphLime]},
      {0x008000, g[kGlyphGreen]},
      {0x000000, g[kGlyphBlack]},
      {0x808080, g[kGlyphGrey]},
      {0xC0C0C0, g[kGlyphSilver]},
      {0xFEFEFE, g[kGlyphSecondWhite]},
      {0xFF0000, g[kGlyphTeal]},
      {0x000084, Grey(cyan, 0.5f)},
      {0x008484, Grey(g[kGlyphYellow], 0.5f)},
      {0x008400, Grey(g[kGlyphLime], 0.5f)},
  };
  GlyphRecolouring r;
  for (auto [design, replacement] : rows) {
    r.design.push_back(design);
    r.replacement.push_back(replacement);
  }
  return r;
}

GlyphRecolouring EditingBarGlyphRecolouring(const ColourScheme& s) {
  const ChartColours& c = s.chart;
  const std::pair<ColourValue, ColourValue> rows[] = {
      {0x0000FF, c.DNGHL},
      {0x800000, (c.UINFB & 0xFF0000) | 0x000101},
      {0x00FF00, c.ARPAT},
      {0x00FFFF, s.glyphs[kGlyphOrange]},
      {0xFF00FF, c.UINFM},
      {0x000000, c.SNDG2},
      {0xFFFF00, s.glyphs[kGlyphWhite]},
      {0xFF0000, GlyphCyan(s)},
  };
  GlyphRecolouring r;
  for (auto [design, replacement] : rows) {
    r.design.push_back(design);
    r.replacement.push_back(replacement);
  }
  return r;
}

std::array<ColourValue, 4> WaypointIconColours(const ColourScheme& s) {
  return {s.chart.SNDG2, s.chart.DNGHL, s.glyphs[kGlyphOrange], s.chart.ARPAT};
}

vcl::LegibilityRule LegibilityRuleOf(int mode, const ColourScheme& scheme) {
  vcl::LegibilityRule rule;
  if (mode == kColourDay) return rule;  // the forms' colours as given
  rule.textContrast = 4.5;
  rule.disabledContrast = 3.0;
  // The brightest a surface may be at dusk and night: the brightest of the
  // scheme's own surfaces (button face, window, selection) and of the
  // chart's white of the mode, so a coloured bar or cell keeps its colour
  // at the chart's brightness instead of glaring at day brightness.
  double ceiling = vcl::RelativeLuminance(scheme.chart.CHWHT);
  const auto at = [&](int index) {
    for (int i = 0; i < kSchemeColourCount; ++i)
      if (SchemeColourIndexes[i] == index) return scheme.system[i];
    return ColourValue{0};
  };
  for (int index : {COLOR_BTNFACE, COLOR_WINDOW, COLOR_HIGHLIGHT})
    ceiling = std::max(ceiling, vcl::RelativeLuminance(at(index)));
  rule.surfaceCeiling = ceiling;
  return rule;
}

void ApplyColourScheme(int mode, bool fixedColours, const ChartColours& chart) {
  CurrentColourScheme = MakeColourScheme(mode, fixedColours, chart);
  CurrentColourMode = mode;
  // Every control's own colours and texts follow the scheme too: explicit
  // colours no brighter than the scheme's surfaces, texts readable on
  // what they are drawn over. The rule is set first and the system colours
  // after it, so every control is recoloured once, under both.
  vcl::SetLegibilityRule(LegibilityRuleOf(mode, CurrentColourScheme), false);
  // This process's system colour table: the desktop and other programs keep
  // theirs.
  SetSysColors(kSchemeColourCount, SchemeColourIndexes.data(),
               CurrentColourScheme.system.data());
  // The route editor's highlighted row and attention cells.
  HighlightTextColour = static_cast<vcl::TColor>(CurrentColourScheme.glyphs[kGlyphRed]);
  AttentionTextColour = static_cast<vcl::TColor>(CurrentColourScheme.glyphs[kGlyphOrange]);
  AlertSummaryRefreshPending = true;
  // A system colour as the scheme sets it, else `fallback`.
  const auto schemeColour = [](int index, ColourValue fallback) {
    for (size_t k = 0; k < SchemeColourIndexes.size(); ++k)
      if (SchemeColourIndexes[k] == index) return CurrentColourScheme.system[k];
    return fallback;
  };
  // The tide window's diagrams: frame, curve, time mark, background, grid,
  // texts, the stream's ebb and the colour of values under the mouse.
  const ChartColours& c = CurrentColourScheme.chart;
  if (TideWin && c.DEPDW != c.CHBLK) {
    TideWin->SetDiagramColours(c.CHBLK, c.UINFB, c.CHRED, c.DEPDW, c.CHGRF, c.CHBLK, c.UINFO, c.CHGRN);
  } else if (TideWin) {
    // Without a view's colour table (all chart colours 0) the diagrams take
    // the scheme's window colours, so they do not keep day colours at night.
    const ColourValue text = schemeColour(COLOR_WINDOWTEXT, 0), back = schemeColour(COLOR_WINDOW, 0);
    TideWin->SetDiagramColours(text, c.UINFB, CurrentColourScheme.glyphs[kGlyphRed], back,
                               schemeColour(COLOR_GRAYTEXT, 0), text, c.UINFO, CurrentColourScheme.glyphs[kGlyphLime]);
  }
  // The viewing groups dialog draws its on and off pictures once, in the
  // colours it is given: the scheme's window and window text colours.
  if (ViewGroupsDlg)
    ViewGroupsDlg->SetColours(static_cast<vcl::TColor>(schemeColour(COLOR_WINDOW, GetSysColor(COLOR_WINDOW))),
                              static_cast<vcl::TColor>(schemeColour(COLOR_WINDOWTEXT, GetSysColor(COLOR_WINDOWTEXT))));
}

}  // namespace kovren
