// The autopilot panel driven as the operator and its timers drive it, its
// commands read byte for byte on the autopilot's serial port (a
// pseudo-terminal): the course from the knob against the reported course,
// the countdown, the arrow buttons' repeat, the rate before the course.
#include "tools/forms/TAPForm.h"

#include <gtest/gtest.h>

#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiLed.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/OutputThreads.h"
#include "sensors/tests/PtyPorts.h"
#include "shell/AutopilotState.h"
#include "tools/forms/ConningLink.h"

namespace kovren {
namespace {

using namespace vcl;

class APFormTest : public testing::PtyPortsTest<2> {
 protected:
  void SetUp() override {
    PtyPortsTest::SetUp();
    Autopilot = AutopilotState_typ{};
    ConningLink = {};
    Settings.tc_ap_type = 0;  // an NP2025 takes the commands on its port
    Entry(kEntryTrackControl, 2);
    PublishOutputRoles();
    OpenPort(2);
    form_ = new TAPForm(nullptr);
    form_->iTimers1->Enabled = false;  // the test runs the timers' handlers
  }
  void TearDown() override {
    form_->Free();
    ConningLink = {};
    Autopilot = AutopilotState_typ{};
    PtyPortsTest::TearDown();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form_->iTimers1Timer1(nullptr);
  }
  std::string Sent(size_t size) { return Pty(2).Read(size, 1000); }
  std::string Nothing() { return Pty(2).Drain(150); }
  static std::string S(const char* body) { return WithNmeaChecksum(body); }
  void MouseDown(TControl* c) { c->OnMouseDown(c, mbLeft, {}, 1, 1); }
  void MouseUp(TControl* c) { c->OnMouseUp(c, mbLeft, {}, 1, 1); }

  TAPForm* form_ = nullptr;
};

TEST_F(APFormTest, KnobCourseGoesOutAfterTheQuietSpellAndOnceMoreAfterTheReset) {
  struct Case {
    float reported;
    int knob;
    const char* sentence;
  };
  const Case cases[] = {{358, 5, "$IIHSC,003.0,T"}, {2, -5, "$IIHSC,357.0,T"}, {100.4f, 2, "$IIHSC,102.0,T"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    Autopilot.setCourse = c.reported;
    // The first change after a quiet spell only starts the countdown.
    form_->iKnob->Position = c.knob > 0 ? 1 : -1;
    EXPECT_EQ(form_->countdown, 7);
    form_->iKnob->Position = c.knob;
    const std::string want = S(c.sentence);
    EXPECT_EQ(form_->iSetCourse->Value, std::stod(std::string(c.sentence).substr(7, 5)));
    Ticks(6);
    EXPECT_EQ(Nothing(), "") << "0.6 s after the last change";
    Ticks(1);
    EXPECT_EQ(Sent(want.size()), want);
    EXPECT_EQ(form_->iKnob->Position, 0) << "the knob goes back to 0";
    EXPECT_EQ(form_->iKnob->IndicatorColor.get(), clRed);
    // The reset was a change: the same command 0.7 s later, then quiet.
    Ticks(7);
    EXPECT_EQ(Sent(want.size()), want);
    Ticks(10);
    EXPECT_EQ(Nothing(), "");
    EXPECT_FALSE(form_->knobChanged) << "cleared when the countdown reached -5";
  }
}

TEST_F(APFormTest, AHeldControlStopsTheCountdown) {
  Autopilot.setCourse = 10;
  form_->iKnob->Position = 1;
  form_->iKnob->Position = 3;
  MouseDown(form_->iKnob);
  Ticks(20);
  EXPECT_EQ(Nothing(), "") << "held: no countdown";
  EXPECT_EQ(form_->countdown, 7);
  MouseUp(form_->iKnob);
  Ticks(7);
  const std::string want = S("$IIHSC,013.0,T");
  EXPECT_EQ(Sent(want.size()), want);
}

TEST_F(APFormTest, HoldingTheStarboardArrowRepeatsEvery400ms) {
  Autopilot.setCourse = 90;
  EXPECT_EQ(form_->iTimers1->TimerInterval[2], 400);
  EXPECT_EQ(form_->iTimers1->TimerInterval[3], 400);
  MouseDown(form_->iLedStbd);
  EXPECT_EQ(form_->iKnob->Position, 1) << "one step at once";
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[2]);
  EXPECT_FALSE(form_->notHeld);
  // Two seconds held: five repeats of the 400 ms timer.
  for (int i = 0; i < 5; ++i) {
    form_->iTimers1Timer2(nullptr);
    Ticks(4);
  }
  EXPECT_EQ(form_->iKnob->Position, 6);
  EXPECT_EQ(Nothing(), "");
  MouseUp(form_->iLedStbd);
  EXPECT_FALSE(form_->iTimers1->TimerEnabled[2]);
  Ticks(7);
  const std::string want = S("$IIHSC,096.0,T");
  EXPECT_EQ(Sent(want.size()), want);
  // Port: the same the other way.
  MouseDown(form_->iLedPort);
  form_->iTimers1Timer3(nullptr);
  MouseUp(form_->iLedPort);
  EXPECT_EQ(form_->iKnob->Position, -2);
}

TEST_F(APFormTest, TheRateGoesBeforeTheCourseAndIsTruncated) {
  Autopilot.setCourse = 180;
  form_->iSlider1->Position = 12.7;
  EXPECT_EQ(form_->iSetRot->DisplayText(), "12\xB0/m");
  EXPECT_FLOAT_EQ(Autopilot.setRateOfTurnHidden, 12);
  form_->iKnob->Position = 1;
  form_->iKnob->Position = 2;
  Ticks(7);
  const std::string want = S("$IIHTR,12.0") + S("$IIHSC,182.0,T");
  EXPECT_EQ(Sent(want.size()), want);
  EXPECT_FALSE(form_->rateChanging);
  // Letting go of the slider sends the rate alone.
  form_->iSlider1->Position = 30;
  form_->iSlider1PositionChangeFinished(nullptr);
  EXPECT_EQ(Sent(S("$IIHTR,30.0").size()), S("$IIHTR,30.0"));
}

TEST_F(APFormTest, ReportsMoveThePanelOnlyWhileTheOperatorIsNotSettingIt) {
  form_->countdown = -5;
  form_->ShowReportedRate(20);
  EXPECT_EQ(form_->iSlider1->Position, 20);
  EXPECT_EQ(form_->iSetRot->Value, 20);
  EXPECT_FALSE(form_->rateChanging);
  EXPECT_EQ(Nothing(), "") << "a reported rate is no command";
  form_->countdown = 3;
  form_->ShowReportedRate(40);
  EXPECT_EQ(form_->iSlider1->Position, 20) << "the countdown runs";
  form_->ShowReportedCourse(77);
  EXPECT_EQ(form_->iSetCourse->Value, 77);
  form_->knobChanged = true;
  form_->ShowReportedCourse(88);
  EXPECT_EQ(form_->iSetCourse->Value, 77);
}

TEST_F(APFormTest, RateSliderRangeFromTheSetting) {
  struct Case {
    int setting, max, major, minor;
  };
  const Case cases[] = {{2, 20, 3, 1}, {4, 40, 5, 1}, {5, 50, 6, 1}, {7, 70, 3, 2}, {9, 90, 4, 2}, {12, 100, 3, 4}};
  for (const Case& c : cases) {
    form_->ApplyRateRange(c.setting);
    EXPECT_EQ(form_->iSlider1->PositionMax, c.max) << c.setting;
    EXPECT_EQ(form_->iSlider1->TickMajorCount.get(), c.major) << c.setting;
    EXPECT_EQ(form_->iSlider1->TickMinorCount.get(), c.minor) << c.setting;
    EXPECT_FLOAT_EQ(Autopilot.setRateOfTurnHidden, static_cast<float>(c.setting));
  }
}

// Dragged by its face, the panel shows its whole outline where it would go.
TEST_F(APFormTest, DraggingTheFaceOutlinesTheWholePanel) {
  std::vector<TRect> outlines;
  ConningLink.dragOutline = [&](const TRect& r) { outlines.push_back(r); };
  form_->SetBounds(500, 100, form_->Width, form_->Height);
  form_->imgAP->OnMouseDown(form_->imgAP, mbLeft, TShiftState(), 10, 10);
  form_->imgAP->OnMouseMove(form_->imgAP, TShiftState(), 15, 30);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0], TRect(505, 86, 505 + form_->Width, 86 + form_->Height));
  form_->imgAP->OnMouseUp(form_->imgAP, mbLeft, TShiftState(), 15, 30);
  EXPECT_EQ(form_->Left.get(), 505);
}

}  // namespace
}  // namespace kovren
