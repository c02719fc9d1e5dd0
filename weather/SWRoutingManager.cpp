#include "weather/SWRoutingManager.h"

#include <algorithm>
#include <utility>

#include "xmlbinding/SWRouting.h"
#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBContext.h"

namespace kovren {

SWRoutingManager* SWRoutingMgr = nullptr;

namespace {
// The optimizer's calculation status keyword of a finished calculation.
constexpr int32_t kCompletedWithSuccess = 3;
}  // namespace

SWRoutingManager::SWRoutingManager() = default;
SWRoutingManager::~SWRoutingManager() = default;

int SWRoutingManager::Index(int slot) const {
  if (slot == 0) slot = current_;
  return slot == 1 || slot == 2 ? slot - 1 : -1;
}

bool SWRoutingManager::HasRoute(int slot) const {
  const int i = Index(slot);
  return i >= 0 && slots_[static_cast<size_t>(i)] != nullptr;
}

const SWRouting::Response* SWRoutingManager::Result(int slot) const {
  const int i = Index(slot);
  return i >= 0 ? slots_[static_cast<size_t>(i)].get() : nullptr;
}

bool SWRoutingManager::LoadResponse(const std::string& fileName, int slot) {
  const int i = Index(slot);
  if (i < 0) {
    lastError_ = "No such route slot: " + std::to_string(slot);
    return false;
  }
  auto& target = slots_[static_cast<size_t>(i)];
  target.reset();
  lastError_.clear();
  if (fileName.empty()) return true;
  std::string text;
  if (!LoadTextFileAnyEncoding(fileName, text)) {
    lastError_ = "Cannot read " + fileName;
    return false;
  }
  xmlBStringContext context;
  context.AppendInput(text);
  std::unique_ptr<SWRouting::Response> response = SWRouting::SWRoutingAcceptor_::Instance().AcceptResponse(context);
  if (!response) {
    lastError_ = "Not an optimizer response: " + context.message.substr(0, context.message.find('\n'));
    return false;
  }
  if (response->status != kCompletedWithSuccess || !response->evaluatedRoute) {
    lastError_ = response->errorMessage && !response->errorMessage->empty() ? *response->errorMessage
                                                                            : "The optimizer returned no route";
    return false;
  }
  target = std::move(response);
  return true;
}

void SWRoutingManager::SelectSlot(int slot) {
  if (slot == 1 || slot == 2) current_ = slot;
}

void SWRoutingManager::SwapSlots() { std::swap(slots_[0], slots_[1]); }

void SWRoutingManager::SetWindLimit(double knots) {
  if (!(knots >= 0)) knots = 0;
  windLimitSet_ = knots;
  windLimit_ = knots > 0 ? knots - 0.01 : 0;
}

void SWRoutingManager::SetWaveLimit(double metres) {
  if (!(metres >= 0)) metres = 0;
  waveLimitSet_ = metres;
  waveLimit_ = metres > 0 ? metres - 0.01 : 0;
}

void SWRoutingManager::SetRelativeDirectionMode(int mode) { relativeMode_ = std::clamp(mode, 0, 2); }

}  // namespace kovren
