// Window messages within the program and between the user's programs.
//
// Within the process: every form or manager that receives messages owns a
// window handle made by registering a handler. PostMessage may be called
// from any thread; the message is delivered on the main thread through
// util::MainThread, in posting order, and dropped when the window was
// destroyed before delivery. SendMessage on the main thread calls the
// handler at once; from another thread it runs it on the main thread and
// waits.
//
// Between programs: a top-level window (made with CreateTopLevelWindow) is
// published with its class name and title through a Unix-domain socket of
// its process in the user's runtime folder ($XDG_RUNTIME_DIR/kovren, or
// /tmp/kovren-<uid>; created with mode 0700 and refused when another user
// owns it). FindWindow and EnumWindows see the published windows of every
// program of the user; PostMessage and SendMessage reach a window of
// another program by its handle. A handle holds the owner's process id in
// its upper 32 bits, so a handle received from another program can be used
// as it is.
//
// WM_COPYDATA carries a block (dwData, cbData bytes) to another program and
// waits for the handler's result. The receiver's wParam is the sender's
// window handle, checked against the sending process (SO_PEERCRED): a block
// whose wParam names a window of another process is refused, so a link can
// accept blocks from its partner's window only. Blocks are limited to
// kMaxCopyDataBytes. While the main thread waits in SendMessage it keeps
// handling messages that other programs send to it (not posted ones), as
// Windows does, so two programs may send to each other.
//
// Only messages that carry plain numbers cross between programs:
// WM_COPYDATA (sent, not posted), the messages listed in
// IsRemoteMessageAllowed and every message from WM_USER up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win/WinMessages.h"

namespace kovren::win {

// The handler of a window; runs on the main thread. For WM_COPYDATA lParam
// points to a COPYDATASTRUCT that is valid until the handler returns.
using WindowProc = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

// Largest WM_COPYDATA block that crosses between programs (bytes); larger
// blocks are refused by sender and receiver.
inline constexpr size_t kMaxCopyDataBytes = 256 * 1024;
// Longest class name or title that is published (bytes); longer ones are
// cut.
inline constexpr size_t kMaxWindowTextBytes = 1024;
// How long SendMessage waits for another program before it gives up and
// returns 0 (milliseconds). A hung partner must not freeze the bridge
// display.
inline constexpr uint32_t kSendMessageTimeoutMs = 10000;

// --- Windows of this process (main thread) ---

// A window that receives messages and is not seen by other programs.
HWND CreateMessageWindow(WindowProc proc);
// A top-level window, published to the user's other programs with its class
// name and title (8-bit text, compared without regard to case by
// FindWindow). When the runtime folder cannot be used the window still
// works inside the process; MessageBusError() says why.
HWND CreateTopLevelWindow(std::string_view className, std::string_view title, WindowProc proc,
                          bool visible = true);
// Forgets the window: messages still queued for it are dropped. False for a
// handle that is not a live window of this process.
bool DestroyWindow(HWND hwnd);

// Changes the published title or visibility (main thread).
bool SetWindowText(HWND hwnd, std::string_view title);
bool SetWindowVisible(HWND hwnd, bool visible);

// --- Any window, any thread ---

// True for a live window of this process or a published window of another.
bool IsWindow(HWND hwnd);
// Title, class name and visibility of a window of this process or a
// published window of another; empty / false when unknown.
std::string GetWindowText(HWND hwnd);
std::string GetClassName(HWND hwnd);
bool IsWindowVisible(HWND hwnd);

// Queues the message; true when it was queued (for another program: when
// that program accepted it). WM_COPYDATA cannot be posted.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the window's handler and returns its result; 0 when the window is
// unknown, the message cannot cross to that program, or the other program
// did not answer within kSendMessageTimeoutMs.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The same with a time-out of its own for a window of another program (a
// window of this process is always waited for); false when the message was
// not handled (the window unknown, refused, timed out).
bool SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs,
                        LRESULT* result);

// The first published top-level window whose class name and title match
// (null or empty: any), this process's windows first; 0 when none.
HWND FindWindow(const char* className, const char* windowName);

// Calls `callback` for every published top-level window (this process's
// first) until it returns false.
void EnumWindows(const std::function<bool(HWND)>& callback);

// Asks the window's owner to show it (WM_SHOWWINDOW: wParam 1 unless
// nCmdShow is SW_HIDE, lParam nCmdShow) or to bring it to the front
// (WM_ACTIVATE with WA_ACTIVE). Delivered like PostMessage; true when the
// request reached a live window.
bool ShowWindow(HWND hwnd, int nCmdShow);
bool SetForegroundWindow(HWND hwnd);

// Whether `msg` may be posted or sent to another program.
bool IsRemoteMessageAllowed(UINT msg);

// The runtime folder in use; empty when the bus between programs is
// unavailable, and then MessageBusError() gives the reason.
std::string MessageBusFolder();
std::string MessageBusError();

// The owning process of a window handle.
inline int32_t WindowProcessId(HWND hwnd) { return static_cast<int32_t>(hwnd >> 32); }

}  // namespace kovren::win
