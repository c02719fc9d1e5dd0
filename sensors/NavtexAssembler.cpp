#include "sensors/NavtexAssembler.h"

namespace kovren {

bool NavtexAssembler::IsNewMessage(int32_t id, int32_t total, uint32_t nowMs) const {
  if (total_ < 0 || id != id_ || total != total_) return true;
  return nowMs - lastMs_ > kTimeoutMs;
}

bool NavtexAssembler::Start(int32_t id, int32_t total, uint32_t nowMs) {
  Clear();
  if (total < 1 || total > kMaxParts) return false;
  id_ = id;
  total_ = total;
  lastMs_ = nowMs;
  return true;
}

bool NavtexAssembler::AddPart(int32_t id, int32_t total, int32_t number, std::string text,
                              uint32_t nowMs) {
  if (total_ < 0 || id != id_ || total != total_) return false;
  if (number < 1 || number > total_ || text.size() > kMaxPartChars) return false;
  parts_[number] = std::move(text);
  lastMs_ = nowMs;
  return true;
}

bool NavtexAssembler::IsComplete() const {
  return total_ > 0 && parts_.size() == static_cast<size_t>(total_);
}

std::string NavtexAssembler::JoinedText() const {
  std::string out;
  if (!IsComplete()) return out;
  for (const auto& [number, text] : parts_) out += text;
  return out;
}

void NavtexAssembler::Clear() {
  id_ = -1;
  total_ = -1;
  parts_.clear();
}

}  // namespace kovren
