// The main window. Its members are spread over several files by concern;
// this header declares what exists so far.
//
// TForm1OwnShip.cpp: the own-ship position, course and speed taken every
// 100 ms from the three position source records (0 = position sensor 1,
// 1 = position sensor 2, 2 = dead reckoning) into the own-ship state.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"

namespace kovren {

// The record indexes a 100 ms tick chooses for position and for course and
// speed (-1 none), and which sensor record seeds dead reckoning (-1 none).
struct OwnShipSourceChoice {
  int positionPrimary = -1;
  int positionSecondary = -1;
  int seedFrom = -1;
  int courseSpeedPrimary = -1;
  int courseSpeedSecondary = -1;
};

class TForm1 {
 public:
  // Seeds the dead-reckoning record with `point` (normalised) from sensor
  // record `seededFrom` (0 or 1; -1 for a position set by hand): marks it
  // unchanged when the point equals its stored copy, takes the heading as
  // its course while the heading is fresh (mark 'D', else own COG and 'X')
  // and the speed through water while fresh (mark 'D', else own SOG, 'X').
  void SetOwnPosition(GeoPoint point, int seededFrom);

  // Copies the chosen primary and secondary records' positions into the
  // own-ship state. Index 0..2 or -1 (none: the primary clears position,
  // fix quality, talker and mode; the secondary clears its position); any
  // other value leaves that side unchanged.
  void SelectPositionSources(int primary, int secondary);

  // Copies the chosen records' COG (taken below 360) and SOG (taken below
  // 102.3 kn) into the own-ship state, with the same index rule; a COG
  // outside 0..360 is then set to 0; the reference course is the heading
  // while the heading is fresh, else own COG.
  void SelectCourseSpeedSources(int primary, int secondary);

  // The 100 ms tick's choice of sources from the position mode and the
  // supervision counters of the two position and the two COG/SOG sensors.
  static OwnShipSourceChoice ChooseOwnShipSources(int positionMode, int32_t position1,
                                                  int32_t position2, int32_t cogSog1,
                                                  int32_t cogSog2);

  // The tick's own-ship step: choose the sources, then in this order
  // SelectCourseSpeedSources, SetOwnPosition (in the sensor modes, from the
  // chosen sensor record) and SelectPositionSources; skipped while the own
  // latitude is 90 degrees or more. In replay the choice is fixed to
  // primary 0 and no secondary.
  void UpdateOwnShipSources();

  // The main window's copy of the primary source's position-unchanged flag.
  uint8_t positionUnchanged = 0;
};

}  // namespace kovren
