#include "platform/vcl/TCanvas.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Legibility.h"

#include <unordered_map>
#include "platform/vcl/TGraphic.h"

namespace kovren::vcl {

namespace {

// The canvases that draw on controls keep the legibility rule: fills in
// explicit colours under the surface ceiling, text at its contrast to what
// it is drawn over. Pictures (bitmap canvases) are drawn as given. Kept
// beside the canvases: their dimmed fill brush, when one is selected.
struct LegibleCanvas {
  HBRUSH dimmedBrush = nullptr;
};
std::unordered_map<const TCanvas*, LegibleCanvas>& LegibleCanvases() {
  static std::unordered_map<const TCanvas*, LegibleCanvas> canvases;
  return canvases;
}

LegibleCanvas* LegibleStateOf(const TCanvas* c) {
  auto& all = LegibleCanvases();
  auto it = all.find(c);
  return it == all.end() ? nullptr : &it->second;
}

void DropDimmedBrush(LegibleCanvas* s) {
  if (!s || !s->dimmedBrush) return;
  DeleteObject(s->dimmedBrush);
  s->dimmedBrush = nullptr;
}

// Sets the text colour for text about to be drawn in `area` of `dc`.
void PrepareText(const TCanvas* canvas, HDC dc, TBrush* brush, TFont* font, const RECT& area) {
  if (!dc || !LegibleStateOf(canvas)) return;
  COLORREF under;
  if (brush->Style == bsSolid) {
    under = SurfaceRGB(brush->Color);
  } else {
    // Over what is there: the colour most of the area shows.
    COLORREF seen[15];
    int n = 0;
    const int w = std::max<int>(1, area.right - area.left), h = std::max<int>(1, area.bottom - area.top);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) {
        const COLORREF c = GetPixel(dc, area.left + w * (2 * i + 1) / 10, area.top + h * (2 * j + 1) / 6);
        if (c != CLR_INVALID) seen[n++] = c & 0x00FFFFFF;
      }
    if (n == 0) return;
    int best = 0, bestCount = 0;
    for (int i = 0; i < n; ++i) {
      const int count = static_cast<int>(std::count(seen, seen + n, seen[i]));
      if (count > bestCount) best = i, bestCount = count;
    }
    under = seen[best];
  }
  SetTextColor(dc, TextRGB(font->Color, under));
}

}  // namespace

void KeepCanvasLegible(TCanvas* canvas) { LegibleCanvases().emplace(canvas, LegibleCanvas{}); }

TCanvas::TCanvas()
    : pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()),
      font_(std::make_unique<TFont>()),
      Pen(pen_.get()),
      Brush(brush_.get()),
      Font(font_.get()),
      Handle(
          [this] {
            RequiredState(csHandleValid);
            return dc_;
          },
          [this](const HDC& dc) { SetHandleValue(dc); }),
      CopyMode(cmSrcCopy),
      PenPos(
          [this] {
            RequiredState(csHandleValid);
            POINT p{};
            GetCurrentPositionEx(dc_, &p);
            return TPoint(p);
          },
          [this](const TPoint& p) { MoveTo(p.x, p.y); }),
      ClipRect([this] {
        RequiredState(csHandleValid);
        RECT r{};
        GetClipBox(dc_, &r);
        return TRect(r);
      }) {
  Pen->OnChange = [this](TObject*) { state_ &= ~csPenValid; };
  Brush->OnChange = [this](TObject*) { state_ &= ~csBrushValid; };
  Font->OnChange = [this](TObject*) { state_ &= ~csFontValid; };
}

TCanvas::~TCanvas() {
  SetHandleValue(nullptr);
  if (LegibleCanvas* s = LegibleStateOf(this)) {
    DropDimmedBrush(s);
    LegibleCanvases().erase(this);
  }
}

void TCanvas::SetHandleValue(HDC dc) {
  if (dc_ == dc) return;
  if (dc_) deselectHandles();
  dc_ = dc;
  state_ = dc ? csHandleValid : 0;
}

void TCanvas::deselectHandles() {
  if (!dc_) return;
  if (state_ & csPenValid) SelectObject(dc_, origPen_);
  if (state_ & csBrushValid) SelectObject(dc_, origBrush_);
  if (state_ & csFontValid) SelectObject(dc_, origFont_);
  state_ &= ~(csPenValid | csBrushValid | csFontValid);
  origPen_ = origBrush_ = origFont_ = nullptr;
  DropDimmedBrush(LegibleStateOf(this));
}

void TCanvas::RequiredState(int state) {
  if ((state & csHandleValid) && !dc_) {
    CreateHandle();
    if (!dc_) throw EInvalidGraphicOperation("Canvas does not allow drawing");
  }
  if (!dc_) return;
  state_ |= csHandleValid;
  int need = state & ~state_;
  if (need & csPenValid) {
    HGDIOBJ old = SelectObject(dc_, Pen->Handle);
    if (!origPen_) origPen_ = old;
    SetROP2(dc_, PenModeToRop2(Pen->Mode));
    state_ |= csPenValid;
  }
  if (need & csBrushValid) {
    LegibleCanvas* legible = LegibleStateOf(this);
    const COLORREF fill = legible ? SurfaceRGB(Brush->Color) : ColorToRGB(Brush->Color);
    HBRUSH brush = Brush->Handle;
    if (legible && Brush->Style == bsSolid && fill != (ColorToRGB(Brush->Color) & 0x00FFFFFF)) {
      HBRUSH dimmed = CreateSolidBrush(fill);
      HGDIOBJ was = SelectObject(dc_, dimmed);
      if (!origBrush_) origBrush_ = was;
      DropDimmedBrush(legible);
      legible->dimmedBrush = dimmed;
    } else {
      HGDIOBJ old = SelectObject(dc_, brush);
      if (!origBrush_) origBrush_ = old;
      DropDimmedBrush(legible);
    }
    // Solid brushes draw text cells and pattern gaps on their colour;
    // other styles leave the background.
    if (Brush->Style == bsSolid) {
      SetBkColor(dc_, fill);
      SetBkMode(dc_, OPAQUE);
    } else {
      SetBkColor(dc_, ~ColorToRGB(Brush->Color) & 0x00FFFFFF);
      SetBkMode(dc_, TRANSPARENT);
    }
    state_ |= csBrushValid;
  }
  if (need & csFontValid) {
    HGDIOBJ old = SelectObject(dc_, Font->Handle);
    if (!origFont_) origFont_ = old;
    SetTextColor(dc_, ColorToRGB(Font->Color));
    state_ |= csFontValid;
  }
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::Refresh() { deselectHandles(); }

void TCanvas::Lock() { lock_.lock(); }
void TCanvas::Unlock() { lock_.unlock(); }
bool TCanvas::TryLock() { return lock_.try_lock(); }

TCanvas::PixelRef::operator TColor() const {
  c_->RequiredState(csHandleValid);
  return static_cast<TColor>(GetPixel(c_->dc_, x_, y_));
}

TCanvas::PixelRef& TCanvas::PixelRef::operator=(TColor color) {
  c_->Changing();
  c_->RequiredState(csHandleValid | csPenValid);
  SetPixel(c_->dc_, x_, y_, ColorToRGB(color));
  c_->Changed();
  return *this;
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState(csHandleValid | csPenValid);
  ::Arc(dc_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Chord(dc_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Pie(dc_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  Canvas->RequiredState(csHandleValid | csBrushValid);
  StretchBlt(dc_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->dc_, Source.Left,
             Source.Top, Source.Width(), Source.Height(), CopyMode);
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  Graphic->Draw(this, TRect(X, Y, X + Graphic->Width, Y + Graphic->Height));
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  RECT r = Rect;
  ::DrawFocusRect(dc_, &r);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Ellipse(dc_, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  RECT r = Rect;
  LegibleCanvas* legible = LegibleStateOf(this);
  ::FillRect(dc_, &r, legible && legible->dimmedBrush ? legible->dimmedBrush : static_cast<HBRUSH>(Brush->Handle));
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  RECT r = Rect;
  LegibleCanvas* legible = LegibleStateOf(this);
  ::FrameRect(dc_, &r, legible && legible->dimmedBrush ? legible->dimmedBrush : static_cast<HBRUSH>(Brush->Handle));
  Changed();
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::LineTo(dc_, X, Y);
  Changed();
}

void TCanvas::MoveTo(int X, int Y) {
  RequiredState(csHandleValid);
  MoveToEx(dc_, X, Y, nullptr);
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Polygon(dc_, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Polyline(dc_, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::PolyBezier(dc_, Points.data(), static_cast<DWORD>(Points.size()));
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Rectangle(dc_, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::RoundRect(dc_, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) {
  RequiredState(csHandleValid | csFontValid);
  SIZE s{};
  GetTextExtentPoint32A(dc_, Text.data(), static_cast<int>(Text.size()), &s);
  return TSize(s);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  if (LegibleStateOf(this)) {
    SIZE s{};
    GetTextExtentPoint32A(dc_, Text.data(), static_cast<int>(Text.size()), &s);
    PrepareText(this, dc_, Brush, Font, RECT{X, Y, X + s.cx, Y + s.cy});
  }
  ExtTextOutA(dc_, X, Y, 0, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  MoveToEx(dc_, X + TextWidth(Text), Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const std::string& Text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  UINT options = ETO_CLIPPED;
  if (Brush->Style != bsClear) options |= ETO_OPAQUE;
  RECT r = Rect;
  PrepareText(this, dc_, Brush, Font, r);
  ExtTextOutA(dc_, X, Y, options, &r, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

int TCanvas::TextRect(TRect& Rect, const std::string& Text, TTextFormat Format) {
  static constexpr UINT kFlags[] = {DT_BOTTOM,     DT_CALCRECT,   DT_CENTER,     DT_END_ELLIPSIS,
                                    DT_EXPANDTABS, DT_LEFT,       DT_NOCLIP,     DT_NOPREFIX,
                                    DT_RIGHT,      DT_SINGLELINE, DT_TOP,        DT_VCENTER,
                                    DT_WORDBREAK};
  UINT flags = 0;
  for (int i = 0; i <= tfWordBreak; ++i)
    if (Format.Contains(static_cast<TTextFormats>(i))) flags |= kFlags[i];
  bool measure = (flags & DT_CALCRECT) != 0;
  if (!measure) Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  RECT r = Rect;
  if (!measure) PrepareText(this, dc_, Brush, Font, r);
  int h = DrawTextA(dc_, Text.data(), static_cast<int>(Text.size()), &r, flags);
  Rect = TRect(r);
  if (!measure) Changed();
  return h;
}

}  // namespace kovren::vcl
