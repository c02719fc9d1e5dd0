// Import of S-57 cells held in memory (decrypted S-63 cells): the bytes go
// to GDAL's in-memory file system (/vsimem/) under a folder of their own,
// are read there by ReadS57Cell and removed again, so a clear cell never
// reaches the disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/S57Import.h"

namespace kovren::zeza {

struct MemoryCellFile {
  std::string name;   // "US4MD81M.000", "US4MD81M.001", ...
  std::string bytes;  // the clear file
};

// A folder of its own under /vsimem/ holding a cell's clear files (or the
// checked files of a cell, S57Import.h), removed with the object. GDAL reads the bytes in place: they must outlive the
// folder's reads.
class MemoryCellFolder {
 public:
  MemoryCellFolder();
  ~MemoryCellFolder();
  MemoryCellFolder(const MemoryCellFolder&) = delete;
  MemoryCellFolder& operator=(const MemoryCellFolder&) = delete;
  // False for an empty name or one holding a path. The bytes are not
  // copied: they must stay where they are while the folder is read.
  bool Add(const MemoryCellFile& f) { return Add(f.name, f.bytes); }
  bool Add(const std::string& name, const std::string& bytes);
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

// Reads a base cell with its updates (in order, base first). Same result
// and errors as ReadS57Cell.
util::Result<CellContent> ReadS57CellFromMemory(const std::vector<MemoryCellFile>& files,
                                                S57ImportReport* report = nullptr);

// ImportS57Cell's store step for a cell read from memory.
util::Result<S57ImportReport> ImportS57CellFromMemory(ChartStore& store, const std::vector<MemoryCellFile>& files,
                                                      const StoreProgress& progress = {});

}  // namespace kovren::zeza
