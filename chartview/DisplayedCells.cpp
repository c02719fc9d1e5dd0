/*
 * Judges the legend rows of a frame and turns the result into notice conditions. GetDisplayedCells
 * lets JudgeInstalled settle the rows of S-63 databases against the installed cells and tests the
 * remaining rows for outdated information; the two wider sources are asked only while that count
 * is still 0. ApplyDisplayedCells then writes the flags and texts.
 */
#include "chartview/DisplayedCells.h"

#include "chartview/HighlightNotices.h"
#include "platform/util/Text.h"

namespace kovren {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A row of an S-63 database (while cells are installed) is judged by its
// installed cell alone: counted and named when that is newer. True when
// the row was such a row (then done).
bool JudgeInstalled(const TMapLegendData& row, const DisplayedCellsSources& src, DisplayedCells* out) {
  const std::string& db = row.databaseName;
  // More than 7 characters guarantee the two letters at offset 5: database "(S63-GB)" with cell
  // "GB50001" gives the key "GBGB50001".
  if (!src.anyInstalled || db.size() <= 7 || !StartsWith(db, "(S63-")) return false;
  const std::string cell = CellNameOf(row);
  const auto installed = src.installed ? src.installed(db.substr(5, 2) + cell) : std::nullopt;
  // A cell that is not installed still counts as settled, so the caller's outdated checks are not
  // applied to it.
  if (!installed) return true;
  const auto [edition, update] = *installed;
  // Updates are compared only within the same edition: installed edition 3 update 0 is newer than
  // a row with edition 2 update 9.
  if (edition > row.editionNumber || (edition == row.editionNumber && update > row.updateNumber)) {
    ++out->notUpToDate;
    out->names += cell + ",";
  }
  return true;
}

}  // namespace

std::string CellNameOf(const TMapLegendData& row) {
  std::string name = row.legendText2;
  // "GB50001.000" becomes "GB50001"; any other ending, such as ".001", stays part of the name.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".000") == 0) name.resize(name.size() - 4);
  return name;
}

bool GetDisplayedCells(const std::vector<TMapLegendData>& rows, const DisplayedCellsSources& src,
                       DisplayedCells* out) {
  if (!src.manager || !out) return false;
  *out = DisplayedCells{};
  for (const TMapLegendData& row : rows) {
    if (JudgeInstalled(row, src, out)) continue;
    // Each marked row is counted, but the S-57 lookup runs only while the count is 0, so a count
    // above 0 depends on the row order and only its being above 0 carries meaning.
    if (row.property261Set || row.property257Bit1) {
      ++out->outdatedInfo;
    } else if (out->outdatedInfo == 0 && row.databaseName.size() >= 5 && StartsWith(row.databaseName, "(S57") &&
               src.s57Outdated && src.s57Outdated(row.databaseName, CellNameOf(row))) {
      ++out->outdatedInfo;
    }
  }
  if (out->outdatedInfo == 0 && src.outdatedAtOwnShip && src.outdatedAtOwnShip()) ++out->outdatedInfo;
  if (out->outdatedInfo == 0 && src.outdatedInAlertResults && src.outdatedInAlertResults()) ++out->outdatedInfo;
  if (!out->names.empty() && out->names.back() == ',') out->names.pop_back();
  return out->notUpToDate > 0 || out->outdatedInfo > 0;
}

// `states` must not be null; fields other than the two flags, the text and the hint keep their
// values.
bool ApplyDisplayedCells(const DisplayedCells& cells, TKovNoticeStates* states) {
  const TKovNoticeStates before = *states;
  states->encNotUpToDate = cells.notUpToDate > 0;
  states->chartInfoNotUpToDate = cells.outdatedInfo > 0;
  if (cells.notUpToDate == 1) {
    states->notUpToDateText =
        util::Format("SSE 27 - ENC %s is not up to date. MUST NOT be used for Primary NAVIGATION", cells.names.c_str());
    states->notUpToDateHint = util::Format(
        "SSE 27 - ENC %s is not up to date.\nA New Edition, Re-issue or Update for this cell is missing and "
        "therefore\nMUST NOT be used for Primary NAVIGATION",
        cells.names.c_str());
  } else if (cells.notUpToDate > 1) {
    states->notUpToDateText = util::Format(
        "SSE 27 - ENCs %s are not up to date. MUST NOT be used for Primary NAVIGATION", cells.names.c_str());
    states->notUpToDateHint = util::Format(
        "SSE 27 - ENCs %s are not up to date.\nNew Editions, Re-issues or Updates for these cells are missing "
        "and therefore\nMUST NOT be used for Primary NAVIGATION",
        cells.names.c_str());
  } else {
    states->notUpToDateText.clear();
  }
  return !(before == *states);
}

}  // namespace kovren
