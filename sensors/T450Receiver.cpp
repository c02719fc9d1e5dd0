#include "sensors/T450Receiver.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>

#include "sensors/SentenceCheck.h"
#include "sensors/TagBlocks.h"
#include "sensors/TransmissionGroups.h"

namespace kovren::iec450 {

namespace {

// Formatters whose messages span several sentences; without a complete tag
// group they are refused when ungrouped multi-sentence messages are not
// allowed.
bool IsMultiSentenceFormatter(int32_t f) {
  switch (f) {
    case 3: case 4: case 6: case 12: case 18: case 22: case 29: case 50: case 51: case 52:
    case 53: case 54: case 55: case 63: case 84: case 86: case 87: case 90: case 93: case 111:
    case 112:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string GroupKey(int32_t port, const char* source, int32_t groupId) {
  std::string key = PortKeyText(port);
  key += source;
  key += static_cast<char>(groupId & 0xFF);
  return key;
}

bool IsGroupComplete(nmea_message_group& group) {
  if (static_cast<int64_t>(group.lines.size()) < group.total) return false;
  std::stable_sort(group.lines.begin(), group.lines.end(), [](const nmea_message& a, const nmea_message& b) {
    return a.tag.groupNumber < b.tag.groupNumber;
  });
  auto last = std::unique(group.lines.begin(), group.lines.end(), [](const nmea_message& a, const nmea_message& b) {
    return a.tag.groupNumber == b.tag.groupNumber;
  });
  group.lines.erase(last, group.lines.end());
  return static_cast<int64_t>(group.lines.size()) >= group.total;
}

T450Receiver::T450Receiver(ProgramVariant variant) : variant_(variant) {}

T450Receiver::~T450Receiver() = default;

void T450Receiver::SetOwnSourceId(std::string_view id) {
  const size_t n = std::min<size_t>(id.size(), 6);
  std::memcpy(ownSourceId_, id.data(), n);
  ownSourceId_[n] = 0;
}

bool T450Receiver::AddQueue(int32_t port, const char* sourceId) {
  return sourceId && AddQueue(port, std::string_view(sourceId));
}

bool T450Receiver::AddQueue(int32_t port, std::string_view sourceId) {
  if (port < 60001 || sourceId.size() != 6) return false;
  queues_.push_back(std::make_unique<NmeaQueue>(port, std::string(sourceId).c_str()));
  for (auto& q : queues_) q->Reset();
  return true;
}

bool T450Receiver::ClearQueues() {
  if (queues_.empty()) return false;
  queues_.clear();
  return true;
}

int T450Receiver::QueueCount() const { return static_cast<int>(queues_.size()); }

const NmeaQueue* T450Receiver::Queue(int index) const {
  if (index < 0 || index >= QueueCount()) return nullptr;
  return queues_[static_cast<size_t>(index)].get();
}

bool T450Receiver::QueueHasData(int index) {
  if (index < 0 || index >= QueueCount()) return false;
  return queues_[static_cast<size_t>(index)]->HasData();
}

bool T450Receiver::ReadQueue(int index, char* buffer, int& size) {
  if (index < 0 || index >= QueueCount()) return false;
  return queues_[static_cast<size_t>(index)]->ReadAll(buffer, size);
}

bool T450Receiver::ReadQueueSentence(int index, int32_t& formatter, char* buffer, int32_t& size) {
  if (index < 0 || index >= QueueCount()) return false;
  return queues_[static_cast<size_t>(index)]->ReadOne(formatter, buffer, size);
}

void T450Receiver::ParseDatagram(int32_t port, const uint8_t* payload, const int32_t& length, int32_t lost,
                                 bool udpChecksumError, bool* rejectedAdded) {
  if (!payload) return;
  const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
  counters_[kUdpInputBufferOverflow] =
      static_cast<int32_t>(static_cast<uint32_t>(counters_[kUdpInputBufferOverflow]) + static_cast<uint32_t>(lost));
  if (logRejected_) {
    pendingRejected_.text.assign(reinterpret_cast<const char*>(payload), n);
    pendingRejected_.port = port;
  }
  if (udpChecksumError) {
    ++counters_[kUdpChecksumError];
    if (logRejected_) LogRejectedRecord(kStatusUdpChecksumError, rejectedAdded);
    return;
  }
  if (n >= 6 && payload[5] == 0 && std::memcmp(payload, "UdPbC", 5) == 0) {
    // The text runs to the first NUL, and never past the payload.
    const char* text = reinterpret_cast<const char*>(payload + 6);
    const size_t textLength = strnlen(text, n - 6);
    try {
      ParseLines(port, text, textLength, rejectedAdded);
    } catch (const std::exception&) {
      // The datagram's remaining lines are lost; what its earlier lines
      // counted stays.
    }
    return;
  }
  ++counters_[kUdpHeaderError];
  if (logRejected_) LogRejectedRecord(kStatusUdpHeaderError, rejectedAdded);
}

void T450Receiver::ParseDatagram(int32_t port, std::span<const uint8_t> payload, int32_t lost,
                                 bool udpChecksumError) {
  if (!payload.data()) return;
  const int32_t length = static_cast<int32_t>(std::min<size_t>(payload.size(), INT32_MAX));
  ParseDatagram(port, payload.data(), length, lost, udpChecksumError, nullptr);
}

void T450Receiver::ParseLines(int32_t port, const char* text, size_t length, bool* rejectedAdded) {
  // Each line is parsed in place in this copy, cut at its CR or LF.
  std::vector<char> buffer(text, text + length);
  buffer.push_back(0);
  bool anyLine = false, datagramHadQueue = false;
  size_t pos = 0;
  while (pos < length) {
    while (pos < length && (buffer[pos] == '\r' || buffer[pos] == '\n')) ++pos;
    if (pos >= length) break;
    size_t end = pos;
    while (end < length && buffer[end] != '\r' && buffer[end] != '\n') ++end;
    buffer[end] = 0;
    char* line = buffer.data() + pos;
    pos = end + 1;
    anyLine = true;

    nmea_message message;
    error_counters lineCounters;
    std::string raw;
    if (logRejected_) {
      raw = line;
      pendingRejected_.text = raw;
    }
    if (ParseTagBlocks(line, line, message.tag, lineCounters, ownSourceId_, false)) {
      message.port = port;
      bool hasQueue = false;
      for (const auto& q : queues_) hasQueue = hasQueue || q->Matches(message);
      datagramHadQueue = datagramHadQueue || hasQueue;
      if ((hasQueue || monitorAll_) && CheckNmeaSentence(line, line, message.sentence, lineCounters, variant_) &&
          AcceptSentence(message, lineCounters)) {
        // The check has bounded the sentence to 80 characters.
        std::snprintf(message.text, sizeof message.text, "%s\r\n", line);
        if (hasQueue) {
          const tag_data& t = message.tag;
          const bool grouped = t.groupTotal >= 2 && t.groupNumber != -1 && t.groupId != -1;
          bool taken = false;
          if (grouped) {
            taken = AssembleGroup(message, raw, rejectedAdded);
          } else {
            for (auto it = pendingGroups_.begin(); it != pendingGroups_.end(); ++it) {
              if (it->second.port == port && std::strcmp(it->second.source, t.source) == 0) {
                AbandonGroup(it, rejectedAdded);
                break;
              }
            }
          }
          if (!taken) ForwardSentence(message);
        }
        if (monitorAll_) RecordAvailable(message);
      }
    }
    if (logRejected_ && lineCounters.AnyAbove0(kTagChecksumError, kOutputBufferOverflow)) {
      pendingRejected_.text = raw;
      LogRejectedRecord(StatusOfCounters(lineCounters), rejectedAdded);
    }
    counters_.Add(lineCounters);
  }
  if (!anyLine) return;
  ++counters_[datagramHadQueue ? kNoErrorForwarded : kNoErrorIgnored];
}

bool T450Receiver::AcceptSentence(const nmea_message& message, error_counters& line) {
  const tag_data& t = message.tag;
  const sentence_info& s = message.sentence;
  if (t.lineCount == -1 || !t.sourcePresent) {
    ++line[kTagContentError];
    return false;
  }
  if (t.addressedToOther && !t.addressedToUs && !acceptOtherDestinations) return false;
  const bool tagNumbering = t.groupTotal != -1 && t.groupNumber != -1 && t.groupId != -1;
  const bool sentenceNumbering = s.totalSentences != -1 && s.sentenceNumber != -1 && s.sequentialId != -1;
  if (!allowUngroupedMultiSentence && IsMultiSentenceFormatter(s.formatterNumber) && !tagNumbering) {
    ++line[kTagContentError];
    return false;
  }
  if (!tagNumbering || !sentenceNumbering || t.groupTotal >= s.totalSentences) return true;
  // A sentence of an N-sentence message inside a tag group of fewer lines.
  ++line[kTagContentError];
  return false;
}

void T450Receiver::ForwardSentence(const nmea_message& message) {
  for (auto& q : queues_) {
    bool full = false;
    q->Push(message, full);
    if (full) ++counters_[kOutputBufferOverflow];
  }
}

void T450Receiver::ForwardGroup(const nmea_message_group& group) {
  for (auto& q : queues_) {
    for (const nmea_message& m : group.lines) {
      bool full = false;
      q->Push(m, full);
      if (full) ++counters_[kOutputBufferOverflow];
    }
  }
}

bool T450Receiver::AssembleGroup(const nmea_message& message, const std::string& raw, bool* rejectedAdded) {
  const tag_data& t = message.tag;
  for (auto it = pendingGroups_.begin(); it != pendingGroups_.end(); ++it) {
    nmea_message_group& g = it->second;
    if (g.port != message.port || std::strcmp(g.source, t.source) != 0) continue;
    if (g.groupId != t.groupId || g.total != t.groupTotal) {
      AbandonGroup(it, rejectedAdded);
      break;
    }
    g.lines.push_back(message);
    if (logRejected_) g.rawLines.push_back(raw);
    if (IsGroupComplete(g)) {
      ForwardGroup(g);
      pendingGroups_.erase(it);
    } else if (g.lines.size() >= kMaxGroupLines) {
      AbandonGroup(it, rejectedAdded);
    }
    LimitPendingLines(rejectedAdded);
    return true;
  }

  const std::string key = GroupKey(message.port, t.source, t.groupId);
  if (pendingGroups_.size() >= kMaxPendingGroups && pendingGroups_.find(key) == pendingGroups_.end()) {
    auto oldest = std::min_element(pendingGroups_.begin(), pendingGroups_.end(), [](const auto& a, const auto& b) {
      return a.second.sequence < b.second.sequence;
    });
    AbandonGroup(oldest, rejectedAdded);
  }
  nmea_message_group g;
  g.port = message.port;
  std::memcpy(g.source, t.source, sizeof g.source);
  g.groupId = t.groupId;
  g.total = t.groupTotal;
  g.lines.push_back(message);
  if (logRejected_) g.rawLines.push_back(raw);
  g.sequence = ++groupSequence_;
  pendingGroups_[key] = std::move(g);
  LimitPendingLines(rejectedAdded);
  return true;
}

void T450Receiver::LimitPendingLines(bool* rejectedAdded) {
  for (;;) {
    size_t lines = 0;
    for (const auto& [key, group] : pendingGroups_) lines += group.lines.size();
    if (lines <= kMaxPendingLines || pendingGroups_.empty()) return;
    auto oldest = std::min_element(pendingGroups_.begin(), pendingGroups_.end(), [](const auto& a, const auto& b) {
      return a.second.sequence < b.second.sequence;
    });
    AbandonGroup(oldest, rejectedAdded);
  }
}

void T450Receiver::AbandonGroup(std::map<std::string, nmea_message_group>::iterator it, bool* rejectedAdded) {
  nmea_message_group& g = it->second;
  counters_[kTagContentError] += static_cast<int32_t>(g.lines.size());
  if (logRejected_) {
    const nmea_rejected current = pendingRejected_;
    pendingRejected_.port = g.port;
    for (const std::string& raw : g.rawLines) {
      pendingRejected_.text = raw;
      LogRejectedRecord(kStatusIncompleteGroup, rejectedAdded);
    }
    pendingRejected_ = current;
  }
  pendingGroups_.erase(it);
}

void T450Receiver::RecordAvailable(const nmea_message& message) {
  std::string key = std::to_string(message.port);
  key += message.tag.source;
  key += message.sentence.talker;
  key += message.sentence.formatter;
  auto it = availableData_.find(key);
  if (it == availableData_.end()) {
    if (availableData_.size() >= kMaxAvailableData) return;
    it = availableData_.emplace(std::move(key), nmea_message{}).first;
  }
  it->second = message;
  const size_t n = std::strlen(it->second.text);
  if (n >= 2) it->second.text[n - 2] = 0;
}

void T450Receiver::LogRejectedRecord(int32_t statusCode, bool* rejectedAdded) {
  if (rejectedLog_.size() >= kMaxRejectedRecords) {
    rejectedLog_.pop_front();
    ++rejectedDropped_;
  }
  nmea_rejected record = pendingRejected_;
  record.statusCode = statusCode;
  rejectedLog_.push_back(std::move(record));
  if (rejectedAdded) *rejectedAdded = true;
}

void T450Receiver::GetAvailableData(std::vector<nmea_message>& list) const {
  list.clear();
  list.reserve(availableData_.size());
  for (const auto& [key, message] : availableData_) list.push_back(message);
}

void T450Receiver::StopRejectedLog() {
  logRejected_ = false;
  rejectedLog_.clear();
}

bool T450Receiver::PopRejected(nmea_rejected& record) {
  if (rejectedLog_.empty()) return false;
  record = std::move(rejectedLog_.front());
  rejectedLog_.pop_front();
  return true;
}

std::string T450Receiver::BuildCaptureFilter(bool allGroups, std::vector<int32_t>* skippedPorts) const {
  std::set<int32_t> ports;
  if (monitorAll_ || allGroups) {
    for (int32_t p = kFirstGroupPort; p <= kLastGroupPort; ++p) ports.insert(p);
  } else {
    for (const auto& q : queues_) ports.insert(q->Port());
  }
  std::string filter = "ip and udp and ( ";
  bool any = false;
  for (int32_t port : ports) {
    const std::string address = GroupAddressOfPort(port);
    if (address.empty()) {
      if (skippedPorts) skippedPorts->push_back(port);
      continue;
    }
    if (any) filter += "or ";
    filter += "( dst port " + std::to_string(port) + " and dst host " + address + " ) ";
    any = true;
  }
  if (!any) return {};
  filter += ")";
  return filter;
}

}  // namespace kovren::iec450
