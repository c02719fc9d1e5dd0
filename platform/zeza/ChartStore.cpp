#include "platform/zeza/ChartStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>

#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/util/ScopeExit.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IUpdateNotices.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/Notices.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

constexpr int kSchemaVersion = 1;

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID",
    R"(CREATE TABLE IF NOT EXISTS dataset(
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         name TEXT NOT NULL UNIQUE,
         info BLOB NOT NULL,
         coverage BLOB NOT NULL,
         status INTEGER NOT NULL,
         up_to_date INTEGER NOT NULL,
         update_date REAL NOT NULL,
         object_count INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS object(
         id INTEGER PRIMARY KEY,
         dataset INTEGER NOT NULL,
         lnam BLOB NOT NULL,
         class INTEGER NOT NULL,
         kind INTEGER NOT NULL,
         flags INTEGER NOT NULL,
         west INTEGER, south INTEGER, east INTEGER, north INTEGER,
         scamin INTEGER NOT NULL,
         scamax INTEGER NOT NULL,
         master BLOB,
         parts BLOB,
         attributes BLOB NOT NULL,
         geometry BLOB,
         update_date REAL NOT NULL DEFAULT 0))",
    "CREATE UNIQUE INDEX IF NOT EXISTS object_key ON object(dataset, lnam)",
    // One entry per object with bounds; an object whose bounds cross 180
    // degrees has two, the second with the negated object id as its id.
    R"(CREATE VIRTUAL TABLE IF NOT EXISTS object_index USING
         rtree_i32(id, min_x, max_x, min_y, max_y, +object, +dataset))",
};

// Manual corrections by dataset name (they outlive the dataset's rows), and
// the objects the last import of each dataset changed. Made by every
// writer too, for stores made before the tables were.
const char* const kCorrectionSchema[] = {
    R"(CREATE TABLE IF NOT EXISTS correction(
         seq INTEGER PRIMARY KEY AUTOINCREMENT,
         dataset TEXT NOT NULL,
         operation INTEGER NOT NULL,
         record BLOB NOT NULL,
         target BLOB NOT NULL,
         class INTEGER NOT NULL,
         kind INTEGER NOT NULL,
         attributes BLOB,
         geometry BLOB,
         parts BLOB,
         date REAL NOT NULL))",
    "CREATE INDEX IF NOT EXISTS correction_dataset ON correction(dataset, seq)",
    R"(CREATE TABLE IF NOT EXISTS import_change(
         dataset TEXT NOT NULL,
         lnam BLOB NOT NULL,
         status INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS import_change_dataset ON import_change(dataset)",
};

constexpr const char* kObjectColumns =
    "id, dataset, lnam, class, kind, flags, west, south, east, north, scamin, scamax, master,"
    " parts, attributes, geometry, update_date";

std::string SqlError(sqlite3* db, const std::string& what) {
  return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// One connection with its prepared statements.
struct Connection {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;

  ~Connection() {
    for (auto& [sql, s] : statements) sqlite3_finalize(s);
    sqlite3_close_v2(db);
  }
  // A cached statement, reset and with bindings cleared; null on error.
  sqlite3_stmt* Prepare(const std::string& sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK)
      return nullptr;
    statements.emplace(sql, s);
    return s;
  }
  bool Exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

// Resets a cached statement when the scope ends, so it holds no read lock.
class [[nodiscard]] StatementScope {
 public:
  explicit StatementScope(sqlite3_stmt* s) : s_(s) {}
  ~StatementScope() {
    if (s_) sqlite3_reset(s_);
  }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  sqlite3_stmt* s_;
};

std::vector<uint8_t> BlobColumn(sqlite3_stmt* s, int col) {
  auto p = static_cast<const uint8_t*>(sqlite3_column_blob(s, col));
  int n = sqlite3_column_bytes(s, col);
  return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
}

// A column of long names, 8 bytes each (a shorter tail is left out).
std::vector<LongName> LongNamesColumn(sqlite3_stmt* s, int col) {
  auto bytes = BlobColumn(s, col);
  std::vector<LongName> out;
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    LongName n;
    std::memcpy(n.data(), &bytes[i], 8);
    out.push_back(n);
  }
  return out;
}

std::vector<uint8_t> PackInts(const std::vector<int32_t>& v) {
  std::vector<uint8_t> out(v.size() * 4);
  for (size_t i = 0; i < v.size(); ++i)
    for (int k = 0; k < 4; ++k)
      out[4 * i + k] = static_cast<uint8_t>(static_cast<uint32_t>(v[i]) >> (8 * k));
  return out;
}

std::vector<int32_t> UnpackInts(const std::vector<uint8_t>& b) {
  std::vector<int32_t> v(b.size() / 4);
  for (size_t i = 0; i < v.size(); ++i) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(b[4 * i + k]) << (8 * k);
    v[i] = static_cast<int32_t>(u);
  }
  return v;
}

// The object columns, each with `prefix` (a table alias).
void AppendPrefixedColumns(std::string& sql, std::string_view prefix) {
  for (const char* p = kObjectColumns; *p;) {
    const char* comma = std::strchr(p, ',');
    std::string col = comma ? std::string(p, comma) : std::string(p);
    while (!col.empty() && col.front() == ' ') col.erase(col.begin());
    sql += detail::Cat({prefix, col, comma ? ", " : ""});
    p = comma ? comma + 1 : p + std::strlen(p);
  }
}

StoredDataSet ReadDataSet(sqlite3_stmt* s) {
  StoredDataSet d;
  d.id = sqlite3_column_int64(s, 0);
  d.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  auto info = BlobColumn(s, 2);
  if (auto parsed = DatasetInfo::FromBytes(info)) d.info = std::move(*parsed);
  d.coverage = UnpackInts(BlobColumn(s, 3));
  d.status = sqlite3_column_int(s, 4);
  d.upToDate = sqlite3_column_int(s, 5);
  d.updateDate = sqlite3_column_double(s, 6);
  d.objectCount = sqlite3_column_int64(s, 7);
  return d;
}
constexpr const char* kDataSetColumns =
    "id, name, info, coverage, status, up_to_date, update_date, object_count";

StoredObject ReadObject(sqlite3_stmt* s) {
  StoredObject o;
  o.id = sqlite3_column_int64(s, 0);
  o.dataSet = sqlite3_column_int64(s, 1);
  auto lnam = BlobColumn(s, 2);
  if (lnam.size() == 8) std::memcpy(o.longName.data(), lnam.data(), 8);
  o.classCode = sqlite3_column_int(s, 3);
  o.kind = sqlite3_column_int(s, 4);
  o.flags = static_cast<uint32_t>(sqlite3_column_int64(s, 5));
  if (sqlite3_column_type(s, 6) != SQLITE_NULL)
    o.bounds = GeoRect{sqlite3_column_int(s, 6), sqlite3_column_int(s, 7), sqlite3_column_int(s, 8),
                       sqlite3_column_int(s, 9)};
  o.scaleMin = static_cast<uint32_t>(sqlite3_column_int64(s, 10));
  o.scaleMax = static_cast<uint32_t>(sqlite3_column_int64(s, 11));
  auto master = BlobColumn(s, 12);
  if (master.size() == 8) {
    LongName m;
    std::memcpy(m.data(), master.data(), 8);
    o.master = m;
  }
  o.parts = LongNamesColumn(s, 13);
  o.attributes = BlobColumn(s, 14);
  o.geometry = BlobColumn(s, 15);
  o.updateDate = sqlite3_column_double(s, 16);
  return o;
}

// Deletes a dataset's objects, the imported rows kept beside them (under
// the negated dataset id) and their index entries (inside the caller's
// transaction). The index is searched by entry id, the only column it can
// find quickly.
// The rows the last import of dataset id d replaced, kept for the update
// history of deleted and moved objects, lie under dataset id
// -(kReplacedRows + d) (never indexed, never drawn).
constexpr int64_t kReplacedRows = int64_t(1) << 40;
int64_t ReplacedRowsId(int64_t dataSet) { return -(kReplacedRows + dataSet); }

bool DeleteObjectRows(Connection& c, int64_t dataSet) {
  if (dataSet > 0 && dataSet < kReplacedRows &&
      !c.Exec(("DELETE FROM object WHERE dataset = " + std::to_string(ReplacedRowsId(dataSet))).c_str()))
    return false;
  std::string id = std::to_string(dataSet);
  return c.Exec(("DELETE FROM object_index WHERE id IN (SELECT id FROM object WHERE dataset = " +
                 id + ")")
                    .c_str()) &&
         c.Exec(("DELETE FROM object_index WHERE id IN (SELECT -id FROM object WHERE dataset = " +
                 id + ")")
                    .c_str()) &&
         c.Exec(("DELETE FROM object WHERE dataset = " + id + " OR dataset = -" + id).c_str());
}

// Deletes a dataset's row and its objects.
bool DeleteDataSetRows(Connection& c, int64_t dataSet) {
  return DeleteObjectRows(c, dataSet) &&
         c.Exec(("DELETE FROM dataset WHERE id = " + std::to_string(dataSet)).c_str());
}

bool EnsureCorrectionTables(Connection& c) {
  for (const char* sql : kCorrectionSchema)
    if (!c.Exec(sql)) return false;
  return true;
}

// Whether the store has the correction tables (a reader does not make them).
util::Result<bool> HasCorrectionTables(Connection& c) {
  sqlite3_stmt* s = c.Prepare("SELECT 1 FROM sqlite_master WHERE name = 'correction'");
  if (!s) return util::MakeError(SqlError(c.db, "corrections"));
  StatementScope scope(s);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "corrections"));
  return rc == SQLITE_ROW;
}

LongName LongNameColumn(sqlite3_stmt* s, int col) {
  LongName n{};
  auto b = BlobColumn(s, col);
  if (b.size() == 8) std::memcpy(n.data(), b.data(), 8);
  return n;
}

// The corrections of dataset `name` (all when empty), in seq order.
util::Result<std::vector<Correction>> ReadCorrections(Connection& c, std::string_view name) {
  std::string sql =
      "SELECT seq, dataset, operation, record, target, class, kind, attributes, geometry, parts,"
      " date FROM correction";
  sql += name.empty() ? " ORDER BY seq" : " WHERE dataset = ? ORDER BY seq";
  sqlite3_stmt* s = c.Prepare(sql);
  if (!s) return util::MakeError(SqlError(c.db, "corrections"));
  StatementScope scope(s);
  if (!name.empty())
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  std::vector<Correction> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    Correction k;
    k.seq = sqlite3_column_int64(s, 0);
    k.dataSet = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    k.operation = sqlite3_column_int(s, 2);
    k.record = LongNameColumn(s, 3);
    k.target = LongNameColumn(s, 4);
    k.classCode = sqlite3_column_int(s, 5);
    k.kind = sqlite3_column_int(s, 6);
    k.attributes = BlobColumn(s, 7);
    k.geometry = BlobColumn(s, 8);
    k.parts = LongNamesColumn(s, 9);
    k.date = sqlite3_column_double(s, 10);
    out.push_back(std::move(k));
  }
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "corrections"));
  return out;
}

// Every row of dataset id `dataSet` (a negated id: the imported rows kept).
util::Result<std::vector<StoredObject>> ReadAllRows(Connection& c, int64_t dataSet) {
  sqlite3_stmt* s = c.Prepare(
      detail::Cat({"SELECT ", kObjectColumns, " FROM object WHERE dataset = ? ORDER BY id"}));
  if (!s) return util::MakeError(SqlError(c.db, "objects"));
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, dataSet);
  std::vector<StoredObject> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(ReadObject(s));
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "objects"));
  return out;
}

// The store's write count (0 before the first write); nullopt when it
// cannot be read.
std::optional<int64_t> ReadGeneration(Connection& c) {
  sqlite3_stmt* g = c.Prepare("SELECT value FROM meta WHERE name = 'generation'");
  if (!g) return std::nullopt;
  StatementScope scope(g);
  int rc = sqlite3_step(g);
  if (rc == SQLITE_ROW) return sqlite3_column_int64(g, 0);
  if (rc == SQLITE_DONE) return 0;
  return std::nullopt;
}

// Whether the object table has the update date column.
std::optional<bool> HasUpdateDateColumn(Connection& c) {
  sqlite3_stmt* s = c.Prepare("SELECT 1 FROM pragma_table_info('object') WHERE name = 'update_date'");
  if (!s) return std::nullopt;
  StatementScope scope(s);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
  return rc == SQLITE_ROW;
}

// Stores made before objects kept their update date get the column (every
// object then has none) once, under the write lock.
bool EnsureUpdateDateColumn(Connection& c) {
  auto has = HasUpdateDateColumn(c);
  if (!has) return false;
  if (*has) return true;
  if (!c.Exec("BEGIN IMMEDIATE")) return false;
  has = HasUpdateDateColumn(c);
  bool ok = has && (*has || c.Exec("ALTER TABLE object ADD COLUMN update_date REAL NOT NULL DEFAULT 0"));
  ok = ok && c.Exec("COMMIT");
  if (!ok) c.Exec("ROLLBACK");
  return ok;
}

// Counts the writes: readers keep their dataset list while it stays.
bool BumpGeneration(Connection& c) {
  return c.Exec(
      "INSERT INTO meta(name, value) VALUES('generation', 1)"
      " ON CONFLICT(name) DO UPDATE SET value = value + 1");
}

}  // namespace

struct ChartStore::Impl {
  std::string folder;
  std::string path;
  com::Guid identifier;

  mutable std::mutex poolLock;
  mutable std::vector<std::unique_ptr<Connection>> idle;
  std::mutex writeLock;  // one writer of this process at a time

  // The dataset list of the store's generation `listGeneration`.
  mutable std::mutex listLock;
  mutable std::shared_ptr<const std::vector<StoredDataSet>> list;
  mutable int64_t listGeneration = -1;

  mutable std::mutex companionLock;
  mutable std::shared_ptr<void> companion;

  util::Result<std::unique_ptr<Connection>> Connect(bool create) const {
    auto c = std::make_unique<Connection>();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK)
      return util::MakeError(SqlError(c->db, "cannot open chart store '" + path + "'"));
    sqlite3_busy_timeout(c->db, 30000);
    sqlite3_extended_result_codes(c->db, 1);
    if (!c->Exec("PRAGMA synchronous=FULL"))
      return util::MakeError(SqlError(c->db, "chart store '" + path + "'"));
    return c;
  }

  // A connection for one operation; back to the pool when the lease ends.
  class Lease {
   public:
    Lease(const Impl& owner, std::unique_ptr<Connection> c) : owner_(owner), c_(std::move(c)) {}
    ~Lease() {
      if (!c_) return;
      std::lock_guard lk(owner_.poolLock);
      owner_.idle.push_back(std::move(c_));
    }
    Lease(Lease&&) = default;
    Connection* operator->() const { return c_.get(); }
    Connection& operator*() const { return *c_; }

   private:
    const Impl& owner_;
    std::unique_ptr<Connection> c_;
  };

  util::Result<Lease> Acquire() const {
    {
      std::lock_guard lk(poolLock);
      if (!idle.empty()) {
        auto c = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(c));
      }
    }
    auto c = Connect(false);
    if (!c) return util::MakeError(c.error());
    return Lease(*this, std::move(c.value()));
  }

  // A leased connection in one read transaction, committed when it goes.
  class ReadLease {
   public:
    explicit ReadLease(Lease lease) : lease_(std::move(lease)) {}
    ReadLease(ReadLease&& other) noexcept : lease_(std::move(other.lease_)), open_(std::exchange(other.open_, false)) {}
    ~ReadLease() {
      if (open_) lease_->Exec("COMMIT");
    }
    Connection& operator*() const { return *lease_; }

   private:
    Lease lease_;
    bool open_ = true;
  };

  // A connection with its read transaction begun; `what` names a failure.
  util::Result<ReadLease> BeginRead(const char* what) const {
    auto lease = Acquire();
    if (!lease) return util::MakeError(lease.error());
    if (!(*lease)->Exec("BEGIN")) return util::MakeError(SqlError((*lease)->db, what));
    return ReadLease(std::move(lease.value()));
  }
};

ChartStore::ChartStore(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
ChartStore::~ChartStore() = default;

const std::string& ChartStore::folder() const { return d_->folder; }
const com::Guid& ChartStore::identifier() const { return d_->identifier; }

util::Result<std::shared_ptr<ChartStore>> ChartStore::Open(const std::string& folder, bool create) {
  auto impl = std::make_unique<Impl>();
  impl->folder = folder;
  impl->path = folder + "/" + kChartStoreFile;
  if (create && !util::ForceFolders(folder))
    return util::MakeError("cannot create the chart database folder '" + folder + "'");
  auto conn = impl->Connect(create);
  if (!conn) return util::MakeError(conn.error());
  Connection& c = *conn.value();
  // WAL is a property of the file: set once, kept by every later opening.
  if (!c.Exec("PRAGMA journal_mode=WAL"))
    return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "'"));
  // A store that has its schema opens without the write lock, so opening
  // does not wait for another program's import.
  sqlite3_stmt* get = c.Prepare("SELECT value FROM meta WHERE name = ?");
  auto rollback = util::MakeScopeExit([&] { c.Exec("ROLLBACK"); });
  bool creating = false;
  if (!get) {
    if (!create) return util::MakeError("'" + impl->path + "' is not a chart store");
    // Two openers may create the schema at once: the write lock orders them.
    if (!c.Exec("BEGIN IMMEDIATE"))
      return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "'"));
    creating = true;
    for (const char* sql : kSchema)
      if (!c.Exec(sql))
        return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "': schema"));
    get = c.Prepare("SELECT value FROM meta WHERE name = ?");
  }
  sqlite3_stmt* put = c.Prepare("INSERT INTO meta(name, value) VALUES(?, ?)");
  if (!get || !put) return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "'"));
  auto readMeta = [&](const char* name) -> std::optional<std::string> {
    StatementScope scope(get);
    sqlite3_reset(get);
    sqlite3_bind_text(get, 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(get) != SQLITE_ROW) return std::nullopt;
    auto t = sqlite3_column_text(get, 0);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  auto writeMeta = [&](const char* name, const std::string& value) {
    StatementScope scope(put);
    sqlite3_reset(put);
    sqlite3_bind_text(put, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(put, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(put) == SQLITE_DONE;
  };
  auto schema = readMeta("schema");
  if (!schema && !creating) {
    // The tables without their first row: a creation that did not finish.
    if (!create) return util::MakeError("'" + impl->path + "' is not a chart store");
    if (!c.Exec("BEGIN IMMEDIATE"))
      return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "'"));
    creating = true;
    schema = readMeta("schema");
  }
  if (!schema) {
    std::random_device rd;
    std::array<uint8_t, 16> bytes;
    for (auto& b : bytes) b = static_cast<uint8_t>(rd());
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4 (random)
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    impl->identifier = com::Guid::FromBytes(bytes);
    if (!writeMeta("schema", std::to_string(kSchemaVersion)) ||
        !writeMeta("identifier", impl->identifier.ToString()))
      return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "'"));
  } else {
    if (*schema != std::to_string(kSchemaVersion))
      return util::MakeError("chart store '" + impl->path + "': schema version " + *schema +
                             ", this program reads " + std::to_string(kSchemaVersion));
    auto id = com::Guid::Parse(readMeta("identifier").value_or(""));
    if (!id) return util::MakeError("chart store '" + impl->path + "': " + id.error());
    impl->identifier = *id;
  }
  if (creating && !c.Exec("COMMIT"))
    return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "'"));
  rollback.release();
  if (!EnsureUpdateDateColumn(c))
    return util::MakeError(SqlError(c.db, "chart store '" + impl->path + "': object update dates"));
  impl->idle.push_back(std::move(conn.value()));
  return std::shared_ptr<ChartStore>(new ChartStore(std::move(impl)));
}

util::Result<std::shared_ptr<const std::vector<StoredDataSet>>> ChartStore::DataSets() const {
  // The generation and the list in one read transaction.
  auto read = d_->BeginRead("datasets");
  if (!read) return util::MakeError(read.error());
  Connection& c = **read;
  std::optional<int64_t> readGeneration = ReadGeneration(c);
  if (!readGeneration) return util::MakeError(SqlError(c.db, "datasets"));
  int64_t generation = *readGeneration;
  {
    std::lock_guard lk(d_->listLock);
    if (d_->list && d_->listGeneration == generation) return d_->list;
  }
  sqlite3_stmt* s =
      c.Prepare(detail::Cat({"SELECT ", kDataSetColumns, " FROM dataset ORDER BY name"}));
  if (!s) return util::MakeError(SqlError(c.db, "datasets"));
  StatementScope scope(s);
  auto out = std::make_shared<std::vector<StoredDataSet>>();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) out->push_back(ReadDataSet(s));
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "datasets"));
  std::shared_ptr<const std::vector<StoredDataSet>> list = std::move(out);
  std::lock_guard lk(d_->listLock);
  d_->list = list;
  d_->listGeneration = generation;
  return list;
}

util::Result<std::optional<StoredDataSet>> ChartStore::FindDataSet(std::string_view name) const {
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  sqlite3_stmt* s =
      c.Prepare(detail::Cat({"SELECT ", kDataSetColumns, " FROM dataset WHERE name = ?"}));
  if (!s) return util::MakeError(SqlError(c.db, "dataset"));
  StatementScope scope(s);
  sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return std::optional<StoredDataSet>(ReadDataSet(s));
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "dataset"));
  return std::optional<StoredDataSet>();
}

util::Result<std::optional<StoredObject>> ChartStore::FindObject(std::string_view dataSetName,
                                                                 const LongName& longName) const {
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  std::string sql = "SELECT ";
  AppendPrefixedColumns(sql, "o.");
  sql += " FROM object o JOIN dataset d ON o.dataset = d.id WHERE d.name = ? AND o.lnam = ?";
  sqlite3_stmt* s = c.Prepare(sql);
  if (!s) return util::MakeError(SqlError(c.db, "object"));
  StatementScope scope(s);
  sqlite3_bind_text(s, 1, dataSetName.data(), static_cast<int>(dataSetName.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_blob(s, 2, longName.data(), 8, SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return std::optional<StoredObject>(ReadObject(s));
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "object"));
  return std::optional<StoredObject>();
}

util::Result<std::vector<StoredObject>> ChartStore::ObjectsAfter(
    int64_t dataSet, int64_t afterId, size_t limit, std::span<const int32_t> classes) const {
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  std::string sql =
      detail::Cat({"SELECT ", kObjectColumns, " FROM object WHERE dataset = ? AND id > ?"});
  if (!classes.empty()) {
    sql += " AND class IN (";
    for (size_t i = 0; i < classes.size(); ++i)
      sql += detail::Cat({i ? "," : "", std::to_string(classes[i])});
    sql += ")";
  }
  sql += " ORDER BY id LIMIT ?";
  sqlite3_stmt* s = c.Prepare(sql);
  if (!s) return util::MakeError(SqlError(c.db, "objects"));
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, dataSet);
  sqlite3_bind_int64(s, 2, afterId);
  sqlite3_bind_int64(s, 3, static_cast<int64_t>(limit));
  std::vector<StoredObject> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(ReadObject(s));
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "objects"));
  return out;
}

util::Result<std::vector<StoredObject>> ChartStore::ObjectsInRect(
    const GeoRect& rect, std::span<const int64_t> dataSets, std::span<const int32_t> classes) const {
  std::vector<StoredObject> out;
  if (dataSets.empty()) return out;
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  // The dataset list is made of the store's own integer ids.
  std::string sql = "SELECT ";
  AppendPrefixedColumns(sql, "o.");
  sql +=
      " FROM object_index r JOIN object o ON o.id = r.object"
      " WHERE r.min_x <= ?1 AND r.max_x >= ?2 AND r.min_y <= ?3 AND r.max_y >= ?4"
      " AND r.dataset IN (";
  for (size_t i = 0; i < dataSets.size(); ++i)
    sql += detail::Cat({i ? "," : "", std::to_string(dataSets[i])});
  sql += ")";
  if (!classes.empty()) {
    sql += " AND o.class IN (";
    for (size_t i = 0; i < classes.size(); ++i)
      sql += detail::Cat({i ? "," : "", std::to_string(classes[i])});
    sql += ")";
  }
  sqlite3_stmt* s = c.Prepare(sql);
  if (!s) return util::MakeError(SqlError(c.db, "objects in area"));
  StatementScope scope(s);
  sqlite3_bind_int(s, 1, rect.east);
  sqlite3_bind_int(s, 2, rect.west);
  sqlite3_bind_int(s, 3, rect.north);
  sqlite3_bind_int(s, 4, rect.south);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(ReadObject(s));
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "objects in area"));
  return out;
}

util::Result<ChartStore::AreaObjects> ChartStore::ReadAreaObjects(
    std::span<const GeoRect> rects, int64_t dataSet,
    const std::function<bool(int64_t, int64_t)>& needRow) const {
  AreaObjects out;
  auto read = d_->BeginRead("objects in area");
  if (!read) return util::MakeError(read.error());
  Connection& c = **read;
  std::optional<int64_t> generation = ReadGeneration(c);
  if (!generation) return util::MakeError(SqlError(c.db, "objects in area"));
  out.generation = *generation;
  sqlite3_stmt* s = c.Prepare(
      "SELECT object FROM object_index WHERE min_x <= ?1 AND max_x >= ?2 AND min_y <= ?3"
      " AND max_y >= ?4 AND dataset = ?5");
  if (!s) return util::MakeError(SqlError(c.db, "objects in area"));
  for (const GeoRect& r : rects) {
    StatementScope scope(s);
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, r.east);
    sqlite3_bind_int(s, 2, r.west);
    sqlite3_bind_int(s, 3, r.north);
    sqlite3_bind_int(s, 4, r.south);
    sqlite3_bind_int64(s, 5, dataSet);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.ids.push_back(sqlite3_column_int64(s, 0));
    if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "objects in area"));
  }
  std::sort(out.ids.begin(), out.ids.end());
  out.ids.erase(std::unique(out.ids.begin(), out.ids.end()), out.ids.end());
  sqlite3_stmt* row = c.Prepare(detail::Cat({"SELECT ", kObjectColumns, " FROM object WHERE id = ?"}));
  if (!row) return util::MakeError(SqlError(c.db, "objects in area"));
  for (int64_t id : out.ids) {
    if (needRow && !needRow(out.generation, id)) continue;
    StatementScope scope(row);
    sqlite3_reset(row);
    sqlite3_bind_int64(row, 1, id);
    int rc = sqlite3_step(row);
    if (rc == SQLITE_ROW)
      out.rows.push_back(ReadObject(row));
    else if (rc != SQLITE_DONE)
      return util::MakeError(SqlError(c.db, "objects in area"));
  }
  return out;
}

std::shared_ptr<void> ChartStore::Companion(
    const std::function<std::shared_ptr<void>()>& make) const {
  std::lock_guard lk(d_->companionLock);
  if (!d_->companion && make) d_->companion = make();
  return d_->companion;
}

void ChartStore::DropCompanion() const {
  std::shared_ptr<void> old;
  {
    std::lock_guard lk(d_->companionLock);
    old = std::move(d_->companion);
    d_->companion.reset();
  }
}

util::Result<int64_t> ChartStore::Generation() const {
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  std::optional<int64_t> generation = ReadGeneration(c);
  if (!generation) return util::MakeError(SqlError(c.db, "generation"));
  return *generation;
}

namespace {

util::Result<void> WriteObjectRows(Connection& c, std::span<const StoredObject> objects,
                                   const std::string& name, int64_t dataSetId,
                                   const StoreProgress& progress, size_t done, size_t allObjects);

// The changes of an import against the imported objects it replaces.
std::vector<ImportChange> DiffImport(const std::string& name, std::span<const StoredObject> before,
                                     std::span<const StoredObject> after) {
  std::map<LongName, const StoredObject*> old;
  for (const StoredObject& o : before) old[o.longName] = &o;
  std::vector<ImportChange> out;
  for (const StoredObject& o : after) {
    auto it = old.find(o.longName);
    uint32_t status = 0;
    if (it == old.end()) {
      status = GEOSTATUS_ADDED;
    } else {
      const StoredObject& p = *it->second;
      if (p.geometry != o.geometry || p.kind != o.kind) status = GEOSTATUS_MOVED;
      else if (p.attributes != o.attributes || p.classCode != o.classCode || p.master != o.master ||
               p.parts != o.parts)
        status = GEOSTATUS_MODIFIED;
      old.erase(it);
    }
    if (status) out.push_back(ImportChange{name, o.longName, status});
  }
  for (const auto& [lnam, p] : old) out.push_back(ImportChange{name, lnam, GEOSTATUS_DELETED});
  return out;
}

// The objects of an import with their update dates against the imported
// objects they replace: added and changed ones take the dataset's update
// date (its issue date, else today, when it has none), the others keep
// the date they had.
std::vector<StoredObject> DateImportedObjects(const StoredDataSet& ds, std::span<const StoredObject> before,
                                              std::span<const ImportChange> changes,
                                              std::span<const StoredObject> after) {
  double date = ds.updateDate;
  if (date <= 0 && ds.info.issueDate != 0) date = FileTimeToOleDate(ds.info.issueDate);
  if (date <= 0) date = double(util::Date());
  std::map<LongName, double> kept;
  for (const StoredObject& o : before) kept[o.longName] = o.updateDate;
  std::set<LongName> changed;
  for (const ImportChange& ch : changes)
    if (ch.status != GEOSTATUS_DELETED) changed.insert(ch.longName);
  std::vector<StoredObject> out(after.begin(), after.end());
  for (StoredObject& o : out) {
    if (changed.count(o.longName)) {
      o.updateDate = std::max(o.updateDate, date);
    } else if (auto it = kept.find(o.longName); it != kept.end()) {
      o.updateDate = std::max(o.updateDate, it->second);
    }
  }
  return out;
}

bool WriteImportChanges(Connection& c, const std::string& name,
                        std::span<const ImportChange> changes) {
  sqlite3_stmt* clear = c.Prepare("DELETE FROM import_change WHERE dataset = ?");
  sqlite3_stmt* put = c.Prepare("INSERT INTO import_change(dataset, lnam, status) VALUES(?, ?, ?)");
  if (!clear || !put) return false;
  {
    StatementScope scope(clear);
    sqlite3_bind_text(clear, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(clear) != SQLITE_DONE) return false;
  }
  for (const ImportChange& ch : changes) {
    StatementScope scope(put);
    sqlite3_reset(put);
    sqlite3_bind_text(put, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(put, 2, ch.longName.data(), 8, SQLITE_STATIC);
    sqlite3_bind_int64(put, 3, ch.status);
    if (sqlite3_step(put) != SQLITE_DONE) return false;
  }
  return true;
}

bool SetObjectCount(Connection& c, int64_t dataSetId, size_t count) {
  return c.Exec(("UPDATE dataset SET object_count = " + std::to_string(count) +
                 " WHERE id = " + std::to_string(dataSetId))
                    .c_str());
}

// Writes one dataset and its objects within the caller's transaction,
// replacing the dataset of the same name, with the corrections kept for
// the name laid over the objects. Progress counts `done` objects written
// before, of `allObjects`.
util::Result<void> WriteDataSetRows(Connection& c, const CellContent& cell,
                                    const StoreProgress& progress, size_t done,
                                    size_t allObjects) {
  const StoredDataSet& ds = cell.dataSet;
  auto fail = [&](const std::string& what) { return util::MakeError(SqlError(c.db, what)); };
  if (!EnsureCorrectionTables(c)) return fail("corrections of " + ds.name);
  auto corrections = ReadCorrections(c, ds.name);
  if (!corrections) return util::MakeError(corrections.error());
  // The old dataset of the name goes first; what the import changes
  // against its imported objects is noted, and dates the objects.
  std::vector<ImportChange> changes;
  std::optional<std::vector<StoredObject>> dated;
  std::vector<StoredObject> replaced;  // rows of deleted and moved objects
  {
    sqlite3_stmt* find = c.Prepare("SELECT id FROM dataset WHERE name = ?");
    if (!find) return fail("dataset " + ds.name);
    StatementScope scope(find);
    sqlite3_bind_text(find, 1, ds.name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(find);
    if (rc == SQLITE_ROW) {
      int64_t old = sqlite3_column_int64(find, 0);
      sqlite3_reset(find);
      auto rows = ReadAllRows(c, old);
      auto kept = ReadAllRows(c, -old);
      if (!rows || !kept) return fail("objects of the old dataset " + ds.name);
      std::vector<StoredObject> before = ImportedObjects(std::move(*rows), *kept, *corrections);
      changes = DiffImport(ds.name, before, cell.objects);
      dated = DateImportedObjects(ds, before, changes, cell.objects);
      std::set<LongName> gone;
      for (const ImportChange& ch : changes)
        if (ch.status == GEOSTATUS_DELETED || ch.status == GEOSTATUS_MOVED) gone.insert(ch.longName);
      for (const StoredObject& o : before)
        if (gone.count(o.longName)) replaced.push_back(o);
      if (!DeleteDataSetRows(c, old)) return fail("cannot remove the old dataset " + ds.name);
    } else if (rc != SQLITE_DONE) {
      return fail("dataset " + ds.name);
    }
  }
  if (!WriteImportChanges(c, ds.name, changes)) return fail("import changes of " + ds.name);

  int64_t dataSetId = 0;
  {
    sqlite3_stmt* s = c.Prepare(
        "INSERT INTO dataset(name, info, coverage, status, up_to_date, update_date, object_count)"
        " VALUES(?, ?, ?, ?, ?, ?, ?)");
    if (!s) return fail("dataset " + ds.name);
    StatementScope scope(s);
    auto info = ds.info.ToBytes();
    auto coverage = PackInts(ds.coverage);
    sqlite3_bind_text(s, 1, ds.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 2, info.data(), static_cast<int>(info.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 3, coverage.data(), static_cast<int>(coverage.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 4, ds.status);
    sqlite3_bind_int(s, 5, ds.upToDate);
    sqlite3_bind_double(s, 6, ds.updateDate);
    sqlite3_bind_int64(s, 7, static_cast<int64_t>(cell.objects.size()));
    if (sqlite3_step(s) != SQLITE_DONE) return fail("cannot write dataset " + ds.name);
    dataSetId = sqlite3_last_insert_rowid(c.db);
  }
  if (!replaced.empty()) {
    auto kept = WriteObjectRows(c, replaced, ds.name, ReplacedRowsId(dataSetId), {}, 0, 0);
    if (!kept) return kept;
  }
  const std::vector<StoredObject>& objects = dated ? *dated : cell.objects;
  if (corrections->empty())
    return WriteObjectRows(c, objects, ds.name, dataSetId, progress, done, allObjects);
  CorrectedObjects corrected =
      dated ? ApplyCorrections(std::move(*dated), *corrections) : ApplyCorrections(cell.objects, *corrections);
  auto written =
      WriteObjectRows(c, corrected.objects, ds.name, dataSetId, progress, done, allObjects);
  if (!written) return written;
  if (!SetObjectCount(c, dataSetId, corrected.objects.size()))
    return fail("dataset " + ds.name);
  return WriteObjectRows(c, corrected.originals, ds.name, -dataSetId, {}, 0, 0);
}

// The objects of a dataset row just written, with their spatial index
// (rows drawn only; a negated dataset id: kept imported rows, no index).
util::Result<void> WriteObjectRows(Connection& c, std::span<const StoredObject> objects,
                                   const std::string& name, int64_t dataSetId,
                                   const StoreProgress& progress, size_t done, size_t allObjects) {
  struct {
    const std::string& name;
  } ds{name};
  auto fail = [&](const std::string& what) { return util::MakeError(SqlError(c.db, what)); };
  sqlite3_stmt* insert = c.Prepare(detail::Cat(
      {"INSERT INTO object(", kObjectColumns, ") VALUES(NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"}));
  sqlite3_stmt* index = c.Prepare(
      "INSERT INTO object_index(id, min_x, max_x, min_y, max_y, object, dataset)"
      " VALUES(?,?,?,?,?,?,?)");
  if (!insert || !index) return fail("objects of " + ds.name);
  std::vector<uint8_t> parts;
  const size_t total = objects.size();
  for (size_t i = 0; i < total; ++i) {
    const StoredObject& o = objects[i];
    {
      StatementScope scope(insert);
      sqlite3_reset(insert);
      sqlite3_bind_int64(insert, 1, dataSetId);
      sqlite3_bind_blob(insert, 2, o.longName.data(), 8, SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, o.classCode);
      sqlite3_bind_int(insert, 4, o.kind);
      sqlite3_bind_int64(insert, 5, o.flags);
      if (o.bounds) {
        sqlite3_bind_int(insert, 6, o.bounds->west);
        sqlite3_bind_int(insert, 7, o.bounds->south);
        sqlite3_bind_int(insert, 8, o.bounds->east);
        sqlite3_bind_int(insert, 9, o.bounds->north);
      } else {
        for (int k = 6; k <= 9; ++k) sqlite3_bind_null(insert, k);
      }
      sqlite3_bind_int64(insert, 10, o.scaleMin);
      sqlite3_bind_int64(insert, 11, o.scaleMax);
      if (o.master)
        sqlite3_bind_blob(insert, 12, o.master->data(), 8, SQLITE_STATIC);
      else
        sqlite3_bind_null(insert, 12);
      parts.clear();
      for (const LongName& p : o.parts) parts.insert(parts.end(), p.begin(), p.end());
      if (parts.empty())
        sqlite3_bind_null(insert, 13);
      else
        sqlite3_bind_blob(insert, 13, parts.data(), static_cast<int>(parts.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 14, o.attributes.data(), static_cast<int>(o.attributes.size()),
                        SQLITE_STATIC);
      if (o.geometry.empty())
        sqlite3_bind_null(insert, 15);
      else
        sqlite3_bind_blob(insert, 15, o.geometry.data(), static_cast<int>(o.geometry.size()),
                          SQLITE_STATIC);
      sqlite3_bind_double(insert, 16, o.updateDate);
      if (sqlite3_step(insert) != SQLITE_DONE)
        return fail("cannot write object " + std::to_string(i + 1) + " of " + ds.name);
    }
    int64_t objectId = sqlite3_last_insert_rowid(c.db);
    if (o.bounds && dataSetId > 0 && IsDrawnRow(o)) {
      auto put = [&](int64_t id, int32_t west, int32_t east) {
        StatementScope scope(index);
        sqlite3_reset(index);
        sqlite3_bind_int64(index, 1, id);
        sqlite3_bind_int(index, 2, west);
        sqlite3_bind_int(index, 3, east);
        sqlite3_bind_int(index, 4, o.bounds->south);
        sqlite3_bind_int(index, 5, o.bounds->north);
        sqlite3_bind_int64(index, 6, objectId);
        sqlite3_bind_int64(index, 7, dataSetId);
        return sqlite3_step(index) == SQLITE_DONE;
      };
      bool ok = o.bounds->west <= o.bounds->east ? put(objectId, o.bounds->west, o.bounds->east)
                                                 : put(objectId, o.bounds->west, INT32_MAX) &&
                                                       put(-objectId, INT32_MIN, o.bounds->east);
      if (!ok) return fail("cannot index object " + std::to_string(i + 1) + " of " + ds.name);
    }
    if (progress && (i % 256 == 255 || i + 1 == total) && !progress(done + i + 1, allObjects))
      return util::MakeError("writing dataset " + ds.name + " cancelled");
  }
  return util::Ok();
}

}  // namespace

namespace {

// Announces a write: "changing" now, "committed" or "ended" when the scope
// ends (after the write lock is let go).
class [[nodiscard]] WriteNotice {
 public:
  explicit WriteNotice(const std::string& folder) : folder_(folder) {
    StoreNotices::Publish(folder_, kNoticeChanging);
  }
  ~WriteNotice() { StoreNotices::Publish(folder_, committed ? kNoticeCommitted : kNoticeEnded); }
  WriteNotice(const WriteNotice&) = delete;
  WriteNotice& operator=(const WriteNotice&) = delete;
  bool committed = false;

 private:
  const std::string& folder_;
};

}  // namespace

util::Result<void> ChartStore::ReplaceDataSet(const CellContent& cell,
                                              const StoreProgress& progress) {
  return ReplaceDataSets(std::span<const CellContent>(&cell, 1), {}, progress);
}

util::Result<void> ChartStore::ReplaceDataSets(std::span<const CellContent> cells,
                                               std::span<const std::string> remove,
                                               const StoreProgress& progress) {
  for (const CellContent& cell : cells)
    if (cell.dataSet.name.empty() || cell.dataSet.name.size() > 8)
      return util::MakeError("dataset name '" + cell.dataSet.name + "': 1 to 8 characters needed");
  WriteNotice notice(d_->folder);
  std::lock_guard writer(d_->writeLock);
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  const std::string what = cells.empty() ? std::string("datasets") : "dataset " + cells.front().dataSet.name;
  auto fail = [&](const std::string& why) { return util::MakeError(SqlError(c.db, why)); };
  if (!c.Exec("BEGIN IMMEDIATE")) return fail("cannot start writing " + what);
  auto rollback = util::MakeScopeExit([&] { c.Exec("ROLLBACK"); });
  for (const std::string& name : remove) {
    sqlite3_stmt* find = c.Prepare("SELECT id FROM dataset WHERE name = ?");
    if (!find) return fail("dataset " + name);
    StatementScope scope(find);
    sqlite3_bind_text(find, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(find);
    if (rc == SQLITE_ROW) {
      int64_t old = sqlite3_column_int64(find, 0);
      sqlite3_reset(find);
      // Its corrections stay for its next import; what its last import
      // changed goes with it.
      if (!DeleteDataSetRows(c, old) || !EnsureCorrectionTables(c) ||
          !WriteImportChanges(c, name, {}))
        return fail("cannot remove dataset " + name);
    } else if (rc != SQLITE_DONE) {
      return fail("dataset " + name);
    }
  }
  size_t allObjects = 0;
  for (const CellContent& cell : cells) allObjects += cell.objects.size();
  size_t done = 0;
  for (const CellContent& cell : cells) {
    auto written = WriteDataSetRows(c, cell, progress, done, allObjects);
    if (!written) return written;
    done += cell.objects.size();
  }
  if (!BumpGeneration(c) || !c.Exec("COMMIT")) return fail("cannot commit " + what);
  rollback.release();
  notice.committed = true;
  return util::Ok();
}

util::Result<bool> ChartStore::RemoveDataSet(std::string_view name) {
  WriteNotice notice(d_->folder);
  std::lock_guard writer(d_->writeLock);
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  auto fail = [&](const std::string& what) { return util::MakeError(SqlError(c.db, what)); };
  if (!c.Exec("BEGIN IMMEDIATE")) return fail("cannot start removing dataset");
  auto rollback = util::MakeScopeExit([&] { c.Exec("ROLLBACK"); });
  sqlite3_stmt* find = c.Prepare("SELECT id FROM dataset WHERE name = ?");
  if (!find) return fail("dataset");
  int64_t old = 0;
  {
    StatementScope scope(find);
    sqlite3_bind_text(find, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(find);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) return fail("dataset");
    old = sqlite3_column_int64(find, 0);
  }
  if (!DeleteDataSetRows(c, old) || !EnsureCorrectionTables(c) ||
      !WriteImportChanges(c, std::string(name), {}) || !BumpGeneration(c) || !c.Exec("COMMIT"))
    return fail("cannot remove dataset");
  rollback.release();
  notice.committed = true;
  return true;
}

util::Result<std::vector<Correction>> ChartStore::Corrections(std::string_view name) const {
  // One read transaction: the table test and the rows see one state.
  auto read = d_->BeginRead("corrections");
  if (!read) return util::MakeError(read.error());
  Connection& c = **read;
  auto has = HasCorrectionTables(c);
  if (!has) return util::MakeError(has.error());
  if (!*has) return std::vector<Correction>{};
  return ReadCorrections(c, name);
}

util::Result<std::vector<ImportChange>> ChartStore::ImportChanges() const {
  auto read = d_->BeginRead("import changes");
  if (!read) return util::MakeError(read.error());
  Connection& c = **read;
  auto has = HasCorrectionTables(c);
  if (!has) return util::MakeError(has.error());
  std::vector<ImportChange> out;
  if (!*has) return out;
  sqlite3_stmt* s =
      c.Prepare("SELECT dataset, lnam, status FROM import_change ORDER BY dataset, rowid");
  if (!s) return util::MakeError(SqlError(c.db, "import changes"));
  StatementScope scope(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    out.push_back(ImportChange{reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                               LongNameColumn(s, 1),
                               static_cast<uint32_t>(sqlite3_column_int64(s, 2))});
  if (rc != SQLITE_DONE) return util::MakeError(SqlError(c.db, "import changes"));
  return out;
}

util::Result<UpdateHistories> ChartStore::UpdateHistory() const {
  auto read = d_->BeginRead("update history");
  if (!read) return util::MakeError(read.error());
  Connection& c = **read;
  auto has = HasCorrectionTables(c);
  if (!has) return util::MakeError(has.error());
  UpdateHistories out;
  if (!*has) return out;
  auto fail = [&](const std::string& what) { return util::MakeError(SqlError(c.db, what)); };
  // The datasets by name: id and the date their last import gave.
  struct DataSetRow {
    int64_t id = 0;
    double date = 0;
  };
  std::map<std::string, DataSetRow> dataSets;
  {
    sqlite3_stmt* s = c.Prepare("SELECT id, name, info, update_date FROM dataset");
    if (!s) return fail("datasets");
    StatementScope scope(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      DataSetRow row;
      row.id = sqlite3_column_int64(s, 0);
      row.date = sqlite3_column_double(s, 3);
      if (row.date <= 0) {
        auto bytes = BlobColumn(s, 2);
        auto info = DatasetInfo::FromBytes(std::span<const uint8_t>(bytes.data(), bytes.size()));
        if (info && info->issueDate != 0) row.date = FileTimeToOleDate(info->issueDate);
      }
      dataSets[reinterpret_cast<const char*>(sqlite3_column_text(s, 1))] = row;
    }
    if (rc != SQLITE_DONE) return fail("datasets");
  }
  auto rowsOf = [&](int64_t id) -> util::Result<std::map<LongName, StoredObject>> {
    auto rows = ReadAllRows(c, id);
    if (!rows) return util::MakeError(rows.error());
    std::map<LongName, StoredObject> m;
    for (StoredObject& o : *rows) m[o.longName] = std::move(o);
    return m;
  };
  // The last imports.
  sqlite3_stmt* ch = c.Prepare("SELECT dataset, lnam, status FROM import_change ORDER BY dataset, rowid");
  if (!ch) return fail("import changes");
  std::map<std::string, std::vector<ImportChange>> imported;
  {
    StatementScope scope(ch);
    int rc;
    while ((rc = sqlite3_step(ch)) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(ch, 0));
      imported[name].push_back(ImportChange{name, LongNameColumn(ch, 1), static_cast<uint32_t>(sqlite3_column_int64(ch, 2))});
    }
    if (rc != SQLITE_DONE) return fail("import changes");
  }
  for (const auto& [name, changes] : imported) {
    auto ds = dataSets.find(name);
    if (ds == dataSets.end()) continue;
    auto current = rowsOf(ds->second.id);
    auto replaced = rowsOf(ReplacedRowsId(ds->second.id));
    if (!current || !replaced) return util::MakeError(!current ? current.error() : replaced.error());
    for (const ImportChange& change : changes) {
      ObjectUpdate u;
      u.status = change.status;
      u.date = ds->second.date;
      if (auto now = current->find(change.longName); now != current->end() && now->second.updateDate > 0)
        u.date = now->second.updateDate;
      if (auto was = replaced->find(change.longName); was != replaced->end()) u.before = was->second;
      out[{name, change.longName}].push_back(std::move(u));
    }
  }
  // The kept corrections, each with the object as the import and the
  // corrections before it left it.
  auto corrections = ReadCorrections(c, "");
  if (!corrections) return util::MakeError(corrections.error());
  std::map<std::string, std::vector<Correction>> byDataSet;
  for (const Correction& k : *corrections)
    if (k.operation >= CORRECTION_ADD && k.operation <= CORRECTION_MODIFY_GEOMETRY) byDataSet[k.dataSet].push_back(k);
  for (const auto& [name, list] : byDataSet) {
    auto ds = dataSets.find(name);
    if (ds == dataSets.end()) continue;
    auto rows = ReadAllRows(c, ds->second.id);
    auto originals = ReadAllRows(c, -ds->second.id);
    if (!rows || !originals) return util::MakeError(!rows ? rows.error() : originals.error());
    auto all = ReadCorrections(c, name);
    if (!all) return util::MakeError(all.error());
    const std::vector<StoredObject> base = ImportedObjects(std::move(*rows), *originals, *all);
    for (size_t k = 0; k < all->size(); ++k) {
      const Correction& kc = (*all)[k];
      if (kc.operation < CORRECTION_ADD || kc.operation > CORRECTION_MODIFY_GEOMETRY) continue;
      ObjectUpdate u;
      u.correction = true;
      u.date = kc.date;
      u.status = kc.operation == CORRECTION_ADD      ? GEOSTATUS_ADDED
                 : kc.operation == CORRECTION_DELETE ? GEOSTATUS_DELETED
                 : kc.operation == CORRECTION_MODIFY_GEOMETRY ? GEOSTATUS_MOVED
                                                               : GEOSTATUS_MODIFIED;
      if (u.status == GEOSTATUS_DELETED || u.status == GEOSTATUS_MOVED) {
        const CorrectedObjects earlier =
            ApplyCorrections(base, std::span<const Correction>(all->data(), k));
        for (const StoredObject& o : earlier.objects)
          if (o.longName == kc.target && IsDrawnRow(o)) {
            u.before = o;
            break;
          }
      }
      out[{name, kc.target}].push_back(std::move(u));
    }
  }
  return out;
}

namespace {

bool SameRow(const StoredObject& a, const StoredObject& b) {
  return a.longName == b.longName && a.classCode == b.classCode && a.kind == b.kind &&
         a.flags == b.flags && a.bounds == b.bounds && a.scaleMin == b.scaleMin &&
         a.scaleMax == b.scaleMax && a.attributes == b.attributes && a.geometry == b.geometry &&
         a.master == b.master && a.parts == b.parts && a.updateDate == b.updateDate;
}

// Turns the rows `before` of dataset id `dataSetId` into `after`: rows that
// changed or went are deleted with their index entries, changed and new
// ones written; equal rows stay as they are (a correction changes few).
util::Result<void> WriteRowChanges(Connection& c, int64_t dataSetId, const std::string& name,
                                   std::span<const StoredObject> before,
                                   std::span<const StoredObject> after) {
  std::map<LongName, const StoredObject*> old;
  for (const StoredObject& o : before) old[o.longName] = &o;
  std::vector<int64_t> drop;
  std::vector<StoredObject> put;
  for (const StoredObject& o : after) {
    auto it = old.find(o.longName);
    if (it != old.end()) {
      const bool same = SameRow(*it->second, o);
      if (!same) drop.push_back(it->second->id);
      old.erase(it);
      if (same) continue;
    }
    put.push_back(o);
  }
  for (const auto& [lnam, o] : old) drop.push_back(o->id);
  sqlite3_stmt* index = c.Prepare("DELETE FROM object_index WHERE id = ? OR id = ?");
  sqlite3_stmt* row = c.Prepare("DELETE FROM object WHERE id = ?");
  if (!index || !row) return util::MakeError(SqlError(c.db, "objects of " + name));
  for (int64_t id : drop) {
    StatementScope a(index), b(row);
    sqlite3_reset(index);
    sqlite3_reset(row);
    sqlite3_bind_int64(index, 1, id);
    sqlite3_bind_int64(index, 2, -id);
    sqlite3_bind_int64(row, 1, id);
    if (sqlite3_step(index) != SQLITE_DONE || sqlite3_step(row) != SQLITE_DONE)
      return util::MakeError(SqlError(c.db, "cannot rewrite the objects of " + name));
  }
  return WriteObjectRows(c, put, name, dataSetId, {}, 0, 0);
}

bool InsertCorrection(Connection& c, std::string_view name, const Correction& k) {
  sqlite3_stmt* s = c.Prepare(
      "INSERT INTO correction(dataset, operation, record, target, class, kind, attributes,"
      " geometry, parts, date) VALUES(?,?,?,?,?,?,?,?,?,?)");
  if (!s) return false;
  StatementScope scope(s);
  std::vector<uint8_t> parts;
  for (const LongName& p : k.parts) parts.insert(parts.end(), p.begin(), p.end());
  sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, k.operation);
  sqlite3_bind_blob(s, 3, k.record.data(), 8, SQLITE_STATIC);
  sqlite3_bind_blob(s, 4, k.target.data(), 8, SQLITE_STATIC);
  sqlite3_bind_int(s, 5, k.classCode);
  sqlite3_bind_int(s, 6, k.kind);
  sqlite3_bind_blob(s, 7, k.attributes.data(), static_cast<int>(k.attributes.size()),
                    SQLITE_STATIC);
  sqlite3_bind_blob(s, 8, k.geometry.data(), static_cast<int>(k.geometry.size()), SQLITE_STATIC);
  sqlite3_bind_blob(s, 9, parts.data(), static_cast<int>(parts.size()), SQLITE_STATIC);
  sqlite3_bind_double(s, 10, k.date);
  return sqlite3_step(s) == SQLITE_DONE;
}

// Long names a new correction may not take: the imported objects' and
// those of the corrections kept.
std::string NameInUse(std::span<const StoredObject> imported, std::span<const Correction> kept,
                      std::span<const Correction> add) {
  std::set<LongName> used;
  for (const StoredObject& o : imported) used.insert(o.longName);
  for (const Correction& k : kept) {
    if (k.operation <= CORRECTION_MODIFY_GEOMETRY) used.insert(k.record);
    if (k.operation == CORRECTION_ADD) used.insert(k.target);
  }
  for (size_t i = 0; i < add.size(); ++i) {
    const Correction& k = add[i];
    bool made = k.operation >= CORRECTION_ADD && k.operation <= CORRECTION_MODIFY_GEOMETRY;
    if (made && !used.insert(k.record).second)
      return "correction " + std::to_string(i + 1) + ": update object name in use";
    if (k.operation == CORRECTION_ADD && !used.insert(k.target).second)
      return "correction " + std::to_string(i + 1) + ": added object name in use";
  }
  return {};
}

}  // namespace

util::Result<std::vector<int64_t>> ChartStore::ChangeCorrections(std::string_view name,
                                                                 std::span<const Correction> add,
                                                                 std::span<const int64_t> remove) {
  WriteNotice notice(d_->folder);
  std::lock_guard writer(d_->writeLock);
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  const std::string what = "corrections of dataset " + std::string(name);
  auto fail = [&](const std::string& why) { return util::MakeError(SqlError(c.db, why)); };
  if (!c.Exec("BEGIN IMMEDIATE")) return fail("cannot start writing " + what);
  auto rollback = util::MakeScopeExit([&] { c.Exec("ROLLBACK"); });
  if (!EnsureCorrectionTables(c)) return fail(what);
  int64_t dataSetId = 0;
  {
    sqlite3_stmt* find = c.Prepare("SELECT id FROM dataset WHERE name = ?");
    if (!find) return fail(what);
    StatementScope scope(find);
    sqlite3_bind_text(find, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(find);
    if (rc == SQLITE_DONE) return util::MakeError(what + ": no such dataset");
    if (rc != SQLITE_ROW) return fail(what);
    dataSetId = sqlite3_column_int64(find, 0);
  }
  auto kept = ReadCorrections(c, name);
  auto rows = ReadAllRows(c, dataSetId);
  auto originals = ReadAllRows(c, -dataSetId);
  if (!kept || !rows || !originals) return fail(what);
  const std::vector<StoredObject> rowsBefore = *rows;
  std::vector<StoredObject> imported = ImportedObjects(std::move(*rows), *originals, *kept);

  std::vector<Correction> remaining;
  std::set<int64_t> removing(remove.begin(), remove.end());
  for (Correction& k : *kept)
    if (!removing.erase(k.seq)) remaining.push_back(std::move(k));
  if (!removing.empty())
    return util::MakeError(what + ": correction " + std::to_string(*removing.begin()) +
                           " is not kept");
  std::string inUse = NameInUse(imported, remaining, add);
  if (!inUse.empty()) return util::MakeError(what + ": " + inUse);
  for (int64_t seq : remove) {
    if (!c.Exec(("DELETE FROM correction WHERE seq = " + std::to_string(seq)).c_str()))
      return fail(what);
  }
  std::vector<int64_t> seqs;
  for (const Correction& k : add) {
    if (!InsertCorrection(c, name, k)) return fail("cannot write " + what);
    seqs.push_back(sqlite3_last_insert_rowid(c.db));
  }
  auto now = ReadCorrections(c, name);
  if (!now) return fail(what);
  CorrectedObjects corrected = ApplyCorrections(std::move(imported), *now);
  const std::string dataSetName(name);
  auto written = WriteRowChanges(c, dataSetId, dataSetName, rowsBefore, corrected.objects);
  if (!written) return util::MakeError(written.error());
  written = WriteRowChanges(c, -dataSetId, dataSetName, *originals, corrected.originals);
  if (!written) return util::MakeError(written.error());
  if (!SetObjectCount(c, dataSetId, corrected.objects.size()) || !BumpGeneration(c) ||
      !c.Exec("COMMIT"))
    return fail("cannot commit " + what);
  rollback.release();
  notice.committed = true;
  return seqs;
}

util::Result<uint32_t> ChartStore::NextCorrectionNumber() {
  std::lock_guard writer(d_->writeLock);
  auto lease = d_->Acquire();
  if (!lease) return util::MakeError(lease.error());
  Connection& c = **lease;
  auto fail = [&] { return util::MakeError(SqlError(c.db, "correction number")); };
  if (!c.Exec("BEGIN IMMEDIATE")) return fail();
  auto rollback = util::MakeScopeExit([&] { c.Exec("ROLLBACK"); });
  if (!EnsureCorrectionTables(c)) return fail();
  // The last number given; the first time, the largest a kept update
  // object has.
  uint32_t last = 0;
  bool given = false;
  {
    sqlite3_stmt* s = c.Prepare("SELECT value FROM meta WHERE name = 'correction_number'");
    if (!s) return fail();
    StatementScope scope(s);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      last = static_cast<uint32_t>(sqlite3_column_int64(s, 0));
      given = true;
    } else if (rc != SQLITE_DONE) {
      return fail();
    }
  }
  if (!given) {
    auto kept = ReadCorrections(c, "");
    if (!kept) return util::MakeError(kept.error());
    for (const Correction& k : *kept) last = std::max(last, FeatureIdOf(k.record));
  }
  if (last == UINT32_MAX) return util::MakeError("correction number: all numbers used");
  const uint32_t next = last + 1;
  if (!c.Exec(("INSERT INTO meta(name, value) VALUES('correction_number', " +
               std::to_string(next) + ") ON CONFLICT(name) DO UPDATE SET value = excluded.value")
                  .c_str()) ||
      !c.Exec("COMMIT"))
    return fail();
  rollback.release();
  return next;
}

}  // namespace kovren::zeza
