// Merging the last received target report into the target table: radar
// targets from TTM and TTD, AIS stations from decoded AIS messages, and
// targets given by position. The report's slot is found by its key (target
// number or MMSI) or a free slot is taken; the record is initialised (with
// the AIS ship database's static data for an MMSI), its position, range and
// bearing computed, SART, MOB and EPIRB transmitters named, the AIS vessel
// watch raised or cleared, new static data written back to the AIS ship
// database, and the target connector and target window told.
//
// Inputs, filled by the caller before the call: ReceivedTarget and
// ReceivedTargetFlags (the key is ReceivedTarget.number), AisReport, and
// for kind 8 ReceivedTargetPosition (sensors/TargetRecords.h).
//
// Threads: main thread only.
#pragma once

namespace kovren {

// Source kinds of a report.
inline constexpr int kReportRadar = 0;        // TTM, TTD, replayed radar targets
inline constexpr int kReportAisPosition = 4;  // AIS messages 1-3, 18, 9; replayed AIS targets
inline constexpr int kReportAisStatic = 5;    // AIS messages 5 and 24
inline constexpr int kReportAisOther = 7;     // AIS messages 21 and 8 (stations)
inline constexpr int kReportPosition = 8;     // a target given by position

// Returns 2 when a record was stored or updated, 0 otherwise (always 0 for
// kind 5). Nothing is stored before the main window's first 100 ms tick, for
// an AIS report from the own MMSI or from MMSI 0, when the table is full,
// or for a far AIS target that would need a slot above 500.
int UpdateTargetTable(int kind);

}  // namespace kovren
