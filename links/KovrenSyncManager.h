// KovrenSyncManager: the chart program's side of the link with the chart
// synchronizer, an outside program that applies received chart updates.
//
// Both sides exchange a 15-byte state block (WM_COPYDATA kind 277): bytes
// 0-7 the synchronizer's state, bytes 8-14 this program's (see ClientByte).
// While the synchronizer updates the databases the program lets go of
// them (alert 554 and a warning panel); a received update is applied with
// the operator's consent (a prompt that counts 300 s down and is then
// taken as consent); the chart maintenance windows open only with the
// synchronizer's leave while the program is registered.
//
// Time-outs count ticks of the main window's 1 s timer (Tick): -1 is
// stopped; a countdown set to N acts on the N-th tick after.
//
// Blocks are taken only from the window of class "#32770" titled "Kovren
// Synchronizer" (the message bus names the sender window): a forged block
// never detaches the databases.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/WinMessages.h"

namespace kovren {

inline constexpr uint32_t kChartSyncBlockKind = 277;
inline constexpr int kChartSyncBlockSize = 15;
inline constexpr int kLinkLostAlert = 553;
inline constexpr int kChartsUpdatingAlert = 554;

// The program's own state bytes (block bytes 8-14).
enum ClientByte : int {
  kSyncSuspended = 0,
  kSyncRegistered = 1,
  kSyncRegistrationWanted = 2,
  kSyncTaskGranted = 3,
  kSyncTaskRequested = 4,
  kSyncUpdateAccepted = 5,
  kSyncKeepAlive = 6,
};

// A message panel request of the link.
struct SyncPanelMessage {
  std::string line1, line2;
  int kind = 0;         // 1: the update prompt
  int countdown = -1;   // seconds; -1 none
  bool centred = false;
  int colourLevel = 0;  // 0 normal, 1 highlight
  std::string button1, button2;
};

// What the link reaches in the main window and the chart manager; unset:
// absent.
struct KovrenSyncHooks {
  std::function<win::HWND()> mainWindow;
  std::function<bool()> chartManagerExists;
  std::function<bool()> chartsDetached;
  std::function<int()> detachAllBases;  // mode 2; negative: failed
  std::function<int()> reattachBases;
  std::function<void(int id, bool on)> alert;
  std::function<void(const SyncPanelMessage&)> showPanel;
  std::function<void()> hidePanel;
  std::function<bool()> panelVisible;
  std::function<void()> refreshChartSetList;
  // Opens the window of chart task 1-5; false when it did not open.
  std::function<bool(int task)> openTask;
  // The operator text of key 1-9 (language section "KovrenSync"); unset:
  // the built-in texts.
  std::function<std::string(int key)> text;
};

class KovrenSyncManager {
 public:
  KovrenSyncManager();
  ~KovrenSyncManager();
  KovrenSyncManager(const KovrenSyncManager&) = delete;
  KovrenSyncManager& operator=(const KovrenSyncManager&) = delete;

  KovrenSyncHooks hooks;

  bool Register();
  bool Unregister();
  // The last unregistration at the end of the program: sent at once, not
  // held by the send pause (nothing is sent after it).
  bool UnregisterAtExit();
  bool RequestChartTask(int task);
  bool EndChartTask();
  bool AnswerUpdatePrompt(bool accepted);
  bool SendState();
  // A block of another program: only kind 277 of at least 15 bytes from
  // the synchronizer's window is taken.
  bool HandleCopyData(win::HWND sender, uint32_t kind, const std::string& block);
  void Tick();
  void RunChartTask();
  bool SuspendCharts(bool on);
  bool ShowUpdatePrompt();
  void SetLinkLostAlert(bool on);

  // The text of key 1-9.
  std::string Text(int key) const;

  // State, for tests and diagnostics.
  const std::array<uint8_t, 7>& own() const { return own_; }
  const std::array<uint8_t, 8>& peer() const { return peer_; }
  win::HWND window() const { return window_; }
  int task() const { return task_; }
  bool linkEstablished() const { return established_; }
  bool sendPending() const { return sendPending_; }
  const std::string& lastError() const { return lastError_; }
  int replyTimeout() const { return replyTimeout_; }
  int keepAlive() const { return keepAlive_; }
  int rePrompt() const { return rePrompt_; }
  int taskTimeout() const { return taskTimeout_; }
  int answerHold() const { return answerHold_; }

 private:
  // Decreases a running countdown; true when it reached 0 on this tick.
  static bool CountDown(int& c);
  void OnReplyTimeout();
  void OnTaskTimeout();

  std::array<uint8_t, 7> own_{};
  std::array<uint8_t, 8> peer_{};
  win::HWND window_ = 0;
  std::string lastError_;
  std::array<uint8_t, kChartSyncBlockSize> block_{};
  win::COPYDATASTRUCT copyData_{};
  int replyTimeout_ = -1, rePrompt_ = -1, keepAlive_ = -1, sendPause_ = -1, taskTimeout_ = -1, answerHold_ = -1;
  bool sendPending_ = false;
  bool suspendWanted_ = false;
  bool established_ = false;
  int task_ = 0;
};

// The window of class "#32770" titled "Kovren Synchronizer", or 0.
win::HWND FindSynchronizerWindow();

// The one instance, made by the program with the main window.
extern KovrenSyncManager* ChartSyncLink;

}  // namespace kovren
