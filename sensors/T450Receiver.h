// IEC 61162-450 datagrams ("UdPbC") into queued sentences: the header is
// checked, the text split into lines, each line's tag blocks parsed and its
// sentence checked, multi-line tag groups (g:) assembled, and every
// accepted sentence pushed into the queue of its port and source. Every
// outcome is counted.
//
// This is the part of the network input's receiver that the route transfer
// embeds for its report channel: queues, datagram input, counters. The
// network input window's monitoring (available-data table, rejected-line
// log, monitor-all mode) is not part of it.
//
// Main thread only; no locking.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sensors/Iec450Input.h"
#include "sensors/Iec450Records.h"
#include "sensors/NmeaQueue.h"

// Implements the sentence input's view of a receiver (kovren::T450Receiver
// of Iec450Input.h), so the network input can publish one as
// kovren::Iec450Receiver.
class T450Receiver : public kovren::T450Receiver {
 public:
  T450Receiver() = default;

  // Multi-sentence formatters are accepted without a tag group.
  bool allowUngroupedMultiSentence = true;
  // Sentences addressed (d:) to another system are accepted.
  bool acceptOtherDestinations = false;
  // This system's own identifier, compared with d:.
  std::string ownSourceId = "EI9999";

  // Appends a queue for the pair and empties every queue. False for a port
  // below 60001 or an id that is not 6 characters.
  bool AddQueue(int32_t port, std::string_view sourceId);
  // Removes every queue; false when there was none.
  bool ClearQueues();
  bool IsRunning() const override { return true; }
  int QueueCount() const override { return static_cast<int>(queues_.size()); }
  bool QueueHasData(int i) override;
  // Pending sentences of queue i back to back (NmeaQueue::ReadAll); false,
  // size unchanged, for an index out of range.
  bool ReadQueue(int i, char* buffer, int& size) override;
  // The oldest sentence of queue i (NmeaQueue::ReadOne); false, size
  // unchanged, for an index out of range.
  bool ReadQueueSentence(int32_t i, int32_t& formatter, char* buffer, int32_t& size);

  // One UDP payload: `port` its destination port, `lost` the datagrams the
  // capture dropped before it, `udpChecksumError` a checksum fault found by
  // the capture. The text after the header is read up to its first NUL.
  void ParseDatagram(int32_t port, std::span<const uint8_t> payload, int32_t lost, bool udpChecksumError);

  void GetCounters(error_counters& out) const { out = counters_; }
  void ResetCounters() { counters_.Clear(); }

 private:
  struct Group {
    int32_t port = 0;
    std::string source;
    int32_t groupId = 0;
    int32_t total = 0;
    std::vector<nmea_message> lines;
  };

  void ParseLines(int32_t port, std::string_view text);
  bool AcceptSentence(const nmea_message& message, error_counters& line) const;
  void ForwardSentence(const nmea_message& message);
  void ForwardGroup(const Group& group);
  static bool IsGroupComplete(Group& group);
  static std::string GroupKey(const nmea_message& message);
  void Abandon(std::map<std::string, Group>::iterator it);

  error_counters counters_;
  std::vector<std::unique_ptr<NmeaQueue>> queues_;
  std::map<std::string, Group> pendingGroups_;
};
