// The IEC 61162-450 datagram receiver: turns "UdPbC" datagrams into queued
// sentences.
//
// Its owner hands it the UDP payload of every captured datagram
// (ParseDatagram). The receiver checks the "UdPbC\0" header, splits the text
// into lines, has each line's tag blocks parsed and its sentence checked,
// applies its own acceptance rules (n: and s: required, destination,
// multi-sentence numbering), assembles multi-line tag groups (g:) and
// pushes every accepted sentence into the NmeaQueue of its port and source.
// It counts every outcome in its cumulative error_counters and, on
// request, keeps the available-data table (the newest line of every stream)
// and the rejected-line log.
//
// Two owners exist: the network input manager, which publishes its
// receiver to the sentence input (kovren::T450Receiver, Iec450Input.h), and
// the route transfer, which owns a receiver of its own. What grows with the
// input is bounded: pending groups, lines per group and in all groups,
// available-data entries and logged rejected records (limits below).
//
// Threads: main thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/Iec450Input.h"
#include "sensors/Iec450Records.h"
#include "sensors/NmeaQueue.h"

namespace kovren::iec450 {

// One pending tag group: the accepted lines of one (port, source, g: id,
// g: total) received so far.
struct nmea_message_group {
  int32_t port = 0;
  char source[7] = {};
  int32_t groupId = -1;
  int32_t total = 0;
  std::vector<nmea_message> lines;
  std::vector<std::string> rawLines;  // as received, only while rejected lines are logged
  uint64_t sequence = 0;              // order of opening, to drop the oldest at the limit
};

// The key of a line's pending group: PortKeyText, the source id and one
// character holding the low byte of the group id.
std::string GroupKey(int32_t port, const char* source, int32_t groupId);

// Sorts the group's lines by g: number, keeps one line of each number and
// tells whether at least `total` lines remain.
bool IsGroupComplete(nmea_message_group& group);

class T450Receiver : public ::kovren::T450Receiver {
 public:
  // Limits on what the input can make the receiver keep.
  static constexpr size_t kMaxPendingGroups = 256;   // the oldest pending group is abandoned beyond
  static constexpr size_t kMaxGroupLines = 1023;     // a longer group could never be queued whole
  static constexpr size_t kMaxPendingLines = 4096;   // over all pending groups; the oldest is abandoned beyond
  static constexpr size_t kMaxAvailableData = 4096;  // further streams are not recorded
  static constexpr size_t kMaxRejectedRecords = 4096;  // the oldest record is dropped beyond

  explicit T450Receiver(ProgramVariant variant = ProgramVariant::Main);
  ~T450Receiver() override;
  T450Receiver(const T450Receiver&) = delete;
  T450Receiver& operator=(const T450Receiver&) = delete;

  // Set by the owner when it loads its configuration.
  bool allowUngroupedMultiSentence = true;  // multi-sentence formatters need no tag group
  bool acceptOtherDestinations = false;     // lines whose d: names another system are taken
  // This system's own source identifier, compared with d: (at most 6
  // characters are kept; "EI9999" at start).
  void SetOwnSourceId(std::string_view id);
  const char* OwnSourceId() const { return ownSourceId_; }

  // --- queues ---
  // False for a port below 60001 or an id that is not exactly 6 characters;
  // otherwise appends a queue for the pair and empties every queue.
  bool AddQueue(int32_t port, std::string_view sourceId);
  bool AddQueue(int32_t port, const char* sourceId);
  // False when there are none; otherwise removes them all.
  bool ClearQueues();
  int QueueCount() const override;
  const NmeaQueue* Queue(int index) const;
  bool QueueHasData(int index) override;
  // Joined sentences of queue `index` (NmeaQueue::ReadAll); an index out of
  // range gives false with `size` unchanged.
  bool ReadQueue(int index, char* buffer, int& size) override;
  // The oldest sentence of queue `index` alone (NmeaQueue::ReadOne).
  bool ReadQueueSentence(int index, int32_t& formatter, char* buffer, int32_t& size);

  // What the sentence input sees: the owner marks the receiver running while
  // its input is ready to be read.
  bool IsRunning() const override { return running_; }
  void SetRunning(bool running) { running_ = running; }

  // --- datagram input ---
  // One UDP payload of `length` bytes sent to `port`. `lost` datagrams were
  // dropped by the capture ring before it; `udpChecksumError` marks a wrong
  // UDP checksum. `rejectedAdded`, when given, is set (never cleared) when a
  // record is appended to the rejected-line log. A null payload counts
  // nothing.
  void ParseDatagram(int32_t port, const uint8_t* payload, const int32_t& length, int32_t lost,
                     bool udpChecksumError, bool* rejectedAdded);
  // The same for a payload held in a span (no rejected-line flag).
  void ParseDatagram(int32_t port, std::span<const uint8_t> payload, int32_t lost, bool udpChecksumError);

  // --- monitoring ---
  void GetCounters(error_counters& counters) const { counters = counters_; }
  void ResetCounters() { counters_.Clear(); }
  // While on, lines of every source are tested and recorded in the
  // available-data table, and the capture filter covers all groups.
  void BeginMonitorAll() { monitorAll_ = true; }
  void EndMonitorAll() { monitorAll_ = false; }
  bool MonitorAll() const { return monitorAll_; }
  void ClearAvailableData() { availableData_.clear(); }
  // Replaces `list` with a copy of every entry in key order (port in
  // decimal, source, talker, formatter letters).
  void GetAvailableData(std::vector<nmea_message>& list) const;
  void StartRejectedLog() { logRejected_ = true; }
  // Stops logging and discards every record still logged.
  void StopRejectedLog();
  bool LogRejected() const { return logRejected_; }
  // The oldest logged record; false (record untouched) when none.
  bool PopRejected(nmea_rejected& record);
  // Records dropped because the log was at its limit.
  uint64_t RejectedDropped() const { return rejectedDropped_; }

  // --- capture filter ---
  // "ip and udp and ( ( dst port P and dst host A ) or ... )" over all 16
  // transmission groups (monitor-all mode or `allGroups`) or over the ports
  // of the queues, each once, ascending. Empty when there is no queue (and
  // not all groups) or no port is a transmission group port. Ports outside
  // 60001..60016 cannot be captured: they are left out, and listed in
  // `skippedPorts` when given.
  std::string BuildCaptureFilter(bool allGroups, std::vector<int32_t>* skippedPorts = nullptr) const;

  size_t PendingGroupCount() const { return pendingGroups_.size(); }

 private:
  void ParseLines(int32_t port, const char* text, size_t length, bool* rejectedAdded);
  bool AcceptSentence(const nmea_message& message, error_counters& line);
  void ForwardSentence(const nmea_message& message);
  void ForwardGroup(const nmea_message_group& group);
  // The group assembly of a grouped line that has a queue; true when the
  // line was taken into a group.
  bool AssembleGroup(const nmea_message& message, const std::string& raw, bool* rejectedAdded);
  void AbandonGroup(std::map<std::string, nmea_message_group>::iterator it, bool* rejectedAdded);
  void LimitPendingLines(bool* rejectedAdded);
  void RecordAvailable(const nmea_message& message);
  void LogRejectedRecord(int32_t statusCode, bool* rejectedAdded);

  ProgramVariant variant_;
  char ownSourceId_[7] = "EI9999";
  error_counters counters_;
  bool monitorAll_ = false;
  bool running_ = false;
  std::vector<std::unique_ptr<NmeaQueue>> queues_;
  std::map<std::string, nmea_message> availableData_;
  std::map<std::string, nmea_message_group> pendingGroups_;
  uint64_t groupSequence_ = 0;
  bool logRejected_ = false;
  nmea_rejected pendingRejected_;
  std::deque<nmea_rejected> rejectedLog_;
  uint64_t rejectedDropped_ = 0;
};

}  // namespace kovren::iec450
