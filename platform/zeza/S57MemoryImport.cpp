// Import of S-57 cells held in memory (see S57MemoryImport.h).
#include "platform/zeza/S57MemoryImport.h"

#include <cpl_vsi.h>

#include <atomic>
#include <unistd.h>

namespace kovren::zeza {

namespace {

// The cell's files in a /vsimem/ folder of its own, removed when it goes.
class MemoryFolder {
 public:
  MemoryFolder() {
    static std::atomic<uint64_t> counter{0};
    folder_ = "/vsimem/kovren-s63-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  }
  ~MemoryFolder() { VSIRmdirRecursive(folder_.c_str()); }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  // GDAL reads the bytes in place (no copy; `bytes` must outlive the read).
  bool Add(const MemoryCellFile& f) {
    if (f.name.empty() || f.name.find_first_of("/\\") != std::string::npos) return false;
    std::string path = folder_ + "/" + f.name;
    VSILFILE* fp = VSIFileFromMemBuffer(path.c_str(), reinterpret_cast<GByte*>(const_cast<char*>(f.bytes.data())),
                                        static_cast<vsi_l_offset>(f.bytes.size()), FALSE);
    if (!fp) return false;
    VSIFCloseL(fp);
    return true;
  }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

}  // namespace

util::Result<CellContent> ReadS57CellFromMemory(const std::vector<MemoryCellFile>& files, S57ImportReport* report) {
  if (files.empty()) return util::MakeError("no cell file given");
  MemoryFolder folder;
  for (const auto& f : files)
    if (!folder.Add(f)) return util::MakeError("cell file name \"" + f.name + "\" refused (empty or a path)");
  return ReadS57Cell(folder.PathOf(files.front().name), report);
}

util::Result<S57ImportReport> ImportS57CellFromMemory(ChartStore& store, const std::vector<MemoryCellFile>& files,
                                                      const StoreProgress& progress) {
  S57ImportReport report;
  auto cell = ReadS57CellFromMemory(files, &report);
  if (!cell) return util::MakeError(cell.error());
  return StoreS57Cell(store, std::move(cell.value()), std::move(report), progress);
}

}  // namespace kovren::zeza
