// Small drawing helpers of the kernel's graph and diagram drawing on a
// device context (platform/gdi): a GDI object selected for the life of a
// scope, a filled rectangle, a line, a text and its width.
//
// Threads: as the device context's.
#pragma once

#include <string>

#include "platform/gdi/Gdi.h"

namespace kovren::zeza {

// A GDI object selected into a device context for the life of a scope and
// deleted after the old object is selected back.
class GdiSelected {
 public:
  GdiSelected(HDC dc, HGDIOBJ obj) : dc_(dc), obj_(obj), old_(SelectObject(dc, obj)) {}
  ~GdiSelected() {
    SelectObject(dc_, old_);
    DeleteObject(obj_);
  }
  GdiSelected(const GdiSelected&) = delete;
  GdiSelected& operator=(const GdiSelected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ obj_, old_;
};

inline void GdiFill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

inline void GdiLine(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

inline int GdiTextWidth(HDC dc, const std::string& text) {
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s.cx;
}

// The text in `colour` with its top left at (x, y), or its top centre when
// `centred`.
inline void GdiText(HDC dc, int x, int y, const std::string& text, COLORREF colour, bool centred = false) {
  SetTextColor(dc, colour);
  if (centred) x -= GdiTextWidth(dc, text) / 2;
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace kovren::zeza
