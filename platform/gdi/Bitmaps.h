// Bitmaps, DIB sections, pixels and blits.
//
// DIB sections keep their pixel memory at a fixed address for their whole
// life; the caller reads and writes it directly: rows of
// ((width * bits + 31) / 32) * 4 bytes, bottom-up for a positive biHeight
// (the first row in memory is the bottom one) and top-down for a negative
// one; 32-bit pixels are the bytes B, G, R, 0. Drawing functions leave the
// fourth byte as it was (0 for new bitmaps); raster operations act on the
// colour bits only. Bitmaps of 1, 4 and 8 bits carry a colour table.
//
// Blits (BitBlt, StretchBlt, PatBlt) apply any ternary raster
// operation (SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, PATCOPY, ...) with the
// destination's brush as the pattern, honour both DCs' mapping and the
// destination clip, and convert between formats as GDI does: a monochrome
// source paints its 0 bits in the destination's text colour and its 1 bits
// in its background colour; a colour source copied into a monochrome
// destination gives 1 where it equals the source DC's background colour.
// StretchBlt samples the nearest source pixel; source and destination
// extents of opposite sign mirror. An extent that is negative in device
// pixels (a negative width, or a y-up mapping) covers (x + w, x], i.e. the
// pixels x + w + 1 .. x, as in Windows: StretchBlt(dc, w - 1, 0, -w, ...)
// mirrors onto columns 0 .. w - 1.
#pragma once

#include "platform/gdi/GdiTypes.h"

// A device-dependent bitmap: 1 bit per pixel (WORD-aligned rows, the bits
// layout of Windows) or 32. `bits` may be null (zero-filled).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap of the DC's format (32 bits; monochrome when the DC holds a
// monochrome bitmap, as in Windows), zero-filled.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section of 1, 4, 8, 24 or 32 bits (BI_RGB; BI_BITFIELDS accepted
// for 32 bits with the standard masks). DIB_PAL_COLORS takes the colour
// table as 16-bit indexes into the palette selected into `dc`. *bits gets the
// pixel memory (may be null when not wanted). Section handle must be null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);
// A bitmap initialised from packed DIB bits (CBM_INIT) in the DC's format.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);

// Copies rows [start, start + lines) (counted from the bottom for a
// bottom-up `info`) into `bits` in the format `info` describes; with null
// bits fills in info's header (size, bit count, image size). Returns the rows
// copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
// Draws DIB bits onto the DC with a raster operation, stretched to the
// destination rectangle.
int StretchDIBits(HDC dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDst, int yDst, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
// Colour table of the DIB section selected into the memory DC.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* out);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* in);
LONG GetBitmapBits(HBITMAP bmp, LONG size, void* out);  // WORD-aligned rows, top first
LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void* in);

// Pixels in logical coordinates; CLR_INVALID outside the surface or clip.
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);  // returns the colour set
BOOL SetPixelV(HDC dc, int x, int y, COLORREF c);

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
// Copies the source, leaving destination pixels where the source equals
// `transparent` (a COLORREF).
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                    int hSrc, UINT transparent);

struct BLENDFUNCTION {
  BYTE BlendOp = 0;  // AC_SRC_OVER
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;  // AC_SRC_ALPHA: the source has premultiplied alpha
};
inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;
// Blends the source over the destination (24 or 32-bit): with AC_SRC_ALPHA
// the source is a 32-bit bitmap with premultiplied alpha in its fourth
// byte, scaled by SourceConstantAlpha; without it the whole source has the
// constant alpha. Negative extents are refused, as in Windows.
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION blend);
