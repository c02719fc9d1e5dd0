// The presentation commands and the scale panels: the computations as
// tables (brilliance steps, rotation, scale captions and looks, view
// command codes), then a started main window on the synthetic charts with
// the bridge display on a pseudo-terminal, driven by clicks and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/DisplayCommands.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "weather/WeatherManager2.h"
#include "routes/TWpDlg.h"
#include "sensors/DisplayControl.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"
#include "sensors/TargetSentenceHooks.h"
#include "shell/DisplayState.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "targets/RadarManager3.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/Pty.h"
#include "tools/forms/TZocDlg.h"

namespace kovren {
namespace {

using namespace vcl;

TEST(BrillianceTest, SliderPositionOfAStoredLevel) {
  const struct {
    int stored, position;
  } cases[] = {{5, 0}, {7, 0}, {10, 0}, {11, 1}, {40, 3}, {41, 4}, {196, 8}, {200, 9}, {255, 9}, {300, 10}};
  for (const auto& c : cases) EXPECT_EQ(BrilliancePosition(c.stored), c.position) << c.stored;
}

TEST(BrillianceTest, MovingTheSliderKeepsOrReplacesTheLevel) {
  const struct {
    int position, stored;
    bool inRange;
    int level;
  } cases[] = {
      {3, 40, true, 40},    // on the step: kept
      {4, 40, true, 40},    // 40 <= step 4 <= 59 counts from below
      {5, 40, false, 59},   // the step's own level
      {0, 5, false, 7},     // below the first step
      {9, 255, true, 255},  // between 196 and 255
      // The last position ends at the brightest level; nothing past the
      // table is read.
      {10, 255, true, 255},
      {10, 200, false, 255},
      {12, 255, true, 255},  // beyond the slider: the last position
  };
  for (const auto& c : cases) {
    const BrillianceChoice got = BrillianceAtPosition(c.position, c.stored);
    EXPECT_EQ(got.inRange, c.inRange) << c.position << " " << c.stored;
    EXPECT_EQ(got.level, c.level) << c.position << " " << c.stored;
  }
}

TEST(OrientationTest, RotationOfEachMode) {
  const struct {
    int mode;
    char letter;
    double rotation;
  } cases[] = {{0, 'H', 0}, {1, 'H', 45}, {2, 'N', 45}, {3, 'N', 0}, {3, 'C', 30}, {4, 'H', 45}, {4, 'X', 45}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(OrientationRotation(c.mode, c.letter, 45, 30), c.rotation) << c.mode << c.letter;
}

TEST(ScaleStatusTest, Captions) {
  EXPECT_EQ(ScaleCaption(50000), "1:50000");
  EXPECT_EQ(ScaleCaption(999999), "1:999999");
  EXPECT_EQ(ScaleCaption(1000000), "1:1M");
  EXPECT_EQ(ScaleCaption(3500000), "1:3M");
}

TEST(ScaleStatusTest, LooksAndHints) {
  using C = ScalePanelColours;
  struct Case {
    const char* what;
    ScaleStatusInput in;
    bool raised;
    C colours;
    bool overscaled;
    const char* hint;
    const char* caption;
  };
  auto in = [](bool hover, bool ship, int64_t c, int64_t d, int r, bool chart) {
    ScaleStatusInput i;
    i.hover = hover;
    i.atOwnShip = ship;
    i.compilation = c;
    i.displayed = d;
    i.comparison = r;
    i.chartShown = chart;
    return i;
  };
  const Case cases[] = {
      {"equal scales, hover: no button", in(true, false, 50000, 50000, 0, true), false, C::Compilation, false,
       "Chart in compilation scale at centre", "1:50000"},
      {"overscale x5", in(true, false, 50000, 10000, 1, true), true, C::Hover, false,
       "Overscale x5.0 at centre. Click to set to compilation scale 1:50000", "1:50000"},
      {"overscale x1.04: two decimals", in(true, true, 50000, 48000, 1, true), true, C::Hover, false,
       "Overscale x1.04 at own ship. Click to set to compilation scale 1:50000", "1:50000"},
      {"underscale", in(true, false, 50000, 90000, -1, true), true, C::Hover, false,
       "Click to set to compilation scale at centre 1:50000", "1:50000"},
      {"no compilation scale", in(true, false, 0, 90000, -1, true), true, C::Hover, false, "", "1:0"},
      {"no chart, overscaled", in(true, false, 22000, 22000, 1, false), false, C::Overscale, true,
       "No chart at centre. Overscaled chart on screen", "1:22000"},
      {"no chart, at compilation scale", in(true, true, 22000, 22000, 0, false), false, C::Plain, false,
       "No chart at own ship", "1:22000"},
      {"chart, no comparison", in(true, false, 22000, 22000, -1, true), false, C::Plain, false,
       "Chart in compilation scale at centre", "1:22000"},
      {"chart overscaled, hover", in(true, false, 22000, 22000, 1, true), false, C::Overscale, true,
       "Chart in compilation scale at centre. Overscaled chart on screen", "1:22000"},
      {"no hover: no hint, displayed scale", in(false, false, 50000, 3500000, 1, true), false, C::Overscale, true,
       "", "1:3M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScaleStatusLook look = ComputeScaleStatus(c.in);
    EXPECT_EQ(look.raised, c.raised);
    EXPECT_EQ(look.colours, c.colours);
    EXPECT_EQ(look.overscaled, c.overscaled);
    EXPECT_EQ(look.hint, c.hint);
    EXPECT_EQ(look.caption, c.caption);
  }
}

// --- the started window -------------------------------------------------------------

constexpr double kCommandsLon = 10.65, kCommandsLat = 59.09;  // on the 1:22,000 approach chart
// The chart manager's palette numbers of day, dusk and night.
constexpr int kPalettes[3] = {0, 3, 4};
constexpr int kDuskPalette = kPalettes[1], kNightPalette = kPalettes[2];

class DisplayCommandsTest : public testing::StartedWindowTest {
 protected:
  DisplayCommandsTest() : StartedWindowTest("kovren-displaycommands") {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n";
  }
  void BeforeStart() override {
    WriteProgramFile("Platform.ini", "[Radar]\r\nGroup=239.255.31.3\r\nInterface=127.0.0.1\r\n");
    WriteProgramFile("Ports.ini", "[Ports]\r\nCOM1=" + pty_.path() + "\r\n");
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    ASSERT_TRUE(pty_.ok());
    StartWindow();
    if (HasFatalFailure()) return;
    ReleaseViewHold();
    if (HasFatalFailure()) return;
    view_ = form_->mainView();

    // The bridge display on COM1, a controllable one.
    Settings.sensor[kEntryMonitorControl].port = 1;
    SettingsBlock.Screentype = 1;
    ASSERT_TRUE(OpenSerialPort(0));
    PublishOutputRoles();
    Place(10000);
    received_.clear();
  }
  void TearDown() override {
    StopOutputThreads();
    CloseSerialPorts();
    Settings.sensor[kEntryMonitorControl].port = 0;
    SettingsBlock.Screentype = 0;
    StopWindow();
  }
  // The main view at the chart's middle and at a scale.
  void Place(double scale) {
    const GeoPoint centre{deg2nrm(kCommandsLon), deg2nrm(kCommandsLat)};
    view_->BeginUpdate();
    view_->CenterAt(&centre);
    view_->SetScale(scale, 0);
    view_->EndUpdate(false);
    // The scene at that scale is drawn.
    ASSERT_TRUE(testing::WaitForViewFrame(view_)) << "no frame at that scale";
  }
  // Whether the display port has received `frame` (within `ms`: the port's
  // thread writes it).
  bool Received(const std::vector<uint8_t>& frame, uint32_t ms = 60000) {
    const std::string want(frame.begin(), frame.end());
    const uint64_t start = util::GetTickCount64();
    while (received_.find(want) == std::string::npos) {
      if (util::GetTickCount64() - start > ms) return false;
      received_ += pty_.Read(1 << 16, 50);
    }
    received_.erase(0, received_.find(want) + want.size());
    return true;
  }
  // A press and release of a mouse button in the middle of a control.
  // The headless screen is narrower than the toolbar: a tool button past
  // its right edge is clicked as the toolbar's own click does.
  void Click(TControl* c, TMouseButton button = mbLeft) {
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    if (p.x >= form_->Width) {
      ASSERT_EQ(button, mbLeft);
      c->Click();
      return;
    }
    SetCursorPos(p.x, p.y);
    const bool right = button == mbRight;
    mouse_event(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  // The operator clicks the brilliance slider's track at a position.
  void SlideTo(int position) {
    TControl* c = form_->sBrillVal;
    const int x = 8 + position * (c->Width - 16) / (kBrillianceStepCount - 1);
    const TPoint p = c->ClientToScreen(TPoint(x, 9));
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  // The operator's pick of the next item of a chooser (its list open: the
  // arrows of a closed chooser move the chart).
  void PickNext(TComboBox* chooser) {
    chooser->ItemIndex = chooser->ItemIndex + 1;
    if (chooser->OnChange) chooser->OnChange(chooser);
    Application->ProcessMessages();
  }

  test::ChartFolder charts_;
  testing::Pty pty_;
  MapView* view_ = nullptr;
  std::string received_;
};

TEST_F(DisplayCommandsTest, ColourSchemeReachesTheViewsAndTheDisplay) {
  SettingsBlock.BackDay = 200;
  SettingsBlock.BackDusk = 150;
  SettingsBlock.BackNight = 40;
  ASSERT_EQ(form_->Daylight->ItemIndex, 0);
  PickNext(form_->Daylight);
  EXPECT_EQ(form_->Daylight->ItemIndex, 1);
  EXPECT_EQ(form_->Daylight2->ItemIndex, 1) << "the twin follows";
  EXPECT_EQ(view_->paletteType(), kDuskPalette);
  EXPECT_EQ(CurrentColourMode, kColourDusk);
  EXPECT_EQ(PaletteIndex, 1);
  EXPECT_EQ(form_->displayBrilliance, 150);
  EXPECT_TRUE(Received(DisplayFrame("BRT", {150}))) << "the dusk brilliance";
  EXPECT_TRUE(Received(DisplayFrame("BRI", {static_cast<uint8_t>(BacklightLevel)})));
  // The slider shows the stored level: 150 lies above step 8 (149).
  EXPECT_EQ(form_->sBrillVal->Position, 8);

  PickNext(form_->Daylight);
  EXPECT_EQ(view_->paletteType(), kNightPalette);
  EXPECT_TRUE(Received(DisplayFrame("BRT", {40})));
  EXPECT_EQ(form_->sBrillVal->Position, 3) << "40 <= step 4";
  EXPECT_GE(form_->brillPanelCountdown, 9) << "set to 10; the running 1 s timer may have ticked";
}

TEST_F(DisplayCommandsTest, BrillianceSliderKeepsOrSendsItsStep) {
  SettingsBlock.BackDay = 40;
  form_->DaylightChange(nullptr);
  ASSERT_EQ(form_->sBrillVal->Position, 3);
  // The controllable display on an open port shows the brilliance panel.
  form_->DaylightDropDown(form_->Daylight);
  ASSERT_TRUE(form_->pnBrill->Visible);
  form_->pnBrill->Left = 100;  // within the narrower headless screen
  const TColor green = static_cast<TColor>(CurrentColourScheme.glyphs[kGlyphGreen]);
  const TColor red = static_cast<TColor>(CurrentColourScheme.glyphs[kGlyphRed]);
  ASSERT_NE(green, red);
  received_.clear();

  const struct {
    int position;
    TColor pointer;
    uint8_t sent;
  } moves[] = {{4, green, 40}, {5, red, 59}};
  for (const auto& m : moves) {
    SlideTo(m.position);
    ASSERT_EQ(form_->sBrillVal->Position, m.position);
    EXPECT_EQ(form_->sBrillVal->PointerColor, m.pointer) << m.position;
    EXPECT_EQ(PanelDimmerLevel, m.sent);
    EXPECT_TRUE(Received(DisplayFrame("BRT", {m.sent}))) << m.position;
  }

  // The brightest stored level at the last position is in range.
  SettingsBlock.BackDay = 255;
  form_->btnBrillCalClick(form_->btnBrillCal);
  ASSERT_EQ(form_->sBrillVal->Position, 9);
  SlideTo(10);
  ASSERT_EQ(form_->sBrillVal->Position, 10);
  EXPECT_EQ(form_->sBrillVal->PointerColor, green);
  EXPECT_EQ(PanelDimmerLevel, 255);

  // The 1 s tick hides the panel after ten seconds without use.
  for (int i = 0; i < 10; ++i) form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(form_->pnBrill->Visible);
}

TEST_F(DisplayCommandsTest, OrientationTurnsTheViewAndChoosesTheRadar) {
  OwnShipState.heading = 45;
  OwnShipState.headingValid = 10;
  Settings.radar_bow1 = 10;
  Settings.radar_bow2 = 80;
  ComputeSensorOffsets(1);
  PickNext(form_->DispMode);  // head up
  EXPECT_DOUBLE_EQ(view_->rotation(), 45);
  EXPECT_FALSE(form_->relativeMotion);
  EXPECT_FALSE(FollowsRadarOrientation()) << "a radar's heading change leaves head up alone";
  PickNext(form_->DispMode);
  PickNext(form_->DispMode);  // relative motion on radar 1
  ASSERT_EQ(form_->DispMode->ItemIndex, 3);
  EXPECT_TRUE(form_->relativeMotion);
  EXPECT_TRUE(FollowsRadarOrientation()) << "the view turns with the radar";
  EXPECT_EQ(form_->radarOffsetComputations, 0) << "radar 1 was the reference already";
  EXPECT_EQ(form_->Arpa1Btn->ImageIndex, 36);
  const PolarOffset_typ radar1 = ShipOffsets.radarInUse;

  PickNext(form_->DispMode);  // radar 2
  EXPECT_EQ(form_->DispMode2->ItemIndex, 4);
  EXPECT_EQ(form_->radarOffsetComputations, 1) << "recomputed once";
  EXPECT_EQ(form_->Arpa1Btn->ImageIndex, 19);
  EXPECT_EQ(form_->Arpa2Btn2->ImageIndex, 36);
  EXPECT_EQ(ShipOffsets.radarOther.distanceNm, radar1.distanceNm) << "radar 1 is now the other antenna";
  EXPECT_EQ(TargetSentenceLink.chartOrientationIndex(), 4) << "the sentence input follows radar 2";

  // The right button on "Std" returns to north up.
  Click(form_->StdBtn, mbRight);
  EXPECT_EQ(form_->DispMode->ItemIndex, 0);
  EXPECT_FALSE(FollowsRadarOrientation());
  EXPECT_EQ(form_->DispMode2->ItemIndex, 0);
  EXPECT_DOUBLE_EQ(view_->rotation(), 0);
}

TEST_F(DisplayCommandsTest, ZoomStopsAtBothEndsAndReturnsToTheLevelScale) {
  const struct {
    const char* what;
    int level;
    double viewScale;
    bool zoomIn;
    int levelAfter;
    double scaleAfter;
  } cases[] = {
      {"in at level 0", 0, 1500, true, 0, 1500},
      {"out at level 20", 20, 100000000, false, 20, 100000000},
      {"in from level 10", 10, 100000, true, 9, 75000},
      {"out from level 10", 10, 100000, false, 11, 150000},
      // The wheel left the view between levels: first the level's own scale.
      {"out between levels", 4, 12000, false, 4, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place(c.viewScale);
    form_->scaleLevel = c.level;
    Click(c.zoomIn ? form_->ZoomInBtn : form_->ZoomOutBtn);
    EXPECT_EQ(form_->scaleLevel, c.levelAfter);
    EXPECT_DOUBLE_EQ(view_->GetScale(), c.scaleAfter);
  }
}

TEST_F(DisplayCommandsTest, BandButtonsSetTheirLevels) {
  struct Band {
    TToolButton* TForm1::*button;
    int level;
  };
  // The window's own ticks held: a chart frame arriving between the click
  // and the checks sets the band buttons from the scale the frame shows.
  form_->iTimers1->Enabled = false;
  const Band bands[] = {{&TForm1::Wbtn, 18}, {&TForm1::Abtn, 16}, {&TForm1::Bbtn, 15}, {&TForm1::Cbtn, 13},
                        {&TForm1::Dbtn, 10}, {&TForm1::Ebtn, 7},  {&TForm1::Fbtn, 4},  {&TForm1::Gbtn, 1}};
  for (size_t i = 0; i < std::size(bands); ++i) {
    TToolButton* b = form_->*bands[i].button;
    b->Enabled = true;
    Click(b);
    EXPECT_EQ(form_->scaleLevel, bands[i].level) << b->Caption.get();
    EXPECT_EQ(form_->scaleBandNumber, static_cast<int>(i));
    EXPECT_DOUBLE_EQ(view_->GetScale(), kScaleTable[bands[i].level]) << b->Caption.get();
  }
}

TEST_F(DisplayCommandsTest, ViewCommandCodes) {
  std::vector<std::string> calls;
  auto note = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
  TForm1::ViewCommandHooks& h = form_->viewCommandHooks;
  h.legend = note("legend");
  h.positionDialog = note("position");
  h.nextToolPage = note("tool page");
  h.videoSource0 = note("video");
  h.waypointDialog = note("waypoints");
  h.keyZ = note("z");
  int escapes = 0;
  const auto keyDown = form_->OnKeyDown;
  form_->OnKeyDown = [&](TObject* s, WORD& k, TShiftState sh) {
    if (k == VK_ESCAPE) ++escapes;
    if (keyDown) keyDown(s, k, sh);
  };
  OwnShipState.ownSog = 0.1f;

  const int bandLevels[8] = {18, 16, 15, 13, 10, 7, 4, 1};
  for (int code = 0; code <= 8; ++code) {
    form_->ExecuteViewCommand(code);
    EXPECT_EQ(form_->scaleLevel, code == 0 ? 19 : bandLevels[code - 1]) << code;
    EXPECT_EQ(form_->scaleBandNumber, code == 0 ? 0 : code - 1) << code;
  }
  const int presets[4] = {0, 2, 3, 4};
  for (int code = 10; code <= 13; ++code) {
    form_->ExecuteViewCommand(code);
    EXPECT_EQ(CurrentPresetIndex, presets[code - 10]) << code;
  }
  const struct {
    int code;
    const char* call;
  } hooked[] = {{9, "legend"}, {15, "position"}, {16, "tool page"}, {17, "video"}, {19, "waypoints"}};
  for (const auto& c : hooked) {
    calls.clear();
    form_->ExecuteViewCommand(c.code);
    EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.code;
  }
  form_->SetFocus();
  form_->ExecuteViewCommand(14);
  EXPECT_EQ(escapes, 1) << "an Escape key";

  // 20 only under way; unknown codes do nothing.
  calls.clear();
  form_->ExecuteViewCommand(20);
  OwnShipState.ownSog = 0.2f;
  form_->ExecuteViewCommand(20);
  form_->ExecuteViewCommand(21);
  form_->ExecuteViewCommand(-1);
  EXPECT_EQ(calls, std::vector<std::string>{"z"});

  // 18 steps through the schemes and wraps from night to day.
  const int schemes[] = {1, 2, 0};
  for (int want : schemes) {
    form_->ExecuteViewCommand(18);
    EXPECT_EQ(form_->Daylight->ItemIndex, want);
    EXPECT_EQ(view_->paletteType(), kPalettes[want]);
  }
  form_->OnKeyDown = keyDown;
}

// The window's own answers to the hooked view codes: 16 turns the tool
// pages over and back to the first after the sixth (or the last), 19
// toggles the waypoint dialog only while a route is in the editor.
TEST_F(DisplayCommandsTest, ToolPagesAndWaypointDialogByViewCode) {
  ASSERT_NE(form_->ToolDlg, nullptr);
  const int pages = form_->ToolDlg->PageCount;
  ASSERT_GE(pages, 2);
  form_->ToolDlg->ActivePageIndex = 0;
  for (int turn = 1; turn <= pages; ++turn) {
    form_->ExecuteViewCommand(16);
    const int want = (turn >= pages || turn > 5) ? 0 : turn;
    EXPECT_EQ(form_->ToolDlg->ActivePageIndex.get(), want) << turn;
    if (want == 0) break;
  }

  ASSERT_EQ(WpDlg, nullptr);
  WpDlg = new TWpDlg(nullptr);
  R_typ* kept = ActiveRoute;
  static R_typ route;
  route = R_typ{};
  ActiveRoute = &route;
  form_->ExecuteViewCommand(19);
  EXPECT_FALSE(WpDlg->Visible) << "no route in the editor";
  route.count = 3;
  form_->ExecuteViewCommand(19);
  EXPECT_TRUE(WpDlg->Visible);
  form_->ExecuteViewCommand(19);
  EXPECT_FALSE(WpDlg->Visible);
  ActiveRoute = kept;
  WpDlg->Free();
  WpDlg = nullptr;
}

TEST_F(DisplayCommandsTest, ScalePanelsOfferTheCompilationScale) {
  // The scale at the chart's centre: the Auto mode the start-up asked for
  // is released (it compares at the own ship).
  form_->autoModeRequested = false;
  form_->AutoBtn->Down = false;
  form_->AutoBtn2->Down = false;
  Place(10000);
  form_->viewScale = 10000;
  form_->UpdateScaleStatus(false);
  EXPECT_EQ(form_->ZoomPanel->Caption.get(), "1:10000");
  EXPECT_EQ(form_->ZoomPanel->BevelOuter, bvLowered);
  EXPECT_TRUE(form_->overscaleShown) << "1:10000 on a 1:22,000 chart";

  // The mouse on a scale panel: a button offering 1:22,000 on both panels,
  // showing the scale it offers.
  form_->ZoomPanel->OnMouseMove(form_->ZoomPanel, TShiftState(), 4, 4);
  EXPECT_TRUE(form_->zoomPanelHover);
  for (TPanel* p : {form_->ZoomPanel, form_->ZoomPanel2}) {
    EXPECT_EQ(p->BevelOuter, bvRaised);
    EXPECT_EQ(p->Caption.get(), "1:22000");
    EXPECT_EQ(p->Hint.get(), "Overscale x2.2 at centre. Click to set to compilation scale 1:22000");
  }
  // Back on the chart: the displayed scale again.
  form_->MapBox->OnMouseMove(form_->MapBox, TShiftState(), 100, 100);
  EXPECT_FALSE(form_->zoomPanelHover);
  EXPECT_EQ(form_->ZoomPanel2->BevelOuter, bvLowered);
  EXPECT_EQ(form_->ZoomPanel2->Caption.get(), "1:10000");

  // A click sets the compilation scale.
  Click(form_->ZoomPanel);
  EXPECT_DOUBLE_EQ(view_->GetScale(), 22000);
}

TEST_F(DisplayCommandsTest, RadarAndWeatherOverlaysExcludeEachOther) {
  ASSERT_NE(RadarManager, nullptr);
  Click(form_->RadarBtn);
  ASSERT_TRUE(form_->RadarBtn->Down);
  EXPECT_TRUE(form_->RadarBtn2->Down);
  EXPECT_TRUE(form_->pnRadar->Visible);
  Click(form_->WeatherBtn);
  EXPECT_TRUE(form_->WeatherBtn2->Down);
  EXPECT_FALSE(form_->RadarBtn->Down);
  EXPECT_FALSE(form_->RadarBtn2->Down);
  EXPECT_FALSE(form_->pnRadar->Visible) << "the radar overlay is off";
  Click(form_->RadarBtn);
  EXPECT_TRUE(form_->RadarBtn->Down);
  EXPECT_FALSE(form_->WeatherBtn->Down);
  EXPECT_FALSE(form_->WeatherBtn2->Down);
  Click(form_->RadarBtn);
  EXPECT_FALSE(form_->pnRadar->Visible);
}

// Pressed, the weather button hands the manager the forecast shift of the
// ship's time zone (minus the zone in days) before the panel opens.
TEST_F(DisplayCommandsTest, WeatherButtonShiftsTheForecastToShipTime) {
  ASSERT_NE(WeatherManagerInstance, nullptr);
  ASSERT_TRUE(WeatherManagerInstance->IsInitialized());
  const int16_t zone = Settings.time_zone;
  Settings.time_zone = 12;  // two hours east
  Click(form_->WeatherBtn);
  EXPECT_DOUBLE_EQ(WeatherManagerInstance->GetDataSet()->Snapshot()->timeOffset, -12 / 144.0);
  Click(form_->WeatherBtn);
  EXPECT_FALSE(form_->WeatherBtn2->Down);
  Settings.time_zone = zone;
}

TEST_F(DisplayCommandsTest, StdSelectsTheStandardPresetAndRightClickResetsTheDisplay) {
  form_->ExecuteViewCommand(11);  // user preset 1
  ASSERT_EQ(CurrentPresetIndex, 2);
  Click(form_->StdBtn);
  EXPECT_TRUE(form_->rbStd->Checked);
  EXPECT_EQ(CurrentPresetIndex, 1);
  EXPECT_EQ(view_->UpdateLockCount(), 0) << "the update pair is closed";

  // A dialog over the chart and pressed target buttons.
  auto* dialog = new TZocDlg(form_);
  ZocDlg = dialog;
  auto* other = new TForm(form_);  // not one of the working dialogs
  dialog->SetBounds(100, 100, 200, 100);
  dialog->Show();
  other->Show();
  for (TToolButton* b : {form_->AisBtn, form_->AisBtn2, form_->NavtexBtn2}) b->Down = true;
  // The symbol bar with a symbol being placed.
  form_->SymbBar->Visible = true;
  form_->sy_drawExecute(form_->btnSyDraw);
  ASSERT_TRUE(ToolEditing.symbolDraw);
  Click(form_->StdBtn, mbRight);
  EXPECT_FALSE(ToolEditing.symbolDraw);
  EXPECT_FALSE(form_->SymbBar->Visible);
  EXPECT_FALSE(dialog->Visible);
  EXPECT_TRUE(other->Visible);
  ZocDlg = nullptr;
  EXPECT_FALSE(form_->AisBtn->Down);
  EXPECT_FALSE(form_->AisBtn2->Down);
  EXPECT_FALSE(form_->NavtexBtn2->Down);
  EXPECT_TRUE(form_->Visible) << "the main window stays";
  EXPECT_EQ(view_->UpdateLockCount(), 0);
}

// The reset also finishes the route bar (an edit in progress first, then
// the bar), takes the panels over the chart away and closes the
// supplementary layers' window as its button does.
TEST_F(DisplayCommandsTest, ResetFinishesTheRouteBarAndClosesWhatLiesOverTheChart) {
  form_->RouteExecute(form_->RouteBtn);
  ASSERT_TRUE(form_->RouteBar->Visible);
  form_->routeActionInProgress = true;
  for (TPanel* p : {form_->pnScroll, form_->pnChkWp, form_->pnF1Help}) {
    ASSERT_NE(p, nullptr);
    p->Visible = true;
  }
  SupplementaryDlg = new TSupplementaryDlg(nullptr);
  form_->btnSupData->Down = true;
  form_->btnSupDataClick(form_->btnSupData);
  ASSERT_TRUE(SupplementaryDlg->Visible);

  Click(form_->StdBtn, mbRight);
  EXPECT_FALSE(form_->routeActionInProgress) << "the edit ended";
  EXPECT_FALSE(form_->RouteBar->Visible) << "and the bar closed";
  EXPECT_FALSE(form_->RouteBtn->Down);
  for (TPanel* p : {form_->pnScroll, form_->pnChkWp, form_->pnF1Help}) EXPECT_FALSE(p->Visible) << p->Name.get();
  EXPECT_FALSE(SupplementaryDlg->Visible);
  EXPECT_FALSE(form_->btnSupData->Down);
  EXPECT_EQ(view_->UpdateLockCount(), 0);
  SupplementaryDlg->Free();
  SupplementaryDlg = nullptr;
}

TEST_F(DisplayCommandsTest, UserButtonAppliesTheStoredPresentation) {
  const struct {
    uint8_t userChart;
    int preset;
  } cases[] = {{2, 3}, {0x10 | 3, 1}, {0, 0}, {3 | 0x04, 4}};
  for (const auto& c : cases) {
    Settings.user_chart = c.userChart;
    Click(form_->UserBtn);
    EXPECT_EQ(CurrentPresetIndex, c.preset) << int(c.userChart);
    EXPECT_EQ(form_->UserBtn2->Down, form_->UserBtn->Down.get());
  }
  // The stored exaggeration factor comes back with the presentation.
  Settings.user_res = 12;
  Click(form_->UserBtn);
  EXPECT_EQ(form_->udXfact->Position.get(), 12);
  EXPECT_EQ(form_->edXfact->Text.get(), "x1.2");
  Settings.user_chart = 0;
}

// An open viewing-group dialog follows the preset the User and Std
// commands choose; a hidden one is left as it was.
TEST_F(DisplayCommandsTest, OpenViewingGroupDialogFollowsThePresentation) {
  ViewGroupsDlg = new TViewGroupsDlg(nullptr);
  ViewGroupsDlg->Show();
  ViewGroupsDlg->RefreshTree(true);
  Settings.user_chart = 2;
  Click(form_->UserBtn);
  EXPECT_EQ(ViewGroupsDlg->ShownPreset, 3);
  form_->StdExecute(form_->StdBtn);
  EXPECT_EQ(ViewGroupsDlg->ShownPreset, 1);
  // A group switched off in the dialog, then Std again on the same preset:
  // the preset's groups are reset and the dialog takes them, so its next
  // change does not write the old selection back.
  ViewGroupsDlg->WorkingTree.SwitchOff(20000, true, true);
  ViewGroupsDlg->ApplyToPreset();
  ASSERT_FALSE(ViewingGroupPresets[1].IsOn(20000, false));
  form_->StdExecute(form_->StdBtn);
  EXPECT_TRUE(ViewingGroupPresets[1].IsOn(20000, false));
  EXPECT_TRUE(ViewGroupsDlg->WorkingTree.IsOn(20000, false));
  ViewGroupsDlg->Hide();
  Click(form_->UserBtn);
  EXPECT_EQ(CurrentPresetIndex, 3);
  EXPECT_EQ(ViewGroupsDlg->ShownPreset, 1) << "hidden: left alone";
  Settings.user_chart = 0;
  ViewGroupsDlg->Free();
  EXPECT_EQ(ViewGroupsDlg, nullptr);
}

}  // namespace
}  // namespace kovren
