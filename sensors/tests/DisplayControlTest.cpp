// Display control: the frames with their check bytes, how a command code
// becomes frames on the display port (a pseudo-terminal), and the alarm and
// warning sounding of the display thread.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "PtyPorts.h"
#include "platform/util/Ticks.h"
#include "sensors/DisplayControl.h"
#include "sensors/OutputThreads.h"
#include "shell/DisplayState.h"
#include "shell/SettingsBlock.h"

using namespace kovren;

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::string Hex(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += util::Format("%02X ", c);
  return out;
}

// What the display thread did with the machine: sounds played and panel
// texts, with a tick count the test sets.
struct Machine {
  std::mutex m;
  std::vector<std::string> sounds;
  std::vector<std::string> panel;
};
Machine* g_machine = nullptr;

void PanelPut(const char* text) {
  std::lock_guard<std::mutex> l(g_machine->m);
  g_machine->panel.push_back(text);
}

class DisplayControlTest : public kovren::testing::PtyPortsTest<2> {
 protected:
  void SetUp() override {
    PtyPortsTest::SetUp();
    SettingsBlock.Screentype = SettingsBlock.BackDay = SettingsBlock.BackDusk = SettingsBlock.BackNight = 0;
    BacklightLevel = 0;
    PanelDimmerLevel = 0;
    AlternativeVideoInput = 0;
    StandbyMode = false;
    DisplayModelFlag = 0;
    g_machine = &machine_;
    DisplayOutput.playSound = [](const char* f) {
      std::lock_guard<std::mutex> l(g_machine->m);
      g_machine->sounds.push_back(f);
    };
    PanelPutStringEntry = &PanelPut;
  }
  void TearDown() override {
    StopOutputThreads();
    DisplayOutput = DisplayOutputHooks{};
    PanelPutStringEntry = nullptr;
    g_machine = nullptr;
    PtyPortsTest::TearDown();
  }
  // The display on COM1.
  void Display() {
    OpenPort(1);
    Entry(kEntryMonitorControl, 1);
    PublishOutputRoles();
  }
  std::vector<std::string> Sounds() {
    std::lock_guard<std::mutex> l(machine_.m);
    return machine_.sounds;
  }
  std::vector<std::string> Panel() {
    std::lock_guard<std::mutex> l(machine_.m);
    return machine_.panel;
  }
  static bool WaitFor(const std::function<bool()>& done) {
    const uint64_t start = util::GetTickCount64();
    while (!done() && util::GetTickCount64() - start < 30000) util::Sleep(2);
    return done();
  }

  Machine machine_;
};

TEST(DisplayFrameTest, ChecksAndLayout) {
  // The buzzer-on frame as the display's documentation spells it.
  EXPECT_EQ(Hex(Bytes(DisplayFrame("BZZ", {0xFF}))), "07 FF 42 5A 5A 01 02 FF 00 ");
  EXPECT_EQ(Hex(Bytes(DisplayFrame("BZZ", {0x00}))), "07 FF 42 5A 5A 01 02 00 FF ");
  EXPECT_EQ(Hex(Bytes(DisplayFrame("BRT", {0x40}))), "07 FF 42 52 54 01 10 40 BF ");
  // Without data the frame ends with the header check.
  EXPECT_EQ(Hex(Bytes(DisplayFrame("TYP", {}))), "07 FF 54 59 50 00 FC ");
  const uint8_t sumsToFF[] = {0x80, 0x7F};
  EXPECT_EQ(DisplayCheckByte(sumsToFF, 2), 0x00);
  EXPECT_EQ(DisplayCheckByte(nullptr, 0), 0xFF);
}

TEST(DisplayFrameTest, CommandCodes) {
  SettingsBlock.Screentype = SettingsBlock.BackDay = SettingsBlock.BackDusk = SettingsBlock.BackNight = 0;
  SettingsBlock.BackDay = 100;
  SettingsBlock.BackDusk = 50;
  SettingsBlock.BackNight = 5;
  SettingsBlock.Brightness = 0xAB;
  SettingsBlock.Contrast = 0x3C;
  SettingsBlock.Coltemp = 2;
  SettingsBlock.RedLevel = 1;
  SettingsBlock.GreenLevel = 0xFE;
  SettingsBlock.BlueLevel = 0x80;
  Settings = Settings_typ{};
  Settings.ecdis_video_source = 3;
  AlternativeVideoInput = 8;
  DisplayModelFlag = 0;
  BacklightLevel = 64;
  struct Case {
    int code;
    const char* command;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {0, "BZZ", {0xFF}},
      {1, "BZZ", {0x00}},
      {2, "BRT", {100}},
      {3, "BRT", {50}},
      {4, "BRT", {5}},
      {10, "MCC", {0xC8, '0'}},
      {11, "MCC", {0xC8, '1'}},
      {12, "MCC", {0x81, 'a', 'b'}},
      {13, "MCC", {0x82, 'A', '3', 'c'}},
      {14, "MCC", {0xB3, '2'}},
      {15, "MCC", {0xB4, '0', '1'}},
      {16, "MCC", {0xB5, 'f', 'e'}},
      {17, "MCC", {0xB6, '8', '0'}},
      {18, "MCC", {0xD7}},
      {19, "MCC", {0x81, '?'}},
      {20, "DL?", {}},
      {22, "ECD", {0}},
      {23, "ECD", {1}},
      {24, "ECD", {2}},
      {30, "MCC", {0x98, '3'}},
      {31, "MCC", {0x98, '8'}},
      {32, "MCC", {0x98, 'A', '2'}},
      {33, "MCC", {0x98, 'C', '3'}},
      {34, "SLI", {3}},
      {35, "SLI", {8}},
      {36, "TYP", {}},
      {37, "BRI", {64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Hex(Bytes(DisplayCommandFrame(c.code))), Hex(Bytes(DisplayFrame(c.command, c.data))));
  }
  // Codes that send nothing: the dimmer outside Screentype 1, unknown codes,
  // a video input that is not set.
  for (int code : {5, 6, 21, 25, 38, -1}) EXPECT_TRUE(DisplayCommandFrame(code).empty()) << code;
  Settings.ecdis_video_source = -1;
  EXPECT_TRUE(DisplayCommandFrame(30).empty());
  SettingsBlock.Screentype = 1;
  PanelDimmerLevel = 7;
  EXPECT_EQ(DisplayCommandFrame(5), DisplayFrame("BRT", {7}));
  // The display that knows SWI gets it.
  DisplayModelFlag = 1;
  EXPECT_EQ(DisplayCommandFrame(19), DisplayFrame("SWI", {}));
  DisplayModelFlag = 0;
  // Screentype 2 sets the palette by ECD.
  SettingsBlock.Screentype = 2;
  EXPECT_EQ(DisplayCommandFrame(3), DisplayFrame("ECD", {1}));
  // The backlight level is clamped and the clamped value kept.
  BacklightLevel = 200;
  EXPECT_EQ(DisplayCommandFrame(37), DisplayFrame("BRI", {127}));
  EXPECT_EQ(BacklightLevel, 127);
  BacklightLevel = -5;
  EXPECT_EQ(DisplayCommandFrame(37), DisplayFrame("BRI", {0}));
  EXPECT_EQ(BacklightLevel, 0);
  SettingsBlock.Screentype = SettingsBlock.BackDay = SettingsBlock.BackDusk = SettingsBlock.BackNight = 0;
  Settings = Settings_typ{};
}

TEST_F(DisplayControlTest, PaletteBacklightIsFollowedByTheLevel) {
  Display();
  SettingsBlock.BackDusk = 50;
  BacklightLevel = 200;
  // Without the display thread the frames are written at once.
  SendDisplayCommand(3);
  const std::string want = Bytes(DisplayFrame("BRT", {50})) + Bytes(DisplayFrame("BRI", {127}));
  EXPECT_EQ(Hex(Pty(1).Read(want.size())), Hex(want));
  EXPECT_EQ(BacklightLevel, 127);

  SettingsBlock.Screentype = 2;
  SendDisplayCommand(3);
  const std::string ecd = Bytes(DisplayFrame("ECD", {1}));
  EXPECT_EQ(Hex(Pty(1).Read(ecd.size())), Hex(ecd));
  EXPECT_EQ(Pty(1).Drain(50), "");  // no BRI after ECD
}

TEST_F(DisplayControlTest, NothingWithoutAnOpenDisplayPort) {
  Entry(kEntryMonitorControl, 1);  // COM1 exists but is not open
  PublishOutputRoles();
  StartMonitorComOutThread();
  SendDisplayCommand(0);
  const uint8_t frame[] = {1, 2, 3};
  EXPECT_FALSE(MonitorComOutThreadInstance->QueueFrame(frame, 3, 0));
  OpenPort(1);
  EXPECT_EQ(Pty(1).Drain(50), "");
}

TEST_F(DisplayControlTest, QueuedFramesAndTheForwardMark) {
  Display();
  StartMonitorComOutThread();
  auto* t = MonitorComOutThreadInstance;
  uint8_t big[21] = {};
  EXPECT_FALSE(t->QueueFrame(big, 0, 0));
  EXPECT_FALSE(t->QueueFrame(big, 21, 0));
  TMonitorComData taken;
  const std::vector<uint8_t> brt = DisplayFrame("BRT", {9});
  ASSERT_TRUE(t->QueueFrame(brt.data(), int(brt.size()), 1));
  ASSERT_TRUE(t->TakeForwardedFrame(taken));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(taken.data), size_t(taken.length)), Bytes(brt));
  EXPECT_FALSE(t->TakeForwardedFrame(taken));  // the mark is taken once
  SendDisplayCommand(36);                      // queued with mark 0
  EXPECT_FALSE(t->TakeForwardedFrame(taken));
  const std::string want = Bytes(brt) + Bytes(DisplayFrame("TYP", {}));
  EXPECT_EQ(Hex(Pty(1).Read(want.size())), Hex(want));
}

TEST(MonitorSoundTimerTest, RepeatRules) {
  MonitorSoundTimer t;
  MonitorSoundSettings s;
  using S = MonitorSoundTimer;
  EXPECT_EQ(t.Due(1000, s), S::kNone);
  t.SetState(true, false);
  EXPECT_EQ(t.Due(1000, s), S::kAlarm);  // due at once
  EXPECT_EQ(t.Due(9000, s), S::kNone);   // 8000 ms later: not yet
  EXPECT_EQ(t.Due(9001, s), S::kAlarm);
  // An active alarm keeps the warning quiet.
  t.SetState(true, true);
  EXPECT_EQ(t.Due(9100, s), S::kNone);
  // The alarm ends: the warning is due at once (it turned on meanwhile),
  // then after 288 s.
  t.SetState(false, true);
  EXPECT_EQ(t.Due(9200, s), S::kWarning);
  EXPECT_EQ(t.Due(9200 + 60001, s), S::kNone);
  EXPECT_EQ(t.Due(9200 + 288000, s), S::kNone);
  EXPECT_EQ(t.Due(9200 + 288001, s), S::kWarning);
  // With warning_repeat_60s after 60 s; a reset makes it due at once.
  s.warningRepeat60s = true;
  EXPECT_EQ(t.Due(297201 + 60001, s), S::kWarning);
  EXPECT_EQ(t.Due(297201 + 60002, s), S::kNone);
  t.ResetWarning();
  EXPECT_EQ(t.Due(297201 + 60003, s), S::kWarning);
  // A flag that stays on is not due again when set again; one that turns
  // on again is.
  t.SetState(true, true);
  EXPECT_EQ(t.Due(400000, s), S::kAlarm);
  t.SetState(true, true);
  EXPECT_EQ(t.Due(400001, s), S::kNone);
  t.SetState(false, true);
  t.SetState(true, true);
  EXPECT_EQ(t.Due(400002, s), S::kAlarm);
  // Standby: nothing sounds, and nothing is used up.
  s.standby = true;
  t.SetState(false, false);
  t.SetState(true, false);
  EXPECT_EQ(t.Due(500000, s), S::kNone);
  s.standby = false;
  EXPECT_EQ(t.Due(500000, s), S::kAlarm);
  // Tick counts wrap around.
  MonitorSoundTimer w;
  w.SetState(true, false);
  EXPECT_EQ(w.Due(0xFFFFF000u, s), S::kAlarm);
  EXPECT_EQ(w.Due(0x00000F00u, s), S::kNone);  // 7936 ms later
  EXPECT_EQ(w.Due(0x00001000u, s), S::kAlarm);  // 8192 ms later
}

TEST_F(DisplayControlTest, AlarmAndWarningSounds) {
  Display();
  Settings.alarm_sound_monitor = false;  // no buzz pattern here
  Settings.alarm_volume = 42;
  StartMonitorComOutThread();
  SetMonitorAlarmState(true, false);
  ASSERT_TRUE(WaitFor([&] { return Panel().size() == 1; }));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"new_alarm.wav"});
  EXPECT_EQ(Panel(), std::vector<std::string>{"TA,42"});
  SetMonitorAlarmState(false, true);
  ASSERT_TRUE(WaitFor([&] { return Panel().size() == 2; }));
  EXPECT_EQ(Sounds().back(), "new_warning.wav");
  EXPECT_EQ(Panel().back(), "TW,42");
  EXPECT_TRUE(Alerts().WarningRepeatDue());
  // Without the panel driver no text goes out; without the PC sound no
  // wave file plays.
  PanelPutStringEntry = nullptr;
  Settings.alarm_sound_pc = false;
  // Two more rounds: the second began after the change.
  const uint64_t rounds = MonitorComOutThreadInstance->RoundCount();
  SetMonitorAlarmState(false, false);
  SetMonitorAlarmState(true, false);
  ASSERT_TRUE(WaitFor([&] { return MonitorComOutThreadInstance->RoundCount() > rounds + 1; }));
  EXPECT_EQ(Sounds().size(), 2u);
  EXPECT_EQ(Panel().size(), 2u);
  EXPECT_EQ(Pty(1).Drain(50), "");
}

TEST_F(DisplayControlTest, StandbyIsQuietButFramesStillGo) {
  Display();
  StandbyMode = true;
  StartMonitorComOutThread();
  SetMonitorAlarmState(true, true);
  SendDisplayCommand(20);
  const std::string want = Bytes(DisplayFrame("DL?", {}));
  EXPECT_EQ(Hex(Pty(1).Read(want.size())), Hex(want));
  const uint64_t rounds = MonitorComOutThreadInstance->RoundCount();
  ASSERT_TRUE(WaitFor([&] { return MonitorComOutThreadInstance->RoundCount() > rounds; }));
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(Panel().empty());
  EXPECT_EQ(Pty(1).Drain(100), "");
}

TEST_F(DisplayControlTest, BuzzPatternsDoNotHoldUpTheQueue) {
  Display();
  StartMonitorComOutThread();
  SetMonitorAlarmState(false, true);  // warning: on 250, off 250, twice
  const std::string on = Bytes(DisplayFrame("BZZ", {0xFF}));
  const std::string off = Bytes(DisplayFrame("BZZ", {0x00}));
  // The first frame of the pattern is out; the pattern's round runs for
  // another 750 ms, and a frame queued now is taken while it still runs
  // (the round is not counted yet) and goes out after it.
  EXPECT_EQ(Hex(Pty(1).Read(on.size())), Hex(on));
  const uint64_t rounds = MonitorComOutThreadInstance->RoundCount();
  const std::vector<uint8_t> typ = DisplayFrame("TYP", {});
  EXPECT_TRUE(MonitorComOutThreadInstance->QueueFrame(typ.data(), int(typ.size()), 0));
  EXPECT_EQ(MonitorComOutThreadInstance->RoundCount(), rounds);
  const std::string rest = off + on + off + Bytes(typ);
  EXPECT_EQ(Hex(Pty(1).Read(rest.size())), Hex(rest));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"new_warning.wav"});
}

TEST_F(DisplayControlTest, AlarmPatternIsThreeBuzzes) {
  Display();
  StartMonitorComOutThread();
  SetMonitorAlarmState(true, false);
  const std::string on = Bytes(DisplayFrame("BZZ", {0xFF}));
  const std::string off = Bytes(DisplayFrame("BZZ", {0x00}));
  const std::string want = on + off + on + off + on + off;
  EXPECT_EQ(Hex(Pty(1).Read(want.size(), 30000)), Hex(want));
}

TEST_F(DisplayControlTest, ForwardThreadWritesToTheForwardPort) {
  Display();
  OpenPort(2);
  Settings.monitor_forward_port = 2;
  PublishOutputRoles();
  StartMonFwdComOutThread();
  const std::vector<uint8_t> reply = {6, 0, 'B', 'R', 'T', 1, 0, 5, 0xFA};
  EXPECT_TRUE(MonFwdComOutThreadInstance->QueueFrame(reply.data(), int(reply.size())));
  EXPECT_FALSE(MonFwdComOutThreadInstance->QueueFrame(reply.data(), 0));
  EXPECT_EQ(Hex(Pty(2).Read(reply.size())), Hex(Bytes(reply)));
  EXPECT_EQ(Pty(1).Drain(30), "");
}

}  // namespace
