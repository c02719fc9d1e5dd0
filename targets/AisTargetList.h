// The AIS target list's rows: which targets are listed (AIS targets, and
// radar targets that carry AIS data, whose display button is down and that
// are drawn), their display names, the four sort orders, the cell texts,
// and the in-place update that keeps rows and order while the operator
// reads a scrolled list.
//
// Entries are copies of the table's records; only `tableIndex` leads back
// to the live record, and a row is taken up again only while that slot
// still holds the same target.
//
// Threads: main thread only (reads TargetTable).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "targets/table/TargetTable.h"

namespace kovren {

struct AisListEntry {
  Arpa_typ target;      // the copy; its `text` holds the display name
  int tableIndex = -1;  // 0..1999
};

// What decides whether a target is listed.
struct AisListFilter {
  bool aisDown = true, arpa1Down = true, arpa2Down = true;
  std::function<bool(int slot)> drawn;  // unset: every target is drawn
};

enum AisListSort : int { kSortName = 0, kSortDistance = 1, kSortCpaDistance = 2, kSortCpaTime = 3 };

// The name a row shows: the target's name; else "(MMSI: %d)" for an AIS
// target or a radar target with an MMSI; else a radar target's number.
std::string AisListDisplayName(const Arpa_typ& t);

// Every listed target of slots 0..1999, in slot order (unsorted).
std::vector<AisListEntry> BuildAisListEntries(const AisListFilter& filter);

// Strict order of two entries for a sort mode.
bool AisListLess(const AisListEntry& a, const AisListEntry& b, int sortMode);

// The four cell texts of an entry: name, distance, CPA distance, CPA time.
std::array<std::string, 4> AisListCells(const AisListEntry& e);

// Updates the entries from the table without adding, removing or
// reordering rows: an AIS row takes the record carrying its MMSI (the
// highest slot when several do), a radar row its own slot while that slot
// still holds the same radar target number; a row whose target is gone
// shows as lost (distance -1, TCPA 0).
void UpdateAisListInPlace(std::vector<AisListEntry>& entries);

// True while the entry's slot still holds the target the row was made of
// (same number and kind): a click on the row may open it.
bool AisListEntryIsLive(const AisListEntry& e);

}  // namespace kovren
