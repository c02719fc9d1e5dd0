#include "platform/vcl/TPngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TStream.h"

namespace kovren::vcl {

TPngImage::TPngImage() = default;
TPngImage::~TPngImage() = default;

void TPngImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a PNG image"); }
void TPngImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a PNG image"); }

void TPngImage::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  int64_t left = Stream->Size - Stream->Position;
  QByteArray bytes(qsizetype(left > 0 ? left : 0), 0);
  Stream->ReadBuffer(bytes.data(), int64_t(bytes.size()));
  QImage img;
  if (!img.loadFromData(bytes, "PNG") || img.isNull()) throw EInvalidGraphic("PNG image is not valid");
  if (int64_t(img.width()) * img.height() > (int64_t(1) << 28))
    throw EInvalidGraphic("PNG image is not valid: too large");
  alpha_ = img.hasAlphaChannel();
  img = img.convertToFormat(QImage::Format_ARGB32);
  width_ = img.width();
  height_ = img.height();
  argb_.resize(size_t(width_) * height_);
  for (int y = 0; y < height_; ++y)
    std::memcpy(argb_.data() + size_t(y) * width_, img.constScanLine(y), size_t(width_) * 4);
  Changed();
}

void TPngImage::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  QImage img(width_, height_, alpha_ ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height_; ++y)
    std::memcpy(img.scanLine(y), argb_.data() + size_t(y) * width_, size_t(width_) * 4);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG")) throw EInvalidGraphicOperation("PNG image could not be written");
  Stream->WriteBuffer(out.constData(), int64_t(out.size()));
}

void TPngImage::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    width_ = p->width_;
    height_ = p->height_;
    alpha_ = p->alpha_;
    argb_ = p->argb_;
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    TBitmap copy;
    copy.Assign(b);
    if (!copy.Empty()) copy.PixelFormat = pf32bit;
    width_ = copy.Width;
    height_ = copy.Height;
    alpha_ = false;
    argb_.assign(size_t(width_) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      const auto* row = static_cast<const uint32_t*>(static_cast<void*>(copy.ScanLine[y]));
      for (int x = 0; x < width_; ++x) argb_[size_t(y) * width_ + x] = 0xFF000000u | (row[x] & 0x00FFFFFF);
    }
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->SetSize(0, 0);
    b->PixelFormat = pf32bit;
    b->SetSize(width_, height_);
    for (int y = 0; y < height_; ++y)
      std::memcpy(b->ScanLine[y], argb_.data() + size_t(y) * width_, size_t(width_) * 4);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || !ACanvas) return;
  // A 32-bit DIB of the pixels, premultiplied for AlphaBlend.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = width_;
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) throw EOutOfResources("Out of system resources");
  auto* px = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < argb_.size(); ++i) {
    uint32_t v = argb_[i], a = v >> 24;
    if (!alpha_) a = 255;
    uint32_t r = ((v >> 16) & 0xFF) * a / 255, g = ((v >> 8) & 0xFF) * a / 255, b = (v & 0xFF) * a / 255;
    px[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, dib);
  HDC dst = ACanvas->Handle;
  if (alpha_) {
    BLENDFUNCTION bf;
    bf.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), mem, 0, 0, width_, height_, bf);
  } else {
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), mem, 0, 0, width_, height_,
               ACanvas->CopyMode);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

}  // namespace kovren::vcl
