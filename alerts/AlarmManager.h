// The alert manager: one process-wide object (AlarmManagerInstance), which
// may be absent early in start-up and late in shutdown, so every caller
// tests the pointer first.
//
// It holds the alert definition table (alerts/AlertDefinitions.h), the
// active alert list (at most 100 own alerts, sorted by raise time), their
// acknowledgement, silence and escalation, the back-up navigator call, the
// alerts of an outside alert source, and the four output queues of
// finished sentences (alarm port, VDR, INS, NP5000) that the serial output
// threads drain.
//
// Times are ship time (ShipTimeNow, days), read once per operation.
//
// Threads: the alert operations belong to the main thread. The queue
// operations may be called from any thread: each queue has its own lock,
// held only while the queue is read or changed; no two queue locks are held
// together and no thread is woken under a lock. The back-up navigator latch
// and the warning-repeat mark are atomics the output threads touch.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alerts/TAlarm.h"
#include "platform/util/SharedTypes.h"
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

// Output modes (setting alarm_com_type).
enum AlertOutputMode { kAlertOutputNone = 0, kAlertOutputAlr = 1, kAlertOutputAlf = 2 };

inline constexpr int kMaxAlerts = 100;
// Own alerts that find a full list of unacknowledged alarms wait here, in
// raise order, until a place frees; beyond this many the oldest waiting one
// is given up (and logged).
inline constexpr int kMaxOverflowAlerts = 100;
// A received ALC list larger than this many sentences x 10 entries is
// dropped.
inline constexpr int kMaxAlcSentences = 99;
inline constexpr int kMaxAlcEntriesPerSentence = 10;

// Sensor types the manager reads or refreshes.
inline constexpr int kAlertSensorHeartbeat = 20;
inline constexpr int kAlertSensorAutopilot = 16;

// One object of an anti-grounding result list as the area check reads it:
// the chart object's identity, its chart base and S-57 class, and the
// class's English name (the alert text of a special-condition area). The
// main window makes these from the chart view's danger records.
struct AreaCheckObject {
  AlertKey key{};
  std::string databaseName;
  int classCode = 0;
  std::string className;
};

// The chart view's own-ship record as far as the area check compares it.
struct AreaCheckOwnShip {
  GeoPoint position;
  double course = 0;  // degrees
  double speed = 0;   // knots
  bool valid = false;
};

// The chart bases that hold no ENC data ("World", "Professional+",
// "OVERVIEW"): left out of the area check unless asked for.
bool IsNonEncBaseName(const std::string& name);
// The S-57 classes that count towards the one navigational-hazard alert
// instead of raising an alert of their own.
bool IsHazardObjectClass(int code);

// What the alert box shows (AlarmManager::GetAlertBoxText).
struct AlertBoxChoice {
  bool alarmShown = false;          // an alarm, or the summary "ALARMS" / "  Replay !"
  bool cautionShown = false;        // an acknowledged caution
  bool unacknowledgedAlarm = false; // an alarm neither acknowledged nor silenced exists
  bool unacknowledgedWarning = false;
  bool shownAcknowledged = true;    // also for the summaries and when nothing is shown
  bool hazardAlertActive = false;   // 257, 538 or 1034 active
  std::string boxText;
  int boxTextSize = 0;
  std::optional<TAlarm> shownAlert;
};

struct TALCEntry {
  std::string mnemonic;
  int identifier = 0;
  int instance = 0;
  int revision = 0;
};

class AlarmManager {
 public:
  using ChangeCallback = std::function<int(int, int, int, int, const std::string&)>;

  explicit AlarmManager(bool legacyMode = false);
  virtual ~AlarmManager();
  AlarmManager(const AlarmManager&) = delete;
  AlarmManager& operator=(const AlarmManager&) = delete;

  // Resets the manager (list, alarm-port and NP5000 queues, counters and
  // flags) and refills the definition table. VDR and INS queues keep their
  // sentences.
  void BuildAlertTable(bool legacyMode);
  const std::vector<TAlarmBoxMsg>& Definitions() const { return definitions_; }
  const TAlarmBoxMsg* FindDefinition(int id) const;

  void SetChangeCallback(ChangeCallback cb) { changeCallback_ = std::move(cb); }
  // 0 none, 1 ALR, 2 ALF/ALC/HBT; rebuilds the table (every alert is
  // discarded). A value outside 0..2 is ignored.
  void SetOutputMode(int mode);
  int OutputMode() const { return outputMode_; }
  // The level of the special-area alerts (warning 524 or caution 1033) and
  // of the navigational-hazard summary (warning 538 or caution 1034): the
  // alerts of the level left are closed; the next area check raises them
  // again at the new level.
  void SetSpecialAreaAlertMode(bool warning);
  void SetHazardAlertMode(bool warning);
  bool SpecialAreaWarning() const { return specialAreaWarning_; }
  bool HazardWarning() const { return hazardWarning_; }
  bool LegacyMode() const { return legacyMode_; }

  // --- The alert list --------------------------------------------------
  // Raises a new alert or re-activates a rectified one. `key` names the
  // alerting object (16 bytes) or is null; `extraText` may be null.
  void RaiseAlert(int instance, int id, const std::string& text, const AlertKey* key = nullptr,
                  const std::string* extraText = nullptr);
  // Rectifies the alert; true when a matching alert was rectified or removed.
  bool ClearAlert(int instance, int id, const AlertKey* key = nullptr, bool noRefresh = false);
  void AcknowledgeAlert(int instance, int id, const AlertKey* key = nullptr);
  void AcknowledgeTopAlert();
  bool FindTopUnacknowledged(int& instance, int& id) const;
  // Every unacknowledged alert raised no later than `limit` (null: the time
  // of the last list copy).
  void AcknowledgeAll(const double* limit = nullptr);
  bool AcknowledgeByInstance(int instance);
  int AcknowledgeByNumber(int number);
  int SilenceAlert(int number);
  void SilenceAllAlarms();
  void EscalateAlert(int instance, int id, int priority, int newId, int newInstance, const std::string& text);
  void RunAcknowledgeFollowUp(int instance, int id);
  // Appends full copies of every alert to *list and reverses the whole of
  // *list, so the newest alert comes first (callers empty it first). The
  // copy's time, the later of now and the newest raise, is what
  // AcknowledgeAll takes without a limit. *copyTime, when given, gets now.
  // A null list does nothing.
  void CopyAlertList(std::vector<TAlarm>* list, double* copyTime = nullptr);
  // The same into a new list.
  std::vector<TAlarm> CopyAlertList();

  // The alert box: the top unacknowledged warning or alarm; else the one
  // acknowledged alarm; else, with no alarm, the latest acknowledged alert
  // of the last 30 s; else "  Replay !" during replay or "ALARMS" with two
  // or more alarms. False when there is nothing to show.
  bool GetAlertBoxText(AlertBoxChoice& out) const;

  // The alert of `id` and `instance`, if listed (a copy).
  std::optional<TAlarm> GetAlert(int instance, int id) const;
  const std::vector<TAlarm>& Alerts() const { return alerts_; }
  // True while the list holds an unacknowledged alert of `id`, rectified or
  // not (route monitoring asks before escalating its own alerts).
  bool IsAlertIdActive(int id) const;
  // Counts over the whole list: alarms (priority 3 and above), warnings
  // (2), cautions (1 and below) and, when `unacknowledged` is given, alerts
  // not acknowledged. Nothing is written when one of the first three is
  // null.
  void CountAlerts(int* alarms, int* warnings, int* cautions, int* unacknowledged = nullptr) const;
  // Own alerts waiting for a place in a full list.
  size_t OverflowCount() const { return overflow_.size(); }
  // Overflow alerts given up because the overflow was full too.
  uint64_t OverflowDropped() const { return overflowDropped_; }

  // --- Sentence output -------------------------------------------------
  void QueueAlarmPortSentence(const std::string& sentence, bool wake = true);
  void QueueVdrSentence(const std::string& sentence, bool wake = true);
  void QueueInsSentence(const std::string& sentence, bool wake = true);
  void QueueNP5000Sentence(const std::string& sentence, bool wake = true);
  // Empty the caller's list and move the whole queue into it, in order.
  void TakeAlarmPortSentences(std::vector<std::string>& out);
  void TakeVdrSentences(std::vector<std::string>& out);
  void TakeInsSentences(std::vector<std::string>& out);
  void TakeNP5000Sentences(std::vector<std::string>& out);
  // Append unsent sentences, in order, behind anything queued meanwhile.
  void RequeueAlarmPortSentences(const std::vector<std::string>& sentences);
  void RequeueVdrSentences(const std::vector<std::string>& sentences);
  void RequeueInsSentences(const std::vector<std::string>& sentences);
  void RequeueNP5000Sentences(const std::vector<std::string>& sentences);
  int NextAlertNumber();
  // The ALF sentence(s) of `a` on the alarm port, VDR and INS queues.
  void QueueAlertReport(TAlarm& a);
  // The ALC list on the alarm port, VDR and INS queues (no wake-up).
  void SendAlertList();
  std::vector<std::string> FormatAlertList() const;

  // --- Escalation and the back-up navigator ----------------------------
  // The 1 s entry: sentence repeats, escalation, watchdog.
  void Tick();
  // After every change of the list: buzzer flags, back-up navigator call,
  // change notification.
  void Refresh();
  void SetSuspended(bool on);
  bool Suspended() const { return suspended_; }
  // The alarm-system test's heartbeat stop: while held, no HBT goes out
  // (the alert list still does), so the alarm system sees this station's
  // heartbeat missing.
  void HoldHeartbeat(bool on) { heartbeatHeld_ = on; }
  bool HeartbeatHeld() const { return heartbeatHeld_; }
  // The emergency-call output (any thread): the getter, then the latch,
  // whenever the BNWAS output is due; it calls when the two differ.
  bool LatchBackupNavigatorAlarm() {
    const bool v = backupNavigatorActive_.load();
    backupNavigatorLatched_.store(v);
    return v;
  }
  bool GetLatchedBackupNavigatorAlarm() const { return backupNavigatorLatched_.load(); }
  bool BackupNavigatorActive() const { return backupNavigatorActive_.load(); }
  bool AutopilotBnaRequest() const { return autopilotBnaRequest_; }
  // The monitor thread: the warning repeat period has passed (any thread).
  void NoteWarningRepeatDue() { warningRepeatDue_.store(true); }
  bool WarningRepeatDue() const { return warningRepeatDue_.load(); }
  // Arms the track-control watchdog (seconds; -1 off).
  void SetTrackControlWatchdog(int seconds) { trackControlWatchdog_ = seconds; }
  int TrackControlWatchdog() const { return trackControlWatchdog_; }

  // --- Sensor states (sensor supervision) -----------------------------
  // A change of a sensor's validity raises or clears its loss alerts (the
  // choice follows the legacy mode and track control); the same state
  // twice, or a type outside 0..23, does nothing.
  void SetSensorState(int type, bool valid);
  bool GetSensorState(int type) const;
  int SensorStateChanges(int type) const;

  // --- Chart dangers ----------------------------------------------------
  // After each anti-grounding check, with the two lists taken from the main
  // chart view (objects whose safety contour the look-ahead area crosses;
  // special-condition areas inside it; null = not given): the safety
  // contour alarm 257, one special-area alert per area object and one
  // navigational-hazard summary. Non-ENC bases count only with
  // `checkNonEncBases`. Nothing happens during replay.
  void UpdateAreaAndHazardAlerts(const std::vector<AreaCheckObject>* contour,
                                 const std::vector<AreaCheckObject>* areas, bool checkNonEncBases);
  bool AreaCheckBusy() const { return areaCheckBusy_ != 0; }
  const AreaCheckOwnShip& LastCheckedView() const { return lastCheckedView_; }

  // --- Alert sentences received ----------------------------------------
  // ACK from the alert panel: the alert number, -1 when none. Mode 1 only.
  virtual void HandleAck(int number);
  // HBT from the alarm port.
  virtual void HandleHeartbeat(float intervalSeconds, char status, int sequence);
  // ALF from the outside alert source (fields as received: empty "0",
  // blanks '_').
  virtual void HandleAlertReport(int total, int sentenceNumber, int sequence, const std::string& time,
                                 char category, char priority, char state, const std::string& mnemonic,
                                 int identifier, int instance, int revision, int escalation,
                                 const std::string& text);
  // ACN from the alarm port.
  virtual void HandleAlertCommand(const std::string& talker, const std::string& mnemonic, int identifier,
                                  int instance, char command, char state);
  // ALC from the outside alert source: the whole line, fields split at
  // blanks.
  virtual void HandleAlertList(const std::string& line);
  // ARC from the outside alert source.
  virtual void HandleCommandRefusal(const std::string& time, const std::string& mnemonic, int identifier,
                                    int instance, char command);
  void BeginAlertList(int total, int number, int sequence, int count);
  void AddAlertListEntry(const std::string& mnemonic, int identifier, int instance, int revision);
  void ReconcileAlertList();
  // True for 5 s after an outside warning or alarm became active.
  bool IsAutopilotAlertRecent() const;
  bool ExternalSourcePresent() const { return externalSourcePresent_; }
  // Also cleared when sensor 16 (autopilot data) becomes invalid
  // (SetSensorState): commands are no longer forwarded.
  void SetExternalSourcePresent(bool on) { externalSourcePresent_ = on; }
  size_t AlcEntryCount() const { return alcEntries_.size(); }

 private:
  struct OutputQueue {
    util::CritSection lock;
    std::vector<std::string> sentences;
    std::shared_ptr<util::Event> ready;
  };
  struct CommandKey {
    std::string mnemonic;
    int identifier = 0;
    int instance = 0;
    char command = 0;
  };
  static void Queue(OutputQueue& q, const std::string& sentence, bool wake);
  static void Take(OutputQueue& q, std::vector<std::string>& out);
  static void Requeue(OutputQueue& q, const std::vector<std::string>& sentences);
  static void Clear(OutputQueue& q);
  static void Wake(OutputQueue& q);
  static bool Empty(OutputQueue& q);

  // The list.
  int FindIndex(int instance, int id, const AlertKey* key) const;
  bool Forwarded(const TAlarm& a) const { return a.external && externalSourcePresent_; }
  void Forward(const TAlarm& a, char command, const char* talker = "EI");
  void QueueAlfIfMode(TAlarm& a);
  void QueueRemovalAlr(const TAlarm& a);
  bool MakeRoom(bool& soundingAlarm);
  bool BuildNewAlert(TAlarm& a, int instance, int id, const std::string& text, const AlertKey* key,
                     const std::string* extraText, double now);
  void InsertAlert(TAlarm a, bool soundingAlarm);
  void DrainOverflow();
  void AcknowledgeCore(size_t index, double now, std::vector<std::pair<int, int>>& followUps);
  void AcknowledgeOne(size_t index);
  bool SilenceOne(TAlarm& alert, double now);
  bool AcknowledgeScan(const std::function<bool(const TAlarm&)>& qualifies, int* lastInstance);
  void RemoveAt(size_t index);
  bool SoundingAlarmListed() const;
  int AlfInstance(int instance, int id);
  void Refuse(const std::string& mnemonic, int identifier, int instance, char command, double now);

  // The tick.
  void TickSentences();
  void TickEscalation(double now);
  bool EscalateOne(TAlarm& a, double now, bool repeatDue, bool& soundRepeat, bool& refresh, bool& bnaFired);
  void BumpRevision(TAlarm& a, double now);
  void TickWatchdog();

  // External alerts.
  void StoreExternalReport(double now);

  // Sensor and area conditions (AlarmManagerConditions.cpp).
  void SensorLost(int type);
  void SensorValid(int type);
  void PositionSensorChange(int type, bool valid);
  void HeadingSensorChange(int type, bool valid);
  void WaterSpeedSensorChange(bool valid);
  void AutopilotSensorChange(bool valid);
  void MarkTargetsLost(int firstKind, int lastKind, int minNumber, int maxNumber);
  bool AreaCheckHold(const std::vector<AreaCheckObject>* areas, bool anchorWatch);
  void ContourCheck(const std::vector<AreaCheckObject>& contour, bool hold, bool anchorWatch,
                    bool checkNonEnc);
  bool AreaAlertsCheck(const std::vector<AreaCheckObject>& areas, bool checkNonEnc, bool& hazard);
  bool CloseAlertsOfLevel(int id);
  void RaiseOwn(int id, const std::string& text = "") { RaiseAlert(id + 1000, id, text); }
  void ClearOwn(int id) { ClearAlert(id + 1000, id); }

  ChangeCallback changeCallback_;
  bool externalSourcePresent_ = false;
  double escalationBase_ = 30.0 / 86400.0;
  bool specialAreaWarning_ = true;
  bool hazardWarning_ = false;
  std::vector<TAlarm> alerts_;
  std::vector<TAlarm> overflow_;
  uint64_t overflowDropped_ = 0;
  std::vector<TAlarmBoxMsg> definitions_;
  OutputQueue alarmPort_, vdr_, ins_, np5000_;
  double lastListCopyTime_ = 0;
  bool suspended_ = false;
  bool heartbeatHeld_ = false;
  int outputMode_ = 0;
  int lastAlertNumber_ = 999;
  int areaCheckBusy_ = 0;
  bool legacyMode_ = false;
  int repeatCountdown_ = 0;
  int ownInstanceCounter_ = 1;
  int alfSequence_ = 0;
  int alcSequence_ = 0;
  TAlarm incomingAlert_;
  double lastAutopilotAlertTime_ = 0;
  std::vector<TALCEntry> alcEntries_;
  std::vector<bool> alcSentenceComplete_;
  int alcReceived_ = 0, alcAnnounced_ = 0, alcCurrentSentence_ = 0, alcListSequence_ = 0, alcListTotal_ = 0;
  int hbtSequence_ = 0;
  CommandKey lastAcn_;
  std::atomic<bool> backupNavigatorActive_{false};
  std::atomic<bool> backupNavigatorLatched_{false};
  bool autopilotBnaRequest_ = false;
  int lastHeartbeatSequence_ = -1;
  bool sensorValid_[24] = {};
  int sensorChanges_[24] = {};
  std::atomic<bool> warningRepeatDue_{false};
  int trackControlWatchdog_ = -1;
  bool recentWarningPresent_ = false;
  bool aisReceived_ = false;
  int contourRaiseCount_ = 0;
  int contourClearCount_ = 0;
  AreaCheckOwnShip lastCheckedView_;
};

// The one alert manager, null while none exists.
extern AlarmManager* AlarmManagerInstance;

}  // namespace kovren
