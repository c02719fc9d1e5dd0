#include "sensors/encaps_collector.h"

#include <algorithm>

namespace kovren {

bool encaps_collector::AddPart(encaps_data part, uint32_t nowMs) {
  if (part.total < 1 || part.total > kMaxParts) return false;
  if (part.number < 1 || part.number > part.total) return false;
  if (part.payload.size() > kMaxPayloadChars) return false;
  // Drop parts that waited too long for their group to complete.
  std::erase_if(parts_, [&](const Held& h) { return nowMs - h.receivedMs > kPartTimeoutMs; });
  if (part.sequenceId != sequenceId_ || part.total != total_) {
    parts_.clear();
    sequenceId_ = part.sequenceId;
    total_ = part.total;
  }
  for (Held& h : parts_) {
    if (h.data.number == part.number) {
      h.data = std::move(part);
      h.receivedMs = nowMs;
      return true;
    }
  }
  parts_.push_back(Held{std::move(part), nowMs});
  return true;
}

const encaps_collector::Held* encaps_collector::Find(int32_t number) const {
  for (const Held& h : parts_)
    if (h.data.number == number) return &h;
  return nullptr;
}

bool encaps_collector::IsComplete() const {
  return total_ > 0 && parts_.size() == static_cast<size_t>(total_);
}

std::string encaps_collector::Payload() const {
  std::string out;
  if (!IsComplete()) return out;
  for (int32_t n = 1; n <= total_; ++n) out += Find(n)->data.payload;
  return out;
}

int32_t encaps_collector::FillBits() const {
  if (!IsComplete()) return 0;
  return Find(total_)->data.fillBits;
}

bool encaps_collector::TakePayload(std::string& payload, int32_t& fillBits) {
  if (!IsComplete()) return false;
  payload = Payload();
  fillBits = FillBits();
  Reset();
  return true;
}

void encaps_collector::Reset() {
  parts_.clear();
  sequenceId_ = -1;
  total_ = -1;
}

}  // namespace kovren
