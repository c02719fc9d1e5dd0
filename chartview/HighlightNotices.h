// The chart notices' states (KovNoticeStates) and the two danger highlight
// notices: which highlight categories of the look-ahead (anti-grounding)
// check and of the route check are switched off, as the notice texts over
// the chart tell it.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

// The display state of the chart notices (keys of the notice manager).
// The highlight notices are written by UpdateHighlightNotices; the others
// by the main window's tick.
struct TKovNoticeStates {
  bool scaleAtOwnShip = false;  // the scale notice says "At own ship" (else "At centre")
  bool shown1 = false, shown2 = false, shown3 = false;
  int32_t scale3 = 0;
  bool flag4 = false, shown5 = false, shown6 = false, shown10 = false;
  std::string notice6Text1, notice6Text2;
  bool shown7 = false, shown9 = false, shown8 = false;
  bool lookAheadShown = false;  // key 12
  bool routeShown = false;      // key 11
  std::string lookAheadText;
  std::string routeText;
  bool flag18 = false, flag19 = false, shown14 = false, shown15 = false, shown16 = false, shown17 = false;
  friend bool operator==(const TKovNoticeStates&, const TKovNoticeStates&) = default;
};
extern TKovNoticeStates KovNoticeStates;

// The look-ahead notice from the look-ahead word: hidden for -1.
bool LookAheadNotice(int32_t word, std::string* text);

// What the route notice depends on besides the route word.
struct RouteNoticeContext {
  bool highlightSwitch = true;      // the route-check highlight switch
  bool routePanelVisible = false;   // route monitoring's "Course deviation" panel
  bool alarmDlgShowsRoute = false;  // the anti-grounding dialog shows route 1 or 2 results
  bool lanesShown = false;          // the waypoint dialog's "Lane" box
};
bool RouteNotice(int32_t word, const RouteNoticeContext& c, std::string* text);

// Both notices into KovNoticeStates; true when any of their flags or texts
// changed (the chart is then redrawn).
bool UpdateHighlightNotices(int32_t lookAheadWord, int32_t routeWord, const RouteNoticeContext& c);

}  // namespace kovren
