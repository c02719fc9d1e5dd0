#include "sensors/T450Receiver.h"

#include <algorithm>
#include <cstring>

#include "sensors/NmeaSentenceCheck.h"
#include "sensors/TagBlockParser.h"

bool T450Receiver::AddQueue(int32_t port, std::string_view sourceId) {
  if (port < 60001 || sourceId.size() != 6) return false;
  queues_.push_back(std::make_unique<NmeaQueue>(port, sourceId));
  for (auto& q : queues_) q->Reset();
  return true;
}

bool T450Receiver::ClearQueues() {
  if (queues_.empty()) return false;
  queues_.clear();
  return true;
}

bool T450Receiver::QueueHasData(int i) {
  return i >= 0 && i < QueueCount() && queues_[static_cast<size_t>(i)]->HasData();
}

bool T450Receiver::ReadQueue(int i, char* buffer, int& size) {
  if (i < 0 || i >= QueueCount()) return false;
  return queues_[static_cast<size_t>(i)]->ReadAll(buffer, size);
}

bool T450Receiver::ReadQueueSentence(int32_t i, int32_t& formatter, char* buffer, int32_t& size) {
  if (i < 0 || i >= QueueCount()) return false;
  return queues_[static_cast<size_t>(i)]->ReadOne(formatter, buffer, size);
}

void T450Receiver::ParseDatagram(int32_t port, std::span<const uint8_t> payload, int32_t lost,
                                 bool udpChecksumError) {
  if (payload.data() == nullptr) return;
  counters_[kUdpInputBufferOverflow] += lost;
  if (udpChecksumError) {
    ++counters_[kUdpChecksumError];
    return;
  }
  if (payload.size() >= 6 && payload[5] == 0 && std::memcmp(payload.data(), "UdPbC", 5) == 0) {
    const char* text = reinterpret_cast<const char*>(payload.data()) + 6;
    const size_t max = payload.size() - 6;
    ParseLines(port, std::string_view(text, strnlen(text, max)));
    return;
  }
  ++counters_[kUdpHeaderError];
}

void T450Receiver::ParseLines(int32_t port, std::string_view text) {
  bool any = false;
  bool hadQueue = false;
  size_t p = 0;
  while (p < text.size()) {
    p = text.find_first_not_of("\r\n", p);
    if (p == std::string_view::npos) break;
    size_t end = text.find_first_of("\r\n", p);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(p, end - p);
    p = end;
    any = true;

    nmea_message message;
    error_counters line;
    std::string sentence;
    if (ParseTagBlocks(raw, sentence, message.tag, line, ownSourceId, false)) {
      message.port = port;
      bool lineHasQueue = false;
      for (const auto& q : queues_) lineHasQueue = lineHasQueue || q->Matches(message);
      if (lineHasQueue) {
        hadQueue = true;
        if (CheckNmeaSentence(sentence, message.sentence, line) && AcceptSentence(message, line)) {
          message.text = sentence + "\r\n";
          const tag_data& t = message.tag;
          const bool grouped = t.groupTotal >= 2 && t.groupSentence != -1 && t.groupId != -1;
          if (grouped) {
            bool taken = false;
            for (auto it = pendingGroups_.begin(); it != pendingGroups_.end(); ++it) {
              Group& g = it->second;
              if (g.port != message.port || g.source != t.source) continue;
              if (g.groupId == t.groupId && g.total == t.groupTotal) {
                g.lines.push_back(message);
                taken = true;
                if (IsGroupComplete(g)) {
                  ForwardGroup(g);
                  pendingGroups_.erase(it);
                }
              } else {
                Abandon(it);
              }
              break;
            }
            if (!taken) {
              Group g{message.port, t.source, t.groupId, t.groupTotal, {message}};
              pendingGroups_[GroupKey(message)] = std::move(g);
            }
          } else {
            for (auto it = pendingGroups_.begin(); it != pendingGroups_.end(); ++it) {
              if (it->second.port == message.port && it->second.source == t.source) {
                Abandon(it);
                break;
              }
            }
            ForwardSentence(message);
          }
        }
      }
    }
    counters_.Add(line);
  }
  if (!any) return;
  ++counters_[hadQueue ? kNoErrorForwarded : kNoErrorIgnored];
}

bool T450Receiver::AcceptSentence(const nmea_message& m, error_counters& line) const {
  const tag_data& t = m.tag;
  if (t.lineCount == -1 || !t.sourcePresent) {
    ++line[kTagContentError];
    return false;
  }
  if (t.addressedToAnother && !t.addressedToUs && !acceptOtherDestinations) return false;
  const bool tagNumbering = t.groupTotal != -1 && t.groupSentence != -1 && t.groupId != -1;
  const sentence_info& s = m.sentence;
  const bool sentenceNumbering = s.totalSentences != -1 && s.sentenceNumber != -1 && s.sequentialId != -1;
  static constexpr int32_t kMultiSentence[] = {3,  4,  6,  12, 18, 22, 29, 50, 51, 52, 53,
                                               54, 55, 63, 84, 86, 87, 90, 93, 111, 112};
  if (!allowUngroupedMultiSentence && !tagNumbering &&
      std::find(std::begin(kMultiSentence), std::end(kMultiSentence), s.formatter) != std::end(kMultiSentence)) {
    ++line[kTagContentError];
    return false;
  }
  if (!tagNumbering || !sentenceNumbering || t.groupTotal >= s.totalSentences) return true;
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

void T450Receiver::ForwardGroup(const Group& group) {
  for (auto& q : queues_) {
    for (const nmea_message& m : group.lines) {
      bool full = false;
      q->Push(m, full);
      if (full) ++counters_[kOutputBufferOverflow];
    }
  }
}

bool T450Receiver::IsGroupComplete(Group& group) {
  if (static_cast<int32_t>(group.lines.size()) < group.total) return false;
  std::stable_sort(group.lines.begin(), group.lines.end(), [](const nmea_message& a, const nmea_message& b) {
    return a.tag.groupSentence < b.tag.groupSentence;
  });
  group.lines.erase(std::unique(group.lines.begin(), group.lines.end(),
                                [](const nmea_message& a, const nmea_message& b) {
                                  return a.tag.groupSentence == b.tag.groupSentence;
                                }),
                    group.lines.end());
  return static_cast<int32_t>(group.lines.size()) >= group.total;
}

std::string T450Receiver::GroupKey(const nmea_message& m) {
  return PortKeyText(m.port) + m.tag.source + static_cast<char>(m.tag.groupId & 0xFF);
}

void T450Receiver::Abandon(std::map<std::string, Group>::iterator it) {
  counters_[kTagContentError] += static_cast<int32_t>(it->second.lines.size());
  pendingGroups_.erase(it);
}
