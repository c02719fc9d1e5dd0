// A thin owner of one SQLite connection with a cache of prepared
// statements, and a statement guard that resets the statement when it goes
// out of scope. Used only inside the ISAM layer.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace kovren::isam::detail {

class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb() { close(); }
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // sqlite3_open_v2 with `flags`; on failure the connection is closed and
  // the result code returned.
  int open(const std::string& path, int flags);
  // Finalises every cached statement and closes the connection.
  int close();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Runs SQL without results; the SQLite result code.
  int exec(const std::string& sql);
  // A cached prepared statement, reset and unbound; null when it cannot be
  // prepared (message in errmsg()).
  sqlite3_stmt* prepare(const std::string& sql);
  // Drops cached statements (before the schema changes under them).
  void clearCache();

  std::string errmsg() const;
  // The primary result code of the last failure.
  int errcode() const;

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> cache_;
};

// Resets its statement when it leaves scope, so a cached statement never
// stays active (an active statement would hold the read transaction open).
class Query {
 public:
  explicit Query(sqlite3_stmt* s) : s_(s) {}
  ~Query() {
    if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool ok() const { return s_ != nullptr; }
  void bind(int i, std::span<const uint8_t> blob) {
    sqlite3_bind_blob(s_, i, blob.empty() ? "" : static_cast<const void*>(blob.data()),
                      static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void bind(int i, const std::string& text) {
    sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(s_); }
  // Makes the statement ready to run again with new bindings.
  void reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
  int64_t int64(int col) const { return sqlite3_column_int64(s_, col); }
  std::vector<uint8_t> blob(int col) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s_, col));
    const int n = sqlite3_column_bytes(s_, col);
    return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
  }
  std::string text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string{};
  }

 private:
  sqlite3_stmt* s_;
};

}  // namespace kovren::isam::detail
