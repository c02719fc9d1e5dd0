// The process's one background thread that waits on every socket of the
// socket layer (epoll) and on its timers. It never runs program code: it
// tells the socket objects what became ready (they flush output on this
// thread and post everything else to the main thread), and it posts due
// timers to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kovren::win::detail {

// Implemented by the socket objects. OnReady runs on the reactor thread with
// the epoll event bits; it must not block.
class ReactorClient {
 public:
  virtual ~ReactorClient() = default;
  virtual void OnReady(uint32_t epollEvents) = 0;
};

class SocketReactor {
 public:
  // The process-wide reactor; its thread starts on the first call.
  static SocketReactor& Instance();

  // Watches `fd` for `client`; the watch starts with no interest. Returns
  // the watch id (never 0), or 0 when the fd cannot be watched. Any thread.
  uint64_t Add(int fd, std::weak_ptr<ReactorClient> client);
  // Sets which readiness is wanted. Nothing wanted removes the fd from the
  // epoll set, so a hung-up socket that nobody reads does not wake the
  // thread again and again. Any thread.
  void SetInterest(uint64_t watchId, bool read, bool write);
  // Forgets the watch; call before closing the fd. Events already taken
  // from the kernel for it are dropped. Any thread.
  void Remove(uint64_t watchId);

  // Runs `task` on the main thread (posted) once `delayMs` have passed.
  // Returns a timer id (never 0). Any thread.
  uint64_t AddTimer(uint32_t delayMs, std::function<void()> task);
  // Cancels a timer; a timer already posted but not yet run does not run.
  // Main thread (that is where the posted task checks it).
  void CancelTimer(uint64_t timerId);

  // Ends the thread (at process exit). Pending timers never run.
  void Stop();

  ~SocketReactor();
  SocketReactor(const SocketReactor&) = delete;
  SocketReactor& operator=(const SocketReactor&) = delete;

 private:
  SocketReactor();
  void Run();
  void Wake();
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace kovren::win::detail
