#include "platform/vcl/TBitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/BmpCodec.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TStream.h"

namespace kovren::vcl {

namespace {

int BitsOf(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: return 32;
  }
}

TPixelFormat FormatOfBits(int bpp) {
  switch (bpp) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

// The colour table a new bitmap of the format starts with.
std::vector<RGBQUAD> DefaultTable(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) {
    t = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  } else if (bpp == 4) {
    // The 16 colours of the VGA palette.
    const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (auto& c : vga) t.push_back(RGBQUAD{c[2], c[1], c[0], 0});
  } else if (bpp == 8) {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.push_back(RGBQUAD{uint8_t(b * 51), uint8_t(g * 51), uint8_t(r * 51), 0});
    for (int i = 0; i < 40; ++i) {
      uint8_t v = static_cast<uint8_t>((i + 1) * 255 / 41);
      t.push_back(RGBQUAD{v, v, v, 0});
    }
  }
  return t;
}

HBITMAP MakeDib(int width, int height, int bpp, const std::vector<RGBQUAD>& table, uint8_t** bits) {
  std::vector<uint8_t> mem(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(mem.data());
  bi->bmiHeader = BITMAPINFOHEADER{};
  bi->bmiHeader.biWidth = width;
  bi->bmiHeader.biHeight = height;  // bottom-up
  bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
  bi->bmiHeader.biClrUsed = static_cast<DWORD>(table.size());
  if (!table.empty()) std::memcpy(bi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  void* p = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint8_t*>(p);
  return h;
}

// A memory DC holding a bitmap for the time of one copy.
class ScratchDc {
 public:
  explicit ScratchDc(HBITMAP bmp) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bmp)) {}
  ~ScratchDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  ScratchDc(const ScratchDc&) = delete;
  ScratchDc& operator=(const ScratchDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

// The canvas of a bitmap: a memory DC made on first use, holding the DIB.
class TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap* owner) : owner_(owner) {}
  ~BitmapCanvas() override { freeContext(); }
  void freeContext() {
    HDC dc = CurrentHandle();
    if (!dc) return;
    SetHandleValue(nullptr);
    SelectObject(dc, oldBitmap_);
    DeleteDC(dc);
  }

 protected:
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) throw EOutOfResources("Out of system resources");
    oldBitmap_ = owner_->hbm_ ? SelectObject(dc, owner_->hbm_) : nullptr;
    SetHandleValue(dc);
  }

 private:
  TBitmap* owner_;
  HGDIOBJ oldBitmap_ = nullptr;
};

TBitmap::TBitmap()
    : Canvas([this] {
        if (!canvas_) {
          canvas_ = std::make_unique<BitmapCanvas>(this);
          canvas_->OnChange = [this](TObject*) { Changed(); };
        }
        return static_cast<TCanvas*>(canvas_.get());
      }),
      Handle([this] { return hbm_; },
             [this](const HBITMAP& h) {
               if (h == hbm_) return;
               DIBSECTION ds;
               int n = GetObjectA(h, sizeof ds, &ds);
               if (n < int(sizeof(BITMAP))) throw EInvalidGraphic("Bitmap image is not valid");
               int bits = ds.dsBm.bmBitsPixel;
               TPixelFormat pf = bits == 1 ? pf1bit : bits == 4 ? pf4bit : bits == 8 ? pf8bit
                                 : bits == 24 ? pf24bit : pf32bit;
               std::vector<RGBQUAD> table;
               if (bits <= 8) {
                 table.resize(size_t(1) << bits);
                 HDC probe = CreateCompatibleDC(nullptr);
                 HGDIOBJ old = SelectObject(probe, h);
                 UINT got = GetDIBColorTable(probe, 0, UINT(table.size()), table.data());
                 SelectObject(probe, old);
                 DeleteDC(probe);
                 if (got == 0) table = DefaultTable(bits);
                 table.resize(size_t(1) << bits);
               }
               uint8_t* newBits = nullptr;
               HBITMAP dib = MakeDib(ds.dsBm.bmWidth, ds.dsBm.bmHeight, BitsOf(pf), table, &newBits);
               if (!dib) throw EOutOfResources("Out of system resources");
               {
                 ScratchDc from(h), to(dib);
                 BitBlt(to.dc(), 0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight, from.dc(), 0, 0, SRCCOPY);
               }
               freeCanvasContext();
               DeleteObject(hbm_);
               DeleteObject(h);
               hbm_ = dib;
               bits_ = newBits;
               width_ = ds.dsBm.bmWidth;
               height_ = ds.dsBm.bmHeight;
               pf_ = pf;
               table_ = table;
               Changed();
             }),
      Palette(
          [this]() -> HPALETTE {
            if (table_.empty()) return nullptr;
            std::vector<uint8_t> mem(sizeof(LOGPALETTE) + table_.size() * sizeof(PALETTEENTRY));
            auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
            lp->palVersion = 0x300;
            lp->palNumEntries = static_cast<WORD>(table_.size());
            for (size_t i = 0; i < table_.size(); ++i)
              lp->palPalEntry[i] = PALETTEENTRY{table_[i].rgbRed, table_[i].rgbGreen, table_[i].rgbBlue, 0};
            return CreatePalette(lp);
          },
          [this](const HPALETTE& pal) {
            if (table_.empty() || !pal) return;
            std::vector<PALETTEENTRY> e(table_.size());
            UINT n = GetPaletteEntries(pal, 0, UINT(e.size()), e.data());
            for (UINT i = 0; i < n; ++i) table_[i] = RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
            if (hbm_) {
              freeCanvasContext();
              ScratchDc d(hbm_);
              SetDIBColorTable(d.dc(), 0, UINT(table_.size()), table_.data());
            }
            Changed();
          }),
      PixelFormat([this] { return pf_; },
                  [this](const TPixelFormat& pf) {
                    if (pf == pfCustom) throw EInvalidGraphicOperation("Invalid pixel format");
                    TPixelFormat p = (pf == pf15bit || pf == pf16bit) ? pf24bit : pf;
                    if (p == pf_) return;
                    rebuild(width_, height_, p, nullptr);
                  }),
      Monochrome([this] { return pf_ == pf1bit; },
                 [this](const bool& m) { PixelFormat = m ? pf1bit : pfDevice; }),
      TransparentColor(
          [this]() -> TColor {
            if (TransparentMode == tmFixed && transparentColor_ != clDefault) return transparentColor_;
            if (!hbm_) return clDefault;
            return static_cast<TColor>(Canvas->Pixels[0][height_ - 1]);
          },
          [this](const TColor& c) {
            transparentColor_ = c;
            TransparentMode.setSilently(c == clDefault ? tmAuto : tmFixed);
            Changed();
          }),
      TransparentMode(tmAuto, [this] { Changed(); }),
      ScanLine([this](int y) -> void* {
        if (!hbm_ || y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
        GdiFlush();
        return rowAt(y);
      }) {}

TBitmap::~TBitmap() {
  canvas_.reset();
  DeleteObject(hbm_);
}

int TBitmap::bpp() const { return BitsOf(pf_); }

uint8_t* TBitmap::rowAt(int y) const { return bits_ + size_t(height_ - 1 - y) * size_t(stride()); }

void TBitmap::freeCanvasContext() {
  if (canvas_) canvas_->freeContext();
}

void TBitmap::rebuild(int width, int height, TPixelFormat pf, const std::vector<RGBQUAD>* table) {
  if (width < 0 || height < 0) throw EInvalidGraphicOperation("Invalid image size");
  int bits = BitsOf(pf);
  std::vector<RGBQUAD> t = table ? *table : (bits == bpp() && !table_.empty() ? table_ : DefaultTable(bits));
  HBITMAP dib = nullptr;
  uint8_t* newBits = nullptr;
  if (width > 0 && height > 0) {
    dib = MakeDib(width, height, bits, t, &newBits);
    if (!dib) throw EOutOfResources("Out of system resources");
    ScratchDc to(dib);
    PatBlt(to.dc(), 0, 0, width, height, WHITENESS);
    if (hbm_) {
      freeCanvasContext();
      ScratchDc from(hbm_);
      BitBlt(to.dc(), 0, 0, std::min(width, width_), std::min(height, height_), from.dc(), 0, 0, SRCCOPY);
    }
  }
  freeCanvasContext();
  DeleteObject(hbm_);
  hbm_ = dib;
  bits_ = newBits;
  // An empty bitmap remembers a side already set (Width before Height).
  width_ = width;
  height_ = height;
  pf_ = pf;
  table_ = bits <= 8 ? t : std::vector<RGBQUAD>{};
  Changed();
}

void TBitmap::SetSize(int NewWidth, int NewHeight) {
  if (NewWidth == width_ && NewHeight == height_) return;
  rebuild(NewWidth, NewHeight, pf_, nullptr);
}

HBITMAP TBitmap::ReleaseHandle() {
  freeCanvasContext();
  HBITMAP h = hbm_;
  hbm_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
  return h;
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    std::vector<RGBQUAD> t = b->table_;
    HBITMAP dib = nullptr;
    uint8_t* newBits = nullptr;
    if (b->hbm_) {
      dib = MakeDib(b->width_, b->height_, b->bpp(), t, &newBits);
      if (!dib) throw EOutOfResources("Out of system resources");
      GdiFlush();
      std::memcpy(newBits, b->bits_, size_t(b->stride()) * size_t(b->height_));
    }
    freeCanvasContext();
    DeleteObject(hbm_);
    hbm_ = dib;
    bits_ = newBits;
    width_ = b->width_;
    height_ = b->height_;
    pf_ = b->pf_;
    table_ = t;
    transparentColor_ = b->transparentColor_;
    TransparentMode.setSilently(b->TransparentMode);
    SetTransparent(b->Transparent);
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    int w = g->Width, h = g->Height;
    rebuild(0, 0, pf_, nullptr);
    rebuild(w, h, pf_ == pfDevice ? pf24bit : pf_, nullptr);
    if (!g->Empty()) Canvas->Draw(0, 0, g);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  int64_t left = Stream->Size - Stream->Position;
  std::vector<uint8_t> bytes(size_t(std::max<int64_t>(0, left)));
  Stream->ReadBuffer(bytes.data(), int64_t(bytes.size()));
  util::Result<DibImage> img = DecodeBmp(bytes);
  if (!img) throw EInvalidGraphic("Bitmap image is not valid: " + img.error());
  uint8_t* newBits = nullptr;
  HBITMAP dib = MakeDib(img->width, img->height, img->bpp, img->colors, &newBits);
  if (!dib) throw EOutOfResources("Out of system resources");
  std::memcpy(newBits, img->bits.data(), img->bits.size());
  freeCanvasContext();
  DeleteObject(hbm_);
  hbm_ = dib;
  bits_ = newBits;
  width_ = img->width;
  height_ = img->height;
  pf_ = FormatOfBits(img->bpp);
  table_ = img->colors;
  Changed();
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  DibImage img;
  if (hbm_) {
    GdiFlush();
    img.width = width_;
    img.height = height_;
    img.bpp = bpp();
    img.colors = table_;
    img.bits.assign(bits_, bits_ + size_t(stride()) * size_t(height_));
  }
  std::vector<uint8_t> bytes = EncodeBmp(img);
  Stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!hbm_ || !ACanvas) return;
  HDC src = Canvas->Handle;
  HDC dst = ACanvas->Handle;
  if (Transparent) {
    TransparentBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_, height_,
                   ColorToRGB(TransparentColor));
  } else {
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_, height_,
               ACanvas->CopyMode);
  }
}

}  // namespace kovren::vcl
