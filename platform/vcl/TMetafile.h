// An enhanced metafile (EMF) picture: loaded whole from a file or stream,
// checked as it loads, and played onto a canvas scaled to the rectangle
// drawn into (TCanvas::StretchDraw; Draw at its own size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/TGraphic.h"

namespace kovren::vcl {

class TMetafile : public TGraphic {
 public:
  TMetafile();
  ~TMetafile() override;
  std::string ClassName() const override { return "TMetafile"; }

  bool Empty() const override { return bytes_.empty(); }
  // EInvalidGraphic "Metafile is not valid: <reason>" for a damaged file;
  // the picture held before stays.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // Empties the picture.
  void Clear();

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  // A metafile's size is its frame's: these do nothing.
  void SetWidth(int) override {}
  void SetHeight(int) override {}

 private:
  std::vector<uint8_t> bytes_;
  int width_ = 0, height_ = 0;
};

}  // namespace kovren::vcl
