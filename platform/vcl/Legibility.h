// How controls keep their texts readable and their surfaces dark enough
// in every colour scheme.
//
// Forms give their controls explicit colours (a white counter cell, a
// green bar, a caption in black) next to the system colours that a colour
// scheme sets. Two rules apply wherever a control is drawn:
// - a surface in an explicit colour is never brighter than the scheme's
//   surface ceiling (relative luminance); by day the rule is off and the
//   forms' colours are drawn as given, at dusk and night the program sets it to the
//   brightness of the scheme's own surfaces, so a white cell turns as dark
//   as a button face; system colours are the scheme's and stay as set;
// - text keeps a contrast ratio against the surface it is drawn on of at
//   least the enabled-text ratio (4.5:1), and disabled text of at least
//   the disabled-text ratio (3:1) while staying below the enabled text's
//   contrast, so a disabled button never reads brighter than an enabled
//   one. A text colour short of its ratio is moved away from its surface
//   (lighter on a dark surface, darker on a light one) keeping its hue.
// Contrast and luminance are the WCAG 2 definitions.
//
// Threads: main thread (the rule is read wherever controls paint).
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/TColor.h"

namespace kovren::vcl {

// The default rule draws every colour as given (the day scheme, and the
// programs without colour schemes); a dark scheme sets all three.
struct LegibilityRule {
  double surfaceCeiling = 1.0;   // relative luminance 0..1
  double textContrast = 0;       // enabled text (4.5 in a dark scheme)
  double disabledContrast = 0;   // disabled text (3 in a dark scheme)
};

// The rule in force; SetLegibilityRule recolours every control, unless
// `recolour` is false (the caller changes the system colours next, which
// recolours every control once under the new rule).
const LegibilityRule& CurrentLegibilityRule();
void SetLegibilityRule(const LegibilityRule& rule, bool recolour = true);

// Relative luminance of a colour (0 black .. 1 white).
double RelativeLuminance(COLORREF c);
// Contrast ratio of two colours, 1 .. 21.
double ContrastRatio(COLORREF a, COLORREF b);

// `c` scaled down (hue kept) until its luminance is at most `ceiling`.
COLORREF DimToLuminance(COLORREF c, double ceiling);
// `text` moved away from `background` until their contrast reaches
// `ratio`; unchanged when it already does.
COLORREF WithContrast(COLORREF text, COLORREF background, double ratio);

// The colour a control surface shows for `color`: system colours as set,
// explicit colours under the ceiling.
COLORREF SurfaceRGB(TColor color);
// The colour text in `color` is drawn in over `background` (a drawn
// colour) under the rule; disabled text is kept below the contrast the
// control's enabled text `enabledColor` reaches.
COLORREF TextRGB(TColor color, COLORREF background, bool enabled = true);
COLORREF DisabledTextRGB(TColor enabledColor, COLORREF background);

class TCanvas;
// Makes a canvas keep the rule for as long as it lives (the canvases of
// controls; pictures' canvases draw as given).
void KeepCanvasLegible(TCanvas* canvas);

}  // namespace kovren::vcl
