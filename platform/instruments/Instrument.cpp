#include "platform/instruments/Instrument_p.h"

#include "platform/util/Text.h"
#include "platform/vcl/TColor.h"

namespace kovren::instruments::detail {

std::string FormatValue(double v, int precision) {
  precision = std::max(0, std::min(precision, 9));
  return util::Format("%.*f", precision, v);
}

void Frame(vcl::TCanvas* c, const vcl::TRect& r, bool raised) {
  c->Pen->Width = 1;
  c->Pen->Style = vcl::psSolid;
  c->Pen->Color = raised ? vcl::clBtnHighlight : vcl::clBtnShadow;
  c->MoveTo(r.Left, r.Bottom - 1);
  c->LineTo(r.Left, r.Top);
  c->LineTo(r.Right - 1, r.Top);
  c->Pen->Color = raised ? vcl::clBtnShadow : vcl::clBtnHighlight;
  c->LineTo(r.Right - 1, r.Bottom - 1);
  c->LineTo(r.Left - 1, r.Bottom - 1);
}

void CenteredText(vcl::TCanvas* c, int x, int y, const std::string& text) {
  vcl::TSize s = c->TextExtent(text);
  c->TextOut(x - s.cx / 2, y - s.cy / 2, text);
}

}  // namespace kovren::instruments::detail
