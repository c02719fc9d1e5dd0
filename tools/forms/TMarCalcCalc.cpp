// The calculator's Calculations page (distances and bearings between two
// positions in their datums, the position reached, passage and arrival
// times), the window frame's showing, keys and compact bar.
#include <algorithm>
#include <cmath>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/GeodeticDatums.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/TextFormats.h"
#include "tools/MarCalcMath.h"
#include "tools/PositionText.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/MarCalcPageLink.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {

using namespace vcl;

MarCalcPageHooks MarCalcPageLink;

namespace {

constexpr const char* kCalcLatMask = "! 00\xB0" "00.000' >L;1;_";
constexpr const char* kCalcLonMask = "!000\xB0" "00.000' >L;1;_";
constexpr const char* kCalcBearingMask = "!999.9;1;_";
constexpr int kFullHeight = 404, kMiniHeight = 60, kMiniDrop = 344;
constexpr WORD kCalcKeyEscape = 27;

// One position row: its label, fields, datum list and two buttons.
struct CalcPositionRow {
  const char *label, *labelName;  // the label's caption and the name the language file gives it
  TMaskEdit* TMarCalc::*lat;
  TMaskEdit* TMarCalc::*lon;
  TComboBox* TMarCalc::*datum;
  TButton* TMarCalc::*pan;
  TButton* TMarCalc::*centre;
  const char *panCaption, *centreCaption;
  void (TMarCalc::*panClick)(TObject*);
  void (TMarCalc::*centreClick)(TObject*);
};
constexpr CalcPositionRow kCalcPositionRows[] = {
    {"From", "gbFrom", &TMarCalc::edFromLat, &TMarCalc::edFromLon, &TMarCalc::cbFromDatum, &TMarCalc::btnShowFrom,
     &TMarCalc::btnCenterFrom, "Pan to pos.", "Chart center", &TMarCalc::btnShowFromClick,
     &TMarCalc::btnCenterFromClick},
    {"To", "gbTo", &TMarCalc::edToLat, &TMarCalc::edToLon, &TMarCalc::cbToDatum, &TMarCalc::btnShowTo,
     &TMarCalc::btnCenterTo, "Pan", "Center", &TMarCalc::btnShowToClick, &TMarCalc::btnCenterToClick},
};

double Fraction(double days) { return days - std::floor(days); }

}  // namespace

void TMarCalc::BuildCalcPage() {
  PageControl->OnChange = Bind(this, &TMarCalc::PageControl1Change);
  BuildCalcPositions(6);
  TWinControl* page = tsCalc;
  const int top = 136;
  // The captions of the page's parts, named as the language file gives them.
  struct PartCaption {
    const char *caption, *name;
    int left, top;
  };
  const PartCaption parts[] = {{"Calculate", "gbCalc", 8, top - 16},
                               {"Dist / brg.", "gbDist", 180, top - 16},
                               {"Datum", "gbDatum", 8, 6 + 32},
                               {"Time", "gbTime", 344, top + 92}};
  for (const PartCaption& c : parts) NewCaptionLabel(this, page, c.caption, c.left, c.top)->Name = c.name;
  rbRL = NewChild<TRadioButton>(this, page, 8, top, 44, 22);
  rbRL->Caption = "RL";
  rbRL->Checked = true;
  rbRL->OnClick = Bind(this, &TMarCalc::rbRLClick);
  rbGC = NewChild<TRadioButton>(this, page, 8, top + 28, 44, 22);
  rbGC->Caption = "GC";
  rbGC->OnClick = Bind(this, &TMarCalc::rbRLClick);
  edLoxDst = NewChild<TEdit>(this, page, 56, top, 90, 24);
  edGcDst = NewChild<TEdit>(this, page, 56, top + 28, 90, 24);
  Label5 = NewCaptionLabel(this, page, "NM", 150, top + 4);
  Label6 = NewCaptionLabel(this, page, "NM", 150, top + 32);
  edLoxBrg = NewChild<TMaskEdit>(this, page, 180, top, 60, 24);
  edGcBrg = NewChild<TMaskEdit>(this, page, 180, top + 28, 60, 24);
  NewCaptionLabel(this, page, "ret.", 250, top + 4);
  edRetBrg = NewChild<TMaskEdit>(this, page, 280, top, 60, 24);
  for (TMaskEdit* e : {edLoxBrg, edGcBrg, edRetBrg}) e->EditMask = kCalcBearingMask;
  ckMeter = NewChild<TCheckBox>(this, page, 250, top + 30, 70, 20);
  ckMeter->Caption = "meter";
  ckMeter->OnClick = Bind(this, &TMarCalc::ckMeterClick);
  btnCalcDist = NewChild<TButton>(this, page, 56, top + 56, 90, 24);
  btnCalcDist->Caption = "Calculate";
  btnCalcDist->OnClick = Bind(this, &TMarCalc::btnCalcDistClick);
  btnCalcTo = NewChild<TButton>(this, page, 180, top + 56, 90, 24);
  btnCalcTo->Caption = "Calculate";
  btnCalcTo->OnClick = Bind(this, &TMarCalc::btnCalcToClick);
  const int times = top + 88;
  NewCaptionLabel(this, page, "Speed", 8, times + 4)->Name = "txSpeed";
  edSpeed = NewChild<TEdit>(this, page, 56, times, 60, 24);
  NewCaptionLabel(this, page, "kt", 120, times + 4);
  edDistTime = NewChild<TEdit>(this, page, 180, times, 160, 24);
  edDistTime->ReadOnly = true;
  NewCaptionLabel(this, page, "Dep.", 8, times + 32);
  dtFromD = NewChild<TDateTimePicker>(this, page, 56, times + 28, 110, 24);
  dtFromH = NewChild<TDateTimePicker>(this, page, 170, times + 28, 90, 24);
  NewCaptionLabel(this, page, "Arr.", 8, times + 60);
  dtToD = NewChild<TDateTimePicker>(this, page, 56, times + 56, 110, 24);
  dtToH = NewChild<TDateTimePicker>(this, page, 170, times + 56, 90, 24);
  for (TDateTimePicker* p : {dtFromH, dtToH}) p->Kind = dtkTime;
  for (TDateTimePicker* p : {dtFromD, dtFromH}) {
    p->OnChange = Bind(this, &TMarCalc::dtFromDChange);
    p->OnCloseUp = Bind(this, &TMarCalc::dtFromDChange);
  }
  for (TDateTimePicker* p : {dtToD, dtToH}) {
    p->OnChange = Bind(this, &TMarCalc::dtToDChange);
    p->OnCloseUp = Bind(this, &TMarCalc::dtToDChange);
  }
  edSpeed->Text = "10.0";
  edSpeed->OnChange = Bind(this, &TMarCalc::edSpeedChange);
  lbCalcRefused = NewCaptionLabel(this, page, "", 8, times + 86);
  lbCalcRefused->Font->Color = clRed;
  btnMiniCalc = NewChild<TButton>(this, page, 300, times + 56, 94, 24);
  btnMiniCalc->Caption = "Minisize";
  btnMiniCalc->OnClick = Bind(this, &TMarCalc::btnMiniClick);
}

void TMarCalc::BuildCalcPositions(int top) {
  TWinControl* page = tsCalc;
  for (const CalcPositionRow& row : kCalcPositionRows) {
    NewCaptionLabel(this, page, row.label, 8, top + 4)->Name = row.labelName;
    TMaskEdit* lat = NewChild<TMaskEdit>(this, page, 56, top, 104, 24);
    lat->EditMask = kCalcLatMask;
    TMaskEdit* lon = NewChild<TMaskEdit>(this, page, 164, top, 110, 24);
    lon->EditMask = kCalcLonMask;
    TButton* pan = NewChild<TButton>(this, page, 280, top, 56, 24);
    pan->Caption = row.panCaption;
    pan->OnClick = Bind(this, row.panClick);
    TButton* centre = NewChild<TButton>(this, page, 338, top, 64, 24);
    centre->Caption = row.centreCaption;
    centre->OnClick = Bind(this, row.centreClick);
    TComboBox* datum = NewChild<TComboBox>(this, page, 56, top + 28, 218, 24);
    datum->Style = csDropDownList;
    datum->DropDownCount = 15;
    for (int type = 1; type <= kGeodeticDatumTypes; ++type) datum->Items->Add(GetGeodeticDatumTypeName(type));
    datum->ItemIndex = 1;
    datum->OnChange = Bind(this, &TMarCalc::btnCalcToClick);
    this->*row.lat = lat;
    this->*row.lon = lon;
    this->*row.datum = datum;
    this->*row.pan = pan;
    this->*row.centre = centre;
    top += 62;
  }
}

void TMarCalc::BuildMiniBar() {
  pnMini = NewChild<TPanel>(this, this, 0, 0, 410, 30);
  pnMini->Caption = "";
  pnMini->Visible = false;
  struct MiniButton {
    const char* caption;
    int width;
  };
  btnAutoLop2 = NewChild<TSpeedButton>(this, pnMini, 2, 2, 76, 26);
  btnAutoLop2->Caption = "Auto 2xLOP";
  btnAutoLop2->GroupIndex = btnAutoLop->GroupIndex;
  btnAutoLop2->AllowAllUp = true;
  btnAutoLop2->OnClick = Bind(this, &TMarCalc::btnAutoLopClick);
  btnReAnchor2 = NewChild<TSpeedButton>(this, pnMini, 80, 2, 70, 26);
  btnReAnchor2->Caption = "ReAnchor";
  btnReAnchor2->GroupIndex = btnReAnchor->GroupIndex;
  btnReAnchor2->AllowAllUp = true;
  btnReAnchor2->OnClick = Bind(this, &TMarCalc::btnReAnchorClick);
  btnAutoDR2 = NewChild<TButton>(this, pnMini, 152, 2, 62, 26);
  btnAutoDR2->Caption = "Auto DR";
  btnAutoDR2->Enabled = false;
  btnAutoDR2->OnClick = Bind(this, &TMarCalc::btnAutoDRClick);
  btnDrOff2 = NewChild<TButton>(this, pnMini, 216, 2, 56, 26);
  btnDrOff2->Caption = "DR off";
  btnDrOff2->Enabled = false;
  btnDrOff2->OnClick = Bind(this, &TMarCalc::btnDrOffClick);
  btnClearLop2 = NewChild<TButton>(this, pnMini, 274, 2, 56, 26);
  btnClearLop2->Caption = "Clear";
  btnClearLop2->OnClick = Bind(this, &TMarCalc::btnClearLopClick);
  btnMaxi = NewChild<TButton>(this, pnMini, 332, 2, 74, 26);
  btnMaxi->Caption = "Maxisize";
  btnMaxi->OnClick = Bind(this, &TMarCalc::btnMaxiClick);
}

bool TMarCalc::Minimised() const { return pnMini && pnMini->Visible; }

// --- showing and keys -------------------------------------------------------------------

void TMarCalc::ShowCalcPage() {
  if (PageControl->ActivePage == tsCalc && MarCalcPageLink.mainHeight) {
    Top = MarCalcPageLink.mainHeight() - Height;
    if (MarCalcPageLink.arrangePanels) MarCalcPageLink.arrangePanels();
  }
  if (Height > kMiniHeight) pnMini->Visible = false;
  for (TMaskEdit* e : edTime) e->Height = 26;
  for (TEdit* e : {static_cast<TEdit*>(edLoxDst), static_cast<TEdit*>(edGcDst), static_cast<TEdit*>(edLoxBrg),
                   static_cast<TEdit*>(edGcBrg), static_cast<TEdit*>(edRetBrg), edDistTime})
    e->Text = "";
  const double now = util::Now();
  for (TDateTimePicker* p : {dtFromD, dtToD}) p->Date = std::floor(now);
  for (TDateTimePicker* p : {dtFromH, dtToH}) p->Time = Fraction(now);
  cbFromDatum->ItemIndex = 1;
  cbToDatum->ItemIndex = 1;
  rbRL->Checked = true;
  edLoxDst->ReadOnly = edLoxBrg->ReadOnly = false;
  edGcDst->ReadOnly = edGcBrg->ReadOnly = true;
  const OwnShip_typ& o = OwnShipState;
  edFromLat->Text = CalcPositionField(deg2nrm(o.ownLat), false);
  edFromLon->Text = CalcPositionField(deg2nrm(o.ownLon), true);
  edSpeed->Text = util::Format("%.1f", double(o.ownSog));
  btnCalcToClick(nullptr);
  PageControl1Change(nullptr);
}

void TMarCalc::PageControl1Change(TObject*) {
  if (PageControl->ActivePage == tsLop && MarCalcPageLink.hideBearingList) MarCalcPageLink.hideBearingList();
}

void TMarCalc::CalcKeyDown(TObject*, WORD& Key, TShiftState) {
  if (MarCalcPageLink.operatorActivity) MarCalcPageLink.operatorActivity();
  if (MarCalcPageLink.panelSelection && MarCalcPageLink.panelSelection(Key)) return;
  if (Key == kCalcKeyEscape) Hide();
}

// --- reading and converting -------------------------------------------------------------

GeoPoint TMarCalc::ConvertDatum(GeoPoint in, bool toWgs84, bool fromDatum) const {
  const double lat = deg2rad(nrm2deg(in.y)), lon = deg2rad(nrm2deg(in.x));
  const int type = (fromDatum ? cbFromDatum : cbToDatum)->ItemIndex + 1;
  double dLat = 0, dLon = 0;
  const int rc = type == kDatumWgs72 ? CalcCorrections_WGS72_WGS84(lat, lon, &dLat, &dLon, 0)
                                     : CalcCorrections(type, lat, lon, &dLat, &dLon, 0);
  if (rc != 0) dLat = dLon = 0;
  const double sign = toWgs84 ? 1 : -1;
  return GeoPoint{rad2nrm(lon + sign * deg2rad(dLon / 3600)), rad2nrm(lat + sign * deg2rad(dLat / 3600))};
}

bool TMarCalc::ReadPositions() {
  struct Typed {
    TMaskEdit *lat, *lon;
    const char* name;
    bool fromDatum;
    GeoPoint* out;
  };
  const Typed typed[] = {{edFromLat, edFromLon, "From", true, &From}, {edToLat, edToLon, "To", false, &To}};
  GeoPoint read[2];
  for (size_t i = 0; i < 2; ++i) {
    const Typed& t = typed[i];
    const PositionFieldRead lat = ReadPositionField(std::string(t.lat->Text), false, false);
    const PositionFieldRead lon = ReadPositionField(std::string(t.lon->Text), true, false);
    const std::string& error = !lat.nrm ? lat.error : lon.error;
    if (!lat.nrm || !lon.nrm) {
      // An impossible position is named under the fields; nothing is
      // computed from it.
      lbCalcRefused->Caption = std::string(t.name) + " " + error;
      return false;
    }
    read[i] = ConvertDatum(GeoPoint{*lon.nrm, *lat.nrm}, true, t.fromDatum);
  }
  lbCalcRefused->Caption = "";
  From = read[0];
  To = read[1];
  return true;
}

// --- computations -----------------------------------------------------------------------

void TMarCalc::btnCalcDistClick(TObject*) {
  if (!ReadPositions()) return;
  double gcNm = 0, gcAz = 0, rlNm = 0, rlAz = 0;
  InvPosComputation(From, To, &gcNm, &gcAz, 0);
  RL_InvPosComputation(From, To, &rlNm, &rlAz);
  double gcBrg = rad2deg(gcAz), rlBrg = rad2deg(rlAz);
  if (gcBrg < 0) gcBrg += 360;
  if (rlBrg < 0) rlBrg += 360;
  const bool metres = ckMeter->Checked;
  const CalcDistanceTexts d = FormatCalcDistances(rlNm, gcNm, metres);
  edLoxDst->Text = d.rhumb;
  edGcDst->Text = d.greatCircle;
  edLoxBrg->Text = util::Format("%05.1f", rlBrg);
  edGcBrg->Text = util::Format("%05.1f", gcBrg);
  edRetBrg->Text = util::Format("%05.1f", ReciprocalBearing(rlBrg));
  // The distance and bearing kept are the ones shown, in the chosen mode.
  const bool rl = rbRL->Checked;
  Distance = ReadCalcDistanceNm(std::string((rl ? edLoxDst : edGcDst)->Text), metres);
  Bearing = ReadCalcNumber(std::string((rl ? edLoxBrg : edGcBrg)->Text));
  edSpeedChange(nullptr);
}

void TMarCalc::btnCalcToClick(TObject*) {
  if (!ReadPositions()) return;
  const bool rl = rbRL->Checked, metres = ckMeter->Checked;
  Distance = ReadCalcDistanceNm(std::string((rl ? edLoxDst : edGcDst)->Text), metres);
  Bearing = ReadCalcNumber(std::string((rl ? edLoxBrg : edGcBrg)->Text));
  GeoPoint to = From;
  if (rl) RL_DirPosComputation(From, &to, deg2rad(Bearing), Distance);
  else DirPosComputation(From, &to, deg2rad(Bearing), Distance, 0);
  To = to;
  const GeoPoint shown = ConvertDatum(to, false, false);
  edToLat->Text = CalcPositionField(shown.y, false);
  edToLon->Text = CalcPositionField(shown.x, true);
  edSpeedChange(nullptr);
}

void TMarCalc::rbRLClick(TObject*) {
  const bool rl = rbRL->Checked;
  edLoxDst->ReadOnly = edLoxBrg->ReadOnly = !rl;
  edGcDst->ReadOnly = edGcBrg->ReadOnly = rl;
  btnCalcDistClick(nullptr);
}

void TMarCalc::ckMeterClick(TObject*) {
  const char* unit = ckMeter->Checked ? "m" : "NM";
  Label5->Caption = unit;
  Label6->Caption = unit;
  btnCalcDistClick(nullptr);
}

void TMarCalc::edSpeedChange(TObject*) {
  const float speed = static_cast<float>(ReadCalcNumber(std::string(edSpeed->Text)));
  edDistTime->Text = FormatDuration(static_cast<float>(Distance), speed, false);
  ArrivalTime();
}

void TMarCalc::ArrivalTime() {
  const double departure = std::floor(double(dtFromD->Date)) + Fraction(double(dtFromH->Time));
  const double arrival = PassageEnd(departure, Distance, ReadCalcNumber(std::string(edSpeed->Text)), false);
  dtToD->Date = std::floor(arrival);
  dtToH->Time = Fraction(arrival);
}

void TMarCalc::DepartureTime() {
  const double arrival = std::floor(double(dtToD->Date)) + Fraction(double(dtToH->Time));
  const double departure = PassageEnd(arrival, Distance, ReadCalcNumber(std::string(edSpeed->Text)), true);
  dtFromD->Date = std::floor(departure);
  dtFromH->Time = Fraction(departure);
}

// The pickers fire only for the operator's own changes: each one runs
// the computation in its direction.
void TMarCalc::dtFromDChange(TObject*) { ArrivalTime(); }
void TMarCalc::dtToDChange(TObject*) { DepartureTime(); }

// --- panning and centring ---------------------------------------------------------------

bool TMarCalc::PanTo(bool to) {
  if (!ReadPositions()) return false;
  if (MarCalcPageLink.panTo) MarCalcPageLink.panTo(to ? To : From);
  return true;
}

void TMarCalc::btnShowFromClick(TObject*) { PanTo(false); }
void TMarCalc::btnShowToClick(TObject*) { PanTo(true); }

void TMarCalc::btnCenterFromClick(TObject*) {
  if (!MarCalcPageLink.chartCentre) return;
  const GeoPoint c = MarCalcPageLink.chartCentre();
  edFromLat->Text = CalcPositionField(c.y, false);
  edFromLon->Text = CalcPositionField(c.x, true);
}

void TMarCalc::btnCenterToClick(TObject*) {
  if (!MarCalcPageLink.chartCentre) return;
  const GeoPoint c = MarCalcPageLink.chartCentre();
  edToLat->Text = CalcPositionField(c.y, false);
  edToLon->Text = CalcPositionField(c.x, true);
}

// --- compact and full window ------------------------------------------------------------

void TMarCalc::btnMiniClick(TObject*) {
  pnMini->Visible = true;
  pnMini->BringToFront();
  PageControl->Visible = false;
  Height = kMiniHeight;
  if (!MarCalcPageLink.mainHeight) return;
  const int mainHeight = MarCalcPageLink.mainHeight();
  if (Top > mainHeight / 2) {
    Top = Top + kMiniDrop;
    if (Top + Height > mainHeight) Top = mainHeight - kMiniHeight;
  }
}

void TMarCalc::btnMaxiClick(TObject*) {
  pnMini->Visible = false;
  PageControl->Visible = true;
  Height = kFullHeight;
  if (MarCalcPageLink.chartPanelTopLeft) {
    const POINT chart = MarCalcPageLink.chartPanelTopLeft();
    if (Top < chart.y) Top = chart.y;
    if (Left < chart.x) Left = chart.x;
  }
  if (MarCalcPageLink.sidePanelLeft) {
    const int side = MarCalcPageLink.sidePanelLeft();
    if (side >= 0 && Left > side - Width) Left = side - Width;
  }
  if (MarCalcPageLink.mainHeight) {
    const int mainHeight = MarCalcPageLink.mainHeight();
    if (Top + Height > mainHeight) Top = mainHeight - kFullHeight;
  }
}

}  // namespace kovren
