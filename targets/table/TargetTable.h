// The target table: one Arpa_typ record per radar (ARPA) target, AIS
// station, simulated target or seismic streamer, in a process-wide array
// of 2001 slots. Slots 0..1999 hold targets; every search for a target's
// slot, for a free slot and every pass over the targets covers 0..1999
// only. Slot 2000 holds the own ship's AIS data, which the target window
// shows as "Own ship AIS data".
//
// A slot is free while its `number` is -1. Radar target numbers lie in
// 1000..2999 (radar 1) and 3000..4999 (radar 2); an AIS target's number is
// its MMSI; a position target's number is its sentence number + 9000.
//
// Not-available values: 1023 for the float speed, course, TCPA and CPA;
// `headingRaw` 4095 for a slot without AIS report (radar targets) and 4094
// for an AIS report without heading.
//
// Threads: main thread only (sentence input, timers, target windows); no
// locks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/SharedTypes.h"

namespace kovren {

// The fields of the last AIS position report of a station, copied as one
// block from the AIS decoder.
struct AisDynamicBlock {
  int32_t mmsi = 0;
  // AIS navigational status 0..15, or 9 class B position report, 10 aid to
  // navigation, 11 meteorological and hydrographic station, 109 SAR aircraft.
  uint8_t shipType = 0;
  uint8_t spare1 = 0;
  // Position as the message carries it: 1/10000 minute (1/1000 minute for a
  // station's low-resolution position), sign-corrected, longitude first.
  int32_t aisLon = 0;
  int32_t aisLat = 0;
  GeoPoint aisPos;         // the same position, normalised
  uint16_t cogRaw = 0;     // 0.1 degree; 3600 and above not available
  uint16_t sogRaw = 0;     // 0.1 knot (a SAR aircraft's in knots); 1023 not available
  // 0.1 degree, 4094 AIS report without heading, 4095 no AIS report; a SAR
  // aircraft's altitude in metres.
  uint16_t headingRaw = 0;
  int8_t rot = 0;          // AIS rate of turn indicator, -128 not available; SAR: altitude sensor bit
  uint8_t utcSecond = 0;   // UTC second of the report's time stamp
  uint8_t posAccuracy = 0; // 1 high, 0 low
  // Vessels: the VHF channel letter; aids to navigation: status bits 0x01
  // virtual, 0x02 off position, 0x04 light unlit, 0x08 racon fault; a
  // station: 1; a radar target fed by TTD: its correlation number.
  uint8_t channel = 0;
  uint8_t repeatCount = 0; // AIS repeat indicator 0..3 (3 on a free slot)
  uint8_t spare2 = 0;
};

// The static and voyage data of a station. The first 78 bytes of this
// record (kAisStaticBlockSize) are the layout the AIS ship database stores;
// the offsets are fixed by static_asserts below.
struct AisStaticBlock {
  // MMSI of the static data; for a radar target the MMSI of the AIS target
  // a target label links to it.
  int32_t staticMmsi = 0;
  // IMO number (message 5); the part number of the last message 24 (1 part
  // A, 2 part B).
  int32_t imo = 0;
  char callSign[8] = {};
  char name[21] = {};
  // For class B the vendor id followed by " AiS class B".
  char destination[21] = {};
  uint8_t vesselType = 0;   // type of ship and cargo 0..99; an aid's type 0..31
  uint8_t etaMonth = 0, etaDay = 0, etaHour = 0, etaMinute = 0;
  uint8_t spare1 = 0;
  uint16_t dimBow = 0, dimStern = 0;  // metres
  uint8_t dimPort = 0, dimStarboard = 0;
  uint8_t draught = 0;      // 0.1 m; 255 none (class B)
  // EPFD type (message 5); 98 a station whose meteorological data were
  // stored, 99 a target whose MMSI was not in the AIS ship database.
  int8_t epfdType = 0;
  int32_t updateTime = 0;   // seconds since 1970 (the database copy)
  int16_t dte = 0;          // 1 = data terminal not ready
};

inline constexpr size_t kAisStaticBlockSize = 78;
static_assert(offsetof(AisStaticBlock, imo) == 4);
static_assert(offsetof(AisStaticBlock, callSign) == 8);
static_assert(offsetof(AisStaticBlock, name) == 16);
static_assert(offsetof(AisStaticBlock, destination) == 37);
static_assert(offsetof(AisStaticBlock, vesselType) == 58);
static_assert(offsetof(AisStaticBlock, etaMonth) == 59);
static_assert(offsetof(AisStaticBlock, dimBow) == 64);
static_assert(offsetof(AisStaticBlock, dimPort) == 68);
static_assert(offsetof(AisStaticBlock, draught) == 70);
static_assert(offsetof(AisStaticBlock, epfdType) == 71);
static_assert(offsetof(AisStaticBlock, updateTime) == 72);
static_assert(offsetof(AisStaticBlock, dte) == 76);
static_assert(sizeof(AisStaticBlock) >= kAisStaticBlockSize);

// Database status values kept in AisStaticBlock::epfdType.
inline constexpr int8_t kStationDataStored = 98;
inline constexpr int8_t kNotInShipDatabase = 99;

// Bits of Arpa_typ::radarFlags as the radar input writes them.
inline constexpr uint8_t kRadarFlagReference = 0x01;          // reference target
inline constexpr uint8_t kRadarFlagTestTarget = 0x02;         // TTD operation mode 1
inline constexpr uint8_t kRadarFlagSpeedThroughWater = 0x04;  // shown "STW:"
inline constexpr uint8_t kRadarFlagCourseThroughWater = 0x08; // shown "CTW:"
inline constexpr uint8_t kRadarFlagFedByTtd = 0x10;           // the last report was a TTD record
inline constexpr uint8_t kRadarFlagCpaAlarm = 0x20;           // TTD status 6 or 7
inline constexpr uint8_t kRadarFlagCpaAcknowledged = 0x40;    // TTD status 7
inline constexpr uint8_t kRadarFlagAcquiringWithHeading = 0x80;  // TTD status 1 with a heading

// Bits of Arpa_typ::associationFlags (kept by the target connector).
inline constexpr uint8_t kAssocRadar1Primary = 0x01;
inline constexpr uint8_t kAssocRadar1Secondary = 0x02;
inline constexpr uint8_t kAssocRadar2Primary = 0x04;
inline constexpr uint8_t kAssocRadar2Secondary = 0x08;
inline constexpr uint8_t kAssocAis = 0x10;

// Target kinds (Arpa_typ::kind).
inline constexpr uint8_t kTargetKindRadar = 0;
inline constexpr uint8_t kTargetKindSimulated = 3;
inline constexpr uint8_t kTargetKindAis = 4;
inline constexpr uint8_t kTargetKindAisStatic = 5;
inline constexpr uint8_t kTargetKindOwnAis = 6;
inline constexpr uint8_t kTargetKindAisOther = 7;  // aid to navigation, met/hydro station
inline constexpr uint8_t kTargetKindPosition = 8;

inline constexpr int kHistoryPoints = 120;

struct Arpa_typ {
  ScreenPoint histScreen[kHistoryPoints];  // screen point of each history point
  int16_t histCog10[kHistoryPoints] = {};  // 0.1 degree, 0 when not available
  int16_t histSog10[kHistoryPoints] = {};  // 0.1 knot, 0 when not available
  // Entries 0..119: time of each history point, seconds since 1970; entry
  // 120: the time a simulated target stood at its report position.
  int32_t histTime[kHistoryPoints + 1] = {};
  // Entries 0..119: past positions, oldest first; entry 120: the start
  // position of a simulated target.
  GeoPoint history[kHistoryPoints + 1];
  GeoPoint lastPos;     // position of the last report
  GeoPoint pos;         // current position
  int32_t screenX = 0;  // screen point of `pos` in the main view
  int32_t screenY = 0;
  int16_t histCount = 0;      // valid history points, 0..119
  int8_t histMinute = 0;      // minute of the last stored history point
  int32_t number = -1;        // target key; -1 free slot
  uint8_t colour = 0;         // 1 red .. 6 black; 3 for a slot the input takes
  uint8_t showTrack = 0;      // 1: the past track is drawn
  int32_t ageSeconds = 0;     // seconds since the last report; 61 marks a lost target
  uint8_t tracked = 0;        // 1: activated
  uint8_t manualActivation = 0;  // 1: `tracked` no longer follows the range
  uint8_t shipDbPending = 0;  // 1: the next static report goes to the AIS ship database
  float range = 0;            // NM from own ship
  float bearing = 0;          // degrees true from own ship, 0..360
  float sog = 1023;           // knots; 1023 not available
  float cog = 1023;           // degrees; 1023 not available
  float tcpa = 1023;          // minutes; 1023 or more not available
  float cpa = 1023;           // NM; 1023 or more not available
  char status = 0;            // 'T' tracked, 'Q' acquiring, 'L' lost, 'X' to be removed
  uint8_t kind = 0;           // see kTargetKind...
  int8_t alertState = 0;      // CPA alert state
  char text[32] = {};         // target name or free text, NUL-terminated (at most 31 characters)
  AisDynamicBlock aisDynamic;
  AisStaticBlock aisStatic;
  char acquisition = 'N';     // 'A' automatic, 'M' manual, 'R' reported, 'N' none
  uint8_t associationFlags = 0;
  uint8_t radarFlags = 0;     // see kRadarFlag...
};

inline constexpr int kTargetSlotCount = 2000;   // slots 0..1999 hold targets
inline constexpr int kOwnAisSlot = 2000;
inline constexpr int kTargetTableSize = 2001;

extern Arpa_typ TargetTable[kTargetTableSize];

// Counts changes of slot keys (a slot's `number`, kind or AIS MMSI) made
// outside the target input's own update: InitTargetTable and DropLostTarget
// count one. The target input keeps an index from key to slot and rebuilds
// it when this count moved; code that writes those fields directly calls
// NoteTargetTableChanged afterwards.
extern uint32_t TargetTableGeneration;
inline void NoteTargetTableChanged() { ++TargetTableGeneration; }

// The start-up state: every slot cleared, and slots 0..1999 free (number
// -1, mmsi 0, alert state 0, repeat indicator 3).
void InitTargetTable();

// Target `index` (0..1999) after the loss of its sensor was acknowledged:
// an unacknowledged CPA alert (alert state 1) becomes acknowledged (5);
// then a lost target (alert state 2, 3 or -2) leaves the table (number -1,
// alert state 0). True when the slot was freed; an index outside 0..1999
// changes nothing.
bool DropLostTarget(int index);
// DropLostTarget for every AIS target (kinds 4, 5 and 7) of slots
// 0..1999; returns how many slots were freed.
int DropLostAisTargets();

// Copies `text` into a target's 32-byte name field, cut to 31 characters so
// the terminating NUL always fits.
void SetTargetText(Arpa_typ& target, const char* text);

// Copies a NUL-terminated text into a fixed field of `size` bytes, cut to
// size - 1 characters, and clears the rest of the field.
void CopyFixedText(char* field, size_t size, const char* text);
template <size_t N>
void CopyFixedText(char (&field)[N], const char* text) {
  CopyFixedText(field, N, text);
}

}  // namespace kovren
