/*
 * Ties a companion object to one chart database and imports S-57 cells into that database's store.
 * Bind has to succeed first: until then GetDatabase and ImportCell answer E_UNEXPECTED. The two
 * pointers that Bind sets change together under the lock.
 */
#include "platform/zeza/GeoDatabaseCompanion.h"

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/S57Import.h"

namespace kovren::zeza {

com::ComPtr<GeoDatabaseCompanion> GeoDatabaseCompanion::Create() {
  return com::MakeCom<GeoDatabaseCompanion>();
}

HRESULT GeoDatabaseCompanion::Bind(IGeoDatabase* database) {
  if (!database) return E_POINTER;
  // The import needs the store behind the interface, so any other implementation of IGeoDatabase
  // is refused. A refused call leaves the earlier binding in place.
  auto* own = dynamic_cast<GeoDatabase*>(database);
  if (!own || !own->store()) return E_INVALIDARG;
  std::lock_guard lk(lock_);
  database_ = com::ComPtr<GeoDatabase>(own);
  bound_ = com::ComPtr<IGeoDatabase>(database);
  return S_OK;
}

HRESULT GeoDatabaseCompanion::GetDatabase(IGeoDatabase** database) {
  if (!database) return E_POINTER;
  std::lock_guard lk(lock_);
  *database = nullptr;
  if (!bound_) return E_UNEXPECTED;
  *database = com::ComPtr<IGeoDatabase>(bound_).Detach();
  return S_OK;
}

HRESULT GeoDatabaseCompanion::ImportCell(const char16_t* path, uint32_t* objectCount) {
  if (objectCount) *objectCount = 0;
  com::ComPtr<GeoDatabase> database;
  {
    // Takes a reference of its own and drops the lock before the import, so a Bind meanwhile
    // neither waits nor releases the database in use.
    std::lock_guard lk(lock_);
    database = database_;
  }
  if (!database) return E_UNEXPECTED;
  if (!path) return E_POINTER;
  auto store = database->store();
  if (!store) return E_UNEXPECTED;
  std::string file = util::Utf16ToUtf8(path);
  auto report = ImportS57Cell(*store, file);
  if (!report) {
    util::OutputDebugString("GeoDatabaseCompanion: cell '" + file + "' not imported: " +
                            report.error());
    return E_FAIL;
  }
  if (objectCount) *objectCount = static_cast<uint32_t>(report->objectCount);
  if (report->updateRefused) {
    util::OutputDebugString("GeoDatabaseCompanion: cell '" + file + "' imported, not up to date: " +
                            S57UpdateRefusalText(*report->updateRefused));
    return S_FALSE;
  }
  return S_OK;
}

}  // namespace kovren::zeza
