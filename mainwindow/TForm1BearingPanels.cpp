// The handlers of the data panel's cursor and bearing panels: the unit and
// true/relative buttons, the bearing-mode EBL (knob, up-down and edit kept
// in step; the one touched last drives the others) and VRM, the Bearing
// button, event marks and MOB, the dead-reckoning course and speed, and the
// manual position offset. Typed numbers follow TypedNumbers.h.
#include <algorithm>
#include <cmath>
#include <string>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/TypedNumbers.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "shell/PanelEntryState.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr double kMetresPerNm = 1852.0;
constexpr double kNmPerKm = 0.5399568034557235;
constexpr double kOffsetStepDeg = 0.0000166666;  // 0.001 minute
constexpr int kEventMarkUndoSeconds = 20;
// The fix point kinds of event, position and MOB marks.
constexpr int kEventMarkSymbol = 50, kPositionMarkSymbol = 51;
constexpr int kEventMarkKind = 1, kMarkKind = 4;
constexpr int kEditHeight = 25;

// The VRM step of one up-down click (NM) by unit and magnitude.
double VrmStep(bool metric, double vrmNm) {
  const double m = std::fabs(vrmNm);
  if (metric) {
    if (m < 0.1) return 1 / kMetresPerNm;
    if (m < 1) return 10 / kMetresPerNm;
    return 100 / kMetresPerNm;
  }
  if (m < 24) return 0.01;
  if (m < 240) return 0.1;
  return 1;
}

// A unit or reference button: its twins get the caption and the hint.
void SetTwins(std::initializer_list<TSpeedButton*> buttons, const char* caption, const std::string& hint) {
  for (TSpeedButton* b : buttons)
    if (b) {
      b->Caption = caption;
      b->Hint = hint;
    }
}

void Clear(std::initializer_list<TLabel*> labels) {
  for (TLabel* l : labels)
    if (l) l->Caption = "---";
}

TSpeedButton* SmallButton(TForm1* owner, TWinControl* parent, int l, int t, const char* caption) {
  auto* b = new TSpeedButton(owner);
  b->Parent = parent;
  b->SetBounds(l, t, 22, 20);
  b->Caption = caption;
  return b;
}

TUpDown* UpDown(TForm1* owner, TWinControl* parent, TEdit* edit, short lo, short hi) {
  auto* ud = new TUpDown(owner);
  ud->Parent = parent;
  ud->SetBounds(edit->Left + edit->Width, edit->Top, 16, edit->Height);
  ud->Min = lo;
  ud->Max = hi;
  return ud;
}

// An offset field's text: the magnitude in minutes with its side.
std::string OffsetText(double degrees, char positive, char negative) {
  return util::Format("%5.3f' %c", std::fabs(degrees) * 60, degrees >= 0 ? positive : negative);
}

// The focus goes to the scale panel of the tool bar in use (none when it
// cannot take it).
void FocusZoomPanel(TForm1& f) {
  TPanel* panel = f.ToolBar2->Visible ? f.ZoomPanel2 : f.ZoomPanel;
  if (panel && panel->CanFocus()) panel->SetFocus();
}

}  // namespace

void TForm1::CreateBearingPanels() {
  CursorReadouts& r = readouts;
  auto ud = [this](TUpDown* u, void (TForm1::*handler)(TObject*, bool&, short, int)) {
    u->OnChangingEx = [this, handler](TObject* s, bool& a, short v, TUpDownDirection d) {
      (this->*handler)(s, a, v, static_cast<int>(d));
    };
  };
  // The reference buttons beside the bearing readouts.
  btnBrgTrue = SmallButton(this, r.CursPanel, r.btnBrgNm->Left - 24, r.btnBrgNm->Top, "T");
  btnBrgTrueX = SmallButton(this, r.CursPanelX, r.btnBrgNmX->Left - 24, r.btnBrgNmX->Top, "T");
  btnBrgTrueY = SmallButton(this, r.CursPanelY, r.btnBrgNmY->Left - 24, r.btnBrgNmY->Top, "T");
  for (TSpeedButton* b : {btnBrgTrue, btnBrgTrueX, btnBrgTrueY}) b->OnClick = Bind(this, &TForm1::btnBearTRClick);
  btnEblTrue = SmallButton(this, r.BrgPanel, r.btnEblNm->Left - 24, r.btnEblNm->Top, "T");
  btnEblTrueX = SmallButton(this, r.BrgPanelX, r.btnEblNmX->Left - 24, r.btnEblNmX->Top, "T");
  btnEblTrueY = SmallButton(this, r.BrgPanelY, r.btnEblNmY->Left - 24, r.btnEblNmY->Top - 24, "T");
  for (TSpeedButton* b : {btnEblTrue, btnEblTrueX, btnEblTrueY}) b->OnClick = Bind(this, &TForm1::btnEblTrueXClick);
  for (TSpeedButton* b : {r.btnBrgNm, r.btnBrgNmB, r.btnBrgNmX, r.btnBrgNmY, r.btnBearNm2})
    b->OnClick = Bind(this, &TForm1::btnBrgNmXClick);
  for (TSpeedButton* b : {r.btnEblNm, r.btnEblNmX, r.btnEblNmY}) b->OnClick = Bind(this, &TForm1::btnEblNmXClick);
  r.btnRouteNm->OnClick = Bind(this, &TForm1::btnRouteNmClick);
  for (TPanel* p : {r.CursPanel, r.CursPanelB, r.CursPanelX, r.CursPanelY}) p->OnClick = Bind(this, &TForm1::CursPanelXClick);
  for (TPanel* p : {r.BrgPanel, r.BrgPanelX, r.BrgPanelY}) p->OnClick = Bind(this, &TForm1::BrgPanelXClick);
  GpsPanel->OnClick = Bind(this, &TForm1::GpsPanelClick);

  // The bearing-mode EBL: knob, up-down (tenths of a degree) and edit; the
  // VRM: up-down clicks and edit.
  iKnobEBL = new instruments::TiKnob(this);
  iKnobEBL->Parent = r.BrgPanelY;
  iKnobEBL->SetBounds(r.edEBL->Left + r.edEBL->Width + 20, 2, 24, 24);
  iKnobEBL->PositionMin = 0;
  iKnobEBL->PositionMax = 360;
  iKnobEBL->RotationMaxDegrees = 360;
  iKnobEBL->OnPositionChange = Bind(this, &TForm1::iKnobEBLPositionChange);
  iKnobEBL->OnMouseDown = Bind(this, &TForm1::iKnobEBLMouseDown);
  udEBL = UpDown(this, r.BrgPanelY, r.edEBL, 0, 3600);
  ud(udEBL, &TForm1::udEBLChangingEx);
  udEBL->OnMouseDown = Bind(this, &TForm1::udEBLMouseDown);
  r.edEBL->OnKeyUp = Bind(this, &TForm1::edEBLKeyUp);
  CommitTypedEntryOnEnterAndExit(r.edEBL);
  r.edEBL->OnMouseDown = Bind(this, &TForm1::edEBLMouseDown);
  udVRM = UpDown(this, r.BrgPanelY, r.edVRM, -1, 1);
  ud(udVRM, &TForm1::udVRMChangingEx);
  r.edVRM->OnKeyUp = Bind(this, &TForm1::edVRMKeyUp);
  CommitTypedEntryOnEnterAndExit(r.edVRM);

  // Dead reckoning: course in degrees, speed in tenths of a knot.
  udDRcrs = UpDown(this, pnDR, edDRcrs, -360, 360);
  ud(udDRcrs, &TForm1::udDRcrsChangingEx);
  udDRspd = UpDown(this, pnDR, edDRspd, -1000, 1000);
  ud(udDRspd, &TForm1::udDRspdChangingEx);
  pnDR->Width = pnDR->Width + 18;
  edDRcrs->OnKeyUp = Bind(this, &TForm1::edDRcrsKeyUp);
  edDRspd->OnKeyUp = Bind(this, &TForm1::edDRspdKeyUp);
  for (TEdit* edit : {edDRcrs, edDRspd}) CommitTypedEntryOnEnterAndExit(edit);

  // The manual position offset, shown from the Setup tab.
  OffsetPanel = new TPanel(this);
  OffsetPanel->Parent = this;
  OffsetPanel->Name = "OffsetPanel";
  OffsetPanel->SetBounds(MainPanel->Left - 150, MainPanel->Top + 100, 146, 60);
  OffsetPanel->Visible = false;
  auto field = [this](const char* name, int top) {
    auto* e = new TEdit(this);
    e->Parent = OffsetPanel;
    e->Name = name;
    e->SetBounds(4, top, 110, kEditHeight);
    return e;
  };
  mePosOffsN = field("mePosOffsN", 2);
  mePosOffsE = field("mePosOffsE", 30);
  mePosOffsN->Text = OffsetText(0, 'N', 'S');
  mePosOffsE->Text = OffsetText(0, 'E', 'W');
  for (TEdit* e : {mePosOffsN, mePosOffsE}) {
    e->OnChange = Bind(this, &TForm1::mePosOffsNChange);
    e->OnClick = Bind(this, &TForm1::mePosOffsNClick);
  }
  udLatOffs = UpDown(this, OffsetPanel, mePosOffsN, -1, 1);
  ud(udLatOffs, &TForm1::udLatOffsChangingEx);
  udLonOffs = UpDown(this, OffsetPanel, mePosOffsE, -1, 1);
  ud(udLonOffs, &TForm1::udLonOffsChangingEx);

  // The cross panel beside a bearing or position line's start: a typed
  // bearing fixes the line's direction.
  CrossPanel = new TPanel(this);
  CrossPanel->Parent = MapPanel;
  CrossPanel->Name = "CrossPanel";
  CrossPanel->SetBounds(0, 0, 60, 30);
  CrossPanel->Visible = false;
  edCross = new TEdit(this);
  edCross->Parent = CrossPanel;
  edCross->Name = "edCross";
  edCross->SetBounds(3, 3, 54, 24);
  edCross->MaxLength = 5;
  edCross->OnChange = [this](TObject*) {
    if (BearingTools.crossText == edCross->Text.get()) return;
    BearingTools.crossText = edCross->Text;
    DrawOverlays(true);
  };

  CreateMarkerPanels();

  // The Bearing and Event mark buttons of both tool bars.
  for (TToolButton* b : {BearingBtn, BearingBtn2}) {
    b->OnClick = Bind(this, &TForm1::BearingExecute);
    b->OnMouseDown = Bind(this, &TForm1::BearingBtnMouseDown);
  }
  for (TToolButton* b : {EventMarkBtn, EventMarkBtn2}) {
    b->Style = tbsCheck;
    b->OnClick = Bind(this, &TForm1::EventMarkExecute);
    b->OnMouseDown = Bind(this, &TForm1::EventMarkBtnMouseDown);
  }
}

// --- EBL and VRM panels --------------------------------------------------------------

void TForm1::CreateMarkerPanels() {
  static const char* kTitles[4] = {"EBL1", "EBL2", "VRM1", "VRM2"};
  TPanel** panels[4] = {&pnEBL1, &pnEBL2, &pnVRM1, &pnVRM2};
  for (int m = 0; m < 4; ++m) {
    auto* p = new TPanel(this);
    p->Parent = this;
    p->Name = std::string("pn") + (m < 2 ? "EBL" : "VRM") + std::to_string(m % 2 + 1);
    p->SetBounds(0, 0, 150, 28);
    p->Visible = false;
    auto* title = new TLabel(this);
    title->Parent = p;
    title->SetBounds(6, 6, 40, 16);
    title->Caption = kTitles[m];
    txMarker[m] = new TLabel(this);
    txMarker[m]->Parent = p;
    txMarker[m]->SetBounds(48, 6, 70, 16);
    txMarker[m]->Alignment = taRightJustify;
    *panels[m] = p;
  }
  btnVRM1 = SmallButton(this, pnVRM1, 122, 4, "NM");
  btnVRM2 = SmallButton(this, pnVRM2, 122, 4, "NM");
  btnVRM1->Name = "btnVRM1";
  btnVRM2->Name = "btnVRM2";
  for (TSpeedButton* b : {btnVRM1, btnVRM2}) {
    b->Width = 26;
    b->Hint = "Change to metres";
    b->ShowHint = true;
  }
  btnVRM1->OnClick = Bind(this, &TForm1::btnVRM1Click);
  btnVRM2->OnClick = Bind(this, &TForm1::btnVRM2Click);
}

void TForm1::ShowMarkerPanels() {
  if (!pnEBL1) return;
  const BearingTools_typ& t = BearingTools;
  TPanel* panels[4] = {pnEBL1, pnEBL2, pnVRM1, pnVRM2};
  for (int m = 0; m < 4; ++m) {
    const bool shown = m < 2 ? t.eblShown[m] : t.vrmShown[m - 2];
    if (panels[m]->Visible != shown) panels[m]->Visible = shown;
    if (!shown) continue;
    if (txMarker[m]->Caption.get() != t.markerText[m]) txMarker[m]->Caption = t.markerText[m];
    const TFontStyles style = t.markerLamp[m] ? TFontStyles() << fsBold : TFontStyles();
    if (!(txMarker[m]->Font->Style.get() == style)) txMarker[m]->Font->Style = style;
  }
  for (int n = 0; n < 2; ++n) {
    TSpeedButton* b = n == 0 ? btnVRM1 : btnVRM2;
    if (b->Caption.get() != t.vrmUnit[n]) b->Caption = t.vrmUnit[n];
  }
}

void TForm1::btnVRM1Click(TObject*) { ToggleVrmUnit(0); }
void TForm1::btnVRM2Click(TObject*) { ToggleVrmUnit(1); }

void TForm1::ToggleVrmUnit(int n) {
  BearingTools_typ& t = BearingTools;
  t.vrmMetric[n] = !t.vrmMetric[n];
  bool km = false;
  const bool metric = FormatDistance(t.vrmMetric[n], km, t.vrmRange[n]);
  t.markerText[2 + n] = SharedTextBuffer;
  t.vrmUnit[n] = !metric ? "NM" : (km ? "km" : "m");
  TSpeedButton* b = n == 0 ? btnVRM1 : btnVRM2;
  b->Hint = metric ? "Change to NM" : "Change to metres";
  ShowMarkerPanels();
  FocusZoomPanel(*this);
}

// --- readout panels ------------------------------------------------------------------

void TForm1::CursPanelXClick(TObject*) {
  CursorReadouts& r = readouts;
  TPanel* cycle[4] = {r.CursPanel, r.CursPanelB, r.CursPanelX, r.CursPanelY};
  for (int i = 0; i < 4; ++i)
    if (cycle[i]->Visible) {
      cycle[i]->Visible = false;
      cycle[(i + 1) % 4]->Visible = true;
      break;
    }
  UpdateDataPanels(0);
}

// The navigation panel's large variant in front of it, or the small one
// again; the waypoint panel's two layouts, one shown at a time.
void TForm1::GpsPanelClick(TObject*) {
  if (!GpsPanelX) return;
  GpsPanelX->Visible = !GpsPanelX->Visible;
  if (GpsPanelX->Visible) GpsPanelX->BringToFront();
  UpdateDataPanels(0);
}

void TForm1::WpPanelClick(TObject*) {
  if (!WpPanel) return;
  const bool wideShown = WpPanel->pnWpCts->Visible;
  WpPanel->pnWpCts->Visible = !wideShown;
  WpPanel->pnWpCtsX->Visible = wideShown;
}

void TForm1::BrgPanelXClick(TObject*) {
  CursorReadouts& r = readouts;
  TPanel* cycle[3] = {r.BrgPanel, r.BrgPanelX, r.BrgPanelY};
  for (int i = 0; i < 3; ++i) {
    if (!cycle[i]->Visible) continue;
    cycle[i]->Visible = false;
    TPanel* next = cycle[(i + 1) % 3];
    next->Visible = true;
    if (next == r.BrgPanelY) {
      // The set bearing and range start again: 0 degrees, 1 NM.
      r.eblSetting = 0;
      r.vrmSetting = 1;
      BearingTools.panelBearing = r.eblSetting;
      BearingTools.panelRange = r.vrmSetting;
      eblInputSource = 2;
      udEBL->Position = 0;
      r.eventMarkMode = false;
      eventMarkOn = false;
      r.edEBL->Height = kEditHeight;
      r.edVRM->Height = kEditHeight;
    }
    break;
  }
  UpdateDataPanels(0);
}

// --- unit and reference buttons ----------------------------------------------------

void TForm1::btnBrgNmXClick(TObject*) {
  CursorReadouts& r = readouts;
  r.cursorMetric = !r.cursorMetric;
  SetTwins({r.btnBrgNm, r.btnBrgNmB, r.btnBrgNmX, r.btnBrgNmY, r.btnBearNm2}, r.cursorMetric ? "m" : "NM",
           r.cursorMetric ? "Change to NM" : "Change to metres");
  Clear({r.txCursDst, r.txCursDstB, r.txCursDstX, r.txCursDstY});
  FocusZoomPanel(*this);
}

void TForm1::btnEblNmXClick(TObject*) {
  CursorReadouts& r = readouts;
  r.eblMetric = !r.eblMetric;
  SetTwins({r.btnEblNm, r.btnEblNmX, r.btnEblNmY}, r.eblMetric ? "m" : "NM",
           r.eblMetric ? "Change to NM" : "Change to metres");
  r.edVRM->Text = "---";
  Clear({r.txVrm, r.txVrmX});
  FocusZoomPanel(*this);
}

void TForm1::btnRouteNmClick(TObject*) {
  CursorReadouts& r = readouts;
  r.routeMetric = !r.routeMetric;
  SetTwins({r.btnRouteNm}, r.routeMetric ? "m" : "NM", r.routeMetric ? "Change to NM" : "Change to metres");
  Clear({r.txRouteDst});
  FocusZoomPanel(*this);
}

// Relative bearings need a heading: without one a click sets true.
void TForm1::btnBearTRClick(TObject*) {
  CursorReadouts& r = readouts;
  r.cursorRelative = !r.cursorRelative && OwnShipState.headingValid > 0;
  SetTwins({btnBrgTrue, btnBrgTrueX, btnBrgTrueY}, r.cursorRelative ? "R" : "T",
           r.cursorRelative ? "Change to true" : "Change to relative");
  Clear({r.txCursBrg, r.txCursBrgB, r.txCursBrgX, r.txCursBrgY});
  FocusZoomPanel(*this);
}

void TForm1::btnEblTrueXClick(TObject*) {
  CursorReadouts& r = readouts;
  r.eblRelative = !r.eblRelative && OwnShipState.headingValid > 0;
  BearingTools.relative = r.eblRelative;
  SetTwins({btnEblTrue, btnEblTrueX, btnEblTrueY}, r.eblRelative ? "R" : "T",
           r.eblRelative ? "Change to true" : "Change to relative");
  Clear({r.txEbl, r.txEblX});
  if (EditRefreshDelay <= 0) r.edEBL->Text = "---";
  FocusZoomPanel(*this);
}

// --- bearing-mode EBL and VRM ------------------------------------------------------

void TForm1::iKnobEBLMouseDown(TObject*, TMouseButton, TShiftState, int, int) { eblInputSource = 1; }
void TForm1::udEBLMouseDown(TObject*, TMouseButton, TShiftState, int, int) { eblInputSource = 2; }
void TForm1::edEBLMouseDown(TObject*, TMouseButton, TShiftState, int, int) { eblInputSource = 3; }

void TForm1::iKnobEBLPositionChange(TObject*) {
  if (eblInputSource != 1) return;
  udEBL->Position = static_cast<short>((iKnobEBL->Position + 0.05) * 10);
}

void TForm1::udEBLChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  AllowChange = true;
  double ebl = NewValue * 0.1;
  if (ebl > 359.95) ebl = 359.9;
  if (ebl < 0) ebl = 0;
  readouts.eblSetting = static_cast<float>(ebl);
  BearingTools.panelBearing = readouts.eblSetting;
  const int source = eblInputSource;
  eblInputSource = 2;  // the knob follows without driving back
  iKnobEBL->Position = ebl;
  eblInputSource = source;
  overlayRefresh = true;
}

// Typed by the entries' rule (TForm1TypedEntries.cpp): tenths of a
// degree, the knob on the whole degrees.
void TForm1::edEBLKeyUp(TObject* Sender, WORD&, TShiftState) {
  NoteEditKey();
  TypedEntryKeyUp(Sender);
}

void TForm1::udVRMChangingEx(TObject*, bool& AllowChange, short NewValue, int Direction) {
  // The position stays 0: only the click's direction counts.
  AllowChange = false;
  int step = 0;
  if (Direction == updUp)
    step = 1;
  else if (Direction == updDown)
    step = -1;
  else
    step = NewValue > 0 ? 1 : (NewValue < 0 ? -1 : 0);
  if (step == 0) return;
  float& vrm = readouts.vrmSetting;
  vrm = static_cast<float>(vrm + step * VrmStep(readouts.eblMetric, vrm));
  if (vrm < 0) vrm = 0;
  BearingTools.panelRange = vrm;
  DrawOverlays(true);
}

// Typed by the entries' rule, in the unit the VRM button shows.
void TForm1::edVRMKeyUp(TObject* Sender, WORD&, TShiftState) {
  NoteEditKey();
  TypedEntryKeyUp(Sender);
}

// --- bearing mode and event marks ----------------------------------------------------

void TForm1::BearingExecute(TObject* Sender) {
  CursorReadouts& r = readouts;
  const bool on = Sender == BearingBtn2 ? BearingBtn2->Down.get() : BearingBtn->Down.get();
  BearingBtn->Down = on;
  BearingBtn2->Down = on;
  BearingTools_typ& t = BearingTools;
  t.bearingButton = on;
  // The bearing buttons put the bearing list's ReAnchor button up while the
  // list shows (a picked line stays picked).
  if (Sender && ChartToolLink.bearingListShown && ChartToolLink.bearingListShown() && ChartToolLink.releaseReanchor)
    ChartToolLink.releaseReanchor();
  if (btnRtIndex) btnRtIndex->Down = false;
  t.fromPoint = false;
  t.endFixed = false;
  if (eventMarkOn) {
    eventMarkOn = false;
    r.eventMarkMode = false;
    for (TLabel* l : {r.txCursBrgX, r.txCursDstX})
      if (l) l->Font->Color = clWindowText;
    EventMarkBtn->Down = false;
    EventMarkBtn2->Down = false;
    eventMarkCountdown = -1;
  }
  CursorPixel = OwnShipPixel;
  if (on) {
    TPanel* panel = OwnShipState.ownSog > 1 && Settings.show_bearing_cpa ? r.CpaPanel : r.EtaPanel;
    panel->Visible = true;
    panel->BringToFront();
    // What the mouse buttons do with the tool, while hints are on.
    if (pnBrgHint) {
      txBrgHintC->Caption = "Save";
      txBrgHintR->Caption = "Target";
    }
    if (pnBrgHint && Settings.hints) {
      pnBrgHint->Color = static_cast<TColor>(Application->HintColor.get());
      pnBrgHint->Visible = true;
      pnBrgHint->BringToFront();
    }
  } else {
    t.crossText.clear();
    t.crossPanelShown = false;
    r.EtaPanel->Visible = false;
    r.CpaPanel->Visible = false;
    if (pnBrgHint) pnBrgHint->Visible = false;
  }
  r.BrgPanel->Visible = on;
  r.BrgPanelX->Visible = false;
  r.BrgPanelY->Visible = false;
  ArrangePanels();
  UpdateDataPanels(0);
  DrawOverlays(true);
}

void TForm1::BearingBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  OwnShipState.operatorInactivity = 0;
  if (Button == mbRight && showBearingList) showBearingList(!BearingBtn->Down);
}

void TForm1::EventMark(char key) {
  if (!positionKnown) return;
  CursorReadouts& r = readouts;
  if (key == 'y' && eventMarkOn && eventMarkCountdown > 0) {
    // A second press within its time undoes the mark.
    EventMarkBtn->Down = false;
    EventMarkBtn2->Down = false;
    if (BearingBtn->Down) {
      BearingBtn->Down = false;
      BearingExecute(BearingBtn);
    }
    if (eventMarkObject != 0) {
      DeleteUserObject(kObjSymbol, static_cast<uint32_t>(eventMarkObject));
      eventMarkObject = 0;
      DrawOverlays(true);
    }
    return;
  }
  const GeoPoint own = OwnPosition();
  if (key == 'y') {
    AddFixPoint(own, kEventMarkSymbol, 0, kEventMarkKind);
    // Remembered only when it was stored, so an undo deletes nothing else.
    const uint32_t id = IdBuffer.id;
    IdRecord stored;
    eventMarkObject = ReadIdRecord(kObjSymbol, id, stored) == isam::NoError ? static_cast<int32_t>(id) : 0;
    if (AutoBtn->Down) {
      AutoBtn->Down = false;
      AutoBtn2->Down = false;
      AutoExecute(AutoBtn);
    }
    if (!BearingBtn->Down) {
      BearingBtn->Down = true;
      BearingExecute(BearingBtn);
    }
    if (r.BrgPanelY->Visible) BrgPanelXClick(nullptr);
    eventMarkOn = true;
    r.eventMarkMode = true;
    BearingTools.cursorGeo = own;
    BearingTools.anchorGeo = own;
    BearingTools.anchorPixel = OwnShipPixel;
    CursorPixel = OwnShipPixel;
    if (mainView()) mainView()->CenterAt(&own);
  } else {
    const int symbol = key == 'z' ? kPositionMarkSymbol
                       : key == '{' ? kEventMarkSymbol
                                    : (ToolEditing.symbol != 0 ? ToolEditing.symbol : kEventMarkSymbol);
    AddFixPoint(own, symbol, 0, kMarkKind);
  }
  SymbolBtn->Down = true;
  SymbolBtn2->Down = true;
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
  DrawOverlays(true);
}

void TForm1::EventMarkExecute(TObject* Sender) {
  const bool down = Sender == EventMarkBtn2 ? EventMarkBtn2->Down.get() : EventMarkBtn->Down.get();
  EventMarkBtn->Down = down;
  EventMarkBtn2->Down = down;
  EventMark('y');
  eventMarkCountdown = EventMarkBtn->Down ? kEventMarkUndoSeconds : -1;
}

void TForm1::EventMarkBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  OwnShipState.operatorInactivity = 0;
  if (Button == mbRight) EventMark('{');
}

void TForm1::TickEventMark() {
  if (eventMarkCountdown < 0) return;
  if (--eventMarkCountdown <= 0) {
    eventMarkCountdown = -1;
    EventMarkBtn->Down = false;
    EventMarkBtn2->Down = false;
  }
}

// --- dead reckoning --------------------------------------------------------------------

void TForm1::udDRcrsChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  AllowChange = true;
  int p = NewValue;
  drCourseMode = PositionSources[2].cogMark == 'D' ? 'D' : 'X';
  if (drCourseMode == 'X') {
    if (p >= 360 || p < 0) {
      // Around the circle: the up-down is set to the other end instead.
      AllowChange = false;
      udDRcrs->Position = static_cast<short>(p >= 360 ? 0 : 359);
      return;
    }
    drCourse = static_cast<float>(p);
  } else {
    p = std::clamp(p, -30, 30);
    AllowChange = p == NewValue;
    double c = OwnShipState.heading + p;
    if (c < 0) c += 360;
    if (c >= 360) c -= 360;
    drCourse = static_cast<float>(c);
  }
  PositionSources[2].cog = drCourse;
  if (EditQuiet())
    edDRcrs->Text = util::Format(drCourseMode == 'D' && p >= 0 ? "+%d" : "%d", p);
}

void TForm1::udDRspdChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  drSpeedMode = PositionSources[2].sogMark == 'D' ? 'D' : 'X';
  const int p = drSpeedMode == 'X' ? std::clamp<int>(NewValue, 0, 999) : std::clamp<int>(NewValue, -100, 100);
  AllowChange = p == NewValue;
  drSpeed = drSpeedMode == 'X' ? static_cast<float>(p * 0.1)
                               : static_cast<float>(std::max(0.0, OwnShipState.speedThroughWater + p * 0.1));
  PositionSources[2].sog = drSpeed;
  if (EditQuiet())
    edDRspd->Text = util::Format(drSpeedMode == 'D' && p >= 0 ? "+%.1f" : "%.1f", p * 0.1);
}

// Typed by the entries' rule: the course in whole degrees, the speed in
// tenths of a knot.
void TForm1::edDRcrsKeyUp(TObject* Sender, WORD&, TShiftState) {
  NoteEditKey();
  TypedEntryKeyUp(Sender);
}

void TForm1::edDRspdKeyUp(TObject* Sender, WORD&, TShiftState) {
  NoteEditKey();
  TypedEntryKeyUp(Sender);
}

// --- position offset -----------------------------------------------------------------

void TForm1::mePosOffsNChange(TObject* Sender) {
  auto* field = dynamic_cast<TEdit*>(Sender);
  if (!field) return;
  // "m.mmm' X": the minutes before the apostrophe, the side letter last.
  // (Read up to the apostrophe, so offsets of 10' and more read back too.)
  const std::string text = field->Text;
  const size_t mark = text.find('\'');
  const size_t side = text.find_last_not_of(' ');
  if (mark == std::string::npos || side == std::string::npos || side <= mark) return;
  const std::optional<double> minutes = ParseTypedNumber(text.substr(0, mark));
  if (!minutes || *minutes < 0) return;
  const double degrees = *minutes / 60;
  switch (text[side]) {
    case 'N': latitudeOffset = degrees; break;
    case 'S': latitudeOffset = -degrees; break;
    case 'E': longitudeOffset = degrees; break;
    case 'W': longitudeOffset = -degrees; break;
    default: return;
  }
  PanelEntryMode = 0;
}

// A click on an offset field lets the panel's number keys type digits.
void TForm1::mePosOffsNClick(TObject*) { PanelEntryMode = 1; }

void TForm1::udLatOffsChangingEx(TObject*, bool& AllowChange, short NewValue, int Direction) {
  AllowChange = false;
  const int step = Direction == updUp ? 1 : (Direction == updDown ? -1 : (NewValue > 0) - (NewValue < 0));
  latitudeOffset += step * kOffsetStepDeg;
  mePosOffsN->Text = OffsetText(latitudeOffset, 'N', 'S');
}

void TForm1::udLonOffsChangingEx(TObject*, bool& AllowChange, short NewValue, int Direction) {
  AllowChange = false;
  const int step = Direction == updUp ? 1 : (Direction == updDown ? -1 : (NewValue > 0) - (NewValue < 0));
  longitudeOffset += step * kOffsetStepDeg;
  mePosOffsE->Text = OffsetText(longitudeOffset, 'E', 'W');
}

}  // namespace kovren
