// The weather panel's controls: the compact panel on the left (time strip,
// presets and custom layers, options, message page) and the wide pages on
// the right, and the panel's sizes.
#include "weather/forms/TWeatherDlg2.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/vcl/ControlFactory.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TScreen.h"

namespace kovren {

using namespace vcl;

TWeatherDlg2* WeatherDlg2 = nullptr;

namespace {

TTabSheet* MakePanelSheet(TWeatherDlg2* owner, TPageControl* pages) {
  auto* s = new TTabSheet(owner);
  s->PageControl = pages;
  s->TabVisible = false;
  return s;
}

TComboBox* MakePanelList(TWeatherDlg2* owner, TWinControl* parent, int left, int top, int width) {
  auto* c = NewChild<TComboBox>(owner, parent, left, top, width, 24);
  c->Style = csDropDownList;
  return c;
}

// The step buttons' pictures (the symbol font of the original glyphs is not
// on the system): one or two triangles and, for the day steps, a bar at the
// far end. The bottom-left pixel's colour is transparent.
enum class StepGlyph { SkipBack, Rewind, FastForward, SkipForward };

void DrawStepGlyph(TBitmap* bmp, StepGlyph kind) {
  constexpr int kW = 18, kH = 12;
  bmp->SetSize(kW, kH);
  TCanvas* c = bmp->Canvas;
  c->Brush->Color = clFuchsia;
  c->FillRect(TRect(0, 0, kW, kH));
  c->Brush->Color = clBlack;
  c->Pen->Color = clBlack;
  const bool back = kind == StepGlyph::SkipBack || kind == StepGlyph::Rewind;
  const bool bar = kind == StepGlyph::SkipBack || kind == StepGlyph::SkipForward;
  // Two triangles of 7 pixels pointing the way of the step, mirrored for back.
  auto x = [&](int px) { return back ? kW - 1 - px : px; };
  for (int first : {1, 8}) {
    const std::array<TPoint, 3> tri{TPoint(x(first), 1), TPoint(x(first + 6), 6), TPoint(x(first), 11)};
    c->Polygon(tri);
  }
  if (bar) c->FillRect(back ? TRect(1, 1, 3, 12) : TRect(kW - 3, 1, kW - 1, 12));
}

TSpeedButton* MakeStepButton(TWeatherDlg2* owner, TWinControl* parent, int left, StepGlyph glyph, const char* hint) {
  auto* b = NewChild<TSpeedButton>(owner, parent, left, 4, 28, 24);
  DrawStepGlyph(b->Glyph.get(), glyph);
  b->Hint = hint;
  b->ShowHint = true;
  return b;
}

}  // namespace

TWeatherDlg2::TWeatherDlg2(TComponent* Owner) : TForm(Owner) {
  Name = "WeatherDlg2";
  Caption = "Weather";
  FormStyle = fsStayOnTop;
  BorderStyle = bsSizeToolWin;
  BorderIcons = TBorderIcons() << biSystemMenu;
  KeyPreview = true;
  // The window colour 25 darker in each of red, green and blue (the grid's
  // drawing takes the window colour itself).
  const uint32_t window = ColorToRGB(clWindow);
  auto darker = [](uint32_t v) { return v >= 25 ? v - 25 : 0u; };
  alarmRowColour = static_cast<TColor>(darker(window & 0xFF) | darker((window >> 8) & 0xFF) << 8 |
                                       darker((window >> 16) & 0xFF) << 16);
  Width = kWeatherPanelCompactWidth;
  Height = kWeatherPanelHeight;
  legendFolder = util::ProgramPath("Weatherlegend\\");

  PageControlLeft = new TPageControl(this);
  PageControlLeft->Parent = this;
  PageControlLeft->Align = alLeft;
  PageControlLeft->Width = kWeatherPanelCompactWidth - 8;  // 465 pixels of client area
  TabSheetLeftMain = MakePanelSheet(this, PageControlLeft);
  TabSheetMessage = MakePanelSheet(this, PageControlLeft);
  BuildTimeStrip();
  BuildOptions();
  BuildVisibility();
  BuildMessagePage();
  PageControlLeft->ActivePage = TabSheetLeftMain;

  PageControlClient = new TPageControl(this);
  PageControlClient->Parent = this;
  PageControlClient->Align = alClient;
  BuildClientPages();

  OpenDialog = new TOpenDialog(this);
  SaveGraphDialog = new TSaveDialog(this);
  DLTimer = new TTimer(this);
  DLTimer->Enabled = false;
  DLTimer->Interval = 500;
  DLTimer->OnTimer = [this](TObject* s) { DLTimerTimer(s); };

  NameControls();
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
}

TWeatherDlg2::~TWeatherDlg2() = default;

void TWeatherDlg2::BuildTimeStrip() {
  PanelTimeControl = new TPanel(this);
  PanelTimeControl->Parent = TabSheetLeftMain;
  PanelTimeControl->Align = alTop;
  PanelTimeControl->Height = 66;
  PanelTimeControl->BevelOuter = bvNone;
  TWinControl* p = PanelTimeControl;
  WbtnTimeStepPrevDay = MakeStepButton(this, p, 4, StepGlyph::SkipBack, "Back 1 Day");
  WbtnTimeStepPrev = MakeStepButton(this, p, 34, StepGlyph::Rewind, "Back 3 Hours");
  WdtpDate = NewChild<TDateTimePicker>(this, p, 68, 4, 110, 24);
  WdtpDate->Kind = dtkDate;
  WdtpDate->DateFormat = dfShort;
  WdtpTime = NewChild<TDateTimePicker>(this, p, 182, 4, 90, 24);
  WdtpTime->Kind = dtkTime;
  WbtnTimeNow = NewChild<TButton>(this, p, 276, 4, 56, 24);
  WbtnTimeNow->Caption = "Now";
  WbtnTimeStepNext = MakeStepButton(this, p, 400, StepGlyph::FastForward, "Forward 3 Hours");
  WbtnTimeStepNextDay = MakeStepButton(this, p, 430, StepGlyph::SkipForward, "Forwards 1 Day");
  WtbTime = NewChild<TTrackBar>(this, p, 4, 30, 454, 20);
  WtbTime->TickStyle = tsNone;
  WtbTime->PageSize = 6;
  WlblStartTime = NewCaptionLabel(this, p, "", 6, 50);
  WlblEndTime = NewCaptionLabel(this, p, "", 300, 50);
  WlblEndTime->AutoSize = false;
  WlblEndTime->SetBounds(256, 50, 200, 14);
  WlblEndTime->Alignment = taRightJustify;

  WbtnTimeStepPrevDay->OnClick = [this](TObject* s) { WbtnTimeStepPrevDayClick(s); };
  WbtnTimeStepPrev->OnClick = [this](TObject* s) { WbtnTimeStepPrevClick(s); };
  WdtpDate->OnChange = [this](TObject* s) { WdtpDateChange(s); };
  WdtpTime->OnChange = [this](TObject* s) { WdtpTimeChange(s); };
  WbtnTimeNow->OnClick = [this](TObject* s) { WbtnTimeNowClick(s); };
  WbtnTimeStepNext->OnClick = [this](TObject* s) { WbtnTimeStepNextClick(s); };
  WbtnTimeStepNextDay->OnClick = [this](TObject* s) { WbtnTimeStepNextDayClick(s); };
  WtbTime->OnChange = [this](TObject* s) { WtbTimeChange(s); };
}

void TWeatherDlg2::BuildVisibility() {
  PageControlVisibility = new TPageControl(this);
  PageControlVisibility->Parent = TabSheetLeftMain;
  PageControlVisibility->Align = alClient;
  TabSheetVisEasy = MakePanelSheet(this, PageControlVisibility);
  TabSheetVisCustom = MakePanelSheet(this, PageControlVisibility);

  // Two rows of four toggles; each toggles by itself (its own group that may
  // be all up), the rules between them are the click handlers'.
  struct Preset {
    TSpeedButton* TWeatherDlg2::*button;
    const char* caption;
    void (TWeatherDlg2::*click)(TObject*);
  };
  const Preset presets[] = {
      {&TWeatherDlg2::sbtEasyPres, "Pressure", &TWeatherDlg2::sbtEasyPresClick},
      {&TWeatherDlg2::sbtEasyWind, "Wind", &TWeatherDlg2::sbtEasyWindClick},
      {&TWeatherDlg2::sbtEasyAlarms, "Alarms", &TWeatherDlg2::sbtEasyAlarmsClick},
      {&TWeatherDlg2::sbtEasyCyclones, "Cyclones", &TWeatherDlg2::sbtEasyCyclonesClick},
      {&TWeatherDlg2::sbtEasyWaves, "Waves", &TWeatherDlg2::sbtEasyWavesClick},
      {&TWeatherDlg2::sbtEasyTemp, "Temp.", &TWeatherDlg2::sbtEasyTempClick},
      {&TWeatherDlg2::sbtEasyClouds, "Clouds", &TWeatherDlg2::sbtEasyCloudsClick},
      {&TWeatherDlg2::sbtEasyRain, "Rain/Snow", &TWeatherDlg2::sbtEasyRainClick},
  };
  int index = 0;
  for (const Preset& p : presets) {
    auto* b = NewChild<TSpeedButton>(this, TabSheetVisEasy, 4 + (index % 4) * 114, 4 + (index / 4) * 30, 110, 26);
    b->Caption = p.caption;
    b->GroupIndex = 10 + index;
    b->AllowAllUp = true;
    b->Enabled = false;
    const auto click = p.click;
    b->OnClick = [this, click](TObject* s) { (this->*click)(s); };
    this->*p.button = b;
    ++index;
  }
  pnlRouteTime = NewChild<TPanel>(this, TabSheetVisEasy, 4, 66, 456, 34);
  pnlRouteTime->BevelOuter = bvNone;
  pnlRouteTime->Visible = false;
  lblNoForecast = NewChild<TLabel>(this, TabSheetVisEasy, 6, 70, 452, 30);
  lblNoForecast->Name = "lblNoForecast";
  lblNoForecast->WordWrap = true;
  lblNoForecast->Visible = false;

  TWinControl* c = TabSheetVisCustom;
  NewCaptionLabel(this, c, "Area Fill", 4, 8)->Name = "lblCustomArea";
  cmbCustomArea = MakePanelList(this, c, 70, 4, 150);
  NewCaptionLabel(this, c, "Values", 232, 8)->Name = "lblCustomValues";
  cmbCustomValues = MakePanelList(this, c, 290, 4, 150);
  NewCaptionLabel(this, c, "Lines 1", 4, 36)->Name = "lblCustomLines1";
  cmbCustomLines1 = MakePanelList(this, c, 70, 32, 150);
  NewCaptionLabel(this, c, "Lines 2", 232, 36)->Name = "lblCustomLines2";
  cmbCustomLines2 = MakePanelList(this, c, 290, 32, 150);
  chbCustomAlarms = NewChild<TCheckBox>(this, c, 4, 64, 80, 20);
  chbCustomAlarms->Caption = "Alarms";
  chbCustomCyclones = NewChild<TCheckBox>(this, c, 88, 64, 90, 20);
  chbCustomCyclones->Caption = "Cyclones";
  NewCaptionLabel(this, c, "Arrows:", 190, 67)->Name = "lblCustomArrows";
  chbCustomWind = NewChild<TCheckBox>(this, c, 240, 64, 64, 20);
  chbCustomWind->Caption = "Wind";
  chbCustomTotalWaves = NewChild<TCheckBox>(this, c, 306, 64, 70, 20);
  chbCustomTotalWaves->Caption = "Waves";
  chbCustomSwell = NewChild<TCheckBox>(this, c, 378, 64, 70, 20);
  chbCustomSwell->Caption = "Swell";
  for (TComboBox* list : {cmbCustomArea, cmbCustomValues, cmbCustomLines1, cmbCustomLines2}) {
    list->Items->AddObject("Off", nullptr);
    list->ItemIndex = 0;
  }
  for (TCheckBox* box : {chbCustomAlarms, chbCustomCyclones, chbCustomWind, chbCustomTotalWaves, chbCustomSwell})
    box->Enabled = false;

  cmbCustomArea->OnChange = [this](TObject* s) { cmbCustomAreaChange(s); };
  cmbCustomValues->OnChange = [this](TObject* s) { cmbCustomValuesChange(s); };
  cmbCustomLines1->OnChange = [this](TObject* s) { cmbCustomLines1Change(s); };
  cmbCustomLines2->OnChange = [this](TObject* s) { cmbCustomLines2Change(s); };
  chbCustomAlarms->OnClick = [this](TObject* s) { chbCustomAlarmsClick(s); };
  chbCustomCyclones->OnClick = [this](TObject* s) { chbCustomCyclonesClick(s); };
  chbCustomWind->OnClick = [this](TObject* s) { chbCustomWindClick(s); };
  chbCustomTotalWaves->OnClick = [this](TObject* s) { chbCustomTotalWavesClick(s); };
  chbCustomSwell->OnClick = [this](TObject* s) { chbCustomSwellClick(s); };
  PageControlVisibility->ActivePage = TabSheetVisEasy;
}

void TWeatherDlg2::BuildOptions() {
  PanelOptions = new TPanel(this);
  PanelOptions->Parent = TabSheetLeftMain;
  PanelOptions->Align = alBottom;
  PanelOptions->Height = 34;
  PanelOptions->BevelOuter = bvNone;
  TWinControl* p = PanelOptions;
  btnViewMode = NewChild<TButton>(this, p, 4, 5, 70, 24);
  btnViewMode->Caption = "Custom";
  btnViewMode->OnClick = [this](TObject* s) { btnViewModeClick(s); };
  lblCursorInfo = NewCaptionLabel(this, p, "Cursor Info", 80, 10);
  cmbCursorInfo = MakePanelList(this, p, 140, 5, 80);
  for (const char* item : {"None", "Cyclone", "Visible", "All", "Detailed"}) cmbCursorInfo->Items->Add(item);
  cmbCursorInfo->ItemIndex = cursorInfoMode;

  // The option buttons: one group in which all may be up; the down one
  // names the wide page that is open.
  struct Option {
    TSpeedButton* TWeatherDlg2::*button;
    const char* caption;
    int width;
  };
  const Option options[] = {
      {&TWeatherDlg2::sbtLegend, "?", 26},         {&TWeatherDlg2::sbtData, "Data", 44},
      {&TWeatherDlg2::sbtUnits, "Units", 44},      {&TWeatherDlg2::sbtTimeline, "Timeline", 60},
      {&TWeatherDlg2::sbtAlarms, "Alarms", 50},
  };
  int left = 226;
  for (const Option& o : options) {
    auto* b = NewChild<TSpeedButton>(this, p, left, 5, o.width, 24);
    b->Caption = o.caption;
    b->GroupIndex = 1;
    b->AllowAllUp = true;
    this->*o.button = b;
    left += o.width + 2;
  }
  // The Data pages need an initialised download manager (the state
  // report enables them).
  sbtData->Enabled = false;
  sbtLegend->OnClick = [this](TObject* s) { sbtLegendClick(s); };
  sbtUnits->OnClick = [this](TObject* s) { sbtUnitsClick(s); };
}

void TWeatherDlg2::BuildMessagePage() {
  PanelMessageButtons = new TPanel(this);
  PanelMessageButtons->Parent = TabSheetMessage;
  PanelMessageButtons->Align = alBottom;
  PanelMessageButtons->Height = 36;
  PanelMessageButtons->BevelOuter = bvNone;
  btnMessageOk = NewChild<TButton>(this, PanelMessageButtons, 190, 6, 80, 24);
  btnMessageOk->Caption = "OK";
  btnMessageOk->OnClick = [this](TObject* s) { btnMessageOkClick(s); };
  PanelMessage = new TPanel(this);
  PanelMessage->Parent = TabSheetMessage;
  PanelMessage->Align = alClient;
  PanelMessage->BevelOuter = bvNone;
  StaticTextMessage = new TStaticText(this);
  StaticTextMessage->Parent = PanelMessage;
  StaticTextMessage->Align = alClient;
  StaticTextMessage->Alignment = taCenter;
}

void TWeatherDlg2::BuildClientPages() {
  TabSheetLegend = MakePanelSheet(this, PageControlClient);
  TabSheetUnits = MakePanelSheet(this, PageControlClient);
  TabSheetAlarms = MakePanelSheet(this, PageControlClient);
  TabSheetGraph = MakePanelSheet(this, PageControlClient);
  TabSheetData = MakePanelSheet(this, PageControlClient);
  BuildLegendPage();
  BuildUnitsPage();
  BuildGraphPage();
  BuildAlarmAndDepartureControls();
  BuildDataPages();
  PageControlClient->ActivePage = TabSheetUnits;
}

void TWeatherDlg2::BuildLegendPage() {
  auto* top = new TPanel(this);
  top->Parent = TabSheetLegend;
  top->Align = alTop;
  top->Height = 32;
  top->BevelOuter = bvNone;
  NewCaptionLabel(this, top, "Show Chart Legend for ", 6, 9);
  cmbLegend = MakePanelList(this, top, 130, 4, 160);
  cmbLegend->OnChange = [this](TObject* s) { cmbLegendChange(s); };
  ImageLegend = new TImage(this);
  ImageLegend->Parent = TabSheetLegend;
  ImageLegend->Align = alClient;
  ImageLegend->Stretch = false;
}

void TWeatherDlg2::BuildUnitsPage() {
  auto* panel = new TPanel(this);
  panel->Parent = TabSheetUnits;
  panel->Align = alLeft;
  panel->Width = 360;
  panel->BevelOuter = bvNone;
  struct UnitList {
    TComboBox* TWeatherDlg2::*list;
    const char* label;
    std::vector<const char*> items;
    void (TWeatherDlg2::*change)(TObject*);
  };
  const UnitList lists[] = {
      {&TWeatherDlg2::WUcmbTemp, "Temperature", {"Celsius", "Fahrenheit", "Kelvin"}, &TWeatherDlg2::WUcmbTempChange},
      {&TWeatherDlg2::WUcmbPressure, "Pressure", {"hPa", "mmHg"}, &TWeatherDlg2::WUcmbPressureChange},
      {&TWeatherDlg2::WUcmbSpeedCurrent, "Current Speed", {"Knots", "M/s", "Cm/s"},
       &TWeatherDlg2::WUcmbSpeedCurrentChange},
      {&TWeatherDlg2::WUcmbHeights, "Heights", {"Meters", "Feet"}, &TWeatherDlg2::WUcmbHeightsChange},
      {&TWeatherDlg2::WUcmbCyclone, "Cyclone Wind", {"Knots", "Mph", "M/s"}, &TWeatherDlg2::WUcmbCycloneChange},
      {&TWeatherDlg2::WUcmbRain, "Rain/Snow", {"Millimeters", "Inches"}, &TWeatherDlg2::WUcmbRainChange},
      {&TWeatherDlg2::WUcmbSpeedWind, "Wind Speed", {"Knots", "Mph", "M/s", "Beaufort"},
       &TWeatherDlg2::WUcmbSpeedWindChange},
  };
  int index = 0;
  for (const UnitList& u : lists) {
    const int left = index < 4 ? 6 : 184, top = 6 + (index % 4) * 44;
    unitLabels.push_back(NewCaptionLabel(this, panel, u.label, left, top));
    TComboBox* list = MakePanelList(this, panel, left, top + 16, 160);
    for (const char* item : u.items) list->Items->Add(item);
    const auto change = u.change;
    list->OnChange = [this, change](TObject* s) { (this->*change)(s); };
    this->*u.list = list;
    ++index;
  }
  WUchbWindKnots = NewChild<TCheckBox>(this, panel, 184, 140, 176, 20);
  WUchbWindKnots->Caption = "Detailed Wind Arrows (Knots)";
  WUchbWindKnots->OnClick = [this](TObject* s) { WUchbWindKnotsClick(s); };
}

// The names the language files address the controls by.
void TWeatherDlg2::NameControls() {
  const std::pair<TComponent*, const char*> named[] = {
      {PageControlLeft, "PageControlLeft"},         {TabSheetLeftMain, "TabSheetLeftMain"},
      {PanelTimeControl, "PanelTimeControl"},       {WbtnTimeStepPrevDay, "WbtnTimeStepPrevDay"},
      {WbtnTimeStepPrev, "WbtnTimeStepPrev"},       {WdtpDate, "WdtpDate"},
      {WdtpTime, "WdtpTime"},                       {WbtnTimeNow, "WbtnTimeNow"},
      {WbtnTimeStepNext, "WbtnTimeStepNext"},       {WbtnTimeStepNextDay, "WbtnTimeStepNextDay"},
      {WtbTime, "WtbTime"},                         {WlblStartTime, "WlblStartTime"},
      {WlblEndTime, "WlblEndTime"},                 {PageControlVisibility, "PageControlVisibility"},
      {TabSheetVisEasy, "TabSheetVisEasy"},         {sbtEasyPres, "sbtEasyPres"},
      {sbtEasyWind, "sbtEasyWind"},                 {sbtEasyAlarms, "sbtEasyAlarms"},
      {sbtEasyCyclones, "sbtEasyCyclones"},         {sbtEasyWaves, "sbtEasyWaves"},
      {sbtEasyTemp, "sbtEasyTemp"},                 {sbtEasyClouds, "sbtEasyClouds"},
      {sbtEasyRain, "sbtEasyRain"},                 {pnlRouteTime, "pnlRouteTime"},
      {TabSheetVisCustom, "TabSheetVisCustom"},     {cmbCustomArea, "cmbCustomArea"},
      {cmbCustomValues, "cmbCustomValues"},         {cmbCustomLines1, "cmbCustomLines1"},
      {cmbCustomLines2, "cmbCustomLines2"},         {chbCustomAlarms, "chbCustomAlarms"},
      {chbCustomCyclones, "chbCustomCyclones"},     {chbCustomWind, "chbCustomWind"},
      {chbCustomTotalWaves, "chbCustomTotalWaves"}, {chbCustomSwell, "chbCustomSwell"},
      {PanelOptions, "PanelOptions"},               {btnViewMode, "btnViewMode"},
      {lblCursorInfo, "lblCursorInfo"},             {cmbCursorInfo, "cmbCursorInfo"},
      {sbtLegend, "sbtLegend"},                     {sbtData, "sbtData"},
      {sbtUnits, "sbtUnits"},                       {sbtTimeline, "sbtTimeline"},
      {sbtAlarms, "sbtAlarms"},                     {TabSheetMessage, "TabSheetMessage"},
      {PanelMessage, "PanelMessage"},               {StaticTextMessage, "StaticTextMessage"},
      {PanelMessageButtons, "PanelMessageButtons"}, {btnMessageOk, "btnMessageOk"},
      {PageControlClient, "PageControlClient"},     {TabSheetLegend, "TabSheetLegend"},
      {cmbLegend, "cmbLegend"},                     {ImageLegend, "ImageLegend"},
      {TabSheetUnits, "TabSheetUnits"},             {WUcmbTemp, "WUcmbTemp"},
      {WUcmbPressure, "WUcmbPressure"},             {WUcmbSpeedCurrent, "WUcmbSpeedCurrent"},
      {WUcmbHeights, "WUcmbHeights"},               {WUcmbCyclone, "WUcmbCyclone"},
      {WUcmbRain, "WUcmbRain"},                     {WUcmbSpeedWind, "WUcmbSpeedWind"},
      {WUchbWindKnots, "WUchbWindKnots"},           {TabSheetAlarms, "TabSheetAlarms"},
      {TabSheetGraph, "TabSheetGraph"},             {TabSheetData, "TabSheetData"},
      {OpenDialog, "OpenDialog"},                   {SaveGraphDialog, "SaveGraphDialog"},
      {DLTimer, "DLTimer"},
  };
  for (const auto& [component, name] : named) component->Name = name;
}

void TWeatherDlg2::SetPanelSize(int width, int height) {
  Width = width;
  Height = height;
  Top = static_cast<int>(Screen->Height) - height;
}

}  // namespace kovren
