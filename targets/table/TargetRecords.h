// The records the target input keeps beside the target table: the own
// ship's AIS data, the last meteorological station record, the radar input
// state of the two radars and the slot of the last update.
//
// Threads: main thread only (the sentence input and the 1 s tick); no locks.
#pragma once

#include <cstdint>

#include "targets/table/TargetTable.h"

namespace kovren {

// The own ship's AIS data taken from VDO messages.
struct OwnAisReport_typ {
  AisDynamicBlock aisDynamic;
  AisStaticBlock aisStatic;
  char name[21] = {};
};
extern OwnAisReport_typ OwnAisReport;

// The raw field values of a meteorological and hydrological station's
// message 8 (DAC 1, FI 11 or FI 31); 16-bit fields little-endian. Byte 48
// is the channel byte of the message, plus 20 for FI 31.
inline constexpr int kAisMeteoRecordSize = 50;
struct AisMeteoRecord_typ {
  uint8_t bytes[kAisMeteoRecordSize] = {};
};
extern AisMeteoRecord_typ AisMeteoRecord;

// The state a radar's own-ship data (OSD) and target sentences leave, per
// radar (index 0 radar 1, 1 radar 2). The life values are set by the
// sentences and counted down by the 1 s tick: above 0 means the radar sent
// that sentence within the last 5 (OSD) or 10 (TTD, TTM) seconds.
struct RadarInputState_typ {
  float heading = 0;          // degrees
  uint8_t headingValid = 0;   // 1 when the heading status was 'A'
  float course = 0;           // degrees
  char courseRef = 'N';       // 'B', 'M', 'W', 'R', 'P'; 'N' none
  float speed = 0;            // knots
  char speedRef = 'N';        // 'B', 'M', 'W', 'R', 'P'; 'N' none
  float set = 0;              // degrees
  float drift = 0;            // knots
  uint8_t setDriftValid = 0;  // 1 when both set and drift were given
  int32_t osdLife = 0;
  int32_t ttdLife = 0;
  int32_t ttmLife = 0;
};
inline constexpr int kRadarCount = 2;
extern RadarInputState_typ RadarInputState[kRadarCount];

// The 1 s tick's step: every life value above 0 loses one; an OSD life that
// reaches 0 clears the heading and set-and-drift validity and sets both
// references to 'N'.
void CountDownRadarInputLives();

// The slot of the last target table update, -1 during a search and when
// nothing was updated.
extern int32_t LastUpdatedSlot;

// Puts all records of this file back to their start state.
void ResetTargetRecords();

}  // namespace kovren
