// Encrypted S-63 cells of a SENC build. The converter reads S-57 cells
// only, so a protected cell is opened first through the station's S-63
// layer (permits, cell keys, signatures, CRCs; platform/zeza/S63.h) and
// its clear files are read from memory (/vsimem/): a clear cell never
// reaches the disk.
//
// The station is the S-63 system folder that holds the builder's
// certificate folder (S63SYS beside S63SYS/CERT): HW_ID.TXT and the
// station's PERMIT.TXT there, the scheme administrator's certificate
// CERT/IHO.CRT (else S63SYS/IHO.CRT); a certificate carried on the medium
// is never used. The medium's PERMIT.TXT (in the source folder, its
// ENC_ROOT or, for an ENC_ROOT source, the folder above) counts over the
// station's, and the medium's CATALOG.031 gives each file's CRC.
//
// A refused file is reported as the builder's message with the SSE number
// as its code (0x81000000 and the number's two decimal digits as hex
// digits: SSE 11 is 0x81000011) and the file name as its text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/navtor/Sdk.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S63Import.h"

namespace sdk::gdb::senc {

// The SDK code of an SSE number (0 for none).
SDKResult SseResultCode(int sse);

// A cell file that does not begin with an ISO 8211 leader (five digits of
// the record length) is an encrypted S-63 cell.
bool IsEncryptedCellFile(const std::string& path);

class S63CellSource {
 public:
  // `certificateFolder` empty: no station; every encrypted cell is
  // refused. `today` YYYYMMDD (permit expiry).
  S63CellSource(std::string certificateFolder, std::string today);

  struct Opened {
    int sse = 0;        // 0: opened
    std::string file;   // the file refused
    std::string text;   // why, for the converter's message
    std::string clearPath;  // the base cell in memory when opened
    // Hold the clear files while the cell is read (the folder goes first).
    std::shared_ptr<kovren::zeza::s63::S63CellFiles> files;
    std::shared_ptr<kovren::zeza::MemoryCellFolder> folder;
  };
  // Opens the base cell `basePath` of the source folder `source` with its
  // updates.
  Opened Open(const std::string& source, const std::string& basePath);
  // Opens a chain of one cell's files in order, base first, the files
  // from `firstOnMedium` on from the medium of `source` (their CRCs are
  // checked against its catalogue), the ones before kept with the
  // database (checked when they were first compiled).
  Opened OpenChain(const std::string& source, const std::vector<std::string>& paths, size_t firstOnMedium);
  // Why the station of `source` cannot open cells; empty when it can.
  std::string StationError(const std::string& source);
  // The permit file lines the station of `source` refused ("<file> line 7:
  // ..."), each given once.
  std::vector<std::string> TakeWarnings(const std::string& source);

 private:
  struct Medium {
    std::string error;
    std::vector<std::string> warnings;
    std::optional<kovren::zeza::s63::S63Station> station;
    std::optional<kovren::zeza::ExchangeCatalogue> catalogue;
  };
  Medium& MediumOf(const std::string& source);

  std::string certificates_;
  std::string today_;
  std::map<std::string, Medium> media_;
};

}  // namespace sdk::gdb::senc
