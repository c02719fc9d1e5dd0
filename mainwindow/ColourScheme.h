// The day, dusk and night colours of the program's own user interface: the
// 23 system colours its forms draw with (changed for this process only,
// never for the desktop), the pairs of the alert and message panels and the
// colours of the tool-bar glyphs. They are derived from the chart colour
// table of the mode, or fixed per mode when the presentation mode says so.
//
// Colours are 0x00BBGGRR.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <vector>

#include <array>
#include <atomic>
#include <cstdint>

namespace kovren {

using ColourValue = uint32_t;

enum ColourMode : int { kColourDay = 0, kColourDusk = 1, kColourNight = 2 };

// Each channel times its factor (single precision), truncated; a result of
// 256 or more, or below 0, becomes 255.
ColourValue ScaleColour(ColourValue c, float r, float g, float b);
// W = trunc(w * 255); each channel ((W + 1) * a + (256 - W) * b) / 256.
ColourValue BlendColour(ColourValue a, float w, ColourValue b);
// Red and blue bytes exchanged (a colour value as a DIB palette entry).
ColourValue SwapRedBlue(ColourValue c);

// The chart colours the schemes are made from (S-52 colour tokens).
struct ChartColours {
  ColourValue NODTA = 0, CURSR = 0, CHBLK = 0, CHGRD = 0, CHGRF = 0, CHRED = 0, CHGRN = 0, CHYLW = 0,
              CHWHT = 0, CHMGD = 0, DEPDW = 0, DEPVS = 0, DEPMS = 0, ARPAT = 0, RESBL = 0, OUTLW = 0,
              UINFB = 0, UINFM = 0, UINFO = 0, NINFO = 0, DNGHL = 0, LITYW = 0, LITRD = 0, LITGN = 0,
              BKAJ2 = 0, SNDG2 = 0;
};

// The 23 system colours in the order of SchemeColourIndexes.
inline constexpr int kSchemeColourCount = 23;
extern const std::array<int, kSchemeColourCount> SchemeColourIndexes;
using SystemColourSet = std::array<ColourValue, kSchemeColourCount>;

// The glyph colours, named after the design colour each replaces.
enum GlyphColour : int {
  kGlyphWhite, kGlyphRed, kGlyphMaroon, kGlyphYellow, kGlyphOlive, kGlyphLime, kGlyphGreen,
  kGlyphBlack, kGlyphGrey, kGlyphSilver, kGlyphSecondWhite, kGlyphTeal, kGlyphDarkTeal, kGlyphOrange,
  kGlyphColourCount
};

struct PanelColourPair {
  ColourValue text = 0;
  ColourValue background = 0;
};
// The contrast every panel pair's text keeps against its background.
inline constexpr double kPanelTextContrast = 4.5;

// Everything one scheme sets.
struct ColourScheme {
  SystemColourSet system{};
  std::array<PanelColourPair, 16> panels{};
  std::array<ColourValue, kGlyphColourCount> glyphs{};
  ChartColours chart{};  // the program's copies, fixed ones put in with presentation mode 1
  // The own ship's colour under presentation mode 1: black by day, the
  // second white glyph colour (a light grey) at dusk and night, where the
  // chart's SHIPS and PSTRK would not stand out from the dark background;
  // the chart's CHBLK with presentation mode 0.
  ColourValue ownShip = 0;
  // The wind rose's arrow and barbs: the chart's RESBL brightened (the
  // scheme's blue), the fixed UINFB of the mode under presentation mode 1.
  ColourValue windArrow = 0;
  int mode = kColourDay;
  bool fixedColours = false;  // presentation mode 1
};

// The glyph sets the colour schemes recolour: the main tool bar, the symbol,
// line and route bars, the waypoint dialog's leg icons and the logo.
enum GlyphSetNumber : int {
  kGlyphSetToolBar = 1, kGlyphSetSymbolBar, kGlyphSetLineBar, kGlyphSetRouteBar, kGlyphSetWaypointIcons,
  kGlyphSetLogo
};

// The colours a glyph set's pictures were drawn with and, in the same
// order, what each becomes in a scheme.
struct GlyphRecolouring {
  std::vector<ColourValue> design;
  std::vector<ColourValue> replacement;
};

// The bars' cyan: fixed per mode with presentation mode 1, else made from
// the chart's DEPVS and ARPAT.
ColourValue GlyphCyan(const ColourScheme& scheme);
// The main tool bar's 14 design colours and the symbol, line and route
// bars' 8, with their replacements in `scheme`.
GlyphRecolouring ToolBarGlyphRecolouring(const ColourScheme& scheme);
GlyphRecolouring EditingBarGlyphRecolouring(const ColourScheme& scheme);
// The waypoint dialog's four groups of leg icons, drawn in black: failed
// check, danger, special object, none.
std::array<ColourValue, 4> WaypointIconColours(const ColourScheme& scheme);

// The chart colours from a view's 63-colour table (RGB triples in the S-52
// token order).
ChartColours ChartColoursFromTable(const uint8_t table[189]);

// The scheme of `mode` (0..2; others are taken as night) from the chart
// colours; `fixedColours` is presentation mode 1.
ColourScheme MakeColourScheme(int mode, bool fixedColours, const ChartColours& chart);

// The scheme in use and its mode (-1 before the first).
extern ColourScheme CurrentColourScheme;
extern int CurrentColourMode;
// Set when a scheme was applied, and by the alert manager's change
// notification while an area check runs: the alert indicators are
// refreshed on the next 100 ms tick.
extern std::atomic<bool> AlertSummaryRefreshPending;

// Makes the scheme and sets the process's system colours to it.
void ApplyColourScheme(int mode, bool fixedColours, const ChartColours& chart);

// Told after each colour mode switch (the program sets it): the mode and the
// view's calibrated colour table as COLORREFs (empty without a table).
extern std::function<void(int mode, const std::vector<uint32_t>& colours)> ColourModeListener;

}  // namespace kovren
