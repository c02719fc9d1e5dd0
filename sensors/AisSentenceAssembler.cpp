#include "sensors/AisSentenceAssembler.h"

#include <algorithm>

namespace kovren {

void AisSentenceAssembler::DropStale(uint32_t nowMs) {
  const size_t before = groups_.size();
  std::erase_if(groups_, [&](const Group& g) {
    return nowMs - g.lastMs > encaps_collector::kPartTimeoutMs;
  });
  dropped_ += before - groups_.size();
}

AisSentenceAssembler::Group& AisSentenceAssembler::FindOrMake(const Source& source, int32_t sequenceId,
                                                              uint32_t nowMs) {
  for (Group& g : groups_)
    if (g.source == source && g.sequenceId == sequenceId) return g;
  if (groups_.size() >= kMaxGroups) {
    // Replace the group heard least recently (the largest unsigned age).
    auto oldest = std::max_element(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) {
      return nowMs - a.lastMs < nowMs - b.lastMs;
    });
    groups_.erase(oldest);
    ++dropped_;
  }
  Group g;
  g.source = source;
  g.sequenceId = sequenceId;
  g.lastMs = nowMs;
  groups_.push_back(std::move(g));
  return groups_.back();
}

bool AisSentenceAssembler::AddPart(const Source& source, encaps_data part, uint32_t nowMs,
                                   std::string& payload, int32_t& fillBits) {
  if (part.total < 1 || part.total > encaps_collector::kMaxParts) return false;
  if (part.number < 1 || part.number > part.total) return false;
  if (part.payload.size() > encaps_collector::kMaxPayloadChars) return false;
  if (part.total == 1) {
    payload = std::move(part.payload);
    fillBits = part.fillBits;
    return true;
  }

  DropStale(nowMs);
  Group& g = FindOrMake(source, part.sequenceId, nowMs);
  const bool held = g.parts.PartCount() > 0;
  // The sentences of one message come in order: a number that is not above
  // the last one begins the next message, and a changed total means the
  // identifier was reused; either way the parts held belong to a message
  // that lost a sentence.
  if (held && (part.number <= g.lastNumber || part.total != g.parts.CurrentTotal())) {
    g.parts.Reset();
    ++dropped_;
  }
  const int32_t number = part.number;
  if (!g.parts.AddPart(std::move(part), nowMs)) return false;
  g.lastNumber = number;
  g.lastMs = nowMs;
  if (!g.parts.TakePayload(payload, fillBits)) return false;
  groups_.erase(groups_.begin() + (&g - groups_.data()));
  return true;
}

void AisSentenceAssembler::Reset() {
  groups_.clear();
  dropped_ = 0;
}

}  // namespace kovren
