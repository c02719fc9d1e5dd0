/*
 * Inspects one or two folders on a worker thread and reports new or updated chart cells as a short
 * text on the main thread. ChartUpdateMonitor launches a Worker, whose Execute calls
 * ChartUpdateInspection::Run and posts the offer; RunEnded then joins the thread, delivers the
 * offer and launches a queued run. The counting functions near the top work only on the records
 * passed to them. Worker and posted task reach the monitor through Shared, whose owner pointer is
 * cleared when the monitor is destroyed.
 */
#include "charts/ChartUpdateMonitor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "charts/ChartSources.h"
#include "charts/SetupManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/util/Thread.h"

namespace kovren {

namespace {

namespace fs = std::filesystem;

bool MonitorIsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The installed record's dates are later than the medium's (a medium older
// than what is installed never counts as an update).
bool InstalledIsLater(const S63_Cell& c, const S57_VerifyData& v) {
  // Either date alone is enough, and a date the medium does not give is left out of the
  // comparison.
  if (!c.IssueDateNotGiven && v.IssueDate > c.IssueDate) return true;
  if (!c.UpdateApplicationDateNotGiven && v.UpdateApplicationDate > c.UpdateApplicationDate) return true;
  return false;
}

bool IsReissue(const S63_Cell& c) { return c.IsBase() && c.ReissueUpdate > 0; }

bool NewerThan(int edition, int update, int installedEdition, int installedUpdate) {
  // The edition outweighs the update: 3/0 is newer than 2/9, and 2/5 is not newer than 2/5.
  return edition > installedEdition || (edition == installedEdition && update > installedUpdate);
}

}  // namespace

CellChangeCounts CountCellChanges(const std::map<std::string, S63_Cell>& cells,
                                  const std::map<std::string, S57_VerifyData>& installed) {
  // The lists point into the caller's map, which must stay unchanged until the sizes are taken.
  std::vector<const S63_Cell*> fresh, updated;
  auto dropCell = [](std::vector<const S63_Cell*>& list, const std::string& cell) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const S63_Cell* c) { return c->CellName() == cell; }),
               list.end());
  };
  for (const auto& [name, c] : cells) {
    const std::string cell = c.CellName();
    const auto it = installed.find(cell);
    const bool isInstalled = it != installed.end();
    // For a cell not installed, a cancellation takes back what was counted before it: a base file
    // and one update give 2 new, and a cancellation after them in map order brings that to 0. For
    // an installed cell it counts as one update.
    if (c.Edition == 0) {
      if (!isInstalled) {
        dropCell(fresh, cell);
        dropCell(updated, cell);
      } else {
        updated.push_back(&c);
      }
      continue;
    }
    if (!isInstalled) {
      fresh.push_back(&c);
      continue;
    }
    const S57_VerifyData& v = it->second;
    // A re-issue is measured against the installed base, not the installed update, and skips the
    // date test. Edition 4 re-issued at update 6 counts over an installed base of 4/0 even if
    // later updates are installed.
    if (IsReissue(c)) {
      if (NewerThan(c.Edition, c.ReissueUpdate, v.BaseEdition, v.BaseUpdate)) updated.push_back(&c);
      continue;
    }
    // The dates come before the numbers, so a higher edition on an older medium is not counted.
    if (InstalledIsLater(c, v)) continue;
    if (NewerThan(c.Edition, c.Update, v.Edition, v.Update)) updated.push_back(&c);
  }
  return {static_cast<int>(fresh.size()), static_cast<int>(updated.size())};
}

CellChangeCounts CountListingChanges(const S63_MediaListing& listing,
                                     const std::map<std::string, S57_VerifyData>& installed) {
  CellChangeCounts sum;
  for (const auto& e : listing.Entries) {
    if (!e.Loadable) continue;
    // Each medium is counted by itself, so a cell file present on two loadable media adds to the
    // sum twice.
    const CellChangeCounts c = CountCellChanges(e.Medium.Cells, installed);
    sum.fresh += c.fresh;
    sum.updated += c.updated;
  }
  return sum;
}

int CountAioChanges(const std::map<std::string, S63_Cell>& cells, const InstalledCellMap& listed) {
  int counted = 0;
  for (const auto& [name, c] : cells) {
    const auto it = listed.find(c.CellName());
    // The end test must come first, since the last condition reads through the iterator. Unlike
    // CountCellChanges, a cancellation of an unlisted cell counts here.
    if (it == listed.end() || c.Edition == 0 || IsReissue(c) ||
        NewerThan(c.Edition, c.Update, it->second.Edition, it->second.Update))
      ++counted;
  }
  return counted;
}

std::string CellChangeText(const CellChangeCounts& counts) {
  // Two ten-digit counts with the longest wording need 40 characters, so 64 is ample. With both
  // counts zero the text stays empty, which callers take as nothing found.
  char text[64] = {};
  if (counts.fresh > 0 && counts.updated > 0)
    std::snprintf(text, sizeof text, "%d new, %d updated cells", counts.fresh, counts.updated);
  else if (counts.fresh > 0)
    std::snprintf(text, sizeof text, "%d new cells", counts.fresh);
  else if (counts.updated > 0)
    std::snprintf(text, sizeof text, "%d updated cells", counts.updated);
  return text;
}

// --- One run.

ChartUpdateInspection::ChartUpdateInspection(std::string folder, std::string secondFolder,
                                             ChartUpdateSystem system)
    : Folder(std::move(folder)), SecondFolder(std::move(secondFolder)), system_(std::move(system)) {}

// Defined here because the header only declares SetupManager, and unique_ptr needs the complete
// type to delete it.
ChartUpdateInspection::~ChartUpdateInspection() = default;

ChartUpdateOffer ChartUpdateInspection::Run() {
  bool aioFound = false;
  try {
    if (!system_.s63sysFolder.empty()) {
      // The run's own exchange-set manager: what is installed and the
      // certificate store, read from the same files as the window's.
      manager_ = std::make_unique<S63Manager>(system_.s63sysFolder);
      if (manager_->Init() == 0) {
        manager_->LoadCertificate("IHO");
        std::vector<std::string> errors;
        manager_->ListLoadedCertificates(errors);
        if (system_.withSetupManager) {
          setup_ = std::make_unique<SetupManager>();
          setup_->Init();
        }
        if (MonitorIsFolder(Folder) && IsAIOExchangeSet(Folder)) {
          aioFound = CheckAioUpdates(Folder);
          // An overlay folder with updates moves to the second place, so the first is emptied and
          // the original second folder is not inspected.
          if (aioFound) {
            SecondFolder = Folder;
            Folder.clear();
          }
        } else {
          InspectFirstFolder();
        }
        if (!aioFound && !SecondFolder.empty() && SecondFolder != Folder && MonitorIsFolder(SecondFolder)) {
          if (!IsAIOExchangeSet(SecondFolder) || !CheckAioUpdates(SecondFolder)) SecondFolder.clear();
        }
      }
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<ChartUpdateInspection::Run> ") + e.what());
  } catch (...) {
    util::OutputDebugString("<ChartUpdateInspection::Run> unknown exception");
  }
  if (!aioFound && FoundText.empty()) Folder.clear();
  return {Folder, SecondFolder, FoundText, DatabaseName};
}

void ChartUpdateInspection::InspectFirstFolder() {
  if (!MonitorIsFolder(Folder)) {
    Folder.clear();
    return;
  }
  // These two layouts are tested before the listing, so such a set is read as a single exchange
  // set even if it also has a MEDIA.TXT.
  if (IsNavStickExchangeSet(Folder) || IsNautiskExchangeSet(Folder))
    CheckNavStickExchangeSet();
  else if (HasMediaListing(Folder))
    CheckS63Media();
  else if (IsS63ExchangeSet(Folder))
    CheckS63ExchangeSet();
  else if (setup_ && FindCm93Database())
    CheckCm93Issue();
  if (FoundText.empty()) Folder.clear();
}

// Stops at the first folder that holds a database, because CheckCm93Issue afterwards reads State,
// Issue and DatabaseName from this same set-up manager; analysing another folder would change what
// it reports.
bool ChartUpdateInspection::FindCm93Database() {
  auto holds = [this](const std::string& folder) {
    setup_->SearchFolder = folder + "/";
    setup_->AnalyseMedia();
    return setup_->State > 0;
  };
  if (holds(Folder)) return true;
  // The first entries of the folder's listing, hidden ones left out, as
  // the chart loader searches them ("." and ".." counted among them).
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(Folder, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.') entries.push_back(e.path());
  }
  std::sort(entries.begin(), entries.end());
  const size_t limit = kDatabaseSearchEntries - 2;
  for (size_t i = 0; i < entries.size() && i < limit; ++i)
    if (MonitorIsFolder(entries[i].string()) && holds(entries[i].string())) return true;
  return false;
}

bool ChartUpdateInspection::MediumCounts(const S63_CD& medium) const {
  // Missing signature files rule a medium out only when its Confidence is below 1.
  return !(medium.SignatureFilesMissing && medium.Confidence < 1);
}

void ChartUpdateInspection::CheckS63ExchangeSet() {
  S63_CD& medium = manager_->Medium();
  if (medium.ReadMedia(Folder, false, false, false, manager_.get()) < 0) return;
  // Set before the remaining checks, so the offer can name a database although its text is empty.
  DatabaseName = medium.TargetDatabase();
  if (!MediumCounts(medium)) return;
  std::map<std::string, S57_VerifyData> installed;
  if (manager_->LoadDatabaseContents(DatabaseName, installed) < 0) return;
  const std::string text = CellChangeText(CountCellChanges(medium.Cells, installed));
  if (!text.empty()) FoundText = text;
}

void ChartUpdateInspection::CheckS63Media() {
  S63_MediaListing& listing = manager_->MediaListing();
  if (listing.Read(Folder, true, manager_.get()) < 0 || !listing.Valid) return;
  DatabaseName = "(S63-" + listing.NameSuffix + ")";
  std::map<std::string, S57_VerifyData> installed;
  if (manager_->LoadDatabaseContents(DatabaseName, installed) < 0) return;
  const CellChangeCounts counts = CountListingChanges(listing, installed);
  const std::string text = CellChangeText(counts);
  if (!text.empty()) FoundText = text;
}

void ChartUpdateInspection::CheckCm93Issue() {
  DatabaseName = setup_->DatabaseName;
  // FindCm93Database accepts any State above 0, but only 1 and 3 produce a text. With State 2 the
  // text stays empty and InspectFirstFolder clears the folder.
  if (setup_->State == 1 || setup_->State == 3) {
    char text[48];
    std::snprintf(text, sizeof text, "New issue [%d]", static_cast<int>(setup_->Issue));
    FoundText = text;
  }
}

bool ChartUpdateInspection::CheckAioUpdates(const std::string& folder) {
  if (!system_.aioReady || !manager_) return false;
  // A local record leaves the manager's own medium, filled by CheckS63ExchangeSet, untouched.
  S63_CD medium;
  if (medium.ReadMedia(folder, false, true, false, manager_.get()) < 0) return false;
  if (!medium.Aio || !MediumCounts(medium)) return false;
  if (CountAioChanges(medium.Cells, system_.aioCells) == 0) return false;
  // After a find in the first folder the text grows, as in "3 new cells, AIO updates", and
  // DatabaseName keeps the chart database; "AIO" is used only when the overlay is the sole find.
  if (!FoundText.empty()) {
    FoundText += ", AIO updates";
  } else {
    FoundText = "Updates";
    DatabaseName = "AIO";
  }
  return true;
}

// --- The runs, one at a time.

// What the worker thread and the main thread's posted task share: the
// posted task does nothing once the monitor is gone.
struct ChartUpdateMonitor::Shared {
  std::mutex lock;
  ChartUpdateMonitor* owner = nullptr;
};

class ChartUpdateMonitor::Worker : public util::TThread {
 public:
  Worker(std::shared_ptr<Shared> shared, std::string folder, std::string secondFolder, ChartUpdateSystem system)
      : shared_(std::move(shared)), inspection_(std::move(folder), std::move(secondFolder), std::move(system)) {}
  // The thread uses inspection_ and shared_, which are destroyed right after this body, so it must
  // have ended by then.
  ~Worker() override { WaitFor(); }

 protected:
  void Execute() override {
    const ChartUpdateOffer offer = inspection_.Run();
    // The task holds its own reference to Shared and a copy of the offer, not the worker, which
    // may be gone before the task runs.
    std::shared_ptr<Shared> shared = shared_;
    util::MainThread::Post([shared, offer] {
      ChartUpdateMonitor* owner = nullptr;
      {
        std::lock_guard<std::mutex> hold(shared->lock);
        owner = shared->owner;
      }
      // Called after the lock is released. The monitor is destroyed on the main thread, where this
      // task also runs, so owner stays valid in between.
      if (owner) owner->RunEnded(offer);
    });
  }

 private:
  std::shared_ptr<Shared> shared_;
  ChartUpdateInspection inspection_;
};

ChartUpdateMonitor::ChartUpdateMonitor(Deliver deliver)
    : deliver_(std::move(deliver)), shared_(std::make_shared<Shared>()) {
  shared_->owner = this;
}

ChartUpdateMonitor::~ChartUpdateMonitor() {
  {
    // The owner is cleared before the join, so a task posted by the ending run finds null and
    // delivers nothing.
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->owner = nullptr;
  }
  worker_.reset();
}

// Stays true after the inspection itself ends, until RunEnded has run on the main thread; a start
// in that gap is queued.
bool ChartUpdateMonitor::Busy() const { return worker_ != nullptr; }

bool ChartUpdateMonitor::StartQueued() const { return queued_.has_value(); }

void ChartUpdateMonitor::Start(std::string folder, std::string secondFolder, ChartUpdateSystem system) {
  if (worker_) {
    queued_ = Queued{std::move(folder), std::move(secondFolder), std::move(system)};
    return;
  }
  Launch(std::move(folder), std::move(secondFolder), std::move(system));
}

void ChartUpdateMonitor::Launch(std::string folder, std::string secondFolder, ChartUpdateSystem system) {
  worker_ = std::make_unique<Worker>(shared_, std::move(folder), std::move(secondFolder), std::move(system));
  worker_->Start();
}

void ChartUpdateMonitor::RunEnded(const ChartUpdateOffer& offer) {
  worker_.reset();  // its run has ended: this only joins the thread
  if (!offer.text.empty() && deliver_) {
    // A std::exception from the receiver is logged here, so the queued run below still starts.
    try {
      deliver_(offer);
    } catch (const std::exception& e) {
      util::OutputDebugString(std::string("<ChartUpdateMonitor> ") + e.what());
    }
  }
  if (queued_) {
    // Taken out and cleared before the launch, so StartQueued is false once that run is under way.
    Queued next = std::move(*queued_);
    queued_.reset();
    Launch(std::move(next.folder), std::move(next.secondFolder), std::move(next.system));
  }
}

}  // namespace kovren
