// The chart database object: a chart store opened under a name, with the
// dictionary, datasets, objects, iterators and queries.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/IGeoDataSetSwitch.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseChange.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IUpdateHistory.h"

namespace kovren::zeza {

// Implements IGeoDatabase2 (and IGeoDatabase), IGeoDatabaseDictionary
// (GeoDictionary::Shared), IGeoDatabaseProperties and IUpdateHistory.
//
// Threads: every method may be called from any thread, several at once.
// Opening again replaces the store for later calls; datasets, objects,
// iterators and queries already handed out keep the store they came from.
// Two database objects opened on the same folder (in one process or two)
// are consistent: each read sees the last committed state of the store.
class GeoDatabase final
    : public com::ComObject<IGeoDatabase2, IGeoDatabaseDictionary, IGeoDatabaseProperties,
                            IGeoDatabaseChange, IGeoDataSetSwitch, IUpdateHistory> {
 public:
  // A database object not yet opened, as the class CLSID_GeoDatabase makes
  // it; it has its handle (ObjectEntry.h) from the start.
  static com::ComPtr<GeoDatabase> Create();

  // Opens the store in `folder` under `name` (Windows-1252); with `create`,
  // makes an empty store when there is none. E_FAIL when it cannot be
  // opened (the cause goes to the debug output and to *error when given).
  HRESULT OpenFolder(const std::string& folder, std::string_view name, bool create,
                     std::string* error = nullptr);
  // The store opened last; null before the first opening.
  std::shared_ptr<ChartStore> store() const;
  // This object as IGeoDatabase, the pointer its datasets and objects give
  // back (not counted).
  IGeoDatabase* geoDatabase() {
    return static_cast<IGeoDatabase*>(static_cast<IGeoDatabase2*>(this));
  }

  // Also answers IManualUpdate: a new manual-update object attached to
  // this database (the corrections live in the store, so every one of them
  // sees the same kept corrections; each stages its own).
  HRESULT QueryInterface(const com::IID& riid, void** out) override;
  // Reference counting that leaves the handle table before the object dies.
  uint32_t AddRef() override;
  uint32_t Release() override;

  // IGeoDatabase
  HRESULT GetTypeGuid(com::Guid* type) override;
  HRESULT Open(const char16_t* name) override;
  HRESULT GetName(std::u16string* name) override;
  HRESULT GetIdentifier(com::Guid* identifier) override;
  HRESULT GetHandle(uint32_t* handle) override;
  HRESULT OpenDataSet(const ObjectKey& key, IGeoDataSet** dataSet) override;
  HRESULT GetObject(const ObjectKey& key, IGeoObject** object) override;
  HRESULT GetDataSetIterator(IGeoDataSetIterator** iterator) override;
  HRESULT GetDataSetInfo(const ObjectKey& key, com::SafeArray* record) override;
  HRESULT CreateQuery(IGeoDatabaseQuery** query) override;
  // IGeoDatabase2
  HRESULT GetDataSetProperty(const ObjectKey& key, int32_t id, com::Variant* value) override;
  // IGeoDatabaseProperties
  HRESULT GetProperty(int32_t id, com::Variant* value) override;
  // IGeoDatabaseDictionary
  HRESULT GetClassCount(int32_t* count) override;
  HRESULT GetClassCodes(uint32_t capacity, int32_t* codes, uint32_t* fetched) override;
  HRESULT GetClassCode(const char* acronym, int32_t* code) override;
  HRESULT GetClassAcronym(int32_t code, uint32_t bufferSize, char* buffer,
                          uint32_t* length) override;
  HRESULT GetClassName(int32_t code, uint32_t bufferSize, char* buffer, uint32_t* length) override;
  HRESULT GetAttributeCount(int32_t* count) override;
  HRESULT GetAttributeCodes(uint32_t capacity, int32_t* codes, uint32_t* fetched) override;
  HRESULT GetAttributeCode(const char* acronym, int32_t* code) override;
  HRESULT GetAttributeAcronym(int32_t code, uint32_t bufferSize, char* buffer,
                              uint32_t* length) override;
  HRESULT GetAttributeName(int32_t code, uint32_t bufferSize, char* buffer,
                           uint32_t* length) override;
  HRESULT GetAttributeType(int32_t code, VARTYPE* type) override;
  HRESULT GetValueName(int32_t attributeCode, int32_t value, uint32_t bufferSize, char* buffer,
                       uint32_t* length) override;
  // IGeoDatabaseChange
  HRESULT DatabasesChanged() override;
  HRESULT GetChangeCount(uint32_t* count) override;
  // IGeoDataSetSwitch
  HRESULT ListTypes(uint32_t capacity, int32_t* types, uint32_t* count) override;
  HRESULT GetTypeCount(uint32_t* count) override;
  HRESULT GetTitle(int32_t type, std::u16string* title) override;
  HRESULT GetDescription(int32_t type, std::u16string* description) override;
  HRESULT Switch(int32_t type, bool on, int32_t scope) override;
  HRESULT GetFlags(int32_t type, uint32_t* flags) override;

  // IUpdateHistory (read again after every write of the store)
  HRESULT GetUpdateRecords(const ObjectKey& object, std::vector<UpdateRecord>* records) override;
  HRESULT GetObjectBefore(const ObjectKey& object, uint32_t number, IGeoObject** state) override;

  // Whether data sets of `type` are drawn (chart data sets, type 0, always
  // are). Any thread.
  bool TypeShown(int32_t type) const;

 private:
  GeoDatabase();
  ~GeoDatabase() override;

  // The store and name, read together under the lock.
  struct Opened {
    std::shared_ptr<ChartStore> store;
    std::string name;
  };
  Opened opened() const;
  // The non-chart data-set types of the store, ascending.
  util::Result<std::vector<int32_t>> NonChartTypes() const;
  // E_INVALIDARG unless the store has data sets of `type`; E_UNEXPECTED
  // before an opening, E_FAIL when the store cannot be read.
  HRESULT CheckType(int32_t type) const;

  std::atomic<uint32_t> refs_{0};
  uint32_t handle_ = 0;
  mutable std::mutex lock_;
  std::shared_ptr<ChartStore> store_;
  std::string name_;
  std::vector<int32_t> hiddenTypes_;  // switched off, ascending; under lock_
  std::atomic<uint32_t> changeCount_{0};
  // The update histories of the store at the generation they were read at.
  struct Histories {
    std::shared_ptr<ChartStore> store;
    int64_t generation = -1;
    std::shared_ptr<const UpdateHistories> value;
    std::shared_ptr<const std::map<LongName, std::string>> dataSetOf;  // first dataset of a long name
  };
  std::shared_ptr<const UpdateHistories> histories(std::shared_ptr<ChartStore>* store,
                                                   std::shared_ptr<const std::map<LongName, std::string>>* dataSetOf = nullptr) const;
  mutable std::mutex historiesLock_;
  mutable Histories histories_;
};

// What the dataset, object, iterator and query objects of a database hold:
// the database (one reference) and the store they read.
struct DatabaseContext {
  com::ComPtr<GeoDatabase> database;
  std::shared_ptr<ChartStore> store;
};

}  // namespace kovren::zeza
