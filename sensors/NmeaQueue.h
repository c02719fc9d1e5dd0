// The accepted sentences of one source (UDP port and source identifier)
// waiting for their reader: a fixed ring of 1024 slots (1023 usable) that
// never allocates after construction. A newer state sentence replaces the
// pending one of the same formatter and talker in place; a TTM replaces a
// pending TTM of the same target; a VDM/VDO one starting with the same
// characters. A full ring refuses the sentence.
//
// Main thread only; no locking.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sensors/Iec450Records.h"

class NmeaQueue {
 public:
  static constexpr int kSlots = 1024;
  static constexpr size_t kTextSize = 84;  // the sentence, CR LF and a NUL

  // A source id that is not 6 characters becomes "XXXXXX".
  NmeaQueue(int32_t port, std::string_view sourceId);

  int32_t port() const { return port_; }
  const std::string& sourceId() const { return sourceId_; }

  // Empties the ring.
  void Reset();
  // Port and source (s:) equal to the queue's.
  bool Matches(const nmea_message& message) const;
  // True when `a` and `b` hold the same characters at from..to-1 (false
  // when to <= from or either text is not longer than to).
  static bool SameCharacters(std::string_view a, std::string_view b, size_t from, size_t to);
  // Stores the message's text (appended or replacing). False when it does
  // not match or the ring is full (`full` set only then).
  bool Push(const nmea_message& message, bool& full);
  bool HasData() const { return nextToRead_ != nextToWrite_; }
  // The oldest sentence alone into `buffer` of `size` bytes (at least 83):
  // its text and a NUL; `size` becomes its length and `formatter` its
  // formatter number. False, size 0, when none is pending or it does not
  // fit (it then stays pending).
  bool ReadOne(int32_t& formatter, char* buffer, int32_t& size);
  // Pending sentences back to back into `buffer`, whole sentences only;
  // `size` becomes the count of characters written.
  bool ReadAll(char* buffer, int32_t& size);

 private:
  struct Slot {
    int32_t formatter = 0;
    int32_t talker = 0;
    char text[kTextSize] = {};
  };
  static int Next(int i) { return (i + 1) % kSlots; }

  int32_t port_;
  std::string sourceId_;
  std::array<Slot, kSlots> slots_{};
  int nextToRead_ = 0;
  int nextToWrite_ = 0;
};
