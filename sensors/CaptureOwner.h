// Who a capture thread reports to. Two kinds of owner drive a capture
// thread of their own: the network input (kind 0) and the route transfer
// (kind 1). A thread is made with its owner's kind and window; its status
// hand-over runs on the main thread and finds the owner of its kind here,
// so the network input does not depend on the route transfer.
//
// An owner registers itself while it exists. When no owner of the kind is
// registered, a thread's pending text and flags stay until its next report
// replaces them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovren::iec450 {

inline constexpr int32_t OWNER_NETWORK_INPUT = 0;
inline constexpr int32_t OWNER_ROUTE_TRANSFER = 1;
inline constexpr int32_t kCaptureOwnerKinds = 2;

class TCaptureOwner {
 public:
  virtual ~TCaptureOwner() = default;
  // A status text of the capture thread; with `log` it also belongs in the
  // owner's log file. (The network input: its status panel and
  // "T450Receiver.log"; the route transfer: its receive status and
  // "Log\rtz_transfer.log".)
  virtual void CaptureStatus(const std::string& text, bool log) = 0;
  // The run failed to open its input or lost it: the owner counts a failed
  // attempt (and the network input may switch to its backup address).
  virtual void CaptureFailed() = 0;
};

// Registers (or with null removes) the owner of a kind; other kinds are
// ignored.
void SetCaptureOwner(int32_t ownerKind, TCaptureOwner* owner);
TCaptureOwner* CaptureOwnerOf(int32_t ownerKind);

// Whether the program is ending: the hand-over then tells its thread to
// terminate. The GUI layer installs its application's answer; unset, the
// program is not ending.
void SetApplicationTerminatedQuery(std::function<bool()> query);
bool ApplicationTerminated();

}  // namespace kovren::iec450
