// Small GDI routines of the view drawing: a region fill that lays hatched
// and pattern brushes transparently over the chart, a square marker, the
// projection of a geographic polygon into GDI regions, and a keyed look-up
// in an enumeration of 16-byte items.
//
// Threads: any thread that owns the device context.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace zeza {
struct GeoCanvas;
}

// Fills the region with the brush. Solid brushes fill once with the DC as
// it is. Hollow, hatched and pattern brushes (style bit 0 or 1) fill in two
// passes, so only their lines change the chart: white on black with
// R2_MASKPEN, then black on `colour` with R2_MERGEPEN; text colour,
// background colour and mix mode are restored. Nothing without a region or
// brush.
void FillRegionWithBrush(HDC dc, HRGN region, HBRUSH brush, COLORREF colour);

// A square of side 2 * (size / 2) around c: framed with `framePen` first
// when given, then drawn with `pen`; hatched and pattern brushes fill it
// transparently (in the pen's colour), otherwise the brush selected in the
// DC fills it (the frame step leaves that brush selected again).
void DrawMarkerBox(HDC dc, POINT c, int size, HPEN pen, HPEN framePen, HBRUSH brush);

// Projects the polygon through the canvas (projection, then viewport when
// there is one) and makes its regions (alternate fill): in canvas
// coordinates into *canvasRegion, through the DC's mapping into window
// pixels into *windowRegion; each replaces (and deletes) the region held.
// 1 on success; 0 for no points or a region that cannot be made.
int MakePolygonRegions(const std::vector<GeoPoint>& points, HDC dc, const zeza::GeoCanvas& canvas,
                       HRGN* windowRegion, HRGN* canvasRegion);

// Walks an enumeration of 16-byte items (VARIANT-sized, starting from an
// empty item) for the first whose bytes 8..15 equal `key`, then asks the
// value source for that item's value into *out (0 first). E_NOINTERFACE
// when the enumeration ends (anything but S_OK) without the key.
using EnumItem = std::array<uint8_t, 16>;
HRESULT FindEnumeratedItem(const std::function<HRESULT(EnumItem*)>& next, uint64_t key,
                           const std::function<HRESULT(const EnumItem&, int32_t*)>& value, int32_t* out);

}  // namespace kovren
