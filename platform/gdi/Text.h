// Fonts and text output.
//
// Text is 8-bit Windows-1252, as everywhere in the program; it becomes
// Unicode only here, when it is drawn or measured. A font of a symbol face
// (Webdings, Wingdings) maps its character codes to the matching Unicode
// symbols instead (FontTable.h). Faces are resolved through the font table
// to installed TrueType fonts.
//
// Heights: lfHeight < 0 is the character (em) height in logical units,
// > 0 the cell height (ascent + descent), 0 a default of 13 pixels
// character height. Weights 1..1000 (400 normal, 700 bold). lfEscapement
// turns the text counterclockwise in tenths of a degree.
//
// Text is drawn in the DC's text colour with anti-aliased edges (unless the
// font asks for NONANTIALIASED_QUALITY or the surface is not 24/32-bit);
// in OPAQUE background mode the text cell is filled with the background
// colour first. The mix mode does not apply to text.
//
// Threads: fonts can be made, measured and drawn on any thread once a Qt
// GUI application exists; when none exists the first text call makes one
// (GraphicsRuntime.h).
#pragma once

#include "platform/gdi/GdiTypes.h"

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  const char* face);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                        DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                        DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                        DWORD pitchAndFamily, const char* face) {
  return CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                     strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                     face);
}
HFONT CreateFontIndirectA(const LOGFONTA* lf);
inline HFONT CreateFontIndirect(const LOGFONTA* lf) { return CreateFontIndirectA(lf); }

// Text at (x, y) placed by the text alignment (TA_LEFT/CENTER/RIGHT,
// TA_TOP/BASELINE/BOTTOM, TA_UPDATECP). `count` bytes of `text`.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
inline BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
  return TextOutA(dc, x, y, text, count);
}
// As TextOut; ETO_OPAQUE fills `rect` with the background colour first,
// ETO_CLIPPED clips the text to it. `dx` (may be null) gives the advance of
// every character in logical units.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                 UINT count, const int* dx);
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                       UINT count, const int* dx) {
  return ExtTextOutA(dc, x, y, options, rect, text, count, dx);
}
// Width (sum of advances) and height (ascent + descent) in logical units.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}
inline BOOL GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}
// How many characters fit into maxExtent (fit may be null) and the extent of
// each prefix (dx may be null).
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit,
                           int* dx, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* tm) { return GetTextMetricsA(dc, tm); }
// The face name of the selected font as asked for (not the installed font).
int GetTextFaceA(HDC dc, int size, char* out);

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Formatted text in a rectangle: lines split at CR LF / LF, with
// DT_WORDBREAK also between words that do not fit; '&' marks the next
// character as a mnemonic (drawn underlined, "&&" is one '&') unless
// DT_NOPREFIX; DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE only;
// DT_CALCRECT only measures and sets the rectangle's right and bottom.
// count -1: up to the terminating zero. Returns the height of the text.
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);
inline int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  return DrawTextA(dc, text, count, rect, format);
}
