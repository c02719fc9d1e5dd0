// The notices of store changes within the process and between processes
// (IUpdateNotices.h). A store's folder holds "notices", an append-only file
// of 8-byte records (process id, code; int32 little-endian). A change
// appends its notice and delivers it to this process's subscribers at
// once; one thread per process reads the files of the folders subscribed
// to every 50 ms and delivers the notices of other processes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovren::zeza {

inline constexpr const char* kNoticeFile = "notices";

class StoreNotices {
 public:
  // `remote`: the notice comes from another process.
  using Sink = std::function<void(int32_t code, bool remote)>;
  // A subscription to the notices of the store in `folder`, from now on.
  static uint64_t Subscribe(const std::string& folder, Sink sink);
  // Ends a subscription: after the return its sink is not called again,
  // and a call on another thread has finished (a call on this thread, the
  // sink unsubscribing itself, goes on).
  static void Unsubscribe(uint64_t id);
  // Announces a change of the store in `folder`. A notice that cannot be
  // written for other processes is reported to the debug output.
  static void Publish(const std::string& folder, int32_t code);
};

}  // namespace kovren::zeza
