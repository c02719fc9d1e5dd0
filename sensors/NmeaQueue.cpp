#include "sensors/NmeaQueue.h"

#include <cstring>

#include "sensors/NmeaSentenceCheck.h"

NmeaQueue::NmeaQueue(int32_t port, std::string_view sourceId)
    : port_(port), sourceId_(sourceId.size() == 6 ? std::string(sourceId) : std::string("XXXXXX")) {
  Reset();
}

void NmeaQueue::Reset() {
  nextToRead_ = 0;
  nextToWrite_ = 0;
}

bool NmeaQueue::Matches(const nmea_message& message) const {
  return message.port == port_ && message.tag.source == sourceId_;
}

bool NmeaQueue::SameCharacters(std::string_view a, std::string_view b, size_t from, size_t to) {
  if (to <= from || to >= a.size() || to >= b.size()) return false;
  return a.substr(from, to - from) == b.substr(from, to - from);
}

bool NmeaQueue::Push(const nmea_message& message, bool& full) {
  if (!Matches(message)) return false;
  const int32_t formatter = message.sentence.formatter;
  const int32_t talker = message.sentence.talker;
  int target = nextToWrite_;
  for (int i = nextToRead_; i != nextToWrite_; i = Next(i)) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.formatter != formatter || s.talker != talker) continue;
    bool replace = false;
    if (IsStateSentence(formatter)) {
      replace = true;
    } else if (formatter == 85) {  // TTM: the first characters of the target number
      replace = SameCharacters(s.text, message.text, 7, 10);
    } else if (formatter == 90 || formatter == 91) {  // VDM, VDO
      replace = SameCharacters(s.text, message.text, 7, message.sentence.sequentialId == -1 ? 21 : 22);
    }
    if (replace) {
      target = i;
      break;
    }
  }
  if (target == nextToWrite_) {
    if (Next(nextToWrite_) == nextToRead_) {
      full = true;
      return false;
    }
    nextToWrite_ = Next(nextToWrite_);
  }
  Slot& slot = slots_[static_cast<size_t>(target)];
  const size_t n = std::min(message.text.size(), kTextSize - 1);
  std::memcpy(slot.text, message.text.data(), n);
  slot.text[n] = '\0';
  slot.formatter = formatter;
  slot.talker = talker;
  return true;
}

bool NmeaQueue::ReadOne(int32_t& formatter, char* buffer, int32_t& size) {
  if (!buffer || size < 83 || !HasData()) {
    size = 0;
    return false;
  }
  std::memset(buffer, 0, static_cast<size_t>(size));
  const Slot& s = slots_[static_cast<size_t>(nextToRead_)];
  const int32_t len = static_cast<int32_t>(std::strlen(s.text));
  if (len + 1 > size) {
    size = 0;
    return false;
  }
  std::memcpy(buffer, s.text, static_cast<size_t>(len) + 1);
  size = len;
  formatter = s.formatter;
  nextToRead_ = Next(nextToRead_);
  return len > 0;
}

bool NmeaQueue::ReadAll(char* buffer, int32_t& size) {
  if (!buffer || size < 83 || !HasData()) {
    size = 0;
    return false;
  }
  std::memset(buffer, 0, static_cast<size_t>(size));
  int32_t total = 0;
  while (HasData()) {
    const Slot& s = slots_[static_cast<size_t>(nextToRead_)];
    const int32_t len = static_cast<int32_t>(std::strlen(s.text));
    if (total + len >= size) break;
    std::memcpy(buffer + total, s.text, static_cast<size_t>(len));
    total += len;
    nextToRead_ = Next(nextToRead_);
  }
  size = total;
  return total > 0;
}
