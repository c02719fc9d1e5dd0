// Device contexts: memory DCs over bitmaps, DCs over surfaces of the GUI
// layer (window and screen DCs), mapping modes, drawing attributes, object
// selection and SaveDC/RestoreDC.
//
// Coordinates given to drawing functions are logical; they become device
// pixels through the mapping mode:
//   device = (logical - window origin) * viewport extent / window extent
//            + viewport origin,
// computed in 64-bit integers and truncated toward zero. MM_ANISOTROPIC with
// viewport extent (1, -1) and the viewport origin at the centre gives the
// y-up, centre-origin coordinates of the chart views.
//
// Threads: a device context belongs to one thread at a time. A memory DC and
// its bitmap may be made and drawn on any thread (text too, see
// GraphicsRuntime.h); the chart views draw on their own threads.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiTypes.h"

namespace kovren::gdi {

// Pixel memory the GUI layer lends to a device context: a window's back
// buffer or the screen. 32 bits per pixel, 0x00RRGGBB words, top row first.
// The surface must stay valid and unchanged in size while DCs use it.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual uint8_t* bits() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int stride() const = 0;  // bytes per row, at least 4 * width
  // Called by GdiFlush and when the DC is released: the pixels are ready to
  // be shown.
  virtual void flush() {}
};

// A device context drawing into `surface` (window and screen DCs of the GUI
// layer). Freed by DeleteDC or ReleaseDC.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface);

// The GUI layer's window DCs: GetDC(hwnd) and ReleaseDC(hwnd, dc) for a
// window other than 0 call these. Without them GetDC(window) returns null.
struct WindowDCProvider {
  HDC (*get)(HWND) = nullptr;
  int (*release)(HWND, HDC) = nullptr;
};
void SetWindowDCProvider(WindowDCProvider p);

// The screen (GetDC(0), desktop blits, screen metrics). The GUI layer
// sets the real screen surface; until then the screen is a black surface of
// ScreenSize().
void SetScreenSurface(std::shared_ptr<Surface> screen);
// Pixels of the screen: the size set by SetScreenSize, else the primary
// screen of the running Qt application, else 1920 x 1080.
SIZE ScreenSize();
void SetScreenSize(int width, int height);

}  // namespace kovren::gdi

// --- creation ---------------------------------------------------------------

// A memory DC compatible with `dc` (null: the screen). It starts with a
// 1 x 1 monochrome bitmap selected, as in Windows.
HDC CreateCompatibleDC(HDC dc);
// A second memory DC drawing into the bitmap selected in memory DC `dc`,
// starting with a copy of its current state (objects, attributes, mapping,
// clip; not its saved levels). Two such DCs may be drawn through on two
// threads at once when their clips do not overlap. Null when `dc` is no
// memory DC or holds only its stock bitmap. Freed with DeleteDC.
HDC CreateSharedBitmapDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The screen DC for window 0, else the GUI layer's window DC.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Pushes the whole state (objects, attributes, mapping, clip, current
// position); returns the new level (1, 2, ...) or 0.
int SaveDC(HDC dc);
// level > 0: back to that level; level < 0: that many levels back.
BOOL RestoreDC(HDC dc, int level);

// Selects a pen, brush, font, bitmap (memory DCs) or region (as the clip;
// returns the region kind) and returns the object it replaces; null on
// failure. A bitmap can be selected into one memory DC at a time.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_PAL, OBJ_BITMAP

// Palettes: SelectPalette returns the previous palette; RealizePalette
// returns the number of entries (on 32-bit surfaces the palette is the
// colour table PALETTEINDEX colours are taken from).
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC dc);

// --- mapping --------------------------------------------------------------

int SetMapMode(HDC dc, int mode);  // returns the previous mode, 0 on failure
int GetMapMode(HDC dc);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetWindowExtEx(HDC dc, SIZE* ext);
BOOL GetViewportExtEx(HDC dc, SIZE* ext);
BOOL GetWindowOrgEx(HDC dc, POINT* org);
BOOL GetViewportOrgEx(HDC dc, POINT* org);
BOOL LPtoDP(HDC dc, POINT* pts, int count);
BOOL DPtoLP(HDC dc, POINT* pts, int count);

// --- attributes -----------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF c);  // returns the previous value, CLR_INVALID on failure
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // TRANSPARENT, OPAQUE
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);  // R2_*
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);  // ALTERNATE, WINDING
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);  // TA_*; GDI_ERROR on failure
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetArcDirection(HDC dc, int dir);
int GetArcDirection(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);  // device pixels
BOOL GetBrushOrgEx(HDC dc, POINT* org);
COLORREF SetDCBrushColor(HDC dc, COLORREF c);
COLORREF SetDCPenColor(HDC dc, COLORREF c);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* pos);

// Device facts: 32 bits per pixel, 96 pixels per inch, the screen size.
int GetDeviceCaps(HDC dc, int index);
// Drawing is done when the call returns; GdiFlush tells a surface DC's
// surface that its pixels are ready. Always TRUE.
BOOL GdiFlush();
