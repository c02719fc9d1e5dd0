// The small handlers of the main window that belong to no settings page:
// the bridge monitor switched between this station's picture and another
// video input, hidden bars and pages opened when the pointer touches a
// screen edge, hint placement, the data panels' buttons, the conning
// window button, the right-click options of the route tools, the ETA and
// CPA panels, the waypoint check speed, the help and message area, and the
// diagnostic panel.
#include <cmath>
#include <string>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/PlacedLabel.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/TypedNumbers.h"
#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "routes/TWpDlg.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/win/NetworkAddresses.h"
#include "sensors/DisplayControl.h"
#include "sensors/SensorSupervision.h"
#include "shell/DisplayState.h"
#include "shell/DriverLibraries.h"
#include "shell/Settings.h"
#include "tools/forms/TDockingForm.h"
#include "texts/LngTexts.h"
#include "tools/forms/TEtaList.h"

namespace kovren {

using namespace vcl;

namespace {

// The ETA speed texts (AuxText 31 and 32 of the language file).
constexpr int kEtaPlannedSpeedText = 40, kEtaActualSpeedText = 41;

// The route bar opened by the edge closes after this many seconds without
// route work.
constexpr int kLastCycledToolPage = 5;  // pages 0..5 take turns
constexpr int kEdgeRouteBarSeconds = 20;
// The edge of the side toolbar that opens the route bar: x up to 4, above
// y 390.
constexpr int kRouteBarEdgeX = 4;
constexpr int kRouteBarEdgeMaxY = 390;
// Display control codes of the video input: own / alternative input, by
// the input's hexadecimal digit or (alternative protocol) its input code.
constexpr int kOwnInputCode = 30, kAlternativeInputCode = 31;
constexpr int kOwnInputCodeAlt = 32, kAlternativeInputCodeAlt = 33;

TSpeedButton* SmallButton(TForm* owner, TWinControl* parent, int l, int t, const char* caption) {
  auto* b = new TSpeedButton(owner);
  b->Parent = parent;
  b->SetBounds(l, t, 20, 20);
  b->Caption = caption;
  return b;
}

}  // namespace

void TForm1::CreateMiscControls() {
  // The distance run on the navigation panel.
  iOdometer1 = new instruments::TiOdometer(this);
  iOdometer1->Parent = GpsPanel;
  iOdometer1->SetBounds(50, 148, 120, 24);
  iOdometer1->Hint = "Distance";
  iOdometer1->ShowHint = true;
  iOdometer1->OnClick = Bind(this, &TForm1::iOdometer1Click);

  // The data panels' arrows: down opens the large panel, up closes it.
  btnDepthDn = SmallButton(this, DepthPanel, DepthPanel->Width - 44, 3, "6");
  btnDepthUp = SmallButton(this, DepthPanelX, DepthPanelX->Width - 22, 3, "5");
  btnDriftDn = SmallButton(this, DriftPanel, DriftPanel->Width - 44, 4, "6");
  btnDriftUp = SmallButton(this, DriftPanel, DriftPanel->Width - 22, 4, "5");
  for (TSpeedButton* b : {btnDepthDn, btnDepthUp, btnDriftDn, btnDriftUp}) b->Font->Name = "Webdings";
  btnDepthDn->OnClick = Bind(this, &TForm1::btnDepthDnClick);
  btnDriftDn->OnClick = Bind(this, &TForm1::btnDriftDnClick);
  btnDepthUp->OnClick = Bind(this, &TForm1::btnDepthUpClick);
  btnDriftUp->OnClick = Bind(this, &TForm1::btnDepthUpClick);

  // The diagnostic panel (hidden in normal use).
  Panel1 = new TPanel(this);
  Panel1->Parent = MapPanel;
  Panel1->SetBounds(8, 120, 320, 220);
  Panel1->Caption = "";
  Panel1->Visible = false;
  TLabel** labels[] = {&Label18, &Label21, &Label31, &Label8, &Label10};
  int top = 4;
  for (TLabel** l : labels) {
    *l = PlaceLabel(this, Panel1, 6, top, "");
    (*l)->OnClick = Bind(this, &TForm1::Panel1Click);
    top += 18;
  }
  Memo1 = new TMemo(this);
  Memo1->Parent = Panel1;
  Memo1->SetBounds(6, 96, 308, 90);
  Memo1->OnClick = Bind(this, &TForm1::Memo1Click);
  Button1 = new TButton(this);
  Button1->Parent = Panel1;
  Button1->SetBounds(6, 190, 80, 24);
  Button1->Caption = "save";
  Button1->OnClick = Bind(this, &TForm1::Button1Click);
  Panel1->OnClick = Bind(this, &TForm1::Panel1Click);

  // The handlers on controls made elsewhere.
  OnMouseMove = Bind(this, &TForm1::FormMouseMove);
  ToolBar2->OnMouseMove = Bind(this, &TForm1::ToolBar2MouseMove);
  // The side toolbar's buttons fill it to the screen edge: a move over one
  // is a move over the toolbar at that place.
  for (int i = 0; i < ToolBar2->ButtonCount; ++i) {
    TToolButton* b = ToolBar2->Buttons[i];
    b->OnMouseMove = [this, b](TObject* s, TShiftState shift, int x, int y) {
      ToolBar2MouseMove(s, shift, x + b->Left, y + b->Top);
    };
  }
  MainPanel->OnMouseMove = Bind(this, &TForm1::MainPanelMouseMove);
  for (TToolButton* b : {RadarBtn, RadarBtn2}) b->OnMouseDown = Bind(this, &TForm1::RadarBtnMouseDown);
  for (TToolButton* b : {ConningBtn, ConningBtn2}) {
    b->OnClick = Bind(this, &TForm1::ConningBtnClick);
    b->OnMouseDown = Bind(this, &TForm1::ConningBtnMouseDown);
  }
  Notice->OnClick = Bind(this, &TForm1::NoticeClick);
  btnAlert->OnClick = Bind(this, &TForm1::btnAlertClick);
  if (readouts.txEtaEta) readouts.txEtaEta->OnClick = Bind(this, &TForm1::txEtaEtaClick);
  if (readouts.EtaPanel) readouts.EtaPanel->OnClick = Bind(this, &TForm1::txEtaEtaClick);
  for (TControl* c : {static_cast<TControl*>(readouts.CpaPanel), static_cast<TControl*>(readouts.txCpaCpa),
                      static_cast<TControl*>(readouts.txCpaTcpa)})
    if (c) c->OnClick = Bind(this, &TForm1::txCpaCpaClick);
  Application->OnShowHint = Bind(this, &TForm1::PlaceHint);
  // The view commands of the panels' function keys that reach this
  // window's buttons and pages (a window of its own may take one over).
  ViewCommandHooks& v = viewCommandHooks;
  if (!v.videoSource0) v.videoSource0 = [this] { SelectDisplayInput(0); };
  if (!v.legend) v.legend = [this] { btnLegendClick(nullptr); };
  if (!v.positionDialog) v.positionDialog = [this] { btnPositionClick(nullptr); };
  if (!v.nextToolPage) v.nextToolPage = [this] { NextToolPage(); };
  if (!v.waypointDialog) v.waypointDialog = [this] { ToggleWaypointDialog(); };
  if (!v.keyZ) v.keyZ = [this] { EventMark('z'); };
}

// The tool pages' next page; from the sixth page (or beyond the last) back
// to the first.
void TForm1::NextToolPage() {
  if (!ToolDlg || ToolDlg->PageCount <= 0) return;
  const int next = ToolDlg->ActivePageIndex + 1;
  ToolDlg->ActivePageIndex = (next > kLastCycledToolPage || next >= ToolDlg->PageCount) ? 0 : next;
}

// The waypoint dialog shown or hidden while a route is in the route editor.
void TForm1::ToggleWaypointDialog() {
  if (!WpDlg || !ActiveRoute || ActiveRoute->count <= 0) return;
  WpDlg->Visible = !WpDlg->Visible;
}

// --- the bridge monitor's video input -------------------------------------------

void TForm1::SelectDisplayInput(int index) {
  if (index < 0 || index > 3) return;
  selectedAlternativeInput = index;
  // In standby without key panels the monitor stays on this station.
  if (!CompactKeyboardInUse && !CompactKeyboard2InUse && StandbyMode) return;
  const int input = Settings.other_video_source[index];
  if (!MonitorInputSwitching || input < 0 || Settings.ecdis_video_source < 0) return;
  alternativeInputSelected = true;
  AlternativeVideoInput = input;
  SendDisplayCommand(Settings.video_source_alt_protocol ? kAlternativeInputCodeAlt : kAlternativeInputCode);
}

void TForm1::RestoreOwnDisplayInput() {
  if (Settings.ecdis_video_source < 0) return;
  SendDisplayCommand(Settings.video_source_alt_protocol ? kOwnInputCodeAlt : kOwnInputCode);
  alternativeInputSelected = false;
}

bool TForm1::SendPanelSelection() {
  if (!alternativeInputSelected) return false;
  RestoreOwnDisplayInput();
  return true;
}

void TForm1::RadarBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button == mbRight && Settings.other_video_source[0] >= 0 && Settings.ecdis_video_source >= 0)
    SelectDisplayInput(0);
}

// The 10 s tick: the monitor's input may be switched while this computer
// has a network address of its own.
void TForm1::TickMonitorInputSwitching() {
  bool networked = false;
  for (const std::string& a : win::GetHostAddresses()) networked = networked || a != "127.0.0.1";
  MonitorInputSwitching = networked;
}

// --- edges and hints ------------------------------------------------------------

// The form's own area around the chart: the chart's pointer handling with
// the position taken into the chart box.
void TForm1::FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  const TPoint box = MapBox->ClientToScreen(TPoint(0, 0));
  const TPoint form = ClientToScreen(TPoint(0, 0));
  MapBoxMouseMove(Sender, Shift, X - (box.x - form.x), Y - (box.y - form.y));
}

void TForm1::ToolBar2MouseMove(TObject*, TShiftState, int X, int Y) {
  if (X > kRouteBarEdgeX || Y >= kRouteBarEdgeMaxY || !RouteBtn->Down) return;
  if (!ToolBar1->Visible && !ToolBar2->Visible) return;
  const bool routeBar = toolHooks.routeBarVisible && toolHooks.routeBarVisible();
  if (SymbBar->Visible || LineBar->Visible || routeBar) return;
  if (toolHooks.showRouteBar) toolHooks.showRouteBar(true);
  routeBarIdle = kEdgeRouteBarSeconds;  // opened by a touch: closes sooner
  ArrangePanels();
}

void TForm1::MainPanelMouseMove(TObject*, TShiftState, int X, int Y) {
  if (Shown(ToolDlg) || X < MainPanel->Width - 1) return;
  const int bottom = MiniPanel->Top + MiniPanel->Height;
  if (Y >= bottom || Y <= bottom - ToolDlg->Height) return;
  ToolBtn->Down = true;
  ToolBtn2->Down = true;
  ToolsExecute(ToolBtn);
}

void TForm1::PlaceHint(std::string& HintStr, bool&, THintInfo& HintInfo) {
  int textWidth = 0;
  if (HintInfo.HintPos.x <= MainPanel->Left) {
    TBitmap measure;
    measure.Canvas->Font->Assign(Screen->HintFont);
    textWidth = measure.Canvas->TextWidth(HintStr);
  }
  const HintPlace p = PlaceHintText(HintInfo.HintPos.x, HintInfo.HintMaxWidth, textWidth, MainPanel->Left,
                                    MainPanel->Width, Screen->Width);
  HintInfo.HintPos.x = p.x;
  HintInfo.HintMaxWidth = p.maxWidth;
}

// --- data panels, conning window, route tools -------------------------------------

// The down arrows open one large panel in place of its small one; any
// other large panel closes. The up arrows close it.
void TForm1::CloseLargeDataPanels() {
  DepthPanelX->Visible = false;
  if (WindPanelX) WindPanelX->Visible = false;
  driftPanelOpen = false;
}

void TForm1::btnDepthDnClick(TObject*) {
  CloseLargeDataPanels();
  UpdateDataPanels(1);
}

void TForm1::btnWindDnClick(TObject*) {
  windRedrawDue = true;
  CloseLargeDataPanels();
  UpdateDataPanels(2);
}

void TForm1::btnDriftDnClick(TObject*) {
  CloseLargeDataPanels();
  UpdateDataPanels(3);
}

void TForm1::btnDepthUpClick(TObject*) {
  CloseLargeDataPanels();
  UpdateDataPanels(0);
}

void TForm1::btnTRClick(TObject*) {
  windRedrawDue = true;
  if (btnTR) btnTR->Caption = btnTR->Caption.get() == "T" ? "R" : "T";
}

// Down shows the conning window; a release from the anchor watch view
// changes to the docking view, a release from the docking view closes it.
void TForm1::ConningBtnClick(TObject* Sender) {
  if (Sender == ConningBtn2) ConningBtn->Down = ConningBtn2->Down.get();
  ConningBtn2->Down = ConningBtn->Down.get();
  if (DockingForm) {
    if (ConningBtn->Down) {
      DockingForm->Show();
    } else if (!conningHooks.dockingView || conningHooks.dockingView()) {
      DockingForm->Hide();
    } else {
      if (conningHooks.setDockingView) conningHooks.setDockingView(true);
      ConningBtn->Down = true;
      ConningBtn2->Down = true;
    }
  }
  RequestChartRedraw(0);
}

void TForm1::ConningBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button == mbLeft || !DockingForm) return;
  const bool docking = !conningHooks.dockingView || conningHooks.dockingView();
  if (ConningBtn->Down) {
    if (docking) {
      if (conningHooks.setDockingView) conningHooks.setDockingView(false);
    } else {
      if (conningHooks.setDockingView) conningHooks.setDockingView(true);
      DockingForm->Hide();
      ConningBtn->Down = false;
      ConningBtn2->Down = false;
    }
  } else {
    if (conningHooks.setDockingView) conningHooks.setDockingView(false);
    DockingForm->Show();
    ConningBtn->Down = true;
    ConningBtn2->Down = true;
  }
  RequestChartRedraw(0);
}

void TForm1::RouteToolMouseDown(TObject* Sender, TMouseButton Button, bool selectTool) {
  const auto* b = dynamic_cast<const TSpeedButton*>(Sender);
  if (Button != mbRight || !b || !b->Down) return;
  bool& option = selectTool ? Settings.show_all_routes_select : Settings.show_all_routes_edit;
  option = !option;
  RequestChartRedraw(0);
}

// --- ETA and CPA panels, the waypoint check speed -----------------------------------

void TForm1::txEtaEtaClick(TObject* Sender) {
  if (BearingTools.fromPoint) return;
  txCpaCpaClick(Sender);
}

void TForm1::txCpaCpaClick(TObject*) {
  Settings.show_bearing_cpa = !Settings.show_bearing_cpa;
  TPanel* eta = readouts.EtaPanel;
  TPanel* cpa = readouts.CpaPanel;
  if (!eta || !cpa) return;
  const bool showCpa = Settings.show_bearing_cpa && !BearingTools.fromPoint;
  TPanel* front = showCpa ? cpa : eta;
  (showCpa ? eta : cpa)->Visible = false;
  front->Visible = true;
  front->BringToFront();
}

void TForm1::txWpEtaClick(TObject* Sender) {
  if (Sender) {
    etaTimeMode = (etaTimeMode + 1) % 3;
    if (Shown(EtaList)) EtaList->Update();
    if (Shown(pnChkWp) && updateWaypointCheckPanel) updateWaypointCheckPanel(-1);
  }
  if (txWpEta) txWpEta->Caption = EtaLabelText(etaTimeMode, static_cast<int8_t>(Settings.wp_t_eta));
}

void TForm1::btnWpEtaClick(TObject*) {
  if (!EtaList) return;
  if (EtaList->Visible)
    EtaList->Hide();
  else
    EtaList->Show();
}

// The speed the ETAs are worked with: the operator's click changes it (a
// call without a sender, the language switch or a settings load, only
// shows it); the ETA list follows.
void TForm1::btnWpSpdClick(TObject* Sender) {
  if (!btnWpSpd) return;
  if (Sender) Settings.wp_eta_curr = !Settings.wp_eta_curr;
  const bool actual = Settings.wp_eta_curr;
  const std::string& text = LngTexts[actual ? kEtaActualSpeedText : kEtaPlannedSpeedText];
  btnWpSpd->Caption = !text.empty() ? text : (actual ? "ETA actual speed" : "ETA planned speed");
  btnWpSpd->Down = actual;
  btnWpSpd->Color = actual ? clHighlight : clBtnFace;
  btnWpSpd->Font->Color = actual ? clHighlightText : clWindowText;
  if (Sender && Shown(EtaList)) EtaList->Update();
}

void TForm1::udChkWpChangingEx(TObject*, bool&, short NewValue, int) {
  if (updateWaypointCheckPanel) updateWaypointCheckPanel(NewValue);
  if (Shown(EtaList)) EtaList->Update();
}

// A typed speed in knots (either decimal mark) sets the up-down in tenths
// by the entries' rule (TForm1TypedEntries.cpp).
void TForm1::edChkWpKeyUp(TObject* Sender, WORD&, TShiftState) {
  checkSpeedKeyUpMs = util::GetTickCount64();  // the panel leaves the edit alone a moment
  TypedEntryKeyUp(Sender);
}

// --- help area and diagnostic panel ----------------------------------------------------

// A click on the alert box acknowledges as the acknowledge key does: the
// alert on top, one a click. When the box shows nothing that
// waits for an answer (an acknowledged alarm, "ALARMS" over acknowledged
// ones), it opens the alert list, or closes it, so that what stands can
// be reviewed.
void TForm1::NoticeClick(TObject*) {
  NoteOperatorActivity(0);
  const bool answered = AlertBoxShown.shownAcknowledged;
  const bool listWasShown = AlarmList && AlarmList->Visible;
  AcknowledgeAlarms(false, false, 0);
  if (answered && btnAlert->Enabled && AlarmList) {
    if (AlarmList->Visible != listWasShown) AlarmList->Visible = listWasShown;
    btnAlertClick(btnAlert);
    return;
  }
  btnAlert->Down = AlarmList && AlarmList->Visible;
}

// The alert list button shows the list, or hides it (with the
// anti-grounding alert dialog) when it is on the screen, whichever way
// the list came there; the button stays down while the list is shown.
void TForm1::btnAlertClick(TObject*) {
  NoteOperatorActivity(0);
  if (!AlarmList) return;
  if (AlarmList->Visible) {
    AlarmList->Hide();
    if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->Hide();
  } else {
    AlarmList->Show();
  }
  btnAlert->Down = AlarmList->Visible;
}

void TForm1::Panel1Click(TObject*) {
  for (TLabel* l : {Label18, Label21, Label31, Label8, Label10}) l->Caption = "";
  Memo1->Visible = !Memo1->Visible;
}

void TForm1::Memo1Click(TObject*) { Memo1->Lines->Clear(); }

// The memo's lines to "alog.txt" in the program folder, whole or not at all.
void TForm1::Button1Click(TObject*) {
  const std::string path = util::ProgramFolder() + "/alog.txt";
  const util::FileResult r = util::WriteFileAtomic(path, Memo1->Lines->Text.get());
  if (!r.ok()) util::OutputDebugString("<TForm1::Button1Click> " + path + " not written: " + r.message);
}

// --- the 1 s tick ---------------------------------------------------------------------

void TForm1::MiscSecondTick() {
  if (RedrawHold > 0) --RedrawHold;
  if (iOdometer1) iOdometer1->Value = Settings.distance_odometer;
}

}  // namespace kovren
