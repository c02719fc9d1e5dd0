// The operator panels, polled by the 20 ms tick on the main thread: the
// control panel's commands and knob turns, the two key panels' key words,
// the repeat window and multi-tap letters of the numeric key block, and
// (200 ms) the key panels' lamps.
#include <cstdio>

#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmDlg.h"
#include "links/forms/TCRoutesDlg.h"
#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OperatorPanel.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TWpDlg.h"
#include "sensors/DisplayControl.h"
#include "sensors/SensorSupervision.h"
#include "shell/DisplayState.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/PanelEntryState.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "targets/RadarManager3.h"
#include "targets/forms/TAisDbDlg.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kBrillianceTop = 10;
constexpr int kTransparencyTop = 6;
constexpr int32_t kAckScrollHoldTicks = 10;  // ticks of the 100 ms timer
constexpr int kMaxPanelReadsPerTick = 256;

bool PanelPositionSensorValid() {
  const int32_t* c = OwnShipState.sensorTimeouts;
  return c[kSensorPosition1] > 0 || c[kSensorPosition2] > 0;
}

// The plain chart cross-hair among the program's cursors.
bool PlainChartCursor(TCursor c) { return c == 9 || c == 11 || c == 12 || c == 13; }

// A twin pair of tool buttons set (the command run with the top one when
// given), or only shown down.
void SetTwins(TForm1& f, TToolButton* top, TToolButton* side, bool down,
              void (TForm1::*command)(TObject*) = nullptr) {
  top->Down = down;
  side->Down = down;
  if (command) (f.*command)(top);
}

// The presentation key: Std shown -> User, else Std.
void TogglePresentation(TForm1& f) {
  if (f.StdBtn->Down)
    SetTwins(f, f.UserBtn, f.UserBtn2, true, &TForm1::UserExecute);
  else
    SetTwins(f, f.StdBtn, f.StdBtn2, true, &TForm1::StdExecute);
}

void CapsLockToggle() {
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
}

// The marker index (0 EBL1, 1 EBL2, 2 VRM1, 3 VRM2) a knob of that kind
// acts on: the first shown with its lamp on; -1 none.
int LitMarker(bool vrm) {
  const BearingTools_typ& t = BearingTools;
  for (int n = 0; n < 2; ++n) {
    const bool shown = vrm ? t.vrmShown[n] : t.eblShown[n];
    if (shown && t.markerLamp[(vrm ? 2 : 0) + n]) return (vrm ? 2 : 0) + n;
  }
  return -1;
}

// The scroll pad's button of a control-panel command (18..21, 23..26).
void (TForm1::*ScrollButtonOf(int code))(TObject*) {
  switch (code) {
    case 18: return &TForm1::btnScrollNWClick;
    case 19: return &TForm1::btnScrollNClick;
    case 20: return &TForm1::btnScrollNEClick;
    case 21: return &TForm1::btnScrollWClick;
    case 23: return &TForm1::btnScrollEClick;
    case 24: return &TForm1::btnScrollSWClick;
    case 25: return &TForm1::btnScrollSClick;
    case 26: return &TForm1::btnScrollSEClick;
    default: return nullptr;
  }
}

}  // namespace

// --- the ticks ----------------------------------------------------------------------

// Every waiting command and key is taken in one tick; a driver that never
// runs dry is cut off after kMaxPanelReadsPerTick reads, so that the main
// thread goes on.
void TForm1::iThreadTimers1Timer1(TObject*) {
  if (KeyboardPanelInUse)
    for (int n = 0; n < kMaxPanelReadsPerTick && PollControlPanel(); ++n) {
    }
  PanelTapTick();
  for (int panel : {1, 2}) {
    if (!(panel == 1 ? CompactKeyboardInUse : CompactKeyboard2InUse)) continue;
    for (int n = 0; n < kMaxPanelReadsPerTick && HandlePanelKeys(panel); ++n) {
    }
  }
}

int32_t TForm1::PanelLampWord() {
  int32_t w = 0;
  if (readouts.eventMarkMode) w |= 0x1;
  if (CurrentColourMode == 0) w |= 0x2;
  if (StdBtn->Down) w |= 0x8;
  if (DbObj && DbObj->Visible) w |= 0x10;
  if (QueryBtn->Down) w |= 0x40;
  // A field the panel keys can type into has the focus.
  const bool textFocus = (PositionDlg && (PositionDlg->edLat->Focused() || PositionDlg->edLon->Focused())) ||
                         (WpDlg && WpDlg->Grid->Focused()) || (DlgFileEdit && DlgFileEdit->Memo &&
                                                                DlgFileEdit->Memo->Focused()) ||
                         (AisDbDlg && (AisDbDlg->edMmsi->Focused() || AisDbDlg->edImo->Focused()));
  if (textFocus) w |= 0x80;
  if (AisBtn->Down || Arpa1Btn->Down || Arpa2Btn->Down) w |= 0x100;
  if (BearingBtn->Down) w |= 0x400;
  // The alarm lamps follow the alert box as last shown: its state 3 (an
  // alarm on top while an alarm is neither acknowledged nor silenced)
  // lights the one lamp alone, other active alarms the other.
  if (AlertBoxShown.state == 3)
    w |= 0x40000;
  else if (AlertCounters.alarms > 0)
    w |= 0x200000;
  return w;
}

void TForm1::iTimers1Timer2(TObject*) {
  if (!MainLoopReady) return;
  const bool use[2] = {CompactKeyboardInUse && !panelLampHold[0], CompactKeyboard2InUse && !panelLampHold[1]};
  if (use[0] || use[1]) {
    const int32_t word = PanelLampWord();
    for (int p = 0; p < 2; ++p) {
      auto put = p == 0 ? PanelDriver.TKKBPutLedCmd : PanelDriver.TKKB2PutLedCmd;
      if (!use[p] || !put || word == panelLampsSent[static_cast<size_t>(p)]) continue;
      panelLampsSent[static_cast<size_t>(p)] = word;
      put(word);
    }
  }
  depthSampleSum += OwnShipState.depthValid > 0 ? OwnShipState.depthBelowSurface : 0.0f;
  ++depthSampleCount;
}

// --- the control panel --------------------------------------------------------------

bool TForm1::PollControlPanel() {
  if (!PanelDriver.TFKBGetCmd) return false;
  const uint32_t word = PanelDriver.TFKBGetCmd();
  if (word == 0) return false;
  const PanelCommandWord c = SplitPanelCommand(word);
  NoteOperatorActivity(0);
  const int v = c.detents();
  switch (c.code) {
    case kKnobEbl: TurnEblKnob(v); break;
    case kKnobBrilliance1:
    case kKnobBrilliance2: {
      if (!pnBrill->Visible) DaylightDropDown(nullptr);
      const int position = static_cast<int>(sBrillVal->Position);
      int next = position;
      if (v > 0 && position < kBrillianceTop) next = position + 1;
      if (v < 0 && position > 0) next = position - 1;
      if (next != position) {
        sBrillVal->Position = next;
        SendDisplayCommand(5);
      }
      break;
    }
    case kKnobDimmer:
      if (!KeyboardPanelInUse) break;
      PanelDimmerLevel = DimmerAfterKnob(PanelDimmerLevel, v);
      PanelPutString(util::Format("A01,%03d", PanelDimmerLevel));
      break;
    case kKnobRadarTransparency: {
      if (!pnRadar || !pnRadar->Visible || !slRadarTrans) break;
      int position = slRadarTrans->Position;
      if (v > 0 && position < kTransparencyTop) ++position;
      if (v < 0 && position > 0) --position;
      slRadarTrans->Position = position;
      const bool high = slRadarHiLi && slRadarHiLi->Position == 2;
      Settings.radar_transp = position + (high ? 4 : 6);
      const float transparency = static_cast<float>(Settings.radar_transp) * (high ? 0.1f : 0.05f);
      if (RadarManager) RadarManager->SetTransparency(transparency);
      break;
    }
    case kKnobVrm: TurnVrmKnob(v); break;
    default: HandlePanelCommand(c.code, c.value); break;
  }
  return true;
}

void TForm1::TurnEblKnob(int detents) {
  const int m = LitMarker(false);
  if (m < 0) return;
  float& bearing = BearingTools.eblBearing[m];
  bearing = EblAfterKnob(bearing, detents);
  BearingTools.markerText[m] = util::Format("%.1f", bearing);
  DrawOverlays(true);
}

void TForm1::TurnVrmKnob(int detents) {
  const int m = LitMarker(true);
  if (m < 0) return;
  const int n = m - 2;
  float& range = BearingTools.vrmRange[n];
  range = VrmAfterKnob(range, detents, pixelsPerMile);
  bool km = false;
  const bool metric = FormatDistance(BearingTools.vrmMetric[n], km, range);
  BearingTools.markerText[m] = SharedTextBuffer;
  const char* unit = !metric ? "NM" : (km ? "km" : "m");
  if (BearingTools.vrmUnit[n] != unit) BearingTools.vrmUnit[n] = unit;
  DrawOverlays(true);
}

// A repeat of the last command within its window is a bouncing or held key.
bool TForm1::PanelAcceptsKeyCommand(int code) {
  if (code == PanelLastCommand && PanelTapWindowTicks > 0) return false;
  if (alternativeInputSelected) {
    RestoreOwnDisplayInput();
    if (code == 15 && !StdBtn->Down) {
      SetTwins(*this, StdBtn, StdBtn2, true, &TForm1::StdExecute);
    }
    if (code == 28 && PanelPositionSensorValid()) {
      SetTwins(*this, AutoBtn, AutoBtn2, true);
    }
    return false;
  }
  if (code != PanelLastCommand) PanelTapCount = 0;
  PanelLastCommand = code;
  PanelTapWindowTicks = kPanelTapWindowTicks;
  if (PanelEntryMode < 2) {
    PanelTapCount = 0;
  } else if (PanelTapCount >= PanelTapStates(code)) {
    SendKey(VK_BACK);
    // The route generator's name field reacts to the release.
    if (CRoutesDlg && CRoutesDlg->Visible) keybd_event(VK_BACK, 0, KEYEVENTF_KEYUP, 0);
    PanelTapCount = 0;
  }
  return true;
}

void TForm1::PanelTypeKey(int code) {
  const std::optional<PanelKeyBases> bases = PanelKeyBasesOf(code);
  if (!bases) return;
  if (PanelTapCount > 0 && PanelEntryMode != 3) SendKey(VK_BACK);
  const int index = PanelKeypadIndex(*bases, PanelEntryMode, PanelTapCount);
  if (index >= 0) SendKey(static_cast<WORD>(kPanelKeypadLetters[index]));
}

void TForm1::HandlePanelCommand(int code, int value) {
  if (code < kFirstPanelCommand || code > kLastPanelCommand) {
    util::OutputDebugString(
        util::Format("<HandlePanelCommand> unknown panel command %d (value %d) ignored", code, value));
    return;
  }
  if (!PanelAcceptsKeyCommand(code)) return;
  const bool scrollPad = pnScroll && pnScroll->Visible;
  auto scrollKey = ScrollButtonOf(code);
  if (scrollKey && scrollPad) {
    (this->*scrollKey)(nullptr);
    return;
  }
  if (PanelEntryMode >= 1 && ((code >= 18 && code <= 26) || code == 28)) {
    PanelTypeKey(code);
    return;
  }
  if (PanelEntryMode >= 1 && code == 27) {
    SendKey(VK_BACK);
    return;
  }
  switch (code) {
    case 10: PanelMarkerOff(false); break;
    case 30: PanelMarkerOff(true); break;
    case 11: PanelMarkerOn(false); break;
    case 31: PanelMarkerOn(true); break;
    case 12:
    case 13:
      if (APForm && APForm->Visible) {
        if (keyHooks.autopilotHeadingStep) keyHooks.autopilotHeadingStep(code == 12 ? -1 : 1);
      } else {
        ExecuteViewCommand(code == 12 ? f1Function : f2Function);
      }
      break;
    case 14: AcknowledgeAlarms(false, false, 0); break;
    case 15: TogglePresentation(*this); break;
    case 17:
      RadarBtn->Down = !RadarBtn->Down;
      RadarBtn2->Down = RadarBtn->Down.get();
      RadarExecute(RadarBtn);
      break;
    case 18: SendKey(SymbBar->Visible || LineBar->Visible ? VK_F8 : VK_F7); break;
    case 19: PanelDayNightStep(); break;
    case 20:
      DispMode->ItemIndex = (DispMode->ItemIndex + 1) % 4;
      DispModeChange(DispMode);
      break;
    case 21: PanelMarkerOffset(); break;
    case 22:
      if (scrollPad) {
        pnScroll->Visible = false;
      } else if (pnScroll) {
        pnScroll->Visible = true;
        pnScroll->BringToFront();
        SetTwins(*this, AutoBtn, AutoBtn2, false);
        if (btnScrollOff) {
          const TPoint p = pnScroll->ClientToScreen(TPoint(btnScrollOff->Left + 20, btnScrollOff->Top + 20));
          SetCursorPos(p.x, p.y);
        }
      }
      break;
    case 23: SendKey(VK_F9); break;
    case 24:
      // With the route bar open: the leg table of a finished route, else
      // the route being drawn or edited is finished.
      if (toolHooks.routeBarVisible && toolHooks.routeBarVisible()) {
        if (ActiveRoute && ActiveRoute->state == 1)
          RtCalcExecute(nullptr);
        else
          RtOkExecute(nullptr);
      } else {
        RouteBtn->Down = !RouteBtn->Down;
        RouteBtn2->Down = RouteBtn->Down.get();
        RouteExecute(RouteBtn);
      }
      break;
    case 25:
      ConningBtn->Down = !ConningBtn->Down;
      ConningBtn2->Down = ConningBtn->Down.get();
      ConningBtnClick(ConningBtn);
      break;
    case 26:
      if (PlainChartCursor(MapBox->Cursor)) SendKey(VK_RETURN);
      break;
    case 27:
      if (btnNmeaData) btnNmeaData->Down = !btnNmeaData->Down;
      btnNmeaDataClick(btnNmeaData);
      break;
    case 28:
      if (PanelPositionSensorValid()) {
        SetTwins(*this, AutoBtn, AutoBtn2, true);
      }
      break;
    case 29: PanelEnterKey(); break;
    case 32:
      ToolBtn->Down = !ToolBtn->Down;
      ToolBtn2->Down = ToolBtn->Down.get();
      ToolBtnX->Down = ToolBtn->Down.get();
      ToolsExecute(ToolBtn);
      break;
    case 33: SendKey(VK_F10); break;
    case 34: SendKey(VK_F12); break;
    case 35: PanelZoom(false); break;
    case 36: PanelZoom(true); break;
    case 37: PanelTargetsKey(); break;
    default: break;
  }
}

// EBL or VRM off: the lit marker's panel goes, the other of its kind takes
// the lamp, else the selection falls to the other kind's lit marker.
void TForm1::PanelMarkerOff(bool vrm) {
  BearingTools_typ& t = BearingTools;
  bool* shown = vrm ? t.vrmShown : t.eblShown;
  const int base = vrm ? 2 : 0, other = vrm ? 0 : 2;
  bool done = false;
  for (int n = 0; n < 2 && !done; ++n) {
    if (!t.markerLamp[base + n]) continue;
    shown[n] = false;
    t.markerLamp[base + n] = false;
    const int rest = 1 - n;
    if (shown[rest]) {
      t.markerLamp[base + rest] = true;
      t.selectedMarker = base + rest + 1;
    }
    done = true;
  }
  if (!done) {
    t.selectedMarker = 0;
    for (int n = 0; n < 2; ++n)
      if (t.markerLamp[other + n]) t.selectedMarker = other + n + 1;
  }
  ArrangePanels();
  DrawOverlays(true);
}

// EBL or VRM on: the first hidden marker of the kind shows at 0, else the
// lamp moves between the two.
void TForm1::PanelMarkerOn(bool vrm) {
  BearingTools_typ& t = BearingTools;
  bool* shown = vrm ? t.vrmShown : t.eblShown;
  bool* floats = vrm ? t.vrmFloats : t.eblFloats;
  const int base = vrm ? 2 : 0;
  auto showAtZero = [&](int n) {
    shown[n] = true;
    if (vrm)
      t.vrmRange[n] = 0;
    else
      t.eblBearing[n] = 0;
    t.markerText[base + n] = "0.0";
    floats[n] = false;
  };
  if (!shown[0]) {
    showAtZero(0);
    t.markerLamp[base] = true;
  } else if (!shown[1]) {
    showAtZero(1);
    t.markerLamp[base] = false;
  } else {
    t.markerLamp[base] = !t.markerLamp[base];
  }
  t.markerLamp[base + 1] = !t.markerLamp[base];
  t.selectedMarker = base + (t.markerLamp[base] ? 1 : 2);
  ArrangePanels();
  DrawOverlays(true);
}

// The selected marker's origin fixed at the cursor or back on own ship;
// with no marker selected the chart centres on the cursor.
void TForm1::PanelMarkerOffset() {
  BearingTools_typ& t = BearingTools;
  const int m = t.selectedMarker - 1;
  if (m >= 0 && m < 4) {
    const int n = m % 2;
    bool& floats = m < 2 ? t.eblFloats[n] : t.vrmFloats[n];
    floats = !floats;
    if (floats) {
      GeoPoint& origin = m < 2 ? t.eblOriginGeo[n] : t.vrmOrigin[n];
      POINT& pixel = m < 2 ? t.eblOrigin[n] : t.vrmOriginPixel[n];
      origin = t.cursorGeo;
      if (MapView* v = mainView()) GeoToScreen(v, origin, &pixel);
    }
    DrawOverlays(true);
    return;
  }
  if (AutoBtn->Down) {
    SetTwins(*this, AutoBtn, AutoBtn2, false);
  }
  CentreMainViewAt(POINT{pointerX, pointerY});
  // The pointer follows the point to the centre when the chart shows it
  // there.
  centreCursorRequest = true;
}

// Day, dusk, night and round again; the product palette comes back from a
// service test of the standard one.
void TForm1::PanelDayNightStep() {
  Daylight->ItemIndex = (Daylight->ItemIndex + 1) % 3;
  Daylight2->ItemIndex = Daylight->ItemIndex.get();
  DaylightChange(nullptr);
}

// The panel's enter key: the next field of the window that takes typed
// input (the longitude of the position dialog is entered first), the
// letter case in a text field, else a query at the cursor.
void TForm1::PanelEnterKey() {
  if (PositionDlg && PositionDlg->Visible) {
    if (PositionDlg->edLon && PositionDlg->edLon->Focused()) SendKey(VK_RETURN);
    SendKey(VK_TAB);
    return;
  }
  if ((MarCalc && MarCalc->Visible) || (OffsetPanel && OffsetPanel->Visible) || (pnDR && pnDR->Visible)) {
    SendKey(VK_TAB);
    return;
  }
  if (QueryBtn->Down) {
    const bool textFocused = QueryDlg && QueryDlg->Visible &&
                             ((QueryDlg->Text && QueryDlg->Text->Focused()) ||
                              (QueryDlg->ObjInfo && QueryDlg->ObjInfo->Focused()));
    if (textFocused) {
      CapsLockToggle();
    } else {
      QueryBtn->Down = false;
      QueryBtn2->Down = false;
      QueryExecute(QueryBtn);
    }
    return;
  }
  const bool routeNameFocused =
      CRoutesDlg && CRoutesDlg->Visible && CRoutesDlg->EditRouteName && CRoutesDlg->EditRouteName->Focused();
  if (routeNameFocused || (WpDlg && WpDlg->Visible && WpDlg->Grid->Col == 12)) {
    CapsLockToggle();
    return;
  }
  if (PanelEntryMode == 0 && PlainChartCursor(MapBox->Cursor)) {
    QueryBtn->Down = true;
    QueryBtn2->Down = true;
    QueryExecute(QueryBtn);
    TShiftState shift;
    if (lastShiftState & 1) shift << ssShift;
    if (lastShiftState & 2) shift << ssAlt;
    if (lastShiftState & 4) shift << ssCtrl;
    HandleChartClick(nullptr, mbLeft, shift, pointerX, pointerY);
  }
}

// Targets: only ARPA shown -> AIS on; only AIS -> ARPA on; else both
// toggled together.
void TForm1::PanelTargetsKey() {
  const bool ais = AisBtn->Down, arpa = Arpa1Btn->Down;
  if (arpa && !ais) {
    SetTwins(*this, AisBtn, AisBtn2, true, &TForm1::AisExecute);
  } else if (ais && !arpa) {
    SetTwins(*this, Arpa1Btn, Arpa1Btn2, true, &TForm1::Arpa1Execute);
  } else {
    SetTwins(*this, Arpa1Btn, Arpa1Btn2, !arpa, &TForm1::Arpa1Execute);
    SetTwins(*this, AisBtn, AisBtn2, !ais, &TForm1::AisExecute);
  }
}

// One scale level out (towards 20) or in (towards 0), at the chart centre.
void TForm1::PanelZoom(bool in) {
  MapView* view = mainView();
  if (!view) return;
  if (in ? scaleLevel <= 0 : scaleLevel >= kScaleLevelCount - 1) return;
  const POINT centre{MapPanel->Width / 2, MapPanel->Height / 2};
  view->BeginUpdate();
  if (in) {
    --scaleLevel;
    SetChartScaleLevel(false);
    CentreMainViewAt(centre);
  } else {
    CentreMainViewAt(centre);
    ++scaleLevel;
    SetChartScaleLevel(false);
  }
  view->EndUpdate();
  scaleStatusDelay = 2;
}

// --- the key panels -----------------------------------------------------------------

bool TForm1::HandlePanelKeys(int panel) {
  const bool inUse = panel == 1 ? CompactKeyboardInUse : CompactKeyboard2InUse;
  auto getStat = panel == 1 ? PanelDriver.TKKBGetStat : PanelDriver.TKKB2GetStat;
  auto getKey = panel == 1 ? PanelDriver.TKKBGetKB : PanelDriver.TKKB2GetKB;
  if (!inUse || !getStat || !getKey || (panel != 1 && panel != 2)) return false;
  const uint32_t status = getStat();
  panelLampHold[static_cast<size_t>(panel - 1)] = (status & 0x400) != 0;
  if (!(status & 0x200)) return false;
  const uint32_t word = getKey();
  if (alternativeInputSelected) {
    RestoreOwnDisplayInput();
    if (word == 0x8 && !StdBtn->Down) {
      SetTwins(*this, StdBtn, StdBtn2, true, &TForm1::StdExecute);
    }
    if (word == 0x10000 && PanelPositionSensorValid()) {
      SetTwins(*this, AutoBtn, AutoBtn2, true);
    }
    return true;
  }
  NoteOperatorActivity(0);
  const PanelKeyMeaning k = PanelKeyMeaningOf(word);
  switch (k.action) {
    case PanelKeyAction::EventMark: EventMark('y'); break;
    case PanelKeyAction::FunctionKey1: ExecuteViewCommand(f1Function); break;
    case PanelKeyAction::FunctionKey2: ExecuteViewCommand(f2Function); break;
    case PanelKeyAction::Presentation: TogglePresentation(*this); break;
    case PanelKeyAction::RouteKey:
      // The user-object window takes the key as its OK; else the route bar
      // opens, or picks a stored route.
      if (DbObj && DbObj->Visible) {
        if (DbObj->btnOK) DbObj->btnOKClick(DbObj->btnOK);
      } else if (!RouteBtn->Down) {
        RouteBtn->Down = true;
        RouteBtn2->Down = true;
        RouteExecute(RouteBtn);
      } else if (btnPickRt && btnPickRt->Enabled) {
        btnPickRt->Down = true;
        RtSelectExecute(nullptr);
      }
      break;
    case PanelKeyAction::Query:
      if (QueryBtn->Down) {
        QueryBtn->Down = false;
        QueryBtn2->Down = false;
        QueryExecute(QueryBtn);
      }
      if (PlainChartCursor(MapBox->Cursor)) {
        QueryBtn->Down = true;
        QueryBtn2->Down = true;
        QueryExecute(QueryBtn);
        HandleChartClick(nullptr, mbLeft, TShiftState(), pointerX, pointerY);
      }
      break;
    case PanelKeyAction::TargetsStep: {
      const int32_t* c = OwnShipState.sensorTimeouts;
      if (!AisBtn->Down && AisBtn->Enabled) {
        SetTwins(*this, AisBtn, AisBtn2, true, &TForm1::AisExecute);
      } else if (!Arpa1Btn->Down && c[kSensorRadarTargets1] > 0) {
        SetTwins(*this, Arpa1Btn, Arpa1Btn2, true, &TForm1::Arpa1Execute);
      } else if (!Arpa2Btn->Down && c[kSensorRadarTargets2] > 0) {
        SetTwins(*this, Arpa2Btn, Arpa2Btn2, true, &TForm1::Arpa2Execute);
      } else {
        for (TToolButton* b : {AisBtn, AisBtn2, Arpa1Btn, Arpa1Btn2, Arpa2Btn, Arpa2Btn2}) b->Down = false;
        AisExecute(AisBtn);
        Arpa1Execute(Arpa1Btn);
        Arpa2Execute(Arpa2Btn);
      }
      break;
    }
    case PanelKeyAction::ZoomIn: PanelZoom(true); break;
    case PanelKeyAction::ZoomOut: PanelZoom(false); break;
    case PanelKeyAction::Bearing:
      BearingBtn->Down = !BearingBtn->Down;
      BearingBtn2->Down = BearingBtn->Down.get();
      BearingExecute(BearingBtn);
      break;
    case PanelKeyAction::ScrollNW:
    case PanelKeyAction::ScrollN:
    case PanelKeyAction::ScrollNE:
    case PanelKeyAction::ScrollW:
    case PanelKeyAction::ScrollE:
    case PanelKeyAction::ScrollS:
    case PanelKeyAction::ScrollSE: {
      SetTwins(*this, AutoBtn, AutoBtn2, false);
      const ScrollDirection d = ScrollDirectionOf(k.action);
      ScrollChartBySteps(d.dx, d.dy);
      break;
    }
    case PanelKeyAction::Auto:
      SetTwins(*this, AutoBtn, AutoBtn2, true);
      AutoExecute(AutoBtn);
      break;
    case PanelKeyAction::AcknowledgeOrScrollSW: {
      // The 100 ms tick counts the hold down (its last step).
      if (AcknowledgeAlarms(true, false, 0)) PanelKeyHoldTicks = kAckScrollHoldTicks;
      if (PanelKeyHoldTicks <= 0) {
        SetTwins(*this, AutoBtn, AutoBtn2, false);
        ScrollChartBySteps(-1, 1);
      }
      break;
    }
    case PanelKeyAction::TypeKey: SendKey(k.key); break;
    case PanelKeyAction::SwapRoutes:
      // Only while the route bar offers the swap (not in the middle of an
      // edit).
      if (btnRx && btnRx->Enabled) RtSwapExecute(nullptr);
      break;
    case PanelKeyAction::PositionDialog: btnPositionClick(nullptr); break;
    case PanelKeyAction::AisTargetList:
      if (keyHooks.toggleAisTargetList) keyHooks.toggleAisTargetList();
      break;
    default: break;
  }
  return true;
}

}  // namespace kovren
