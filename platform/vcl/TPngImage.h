// A PNG image, read and written through Qt's PNG codec. Images with an
// alpha channel are drawn blended over the canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/TGraphic.h"

namespace kovren::vcl {

class TPngImage : public TGraphic {
 public:
  TPngImage();
  ~TPngImage() override;
  std::string ClassName() const override { return "TPngImage"; }

  bool Empty() const override { return width_ == 0 || height_ == 0; }
  // True when the image has an alpha channel.
  bool HasAlpha() const { return alpha_; }
  // A TBitmap's picture (opaque) or another TPngImage.
  void Assign(TPersistent* Source) override;
  // EInvalidGraphic "PNG image is not valid" for bad data.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // Pixel (x, y) as 0xAARRGGBB (alpha not premultiplied).
  uint32_t Pixel(int x, int y) const { return argb_[size_t(y) * width_ + x]; }

 protected:
  // To a TBitmap: pf32bit with B, G, R and the alpha in the fourth byte.
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  void SetWidth(int) override;
  void SetHeight(int) override;

 private:
  int width_ = 0;
  int height_ = 0;
  bool alpha_ = false;
  std::vector<uint32_t> argb_;
};

}  // namespace kovren::vcl
