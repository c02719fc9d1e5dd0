// Simulator of the name-base link library: answers _TGetActive and
// _TGetMark from values set through the control entries (DriverSims.h) and
// records what the program sends.
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "platform/win/NameBaseLibrary.h"
#include "platform/win/sim/DriverSims.h"

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::mutex g_mutex;
struct State {
  int32_t active = 0;
  int32_t markLon = 0, markLat = 0;
  int32_t last[8][2] = {};
} g_state;
}  // namespace

SIM_EXPORT void _TPutWPos(int32_t a, int32_t b) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.last[1][0] = a;
  g_state.last[1][1] = b;
}

SIM_EXPORT void _TPutLimit(int32_t north, int32_t south, int32_t west, int32_t east, int32_t range) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.last[3][0] = range;
  g_state.last[4][0] = north;
  g_state.last[5][0] = south;
  g_state.last[6][0] = west;
  g_state.last[7][0] = east;
}

SIM_EXPORT int32_t _TGetActive() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_state.active;
}

SIM_EXPORT void _TGetMark(int32_t* longitude, int32_t* latitude) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (longitude) *longitude = g_state.markLon;
  if (latitude) *latitude = g_state.markLat;
}

SIM_EXPORT void _TPut_Cursor(int32_t latitude, int32_t longitude) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.last[0][0] = latitude;
  g_state.last[0][1] = longitude;
}

SIM_EXPORT void _TPutActive(int32_t state) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.last[2][0] = state;
}

SIM_EXPORT void XNameSimReset() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state = State{};
}

SIM_EXPORT void XNameSimSetActive(int32_t active) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.active = active;
}

SIM_EXPORT void XNameSimSetMark(int32_t longitude, int32_t latitude) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.markLon = longitude;
  g_state.markLat = latitude;
}

SIM_EXPORT int32_t XNameSimLast(int32_t which, int32_t second) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (which < 0 || which > 7) return 0;
  return g_state.last[which][second ? 1 : 0];
}

using N = kovren::win::NameBaseLibrary;
static_assert(std::is_same_v<decltype(&_TPutWPos), N::PutWPos>);
static_assert(std::is_same_v<decltype(&_TPutLimit), N::PutLimit>);
static_assert(std::is_same_v<decltype(&_TGetActive), N::GetActive>);
static_assert(std::is_same_v<decltype(&_TGetMark), N::GetMark>);
static_assert(std::is_same_v<decltype(&_TPut_Cursor), N::PutCursor>);
static_assert(std::is_same_v<decltype(&_TPutActive), N::PutActive>);
static_assert(std::is_same_v<decltype(&XNameSimReset), kovren::win::sim::XNameSimReset>);
static_assert(std::is_same_v<decltype(&XNameSimSetActive), kovren::win::sim::XNameSimSetActive>);
static_assert(std::is_same_v<decltype(&XNameSimSetMark), kovren::win::sim::XNameSimSetMark>);
static_assert(std::is_same_v<decltype(&XNameSimLast), kovren::win::sim::XNameSimLast>);
