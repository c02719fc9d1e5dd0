// The seven serial output threads. Each waits on its own auto-reset named
// event ("KOVREN_<Name>ReadyEvent"), runs one round of writing when woken
// and goes back to waiting, so slow serial lines never hold up the main
// thread. A signal that arrives while a round runs makes the thread run
// one more round at once; a signal before the thread exists does nothing.
//
// | thread                | wakes on                          | round                          |
// | ComOutThread          | the 100 ms tick (SignalComOut)    | the periodic output sentences  |
// | AlarmComOutThread     | alert manager's alarm port queue  | WriteAlarmOutput               |
// | VdrComOutThread       | alert manager's VDR queue         | WriteVdrOutput                 |
// | InsComOutThread       | alert manager's INS queue         | WriteInsOutput                 |
// | NP5000ComOutThread    | alert manager's NP5500 queue      | WriteNP5000Output              |
// | MonitorComOutThread   | its frame queue, or every 1 s     | display frames and buzzer      |
// | MonFwdComOutThread    | its frame queue, or every 1 s     | forwarded display frames       |
//
// The output threads never read the main thread's settings or tables: the
// main thread publishes the port roles they need (PublishOutputRoles) and
// they read that copy under its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/util/CritSection.h"
#include "platform/util/Thread.h"
#include "sensors/MonitorSoundTimer.h"

namespace kovren {
namespace util { class Event; }

// The port roles the output threads use, copied from the settings.
struct OutputRoles {
  int portAlarm = 255;       // 0-based, 255 none
  int alarmComType = 0;      // 0 contact lines, 1 alert sentences, 2 also VDR and INS
  int vdrPort = 0;           // 1-based, 0 none
  int insPort = 0;           // 1-based (the effective INS port), 0 none
  int np5000Port = 0;        // port of the track control entry (29), 1-based
  int monitorPort = 0;       // port of the display entry (30), 1-based
  int monitorForwardPort = 0;  // 1-based
  int autopilotType = 0;     // tc_ap_type
};

// Copies the roles from the settings for the output threads. Main thread:
// the start functions call it, and so must any change of those settings.
void PublishOutputRoles();
// The roles last published. Any thread.
OutputRoles CurrentOutputRoles();

// The body shared by the seven threads: the event is reset once when the
// thread is made, then the thread waits
// (infinitely or `waitMs`), run the round (any exception is swallowed: the
// thread goes on waiting), sleep `sleepAfterMs`, until terminated.
class OutputThread : public util::TThread {
 public:
  // Stops the thread: terminate, wake it and wait for it.
  ~OutputThread() override;
  // Sets the thread's event. Any thread.
  void Signal();
  // Rounds run so far. Any thread.
  uint64_t RoundCount() const { return rounds_.load(); }
  const std::shared_ptr<util::Event>& ReadyEvent() const { return event_; }

 protected:
  OutputThread(const char* eventName, uint32_t waitMs, uint32_t sleepAfterMs);
  // One round of writing, on the thread.
  virtual void Round() = 0;
  // Stops the thread before the derived object goes away.
  void Stop();

 private:
  void Execute() override;
  std::shared_ptr<util::Event> event_;
  uint32_t waitMs_;
  uint32_t sleepAfterMs_;
  std::atomic<uint64_t> rounds_{0};
};

class ComOutThread : public OutputThread {
 public:
  ComOutThread();
  ~ComOutThread() override { Stop(); }
 protected:
  // The periodic output round (sensors/PeriodicOutput.h).
  void Round() override;
};

// The four queue writers: each drains its alert manager queue into a
// 4800-byte buffer per round (sensors/AlertOutputWriters.h).
class AlarmComOutThread : public OutputThread {
 public:
  AlarmComOutThread();
  ~AlarmComOutThread() override { Stop(); }
 protected:
  void Round() override;
 private:
  char buffer_[4800];
};

class VdrComOutThread : public OutputThread {
 public:
  VdrComOutThread();
  ~VdrComOutThread() override { Stop(); }
 protected:
  void Round() override;
 private:
  char buffer_[4800];
};

class InsComOutThread : public OutputThread {
 public:
  InsComOutThread();
  ~InsComOutThread() override { Stop(); }
 protected:
  void Round() override;
 private:
  char buffer_[4800];
};

class NP5000ComOutThread : public OutputThread {
 public:
  NP5000ComOutThread();
  ~NP5000ComOutThread() override { Stop(); }
 protected:
  void Round() override;
 private:
  char buffer_[4800];
};

// One display control frame queued for writing: at most 20 bytes are
// queued, followed by a pause of `delayMs` after the write.
struct TMonitorComData {
  uint8_t data[80] = {};
  int32_t length = 0;
  int32_t delayMs = 0;
};

// The body of the two display frame writers: the main thread queues frames
// under the lock, the thread takes them all out and writes them.
class FrameOutThread : public OutputThread {
 protected:
  using OutputThread::OutputThread;
  // The queued frames, taken out of the queue under the lock.
  std::vector<TMonitorComData> TakeQueued();
  // Writes each frame on COM `port` (1-based), pausing after it, until the
  // thread is terminated. Runs outside the thread's lock, so a frame queued
  // meanwhile never waits for a buzz pattern to finish.
  void WriteFrames(const std::vector<TMonitorComData>& frames, int port);

  util::CritSection lock_;  // queue_, and what a writer keeps beside it
  std::vector<TMonitorComData> queue_;
};

// The display (monitor) control thread: writes the queued display frames
// and sounds the alarm and warning signals (sensors/DisplayControl.h).
class MonitorComOutThread : public FrameOutThread {
 public:
  MonitorComOutThread();
  ~MonitorComOutThread() override { Stop(); }

  // Queues a frame of 1..20 bytes with a 250 ms pause after it, when the
  // display entry (30) holds an open COM port; keeps it as the last queued
  // frame with `forwardMark` (non-zero: it came from the forward port) and
  // wakes the thread. False when refused. Main thread.
  bool QueueFrame(const uint8_t* bytes, int length, int32_t forwardMark);
  // When the last queued frame carries the forward mark: clears the mark,
  // copies the frame out and returns true. Main thread.
  bool TakeForwardedFrame(TMonitorComData& out);
  // The alert state: a flag that turns on makes its sound due at once.
  // Wakes the thread. Main thread.
  void SetAlarmState(bool alarmActive, bool warningActive);
  // The warning sounds again in the next round.
  void ResetWarningTimer() { sound_.ResetWarning(); }

 protected:
  void Round() override;

 private:
  // Under lock_, with the queue.
  TMonitorComData lastFrame_;
  int32_t forwardMark_ = 0;
  std::vector<TMonitorComData> alarmPattern_;    // on 400 ms, off 250 ms, three times
  std::vector<TMonitorComData> warningPattern_;  // on 250 ms, off 250 ms, twice
  MonitorSoundTimer sound_;
};

// The forward thread: writes the display's replies to the monitor forward
// port for a pass-through device.
class MonFwdComOutThread : public FrameOutThread {
 public:
  MonFwdComOutThread();
  ~MonFwdComOutThread() override { Stop(); }
  // Queues a frame of 1..20 bytes with a 50 ms pause after it, when
  // `monitor_forward_port` is set and open, and wakes the thread. False when
  // refused. Main thread.
  bool QueueFrame(const uint8_t* bytes, int length);

 protected:
  void Round() override;
};

// The single instances, null until their start function has run.
extern ComOutThread* ComOutThreadInstance;
extern AlarmComOutThread* AlarmComOutThreadInstance;
extern VdrComOutThread* VdrComOutThreadInstance;
extern InsComOutThread* InsComOutThreadInstance;
extern NP5000ComOutThread* NP5000ComOutThreadInstance;
extern MonitorComOutThread* MonitorComOutThreadInstance;
extern MonFwdComOutThread* MonFwdComOutThreadInstance;

// The output lock (sends to the conning server's clients), created by
// StartComOutThread, and the panel-string lock (text commands to the panel
// driver), created by the monitor and forward start functions.
extern util::CritSection* OutputLock;
extern util::CritSection* PanelStringLock;

// Start functions (main thread): 1 after the thread was created and
// started, 0 when it already exists.
int StartComOutThread();
int StartAlarmComOutThread();
int StartVdrComOutThread();
int StartInsComOutThread();
int StartNP5000ComOutThread();
int StartMonitorComOutThread();
int StartMonFwdComOutThread();

// Starts the threads in the start-up order: ComOut, AlarmComOut, VdrComOut,
// InsComOut, MonitorComOut, MonFwdComOut, and NP5000ComOut only when the
// autopilot type (`tc_ap_type`) is 2; then connects the sentence input's
// output hooks (InstallOutputHooks) and publishes the display sound
// settings.
void StartOutputThreads();

// Signal functions: set the thread's event when the thread exists, else do
// nothing. Any thread.
void SignalComOut();
void SignalAlarmComOut();
void SignalVdrComOut();
void SignalInsComOut();
void SignalNP5000ComOut();

// Stops and frees every output thread and the two locks (end of the
// program, and tests).
void StopOutputThreads();

}  // namespace kovren
