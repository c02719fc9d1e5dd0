#include "platform/instruments/TiDisplay.h"

#include <cmath>

#include "platform/instruments/Instrument_p.h"

namespace kovren::instruments {

using vcl::TRect;

TiAnalogDisplay::TiAnalogDisplay(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Value([this] { return value_; },
            [this](const double& v) {
              if (v == value_) return;
              value_ = v;
              Invalidate();
            }) {
  TabStop = false;
  Color = vcl::clBlack;
  Font->Color = vcl::clLime;
  SetBounds(0, 0, 80, 25);
}

std::string TiAnalogDisplay::DisplayText() const { return detail::FormatValue(value_, Precision) + UnitsText.get(); }

void TiAnalogDisplay::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  if (ShowFrame) detail::Frame(c, r, false);
  c->Font->Assign(Font);
  c->Brush->Style = vcl::bsClear;
  TRect tr(r.Left + 3, r.Top + 1, r.Right - 3, r.Bottom - 1);
  vcl::TTextFormat f = vcl::TTextFormat() << vcl::tfSingleLine << vcl::tfVerticalCenter;
  f << (Alignment == vcl::taRightJustify ? vcl::tfRight : Alignment == vcl::taCenter ? vcl::tfCenter : vcl::tfLeft);
  c->TextRect(tr, DisplayText(), f);
}

// --- TiOdometer ------------------------------------------------------------------------------

TiOdometer::TiOdometer(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Value([this] { return value_; },
            [this](const double& v) {
              if (v == value_) return;
              value_ = v;
              Invalidate();
            }) {
  TabStop = false;
  SetBounds(0, 0, 120, 24);
}

std::string TiOdometer::DisplayText() const {
  int digits = std::max(1, DigitCount.get()), decimals = std::clamp(DecimalCount.get(), 0, digits - 1);
  double scaled = std::floor(std::fabs(value_) * std::pow(10.0, decimals) + 1e-9);
  double wrap = std::pow(10.0, digits);
  scaled = std::fmod(scaled, wrap);
  std::string s = detail::FormatValue(scaled, 0);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return s;
}

void TiOdometer::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  std::string digits = DisplayText();
  int n = static_cast<int>(digits.size());
  int decimals = std::clamp(DecimalCount.get(), 0, n - 1);
  c->Font->Assign(Font);
  for (int i = 0; i < n; ++i) {
    bool dec = i >= n - decimals;
    TRect cell(r.Left + r.Width() * i / n, r.Top, r.Left + r.Width() * (i + 1) / n, r.Bottom);
    c->Brush->Style = vcl::bsSolid;
    c->Brush->Color = dec ? DecimalBackGroundColor.get() : DigitBackGroundColor.get();
    c->FillRect(cell);
    detail::Frame(c, cell, false);
    c->Font->Color = dec ? DecimalColor.get() : DigitColor.get();
    c->Brush->Style = vcl::bsClear;
    detail::CenteredText(c, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2,
                         std::string(1, digits[static_cast<size_t>(i)]));
  }
}

// --- TiLabel --------------------------------------------------------------------------------

TiLabel::TiLabel(TComponent* AOwner) : vcl::TCustomControl(AOwner) {
  TabStop = false;
  ParentColor = true;
  SetBounds(0, 0, 80, 17);
}

void TiLabel::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  c->Font->Assign(Font);
  c->Brush->Style = vcl::bsClear;
  vcl::TTextFormat f = vcl::TTextFormat() << vcl::tfSingleLine << vcl::tfVerticalCenter;
  f << (Alignment == vcl::taRightJustify ? vcl::tfRight : Alignment == vcl::taCenter ? vcl::tfCenter : vcl::tfLeft);
  c->TextRect(r, Caption, f);
}

}  // namespace kovren::instruments
