// The wire format and socket plumbing of the message bus between programs.
//
// One exchange per connection: the client connects to the owner's socket
// "<runtime folder>/p-<pid>.sock", writes one request frame and reads one
// reply frame. A frame is a 32-bit little-endian body length followed by the
// body. Request body: magic "KVB1", kind (1 list, 2 post, 3 send), then for
// post and send: target window (u64), message (u32), wParam (u64), lParam
// (i64), block flag (u8) and, with the flag, dwData (u64), cbData (u32) and
// the cbData bytes. Reply body: magic, status (u8), result (i64), window
// count (u32) and per window: handle (u64), visible (u8), class name and
// title (u16 length + bytes each).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"
#include "platform/win/MessageBus.h"

namespace kovren::win::bus {

inline constexpr uint32_t kMagic = 0x3142564Bu;  // "KVB1"
// The largest frame body: a block of the maximum size and its header.
inline constexpr size_t kMaxFrameBytes = kMaxCopyDataBytes + 64;
// Windows listed by one process at most (a cap on what a reply may claim).
inline constexpr size_t kMaxListedWindows = 4096;
// How long one exchange may take for a listing or a posted message.
inline constexpr uint32_t kQuickExchangeMs = 2000;

enum class Kind : uint8_t { List = 1, Post = 2, Send = 3 };
enum class Status : uint8_t { Ok = 0, NoWindow = 1, Refused = 2, Failed = 3, Malformed = 4 };

struct Request {
  Kind kind = Kind::List;
  HWND target = 0;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool hasBlock = false;
  uint64_t dwData = 0;
  std::vector<uint8_t> block;
};

struct WindowInfo {
  HWND hwnd = 0;
  bool visible = false;
  std::string className;
  std::string title;
};

struct Reply {
  Status status = Status::Ok;
  int64_t result = 0;
  std::vector<WindowInfo> windows;
};

std::vector<uint8_t> EncodeRequest(const Request& r);
util::Result<Request> DecodeRequest(std::span<const uint8_t> body);
std::vector<uint8_t> EncodeReply(const Reply& r);
util::Result<Reply> DecodeReply(std::span<const uint8_t> body);

inline HWND MakeWindowHandle(pid_t pid, uint32_t number) {
  return (static_cast<HWND>(static_cast<uint32_t>(pid)) << 32) | number;
}
inline uint32_t WindowNumber(HWND hwnd) { return static_cast<uint32_t>(hwnd & 0xFFFFFFFFu); }

// The runtime folder for `uid`: "<xdgRuntimeDir>/kovren" when that variable
// holds an absolute path, else "/tmp/kovren-<uid>". Creates it with mode
// 0700; refuses a folder that is a link, not a folder, or owned by another
// user; takes group and other rights away from one the user owns.
util::Result<std::string> PrepareRuntimeFolder(const char* xdgRuntimeDir, uid_t uid);

std::string SocketPath(const std::string& folder, pid_t pid);
// Removes the socket file at `path` when it is a socket of this user (one
// left by a dead program); anything else there is left alone.
void RemoveStaleSocket(const std::string& path);
// The process id of a socket name "p-<pid>.sock"; none for other names.
std::optional<pid_t> PidFromSocketName(std::string_view fileName);

// While an exchange waits, `extraFd` becoming readable calls `onExtra`
// (the main thread's incoming sends); -1 for none.
struct WaitHook {
  int extraFd = -1;
  std::function<void()> onExtra;
};

// One exchange with process `pid`: connect, check that the peer runs as
// this user with that process id, send, read the reply. A socket that
// refuses the connection belongs to a dead process and is removed.
util::Result<Reply> Exchange(const std::string& folder, pid_t pid, const Request& request,
                             uint32_t timeoutMs, const WaitHook* hook = nullptr);

// Frame input and output on a socket with a deadline (a GetTickCount64
// value). ReadFrame refuses a frame longer than kMaxFrameBytes.
bool WriteFrame(int fd, std::span<const uint8_t> body, uint64_t deadline);
util::Result<std::vector<uint8_t>> ReadFrame(int fd, uint64_t deadline, const WaitHook* hook);

// The peer's process and user ids of a connected Unix socket.
bool PeerCredentials(int fd, pid_t* pid, uid_t* uid);

}  // namespace kovren::win::bus
