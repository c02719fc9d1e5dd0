// The device context behind HDC. Private to platform/gdi.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects_p.h"
#include "platform/gdi/Raster_p.h"
#include "platform/gdi/Region_p.h"

namespace kovren::gdi {

// Everything SaveDC keeps. Object pointers hold a use (Retain) each.
struct DcState {
  int mapMode = MM_TEXT;
  POINT winOrg{};
  POINT vpOrg{};
  SIZE winExt{1, 1};
  SIZE vpExt{1, 1};
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  PaletteObject* palette = nullptr;
  BitmapObject* bitmap = nullptr;  // memory DCs
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  POINT brushOrg{};
  POINT curPos{};  // logical
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  std::optional<Region> clip;  // device pixels
};

class DeviceContext {
 public:
  static constexpr uint32_t kMagic = 0x48444331;  // "HDC1"
  DeviceContext();
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  uint32_t magic_ = kMagic;  // cleared when deleted
  bool memory = false;  // a memory DC (holds a bitmap)
  std::shared_ptr<Surface> surface;  // window/screen DCs
  DcState s;
  std::vector<DcState> saved;

  // The pixels drawing goes to (invalid when there are none).
  PixelBuffer target() const;

  // Mapping.
  bool isIdentity() const {
    return s.winOrg.x == 0 && s.winOrg.y == 0 && s.vpOrg.x == 0 && s.vpOrg.y == 0 &&
           s.winExt.cx == s.vpExt.cx && s.winExt.cy == s.vpExt.cy;
  }
  POINT toDevice(int x, int y) const;
  POINT toLogical(int x, int y) const;
  // Device-space scale factors of the mapping (with sign).
  double scaleX() const { return double(s.vpExt.cx) / double(s.winExt.cx); }
  double scaleY() const { return double(s.vpExt.cy) / double(s.winExt.cy); }
  // A length in logical x units as device pixels (absolute, at least 0).
  int lengthToDevice(int len) const;
  // A logical rectangle mapped and normalised (left <= right, top <= bottom).
  RECT rectToDevice(const RECT& r) const;

  COLORREF textColor() const { return s.textColor; }
  // 0x00RRGGBB of a COLORREF in this DC (palette indexes resolved).
  uint32_t rgb(COLORREF c) const { return ResolveColor(c, s.palette); }
  // Device pixel value of a COLORREF for the target.
  uint32_t devicePixel(const PixelBuffer& b, COLORREF c) const;

  // Paint of the selected brush (false for a null brush).
  bool brushPaint(const PixelBuffer& b, const BrushObject* brush, int rop2, Paint* out) const;
  bool penPaint(const PixelBuffer& b, int rop2, Paint* out) const;

  void select(PenObject* p);
  void select(BrushObject* b);
  void select(FontObject* f);
  void select(PaletteObject* p);
  bool select(BitmapObject* b);
  void retainState(DcState& st);
  void releaseState(DcState& st);
  void recomputeIsotropic();
};

DeviceContext* DcFromHandle(HDC h);
inline HDC ToHdc(DeviceContext* dc) { return reinterpret_cast<HDC>(dc); }

}  // namespace kovren::gdi
