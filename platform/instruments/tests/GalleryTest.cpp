// A form with every control of the GUI layer and the instrument library,
// rendered headless to gallery.png (beside the test, or where
// KOVREN_GALLERY_PNG says), with checks of the pixels the canvas drew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiGauge.h"
#include "platform/instruments/TiKeyBoard.h"
#include "platform/instruments/TiLed.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListView.h"
#include "platform/vcl/TMenu.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStatusBar.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TTreeView.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/TVirtualStringTree.h"
#include "platform/vcl/WinUser.h"

namespace kovren::instruments {
namespace {

using namespace vcl;

// The gallery form, written the way the program's forms are: controls made
// and placed in the constructor, handlers bound by name.
class TGalleryForm : public TForm {
 public:
  explicit TGalleryForm(TComponent* AOwner);

  TMainMenu* MainMenu1;
  TToolBar* ToolBar1;
  TImageList* ImageList1;
  TStatusBar* StatusBar1;
  TPanel* pnLeft;
  TPaintBox* PaintBox1;
  TStringGrid* Grid;
  TPageControl* PageControl1;

  void PaintBox1Paint(TObject* Sender);
  void GridDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);

 private:
  template <class T>
  T* Put(TWinControl* parent, int l, int t, int w, int h) {
    T* c = new T(this);
    c->Parent = parent;
    c->SetBounds(l, t, w, h);
    return c;
  }
};

TGalleryForm::TGalleryForm(TComponent* AOwner) : TForm(AOwner) {
  Caption = "Control gallery";
  BorderStyle = bsSingle;
  ClientWidth = 1180;
  ClientHeight = 700;

  MainMenu1 = new TMainMenu(this);
  for (const char* name : {"&File", "&View", "&Route", "&Help"}) {
    auto* item = new TMenuItem(this);
    item->Caption = name;
    MainMenu1->Items->Add(item);
  }
  Menu = MainMenu1;

  ImageList1 = new TImageList(16, 16, this);
  for (TColor c : {clRed, clLime, clBlue, clYellow}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas->Brush->Color = clWhite;
    b.Canvas->FillRect(TRect(0, 0, 16, 16));
    b.Canvas->Brush->Color = c;
    b.Canvas->Pen->Color = clBlack;
    b.Canvas->Ellipse(2, 2, 14, 14);
    ImageList1->AddMasked(&b, clWhite);
  }
  ToolBar1 = new TToolBar(this);
  ToolBar1->Parent = this;
  ToolBar1->Images = ImageList1;
  for (int i = 0; i < 4; ++i) {
    auto* b = new TToolButton(this);
    b->Parent = ToolBar1;
    b->ImageIndex = i;
    b->Style = i == 1 ? tbsCheck : tbsButton;
    b->Hint = "Tool " + std::to_string(i);
  }
  StatusBar1 = new TStatusBar(this);
  StatusBar1->Parent = this;
  StatusBar1->Panels->Add()->Text = "Ready";
  StatusBar1->Panels->Items(0)->Width = 200;
  StatusBar1->Panels->Add()->Text = "59\xB0 12.345' N  010\xB0 43.210' E";

  // Left column: the standard input controls.
  pnLeft = Put<TPanel>(this, 4, 34, 380, 630);
  pnLeft->BevelOuter = bvLowered;
  Put<TLabel>(pnLeft, 10, 10, 80, 16)->Caption = "&Speed (kn):";
  auto* ed = Put<TEdit>(pnLeft, 100, 8, 60, 21);
  ed->Text = "23.5";
  auto* ud = Put<TUpDown>(pnLeft, 160, 8, 17, 21);
  ud->Min = 1;
  ud->Max = 500;
  ud->Position = 235;
  auto* mask = Put<TMaskEdit>(pnLeft, 190, 8, 120, 21);
  mask->EditMask = "! 90\xB0 90.999' >L;1;#";
  mask->Text = " 59\xB0 12.345' N";
  auto* combo = Put<TComboBox>(pnLeft, 10, 38, 150, 21);
  combo->Style = csDropDownList;
  for (const char* s : {"Day", "Dusk", "Night"}) combo->Items->Add(s);
  combo->ItemIndex = 0;
  auto* spin = Put<TSpinEdit>(pnLeft, 170, 38, 70, 22);
  spin->MinValue = 1;
  spin->MaxValue = 4;
  spin->Value = 2;
  auto* dtp = Put<TDateTimePicker>(pnLeft, 250, 38, 120, 21);
  dtp->DateTime = util::EncodeDate(2024, 6, 1) + util::EncodeTime(12, 30, 0, 0);
  auto* cb1 = Put<TCheckBox>(pnLeft, 10, 68, 100, 17);
  cb1->Caption = "Lane";
  cb1->Checked = true;
  Put<TCheckBox>(pnLeft, 120, 68, 100, 17)->Caption = "Edit wayp.";
  auto* rb1 = Put<TRadioButton>(pnLeft, 230, 68, 60, 17);
  rb1->Caption = "A";
  rb1->Checked = true;
  Put<TRadioButton>(pnLeft, 290, 68, 60, 17)->Caption = "B";
  auto* rg = Put<TRadioGroup>(pnLeft, 10, 92, 170, 80);
  rg->Caption = "Radar";
  for (const char* s : {"Rd", "Lo", "Hi"}) rg->Items->Add(s);
  rg->ItemIndex = 1;
  auto* gb = Put<TGroupBox>(pnLeft, 190, 92, 180, 80);
  gb->Caption = "Default";
  auto* b1 = Put<TButton>(gb, 10, 22, 75, 25);
  b1->Caption = "OK";
  b1->Default = true;
  auto* bb = Put<TBitBtn>(gb, 92, 22, 80, 25);
  bb->Kind = bkCancel;
  auto* sp1 = Put<TSpeedButton>(gb, 10, 52, 60, 22);
  sp1->Caption = "Move";
  sp1->GroupIndex = 1;
  sp1->Down = true;
  Put<TSpeedButton>(gb, 72, 52, 60, 22)->Caption = "Clear";
  auto* memo = Put<TMemo>(pnLeft, 10, 180, 360, 70);
  memo->ScrollBars = ssVertical;
  memo->Lines->Add("12.05.24 10:15 Route sent: Oslo - Kiel");
  memo->Lines->Add("12.05.24 10:16 Route accepted");
  auto* lb = Put<TListBox>(pnLeft, 10, 258, 170, 80);
  for (const char* s : {"Alarm", "Warning", "Caution"}) lb->Items->Add(s);
  lb->ItemIndex = 1;
  auto* clb = Put<TCheckListBox>(pnLeft, 190, 258, 180, 80);
  for (const char* s : {"Overview", "Coastal", "Harbor"}) clb->Items->Add(s);
  clb->Checked[0] = true;
  clb->Checked[2] = true;
  auto* tb = Put<TTrackBar>(pnLeft, 10, 346, 170, 40);
  tb->Max = 10;
  tb->Position = 6;
  auto* pb = Put<TProgressBar>(pnLeft, 190, 352, 180, 16);
  pb->Position = 60;
  auto* sb = Put<TScrollBar>(pnLeft, 190, 374, 180, 17);
  sb->Position = 30;
  auto* tv = Put<TTreeView>(pnLeft, 10, 396, 170, 110);
  TTreeNode* n = tv->Items->AddChild(nullptr, "Norway");
  tv->Items->AddChild(n, "NO3A0001");
  tv->Items->AddChild(n, "NO4B0002");
  tv->Items->AddChild(nullptr, "Sweden");
  n->Expand(false);
  auto* vt = Put<TVirtualStringTree>(pnLeft, 190, 396, 180, 110);
  vt->NodeDataSize = 32;
  vt->OnGetText = [vt](TObject*, PVirtualNode node, TColumnIndex, TVSTTextType, std::string& text) {
    text = static_cast<const char*>(vt->GetNodeData(node));
  };
  PVirtualNode office = vt->AddChild(nullptr);
  std::snprintf(static_cast<char*>(vt->GetNodeData(office)), 32, "%s", "UKHO");
  for (const char* s : {"Dover    GB50123A", "Solent    GB40210B"})
    std::snprintf(static_cast<char*>(vt->GetNodeData(vt->AddChild(office))), 32, "%s", s);
  vt->Expanded[office] = true;
  auto* lv = Put<TListView>(pnLeft, 10, 514, 360, 106);
  lv->Columns->Add()->Caption = "Name";
  lv->Columns->Add()->Caption = "Version";
  lv->Columns->Items(0)->Width = 200;
  lv->Columns->Items(1)->Width = 140;
  auto* li = lv->Items->Add();
  li->Caption = "Oslo - Kiel";
  li->SubItems->Add("24.05.12 10:15:00");

  // Middle: owner drawing.
  PaintBox1 = Put<TPaintBox>(this, 392, 34, 200, 150);
  PaintBox1->OnPaint = Bind(this, &TGalleryForm::PaintBox1Paint);
  Grid = Put<TStringGrid>(this, 392, 192, 440, 152);
  Grid->ColCount = 3;
  Grid->RowCount = 6;
  Grid->FixedCols = 0;
  Grid->ColWidths[0] = 69;
  Grid->ColWidths[1] = 250;
  Grid->ColWidths[2] = 91;
  Grid->Options = Grid->Options.get() << goRowSelect;
  Grid->Cols[0]->Text = "Time";
  Grid->Cols[1]->Text = "Alert";
  Grid->Cols[2]->Text = "Status";
  const char* alerts[][3] = {{"10:15:02", "Safety contour crossed", "Active"},
                             {"10:14:40", "Lost network link to other ECDIS", "Silenced"},
                             {"10:12:11", "Depth below safety depth", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) Grid->Cells[c][r + 1] = alerts[r][c];
  Grid->OnDrawCell = Bind(this, &TGalleryForm::GridDrawCell);
  PageControl1 = Put<TPageControl>(this, 392, 352, 440, 150);
  for (const char* name : {"Received", "Sent", "Log"}) {
    auto* sheet = new TTabSheet(this);
    sheet->PageControl = PageControl1;
    sheet->Caption = name;
  }
  Put<TLabel>(PageControl1->Pages[0], 10, 10, 200, 16)->Caption = "Receiver status: Starting up...";
  PageControl1->ActivePageIndex = 0;
  auto* shape = Put<TShape>(this, 600, 34, 60, 60);
  shape->Shape = stEllipse;
  shape->Brush->Color = clAqua;
  auto* bevel = Put<TBevel>(this, 670, 34, 60, 60);
  bevel->Shape = bsFrame;
  auto* img = Put<TImage>(this, 740, 34, 90, 60);
  img->Canvas->Brush->Color = clNavy;
  img->Canvas->FillRect(TRect(0, 0, 90, 60));
  img->Canvas->Font->Color = clWhite;
  img->Canvas->Brush->Style = bsClear;
  img->Canvas->TextOut(8, 20, "TImage");
  auto* st = Put<TStaticText>(this, 600, 104, 230, 20);
  st->Caption = "Static text";
  st->BorderStyle = sbsSunken;
  auto* info = Put<TPanel>(this, 600, 130, 230, 54);
  info->Caption = "ALARMS";
  info->Color = clRed;
  info->Font->Color = clWhite;
  info->Font->Height = -20;
  info->Font->Style = TFontStyles() << fsBold;

  // Right: instruments.
  auto* slider = Put<TiSlider>(this, 840, 34, 160, 46);
  slider->PositionMax = 10;
  slider->Position = 7;
  auto* switches = Put<TiSlider>(this, 1010, 34, 160, 46);
  switches->PositionMax = 2;
  for (const char* s : {"Rd", "Lo", "Hi"}) switches->Labels->Add(s);
  switches->Position = 2;
  auto* knob = Put<TiKnob>(this, 840, 88, 90, 90);
  knob->PositionDisplayVisible = true;
  knob->PositionDisplayUnits = "\xB0";
  knob->Position = 35;
  auto* gauge = Put<TiAngularGauge>(this, 940, 88, 120, 120);
  gauge->PositionMin = -320;
  gauge->PositionMax = 320;
  gauge->TickMajorCount = 9;
  gauge->TickMinorCount = 1;
  gauge->Label1Text = "ROT";
  gauge->Label2Text = "x 1000";
  gauge->SectionCount = 3;
  gauge->SectionColor[0] = clBlack;
  gauge->SectionEnd[0] = -40;
  gauge->SectionColor[1] = clLime;
  gauge->SectionEnd[1] = 40;
  gauge->SectionColor[2] = clBlack;
  gauge->Position = 120;
  auto* compass = Put<TiCompass>(this, 1066, 88, 110, 110);
  compass->Pointer1Position = 45;
  compass->Pointer2Position = 200;
  compass->CenterDisplayValue = 1.3;
  auto* arrow = Put<TiRotationDisplay>(this, 840, 186, 64, 64);
  arrow->Position = 60;
  int x = 912;
  for (TiArrowDirection d : {adUp, adDown, adLeft, adRight}) {
    auto* l = Put<TiLedArrow>(this, x, 190, 20, 20);
    l->ArrowDirection = d;
    l->Active = d == adUp || d == adRight;
    x += 26;
  }
  auto* round = Put<TiLedRound>(this, 912, 220, 20, 20);
  round->ActiveColor = clRed;
  round->Active = true;
  auto* sw = Put<TiSwitchLed>(this, 940, 216, 130, 26);
  sw->Caption = "Anchor watch";
  sw->Active = true;
  auto* spiral = Put<TiLedSpiral>(this, 1080, 206, 40, 40);
  spiral->Position = 3;
  auto* bar = Put<TiLedBar>(this, 840, 258, 330, 14);
  bar->Position = 64;
  auto* odo = Put<TiOdometer>(this, 840, 280, 150, 26);
  odo->Value = 12345.6;
  auto* hdg = Put<TiAnalogDisplay>(this, 1000, 280, 90, 26);
  hdg->Precision = 1;
  hdg->UnitsText = "\xB0";
  hdg->Value = 273.4;
  auto* lbl = Put<TiLabel>(this, 1096, 284, 80, 20);
  lbl->Caption = "HDT";
  auto* kb = Put<TiKeyBoard>(this, 840, 316, 200, 186);
  kb->Layout = klNumericPad;

  auto* timers = new TiTimers(this);
  timers->TimerInterval[1] = 100;
  new TTimer(this);
}

void TGalleryForm::PaintBox1Paint(TObject*) {
  TCanvas* c = PaintBox1->Canvas;
  c->Brush->Color = clNavy;
  c->FillRect(TRect(0, 0, 200, 150));
  c->Brush->Color = clYellow;
  c->Pen->Color = clRed;
  c->Pen->Width = 3;
  c->Ellipse(20, 20, 100, 100);
  c->Pen->Width = 1;
  c->Pen->Color = clLime;
  TPoint tri[] = {TPoint(120, 100), TPoint(180, 100), TPoint(150, 30)};
  c->Brush->Color = clLime;
  c->Polygon(tri);
  c->Font->Color = clWhite;
  c->Brush->Style = bsClear;
  c->TextOut(20, 120, "TPaintBox canvas");
}

void TGalleryForm::GridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ARow == 0) return;
  TCanvas* c = Grid->Canvas;
  static const TColor rows[] = {clRed, 0x00B0FF, 0xC0FFFF};
  c->Brush->Style = bsSolid;
  c->Brush->Color = rows[(ARow - 1) % 3];
  c->Pen->Color = clGrayText;
  c->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
  c->Font->Color = clBlack;
  c->Brush->Style = bsClear;
  c->TextOut(Rect.Left + 2, Rect.Top + 2, Grid->Cells[ACol][ARow]);
}

// The window as the screen shows it (menu bar and client area, taken from
// the screen's device context like the program's screenshots), inside a
// drawn frame (caption bar with the title, border), as a desktop shows it.
std::unique_ptr<TBitmap> Framed(TForm* f, TBitmap* window) {
  int border = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  auto out = std::make_unique<TBitmap>();
  out->PixelFormat = pf32bit;
  out->SetSize(f->Width, f->Height);
  TCanvas* c = out->Canvas;
  c->Brush->Color = clBtnFace;
  c->FillRect(TRect(0, 0, f->Width, f->Height));
  c->Pen->Color = clBtnShadow;
  c->Brush->Style = bsClear;
  c->Rectangle(0, 0, f->Width, f->Height);
  // The caption: a gradient from the active caption colours.
  COLORREF a = ColorToRGB(clActiveCaption), b = ColorToRGB(clGradientActiveCaption);
  for (int x = border; x < f->Width - border; ++x) {
    double t = double(x) / f->Width;
    COLORREF m = RGB(int(GetRValue(a) + (GetRValue(b) - GetRValue(a)) * t), int(GetGValue(a) + (GetGValue(b) - GetGValue(a)) * t),
                     int(GetBValue(a) + (GetBValue(b) - GetBValue(a)) * t));
    c->Pen->Color = static_cast<TColor>(m);
    c->MoveTo(x, border);
    c->LineTo(x, border + caption - 1);
  }
  c->Font->Color = clCaptionText;
  c->Font->Style = TFontStyles() << fsBold;
  c->Brush->Style = bsClear;
  c->TextOut(border + 6, border + 4, f->Caption);
  for (int i = 0; i < 3; ++i) {
    TRect box(f->Width - border - 22 * (i + 1), border + 3, f->Width - border - 22 * i - 4, border + caption - 3);
    c->Brush->Style = bsSolid;
    c->Brush->Color = clBtnFace;
    c->FillRect(box);
    c->Pen->Color = clBtnShadow;
    c->Brush->Style = bsClear;
    c->Rectangle(box);
  }
  c->Draw(border, border + caption, window);
  return out;
}

TEST(GalleryTest, EveryControlRendersOffscreen) {
  TGalleryForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> client(form->GetFormImage());
  ASSERT_EQ(client->Width, 1180);
  auto px = [&](TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas->Pixels[x][y]); };
  // The paint box's shapes where its handler drew them.
  ASSERT_EQ(client->Height, 700);
  int ox = 392, oy = 34;
  EXPECT_EQ(px(client.get(), ox + 5, oy + 5), static_cast<COLORREF>(clNavy));
  EXPECT_EQ(px(client.get(), ox + 60, oy + 60), static_cast<COLORREF>(clYellow));  // inside the ellipse
  EXPECT_EQ(px(client.get(), ox + 21, oy + 60), static_cast<COLORREF>(clRed));     // its 3-pixel outline
  EXPECT_EQ(px(client.get(), ox + 150, oy + 80), static_cast<COLORREF>(clLime));   // the triangle
  // The owner-drawn alert rows of the grid (2 pixels of border).
  TRect cell = form->Grid->CellRect(1, 1);
  EXPECT_EQ(px(client.get(), 392 + 2 + cell.Left + 200, 192 + 2 + cell.Top + 12), static_cast<COLORREF>(clRed));
  cell = form->Grid->CellRect(1, 3);
  EXPECT_EQ(px(client.get(), 392 + 2 + cell.Left + 200, 192 + 2 + cell.Top + 12), RGB(0xFF, 0xFF, 0xC0));
  // The alarm panel and the lit round lamp.
  EXPECT_EQ(px(client.get(), 610, 140), static_cast<COLORREF>(clRed));
  EXPECT_EQ(px(client.get(), 922, 230), static_cast<COLORREF>(clRed));

  // The whole window (menu bar included) from the screen, where a headless
  // session composes the program's windows.
  int inner = form->Height - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYDLGFRAME);
  TBitmap window;
  window.PixelFormat = pf32bit;
  window.SetSize(form->ClientWidth, inner);
  HDC screen = GetDC(0);
  BitBlt(window.Canvas->Handle, 0, 0, window.Width, window.Height, screen, form->Left, form->Top, SRCCOPY);
  ReleaseDC(0, screen);
  int menu = inner - 700;
  EXPECT_GT(menu, 10);
  EXPECT_EQ(px(&window, 392 + 5, 34 + menu + 5), static_cast<COLORREF>(clNavy));
  EXPECT_EQ(px(&window, 610, 140 + menu), static_cast<COLORREF>(clRed));
  auto shot = Framed(form, &window);
  const char* env = std::getenv("KOVREN_GALLERY_PNG");
  std::string path = env ? env : "gallery.png";
  TPngImage png;
  png.Assign(shot.get());
  png.SaveToFile(path);
  TPngImage back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Width, form->Width);
  form->Free();
}

}  // namespace
}  // namespace kovren::instruments
