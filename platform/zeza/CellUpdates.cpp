#include "platform/zeza/CellUpdates.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "platform/util/Crc32.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoKeys.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "NAME.00N" -> (NAME, N); nullopt for another name.
std::optional<std::pair<std::string, int>> SplitS57Name(const std::string& file) {
  size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot > 8 || file.size() - dot != 4)
    return std::nullopt;
  int n = 0;
  for (size_t i = dot + 1; i < file.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(file[i]))) return std::nullopt;
    n = n * 10 + (file[i] - '0');
  }
  return std::make_pair(Upper(file.substr(0, dot)), n);
}

std::string Numbered(const std::string& folder, const std::string& cell, int n) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%03d", n);
  return folder + "/" + cell + ext;
}

std::string TempName(const std::string& folder, const std::string& cell, const char* what) {
  std::random_device rd;
  return folder + "/." + cell + "." + what + "-" + std::to_string(rd());
}

// Copies files into a new folder; false with `why` on a failure (the
// folder is removed again).
bool CopyInto(const std::vector<std::string>& files, const std::string& folder, std::string* why) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& f : files) {
    if (!ec)
      fs::copy_file(f, folder + "/" + fs::path(f).filename().string(),
                    fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *why = "cannot copy \"" + f + "\": " + ec.message();
      fs::remove_all(folder, ec);
      return false;
    }
  }
  return true;
}

// Puts `staged` in the place of `kept` (aside, in, then the old removed).
bool Swap(const std::string& staged, const std::string& kept, std::string* why) {
  std::error_code ec;
  std::string aside;
  if (fs::exists(kept, ec)) {
    aside = kept + ".old";
    fs::remove_all(aside, ec);
    fs::rename(kept, aside, ec);
    if (ec) {
      *why = "cannot move \"" + kept + "\" aside: " + ec.message();
      return false;
    }
  }
  fs::rename(staged, kept, ec);
  if (ec) {
    *why = "cannot rename \"" + staged + "\": " + ec.message();
    if (!aside.empty()) fs::rename(aside, kept, ec);
    return false;
  }
  if (!aside.empty()) fs::remove_all(aside, ec);
  util::SyncFolder(fs::path(kept).parent_path().string());
  return true;
}

// The base cell at `base` and its updates beside it without a gap, up to
// `last`.
std::vector<std::string> CellFiles(const std::string& base, int last = 999) {
  std::vector<std::string> files{base};
  fs::path p(base);
  std::string folder = p.parent_path().string(), stem = p.stem().string();
  std::error_code ec;
  for (int n = 1; n <= std::min(last, 999); ++n) {
    std::string f = Numbered(folder, stem, n);
    if (!fs::exists(f, ec)) break;
    files.push_back(f);
  }
  return files;
}

// A fingerprint of each object of a data set, by long name.
std::map<LongName, uint32_t> Fingerprints(const ChartStore& store, const std::string& cell,
                                          std::vector<std::pair<LongName, int64_t>>* order) {
  std::map<LongName, uint32_t> prints;
  auto set = store.FindDataSet(cell);
  if (!set.ok() || !set.value()) return prints;
  int64_t after = 0;
  for (;;) {
    auto batch = store.ObjectsAfter(set.value()->id, after, 1000);
    if (!batch.ok() || batch.value().empty()) break;
    for (const auto& o : batch.value()) {
      uint32_t crc = util::Crc32(o.attributes);
      crc = util::Crc32(o.geometry, crc);
      uint8_t head[8];
      std::memcpy(head, &o.classCode, 4);
      std::memcpy(head + 4, &o.flags, 4);
      crc = util::Crc32(std::span<const uint8_t>(head, 8), crc);
      prints[o.longName] = crc;
      if (order) order->push_back({o.longName, o.id});
      after = o.id;
    }
  }
  return prints;
}

struct CellJob {
  std::string cell;
  std::string base;                    // a new base cell in the folder, or empty
  std::map<int, std::string> updates;  // number -> path
};

int32_t Ask(const UpdateApplyEvents& events, int32_t state, const std::string& text,
            const std::string& cell, int32_t fallback) {
  if (!events.event) return fallback;
  int32_t a = events.event(state, text, cell);
  return a >= 0 && a <= 2 ? a : fallback;
}

}  // namespace

std::string KeptCellFolder(const std::string& storeFolder, std::string_view cell) {
  return storeFolder + "/cells/" + Upper(std::string(cell));
}

util::Result<void> KeepCellSources(const std::string& storeFolder, const std::string& basePath, int lastUpdate) {
  std::string cell = Upper(fs::path(basePath).stem().string());
  std::string kept = KeptCellFolder(storeFolder, cell);
  std::string staged = TempName(storeFolder + "/cells", cell, "keep");
  std::string why;
  if (!CopyInto(CellFiles(basePath, lastUpdate), staged, &why) || !Swap(staged, kept, &why)) {
    std::error_code ec;
    fs::remove_all(staged, ec);
    return util::MakeError(why);
  }
  return {};
}

namespace {

// The files of `job` put beside the kept ones in a staging folder; the
// first number to apply in *from. Empty with `why` when nothing applies.
std::string Stage(const ChartStore& store, const CellJob& job, std::string* why, int* from, int* to,
                  std::vector<std::string>* refused) {
  std::string kept = KeptCellFolder(store.folder(), job.cell);
  std::string cellsFolder = store.folder() + "/cells";
  std::vector<std::string> files;
  int last = 0;
  if (!job.base.empty()) {
    files = CellFiles(job.base);
    last = static_cast<int>(files.size()) - 1;
  } else {
    std::error_code ec;
    if (!fs::exists(kept + "/" + job.cell + ".000", ec)) {
      *why =
          job.cell + ": its base cell is not kept with the database; load the cell with its base";
      return {};
    }
    files = CellFiles(kept + "/" + job.cell + ".000");
    last = static_cast<int>(files.size()) - 1;
  }
  *from = last + 1;
  for (const auto& [n, path] : job.updates) {
    if (n <= last) continue;  // applied already
    if (n != last + 1) {
      refused->push_back(fs::path(path).filename().string() + ": update " +
                         std::to_string(last + 1) + " is missing before it");
      continue;
    }
    files.push_back(path);
    last = n;
  }
  if (last < *from && job.base.empty()) {
    *why = job.cell + ": no new update";
    *from = -1;  // nothing to ask about
    return {};
  }
  *to = last;
  std::string staged = TempName(cellsFolder, job.cell, "stage");
  if (!CopyInto(files, staged, why)) return {};
  return staged;
}

// One cell: stage, import, compare, keep. Appends to result.
void ApplyCell(ChartStore& store, const CellJob& job, const UpdateApplyEvents& events,
               UpdateApplyResult* result) {
  std::string why;
  int from = 0, to = 0;
  std::string staged = Stage(store, job, &why, &from, &to, &result->refused);
  if (staged.empty()) {
    result->refused.push_back(why);
    if (from >= 0 && Ask(events, UPDATE_STATE_ERROR, why, job.cell, 1) == 2) result->stopped = true;
    return;
  }
  std::error_code ec;
  // The reader's warnings are asked about before anything is written.
  S57ImportReport check;
  auto read = ReadS57Cell(staged + "/" + job.cell + ".000", &check);
  if (!read.ok()) {
    why = job.cell + ": " + read.error();
  } else if (check.update != to) {
    // An update the reader could not apply must not join the kept files.
    why = job.cell + ": update " + std::to_string(check.update + 1) + " cannot be applied";
    if (check.updateRefused)
      why += " (" + S57UpdateRefusalText(*check.updateRefused) + ")";
    else if (!check.messages.empty())
      why += " (" + check.messages.back() + ")";
  } else if (!check.messages.empty()) {
    std::string text = job.cell + ": " + std::to_string(check.messages.size()) +
                       " warnings, first: " + check.messages.front();
    int32_t a = Ask(events, UPDATE_STATE_WARNINGS, text, job.cell, 0);
    if (a != 0) {
      fs::remove_all(staged, ec);
      result->refused.push_back(job.cell + ": passed over after warnings");
      result->stopped = a == 2;
      return;
    }
  }
  std::vector<std::pair<LongName, int64_t>> unused, order;
  auto before = Fingerprints(store, job.cell, &unused);
  auto set = store.FindDataSet(job.cell);
  uint16_t fromUpdate = set.ok() && set.value() ? set.value()->info.update : 0;
  util::Result<S57ImportReport> report =
      why.empty() ? ImportS57Cell(store, staged + "/" + job.cell + ".000")
                  : util::Result<S57ImportReport>(util::MakeError(why));
  if (!report.ok()) {
    fs::remove_all(staged, ec);
    why =
        report.error().rfind(job.cell, 0) == 0 ? report.error() : job.cell + ": " + report.error();
    result->refused.push_back(why);
    if (Ask(events, UPDATE_STATE_ERROR, why, job.cell, 1) == 2) result->stopped = true;
    return;
  }
  if (!Swap(staged, KeptCellFolder(store.folder(), job.cell), &why)) {
    // The store has the updates; the kept sources lag behind until the
    // files are applied again.
    util::OutputDebugString("S-57 updates: " + why);
    fs::remove_all(staged, ec);
  }
  auto after = Fingerprints(store, job.cell, &order);
  CellUpdateResult r;
  r.cell = job.cell;
  r.fromUpdate = fromUpdate;
  r.toUpdate = report.value().update;
  for (const auto& [name, id] : order) {
    auto b = before.find(name);
    if (b == before.end() || b->second != after[name])
      r.changed.push_back(ObjectKeyOf(name, job.cell));
  }
  for (const auto& [name, print] : before)
    if (!after.count(name)) ++r.removed;
  Ask(events, UPDATE_STATE_APPLIED,
      job.cell + ": updates " + std::to_string(r.fromUpdate) + " to " + std::to_string(r.toUpdate) +
          ", " + std::to_string(r.changed.size()) + " objects new or changed, " +
          std::to_string(r.removed) + " removed",
      job.cell, 0);
  result->cells.push_back(std::move(r));
}

}  // namespace

UpdateApplyResult ApplyS57UpdateFolder(ChartStore& store, const std::string& folder,
                                       const UpdateApplyEvents& events,
                                       const std::atomic<bool>* cancel) {
  UpdateApplyResult result;
  std::map<std::string, CellJob> jobs;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    auto split = SplitS57Name(it->path().filename().string());
    if (!split) continue;
    CellJob& job = jobs[split->first];
    job.cell = split->first;
    if (split->second == 0)
      job.base = it->path().string();
    else
      job.updates[split->second] = it->path().string();
  }
  if (ec) result.refused.push_back("\"" + folder + "\": " + ec.message());
  for (auto& [cell, job] : jobs) {
    if (cancel && *cancel) {
      result.stopped = true;
      break;
    }
    Ask(events, UPDATE_STATE_CELL, cell, cell, 0);
    ApplyCell(store, job, events, &result);
    if (result.stopped) break;
  }
  return result;
}

}  // namespace kovren::zeza
