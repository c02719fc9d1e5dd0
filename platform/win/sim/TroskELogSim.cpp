// Simulator of the event-log library: keeps the newest messages in memory
// for the control entries (DriverSims.h) to read back.
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/win/EventLogLibrary.h"
#include "platform/win/sim/DriverSims.h"

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr size_t kKept = 1000;
std::mutex g_mutex;
std::deque<std::string>& Messages() {
  static std::deque<std::string> m;
  return m;
}
}  // namespace

SIM_EXPORT void _tePutMessage(const char* text) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (Messages().size() >= kKept) Messages().pop_front();
  Messages().emplace_back(text ? text : "");
}

SIM_EXPORT void TroskELogSimReset() {
  std::lock_guard<std::mutex> lk(g_mutex);
  Messages().clear();
}

SIM_EXPORT int32_t TroskELogSimCount() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return static_cast<int32_t>(Messages().size());
}

SIM_EXPORT int32_t TroskELogSimMessage(int32_t index, char* buffer, int32_t size) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (index < 0 || static_cast<size_t>(index) >= Messages().size()) return -1;
  const std::string& s = Messages()[static_cast<size_t>(index)];
  if (buffer && size > 0) {
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int32_t>(s.size());
}

static_assert(std::is_same_v<decltype(&_tePutMessage), kovren::win::EventLogLibrary::PutMessage>);
static_assert(std::is_same_v<decltype(&TroskELogSimReset), kovren::win::sim::TroskELogSimReset>);
static_assert(std::is_same_v<decltype(&TroskELogSimCount), kovren::win::sim::TroskELogSimCount>);
static_assert(std::is_same_v<decltype(&TroskELogSimMessage), kovren::win::sim::TroskELogSimMessage>);
