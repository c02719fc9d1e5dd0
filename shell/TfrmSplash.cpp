#include "shell/TfrmSplash.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPicture.h"
#include "shell/MainSettingsFile.h"

namespace kovren {

using namespace vcl;

TfrmSplash* frmSplash = nullptr;

namespace {

constexpr int kSplashWidth = 439;
constexpr int kSplashHeight = 286;

// The chart kernel's product version as the splash reads it: the chart
// layer's version check fills it in; until it has run the product counts as
// not found (402).
constexpr int kProductVersionNotFound = 402;

// The splash picture: a night sea under the program's name, with depth
// contours and a compass ring.
void DrawSplashPicture(TBitmap* b) {
  b->PixelFormat = pf32bit;
  b->SetSize(kSplashWidth, kSplashHeight);
  TCanvas* c = b->Canvas;
  for (int y = 0; y < kSplashHeight; ++y) {
    double t = static_cast<double>(y) / (kSplashHeight - 1);
    int r = static_cast<int>(8 + 10 * t), g = static_cast<int>(28 + 60 * t), bl = static_cast<int>(64 + 70 * t);
    c->Pen->Color = static_cast<TColor>(RGB(r, g, bl));
    c->MoveTo(0, y);
    c->LineTo(kSplashWidth, y);
  }
  // Depth contours.
  c->Pen->Color = static_cast<TColor>(RGB(70, 130, 170));
  for (int k = 0; k < 4; ++k) {
    int base = 150 + k * 28;
    c->MoveTo(0, base);
    for (int x = 0; x <= kSplashWidth; x += 8)
      c->LineTo(x, base + static_cast<int>(10 * std::sin((x + k * 60) / 55.0)));
  }
  // Compass ring with the north mark.
  c->Pen->Color = clCream;
  c->Brush->Style = bsClear;
  c->Ellipse(300, 90, 400, 190);
  c->Ellipse(330, 120, 370, 160);
  const TPoint north[] = {{350, 94}, {357, 140}, {350, 134}, {343, 140}};
  c->Brush->Style = bsSolid;
  c->Brush->Color = clCream;
  c->Polygon(north);
  // The program's name.
  c->Brush->Style = bsClear;
  c->Font->Name = "Arial";
  c->Font->Height = -48;
  c->Font->Style = TFontStyles() << fsBold;
  c->Font->Color = clCream;
  c->TextOut(24, 70, "Brisca");
  c->Font->Height = -16;
  c->Font->Style = TFontStyles();
  c->TextOut(28, 128, "ECDIS");
}

TLabel* MakeLabel(TForm* form, int left, int top, int width, int height, const char* text) {
  auto* l = new TLabel(form);
  l->Parent = form;
  l->AutoSize = false;
  l->SetBounds(left, top, width, height);
  l->Font->Style = TFontStyles() << fsBold;
  l->Font->Color = clCream;
  l->Transparent = true;
  l->Caption = text;
  return l;
}

}  // namespace

TfrmSplash::TfrmSplash(TComponent* Owner) : TForm(Owner) {
  BorderStyle = bsNone;
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  Caption = "Splash";
  ClientWidth = kSplashWidth;
  ClientHeight = kSplashHeight;

  Image1 = new TImage(this);
  Image1->Parent = this;
  Image1->SetBounds(0, 0, kSplashWidth, kSplashHeight);
  DrawSplashPicture(Image1->Picture->Bitmap);
  ClientHeight = Image1->Picture->Bitmap->Height;

  txVer = MakeLabel(this, 340, 36, 65, 16, "Ver. 4.7.1");
  txVer->Alignment = taRightJustify;
  txInfo1 = MakeLabel(this, 220, 210, 185, 16, "Electronic Chart Display");
  txInfo1->Alignment = taRightJustify;
  txInfo2 = MakeLabel(this, 220, 228, 185, 16, "and Information System");
  txInfo2->Alignment = taRightJustify;
  txInfo = MakeLabel(this, 20, 268, 300, 14, "Process start");
  txInfo->Font->Height = -11;
  txInfo->Transparent = false;
  txInfo->Color = clBackground;

  OnShow = Bind(this, &TfrmSplash::FormShow);
}

void TfrmSplash::SetProgressText(const std::string& text) {
  if (Visible) txInfo->Caption = text;
  txInfo->Repaint();
}

void TfrmSplash::btnOKClick(TObject*) { Close(); }

void TfrmSplash::FormShow(TObject*) {
  txVer->Caption = SplashVersionText(kProgramVersionText, kProductVersionNotFound);
}

void SplashProgress(const std::string& text) {
  if (frmSplash) frmSplash->SetProgressText(text);
}

void FreeSplash() { FreeAndNil(frmSplash); }

std::string SplashVersionText(const std::string& text, int productVersion) {
  const std::string replacement = productVersion >= 502 ? ".2." : ".1.";
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (i + 3 <= text.size() && text[i] == '.' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        text[i + 2] == '.') {
      out += replacement;
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace kovren
