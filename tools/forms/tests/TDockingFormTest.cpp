// The docking conning window driven as the main window's 1 s tick drives
// it: the rate of turn and the conning bits shown or not, the wind read-out
// and its clicks, the colours of the palette modes, and the anchor watch
// (alert 551 from the tick alone, the plot, the switch and the range).
#include "tools/forms/TDockingForm.h"

#include <gtest/gtest.h>

#include <vector>

#include "alerts/AlarmManager.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiGauge.h"
#include "platform/instruments/TiLed.h"
#include "platform/instruments/TiSlider.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "tools/SkinWindow.h"
#include "tools/forms/ConningLink.h"

namespace kovren {
namespace {

using namespace vcl;

// One metre in nautical miles, the unit in which the form and the position functions take
// distances; 50 m is about 0.027 NM.
constexpr double kDockTestMetre = 1.0 / 1852;
const GeoPoint kDockTestAnchor{deg2nrm(10.0), deg2nrm(54.0)};

// Puts the globals the form reads into a known state and records what it sends through its links.
// alarms_ stays null until WatchOn is called, so AnchorAlertActive may be used after that call
// alone.
class DockingFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = Settings_typ{};
    Settings.boat_length = 100;
    OwnShipState = OwnShip_typ{};
    ShipOffsets = ShipOffsets_typ{};
    DockingValues = {};
    ConningLink = {};
    ConningLink.conningBits = [this](uint32_t b) { bits_ = b; };
    ConningLink.requestRedraw = [this] { ++redraws_; };
    ConningLink.alarmPair = [] { return ConningColourPair{TColor(RGB(200, 0, 0)), TColor(RGB(255, 0, 0))}; };
    ConningLink.highlightPair = [] { return ConningColourPair{TColor(RGB(0, 90, 0)), TColor(RGB(0, 255, 0))}; };
    // The links are set before the form is created, so it finds them filled from its constructor
    // on.
    SkinWindowLink.colourMode = [this] { return mode_; };
    form_ = new TDockingForm(nullptr);
  }
  void TearDown() override {
    // The global pointer is cleared before the manager is deleted, so that nothing reaches a dead
    // object through it while the form is being freed. Deleting a null alarms_ is allowed and
    // covers the tests without a watch.
    AlarmManagerInstance = nullptr;
    delete alarms_;
    form_->Free();
    ConningLink = {};
    SkinWindowLink = {};
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
  }
  // The own ship `driftM` metres north of the anchor position, its anchor
  // point on its reference point, its bow `bowM` ahead.
  void ShipAt(double driftM, double headingDeg = 0, double bowM = 0) {
    OwnShipPoint = DirPosComputation(kDockTestAnchor, 0, driftM * kDockTestMetre);
    OwnShipState.ownLat = nrm2deg(OwnShipPoint.y);
    OwnShipState.ownLon = nrm2deg(OwnShipPoint.x);
    OwnShipState.DisplayHeading = static_cast<float>(headingDeg);
    ShipOffsets.hull[0].distanceNm = bowM * kDockTestMetre;
  }
  // The manager and the settings come before the slider, as setting Position makes the form take
  // over the new range, 10 m a step. Call it once in a test: a second call would replace alarms_,
  // and TearDown deletes the last one alone.
  void WatchOn(int sliderStep) {
    alarms_ = new AlarmManager;
    AlarmManagerInstance = alarms_;
    Settings.anchor_mode = 2;
    Settings.anchorPos = kDockTestAnchor;
    form_->ssRange->Position = sliderStep;
  }
  // An alert that was never raised may not be found at all; that counts as not active.
  bool AnchorAlertActive() const {
    const auto a = alarms_->GetAlert(kAnchorAlertInstance, kAnchorAlert);
    return a && a->active;
  }
  // x and y count from the plot's centre with y upwards, like the marker fields, so y is
  // subtracted to reach the canvas row.
  TColor PlotPixel(int x, int y) const { return form_->PlotBow->Canvas->Pixels[kAnchorPlotCentre + x][kAnchorPlotCentre - y]; }

  TDockingForm* form_ = nullptr;
  AlarmManager* alarms_ = nullptr;
  // All bits are set at the start, so a check that a lamp is dark fails unless a tick has reported
  // the bits.
  uint32_t bits_ = 0xFFFFFFFF;
  int redraws_ = 0;
  int mode_ = 0;
};

TEST_F(DockingFormTest, TheTickComputesWhetherShownOrNot) {
  ASSERT_FALSE(form_->Visible);
  for (int i = 1; i <= 27; ++i) {
    OwnShipState.DisplayHeading = static_cast<float>(i);
    form_->Update();
  }
  // Nine changes of 1° add up to 9°, and 9 x 60 / 9 gives 60° a minute.
  EXPECT_FLOAT_EQ(OwnShipState.rateOfTurn, 60.0f) << "60/9 x nine changes of a degree";
  EXPECT_NEAR(DockingValues.predictorTurnRate, 60.0, 1e-9);
  EXPECT_EQ(bits_, kConningBowStbd | kConningSternPort) << "turning at rest";
  // A valid rate sensor keeps its rate.
  OwnShipState.rotValid = 20;
  OwnShipState.rateOfTurn = 12;
  // The heading jumps from 27 to 40, which would show in a computed rate; with rotValid above 0,
  // the 12 set here stays.
  OwnShipState.DisplayHeading = 40;
  form_->Update();
  EXPECT_FLOAT_EQ(OwnShipState.rateOfTurn, 12.0f);
  // Valid docking speed sensors keep theirs; the others are computed.
  OwnShipState.groundSpeedLongValid = 5;
  OwnShipState.groundSpeedLong = -0.05f;
  // -1 marks the transverse sensor as not valid, so its speed is computed while the longitudinal
  // one next to it is kept. The two are judged separately.
  OwnShipState.groundSpeedTransValid = -1;
  OwnShipState.ownSog = 0;
  form_->Update();
  EXPECT_FLOAT_EQ(OwnShipState.groundSpeedLong, -0.05f);
  EXPECT_FLOAT_EQ(OwnShipState.groundSpeedTrans, 0.0f) << "no turn, no speed";
  EXPECT_EQ(bits_ & (kConningAhead | kConningAstern), 0u) << "0.05 kn lights no lamp";
}

TEST_F(DockingFormTest, TheDockingLayoutShowsHeadingRateAndLamps) {
  form_->Show();
  OwnShipState.headingValid = 0;
  OwnShipState.ownCog = 123.4f;
  OwnShipState.DisplayHeading = 0;
  for (int i = 1; i <= 9; ++i) {
    OwnShipState.DisplayHeading = static_cast<float>(i);
    form_->Update();
  }
  EXPECT_EQ(form_->iLabel1->Caption.get(), "COG");
  // Compared with the float 123.4f, as ownCog is a float: widened to double it is about
  // 123.4000015, which EXPECT_DOUBLE_EQ would not accept as 123.4. The 8.5 further down is exact
  // in both types.
  EXPECT_DOUBLE_EQ(form_->iHdt->Value, 123.4f);
  EXPECT_EQ(form_->iRot->DisplayText(), "60\xB0");
  EXPECT_DOUBLE_EQ(form_->sRot->SectionEnd[0], 0);
  EXPECT_DOUBLE_EQ(form_->sRot->SectionEnd[1], 60);
  EXPECT_TRUE(form_->iLedStbdBow->Active);
  EXPECT_TRUE(form_->iLedPortStern->Active);
  EXPECT_FALSE(form_->iLedForward->Active);
  OwnShipState.headingValid = 10;
  OwnShipState.heading = 8.5f;
  OwnShipState.ownSog = 3;
  // 189 less the display heading of 9 is 180, so all of the 3 kn goes astern. The stored heading
  // of 8.5 feeds the read-out but would not give exactly 180 here.
  OwnShipState.ownCog = 189;  // astern
  OwnShipState.DisplayHeading = 9;
  form_->Update();
  EXPECT_EQ(form_->iLabel1->Caption.get(), "HDT");
  EXPECT_DOUBLE_EQ(form_->iHdt->Value, 8.5);
  EXPECT_TRUE(form_->iLedBackward->Active);
  EXPECT_NEAR(form_->iSog->Value, 3.0, 1e-6) << "the speed astern shown as its size";
  // To port: the dial's section runs from the rate to 0.
  for (int i = 0; i < 9; ++i) {
    OwnShipState.DisplayHeading -= 2;
    form_->Update();
  }
  // Nine changes of -2° make -18, and -18 x 60 / 9 = -120. The heading passes from 9 to -9 without
  // a wrap at 0, and the nine ticks push out the earlier starboard samples.
  EXPECT_DOUBLE_EQ(form_->sRot->SectionEnd[0], -120);
  EXPECT_DOUBLE_EQ(form_->sRot->SectionEnd[1], 0);
}

TEST_F(DockingFormTest, WindUnitsReferenceAndArrow) {
  form_->Show();
  OwnShipState.trueWindSpeed = 10;
  OwnShipState.trueWindDirection = 40;
  OwnShipState.relativeWindSpeed = 5.5;
  OwnShipState.relativeWindAngle = 90;
  OwnShipState.DisplayHeading = 10;
  form_->Update();
  EXPECT_EQ(form_->iWind->DisplayText(), "10 m/s");
  EXPECT_EQ(form_->windCategory, 2);
  // The wind comes from 40 - 10 = 30° off the bow, and the arrow angle is that turned the other
  // way round: 360 - 30 = 330. The relative wind of 90 gives 270 in the same way.
  EXPECT_DOUBLE_EQ(form_->windArrowAngle, 330);
  // Each click goes one unit on, from m/s to knots to Beaufort and back to m/s. 10 m/s is 19.4 kn.
  form_->iWindClick(nullptr);
  EXPECT_EQ(form_->iWind->DisplayText(), "19 kn") << "10 m/s in knots, no decimals";
  form_->sArrowClick(nullptr);
  EXPECT_EQ(form_->iLabel2->Caption.get(), "R");
  EXPECT_DOUBLE_EQ(form_->windArrowAngle, 270);
  EXPECT_EQ(form_->iWind->DisplayText(), "11 kn") << "10.7 kn, 10 or more without decimals";
  form_->iWindClick(nullptr);
  EXPECT_EQ(form_->iWind->DisplayText(), "4.0 B") << "5.5 m/s is Beaufort 4";
  form_->iWindClick(nullptr);
  EXPECT_EQ(form_->iWind->DisplayText(), "5.5 m/s");
  // The clicks refresh the display only: the rate of turn keeps its nine
  // one-second samples.
  OwnShipState.DisplayHeading = 0;
  // Starts the count from heading 0. The jump down from 10 is one sample, and the nine ticks that
  // follow push it out. If a click took a sample too, it would add a change of 0 and the rate
  // would fall below 60.
  form_->Update();
  for (int i = 1; i <= 9; ++i) {
    OwnShipState.DisplayHeading = static_cast<float>(i);
    form_->Update();
    form_->iWindClick(nullptr);
    form_->sArrowClick(nullptr);
  }
  EXPECT_FLOAT_EQ(OwnShipState.rateOfTurn, 60.0f);
  // The loop's nine clicks on the arrow and the one before it make ten, so the reference is True
  // again.
  OwnShipState.trueWindSpeed = 14.5;
  form_->Update();
  EXPECT_EQ(form_->windCategory, 3);
}

TEST_F(DockingFormTest, PaletteColoursAndTheArrowRecolouring) {
  struct Case {
    int mode;
    TColor value, dial, alarm, indicator;
  };
  // Mode 1 has 60 % and mode 2 has 50 % of the mode 0 value and dial colours, with fractions cut
  // off: 221 x 0.6 = 132.6 gives 132, and 39 x 0.5 = 19.5 gives 19. Alarm and indicator are taken
  // from the link pairs instead, the second colour in mode 0 and the first in modes 1 and 2.
  const Case cases[] = {
      {0, TColor(RGB(221, 221, 136)), TColor(RGB(156, 194, 39)), TColor(RGB(255, 0, 0)), TColor(RGB(0, 255, 0))},
      {1, TColor(RGB(132, 132, 81)), TColor(RGB(93, 116, 23)), TColor(RGB(200, 0, 0)), TColor(RGB(0, 90, 0))},
      {2, TColor(RGB(110, 110, 68)), TColor(RGB(78, 97, 19)), TColor(RGB(200, 0, 0)), TColor(RGB(0, 90, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mode_ = c.mode;
    form_->ApplySkin(true);
    EXPECT_EQ(form_->valueColour, c.value);
    EXPECT_EQ(form_->dialColour, c.dial);
    EXPECT_EQ(form_->alarmColour, c.alarm);
    EXPECT_EQ(form_->indicatorColour, c.indicator);
    EXPECT_EQ(form_->iWind->Font->Color.get(), c.value);
    EXPECT_EQ(form_->iLedForward->ActiveColor.get(), c.indicator);
  }
  EXPECT_EQ(form_->arrowColours[0][2], TColor(RGB(239, 140, 0)));
  form_->ApplyPalette();
  // ApplyPalette is the one call between the two checks of this entry, so the change from orange
  // comes from it and not from ApplySkin.
  EXPECT_EQ(form_->arrowColours[0][2], TColor(RGB(0, 191, 191)));
  EXPECT_EQ(form_->arrowColours[1][0], TColor(RGB(0, 127, 127)));
  EXPECT_EQ(form_->arrowColours[2][3], TColor(RGB(0, 94, 94)));
}

TEST_F(DockingFormTest, DraggingRaisesAlert551FromTheTickWithTheWindowHidden) {
  WatchOn(5);  // 50 m
  ASSERT_FALSE(form_->Visible);
  ShipAt(30);
  form_->Update();
  EXPECT_FALSE(AnchorAlertActive());
  EXPECT_NEAR(form_->iDrift->Value, 30, 0.01);
  ShipAt(30, 0, 25);  // the bow 55 m out while the anchor point drifted 30 m
  form_->Update();
  EXPECT_TRUE(AnchorAlertActive()) << "the farthest hull point left the circle";
  EXPECT_EQ(alarms_->GetAlert(kAnchorAlertInstance, kAnchorAlert)->text, "Anchor watch");
  EXPECT_TRUE(form_->anchor.dragging);
  EXPECT_GE(redraws_, 1);
  // Turned round, the bow lies 30 - 25 = 5 m from the anchor, and the reference point at 30 m is
  // inside the 50 m as well.
  ShipAt(30, 180, 25);
  form_->Update();
  EXPECT_FALSE(AnchorAlertActive()) << "cleared once back inside";
  // A watch being moved on the chart is not checked.
  bool moving = true;
  ConningLink.anchorBeingMoved = [&] { return moving; };
  ShipAt(300);
  form_->Update();
  EXPECT_FALSE(AnchorAlertActive());
  moving = false;
  // The ship has not moved since the last tick; the end of the move alone lets the check run
  // again.
  form_->Update();
  EXPECT_TRUE(AnchorAlertActive());
}

TEST_F(DockingFormTest, PlotMarkerAtScaleBlackedOutOffThePlot) {
  WatchOn(5);
  EXPECT_EQ(form_->iRange->Value, 50);
  EXPECT_NEAR(form_->anchor.rangeNm, 50.0 / 1852, 1e-12);
  EXPECT_EQ(Settings.anchor_range, 5);
  ShipAt(50);
  form_->Update();
  // The range of 50 m is drawn as 94 pixels, so a metre is 1.88 pixels and results are cut to
  // whole ones. 60.1 m gives 112.99, hence 112, and 60.11 m passes 113, where the marker counts as
  // off the plot.
  EXPECT_EQ(form_->anchor.markerY, 93) << "94 pixels less the truncation of a hair";
  EXPECT_EQ(PlotPixel(0, form_->anchor.markerY), form_->indicatorColour);
  // The form draws on two pictures: the marker goes on PlotBow, while PlotBow2 keeps the dot that
  // marks the track.
  EXPECT_EQ(form_->PlotBow2->Canvas->Pixels[kAnchorPlotCentre][kAnchorPlotCentre - form_->anchor.markerY],
            form_->dialColour)
      << "the track dot below";
  ShipAt(60.1);
  form_->Update();
  EXPECT_EQ(form_->anchor.markerY, 112);
  EXPECT_EQ(PlotPixel(0, 93), form_->dialColour) << "the old marker erased down to its track dot";
  ShipAt(60.11);
  form_->Update();
  EXPECT_TRUE(form_->anchor.offPlot);
  EXPECT_EQ(PlotPixel(0, 112), clBlack);
  EXPECT_TRUE(AnchorAlertActive()) << "60.11 m is outside 50 m";
  // The alarm colour while dragging.
  ShipAt(45);
  form_->Update();
  EXPECT_FALSE(AnchorAlertActive());
  // A slider move redraws the marker at the new scale with the next check.
  form_->ssRange->Position = 10;
  // The slider sets -999 as a mark that no marker is drawn at the new scale; the next Update works
  // out a real place. At 100 m a metre is 0.94 pixels, so 45 m comes to 42.
  EXPECT_EQ(form_->anchor.markerX, -999);
  form_->Update();
  EXPECT_EQ(form_->anchor.markerX, 0);
  EXPECT_NEAR(form_->anchor.markerY, 42, 1);
}

TEST_F(DockingFormTest, SwitchingOffAcknowledgesAndClearsAndOnTakesTheAnchorPoint) {
  WatchOn(5);
  ShipAt(80);
  form_->Update();
  ASSERT_TRUE(AnchorAlertActive());
  // WatchOn sets the stored mode but not the switch. Were the switch still off, the click below
  // would turn the watch on instead.
  form_->slMode->Active = true;  // as start-up sets it
  // Any value other than -115 would do; it shows that switching off really resets the marker.
  form_->anchor.markerX = 7;
  form_->slMode->Click();  // the operator switches it off
  EXPECT_EQ(Settings.anchor_mode, 0);
  EXPECT_TRUE(Settings.anchor_up);
  const auto a = alarms_->GetAlert(kAnchorAlertInstance, kAnchorAlert);
  // The manager may have dropped the alert or may still hold it; both are accepted, as long as a
  // held one is inactive and acknowledged.
  EXPECT_TRUE(!a || (!a->active && a->acknowledged)) << "acknowledged and cleared";
  EXPECT_FALSE(form_->anchor.dragging);
  EXPECT_EQ(form_->iDrift->Value, 0);
  EXPECT_EQ(form_->anchor.markerX, -115) << "the plot cleared";
  EXPECT_FALSE(form_->btnMove->Enabled);
  // Off: no check, no alert.
  form_->Update();
  EXPECT_FALSE(AnchorAlertActive());
  // On again: the ship's anchor point, 10 m ahead of the reference, is the
  // new anchor position.
  ShipOffsets.anchor.distanceNm = 10 * kDockTestMetre;
  form_->slMode->Click();
  EXPECT_EQ(Settings.anchor_mode, 2);
  EXPECT_FALSE(Settings.anchor_up);
  EXPECT_TRUE(form_->btnMove->Enabled);
  double d = 0;
  RL_InvPosComputation(kDockTestAnchor, Settings.anchorPos, &d, nullptr);
  // The ship is 80 m north of the old anchor and heads north, so the point 10 m ahead of it is 90
  // m away. The next tick measures from this new anchor and finds the ship inside.
  EXPECT_NEAR(d * 1852, 90, 0.01);
  form_->Update();
  EXPECT_FALSE(AnchorAlertActive());
}

TEST_F(DockingFormTest, StoredSettingsAtStartUp) {
  struct Case {
    int mode, range, rotMax;
    bool on;
    int step, gaugeRange, ticks;
  };
  // Range steps from 1 to 100 are kept; 0 and 101 both become 1, so a value too large is not cut
  // to 100. The gauge range is 20 times rotMax for 4, 8 and 12, while 16 gives 360 and not 320.
  const Case cases[] = {
      {2, 5, 8, true, 5, 160, 17}, {0, 0, 4, false, 1, 80, 17}, {2, 101, 16, true, 1, 360, 13},
      {2, 100, 12, true, 100, 240, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    Settings.anchor_mode = c.mode;
    Settings.anchor_range = c.range;
    form_->ApplyStoredSettings(c.rotMax);
    EXPECT_EQ(form_->slMode->Active.get(), c.on);
    // The corrected step is written back to the settings, so a bad stored value does not last
    // beyond this call.
    EXPECT_EQ(Settings.anchor_range, c.step);
    EXPECT_DOUBLE_EQ(form_->iRange->Value, 10.0 * c.step);
    EXPECT_NEAR(form_->anchor.rangeNm, 10.0 * c.step / 1852, 1e-12);
    EXPECT_DOUBLE_EQ(form_->sRot->PositionMax, c.gaugeRange);
    EXPECT_EQ(form_->sRot->TickMajorCount.get(), c.ticks);
  }
}

TEST_F(DockingFormTest, LayoutsShowTheirControlsAndMoveIsReleased) {
  Settings.anchor_mode = 2;
  form_->Show();
  EXPECT_TRUE(form_->sRot->Visible);
  EXPECT_FALSE(form_->pnBow->Visible);
  // false selects the anchor-watch layout and true the docking layout, which is also the one the
  // form opens with.
  form_->SetLayout(false);
  EXPECT_FALSE(form_->sRot->Visible);
  EXPECT_TRUE(form_->pnBow->Visible);
  EXPECT_EQ(form_->iHdt->Top, 62);
  EXPECT_EQ(form_->iWind->Top, 484);
  form_->btnMove->Down = true;
  EXPECT_TRUE(form_->MoveArmed());
  bool disarmed = false;
  ConningLink.disarmAnchorMove = [&] { disarmed = true; };
  // Leaving the anchor-watch layout has to end an armed move: the button goes up and the chart is
  // told through disarmAnchorMove.
  form_->SetLayout(true);
  EXPECT_FALSE(form_->btnMove->Down);
  EXPECT_TRUE(disarmed);
  EXPECT_EQ(form_->iHdt->Top, 54);
  bool released = false;
  ConningLink.releaseConningButtons = [&] { released = true; };
  form_->Hide();
  EXPECT_TRUE(released);
}

// The wind read-out and its True/Relative box beside it stand whole in
// both layouts: no other shown control of the face covers any part of them.
TEST_F(DockingFormTest, TheWindReadOutAndItsReferenceBoxAreUncoveredInBothLayouts) {
  Settings.anchor_mode = 2;
  form_->Show();
  for (bool docking : {true, false}) {
    SCOPED_TRACE(docking ? "docking layout" : "anchor-watch layout");
    form_->SetLayout(docking);
    // The list names its element type, as the two members have to be handled as plain TControl
    // pointers.
    for (vcl::TControl* mine : std::initializer_list<vcl::TControl*>{form_->iWind, form_->iLabel2}) {
      ASSERT_TRUE(mine->Visible);
      const vcl::TRect a = mine->BoundsRect;
      EXPECT_LE(a.Right, form_->pnCentre->ClientWidth.get()) << mine->Name.get();
      vcl::TWinControl* face = form_->pnCentre;
      for (int i = 0; i < face->ControlCount; ++i) {
        vcl::TControl* other = face->Controls[i];
        if (other == mine || other == form_->imgCentre || !other->Visible) continue;  // the face under all
        const vcl::TRect b = other->BoundsRect;
        // Strict comparisons let edges meet: a control that ends at x = 100 and one that starts at
        // 100 share no pixel.
        const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
        EXPECT_FALSE(overlap) << mine->Name.get() << " (" << a.Left << "," << a.Top << "," << a.Right << ","
                              << a.Bottom << ") under " << other->Name.get() << " (" << b.Left << "," << b.Top
                              << "," << b.Right << "," << b.Bottom << ")";
      }
    }
  }
  form_->SetLayout(true);
}

// Every read-out, label, plot and switch of the face stands clear of every
// other in both layouts (the heading read-out and the bow plot of the anchor
// watch among them), and within the face.
TEST_F(DockingFormTest, NoTwoControlsOfTheFaceTouchInEitherLayout) {
  Settings.anchor_mode = 2;
  form_->Show();
  vcl::TWinControl* face = form_->pnCentre;
  for (bool docking : {true, false}) {
    SCOPED_TRACE(docking ? "docking layout" : "anchor-watch layout");
    form_->SetLayout(docking);
    std::vector<vcl::TControl*> shown;
    for (int i = 0; i < face->ControlCount; ++i) {
      vcl::TControl* c = face->Controls[i];
      if (c != form_->imgCentre && c->Visible) shown.push_back(c);  // the face under all
    }
    // j starts after i, so each pair is looked at once and no control is compared with itself.
    for (size_t i = 0; i < shown.size(); ++i) {
      const vcl::TRect a = shown[i]->BoundsRect;
      EXPECT_LE(a.Right, face->ClientWidth.get()) << shown[i]->Name.get();
      EXPECT_LE(a.Bottom, face->ClientHeight.get()) << shown[i]->Name.get();
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const vcl::TRect b = shown[j]->BoundsRect;
        const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
        // A read-out drawn on its gauge's face lies wholly within it.
        auto within = [](const vcl::TRect& in, const vcl::TRect& out) {
          return in.Left >= out.Left && in.Top >= out.Top && in.Right <= out.Right && in.Bottom <= out.Bottom;
        };
        // One control may lie wholly inside the other, whichever of the two comes first in the
        // list; a partial overlap fails.
        EXPECT_FALSE(overlap && !within(a, b) && !within(b, a))
            << shown[i]->Name.get() << " (" << a.Left << "," << a.Top << "," << a.Right << ","
                              << a.Bottom << ") touches " << shown[j]->Name.get() << " (" << b.Left << "," << b.Top
                              << "," << b.Right << "," << b.Bottom << ")";
      }
    }
  }
  form_->SetLayout(true);
}

// Dragged by its face, the window shows where it would go (the outline of
// the chart box, 13 pixels in) and moves there on release.
TEST_F(DockingFormTest, DraggingTheFaceOutlinesTheNewPlaceAndMovesOnRelease) {
  std::vector<TRect> outlines;
  int repaints = 0;
  ConningLink.dragOutline = [&](const TRect& r) { outlines.push_back(r); };
  ConningLink.repaintChart = [&] { ++repaints; };
  form_->SetBounds(300, 200, form_->Width, form_->Height);
  const int w = form_->Width, h = form_->Height;
  form_->imgCentre->OnMouseMove(form_->imgCentre, TShiftState(), 40, 40);
  EXPECT_TRUE(outlines.empty()) << "no drag before a press";
  form_->imgCentre->OnMouseDown(form_->imgCentre, mbLeft, TShiftState(), 40, 50);
  form_->imgCentre->OnMouseMove(form_->imgCentre, TShiftState(), 70, 90);
  ASSERT_EQ(outlines.size(), 1u);
  // The pointer went from (40, 50) to (70, 90), a shift of 30 and 40. The outline's top is 34
  // pixels less than the window's new top: 206 against the 240 checked after the release. The 34
  // therefore belongs to the outline alone and must not get into the final position.
  const int left = 300 + 30, top = 200 + 40 - 34;
  EXPECT_EQ(outlines[0], TRect(left + 13, top + 13, left + w - 13, top + h - 10));
  form_->imgCentre->OnMouseUp(form_->imgCentre, mbLeft, TShiftState(), 70, 90);
  EXPECT_EQ(form_->Left.get(), 330);
  EXPECT_EQ(form_->Top.get(), 240);
  EXPECT_EQ(repaints, 1);
  // A move after the release adds no outline, so the drag state has to be cleared by OnMouseUp.
  form_->imgCentre->OnMouseMove(form_->imgCentre, TShiftState(), 80, 90);
  EXPECT_EQ(outlines.size(), 1u) << "released";
}

}  // namespace
}  // namespace kovren
