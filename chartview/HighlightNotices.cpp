#include "chartview/HighlightNotices.h"

#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"

namespace kovren {

TKovNoticeStates KovNoticeStates;

namespace {

constexpr int32_t kAreas = 0x1FFE;
constexpr int32_t kNavHazards = 0x10000;
constexpr int32_t kSafetyContour = 0x20000;

}  // namespace

bool LookAheadNotice(int32_t word, std::string* text) {
  if (word == -1) return false;
  std::string list;
  if (!(word & kNavHazards)) list = "Navigational hazards";
  const int32_t areas = word & kAreas;
  if (areas == 0)
    list += list.empty() ? "Special condition area" : ", special condition area";
  else if (areas != kAreas)
    list += list.empty() ? "Some special condition area" : ", some special condition area";
  if (text) *text = util::Format("%s higlights are Off.\nClick to select highlighting", list.c_str());
  return true;
}

bool RouteNotice(int32_t word, const RouteNoticeContext& c, std::string* text) {
  const bool shown = c.highlightSwitch ? (!c.routePanelVisible && word != -1)
                                       : (word != -1 && c.alarmDlgShowsRoute);
  if (!c.highlightSwitch && !c.routePanelVisible && !c.alarmDlgShowsRoute && !c.lanesShown) {
    if (text) *text = "All route highlights are Off. Click to turn on route lanes and select highlighting";
    return true;
  }
  if (!shown) return false;
  const bool contour = word & kSafetyContour, hazards = word & kNavHazards;
  const int32_t areas = word & kAreas;
  const bool none = areas == 0, all = areas == kAreas;
  std::string list;
  if (!contour) list = "crossing safety contour";
  if (!hazards) list += list.empty() ? "navigational hazards" : ", navigational hazards";
  if (!all) {
    const char* what = none ? "special condition area" : "some special condition area";
    if (!list.empty()) list += (contour || hazards) ? ", " : ",\n";
    list += what;
  }
  std::string t;
  if (contour && hazards && !none && !all)
    t = "Some route special condition area higlights are Off.\nClick to select highlighting";
  else if (contour || hazards || all)
    t = util::Format("Route %s higlights are Off.\nClick to select highlighting", list.c_str());
  else
    t = util::Format("Route %s higlights are Off. Click to select highlighting", list.c_str());
  if (text) *text = t;
  return true;
}

bool UpdateHighlightNotices(int32_t lookAheadWord, int32_t routeWord, const RouteNoticeContext& c) {
  const TKovNoticeStates before = KovNoticeStates;
  try {
    std::string text = KovNoticeStates.highlightsOffHint;
    KovNoticeStates.highlightsOff = LookAheadNotice(lookAheadWord, &text);
    KovNoticeStates.highlightsOffHint = text;
    text = KovNoticeStates.routeHighlightsOffHint;
    KovNoticeStates.routeHighlightsOff = RouteNotice(routeWord, c, &text);
    KovNoticeStates.routeHighlightsOffHint = text;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<UpdateRouteHighlightNotice> ") + e.what());
  }
  return !(before == KovNoticeStates);
}

}  // namespace kovren
