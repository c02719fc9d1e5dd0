// The alert manager: one process-wide object (AlarmManagerInstance), which
// may be absent early in start-up and late in shutdown, so every caller
// tests the pointer first.
//
// This holds the alerts raised and cleared by id and instance, the stored
// state of each supervised sensor, and the four output queues of finished
// sentences (alarm port, VDR, INS, NP5500) that the serial output threads
// drain. Alert definitions, escalation, acknowledgement and the sentence
// formats live beside it in this folder as they are added.
//
// Threads: the alert operations belong to the main thread. The queue
// operations may be called from any thread: each queue has its own lock,
// held only while the queue is read or changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/util/CritSection.h"

namespace kovren {
namespace util { class Event; }

// Names of the ready events of the output threads that drain the queues.
// Setting the event wakes the thread; an event set before its thread runs
// is reset when the thread starts.
inline constexpr const char* kAlarmComOutEventName = "KOVREN_AlarmComOutReadyEvent";
inline constexpr const char* kVdrComOutEventName = "KOVREN_VdrComOutReadyEvent";
inline constexpr const char* kInsComOutEventName = "KOVREN_InsComOutReadyEvent";
inline constexpr const char* kNP5000ComOutEventName = "KOVREN_NP5000ComOutReadyEvent";

// One raised alert.
struct AlertEntry {
  int id = 0;
  int instance = 0;
  std::string text;
  bool active = true;        // false once rectified (cleared)
  bool acknowledged = false;
  bool silenced = false;
};

class AlarmManager {
 public:
  AlarmManager();
  virtual ~AlarmManager();
  AlarmManager(const AlarmManager&) = delete;
  AlarmManager& operator=(const AlarmManager&) = delete;

  // Raises, or re-activates, the alert of `id` and `instance` with `text`.
  void RaiseAlert(int instance, int id, const std::string& text);
  // Marks the alert rectified and removes it when it was acknowledged;
  // clearing an alert that is not raised does nothing. `targetKey` (16
  // bytes) names the target of a target alert; null for others.
  void ClearAlert(int instance, int id, const uint8_t* targetKey = nullptr, bool flag = false);
  // The alert of `id` and `instance`, if it is in the list.
  std::optional<AlertEntry> GetAlert(int instance, int id) const;
  // Silences every active alert.
  void SilenceAllAlarms();

  // Records sensor `type` (0..23) as valid or lost; a type outside 0..23
  // or a report equal to the stored state does nothing.
  void SetSensorState(int type, bool valid);
  bool GetSensorState(int type) const;
  // How often the stored state of `type` changed (a report that changed it).
  int SensorStateChanges(int type) const;

  // The output queues. Queue* appends a finished sentence (checksum and
  // CR LF included) and, with `wake`, sets the ready event of the queue's
  // output thread after the lock is released. Take* empties the caller's
  // list and moves the whole queue into it, in order. Requeue* appends the
  // sentences, in order, behind anything queued meanwhile.
  void QueueAlarmPortSentence(const std::string& sentence, bool wake = true);
  void QueueVdrSentence(const std::string& sentence, bool wake = true);
  void QueueInsSentence(const std::string& sentence, bool wake = true);
  void QueueNP5000Sentence(const std::string& sentence, bool wake = true);
  void TakeAlarmPortSentences(std::vector<std::string>& out);
  void TakeVdrSentences(std::vector<std::string>& out);
  void TakeInsSentences(std::vector<std::string>& out);
  void TakeNP5000Sentences(std::vector<std::string>& out);
  void RequeueAlarmPortSentences(const std::vector<std::string>& sentences);
  void RequeueVdrSentences(const std::vector<std::string>& sentences);
  void RequeueInsSentences(const std::vector<std::string>& sentences);
  void RequeueNP5000Sentences(const std::vector<std::string>& sentences);

  // The back-up navigator call (on while the escalation has called the
  // back-up navigator) and the state last reported to the bridge watch
  // alarm. SetBackupCallState is the escalation's; it also marks a BNWAS
  // report due (OwnShipState.bnwasReport) when the state changes. Take
  // copies the current state into the reported one and returns it.
  // Any thread (the periodic output reads them on its own thread).
  void SetBackupCallState(bool on);
  bool BackupCallState() const { return backupCall_.load(); }
  bool TakeBackupCallState();
  bool ReportedBackupCallState() const { return reportedBackupCall_.load(); }

  // Set by the display output when it sounded a warning again; the
  // manager's tick takes it (TakeWarningRepeatedMark). Any thread.
  void MarkWarningRepeated() { warningRepeated_.store(true); }
  bool TakeWarningRepeatedMark() { return warningRepeated_.exchange(false); }

  // Alert sentences received from other bridge equipment, handed over by
  // the sentence input with their fields as received (an empty text field
  // as "0", blanks in the alert text as '_'). Main thread.
  //
  // ACK from the alert panel: the alert number, -1 when the sentence had
  // none. With `alarm_receive_ack_silence` -1 silences every alarm; else
  // every alert of that number is acknowledged (silenced with
  // `remote_silence`), and one already rectified leaves the list.
  virtual void HandleAck(int number);
  // HBT from the alarm port: taken when the interval is above 0, the status
  // 'A' and the sequence number 0..9 differs from the last one taken; then
  // the heartbeat supervision (sensor type 20) runs for the interval taken
  // up to the next whole second plus 10 s.
  virtual void HandleHeartbeat(float intervalSeconds, char status, int sequence);
  // ALF, ALC and ARC from the outside alert source (the autopilot), and ACN
  // from the alarm port. A report, list or refusal with well-formed fields
  // marks the outside alert source present. The external alert list, the
  // commands forwarded to the source and their answers belong to the full
  // alert list; until it holds external alerts, no command is forwarded,
  // so no refusal matches one.
  virtual void HandleAlertReport(int total, int sentenceNumber, int sequence, const std::string& time,
                                 char category, char priority, char state, const std::string& mnemonic,
                                 int identifier, int instance, int revision, int escalation,
                                 const std::string& text);
  virtual void HandleAlertCommand(const std::string& talker, const std::string& mnemonic, int identifier,
                                  int instance, char command, char state);
  virtual void HandleAlertList(const std::string& line);
  virtual void HandleCommandRefusal(const std::string& time, const std::string& mnemonic, int identifier,
                                    int instance, char command);
  // An outside alert source has been heard (any accepted ALF, ALC or ARC).
  bool ExternalSourcePresent() const { return externalSourcePresent_; }

 private:
  struct OutputQueue {
    util::CritSection lock;
    std::vector<std::string> sentences;
    std::shared_ptr<util::Event> ready;
  };
  static void Queue(OutputQueue& q, const std::string& sentence, bool wake);
  static void Take(OutputQueue& q, std::vector<std::string>& out);
  static void Requeue(OutputQueue& q, const std::vector<std::string>& sentences);
  AlertEntry* Find(int instance, int id);

  std::vector<AlertEntry> alerts_;
  bool sensorValid_[24] = {};
  int sensorChanges_[24] = {};
  OutputQueue alarmPort_, vdr_, ins_, np5000_;
  std::atomic<bool> backupCall_{false};
  std::atomic<bool> reportedBackupCall_{false};
  std::atomic<bool> warningRepeated_{false};
  bool externalSourcePresent_ = false;
  int lastHeartbeatSequence_ = -1;
};

// The one alert manager, null while none exists.
extern AlarmManager* AlarmManagerInstance;

}  // namespace kovren
