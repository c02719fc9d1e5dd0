#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiGauge.h"
#include "platform/instruments/TiKeyBoard.h"
#include "platform/instruments/TiLed.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/tests/GuiTestUtil.h"

namespace kovren::instruments {
namespace {

using Clock = std::chrono::steady_clock;

using vcl::test::PumpFor;
using vcl::test::PumpUntil;

TEST(InstrumentsTest, TimersFireAtTheirIntervals) {
  vcl::TForm form(nullptr);
  auto* t = new TiTimers(&form);
  t->TimerInterval[1] = 20;
  t->TimerInterval[2] = 100;
  t->TimerInterval[3] = 10;
  std::vector<Clock::time_point> fast, slow;
  int third = 0;
  t->OnTimer1 = [&](vcl::TObject*) { fast.push_back(Clock::now()); };
  t->OnTimer2 = [&](vcl::TObject*) { slow.push_back(Clock::now()); };
  t->OnTimer3 = [&](vcl::TObject*) { ++third; };
  t->TimerEnabled[1] = true;
  t->TimerEnabled[2] = true;  // timer 3 stays off
  auto start = Clock::now();
  ASSERT_TRUE(PumpUntil([&] { return slow.size() >= 3; }, 3000));
  double secs = std::chrono::duration<double>(Clock::now() - start).count();
  // Each fires at its own rhythm: about five fast ticks per slow one.
  EXPECT_GE(fast.size(), 10u);
  EXPECT_LE(static_cast<double>(fast.size()), secs / 0.020 + 2);
  EXPECT_GE(std::chrono::duration<double>(slow[1] - slow[0]).count(), 0.090);
  EXPECT_EQ(third, 0);
  t->Enabled = false;
  size_t n = fast.size();
  PumpFor(60);
  EXPECT_EQ(fast.size(), n);
}

TEST(InstrumentsTest, ThreadTimersRunTheirHandlersOnTheMainThread) {
  vcl::TForm form(nullptr);
  auto* t = new TiThreadTimers(&form);
  std::atomic<int> ticks{0};
  bool onMain = true;
  auto mainId = std::this_thread::get_id();
  t->TimerInterval[2] = 20;
  t->OnTimer2 = [&](vcl::TObject*) {
    onMain = onMain && std::this_thread::get_id() == mainId;
    ++ticks;
  };
  t->TimerEnabled[2] = true;
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }, 30000));
  EXPECT_TRUE(onMain);
  // While the main thread is busy (for ten periods here: real time) the
  // worker does not pile ticks up.
  int before = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  vcl::Application->ProcessMessages();
  EXPECT_LE(ticks - before, 1);
}

TEST(InstrumentsTest, KeyboardTypesIntoTheTarget) {
  vcl::TForm form(nullptr);
  auto* ed = new vcl::TEdit(&form);
  ed->Parent = &form;
  auto* kb = new TiKeyBoard(&form);
  kb->Parent = &form;
  kb->SetBounds(0, 30, 160, 150);
  std::vector<WORD> downs;
  ed->OnKeyDown = [&](vcl::TObject*, WORD& k, vcl::TShiftState) { downs.push_back(k); };
  form.Show();
  ed->SetFocus();
  for (WORD k : {WORD(VK_NUMPAD1), WORD(VK_NUMPAD2), WORD(VK_OEM_PERIOD), WORD(VK_NUMPAD5), WORD(VK_BACK), WORD(VK_NUMPAD7)})
    kb->PressKey(k);
  EXPECT_EQ(ed->Text, "12.7");
  EXPECT_EQ(downs.size(), 6u);
  // A touch on a key presses it; the keyboard does not take the focus.
  EXPECT_EQ(kb->KeyAt(5, 35), WORD(VK_NUMPAD7));
  kb->DoMouseDown(vcl::mbLeft, vcl::TShiftState() << vcl::ssLeft, 5, 35);
  kb->DoMouseUp(vcl::mbLeft, vcl::TShiftState(), 5, 35);
  EXPECT_EQ(ed->Text, "12.77");
  // A named target gets the keys whatever has the focus.
  auto* other = new vcl::TEdit(&form);
  other->Parent = &form;
  kb->TargetHandle = other->Handle;
  kb->PressKey(VK_NUMPAD9);
  EXPECT_EQ(other->Text, "9");
}

TEST(InstrumentsTest, SlidersReportCodeAndOperatorChanges) {
  vcl::TForm form(nullptr);
  auto* s = new TiSlider(&form);
  s->Parent = &form;
  s->PositionMax = 10;
  int changes = 0, user = 0, finished = 0;
  s->OnPositionChange = [&](vcl::TObject*) { ++changes; };
  s->OnPositionChangeUser = [&](vcl::TObject*) { ++user; };
  s->OnPositionChangeFinished = [&](vcl::TObject*) { ++finished; };
  s->Position = 4;
  s->Position = 40;  // kept inside the range
  EXPECT_EQ(s->Position, 10);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(user, 0);
  WORD down = VK_LEFT;
  s->DoKeyDown(down, vcl::TShiftState());
  WORD up = VK_LEFT;
  s->DoKeyUp(up, vcl::TShiftState());
  EXPECT_EQ(s->Position, 9);
  EXPECT_EQ(user, 1);
  EXPECT_EQ(finished, 1);
  // A click on the track moves the pointer there.
  s->SetBounds(0, 0, 116, 40);  // track from x 8 to 108: 10 pixels a step
  s->DoMouseDown(vcl::mbLeft, vcl::TShiftState() << vcl::ssLeft, 38, 9);
  s->DoMouseUp(vcl::mbLeft, vcl::TShiftState(), 38, 9);
  EXPECT_EQ(s->Position, 3);
  EXPECT_EQ(finished, 2);

  auto* knob = new TiKnob(&form);
  knob->Parent = &form;
  knob->SetBounds(0, 0, 100, 100);
  knob->PositionMin = -60;
  knob->PositionMax = 60;
  knob->RotationStartDegrees = 270;  // at the bottom
  knob->RotationMaxDegrees = 1800;
  knob->Position = 0;
  EXPECT_EQ(knob->Position, 0);
  knob->SetPositionByUser(12.5);
  EXPECT_EQ(knob->Position, 12.5);
}

TEST(InstrumentsTest, InstrumentsDrawThroughTheCanvas) {
  vcl::TForm form(nullptr);
  form.BorderStyle = vcl::bsNone;
  form.SetBounds(0, 0, 300, 120);
  auto* led = new TiLedRound(&form);
  led->Parent = &form;
  led->SetBounds(10, 10, 20, 20);
  led->ActiveColor = vcl::clRed;
  led->Active = true;
  auto* spiral = new TiLedSpiral(&form);
  spiral->Parent = &form;
  spiral->SetBounds(50, 10, 40, 40);
  spiral->Position = 0;
  auto* odo = new TiOdometer(&form);
  odo->Parent = &form;
  odo->SetBounds(100, 10, 140, 24);
  odo->Value = 1234.56;
  EXPECT_EQ(odo->DisplayText(), "0012345");
  auto* disp = new TiAnalogDisplay(&form);
  disp->Parent = &form;
  disp->SetBounds(100, 50, 80, 25);
  disp->Precision = 0;
  disp->UnitsText = "\xB0";
  disp->Value = 273.4;
  EXPECT_EQ(disp->DisplayText(), "273\xB0");
  form.Show();
  std::unique_ptr<vcl::TBitmap> img(form.GetFormImage());
  EXPECT_EQ(vcl::ColorToRGB(img->Canvas->Pixels[20][20]), static_cast<COLORREF>(vcl::clRed));
  // The lit lamp of the spiral at the top, the others grey.
  bool lit = false;
  for (int x = 60; x < 80; ++x)
    for (int y = 10; y < 25; ++y)
      if (vcl::ColorToRGB(img->Canvas->Pixels[x][y]) == static_cast<COLORREF>(vcl::clLime)) lit = true;
  EXPECT_TRUE(lit);
  led->Active = false;
  img.reset(form.GetFormImage());
  EXPECT_NE(vcl::ColorToRGB(img->Canvas->Pixels[20][20]), static_cast<COLORREF>(vcl::clRed));
}

}  // namespace
}  // namespace kovren::instruments
