#include "platform/vcl/TBrush.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/TBitmap.h"

namespace kovren::vcl {

TBrush::TBrush()
    : Color(clWhite, [this] { changed(); }),
      Style(bsSolid, [this] { changed(); }),
      Bitmap(nullptr, [this] { changed(); }),
      Handle(
          [this] {
            if (!handle_) {
              ownHandle_ = true;
              if (Bitmap.get() && !Bitmap->Empty()) {
                handle_ = CreatePatternBrush(Bitmap->Handle);
              } else if (Style == bsSolid) {
                handle_ = CreateSolidBrush(ColorToRGB(Color));
              } else if (Style == bsClear) {
                handle_ = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
                ownHandle_ = false;
              } else {
                handle_ = CreateHatchBrush(static_cast<int>(Style) - bsHorizontal, ColorToRGB(Color));
              }
            }
            return handle_;
          },
          [this](const HBRUSH& h) {
            LOGBRUSH lb;
            if (GetObjectA(h, sizeof lb, &lb) != int(sizeof lb)) return;
            Color.setSilently(static_cast<TColor>(lb.lbColor));
            Style.setSilently(lb.lbStyle == BS_NULL      ? bsClear
                              : lb.lbStyle == BS_HATCHED ? static_cast<TBrushStyle>(bsHorizontal + int(lb.lbHatch))
                                                         : bsSolid);
            changed();
          }) {}

TBrush::~TBrush() {
  if (ownHandle_) DeleteObject(handle_);
}

void TBrush::changed() {
  if (handle_ && ownHandle_) DeleteObject(handle_);
  handle_ = nullptr;
  ownHandle_ = false;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    Color.setSilently(b->Color);
    Style.setSilently(b->Style);
    Bitmap.setSilently(b->Bitmap);
    changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

}  // namespace kovren::vcl
