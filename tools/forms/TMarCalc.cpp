// The calculator's LOP page: building it, arming, stamping, sensor
// bearings, moving, Clear (the fix row is TMarCalcFix.cpp).
#include "tools/forms/TMarCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/TickClock.h"
#include "tools/forms/MarCalcLink.h"

namespace kovren {

using namespace vcl;

TMarCalc* MarCalc = nullptr;
MarCalcHooks MarCalcLink;

namespace {

constexpr const char* kLopDefaultLabels[kLopCount] = {"Brg.1", "Brg.2", "Brg.3", "Rng.1", "Rng.2", "Rng.3"};
constexpr int kLopRowHeight = 28;
// The bearing rows (LOPs 1..3) and the range rows (4..6) sit in a group
// each, " Bearing " and "Distance", whose captions the language file sets.
struct LopGroup {
  const char *caption, *name;
};
constexpr LopGroup kLopGroups[] = {{" Bearing ", "gbBearing"}, {"Distance", "gbDistance"}};
constexpr int kLopGroupLeft = 2, kLopGroupTop = 38, kLopGroupWidth = 404, kLopGroupCaption = 16;
constexpr int kLopGroupHeight = kLopGroupCaption + kLopBearings * kLopRowHeight + 2, kLopGroupGap = 4;
// The "*" buttons share one group with Mark EP, Select EP for DR and
// ReAnchor; the Move buttons and Auto 2xLOP have groups of their own.
constexpr int kLopSetGroup = 1, kLopMoveGroup = 2, kLopAutoGroup = 3;
constexpr double kMarCalcPi = 3.14159265358979323846;
constexpr double kMarCalcRad = kMarCalcPi / 180;
constexpr int kDottedLine = 2;  // the halo line's pen style

// The column of each control of a row: left and width.
struct LopRowColumn {
  int left, width;
};
constexpr LopRowColumn kSetColumn{8, 24}, kShowColumn{40, 20}, kValueColumn{64, 80}, kTimeColumn{150, 56},
    kAgeColumn{212, 56}, kTextColumn{274, 70}, kMoveColumn{350, 44};

// A column's left within a row's group.
constexpr int At(LopRowColumn c) { return c.left - kLopGroupLeft; }

std::string LopTimeText(int32_t secondsOfDay) {
  int32_t s = secondsOfDay % 86400;
  if (s < 0) s += 86400;
  return util::Format(" %02d:%02d", s / 3600, s / 60 % 60);
}

}  // namespace

int32_t TMarCalc::SecondsOfDay() { return LocalNow.hour * 3600 + LocalNow.minute * 60 + LocalNow.second; }

TMarCalc::TMarCalc(TComponent* Owner) : TForm(Owner) {
  Caption = "Maritime calculations";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  ClientWidth = 410;
  ClientHeight = 374;
  // Over the chart's right-hand side, clear of the tool bar.
  Left = 600;
  Top = 100;
  KeyPreview = true;
  OnKeyDown = Bind(this, &TMarCalc::CalcKeyDown);
  PageControl = NewChild<TPageControl>(this, this, 0, 0, 410, 374);
  tsCalc = new TTabSheet(this);
  tsCalc->PageControl = PageControl;
  tsCalc->Caption = "Calculations";
  tsLop = new TTabSheet(this);
  tsLop->PageControl = PageControl;
  tsLop->Caption = "  LOP";
  // The LOP page is the one a running fix starts from.
  PageControl->ActivePage = tsLop;
  BuildLopPage();
  BuildCalcPage();
  BuildMiniBar();
  NameLanguageTargets();
}

// The language file reaches these controls by name (section "MarCalc", and
// the ReAnchor buttons from section "BrgList").
void TMarCalc::NameLanguageTargets() {
  const std::pair<TComponent*, const char*> named[] = {
      {tsCalc, "TabSheet1"},          {btnShowFrom, "btnShowFrom"}, {btnCenterFrom, "btnCenterFrom"},
      {btnShowTo, "btnShowTo"},       {btnCenterTo, "btnCenterTo"}, {btnCalcTo, "btnCalcTo"},
      {btnCalcDist, "btnCalcDist"},   {ckAutoDr, "ckAutoDr"},       {btnMarkEP, "btnMarkEP"},
      {btnSetDR, "btnSetDR"},         {btnAutoDR, "btnAutoDR"},     {btnAutoDR2, "btnAutoDR2"},
      {btnDrOff, "btnDrOff"},         {btnDrOff2, "btnDrOff2"},     {btnClearLop, "btnClearLop"},
      {btnClearLop2, "btnClearLop2"}, {btnReAnchor, "btnReAnchor"}, {btnReAnchor2, "btnReAnchor2"},
  };
  for (const auto& [control, name] : named) control->Name = name;
}

void TMarCalc::BuildLopPage() {
  TWinControl* page = tsLop;
  NewCaptionLabel(this, page, "Set  Show  Value       Time       Age       Text", 8, 22)->Name = "txHeading";
  TGroupBox* groups[2] = {};
  for (int g = 0; g < 2; ++g) {
    groups[g] = NewChild<TGroupBox>(this, page, kLopGroupLeft, kLopGroupTop + g * (kLopGroupHeight + kLopGroupGap),
                                    kLopGroupWidth, kLopGroupHeight);
    groups[g]->Caption = kLopGroups[g].caption;
    groups[g]->Name = kLopGroups[g].name;
  }
  for (int k = 0; k < kLopCount; ++k) {
    // Rows are placed within their group, in the columns of the heading.
    TWinControl* row = groups[k / kLopBearings];
    const int top = kLopGroupCaption + (k % kLopBearings) * kLopRowHeight;
    const size_t i = static_cast<size_t>(k);
    TSpeedButton* set = NewChild<TSpeedButton>(this, row, At(kSetColumn), top, kSetColumn.width, 24);
    set->Caption = "*";
    set->GroupIndex = kLopSetGroup;
    set->AllowAllUp = true;
    set->Name = util::Format("btnLop%d", k + 1);
    set->OnClick = Bind(this, k < kLopBearings ? &TMarCalc::btnLop1Click : &TMarCalc::btnLop4Click);
    btnLop[i] = set;
    TCheckBox* show = NewChild<TCheckBox>(this, row, At(kShowColumn), top + 2, kShowColumn.width, 20);
    show->Name = util::Format("ckLop%d", k + 1);
    show->OnClick = Bind(this, &TMarCalc::ckLop1Click);
    ckLop[i] = show;
    pnVal[i] = NewChild<TPanel>(this, row, At(kValueColumn), top, kValueColumn.width, 24);
    pnVal[i]->Caption = "";
    edTime[i] = NewChild<TMaskEdit>(this, row, At(kTimeColumn), top, kTimeColumn.width, 24);
    edTime[i]->EditMask = " !99:99;1;_";
    edTime[i]->Tag = k;
    edTime[i]->OnChange = Bind(this, &TMarCalc::edTimeChange);
    pnAge[i] = NewChild<TPanel>(this, row, At(kAgeColumn), top, kAgeColumn.width, 24);
    pnAge[i]->Caption = "";
    edText[i] = NewChild<TEdit>(this, row, At(kTextColumn), top, kTextColumn.width, 25);
    edText[i]->Text = kLopDefaultLabels[k];
    TSpeedButton* move = NewChild<TSpeedButton>(this, row, At(kMoveColumn), top, kMoveColumn.width, 24);
    move->Caption = "Move";
    move->GroupIndex = kLopMoveGroup;
    move->AllowAllUp = true;
    move->Tag = k;
    move->Name = util::Format("btnMove%d", k + 1);
    move->OnClick = Bind(this, &TMarCalc::btnMoveClick);
    btnMove[i] = move;
  }
  const int below = kLopGroupTop + 2 * kLopGroupHeight + kLopGroupGap + 4;
  btnAutoLop = NewChild<TSpeedButton>(this, page, 8, below, 90, 26);
  btnAutoLop->Caption = "Auto 2xLOP";
  btnAutoLop->GroupIndex = kLopAutoGroup;
  btnAutoLop->AllowAllUp = true;
  btnAutoLop->OnClick = Bind(this, &TMarCalc::btnAutoLopClick);
  ckAutoDr = NewChild<TCheckBox>(this, page, 104, below + 4, 80, 20);
  ckAutoDr->Caption = "Auto DR";
  ckAutoDr->Enabled = false;
  ckExtendLop = NewChild<TCheckBox>(this, page, 190, below + 4, 100, 20);
  ckExtendLop->Caption = "Extend LOPs";
  ckExtendLop->OnClick = Bind(this, &TMarCalc::ckExtendLopClick);
  btnReAnchor = NewChild<TSpeedButton>(this, page, 300, below, 0, 26);
  btnReAnchor->Caption = "ReAnchor";
  btnReAnchor->GroupIndex = kLopSetGroup;
  btnReAnchor->AllowAllUp = true;
  btnReAnchor->Visible = false;
  btnReAnchor->OnClick = Bind(this, &TMarCalc::btnReAnchorClick);
  btnClearLop = NewChild<TButton>(this, page, 300, below, 94, 26);
  btnClearLop->Caption = "Clear";
  btnClearLop->OnClick = Bind(this, &TMarCalc::btnClearLopClick);
  BuildFixRow(below + 34);
  btnMini = NewChild<TButton>(this, page, 300, below + 68, 94, 24);
  btnMini->Caption = "Minisize";
  btnMini->OnClick = Bind(this, &TMarCalc::btnMiniClick);
}

void TMarCalc::BuildFixRow(int top) {
  TWinControl* page = tsLop;
  btnMarkEP = NewChild<TSpeedButton>(this, page, 8, top, 90, 26);
  btnMarkEP->Caption = "Mark EP";
  btnMarkEP->GroupIndex = kLopSetGroup;
  btnMarkEP->AllowAllUp = true;
  btnMarkEP->OnClick = Bind(this, &TMarCalc::btnMarkEPClick);
  btnSetDR = NewChild<TSpeedButton>(this, page, 102, top, 110, 26);
  btnSetDR->Caption = "Select EP for DR";
  btnSetDR->GroupIndex = kLopSetGroup;
  btnSetDR->AllowAllUp = true;
  btnSetDR->OnClick = Bind(this, &TMarCalc::btnSetDRClick);
  btnAutoDR = NewChild<TButton>(this, page, 216, top, 86, 26);
  btnAutoDR->Caption = "Auto DR";
  btnAutoDR->Enabled = false;
  btnAutoDR->OnClick = Bind(this, &TMarCalc::btnAutoDRClick);
  btnDrOff = NewChild<TButton>(this, page, 306, top, 88, 26);
  btnDrOff->Caption = "DR off";
  btnDrOff->Enabled = false;
  btnDrOff->OnClick = Bind(this, &TMarCalc::btnDrOffClick);
}

bool TMarCalc::LopPageShown() const { return Visible && PageControl->ActivePage == tsLop; }

bool TMarCalc::AutoLopDown() const { return btnAutoLop->Down || (btnAutoLop2 && btnAutoLop2->Down); }

std::array<bool, kLopCount> TMarCalc::Checked() const {
  std::array<bool, kLopCount> c{};
  for (size_t k = 0; k < c.size(); ++k) c[k] = ckLop[k]->Checked;
  return c;
}

void TMarCalc::DoShow() {
  panelEntry_.Enter(1);
  ShowCalcPage();
  ResetEmptyRows();
  ckAutoDr->Checked = false;
  ckAutoDr->Enabled = false;
  btnReAnchor->Down = false;
  btnReAnchor2->Down = false;
  if (MarCalcLink.calculatorShown) MarCalcLink.calculatorShown(true);
  vcl::TForm::DoShow();
}

void TMarCalc::DoHide() {
  panelEntry_.Leave();
  ResetEmptyRows();
  for (TSpeedButton* b : btnLop) b->Down = false;
  LopTable.takeMode = 0;
  // Leaving releases the EP tools: no symbol is placed, no query picks.
  if (btnMarkEP->Down) {
    btnMarkEP->Down = false;
    if (MarCalcLink.symbolPlacing) MarCalcLink.symbolPlacing(false, kEpSymbol, kEpColour);
  }
  if (btnSetDR->Down) {
    btnSetDR->Down = false;
    if (MarCalcLink.queryButtons) MarCalcLink.queryButtons(false);
  }
  if (MarCalcLink.calculatorShown) MarCalcLink.calculatorShown(false);
  vcl::TForm::DoHide();
}

// --- arming and taking ----------------------------------------------------------------

void TMarCalc::btnLop1Click(TObject* Sender) { Arm(true, Sender); }
void TMarCalc::btnLop4Click(TObject* Sender) { Arm(false, Sender); }

void TMarCalc::Arm(bool bearings, TObject* sender) {
  const int first = bearings ? 0 : kLopBearings;
  LopTable_typ& t = LopTable;
  int armed = -1;
  for (int k = first; k < first + kLopBearings && armed < 0; ++k)
    if (btnLop[size_t(k)]->Down) armed = k;
  if (armed >= 0) {
    t.takeMode = armed + 1;
  } else {
    if (t.takeMode > kLopCount) {
      // The click released the button of a LOP half taken: it is given up.
      const int lop = t.takeMode - kLopCount - 1;
      if (MarCalcLink.bearingToolOff) MarCalcLink.bearingToolOff();
      t.handDrawn[size_t(lop)] = 0;
      if (lop >= first && lop < first + kLopBearings) {
        LopPointsA[lop].y = 0;
        ClearRow(lop);
      }
    }
    t.takeMode = 0;
  }
  const int other = bearings ? kLopBearings : 0;
  for (int k = other; k < other + kLopBearings; ++k) btnLop[size_t(k)]->Down = false;
  if (bearings && sender) btnAutoLop->Down = btnAutoLop2->Down = false;
}

void TMarCalc::StampLopTime(double ageDays) {
  LopTable_typ& t = LopTable;
  if (t.takeMode <= kLopCount || t.takeMode > 2 * kLopCount) return;
  const int lop = t.takeMode - kLopCount - 1;
  const size_t i = size_t(lop);
  const int32_t ageSeconds = ageDays > 0 ? static_cast<int32_t>(ageDays * 86400) : 0;
  btnLop[i]->Down = false;
  edTime[i]->Text = LopTimeText(SecondsOfDay() - ageSeconds);
  pnAge[i]->Caption = "0";
  ckLop[i]->Checked = true;
  // The advanced LOP starts where it was taken until the next second moves
  // it with the ship.
  LopPointsA[lop + kLopCount] = LopPointsA[lop];
  LopPointsB[lop + kLopCount] = LopPointsB[lop];
  if (lop == 1 && AutoLopDown() && ckAutoDr->Checked) {
    btnAutoDRClick(nullptr);
    btnAutoLop->Down = btnAutoLop2->Down = false;
    ckAutoDr->Enabled = false;
  }
  LopAges[lop] = ageSeconds;
  if (AutoLopDown()) {
    btnLop[1]->Down = true;
    Arm(true, nullptr);
  } else {
    t.takeMode = 0;
  }
}

void TMarCalc::edTimeChange(TObject* Sender) {
  auto* edit = dynamic_cast<TMaskEdit*>(Sender);
  if (!edit) return;
  const int lop = static_cast<int>(edit->Tag);
  if (lop < 0 || lop >= kLopCount) return;
  LopAges[lop] = LopAgeFromTimeText(edit->EditText, SecondsOfDay());
}

void TMarCalc::btnAutoLopClick(TObject*) {
  const bool down = AutoLopDown();
  ckAutoDr->Enabled = down;
  if (!down) return;
  btnLop[0]->Down = true;
  Arm(true, nullptr);
}

void TMarCalc::ckLop1Click(TObject*) {
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

void TMarCalc::ckExtendLopClick(TObject*) {
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

// --- sensor bearings ------------------------------------------------------------------

int TMarCalc::TakeSlot(bool bearing) {
  int slot = FreeLopSlot(Checked(), bearing);
  if (slot < 0) {
    ShiftLopGroup(bearing);
    const int first = bearing ? 0 : kLopBearings;
    for (int k = first; k < first + kLopBearings - 1; ++k) {
      const size_t to = size_t(k), from = to + 1;
      // The edit's change handler reads an age from the text: the shifted
      // exact age is kept.
      const int32_t age = LopAges[k];
      edTime[to]->Text = edTime[from]->EditText.get();
      LopAges[k] = age;
      pnAge[to]->Caption = pnAge[from]->Caption.get();
      pnVal[to]->Caption = pnVal[from]->Caption.get();
      edText[to]->Text = edText[from]->Text.get();
    }
    slot = first + kLopBearings - 1;
    pnAge[size_t(slot)]->Caption = "0";
  }
  ckLop[size_t(slot)]->Checked = true;
  LopTable.takeMode = slot + kLopCount + 1;
  return slot;
}

void TMarCalc::SetSensorBearing(int observer, const std::string&, double observationDays, float bearingDeg) {
  const int lop = TakeSlot(true);
  const size_t i = size_t(lop);
  edText[i]->Text = util::Format("OBD %02d", observer);
  LopTable.directionRad[i] = static_cast<float>(bearingDeg * kMarCalcRad);
  double ageDays = SecondsOfDay() / 86400.0 - observationDays;
  if (ageDays < 0) ageDays = 0;
  const OwnShip_typ& o = OwnShipState;
  const GeoPoint own{deg2nrm(o.ownLon), deg2nrm(o.ownLat)};
  const GeoPoint observerAt = DirPosComputation_f(own, (o.DisplayHeading + 180) * kMarCalcRad, ageDays * 24 * o.ownSog);
  const double lengthNm = MarCalcLink.halfScreenNm ? MarCalcLink.halfScreenNm() : 1.0;
  LopPointsA[lop] = DirPosComputation_f(observerAt, bearingDeg * kMarCalcRad, lengthNm);
  LopPointsB[lop] = observerAt;
  pnVal[i]->Caption = util::Format(" %05.1f \xB0", double(bearingDeg));
  if (MarCalcLink.bearingToolOff) MarCalcLink.bearingToolOff();
  LopTable.handDrawn[i] = 0;
  StampLopTime(ageDays);
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

// --- moving ---------------------------------------------------------------------------

bool TMarCalc::IsMovingLop() const {
  if (btnReAnchor->Down || btnReAnchor2->Down) return true;
  for (TSpeedButton* b : btnMove)
    if (b->Down) return true;
  return false;
}

void TMarCalc::ReleaseLopButtons(bool keepReAnchor) {
  for (TSpeedButton* b : btnMove) b->Down = false;
  if (!keepReAnchor) btnReAnchor->Down = btnReAnchor2->Down = false;
  picked_ = -1;
}

void TMarCalc::btnReAnchorClick(TObject*) {
  for (TSpeedButton* b : btnMove) b->Down = false;
  picked_ = -1;
}

void TMarCalc::btnMoveClick(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  const int lop = static_cast<int>(b->Tag);
  if (lop < 0 || lop >= kLopCount) return;
  if (!b->Down) {
    picked_ = -1;
    return;
  }
  if (!ckLop[size_t(lop)]->Checked) {
    b->Down = false;
    picked_ = -1;
    return;
  }
  picked_ = lop;
  pickedAnchor_ = LopPointsA[lop];
  pickedEnd_ = LopPointsB[lop];
}

void TMarCalc::PickLop(POINT mouse, GeoPoint cursor) {
  if (picked_ < 0) {
    for (int k = 0; k < kLopCount; ++k) {
      POINT a{}, e{};
      if (!MarCalcLink.geoToScreen || !MarCalcLink.geoToScreen(LopPointsA[k], &a) ||
          !MarCalcLink.geoToScreen(LopPointsB[k], &e))
        continue;
      const bool near = (ckExtendLop->Checked && IsNearLopLine(e, a, mouse)) ||
                        (std::abs(mouse.x - a.x) <= 10 && std::abs(mouse.y - a.y) <= 10);
      if (!near) continue;
      picked_ = k;
      pickedAnchor_ = LopPointsA[k];
      pickedEnd_ = LopPointsB[k];
      return;
    }
    return;
  }
  const int lop = picked_;
  // The difference of the cursor and the anchor at the pick moves both
  // points, in normalised units (wrapping as the units do).
  const auto shift = [](int32_t v, int32_t from, int32_t to) {
    const uint32_t by = static_cast<uint32_t>(to) - static_cast<uint32_t>(from);
    return static_cast<int32_t>(static_cast<uint32_t>(v) + by);
  };
  const GeoPoint a = pickedAnchor_, e = pickedEnd_;
  LopPointsA[lop] = GeoPoint{shift(a.x, a.x, cursor.x), shift(a.y, a.y, cursor.y)};
  LopPointsB[lop] = GeoPoint{shift(e.x, a.x, cursor.x), shift(e.y, a.y, cursor.y)};
  LopTable.handDrawn[size_t(lop)] = 1;
  int next = -1;
  if (lop < kLopCount - 1 && btnMove[size_t(lop)]->Down)
    for (int k = lop + 1; k < kLopCount && next < 0; ++k)
      if (ckLop[size_t(k)]->Checked) next = k;
  if (next >= 0) {
    btnMove[size_t(next)]->Down = true;
    picked_ = next;
    pickedAnchor_ = LopPointsA[next];
    pickedEnd_ = LopPointsB[next];
  } else {
    picked_ = -1;
    for (TSpeedButton* b : btnMove) b->Down = false;
  }
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

void TMarCalc::DrawMovedLop(TCanvas* canvas, int dx, int dy, POINT mouse, TColor colour, RECT chartArea) {
  if (picked_ < 0 || !canvas || !MarCalcLink.geoToScreen) return;
  POINT a{}, e{};
  if (!MarCalcLink.geoToScreen(pickedAnchor_, &a) || !MarCalcLink.geoToScreen(pickedEnd_, &e)) return;
  const POINT m{mouse.x + dx, mouse.y + dy};
  const POINT end{e.x - a.x + m.x, e.y - a.y + m.y};
  canvas->Brush->Style = bsClear;
  canvas->Pen->Color = colour;
  canvas->Pen->Width = 1;
  canvas->Ellipse(m.x - 4, m.y - 4, m.x + 4, m.y + 4);
  canvas->Pen->Width = 2;
  canvas->Pen->Style = psDot;
  int reach = 4;
  if (picked_ < kLopBearings) {
    POINT from = m, to = end;
    const double lx = end.x - m.x, ly = end.y - m.y, len = std::hypot(lx, ly);
    const double diagonal = std::hypot(double(chartArea.right - chartArea.left), double(chartArea.bottom - chartArea.top));
    if (ckExtendLop->Checked && len >= 1 && diagonal > 0) {
      // Run on past both ends, beyond the chart area's border.
      const double far = 2 * diagonal / len;
      from = POINT{LONG(m.x - lx * far), LONG(m.y - ly * far)};
      to = POINT{LONG(m.x + lx * far), LONG(m.y + ly * far)};
    }
    if (MarCalcLink.haloLine) {
      MarCalcLink.haloLine(canvas, colour, kDottedLine, from, to, 2);
    } else {
      canvas->MoveTo(from.x, from.y);
      canvas->LineTo(to.x, to.y);
    }
    reach = std::max(std::abs(to.x - m.x), std::abs(to.y - m.y));
  } else {
    reach = static_cast<int>(std::hypot(double(e.x - a.x), double(e.y - a.y)));
    canvas->Ellipse(m.x - reach, m.y - reach, m.x + reach, m.y + reach);
  }
  canvas->Pen->Style = psSolid;
  AddDirtyRect(m.x - reach - 4, m.y - reach - 4, m.x + reach + 4, m.y + reach + 4);
}

// --- Clear ----------------------------------------------------------------------------

void TMarCalc::ClearRow(int lop) {
  const size_t i = size_t(lop);
  btnLop[i]->Down = false;
  ckLop[i]->Checked = false;
  pnVal[i]->Caption = "";
  edTime[i]->Text = "";
  pnAge[i]->Caption = "";
}

void TMarCalc::ResetEmptyRows() {
  for (int k = 0; k < kLopCount; ++k) {
    if (LopPointsA[k].y != 0) continue;
    ClearRow(k);
    edText[size_t(k)]->Text = kLopDefaultLabels[k];
  }
}

void TMarCalc::btnClearLopClick(TObject* Sender) {
  if (Sender)
    for (int k = 0; k < kLopPointCount; ++k) LopPointsA[k].y = LopPointsB[k].y = 0;
  ResetEmptyRows();
  for (TEdit* e : edText) e->Height = 25;
  if (MarCalcLink.bearingToolOff) MarCalcLink.bearingToolOff();
  btnAutoLop->Down = btnAutoLop2->Down = false;
  LopTable.takeMode = 0;
  if (Sender && MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

}  // namespace kovren
