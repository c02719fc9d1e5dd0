// The keyboard, the mouse wheel and the application's message hook of the
// main window. The form previews every key: a key of the key table runs a
// chart or display command and becomes 0, so no control sees it; keys typed
// into the fields that take numbers pass untouched. The wheel moves the
// up-down of the focused setting field, or zooms the chart. A button press
// while the bridge monitor shows another station's picture only switches
// it back; Ctrl+PrintScreen saves a screenshot.
#include <array>
#include <chrono>

#include "alerts/forms/TAlarmDlg.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Process.h"
#include "platform/zeza/Geodesy.h"
#include "chartview/KernelAccess.h"
#include "routes/RouteMonitor.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "texts/forms/TDefaultsWin.h"
#include "sensors/SensorSupervision.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "tools/forms/TDockingForm.h"

namespace kovren {

using namespace vcl;

bool ScreenTestMode = false;
bool DeadReckoningActive = false;

namespace {

constexpr int kScreenshotHotKey = 0xB001;
constexpr int kTrackMarkSpacingMs = 60000;
constexpr float kMarkMinimumSog = 0.2f;
// The screen test: where each digit centres the main view, where the test
// starts and at what scale, and the display flags it switches on.
constexpr GeoPoint kScreenTestDigits[10] = {
    {-60642000, 179440151}, {-60642000, 180357000}, {-60265000, 180357000}, {-59870000, 180357000},
    {-60642000, 180044000}, {-60265000, 180044000}, {-59870000, 180044000}, {-60642000, 179739000},
    {-60265000, 179739000}, {-59870000, 179739000}};
constexpr GeoPoint kScreenTestStart{-60248650, 179440151};
constexpr double kScreenTestScale = 9000;
constexpr int kScreenTestFlags[] = {0, 2, 4, 7, 14};
constexpr const char* kWorldBase = "World";
constexpr const char* kChartletsBase = "ChartletsBase";
// Where Ctrl+D of the screen test puts the pointer in the default settings
// window.
constexpr int kDefaultsPointerX = 420;
constexpr int kDefaultsPointerY = 92;

// What a row of the key table leaves to the steps after it.
enum class KeyEnd {
  Done,       // the closing step (drop-downs, focus) and the key becomes 0
  Unchanged,  // return at once, the key goes on to the control
};

bool PositionSensorValid() {
  const int32_t* c = OwnShipState.sensorTimeouts;
  return c[kSensorPosition1] > 0 || c[kSensorPosition2] > 0;
}

uint8_t ShiftBits(TShiftState s) {
  uint8_t b = 0;
  if (s.Contains(ssShift)) b |= 1;
  if (s.Contains(ssAlt)) b |= 2;
  if (s.Contains(ssCtrl)) b |= 4;
  if (s.Contains(ssLeft)) b |= 8;
  if (s.Contains(ssRight)) b |= 16;
  if (s.Contains(ssMiddle)) b |= 32;
  return b;
}

TShiftState ShiftOfBits(uint8_t b) {
  TShiftState s;
  if (b & 1) s << ssShift;
  if (b & 2) s << ssAlt;
  if (b & 4) s << ssCtrl;
  return s;
}

bool AllModifiers(TShiftState s) { return s.Contains(ssShift) && s.Contains(ssAlt) && s.Contains(ssCtrl); }

// A twin pair of tool buttons toggled, and the command run with the top one.
void Toggle(TForm1& f, TToolButton* top, TToolButton* side, void (TForm1::*command)(TObject*)) {
  top->Down = !top->Down;
  side->Down = top->Down.get();
  (f.*command)(top);
}

void AutoOff(TForm1& f) {
  f.AutoBtn->Down = false;
  f.AutoBtn2->Down = false;
}

// The palette combo one step (towards night +1, towards day -1), its twin
// following and the scheme applied.
void StepPalette(TForm1& f, int step) {
  const int next = f.Daylight->ItemIndex + step;
  if (next < 0 || next > 2) return;
  f.Daylight->ItemIndex = next;
  f.Daylight2->ItemIndex = next;
  f.DaylightChange(nullptr);
}

struct KeyContext {
  WORD key;
  TShiftState shift;
  POINT centre;
  int stepX, stepY;
};

using KeyHandler = KeyEnd (*)(TForm1&, KeyContext&);

KeyEnd KeyEnter(TForm1& f, KeyContext& k) {
  f.HandleChartClick(nullptr, mbLeft, ShiftOfBits(f.lastShiftState), f.pointerX, f.pointerY);
  (void)k;
  return KeyEnd::Done;
}

KeyEnd KeyEscape(TForm1& f, KeyContext&) {
  if (f.pnF1Help) f.pnF1Help->Visible = false;
  if (ScreenTestMode) f.LeaveScreenTestMode();
  if (f.toolHooks.routeBarVisible && f.toolHooks.routeBarVisible()) f.RtOkExecute(nullptr);
  if (f.SymbBar->Visible) f.SyOkExecute(nullptr);
  if (f.LineBar->Visible) f.LiOkExecute(nullptr);
  AcknowledgeAlarms(true, false, 0);
  return KeyEnd::Done;
}

KeyEnd KeySpace(TForm1&, KeyContext&) {
  AcknowledgeAlarms(false, false, 0);
  return KeyEnd::Done;
}

bool Hook(const std::function<bool()>& h) { return h && h(); }

KeyEnd KeyPageUp(TForm1& f, KeyContext&) {
  if (Hook(f.keyHooks.logDatePickerDropped)) return KeyEnd::Unchanged;
  f.ZoomOutBtnMouseDown(nullptr, mbLeft, ShiftOfBits(f.lastShiftState), 0, 0);
  return KeyEnd::Done;
}

KeyEnd KeyPageDown(TForm1& f, KeyContext&) {
  if (Hook(f.keyHooks.logDatePickerDropped)) return KeyEnd::Unchanged;
  f.ZoomInBtnMouseDown(nullptr, mbLeft, ShiftOfBits(f.lastShiftState), 0, 0);
  return KeyEnd::Done;
}

KeyEnd KeyHome(TForm1& f, KeyContext&) {
  f.AutoBtn->Down = true;
  f.AutoBtn2->Down = true;
  return KeyEnd::Done;
}

KeyEnd KeyLeftRight(TForm1& f, KeyContext& k) {
  if (f.tbBoatOff->Focused() || f.tbBoatSens->Focused() || Hook(f.keyHooks.logDatePickerDropped) ||
      Hook(f.keyHooks.positionOffsetPanelShown))
    return KeyEnd::Unchanged;
  AutoOff(f);
  f.CentreMainViewAt(POINT{k.centre.x + (k.key == VK_LEFT ? -k.stepX : k.stepX), k.centre.y});
  return KeyEnd::Done;
}

// An open chooser takes the arrows. A chooser that only has the focus (it
// keeps it after a pick) does not: the arrows pan the chart, and a colour
// scheme or orientation never changes by a key meant for the chart.
KeyEnd KeyUpDown(TForm1& f, KeyContext& k) {
  for (TComboBox* c : f.arrowChoosers)
    if (c && c->DroppedDown) return KeyEnd::Unchanged;
  if (Hook(f.keyHooks.logDatePickerDropped) || (AlarmDlg && AlarmDlg->Visible)) return KeyEnd::Unchanged;
  AutoOff(f);
  f.CentreMainViewAt(POINT{k.centre.x, k.centre.y + (k.key == VK_UP ? -k.stepY : k.stepY)});
  return KeyEnd::Done;
}

KeyEnd KeyInsert(TForm1& f, KeyContext&) {
  f.btnPositionClick(nullptr);
  return KeyEnd::Done;
}

KeyEnd KeyStd(TForm1& f, KeyContext&) {
  f.StdBtn->Down = true;
  f.StdBtn2->Down = true;
  f.StdExecute(f.StdBtn);
  return KeyEnd::Done;
}

KeyEnd KeyDelete(TForm1& f, KeyContext& k) {
  f.AutoBtn->Down = true;
  f.AutoBtn2->Down = true;
  return KeyStd(f, k);
}

KeyEnd Key0(TForm1& f, KeyContext&) {
  Toggle(f, f.AisBtn, f.AisBtn2, &TForm1::AisExecute);
  return KeyEnd::Done;
}

// Keys 1 and 2 open a combo for the arrow keys that follow.
KeyEnd DropDown(TComboBox* top, TComboBox* side) {
  TComboBox* c = UseToolBar2 ? side : top;
  if (c->CanFocus()) c->SetFocus();
  c->DroppedDown = true;
  return KeyEnd::Unchanged;
}
KeyEnd Key1(TForm1& f, KeyContext&) { return DropDown(f.Daylight, f.Daylight2); }
KeyEnd Key2(TForm1& f, KeyContext&) { return DropDown(f.DispMode, f.DispMode2); }

KeyEnd Key4(TForm1& f, KeyContext& k) {
  if (ServiceMode && k.shift.Contains(ssShift)) {
    // The service test of the standard palette against the product's.
    if (MapManager* m = f.mapManager()) m->UseProductPalette(f.paletteTestActive);
    f.paletteTestActive = !f.paletteTestActive;
    f.LoadChartColours(f.Daylight->ItemIndex);
    return KeyEnd::Done;
  }
  f.UserBtn->Down = true;
  f.UserBtn2->Down = true;
  f.UserExecute(f.UserBtn);
  return KeyEnd::Done;
}

KeyEnd Key5(TForm1& f, KeyContext&) {
  Toggle(f, f.ConningBtn, f.ConningBtn2, &TForm1::ConningBtnClick);
  return KeyEnd::Done;
}

KeyEnd Key6(TForm1& f, KeyContext&) {
  if (f.WeatherBtn->Visible && f.WeatherBtn->Enabled) Toggle(f, f.WeatherBtn, f.WeatherBtn2, &TForm1::WeatherExecute);
  return KeyEnd::Done;
}

KeyEnd Key7(TForm1& f, KeyContext&) {
  if (f.RadarBtn->Visible && f.RadarBtn->Enabled) Toggle(f, f.RadarBtn, f.RadarBtn2, &TForm1::RadarExecute);
  return KeyEnd::Done;
}

KeyEnd Key8(TForm1& f, KeyContext&) {
  Toggle(f, f.BearingBtn, f.BearingBtn2, &TForm1::BearingExecute);
  return KeyEnd::Done;
}

KeyEnd Key9(TForm1& f, KeyContext&) {
  Toggle(f, f.Arpa1Btn, f.Arpa1Btn2, &TForm1::Arpa1Execute);
  return KeyEnd::Done;
}

// The band letters, by band: Global (W), World (A) .. Plan (G).
template <int band>
KeyEnd KeyBand(TForm1& f, KeyContext&) {
  static constexpr void (TForm1::*kBands[8])(TObject*) = {
      &TForm1::GlobalExecute,  &TForm1::WorldExecute,    &TForm1::OverviewExecute, &TForm1::CrossingExecute,
      &TForm1::CoastalExecute, &TForm1::ApproachExecute, &TForm1::HarbourExecute,  &TForm1::PlanExecute};
  (f.*kBands[band])(nullptr);
  return KeyEnd::Done;
}

KeyEnd KeyD(TForm1& f, KeyContext& k) {
  if (!k.shift.Contains(ssCtrl)) return KeyBand<4>(f, k);
  f.DefBtn->Down = true;
  f.DefBtn2->Down = true;
  f.DefBtnClick(f.DefBtn);
  return KeyEnd::Done;
}

// The heartbeat stop of the alarm-system test, taken outside service mode
// only; any other Q lets the heartbeat go again.
KeyEnd KeyQ(TForm1& f, KeyContext& k) {
  if (ServiceMode) return KeyEnd::Done;
  if (AllModifiers(k.shift)) {
    f.heartbeatStopped = true;
    MessageBox(0, "STOPPED !", "Heartbeat", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } else {
    f.heartbeatStopped = false;
  }
  return KeyEnd::Done;
}

KeyEnd KeyS(TForm1& f, KeyContext&) {
  f.ToggleDeadReckoning();
  return KeyEnd::Done;
}

KeyEnd KeyT(TForm1& f, KeyContext& k) {
  if (ScreenTestMode || AllModifiers(k.shift)) f.EnterScreenTestMode();
  return KeyEnd::Done;
}

KeyEnd KeyDay(TForm1& f, KeyContext&) {
  StepPalette(f, -1);
  return KeyEnd::Done;
}

KeyEnd KeyNight(TForm1& f, KeyContext&) {
  StepPalette(f, +1);
  return KeyEnd::Done;
}

KeyEnd KeyCentreLeft(TForm1& f, KeyContext& k) {
  f.HandleChartClick(nullptr, mbLeft, ShiftOfBits(f.lastShiftState), k.centre.x, k.centre.y);
  return KeyEnd::Done;
}

KeyEnd KeyCentreRight(TForm1& f, KeyContext& k) {
  f.HandleChartClick(nullptr, mbRight, ShiftOfBits(f.lastShiftState), k.centre.x, k.centre.y);
  return KeyEnd::Done;
}

KeyEnd KeyF1(TForm1& f, KeyContext&) {
  if (!f.pnF1Help) return KeyEnd::Done;
  f.pnF1Help->Visible = !f.pnF1Help->Visible;
  if (f.pnF1Help->Visible) f.pnF1Help->BringToFront();
  return KeyEnd::Done;
}

KeyEnd KeyF2(TForm1& f, KeyContext&) {
  Toggle(f, f.QueryBtn, f.QueryBtn2, &TForm1::QueryExecute);
  return KeyEnd::Done;
}

// The name-base application: to the front when it runs, else told to come
// up active and started in a process group of its own (its window title
// and command line are the deployment's [Options] name_base_title and
// name_base_command).
KeyEnd KeyF3(TForm1& f, KeyContext&) {
  if (!NameBaseLinked) return KeyEnd::Done;
  if (HWND w = win::FindWindow(nullptr, Settings.name_base_title.c_str())) {
    win::SetForegroundWindow(w);
    return KeyEnd::Done;
  }
  if (NameBaseLink.TPutActive) NameBaseLink.TPutActive(3);
  if (!Settings.name_base_command.empty()) {
    win::ProcessOptions options;
    options.newProcessGroup = true;
    // A start that fails is not reported: the operator sees no window.
    (void)win::Process::StartCommandLine(Settings.name_base_command, options);
  }
  return KeyEnd::Done;
}

KeyEnd KeyF4(TForm1& f, KeyContext&) {
  f.btnLegendClick(nullptr);
  return KeyEnd::Done;
}

KeyEnd KeyF5(TForm1& f, KeyContext&) {
  f.ToolBtn->Down = !f.ToolBtn->Down;
  f.ToolBtn2->Down = f.ToolBtn->Down.get();
  f.ToolBtnX->Down = f.ToolBtn->Down.get();
  f.ToolsExecute(f.ToolBtn);
  return KeyEnd::Done;
}

KeyEnd KeyF6(TForm1& f, KeyContext&) {
  if (f.toolHooks.routeBarVisible && f.toolHooks.routeBarVisible())
    f.RtOkExecute(nullptr);
  else
    Toggle(f, f.RouteBtn, f.RouteBtn2, &TForm1::RouteExecute);
  return KeyEnd::Done;
}

KeyEnd KeyF7(TForm1& f, KeyContext&) {
  if (f.SymbBar->Visible) {
    f.btnSyOk->Down = true;
    f.SyOkExecute(nullptr);
    f.SyOkExecute(nullptr);
  } else {
    if (f.keyHooks.editSymbol) f.keyHooks.editSymbol();
    f.btnSyDraw->Down = true;
    f.sy_drawExecute(nullptr);
  }
  return KeyEnd::Done;
}

KeyEnd KeyF8(TForm1& f, KeyContext&) {
  if (f.LineBar->Visible) {
    f.btnLiOk->Down = true;
    f.LiOkExecute(nullptr);
    f.LiOkExecute(nullptr);
  } else {
    if (f.keyHooks.editLine) f.keyHooks.editLine();
    f.btnLiDraw->Down = true;
    f.LiDrawExecute(nullptr);
  }
  return KeyEnd::Done;
}

// A mark on the past track, at most one a minute.
KeyEnd KeyF9(TForm1& f, KeyContext&) {
  const uint64_t now = util::GetTickCount64();
  if (f.lastTrackMarkMs != 0 && now - f.lastTrackMarkMs < kTrackMarkSpacingMs) return KeyEnd::Done;
  PastTrack.eventMark = true;
  f.lastTrackMarkMs = now;
  return KeyEnd::Done;
}

template <char mark>
KeyEnd KeyMark(TForm1& f, KeyContext&) {
  if (OwnShipState.ownSog >= kMarkMinimumSog) f.EventMark(mark);
  return KeyEnd::Done;
}

struct KeyRow {
  WORD key;
  KeyHandler handler;
};

// The key table. Rows with conditions on modifiers test them themselves.
constexpr KeyRow kKeyTable[] = {
    {VK_RETURN, KeyEnter},        {VK_ESCAPE, KeyEscape},      {VK_SPACE, KeySpace},
    {VK_PRIOR, KeyPageUp},        {VK_NEXT, KeyPageDown},      {VK_HOME, KeyHome},
    {VK_LEFT, KeyLeftRight},      {VK_RIGHT, KeyLeftRight},    {VK_UP, KeyUpDown},
    {VK_DOWN, KeyUpDown},         {VK_INSERT, KeyInsert},      {VK_DELETE, KeyDelete},
    {'0', Key0},                  {'1', Key1},                 {'2', Key2},
    {'3', KeyStd},                {'4', Key4},                 {'5', Key5},
    {'6', Key6},                  {'7', Key7},                 {'8', Key8},
    {'9', Key9},                  {'W', KeyBand<0>},           {'A', KeyBand<1>},
    {'B', KeyBand<2>},            {'C', KeyBand<3>},           {'D', KeyD},
    {'E', KeyBand<5>},            {'F', KeyBand<6>},           {'G', KeyBand<7>},
    {'Q', KeyQ},                  {'S', KeyS},                 {'T', KeyT},
    {VK_MULTIPLY, KeyDay},        {VK_DIVIDE, KeyNight},       {VK_ADD, KeyCentreLeft},
    {VK_SUBTRACT, KeyCentreRight}, {VK_F1, KeyF1},             {VK_F2, KeyF2},
    {VK_F3, KeyF3},               {VK_F4, KeyF4},              {VK_F5, KeyF5},
    {VK_F6, KeyF6},               {VK_F7, KeyF7},              {VK_F8, KeyF8},
    {VK_F9, KeyF9},               {VK_F10, KeyMark<'y'>},      {VK_F11, KeyMark<'z'>},
    {VK_F12, KeyMark<'{'>},
};

KeyHandler HandlerOf(WORD key) {
  for (const KeyRow& r : kKeyTable)
    if (r.key == key) return r.handler;
  return nullptr;
}

bool FocusedIn(const std::vector<TWinControl*>& fields) {
  for (TWinControl* c : fields)
    if (c && c->Focused()) return true;
  return false;
}

}  // namespace

void TForm1::SendKey(WORD key) { keybd_event(static_cast<BYTE>(key), 0, 0, 0); }

bool TForm1::CentreMainViewAt(POINT pixel) {
  MapView* view = mainView();
  if (!view || !view->CenterAtPoint(pixel)) return false;
  chartTimerSeconds = 0;
  return true;
}

void TForm1::ScrollChartBySteps(int dx, int dy) {
  const int w = MapPanel->Width, h = MapPanel->Height;
  CentreMainViewAt(POINT{w / 2 + dx * static_cast<int>(0.7 * w), h / 2 + dy * static_cast<int>(0.7 * h)});
}

void TForm1::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  NoteOperatorActivity(0);
  if (FocusedIn(keyPassFields)) return;
  if (!StartupComplete) return;
  if (alternativeInputSelected) {
    RestoreOwnDisplayInput();
    if (Key != '3' && Key != VK_DELETE && Key != VK_HOME) return;
  }
  if (BearingTools.crossPanelShown && ((Key >= '0' && Key <= '9') || Key == VK_BACK)) return;

  KeyContext k{Key, Shift, POINT{MapPanel->Width / 2, MapPanel->Height / 2},
               static_cast<int>(0.7 * MapPanel->Width), static_cast<int>(0.7 * MapPanel->Height)};
  lastShiftState = ShiftBits(Shift);

  if (ScreenTestMode) {
    if (Key >= 'A' && Key <= 'E') {
      DrawScreenTestPicture(Key, Shift);
      Key = 0;
      return;
    }
    if (Key != VK_CONTROL && pnScreenTest) pnScreenTest->Visible = false;
    if (Key >= '0' && Key <= '9') {
      if (MapView* view = mainView(); view && view->CenterAt(&kScreenTestDigits[Key - '0'])) chartTimerSeconds = 0;
      Key = 0;
      return;
    }
  }

  if (KeyHandler h = HandlerOf(Key); h && h(*this, k) == KeyEnd::Unchanged) return;

  for (TComboBox* c : arrowChoosers)
    if (c && c->DroppedDown) c->DroppedDown = false;
  const bool dialogShown = (QueryDlg && QueryDlg->Visible) || (AlarmDlg && AlarmDlg->Visible);
  if (Sender && (ToolBar1->Visible || ToolBar2->Visible) && !dialogShown && CanFocus()) SetFocus();
  Key = 0;
}

void TForm1::FormKeyPress(TObject*, char& Key) {
  if (FocusedIn(keyPassFields)) return;
  if (Key == '<') StepPalette(*this, +1);
  if (Key == '>') StepPalette(*this, -1);
}

void TForm1::FormMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint MousePos, bool& Handled) {
  Handled = true;
  const int d = WheelDelta > 0 ? 1 : -1;
  for (const WheelField& w : wheelFields) {
    if (!w.edit || !w.upDown || !w.edit->Focused()) continue;
    if (w.active && !w.active()) continue;
    w.upDown->ClickButton(d > 0 ? btNext : btPrev);
    return;
  }
  if (!Settings.wheel_zoom) return;
  wheelUsed = true;
  if (AutoBtn->Down) {
    if (d > 0)
      ZoomInBtnMouseDown(nullptr, mbLeft, TShiftState(), 0, 0);
    else
      ZoomOutBtnMouseDown(nullptr, mbLeft, TShiftState(), 0, 0);
    return;
  }
  MapView* view = mainView();
  if (!view) return;
  if (d < 0) {
    // Out one level only from a view at its level's own scale; a view
    // between levels first snaps back to its level.
    if (scaleLevel >= 0 && scaleLevel <= 18 && view->GetScale() == static_cast<double>(kScaleTable[scaleLevel]))
      ++scaleLevel;
  } else {
    if (scaleLevel < 1) return;
    --scaleLevel;
  }
  const TPoint client = MapBox->ScreenToClient(MousePos);
  const POINT p{client.x, client.y};
  view->BeginUpdate();
  SetChartScaleLevel(false);
  CentreMainViewAt(p);
  view->EndUpdate();
  scaleStatusDelay = 2;
}

void TForm1::ApplicationEvents1Message(MSG& Msg, bool& Handled) {
  const UINT m = Msg.message;
  if (alternativeInputSelected && (m == WM_LBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_RBUTTONDOWN)) {
    RestoreOwnDisplayInput();
    Handled = true;
    return;
  }
  if (m == WM_HOTKEY && Msg.wParam == kScreenshotHotKey) {
    if (keyHooks.saveScreenshot) keyHooks.saveScreenshot();
    if (keyHooks.screenshotWindowRefresh) keyHooks.screenshotWindowRefresh();
    Handled = true;
  }
}

// --- dead reckoning -----------------------------------------------------------------

void TForm1::ToggleDeadReckoning() {
  if (DeadReckoningActive) {
    DeadReckoningActive = false;
    positionKnown = false;
    RouteMon.positionEstablished = false;
    viewsAtFirstFix = false;
    PositionSources[0].fixQuality = 0;
    PositionSources[1].fixQuality = 0;
    OwnShipState.ownFixQuality = 0;
    ownShipCadence_.Reset();
    if (pnDR) pnDR->Visible = false;
    if (MapView* v = mainView()) v->ClearOwnShip();
    if (MapView* v = overview()) v->ClearOwnShip();
    overlayRefresh = true;
    return;
  }
  if (PositionSensorValid()) return;
  MapView* view = mainView();
  if (!view) return;
  int32_t longitude = 0, latitude = 0;
  view->GetView(nullptr, &longitude, &latitude, nullptr, nullptr);
  SetOwnPosition(GeoPoint{longitude, latitude}, -1);
  DeadReckoningActive = true;
  ShowDeadReckoningPanel();
  ComputeSensorOffsets(radar1Reference ? 1 : 2);
  RequestChartRedraw(0);
}

// --- screen test mode ---------------------------------------------------------------

// The tool bar of the layout in use and the data panel, by their hide
// check boxes.
void TForm1::ShowScreenFrame(bool show) {
  TCheckBox* hideBar = UseToolBar2 ? ckHide2 : ckHide;
  TToolBar* bar = UseToolBar2 ? ToolBar2 : ToolBar1;
  hideBar->Checked = !show;
  bar->Visible = show;
  ckHideX->Checked = !show;
  MainPanel->Visible = show;
}

void TForm1::EnterScreenTestMode() {
  if (!ScreenTestMode) {
    ScreenTestMode = true;
    AutoOff(*this);
    pnScreenTest->SetBounds(0, 0, ClientWidth, ClientHeight);
    pbScreenTest->Cursor = crNone;
    if (MapManager* m = mapManager()) {
      if (SdkLevel() > 0) m->AddBase(kChartletsBase);
      worldBaseRemoved = m->RemoveBase(kWorldBase) != 0;
    }
  }
  ShowScreenFrame(false);
  if (MapView* view = mainView()) {
    view->BeginUpdate();
    const bool moved = view->CenterAt(&kScreenTestStart) && view->SetScale(kScreenTestScale, 0);
    view->EndUpdate();
    if (moved) chartTimerSeconds = 0;
  }
  for (int flag : kScreenTestFlags) Settings.show[1][flag] = 1;
  rbFull1Click(nullptr);
  btnS52Click(nullptr);
}

void TForm1::LeaveScreenTestMode() {
  ScreenTestMode = false;
  ShowScreenFrame(true);
  pnScreenTest->Visible = false;
  if (MapManager* m = mapManager()) {
    if (worldBaseRemoved) m->AddBase(kWorldBase);
    worldBaseRemoved = false;
    if (SdkLevel() > 0) m->RemoveBase(kChartletsBase);
  }
  RequestChartRedraw(0);
}

void TForm1::DrawScreenTestPicture(WORD key, TShiftState shift) {
  if (key == 'D' && shift.Contains(ssCtrl)) {
    DefBtnClick(nullptr);
    if (keyHooks.defaultSettings) keyHooks.defaultSettings();
    return;
  }
  pnScreenTest->Visible = true;
  pnScreenTest->BringToFront();
  TCanvas* c = pbScreenTest->Canvas;
  c->Pen->Color = clBlack;
  c->Brush->Color = clBlack;
  c->Brush->Style = bsSolid;
  const int w = pbScreenTest->Width, h = pbScreenTest->Height;
  c->FillRect(TRect(0, 0, w, h));
  const ColourValue colours[5] = {0, CurrentColourScheme.chart.CHRED, CurrentColourScheme.chart.CHGRN,
                                  CurrentColourScheme.chart.CHYLW, CurrentColourScheme.chart.CHWHT};
  const TColor square = static_cast<TColor>(colours[key - 'A']);
  c->Pen->Color = square;
  c->Brush->Color = square;
  c->Rectangle(w / 2 - 300, h / 2 - 300, w / 2 + 300, h / 2 + 300);
  c->Brush->Style = bsClear;
}

// --- construction -------------------------------------------------------------------

void TForm1::InstallKeyHandlers() {
  OnKeyDown = Bind(this, &TForm1::FormKeyDown);
  OnKeyPress = Bind(this, &TForm1::FormKeyPress);
  OnMouseWheel = Bind(this, &TForm1::FormMouseWheel);
  auto* events = new TApplicationEvents(this);
  events->OnMessage = [this](MSG& m, bool& handled) { ApplicationEvents1Message(m, handled); };
  hotKeyRegistered_ = RegisterHotKey(0, kScreenshotHotKey, MOD_CONTROL, VK_SNAPSHOT) != 0;

  pnF1Help = new TPanel(this);
  pnF1Help->Parent = MapPanel;
  pnF1Help->SetBounds(20, 20, 360, 300);
  pnF1Help->Visible = false;
  auto* help = new TLabel(this);
  help->Parent = pnF1Help;
  help->SetBounds(8, 8, 340, 280);
  help->WordWrap = true;
  help->Caption =
      "W A B C D E F G  scale bands\nPgUp / PgDn  zoom out / in\nArrows  move the chart\n"
      "Del / 3  standard display   4  user display\n0 AIS  8 bearing  9 ARPA\nF2 query  F5 tools  F6 route\n"
      "F7 symbols  F8 lines  F9 track mark\nF10 event  F11 position  F12 MOB\nEsc / Space  acknowledge";

  pnScreenTest = new TPanel(this);
  pnScreenTest->Parent = this;
  pnScreenTest->Visible = false;
  pnScreenTest->Color = clBlack;
  pbScreenTest = new TPaintBox(this);
  pbScreenTest->Parent = pnScreenTest;
  pbScreenTest->Align = alClient;

  arrowChoosers = {Daylight, Daylight2, DispMode, DispMode2, cbFwd, cbBoatVector, cbSector};
  // The typed-number fields that exist, and the chart page's date pickers
  // (a date typed there is no chart command); other panels add theirs.
  keyPassFields = {mePosOffsN,       mePosOffsE,      edDRcrs,          edDRspd,           edCross,
                   edDraught,        edWheelover,     edChkWp,          readouts.edEBL,    readouts.edVRM,
                   edSafetyContour,  edSafetyDepth,   edCSShallowCont,  edCSDeepCont,      dtpCSDateDepStart,
                   dtpCSDateDepStop, dtpCSUpdateStart, dtpCSUpdateStop};
  // What the keys reach in the windows and panels made elsewhere.
  keyHooks.logDatePickerDropped = [this] { return dtLogDate && dtLogDate->DroppedDown; };
  keyHooks.positionOffsetPanelShown = [this] { return OffsetPanel && OffsetPanel->Visible; };
  keyHooks.editSymbol = [] {
    if (SymbDlg) SymbDlg->btnEditSymbClick(SymbDlg->btnEditSymb);
  };
  keyHooks.editLine = [] {
    if (SymbDlg) SymbDlg->btnEditLineClick(SymbDlg->btnEditLine);
  };
  // The pointer onto the default settings window's first choice.
  keyHooks.defaultSettings = [] {
    if (DefaultsWin && DefaultsWin->Visible)
      SetCursorPos(DefaultsWin->Left + kDefaultsPointerX, DefaultsWin->Top + kDefaultsPointerY);
  };
  keyHooks.toggleAisTargetList = [] {
    if (!AisListDlg) return;
    if (AisListDlg->Visible)
      AisListDlg->Hide();
    else
      AisListDlg->Show();
  };
  // The wheel's fields in their order; the wheel-over field not with the
  // track-control autopilot of type 2; the chart-settings contours last.
  wheelFields = {{edDraught, udDraught, nullptr},
                 {edSafetyContour, udSafetyContour, nullptr},
                 {edSafetyDepth, udSafetyDepth, nullptr},
                 {edTimeZone, udTimeZone, nullptr},
                 {edWheelover, udWheelover, [] { return Settings.tc_ap_type != 2; }},
                 {edXfact, udXfact, nullptr},
                 {edCSShallowCont, udCSShallowCont, nullptr},
                 {edCSDeepCont, udCSDeepCont, nullptr}};
}

}  // namespace kovren
