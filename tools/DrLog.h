// The dead-reckoning log: one text file a day, "\Log\DRyymmdd.txt" in the
// program folder, to which the calculator appends every estimated position
// (EP) set by the navigator, every start and end of dead reckoning, the
// lines of position shown at that moment and the GPS position at the end.
// Each entry ends with a check line: the CRC-32 of its position texts, so a
// changed entry can be told later. The file is 8-bit text (degree sign
// 0xB0) with CR LF line ends; entries are only ever appended.
//
// Threads: main thread (the writer reads the tick clock and the event-log
// library's binding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "shell/TickClock.h"

namespace kovren {

// Kinds of calculator entry.
enum DrLogKind : int {
  kDrLogMarkedEp = 1,     // "Manual positioned EP symbol"
  kDrLogSelectedEp = 2,   // "EP symbol selected DR start"
  kDrLogAutoDr = 3,       // "Auto DR start from LOP's"
  kDrLogCancelled = 4,    // "DR cancelled"
};

// The start value of every entry's check value (both writers).
inline constexpr uint32_t kDrLogCheckStart = 0x4B4F5652;

// A LOP listed in an entry: its number 0..5, its anchor as taken and the
// texts of its value and age panels.
struct DrLogLop {
  int lop = 0;
  GeoPoint anchor;
  std::string value, age;
};

struct DrLogEntry {
  int kind = kDrLogMarkedEp;  // 1..4
  GeoPoint position;          // the EP, the fix or (kind 4) the DR position at the end
  float cogDeg = 0, sogKn = 0;
  LocalClock_typ clock;       // the tick clock at the time of writing
  std::vector<DrLogLop> lops; // the checked LOPs, in order (listed for kinds 1 and 3 only)
  GeoPoint gps;               // kind 4: the first valid position sensor's position
};

// "\Log\DR%02d%02d%02d.txt" of the clock's two-digit year, month and day
// (a program-folder name for util::ProgramPath).
std::string DrLogFileName(const LocalClock_typ& clock);

// The entry's lines with '\n' ends, its check line and the empty line
// after it.
std::string FormatDrLogEntry(const DrLogEntry& entry);

// The text the check value covers, and the check value itself (CRC-32
// steps from kDrLogCheckStart, no final inversion).
std::string DrLogCheckedText(const DrLogEntry& entry);
uint32_t DrLogCheckValue(const std::string& checked);

// The bearing list's entry "Estimated position (EP) added": the EP and the
// bearings it was made from (their observed ends, bearing and distance).
struct BearingEpLine {
  GeoPoint observed;
  float bearingDeg = 0;
  float distanceNm = 0;
};
struct BearingEpEntry {
  GeoPoint position;
  float cogDeg = 0, sogKn = 0;   // checked, not shown
  LocalClock_typ observed;       // the observation time
  std::vector<BearingEpLine> bearings;  // in list order; at most three are listed
};
// One bearing gives an EBL and a VRM line of the same point; two or three
// give an EBL line each.
std::string FormatBearingEpEntry(const BearingEpEntry& entry);
// Appends it as WriteDrLogEntry does, to the file of the tick clock's day.
bool WriteBearingEpEntry(const BearingEpEntry& entry, const LocalClock_typ& now);

// Appends the entry to the file of its clock's day in the program folder
// (the "Log" folder is made when missing), with CR LF line ends. A refused
// write goes to the event-log library as "file 001: " and the cause (when
// the library is loaded) and to the debug output; returns false then.
bool WriteDrLogEntry(const DrLogEntry& entry);

}  // namespace kovren
