// A target as one sentence, decoded AIS message or replayed record reports
// it: what the target table's update takes in one value. The handler that
// read it builds it and hands it on with ReportTarget
// (sensors/TargetSentenceHooks.h); nothing of it is kept between two
// reports.
//
// Threads: main thread only (the sentence input).
#pragma once

#include <cstdint>

#include "sensors/TargetSentenceHooks.h"
#include "targets/table/TargetTable.h"

namespace kovren {

// Where an AIS message came from.
inline constexpr int kAisFromVdm = 1;  // another station's message
inline constexpr int kAisFromVdo = 2;  // the own station's message

// Source kinds of a report.
inline constexpr int kReportRadar = 0;        // TTM, TTD, replayed radar targets
inline constexpr int kReportAisPosition = 4;  // AIS messages 1-3, 18, 9; replayed AIS targets
inline constexpr int kReportAisStatic = 5;    // AIS messages 5 and 24
inline constexpr int kReportAisOther = 7;     // AIS messages 21 and 8 (stations)
inline constexpr int kReportPosition = 8;     // a target given by position

// A float of 1023 or more is "not available".
struct TargetReport {
  int kind = kReportRadar;
  int32_t number = 0;     // the key: target number (offset included) or MMSI
  float distance = 0;     // NM
  float bearing = 0;      // degrees
  float speed = 0;        // knots
  float course = 0;       // degrees
  float cpa = 0;          // NM
  float tcpa = 0;         // minutes
  char bearingRef = 'T';  // 'T' true, 'R' relative
  char courseRef = 'T';   // 'T' true, 'R' relative
  char status = 'T';      // 'T', 'Q', 'L' (lost), 'E'
  char name[33] = {};     // 32 characters and NUL

  // The attributes of the radar sentence (TTM or TTD).
  uint8_t fromTtd = 0;            // the target came from a TTD record
  uint8_t referenceTarget = 0;
  char acquisition = 'N';         // 'A', 'M', 'R'; 'N' none
  uint8_t stabilisedWater = 0;    // TTD stabilisation through the water
  uint8_t operationMode = 0;      // TTD operation mode
  int32_t statusClass = 0;        // 1 for TTD status 6, 2 for status 7, else 0
  uint8_t acquiringWithHeading = 0;  // TTD status 1 with a heading

  // The decoded AIS message (AIS kinds); a TTD record's heading goes in
  // aisDynamic.headingRaw and its correlation number in aisDynamic.channel.
  AisDynamicBlock aisDynamic;
  AisStaticBlock aisStatic;

  // Kind kReportPosition: degrees, east and north positive.
  double lonDeg = 0;
  double latDeg = 0;
};

}  // namespace kovren
