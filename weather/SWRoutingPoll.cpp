#include "weather/SWRoutingPoll.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "weather/SWRoutingManager.h"

namespace kovren {

namespace fs = std::filesystem;

namespace {

bool PlIsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool PlRemove(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !ec && !fs::exists(path, ec);
}

bool PlMove(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Another file system: copy, then remove the original.
  ec.clear();
  if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) || ec) return false;
  return PlRemove(from);
}

// A refused pair is not kept: its files leave "Routing", so no route can
// find a result that was never imported.
void PlDropFailed(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) PlRemove(p);
}

std::vector<std::string> PlFinishedRequests(const std::string& exchange) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(exchange, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prc") == 0) names.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

RoutingPollOutcome PollRoutingExchange(SWRoutingManager& manager, const RoutingPollFolders& folders, int lane,
                                       int speed, int turn, RoutingPollState& state, const RoutingPollHooks& hooks) {
  std::error_code ec;
  if (folders.exchange.empty() || !fs::is_directory(folders.exchange, ec)) return RoutingPollOutcome::Idle;
  if (!hooks.messagePanelVisible || hooks.messagePanelVisible()) return RoutingPollOutcome::Idle;
  auto fail = [&](const std::string& line1) {
    if (hooks.notice) hooks.notice(line1);
    return RoutingPollOutcome::Failed;
  };
  RoutingPollOutcome outcome = RoutingPollOutcome::Idle;
  try {
    fs::create_directories(folders.routing, ec);
    for (const std::string& base : PlFinishedRequests(folders.exchange)) {
      const std::string request = folders.exchange + base + ".prc";
      const std::string response = folders.exchange + base + ".rsp";
      if (!PlIsFile(response)) continue;  // not answered yet
      const std::string request2 = folders.routing + base + ".prc";
      const std::string response2 = folders.routing + base + ".rsp";
      const std::string routeFile = folders.routing + base + ".lst";
      if (PlIsFile(request2) && !PlRemove(request2)) {
        outcome = fail("Error when removing old request file.");
        break;
      }
      if (PlIsFile(response2) && !PlRemove(response2)) {
        outcome = fail("Error when removing old response file.");
        break;
      }
      if (!PlMove(request, request2)) {
        outcome = fail("Error when moving request file from vorodo.");
        break;
      }
      if (!PlMove(response, response2)) {
        outcome = fail("Error when moving response file from vorodo.");
        break;
      }
      if (routeFile.size() >= kRouteImportPathSize) {
        PlDropFailed({request2, response2});
        outcome = fail("The route file's path is longer than the route library takes: " + routeFile);
        break;
      }
      if (!manager.ConvertResponse(response2, lane, speed, turn)) {
        PlDropFailed({request2, response2});
        outcome = fail(manager.GetLastError());
        break;
      }
      if (!PlIsFile(routeFile)) {
        PlDropFailed({request2, response2});
        outcome = fail("Could not find the generated LST file");
        break;
      }
      state.receivedRouteName.clear();
      state.importingRoute = true;
      const bool imported = hooks.importRoute && hooks.importRoute(routeFile);
      state.importingRoute = false;
      if (!imported) {
        PlDropFailed({request2, response2, routeFile});
        outcome = fail("Failed to import the generated LST file");
        break;
      }
      PlRemove(routeFile);
      if (!state.receivedRouteName.empty()) {
        if (hooks.offer) hooks.offer();
        outcome = RoutingPollOutcome::Offered;
        break;
      }
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<weather routing poll> ") + e.what());
  }
  state.importingRoute = false;
  return outcome;
}

}  // namespace kovren
