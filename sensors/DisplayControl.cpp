#include "sensors/DisplayControl.h"

#include <algorithm>

#include "alerts/AlarmManager.h"
#include "platform/util/CritSection.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/win/Sound.h"
#include "sensors/LockedCopy_p.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"
#include "shell/DisplayState.h"
#include "shell/SettingsBlock.h"
#include "shell/Settings.h"

namespace kovren {

std::atomic<win::PanelDriverLibrary::FKBPutString> PanelPutStringEntry{nullptr};
DisplayOutputHooks DisplayOutput;

namespace {

detail::LockedCopy<MonitorSoundSettings> g_sound;

constexpr int kMaxQueuedFrame = 20;


void Play(const char* file) {
  if (DisplayOutput.playSound)
    DisplayOutput.playSound(file);
  else
    win::PlaySound(file, win::SND_ASYNC | win::SND_FILENAME);
}

// A 1-based role port that is 1..12 and open.
bool RolePortOpen(int port) { return port >= 1 && IsSerialPortOpen(port - 1); }

TMonitorComData MakeData(const uint8_t* bytes, int length, int32_t delayMs) {
  TMonitorComData d;
  const int n = std::clamp(length, 0, static_cast<int>(sizeof d.data));
  std::copy(bytes, bytes + n, d.data);
  d.length = n;
  d.delayMs = delayMs;
  return d;
}

std::vector<uint8_t> TwoHex(int value) {
  const std::string s = util::Format("%02x", value & 0xFF);
  return {static_cast<uint8_t>(s[0]), static_cast<uint8_t>(s[1])};
}

// The input codes of the alternative video protocol, by input number.
constexpr const char* kVideoInputCodes[9] = {"A1", "B1", "C1", "A2", "F1", "B2", "B3", "C2", "C3"};

bool ValidVideoInput(int n) { return n >= 0 && n <= 8; }

}  // namespace

uint8_t DisplayCheckByte(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(0xFF - (sum & 0xFF));
}

std::vector<uint8_t> DisplayFrame(std::string_view command, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> f = {0x07, 0xFF};
  for (size_t i = 0; i < 3; ++i) f.push_back(i < command.size() ? static_cast<uint8_t>(command[i]) : ' ');
  f.push_back(static_cast<uint8_t>(data.size()));
  f.push_back(DisplayCheckByte(f.data(), 6));
  if (!data.empty()) {
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(DisplayCheckByte(data.data(), data.size()));
  }
  return f;
}

std::vector<uint8_t> DisplayCommandFrame(int code) {
  const SettingsBlock_typ& m = SettingsBlock;
  if (m.Screentype == 2 && code >= 2 && code <= 4) code += 20;
  auto byte = [](int v) { return static_cast<uint8_t>(v); };
  switch (code) {
    case 0: return DisplayFrame("BZZ", {0xFF});
    case 1: return DisplayFrame("BZZ", {0x00});
    case 2: return DisplayFrame("BRT", {byte(m.BackDay)});
    case 3: return DisplayFrame("BRT", {byte(m.BackDusk)});
    case 4: return DisplayFrame("BRT", {byte(m.BackNight)});
    case 5:
      if (m.Screentype != 1) return {};
      return DisplayFrame("BRT", {byte(PanelDimmerLevel)});
    case 10: return DisplayFrame("MCC", {0xC8, '0'});
    case 11: return DisplayFrame("MCC", {0xC8, '1'});
    case 12: {
      std::vector<uint8_t> d = {0x81};
      for (uint8_t c : TwoHex(m.Brightness)) d.push_back(c);
      return DisplayFrame("MCC", d);
    }
    case 13: {
      std::vector<uint8_t> d = {0x82, 'A'};
      for (uint8_t c : TwoHex(m.Contrast)) d.push_back(c);
      return DisplayFrame("MCC", d);
    }
    case 14: return DisplayFrame("MCC", {0xB3, byte('0' + m.Coltemp)});
    case 15:
    case 16:
    case 17: {
      const int level = code == 15 ? m.RedLevel : code == 16 ? m.GreenLevel : m.BlueLevel;
      std::vector<uint8_t> d = {byte(0xB4 + (code - 15))};
      for (uint8_t c : TwoHex(level)) d.push_back(c);
      return DisplayFrame("MCC", d);
    }
    case 18: return DisplayFrame("MCC", {0xD7});
    case 19:
      if (DisplayModelFlag) return DisplayFrame("SWI", {});
      return DisplayFrame("MCC", {0x81, '?'});
    case 20: return DisplayFrame("DL?", {});
    case 22: return DisplayFrame("ECD", {0});
    case 23: return DisplayFrame("ECD", {1});
    case 24: return DisplayFrame("ECD", {2});
    case 30:
    case 31: {
      const int n = code == 30 ? Settings.ecdis_video_source : AlternativeVideoInput;
      if (!ValidVideoInput(n)) return {};
      return DisplayFrame("MCC", {0x98, byte(util::Format("%X", n)[0])});
    }
    case 32:
    case 33: {
      const int n = code == 32 ? Settings.ecdis_video_source : AlternativeVideoInput;
      if (!ValidVideoInput(n)) return {};
      return DisplayFrame("MCC", {0x98, byte(kVideoInputCodes[n][0]), byte(kVideoInputCodes[n][1])});
    }
    case 34:
    case 35: {
      const int n = code == 34 ? Settings.ecdis_video_source : AlternativeVideoInput;
      if (!ValidVideoInput(n)) return {};
      return DisplayFrame("SLI", {byte(n)});
    }
    case 36: return DisplayFrame("TYP", {});
    case 37:
      BacklightLevel = std::clamp(BacklightLevel, 0, 127);
      return DisplayFrame("BRI", {byte(BacklightLevel)});
    default: return {};
  }
}

void SendDisplayCommand(int code) {
  const int port = Settings.sensor[kEntryMonitorControl].port;
  if (!RolePortOpen(port)) return;
  const int mapped = SettingsBlock.Screentype == 2 && code >= 2 && code <= 4 ? code + 20 : code;
  const std::vector<uint8_t> frame = DisplayCommandFrame(code);
  if (!frame.empty()) {
    if (MonitorComOutThreadInstance)
      MonitorComOutThreadInstance->QueueFrame(frame.data(), static_cast<int>(frame.size()), 0);
    else
      WriteSerialPort(port - 1, frame.data(), static_cast<uint32_t>(frame.size()));
  }
  if (mapped >= 2 && mapped <= 4) SendDisplayCommand(37);
}

void PublishMonitorSoundSettings() {
  MonitorSoundSettings s;
  s.soundPc = Settings.alarm_sound_pc;
  s.soundMonitor = Settings.alarm_sound_monitor;
  s.soundKeyboard = Settings.alarm_sound_keyboard;
  s.warningRepeat60s = Settings.warning_repeat_60s;
  s.standby = StandbyMode;
  s.alarmVolume = Settings.alarm_volume;
  g_sound.Publish(s);
}

MonitorSoundSettings CurrentMonitorSoundSettings() { return g_sound.Current(); }

void SetMonitorAlarmState(bool alarmActive, bool warningActive) {
  PublishMonitorSoundSettings();
  if (MonitorComOutThreadInstance) MonitorComOutThreadInstance->SetAlarmState(alarmActive, warningActive);
}

void ResetMonitorWarningTimer() {
  if (MonitorComOutThreadInstance) MonitorComOutThreadInstance->ResetWarningTimer();
}

void PanelPutString(const std::string& text) {
  const auto put = PanelPutStringEntry.load();
  if (!put) return;
  util::cLock lock(PanelStringLock);
  try {
    put(text.c_str());
  } catch (...) {
    // The driver is an outside library; its failure must not stop a sound
    // round or the main thread.
  }
}

// --- MonitorComOutThread ---------------------------------------------------

MonitorComOutThread::MonitorComOutThread() : FrameOutThread("KOVREN_MonitorComOutReadyEvent", 1000, 0) {
  const std::vector<uint8_t> on = DisplayFrame("BZZ", {0xFF});
  const std::vector<uint8_t> off = DisplayFrame("BZZ", {0x00});
  for (int i = 0; i < 3; ++i) {
    alarmPattern_.push_back(MakeData(on.data(), static_cast<int>(on.size()), 400));
    alarmPattern_.push_back(MakeData(off.data(), static_cast<int>(off.size()), 250));
  }
  for (int i = 0; i < 2; ++i) {
    warningPattern_.push_back(MakeData(on.data(), static_cast<int>(on.size()), 250));
    warningPattern_.push_back(MakeData(off.data(), static_cast<int>(off.size()), 250));
  }
}

bool MonitorComOutThread::QueueFrame(const uint8_t* bytes, int length, int32_t forwardMark) {
  if (!bytes || length < 1 || length > kMaxQueuedFrame) return false;
  if (!RolePortOpen(CurrentOutputRoles().monitorPort)) return false;
  {
    util::AutoLockCritSection lock(lock_);
    queue_.push_back(MakeData(bytes, length, 250));
    lastFrame_ = queue_.back();
    forwardMark_ = forwardMark;
  }
  Signal();
  return true;
}

bool MonitorComOutThread::TakeForwardedFrame(TMonitorComData& out) {
  util::AutoLockCritSection lock(lock_);
  if (forwardMark_ == 0) return false;
  forwardMark_ = 0;
  out = lastFrame_;
  return true;
}

void MonitorComOutThread::SetAlarmState(bool alarmActive, bool warningActive) {
  sound_.SetState(alarmActive, warningActive);
  Signal();
}

void MonitorComOutThread::Round() {
  const MonitorSoundSettings s = CurrentMonitorSoundSettings();
  bool alarmPattern = false, warningPattern = false;
  switch (sound_.Due(util::GetTickCount(), s)) {
    case MonitorSoundTimer::kAlarm:
      if (s.soundPc) Play("new_alarm.wav");
      alarmPattern = s.soundMonitor;
      if (s.soundKeyboard && PanelPutStringEntry.load()) PanelPutString(util::Format("TA,%d", s.alarmVolume));
      break;
    case MonitorSoundTimer::kWarning:
      if (s.soundPc) Play("new_warning.wav");
      warningPattern = s.soundMonitor;
      if (s.soundKeyboard && PanelPutStringEntry.load()) PanelPutString(util::Format("TW,%d", s.alarmVolume));
      if (AlarmManager* manager = AlarmManagerInstance) manager->NoteWarningRepeatDue();
      break;
    case MonitorSoundTimer::kNone:
      break;
  }
  if (Terminated()) return;
  const int port = CurrentOutputRoles().monitorPort;
  if (!RolePortOpen(port)) return;
  std::vector<TMonitorComData> frames = TakeQueued();
  if (alarmPattern)
    frames.insert(frames.end(), alarmPattern_.begin(), alarmPattern_.end());
  else if (warningPattern)
    frames.insert(frames.end(), warningPattern_.begin(), warningPattern_.end());
  WriteFrames(frames, port);
}

std::vector<TMonitorComData> FrameOutThread::TakeQueued() {
  std::vector<TMonitorComData> frames;
  util::AutoLockCritSection lock(lock_);
  frames.swap(queue_);
  return frames;
}

void FrameOutThread::WriteFrames(const std::vector<TMonitorComData>& frames, int port) {
  for (const auto& f : frames) {
    if (Terminated()) return;
    if (f.length <= 0) continue;
    WriteSerialPort(port - 1, f.data, static_cast<uint32_t>(f.length));
    if (f.delayMs > 0) TerminatedSignal().WaitFor(static_cast<uint32_t>(f.delayMs));
  }
}

// --- MonFwdComOutThread ----------------------------------------------------

MonFwdComOutThread::MonFwdComOutThread() : FrameOutThread("KOVREN_MonFwdComOutReadyEvent", 1000, 50) {}

bool MonFwdComOutThread::QueueFrame(const uint8_t* bytes, int length) {
  if (!bytes || length < 1 || length > kMaxQueuedFrame) return false;
  if (!RolePortOpen(CurrentOutputRoles().monitorForwardPort)) return false;
  {
    util::AutoLockCritSection lock(lock_);
    queue_.push_back(MakeData(bytes, length, 50));
  }
  Signal();
  return true;
}

void MonFwdComOutThread::Round() {
  if (Terminated()) return;
  const int port = CurrentOutputRoles().monitorForwardPort;
  if (!RolePortOpen(port)) return;
  WriteFrames(TakeQueued(), port);
}

}  // namespace kovren
