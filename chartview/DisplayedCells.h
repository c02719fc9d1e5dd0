// The chart cells on screen as the chart notices judge them: the ENCs that
// are not up to date (a newer edition or update of the cell is installed)
// and whether chart information is outdated, from the legend rows of the
// main view's last frame. The main window turns the result into the
// notice conditions of the "SSE 27" and "Chart information not
// up-to-date" notices after each new frame.
//
// Threads: main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chartview/LegendData.h"

namespace kovren {

struct TKovNoticeStates;

// Where the judgement looks beyond the rows; an unset source answers "no".
struct DisplayedCellsSources {
  // Whether the exchange-set manager is there at all (without it nothing
  // is judged and the conditions stay as they are).
  bool manager = false;
  // The installed edition and update of an S-63 cell, by key (the two
  // letters of its database "(S63-GB)" and the cell name without ".000");
  // none when not installed. `anyInstalled`: the installed list is not
  // empty.
  bool anyInstalled = false;
  std::function<std::optional<std::pair<int, int>>(const std::string& key)> installed;
  // Whether an S-57 cell of a database is on the outdated list.
  std::function<bool(const std::string& database, const std::string& cell)> s57Outdated;
  // The check at own ship when the rows found nothing: own ship lies off
  // the screen of a view with non-S-63 databases, and the chart there
  // carries update marks or one of its S-57 cells is outdated.
  std::function<bool()> outdatedAtOwnShip;
  // The anti-grounding check reported a result in an outdated S-57 cell.
  std::function<bool()> outdatedInAlertResults;
};

struct DisplayedCells {
  int notUpToDate = 0;   // ENCs on screen with a newer installed edition or update
  int outdatedInfo = 0;  // cells whose chart information is outdated
  std::string names;     // the not-up-to-date cells, comma-separated
};

// The cell name of a row without ".000".
std::string CellNameOf(const TMapLegendData& row);

// Judges the rows; false when there is no manager (the output is then
// left alone) or neither count is above 0.
bool GetDisplayedCells(const std::vector<TMapLegendData>& rows, const DisplayedCellsSources& sources,
                       DisplayedCells* out);

// The notice conditions of the judgement: encNotUpToDate with its text and
// hint (the hint stays when no cell is named), chartInfoNotUpToDate. True
// when one of them changed.
bool ApplyDisplayedCells(const DisplayedCells& cells, TKovNoticeStates* states);

}  // namespace kovren
