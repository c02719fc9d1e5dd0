/*
 * Copies targets from TargetTable into list rows, then compares, formats and refreshes those
 * copies. EntryOf writes the display name into the copy's text, and AisListLess and AisListCells
 * rely on finding it there. Rows keep their values until UpdateAisListInPlace looks their targets
 * up again. Sorting itself is left to the caller, with AisListLess as the comparison.
 */
#include "targets/AisTargetList.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/util/Text.h"

namespace kovren {

namespace {

constexpr float kNotAvailable = 1023.0f;

bool Listable(const Arpa_typ& t, const AisListFilter& f) {
  if (t.number == -1) return false;
  if (t.kind == kTargetKindAis) return f.aisDown;
  // A radar target numbered 2999 follows arpa1Down, one numbered 3000 arpa2Down.
  if (t.kind == kTargetKindRadar && t.aisDynamic.headingRaw != 4095)
    return t.number < 3000 ? f.arpa1Down : f.arpa2Down;
  return false;
}

AisListEntry EntryOf(int slot) {
  AisListEntry e{TargetTable[slot], slot};
  SetTargetText(e.target, AisListDisplayName(TargetTable[slot]).c_str());
  return e;
}

std::string Upper(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The CPA sort groups: approaching (TCPA above 0) first, receding (below
// 0) next, TCPA exactly 0 last.
int CpaGroup(float tcpa) { return tcpa > 0 ? 0 : tcpa < 0 ? 1 : 2; }

}  // namespace

std::string AisListDisplayName(const Arpa_typ& t) {
  // The length is bounded because a name may fill the field without a terminating zero.
  const std::string name(t.text, strnlen(t.text, sizeof t.text));
  if (!name.empty()) return name;
  const int32_t mmsi = t.aisDynamic.mmsi;
  if (t.kind == kTargetKindAis || (t.kind == kTargetKindRadar && mmsi != 0))
    return util::Format("(MMSI: %d)", mmsi);
  if (t.kind == kTargetKindRadar) return util::Format("%d", t.number);
  return name;
}

std::vector<AisListEntry> BuildAisListEntries(const AisListFilter& filter) {
  std::vector<AisListEntry> out;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    if (!Listable(TargetTable[i], filter)) continue;
    if (filter.drawn && !filter.drawn(i)) continue;
    out.push_back(EntryOf(i));
  }
  return out;
}

bool AisListLess(const AisListEntry& a, const AisListEntry& b, int sortMode) {
  const Arpa_typ& x = a.target;
  const Arpa_typ& y = b.target;
  switch (sortMode) {
    case kSortName: {
      const bool xUnnamed = x.text[0] == '(', yUnnamed = y.text[0] == '(';
      if (xUnnamed != yUnnamed) return yUnnamed;
      if (xUnnamed) return false;
      return Upper(x.text) < Upper(y.text);
    }
    case kSortDistance: return x.range < y.range;
    case kSortCpaDistance: {
      const int gx = CpaGroup(x.tcpa), gy = CpaGroup(y.tcpa);
      if (gx != gy) return gx < gy;
      // In the last group no row is less than another. Lost rows, whose TCPA is set to 0, fall
      // into it and so go to the end.
      return gx != 2 && x.cpa < y.cpa;
    }
    case kSortCpaTime: {
      const int gx = CpaGroup(x.tcpa), gy = CpaGroup(y.tcpa);
      if (gx != gy) return gx < gy;
      if (gx == 0) return x.tcpa < y.tcpa;
      // Receding targets run from the most recent closest approach backwards, so TCPAs sort as 3,
      // 12, -5, -20, 0.
      if (gx == 1) return x.tcpa > y.tcpa;
      return false;
    }
    default: return false;
  }
}

std::array<std::string, 4> AisListCells(const AisListEntry& e) {
  const Arpa_typ& t = e.target;
  std::array<std::string, 4> cells;
  cells[0] = std::string(t.text, strnlen(t.text, sizeof t.text));
  cells[1] = t.range >= 0 ? util::Format("%.2f Nm", t.range) : "(lost)";
  // One unavailable value is enough to leave both CPA cells empty.
  if (t.tcpa != kNotAvailable && t.cpa != kNotAvailable) {
    cells[2] = util::Format("%.2f Nm", t.cpa);
    // TCPA is in minutes and changes to hours from 100 either way: 150 shows as "2.5 hr", -120 as
    // "-2.0 hr".
    cells[3] = std::fabs(t.tcpa) >= 100 ? util::Format("%.1f hr", t.tcpa / 60) : util::Format("%.1f min", t.tcpa);
  }
  return cells;
}

void UpdateAisListInPlace(std::vector<AisListEntry>& entries) {
  std::unordered_map<uint32_t, int> byMmsi;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    const Arpa_typ& t = TargetTable[i];
    // Later slots overwrite earlier ones, which is how the highest slot wins for a repeated MMSI.
    if (t.number != -1 && t.kind == kTargetKindAis) byMmsi[static_cast<uint32_t>(t.aisDynamic.mmsi)] = i;
  }
  for (AisListEntry& e : entries) {
    int slot = -1;
    if (e.target.kind == kTargetKindRadar) {
      // A radar row follows its own slot while it holds the same target.
      if (AisListEntryIsLive(e)) slot = e.tableIndex;
    } else if (auto it = byMmsi.find(static_cast<uint32_t>(e.target.aisDynamic.mmsi)); it != byMmsi.end()) {
      slot = it->second;
    }
    if (slot < 0) {
      // The kind, number, MMSI and slot stay in the row, so a later update can pick the target up
      // again if it returns.
      e.target.range = -1;
      e.target.tcpa = 0;
      continue;
    }
    // This also renews tableIndex, since an AIS target may now be in another slot.
    e = EntryOf(slot);
  }
}

bool AisListEntryIsLive(const AisListEntry& e) {
  if (e.tableIndex < 0 || e.tableIndex >= kTargetSlotCount) return false;
  const Arpa_typ& t = TargetTable[e.tableIndex];
  // The number is compared because a slot can be reused: if it held target 12 and now holds 15,
  // the row is no longer live.
  return t.number != -1 && t.number == e.target.number && t.kind == e.target.kind;
}

}  // namespace kovren
