// Pens, brushes and palettes; object queries and deletion; stock objects;
// the system colours.
#pragma once

#include "platform/gdi/GdiTypes.h"

// --- pens -------------------------------------------------------------------

// Cosmetic pens of width 0 or 1 draw one-pixel lines (styled with the
// Windows dash lengths: dash 18/6, dot 3/3, dash-dot 9/6/3/6,
// dash-dot-dot 9/3/3/3/3/3). Wider pens are solid whatever the style (as
// CreatePen documents), with round ends and joins; PS_INSIDEFRAME keeps the
// line inside the bounding box of rectangles and ellipses.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
// Geometric pens (PS_GEOMETRIC): width in logical units, end caps
// (PS_ENDCAP_*), joins (PS_JOIN_*), dash styles scaled by the width or
// PS_USERSTYLE lengths; a solid brush colour. Cosmetic pens (PS_COSMETIC)
// must be width 1.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styleEntries);

// --- brushes ----------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color);
// Hatch lines in `color`; the gaps take the background colour in OPAQUE
// background mode and stay untouched in TRANSPARENT mode.
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// A brush tiled from the bitmap (copied; the bitmap may be deleted after).
// Monochrome bitmaps draw 0 bits in the DC's text colour and 1 bits in its
// background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
// A brush from a packed DIB (header, colour table, bits).
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);

// --- palettes ---------------------------------------------------------------

// A logical palette; palVersion must be 0x300 and 1 <= palNumEntries <= 1024.
HPALETTE CreatePalette(const LOGPALETTE* lp);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in);
// Changes PC_RESERVED entries in place (the others are left unchanged).
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
BOOL ResizePalette(HPALETTE pal, UINT count);

// --- all objects ------------------------------------------------------------

HGDIOBJ GetStockObject(int index);
// Frees the object; an object still selected into a device context is freed
// when it is deselected. FALSE for null, stock objects and foreign handles.
BOOL DeleteObject(HGDIOBJ obj);
DWORD GetObjectType(HGDIOBJ obj);  // OBJ_*; 0 for an unknown handle
// Copies the object's description: LOGPEN / EXTLOGPEN, LOGBRUSH, LOGFONTA,
// BITMAP or DIBSECTION, or the entry count (WORD) of a palette. With a null
// buffer returns the size needed; otherwise the bytes copied, 0 on failure.
int GetObjectA(HGDIOBJ obj, int size, void* out);
inline int GetObject(HGDIOBJ obj, int size, void* out) { return GetObjectA(obj, size, out); }
BOOL UnrealizeObject(HGDIOBJ obj);

// --- system colours -----------------------------------------------------------

// The program's own table of system colours (COLOR_* indexes 0..30), with
// Windows defaults. SetSysColors changes it for this process only; keep the
// values read at start-up to give them back.
DWORD GetSysColor(int index);
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);
// A stock solid brush of the system colour's current value (not deleted by
// the caller). SetSysColors changes these brushes in place: call it on the
// thread that paints with them (the main thread).
HBRUSH GetSysColorBrush(int index);

namespace kovren::gdi {
// Called after every successful SetSysColors, on the calling thread, so the
// GUI layer can recolour its windows (the WM_SYSCOLORCHANGE of Windows).
// Null removes it.
void SetSysColorsChangedHandler(void (*handler)());
}  // namespace kovren::gdi
