#include "routes/forms/UserObjectWalk.h"

#include "platform/vcl/Legibility.h"

namespace kovren {

UserObjectPickState PickState;
uint32_t SelectedLineId = 0;
uint32_t PreviewRouteId = 0;
int32_t ObjectPickType = 0;
int32_t ObjectPickState = 0;
bool RouteLoadPending = false;
UserObjectFilters DrawFilters;
UserObjectDrawingOptions_typ UserObjectDrawingOptions;
UserObjectColours_typ UserObjectColours;

namespace {

constexpr vcl::TColor Rgb(int r, int g, int b) { return static_cast<vcl::TColor>(r | (g << 8) | (b << 16)); }

// The start-up colour table: entry and colour.
struct StartColour {
  int index;
  vcl::TColor colour;
};
constexpr StartColour kStartColours[] = {
    {1, Rgb(255, 0, 0)},   {2, Rgb(0, 0, 255)},   {3, Rgb(0, 192, 0)}, {4, Rgb(255, 240, 0)},
    {5, Rgb(255, 0, 255)}, {6, Rgb(0, 0, 0)},     {10, Rgb(255, 0, 0)}, {12, Rgb(255, 240, 0)},
};

const bool kColoursSet = (ResetUserObjectColours(), true);

}  // namespace

WalkCode DecodeWalkCode(int code) {
  WalkCode c;
  if (code > kWalkSelect) {
    c.select = true;
    code -= kWalkSelect;
  }
  if (code > kWalkDelete) {
    c.erase = true;
    code -= kWalkDelete;
  }
  if (code > kWalkPick) {
    c.pick = true;
    code -= kWalkPick;
  }
  if (code > kWalkShow) {
    c.show = true;
    code -= kWalkShow;
  }
  c.type = code;
  return c;
}

void ResetPickState() {
  const bool suspended = PickState.trackPickSuspended;
  PickState = UserObjectPickState{};
  PickState.trackPickSuspended = suspended;
}

void ResetUserObjectColours() {
  UserObjectColours_typ c;
  for (const StartColour& s : kStartColours) c.table[s.index] = s.colour;
  c.ownTrack = Rgb(255, 0, 0);
  c.secondTrack = Rgb(0, 128, 0);
  c.route = Rgb(255, 0, 0);
  c.highlight = Rgb(255, 128, 0);
  c.label = Rgb(0, 0, 0);
  c.route1Label = Rgb(255, 0, 0);
  c.route1Current = Rgb(255, 0, 255);
  c.route2Label = Rgb(0, 0, 255);
  c.route2Current = Rgb(0, 128, 255);
  c.hatchBackground = Rgb(255, 255, 255);
  c.standardRed = Rgb(255, 0, 0);
  UserObjectColours = c;
}

}  // namespace kovren
