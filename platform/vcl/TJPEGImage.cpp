#include "platform/vcl/TJPEGImage.h"

#include <cstring>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/JpegCodec_p.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TStream.h"

namespace kovren::vcl {

TJPEGImage::TJPEGImage()
    : CompressionQuality(90),
      Grayscale(false),
      ProgressiveEncoding(false),
      Performance(jpBestQuality),
      Scale(jsFullSize, [this] { if (!data_.empty()) decode(); }),
      PixelFormat(jf24Bit),
      Smoothing(true) {}

TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::Empty() const { return !bitmap_ || bitmap_->Empty(); }

int TJPEGImage::GetWidth() const { return bitmap_ ? int(bitmap_->Width) : 0; }
int TJPEGImage::GetHeight() const { return bitmap_ ? int(bitmap_->Height) : 0; }

void TJPEGImage::SetWidth(int) {
  throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}
void TJPEGImage::SetHeight(int) {
  throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    if (j == this) return;
    data_ = j->Data();
    CompressionQuality.setSilently(j->CompressionQuality);
    Grayscale.setSilently(j->Grayscale);
    ProgressiveEncoding.setSilently(j->ProgressiveEncoding);
    decode();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(b);
    if (!copy->Empty()) copy->PixelFormat = pf24bit;
    bitmap_ = std::move(copy);
    data_.clear();
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    if (bitmap_)
      b->Assign(bitmap_.get());
    else
      b->SetSize(0, 0);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::Compress() {
  if (!bitmap_ || bitmap_->Empty()) throw EInvalidGraphicOperation("JPEG image is empty");
  RgbImage img;
  img.width = bitmap_->Width;
  img.height = bitmap_->Height;
  img.rgb.resize(size_t(img.width) * size_t(img.height) * 3);
  for (int y = 0; y < img.height; ++y) {
    const auto* s = static_cast<const uint8_t*>(static_cast<void*>(bitmap_->ScanLine[y]));
    uint8_t* d = img.rgb.data() + size_t(y) * size_t(img.width) * 3;
    for (int x = 0; x < img.width; ++x) {  // B, G, R -> R, G, B
      d[3 * x] = s[3 * x + 2];
      d[3 * x + 1] = s[3 * x + 1];
      d[3 * x + 2] = s[3 * x];
    }
  }
  util::Result<std::vector<uint8_t>> bytes =
      EncodeJpeg(img, CompressionQuality, Grayscale, ProgressiveEncoding);
  if (!bytes) throw EInvalidGraphic(bytes.error());
  data_ = std::move(bytes.value());
}

const std::vector<uint8_t>& TJPEGImage::Data() {
  if (data_.empty() && !Empty()) Compress();
  return data_;
}

void TJPEGImage::decode() {
  static constexpr int kDenom[] = {1, 2, 4, 8};
  util::Result<RgbImage> img = DecodeJpeg(data_, kDenom[Scale.get()], Grayscale);
  if (!img) throw EInvalidGraphic(img.error());
  auto bmp = std::make_unique<TBitmap>();
  bmp->PixelFormat = pf24bit;
  bmp->SetSize(img->width, img->height);
  for (int y = 0; y < img->height; ++y) {
    auto* d = static_cast<uint8_t*>(static_cast<void*>(bmp->ScanLine[y]));
    const uint8_t* s = img->rgb.data() + size_t(y) * size_t(img->width) * 3;
    for (int x = 0; x < img->width; ++x) {
      d[3 * x] = s[3 * x + 2];
      d[3 * x + 1] = s[3 * x + 1];
      d[3 * x + 2] = s[3 * x];
    }
  }
  bitmap_ = std::move(bmp);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  int64_t left = Stream->Size - Stream->Position;
  std::vector<uint8_t> bytes(size_t(left > 0 ? left : 0));
  Stream->ReadBuffer(bytes.data(), int64_t(bytes.size()));
  std::vector<uint8_t> old = std::move(data_);
  data_ = std::move(bytes);
  try {
    decode();
  } catch (...) {
    data_ = std::move(old);
    throw;
  }
  Changed();
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  const std::vector<uint8_t>& d = Data();
  Stream->WriteBuffer(d.data(), int64_t(d.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (bitmap_ && ACanvas) ACanvas->StretchDraw(Rect, bitmap_.get());
}

}  // namespace kovren::vcl
