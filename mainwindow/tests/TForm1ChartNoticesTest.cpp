// The chart notices and the chart status after each new frame of the main
// view, on the synthetic chart set under two database names: a vendor
// chart family (non-ENC data: "Refer to paper charts") and an S-63
// database whose installed cells are newer than the drawn ones (the
// "SSE 27" notice in its singular and plural forms). The frames come from
// the real view; the 100 ms tick takes them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/AlarmManager.h"
#include "chartview/HighlightNotices.h"
#include "chartview/LegendData.h"
#include "chartview/MapView.h"
#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "chartview/NoticeManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "charts/S63Manager.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ChartNotices.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/instruments/TiTimers.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "testsupport/WindowPump.h"

namespace kovren {
namespace {

constexpr double kNoticeLon = 10.65, kNoticeLat = 59.09;  // on both synthetic cells
constexpr double kEmptyLon = 2.0, kEmptyLat = 50.0;  // no chart there

class ChartNoticesWindowTest : public testing::StartedWindowTest {
 protected:
  explicit ChartNoticesWindowTest(const char* database)
      : StartedWindowTest("kovren-chartnotices"), database_(database), charts_(false, {}, database) {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n" + database_ + "=1\r\n";
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    KovNoticeStates = TKovNoticeStates{};
    StartWindow();
    if (HasFatalFailure()) return;
    ReleaseViewHold();
    if (HasFatalFailure()) return;
    view_ = form_->mainView();
    presMode_ = Settings.pres_mode;
    // The ticks run only when the test calls them: the window's own timers
    // would take the state a test sets back to what the program keeps
    // meanwhile (the 1 s tick moves a route period's dates to the route,
    // the own ship to its sensors), and take a frame before the test looks
    // at what asked for it.
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
  }
  void TearDown() override {
    Settings.pres_mode = presMode_;
    S63ManagerInstance.reset();
    StopWindow();
    KovNoticeStates = TKovNoticeStates{};
  }
  // The main view at a place and scale, drawn, and the tick that takes the
  // new frame (its chart notices).
  void Place(double scale, double lon = kNoticeLon, double lat = kNoticeLat) {
    const GeoPoint centre{deg2nrm(lon), deg2nrm(lat)};
    view_->BeginUpdate();
    view_->CenterAt(&centre);
    view_->SetScale(scale, 0);
    const uint64_t before = form_->chartNoticeUpdates;
    view_->EndUpdate(false);
    // The frame of the move in front (a frame drawn before the move, which
    // the view may still present meanwhile, is not the one).
    ASSERT_TRUE(testing::WaitForViewFrame(view_)) << "no frame of the move";
    // The 100 ms tick takes it: its notification is raised under the swap
    // that put it in front.
    if (ChartEvents.mainViewFrameReady.load()) form_->iTimers1Timer1(nullptr);
    ASSERT_GT(form_->chartNoticeUpdates, before) << "a frame was taken";
  }
  bool AlertActive(int id) const {
    const auto a = AlarmManagerInstance->GetAlert(id + 1000, id);
    return a && a->active;
  }

  std::string database_;
  test::ChartFolder charts_;
  MapView* view_ = nullptr;
  int presMode_ = 0;
};

class VendorChartNoticesTest : public ChartNoticesWindowTest {
 protected:
  VendorChartNoticesTest() : ChartNoticesWindowTest("ENC+") {}
};

// Non-ENC data in view with an INT-1 presentation gives status 1 ("Refer
// to paper charts" raised, the S-52 alert cleared); without the vendor
// chart the presentation gives status 2; with neither, no chart gives 5
// and both alerts are cleared.
TEST_F(VendorChartNoticesTest, ChartStatusRaisesAndClearsThePaperChartAlerts) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  struct Case {
    const char* what;
    int presMode;
    double lon, lat;
    int status;
    bool alert1026, alert1027;
  };
  const Case cases[] = {
      {"vendor chart, INT 1", 1, kNoticeLon, kNoticeLat, kChartStatusNonEnc, true, false},
      {"no chart, INT 1", 1, kEmptyLon, kEmptyLat, kChartStatusNonS52, false, true},
      {"no chart, S-52", 0, kEmptyLon, kEmptyLat, kChartStatusNoChart, false, false},
      {"vendor chart again", 0, kNoticeLon, kNoticeLat, kChartStatusNonEnc, true, false},
  };
  double scale = 50000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings.pres_mode = c.presMode;
    Place(scale += 1000, c.lon, c.lat);
    EXPECT_EQ(form_->ChartNoticeState, c.status);
    EXPECT_EQ(AlertActive(1026), c.alert1026);
    EXPECT_EQ(AlertActive(1027), c.alert1027);
    EXPECT_EQ(KovNoticeStates.nonEncData, c.status == kChartStatusNonEnc);
  }
}

// The chart in use at the view's centre (the legend rows of the new frame)
// tells the band choice its kind: a vendor's chart is no primary chart;
// where no chart lies, neither kind is in use.
TEST_F(VendorChartNoticesTest, TheChartInUseIsOfNoPrimaryKind) {
  Place(51000);
  EXPECT_TRUE(form_->nonPrimaryChartInUse);
  EXPECT_FALSE(form_->primaryChartInUse);
  Place(52000, kEmptyLon, kEmptyLat);
  EXPECT_FALSE(form_->nonPrimaryChartInUse);
  EXPECT_FALSE(form_->primaryChartInUse);
}

// Each new view the chart shows (a move, a zoom, another colour scheme) is
// told once in the debug output when its scene is shown: not while the
// chart still shows a scene drawn before the change, and not again for a
// redraw of the same view.
TEST_F(VendorChartNoticesTest, EachNewViewTheChartShowsIsToldOnceInTheDebugOutput) {
  std::vector<std::string> told;
  util::SetDebugOutputHook([&told](std::string_view text) {
    if (text.find("<TForm1::RefreshMainScene> the chart shows ") == 0) told.emplace_back(text);
  });
  const auto takeFrame = [&] {
    ASSERT_TRUE(testing::WaitForViewFrame(view_));
    ChartEvents.mainViewFrameReady = true;
    form_->iTimers1Timer1(nullptr);
  };
  Place(30000);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("<TForm1::RefreshMainScene> the chart shows 1:30000 at 59.09000 10.65000, 0.0 degrees, day"),
            0u)
      << told[0];
  // The same view drawn again.
  view_->Refresh();
  takeFrame();
  EXPECT_EQ(told.size(), 1u) << told.back();
  // A zoom: the scene in front is the one from before until the new one
  // comes.
  view_->BeginUpdate();
  view_->SetScale(45000, 0);
  view_->EndUpdate(false);
  ChartEvents.mainViewFrameReady = true;
  form_->iTimers1Timer1(nullptr);
  if (!view_->FrontSceneCurrent()) EXPECT_EQ(told.size(), 1u) << told.back();
  takeFrame();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[1].find(" 1:45000 at "), std::string::npos) << told[1];
  // Another colour scheme: the chart drawn in it.
  form_->SetColourMode(kColourNight);
  takeFrame();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_NE(told[2].find(" 1:45000 at "), std::string::npos) << told[2];
  EXPECT_NE(told[2].find(", night"), std::string::npos) << told[2];
  util::SetDebugOutputHook(nullptr);
  form_->SetColourMode(kColourDay);
}

class S63ChartNoticesTest : public ChartNoticesWindowTest {
 protected:
  S63ChartNoticesTest() : ChartNoticesWindowTest("(S63-XX)") {}
  // The installed cells: these at edition 99, newer than the drawn ones.
  void Install(std::initializer_list<const char*> cells) {
    if (!S63ManagerInstance) {
      S63ManagerInstance = std::make_unique<S63Manager>();
      ASSERT_EQ(S63ManagerInstance->Init(), 0);
    }
    std::map<std::string, S57_VerifyData> contents;
    for (const char* cell : cells) contents[std::string(cell) + ".000"] = S57_VerifyData{.Edition = 99, .Update = 0};
    ASSERT_EQ(S63ManagerInstance->SaveDatabaseContents(database_, contents), 0);
  }
};

// An ENC in use at the view's centre is a primary chart; the band tried
// first is its usage band.
TEST_F(S63ChartNoticesTest, TheChartInUseIsOfAPrimaryKind) {
  Place(51000);
  EXPECT_TRUE(form_->primaryChartInUse);
  EXPECT_FALSE(form_->nonPrimaryChartInUse);
  int band = -1;
  for (const TMapLegendData& row : form_->legendRows)
    if (row.atPosition) band = row.usageBand;
  ASSERT_GE(band, 1);
  EXPECT_LE(form_->scaleBandNumber, band) << "the band pressed is the chart's or a smaller-scale one that fits";
  EXPECT_GE(form_->scaleBandNumber, 1);
}

// One newer installed cell gives the singular texts with its name, two
// the plural texts with both; with none the short text empties and the
// long one stays. The notice over the chart carries the text.
TEST_F(S63ChartNoticesTest, Sse27TextsSingularAndPlural) {
  const std::string tail = " MUST NOT be used for Primary NAVIGATION";
  Install({"XX5DEMO1"});
  Place(30000);
  EXPECT_TRUE(KovNoticeStates.encNotUpToDate);
  EXPECT_EQ(KovNoticeStates.notUpToDateText, "SSE 27 - ENC XX5DEMO1 is not up to date." + tail);
  const std::string singularHint =
      "SSE 27 - ENC XX5DEMO1 is not up to date.\nA New Edition, Re-issue or Update for this cell is missing and "
      "therefore\nMUST NOT be used for Primary NAVIGATION";
  EXPECT_EQ(KovNoticeStates.notUpToDateHint, singularHint);
  // The redraw the change asked for shows the notice.
  EXPECT_TRUE(form_->chartRedrawRequested);
  EXPECT_EQ(form_->redrawHoldTicks, 20);
  form_->iTimers1Timer1(nullptr);
  const KovNotice* notice = Notices().Find(6);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->visible);
  EXPECT_EQ(notice->text, KovNoticeStates.notUpToDateText);

  Install({"XX5DEMO1", "XX4OVER1"});
  Place(31000);
  const std::string& text = KovNoticeStates.notUpToDateText;
  EXPECT_EQ(text.rfind("SSE 27 - ENCs ", 0), 0u) << text;
  EXPECT_NE(text.find("XX5DEMO1"), std::string::npos);
  EXPECT_NE(text.find("XX4OVER1"), std::string::npos);
  EXPECT_NE(text.find(" are not up to date." + tail), std::string::npos) << text;
  EXPECT_NE(KovNoticeStates.notUpToDateHint.find(
                "are not up to date.\nNew Editions, Re-issues or Updates for these cells are missing and therefore\n"),
            std::string::npos)
      << KovNoticeStates.notUpToDateHint;

  Install({});
  const std::string plural = KovNoticeStates.notUpToDateHint;
  Place(32000);
  EXPECT_FALSE(KovNoticeStates.encNotUpToDate);
  EXPECT_EQ(KovNoticeStates.notUpToDateText, "");
  EXPECT_EQ(KovNoticeStates.notUpToDateHint, plural) << "the long text stays";
}

// "No ENC available" follows whether an official chart covers own ship,
// once the ship has a position fix; "Better ENC" offers the largest ENC
// band's scale while the view shows a smaller band.
TEST_F(S63ChartNoticesTest, NoEncAtOwnShipAndBetterEnc) {
  OwnShipState.ownFixWord = 1;
  struct Case {
    const char* what;
    double lon, lat;
    bool noEnc;
  };
  const Case cases[] = {{"ship on the chart", kNoticeLon, kNoticeLat, false}, {"ship off the charts", kEmptyLon, kEmptyLat, true}};
  double scale = 30000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnShipPoint = GeoPoint{deg2nrm(c.lon), deg2nrm(c.lat)};
    Place(scale += 1000);
    EXPECT_EQ(KovNoticeStates.noEnc, c.noEnc);
  }
  OwnShipState.ownFixWord = 0;
  OwnShipPoint = GeoPoint{0, 0};
  Place(200000);
  EXPECT_FALSE(KovNoticeStates.noEnc) << "no fix: not judged";
  // At 1:200,000 the overview cell's band 4 is in use; the approach cell's
  // band 5 lies beyond it.
  EXPECT_EQ(form_->scaleBandNumber, 4);
  EXPECT_TRUE(KovNoticeStates.betterEnc);
  EXPECT_EQ(KovNoticeStates.betterEncScale, 22000u);
  EXPECT_EQ(form_->ChartNoticeState, kChartStatusEncBeyondBand);
  // The band buttons name the chart each band has: the overview cell on
  // band D, the approach cell on band F, none on E.
  EXPECT_EQ(form_->Dbtn->Hint.get(), "ENC 1:90000");
  EXPECT_EQ(form_->Fbtn->Hint.get(), "ENC 1:22000");
  EXPECT_EQ(form_->Fbtn2->Hint.get(), "ENC 1:22000");
  EXPECT_EQ(form_->Ebtn->Hint.get(), "---") << "no chart of that band";
}

// A frame drawn with the drawing's safety filter released shows the
// "Overlap" notice and chart status 7; the next frame with the filter in
// place takes both away.
TEST_F(S63ChartNoticesTest, ReleasedSafetyFilterShowsOverlapAndStatusSeven) {
  Place(30000);
  EXPECT_FALSE(KovNoticeStates.overlap);
  EXPECT_NE(form_->ChartNoticeState, kChartStatusSafetyFilter);
  view_->SetSafetyFilter(false);
  Place(31000);
  EXPECT_EQ(view_->ReleaseSafetyFilter(), 1);
  EXPECT_TRUE(KovNoticeStates.overlap);
  EXPECT_EQ(form_->ChartNoticeState, kChartStatusSafetyFilter);
  view_->SetSafetyFilter(true);
  Place(32000);
  EXPECT_EQ(view_->ReleaseSafetyFilter(), 0);
  EXPECT_FALSE(KovNoticeStates.overlap);
  EXPECT_NE(form_->ChartNoticeState, kChartStatusSafetyFilter);
}

// "Display not real time": only a route or custom period carries a viewing
// date range; a one-day range of today is not outside it.
TEST_F(S63ChartNoticesTest, ViewingDateRangeNotice) {
  ASSERT_NE(CurrentMapConfig, nullptr);
  const double today = std::floor(double(util::Now()));
  const int custom = form_->cbCSDateDep->Items->Count - 1;
  struct Case {
    const char* what;
    int period;
    double start, stop;
    bool outside;
  };
  const Case cases[] = {
      {"custom range ahead of today", custom, today + 1, today + 5, true},
      {"custom range of today alone", custom, today, today, false},
      {"route range behind today", custom - 1, today - 9, today - 1, true},
      {"a fixed period", custom - 2, today + 1, today + 5, false},
  };
  const double start = CurrentMapConfig->GetDouble(kCfgDateDepStart), stop = CurrentMapConfig->GetDouble(kCfgDateDepStop);
  double scale = 30000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form_->cbCSDateDep->ItemIndex = c.period;
    CurrentMapConfig->SetDouble(kCfgDateDepStart, c.start);
    CurrentMapConfig->SetDouble(kCfgDateDepStop, c.stop);
    Place(scale += 1000);
    EXPECT_EQ(KovNoticeStates.notRealTime, c.outside);
  }
  CurrentMapConfig->SetDouble(kCfgDateDepStart, start);
  CurrentMapConfig->SetDouble(kCfgDateDepStop, stop);
}

// The own-ship update's brightness notice: a step above the level stored
// for the scheme sets "above", the stored level clears both.
TEST_F(S63ChartNoticesTest, BrightnessNoticeFollowsTheOwnShipUpdate) {
  const uint8_t level = SettingsBlock.Brightness, day = SettingsBlock.BackDay;
  const int mode = CurrentColourMode;
  CurrentColourMode = 0;
  SettingsBlock.BackDay = 5;
  struct Case {
    uint8_t brightness;
    bool above, below;
  };
  for (const Case c : {Case{6, true, false}, Case{5, false, false}, Case{4, false, true}}) {
    SCOPED_TRACE(int(c.brightness));
    SettingsBlock.Brightness = c.brightness;
    form_->UpdateOwnShip();
    EXPECT_EQ(KovNoticeStates.brightnessAbove, c.above);
    EXPECT_EQ(KovNoticeStates.brightnessBelow, c.below);
  }
  SettingsBlock.Brightness = level;
  SettingsBlock.BackDay = day;
  CurrentColourMode = mode;
}

// The notices keep clear of the alert box, its list button and its
// counters in the chart's top left corner.
TEST_F(VendorChartNoticesTest, NoticesStandClearOfTheAlertCounters) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  AlarmManagerInstance->RaiseAlert(1257, 257, "");
  for (TControl* c : std::initializer_list<TControl*>{form_->Notice, form_->btnAlert, form_->txAlarms,
                                                       form_->txCautions, form_->txMessages})
    ASSERT_TRUE(c->Visible) << c->Name.get();
  // A row of notices that, centred, would begin over the alert list
  // button.
  for (bool* on : {&KovNoticeStates.betterEnc, &KovNoticeStates.encNotUpToDate, &KovNoticeStates.highlightsOff,
                   &KovNoticeStates.relativeVectors, &KovNoticeStates.routeHighlightsOff, &KovNoticeStates.notRealTime})
    *on = true;
  TBitmap picture;
  picture.SetSize(form_->MapBox->Width, form_->MapBox->Height);
  form_->DrawChartNotices(picture.Canvas, false);
  int shown = 0;
  for (const KovNotice& n : Notices().Notices()) {
    if (!n.visible) continue;
    ++shown;
    for (TControl* c : std::initializer_list<TControl*>{form_->Notice, form_->btnAlert, form_->txAlarms,
                                                         form_->txCautions, form_->txMessages}) {
      const TRect r = c->BoundsRect;
      const bool apart = n.rect.Right <= r.Left || r.Right <= n.rect.Left || n.rect.Bottom <= r.Top ||
                         r.Bottom <= n.rect.Top;
      EXPECT_TRUE(apart) << "\"" << n.text << "\" lies over " << c->Name.get();
    }
  }
  EXPECT_GE(shown, 2);
  KovNoticeStates = TKovNoticeStates{};
  AlarmManagerInstance->ClearAlert(1257, 257);
}

// The "Relative vectors" notice: drawn in the size the screen gives 3.1 mm
// of text; a click on it sets true vectors and takes the "Relative COG
// vectors" box off with them.
TEST_F(VendorChartNoticesTest, RelativeVectorsNoticeClickTakesTheBoxOff) {
  form_->ckAisRelCrs->Checked = true;
  ASSERT_TRUE(KovNoticeStates.relativeVectors);
  TBitmap picture;
  picture.SetSize(form_->MapBox->Width, form_->MapBox->Height);
  Place(30000);  // an overlay pass over a frame of the view
  form_->DrawChartNotices(picture.Canvas, false);
  EXPECT_EQ(Notices().fontSize, static_cast<int>(view_->pixelsPerMetreX * 0.001 * 3.1));
  const KovNotice* n = Notices().Find(14);
  ASSERT_NE(n, nullptr);
  ASSERT_TRUE(n->visible);
  EXPECT_TRUE(Notices().Click((n->rect.Left + n->rect.Right) / 2, (n->rect.Top + n->rect.Bottom) / 2));
  EXPECT_FALSE(form_->ckAisRelCrs->Checked);
  EXPECT_FALSE(Settings.targets_show_relcrs);
  EXPECT_FALSE(KovNoticeStates.relativeVectors);
  KovNoticeStates = TKovNoticeStates{};
}

}  // namespace
}  // namespace kovren
