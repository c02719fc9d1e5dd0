#include <vector>
#include "mainwindow/TForm1.h"
#include "platform/instruments/TiGauge.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "alerts/AlarmManager.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1Alarm.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "chartview/DisplayPresets.h"
#include "chartview/KernelAccess.h"
#include "chartview/NoticeManager.h"
#include "weather/WeatherManager2.h"  // complete for the owned manager
#include "weather/WeatherDLManager.h"  // complete for the owned download manager
#include "chartview/MapManager.h"
#include "routes/RouteEditorLink.h"
#include "routes/TrackRecording.h"
#include "chartview/MapView.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "routes/UserDatabase.h"
#include "routes/UserDatabaseInfo.h"
#include "mainwindow/StationLink.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpServer.h"
#include "platform/win/MountWatcher.h"
#include "platform/win/ServerSocket.h"
#include "platform/win/WSocket.h"
#include "platform/win/WSocketServer.h"
#include "routes/LineFiles.h"
#include "sensors/AisPortOutput.h"
#include "sensors/OutputThreads.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/SensorSupervision.h"
#include "targets/table/TargetInputHooks.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/AisShipDatabase.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "shell/GlobalTables.h"
#include "platform/zeza/Geodesy.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "platform/vcl/TImageList.h"
#include "shell/TfrmSplash.h"
#include "platform/vcl/Messages.h"
#include "texts/NumberedMessages.h"
#include "tools/forms/TBrgList.h"

namespace kovren {

using namespace vcl;
using instruments::TiThreadTimers;
using instruments::TiTimers;

TForm1* Form1 = nullptr;

namespace {

// Heights and widths of the designed frame, pixels.
constexpr int kToolBarHeight = 36;
constexpr int kSideToolBarWidth = 64;
constexpr int kMainPanelWidth = 260;
constexpr int kZoomPanelWidth = 200;

// The hatch pattern: 8 rows of 16 bits; rows 1, 3, 5 and 7 are 0xAA 0x00,
// the others zero.
constexpr uint8_t kHatchBits[16] = {0, 0, 0xAA, 0, 0, 0, 0xAA, 0, 0, 0, 0xAA, 0, 0, 0, 0xAA, 0};

TToolButton* MakeToolButton(TForm* form, TToolBar* bar, const char* caption, const char* hint,
                            bool check = false) {
  auto* b = new TToolButton(form);
  b->Parent = bar;
  b->Caption = caption;
  b->Hint = hint;
  if (check) b->Style = tbsCheck;
  return b;
}

TPanel* MakePanel(TForm* form, TWinControl* parent, int l, int t, int w, int h, TColor colour = clBtnFace) {
  auto* p = new TPanel(form);
  p->Parent = parent;
  p->SetBounds(l, t, w, h);
  p->Caption = "";
  p->Color = colour;
  return p;
}

TLabel* MakeLabel(TForm* form, TWinControl* parent, int l, int t, const char* text) {
  auto* label = new TLabel(form);
  label->Parent = parent;
  label->Left = l;
  label->Top = t;
  label->Caption = text;
  return label;
}

TEdit* MakeEdit(TForm* form, TWinControl* parent, int l, int t, int w) {
  auto* e = new TEdit(form);
  e->Parent = parent;
  e->SetBounds(l, t, w, 22);
  return e;
}

}  // namespace

MainWindowMessage RouteMainWindowMessage(UINT msg) {
  switch (msg) {
    case win::WM_COPYDATA: return MainWindowMessage::CopyData;
    case win::WM_DEVICECHANGE: return MainWindowMessage::DeviceChange;
    case 0x803: return MainWindowMessage::VdrContact;
    case 0x804: return MainWindowMessage::VdrContactLost;
    case kMainFrameReadyMessage: return MainWindowMessage::MainFrameReady;
    default: return MainWindowMessage::Inherited;
  }
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  const int W = Screen->Width;
  const int H = Screen->Height;
  Caption = "Brisca";
  BorderStyle = bsNone;
  Color = clBtnFace;
  SetBounds(0, 0, W, H);

  CreateMainVolumeManager();
  CreateTimers();
  CreateToolBars(W, H);
  CreateDataPanel(W, H);
  CreateDepthGraph();
  CreateSidePanels(W, H);
  CreateFollowControls();
  CreateTargetSettingsTab();
  CreateChartMenu();
  CreatePresentationControls();
  CreateDisplayCommandControls();
  CreateSymbolAndLineBars();
  CreateRouteBar();
  CreateCursorPanels();
  CreateSettingsTabs();
  CreateSafetyTab();
  CreateBearingPanels();
  CreateAutopilotControls();
  CreateFunctionKeyControls();
  CreateWaypointCheckPanel();
  InstallInputHandlers();
  InstallKeyHandlers();
  CreateNetworkComponents();
  CreateToolPages();
  CreateChartTab();
  CreateMiscControls();
  CreateMessagePanel();
  CreateWindPanels();
  InstallScreenshotKey();
  CreateLanguageControls();
  NameUserSettingControls();

  // What the window does when it is made, before any settings are read.
  StartupComplete = false;
  ckHide->Visible = false;
  ckHide2->Visible = false;
  if (::chdir(util::NativeFromAnsi(util::ProgramFolder()).c_str()) != 0)
    util::OutputDebugString("<TForm1> cannot make the program folder the current folder");
  if (frmSplash) {
    frmSplash->SetProgressText("Main form");
    Height = frmSplash->Height;
    Width = frmSplash->Width;
  }
  labelList_ = std::make_unique<TStringList>();
  Screen->HintFont->Name = "Haettenschweiler";
  Screen->HintFont->Size = 14;
  KeyPreview = true;
  CheckServiceMode();
  SplashProgress("Aux. forms");
  Settings.mmsi = kDefaultMmsi;
  const char* videoNames[kVideoSourceCount] = {"Video", "Video 2", "Video 3", "Video 4"};
  for (int i = 0; i < kVideoSourceCount; ++i) Settings.other_video_source_name[i] = videoNames[i];
  LocalAddress = "0.0.0.0";
  ToolBar1->BringToFront();
  ToolBar2->BringToFront();
  pnLogo->BringToFront();
  Application->ShowHint = true;
  hatchBitmap_ = CreateBitmap(8, 8, 1, 1, kHatchBits);
  if (hatchBitmap_) hatchBrush_ = CreatePatternBrush(hatchBitmap_);

  // Made here, on the main thread: a pass asked for on another thread
  // only reads it.
  chartPicture();
  InstallShellHooks();
  Resize();
}

// The 100 ms, 200 ms, 1 s, 10 s and 5 s window timers and the 20 ms and
// 200 ms thread timers, all stopped until the start-up starts them.
void TForm1::CreateTimers() {
  iTimers1 = new TiTimers(this);
  const int intervals[5] = {100, 200, 1000, 10000, 5000};
  for (int n = 1; n <= 5; ++n) {
    iTimers1->TimerInterval[n] = intervals[n - 1];
    iTimers1->TimerEnabled[n] = false;
  }
  iTimers1->OnTimer1 = Bind(this, &TForm1::iTimers1Timer1);
  iTimers1->OnTimer3 = Bind(this, &TForm1::iTimers1Timer3);
  iTimers1->OnTimer4 = Bind(this, &TForm1::iTimers1Timer4);
  iTimers1->OnTimer5 = Bind(this, &TForm1::iTimers1Timer5);
  iThreadTimers1 = new TiThreadTimers(this);
  iThreadTimers1->TimerInterval[1] = 20;
  iThreadTimers1->TimerInterval[2] = 200;
  iThreadTimers1->TimerEnabled[1] = false;
  iThreadTimers1->TimerEnabled[2] = false;
  iThreadTimers1->OnTimer2 = Bind(this, &TForm1::iThreadTimers1Timer2);
  iThreadTimers1->OnTimer1 = Bind(this, &TForm1::iThreadTimers1Timer1);
  iTimers1->OnTimer2 = Bind(this, &TForm1::iTimers1Timer2);
}

// The chart's panel, the top and side toolbars with their buttons, the
// zoom panel, the logo and the standard-settings button.
void TForm1::CreateToolBars(int W, int H) {
  // The chart fills what the toolbar and the data panel leave.
  MapPanel = MakePanel(this, this, 0, kToolBarHeight, W - kMainPanelWidth, H - kToolBarHeight, clBlack);
  MapPanel->BevelOuter = bvNone;
  MapBox = new TPaintBox(this);
  MapBox->Parent = MapPanel;
  MapBox->Align = alClient;

  ToolBar1 = new TToolBar(this);
  ToolBar1->Parent = this;
  ToolBar1->Align = alTop;
  ToolBar1->SetBounds(0, 0, W, kToolBarHeight);
  ToolBar1->ShowCaptions = true;
  ToolBar1->Wrapable = false;
  ToolBar1->ButtonHeight = kToolBarHeight;
  ToolBar1->Font->Size = 7;  // the band captions fit a button of 1280 / 30 pixels
  ToolBar2 = new TToolBar(this);
  ToolBar2->Parent = this;
  ToolBar2->Align = alLeft;
  ToolBar2->SetBounds(0, 0, kSideToolBarWidth, H);
  ToolBar2->ShowCaptions = true;
  ToolBar2->ButtonWidth = kSideToolBarWidth;
  ToolBar2->Font->Size = 7;
  ToolBar2->Visible = false;
  // The bars' pictures in design colours and as shown in the scheme's
  // colours (TForm1Glyphs.cpp). The bars show their captions; their design
  // lists hold no pictures.
  for (size_t i = 0; i < barDesignImages.size(); ++i) {
    barDesignImages[i] = new TImageList(16, 16, this);
    barImages[i] = new TImageList(16, 16, this);
  }

  struct ButtonDef {
    TToolButton** top;
    TToolButton** side;
    const char* caption;
    const char* hint;
    bool check;
  };
  const ButtonDef buttons[] = {
      {&ExitBtn, &ExitBtn2, "Exit", "Exit Brisca?", false},
      {&AutoBtn, &AutoBtn2, "Auto", "Follow own ship", true},
      {&ZoomInBtn, &ZoomInBtn2, "+", "Zoom in", false},
      {&ZoomOutBtn, &ZoomOutBtn2, "-", "Zoom out", false},
      {&Wbtn, &Wbtn2, "Global", "Global", false},
      {&Abtn, &Abtn2, "World", "Zone", false},
      {&Bbtn, &Bbtn2, "Overview", "Overview", false},
      {&Cbtn, &Cbtn2, "Crossing", "General", false},
      {&Dbtn, &Dbtn2, "Coastal", "Coastal", false},
      {&Ebtn, &Ebtn2, "Approach", "Approach", false},
      {&Fbtn, &Fbtn2, "Harbour", "Harbour", false},
      {&Gbtn, &Gbtn2, "Plan", "Berthing", false},
      {&StdBtn, &StdBtn2, "Std", "Left: ECDIS Standard chart settings, Right: Show chart and route only", true},
      {&UserBtn, &UserBtn2, "User", "User chart settings", true},
      {&RouteBtn, &RouteBtn2, "Route", "Routes", true},
      {&QueryBtn, &QueryBtn2, "Query", "Query at cursor position", true},
      {&BearingBtn, &BearingBtn2, "Brg", "Bearing", true},
      {&CalcBtn, &CalcBtn2, "Calc", "Maritime calculations", true},
      {&TrackBtn, &TrackBtn2, "Track", "Tracks", true},
      {&SymbolBtn, &SymbolBtn2, "Symb", "Own symbols", true},
      {&AisBtn, &AisBtn2, "AIS", "AIS targets", true},
      {&Arpa1Btn, &Arpa1Btn2, "ARPA1", "ARPA 1 targets", true},
      {&Arpa2Btn, &Arpa2Btn2, "ARPA2", "ARPA 2 targets", true},
      {&RadarBtn, &RadarBtn2, "Radar", "Radar overlay", true},
      {&WeatherBtn, &WeatherBtn2, "Wx", "Weather", true},
      {&NavtexBtn, &NavtexBtn2, "NTX", "Navtex dialog", true},
      {&ConningBtn, &ConningBtn2, "Conn", "Conning", true},
      {&EventMarkBtn, &EventMarkBtn2, "Event", "Event mark", false},
      {&ToolBtn, &ToolBtn2, "Tools", "Tools dialog", true},
      {&DefBtn, &DefBtn2, "Def", "Left: defaults, Right: user settings", true},
  };
  for (const ButtonDef& d : buttons) {
    *d.top = MakeToolButton(this, ToolBar1, d.caption, d.hint, d.check);
    *d.side = MakeToolButton(this, ToolBar2, d.caption, d.hint, d.check);
    (*d.side)->Wrap = true;
  }
  // Std and User are the two chart presentations: one of them is pressed,
  // never both (they stand next to each other on each bar).
  for (TToolButton* b : {StdBtn, UserBtn, StdBtn2, UserBtn2}) b->Grouped = true;
  // Laid out for the screen from the start, as the start-up's layout will
  // for all buttons (LayoutToolbars): the window may first have the
  // splash's size, and the buttons keep their width meanwhile, the first
  // ones showing, instead of their captions crowding over each other.
  ToolBar1->ButtonWidth = (W - 202) / std::max(visibleToolButtonCount, 1);
  ExitBtn->OnClick = Bind(this, &TForm1::ExitExecute);
  CreateRadarPanel();
  ExitBtn2->OnClick = Bind(this, &TForm1::ExitExecute);
  tbSeparator = new TToolButton(this);
  tbSeparator->Parent = ToolBar1;
  tbSeparator->Style = tbsSeparator;
  tbSeparator->Width = 1;
  ZoomPanel = MakePanel(this, ToolBar1, W - kZoomPanelWidth - 1, 2, kZoomPanelWidth, kToolBarHeight - 4);
  ZoomPanel->BevelOuter = bvLowered;
  btnWpEta = new TSpeedButton(this);
  btnWpEta->Parent = ZoomPanel;
  btnWpEta->SetBounds(2, 2, 40, kToolBarHeight - 8);
  btnWpEta->Caption = "ETAs";
  btnWpEta->Hint = "Waypoint ETAs";
  btnWpEta->GroupIndex = 31;
  btnWpEta->AllowAllUp = true;
  btnWpEta->OnClick = Bind(this, &TForm1::btnWpEtaClick);

  pnLogo = MakePanel(this, this, 2, H - 62, kSideToolBarWidth - 4, 60);
  pnLogo->Caption = "Brisca";
  pnLogo->Visible = false;
  pnStdBtnX = MakePanel(this, this, 0, 0, 40, kToolBarHeight - 4);
  pnStdBtnX->Visible = false;
  StdBtnX = new TSpeedButton(this);
  StdBtnX->Parent = pnStdBtnX;
  StdBtnX->SetBounds(0, 0, 40, kToolBarHeight - 4);
  StdBtnX->Caption = "Std";
}

// The data panel: overview chart, user data functions, safety values, the
// chart settings, the navigation, depth and drift panels, the data sets.
void TForm1::CreateDataPanel(int W, int H) {
  // The data panel: overview chart, user data functions, safety values.
  MainPanel = MakePanel(this, this, W - kMainPanelWidth, kToolBarHeight, kMainPanelWidth, H - kToolBarHeight);
  MiniPanel = MakePanel(this, MainPanel, 4, 4, kMainPanelWidth - 8, 200, clBlack);
  MiniPanel->BevelOuter = bvLowered;
  MiniBox = new TPaintBox(this);
  MiniBox->Parent = MiniPanel;
  MiniBox->Align = alClient;
  ToolBtnX = new TSpeedButton(this);
  ToolBtnX->Parent = MiniPanel;
  ToolBtnX->SetBounds(MiniPanel->Width - 20, 0, 20, 20);
  ToolBtnX->Caption = "T";
  ToolBtnX->Hint = "Tools dialog";

  pnData = MakePanel(this, MainPanel, 4, 210, kMainPanelWidth - 8, 160);
  sbRTZTransfer = new TSpeedButton(this);
  sbRTZTransfer->Parent = pnData;
  sbRTZTransfer->SetBounds(4, 2, 120, 24);
  sbRTZTransfer->Caption = "RTZ transfer";
  sbRTZTransfer->AllowAllUp = true;
  sbRTZTransfer->GroupIndex = 1;
  sbRTZTransfer->Visible = false;
  CreateRoutePlanningButton();
  btnDataInfo = new TButton(this);
  btnDataInfo->Parent = pnData;
  btnDataInfo->SetBounds(pnData->Width - 64, 2, 60, 24);
  btnDataInfo->Caption = "Info";
  rgDataData = new TRadioGroup(this);
  rgDataData->Parent = pnData;
  rgDataData->SetBounds(4, 0, 180, 130);
  rgDataData->Caption = " Function ";
  for (const char* item : {"Copy OUT to file", "Copy IN from file", "to second Brisca", "to third Brisca", "Delete"})
    rgDataData->Items->Add(item);

  pnSafety = MakePanel(this, MainPanel, 4, 376, kMainPanelWidth - 8, 84);
  MakeLabel(this, pnSafety, 6, 8, "Draught")->Name = "txDraught";
  edDraught = MakeEdit(this, pnSafety, 140, 4, 100);
  MakeLabel(this, pnSafety, 6, 34, "Safety contour")->Name = "lbSafeContour";
  edSafetyContour = MakeEdit(this, pnSafety, 140, 30, 100);
  MakeLabel(this, pnSafety, 6, 60, "Safety depth")->Name = "lbSafeDepth";
  edSafetyDepth = MakeEdit(this, pnSafety, 140, 56, 100);

  BuildChartSettingsPanel();

  ckHideX = new TCheckBox(this);
  ckHideX->Parent = MainPanel;
  ckHideX->SetBounds(8, 468, 120, 20);
  ckHideX->Caption = "Hide";
  ckHideX->OnClick = Bind(this, &TForm1::ckHideXClick);

  // The navigation panel below the hide box, then the depth and the
  // current (set and drift), stacked by UpdateDataPanels.
  GpsPanel = MakePanel(this, MainPanel, 4, 494, kMainPanelWidth - 8, 179);
  GpsPanel->Name = "GpsPanel";  // the language file's hint finds it by name
  GpsPanel->ShowHint = true;
  DepthPanel = MakePanel(this, MainPanel, 4, 673, kMainPanelWidth - 8, 26);
  MakeLabel(this, DepthPanel, 6, 4, "Depth")->Name = "lbDepthTitle";
  txDpt = MakeLabel(this, DepthPanel, 50, 4, "---");
  DriftPanel = MakePanel(this, MainPanel, 4, 705, kMainPanelWidth - 8, 28);
  MakeLabel(this, DriftPanel, 6, 6, "Drift")->Name = "lbDriftTitle";
  txDriftSpd = MakeLabel(this, DriftPanel, 50, 6, "");
  txDriftDir = MakeLabel(this, DriftPanel, 110, 6, "");
  sDrift = new instruments::TiCompass(this);
  sDrift->Parent = DriftPanel;
  sDrift->SetBounds(4, 30, DriftPanel->Width - 8, 136);
  sDrift->CenterDisplayUnits = "kn";
  sDrift->Visible = false;
  DriftPanel->Visible = false;

  // The chart sets in use (placed on the Setup tab) and the anti-grounding
  // check over the world (on the Safety tab).
  ckWorldCheck = new TCheckBox(this);
  ckWorldCheck->Parent = MainPanel;
  ckWorldCheck->SetBounds(8, 0, 200, 20);
  ckWorldCheck->Caption = "World check";
  ckWorldCheck->OnClick = Bind(this, &TForm1::ckWorldCheckClick);
  cklDataSet = new TCheckListBox(this);
  cklDataSet->Parent = MainPanel;
  cklDataSet->SetBounds(4, 0, kMainPanelWidth - 8, 8);
  cklDataSet->Visible = false;

  // The navigation panel's rows.
  // The speeds' values are bare numbers: their unit stands beside them
  // (the courses carry their degree sign in the value).
  struct NavRow {
    const char* title;
    TLabel** value;
    TLabel** mark;
    const char* unit;
  };
  const NavRow navRows[] = {
      {"Pos", &txGPS, &txSats, nullptr},  {"Lat", &txLat, nullptr, nullptr}, {"Lon", &txLon, nullptr, nullptr},
      {"COG", &txCOG, &txCOGref, nullptr}, {"SOG", &txSOG, &txSOGref, "kn"},  {"HDG", &txHDT, nullptr, nullptr},
      {"STW", &txSTW, nullptr, "kn"},
  };
  constexpr int kNavUnitLeft = 118;  // after the widest speed ("102.5")
  int navTop = 4;
  for (const NavRow& r : navRows) {
    MakeLabel(this, GpsPanel, 6, navTop, r.title);
    *r.value = MakeLabel(this, GpsPanel, 50, navTop, "---");
    if (r.mark) *r.mark = MakeLabel(this, GpsPanel, 170, navTop, "");
    if (r.unit) MakeLabel(this, GpsPanel, kNavUnitLeft, navTop, r.unit);
    navTop += 20;
  }
  txGPS->ShowHint = true;
  txSats->ShowHint = true;

  // The clock beside the position rows: the date over hours and minutes,
  // the separator blinking with the seconds. The replay writes its own
  // time into the same labels (found by name).
  constexpr int kClockLeft = 180;
  TimeDateLabel = MakeLabel(this, GpsPanel, kClockLeft, 24, "");
  TimeHrLabel = MakeLabel(this, GpsPanel, kClockLeft, 44, "");
  TimeSepLabel = MakeLabel(this, GpsPanel, kClockLeft + 16, 44, ":");
  TimeMinLabel = MakeLabel(this, GpsPanel, kClockLeft + 21, 44, "");
  TimeDateLabel->Name = "TimeDateLabel";
  TimeHrLabel->Name = "TimeHrLabel";
  TimeSepLabel->Name = "TimeSepLabel";
  TimeMinLabel->Name = "TimeMinLabel";
  // The heading's sensor mark: "2" while the heading comes from the second
  // compass.
  txHDG2 = MakeLabel(this, GpsPanel, 170, txHDT->Top, "2");
  txHDG2->Visible = false;
  CreateLargeNavigationPanel();
}

// The large variant of the navigation panel, over it and of its size: one
// row each for course and speed over ground, heading and speed through
// water, the value in large type after its name, the reference mark (or
// the second compass's "2") and the unit on the right. Hidden until the
// navigation panel is clicked; a click on it or on any of its texts puts
// the small one back.
void TForm1::CreateLargeNavigationPanel() {
  GpsPanelX = MakePanel(this, MainPanel, GpsPanel->Left, GpsPanel->Top, GpsPanel->Width, GpsPanel->Height);
  GpsPanelX->Name = "GpsPanelX";
  GpsPanelX->ShowHint = true;
  GpsPanelX->Visible = false;
  GpsPanelX->OnClick = Bind(this, &TForm1::GpsPanelClick);
  struct LargeRow {
    const char* title;
    TLabel* TForm1::*name;
    TLabel* TForm1::*value;
    TLabel* TForm1::*mark;
    const char* markText;
    const char* unit;
  };
  const LargeRow rows[] = {
      {"COG", &TForm1::txCOGlblX, &TForm1::txCOGX, &TForm1::txCOGrefX, "", nullptr},
      {"SOG", &TForm1::txSOGlblX, &TForm1::txSOGX, &TForm1::txSOGrefX, "", "kn"},
      {"HDG", &TForm1::txHDGX, &TForm1::txHDTX, &TForm1::txHDG2X, "2", nullptr},
      {"STW", &TForm1::txSTWlblX, &TForm1::txSTWX, nullptr, "", "kn"},
  };
  const char* names[][3] = {{"txCOGlblX", "txCOGX", "txCOGrefX"},
                            {"txSOGlblX", "txSOGX", "txSOGrefX"},
                            {"txHDGX", "txHDTX", "txHDG2X"},
                            {"txSTWlblX", "txSTWX", ""}};
  constexpr int kRowHeight = 43, kValueLeft = 52, kMarkLeft = 196, kValueSize = 20;
  int top = 4;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const LargeRow& r = rows[i];
    TLabel* title = MakeLabel(this, GpsPanelX, 6, top + 12, r.title);
    title->Font->Style = TFontStyles() << fsBold;
    TLabel* value = MakeLabel(this, GpsPanelX, kValueLeft, top, "");
    value->Font->Size = kValueSize;
    value->Font->Style = TFontStyles() << fsBold;
    value->Caption = "---";
    title->Name = names[i][0];
    value->Name = names[i][1];
    this->*r.name = title;
    this->*r.value = value;
    std::vector<TLabel*> texts = {title, value};
    if (r.mark) {
      TLabel* mark = MakeLabel(this, GpsPanelX, kMarkLeft, top + 2, r.markText);
      mark->Name = names[i][2];
      this->*r.mark = mark;
      texts.push_back(mark);
    }
    if (r.unit) texts.push_back(MakeLabel(this, GpsPanelX, kMarkLeft, top + 20, r.unit));
    for (TLabel* t : texts) t->OnClick = Bind(this, &TForm1::GpsPanelClick);
    top += kRowHeight;
  }
  txHDG2X->Visible = false;
}

// The slave, service, notice and check panels over the chart and the two
// hide boxes.
void TForm1::CreateSidePanels(int W, int H) {
  SlavePanel = MakePanel(this, this, W - 160, kToolBarHeight, 160, 96);
  SlavePanel->Visible = false;
  ServPanel = MakePanel(this, this, 0, 0, 640, 480, clBlack);
  ServPanel->Visible = false;
  ServBox = new TPaintBox(this);
  ServBox->Parent = ServPanel;
  ServBox->Align = alClient;
  Notice = MakePanel(this, MapPanel, 8, 8, 300, 24, clYellow);
  Notice->Hint = "Help / message area";
  Notice->ShowHint = true;
  Notice->Visible = false;
  btnAlert = new TSpeedButton(this);
  btnAlert->Parent = MapPanel;
  btnAlert->Name = "btnAlert";
  btnAlert->SetBounds(8, 8, 64, 24);
  btnAlert->Caption = "Alerts";
  // Its own face, not the chart panel's black behind it.
  btnAlert->ParentColor = false;
  btnAlert->Color = clBtnFace;
  btnAlert->Font->Color = clBtnText;
  btnAlert->Hint = "Alert list";
  btnAlert->ShowHint = true;
  btnAlert->GroupIndex = 14;
  btnAlert->AllowAllUp = true;
  btnAlert->Visible = false;
  // The three counters beside it (PlaceAlertBox puts them in the row).
  const struct {
    TPanel* TForm1::*panel;
    const char* name;
    const char* hint;
  } kCounters[] = {{&TForm1::txAlarms, "txAlarms", "Active alarms"},
                   {&TForm1::txCautions, "txCautions", "Active warnings"},
                   {&TForm1::txMessages, "txMessages", "Active cautions"}};
  for (const auto& c : kCounters) {
    TPanel* p = MakePanel(this, MapPanel, 8, 8, kAlertCounterWidth, 24);
    p->Name = c.name;
    p->ParentColor = false;
    p->Font->Style = TFontStyles() << fsBold;
    p->Hint = c.hint;
    p->ShowHint = true;
    p->Visible = false;
    this->*c.panel = p;
  }
  CheckPanel = MakePanel(this, MapPanel, 8, 36, 200, 24);
  CheckPanel->Visible = false;

  ckHide = new TCheckBox(this);
  ckHide->Parent = this;
  ckHide->SetBounds(W - 60, 0, 56, 20);
  ckHide->Caption = "Hide";
  ckHide->OnClick = Bind(this, &TForm1::ckHideClick);
  ckHide2 = new TCheckBox(this);
  ckHide2->Parent = this;
  ckHide2->SetBounds(0, H - 20, 56, 20);
  ckHide2->Caption = "Hide";
  ckHide2->OnClick = Bind(this, &TForm1::ckHideXClick);
}

// Keys, chart presses and paints, the scale and notice handlers, the alert
// box and the form's own events.
void TForm1::InstallInputHandlers() {
  // Every press on the chart is an operator action for the bridge watch
  // (keys: FormKeyDown, TForm1Keys.cpp).
  // A press on the chart is a click at once (TForm1ChartClick.cpp); the
  // pointer's moves are tracked (TForm1ChartMouse.cpp).
  MapBox->OnMouseDown = Bind(this, &TForm1::MapBoxMouseDown);
  MapBox->OnMouseUp = Bind(this, &TForm1::MapBoxMouseUp);
  MapBox->OnMouseMove = Bind(this, &TForm1::MapBoxMouseMove);
  MiniBox->OnMouseDown = Bind(this, &TForm1::MiniBoxMouseDown);
  MiniBox->OnMouseUp = Bind(this, &TForm1::MiniBoxMouseUp);
  // The chart's paint box shows the overlay pass's picture, the overview's
  // its view's front scene, whenever they are painted.
  MapBox->OnPaint = Bind(this, &TForm1::MapBoxPaint);
  MiniBox->OnPaint = [this](TObject*) {
    // The composed mini chart (PaintMiniChart), else the overview's scene.
    if (miniComposed_ && overviewImages[1])
      MiniBox->Canvas->Draw(0, 0, overviewImages[1]);
    else if (overview())
      overview()->Paint(MiniBox->Canvas->Handle);
  };
  InstallScaleHandlers();
  InstallNoticeActions();
  // The top alert on the notice panel, in the colours of its state.
  ShowAlertBox = [this](const AlertBoxView& v) {
    Notice->Caption = v.text;
    Notice->Visible = !v.text.empty();
    // The alert list can be had while any alert stands, answered or not.
    const bool anyAlert = v.counters.alarms + v.counters.warnings + v.counters.cautions > 0;
    btnAlert->Enabled = anyAlert;
    btnAlert->Visible = anyAlert;
    ShowAlertCounters(v.counters);
    // Released when the list is gone. The button is down only when the
    // list was opened with it: a list the acknowledge key opened is closed
    // by the key again, one opened with the button stays (AcknowledgeAlarms).
    const bool listShown = anyAlert && AlarmList && AlarmList->Visible;
    if (btnAlert->Down && !listShown) btnAlert->Down = false;
    PlaceAlertBox();
    if (v.colourPair >= 0) {
      const PanelColourPair& pair = CurrentColourScheme.panels[v.colourPair];
      Notice->Color = static_cast<TColor>(pair.background);
      Notice->Font->Color = static_cast<TColor>(pair.text);
    } else {
      Notice->Color = clBtnFace;
      Notice->Font->Color = clWindowText;
    }
    // An alarm brings back the data panel the operator hid.
    if (v.unacknowledgedAlarm && ckHideX->Checked && !MainPanel->Visible) {
      MainPanel->Visible = true;
      SlavePanel->Visible = false;
    }
    FollowLookAheadDanger(v.lookAheadDanger);
  };
  AlertButtonDown = [this] { return btnAlert && btnAlert->Down; };
  OnShow = Bind(this, &TForm1::FormShow);
  OnClose = Bind(this, &TForm1::FormClose);
  OnCloseQuery = Bind(this, &TForm1::FormCloseQuery);
}

TForm1::~TForm1() {
  ChartEvents.mainFrameWake = nullptr;
  driveWatcher_.reset();
  ReleaseAutopilotHooks();
  // The chart's paint box shows nothing more from the window being taken down.
  MapBox->OnPaint = nullptr;
  Application->OnShowHint = nullptr;
  TargetSentenceLink.chartOrientationIndex = nullptr;
  TargetSentenceLink.followsRadarOrientation = nullptr;
  AisPortLink.writeNetworkSocket = nullptr;
  SetStartupHooks({});
  SetLngMessageHooks({});
  MapConfigHooks configHooks = GetMapConfigHooks();
  configHooks.valueChanged = nullptr;
  SetMapConfigHooks(configHooks);
  ShowAlertBox = nullptr;
  AlertButtonDown = nullptr;
  InputHooks.acknowledgeAlarms = nullptr;
  InputHooks.primaryFixReceived = nullptr;
  for (auto* hook : {&TargetHooks.aisButtonDown, &TargetHooks.arpa1ButtonDown, &TargetHooks.arpa2ButtonDown})
    *hook = nullptr;
  TargetHooks.pressAisButtons = nullptr;
  TargetHooks.geoToScreen = nullptr;
  PeriodicOutputSources.cameraTarget = nullptr;
  if (TargetDraw.camera == &camera) TargetDraw.camera = nullptr;
  Screen->Cursor = crDefault;
  if (hatchBrush_) DeleteObject(hatchBrush_);
  if (hatchBitmap_) DeleteObject(hatchBitmap_);
  if (hotKeyRegistered_) UnregisterHotKey(0, 0xB001);
  FreeSplash();
  labelList_.reset();
  // The output threads drain the alert manager's queues: they end first.
  StopOutputThreads();
  SetOutputSockets(nullptr, nullptr);
  LstHooks.connectFtpClient = nullptr;
  // The sockets end while the window is whole: their events reach it.
  StopNetworkSockets();
  // The look-ahead danger check runs on the overview view: it ends before
  // anything it reports to goes.
  if (overview_) overview_->StopAntiGrounding();
  FtpClient1.reset();
  FtpServer1.reset();
  WSocket6.reset();
  ServerSocket3.reset();
  WSocketServer1.reset();
  WSocket5.reset();
  for (auto& s : WSocketIn) s.reset();
  FreeRadar();  // its threads draw into the main view: gone before it
  FreeCharts();  // also lets go of the chart's conversions, which hold the main view
  picture_.reset();
  delete AlarmManagerInstance;
  AlarmManagerInstance = nullptr;
  DestroyMainVolumeManager();
  // The target input stores nothing more; the files close.
  if (TargetHooks.aisShips == &AisShips) TargetHooks.aisShips = nullptr;
  // The recorded track ends at the present position (a committed exit has
  // ended it already); the route editor no longer reaches this window.
  if (!exiting_ || !StartupComplete) EndTrackRecording();
  RouteEditorLink = RouteEditorHooks{};
  CloseUserDatabase();
  for (TImageList*& glyph : glyphs_) delete std::exchange(glyph, nullptr);
  for (TBitmap*& b : chartImages) delete std::exchange(b, nullptr);
  for (TBitmap*& b : overviewImages) delete std::exchange(b, nullptr);
  delete std::exchange(serverImage, nullptr);
  UserObjectState.symbolSheet = nullptr;
  ToolPreview.nameBaseVisible = nullptr;
  ToolPreview.nameBasePixel = nullptr;
  delete std::exchange(SymbolImages, nullptr);
  CloseDevices();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::InstallShellHooks() {
  // The alarm contact's acknowledge (a break or line error on the alarm
  // contact port).
  InputHooks.acknowledgeAlarms = [] { AcknowledgeAlarms(true, true, 0); };
  // A fix of the primary position sensor ends dead reckoning: the panel
  // goes and the others close up.
  InputHooks.primaryFixReceived = [this] {
    if (!pnDR || !pnDR->Visible) return;
    DeadReckoningActive = false;
    pnDR->Visible = false;
    ArrangePanels();
  };
  // The target input reads the target buttons, presses the AIS buttons for
  // a distress transmitter and places targets on the main chart.
  TargetHooks.aisButtonDown = [this] { return AisBtn->Down.get(); };
  TargetHooks.arpa1ButtonDown = [this] { return Arpa1Btn->Down.get(); };
  TargetHooks.arpa2ButtonDown = [this] { return Arpa2Btn->Down.get(); };
  TargetHooks.pressAisButtons = [this] {
    AisBtn->Down = true;
    AisBtn2->Down = true;
  };
  TargetHooks.geoToScreen = [this](const GeoPoint& g) {
    POINT p{};
    if (mainView()) GeoToScreen(mainView(), g, &p);
    return ScreenPoint{p.x, p.y};
  };
  // The thermal camera's target: distance and true bearing from the own
  // ship to the aim point chosen on the chart, while camera control is on.
  PeriodicOutputSources.cameraTarget = [this](double& distanceNm, double& bearingDeg) {
    if (!cameraControl || (camera.geo.x == 0 && camera.geo.y == 0)) return false;
    const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
    float distance = 0;
    RhumbBearingDistance(distance, bearingDeg, camera.geo, own);
    distanceNm = distance;
    return true;
  };
  StartupHooks startup;
  startup.applyToolbarChoice = [this](bool rtz, bool side) { ApplyToolbarChoice(rtz, side); };
  startup.showSafetyFields = [this](const std::string& draught, const std::string& contour,
                                    const std::string& depth) {
    edDraught->Text = draught;
    edSafetyContour->Text = contour;
    edSafetyDepth->Text = depth;
  };
  startup.closeSerialPorts = [] { CloseSerialPorts(); };
  startup.loadDisplayPresets = [] {
    CheckSdkVersion();
    LoadDisplayPresets(util::ProgramFolder() + "/", ChartKernelVersion());
  };
  startup.loadBearingList = [] {
    if (BrgList) BrgList->LoadBearings(true);
  };
  SetStartupHooks(std::move(startup));

  LngMessageHooks messages;
  messages.beforeBox = [] {
    FreeSplash();
    MoveCursorToMessageAnchor();
  };
  messages.stopForFatal = [this] {
    StopTimers();
    StartupFailed = true;
  };
  messages.afterFatalBox = [this] { ExitExecute(nullptr); };
  messages.languageFileName = [this] { return NumberedMessageLanguage(); };
  SetLngMessageHooks(std::move(messages));
}

void TForm1::ApplyToolbarChoice(bool rtzTransferEnabled, bool useToolBar2) {
  sbRTZTransfer->Visible = rtzTransferEnabled;
  btnDataInfo->Visible = !rtzTransferEnabled;
  rgDataData->Top = rtzTransferEnabled ? 27 : 0;
  ToolBar1->Visible = !useToolBar2;
  ToolBar2->Visible = useToolBar2;
}

void TForm1::Resize() {
  TForm::Resize();
  const TPoint centre = ClientToScreen(TPoint((ClientWidth + 1) / 2, (ClientHeight + 1) / 2));
  MessageAnchor.x = centre.x;
  MessageAnchor.y = centre.y;
}

void TForm1::WndProc(TMessage& Message) {
  // The arrows move the chart (the key preview takes them): they never step
  // the focus from a control that does not use them itself, which would
  // swallow the key and leave the chart where it was.
  if (Message.Msg == CM_DIALOGKEY && Message.WParam >= VK_LEFT && Message.WParam <= VK_DOWN) {
    Message.Result = 0;
    return;
  }
  switch (RouteMainWindowMessage(Message.Msg)) {
    case MainWindowMessage::VdrContact:
      OnVdrScreenshotContact();
      return;
    case MainWindowMessage::VdrContactLost:
      OnVdrScreenshotLost();
      return;
    case MainWindowMessage::DeviceChange:
      OnDeviceChange(Message);
      return;
    case MainWindowMessage::MainFrameReady:
      TakeReadyMainFrame();
      return;
    case MainWindowMessage::CopyData:
      HandleCopyData(Message);
      return;
    case MainWindowMessage::Inherited:
      TForm::WndProc(Message);
      return;
  }
}

void TForm1::OnVdrScreenshotContact() {
  if (AlarmManagerInstance) AlarmManagerInstance->ClearAlert(2037, 1037);
}

void TForm1::OnVdrScreenshotLost() {
  if (AlarmManagerInstance) AlarmManagerInstance->RaiseAlert(2037, 1037, "");
}

void TForm1::FormShow(TObject*) {
  StartDriveWatcher();
  iTimers1->TimerEnabled[3] = true;
}

void TForm1::FormClose(TObject*, TCloseAction& Action) {
  ExitExecute(nullptr);
  // A refused exit, or a shutdown that failed, keeps the window.
  if (!exiting_) Action = caNone;
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) { CanClose = true; }

void TForm1::StopTimers() {
  for (int n = 1; n <= 5; ++n) iTimers1->TimerEnabled[n] = false;
  iThreadTimers1->TimerEnabled[2] = false;
}

}  // namespace kovren
