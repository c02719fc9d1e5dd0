#include "sensors/NmeaQueue.h"

#include <algorithm>
#include <cstring>

#include "sensors/SentenceCheck.h"

namespace kovren::iec450 {

NmeaQueue::NmeaQueue(int32_t port, const char* sourceId) : port_(port) {
  if (sourceId && std::strlen(sourceId) == 6)
    std::memcpy(sourceId_, sourceId, 7);
  else
    std::memcpy(sourceId_, "XXXXXX", 7);
  Reset();
}

void NmeaQueue::Reset() {
  for (int i = 0; i < QUEUE_SLOTS; ++i) slots_[i].next = (i + 1) % QUEUE_SLOTS;
  nextToRead_ = 0;
  nextToWrite_ = 0;
}

bool NmeaQueue::Matches(const nmea_message& message) const {
  return message.port == port_ && std::strcmp(message.tag.source, sourceId_) == 0;
}

bool NmeaQueue::SameCharacters(std::string_view a, std::string_view b, unsigned from, unsigned to) {
  if (to <= from || to >= a.size() || to >= b.size()) return false;
  return a.substr(from, to - from) == b.substr(from, to - from);
}

bool NmeaQueue::Push(const nmea_message& message, bool& full) {
  if (!Matches(message)) return false;
  const int32_t formatter = message.sentence.formatterNumber;
  const int32_t talker = message.sentence.talkerNumber;
  const std::string_view text(message.text, strnlen(message.text, sizeof message.text));

  int32_t target = nextToWrite_;
  const bool state = IsStateSentence(formatter);
  const bool ttm = formatter == kFormatterTTM;
  const bool ais = formatter == kFormatterVDM || formatter == kFormatterVDO;
  if (state || ttm || ais) {
    // The AIS comparison covers fragment fields, channel and the first
    // payload characters; one character more when a sequential identifier
    // is present.
    const unsigned aisEnd = message.sentence.sequentialId == -1 ? 21 : 22;
    for (int32_t i = nextToRead_; i != nextToWrite_; i = slots_[i].next) {
      const queue_slot& s = slots_[i];
      if (s.formatterNumber != formatter || s.talkerNumber != talker) continue;
      if (ttm && !SameCharacters(text, s.text, 7, 10)) continue;
      if (ais && !SameCharacters(text, s.text, 7, aisEnd)) continue;
      target = i;
      break;
    }
  }
  if (target == nextToWrite_) {
    if (slots_[nextToWrite_].next == nextToRead_) {
      full = true;
      return false;
    }
    nextToWrite_ = slots_[nextToWrite_].next;
  }
  queue_slot& slot = slots_[target];
  const size_t n = std::min(text.size(), sizeof slot.text - 1);
  std::memcpy(slot.text, text.data(), n);
  slot.text[n] = 0;
  slot.formatterNumber = formatter;
  slot.talkerNumber = talker;
  return true;
}

bool NmeaQueue::ReadAll(char* buffer, int32_t& size) {
  if (!buffer || size < kMinQueueReadSize || !HasData()) {
    size = 0;
    return false;
  }
  std::memset(buffer, 0, static_cast<size_t>(size));
  int32_t total = 0;
  while (HasData()) {
    const queue_slot& s = slots_[nextToRead_];
    const int32_t len = static_cast<int32_t>(std::strlen(s.text));
    if (total + len >= size) break;
    std::memcpy(buffer + total, s.text, static_cast<size_t>(len));
    total += len;
    nextToRead_ = s.next;
  }
  size = total;
  return total > 0;
}

bool NmeaQueue::ReadOne(int32_t& formatter, char* buffer, int32_t& size) {
  if (!buffer || size < kMinQueueReadSize || !HasData()) {
    size = 0;
    return false;
  }
  std::memset(buffer, 0, static_cast<size_t>(size));
  const queue_slot& s = slots_[nextToRead_];
  const int32_t len = static_cast<int32_t>(std::strlen(s.text));
  if (len + 1 > size) {
    size = 0;
    return false;
  }
  std::memcpy(buffer, s.text, static_cast<size_t>(len) + 1);
  size = len;
  formatter = s.formatterNumber;
  nextToRead_ = s.next;
  return len > 0;
}

}  // namespace kovren::iec450
