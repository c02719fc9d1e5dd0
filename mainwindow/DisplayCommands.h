// The computations behind the main window's presentation commands: the
// brilliance slider over its table of steps, the chart rotation of an
// orientation mode, the scale panel's caption, look and hint, and the
// codes of the view commands that the operator panel and the keyboard
// send. Pure functions; the window's handlers (TForm1DisplayCommands.cpp,
// TForm1ScaleStatus.cpp) apply them to the controls and the views.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kovren {

// The slider's 11 positions and the display brilliance each stands for.
inline constexpr int kBrillianceStepCount = 11;
inline constexpr std::array<int, kBrillianceStepCount> kBrillianceSteps = {7,  10,  15,  25,  40, 59,
                                                                          82, 115, 149, 196, 255};

// The slider position for a stored brilliance: the first position i with
// i = 10 or stored <= step[i + 1] (a stored 40 sits on position 3).
int BrilliancePosition(int stored);

// The operator moved the slider to `position` (0..10; others are clamped)
// while `stored` is the scheme's brilliance: in range when step[position]
// <= stored <= the position's upper bound (step[position + 1]; 255 at the
// last position, where no step follows), and the stored level is kept;
// otherwise the level becomes step[position].
struct BrillianceChoice {
  bool inRange = false;
  int level = 0;
};
BrillianceChoice BrillianceAtPosition(int position, int stored);

// The chart rotation in degrees for an orientation mode (0 north up, 1
// and 2 head up, 3 and 4 the radar-relative modes, which follow the
// letter of the relative-motion orientation: 'N' north up, 'C' the
// course-up reference course, any other the heading). `heading` is the
// own heading, or the course over ground when no heading is available.
double OrientationRotation(int mode, char relativeOrientation, double heading, double referenceCourse);

// The scale panel's caption: "1:%dM" of whole millions above 999999, else
// "1:%d".
std::string ScaleCaption(int64_t scale);

// How the scale panels look.
enum class ScalePanelColours { Plain, Hover, Overscale, Compilation };
struct ScaleStatusLook {
  bool raised = false;  // the button look that offers the compilation scale
  ScalePanelColours colours = ScalePanelColours::Plain;
  bool overscaled = false;  // the chart on screen is overscaled
  std::string hint;
  std::string caption;
};

// The inputs of one scale status update.
struct ScaleStatusInput {
  bool hover = false;      // the mouse rests on a scale panel
  bool atOwnShip = false;  // Auto: the reference is the own ship, else the view centre
  int64_t compilation = 0; // best chart's compilation scale at the reference (band scale when none)
  int64_t displayed = 0;   // the displayed scale
  int comparison = -1;     // -1 no comparison, 0 at compilation scale, 1 overscaled
  bool chartShown = true;  // some chart of the legend is on screen
};
ScaleStatusLook ComputeScaleStatus(const ScaleStatusInput& in);

// The view command codes of the operator panel and the keyboard.
enum class ViewCommand {
  None,
  GlobalScale,      // 0: level 19, band 0
  Band,             // 1..8: the band buttons Global .. Plan
  Legend,           // 9
  Preset,           // 10..13: base, user 1..3
  Escape,           // 14
  PositionDialog,   // 15
  NextToolPage,     // 16
  VideoSource0,     // 17: the display's first video source
  NextColourScheme, // 18
  WaypointDialog,   // 19
  KeyZ,             // 20
};
struct ViewCommandEntry {
  ViewCommand command = ViewCommand::None;
  int argument = 0;  // the band 0..7 or the preset button 0..3
};
ViewCommandEntry ViewCommandFor(int code);

}  // namespace kovren
