// Simulator of the operator panel driver. Commands and key words are queued
// through the control entries (DriverSims.h) and drained by the program
// through the driver's own entries; lamp words, panel texts and camera
// commands are recorded for the control entries to read back.
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/win/PanelDriverLibrary.h"
#include "platform/win/sim/DriverSims.h"

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kKeyWaiting = 0x200;
constexpr size_t kMaxQueued = 1000;

struct KeyPanel {
  uint32_t status = 4;
  std::deque<uint32_t> keys;
  int32_t lamps = 0;
  int32_t lampWrites = 0;
};

struct State {
  std::mutex m;
  int32_t panelStatus = 2;
  std::deque<uint32_t> commands;
  std::deque<std::string> strings;
  std::deque<std::string> cameraTexts;
  KeyPanel panels[2];
  int32_t serialPort = 0;
  int32_t cameraState = 0;
  int32_t cameraError = 0;
  float pan = 0, tilt = 0, zoom = 0;
  int32_t cameraCommand = 0;
  int32_t panResets = 0;
};

State& S() {
  static State s;
  return s;
}

KeyPanel* Panel(int32_t n) { return n == 1 || n == 2 ? &S().panels[n - 1] : nullptr; }

template <class Q, class T>
void PushCapped(Q& q, T v) {
  if (q.size() >= kMaxQueued) q.pop_front();
  q.push_back(std::move(v));
}

int32_t CopyOut(const std::string& s, char* buffer, int32_t size) {
  if (buffer && size > 0) {
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int32_t>(s.size());
}

uint32_t KeyStat(int32_t n) {
  std::lock_guard<std::mutex> lk(S().m);
  KeyPanel* p = Panel(n);
  return p->status | (p->keys.empty() ? 0 : kKeyWaiting);
}

uint32_t KeyTake(int32_t n) {
  std::lock_guard<std::mutex> lk(S().m);
  KeyPanel* p = Panel(n);
  if (p->keys.empty()) return 0;
  uint32_t k = p->keys.front();
  p->keys.pop_front();
  return k;
}

void LampPut(int32_t n, int32_t lamps) {
  std::lock_guard<std::mutex> lk(S().m);
  KeyPanel* p = Panel(n);
  p->lamps = lamps;
  ++p->lampWrites;
}

int32_t LampGet(int32_t n) {
  std::lock_guard<std::mutex> lk(S().m);
  return Panel(n)->lamps;
}

}  // namespace

// --- The driver's entries ---

SIM_EXPORT int32_t _TFKBGetStat() {
  std::lock_guard<std::mutex> lk(S().m);
  return S().panelStatus;
}

SIM_EXPORT uint32_t _TFKBGetCmd() {
  std::lock_guard<std::mutex> lk(S().m);
  if (S().commands.empty()) return 0;
  uint32_t w = S().commands.front();
  S().commands.pop_front();
  return w;
}

SIM_EXPORT void _TFKBPutString(const char* text) {
  std::lock_guard<std::mutex> lk(S().m);
  PushCapped(S().strings, std::string(text ? text : ""));
}

SIM_EXPORT void _TFKBPutSPort(int32_t port) {
  std::lock_guard<std::mutex> lk(S().m);
  S().serialPort = port;
}

SIM_EXPORT uint32_t _TKKBGetStat() { return KeyStat(1); }
SIM_EXPORT uint32_t _TKKBGetKB() { return KeyTake(1); }
SIM_EXPORT void _TKKBPutLedCmd(int32_t lamps) { LampPut(1, lamps); }
SIM_EXPORT int32_t _TKKBGetLED() { return LampGet(1); }
SIM_EXPORT uint32_t _TKKB2GetStat() { return KeyStat(2); }
SIM_EXPORT uint32_t _TKKB2GetKB() { return KeyTake(2); }
SIM_EXPORT void _TKKB2PutLedCmd(int32_t lamps) { LampPut(2, lamps); }
SIM_EXPORT int32_t _TKKB2GetLED() { return LampGet(2); }

SIM_EXPORT int32_t _TNN3GetStat(int32_t /*camera*/) {
  std::lock_guard<std::mutex> lk(S().m);
  return S().cameraState;
}

SIM_EXPORT int32_t _TNN3GetError(int32_t /*state*/) {
  std::lock_guard<std::mutex> lk(S().m);
  return S().cameraError;
}

SIM_EXPORT int32_t _TNN3GetFOVPT(char* text, int32_t size) {
  std::lock_guard<std::mutex> lk(S().m);
  char buf[96];
  int n = std::snprintf(buf, sizeof buf, "%f %f %f", S().pan, S().tilt, S().zoom);
  if (n < 0) return -1;
  return CopyOut(std::string(buf, static_cast<size_t>(n)), text, size);
}

SIM_EXPORT void _TNN3PutTP(const char* text) {
  std::lock_guard<std::mutex> lk(S().m);
  PushCapped(S().cameraTexts, std::string(text ? text : ""));
}

SIM_EXPORT void _TNN3PutCurOBJ(const char* name, const char* text) {
  std::lock_guard<std::mutex> lk(S().m);
  PushCapped(S().cameraTexts, std::string(name ? name : "") + "|" + (text ? text : ""));
}

SIM_EXPORT void _TNN3SetResetPan(int32_t reset) {
  std::lock_guard<std::mutex> lk(S().m);
  if (reset) ++S().panResets;
}

SIM_EXPORT void _TNN3PutCmd(int32_t command) {
  std::lock_guard<std::mutex> lk(S().m);
  S().cameraCommand = command;
  // On: the camera reports a field of view; off: idle.
  if (command == 1) S().cameraState = 3;
  if (command == 2) S().cameraState = 0;
}

// --- Control entries ---

SIM_EXPORT void TfkbSimReset() {
  std::lock_guard<std::mutex> lk(S().m);
  State& s = S();
  s.panelStatus = 2;
  s.commands.clear();
  s.strings.clear();
  s.cameraTexts.clear();
  for (auto& p : s.panels) p = KeyPanel{};
  s.serialPort = 0;
  s.cameraState = s.cameraError = s.cameraCommand = s.panResets = 0;
  s.pan = s.tilt = s.zoom = 0;
}

SIM_EXPORT void TfkbSimSetPanelStatus(int32_t status) {
  std::lock_guard<std::mutex> lk(S().m);
  S().panelStatus = status;
}

SIM_EXPORT void TfkbSimQueueCommand(uint32_t word) {
  std::lock_guard<std::mutex> lk(S().m);
  PushCapped(S().commands, word);
}

SIM_EXPORT void TfkbSimSetKeyPanelStatus(int32_t panel, uint32_t status) {
  std::lock_guard<std::mutex> lk(S().m);
  if (KeyPanel* p = Panel(panel)) p->status = status & ~kKeyWaiting;
}

SIM_EXPORT void TfkbSimQueueKey(int32_t panel, uint32_t key) {
  std::lock_guard<std::mutex> lk(S().m);
  if (KeyPanel* p = Panel(panel)) PushCapped(p->keys, key);
}

SIM_EXPORT int32_t TfkbSimLamps(int32_t panel) {
  std::lock_guard<std::mutex> lk(S().m);
  KeyPanel* p = Panel(panel);
  return p ? p->lamps : 0;
}

SIM_EXPORT int32_t TfkbSimLampWrites(int32_t panel) {
  std::lock_guard<std::mutex> lk(S().m);
  KeyPanel* p = Panel(panel);
  return p ? p->lampWrites : 0;
}

SIM_EXPORT int32_t TfkbSimTakeString(char* buffer, int32_t size, int32_t camera) {
  std::lock_guard<std::mutex> lk(S().m);
  auto& q = camera ? S().cameraTexts : S().strings;
  if (q.empty()) return -1;
  std::string s = std::move(q.front());
  q.pop_front();
  return CopyOut(s, buffer, size);
}

SIM_EXPORT int32_t TfkbSimSerialPort() {
  std::lock_guard<std::mutex> lk(S().m);
  return S().serialPort;
}

SIM_EXPORT void TfkbSimSetCamera(int32_t state, int32_t error, float pan, float tilt, float zoom) {
  std::lock_guard<std::mutex> lk(S().m);
  S().cameraState = state;
  S().cameraError = error;
  S().pan = pan;
  S().tilt = tilt;
  S().zoom = zoom;
}

SIM_EXPORT int32_t TfkbSimCameraCommand() {
  std::lock_guard<std::mutex> lk(S().m);
  return S().cameraCommand;
}

SIM_EXPORT int32_t TfkbSimPanResets() {
  std::lock_guard<std::mutex> lk(S().m);
  return S().panResets;
}

// The exports have exactly the types the program calls them with.
using D = kovren::win::PanelDriverLibrary;
namespace sim = kovren::win::sim;
static_assert(std::is_same_v<decltype(&_TFKBGetStat), D::FKBGetStat>);
static_assert(std::is_same_v<decltype(&_TFKBGetCmd), D::FKBGetCmd>);
static_assert(std::is_same_v<decltype(&_TFKBPutString), D::FKBPutString>);
static_assert(std::is_same_v<decltype(&_TFKBPutSPort), D::FKBPutSPort>);
static_assert(std::is_same_v<decltype(&_TKKBGetStat), D::KKBGetStat>);
static_assert(std::is_same_v<decltype(&_TKKBGetKB), D::KKBGetKB>);
static_assert(std::is_same_v<decltype(&_TKKBPutLedCmd), D::KKBPutLedCmd>);
static_assert(std::is_same_v<decltype(&_TKKBGetLED), D::KKBGetLED>);
static_assert(std::is_same_v<decltype(&_TKKB2GetStat), D::KKBGetStat>);
static_assert(std::is_same_v<decltype(&_TKKB2GetKB), D::KKBGetKB>);
static_assert(std::is_same_v<decltype(&_TKKB2PutLedCmd), D::KKBPutLedCmd>);
static_assert(std::is_same_v<decltype(&_TKKB2GetLED), D::KKBGetLED>);
static_assert(std::is_same_v<decltype(&_TNN3GetStat), D::NN3GetStat>);
static_assert(std::is_same_v<decltype(&_TNN3GetError), D::NN3GetError>);
static_assert(std::is_same_v<decltype(&_TNN3GetFOVPT), D::NN3GetFOVPT>);
static_assert(std::is_same_v<decltype(&_TNN3PutTP), D::NN3PutTP>);
static_assert(std::is_same_v<decltype(&_TNN3PutCurOBJ), D::NN3PutCurOBJ>);
static_assert(std::is_same_v<decltype(&_TNN3SetResetPan), D::NN3SetResetPan>);
static_assert(std::is_same_v<decltype(&_TNN3PutCmd), D::NN3PutCmd>);
static_assert(std::is_same_v<decltype(&TfkbSimReset), sim::TfkbSimReset>);
static_assert(std::is_same_v<decltype(&TfkbSimSetPanelStatus), sim::TfkbSimSetPanelStatus>);
static_assert(std::is_same_v<decltype(&TfkbSimQueueCommand), sim::TfkbSimQueueCommand>);
static_assert(std::is_same_v<decltype(&TfkbSimSetKeyPanelStatus), sim::TfkbSimSetKeyPanelStatus>);
static_assert(std::is_same_v<decltype(&TfkbSimQueueKey), sim::TfkbSimQueueKey>);
static_assert(std::is_same_v<decltype(&TfkbSimLamps), sim::TfkbSimLamps>);
static_assert(std::is_same_v<decltype(&TfkbSimLampWrites), sim::TfkbSimLampWrites>);
static_assert(std::is_same_v<decltype(&TfkbSimTakeString), sim::TfkbSimTakeString>);
static_assert(std::is_same_v<decltype(&TfkbSimSerialPort), sim::TfkbSimSerialPort>);
static_assert(std::is_same_v<decltype(&TfkbSimSetCamera), sim::TfkbSimSetCamera>);
static_assert(std::is_same_v<decltype(&TfkbSimCameraCommand), sim::TfkbSimCameraCommand>);
static_assert(std::is_same_v<decltype(&TfkbSimPanResets), sim::TfkbSimPanResets>);
