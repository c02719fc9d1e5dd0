#include "platform/vcl/TIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GraphicsRuntime.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TStream.h"

namespace kovren::vcl {

HICON IconFromArgb(const uint32_t* argb, int width, int height, bool isCursor, int hotX, int hotY) {
  if (!argb || width <= 0 || height <= 0) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  int rowBytes = ((width + 15) / 16) * 2;
  std::vector<uint8_t> mask(size_t(rowBytes) * height, 0);
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t v = argb[size_t(y) * width + x];
      bool opaque = (v >> 24) >= 128;
      // Transparent pixels: mask 1 and a black image, so the XOR leaves the
      // screen alone.
      px[size_t(y) * width + x] = opaque ? (v & 0x00FFFFFF) : 0;
      if (!opaque) mask[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  HBITMAP m = CreateBitmap(width, height, 1, 1, mask.data());
  ICONINFO ii;
  ii.fIcon = isCursor ? FALSE : TRUE;
  ii.xHotspot = static_cast<DWORD>(hotX);
  ii.yHotspot = static_cast<DWORD>(hotY);
  ii.hbmMask = m;
  ii.hbmColor = color;
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(m);
  DeleteObject(color);
  return icon;
}

TIcon::TIcon() : Handle([this] { return icon_; }, [this](const HICON& h) { setIcon(h); }) {}

TIcon::~TIcon() { DestroyIcon(icon_); }

void TIcon::setIcon(HICON icon) {
  if (icon == icon_) return;
  DestroyIcon(icon_);
  icon_ = icon;
  Changed();
}

HICON TIcon::ReleaseHandle() {
  HICON h = icon_;
  icon_ = nullptr;
  return h;
}

int TIcon::GetWidth() const {
  gdi::IconImage img;
  return icon_ && gdi::IconPixels(icon_, &img) ? img.width : 0;
}

int TIcon::GetHeight() const {
  gdi::IconImage img;
  return icon_ && gdi::IconPixels(icon_, &img) ? img.height : 0;
}

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i != this) setIcon(i->icon_ ? CopyIcon(i->icon_) : nullptr);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->SetSize(0, 0);
    b->PixelFormat = pf32bit;
    b->SetSize(Width, Height);
    b->Canvas->Draw(0, 0, this);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TIcon::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  int64_t left = Stream->Size - Stream->Position;
  QByteArray bytes(qsizetype(left > 0 ? left : 0), 0);
  Stream->ReadBuffer(bytes.data(), int64_t(bytes.size()));
  // The ICO codec is a Qt plug-in, found through the application object.
  gdi::EnsureGraphicsRuntime();
  QBuffer buf(&bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, "ICO");
  QImage best;
  for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage img = reader.read();
    if (!img.isNull() && (best.isNull() || img.width() * img.height() > best.width() * best.height()))
      best = img;
  }
  if (best.isNull() || best.width() > 1024 || best.height() > 1024)
    throw EInvalidGraphic("Icon image is not valid");
  best = best.convertToFormat(QImage::Format_ARGB32);
  std::vector<uint32_t> px(size_t(best.width()) * best.height());
  for (int y = 0; y < best.height(); ++y)
    std::memcpy(px.data() + size_t(y) * best.width(), best.constScanLine(y), size_t(best.width()) * 4);
  HICON icon = IconFromArgb(px.data(), best.width(), best.height(), false, 0, 0);
  if (!icon) throw EInvalidGraphic("Icon image is not valid");
  setIcon(icon);
}

void TIcon::SaveToStream(TStream* Stream) {
  if (!Stream || !icon_) return;
  gdi::IconImage img;
  if (!gdi::IconPixels(icon_, &img)) return;
  QImage q(img.width, img.height, QImage::Format_ARGB32);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(q.scanLine(y), img.argb.data() + size_t(y) * img.width, size_t(img.width) * 4);
  gdi::EnsureGraphicsRuntime();
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (!q.save(&buf, "ICO")) throw EInvalidGraphicOperation("Icon could not be written");
  Stream->WriteBuffer(out.constData(), int64_t(out.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!icon_ || !ACanvas) return;
  DrawIconEx(ACanvas->Handle, Rect.Left, Rect.Top, icon_, Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}

}  // namespace kovren::vcl
