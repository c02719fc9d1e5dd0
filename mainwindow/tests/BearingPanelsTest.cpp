// The cursor, bearing, EBL, VRM, dead-reckoning and position offset panels
// on a started window (offscreen): the bearing-mode EBL typed through
// keybd_event and its knob and up-down in step, the VRM's steps by unit and
// size, the dead-reckoning course around the circle and its offsets, the
// reference buttons needing a heading, the position offset's sign read
// back and applied to the own position, and the event mark with its undo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/PanelEntryState.h"

namespace kovren {
namespace {

using namespace vcl;

void Type(const std::string& text) {
  for (char c : text) {
    BYTE vk = 0;
    if (c >= '0' && c <= '9') vk = static_cast<BYTE>(c);
    else if (c == ',') vk = VK_OEM_COMMA;
    else if (c == '.') vk = VK_OEM_PERIOD;
    else if (c == '-') vk = VK_OEM_MINUS;
    else if (c == ' ') vk = VK_SPACE;
    else if (c == 'm') vk = 'M';
    ASSERT_NE(vk, 0) << "no key for '" << c << "'";
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  }
}

class BearingPanelsTest : public testing::StartedWindowTest {
 protected:
  BearingPanelsTest() : StartedWindowTest("kovren-bearingpanels") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    OwnShipState.ownLat = 59.0;
    OwnShipState.ownLon = 10.6;
    form_->positionKnown = true;
  }
  void TearDown() override {
    BearingTools = BearingTools_typ{};
    StartedWindowTest::TearDown();
  }
  void TypeInto(TEdit* edit, const std::string& text) {
    edit->SetFocus();
    edit->Text = "";
    Type(text);
  }
  // The chart drawn anew and the overlays over it, as the 100 ms tick
  // shows a finished picture.
  void ShowNewFrame() {
    MapView* view = form_->mainView();
    view->Refresh();
    WaitForMainFrame();
    form_->ShowNewMainFrame();
  }
  // Bearing on, then the panel cycled to its set bearing and range.
  void ShowSetBearingPanel() {
    form_->BearingBtn->Down = true;
    form_->BearingExecute(form_->BearingBtn);
    ASSERT_TRUE(form_->readouts.BrgPanel->Visible);
    form_->BrgPanelXClick(form_->readouts.BrgPanel);
    form_->BrgPanelXClick(form_->readouts.BrgPanelX);
    ASSERT_TRUE(form_->readouts.BrgPanelY->Visible);
  }
};

TEST_F(BearingPanelsTest, TypedEblMovesKnobAndUpDown) {
  ShowSetBearingPanel();
  EXPECT_EQ(form_->readouts.vrmSetting, 1.0f) << "the set range starts at 1 NM";
  struct Case {
    const char* typed;
    double ebl;
    double knob;
    int updown;
  // A negative bearing is not taken while typing (Enter refuses it).
  } cases[] = {{"12.5", 12.5, 12, 125}, {"12.", 12.0, 12, 120}, {"90,04", 90.0, 90, 900}, {"-4", 90.0, 90, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInto(form_->readouts.edEBL, c.typed);
    EXPECT_NEAR(form_->readouts.eblSetting, c.ebl, 1e-4);
    EXPECT_NEAR(BearingTools.panelBearing, c.ebl, 1e-4) << "the chart's bearing line";
    EXPECT_EQ(form_->iKnobEBL->Position, c.knob);
    EXPECT_EQ(form_->udEBL->Position, c.updown);
  }
  // The up-down's last step is 359.9, never 360.0.
  form_->udEBL->Position = 3599;
  form_->udEBL->ClickButton(btNext);
  EXPECT_NEAR(form_->readouts.eblSetting, 359.9, 1e-4);
  EXPECT_NEAR(form_->iKnobEBL->Position, 359.9, 1e-4);
  // The knob drives the up-down only while it is the control in use.
  form_->iKnobEBLMouseDown(form_->iKnobEBL, mbLeft, TShiftState(), 0, 0);
  form_->iKnobEBL->Position = 45.0;
  EXPECT_EQ(form_->udEBL->Position, 450);
  EXPECT_NEAR(form_->readouts.eblSetting, 45.0, 1e-4);
}

// A right click on the chart while the panel shows the set bearing and
// range takes the click's bearing and distance from the tool's origin (the
// own ship, or the fixed origin): the readouts, the up-down, the knob and
// the bearing line on the chart all take them.
TEST_F(BearingPanelsTest, RightClickSetsTheBearingAndRangeOfTheLine) {
  ShowSetBearingPanel();
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* what;
    bool fromPoint;
    POINT click;
  } cases[] = {{"from the own ship", false, {520, 260}}, {"from a fixed origin", true, {300, 420}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BearingTools.fromPoint = c.fromPoint;
    ASSERT_TRUE(ScreenToGeo(view, POINT{400, 400}, &BearingTools.anchorGeo));
    form_->MapBoxMouseMove(form_->MapBox, TShiftState(), c.click.x, c.click.y);
    form_->MapBoxMouseDown(form_->MapBox, mbRight, TShiftState(), c.click.x, c.click.y);
    const GeoPoint origin =
        c.fromPoint ? BearingTools.anchorGeo : GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, BearingTools.cursorGeo, origin);
    ASSERT_GT(distance, 0.0f);
    EXPECT_EQ(form_->udEBL->Position, std::lround(bearing * 10));
    EXPECT_NEAR(form_->readouts.eblSetting, bearing, 0.051);
    EXPECT_NEAR(BearingTools.panelBearing, bearing, 0.051) << "the chart's bearing line";
    EXPECT_EQ(form_->iKnobEBL->Position, std::trunc(form_->readouts.eblSetting));
    EXPECT_NEAR(form_->readouts.vrmSetting, distance, 1e-6);
    EXPECT_NEAR(BearingTools.panelRange, distance, 1e-6) << "the chart's range ring";
    EXPECT_TRUE(form_->readouts.BrgPanelY->Visible);
    // The next picture draws the line from the origin to the click, and
    // keeps it there when the pointer moves on.
    form_->MapBoxMouseMove(form_->MapBox, TShiftState(), 100, 100);
    ShowNewFrame();
    EXPECT_TRUE(BearingTools.panelShown);
    EXPECT_NEAR(BearingTools.endPixel.x, c.click.x, 2);
    EXPECT_NEAR(BearingTools.endPixel.y, c.click.y, 2);
  }
}

TEST_F(BearingPanelsTest, VrmStepsByUnitAndSize) {
  struct Case {
    bool metric;
    double start, want;
    TUDBtnType button;
  } cases[] = {
      {true, 0.09, 0.09 + 1 / 1852.0, btNext},   {true, 0.5, 0.5 + 10 / 1852.0, btNext},
      {true, 2.0, 2.0 + 100 / 1852.0, btNext},   {false, 23.99, 24.0, btNext},
      {false, 24.0, 24.1, btNext},               {false, 240.0, 241.0, btNext},
      {false, 0.005, 0.0, btPrev},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    form_->readouts.eblMetric = c.metric;
    form_->readouts.vrmSetting = static_cast<float>(c.start);
    form_->udVRM->ClickButton(c.button);
    EXPECT_NEAR(form_->readouts.vrmSetting, c.want, 1e-5);
    EXPECT_EQ(form_->udVRM->Position, 0) << "only the click's direction counts";
  }
  // Typed in metres or km.
  ShowSetBearingPanel();
  form_->readouts.eblMetric = true;
  form_->readouts.btnEblNmY->Caption = "m";
  TypeInto(form_->readouts.edVRM, "926 m");
  EXPECT_NEAR(form_->readouts.vrmSetting, 0.5, 1e-6);
  form_->readouts.btnEblNmY->Caption = "km";
  TypeInto(form_->readouts.edVRM, "1,852");
  EXPECT_NEAR(form_->readouts.vrmSetting, 1.852 * 0.5399568034557235, 1e-6);
}

TEST_F(BearingPanelsTest, DeadReckoningCourseAndSpeed) {
  form_->ShowDeadReckoningPanel();
  PositionSources[2].cogMark = 'X';
  PositionSources[2].sogMark = 'X';
  form_->udDRcrs->Position = 359;
  form_->udDRcrs->ClickButton(btNext);
  EXPECT_EQ(form_->drCourse, 0.0f);
  EXPECT_EQ(form_->udDRcrs->Position, 0);
  form_->udDRcrs->ClickButton(btPrev);
  EXPECT_EQ(form_->drCourse, 359.0f);
  EXPECT_EQ(form_->udDRcrs->Position, 359);
  TypeInto(form_->edDRspd, "12,3");
  EXPECT_NEAR(form_->drSpeed, 12.3, 1e-5);
  EXPECT_EQ(form_->udDRspd->Position, 123);
  EXPECT_NEAR(PositionSources[2].sog, 12.3, 1e-5) << "the dead-reckoning record moves by it";
  // Offsets on the heading and on the speed through water.
  PositionSources[2].cogMark = 'D';
  PositionSources[2].sogMark = 'D';
  OwnShipState.heading = 350;
  OwnShipState.speedThroughWater = 10;
  TypeInto(form_->edDRcrs, "20");
  EXPECT_EQ(form_->drCourse, 10.0f) << "350 + 20 around north";
  form_->udDRcrs->Position = 45;
  EXPECT_EQ(form_->drCourse, 20.0f) << "offsets up to 30 degrees";
  TypeInto(form_->edDRspd, "-2.5");
  EXPECT_NEAR(form_->drSpeed, 7.5, 1e-5);
}

TEST_F(BearingPanelsTest, ReferenceButtonsNeedAHeading) {
  OwnShipState.headingValid = 0;
  form_->btnBearTRClick(form_->btnBrgTrue);
  EXPECT_EQ(form_->btnBrgTrue->Caption.get(), "T");
  EXPECT_FALSE(form_->readouts.cursorRelative);
  OwnShipState.headingValid = 10;
  form_->btnBearTRClick(form_->btnBrgTrue);
  for (TSpeedButton* b : {form_->btnBrgTrue, form_->btnBrgTrueX, form_->btnBrgTrueY})
    EXPECT_EQ(b->Caption.get(), "R");
  EXPECT_TRUE(form_->readouts.cursorRelative);
  form_->btnEblTrueXClick(form_->btnEblTrueY);
  EXPECT_EQ(form_->btnEblTrue->Caption.get(), "R");
  EXPECT_TRUE(BearingTools.relative);
  // With the scale panel out of sight the click still works.
  form_->ZoomPanel->Visible = false;
  form_->btnBrgNmXClick(form_->readouts.btnBrgNm);
  EXPECT_EQ(form_->readouts.btnBrgNmY->Caption.get(), "m");
  EXPECT_EQ(form_->readouts.txCursDst->Caption.get(), "---");
}

TEST_F(BearingPanelsTest, PositionOffsetKeepsItsSignAndMovesTheOwnShip) {
  form_->udLatOffs->ClickButton(btPrev);
  EXPECT_EQ(form_->mePosOffsN->Text.get(), "0.001' S");
  EXPECT_LT(form_->latitudeOffset, 0) << "read back from the field";
  form_->mePosOffsE->Text = "12.500' W";
  EXPECT_NEAR(form_->longitudeOffset, -12.5 / 60, 1e-9) << "ten minutes and more read back too";
  form_->mePosOffsN->Text = "0.600' N";
  // While the Setup tab's offset panel shows, the own-ship update adds the
  // offsets to the chosen position; closed, the ship is back on its sensor
  // though the fields keep their values.
  PositionSources[0].pos = GeoPoint{deg2nrm(10.6), deg2nrm(59.0)};
  OwnShipState.sensorTimeouts[kSensorPosition1] = 10;
  OwnShipState.positionMode = 0;
  const struct {
    bool panelOpen;
    double lat, lon;
  } cases[] = {{true, 59.01, 10.6 - 12.5 / 60}, {false, 59.0, 10.6}, {true, 59.01, 10.6 - 12.5 / 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panelOpen ? "panel open" : "panel closed");
    form_->btnPosOffset->Down = c.panelOpen;
    form_->btnPosOffsetClick(form_->btnPosOffset);
    ASSERT_EQ(form_->OffsetPanel->Visible.get(), c.panelOpen);
    form_->UpdateOwnShipSources();
    EXPECT_NEAR(OwnShipState.ownLat, c.lat, 1e-6);
    EXPECT_NEAR(OwnShipState.ownLon, c.lon, 1e-6);
  }
  EXPECT_NEAR(form_->latitudeOffset, 0.01, 1e-9) << "the offset itself is kept for the next opening";
}

// A click on an offset field lets the operator panels' number keys type
// digits; a value read from the field gives the keys back to commands.
TEST_F(BearingPanelsTest, AClickOnAnOffsetFieldTakesThePanelsDigits) {
  for (TEdit* field : {form_->mePosOffsN, form_->mePosOffsE}) {
    SCOPED_TRACE(field->Name.get());
    PanelEntryMode = 0;
    field->Click();
    EXPECT_EQ(PanelEntryMode, 1);
    field->Text = field == form_->mePosOffsN ? "0.250' N" : "0.250' E";
    EXPECT_EQ(PanelEntryMode, 0);
  }
  form_->mePosOffsN->Text = "0.000' N";
  form_->mePosOffsE->Text = "0.000' E";
}

// The Bearing button tells, while hints are on, what the mouse buttons do
// with the tool ("Save", "Target"), lets the route index button up, and
// takes the hint away with the tool.
TEST_F(BearingPanelsTest, TheBearingToolShowsItsMouseHintWhileHintsAreOn) {
  for (bool hints : {true, false}) {
    SCOPED_TRACE(hints);
    Settings.hints = hints;
    if (form_->btnRtIndex) form_->btnRtIndex->Down = true;
    form_->BearingBtn->Down = true;
    form_->BearingExecute(form_->BearingBtn);
    EXPECT_EQ(form_->pnBrgHint->Visible.get(), hints);
    EXPECT_EQ(form_->txBrgHintC->Caption.get(), "Save");
    EXPECT_EQ(form_->txBrgHintR->Caption.get(), "Target");
    if (form_->btnRtIndex) EXPECT_FALSE(form_->btnRtIndex->Down);
    form_->BearingBtn->Down = false;
    form_->BearingExecute(form_->BearingBtn);
    EXPECT_FALSE(form_->pnBrgHint->Visible);
  }
  Settings.hints = false;
}

// A click on the navigation panel shows its large variant in front of it,
// and the data panels below follow its bottom; a click on that (or on one
// of its values) puts the small one back. A click on the waypoint panel,
// or on a text of either layout, swaps its two layouts.
TEST_F(BearingPanelsTest, PanelClicksShowTheOtherVariantOfTheNavigationAndWaypointPanels) {
  TPanel* large = form_->GpsPanelX;
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(form_->FindComponent("GpsPanelX"), large);
  EXPECT_FALSE(large->Visible);
  const int smallHeight = form_->GpsPanel->Height;
  form_->GpsPanel->Height = 149;  // the short navigation panel beside the waypoint panel
  form_->GpsPanel->Click();
  EXPECT_TRUE(large->Visible);
  EXPECT_EQ(large->Parent->Controls[large->Parent->ControlCount - 1], large) << "in front";
  EXPECT_EQ(large->Top, form_->GpsPanel->Top);
  EXPECT_EQ(large->Left, form_->GpsPanel->Left);
  ASSERT_NE(form_->BearingBevel, nullptr);
  EXPECT_EQ(form_->BearingBevel->Top, large->Top + large->Height) << "the data stack below the large variant";
  form_->txCOGX->Click();
  EXPECT_FALSE(large->Visible) << "a click on its value puts the small one back";
  EXPECT_EQ(form_->BearingBevel->Top, form_->GpsPanel->Top + 149);
  form_->GpsPanel->Click();
  large->Click();
  EXPECT_FALSE(large->Visible);
  form_->GpsPanel->Height = smallHeight;
  form_->UpdateDataPanels(0);

  ASSERT_NE(form_->WpPanel, nullptr);
  TWaypointPanel& wp = *form_->WpPanel;
  ASSERT_TRUE(wp.pnWpCts->Visible);
  EXPECT_FALSE(wp.pnWpCtsX->Visible);
  TControl* clicked[] = {form_->WpPanel, wp.txCTS, wp.txCTSX, wp.pnWpCts, wp.pnWpCtsX, wp.txXTEX};
  bool wideShown = true;
  for (TControl* c : clicked) {
    c->Click();
    wideShown = !wideShown;
    EXPECT_EQ(wp.pnWpCts->Visible.get(), wideShown) << c->Name.get();
    EXPECT_EQ(wp.pnWpCtsX->Visible.get(), !wideShown) << c->Name.get();
  }
  EXPECT_TRUE(wp.pnWpCts->Visible);
}

TEST_F(BearingPanelsTest, EventMarkAndItsUndo) {
  form_->EventMarkBtn->Down = true;
  form_->EventMarkExecute(form_->EventMarkBtn);
  const uint32_t mark = static_cast<uint32_t>(form_->eventMarkObject);
  ASSERT_NE(mark, 0u);
  IdRecord stored;
  ASSERT_EQ(ReadIdRecord(kObjSymbol, mark, stored), isam::NoError);
  EXPECT_EQ(stored.count, 50) << "the event mark symbol";
  EXPECT_TRUE(form_->BearingBtn->Down) << "the bearing mode starts at the mark";
  EXPECT_EQ(form_->eventMarkCountdown, 20);
  // Pressed again within 20 s: the mark is undone.
  form_->EventMarkBtn->Down = false;
  form_->EventMarkExecute(form_->EventMarkBtn);
  EXPECT_NE(ReadIdRecord(kObjSymbol, mark, stored), isam::NoError);
  EXPECT_FALSE(form_->BearingBtn->Down);
  EXPECT_EQ(form_->eventMarkCountdown, -1);
  // A mark left alone: the button goes up after 20 s and the mark stays.
  form_->EventMarkBtn->Down = true;
  form_->EventMarkExecute(form_->EventMarkBtn);
  const uint32_t second = static_cast<uint32_t>(form_->eventMarkObject);
  for (int s = 0; s < 20; ++s) form_->TickEventMark();
  EXPECT_FALSE(form_->EventMarkBtn->Down);
  EXPECT_EQ(ReadIdRecord(kObjSymbol, second, stored), isam::NoError);
  // MOB from the right button: a mark of its own, kind 4.
  form_->EventMarkBtnMouseDown(form_->EventMarkBtn, mbRight, TShiftState(), 0, 0);
  EXPECT_EQ(IdBuffer.count, 50);
  EXPECT_EQ(IdBuffer.kind, 4);
}

}  // namespace
}  // namespace kovren
