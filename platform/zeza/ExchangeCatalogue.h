// The catalogue of an S-57 exchange set (CATALOG.031, ISO 8211): one
// catalogue directory record (CATD) per file of the set.
//
// File names come from the medium and are outside input: a name is read
// with '\' as separator, must be relative and hold no ".." component, and
// is resolved inside the catalogue's folder without regard to letter case
// (util::SafeJoin, util::FindPathNoCase). A refused name costs its entry
// only; the entry is kept in `refused` with the field and reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::zeza {

struct CatalogueEntry {
  int64_t recordId = 0;        // RCID
  std::string file;            // FILE as stored ("US4MD81M\\US4MD81M.000")
  std::string longName;        // LFIL
  std::string volume;          // VOLM
  std::string implementation;  // IMPL: "BIN", "ASC", "TXT"
  // SLAT, WLON, NLAT, ELON in degrees; absent when the entry has none.
  std::optional<double> southLat, westLon, northLat, eastLon;
  std::string crc;      // CRCS, 8 hexadecimal digits or empty
  std::string comment;  // COMT
  // The file on disk (empty when it does not exist or the name is refused).
  std::string path;

  // The file's base name in capitals ("US4MD81M.000").
  std::string BaseName() const;
  // A base cell (".000") or an update (".001".."999") of an ENC.
  bool IsCellFile() const;
  // Whether the file on disk has the CRC the catalogue gives (letter case
  // ignored); true when the catalogue gives none, false when the file is
  // missing or unreadable.
  bool CrcMatches() const;
};

struct RefusedCatalogueEntry {
  std::string file;    // FILE as stored
  std::string reason;  // "field FILE: absolute name"
};

struct ExchangeCatalogue {
  std::string folder;  // the folder of CATALOG.031 (ENC_ROOT)
  std::vector<CatalogueEntry> entries;
  std::vector<RefusedCatalogueEntry> refused;
  // The entry whose base name matches (letter case ignored), or nullptr.
  const CatalogueEntry* FindByBaseName(std::string_view baseName) const;
};

// Reads the catalogue from its bytes; `folder` is where its names resolve.
util::Result<ExchangeCatalogue> ParseCatalogue031(std::string_view bytes, const std::string& folder);
// Reads "<folder>/CATALOG.031" (the name in any letter case).
util::Result<ExchangeCatalogue> ReadCatalogue031(const std::string& folder);

// Finds the catalogue of an exchange set: "<root>/CATALOG.031" or
// "<root>/ENC_ROOT/CATALOG.031", any letter case. Empty when there is none.
std::string FindCatalogue031(const std::string& root);

// A CATALOG.031 of the given entries (RCID numbered from 1 when 0; the
// first entry of a real catalogue is the catalogue itself).
std::string WriteCatalogue031(const std::vector<CatalogueEntry>& entries);

// The CRC-32 of a file as S-57 catalogues write it ("1A2B3C4D"); empty when
// the file cannot be read.
std::string CatalogueCrcOfFile(const std::string& path);

}  // namespace kovren::zeza
