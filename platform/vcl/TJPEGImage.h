// A JPEG image (libjpeg). Assigning a TBitmap takes its picture, which is
// compressed when the image is saved, with CompressionQuality (90 unless
// set, as the VCL's default). Loading decodes the data at once, so bad data
// raises EInvalidGraphic on load; the data loaded is written back unchanged
// by SaveToStream unless the picture was replaced.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/Property.h"
#include "platform/vcl/TGraphic.h"

namespace kovren::vcl {

class TBitmap;

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };

class TJPEGImage : public TGraphic {
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  std::string ClassName() const override { return "TJPEGImage"; }

  Property<int> CompressionQuality;  // 1..100
  Property<bool> Grayscale;
  Property<bool> ProgressiveEncoding;
  Property<TJPEGPerformance> Performance;
  Property<TJPEGScale> Scale;  // decoding: full, 1/2, 1/4, 1/8 size
  Property<TJPEGPixelFormat> PixelFormat;
  Property<bool> Smoothing;

  bool Empty() const override;
  // A TBitmap's picture (or another TJPEGImage's data).
  void Assign(TPersistent* Source) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // Makes the compressed data from the picture now (it is made on save).
  void Compress();
  // The JPEG bytes (compressing first when needed).
  const std::vector<uint8_t>& Data();

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int GetWidth() const override;
  int GetHeight() const override;
  // The size of a JPEG image follows its picture.
  void SetWidth(int) override;
  void SetHeight(int) override;

 private:
  void decode();
  std::unique_ptr<TBitmap> bitmap_;  // the picture, 24 bits
  std::vector<uint8_t> data_;        // compressed; empty when out of date
};

}  // namespace kovren::vcl
