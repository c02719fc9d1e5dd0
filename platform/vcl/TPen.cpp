#include "platform/vcl/TPen.h"

#include "platform/gdi/GdiObjects.h"

namespace kovren::vcl {

int PenModeToRop2(TPenMode mode) {
  static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,       R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,      R2_NOTXORPEN};
  int i = static_cast<int>(mode);
  return i >= 0 && i < 16 ? kRop2[i] : R2_COPYPEN;
}

TPen::TPen()
    : Color(clBlack, [this] { changed(true); }),
      Width(1, [this] { changed(true); }),
      Style(psSolid, [this] { changed(true); }),
      Mode(pmCopy, [this] { changed(false); }),
      Handle(
          [this] {
            if (!handle_) {
              static constexpr int kStyle[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                               PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
              handle_ = CreatePen(kStyle[Style], Width, ColorToRGB(Color));
            }
            return handle_;
          },
          [this](const HPEN& h) {
            LOGPEN lp;
            if (GetObjectA(h, sizeof lp, &lp) != int(sizeof lp)) return;
            Color.setSilently(static_cast<TColor>(lp.lopnColor));
            Width.setSilently(lp.lopnWidth.x);
            UINT st = lp.lopnStyle & PS_STYLE_MASK;
            Style.setSilently(st <= PS_INSIDEFRAME ? static_cast<TPenStyle>(st) : psSolid);
            changed(true);
          }) {}

TPen::~TPen() { DeleteObject(handle_); }

void TPen::changed(bool handleToo) {
  if (handleToo && handle_) {
    DeleteObject(handle_);
    handle_ = nullptr;
  }
  Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    Color.setSilently(p->Color);
    Width.setSilently(p->Width);
    Style.setSilently(p->Style);
    Mode.setSilently(p->Mode);
    changed(true);
    return;
  }
  TGraphicsObject::Assign(Source);
}

}  // namespace kovren::vcl
