// The main window's presentation commands: the colour scheme with the
// display brilliance, the chart orientation, the standard and user
// presentations, the weather overlay, the Auto button, the scale bands and
// the view commands of the operator panel and the keyboard. Every command
// has a twin on the other toolbar; a handler first gives the twin the
// sender's state.
#include <exception>

#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/forms/TLegend.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "routes/TWpDlg.h"
#include "sensors/TSetupPort.h"
#include "targets/forms/TAisDbDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "targets/forms/TPiracyInfo.h"
#include "targets/forms/TRadarDlg.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TSarDlg.h"
#include "tools/forms/TScreenDlg.h"
#include "tools/forms/TTideWin.h"
#include "tools/forms/TZocDlg.h"
#include "chartview/ChartFunctions.h"
#include "chartview/DisplayPresets.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/TMapViewingGroup.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/DisplayCommands.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "sensors/DisplayControl.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SerialPorts.h"
#include "sensors/TargetSentenceHooks.h"
#include "shell/DisplayState.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "weather/forms/TWeatherDlg2.h"
#include "weather/WeatherManager2.h"

namespace kovren {

using namespace vcl;

namespace {

// The stored brilliance of a colour scheme (255 for none of the three).
int StoredBrilliance(int scheme) {
  switch (scheme) {
    case kColourDay: return SettingsBlock.BackDay;
    case kColourDusk: return SettingsBlock.BackDusk;
    case kColourNight: return SettingsBlock.BackNight;
    default: return 255;
  }
}

// The ARPA buttons' pictures: the chosen radar's set and the other's.
constexpr int kArpaChosenImage = 36, kArpaOtherImage = 19;

// The orientation letter that turns the relative-motion modes head up.
constexpr char kHeadUpLetter = 'H';

// Runs `work` inside the main view's update pair; an exception is logged
// and the pair is always closed, so the view never stays locked.
template <class Work>
void InViewUpdate(MapView* view, const char* where, Work work) {
  if (view) view->BeginUpdate();
  try {
    work();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::") + where + "> " + e.what());
  } catch (...) {
    util::OutputDebugString(std::string("<TForm1::") + where + "> unknown exception");
  }
  if (view) view->EndUpdate();
}

TComboBox* MakeCombo(TComponent* owner, TWinControl* parent, int left, int top, int width,
                     std::initializer_list<const char*> items, const char* hint) {
  auto* c = new TComboBox(owner);
  c->Parent = parent;
  c->Style = csDropDownList;
  c->SetBounds(left, top, width, 22);
  for (const char* item : items) c->Items->Add(item);
  c->ItemIndex = 0;
  c->Hint = hint;
  c->ShowHint = true;
  return c;
}

}  // namespace

void TForm1::CreateDisplayCommandControls() {
  // The top toolbar's buttons share its whole length: the top layout's
  // choosers sit in the overview chart's upper corner.
  Daylight = MakeCombo(this, MiniPanel, 0, 0, 72, {"Day", "Dusk", "Night"}, "Colours");
  DispMode = MakeCombo(this, MiniPanel, 74, 0, 90, {"North up", "Head up", "Course up", "RM 1", "RM 2"},
                       "Orientation");
  const int left = MainPanel->Left - 264;
  const int bottom = ToolBar2->Height;
  Daylight2 = MakeCombo(this, ToolBar2, 2, bottom - 150, ToolBar2->Width - 4, {"Day", "Dusk", "Night"}, "Colours");
  DispMode2 = MakeCombo(this, ToolBar2, 2, bottom - 124, ToolBar2->Width - 4,
                        {"North up", "Head up", "Course up", "RM 1", "RM 2"}, "Orientation");
  ZoomPanel2 = new TPanel(this);
  ZoomPanel2->Parent = ToolBar2;
  ZoomPanel2->SetBounds(2, bottom - 98, ToolBar2->Width - 4, 30);
  ZoomPanel2->BevelOuter = bvLowered;
  ZoomPanel2->Caption = "";

  pnBrill = new TPanel(this);
  pnBrill->Parent = this;
  pnBrill->SetBounds(left, ToolBar1->Height, 260, 56);
  pnBrill->Visible = false;
  sBrillVal = new instruments::TiSlider(this);
  sBrillVal->Parent = pnBrill;
  sBrillVal->SetBounds(4, 4, 200, 48);
  sBrillVal->PositionMin = 0;
  sBrillVal->PositionMax = kBrillianceStepCount - 1;
  sBrillVal->KeyPageStepSize = 1;
  btnBrillCal = new TButton(this);
  btnBrillCal->Parent = pnBrill;
  btnBrillCal->SetBounds(208, 14, 46, 28);
  btnBrillCal->Caption = "Cal";

  for (TComboBox* c : {Daylight, Daylight2}) {
    c->OnChange = Bind(this, &TForm1::DaylightChange);
    c->OnDropDown = Bind(this, &TForm1::DaylightDropDown);
  }
  for (TComboBox* c : {DispMode, DispMode2}) c->OnChange = Bind(this, &TForm1::DispModeChange);
  sBrillVal->OnPositionChange = Bind(this, &TForm1::sBrillValPositionChange);
  sBrillVal->OnPositionChangeUser = Bind(this, &TForm1::sBrillValPositionChangeUser);
  btnBrillCal->OnClick = Bind(this, &TForm1::btnBrillCalClick);
  for (TToolButton* b : {StdBtn, StdBtn2}) b->OnMouseDown = Bind(this, &TForm1::StdBtnMouseDown);
  for (TToolButton* b : {UserBtn, UserBtn2}) b->OnClick = Bind(this, &TForm1::UserExecute);
  for (TToolButton* b : {WeatherBtn, WeatherBtn2}) b->OnClick = Bind(this, &TForm1::WeatherExecute);
  for (TToolButton* b : {AutoBtn, AutoBtn2}) {
    b->OnClick = Bind(this, &TForm1::AutoExecute);
    b->OnMouseDown = Bind(this, &TForm1::AutoBtnMouseDown);
  }
  for (TPanel* p : {ZoomPanel, ZoomPanel2}) {
    p->OnClick = Bind(this, &TForm1::ZoomPanelClick);
    p->OnMouseMove = Bind(this, &TForm1::ZoomPanelMouseMove);
  }
  // The sentence input reads which radar the chart follows.
  TargetSentenceLink.chartOrientationIndex = [this] { return DispMode->ItemIndex.get(); };
  // In the relative-motion modes the view turns with the radar's heading
  // and rotation: a change of either redraws it.
  TargetSentenceLink.followsRadarOrientation = [this] { return relativeMotion; };
}

// --- colour scheme and brilliance ---------------------------------------------------

void TForm1::DaylightChange(TObject* Sender) {
  if (!StartupComplete) return;
  if (paletteTestActive) {
    if (mapManager()) mapManager()->UseProductPalette(true);
    paletteTestActive = false;
  }
  if (Sender == Daylight2)
    Daylight->ItemIndex = Daylight2->ItemIndex.get();
  else
    Daylight2->ItemIndex = Daylight->ItemIndex.get();
  const int scheme = Daylight->ItemIndex;
  // The views' palette and the program's own colours of the scheme.
  if (scheme >= kColourDay && scheme <= kColourNight) SetColourMode(scheme);
  PaletteIndex = scheme;
  paletteChanged = true;
  sBrillValPositionChange(nullptr);
  displayBrilliance = StoredBrilliance(scheme);
  SendDisplayCommand(scheme + 2);
  // The panel's own backlight follows the scheme; its dimmer knob goes on
  // from there.
  PanelDimmerLevel = scheme == kColourNight ? 100 : 200;
  if (KeyboardPanelInUse) PanelPutString(util::Format("A01,%03d", PanelDimmerLevel));
  brillPanelCountdown = 10;
  cachedPanelValue = -1;
}

void TForm1::DaylightDropDown(TObject*) {
  const int port = Settings.sensor[kEntryMonitorControl].port;
  if (SettingsBlock.Screentype != 1 || port < 1 || port > 12 || !SerialPorts[port - 1].open) return;
  pnBrill->Visible = true;
  pnBrill->BringToFront();
  brillPanelCountdown = 10;
}

void TForm1::sBrillValPositionChange(TObject* Sender) {
  const int stored = StoredBrilliance(Daylight->ItemIndex);
  if (!Sender) {
    // Placing the pointer fires this handler again with the slider as the
    // sender, which colours the pointer.
    sBrillVal->Position = BrilliancePosition(stored);
  } else {
    const BrillianceChoice choice = BrillianceAtPosition(static_cast<int>(sBrillVal->Position), stored);
    const ColourValue colour = CurrentColourScheme.glyphs[choice.inRange ? kGlyphGreen : kGlyphRed];
    sBrillVal->PointerColor = static_cast<TColor>(colour);
    PanelDimmerLevel = choice.level;
  }
  brillPanelCountdown = 10;
}

void TForm1::sBrillValPositionChangeUser(TObject*) { SendDisplayCommand(5); }

void TForm1::btnBrillCalClick(TObject*) {
  sBrillValPositionChange(nullptr);
  SendDisplayCommand(Daylight->ItemIndex + 2);
  brillPanelCountdown = 10;
}

void TForm1::TickBrillPanel() {
  if (brillPanelCountdown > 0 && --brillPanelCountdown == 0) pnBrill->Visible = false;
}

// --- orientation --------------------------------------------------------------------

void TForm1::ShowArpaButtonImages(int radar) {
  Arpa1Btn->ImageIndex = radar == 0 ? kArpaChosenImage : kArpaOtherImage;
  Arpa1Btn2->ImageIndex = Arpa1Btn->ImageIndex.get();
  Arpa2Btn->ImageIndex = radar == 0 ? kArpaOtherImage : kArpaChosenImage;
  Arpa2Btn2->ImageIndex = Arpa2Btn->ImageIndex.get();
}

void TForm1::SetRadarSelection(int radar) {
  radarSelection = radar;
  ShowArpaButtonImages(radar);
  // The sensor offsets follow the radar antenna in use, once per change.
  const bool toRadar1 = radar == 0;
  if (toRadar1 == radar1Reference) return;
  radar1Reference = toRadar1;
  // Radar 1's targets are measured from the antenna in use while it is
  // radar 1's, from the other one while radar 2's is in use.
  OwnShipState.radarAntennaAssignment = toRadar1;
  ComputeSensorOffsets(toRadar1 ? 1 : 2);
  ++radarOffsetComputations;
}

void TForm1::DispModeChange(TObject* Sender) {
  if (Sender == DispMode2)
    DispMode->ItemIndex = DispMode2->ItemIndex.get();
  else
    DispMode2->ItemIndex = DispMode->ItemIndex.get();
  const int mode = DispMode->ItemIndex;
  relativeMotion = mode > 2;
  const OwnShip_typ& o = OwnShipState;
  const double heading = o.headingValid > 0 ? o.heading : o.ownCog;
  viewRotation = static_cast<float>(OrientationRotation(mode, relativeOrientation, heading, o.DisplayHeading));
  if (mode == 3) SetRadarSelection(0);
  if (mode == 4) SetRadarSelection(1);
  orientationChanged = true;
  ChartDisplay.courseUp = mode != 0;
  if (MapView* view = mainView()) InViewUpdate(view, "DispModeChange", [&] { view->SetRotation(viewRotation); });
  if (overview()) overview()->Refresh();
}

// --- presentations ------------------------------------------------------------------

void TForm1::StdExecute(TObject* Sender) {
  if (Sender == StdBtn2) StdBtn->Down = StdBtn2->Down.get();
  StdBtn2->Down = StdBtn->Down.get();
  InViewUpdate(mainView(), "StdExecute", [&] {
    SelectStandardPresentation();
    if (!Sender) ResetDisplayToStandard(nullptr);
  });
}

void TForm1::StdBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button == mbRight) ResetDisplayToStandard(Sender);
}

void TForm1::SelectStandardPresentation() {
  presentationChanging = true;
  InViewUpdate(mainView(), "SelectStandardPresentation", [&] {
    // Preset 1 back to its default groups when its root is intact.
    TMapViewingGroup& tree = ViewingGroupPresets[1];
    if (tree.Number == 0 && !tree.Children.empty()) SetPresetDefaultCategory(&tree, 1);
    stdGuard_ = true;
    rbStd->Checked = true;
    stdGuard_ = false;
    SelectDisplayPreset(1);
    RefreshOpenViewGroupsDialog();
  });
  presentationChanging = false;
}

// Forced: the Std and User commands may have reset the groups of the preset
// the dialog already shows, whose working copy would otherwise be written
// back over them by the next click.
void TForm1::RefreshOpenViewGroupsDialog() {
  if (ViewGroupsDlg && ViewGroupsDlg->Visible) ViewGroupsDlg->RefreshTree(true);
}

void TForm1::ResetDisplayToStandard(TObject*) {
  InViewUpdate(mainView(), "ResetDisplayToStandard", [&] {
    // The working dialogs over the chart close.
    TForm* const dialogs[] = {AisDbDlg,  AlarmDlg,  AlarmList, APForm,     ArpaDlg,     CM93Inspector,
                              FormMU,    NavtorAIOInspector,   DlgFileEdit, DockingForm, Legend,
                              ListDlg,   MarCalc,   PositionDlg, QueryDlg,  RadarDlg,    ReplayDlg,
                              SarDlg,    SetupPort, SymbDlg,   TideWin,    TrackDlg,    WpDlg,
                              AisListDlg, BrgList,  ZocDlg,    ScreenDlg,  PiracyInfo,  NavtexDlg,
                              WeatherDlg2, ViewGroupsDlg};
    for (TForm* form : dialogs)
      if (form && form->Visible) form->Hide();
    pnBrill->Visible = false;
    // The scroll pad, the ETA tool and the key help over the chart.
    for (TPanel* panel : {pnScroll, pnChkWp, pnF1Help})
      if (panel && panel->Visible) panel->Visible = false;
    if (ckHideX->Checked) {
      ckHideX->Checked = false;
      MainPanel->Visible = true;
    }
    if (ckHide->Checked) {
      ckHide->Checked = false;
      ToolBar1->Visible = true;
    }
    if (RadarBtn->Down) {
      RadarBtn->Down = false;
      RadarBtn2->Down = false;
      RadarExecute(nullptr);
    }
    for (TToolButton* b : {AisBtn, AisBtn2, Arpa1Btn, Arpa1Btn2, Arpa2Btn, Arpa2Btn2, NavtexBtn, NavtexBtn2})
      b->Down = false;
    WeatherBtn->Down = false;
    WeatherBtn2->Down = false;
    // An open route, symbol or line bar is finished: its edit or active
    // tool first, then the bar.
    if (RouteBar && RouteBar->Visible) {
      if (routeActionInProgress) RtOkExecute(nullptr);
      RtOkExecute(nullptr);
    } else if (SymbBar->Visible) {
      if (ToolEditing.objectEdit) SyOkExecute(nullptr);
      SyOkExecute(nullptr);
    } else if (LineBar->Visible) {
      if (ToolEditing.objectEdit) LiOkExecute(nullptr);
      LiOkExecute(nullptr);
    }
    // The symbol and track windows close as their "Hide" buttons close
    // them: the bars and the track buttons with them.
    if (SymbDlg) SymbDlg->btnHideClick(nullptr);
    if (TrackDlg) TrackDlg->btnHideClick(nullptr);
    // The stored supplementary layers of every chart database.
    if (MapManager* m = mapManager()) {
      for (int32_t i = 0; i < m->GetDatabaseCount(); ++i) {
        std::string name, shown;
        m->GetDatabaseName(i, &name, &shown);
        m->ApplySupplementarySettings(name, true);
      }
    }
    if (SupplementaryDlg && SupplementaryDlg->Visible) {
      btnSupData->Down = false;
      btnSupDataClick(nullptr);
    }
    if (DispMode->ItemIndex != 0) {
      DispMode->ItemIndex = 0;
      DispMode2->ItemIndex = 0;
      relativeMotion = false;
      viewRotation = 0;
      ChartDisplay.courseUp = false;
      if (mainView()) mainView()->SetRotation(0);
      if (overview()) overview()->Refresh();
    }
  });
}

void TForm1::UserExecute(TObject* Sender) {
  MapView* view = mainView();
  if (!view || !overview() || !view->Ready() || !overview()->Ready()) return;
  if (Sender == UserBtn2) UserBtn->Down = UserBtn2->Down.get();
  UserBtn2->Down = UserBtn->Down.get();
  const uint8_t user = Settings.user_chart;
  xFactor = Settings.user_res;
  if (udXfact) udXfact->Position = static_cast<short>(xFactor);
  if (edXfact) edXfact->Text = util::Format("x%.1f", xFactor / 10.0);
  // The symbols at the user presentation's X-factor.
  ApplyXFactor();
  // The chosen preset's radio button; its click applies the preset.
  TRadioButton* presets[4] = {rbBase, rbFull1, rbFull2, rbFull3};
  TRadioButton* chosen = (user & 0x10) ? rbStd : presets[user & 3];
  if (!chosen->Checked)
    chosen->Checked = true;
  else if (chosen == rbStd)
    rbStdClick(chosen);
  else if (chosen == rbBase)
    rbBaseClick(chosen);
  else
    rbFull1Click(chosen);
  // The official overlay's layer follows its stored state unless the byte
  // keeps the supplementary layers untouched.
  if (!(user & 0x04)) {
    if (MapManager* m = mapManager()) {
      for (int32_t i = 0; i < m->GetDatabaseCount(); ++i) {
        std::string name, shown;
        m->GetDatabaseName(i, &name, &shown);
        if (IsOfficialOverlayBase(name)) m->ReadSupplementarySetting(name, 80);
      }
    }
  }
  // An open layers window is opened again for the presentation now shown.
  if (SupplementaryDlg && SupplementaryDlg->Visible) btnSupDataClick(nullptr);
  RefreshOpenViewGroupsDialog();
}

// --- overlays -----------------------------------------------------------------------

void TForm1::WeatherExecute(TObject* Sender) {
  if (Sender == WeatherBtn2) WeatherBtn->Down = WeatherBtn2->Down.get();
  WeatherBtn2->Down = WeatherBtn->Down.get();
  if (WeatherBtn->Down) {
    if (RadarBtn->Down) {
      RadarBtn->Down = false;
      RadarBtn2->Down = false;
      RadarExecute(nullptr);
    }
    // The forecast shown at ship's time: the time zone in days.
    if (weatherManager_) weatherManager_->SetTimeOffset(-Settings.time_zone / 144.0, false);
    if (WeatherDlg2) WeatherDlg2->Show();
  } else if (WeatherDlg2) {
    WeatherDlg2->Hide();
  }
}

// --- Auto ---------------------------------------------------------------------------

void TForm1::AutoExecute(TObject* Sender) {
  if (Sender == AutoBtn2) AutoBtn->Down = AutoBtn2->Down.get();
  AutoBtn2->Down = AutoBtn->Down.get();
  if (AutoBtn->Down) {
    // Head up the chart is re-centred at once; otherwise only when the
    // ship is far enough from the centre (or towards the edge ahead).
    // Before the first fix the ship has no place on the chart (its point
    // is still 0 N 0 E) and the chart stays where the start-up put it: the
    // own-ship update re-centres once the fix comes.
    autoScrollDone_ = false;
    if (!OwnShipPlaced() || !AutoScrollChart(HeadingUpFollowing())) DrawOverlays(true);
  }
  UpdateScaleStatus(false);
  scaleStatusDelay = 2;
}

void TForm1::AutoBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button != mbRight) return;
  const int image = AutoBtn->ImageIndex == 16 ? 34 : 16;
  AutoBtn->ImageIndex = image;
  AutoBtn2->ImageIndex = image;
}

// --- scale bands --------------------------------------------------------------------

void TForm1::GlobalExecute(TObject*) { SelectScaleBand(0); }
void TForm1::WorldExecute(TObject*) { SelectScaleBand(1); }
void TForm1::OverviewExecute(TObject*) { SelectScaleBand(2); }
void TForm1::CrossingExecute(TObject*) { SelectScaleBand(3); }
void TForm1::CoastalExecute(TObject*) { SelectScaleBand(4); }
void TForm1::ApproachExecute(TObject*) { SelectScaleBand(5); }
void TForm1::HarbourExecute(TObject*) { SelectScaleBand(6); }
void TForm1::PlanExecute(TObject*) { SelectScaleBand(7); }

// --- view commands ------------------------------------------------------------------

void TForm1::ExecuteViewCommand(int code) {
  const ViewCommandEntry entry = ViewCommandFor(code);
  auto call = [](const std::function<void()>& hook) {
    if (hook) hook();
  };
  switch (entry.command) {
    case ViewCommand::GlobalScale:
      scaleLevel = 19;
      scaleBandNumber = 0;
      InViewUpdate(mainView(), "ExecuteViewCommand", [&] { SetChartScaleLevel(false); });
      break;
    case ViewCommand::Band: {
      static constexpr void (TForm1::*kBandCommands[8])(TObject*) = {
          &TForm1::GlobalExecute,   &TForm1::WorldExecute,    &TForm1::OverviewExecute, &TForm1::CrossingExecute,
          &TForm1::CoastalExecute,  &TForm1::ApproachExecute, &TForm1::HarbourExecute,  &TForm1::PlanExecute};
      (this->*kBandCommands[entry.argument])(nullptr);
      break;
    }
    case ViewCommand::Legend: call(viewCommandHooks.legend); break;
    case ViewCommand::Preset: {
      TRadioButton* presets[4] = {rbBase, rbFull1, rbFull2, rbFull3};
      presets[entry.argument]->Checked = true;
      break;
    }
    case ViewCommand::Escape:
      keybd_event(VK_ESCAPE, 0, 0, 0);
      keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      break;
    case ViewCommand::PositionDialog: call(viewCommandHooks.positionDialog); break;
    case ViewCommand::NextToolPage: call(viewCommandHooks.nextToolPage); break;
    case ViewCommand::VideoSource0: call(viewCommandHooks.videoSource0); break;
    case ViewCommand::NextColourScheme:
      Daylight->ItemIndex = (Daylight->ItemIndex + 1) % 3;
      DaylightChange(nullptr);
      break;
    case ViewCommand::WaypointDialog: call(viewCommandHooks.waypointDialog); break;
    case ViewCommand::KeyZ:
      if (OwnShipState.ownSog >= 0.2f) call(viewCommandHooks.keyZ);
      break;
    case ViewCommand::None: break;
  }
}

}  // namespace kovren
