#include "platform/util/Ticks.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace kovren::util {

namespace {

uint64_t RealTicks() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t RealWallMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The frozen clock: both readings move together by AdvanceFrozenClock.
std::atomic<bool> g_frozen{false};
std::atomic<bool> g_ticksFrozen{false};
std::mutex g_frozenLock;
uint64_t g_frozenTicks = 0;
int64_t g_frozenWallMs = 0;

}  // namespace

uint64_t GetTickCount64() {
  if (g_ticksFrozen.load()) {
    std::lock_guard<std::mutex> lock(g_frozenLock);
    if (g_ticksFrozen.load()) return g_frozenTicks;
  }
  return RealTicks();
}

int64_t WallClockMs() {
  if (g_frozen.load()) {
    std::lock_guard<std::mutex> lock(g_frozenLock);
    if (g_frozen.load()) return g_frozenWallMs;
  }
  return RealWallMs();
}

void FreezeClock() {
  std::lock_guard<std::mutex> lock(g_frozenLock);
  if (g_frozen.load()) return;
  g_frozenTicks = RealTicks();
  g_frozenWallMs = RealWallMs();
  g_frozen.store(true);
  g_ticksFrozen.store(true);
}

void FreezeClockAt(int64_t wallMs, bool withTicks) {
  std::lock_guard<std::mutex> lock(g_frozenLock);
  if (!g_ticksFrozen.load()) g_frozenTicks = RealTicks();
  g_frozenWallMs = wallMs;
  g_frozen.store(true);
  g_ticksFrozen.store(withTicks);
}

void AdvanceFrozenClock(uint64_t ms) {
  std::lock_guard<std::mutex> lock(g_frozenLock);
  g_frozenTicks += ms;
  g_frozenWallMs += static_cast<int64_t>(ms);
}

void ReleaseClock() {
  std::lock_guard<std::mutex> lock(g_frozenLock);
  g_frozen.store(false);
  g_ticksFrozen.store(false);
}

bool ClockFrozen() { return g_frozen.load(); }

uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void Sleep(uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace kovren::util
