#include "mainwindow/DisplayCommands.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Text.h"

namespace kovren {

int BrilliancePosition(int stored) {
  for (int i = 0; i < kBrillianceStepCount - 1; ++i)
    if (stored <= kBrillianceSteps[static_cast<size_t>(i + 1)]) return i;
  return kBrillianceStepCount - 1;
}

BrillianceChoice BrillianceAtPosition(int position, int stored) {
  const int p = std::clamp(position, 0, kBrillianceStepCount - 1);
  const int low = kBrillianceSteps[static_cast<size_t>(p)];
  // The last position has no step above it: its range ends at the
  // brightest level.
  const int high = p + 1 < kBrillianceStepCount ? kBrillianceSteps[static_cast<size_t>(p + 1)] : 255;
  if (low <= stored && stored <= high) return {true, stored};
  return {false, low};
}

double OrientationRotation(int mode, char relativeOrientation, double heading, double referenceCourse) {
  switch (mode) {
    case 0: return 0;
    case 1:
    case 2: return heading;
    case 3:
    case 4:
      if (relativeOrientation == 'N') return 0;
      if (relativeOrientation == 'C') return referenceCourse;
      return heading;
    default: return 0;
  }
}

std::string ScaleCaption(int64_t scale) {
  if (scale > 999999) return util::Format("1:%lldM", static_cast<long long>(scale / 1000000));
  return util::Format("1:%lld", static_cast<long long>(scale));
}

ScaleStatusLook ComputeScaleStatus(const ScaleStatusInput& in) {
  ScaleStatusLook look;
  const char* place = in.atOwnShip ? "at own ship" : "at centre";
  const int64_t C = in.compilation, D = in.displayed;
  if (in.hover && C != D) {
    // The panel becomes a button whose hint offers the compilation scale.
    look.raised = true;
    look.colours = ScalePanelColours::Hover;
    if (C == 0) {
      look.hint.clear();
    } else if (D != 0 && D < C) {
      const double x = static_cast<double>(C) / static_cast<double>(D);
      look.hint = util::Format(x >= 1.1 ? "Overscale x%.1f %s. Click to set to compilation scale 1:%lld"
                                        : "Overscale x%.2f %s. Click to set to compilation scale 1:%lld",
                               x, place, static_cast<long long>(C));
    } else {
      look.hint = util::Format("Click to set to compilation scale %s 1:%lld", place, static_cast<long long>(C));
    }
    // The button shows the scale it offers.
    look.caption = ScaleCaption(C);
    return look;
  }
  const bool over = in.comparison == 1;
  look.overscaled = over;
  if (over)
    look.colours = ScalePanelColours::Overscale;
  else if (in.chartShown && in.comparison == 0)
    look.colours = ScalePanelColours::Compilation;
  if (in.hover) {
    const std::string text = in.chartShown ? util::Format("Chart in compilation scale %s", place)
                                           : util::Format("No chart %s", place);
    look.hint = over ? text + ". Overscaled chart on screen" : text;
  }
  look.caption = ScaleCaption(D);
  return look;
}

ViewCommandEntry ViewCommandFor(int code) {
  if (code == 0) return {ViewCommand::GlobalScale, 0};
  if (code >= 1 && code <= 8) return {ViewCommand::Band, code - 1};
  if (code == 9) return {ViewCommand::Legend, 0};
  if (code >= 10 && code <= 13) return {ViewCommand::Preset, code - 10};
  static constexpr ViewCommand kSingles[] = {ViewCommand::Escape,           ViewCommand::PositionDialog,
                                             ViewCommand::NextToolPage,     ViewCommand::VideoSource0,
                                             ViewCommand::NextColourScheme, ViewCommand::WaypointDialog,
                                             ViewCommand::KeyZ};
  if (code >= 14 && code <= 20) return {kSingles[code - 14], 0};
  return {};
}

}  // namespace kovren
