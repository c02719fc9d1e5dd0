// The engine of the network input window ("IEC 61162-450 network
// utilities"): the owner of the whole IEC 61162-450 input of a program.
//
// It holds the datagram receiver, creates the capture thread with itself as
// owner, loads the input configuration (this system's function id and one
// receiver queue per IEC 61162-450 sensor entry), opens the input on the
// primary or the backup address, supervises it with a state machine stepped
// once a second (retries after 11, 61, 3601 or 86401 s; a switch between
// primary and backup after 60 s without data; 60 s of capture-file
// logging), drains the capture ring into the receiver whenever the thread
// reports frames, and keeps the log file "T450Receiver.log" in the program
// folder.
//
// The window's pages and controls are a view over this engine
// (NetworkInputView); without a view the engine works all the same. The
// setup program runs the same engine with its own variations
// (NetworkInputVariant).
//
// Threads: main thread only. The capture thread meets the engine through
// its packet ring, posted window messages and its synchronized hand-over
// (CaptureStatus / CaptureFailed), all of which run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/MainLoopTimer.h"
#include "platform/win/WinMessages.h"
#include "sensors/CaptureOwner.h"
#include "sensors/T450Receiver.h"
#include "sensors/TPCapReceiveThread.h"

namespace kovren::iec450 {

// The addresses and identity the engine works with.
struct NetworkInputSettings {
  std::string systemFunctionId;  // this system's id; its first 6 characters are the receiver's own id
  std::string primaryAddress;    // adapter address of the input; empty: not configured
  std::string backupAddress;     // empty: no backup
};

// How the two programs differ.
struct NetworkInputVariant {
  ProgramVariant checks = ProgramVariant::Main;  // the sentence tables
  bool waitForStartup = true;    // the tick does nothing before StartupComplete (not in Setup)
  bool timerEnabledAtStart = true;  // Setup enables the timer itself once the library is bound
  bool filterAllGroups = false;  // Setup captures all 16 transmission groups
  bool rebindLibrary = false;    // Setup binds the capture library again even when bound
  bool publishReceiver = true;   // the receiver is the sentence input's (Iec450Receiver)
  // Where the addresses come from: the main program's network settings
  // (NetConfig, shell/NetworkSettings.h) unless given (Setup: its network
  // window).
  // Asked when the configuration is loaded and on every tick.
  std::function<NetworkInputSettings()> settings;
  // Runs first when the configuration is loaded (Setup re-reads its
  // network settings here).
  std::function<void()> beforeConfigLoad;
  // Builds the receiver queues when the configuration is loaded, returning
  // the failure shown (empty: none). Unset: BuildReceiverQueues from the
  // main program's sensor entries; Setup builds them from its own slots.
  std::function<std::string()> buildQueues;
  // The window the capture thread posts its messages to. 0: the engine
  // makes a message window of its own; otherwise the owner of that window
  // hands the capture messages to Dispatch and outlives the engine.
  win::HWND ownerWindow = 0;
  // The one-second tick. Null: the engine times itself; otherwise
  // SetTimerEnabled calls this with the wanted state and the caller's timer
  // runs Timer1SecTimer once a second while it is on (the window's
  // Timer1Sec).
  std::function<void(bool enabled)> tickTimer;
};

// What the window does for the engine.
class NetworkInputView {
 public:
  virtual ~NetworkInputView() = default;
  // The status panel(s) show `caption` (the text after one blank).
  virtual void ShowStatus(const std::string& caption) = 0;
  // A line was appended to the log file (the Logs page reloads when shown).
  virtual void StatusLogged() {}
  // The one-second tick of a connected input (shown pages refresh).
  virtual void RefreshPages() {}
  // Capture-file logging has ended: the logging button goes up.
  virtual void ReleaseFileLogButton() {}
};

class NetworkInputManager : public TCaptureOwner {
 public:
  // Creates the receiver and the capture thread and binds the capture
  // library; without the library the timer stays off and the input never
  // starts. `view` may be null and must outlive the engine.
  explicit NetworkInputManager(NetworkInputVariant variant = {}, NetworkInputView* view = nullptr);
  // Stops the capture thread (waiting for it while serving the main
  // thread's queue) and releases the capture library.
  ~NetworkInputManager() override;
  NetworkInputManager(const NetworkInputManager&) = delete;
  NetworkInputManager& operator=(const NetworkInputManager&) = delete;

  // Shows " " + text; with `log` also appends "dd.mm.yy hh:nn text" to the
  // log file.
  void SetStatus(const std::string& text, bool log);
  // Cuts a log file of 1024 lines or more to its last 512 lines.
  bool TrimLogFile();
  // One receiver queue per distinct (port, source id) of the sensor
  // entries, numbered in (port, id) order, and each entry's queue index in
  // SensorQueueIndex. A pair the receiver refuses or whose port is no
  // transmission group gets no queue (its entries keep -1) and is reported;
  // the others are built. Returns the failure text shown, empty when none.
  std::string BuildReceiverQueues();
  // The setup program's queue set-up over its 30 sensor slots (slot i is
  // sensor entry i + 1 of SensorQueueIndex): every index to -1 and the
  // receiver emptied; one queue per distinct (SF port, SFI) pair with a port
  // and a 6-character SFI, in (port, SFI) order. A pair the receiver refuses
  // shows "Failed to add receiver queues from config." and no further queue
  // is added; each slot then gets its pair's queue, and a slot left without
  // one shows "Receiver queue SF sensor mapping failure.". The number of
  // queues is stored in every case; an exception empties the receiver.
  // Returns the failure shown, empty when none.
  struct SlotSource {
    int32_t port = 0;
    std::string sfi;
  };
  std::string RebuildReceiverQueues(const std::vector<SlotSource>& slots);
  // Asks the capture thread to open the input (mode CAP_LIVE, CAP_LIVE_LOG
  // with `fileName`, or CAP_REPLAY of `fileName`, a file-system path) on
  // the address in use. True: asked; the outcome arrives later.
  bool OpenInput(int32_t mode, const std::string& fileName);
  void CloseInput();
  // Reloads the configuration on the next tick and reopens the input.
  void Reconfigure();
  // Hands every frame in the capture ring to the receiver.
  void DrainPackets();
  // The capture thread's messages; false for any other message.
  bool Dispatch(win::UINT message);
  void Timer1SecTimer();

  // The capture thread's hand-over.
  void CaptureStatus(const std::string& text, bool log) override;
  void CaptureFailed() override { OnCaptureFailure(); }
  void OnCaptureFailure();

  // The one-second timer (on at creation unless the library is missing or
  // the variant starts it off); with `tickTimer` this switches that timer.
  void SetTimerEnabled(bool enabled);
  bool TimerEnabled() const { return timerEnabled_; }

  T450Receiver& Receiver() { return receiver_; }
  TPCapReceiveThread* Thread() { return thread_.get(); }
  win::HWND Handle() const { return window_; }
  const std::string& StatusCaption() const { return statusCaption_; }
  const std::string& LogPath() const { return logPath_; }
  bool LibraryBound() const { return libraryBound_; }
  // The sentence input may read the queues only while this holds.
  bool Ready() const { return ready_; }
  int32_t QueueCount() const { return queueCount_; }
  bool Connected() const { return connected_; }
  bool Active() const { return active_; }
  bool ConfigLoaded() const { return configLoaded_; }
  bool UseBackup() const { return useBackup_; }
  int32_t FailedOpens() const { return failedOpens_; }
  int32_t OpenCountdown() const { return openCountdown_; }
  int32_t NoDataCountdown() const { return noDataCountdown_; }
  int32_t LogCountdown() const { return logCountdown_; }

 private:
  void OnCapPacket();
  void OnCapTimeout();
  void OnCapOpened();
  void OnCapClosed();
  void OnCapLogging();
  void SetReady(bool ready);
  NetworkInputSettings CurrentSettings() const;
  int32_t NoDataStart() const;  // 60 with a backup, else -1
  void ScheduleTick();

  NetworkInputVariant variant_;
  NetworkInputView* view_;
  T450Receiver receiver_;
  int32_t failedOpens_ = 0;
  bool useBackup_ = false;
  int32_t logCountdown_ = -1;
  bool ready_ = false;
  int32_t queueCount_ = 0;
  std::string logPath_;
  bool started_ = false;
  bool configLoaded_ = false;
  bool active_ = false;
  int32_t trimCountdown_ = 86400;
  bool connected_ = false;
  int32_t openCountdown_ = 2;
  int32_t noDataCountdown_ = -1;
  bool resumed_ = false;
  bool quiet_ = true;
  bool libraryBound_ = false;
  std::string statusCaption_;
  win::HWND window_ = 0;
  bool ownWindow_ = false;
  std::unique_ptr<TPCapReceiveThread> thread_;
  std::unique_ptr<pcap_packet> slot_;
  bool timerEnabled_ = false;
  win::MainLoopTimer timer_;
};

}  // namespace kovren::iec450
