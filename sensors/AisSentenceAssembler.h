// Assembly of AIS messages that arrive in several VDM or VDO sentences.
//
// A multi-sentence message is one group: its sentences share a sequential
// message identifier (0..9) and a total, and carry the numbers 1..total in
// order. Groups from different sources (VDM or VDO, input channel, IEC
// 61162-450 queue) and with different identifiers are held apart, so groups
// that arrive interleaved are each assembled whole. Each group is an
// encaps_collector (sensors/encaps_collector.h): a part of the same
// identifier with another total starts the group anew, a group whose
// newest part is older than encaps_collector::kPartTimeoutMs is dropped,
// and parts are capped in number and length. A part whose number is not
// above the last one held starts a new transmission: a group that lost a
// sentence is never completed with parts of the next message. At most
// kMaxGroups groups are held; a new one then replaces the one heard least
// recently. Single-sentence messages complete at once and leave the groups
// alone.
//
// Threads: one thread per assembler (the sentence input: main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sensors/encaps_collector.h"

namespace kovren {

class AisSentenceAssembler {
 public:
  // Ten identifiers per source; a few sources (VDM and VDO, two inputs)
  // at once on a busy ship.
  static constexpr size_t kMaxGroups = 40;

  // Where a part came from.
  struct Source {
    int kind = 0;     // kAisFromVdm or kAisFromVdo
    int channel = 0;  // input channel 0..18
    int queue = -1;   // IEC 61162-450 queue, -1 for the others
    friend bool operator==(const Source&, const Source&) = default;
  };

  // Adds a part received at `nowMs` (a millisecond tick count; wrapping is
  // allowed). True when it completed its message: `payload` gets the joined
  // payload and `fillBits` the fill bits of the last sentence, and the
  // group is forgotten. False when the message is not complete yet or the
  // part was refused (number outside 1..total, total outside 1..255,
  // payload longer than encaps_collector::kMaxPayloadChars).
  bool AddPart(const Source& source, encaps_data part, uint32_t nowMs, std::string& payload,
               int32_t& fillBits);

  size_t GroupCount() const { return groups_.size(); }
  // Groups given up incomplete (timed out, restarted, replaced) so far.
  uint64_t DroppedGroups() const { return dropped_; }
  void Reset();

 private:
  struct Group {
    Source source;
    int32_t sequenceId = 0;
    int32_t lastNumber = 0;
    uint32_t lastMs = 0;
    encaps_collector parts;
  };
  void DropStale(uint32_t nowMs);
  Group& FindOrMake(const Source& source, int32_t sequenceId, uint32_t nowMs);

  std::vector<Group> groups_;
  uint64_t dropped_ = 0;
};

}  // namespace kovren
