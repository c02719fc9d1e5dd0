// The station's S-63 state and the import of one protected cell with its
// updates: the kernel half of an S-63 load (the chart loader drives it cell
// by cell, counting and logging the refused ones).
#pragma once

#include <functional>
#include <optional>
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
  int sse = SseOk;   // SseOk: the base cell opened
  std::string file;  // the base cell's file when it was refused ("US4MD81M.000")
  std::string text;  // the SSE text with the file and what was found
  std::vector<MemoryCellFile> files;  // clear, base first, when SseOk
  // An update file refused after the base opened (its SSE text the
  // reason): `files` holds the base and the updates before it, the cell
  // stays at its last good update; `stayedAt` is left 0 for the reader.
  std::optional<S57UpdateRefusal> updateRefused;
};

// The clear files of a protected base cell (".000") and the updates beside
// it (.001, ... without a gap), each through OpenS63Cell after checking its
// CRC against `catalogue` when given (a file it lists with another CRC, or
// does not list: Sse16CrcIncorrect). A refused base cell refuses the cell;
// a refused update ends the files at the update before it.
S63CellFiles OpenS63CellFiles(const S63Station& station, const std::string& basePath,
                              const ExchangeCatalogue* catalogue = nullptr);

struct S63CellImport {
  int sse = SseOk;    // SseOk: imported or declined, else the refusal
  std::string text;   // the SSE text with the file, or the import's error
  bool imported = false;
  bool verifierRefused = false;  // the refusal is the verifier's
  bool declined = false;         // `accept` said no: nothing was written
  S57ImportReport report;        // when imported or declined
};

// Asked with the cell read (its report: messages, update refused) before
// anything is written; false leaves the store as it was.
using S63CellAccept = std::function<bool(const S57ImportReport& report)>;

// Opens the base cell (".000") and the updates beside it (.001, ...
// without a gap), all through OpenS63Cell, after checking each file's CRC
// against `catalogue` when given (a file it lists with another CRC, or
// does not list: Sse16CrcIncorrect); runs `verifier` (when not
// empty) on each clear file through its standard input; and imports the
// cell from memory. Nothing is imported when the base cell or a verifier
// run is refused. An update file refused (its CRC, signature, permit or
// decryption) leaves the cell at the update before it: the report's
// updateRefused names it, as for an S-57 update that does not apply, and
// a store holding the cell's edition at a later update keeps it (the
// cell is then refused with the reason).
S63CellImport ImportS63Cell(ChartStore& store, const S63Station& station, const std::string& basePath,
                            const std::string& verifier = {}, const StoreProgress& progress = {},
                            const ExchangeCatalogue* catalogue = nullptr, const S63CellAccept& accept = {});

}  // namespace kovren::zeza::s63
