// S-57 update files applied to a chart database after its cells were
// imported. The source files of each imported cell are kept in the
// database's folder, "cells/<NAME>/" (the base cell and its updates in
// order); update files that come later join them and the cell is imported
// again from its base with all its updates, in one commit.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/S57Import.h"

namespace kovren::zeza {

// "<store folder>/cells/<NAME>".
std::string KeptCellFolder(const std::string& storeFolder, std::string_view cell);

// Copies the base cell (.000 path) and its updates beside it (.001, ... in
// order without a gap, up to `lastUpdate`: the last one its import
// applied, so that a file the import refused is not taken for applied)
// into the kept folder of the cell, replacing what was kept (a copy under a
// temporary name, then a rename).
util::Result<void> KeepCellSources(const std::string& storeFolder, const std::string& basePath,
                                   int lastUpdate = 999);

// The questions and progress of an application of update files.
enum UpdateApplyState : int32_t {
  UPDATE_STATE_CELL = 1,      // a cell is being updated (text: its name)
  UPDATE_STATE_ERROR = 2,     // a cell's updates cannot be applied (question)
  UPDATE_STATE_APPLIED = 4,   // a cell was updated (text: what changed)
  UPDATE_STATE_WARNINGS = 8,  // the reader warned about a cell (question)
};
// Answers: 0 continue, 1 skip the cell, 2 stop. A question on an error
// skips on "continue".
struct UpdateApplyEvents {
  std::function<int32_t(int32_t state, const std::string& text, const std::string& cell)> event;
};

struct CellUpdateResult {
  std::string cell;
  uint16_t fromUpdate = 0, toUpdate = 0;  // last applied before, after
  std::vector<ObjectKey> changed;         // objects added or changed, in the store's order
  size_t removed = 0;                     // objects the updates deleted
};

struct UpdateApplyResult {
  std::vector<CellUpdateResult> cells;  // the cells updated
  std::vector<std::string> refused;     // "NAME.00N: reason", each file or cell passed over
  bool stopped = false;                 // by an answer or the cancel flag
};

// Applies the S-57 files of `folder` to the store: update files NAME.00N
// (N 1 to 999) of cells in the store whose sources are kept, in number
// order (numbers already kept are passed over; a gap refuses the cell's
// later files), and base cells NAME.000 with their updates (a new import).
// Each cell is one commit; a cell that fails keeps what it had. `cancel`
// is checked between cells.
UpdateApplyResult ApplyS57UpdateFolder(ChartStore& store, const std::string& folder,
                                       const UpdateApplyEvents& events,
                                       const std::atomic<bool>* cancel = nullptr);

}  // namespace kovren::zeza
