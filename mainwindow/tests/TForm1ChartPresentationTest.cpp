// The chart page through the started window: the presentation buttons
// and the presentation byte, the X-factor kept per presentation, the
// layers, legend and viewing-group buttons, the scroll pad, the Default
// buttons; the configuration page's linked date pickers, typed dates and
// the contour switch. The chart page's panels stand where the headless
// screen shows them (it is narrower than the window's design width).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/ChartDisplaySettings.h"
#include "chartview/DisplayPresets.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "chartview/TMapConfig.h"
#include "chartview/forms/TLegend.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TApplication.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "shell/Settings.h"
#include "texts/forms/TDefaultsWin.h"

namespace kovren {
namespace {

using namespace vcl;

class ChartPresentationTest : public testing::StartedWindowTest {
 protected:
  ChartPresentationTest() : StartedWindowTest("kovren-chartpresentation") {}
  void BeforeStart() override {
    for (auto& c : MapConfigs) c.BuildDefaults();
    SelectPreset(2);
    Settings.user_chart = 0;
    Settings.pres_mode = 0;
  }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    Place(form_->pnCSPresets, 40, 60);
    Place(form_->pnCSMain, 40, 160);
  }
  void TearDown() override {
    SetChartKernelVersionOverride(0);
    StartedWindowTest::TearDown();
    for (auto& c : MapConfigs) c.BuildDefaults();
    SelectPreset(2);
    DisplayConfigChanged = false;
    Settings.user_chart = 0;
    Settings.pres_mode = 0;
  }
  void Place(TPanel* panel, int left, int top) {
    panel->Parent = form_;
    panel->Left = left;
    panel->Top = top;
    panel->Visible = true;
    panel->BringToFront();
    Application->ProcessMessages();
  }
  void ClickAt(TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(TPoint(x, y));
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
    // Apart from the next click, so that two are never one double click.
    SetCursorPos(p.x + 40, p.y + 40);
    Application->ProcessMessages();
  }
  void Click(TControl* c) { ClickAt(c, c->Width / 2, c->Height / 2); }
  // A tool button past the headless screen's edge is clicked as its
  // toolbar does.
  void ClickToolButton(TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    if (p.x >= form_->Width || !c->Visible)
      c->Click();
    else
      Click(c);
  }
  // Keys of a choice made in the control itself (the operator's pick in its
  // open list): the window's key preview, which takes arrows as chart keys,
  // is held back.
  void Key(WORD key, TWinControl* focus, int times = 1) {
    focus->SetFocus();
    Application->ProcessMessages();
    form_->KeyPreview = false;
    for (int i = 0; i < times; ++i) {
      keybd_event(static_cast<BYTE>(key), 0, 0, 0);
      keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
      Application->ProcessMessages();
    }
    form_->KeyPreview = true;
  }
  std::string XFactorShown() const { return form_->edXfact->Text; }
};

// The buttons keep the presentation byte's bits: the user selection in
// bits 0-1, paper chart in bit 2, standard in bit 4; without a sender the
// presentation changes and the byte stays.
TEST_F(ChartPresentationTest, PresentationByteFollowsTheButtons) {
  struct Step {
    const char* what;
    TControl* button;  // a preset or presentation button
    uint8_t userChart;
    uint8_t presMode;
    int preset;
  };
  const Step steps[] = {
      {"INT 1", form_->btnInt1, 0x04, 1, 2},
      {"user selection 2", form_->rbFull2, 0x06, 1, 3},
      {"standard", form_->rbStd, 0x14, 1, 1},
      {"base", form_->rbBase, 0x04, 1, 0},
      {"user selection 3", form_->rbFull3, 0x07, 1, 4},
      {"S 52", form_->btnS52, 0x03, 0, 4},
      {"user selection 1", form_->rbFull1, 0x01, 0, 2},
  };
  for (const Step& s : steps) {
    form_->UserBtn->Down = false;
    form_->settingsSaveCountdown = 0;
    Click(s.button);
    EXPECT_EQ(Settings.user_chart, s.userChart) << s.what;
    EXPECT_EQ(Settings.pres_mode, s.presMode) << s.what;
    EXPECT_EQ(CurrentPresetIndex, s.preset) << s.what;
    EXPECT_TRUE(form_->UserBtn->Down || s.button == form_->btnS52) << s.what << ": the User buttons pressed";
    EXPECT_GT(form_->settingsSaveCountdown, 0) << s.what;
  }
  // The tick, the keyboard and the notices switch without a sender.
  Settings.user_chart = 0x12;
  form_->btnInt1Click(nullptr);
  EXPECT_EQ(Settings.pres_mode, 1);
  EXPECT_EQ(Settings.user_chart, 0x12);
  form_->btnS52Click(nullptr);
  EXPECT_EQ(Settings.pres_mode, 0);
  EXPECT_EQ(Settings.user_chart, 0x12);
  // The save follows the countdown.
  form_->settingsSaveCountdown = 1;
  form_->TickSettingsSave();
  EXPECT_EQ(form_->settingsSaveCountdown, 0);
}

// Each presentation keeps its own X-factor; a change from code (no
// direction) is no operator's change.
TEST_F(ChartPresentationTest, XFactorIsKeptPerPresentation) {
  TUpDown* ud = form_->udXfact;
  const uint8_t userRes = Settings.user_res;
  EXPECT_EQ(ud->Position.get(), 10);
  ClickAt(ud, ud->Width / 2, 3);  // the up arrow
  EXPECT_EQ(ud->Position.get(), 11);
  EXPECT_EQ(XFactorShown(), "x1.1");
  Click(form_->btnInt1);
  EXPECT_EQ(XFactorShown(), "x1.0") << "the paper chart's own";
  ClickAt(ud, ud->Width / 2, 3);
  ClickAt(ud, ud->Width / 2, 3);
  EXPECT_EQ(XFactorShown(), "x1.2");
  Click(form_->btnS52);
  EXPECT_EQ(ud->Position.get(), 11);
  EXPECT_EQ(XFactorShown(), "x1.1");
  Click(form_->btnInt1);
  EXPECT_EQ(XFactorShown(), "x1.2");
  // At the ends the arrows stop.
  for (int i = 0; i < 6; ++i) ClickAt(ud, ud->Width / 2, 3);
  EXPECT_EQ(ud->Position.get(), 15);
  EXPECT_EQ(XFactorShown(), "x1.5");
  EXPECT_EQ(Settings.user_res, userRes) << "without the overlay SDK the user presentation keeps its factor";
}

// The X-factor reaches the chart: two ticks after an arrow press the main
// view draws its symbols at the screen's density scaled by the factor
// (larger above x1.0, smaller below; x1.0 the screen's own). The up-down
// used to change only its caption.
TEST_F(ChartPresentationTest, TheXFactorSizesTheChartsSymbols) {
  TUpDown* ud = form_->udXfact;
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const int32_t screen = view->pixelsPerMetreX;
  ASSERT_GT(screen, 0);
  auto symbolDensity = [&] {
    com::Variant v;
    if (FAILED(view->GetDisplayParam(zeza::GEODP_PIXELS_PER_METRE, &v))) return 0;
    return v.As<VT_I4>().value_or(0);
  };
  auto press = [&](int arrowY, int times) {
    for (int i = 0; i < times; ++i) ClickAt(ud, ud->Width / 2, arrowY);
  };
  const int up = 3, down = ud->Height - 3;
  struct Case {
    int arrowY, presses, position;
    int sign;  // of the density against the screen's; 0: the screen's own
  };
  for (const Case& c : {Case{up, 5, 15, 1}, Case{down, 5, 10, 0}, Case{down, 5, 5, -1}, Case{up, 2, 7, -1},
                        Case{up, 3, 10, 0}}) {
    press(c.arrowY, c.presses);
    ASSERT_EQ(ud->Position.get(), c.position);
    form_->ChartDisplaySecondTick();
    form_->ChartDisplaySecondTick();
    const int32_t d = symbolDensity();
    if (c.sign == 0) {
      EXPECT_EQ(d, 0) << "x1.0: the projection's density";
    } else {
      EXPECT_GT(d, 0) << c.position;
      EXPECT_EQ(d > screen ? 1 : -1, c.sign) << c.position << ": " << d << " against " << screen;
    }
  }
}

// Choosing the other presentation sizes the chart's symbols by that
// presentation's own X-factor at once, without a further press of the
// up-down: S-52 kept at x1.5, INT-1 at x1.0.
TEST_F(ChartPresentationTest, APresentationsKeptXFactorReachesTheChart) {
  TUpDown* ud = form_->udXfact;
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  auto symbolDensity = [&] {
    com::Variant v;
    if (FAILED(view->GetDisplayParam(zeza::GEODP_PIXELS_PER_METRE, &v))) return -1;
    return v.As<VT_I4>().value_or(-1);
  };
  for (int i = 0; i < 5; ++i) ClickAt(ud, ud->Width / 2, 3);
  ASSERT_EQ(ud->Position.get(), 15);
  form_->ChartDisplaySecondTick();
  form_->ChartDisplaySecondTick();
  const int32_t large = symbolDensity();
  ASSERT_GT(large, view->pixelsPerMetreX) << "x1.5 applied";
  Click(form_->btnInt1);
  EXPECT_EQ(ud->Position.get(), 10);
  EXPECT_EQ(symbolDensity(), 0) << "the paper chart's x1.0: the projection's density";
  Click(form_->btnS52);
  EXPECT_EQ(ud->Position.get(), 15);
  EXPECT_EQ(symbolDensity(), large) << "S-52's x1.5 again";
}

// S-52 closes an open layers window and lets its button up; the legend
// button toggles the legend.
// The presentation bar and the configuration pages live on the tool
// pages' "Chart" tab (the data panel's navigation panels would cover them):
// the tools command, the tab, then "Layers" opens the layers dialog.
TEST_F(ChartPresentationTest, TheChartTabOfTheToolPagesHoldsTheLayersButton) {
  ASSERT_NE(form_->TabChart, nullptr);
  EXPECT_EQ(form_->TabChart->PageControl.get(), form_->ToolDlg);
  EXPECT_EQ(form_->TabChart->Caption.get(), "Chart");
  // Back where the window put them (the fixture lifted them out).
  form_->pnCSPresets->Parent = form_->TabChart;
  form_->pnCSPresets->SetBounds(0, 0, form_->pnCSPresets->Width, form_->pnCSPresets->Height);
  form_->pnCSMain->Parent = form_->TabChart;
  form_->pnCSMain->Top = form_->pnCSPresets->Height;
  SupplementaryDlg = new TSupplementaryDlg(nullptr);
  SupplementaryDlg->SetBounds(400, 600, 200, 150);
  form_->ToolBtn->Down = true;
  form_->ToolsExecute(form_->ToolBtn);
  form_->ToolDlg->ActivePage = form_->TabChart;
  Application->ProcessMessages();
  ASSERT_TRUE(form_->btnSupData->Showing.get());
  Click(form_->btnSupData);
  EXPECT_TRUE(SupplementaryDlg->Visible);
  Click(form_->btnSupData);
  EXPECT_FALSE(SupplementaryDlg->Visible);
  form_->ToolBtn->Down = false;
  form_->ToolsExecute(form_->ToolBtn);
  delete SupplementaryDlg;
  SupplementaryDlg = nullptr;
}

TEST_F(ChartPresentationTest, LayersAndLegendButtons) {
  SupplementaryDlg = new TSupplementaryDlg(nullptr);
  Legend = new TLegend(nullptr);
  // Both open clear of the chart page.
  for (TForm* f : {static_cast<TForm*>(SupplementaryDlg), static_cast<TForm*>(Legend)})
    f->SetBounds(400, 300, 200, 150);
  Click(form_->btnInt1);
  Click(form_->btnSupData);
  EXPECT_TRUE(SupplementaryDlg->Visible);
  EXPECT_TRUE(form_->btnSupData->Down);
  Click(form_->btnS52);
  EXPECT_FALSE(SupplementaryDlg->Visible);
  EXPECT_FALSE(form_->btnSupData->Down);
  Click(form_->btnLegend);
  EXPECT_TRUE(Legend->Visible);
  EXPECT_TRUE(form_->btnLegend->Down);
  Click(form_->btnLegend);
  EXPECT_FALSE(Legend->Visible);
  EXPECT_FALSE(form_->btnLegend->Down);
  delete std::exchange(SupplementaryDlg, nullptr);
  delete std::exchange(Legend, nullptr);
}

// The chart loader hides the chart windows it would cover.
TEST_F(ChartPresentationTest, ChartWindowsHideForTheChartLoader) {
  SupplementaryDlg = new TSupplementaryDlg(nullptr);
  Legend = new TLegend(nullptr);
  SupplementaryDlg->Show();
  Legend->Show();
  form_->HideChartWindows(true);
  EXPECT_FALSE(SupplementaryDlg->Visible);
  EXPECT_FALSE(Legend->Visible);
  delete std::exchange(SupplementaryDlg, nullptr);
  delete std::exchange(Legend, nullptr);
}

// The viewing-group window needs chart kernel 502: with an older one the
// button stays up and nothing opens.
TEST_F(ChartPresentationTest, ViewingGroupButtonNeedsTheNewerKernel) {
  int opened = 0;
  form_->showViewGroups = [&](bool show) { opened += show ? 1 : 0; };
  SetChartKernelVersionOverride(402);
  Click(form_->btnChartMore);
  EXPECT_FALSE(form_->btnChartMore->Down);
  EXPECT_EQ(opened, 0);
  SetChartKernelVersionOverride(502);
  Click(form_->btnChartMore);
  EXPECT_TRUE(form_->btnChartMore->Down);
  EXPECT_EQ(opened, 1);
}

// Each arrow centres the main view on a point of the chart panel's border;
// the pad hides after any arrow.
TEST_F(ChartPresentationTest, ScrollPadMovesByHalfAScreen) {
  MapView* view = form_->mainView();
  const int w = form_->MapPanel->Width, h = form_->MapPanel->Height;
  struct Case {
    int arrow;
    POINT border;
  };
  for (const Case& c : {Case{7, {0, 0}}, {2, {2 * (w / 2), h / 2}}, {4, {w / 2, 2 * (h / 2)}}}) {
    CentreMainView();
    GeoPoint expected{};
    ASSERT_TRUE(ScreenToGeo(view, c.border, &expected));
    form_->pnScroll->Parent = form_;
    form_->pnScroll->SetBounds(100, 100, 120, 120);
    form_->pnScroll->Visible = true;
    form_->pnScroll->BringToFront();
    Application->ProcessMessages();
    ChartPointer.chartMovedSeconds = 30;
    Click(form_->btnScroll[c.arrow]);
    EXPECT_FALSE(form_->pnScroll->Visible) << c.arrow;
    int32_t lon = 0, lat = 0;
    view->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    EXPECT_NEAR(lon, expected.x, 2000) << c.arrow;
    EXPECT_NEAR(lat, expected.y, 2000) << c.arrow;
    EXPECT_EQ(ChartPointer.chartMovedSeconds, 0) << c.arrow;
  }
  // "AUTO" without a position fix only hides the pad.
  form_->pnScroll->Visible = true;
  form_->AutoBtn->Down = false;
  OwnShipState.primaryFixReceived = false;
  Click(form_->btnScrollOff);
  EXPECT_FALSE(form_->AutoBtn->Down);
  EXPECT_FALSE(form_->pnScroll->Visible);
}

TEST_F(ChartPresentationTest, DefaultButtonsToggleTheSettingsWindow) {
  DefaultsWin = new TDefaultsWin(nullptr);
  form_->DefBtn->Down = false;
  ClickToolButton(form_->DefBtn);
  EXPECT_TRUE(DefaultsWin->Visible);
  ClickToolButton(form_->DefBtn);
  EXPECT_FALSE(DefaultsWin->Visible);
  EXPECT_FALSE(form_->DefBtn->Down);
  EXPECT_FALSE(form_->DefBtn2->Down);
  // The right button: the user settings page, the buttons with the window.
  form_->DefBtnMouseDown(form_->DefBtn, mbRight, {}, 0, 0);
  EXPECT_TRUE(DefaultsWin->Visible);
  EXPECT_TRUE(form_->DefBtn2->Down);
  form_->DefBtnMouseDown(form_->DefBtn, mbRight, {}, 0, 0);
  EXPECT_FALSE(DefaultsWin->Visible);
  EXPECT_FALSE(form_->DefBtn->Down);
  delete std::exchange(DefaultsWin, nullptr);
}

// The configuration page's pickers: a start after the stop moves the stop
// to the same day, a stop before the start moves the start; for the
// date-dependent and the update-review range alike.
TEST_F(ChartPresentationTest, DatePickersKeepStartNoLaterThanStop) {
  TMapConfig& c = *CurrentMapConfig;
  Click(form_->rbCSPage3);
  ASSERT_TRUE(form_->pnCSPage3->Visible);
  const double day = 46183;  // 10 June 2026
  struct Range {
    const char* what;
    TComboBox* TForm1::*period;
    TDateTimePicker* TForm1::*start;
    TDateTimePicker* TForm1::*stop;
    int startId, stopId;
  };
  for (const Range& r : {Range{"date dependent", &TForm1::cbCSDateDep, &TForm1::dtpCSDateDepStart,
                               &TForm1::dtpCSDateDepStop, kCfgDateDepStart, kCfgDateDepStop},
                         {"update review", &TForm1::cbCSUpdate, &TForm1::dtpCSUpdateStart, &TForm1::dtpCSUpdateStop,
                          kCfgUpdRevStart, kCfgUpdRevStop}}) {
    // "custom date range", chosen with a key.
    (form_->*r.period)->ItemIndex = kPeriodCount - 2;
    Key(VK_DOWN, form_->*r.period);
    ASSERT_EQ(c.GetInt(static_cast<int>((form_->*r.period)->Tag)), kPeriodCount - 1) << r.what;
    c.SetDouble(r.startId, day);
    c.SetDouble(r.stopId, day + 2);
    form_->ShowChartSettings();
    TDateTimePicker* start = form_->*r.start;
    TDateTimePicker* stop = form_->*r.stop;
    ASSERT_EQ(std::floor(double(start->Date)), day) << r.what;
    Key(VK_UP, start, 3);  // the day, three times
    EXPECT_EQ(c.GetDouble(r.startId), day + 3) << r.what;
    EXPECT_EQ(c.GetDouble(r.stopId), day + 3) << r.what << ": the stop follows";
    EXPECT_EQ(std::floor(double(stop->Date)), day + 3) << r.what;
    Key(VK_DOWN, stop, 2);
    EXPECT_EQ(c.GetDouble(r.stopId), day + 1) << r.what;
    EXPECT_EQ(c.GetDouble(r.startId), day + 1) << r.what << ": the start follows";
    EXPECT_EQ(std::floor(double(start->Date)), day + 1) << r.what;
    EXPECT_EQ(form_->ApplySettingsCountdown, 2) << r.what;
  }
}

// A typed date is taken in the short date format, whole days; any other
// text is refused and the picker keeps its date.
TEST_F(ChartPresentationTest, TypedDatesAreTakenOrRefused) {
  struct Case {
    const char* typed;
    bool taken;
    double day;
  };
  const Case cases[] = {
      {"12.06.26", true, 46185}, {" 12.06.2026 ", true, 46185}, {"31.02.26", false, 0},
      {"tomorrow", false, 0},    {"", false, 0},                {"12.06.26 13:00", false, 0},
  };
  for (const Case& k : cases) {
    double date = 1;
    bool allow = true;
    form_->dtpCSUserInput(form_->dtpCSDateDepStart, k.typed, date, allow);
    EXPECT_EQ(allow, k.taken) << k.typed;
    EXPECT_EQ(date, k.taken ? k.day : 1.0) << k.typed;
  }
  double date = 1;
  bool allow = true;
  form_->dtpCSUserInput(nullptr, "12.06.26", date, allow);
  EXPECT_FALSE(allow) << "no sender";
}

// A contour typed into its edit: whole metres, "." and "," both decimal
// marks, a half-typed number leaves the contour alone.
TEST_F(ChartPresentationTest, TypedContoursTakeEitherDecimalMark) {
  Click(form_->rbCSPage2);
  TEdit* edit = form_->edCSShallowCont;
  struct Step {
    WORD key;
    double contour;
  };
  edit->SetFocus();
  edit->Text = "";
  const Step typed[] = {{'1', 1}, {'2', 12}, {VK_DECIMAL, 12}, {'7', 12}, {VK_SPACE, 12}, {'M', 12}};
  for (const Step& k : typed) {
    Key(k.key, edit);
    EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgShallowContour), k.contour) << edit->Text.get();
  }
  EXPECT_EQ(edit->Text.get(), "12.7 m");
  for (auto [text, metres] : {std::pair{"9,5 m", 9.0}, {"8.9", 8.0}, {"15,", 8.0}, {",5", 8.0}}) {
    edit->Text = text;
    Key(VK_END, edit);
    EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgShallowContour), metres) << text;
  }
}

// Unchecking "four" (shades) disables the contour edits and up-downs.
TEST_F(ChartPresentationTest, FourShadesSwitchesTheContourControls) {
  Click(form_->rbCSPage2);
  TCheckBox* four = form_->csCheck[kCfgFourShades];
  ASSERT_TRUE(four->Checked);
  Key(VK_SPACE, four);
  EXPECT_FALSE(CurrentMapConfig->GetBool(kCfgFourShades));
  for (TControl* x : {static_cast<TControl*>(form_->edCSShallowCont), static_cast<TControl*>(form_->udCSShallowCont),
                      static_cast<TControl*>(form_->edCSDeepCont), static_cast<TControl*>(form_->udCSDeepCont)})
    EXPECT_FALSE(x->Enabled);
  Key(VK_SPACE, four);
  EXPECT_TRUE(form_->edCSShallowCont->Enabled);
  EXPECT_TRUE(form_->udCSDeepCont->Enabled);
}

}  // namespace
}  // namespace kovren
