// The autopilot and track control state that the main window keeps: what
// the autopilot last reported (its mode letter, set course and rate of
// turn, rudder orders), what the main window shows of it (the mode panel's
// text and colours, the enabled state of the Track and Heading buttons),
// the countdowns of those two buttons, and the counters the sentence output
// reads for track control.
//
// Threads: main thread, like the other shell tables. The output thread
// reads a copy taken on the main thread (sensors/PeriodicOutput.h).
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

struct AutopilotState_typ {
  // The autopilot's last mode letter: 'T' track, 'H' manual, 'C' heading,
  // 'D' course or no-drift, other letters per autopilot type; 'X' not an
  // IEC 62065 edition 2 autopilot, 'V' not ready, '-' offline (set by the
  // 1 s tick when the autopilot's supervision runs out).
  char state = '-';
  // Colours of the mode panel: 0 normal, 1 track, 2 error.
  int32_t modeColourState = 0;
  // Text of the mode panel (pnApMode).
  std::string panelText = "Offline";
  // Enabled state of the Track button (btnApTrack) and the Heading button
  // (btnApHdg).
  bool trackButtonEnabled = false;
  bool headingButtonEnabled = false;

  // Set course (degrees) and set rate of turn (degrees per minute), each
  // with the copy kept while the autopilot window is hidden. The kept
  // course is -1 until the autopilot reports one or the operator sets one,
  // so that the autopilot window never commands a course nobody chose.
  float setCourse = 0;
  float setCourseHidden = -1;
  float setRateOfTurn = 0;
  float setRateOfTurnHidden = 0;
  // The two rudder order values of the autopilot's rudder sentence.
  float rudderOrder1 = 0;
  float rudderOrder2 = 0;
  // A second heading value kept by the autopilot input, sent to the
  // conning display.
  float secondHeading = 0;
  // NP5500 track stage: 1 set by route monitoring when track control
  // starts, 2 once the NP5500 confirms track mode.
  int32_t np5500TrackStage = 0;

  // Seconds, counted down by the 1 s tick: 30 after the Track button
  // succeeded (0 after Heading), 20 after the Heading button (0 after
  // Track).
  int32_t trackEngageCountdown = 0;
  int32_t headingEngageCountdown = 0;
  // Alert delay counts of the 1 s tick: the first is 5 after the operator
  // pressed Heading and counts down to -1; while it is not negative, leaving
  // track mode raises no alert. The second is started at 3 by an NP5500
  // leaving track mode.
  int32_t firstAlertDelay = -1;
  int32_t secondAlertDelay = -1;

  // Track control counters of the Emri autopilot: the track counter (above
  // 0 while track control is requested) and the request counter; the
  // reference letter it reported; the last control request letter given
  // to it ('T' track, 'C' heading).
  int32_t trackCounter = 0;
  int32_t requestCounter = 0;
  char referenceLetter = ' ';
  char lastControlRequest = ' ';
  // Sensor faults counted by the 1 s tick while in track mode; the NP2025
  // position sentence stops from the second one.
  int32_t trackModeSensorFaults = 0;
};

extern AutopilotState_typ Autopilot;

}  // namespace kovren
