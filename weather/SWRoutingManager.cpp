#include "weather/SWRoutingManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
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

bool MgrExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string MgrCompanion(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path) +
         ".prc";
}
}  // namespace

SWRoutingManager::SWRoutingManager() = default;
SWRoutingManager::~SWRoutingManager() = default;

int SWRoutingManager::Index(int slot) const {
  if (slot == 0) slot = current_;
  return slot == 1 || slot == 2 ? slot - 1 : -1;
}

SWRoutingManager::Slot* SWRoutingManager::SlotOf(int slot) {
  const int i = Index(slot);
  return i >= 0 ? &slots_[static_cast<size_t>(i)] : nullptr;
}

const SWRoutingManager::Slot* SWRoutingManager::SlotOf(int slot) const {
  const int i = Index(slot);
  return i >= 0 ? &slots_[static_cast<size_t>(i)] : nullptr;
}

bool SWRoutingManager::HasRoute(int slot) const {
  // Slots 1 and 2 by their numbers; any other number asks about the
  // current slot.
  const Slot* s = SlotOf(slot == 1 || slot == 2 ? slot : 0);
  return s && s->response && !s->params.empty();
}

const SWRouting::Response* SWRoutingManager::Result(int slot) const {
  const Slot* s = SlotOf(slot);
  return s && !s->params.empty() ? s->response.get() : nullptr;
}

const SWRouting::Request* SWRoutingManager::RequestOf(int slot) const {
  const Slot* s = SlotOf(slot);
  return s && !s->params.empty() ? s->request.get() : nullptr;
}

const std::vector<TWParam>* SWRoutingManager::CurrentWeatherParams() const {
  const Slot* s = SlotOf(0);
  return s && !s->params.empty() ? &s->params : nullptr;
}

std::string SWRoutingManager::CurrentRouteName() const {
  const Slot* s = SlotOf(0);
  if (!s || !s->response || !s->response->evaluatedRoute) return {};
  const auto& id = s->response->evaluatedRoute->RouteId;
  return id ? *id : std::string("Unnamed");
}

const std::vector<TWRoutePoint>* SWRoutingManager::RoutePoints(int slot) const {
  const Slot* s = SlotOf(slot);
  return s ? &s->points : nullptr;
}

// Loads a response and its request into a slot; the weather parameters and
// the colouring follow. Whatever was read before a failure stays in the
// slot, but without weather parameters it holds no route.
bool SWRoutingManager::LoadResponse(const std::string& fileName, int slot) {
  // Slot 1 by its number; any other number is slot 2.
  slot = slot == 1 ? 1 : 2;
  Slot* s = SlotOf(slot);
  *s = Slot{};
  if (fileName.empty()) return true;
  try {
    if (!MgrExists(fileName)) {
      lastError_ = "Could not find file " + fileName;
      return false;
    }
    std::string text;
    if (!LoadTextFileAnyEncoding(fileName, text)) {
      lastError_ = "Error while loading file " + fileName;
      return false;
    }
    const auto& acceptor = SWRouting::SWRoutingAcceptor_::Instance();
    xmlBStringContext context;
    context.AppendInput(text);
    s->response = acceptor.AcceptResponse(context);
    if (!s->response) {
      lastError_ = "XML parser failed to accept response file. " + context.message;
      return false;
    }
    const std::string requestPath = MgrCompanion(fileName);
    if (!MgrExists(requestPath)) {
      lastError_ = "Could not find file " + requestPath;
      return false;
    }
    std::string requestText;
    if (!LoadTextFileAnyEncoding(requestPath, requestText)) {
      lastError_ = "Error while loading request file " + requestPath;
      return false;
    }
    xmlBStringContext requestContext;
    requestContext.AppendInput(requestText);
    s->request = acceptor.AcceptRequest(requestContext);
    if (!s->request) {
      lastError_ = "XML parser failed to accept request file. " + requestContext.message;
      return false;
    }
    if (s->response->status != kCompletedWithSuccess) {
      lastError_ = s->response->errorMessage ? *s->response->errorMessage : std::string();
      return false;
    }
    if (!BuildWeatherParams(slot)) {
      lastError_ = "No weather data found in response file " + fileName;
      return false;
    }
    if (!BuildRoutePoints(slot)) {
      lastError_ = "Could not set route coloring from response file.";
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

void SWRoutingManager::SelectSlot(int slot) {
  if (slot == 1 || slot == 2) current_ = slot;
}

void SWRoutingManager::SwapSlots() { std::swap(slots_[0], slots_[1]); }

void SWRoutingManager::SetWindLimit(double knots) {
  if (!(knots >= 0)) knots = 0;
  windLimitSet_ = knots;
  windLimit_ = knots > 0 ? knots - 0.01 : 0;
  BuildRoutePoints(1);
  BuildRoutePoints(2);
}

void SWRoutingManager::SetWaveLimit(double metres) {
  if (!(metres >= 0)) metres = 0;
  waveLimitSet_ = metres;
  waveLimit_ = metres > 0 ? metres - 0.01 : 0;
  BuildRoutePoints(1);
  BuildRoutePoints(2);
}

void SWRoutingManager::SetRelativeDirectionMode(int mode) { relativeMode_ = std::clamp(mode, 0, 2); }

}  // namespace kovren
