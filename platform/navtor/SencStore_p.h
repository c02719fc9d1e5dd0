// The stored form of a SENC database, shared by the converter that writes
// it, the workspace that reads it and the validation.
//
// A database is a folder holding "root.cat" and one SQLite file. root.cat
// is a small XML file naming the SQLite file:
//
//   <senc_catalogue version="1"><name>AIO</name>
//     <database>senc-0123456789abcdef.sqlite</database>
//     <compiled>2026-12-17T22:00:00Z</compiled><producer>GB</producer>
//   </senc_catalogue>
//
// A build writes a new SQLite file under a temporary name, renames it, and
// then replaces root.cat (written to a temporary file and renamed), so the
// folder always names a complete database: a build killed at any point
// leaves the database that was there before.
//
// SQLite tables: dataset (one row per cell: name, edition, update, dates,
// data product code, agency, producer, scale, envelope, coverage
// geometry, checksum), feature (dataset, record id, class, geometry,
// envelope), feature_env (an R*Tree of feature envelopes, two rows for an
// envelope crossing 180 degrees), attribute (feature, code, value kind,
// value text, date part mask), rawfile (file name, bytes, checksum),
// object_class, attribute_class, listed_value and producer (the class and
// producer catalogues copied from the dictionary the build used).
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/navtor/Geometry.h"
#include "platform/util/Result.h"

namespace sdk::gdb::senc {

constexpr const char* kCatalogueFile = "root.cat";
constexpr int kFormatVersion = 1;

struct CatalogueFile {
  std::string name;      // database name ("AIO")
  std::string database;  // SQLite file name inside the folder
  std::string compiled;  // UTC, ISO 8601
  std::string producer;  // two-letter producer code of the first cell, or empty
};

kovren::util::Result<CatalogueFile> ReadCatalogueFile(const std::string& folder);
kovren::util::Result<void> WriteCatalogueFile(const std::string& folder, const CatalogueFile& c);

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

// Opens an existing database file read-only (no journal files are made).
kovren::util::Result<Db> OpenReadOnly(const std::string& path);
// Creates the tables in a new, empty file.
kovren::util::Result<Db> CreateDatabase(const std::string& path);
Stmt Prepare(sqlite3* db, const char* sql);

// One attribute value as stored.
struct StoredAttribute {
  uint32_t code = 0;
  uint16_t kind = 0;  // SDKAny kind: 14, 3, 16, 8, 11, 13
  std::string text;   // UTF-8 text, decimal number, "1,3" list, CCYYMMDD date
  uint64_t mask = 0;  // date parts
};

// The checksum of one dataset's rows (the dataset record, its features and
// their attributes, in stored order), as lowercase hex SHA-256.
kovren::util::Result<std::string> DatasetChecksum(sqlite3* db, int64_t datasetId);
std::string BytesChecksum(std::span<const uint8_t> bytes);

// The names of the attributes whose values are dates.
bool IsDateAttribute(std::string_view acronym);

// A 16-hex-digit random text for unique file names.
std::string RandomTag();

}  // namespace sdk::gdb::senc
