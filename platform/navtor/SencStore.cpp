/*
 * Keeps a SENC folder's two parts readable and checkable: a small XML catalogue that names the
 * database file, and the SQLite database with its datasets, features and attributes. A reader
 * takes the database name from the catalogue and opens that file read-only, while a build creates
 * a new file with the schema and writes the catalogue that points to it. Checksums are SHA-256 in
 * hex, computed over raw bytes or over a dataset's rows in a fixed order. Failures come back as
 * error results with the path or the SQLite message in the text.
 */
#include "platform/navtor/SencStore_p.h"

#include <cpl_error.h>
#include <cpl_minixml.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>

#include "platform/util/FileIo.h"

namespace sdk::gdb::senc {

using kovren::util::MakeError;
using kovren::util::Result;

namespace {

// Handles one character at a time, so an ampersand it has written is never escaped again. Quotes
// pass unchanged, which suits element text but not attribute values.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Dataset and raw file names are unique without regard to ASCII case. The index on
// feature(dataset_id, id) serves reading one dataset's features in id order, as DatasetChecksum
// does. The R-tree holds 32-bit integer boxes and carries feature_id as an extra column, apart
// from its own id. No foreign keys are declared, so deleting a dataset row leaves its features,
// attributes and boxes in place.
constexpr const char* kSchema = R"sql(
CREATE TABLE dataset(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  edition INTEGER, update_no INTEGER, issue_date TEXT, update_date TEXT, prsp INTEGER,
  agency INTEGER, producer TEXT, scale INTEGER, west INTEGER, south INTEGER, east INTEGER,
  north INTEGER, coverage BLOB, checksum TEXT);
CREATE TABLE feature(id INTEGER PRIMARY KEY, dataset_id INTEGER NOT NULL, rcid INTEGER,
  class_code INTEGER NOT NULL, geometry BLOB NOT NULL, west INTEGER, south INTEGER,
  east INTEGER, north INTEGER);
CREATE INDEX feature_dataset ON feature(dataset_id, id);
CREATE VIRTUAL TABLE feature_env USING rtree_i32(id, west, east, south, north, +feature_id);
CREATE TABLE attribute(feature_id INTEGER NOT NULL, code INTEGER NOT NULL, kind INTEGER,
  value TEXT, mask INTEGER, PRIMARY KEY(feature_id, code)) WITHOUT ROWID;
CREATE TABLE rawfile(name TEXT PRIMARY KEY COLLATE NOCASE, data BLOB, checksum TEXT);
CREATE TABLE object_class(code INTEGER PRIMARY KEY, acronym TEXT, name TEXT);
CREATE TABLE attribute_class(code INTEGER PRIMARY KEY, acronym TEXT, name TEXT, type TEXT);
CREATE TABLE listed_value(code INTEGER, id INTEGER, meaning TEXT, PRIMARY KEY(code, id));
CREATE TABLE producer(token TEXT PRIMARY KEY, agency INTEGER, name TEXT);
)sql";

void Put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
// Appends a column as its type byte, then 8 bytes for an integer, or an 8-byte length and the data
// for other types; a null is the type byte alone. So integer 7 takes 9 bytes and the text "abc"
// 12. The length keeps neighbouring columns apart: "ab","c" and "a","bc" give different bytes.
void PutColumn(std::string& out, sqlite3_stmt* s, int i) {
  int type = sqlite3_column_type(s, i);
  out.push_back(static_cast<char>(type));
  if (type == SQLITE_INTEGER) {
    int64_t v = sqlite3_column_int64(s, i);
    Put(out, &v, sizeof v);
  } else if (type != SQLITE_NULL) {
    // The blob is fetched before its size because the fetch may convert the value, and the size
    // must be that of the converted form. An empty value can give a null pointer, hence the test
    // before the data is appended.
    const void* b = sqlite3_column_blob(s, i);
    int64_t n = sqlite3_column_bytes(s, i);
    Put(out, &n, sizeof n);
    if (n) Put(out, b, static_cast<size_t>(n));
  }
}

class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
  ~Sha256() { EVP_MD_CTX_free(ctx_); }
  void Update(const std::string& s) { EVP_DigestUpdate(ctx_, s.data(), s.size()); }
  void Update(std::span<const uint8_t> b) { EVP_DigestUpdate(ctx_, b.data(), b.size()); }
  // Finishes the digest, so it is called once, after the last Update. The 32 bytes become 64
  // lowercase digits; buf has room for two digits and the terminator.
  std::string Hex() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_, md, &n);
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "%02x", md[i]);
      out += buf;
    }
    return out;
  }

 private:
  EVP_MD_CTX* ctx_;
};

}  // namespace

Result<CatalogueFile> ReadCatalogueFile(const std::string& folder) {
  std::string text;
  std::string path = folder + "/" + kCatalogueFile;
  if (!kovren::util::ReadFileString(path, text)) return MakeError(path + ": cannot be read");
  // Exactly 65536 bytes are still accepted; the limit is tested before the parser sees the text.
  if (text.size() > 65536) return MakeError(path + ": too large for a catalogue");
  // Keeps parse errors out of GDAL's current error handler. Malformed text shows up as a null root
  // and is reported below as a missing element.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLXMLNode* root = CPLParseXMLString(text.c_str());
  CPLPopErrorHandler();
  std::unique_ptr<CPLXMLNode, void (*)(CPLXMLNode*)> tree(root, CPLDestroyXMLNode);
  // The "=" makes the search include the root level. The parsed list begins with the XML
  // declaration, and senc_catalogue is its sibling rather than its child.
  const CPLXMLNode* top = root ? CPLGetXMLNode(root, "=senc_catalogue") : nullptr;
  if (!top) return MakeError(path + ": no senc_catalogue element");
  if (std::string(CPLGetXMLValue(top, "version", "")) != std::to_string(kFormatVersion))
    return MakeError(path + ": unknown catalogue version");
  CatalogueFile c;
  c.name = CPLGetXMLValue(top, "name", "");
  // Names with a slash or backslash are refused, and so are empty ones and those that begin with a
  // dot: "../x.db" fails on the slash, ".." on its first character.
  c.database = CPLGetXMLValue(top, "database", "");
  c.compiled = CPLGetXMLValue(top, "compiled", "");
  c.producer = CPLGetXMLValue(top, "producer", "");
  // The database must be a plain file name inside the folder.
  if (c.database.empty() || c.database.find('/') != std::string::npos ||
      c.database.find('\\') != std::string::npos || c.database[0] == '.')
    return MakeError(path + ": database '" + c.database + "' is not a file name of the folder");
  return c;
}

// The version written is the one ReadCatalogueFile demands, so both change together with
// kFormatVersion. The database name isn't checked here; one containing a slash would be written
// and then refused at the next read.
Result<void> WriteCatalogueFile(const std::string& folder, const CatalogueFile& c) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<senc_catalogue version=\"" +
                     std::to_string(kFormatVersion) + "\">\n  <name>" + Escape(c.name) +
                     "</name>\n  <database>" + Escape(c.database) + "</database>\n  <compiled>" +
                     Escape(c.compiled) + "</compiled>\n  <producer>" + Escape(c.producer) +
                     "</producer>\n</senc_catalogue>\n";
  std::string path = folder + "/" + kCatalogueFile;
  if (!kovren::util::WriteFileAtomic(path, text)) return MakeError(path + ": cannot be written");
  return kovren::util::Ok();
}

Result<Db> OpenReadOnly(const std::string& path) {
  sqlite3* raw = nullptr;
  // immutable=1: the file never changes while open (a build writes a new
  // file), so SQLite takes no locks and makes no journal beside it.
  std::string uri = "file:" + path + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI |
                                                  SQLITE_OPEN_FULLMUTEX, nullptr);
  // Wrapped before rc is tested, because SQLite usually hands back a handle even when opening
  // fails, and that handle must be closed too.
  Db db(raw);
  if (rc != SQLITE_OK) return MakeError(path + ": " + sqlite3_errstr(rc));
  // SQLite doesn't read the file's content on opening, so a file of another kind is noticed only
  // by this first query. A database with no datasets passes, since the count still returns a row.
  Stmt s = Prepare(db.get(), "SELECT count(*) FROM dataset");
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW)
    return MakeError(path + ": not a SENC database (" + sqlite3_errmsg(db.get()) + ")");
  return db;
}

Result<Db> CreateDatabase(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                           nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return MakeError(path + ": " + sqlite3_errstr(rc));
  char* err = nullptr;
  // The schema has no IF NOT EXISTS, so running it on a database that already has these tables is
  // an error.
  rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied into a string before being freed.
    std::string why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return MakeError(path + ": " + why);
  }
  return db;
}

// Returns null on failure and leaves the reason in the connection, so callers read sqlite3_errmsg
// before using the connection again.
Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  return Stmt(s);
}

// Hashes the dataset row, then its features, then their attributes. The column lists and sort
// orders are part of the result: changing them makes stored checksums differ. The checksum column
// is left out, as it can't be part of its own input. Feature ids are hashed, so the same features
// under other ids give another checksum.
Result<std::string> DatasetChecksum(sqlite3* db, int64_t datasetId) {
  Sha256 sha;
  std::string buf;
  Stmt d = Prepare(db,
                   "SELECT name, edition, update_no, issue_date, update_date, prsp, agency, "
                   "producer, scale, west, south, east, north, coverage FROM dataset WHERE id=?");
  Stmt f = Prepare(db,
                   "SELECT id, rcid, class_code, geometry, west, south, east, north FROM feature "
                   "WHERE dataset_id=? ORDER BY id");
  Stmt a = Prepare(db,
                   "SELECT a.feature_id, a.code, a.kind, a.value, a.mask FROM attribute a JOIN "
                   "feature f ON f.id=a.feature_id WHERE f.dataset_id=? ORDER BY a.feature_id, "
                   "a.code");
  if (!d || !f || !a) return MakeError(std::string("checksum query: ") + sqlite3_errmsg(db));
  for (sqlite3_stmt* s : {d.get(), f.get(), a.get()}) {
    sqlite3_bind_int64(s, 1, datasetId);
    int rc;
    // An id with no dataset row is not an error: the three queries return nothing and the result
    // is the hash of empty input.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      buf.clear();
      for (int i = 0; i < sqlite3_column_count(s); ++i) PutColumn(buf, s, i);
      sha.Update(buf);
    }
    // The loop also ends on a read error, and without this test a partly read dataset would get a
    // checksum that looks valid.
    if (rc != SQLITE_DONE) return MakeError(std::string("checksum read: ") + sqlite3_errmsg(db));
  }
  return sha.Hex();
}

std::string BytesChecksum(std::span<const uint8_t> bytes) {
  Sha256 sha;
  sha.Update(bytes);
  return sha.Hex();
}

// The comparison is exact and case-sensitive: "SORDAT" matches, "sordat" doesn't.
bool IsDateAttribute(std::string_view acronym) {
  static constexpr std::string_view kDates[] = {"CPDATE", "DATEND", "DATSTA", "NMDATE",
                                                "PEREND", "PERSTA", "RECDAT", "SORDAT",
                                                "SUREND", "SURSTA"};
  for (std::string_view d : kDates)
    if (d == acronym) return true;
  return false;
}

std::string RandomTag() {
  unsigned char b[8];
  if (RAND_bytes(b, sizeof b) != 1) {
    for (unsigned char& c : b) c = static_cast<unsigned char>(std::rand());
  }
  char out[17];
  // Each round writes two digits and a terminator that the next round overwrites. The last, at
  // offset 14, puts its terminator at index 16, which is why 8 bytes need 17 characters.
  for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02x", b[i]);
  return out;
}

}  // namespace sdk::gdb::senc
