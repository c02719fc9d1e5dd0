// Basic Windows value types as the program's drawing code expects them:
// fixed-width integers, POINT/SIZE/RECT and the small rectangle helpers.
// Sizes and layouts are those of 32-bit Windows (LONG and DWORD are 32 bits),
// so records read byte by byte keep their offsets.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"  // COLORREF, RGB
#include "platform/win/WinMessages.h"    // HWND

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using ULONG_PTR = uintptr_t;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window: the program's window handle of platform/win (0 is none). This
// layer only passes it on (GetDC, ReleaseDC).
using HWND = kovren::win::HWND;

struct POINT {
  LONG x = 0;
  LONG y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};
static_assert(sizeof(POINT) == 8);

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};
static_assert(sizeof(SIZE) == 8);

// Right and bottom are exclusive wherever a RECT bounds pixels.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};
static_assert(sizeof(RECT) == 16);

// Rectangle helpers with the Windows results: a rectangle is empty when
// right <= left or bottom <= top; the functions returning BOOL report a
// non-empty result (IntersectRect, UnionRect) or success.
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);  // left/top inclusive, right/bottom exclusive
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);  // empty result: all zero
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);      // empty inputs are ignored
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);

// a * b / c computed in 64 bits and rounded half away from zero; -1 when c
// is 0 or the result does not fit in 32 bits (the kernel32 contract).
int MulDiv(int a, int b, int c);
