// Merging the last received target report into the target table: radar
// targets from TTM and TTD, AIS stations from decoded AIS messages, and
// targets given by position. The report's slot is found by its key (target
// number or MMSI) or a free slot is taken; the record is initialised (with
// the AIS ship database's static data for an MMSI), its position, range and
// bearing computed, SART, MOB and EPIRB transmitters named, the AIS vessel
// watch raised or cleared, new static data written back to the AIS ship
// database, and the target connector and target window told.
//
// The report (sensors/TargetReport.h) is all the update takes of the
// sentence or message; the key is its number.
//
// Threads: main thread only.
#pragma once

#include "sensors/TargetReport.h"

namespace kovren {

// Returns 2 when a record was stored or updated, 0 otherwise (always 0 for
// kind 5). Nothing is stored before the main window's first 100 ms tick, for
// an AIS report from the own MMSI or from MMSI 0, when the table is full,
// or for a far AIS target that would need a slot above 500.
int UpdateTargetTable(const TargetReport& report);

// Fills the sentence handlers' hooks to the target table
// (TargetSentenceLink.updateTargetTable) and to the AIS decoder
// (TargetSentenceLink.decodeAisMessage). The program calls it with its
// other hooks; a test of the sentence input does the same.
void InstallTargetReportHooks();

}  // namespace kovren
