#include "loader/DravelForms.h"

#include "charts/forms/TCIMainWin.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPicture.h"
#include "platform/vcl/WinUser.h"

namespace kovren::loader {

using namespace vcl;

TBgWin* BgWin = nullptr;
TfrmSplash* frmSplash = nullptr;

namespace {

constexpr int kDravelSplashWidth = 439;
constexpr int kDravelSplashHeight = 401;
constexpr int kDravelPictureHeight = 286;

// The splash picture: a chart table under a dusk sky.
void DrawLoaderPicture(TBitmap* b) {
  b->PixelFormat = pf32bit;
  b->SetSize(kDravelSplashWidth, kDravelPictureHeight);
  TCanvas* c = b->Canvas;
  for (int y = 0; y < kDravelPictureHeight; ++y) {
    const double t = static_cast<double>(y) / (kDravelPictureHeight - 1);
    c->Pen->Color = static_cast<TColor>(RGB(int(20 + 30 * t), int(40 + 50 * t), int(70 + 40 * t)));
    c->MoveTo(0, y);
    c->LineTo(kDravelSplashWidth, y);
  }
  c->Pen->Color = static_cast<TColor>(RGB(120, 160, 190));
  for (int x = 20; x < kDravelSplashWidth; x += 40) {
    c->MoveTo(x, 150);
    c->LineTo(x, kDravelPictureHeight);
  }
  for (int y = 160; y < kDravelPictureHeight; y += 30) {
    c->MoveTo(0, y);
    c->LineTo(kDravelSplashWidth, y);
  }
}

TLabel* PictureLabel(TForm* form, int top, int height, int fontHeight) {
  auto* l = new TLabel(form);
  l->Parent = form;
  l->AutoSize = false;
  l->SetBounds(20, top, kDravelSplashWidth - 40, height);
  l->Font->Height = fontHeight;
  l->Font->Color = clCream;
  l->Transparent = true;
  return l;
}

}  // namespace

TBgWin::TBgWin(TComponent* Owner) : TForm(Owner) {
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons();
  Caption = "Kovren S-63 Chart Loader";
  Color = clBackground;  // the system desktop colour
  Enabled = false;
  SetBounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  OnActivate = Bind(this, &TBgWin::FormActivate);
}

void TBgWin::FormActivate(TObject*) {
  if (CIMainWin && CIMainWin->Visible) CIMainWin->SetFocus();
}

TfrmSplash::TfrmSplash(TComponent* Owner) : TForm(Owner) {
  BorderStyle = bsNone;
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  Caption = "Splash";
  ClientWidth = kDravelSplashWidth;
  ClientHeight = kDravelSplashHeight;

  Image1 = new TImage(this);
  Image1->Parent = this;
  Image1->SetBounds(0, 0, kDravelSplashWidth, kDravelPictureHeight);
  DrawLoaderPicture(Image1->Picture->Bitmap);
  LabelAppName = PictureLabel(this, 60, 40, -28);
  LabelAppName->Caption = "Kovren Chart Loader";
  txVer = PictureLabel(this, 104, 20, -13);
  txVer->Caption = std::string("Ver. ") + kDravelVersion;

  PanelInfo = new TPanel(this);
  PanelInfo->Parent = this;
  PanelInfo->SetBounds(0, kDravelPictureHeight, kDravelSplashWidth, kDravelSplashHeight - kDravelPictureHeight);
  PanelContinue = new TPanel(this);
  PanelContinue->Parent = PanelInfo;
  PanelContinue->Align = alBottom;
  PanelContinue->Height = 34;
  PanelContinue->Visible = false;
  ButtonContinue = new TButton(this);
  ButtonContinue->Parent = PanelContinue;
  ButtonContinue->SetBounds((kDravelSplashWidth - 100) / 2, 4, 100, 26);
  ButtonContinue->Caption = "Continue";
  ButtonContinue->OnClick = Bind(this, &TfrmSplash::ButtonContinueClick);
  MemoInfo = new TMemo(this);
  MemoInfo->Parent = PanelInfo;
  MemoInfo->Align = alClient;
  MemoInfo->ReadOnly = true;
  MemoInfo->ScrollBars = ssVertical;
  MemoInfo->Lines->Add("Starting application...");
  KeepUp = false;
}

void TfrmSplash::AddStartupMessage(const std::string& text, bool keepUp) {
  util::OutputDebugString("<TfrmSplash> " + text);
  MemoInfo->Lines->Add(text);
  if (Visible) MemoInfo->Repaint();
  if (keepUp) {
    KeepUp = true;
    PanelContinue->Visible = true;
    util::OutputDebugString("<TfrmSplash> Continue shown");
  }
}

void TfrmSplash::ButtonContinueClick(TObject*) { Hide(); }

}  // namespace kovren::loader
