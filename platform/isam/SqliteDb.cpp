#include "platform/isam/SqliteDb_p.h"

namespace kovren::isam::detail {

int SqliteDb::open(const std::string& path, int flags) {
  close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);  // a handle is returned even on failure
    return rc;
  }
  sqlite3_extended_result_codes(db, 0);
  db_ = db;
  return SQLITE_OK;
}

int SqliteDb::close() {
  clearCache();
  if (!db_) return SQLITE_OK;
  const int rc = sqlite3_close(db_);
  db_ = nullptr;
  return rc;
}

int SqliteDb::exec(const std::string& sql) {
  if (!db_) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

sqlite3_stmt* SqliteDb::prepare(const std::string& sql) {
  if (!db_) return nullptr;
  auto it = cache_.find(sql);
  if (it != cache_.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  cache_.emplace(sql, s);
  return s;
}

void SqliteDb::clearCache() {
  for (auto& [sql, s] : cache_) sqlite3_finalize(s);
  cache_.clear();
}

std::string SqliteDb::errmsg() const { return db_ ? sqlite3_errmsg(db_) : "no database open"; }

int SqliteDb::errcode() const { return db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE; }

}  // namespace kovren::isam::detail
