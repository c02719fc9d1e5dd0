// A bitmap image: a bottom-up DIB section of 1, 4, 8, 24 or 32 bits per
// pixel (pfDevice is 32), with a canvas to draw on, direct row access
// (ScanLine), BMP loading and saving, and copying from other images.
//
// ScanLine[y] points at row y counted from the top; as the rows are stored
// bottom-up, ScanLine[y + 1] lies one row's bytes *below* ScanLine[y] in
// memory, as in the VCL. Rows hold ((Width * bits + 31) / 32) * 4 bytes;
// 32-bit pixels are B, G, R, 0.
//
// Changing Width, Height or PixelFormat keeps the picture (converted to the
// new format; new area white). 8-bit bitmaps start with a colour table of
// the 6 x 6 x 6 colour cube and 40 greys; Palette gives and takes the colour
// table as a GDI palette (the entries are copied: the caller keeps the
// palette it gives and deletes the one it gets).
//
// Threads: one thread at a time, like every VCL object.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TGraphic.h"

namespace kovren::vcl {

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  std::string ClassName() const override { return "TBitmap"; }

  // The canvas drawing on the bitmap (owned by the bitmap).
  ComputedProperty<TCanvas*> Canvas;
  // The DIB section. Assigning a bitmap handle hands that bitmap over: its
  // picture is copied in and the handle is deleted.
  ComputedProperty<HBITMAP> Handle;
  // The colour table of a 1, 4 or 8-bit bitmap as a new palette (null for
  // true colour); assigning copies the palette's entries into the table.
  ComputedProperty<HPALETTE> Palette;
  // pf15bit and pf16bit are kept as pf24bit, pfCustom is refused.
  ComputedProperty<TPixelFormat> PixelFormat;
  ComputedProperty<bool> Monochrome;
  // With tmAuto the colour of the bottom-left pixel.
  ComputedProperty<TColor> TransparentColor;
  Property<TTransparentMode> TransparentMode;
  // Row y from the top; EInvalidGraphicOperation "Scan line index out of
  // range" outside 0..Height - 1.
  IndexedProperty<void*, int> ScanLine;

  bool Empty() const override { return !hbm_; }
  void SetSize(int NewWidth, int NewHeight);
  // Another TBitmap is copied (pixels, format, colour table, transparency);
  // any other image is drawn onto a bitmap of its size (white behind).
  void Assign(TPersistent* Source) override;
  // BMP data; EInvalidGraphic "Bitmap image is not valid: ..." for bad data.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // Gives the DIB section to the caller, who deletes it; the bitmap is
  // empty afterwards.
  HBITMAP ReleaseHandle();

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  void SetWidth(int Value) override { SetSize(Value, height_); }
  void SetHeight(int Value) override { SetSize(width_, Value); }

 private:
  class BitmapCanvas;
  int bpp() const;
  int stride() const { return ((width_ * bpp() + 31) / 32) * 4; }
  // Replaces the DIB with one of the given geometry, keeping the picture.
  void rebuild(int width, int height, TPixelFormat pf, const std::vector<RGBQUAD>* table);
  void freeCanvasContext();
  uint8_t* rowAt(int y) const;

  HBITMAP hbm_ = nullptr;
  uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  TPixelFormat pf_ = pfDevice;
  std::vector<RGBQUAD> table_;
  TColor transparentColor_ = clDefault;
  std::unique_ptr<BitmapCanvas> canvas_;
};

}  // namespace kovren::vcl
