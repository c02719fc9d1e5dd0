// The accepted sentences of one IEC 61162-450 source (UDP port and source
// identifier) waiting for the sentence input.
//
// A fixed ring of 1024 slots that never allocates after construction; one
// slot always stays free, so at most 1023 sentences wait. State sentences
// (IsStateSentence) replace a pending one of the same formatter and talker
// in place, so a slow reader always gets the newest state; a TTM replaces
// a pending TTM of the same target and a VDM/VDO one that starts with the
// same characters. Everything else queues in arrival order, and a full ring
// refuses the sentence.
//
// Threads: no lock; producer and readers all run on the main thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "sensors/Iec450Records.h"

namespace kovren::iec450 {

inline constexpr int QUEUE_SLOTS = 1024;
inline constexpr int kQueueSlotTextSize = 84;
// Smallest buffer ReadAll and ReadOne accept: the longest queued sentence
// (82 characters) and a NUL.
inline constexpr int kMinQueueReadSize = 83;

struct queue_slot {
  int32_t formatterNumber = 0;
  int32_t talkerNumber = 0;
  char text[kQueueSlotTextSize] = {};  // sentence, CR LF, NUL: at most 82 characters
  int32_t next = 0;                    // the following slot of the ring
};

class NmeaQueue {
 public:
  // `sourceId` is kept when it is exactly 6 characters long, else the
  // queue's id is "XXXXXX" (which matches only sentences tagged s:XXXXXX).
  NmeaQueue(int32_t port, const char* sourceId);
  NmeaQueue(const NmeaQueue&) = delete;
  NmeaQueue& operator=(const NmeaQueue&) = delete;

  // Discards every pending sentence.
  void Reset();

  int32_t Port() const { return port_; }
  const char* SourceId() const { return sourceId_; }

  // The message's port and s: equal the queue's (exact, case-sensitive).
  bool Matches(const nmea_message& message) const;

  // True when a and b hold the same character at every index from..to-1;
  // false when to <= from or either text is not longer than `to`.
  static bool SameCharacters(std::string_view a, std::string_view b, unsigned from, unsigned to);

  // Stores a matching message (its text with CR LF), appending it or
  // replacing a pending sentence it supersedes. False when it does not match
  // (`full` untouched) or the ring is full (`full` set; the sentence is
  // dropped and the queue unchanged).
  bool Push(const nmea_message& message, bool& full);

  bool HasData() const { return nextToRead_ != nextToWrite_; }
  // Pending sentences.
  int Count() const { return (nextToWrite_ - nextToRead_ + QUEUE_SLOTS) % QUEUE_SLOTS; }

  // Takes pending sentences back to back into `buffer` (capacity `size` on
  // entry, at least 83), whole sentences only, always leaving a NUL after
  // them. `size` becomes the number of characters written; true when it is
  // above 0. A null or too small buffer or an empty queue: size 0, false,
  // nothing taken.
  bool ReadAll(char* buffer, int32_t& size);
  // Takes the oldest sentence alone, with its formatter number; a sentence
  // that does not fit stays (size 0, false).
  bool ReadOne(int32_t& formatter, char* buffer, int32_t& size);

 private:
  int32_t port_;
  char sourceId_[7];
  queue_slot slots_[QUEUE_SLOTS];
  int32_t nextToRead_ = 0;
  int32_t nextToWrite_ = 0;
};

}  // namespace kovren::iec450
