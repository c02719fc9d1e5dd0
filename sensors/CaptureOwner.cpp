#include "sensors/CaptureOwner.h"

namespace kovren::iec450 {

namespace {
TCaptureOwner* owners[kCaptureOwnerKinds] = {};
std::function<bool()> terminatedQuery;
}  // namespace

void SetCaptureOwner(int32_t ownerKind, TCaptureOwner* owner) {
  if (ownerKind >= 0 && ownerKind < kCaptureOwnerKinds) owners[ownerKind] = owner;
}

TCaptureOwner* CaptureOwnerOf(int32_t ownerKind) {
  return ownerKind >= 0 && ownerKind < kCaptureOwnerKinds ? owners[ownerKind] : nullptr;
}

void SetApplicationTerminatedQuery(std::function<bool()> query) { terminatedQuery = std::move(query); }

bool ApplicationTerminated() { return terminatedQuery && terminatedQuery(); }

}  // namespace kovren::iec450
