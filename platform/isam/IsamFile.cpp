#include "platform/isam/IsamFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/isam/IsamKeys_p.h"
#include "platform/isam/SqliteDb_p.h"
#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"

namespace kovren::isam {

using detail::Query;
using detail::SqliteDb;

namespace {

constexpr int64_t kFormat = 1;
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

// ---- files -------------------------------------------------------------

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Makes a rename or a creation in the file's folder survive a power cut.
bool SyncFolderOf(const std::string& path) { return util::SyncFolder(util::ParentFolder(path)); }

// Removes a database file with the journal files SQLite keeps beside it.
void RemoveDatabaseFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// Puts a damaged database out of the way, keeping it as "<path>.damaged".
// Its write-ahead log goes with it: a log left behind would be replayed
// onto whatever file takes the name next.
void MoveAside(const std::string& path) {
  const std::string kept = path + ".damaged";
  RemoveDatabaseFiles(kept);
  if (Exists(path)) std::rename(path.c_str(), kept.c_str());
  if (Exists(path + "-wal")) std::rename((path + "-wal").c_str(), (kept + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  std::remove((path + "-journal").c_str());
}

// A salvage writes the new file completely as "<path>.new" before it moves
// the damaged one aside; when it was cut short between the two renames the
// data file is missing and the new one is put in its place.
void FinishInterruptedSalvage(const std::string& path) {
  const std::string fresh = path + ".new";
  if (Exists(path) || !Exists(fresh)) return;
  MoveAside(path);
  if (std::rename(fresh.c_str(), path.c_str()) == 0) SyncFolderOf(path);
}

// ---- schema ------------------------------------------------------------

std::string KeyTable(int keyNo) { return "isam_key_" + std::to_string(keyNo); }

struct Meta {
  int64_t format = 0;
  int64_t recordLength = 0;
  int64_t variable = 0;
  int64_t fileMode = 0;
  std::string keys;
};

// SQLite result code; `meta` filled from the file's isam_meta table.
int ReadMeta(SqliteDb& db, Meta& meta) {
  sqlite3_stmt* s = db.prepare("SELECT name, value FROM isam_meta");
  if (!s) return db.errcode() == SQLITE_OK ? SQLITE_ERROR : db.errcode();
  Query q(s);
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) {
    const std::string name = q.text(0);
    if (name == "format") meta.format = q.int64(1);
    else if (name == "record_length") meta.recordLength = q.int64(1);
    else if (name == "variable") meta.variable = q.int64(1);
    else if (name == "file_mode") meta.fileMode = q.int64(1);
    else if (name == "keys") meta.keys = q.text(1);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int WriteMeta(SqliteDb& db, const IsamFileDef& def) {
  Query q(db.prepare("INSERT OR REPLACE INTO isam_meta(name, value) VALUES (?1, ?2)"));
  if (!q.ok()) return db.errcode();
  const std::pair<const char*, int64_t> numbers[] = {
      {"format", kFormat},
      {"record_length", def.recordLength},
      {"variable", def.variableLength ? 1 : 0},
      {"file_mode", def.fileMode},
  };
  for (const auto& [name, value] : numbers) {
    q.bind(1, std::string(name));
    q.bind(2, value);
    if (q.step() != SQLITE_DONE) return db.errcode();
    q.reset();
  }
  q.bind(1, std::string("keys"));
  q.bind(2, detail::DescribeKeys(def));
  return q.step() == SQLITE_DONE ? SQLITE_OK : db.errcode();
}

int CreateKeyTables(SqliteDb& db, const IsamFileDef& def) {
  for (const auto& k : def.keys) {
    const int rc = db.exec("CREATE TABLE " + KeyTable(k.keyNo) +
                           "(k BLOB PRIMARY KEY, pos INTEGER NOT NULL) WITHOUT ROWID");
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

// The index form a record has in key `k`, with the position suffix when
// the key allows duplicates.
std::vector<uint8_t> StoredKey(const KeyDef& k, std::span<const uint8_t> record, int64_t pos) {
  auto key = detail::KeyFromRecord(k, record);
  if (k.allowDuplicates) detail::AppendPosition(key, static_cast<uint32_t>(pos));
  return key;
}

// Adds the record at `pos` to the index of key `k`: SQLITE_DONE, or the
// failure (SQLITE_CONSTRAINT when a unique value is taken).
int InsertIndexEntry(SqliteDb& db, const KeyDef& k, std::span<const uint8_t> record, int64_t pos) {
  Query q(db.prepare("INSERT INTO " + KeyTable(k.keyNo) + "(k, pos) VALUES (?1, ?2)"));
  if (!q.ok()) return db.errcode() == SQLITE_OK ? SQLITE_ERROR : db.errcode();
  q.bind(1, StoredKey(k, record, pos));
  q.bind(2, pos);
  return q.step();
}

int CreateSchema(SqliteDb& db, const IsamFileDef& def) {
  int rc = db.exec("CREATE TABLE isam_meta(name TEXT PRIMARY KEY, value)");
  if (rc == SQLITE_OK)
    rc = db.exec("CREATE TABLE isam_record(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL)");
  if (rc == SQLITE_OK) rc = CreateKeyTables(db, def);
  if (rc == SQLITE_OK) rc = WriteMeta(db, def);
  return rc;
}

bool TableExists(SqliteDb& db, const std::string& name) {
  Query q(db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
  if (!q.ok()) return false;
  q.bind(1, name);
  return q.step() == SQLITE_ROW;
}

// Exclusive lock for as long as the connection lives, write-ahead log, and
// a sync of the log at every commit (see the header: durability).
int Configure(SqliteDb& db) {
  sqlite3_busy_timeout(db.handle(), 0);
  int rc = db.exec("PRAGMA locking_mode=EXCLUSIVE");
  if (rc == SQLITE_OK) rc = db.exec("PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = db.exec("PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK) rc = db.exec("PRAGMA cell_size_check=ON");
  // Takes the lock now rather than at the first write, so a second opener
  // is refused at once.
  if (rc == SQLITE_OK) rc = db.exec("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = db.exec("COMMIT");
  return rc;
}

// Error number for a failure to open or configure a database.
int OpenErrorOf(int rc) {
  switch (rc) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return FileNotFound;
    case SQLITE_NOTADB:
      return UnknownFileType;
    case SQLITE_CORRUPT:
      return FileCorrupt;
    default:
      return ReadError;
  }
}

bool ValidLength(const IsamFileDef& def, size_t n) {
  return def.variableLength ? (n >= def.recordLength && n <= kMaxVariableRecord) : n == def.recordLength;
}

// ---- the process's open files --------------------------------------------

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::set<IsamFile*>& Registry() {
  static std::set<IsamFile*> files;
  return files;
}

class Transaction {
 public:
  explicit Transaction(SqliteDb& db) : db_(db) {}
  ~Transaction() {
    if (begun_ && !done_) db_.exec("ROLLBACK");
  }
  int begin() {
    const int rc = db_.exec("BEGIN IMMEDIATE");
    begun_ = rc == SQLITE_OK;
    return rc;
  }
  int commit() {
    const int rc = db_.exec("COMMIT");
    done_ = rc == SQLITE_OK;
    return rc;
  }

 private:
  SqliteDb& db_;
  bool begun_ = false;
  bool done_ = false;
};

enum class Seek { GE, GT, LE, LT, First, Last };

struct Entry {
  std::vector<uint8_t> key;
  int64_t pos = 0;
  std::vector<uint8_t> data;
  bool hasData = false;
};

bool StartsWith(const std::vector<uint8_t>& key, const std::vector<uint8_t>& prefix) {
  return key.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), key.begin());
}

}  // namespace

// ---- the file ------------------------------------------------------------

struct IsamFile::Impl {
  struct KeyState {
    KeyDef def;
    std::string table;
    uint32_t valueLength = 0;
  };

  SqliteDb db;
  IsamFileDef def;
  std::map<int, KeyState> keys;
  bool open = false;
  uint32_t fileMode = 0;

  // The current record: its position and bytes as last read or written.
  // After a delete it stays as the place Next/Previous move from.
  bool hasCurrent = false;
  bool currentDeleted = false;
  int64_t curPos = 0;
  std::vector<uint8_t> curData;

  bool batchOn = false;
  int batchKey = 0;
  std::vector<uint8_t> batchPrefix;
  std::vector<uint8_t> batchLast;

  std::string lastError;

  int fail(int code, const std::string& text) {
    lastError = def.path + ": " + text;
    return code;
  }
  int succeed() {
    lastError.clear();
    return NoError;
  }
  // A database failure during a read or write.
  int dbFail(bool writing, const char* what) {
    const int rc = db.errcode();
    const int code = (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) ? FileCorrupt
                     : writing                                    ? WriteError
                                                                  : ReadError;
    return fail(code, std::string(what) + ": " + db.errmsg());
  }

  void forgetState() {
    hasCurrent = currentDeleted = false;
    curPos = 0;
    curData.clear();
    batchOn = false;
    batchPrefix.clear();
    batchLast.clear();
  }

  // The key a read uses, checked against this file.
  const KeyState* keyFor(const IsamKey& key, bool allowPartial, int& err) {
    err = NoError;
    if (!open) {
      err = fail(NotOpen, "file not open");
      return nullptr;
    }
    auto it = keys.find(key.keyNo());
    if (!key.valid() || it == keys.end()) {
      err = fail(BadKey, "key " + std::to_string(key.keyNo()) + " is not a key of this file");
      return nullptr;
    }
    if (key.partial() && !allowPartial) {
      err = fail(BadKey, "key " + std::to_string(key.keyNo()) + ": a partial value cannot be searched");
      return nullptr;
    }
    return &it->second;
  }
  const KeyState* keyFor(int keyNo, int& err) {
    err = NoError;
    if (!open) {
      err = fail(NotOpen, "file not open");
      return nullptr;
    }
    auto it = keys.find(keyNo);
    if (it == keys.end()) {
      err = fail(BadKey, "key " + std::to_string(keyNo) + " is not a key of this file");
      return nullptr;
    }
    return &it->second;
  }

  // The key a record has in `ks`, with the position suffix when the key
  // allows duplicates.
  std::vector<uint8_t> storedKey(const KeyState& ks, std::span<const uint8_t> record, int64_t pos) {
    return StoredKey(ks.def, record, pos);
  }

  // One index entry (and its record) next to `bound` in the order of `ks`.
  // nullopt with err == NoError when there is none.
  std::optional<Entry> seek(const KeyState& ks, Seek op, std::span<const uint8_t> bound, int& err) {
    static const char* const kWhere[] = {"WHERE t.k >= ?1 ORDER BY t.k", "WHERE t.k > ?1 ORDER BY t.k",
                                         "WHERE t.k <= ?1 ORDER BY t.k DESC",
                                         "WHERE t.k < ?1 ORDER BY t.k DESC", "ORDER BY t.k",
                                         "ORDER BY t.k DESC"};
    err = NoError;
    Query q(db.prepare("SELECT t.k, t.pos, r.data FROM " + ks.table +
                       " AS t LEFT JOIN isam_record AS r ON r.pos = t.pos " +
                       kWhere[static_cast<int>(op)] + " LIMIT 1"));
    if (!q.ok()) {
      err = dbFail(false, "index read");
      return std::nullopt;
    }
    if (op != Seek::First && op != Seek::Last) q.bind(1, bound);
    const int rc = q.step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      err = dbFail(false, "index read");
      return std::nullopt;
    }
    Entry e;
    e.key = q.blob(0);
    e.pos = q.int64(1);
    e.hasData = !q.isNull(2);
    e.data = q.blob(2);
    return e;
  }

  // Copies the entry's record out and makes it the current record.
  int take(Entry& e, std::span<uint8_t> record) {
    if (!e.hasData || !ValidLength(def, e.data.size()))
      return fail(FileCorrupt, "index entry without a valid record at position " + std::to_string(e.pos) +
                                   "; the file needs a rebuild");
    std::memcpy(record.data(), e.data.data(), def.recordLength);
    hasCurrent = true;
    currentDeleted = false;
    curPos = e.pos;
    curData = std::move(e.data);
    return succeed();
  }

  int checkBuffer(std::span<uint8_t> record) {
    if (record.size() < def.recordLength)
      return fail(BadLength, "record buffer of " + std::to_string(record.size()) + " bytes, need " +
                                 std::to_string(def.recordLength));
    return NoError;
  }

  int read(const IsamKey& key, Seek op, bool exact, std::span<uint8_t> record) {
    int err;
    const KeyState* ks = keyFor(key, false, err);
    if (!ks) return err;
    if ((err = checkBuffer(record)) != NoError) return err;
    std::vector<uint8_t> bound = key.bytes();
    // For duplicates the value is followed by positions: "<=" and ">" must
    // pass every position of an equal value.
    if (ks->def.allowDuplicates && (op == Seek::LE || op == Seek::GT))
      bound.insert(bound.end(), detail::kPosSuffixLength, 0xFF);
    auto e = seek(*ks, op, bound, err);
    if (err != NoError) return err;
    if (!e || (exact && !StartsWith(e->key, key.bytes()))) return fail(NotFound, "no such record");
    return take(*e, record);
  }

  int readEnd(int keyNo, bool first, std::span<uint8_t> record) {
    int err;
    const KeyState* ks = keyFor(keyNo, err);
    if (!ks) return err;
    if ((err = checkBuffer(record)) != NoError) return err;
    auto e = seek(*ks, first ? Seek::First : Seek::Last, {}, err);
    if (err != NoError) return err;
    if (!e) return fail(NotFound, "file is empty");
    return take(*e, record);
  }

  int step(int keyNo, bool forward, std::span<uint8_t> record) {
    int err;
    const KeyState* ks = keyFor(keyNo, err);
    if (!ks) return err;
    if ((err = checkBuffer(record)) != NoError) return err;
    if (!hasCurrent) return fail(NoCurrentRecord, "no current record");
    const auto from = storedKey(*ks, curData, curPos);
    auto e = seek(*ks, forward ? Seek::GT : Seek::LT, from, err);
    if (err != NoError) return err;
    if (!e) return fail(NotFound, forward ? "no next record" : "no previous record");
    return take(*e, record);
  }

  // The unique keys of `record` that belong to a record other than `self`.
  // Returns NoError, DuplicateKey or a read error.
  int checkUnique(std::span<const uint8_t> record, int64_t self) {
    for (auto& [no, ks] : keys) {
      if (ks.def.allowDuplicates) continue;
      Query q(db.prepare("SELECT pos FROM " + ks.table + " WHERE k = ?1"));
      if (!q.ok()) return dbFail(false, "index read");
      q.bind(1, detail::KeyFromRecord(ks.def, record));
      const int rc = q.step();
      if (rc == SQLITE_ROW && q.int64(0) != self)
        return fail(DuplicateKey, "key " + std::to_string(no) + ": the value exists already");
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return dbFail(false, "index read");
    }
    return NoError;
  }

  int insertKeys(std::span<const uint8_t> record, int64_t pos) {
    for (auto& [no, ks] : keys)
      if (InsertIndexEntry(db, ks.def, record, pos) != SQLITE_DONE) return dbFail(true, "index write");
    return NoError;
  }

  int deleteKeys(std::span<const uint8_t> record, int64_t pos) {
    for (auto& [no, ks] : keys) {
      Query q(db.prepare("DELETE FROM " + ks.table + " WHERE k = ?1"));
      if (!q.ok()) return dbFail(true, "index write");
      q.bind(1, storedKey(ks, record, pos));
      if (q.step() != SQLITE_DONE) return dbFail(true, "index write");
    }
    return NoError;
  }

  // The record at `pos` as stored; false when it is not there.
  bool storedRecord(int64_t pos, std::vector<uint8_t>& data, int& err) {
    err = NoError;
    Query q(db.prepare("SELECT data FROM isam_record WHERE pos = ?1"));
    if (!q.ok()) {
      err = dbFail(false, "record read");
      return false;
    }
    q.bind(1, pos);
    const int rc = q.step();
    if (rc == SQLITE_ROW) {
      data = q.blob(0);
      return true;
    }
    if (rc != SQLITE_DONE) err = dbFail(false, "record read");
    return false;
  }

  int checkKind(bool variable, std::span<const uint8_t> record) {
    if (!open) return fail(NotOpen, "file not open");
    if (variable != def.variableLength)
      return fail(WrongFileType, variable ? "variable-record call on a fixed-record file"
                                          : "fixed-record call on a variable-record file");
    const size_t n = variable ? record.size() : std::min<size_t>(record.size(), def.recordLength);
    if (!ValidLength(def, n))
      return fail(BadLength, "record of " + std::to_string(record.size()) + " bytes, need " +
                                 (variable ? std::to_string(def.recordLength) + ".." +
                                                 std::to_string(kMaxVariableRecord)
                                           : std::to_string(def.recordLength)));
    return NoError;
  }

  int add(bool variable, std::span<const uint8_t> in) {
    int err = checkKind(variable, in);
    if (err != NoError) return err;
    const auto record = variable ? in : in.first(def.recordLength);
    Transaction txn(db);
    if (txn.begin() != SQLITE_OK) return dbFail(true, "begin");
    if ((err = checkUnique(record, 0)) != NoError) return err;
    Query q(db.prepare("INSERT INTO isam_record(data) VALUES (?1)"));
    if (!q.ok()) return dbFail(true, "record write");
    q.bind(1, record);
    if (q.step() != SQLITE_DONE) return dbFail(true, "record write");
    const int64_t pos = sqlite3_last_insert_rowid(db.handle());
    if (pos > static_cast<int64_t>(UINT32_MAX)) return fail(WriteError, "record positions exhausted");
    if ((err = insertKeys(record, pos)) != NoError) return err;
    if (txn.commit() != SQLITE_OK) return dbFail(true, "commit");
    hasCurrent = true;
    currentDeleted = false;
    curPos = pos;
    curData.assign(record.begin(), record.end());
    return succeed();
  }

  int rewrite(bool variable, std::span<const uint8_t> in) {
    int err = checkKind(variable, in);
    if (err != NoError) return err;
    if (!hasCurrent || currentDeleted) return fail(NoCurrentRecord, "no current record to rewrite");
    const auto record = variable ? in : in.first(def.recordLength);
    Transaction txn(db);
    if (txn.begin() != SQLITE_OK) return dbFail(true, "begin");
    std::vector<uint8_t> old;
    if (!storedRecord(curPos, old, err)) return err != NoError ? err : fail(NoCurrentRecord, "current record is gone");
    if ((err = checkUnique(record, curPos)) != NoError) return err;
    if ((err = deleteKeys(old, curPos)) != NoError) return err;
    Query q(db.prepare("UPDATE isam_record SET data = ?1 WHERE pos = ?2"));
    if (!q.ok()) return dbFail(true, "record write");
    q.bind(1, record);
    q.bind(2, curPos);
    if (q.step() != SQLITE_DONE) return dbFail(true, "record write");
    if ((err = insertKeys(record, curPos)) != NoError) return err;
    if (txn.commit() != SQLITE_OK) return dbFail(true, "commit");
    curData.assign(record.begin(), record.end());
    return succeed();
  }

  int remove(bool variable) {
    if (!open) return fail(NotOpen, "file not open");
    if (variable != def.variableLength)
      return fail(WrongFileType, variable ? "variable-record call on a fixed-record file"
                                          : "fixed-record call on a variable-record file");
    if (!hasCurrent || currentDeleted) return fail(NoCurrentRecord, "no current record to delete");
    Transaction txn(db);
    if (txn.begin() != SQLITE_OK) return dbFail(true, "begin");
    int err;
    std::vector<uint8_t> old;
    if (!storedRecord(curPos, old, err)) return err != NoError ? err : fail(NoCurrentRecord, "current record is gone");
    if ((err = deleteKeys(old, curPos)) != NoError) return err;
    Query q(db.prepare("DELETE FROM isam_record WHERE pos = ?1"));
    if (!q.ok()) return dbFail(true, "record delete");
    q.bind(1, curPos);
    if (q.step() != SQLITE_DONE) return dbFail(true, "record delete");
    if (txn.commit() != SQLITE_OK) return dbFail(true, "commit");
    currentDeleted = true;
    return succeed();
  }
};

namespace {

// Recreates the index tables of a sound database from its records, in one
// transaction. FileCorrupt sends the caller to the salvage.
int RebuildInPlace(SqliteDb& db, const IsamFileDef& def) {
  db.clearCache();
  Transaction txn(db);
  if (txn.begin() != SQLITE_OK) return FileCorrupt;
  std::vector<std::string> old;
  {
    Query q(db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'isam\\_key\\_%' ESCAPE '\\'"));
    if (!q.ok()) return FileCorrupt;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) old.push_back(q.text(0));
    if (rc != SQLITE_DONE) return FileCorrupt;
  }
  db.clearCache();
  for (const auto& t : old)
    if (db.exec("DROP TABLE \"" + t + "\"") != SQLITE_OK) return FileCorrupt;
  if (CreateKeyTables(db, def) != SQLITE_OK) return FileCorrupt;
  {
    Query q(db.prepare("SELECT pos, data FROM isam_record ORDER BY pos"));
    if (!q.ok()) return FileCorrupt;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      const int64_t pos = q.int64(0);
      const auto data = q.blob(1);
      if (!ValidLength(def, data.size())) return FileCorrupt;
      for (const auto& k : def.keys) {
        const int irc = InsertIndexEntry(db, k, data, pos);
        if (irc == SQLITE_CONSTRAINT) {
          util::OutputDebugString("ISAM rebuild of " + def.path + ": key " + std::to_string(k.keyNo) +
                                  " is unique but two records share a value (position " +
                                  std::to_string(pos) + ")");
          return DuplicateKey;
        }
        if (irc != SQLITE_DONE) return FileCorrupt;
      }
    }
    if (rc != SQLITE_DONE) return FileCorrupt;
  }
  if (WriteMeta(db, def) != SQLITE_OK) return FileCorrupt;
  if (txn.commit() != SQLITE_OK) return FileCorrupt;
  return NoError;
}

// Copies every record that can still be read from a damaged database into
// a fresh one with new indexes, keeps the damaged file as "<path>.damaged"
// and puts the fresh one in its place.
int Salvage(const IsamFileDef& def) {
  const std::string& path = def.path;
  const std::string tmp = path + ".rebuild~";
  const std::string fresh = path + ".new";
  RemoveDatabaseFiles(tmp);
  RemoveDatabaseFiles(fresh);

  SqliteDb old;
  int rc = old.open(path, kOpenFlags);
  if (rc != SQLITE_OK) return OpenErrorOf(rc);
  sqlite3_busy_timeout(old.handle(), 0);
  old.exec("PRAGMA locking_mode=EXCLUSIVE");

  SqliteDb nw;
  if (nw.open(tmp, kOpenFlags | SQLITE_OPEN_CREATE) != SQLITE_OK) return CreateFailed;
  auto abandon = [&](int code) {
    nw.close();
    RemoveDatabaseFiles(tmp);
    return code;
  };
  if (nw.exec("BEGIN") != SQLITE_OK || CreateSchema(nw, def) != SQLITE_OK) return abandon(CreateFailed);

  // The highest position ever given, so positions are not handed out again.
  int64_t maxPos = 0;
  {
    Query q(old.prepare("SELECT seq FROM sqlite_sequence WHERE name = 'isam_record'"));
    if (q.ok() && q.step() == SQLITE_ROW) maxPos = q.int64(0);
  }
  {
    Query q(old.prepare("SELECT max(pos) FROM isam_record"));
    if (q.ok() && q.step() == SQLITE_ROW) maxPos = std::max(maxPos, q.int64(0));
  }

  int64_t kept = 0, dropped = 0, failures = 0;
  int64_t start = 1, skip = 1;
  bool readable = false;
  while (true) {
    Query q(old.prepare("SELECT pos, data FROM isam_record WHERE pos >= ?1 ORDER BY pos"));
    if (!q.ok()) break;
    readable = true;
    q.bind(1, start);
    int src;
    while ((src = q.step()) == SQLITE_ROW) {
      const int64_t pos = q.int64(0);
      const auto data = q.blob(1);
      start = pos + 1;
      skip = 1;
      if (!ValidLength(def, data.size()) || pos > static_cast<int64_t>(UINT32_MAX)) {
        ++dropped;
        continue;
      }
      Query ins(nw.prepare("INSERT INTO isam_record(pos, data) VALUES (?1, ?2)"));
      if (!ins.ok()) return abandon(WriteError);
      ins.bind(1, pos);
      ins.bind(2, data);
      if (ins.step() != SQLITE_DONE) return abandon(WriteError);
      for (const auto& k : def.keys) {
        const int irc = InsertIndexEntry(nw, k, data, pos);
        if (irc == SQLITE_CONSTRAINT) return abandon(DuplicateKey);
        if (irc != SQLITE_DONE) return abandon(WriteError);
      }
      ++kept;
    }
    if (src == SQLITE_DONE) break;
    // A damaged page: step past it, further each time it fails again.
    ++failures;
    start += skip;
    skip *= 2;
    if (start > maxPos || failures > 256) break;
  }
  if (!readable) return abandon(UnknownFileType);
  {
    // Without any record kept there is no sequence row yet.
    Query q(nw.prepare("INSERT INTO sqlite_sequence(name, seq) SELECT 'isam_record', 0 WHERE NOT EXISTS "
                       "(SELECT 1 FROM sqlite_sequence WHERE name = 'isam_record')"));
    Query u(nw.prepare("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = 'isam_record'"));
    if (!q.ok() || !u.ok() || q.step() != SQLITE_DONE) return abandon(WriteError);
    u.bind(1, maxPos);
    if (u.step() != SQLITE_DONE) return abandon(WriteError);
  }
  if (nw.exec("COMMIT") != SQLITE_OK || nw.exec("PRAGMA journal_mode=WAL") != SQLITE_OK) return abandon(WriteError);
  nw.close();
  old.close();
  if (!SyncFile(tmp) || std::rename(tmp.c_str(), fresh.c_str()) != 0) return abandon(WriteError);
  SyncFolderOf(path);
  MoveAside(path);
  if (std::rename(fresh.c_str(), path.c_str()) != 0) return WriteError;  // finished at the next open
  SyncFolderOf(path);
  util::OutputDebugString("ISAM rebuild of " + path + ": database damaged; " + std::to_string(kept) +
                          " records kept, " + std::to_string(dropped) + " of a wrong length dropped, " +
                          std::to_string(failures) + " unreadable stretches skipped; the damaged file is " +
                          path + ".damaged");
  return NoError;
}

}  // namespace

IsamFile::IsamFile() : d_(std::make_unique<Impl>()) {}

IsamFile::~IsamFile() { Close(); }

std::function<int(const std::string& path)> IsamFile::openFaultForTests;

int IsamFile::Open(const IsamFileDef& def) {
  Close();
  d_->def = def;
  if (auto why = detail::CheckDefinition(def); !why.empty()) return d_->fail(BadDefinition, why);
  FinishInterruptedSalvage(def.path);
  if (!Exists(def.path)) return d_->fail(FileNotFound, "no such file");
  if (openFaultForTests)
    if (const int fault = openFaultForTests(def.path)) return d_->fail(fault, "open refused by the test");
  auto& db = d_->db;
  int rc = db.open(def.path, kOpenFlags);
  if (rc == SQLITE_OK) rc = Configure(db);
  if (rc != SQLITE_OK) {
    const int code = OpenErrorOf(rc);
    const std::string why = db.isOpen() ? db.errmsg() : sqlite3_errstr(rc);
    db.close();
    return d_->fail(code, code == FileNotFound ? "cannot open (in use?): " + why : "cannot open: " + why);
  }
  Meta meta;
  rc = ReadMeta(db, meta);
  auto refuse = [&](int code, const std::string& why) {
    db.close();
    d_->keys.clear();
    return d_->fail(code, why);
  };
  if (rc != SQLITE_OK)
    return refuse(rc == SQLITE_CORRUPT ? FileCorrupt : UnknownFileType, "not an ISAM file: " + db.errmsg());
  if (meta.format != kFormat) return refuse(UnknownFileType, "unknown format " + std::to_string(meta.format));
  if (meta.recordLength != def.recordLength || (meta.variable != 0) != def.variableLength)
    return refuse(WrongFileType, "file holds " + std::string(meta.variable ? "variable" : "fixed") +
                                     " records of " + std::to_string(meta.recordLength) + " bytes");
  if (meta.keys != detail::DescribeKeys(def))
    return refuse(FileCorrupt, "index built for other keys (" + meta.keys + "); rebuild");
  if (!TableExists(db, "isam_record")) return refuse(FileCorrupt, "record table missing");
  for (const auto& k : def.keys) {
    if (!TableExists(db, KeyTable(k.keyNo)))
      return refuse(FileCorrupt, "index of key " + std::to_string(k.keyNo) + " missing; rebuild");
    d_->keys[k.keyNo] = Impl::KeyState{k, KeyTable(k.keyNo), k.valueLength()};
  }
  d_->fileMode = static_cast<uint32_t>(meta.fileMode);
  d_->open = true;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().insert(this);
  }
  return d_->succeed();
}

int IsamFile::Create(const IsamFileDef& def) {
  Close();
  d_->def = def;
  if (auto why = detail::CheckDefinition(def); !why.empty()) return d_->fail(BadDefinition, why);
  FinishInterruptedSalvage(def.path);
  if (Exists(def.path)) return d_->fail(FileExists, "file exists already");
  const std::string folder = util::ParentFolder(def.path);
  struct stat st;
  if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return d_->fail(CreateFailed, "no folder " + folder);
  // Journal files left without their database would be replayed onto the
  // new one.
  RemoveDatabaseFiles(def.path);
  // Built under a temporary name and renamed, so a crash never leaves a
  // half-made file at the path (it would block every later create).
  const std::string tmp = def.path + ".create~";
  RemoveDatabaseFiles(tmp);
  {
    SqliteDb db;
    if (db.open(tmp, kOpenFlags | SQLITE_OPEN_CREATE) != SQLITE_OK)
      return d_->fail(CreateFailed, "cannot create " + tmp);
    int rc = db.exec("BEGIN");
    if (rc == SQLITE_OK) rc = CreateSchema(db, def);
    if (rc == SQLITE_OK) rc = db.exec("COMMIT");
    if (rc == SQLITE_OK) rc = db.exec("PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) {
      const std::string why = db.errmsg();
      db.close();
      RemoveDatabaseFiles(tmp);
      return d_->fail(CreateFailed, "cannot create: " + why);
    }
  }
  if (!SyncFile(tmp) || std::rename(tmp.c_str(), def.path.c_str()) != 0) {
    RemoveDatabaseFiles(tmp);
    return d_->fail(CreateFailed, "cannot move the new file into place");
  }
  SyncFolderOf(def.path);
  return Open(def);
}

int IsamFile::Rebuild(const IsamFileDef& def) {
  if (!detail::CheckDefinition(def).empty()) return BadDefinition;
  FinishInterruptedSalvage(def.path);
  if (!Exists(def.path)) return FileNotFound;
  SqliteDb db;
  int rc = db.open(def.path, kOpenFlags);
  if (rc == SQLITE_OK) rc = Configure(db);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_CANTOPEN || rc == SQLITE_NOTADB ||
      rc == SQLITE_PERM)
    return OpenErrorOf(rc);
  bool sound = rc == SQLITE_OK;
  if (sound) {
    Meta meta;
    if (ReadMeta(db, meta) == SQLITE_OK) {
      if (meta.format != kFormat) return UnknownFileType;
      if (meta.recordLength != def.recordLength || (meta.variable != 0) != def.variableLength)
        return WrongFileType;
    } else if (!TableExists(db, "isam_record")) {
      // Neither our metadata nor our records: not a file of this layer.
      if (db.errcode() != SQLITE_CORRUPT) return UnknownFileType;
    }
    Query q(db.prepare("PRAGMA quick_check"));
    sound = q.ok() && q.step() == SQLITE_ROW && q.text(0) == "ok" && q.step() == SQLITE_DONE;
  }
  if (sound) {
    rc = RebuildInPlace(db, def);
    if (rc != FileCorrupt) return rc;
  }
  db.close();
  return Salvage(def);
}

int IsamFile::Close() {
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().erase(this);
  }
  d_->forgetState();
  d_->keys.clear();
  if (!d_->open) return NoError;
  d_->open = false;
  d_->fileMode = 0;
  if (d_->db.close() != SQLITE_OK) return d_->fail(CloseFailed, "close failed");
  return d_->succeed();
}

bool IsamFile::isOpen() const { return d_->open; }

uint32_t IsamFile::FileMode() const { return d_->open ? d_->fileMode : 0; }

const std::string& IsamFile::LastErrorText() const { return d_->lastError; }

IsamKey IsamFile::TransformKey(int keyNo, std::span<const uint8_t> value) const {
  IsamKey key;
  auto it = d_->keys.find(keyNo);
  if (it == d_->keys.end()) return key;
  bool partial = false;
  if (!detail::TransformValue(it->second.def, value, key.bytes_, partial)) {
    key.bytes_.clear();
    return key;
  }
  key.keyNo_ = keyNo;
  key.partial_ = partial;
  return key;
}

IsamKey IsamFile::KeyOf(int keyNo, std::span<const uint8_t> record) const {
  IsamKey key;
  auto it = d_->keys.find(keyNo);
  if (it == d_->keys.end() || record.size() < d_->def.recordLength) return key;
  key.bytes_ = detail::KeyFromRecord(it->second.def, record);
  key.keyNo_ = keyNo;
  return key;
}

uint32_t IsamFile::GetKey(const IsamKey& key) {
  int err;
  const Impl::KeyState* ks = d_->keyFor(key, false, err);
  if (!ks) return 0;
  auto e = d_->seek(*ks, Seek::GE, key.bytes(), err);
  if (err != NoError || !e || !StartsWith(e->key, key.bytes())) return 0;
  d_->succeed();
  return static_cast<uint32_t>(e->pos);
}

int IsamFile::GetRecord(const IsamKey& key, std::span<uint8_t> record) {
  return d_->read(key, Seek::GE, true, record);
}
int IsamFile::GetGTERecord(const IsamKey& key, std::span<uint8_t> record) {
  return d_->read(key, Seek::GE, false, record);
}
int IsamFile::GetLTERecord(const IsamKey& key, std::span<uint8_t> record) {
  return d_->read(key, Seek::LE, false, record);
}
int IsamFile::GetGTRecord(const IsamKey& key, std::span<uint8_t> record) {
  return d_->read(key, Seek::GT, false, record);
}
int IsamFile::GetLTRecord(const IsamKey& key, std::span<uint8_t> record) {
  return d_->read(key, Seek::LT, false, record);
}
int IsamFile::FirstRecord(int keyNo, std::span<uint8_t> record) { return d_->readEnd(keyNo, true, record); }
int IsamFile::LastRecord(int keyNo, std::span<uint8_t> record) { return d_->readEnd(keyNo, false, record); }
int IsamFile::NextRecord(int keyNo, std::span<uint8_t> record) { return d_->step(keyNo, true, record); }
int IsamFile::PreviousRecord(int keyNo, std::span<uint8_t> record) { return d_->step(keyNo, false, record); }

int IsamFile::AddRecord(std::span<const uint8_t> record) { return d_->add(false, record); }
int IsamFile::AddVRecord(std::span<const uint8_t> record) { return d_->add(true, record); }
int IsamFile::ReWriteRecord(std::span<const uint8_t> record) { return d_->rewrite(false, record); }
int IsamFile::ReWriteVRecord(std::span<const uint8_t> record) { return d_->rewrite(true, record); }
int IsamFile::DeleteRecord() { return d_->remove(false); }
int IsamFile::DeleteVRecord() { return d_->remove(true); }

uint32_t IsamFile::GetVLen() {
  if (!d_->open || !d_->hasCurrent || d_->currentDeleted) return 0;
  return static_cast<uint32_t>(d_->curData.size());
}

int IsamFile::ReReadVRecord(std::span<uint8_t> buffer) {
  if (!d_->open) return d_->fail(NotOpen, "file not open");
  if (!d_->def.variableLength) return d_->fail(WrongFileType, "variable-record call on a fixed-record file");
  if (!d_->hasCurrent || d_->currentDeleted) return d_->fail(NoCurrentRecord, "no current record");
  const size_t n = std::min(buffer.size(), d_->curData.size());
  std::memcpy(buffer.data(), d_->curData.data(), n);
  return d_->succeed();
}

int IsamFile::DoBatch(BatchMode mode, const IsamKey& prefix, std::span<uint8_t> buffer, uint32_t& count) {
  count = 0;
  Impl& d = *d_;
  if (!d.open) return d.fail(NotOpen, "file not open");
  if (mode == BatchMode::End) {
    d.batchOn = false;
    d.batchPrefix.clear();
    d.batchLast.clear();
    return d.succeed();
  }
  if (d.def.variableLength) return d.fail(WrongFileType, "batch read of a variable-record file");
  if (mode == BatchMode::First) {
    int err;
    if (!d.keyFor(prefix, true, err)) return err;
    d.batchOn = true;
    d.batchKey = prefix.keyNo();
    d.batchPrefix = prefix.bytes();
    d.batchLast.clear();
  } else if (!d.batchOn) {
    return d.fail(NoCurrentRecord, "no batch under way");
  }
  const size_t entrySize = 4 + d.def.recordLength;
  if (buffer.size() < entrySize)
    return d.fail(BadLength, "batch buffer of " + std::to_string(buffer.size()) + " bytes holds no entry");
  const auto& ks = d.keys.at(d.batchKey);
  const bool resume = !d.batchLast.empty();
  Query q(d.db.prepare("SELECT t.k, t.pos, r.data FROM " + ks.table +
                       " AS t LEFT JOIN isam_record AS r ON r.pos = t.pos WHERE t.k " +
                       (resume ? ">" : ">=") + " ?1 ORDER BY t.k LIMIT ?2"));
  if (!q.ok()) return d.dbFail(false, "batch read");
  q.bind(1, resume ? d.batchLast : d.batchPrefix);
  q.bind(2, static_cast<int64_t>(buffer.size() / entrySize));
  int rc;
  uint8_t* out = buffer.data();
  while ((rc = q.step()) == SQLITE_ROW) {
    auto key = q.blob(0);
    if (!StartsWith(key, d.batchPrefix)) break;
    const int64_t pos = q.int64(1);
    const auto data = q.blob(2);
    if (!ValidLength(d.def, data.size()))
      return d.fail(FileCorrupt, "index entry without a valid record at position " + std::to_string(pos) +
                                     "; the file needs a rebuild");
    util::PutU32le(out, static_cast<uint32_t>(pos));
    std::memcpy(out + 4, data.data(), d.def.recordLength);
    out += entrySize;
    ++count;
    d.batchLast = std::move(key);
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    count = 0;
    return d.dbFail(false, "batch read");
  }
  if (count == 0) return d.fail(NotFound, "no more records");
  return d.succeed();
}

int InitIsam() { return sqlite3_initialize() == SQLITE_OK ? NoError : ReadError; }

void CloseIsam() {
  std::vector<IsamFile*> files;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    files.assign(Registry().begin(), Registry().end());
  }
  for (IsamFile* f : files) f->Close();
}

}  // namespace kovren::isam
