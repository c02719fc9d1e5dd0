#include "platform/vcl/TImageList.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TIcon.h"

namespace kovren::vcl {

namespace {

// A top-down 32-bit DIB section in a memory DC, for drawing one image.
class Cell {
 public:
  Cell(int w, int h, int bpp) {
    std::vector<uint8_t> mem(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(mem.data());
    bi->bmiHeader = BITMAPINFOHEADER{};
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = -h;
    bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    if (bpp == 1) {
      bi->bmiHeader.biClrUsed = 2;
      bi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
      reinterpret_cast<RGBQUAD*>(bi->bmiColors)[1] = RGBQUAD{255, 255, 255, 0};
    }
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp_) throw EOutOfResources("Out of system resources");
    bits_ = static_cast<uint8_t*>(bits);
    stride_ = ((w * bpp + 31) / 32) * 4;
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_);
  }
  ~Cell() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bmp_);
  }
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  HDC dc() const { return dc_; }
  uint8_t* row(int y) const { return bits_ + size_t(y) * stride_; }

 private:
  HBITMAP bmp_ = nullptr;
  uint8_t* bits_ = nullptr;
  int stride_ = 0;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// COLORREF (0x00BBGGRR) <-> pixel (0x00RRGGBB).
constexpr uint32_t SwapRGB(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

uint32_t PixelOf(TBitmap* b, int x, int y) {
  return SwapRGB(static_cast<uint32_t>(ColorToRGB(b->Canvas->Pixels[x][y])));
}

}  // namespace

TImageList::TImageList(TComponent* AOwner) : TImageList(16, 16, AOwner) {}

TImageList::TImageList(int AWidth, int AHeight, TComponent* AOwner)
    : TComponent(AOwner),
      Width([this] { return width_; },
            [this](const int& w) {
              if (w == width_) return;
              width_ = std::max(1, w);
              images_.clear();
              changed();
            }),
      Height([this] { return height_; },
             [this](const int& h) {
               if (h == height_) return;
               height_ = std::max(1, h);
               images_.clear();
               changed();
             }),
      Count([this] { return static_cast<int>(images_.size()); }),
      BkColor(clNone, [this] { changed(); }),
      BlendColor(clNone, [this] { changed(); }),
      DrawingStyle(dsNormal, [this] { changed(); }),
      ImageType(itImage, [this] { changed(); }),
      Masked(true, [this] { changed(); }),
      width_(std::max(1, AWidth)),
      height_(std::max(1, AHeight)) {}

TImageList::~TImageList() = default;

void TImageList::changed() {
  if (OnChange) OnChange(this);
}

void TImageList::checkIndex(int index, bool allowEnd) const {
  int n = static_cast<int>(images_.size());
  if (index < 0 || index > n || (index == n && !allowEnd))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

std::vector<TImageList::Image> TImageList::split(TBitmap* image, TBitmap* mask, bool byColour,
                                                 TColor colour) const {
  std::vector<Image> out;
  if (!image || image->Empty()) return out;
  int iw = image->Width, ih = image->Height;
  int n = std::max(1, iw / width_);
  uint32_t key = 0;
  if (byColour) {
    TColor c = colour == clDefault ? TColor(image->Canvas->Pixels[0][ih - 1]) : colour;
    key = SwapRGB(ColorToRGB(c));
  }
  for (int k = 0; k < n; ++k) {
    Image img;
    img.pixels.assign(size_t(width_) * height_, 0);
    img.mask.assign(size_t(width_) * height_, 1);
    for (int y = 0; y < std::min(height_, ih); ++y)
      for (int x = 0; x < width_; ++x) {
        int sx = k * width_ + x;
        if (sx >= iw) break;
        uint32_t p = PixelOf(image, sx, y);
        bool transparent;
        if (byColour)
          transparent = p == key;
        else if (mask && !mask->Empty() && sx < mask->Width && y < mask->Height)
          transparent = PixelOf(mask, sx, y) != 0;
        else
          transparent = false;
        size_t i = size_t(y) * width_ + x;
        img.mask[i] = transparent ? 1 : 0;
        img.pixels[i] = transparent ? 0 : p;
      }
    out.push_back(std::move(img));
  }
  return out;
}

int TImageList::Add(TBitmap* Image, TBitmap* Mask) {
  std::vector<TImageList::Image> imgs = split(Image, Mask, false, clNone);
  if (imgs.empty()) return -1;
  int first = static_cast<int>(images_.size());
  for (auto& i : imgs) images_.push_back(std::move(i));
  changed();
  return first;
}

int TImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  std::vector<TImageList::Image> imgs = split(Image, nullptr, true, MaskColor);
  if (imgs.empty()) return -1;
  int first = static_cast<int>(images_.size());
  for (auto& i : imgs) images_.push_back(std::move(i));
  changed();
  return first;
}

int TImageList::AddIcon(TIcon* Image) {
  if (!Image || Image->Empty()) return -1;
  gdi::IconImage icon;
  if (!gdi::IconPixels(Image->Handle, &icon)) return -1;
  TImageList::Image img;
  img.pixels.assign(size_t(width_) * height_, 0);
  img.mask.assign(size_t(width_) * height_, 1);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // Scaled to the list's size by the nearest pixel.
      int sx = x * icon.width / width_, sy = y * icon.height / height_;
      uint32_t v = icon.argb[size_t(sy) * icon.width + sx];
      if ((v >> 24) != 0) {
        img.mask[size_t(y) * width_ + x] = 0;
        img.pixels[size_t(y) * width_ + x] = v & 0x00FFFFFF;
      }
    }
  images_.push_back(std::move(img));
  changed();
  return static_cast<int>(images_.size()) - 1;
}

void TImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  checkIndex(Index, true);
  std::vector<TImageList::Image> imgs = split(Image, Mask, false, clNone);
  images_.insert(images_.begin() + Index, imgs.begin(), imgs.end());
  changed();
}

void TImageList::InsertMasked(int Index, TBitmap* Image, TColor MaskColor) {
  checkIndex(Index, true);
  std::vector<TImageList::Image> imgs = split(Image, nullptr, true, MaskColor);
  images_.insert(images_.begin() + Index, imgs.begin(), imgs.end());
  changed();
}

void TImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  checkIndex(Index);
  std::vector<TImageList::Image> imgs = split(Image, Mask, false, clNone);
  if (imgs.empty()) return;
  images_[size_t(Index)] = std::move(imgs[0]);
  changed();
}

void TImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  checkIndex(Index);
  std::vector<TImageList::Image> imgs = split(NewImage, nullptr, true, MaskColor);
  if (imgs.empty()) return;
  images_[size_t(Index)] = std::move(imgs[0]);
  changed();
}

void TImageList::Delete(int Index) {
  checkIndex(Index);
  images_.erase(images_.begin() + Index);
  changed();
}

void TImageList::Move(int CurIndex, int NewIndex) {
  checkIndex(CurIndex);
  checkIndex(NewIndex);
  TImageList::Image img = std::move(images_[size_t(CurIndex)]);
  images_.erase(images_.begin() + CurIndex);
  images_.insert(images_.begin() + NewIndex, std::move(img));
  changed();
}

void TImageList::Clear() {
  images_.clear();
  changed();
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  if (!Canvas || Index < 0 || Index >= static_cast<int>(images_.size())) return;
  const TImageList::Image& img = images_[size_t(Index)];
  HDC dst = Canvas->Handle;
  if (BkColor != clNone) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(BkColor));
    RECT r{X, Y, X + width_, Y + height_};
    FillRect(dst, &r, b);
    DeleteObject(b);
  }
  Cell mask(width_, height_, 1);
  Cell image(width_, height_, 32);
  auto paint = [&](const std::vector<uint8_t>& transparent, const std::function<uint32_t(size_t)>& colour,
                   int dx, int dy) {
    for (int y = 0; y < height_; ++y) {
      uint8_t* m = mask.row(y);
      auto* p = reinterpret_cast<uint32_t*>(image.row(y));
      std::memset(m, 0, size_t(((width_ + 31) / 32) * 4));
      for (int x = 0; x < width_; ++x) {
        size_t i = size_t(y) * width_ + x;
        bool t = transparent[i] != 0;
        if (t) m[x / 8] |= uint8_t(0x80 >> (x % 8));
        p[x] = t ? 0 : colour(i);
      }
    }
    // The mask clears the opaque pixels, the image is merged in.
    COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255));
    BitBlt(dst, X + dx, Y + dy, width_, height_, mask.dc(), 0, 0, SRCAND);
    BitBlt(dst, X + dx, Y + dy, width_, height_, image.dc(), 0, 0, SRCPAINT);
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);
  };
  if (Enabled) {
    paint(img.mask, [&](size_t i) { return img.pixels[i]; }, 0, 0);
    return;
  }
  // Etched: the dark opaque pixels only.
  std::vector<uint8_t> ink(img.mask.size());
  for (size_t i = 0; i < ink.size(); ++i) {
    uint32_t p = img.pixels[i];
    int lum = (int((p >> 16) & 0xFF) * 30 + int((p >> 8) & 0xFF) * 59 + int(p & 0xFF) * 11) / 100;
    ink[i] = (img.mask[i] || lum >= 192) ? 1 : 0;
  }
  uint32_t hi = SwapRGB(ColorToRGB(clBtnHighlight)), sh = SwapRGB(ColorToRGB(clBtnShadow));
  paint(ink, [&](size_t) { return hi; }, 1, 1);
  paint(ink, [&](size_t) { return sh; }, 0, 0);
}

void TImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image) return;
  checkIndex(Index);
  Image->SetSize(width_, height_);
  Draw(Image->Canvas, 0, 0, Index);
}

void TImageList::GetIcon(int Index, TIcon* Image) {
  if (!Image) return;
  checkIndex(Index);
  const TImageList::Image& img = images_[size_t(Index)];
  std::vector<uint32_t> argb(img.pixels.size());
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = img.mask[i] ? 0 : (0xFF000000u | img.pixels[i]);
  Image->Handle = IconFromArgb(argb.data(), width_, height_, false, 0, 0);
}

void TImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TImageList*>(Source)) {
    width_ = l->width_;
    height_ = l->height_;
    images_ = l->images_;
    BkColor.setSilently(l->BkColor);
    BlendColor.setSilently(l->BlendColor);
    DrawingStyle.setSilently(l->DrawingStyle);
    Masked.setSilently(l->Masked);
    changed();
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace kovren::vcl

namespace kovren::vcl {

std::vector<uint32_t> TImageList::ImageArgb(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(images_.size())) return {};
  const Image& im = images_[static_cast<size_t>(Index)];
  std::vector<uint32_t> out(im.pixels.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = (i < im.mask.size() && im.mask[i]) ? 0u : (im.pixels[i] | 0xFF000000u);
  return out;
}

void RecolourImageList(TImageList* source, int sourceIndex, const std::vector<TColor>& replace, int targetIndex,
                       TImageList* target, const std::vector<TColor>& replacement) {
  if (!source || replace.empty() || replace.size() != replacement.size()) return;
  if (sourceIndex < 0 || sourceIndex >= static_cast<int>(source->images_.size())) return;
  if (!target) target = source;
  if (targetIndex < 0) targetIndex = sourceIndex;
  if (targetIndex >= static_cast<int>(target->images_.size())) return;
  if (target->width_ != source->width_ || target->height_ != source->height_) return;
  constexpr uint32_t kWhite = 0xFFFFFF;
  std::vector<uint32_t> from(replace.size()), to(replace.size());
  for (size_t k = 0; k < replace.size(); ++k) {
    from[k] = SwapRGB(static_cast<uint32_t>(ColorToRGB(replace[k])));
    to[k] = SwapRGB(static_cast<uint32_t>(ColorToRGB(replacement[k])));
  }
  const TImageList::Image& in = source->images_[size_t(sourceIndex)];
  TImageList::Image out;
  out.pixels.resize(in.pixels.size());
  out.mask.resize(in.pixels.size());
  for (size_t i = 0; i < in.pixels.size(); ++i) {
    uint32_t px = in.mask[i] ? kWhite : (in.pixels[i] & 0x00FFFFFFu);
    for (size_t k = 0; k < from.size(); ++k)
      if (px == from[k]) px = to[k];
    const bool transparent = px == kWhite;
    out.pixels[i] = transparent ? 0 : px;
    out.mask[i] = transparent ? 1 : 0;
  }
  target->images_[size_t(targetIndex)] = std::move(out);
  target->changed();
}

}  // namespace kovren::vcl
