// Import of S-57 cells held in memory (see S57MemoryImport.h).
#include "platform/zeza/S57MemoryImport.h"

#include <cpl_vsi.h>

#include <atomic>
#include <unistd.h>

namespace kovren::zeza {

// Each folder is named by the process and a counter.
MemoryCellFolder::MemoryCellFolder() {
  // The counter is shared by the folders of the process and atomic, so folders made on several
  // threads at once still get different names; process 4711 gives its first one the ending
  // "-4711-1".
  static std::atomic<uint64_t> counter{0};
  folder_ = "/vsimem/kovren-cell-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

MemoryCellFolder::~MemoryCellFolder() { VSIRmdirRecursive(folder_.c_str()); }

bool MemoryCellFolder::Add(const std::string& name, const std::string& bytes) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) return false;
  std::string path = folder_ + "/" + name;
  // FALSE leaves the buffer with the caller, so removing the folder does not free it; the
  // const_cast serves only the call's parameter type.
  VSILFILE* fp = VSIFileFromMemBuffer(path.c_str(), reinterpret_cast<GByte*>(const_cast<char*>(bytes.data())),
                                      static_cast<vsi_l_offset>(bytes.size()), FALSE);
  if (!fp) return false;
  // Only the handle is closed; the file stays listed under /vsimem/ until the destructor.
  VSIFCloseL(fp);
  return true;
}

util::Result<CellContent> ReadS57CellFromMemory(const std::vector<MemoryCellFile>& files, S57ImportReport* report) {
  if (files.empty()) return util::MakeError("no cell file given");
  MemoryCellFolder folder;
  for (const auto& f : files)
    if (!folder.Add(f)) return util::MakeError("cell file name \"" + f.name + "\" refused (empty or a path)");
  // The first entry must be the base cell: ReadS57Cell gets its path alone and finds the updates
  // beside it in the folder.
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
