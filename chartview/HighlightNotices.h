// The chart notices' states (KovNoticeStates) and the two danger highlight
// notices: which highlight categories of the look-ahead (anti-grounding)
// check and of the route check are switched off, as the notice texts over
// the chart tell it.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

// The notice conditions: which chart notices the main window shows (keys of
// NoticeManager). The highlight notices are written by
// UpdateHighlightNotices; the others by the main window's tick.
struct TKovNoticeStates {
  bool atOwnShip = false;  // the better chart's scale refers to own ship (else the view centre)
  bool noEnc = false;
  bool nonEcdisPresentation = false;
  bool betterEnc = false;
  uint32_t betterEncScale = 0;
  bool replayCopy = false;
  bool encNotUpToDate = false;
  bool chartInfoNotUpToDate = false;
  std::string notUpToDateText;
  std::string notUpToDateHint;
  bool nonEncData = false;
  bool notRealTime = false;
  bool overlap = false;
  bool highlightsOff = false;       // the look-ahead highlight notice (key 12)
  bool routeHighlightsOff = false;  // the route highlight notice (key 11)
  std::string highlightsOffHint;
  std::string routeHighlightsOffHint;
  bool updateReviewOn = false;
  bool updateReviewCustom = false;
  bool relativeVectors = false;
  bool ecsMode = false;
  bool brightnessAbove = false;
  bool brightnessBelow = false;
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
