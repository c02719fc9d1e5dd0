// Assembly of a message sent in several encapsulated sentences (TTD target
// records; the same scheme carries AIS VDM/VDO payloads): the parts of one
// group share a sequential message identifier and a total number of
// sentences, and each has its sentence number 1..total.
//
// The collector holds one group. A part of another group (identifier or
// total differ) discards what is held and starts that group; a part whose
// sentence number is held already replaces it; parts older than the
// time-out are discarded before a part is added, so a group that never
// completes is dropped and never joined with a later group of the same
// identifier. A complete group is taken with TakePayload, which empties the
// collector. At most kMaxParts parts of kMaxPayloadChars each are held.
//
// Threads: one thread per collector (the sentence input: main thread).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovren {

struct encaps_data {
  std::string payload;
  int32_t fillBits = 0;
  int32_t total = 0;       // number of sentences of the group, 1..kMaxParts
  int32_t number = 0;      // this sentence's number, 1..total
  int32_t sequenceId = 0;  // sequential message identifier
};

class encaps_collector {
 public:
  static constexpr int kMaxParts = 255;
  static constexpr size_t kMaxPayloadChars = 82;
  // Parts of one group arrive within one transmission; a part held longer
  // belongs to a group that lost a sentence.
  static constexpr uint32_t kPartTimeoutMs = 10000;

  // Adds a part received at `nowMs` (a millisecond tick count; wrapping is
  // allowed). A part with a number outside 1..total, a total outside
  // 1..kMaxParts or a payload above kMaxPayloadChars is refused (false).
  bool AddPart(encaps_data part, uint32_t nowMs);
  // True when every sentence number 1..total of the current group is held.
  bool IsComplete() const;
  // The payloads joined in sentence order (empty unless complete).
  std::string Payload() const;
  // The fill bits of the last sentence (0 unless complete).
  int32_t FillBits() const;
  // Payload and fill bits of a complete group; the collector is emptied.
  // False (nothing changed) while the group is incomplete.
  bool TakePayload(std::string& payload, int32_t& fillBits);
  // Forgets every part; the next part starts a group.
  void Reset();

  int32_t CurrentSequenceId() const { return sequenceId_; }
  int32_t CurrentTotal() const { return total_; }
  size_t PartCount() const { return parts_.size(); }

 private:
  struct Held {
    encaps_data data;
    uint32_t receivedMs = 0;
  };
  const Held* Find(int32_t number) const;

  int32_t sequenceId_ = -1;  // -1 after construction: the first part always starts a group
  int32_t total_ = -1;
  std::vector<Held> parts_;  // in arrival order; numbers unique
};

}  // namespace kovren
