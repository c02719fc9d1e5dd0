// The store of a chart database: one SQLite file (chart.db) in the
// database's folder holding its datasets, objects and spatial index.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/util/Result.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/DatasetInfo.h"

namespace kovren::zeza {

// An object's S-57 long name: agency (u16), feature id (u32), subdivision
// (u16), little-endian: bytes 0 to 7 of its key.
using LongName = std::array<uint8_t, 8>;

struct StoredDataSet {
  int64_t id = 0;    // never reused within a store
  std::string name;  // 1 to 8 characters
  DatasetInfo info;
  std::vector<int32_t> coverage;  // dataset property 13
  int32_t status = 0;             // property 257
  int32_t upToDate = -1;          // property 261
  double updateDate = 0;          // property 260 (OLE date, 0 = none)
  int64_t objectCount = 0;
};

struct StoredObject {
  int64_t id = 0;
  int64_t dataSet = 0;
  LongName longName{};
  int32_t classCode = -1;
  int32_t kind = 0;                 // GeoGeometryKind
  uint32_t flags = 0;               // object property 0
  std::optional<GeoRect> bounds;    // none without geometry
  uint32_t scaleMin = 0;            // S-57 SCAMIN, 0 = none
  uint32_t scaleMax = 0;            // S-57 SCAMAX, 0 = none
  std::vector<uint8_t> attributes;  // AttributeList bytes
  std::vector<uint8_t> geometry;    // GeometryBlock bytes, empty = none
  std::optional<LongName> master;   // the object's master
  std::vector<LongName> parts;      // its parts, in the cell's order
  // OLE date of the object's last change by an imported update (the
  // dataset's update date, property 260) or by a manual correction (its
  // commit date); 0 when neither changed it.
  double updateDate = 0;
};

// One dataset as an import writes it (ids are the store's to give).
struct CellContent {
  StoredDataSet dataSet;
  std::vector<StoredObject> objects;
};

struct Correction;

// An object the last import of a dataset changed (an S-57 update or a new
// edition against what the store held): status GEOSTATUS_ADDED, _DELETED,
// _MOVED (new geometry) or _MODIFIED (class or attributes).
struct ImportChange {
  std::string dataSet;
  LongName longName{};
  uint32_t status = 0;
};

// One change of an object in its update history (UpdateHistory): what
// the last import of its dataset or a kept correction did to it, when,
// and the object as it stood before.
struct ObjectUpdate {
  double date = 0;     // OLE date: the dataset's update date, or the commit date
  uint32_t status = 0; // GEOSTATUS_ADDED, _DELETED, _MOVED or _MODIFIED
  bool correction = false;
  std::optional<StoredObject> before;  // none for an added object
};
// The histories of the objects updates changed, by dataset name and long
// name, each oldest first (the import, then corrections in commit order).
using UpdateHistories = std::map<std::pair<std::string, LongName>, std::vector<ObjectUpdate>>;

// Called during a write with (objects written, objects in all); false
// cancels the write (nothing of it is kept).
using StoreProgress = std::function<bool(size_t done, size_t total)>;

// Threads: every method may be called from any thread, several at once.
// Reads run on a pool of connections (one per concurrent caller), each read
// seeing the last committed state; writes take the store's write lock
// (SQLite's, shared with other processes) for one transaction. The file is
// in WAL mode: readers never wait for a writer, and a write that does not
// reach its commit (error, cancel, the process killed) leaves no trace.
class ChartStore {
 public:
  // Opens the store in `folder`. With `create`, makes the folder and an
  // empty store when there is none. Errors name the file and SQLite's
  // message.
  static util::Result<std::shared_ptr<ChartStore>> Open(const std::string& folder, bool create);
  ~ChartStore();
  ChartStore(const ChartStore&) = delete;
  ChartStore& operator=(const ChartStore&) = delete;

  const std::string& folder() const;
  // Made when the store was created.
  const com::Guid& identifier() const;

  // All datasets, ordered by name. The list is kept between calls and read
  // again only after a write (by any opening of the store, in this process
  // or another): a call costs one small read when nothing changed.
  util::Result<std::shared_ptr<const std::vector<StoredDataSet>>> DataSets() const;
  util::Result<std::optional<StoredDataSet>> FindDataSet(std::string_view name) const;

  // The object of a long name in the dataset of that name, in one read: an
  // object that is in the dataset before and after a concurrent re-import is
  // always found.
  util::Result<std::optional<StoredObject>> FindObject(std::string_view dataSetName,
                                                       const LongName& longName) const;
  // Objects of a dataset with ids above `afterId`, in id order, at most
  // `limit`; only classes in `classes` when it is not empty.
  util::Result<std::vector<StoredObject>> ObjectsAfter(int64_t dataSet, int64_t afterId,
                                                       size_t limit,
                                                       std::span<const int32_t> classes = {}) const;
  // Objects of the given datasets whose bounds meet `rect` (west <= east:
  // it must not cross 180 degrees), read through the spatial index; only
  // classes in `classes` when it is not empty. An object may come more
  // than once when its bounds cross 180 degrees.
  util::Result<std::vector<StoredObject>> ObjectsInRect(const GeoRect& rect,
                                                        std::span<const int64_t> dataSets,
                                                        std::span<const int32_t> classes = {}) const;

  // What ReadAreaObjects found.
  struct AreaObjects {
    int64_t generation = 0;          // the store's write count (Generation)
    std::vector<int64_t> ids;        // the objects met, ascending, each once
    std::vector<StoredObject> rows;  // the rows asked for, in id order
  };
  // In one read transaction: the store's generation, the ids of the objects
  // of dataset `dataSet` whose bounds meet one of `rects` (each west <=
  // east), and the rows of those ids for which `needRow(generation, id)`
  // is true (all of them when it is empty). The drawing code keeps decoded
  // objects between frames and asks only for those it does not hold.
  util::Result<AreaObjects> ReadAreaObjects(
      std::span<const GeoRect> rects, int64_t dataSet,
      const std::function<bool(int64_t generation, int64_t id)>& needRow) const;
  // The number of writes the store has seen (by any opening, in any
  // process): equal values mean equal contents.
  util::Result<int64_t> Generation() const;

  // A value other parts of the kernel keep with this store object (the
  // presentation's decoded objects): made by `make` on the first call, then
  // the same value, released with the store.
  std::shared_ptr<void> Companion(const std::function<std::shared_ptr<void>()>& make) const;
  // Lets go of the companion value: the next Companion call makes a new
  // one (holders of the old one keep it as long as they hold it).
  void DropCompanion() const;

  // Writes a dataset and its objects in one transaction, replacing the
  // dataset of the same name when there is one.
  util::Result<void> ReplaceDataSet(const CellContent& cell, const StoreProgress& progress = {});
  // In one transaction: removes the datasets named in `remove` (names not
  // in the store are passed over), then writes each of `cells` as
  // ReplaceDataSet does. Progress counts the objects of all cells.
  util::Result<void> ReplaceDataSets(std::span<const CellContent> cells,
                                     std::span<const std::string> remove,
                                     const StoreProgress& progress = {});
  // The manual corrections kept for dataset `name` (for all datasets when
  // it is empty), in commit order (ManualCorrections.h).
  util::Result<std::vector<Correction>> Corrections(std::string_view name) const;
  // What the last import of each dataset changed, by dataset and row.
  util::Result<std::vector<ImportChange>> ImportChanges() const;
  // In one read transaction: the update history of every object that the
  // last import of its dataset or a kept correction changed. The state
  // before an import is the row the import replaced (kept for deleted and
  // moved objects); before a correction, the object as the import and the
  // earlier corrections left it.
  util::Result<UpdateHistories> UpdateHistory() const;
  // In one transaction: takes back the corrections of dataset `name` whose
  // seq is in `remove`, adds `add` (in order, each given the next seq) and
  // lays the corrections kept over the dataset's imported objects again.
  // Errors: no dataset of that name, a seq not kept for it, an update
  // object's or added object's long name already in use; nothing changes
  // then. Gives the seqs of `add`.
  util::Result<std::vector<int64_t>> ChangeCorrections(std::string_view name,
                                                       std::span<const Correction> add,
                                                       std::span<const int64_t> remove);

  // A number for a new update object, unique in the store across its
  // openings and processes (above every number its corrections use).
  util::Result<uint32_t> NextCorrectionNumber();

  // Writes of datasets lay the corrections kept for their names over the
  // cell's objects (ManualCorrections.h) and note what the import changed
  // against the dataset it replaces (ImportChanges). An object the import
  // added or changed takes the dataset's update date (its issue date when
  // the dataset has none) as its updateDate; an unchanged one keeps the
  // date it had; a dataset imported for the first time gives 0 to all.

  // Removes a dataset and its objects; false when there was none.
  util::Result<bool> RemoveDataSet(std::string_view name);

 private:
  struct Impl;
  explicit ChartStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d_;
};

// The name of the store file in a database folder.
inline constexpr const char* kChartStoreFile = "chart.db";

}  // namespace kovren::zeza
