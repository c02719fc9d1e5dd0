// The conversion of S-57 exchange sets into a SENC database file: what the
// converter program (tools/s57_senc_converter) runs for the SENC builder.
//
// Every cell (*.000 with its updates applied) under the source folders is
// read through GDAL's S-57 reader with the SDK's dictionary; the text and
// picture files of the sets (*.TXT, *.TIF, *.TIFF) are stored as named raw
// files. A cell that cannot be read is reported and left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/navtor/Sdk.h"
#include "platform/util/Result.h"

namespace sdk::gdb::senc {

// Stage identifiers of the progress reports.
constexpr uint32_t kStageReadCells = 1;
constexpr uint32_t kStageRawFiles = 2;
constexpr uint32_t kStageFinish = 3;
constexpr uint32_t kStageInstall = 4;
constexpr uint32_t kStageValidate = 5;

// Message kinds (as the loader's listeners keep them).
constexpr uint32_t kMessageBuilder = 1;
constexpr uint32_t kMessageConverter = 2;
constexpr uint32_t kMessageMaker = 3;
constexpr uint32_t kMessageStage = 4;

class ConvertSink {
 public:
  virtual ~ConvertSink() = default;
  virtual void Progress(uint32_t source, uint32_t sources, uint32_t stage, uint32_t step,
                        uint32_t steps, uint32_t percent) = 0;
  virtual void Message(uint32_t kind, bool error, SDKResult code, const std::string& text) = 0;
  virtual bool Cancelled() = 0;
};

struct ConvertSummary {
  uint32_t cells = 0;
  uint32_t skipped = 0;
  uint32_t features = 0;
  uint32_t rawFiles = 0;
  uint32_t kept = 0;     // cells kept from the installed database
  std::string producer;  // of the first cell
};

struct ConvertOptions {
  // The S-63 certificate folder (S63SYS/CERT) whose station opens
  // encrypted S-63 cells (SencS63_p.h); empty: they are refused.
  std::string certificateFolder;
  std::string today;  // YYYYMMDD for permit expiry; empty: the UTC date
  // The installed database file of the target: its cells that the sources
  // do not carry are kept in the new database (a source's cell replaces
  // the installed cell of that name). Empty: the sources alone.
  std::string keepFrom;
  // The source files kept with the installed database
  // ("<folder>/cells", SencCellSources_p.h): a medium's updates of a cell
  // whose base is kept there are applied to it.
  std::string keptCells;
  // Where the source files of the new database's cells go (made when
  // missing); empty: none are kept.
  std::string cellsOut;
};

// Writes a new database file at `output` (which must not exist). On failure
// or cancellation the file is removed. An encrypted S-63 cell is opened
// through the station first; one that is refused (no permit, a wrong CRC,
// a bad signature...) is reported as a builder message with its SSE code
// and the file's name, and left out.
kovren::util::Result<ConvertSummary> ConvertExchangeSets(const std::vector<std::string>& sources,
                                                         const std::string& output,
                                                         ConvertSink& sink,
                                                         const ConvertOptions& options = {});

// The cell files and raw files under a folder (names compared without case).
struct SourceFiles {
  std::vector<std::string> cells;
  std::vector<std::string> rawFiles;
  // Update files (".001"...) whose base cell is not beside them (applied
  // to the kept cell of that name, when there is one).
  std::vector<std::string> updatesWithoutBase;
};
SourceFiles FindSourceFiles(const std::string& folder);

}  // namespace sdk::gdb::senc
