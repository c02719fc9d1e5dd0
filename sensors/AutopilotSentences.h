// The status sentences of the autopilot connected to the Trackcontrol entry
// (sensor entry 29), by autopilot type (`tc_ap_type`):
//
// | type | autopilot               | sentences (number)                         |
// | 0    | Anschutz NP2025         | $PANZS (99), $PANZR (96), $PADRT (98),     |
// | 2    | Anschutz NP5500         |   $IICTS (97)                              |
// | 1    | Emri SEM200/FAP-2000    | $PESSD (88)                                |
// | 3    | Simrad AP80             | $PRTNT (89)                                |
//
// They set the autopilot's mode (Autopilot.state, the mode panel's text and
// colours), enable or disable the Track and Heading buttons, feed the
// autopilot window (heading, set course, set rate of turn), keep the
// autopilot supervision (type 16, 20 s) and end track control when the
// autopilot leaves track mode. The sentence input recognises these numbers
// only on the Trackcontrol entry's channel.
//
// Threads: main thread (the sentence input's dispatch).
#pragma once

#include <cstdint>
#include <functional>

#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t HandlePessd(const SentenceContext& ctx);  // 88
uint32_t HandlePrtnt(const SentenceContext& ctx);  // 89
uint32_t HandlePanzr(const SentenceContext& ctx);  // 96
uint32_t HandleIicts(const SentenceContext& ctx);  // 97
uint32_t HandlePadrt(const SentenceContext& ctx);  // 98
uint32_t HandlePanzs(const SentenceContext& ctx);  // 99

// A heading sentence (HDT, THS) from the Trackcontrol entry: shown on the
// autopilot window's heading instrument while the window is visible.
void ShowAutopilotHeading(float heading);

// What the autopilot input does in the main window's controls, bound by the
// main window; each is optional (unset: the window is taken as hidden and
// the action is skipped).
struct AutopilotUiHooks {
  // The Heading button's handler as run by code (TForm1::btnApHdgClick).
  std::function<void()> headingButtonClick;
  // The autopilot window (TAPForm): visible?, show (true) or hide.
  std::function<bool()> windowVisible;
  std::function<void(bool show)> showWindow;
  // Its instruments: heading (iHdg), set course (iSetCourse), rate of turn
  // slider (iSlider1).
  std::function<void(float)> showHeading;
  std::function<void(float)> showSetCourse;
  std::function<void(int)> showRateOfTurn;
  // The operator holds the set-course knob / moves the rate slider.
  std::function<bool()> setCourseKnobHeld;
  std::function<bool()> rateSliderMoving;
  // The main window's wheel-over control (udWheelover), hundredths of a NM.
  std::function<int()> wheelOverControl;
  // Asks the main window to redraw soon (its redraw countdown = 2).
  std::function<void()> requestRedraw;
};
extern AutopilotUiHooks AutopilotUi;

}  // namespace kovren
