// The chart update monitor: without showing anything, finds out what kind
// of chart data one or two folders (the last chart and overlay load
// folders, or a volume that just arrived) hold and whether any of it is new
// for the system, and leaves a short offer for the chart loader window.
//
// A run analyses into records of its own: its own exchange-set manager read
// from the S63SYS folder (installed contents and the certificate store),
// its own database set-up manager and a copy of the main view's overlay
// cells taken when it starts. So the chart loader window and a run never
// share a medium record or a listing. One run at a time: a start while a
// run is busy waits and runs after it (a later start replaces a waiting
// one). The offer reaches the window as a task posted to the main thread.
//
// Threads: ChartUpdateMonitor is main-thread only; ChartUpdateInspection
// runs on the monitor's worker thread (or in a test, on any thread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "chartview/InstalledCellRecord.h"
#include "charts/S63Medium.h"

namespace kovren {

class SetupManager;

// What a run found: its two folders (the first emptied when it yields
// nothing or moves to the second as an overlay folder), what was found
// ("3 new, 2 updated cells, AIO updates") and the chart database it is
// for. Nothing was found while `text` is empty.
struct ChartUpdateOffer {
  std::string folder, secondFolder, text, database;
};

// What a run knows of the system, taken on the main thread at its start.
struct ChartUpdateSystem {
  std::string s63sysFolder;       // the exchange-set manager's folder; empty: no manager
  bool withSetupManager = false;  // the CM93v3 set-up manager exists
  // The overlay's database manager is ready and the main view exists; the
  // copy is the main view's overlay cells, empty while its overlay layer is
  // inactive (every overlay cell then counts as new).
  bool aioReady = false;
  InstalledCellMap aioCells;
};

// Counts of changed catalogue files: a cell new on the medium with its base
// file and two updates counts 3.
struct CellChangeCounts {
  int fresh = 0;
  int updated = 0;
};

// The medium's catalogue files against the installed cells of its
// database, in file-name order: a cancellation (edition 0) of a cell not
// installed removes every file of that cell from both lists; a file of a
// cell not installed is new; a re-issue of an installed cell is updated
// when newer than the installed base; any other file of an installed cell
// is updated when its edition, or its update at an equal edition, is above
// the installed one, unless the installed issue or update application date
// is later than the medium's.
CellChangeCounts CountCellChanges(const std::map<std::string, S63_Cell>& cells,
                                  const std::map<std::string, S57_VerifyData>& installed);
// The same summed over the loadable media of a listing (cancellations
// count as updated).
CellChangeCounts CountListingChanges(const S63_MediaListing& listing,
                                     const std::map<std::string, S57_VerifyData>& installed);
// The overlay medium's files against the main view's overlay cells: not
// listed, a cancellation, a re-issue, or a newer edition or update counts.
int CountAioChanges(const std::map<std::string, S63_Cell>& cells, const InstalledCellMap& listed);
// "%d new, %d updated cells", "%d new cells", "%d updated cells"; empty
// for none.
std::string CellChangeText(const CellChangeCounts& counts);

// One run's checks over its own records.
class ChartUpdateInspection {
 public:
  ChartUpdateInspection(std::string folder, std::string secondFolder, ChartUpdateSystem system);
  ~ChartUpdateInspection();

  // The whole inspection; an exception ends it with what was found so far.
  ChartUpdateOffer Run();

  // Each check fills FoundText and DatabaseName.
  bool CheckAioUpdates(const std::string& folder);
  void CheckS63ExchangeSet();
  void CheckS63Media();
  void CheckNavStickExchangeSet() { CheckS63ExchangeSet(); }
  void CheckCm93Issue();

  std::string Folder, SecondFolder, FoundText, DatabaseName;

 private:
  void InspectFirstFolder();
  // The folder itself or one of the first entries below it holds a CM93v3
  // database; its state is in the run's set-up manager.
  bool FindCm93Database();
  bool MediumCounts(const S63_CD& medium) const;

  ChartUpdateSystem system_;
  std::unique_ptr<S63Manager> manager_;
  std::unique_ptr<SetupManager> setup_;
};

// Starts the runs, one at a time, and hands each offer to `deliver` on the
// main thread (only offers with a text).
class ChartUpdateMonitor {
 public:
  using Deliver = std::function<void(const ChartUpdateOffer&)>;
  explicit ChartUpdateMonitor(Deliver deliver);
  // Waits for a running inspection; its offer is not delivered.
  ~ChartUpdateMonitor();

  // Starts a run, or queues it while one runs (replacing a queued one).
  void Start(std::string folder, std::string secondFolder, ChartUpdateSystem system);
  bool Busy() const;
  // Whether a start waits for the running inspection.
  bool StartQueued() const;

 private:
  struct Shared;
  class Worker;
  void Launch(std::string folder, std::string secondFolder, ChartUpdateSystem system);
  void RunEnded(const ChartUpdateOffer& offer);

  Deliver deliver_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Worker> worker_;
  struct Queued {
    std::string folder, secondFolder;
    ChartUpdateSystem system;
  };
  std::optional<Queued> queued_;
};

}  // namespace kovren
