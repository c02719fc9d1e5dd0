#include "tools/forms/TDockingForm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "alerts/AlarmManager.h"
#include "chartview/SkinArchive.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiGauge.h"
#include "platform/instruments/TiLed.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TPicture.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinUser.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "tools/SkinWindow.h"
#include "tools/forms/ConningLink.h"

namespace kovren {

using namespace vcl;
using namespace instruments;

TDockingForm* DockingForm = nullptr;
ConningWindowHooks ConningLink;
DockingValues_typ DockingValues;

namespace {

constexpr int kDockWidth = 280, kDockHeight = 553;
constexpr int kPlotSize = 231;
constexpr int kDragTopOffset = 34;
constexpr const char* kAnchorPicture = "Anchor.bmp";

// Each channel of `c` times `f`, truncated, at most 255.
TColor ScaledDockColour(int r, int g, int b, double f) {
  auto ch = [f](int v) { return std::min(255, static_cast<int>(v * f)); };
  return static_cast<TColor>(RGB(ch(r), ch(g), ch(b)));
}

// Where a control sits (left, top, width, height) and in which layout it
// shows: 0 both, 1 docking only, 2 anchor watch only.
struct DockPlace {
  const char* name;
  int left, top, width, height;
  int layout;
};
constexpr DockPlace kDockPlaces[] = {
    {"iLabel1", 24, 30, 60, 20, 0},     {"iHdt", 20, 54, 240, 44, 0},
    {"sRot", 40, 104, 200, 150, 1},     {"iRot", 100, 200, 80, 30, 1},
    {"iSog", 100, 256, 80, 30, 1},      {"iLedForward", 190, 254, 20, 18, 1},
    {"iLedBackward", 190, 274, 20, 18, 1}, {"iTransBow", 20, 256, 64, 30, 1},
    {"iTransStern", 196, 300, 64, 30, 1}, {"iLedPortBow", 22, 288, 20, 14, 1},
    {"iLedStbdBow", 62, 288, 20, 14, 1}, {"iLedPortStern", 198, 332, 20, 14, 1},
    {"iLedStbdStern", 238, 332, 20, 14, 1}, {"sArrow", 100, 300, 72, 72, 0},
    {"iLabel2", 192, 370, 20, 20, 0},   {"iWind", 90, 374, 100, 30, 0},
    {"iLabel3", 20, 380, 190, 18, 2},   {"iDrift", 20, 484, 70, 30, 2},
    {"iRange", 190, 484, 70, 30, 2},    {"pnBow", 24, 110, 233, 233, 2},
    {"slMode", 24, 350, 130, 24, 2},    {"ssRange", 236, 350, 24, 120, 2},
    {"udRange", 214, 350, 18, 40, 2},   {"iLabel4", 180, 350, 34, 16, 2},
    {"iLabel5", 180, 454, 34, 16, 2},   {"btnClear", 24, 520, 70, 24, 2},
    {"btnMove", 186, 520, 70, 24, 2},
};
// The tops of the controls that both layouts show, in the anchor-watch layout.
struct AnchorTop {
  const char* name;
  int top;
};
// The True/Relative box stands right of the arrow, above the drift, wind
// and circle row that fills the width below it; the heading read-out ends
// 4 pixels above the bow plot.
constexpr AnchorTop kAnchorTops[] = {{"iLabel1", 38}, {"iHdt", 62}, {"sArrow", 406}, {"iLabel2", 430}, {"iWind", 484}};
constexpr int kAnchorLefts[] = {24, 20, 100, 176, 90};

// The wind arrow colours as drawn, by mode and the colour start-up puts
// in their place.
struct ArrowRecolour {
  int fromR, fromG, fromB, toR, toG, toB;
};
constexpr ArrowRecolour kArrowRecolours[3] = {
    {239, 140, 0, 0, 191, 191}, {173, 107, 0, 0, 127, 127}, {107, 66, 0, 0, 94, 94}};

TiAnalogDisplay* DockDisplay(TDockingForm* f, const char* name, int precision, const char* units) {
  auto* d = new TiAnalogDisplay(f);
  d->Name = name;
  d->Parent = f->pnCentre;
  d->Precision = precision;
  d->UnitsText = units;
  d->ShowFrame = false;
  d->Font->Size = 16;
  return d;
}

TiLabel* DockLabel(TDockingForm* f, const char* name, const char* caption) {
  auto* l = new TiLabel(f);
  l->Name = name;
  l->Parent = f->pnCentre;
  l->Caption = caption;
  l->Transparent = true;
  return l;
}

TiLed* DockLamp(TDockingForm* f, const char* name, TiArrowDirection direction) {
  auto* l = new TiLedArrow(f);
  l->Name = name;
  l->Parent = f->pnCentre;
  l->ArrowDirection = direction;
  return l;
}

}  // namespace

TDockingForm::TDockingForm(TComponent* Owner) : TForm(Owner) {
  Name = "DockingForm";
  Caption = "Docking conning";
  BorderStyle = bsNone;
  FormStyle = fsStayOnTop;
  ClientWidth = kDockWidth;
  ClientHeight = kDockHeight;
  pnCentre = new TPanel(this);
  pnCentre->Name = "pnCentre";
  pnCentre->Parent = this;
  pnCentre->Align = alClient;
  pnCentre->BevelOuter = bvNone;
  imgCentre = new TImage(this);
  imgCentre->Name = "imgCentre";
  imgCentre->Parent = pnCentre;
  imgCentre->Align = alClient;
  imgCentre->OnMouseDown = Bind(this, &TDockingForm::imgCentreMouseDown);
  imgCentre->OnMouseUp = Bind(this, &TDockingForm::imgCentreMouseUp);
  imgCentre->OnMouseMove = Bind(this, &TDockingForm::imgCentreMouseMove);

  iLabel1 = DockLabel(this, "iLabel1", "HDG");
  iHdt = DockDisplay(this, "iHdt", 1, "\xB0");
  iHdt->Font->Size = 28;
  sRot = new TiAngularGauge(this);
  sRot->Name = "sRot";
  sRot->Parent = pnCentre;
  sRot->PositionMin = -320;
  sRot->PositionMax = 320;
  sRot->TickMajorCount = 9;
  sRot->Label1Text = "ROT";
  sRot->Label2Text = "x 1000";
  sRot->ArcStartDegrees = 230;
  sRot->ArcRangeDegrees = 280;
  sRot->SectionCount = 3;
  sRot->SectionColor[0] = clBlack;
  sRot->SectionColor[1] = clLime;
  sRot->SectionColor[2] = clBlack;
  sRot->SectionEnd[0] = 0;
  sRot->SectionEnd[1] = 0;
  sRot->SectionEnd[2] = 320;
  iRot = DockDisplay(this, "iRot", 0, "\xB0");
  iSog = DockDisplay(this, "iSog", 1, "");
  iLedForward = DockLamp(this, "iLedForward", adUp);
  iLedBackward = DockLamp(this, "iLedBackward", adDown);
  iTransBow = DockDisplay(this, "iTransBow", 1, "");
  iTransStern = DockDisplay(this, "iTransStern", 1, "");
  iLedStbdBow = DockLamp(this, "iLedStbdBow", adRight);
  iLedPortBow = DockLamp(this, "iLedPortBow", adLeft);
  iLedStbdStern = DockLamp(this, "iLedStbdStern", adRight);
  iLedPortStern = DockLamp(this, "iLedPortStern", adLeft);
  sArrow = new TPaintBox(this);
  sArrow->Name = "sArrow";
  sArrow->Parent = pnCentre;
  sArrow->Hint = "Click to toggle True / Relative";
  sArrow->OnPaint = Bind(this, &TDockingForm::sArrowPaint);
  sArrow->OnClick = Bind(this, &TDockingForm::sArrowClick);
  iLabel2 = DockLabel(this, "iLabel2", "T");
  iLabel2->Hint = "Click to toggle True / Relative";
  iLabel2->OnClick = Bind(this, &TDockingForm::sArrowClick);
  iWind = DockDisplay(this, "iWind", 1, " m/s");
  iWind->Hint = "Click to toggle m/s / knots / Beaufort";
  iWind->OnClick = Bind(this, &TDockingForm::iWindClick);

  // Anchor watch.
  iLabel3 = DockLabel(this, "iLabel3", "Drag(m)       Wind     Circle(m)");
  iLabel4 = DockLabel(this, "iLabel4", "-1000");
  iLabel5 = DockLabel(this, "iLabel5", "-10");
  iDrift = DockDisplay(this, "iDrift", 0, "");
  iDrift->OnClick = Bind(this, &TDockingForm::iWindClick);
  iRange = DockDisplay(this, "iRange", 0, "");
  iRange->Value = 10;
  iRange->OnClick = Bind(this, &TDockingForm::iWindClick);
  pnBow = new TPanel(this);
  pnBow->Name = "pnBow";
  pnBow->Parent = pnCentre;
  pnBow->BevelOuter = bvLowered;
  PlotBow2 = new TImage(this);
  PlotBow2->Name = "PlotBow2";
  PlotBow2->Parent = pnBow;
  PlotBow2->SetBounds(1, 1, kPlotSize, kPlotSize);
  PlotBow = new TImage(this);
  PlotBow->Name = "PlotBow";
  PlotBow->Parent = pnBow;
  PlotBow->SetBounds(1, 1, kPlotSize, kPlotSize);
  for (TImage* plot : {PlotBow2, PlotBow}) {
    TBitmap* b = plot->Picture->Bitmap;
    b->SetSize(kPlotSize, kPlotSize);
    b->Canvas->Brush->Color = clWhite;
    b->Canvas->FillRect(TRect(0, 0, kPlotSize, kPlotSize));
  }
  slMode = new TiSwitchLed(this);
  slMode->Name = "slMode";
  slMode->Parent = pnCentre;
  slMode->Caption = "Anchor watch";
  slMode->OnChangeUser = Bind(this, &TDockingForm::slModeChangeUser);
  ssRange = new TiSlider(this);
  ssRange->Name = "ssRange";
  ssRange->Parent = pnCentre;
  ssRange->Orientation = ioVertical;
  ssRange->PositionMin = 1;
  ssRange->PositionMax = 100;
  ssRange->KeyArrowStepSize = 1;
  ssRange->KeyPageStepSize = 1;
  ssRange->MouseWheelStepSize = 1;
  ssRange->Position = 50;
  udRange = new TUpDown(this);
  udRange->Name = "udRange";
  udRange->Parent = pnCentre;
  udRange->Min = 1;
  udRange->Max = 100;
  udRange->Position = 1;
  udRange->Wrap = false;
  udRange->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
    udRangeChangingEx(s, allow, v, static_cast<int>(d));
  };
  btnClear = new TButton(this);
  btnClear->Name = "btnClear";
  btnClear->Parent = pnCentre;
  btnClear->Caption = "Clear";
  btnClear->OnClick = Bind(this, &TDockingForm::btnClearClick);
  btnMove = new TSpeedButton(this);
  btnMove->Name = "btnMove";
  btnMove->Parent = pnCentre;
  btnMove->Caption = "Move";
  btnMove->GroupIndex = 7;
  btnMove->AllowAllUp = true;
  // The slider's first report sets the range; from here on the slider
  // follows the operator.
  ssRange->OnPositionChange = Bind(this, &TDockingForm::ssRangePositionChange);

  for (const DockPlace& p : kDockPlaces)
    if (auto* c = dynamic_cast<TControl*>(FindComponent(p.name))) c->SetBounds(p.left, p.top, p.width, p.height);
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 4; ++k)
      arrowColours[m][k] = static_cast<TColor>(
          RGB(kArrowRecolours[m].fromR, kArrowRecolours[m].fromG, kArrowRecolours[m].fromB));
  ResetPlot();
  SetLayout(true);
  OnShow = Bind(this, &TDockingForm::FormShow);
  OnHide = Bind(this, &TDockingForm::FormHide);
  OnClose = Bind(this, &TDockingForm::FormClose);
  OnPaint = Bind(this, &TDockingForm::FormPaint);
  KeyPreview = true;
  OnKeyDown = Bind(this, &TDockingForm::FormKeyDown);
  LoadSkinShape(this, kSkinArchiveName, "skin3BM.bmp");
}

// --- the 1 s work ------------------------------------------------------------------

void TDockingForm::Update() {
  ComputeTick();
  const bool moving = ConningLink.anchorBeingMoved && ConningLink.anchorBeingMoved();
  if (Settings.anchor_mode != 0 && !moving && OwnShipState.ownLat != 0) UpdateAnchorWatch();
  ShowValues();
}

// The display part alone: the wind clicks and showing the window refresh
// it without a second heading sample in the one-second histories.
void TDockingForm::ShowValues() {
  if (!Visible) return;
  if (dockingLayout) {
    ShowDockingValues();
  } else if (OwnShipState.headingValid != 0) {
    // The anchor-watch layout shows the gyro heading alone.
    iHdt->Value = OwnShipState.heading;
  }
  ShowWind();
}

void TDockingForm::ComputeTick() {
  OwnShip_typ& o = OwnShipState;
  DockingInputs in;
  in.cogDeg = o.ownCog;
  in.sogKn = o.ownSog;
  in.headingDeg = o.DisplayHeading;
  in.shipLengthM = Settings.boat_length;
  in.rotValid = o.rotValid;
  in.speedValid = {o.groundSpeedLongValid, o.groundSpeedTransValid, o.groundSpeedSternTransValid};
  in.sensorSpeeds = {o.groundSpeedLong, o.groundSpeedTrans, o.groundSpeedSternTrans};
  in.supervision4 = o.sensorTimeouts[4];
  in.supervision5 = o.sensorTimeouts[5];
  in.waypointPassed = ConningLink.waypointPassed && ConningLink.waypointPassed();
  const DockingResult r = computer.Tick(in);
  lastResult = r;
  if (r.rateWritten) o.rateOfTurn = static_cast<float>(r.rateOfTurn);
  DockingValues.predictorTurnRate = r.predictorTurnRate;
  float* speeds[3] = {&o.groundSpeedLong, &o.groundSpeedTrans, &o.groundSpeedSternTrans};
  for (int i = 0; i < 3; ++i)
    if (in.speedValid[static_cast<size_t>(i)] < 1) *speeds[i] = static_cast<float>(r.speeds[static_cast<size_t>(i)]);
  if (ConningLink.conningBits) ConningLink.conningBits(r.conningBits);
}

void TDockingForm::ShowDockingValues() {
  const OwnShip_typ& o = OwnShipState;
  if (o.headingValid != 0) {
    iHdt->Value = o.heading;
    iLabel1->Caption = "HDT";
  } else {
    iHdt->Value = o.ownCog;
    iLabel1->Caption = "COG";
  }
  const auto& s = lastResult.speeds;
  iSog->Value = std::fabs(s[0]);
  iTransBow->Value = std::fabs(s[1]);
  iTransStern->Value = std::fabs(s[2]);
  const uint32_t b = lastResult.conningBits;
  iLedForward->Active = (b & kConningAhead) != 0;
  iLedBackward->Active = (b & kConningAstern) != 0;
  iLedStbdBow->Active = (b & kConningBowStbd) != 0;
  iLedPortBow->Active = (b & kConningBowPort) != 0;
  iLedStbdStern->Active = (b & kConningSternStbd) != 0;
  iLedPortStern->Active = (b & kConningSternPort) != 0;
  const double rate = o.rateOfTurn;
  sRot->SectionColor[1] = dialColour;
  sRot->SectionEnd[0] = rate > 0 ? 0 : rate;
  sRot->SectionEnd[1] = rate > 0 ? rate : 0;
  sRot->SectionEnd[2] = sRot->PositionMax.get();
  sRot->Position = rate;
  iRot->Value = rate;
  iRot->BringToFront();
}

void TDockingForm::ShowWind() {
  const OwnShip_typ& o = OwnShipState;
  const double speed = windRelative ? o.relativeWindSpeed : o.trueWindSpeed;
  const int category = WindCategory(o.trueWindSpeed);
  if (category != windCategory) {
    windCategory = category;
    ShowWindArrow();
  }
  const WindShown w = WindDisplayValue(speed, windUnit);
  iWind->Precision = w.precision;
  iWind->Value = w.value;
  windArrowAngle = WindArrowAngle(windRelative, o.relativeWindAngle, o.DisplayHeading, o.trueWindDirection);
  sArrow->Invalidate();
  sArrow->BringToFront();
}

// The arrow points where the wind blows to, its size by the wind category,
// in the category's colour of the palette mode.
void TDockingForm::sArrowPaint(TObject*) {
  TCanvas* c = sArrow->Canvas;
  const int w = sArrow->Width, h = sArrow->Height;
  const double cx = w / 2.0, cy = h / 2.0;
  const double len = (std::min(w, h) / 2.0 - 2) * (0.7 + 0.1 * std::max(0, windCategory));
  const double a = windArrowAngle * M_PI / 180.0;
  auto at = [&](double along, double across) {
    const double x = cx + along * std::sin(a) + across * std::cos(a);
    const double y = cy - along * std::cos(a) + across * std::sin(a);
    return TPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  };
  const int mode = std::clamp(SkinColourMode(), 0, 2);
  const TColor colour = arrowColours[mode][std::clamp(windCategory, 0, 3)];
  c->Pen->Color = colour;
  c->Brush->Color = colour;
  c->Brush->Style = bsSolid;
  const TPoint shape[] = {at(-len, 0), at(len * 0.2, -len * 0.45), at(len * 0.2, -len * 0.15), at(len, -len * 0.15),
                          at(len, len * 0.15),  at(len * 0.2, len * 0.15),  at(len * 0.2, len * 0.45)};
  c->Polygon(shape);
}

void TDockingForm::ShowWindArrow() { sArrow->Invalidate(); }

void TDockingForm::ApplyStoredSettings(int rotMax) {
  const int range = rotMax > 15 ? 360 : 20 * rotMax;
  const int step = range < 100 ? 5 : range < 200 ? 10 : range < 300 ? 20 : 30;
  if (range > 0) {
    sRot->PositionMin = -range;
    sRot->PositionMax = range;
    sRot->TickMajorCount = range / step + 1;
  }
  slMode->Active = Settings.anchor_mode != 0;
  if (Settings.anchor_range < 1 || Settings.anchor_range > 100) Settings.anchor_range = 1;
  ssRange->Position = Settings.anchor_range;
  ssRangePositionChange(ssRange);
}

void TDockingForm::ApplyPalette() {
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 4; ++k) {
      const ArrowRecolour& r = kArrowRecolours[m];
      if (arrowColours[m][k] == static_cast<TColor>(RGB(r.fromR, r.fromG, r.fromB)))
        arrowColours[m][k] = static_cast<TColor>(RGB(r.toR, r.toG, r.toB));
    }
  ShowWindArrow();
}

// --- skin and colours ------------------------------------------------------------

void TDockingForm::ApplySkin(bool force) {
  const int mode = SkinColourMode();
  const std::string face = SkinFaceEntry(mode, "skin3B1.bmp", "skin3B3.bmp");
  if (!force && face == ShownFace) return;
  try {
    if (LoadSkinPicture(imgCentre, kSkinArchiveName, face) == kSkinOk) ShownFace = face;
  } catch (const std::exception& e) {
    // An entry that is no bitmap leaves the face as it was.
    util::OutputDebugString("Exception occurred in TDockingForm::ApplySkin. " + std::string(e.what()));
  }
  SetColours(mode);
  ShowWindArrow();
}

void TDockingForm::SetColours(int mode) {
  const bool day = mode != 1 && mode != 2;
  const double factor = mode == 1 ? 0.6 : mode == 2 ? 0.5 : 1.0;
  const ConningColourPair alarm = ConningLink.alarmPair ? ConningLink.alarmPair() : ConningColourPair{clBlack, clRed};
  const ConningColourPair high =
      ConningLink.highlightPair ? ConningLink.highlightPair() : ConningColourPair{clBlack, clLime};
  alarmColour = day ? alarm.background : alarm.text;
  indicatorColour = day ? high.background : high.text;
  valueColour = ScaledDockColour(221, 221, 136, factor);
  dialColour = ScaledDockColour(156, 194, 39, factor);
  for (TiAnalogDisplay* d : {iHdt, iSog, iTransBow, iTransStern, iRot, iWind, iDrift, iRange}) d->Font->Color = valueColour;
  for (TiLed* l : {iLedForward, iLedBackward, iLedStbdBow, iLedPortBow, iLedStbdStern, iLedPortStern}) {
    l->ActiveColor = indicatorColour;
    l->InactiveColor = clInactiveCaption;
  }
  sRot->TickColor = clCaptionText;
  slMode->ActiveColor = indicatorColour;
  ssRange->PointerColor = indicatorColour;
  for (TiLabel* l : {iLabel1, iLabel2, iLabel3, iLabel4, iLabel5}) {
    l->Font->Color = clBlack;
    l->Invalidate();
  }
  sRot->Invalidate();
  slMode->Invalidate();
  ssRange->Invalidate();
}

// --- layout, show and hide -------------------------------------------------------

void TDockingForm::SetLayout(bool docking) {
  dockingLayout = docking;
  for (const DockPlace& p : kDockPlaces) {
    auto* c = dynamic_cast<TControl*>(FindComponent(p.name));
    if (!c || p.layout == 0) continue;
    c->Visible = p.layout == (docking ? 1 : 2);
  }
  for (size_t i = 0; i < std::size(kAnchorTops); ++i) {
    auto* c = dynamic_cast<TControl*>(FindComponent(kAnchorTops[i].name));
    const DockPlace* home = nullptr;
    for (const DockPlace& p : kDockPlaces)
      if (std::string(p.name) == kAnchorTops[i].name) home = &p;
    if (c && home) c->Top = docking ? home->top : kAnchorTops[i].top;
    if (c && home) c->Left = docking ? home->left : kAnchorLefts[i];
  }
  btnMove->Enabled = Settings.anchor_mode != 0;
  if (docking) ReleaseMove();
}

void TDockingForm::FormShow(TObject*) {
  ApplySkin(true);
  const int mainHeight = ConningLink.mainHeight ? ConningLink.mainHeight() : Screen->Height;
  Top = mainHeight - Height;
  if (ConningLink.arrangePanels) ConningLink.arrangePanels();
  SetLayout(dockingLayout);
  ShowValues();
}

void TDockingForm::FormHide(TObject*) {
  if (ConningLink.releaseConningButtons) ConningLink.releaseConningButtons();
  if (ConningLink.arrangePanels) ConningLink.arrangePanels();
  ReleaseMove();
}

void TDockingForm::FormClose(TObject*, TCloseAction&) { SetWindowRgn(Handle, nullptr, TRUE); }

void TDockingForm::FormPaint(TObject*) { ApplySkin(false); }

void TDockingForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  NoteOperatorActivity(0);
  if (ConningLink.panelSelection && ConningLink.panelSelection()) return;
  if (Key == VK_F4) {
    Key = 0;
    Close();
    return;
  }
  if (ConningLink.mainKeyDown) ConningLink.mainKeyDown(Key, Shift);
}

// Dragging by the face: the window moves by the mouse's way on release.
void TDockingForm::imgCentreMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  NoteOperatorActivity(0);
  pressPoint_ = TPoint(X, Y);
  pressed_ = true;
}

// While dragged: the outline of where the window would go on the chart
// (the chart box starts 34 pixels below the screen's top).
void TDockingForm::imgCentreMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!pressed_) return;
  NoteOperatorActivity(0);
  const int left = Left + X - pressPoint_.x, top = Top + Y - pressPoint_.y - 34;
  if (ConningLink.dragOutline) ConningLink.dragOutline(TRect(left + 13, top + 13, left + Width - 13, top + Height - 10));
}

void TDockingForm::imgCentreMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (!pressed_) return;
  pressed_ = false;
  SetBounds(Left + X - pressPoint_.x, Top + Y - pressPoint_.y, Width, Height);
  if (ConningLink.repaintChart) ConningLink.repaintChart();
}

// --- wind controls -----------------------------------------------------------------

void TDockingForm::sArrowClick(TObject*) {
  NoteOperatorActivity(0);
  windRelative = !windRelative;
  iLabel2->Caption = windRelative ? "R" : "T";
  ShowValues();
}

void TDockingForm::iWindClick(TObject*) {
  NoteOperatorActivity(0);
  windUnit = (windUnit + 1) % 3;
  static const char* const kUnits[] = {" m/s", " kn", " B"};
  iWind->UnitsText = kUnits[windUnit];
  ShowValues();
}

// --- anchor watch ------------------------------------------------------------------

void TDockingForm::UpdateAnchorWatch() {
  AnchorShip ship;
  ship.reference = OwnShipPoint;
  ship.headingDeg = OwnShipState.DisplayHeading;
  ship.hull = ShipOffsets.hull;
  ship.anchorPoint = ShipAnchorPoint(OwnShipPoint, OwnShipState.DisplayHeading, ShipOffsets.anchor);
  const AnchorCheck c = CheckAnchorWatch(anchor, ship, Settings.anchorPos);
  if (anchor.rangeNm == 0) return;
  AlarmManager* am = AlarmManagerInstance;
  if (c.alert == AnchorAlertChange::kRaise) {
    if (am && Settings.anchor_mode == 2) am->RaiseAlert(kAnchorAlertInstance, kAnchorAlert, "Anchor watch");
    if (ConningLink.requestRedraw) ConningLink.requestRedraw();
  } else if (c.alert == AnchorAlertChange::kClear) {
    if (am) am->ClearAlert(kAnchorAlertInstance, kAnchorAlert);
    if (ConningLink.requestRedraw) ConningLink.requestRedraw();
  }
  iDrift->Value = c.driftNm * 1852;
  TCanvas* top = PlotBow->Canvas;
  TCanvas* track = PlotBow2->Canvas;
  const auto square = [](TCanvas* canvas, int x, int y, int from, int to, TColor colour) {
    for (int dx = from; dx <= to; ++dx)
      for (int dy = from; dy <= to; ++dy) canvas->Pixels[kAnchorPlotCentre + x + dx][kAnchorPlotCentre - y + dy] = colour;
  };
  if (c.plot == AnchorPlotChange::kBlackOut) {
    square(top, c.oldX, c.oldY, -2, 2, clBlack);
  } else if (c.plot == AnchorPlotChange::kMove) {
    square(track, c.newX, c.newY, 0, 1, dialColour);
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        const int px = kAnchorPlotCentre + c.oldX + dx, py = kAnchorPlotCentre - c.oldY + dy;
        top->Pixels[px][py] = static_cast<TColor>(track->Pixels[px][py]);
      }
    square(top, c.newX, c.newY, -2, 2, anchor.dragging ? alarmColour : indicatorColour);
  }
  if (c.plot != AnchorPlotChange::kNone) PlotBow->Invalidate();
}

void TDockingForm::slModeChangeUser(TObject*) {
  NoteOperatorActivity(0);
  const int old = Settings.anchor_mode;
  Settings.anchor_mode = slMode->Active ? 2 : 0;
  Settings.anchor_up = Settings.anchor_mode == 0;
  AlarmManager* am = AlarmManagerInstance;
  if (Settings.anchor_mode == 0) {
    if (am) {
      am->AcknowledgeAlert(kAnchorAlertInstance, kAnchorAlert);
      am->ClearAlert(kAnchorAlertInstance, kAnchorAlert);
      anchor.dragging = false;
    }
    iDrift->Value = 0;
    if (am) am->ClearAlert(kAnchorAlertInstance, kAnchorAlert);
    if (ConningLink.requestRedraw) ConningLink.requestRedraw();
    btnClearClick(nullptr);
    Settings.anchor_up = true;
  } else if (old == 0) {
    Settings.anchorPos = ShipAnchorPoint(OwnShipPoint, OwnShipState.DisplayHeading, ShipOffsets.anchor);
  }
  anchor.offPlot = Settings.anchor_mode == 0;
  btnMove->Enabled = Settings.anchor_mode != 0;
  if (ConningLink.requestRedraw) ConningLink.requestRedraw();
}

void TDockingForm::ssRangePositionChange(TObject*) {
  rangeGuard = true;
  const int n = AnchorRangeStep(ssRange->Position);
  Settings.anchor_range = n;
  udRange->Position = static_cast<short>(n);
  const double metres = 10.0 * n;
  iRange->Value = metres;
  anchor.rangeNm = metres / 1852;
  ResetPlot();
  anchor.markerX = -999;
  if (ConningLink.requestRedraw) ConningLink.requestRedraw();
  rangeGuard = false;
}

void TDockingForm::udRangeChangingEx(TObject*, bool&, short, int direction) {
  if (rangeGuard) return;
  if (direction == updUp) ssRange->SetPositionByUser(ssRange->Position.get() + 1);
  if (direction == updDown) ssRange->SetPositionByUser(ssRange->Position.get() - 1);
}

void TDockingForm::btnClearClick(TObject*) {
  ResetPlot();
  anchor.markerX = -115;
}

// The plot's background: the installation's picture, or a plain face with
// the circle range at 94 pixels where there is none.
void TDockingForm::ResetPlot() {
  try {
    if (std::filesystem::exists(kAnchorPicture)) {
      PlotBow->Picture->LoadFromFile(kAnchorPicture);
      PlotBow->Invalidate();
      return;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("Anchor watch plot: ") + e.what());
  }
  TBitmap* b = PlotBow->Picture->Bitmap;
  b->SetSize(kPlotSize, kPlotSize);
  TCanvas* c = b->Canvas;
  c->Brush->Color = clWhite;
  c->Brush->Style = bsSolid;
  c->FillRect(TRect(0, 0, kPlotSize, kPlotSize));
  c->Pen->Color = clGray;
  c->Brush->Style = bsClear;
  const int r = static_cast<int>(kAnchorPlotRangePx);
  c->Ellipse(kAnchorPlotCentre - r, kAnchorPlotCentre - r, kAnchorPlotCentre + r + 1, kAnchorPlotCentre + r + 1);
  PlotBow->Invalidate();
}

bool TDockingForm::MoveArmed() const { return Visible && !dockingLayout && btnMove->Down; }

void TDockingForm::ReleaseMove() {
  btnMove->Down = false;
  if (ConningLink.disarmAnchorMove) ConningLink.disarmAnchorMove();
}

}  // namespace kovren
