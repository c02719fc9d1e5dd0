// Marks of the info overlay that stand on their own: circles drawn with a
// geometric pen (wide dashed circles keep their dashes), the anchor
// symbol and the NAVTEX "MSI" position mark.
//
// Threads: main thread only.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// An ellipse in the box with a geometric pen of the canvas pen's style,
// width and colour.
void DrawGeometricEllipse(vcl::TCanvas* canvas, int x1, int y1, int x2, int y2);

// An anchor at `p`, sized by `size` pixels per metre of screen (0.6 mm
// pen, 0.9 mm ring, 3 mm shank, 2.2 mm stock, 3.9 mm flukes). The canvas's
// pen width and brush style are kept.
void DrawAnchorSymbol(POINT p, int size, vcl::TCanvas* canvas);

// "MSI" in a box centred at (x, y) in `colour` (pen 2; white box when
// highlighted), the font 3.1 mm high.
void DrawMsiMark(vcl::TCanvas* canvas, int x, bool highlight, vcl::TColor colour, int y);


}  // namespace kovren
