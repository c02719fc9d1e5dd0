#include "sensors/DisplayPortInput.h"

#include <cstring>
#include <string>

#include "sensors/DisplayControl.h"
#include "sensors/OutputThreads.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SerialPorts.h"
#include "shell/DisplayState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

constexpr uint8_t kKindCommand = 7;
constexpr uint8_t kKindReply = 6;
constexpr uint8_t kKindNegativeReply = 21;
constexpr int kMaxDataLength = 74;
constexpr int kMaxCount = 82;

struct FrameState {
  bool inFrame = false;
  int count = 0;
  uint8_t buffer[kMaxCount + 2] = {};
};

FrameState g_frames[kSerialPortCount];

bool PortOpen(int port1) { return port1 >= 1 && IsSerialPortOpen(port1 - 1); }

bool CommandIs(const uint8_t* f, const char* command) { return std::memcmp(f + 2, command, 3) == 0; }

void HandleForwardFrame(const uint8_t* f, int length) {
  if (!MonitorComOutThreadInstance) return;
  MonitorComOutThreadInstance->QueueFrame(f, length, 1);
  if (CommandIs(f, "BRT") && f[5] > 0) DisplayBrightness = f[7];
}

void HandleDisplayFrame(const uint8_t* f, int length) {
  const int n = f[5];
  if (DisplayTypeText.empty() && f[0] == kKindReply && CommandIs(f, "TYP")) {
    std::string text(reinterpret_cast<const char*>(f + 7), static_cast<size_t>(n));
    text.resize(std::strlen(text.c_str()));  // a NUL ends the text
    DisplayTypeText = text;
    const size_t codeLength = std::strlen(Settings.monitor_model_code);
    if (codeLength == 10 && text.size() >= 10 && text.compare(0, 10, Settings.monitor_model_code) == 0)
      DisplayModelFlag = 1;
  }
  if (!MonitorComOutThreadInstance || !MonFwdComOutThreadInstance) return;
  if (!PortOpen(Settings.monitor_forward_port)) return;
  TMonitorComData pending;
  if (MonitorComOutThreadInstance->TakeForwardedFrame(pending)) {
    if (pending.length >= 5 && std::memcmp(pending.data + 1, f + 1, 4) == 0)
      MonFwdComOutThreadInstance->QueueFrame(f, length);
  } else if (CommandIs(f, "BRT")) {
    MonFwdComOutThreadInstance->QueueFrame(f, length);
  }
  if (CommandIs(f, "BRT") && n > 0) DisplayBrightness = f[7];
}

}  // namespace

int HandleDisplayPortInput(int port, bool forward, const char* data, int size) {
  if (port < 0 || port >= kSerialPortCount || !data || size <= 0) return 0;
  if (!forward) {
    if (Settings.sensor[kEntryMonitorControl].port != port + 1) return 0;
    SetSensorTimeout(kSensorMonitorControl, 30);
  } else {
    if (Settings.monitor_forward_port != port + 1) return 0;
    if (!PortOpen(Settings.sensor[kEntryMonitorControl].port) || !MonitorComOutThreadInstance) return 0;
  }
  FrameState& st = g_frames[port];
  for (int i = 0; i < size; ++i) {
    const uint8_t b = static_cast<uint8_t>(data[i]);
    if (!st.inFrame) {
      if (b == kKindCommand || (!forward && (b == kKindReply || b == kKindNegativeReply))) {
        st.inFrame = true;
        st.count = 0;
      } else {
        continue;
      }
    }
    st.buffer[st.count] = b;
    const uint8_t* f = st.buffer;
    if (st.count == 6) {
      const bool kindOk = forward ? f[0] == kKindCommand : (f[0] == kKindReply || f[0] == kKindNegativeReply);
      const bool addressOk = f[1] < 16 || f[1] == 255;
      if (!kindOk || !addressOk || f[5] > kMaxDataLength || DisplayCheckByte(f, 6) != f[6]) {
        st.inFrame = false;
        st.count = 0;
        continue;
      }
    }
    const int n = st.count >= 5 ? f[5] : -1;
    if (n > 0 && st.count == n + 7 && DisplayCheckByte(f + 7, static_cast<size_t>(n)) != f[n + 7]) {
      st.inFrame = false;
      st.count = 0;
      continue;
    }
    const int length = n == 0 ? 7 : n + 8;
    if (n >= 0 && st.count + 1 == length && st.count >= 6) {
      if (forward)
        HandleForwardFrame(f, length);
      else
        HandleDisplayFrame(f, length);
      st.inFrame = false;
      st.count = 0;
      continue;
    }
    ++st.count;
    if (st.count > kMaxCount) {
      st.inFrame = false;
      st.count = 0;
    }
  }
  return 0;
}

void ResetDisplayPortInput() {
  for (auto& st : g_frames) st = FrameState{};
}

}  // namespace kovren
