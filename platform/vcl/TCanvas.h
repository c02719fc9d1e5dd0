// The VCL drawing surface over a device context. Handle is the DC itself,
// so canvas calls and GDI calls mix freely; before each drawing call the
// canvas selects its Pen (with the mix mode of Pen->Mode), Brush (solid
// brushes draw text and pattern gaps on their colour, other styles leave
// the background) and Font (text colour) when they changed.
//
// A canvas either draws on a DC given to Handle (not owned) or makes its DC
// on demand (TBitmap's canvas, the GUI layer's control canvases) through
// CreateHandle.
//
// Threads: a canvas is used by one thread at a time; Lock/Unlock guard a
// canvas shared by threads, as in the VCL.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TBrush.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TObject.h"
#include "platform/vcl/TPen.h"
#include "platform/vcl/Types.h"

namespace kovren::vcl {

class TGraphic;

using TCopyMode = DWORD;
inline constexpr TCopyMode cmBlackness = BLACKNESS;
inline constexpr TCopyMode cmDstInvert = DSTINVERT;
inline constexpr TCopyMode cmMergeCopy = MERGECOPY;
inline constexpr TCopyMode cmMergePaint = MERGEPAINT;
inline constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
inline constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
inline constexpr TCopyMode cmPatCopy = PATCOPY;
inline constexpr TCopyMode cmPatInvert = PATINVERT;
inline constexpr TCopyMode cmPatPaint = PATPAINT;
inline constexpr TCopyMode cmSrcAnd = SRCAND;
inline constexpr TCopyMode cmSrcCopy = SRCCOPY;
inline constexpr TCopyMode cmSrcErase = SRCERASE;
inline constexpr TCopyMode cmSrcInvert = SRCINVERT;
inline constexpr TCopyMode cmSrcPaint = SRCPAINT;
inline constexpr TCopyMode cmWhiteness = WHITENESS;

// Formats of the multi-line TextRect.
enum TTextFormats {
  tfBottom, tfCalcRect, tfCenter, tfEndEllipsis, tfExpandTabs, tfLeft, tfNoClip, tfNoPrefix,
  tfRight, tfSingleLine, tfTop, tfVerticalCenter, tfWordBreak
};
using TTextFormat = Set<TTextFormats>;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  std::string ClassName() const override { return "TCanvas"; }

 private:
  // Declared before the public pointers that refer to them.
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TFont> font_;

 public:
  TPen* const Pen;
  TBrush* const Brush;
  TFont* const Font;
  // The device context; reading it makes the DC of a canvas that makes its
  // own. Assigning a DC draws on it (not owned; null detaches).
  ComputedProperty<HDC> Handle;
  Property<TCopyMode> CopyMode;
  ComputedProperty<TPoint> PenPos;
  ComputedProperty<TRect> ClipRect;  // read-only: the visible area in logical units

  // Pixels[x][y]: the colour there (a COLORREF as TColor; -1 outside the
  // surface or clip), or a colour to set there.
  class PixelRef {
   public:
    PixelRef(TCanvas* c, int x, int y) : c_(c), x_(x), y_(y) {}
    operator TColor() const;
    PixelRef& operator=(TColor color);

   private:
    TCanvas* c_;
    int x_, y_;
  };
  class PixelColumn {
   public:
    PixelColumn(TCanvas* c, int x) : c_(c), x_(x) {}
    PixelRef operator[](int y) const { return PixelRef(c_, x_, y); }

   private:
    TCanvas* c_;
    int x_;
  };
  class PixelsAccess {
   public:
    explicit PixelsAccess(TCanvas* c) : c_(c) {}
    PixelColumn operator[](int x) const { return PixelColumn(c_, x); }

   private:
    TCanvas* c_;
  };
  PixelsAccess Pixels{this};

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // Drawing (coordinates logical; the GDI rules apply: Rectangle and
  // Ellipse leave out the right and bottom edge).
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  void DrawFocusRect(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void LineTo(int X, int Y);
  void MoveTo(int X, int Y);
  void Polygon(std::span<const TPoint> Points);
  void Polyline(std::span<const TPoint> Points);
  void PolyBezier(std::span<const TPoint> Points);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);

  // Text (Windows-1252). TextOut moves PenPos to the end of the text.
  TSize TextExtent(const std::string& Text);
  int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
  int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  void TextOut(int X, int Y, const std::string& Text);
  // Text at (X, Y) clipped to Rect; Rect is filled with the brush first
  // unless the brush is clear.
  void TextRect(const TRect& Rect, int X, int Y, const std::string& Text);
  // Multi-line text laid out in Rect (DrawText); with tfCalcRect only
  // measures and sets Rect's right and bottom. Returns the text height.
  int TextRect(TRect& Rect, const std::string& Text, TTextFormat Format);

  // Releases the selected pen, brush and font so that they can be deleted.
  void Refresh();
  void Lock();
  void Unlock();
  bool TryLock();

 protected:
  // Makes the DC for a canvas that owns one; the default has none.
  virtual void CreateHandle() {}
  // Sets the DC without owning it (subclasses that made it free it).
  void SetHandleValue(HDC dc);
  HDC CurrentHandle() const { return dc_; }
  // Selects what drawing needs: the pen, the brush, the font.
  enum State { csHandleValid = 1, csPenValid = 2, csBrushValid = 4, csFontValid = 8 };
  void RequiredState(int state);
  void Changing();
  void Changed();

 private:
  void deselectHandles();
  HDC dc_ = nullptr;
  int state_ = 0;
  HGDIOBJ origPen_ = nullptr;
  HGDIOBJ origBrush_ = nullptr;
  HGDIOBJ origFont_ = nullptr;
  std::recursive_mutex lock_;
};

}  // namespace kovren::vcl
