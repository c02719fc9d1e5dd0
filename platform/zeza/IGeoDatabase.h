// A chart database: datasets (chart cells) with their objects, the
// dictionary, queries.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDataSet;
class IGeoDataSetIterator;
class IGeoDatabaseQuery;
class IGeoObject;

// Class of the chart database object, and the type of the databases this
// kernel builds from S-57 cells (a zero type GUID means this one too).
inline constexpr com::CLSID CLSID_GeoDatabase =
    com::Guid::Literal("{253F1352-4BA6-11D1-D0D3-D1C82DCCDDCF}");
inline constexpr com::Guid GEODB_TYPE_DEFAULT =
    com::Guid::Literal("{4C0D7C80-BE95-11D2-8D71-008048C219D3}");

// Dataset keys: bytes 0 to 7 zero, bytes 8 to 15 the dataset's 8-character
// name, NUL-padded. Lookups by key use bytes 8 to 15 only (keys whose bytes
// 8 to 15 are all zero are looked up by bytes 0 to 7), so an object's key
// with its first half zeroed, and keys carrying the name in their first
// half, find the dataset too.
//
// Threads: every method may be called from any thread, several at once.
// Reads see the database as its last committed import left it; a database
// opened twice (in one process or two) sees the other's imports once they
// are committed. Objects, datasets and records handed out are snapshots.
class IGeoDatabase : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1301-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // The database type (GEODB_TYPE_DEFAULT for S-57 databases).
  virtual HRESULT GetTypeGuid(com::Guid* type) = 0;
  // Opens the installed database of that name (the database enumerator's
  // list); null or empty opens the default one. Closes what was open
  // before. E_INVALIDARG for a name not installed, E_FAIL (with the cause
  // in the debug output) when the store cannot be opened.
  virtual HRESULT Open(const char16_t* name) = 0;
  // The database name. E_UNEXPECTED for a database not opened.
  virtual HRESULT GetName(std::u16string* name) = 0;
  // The identifier made when the store was created, the same for every
  // opening of the store.
  virtual HRESULT GetIdentifier(com::Guid* identifier) = 0;
  // The database's handle in 20-byte object entries (ObjectEntry.h).
  virtual HRESULT GetHandle(uint32_t* handle) = 0;
  // The dataset of a key, one reference. E_INVALIDARG for an unknown one.
  virtual HRESULT OpenDataSet(const ObjectKey& key, IGeoDataSet** dataSet) = 0;
  // The object of a key, one reference. E_INVALIDARG when the database has
  // no such object.
  virtual HRESULT GetObject(const ObjectKey& key, IGeoObject** object) = 0;
  // A new dataset iterator over all datasets.
  virtual HRESULT GetDataSetIterator(IGeoDataSetIterator** iterator) = 0;
  // The dataset information record of a key (DatasetInfo.h) as a
  // one-dimensional VT_UI1 array, lower bound 0. E_INVALIDARG for an
  // unknown dataset.
  virtual HRESULT GetDataSetInfo(const ObjectKey& key, com::SafeArray* record) = 0;
  // A new query on this database, not set up.
  virtual HRESULT CreateQuery(IGeoDatabaseQuery** query) = 0;

 protected:
  ~IGeoDatabase() = default;
};

class IGeoDatabase2 : public IGeoDatabase {
 public:
  using Base = IGeoDatabase;
  static constexpr com::IID iid = com::Guid::Literal("{60DB8B1B-74C6-4285-B65A-2F268DC2D9FC}");

  // A dataset property (IGeoDataSet.h) by dataset key. E_INVALIDARG for an
  // unknown dataset or property.
  virtual HRESULT GetDataSetProperty(const ObjectKey& key, int32_t id, com::Variant* value) = 0;

 protected:
  ~IGeoDatabase2() = default;
};

// Database properties.
enum GeoDatabaseProperty : int32_t {
  // VT_UI4: not 0 when the views should give this database queries of its
  // own rather than pool them with other databases' (1 for S-57 databases).
  GEODB_PROP_SEPARATE_QUERIES = 3,
};

class IGeoDatabaseProperties : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1355-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // A GeoDatabaseProperty; E_INVALIDARG for another number.
  virtual HRESULT GetProperty(int32_t id, com::Variant* value) = 0;

 protected:
  ~IGeoDatabaseProperties() = default;
};

}  // namespace kovren::zeza
