// A 32-bit DIB section in a memory DC, for pixel checks.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace kovren::gdi::test {

class Dib32 {
 public:
  // Filled with `fill` (0x00RRGGBB).
  Dib32(int w, int h, uint32_t fill = 0x00FFFFFF, bool topDown = true) : w_(w), h_(h) {
    std::vector<uint8_t> buf(sizeof(BITMAPINFO));
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = topDown ? -h : h;
    bi.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    topDown_ = topDown;
    old_ = SelectObject(dc_, bmp_);
    for (int i = 0; i < w * h; ++i) bits_[i] = fill;
  }
  ~Dib32() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  Dib32(const Dib32&) = delete;
  Dib32& operator=(const Dib32&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Pixel at device (x, y), y counted from the top: 0x00RRGGBB.
  uint32_t px(int x, int y) const { return row(y)[x] & 0x00FFFFFF; }
  void set(int x, int y, uint32_t v) { row(y)[x] = v; }
  uint32_t* row(int y) const { return bits_ + (topDown_ ? y : h_ - 1 - y) * w_; }
  uint32_t* bits() const { return bits_; }
  std::vector<uint32_t> snapshot() const { return std::vector<uint32_t>(bits_, bits_ + w_ * h_); }
  // Number of pixels different from `v`.
  int countNot(uint32_t v) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += px(x, y) != v;
    return n;
  }
  // Bounding box of pixels different from `v` ({0,0,0,0} when none).
  RECT boxNot(uint32_t v) const {
    RECT r{w_, h_, -1, -1};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (px(x, y) != v) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.right < 0) return RECT{};
    return r;
  }

 private:
  int w_, h_;
  bool topDown_ = true;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// Selects an object for a scope and deletes it afterwards.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ obj) : dc_(dc), obj_(obj), old_(SelectObject(dc, obj)) {}
  ~Selected() {
    SelectObject(dc_, old_);
    DeleteObject(obj_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ obj_;
  HGDIOBJ old_;
};

}  // namespace kovren::gdi::test
