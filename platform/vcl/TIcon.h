// An icon: an image with an AND mask (platform/gdi/Icons.h), loaded from
// .ico data through Qt's ICO codec (the largest image of the file), or
// made from a handle. Partly transparent pixels become transparent below
// half alpha and opaque above.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TGraphic.h"

namespace kovren::vcl {

class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  std::string ClassName() const override { return "TIcon"; }

  // The icon (owned). Assigning an icon handle gives it to the TIcon.
  ComputedProperty<HICON> Handle;

  bool Empty() const override { return !icon_; }
  void Assign(TPersistent* Source) override;
  // ICO data; EInvalidGraphic "Icon image is not valid" for bad data.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  HICON ReleaseHandle();

 protected:
  // To a TBitmap: the icon drawn on white, 32 bits.
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int GetWidth() const override;
  int GetHeight() const override;
  void SetWidth(int) override;
  void SetHeight(int) override;

 private:
  void setIcon(HICON icon);
  HICON icon_ = nullptr;
};

// An icon (or, with isCursor, a cursor with its hot spot) from 0xAARRGGBB
// pixels, top row first; pixels under half alpha are transparent.
HICON IconFromArgb(const uint32_t* argb, int width, int height, bool isCursor, int hotX, int hotY);

}  // namespace kovren::vcl
