// The station's S-63 state and the import of one protected cell with its
// updates: the kernel half of an S-63 load (the chart loader drives it cell
// by cell, counting and logging the refused ones).
#pragma once

#include <string>

#include "platform/util/Result.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S63.h"

namespace kovren::zeza::s63 {

// The station for a medium: HW_ID from S63SYS/HW_ID.TXT (error without
// it), the SA certificate S63SYS/IHO.CRT (absent: every cell gives SSE 05;
// a damaged one is an error naming it), the station's permit file
// S63SYS/PERMIT.TXT and the medium's PERMIT.TXT (root or ENC_ROOT; its
// permits count over the station's for the same cell). `today` YYYYMMDD.
// Lines of the permit files that were refused go to `warnings`.
util::Result<S63Station> LoadS63Station(const std::string& s63sysFolder, const std::string& mediumFolder,
                                        const std::string& today, std::vector<std::string>* warnings = nullptr);

struct S63CellFiles {
  int sse = SseOk;   // SseOk: every file opened
  std::string file;  // the file refused ("US4MD81M.001")
  std::string text;  // the SSE text with the file and what was found
  std::vector<MemoryCellFile> files;  // clear, base first, when SseOk
};

// The clear files of a protected base cell (".000") and the updates beside
// it (.001, ... without a gap), each through OpenS63Cell after checking its
// CRC against `catalogue` when given (a file it lists with another CRC, or
// does not list: Sse16CrcIncorrect). The first file refused ends it.
S63CellFiles OpenS63CellFiles(const S63Station& station, const std::string& basePath,
                              const ExchangeCatalogue* catalogue = nullptr);

struct S63CellImport {
  int sse = SseOk;    // SseOk: imported, or the refusal
  std::string text;   // the SSE text with the file, or the import's error
  bool imported = false;
  S57ImportReport report;
};

// Opens the base cell (".000") and the updates beside it (.001, ...
// without a gap), all through OpenS63Cell, after checking each file's CRC
// against `catalogue` when given (a file it lists with another CRC, or
// does not list: Sse16CrcIncorrect); runs `verifier` (when not
// empty) on each clear file through its standard input; and imports the
// cell from memory. Nothing is imported when any file is refused.
S63CellImport ImportS63Cell(ChartStore& store, const S63Station& station, const std::string& basePath,
                            const std::string& verifier = {}, const StoreProgress& progress = {},
                            const ExchangeCatalogue* catalogue = nullptr);

}  // namespace kovren::zeza::s63
