#include "platform/zeza/GeoDatabase.h"

#include <algorithm>
#include <cstring>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoDataSet.h"
#include "platform/zeza/GeoDataSetIterator.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/ManualUpdate.h"
#include "platform/zeza/ObjectEntry.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

// The dictionary's way of handing out a text (IGeoDatabaseDictionary.h).
HRESULT CopyText(const std::string& text, uint32_t bufferSize, char* buffer, uint32_t* length) {
  if (length) *length = static_cast<uint32_t>(text.size());
  if (bufferSize == 0) return S_OK;
  if (!buffer) return E_POINTER;
  size_t n = std::min<size_t>(text.size(), bufferSize - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n < text.size() ? S_FALSE : S_OK;
}

// A text of a dictionary entry (E_INVALIDARG when there is no such entry).
template <class Entry>
HRESULT CopyEntryText(const Entry* entry, std::string Entry::*text, uint32_t bufferSize, char* buffer,
                      uint32_t* length) {
  if (!entry) return E_INVALIDARG;
  return CopyText(entry->*text, bufferSize, buffer, length);
}

// The code of a dictionary entry found by its acronym.
template <class Entry>
HRESULT EntryCode(const Entry* entry, int32_t* code) {
  if (!entry) return E_INVALIDARG;
  *code = entry->code;
  return S_OK;
}

HRESULT CopyCodes(const std::vector<int32_t>& all, uint32_t capacity, int32_t* codes,
                  uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (capacity > 0 && !codes) return E_POINTER;
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(capacity, all.size()));
  std::copy_n(all.begin(), n, codes);
  if (fetched) *fetched = n;
  return n < all.size() ? S_FALSE : S_OK;
}

// Titles and descriptions of the non-chart data-set types.
struct DataSetTypeText {
  int32_t type;
  const char16_t* title;
  const char16_t* description;
};
constexpr DataSetTypeText kDataSetTypeTexts[] = {
    {183, u"Tide information",
     u"Tide and tidal stream stations with their predictions (heights, high and low waters, "
     u"streams)."},
    {229, u"Piracy information", u"Reported piracy incidents."},
};

const DataSetTypeText* TypeText(int32_t type) {
  for (const DataSetTypeText& t : kDataSetTypeTexts)
    if (t.type == type) return &t;
  return nullptr;
}

}  // namespace

com::ComPtr<GeoDatabase> GeoDatabase::Create() {
  return com::ComPtr<GeoDatabase>(new GeoDatabase());
}

GeoDatabase::GeoDatabase() { handle_ = GeoDatabaseHandles::Register(geoDatabase()); }

GeoDatabase::~GeoDatabase() = default;

uint32_t GeoDatabase::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t GeoDatabase::Release() {
  // Above 1 nobody can be taking the last reference: no lock needed.
  uint32_t current = refs_.load(std::memory_order_relaxed);
  while (current > 1) {
    if (refs_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel))
      return current - 1;
  }
  // Possibly the last one: decide under the handle table's lock, so that a
  // lookup either got its reference before (and the count stays above 0)
  // or finds the handle gone.
  uint32_t left;
  {
    std::lock_guard lk(GeoDatabaseHandles::TableLock());
    left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) GeoDatabaseHandles::UnregisterLocked(handle_);
  }
  if (left == 0) delete this;
  return left;
}

HRESULT GeoDatabase::OpenFolder(const std::string& folder, std::string_view name, bool create,
                                std::string* error) {
  auto store = ChartStore::Open(folder, create);
  if (!store) {
    util::OutputDebugString(detail::Cat({"GeoDatabase: ", store.error()}));
    if (error) *error = store.error();
    return E_FAIL;
  }
  std::lock_guard lk(lock_);
  store_ = std::move(store.value());
  name_ = std::string(name);
  return S_OK;
}

std::shared_ptr<ChartStore> GeoDatabase::store() const {
  std::lock_guard lk(lock_);
  return store_;
}

GeoDatabase::Opened GeoDatabase::opened() const {
  std::lock_guard lk(lock_);
  return Opened{store_, name_};
}

HRESULT GeoDatabase::QueryInterface(const com::IID& riid, void** out) {
  if (out && riid == IManualUpdate::iid) {
    *out = nullptr;
    auto manual = ManualUpdate::Create();
    HRESULT hr = manual->Attach(geoDatabase(), 0);
    if (FAILED(hr)) return hr;
    return manual->QueryInterface(riid, out);
  }
  return ComObject::QueryInterface(riid, out);
}

std::shared_ptr<const UpdateHistories> GeoDatabase::histories(
    std::shared_ptr<ChartStore>* store, std::shared_ptr<const std::map<LongName, std::string>>* dataSetOf) const {
  Opened o = opened();
  if (store) *store = o.store;
  if (!o.store) return nullptr;
  auto generation = o.store->Generation();
  if (!generation) {
    util::OutputDebugString(detail::Cat({"GeoDatabase::GetUpdateRecords: ", generation.error()}));
    return nullptr;
  }
  std::lock_guard lk(historiesLock_);
  if (!(histories_.value && histories_.store == o.store && histories_.generation == *generation)) {
    auto read = o.store->UpdateHistory();
    if (!read) {
      util::OutputDebugString(detail::Cat({"GeoDatabase::GetUpdateRecords: ", read.error()}));
      return nullptr;
    }
    auto index = std::make_shared<std::map<LongName, std::string>>();
    for (const auto& [key, list] : *read) index->emplace(key.second, key.first);
    histories_ = Histories{o.store, *generation, std::make_shared<const UpdateHistories>(std::move(*read)),
                           std::move(index)};
  }
  if (dataSetOf) *dataSetOf = histories_.dataSetOf;
  return histories_.value;
}

HRESULT GeoDatabase::GetUpdateRecords(const ObjectKey& object, std::vector<UpdateRecord>* records) {
  if (!records) return E_POINTER;
  records->clear();
  std::shared_ptr<ChartStore> store;
  std::shared_ptr<const std::map<LongName, std::string>> dataSetOf;
  auto all = histories(&store, &dataSetOf);
  if (!store) return E_UNEXPECTED;
  if (!all) return E_FAIL;
  const bool anyDataSet = std::all_of(object.bytes.begin() + 8, object.bytes.end(), [](uint8_t b) { return b == 0; });
  std::string dataSet = anyDataSet ? std::string() : DataSetNameOf(object);
  if (anyDataSet) {
    auto found = dataSetOf ? dataSetOf->find(LongNameOf(object)) : decltype(dataSetOf->end()){};
    if (!dataSetOf || found == dataSetOf->end()) return S_FALSE;
    dataSet = found->second;
  }
  const ObjectKey named = ObjectKeyOf(LongNameOf(object), dataSet);
  auto it = all->find({dataSet, LongNameOf(object)});
  if (it == all->end()) return S_FALSE;
  uint32_t number = 0;
  for (const ObjectUpdate& u : it->second) {
    UpdateRecord r;
    r.number = ++number;
    r.date = u.date;
    UpdateRecordElement e;
    e.object = named;
    e.status = u.status;
    if (u.before) e.classCode = u.before->classCode;
    if (u.status != GEOSTATUS_DELETED) {
      com::ComPtr<IGeoObject> now;
      if (SUCCEEDED(GetObject(named, now.ReleaseAndGetAddressOf())) && now) now->GetClassCode(&e.classCode);
    }
    if (const auto* entry = GeoDictionary::Shared().FindClass(e.classCode)) e.acronym = entry->acronym;
    r.elements.push_back(std::move(e));
    records->push_back(std::move(r));
  }
  return S_OK;
}

HRESULT GeoDatabase::GetObjectBefore(const ObjectKey& object, uint32_t number, IGeoObject** state) {
  if (!state) return E_POINTER;
  *state = nullptr;
  std::shared_ptr<ChartStore> store;
  auto all = histories(&store);
  if (!store) return E_UNEXPECTED;
  if (!all) return E_FAIL;
  const std::string dataSet = DataSetNameOf(object);
  auto it = all->find({dataSet, LongNameOf(object)});
  if (it == all->end() || number == 0 || number > it->second.size() || !it->second[number - 1].before)
    return E_INVALIDARG;
  auto made = com::MakeCom<GeoObject>(DatabaseContext{com::ComPtr<GeoDatabase>(this), store}, dataSet,
                                      *it->second[number - 1].before);
  *state = static_cast<IGeoObject*>(made.Detach());
  return S_OK;
}

HRESULT GeoDatabase::GetTypeGuid(com::Guid* type) {
  if (!type) return E_POINTER;
  *type = GEODB_TYPE_DEFAULT;
  return S_OK;
}

HRESULT GeoDatabase::Open(const char16_t* name) {
  std::string wanted = name ? util::Utf16ToAnsi(name) : std::string();
  auto installed = FindInstalledDatabase(wanted);
  if (!installed) {
    util::OutputDebugString(
        detail::Cat({"GeoDatabase::Open: no installed database '", wanted, "'"}));
    return E_INVALIDARG;
  }
  return OpenFolder(installed->folder, installed->name, false);
}

HRESULT GeoDatabase::GetName(std::u16string* name) {
  if (!name) return E_POINTER;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  *name = util::AnsiToUtf16(o.name);
  return S_OK;
}

HRESULT GeoDatabase::GetIdentifier(com::Guid* identifier) {
  if (!identifier) return E_POINTER;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  *identifier = o.store->identifier();
  return S_OK;
}

HRESULT GeoDatabase::GetHandle(uint32_t* handle) {
  if (!handle) return E_POINTER;
  *handle = handle_;
  return S_OK;
}

HRESULT GeoDatabase::OpenDataSet(const ObjectKey& key, IGeoDataSet** dataSet) {
  if (!dataSet) return E_POINTER;
  *dataSet = nullptr;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  auto row = o.store->FindDataSet(DataSetNameOf(key));
  if (!row) {
    util::OutputDebugString(detail::Cat({"GeoDatabase::OpenDataSet: ", row.error()}));
    return E_FAIL;
  }
  if (!row.value()) return E_INVALIDARG;
  auto ds = com::MakeCom<GeoDataSet>(DatabaseContext{com::ComPtr<GeoDatabase>(this), o.store},
                                     std::move(*row.value()));
  *dataSet = ds.Detach();
  return S_OK;
}

HRESULT GeoDatabase::GetObject(const ObjectKey& key, IGeoObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  auto obj = LoadGeoObject(DatabaseContext{com::ComPtr<GeoDatabase>(this), o.store},
                           DataSetNameOf(key), LongNameOf(key));
  if (!obj) return E_INVALIDARG;
  *object = obj.Detach();
  return S_OK;
}

HRESULT GeoDatabase::GetDataSetIterator(IGeoDataSetIterator** iterator) {
  if (!iterator) return E_POINTER;
  *iterator = nullptr;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  auto it =
      com::MakeCom<GeoDataSetIterator>(DatabaseContext{com::ComPtr<GeoDatabase>(this), o.store});
  *iterator = static_cast<IGeoDataSetIterator*>(it.Detach());
  return S_OK;
}

HRESULT GeoDatabase::GetDataSetInfo(const ObjectKey& key, com::SafeArray* record) {
  if (!record) return E_POINTER;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  auto row = o.store->FindDataSet(DataSetNameOf(key));
  if (!row) {
    util::OutputDebugString(detail::Cat({"GeoDatabase::GetDataSetInfo: ", row.error()}));
    return E_FAIL;
  }
  if (!row.value()) return E_INVALIDARG;
  *record = GeoDataSet::RecordOf(*row.value());
  return S_OK;
}

HRESULT GeoDatabase::CreateQuery(IGeoDatabaseQuery** query) {
  if (!query) return E_POINTER;
  *query = nullptr;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  auto q = com::MakeCom<GeoDatabaseQuery>(DatabaseContext{com::ComPtr<GeoDatabase>(this), o.store});
  *query = static_cast<IGeoDatabaseQuery*>(q.Detach());
  return S_OK;
}

HRESULT GeoDatabase::GetDataSetProperty(const ObjectKey& key, int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  Opened o = opened();
  if (!o.store) return E_UNEXPECTED;
  auto row = o.store->FindDataSet(DataSetNameOf(key));
  if (!row) {
    util::OutputDebugString(detail::Cat({"GeoDatabase::GetDataSetProperty: ", row.error()}));
    return E_FAIL;
  }
  if (!row.value()) return E_INVALIDARG;
  return GeoDataSet::PropertyOf(*row.value(), id, value);
}

HRESULT GeoDatabase::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  if (id != GEODB_PROP_SEPARATE_QUERIES) return E_INVALIDARG;
  *value = com::Variant::Of<VT_UI4>(1);
  return S_OK;
}

HRESULT GeoDatabase::GetClassCount(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(GeoDictionary::Shared().classCount());
  return S_OK;
}

HRESULT GeoDatabase::GetClassCodes(uint32_t capacity, int32_t* codes, uint32_t* fetched) {
  return CopyCodes(GeoDictionary::Shared().ClassCodes(), capacity, codes, fetched);
}

HRESULT GeoDatabase::GetClassCode(const char* acronym, int32_t* code) {
  if (!acronym || !code) return E_POINTER;
  return EntryCode(GeoDictionary::Shared().FindClass(std::string_view(acronym)), code);
}

HRESULT GeoDatabase::GetClassAcronym(int32_t code, uint32_t bufferSize, char* buffer,
                                     uint32_t* length) {
  return CopyEntryText(GeoDictionary::Shared().FindClass(code), &GeoClassInfo::acronym, bufferSize, buffer,
                       length);
}

HRESULT GeoDatabase::GetClassName(int32_t code, uint32_t bufferSize, char* buffer,
                                  uint32_t* length) {
  return CopyEntryText(GeoDictionary::Shared().FindClass(code), &GeoClassInfo::name, bufferSize, buffer,
                       length);
}

HRESULT GeoDatabase::GetAttributeCount(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(GeoDictionary::Shared().attributeCount());
  return S_OK;
}

HRESULT GeoDatabase::GetAttributeCodes(uint32_t capacity, int32_t* codes, uint32_t* fetched) {
  return CopyCodes(GeoDictionary::Shared().AttributeCodes(), capacity, codes, fetched);
}

HRESULT GeoDatabase::GetAttributeCode(const char* acronym, int32_t* code) {
  if (!acronym || !code) return E_POINTER;
  return EntryCode(GeoDictionary::Shared().FindAttribute(std::string_view(acronym)), code);
}

HRESULT GeoDatabase::GetAttributeAcronym(int32_t code, uint32_t bufferSize, char* buffer,
                                         uint32_t* length) {
  return CopyEntryText(GeoDictionary::Shared().FindAttribute(code), &GeoAttributeInfo::acronym, bufferSize, buffer,
                       length);
}

HRESULT GeoDatabase::GetAttributeName(int32_t code, uint32_t bufferSize, char* buffer,
                                      uint32_t* length) {
  return CopyEntryText(GeoDictionary::Shared().FindAttribute(code), &GeoAttributeInfo::name, bufferSize, buffer,
                       length);
}

HRESULT GeoDatabase::GetAttributeType(int32_t code, VARTYPE* type) {
  if (!type) return E_POINTER;
  const GeoAttributeInfo* a = GeoDictionary::Shared().FindAttribute(code);
  if (!a) return E_INVALIDARG;
  *type = a->type;
  return S_OK;
}

HRESULT GeoDatabase::GetValueName(int32_t attributeCode, int32_t value, uint32_t bufferSize,
                                  char* buffer, uint32_t* length) {
  const std::string* name = GeoDictionary::Shared().FindValueName(attributeCode, value);
  if (!name) return E_INVALIDARG;
  return CopyText(*name, bufferSize, buffer, length);
}

}  // namespace kovren::zeza

namespace kovren::zeza {

HRESULT GeoDatabase::DatabasesChanged() {
  changeCount_.fetch_add(1, std::memory_order_relaxed);
  // The decoded objects of this database's store go now, not when the last
  // dataset, object or drawing object reading them lets go of the store.
  if (auto s = store()) s->DropCompanion();
  return S_OK;
}

HRESULT GeoDatabase::GetChangeCount(uint32_t* count) {
  if (!count) return E_POINTER;
  *count = changeCount_.load(std::memory_order_relaxed);
  return S_OK;
}

util::Result<std::vector<int32_t>> GeoDatabase::NonChartTypes() const {
  auto s = store();
  if (!s) return util::MakeError("database not opened");
  auto sets = s->DataSets();
  if (!sets) return util::MakeError(sets.error());
  std::vector<int32_t> types;
  for (const StoredDataSet& d : *sets.value())
    if (d.info.type != 0) types.push_back(d.info.type);
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  return types;
}

HRESULT GeoDatabase::CheckType(int32_t type) const {
  if (!store()) return E_UNEXPECTED;
  auto types = NonChartTypes();
  if (!types) {
    util::OutputDebugString(detail::Cat({"GeoDatabase data-set types: ", types.error()}));
    return E_FAIL;
  }
  return std::binary_search(types->begin(), types->end(), type) ? S_OK : E_INVALIDARG;
}

HRESULT GeoDatabase::ListTypes(uint32_t capacity, int32_t* types, uint32_t* count) {
  if (!count || (capacity > 0 && !types)) return E_POINTER;
  *count = 0;
  if (!store()) return E_UNEXPECTED;
  auto all = NonChartTypes();
  if (!all) {
    util::OutputDebugString(detail::Cat({"GeoDatabase data-set types: ", all.error()}));
    return E_FAIL;
  }
  return CopyCodes(all.value(), capacity, types, count);
}

HRESULT GeoDatabase::GetTypeCount(uint32_t* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!store()) return E_UNEXPECTED;
  auto all = NonChartTypes();
  if (!all) return E_FAIL;
  *count = static_cast<uint32_t>(all->size());
  return S_OK;
}

HRESULT GeoDatabase::GetTitle(int32_t type, std::u16string* title) {
  if (!title) return E_POINTER;
  if (HRESULT hr = CheckType(type); FAILED(hr)) return hr;
  const DataSetTypeText* t = TypeText(type);
  *title = t ? std::u16string(t->title) : util::AnsiToUtf16("Data set type " + std::to_string(type));
  return S_OK;
}

HRESULT GeoDatabase::GetDescription(int32_t type, std::u16string* description) {
  if (!description) return E_POINTER;
  if (HRESULT hr = CheckType(type); FAILED(hr)) return hr;
  const DataSetTypeText* t = TypeText(type);
  *description = t ? std::u16string(t->description) : std::u16string();
  return S_OK;
}

HRESULT GeoDatabase::Switch(int32_t type, bool on, int32_t scope) {
  if (scope != 1) return E_INVALIDARG;
  if (HRESULT hr = CheckType(type); FAILED(hr)) return hr;
  std::lock_guard lk(lock_);
  auto it = std::lower_bound(hiddenTypes_.begin(), hiddenTypes_.end(), type);
  bool hidden = it != hiddenTypes_.end() && *it == type;
  if (on && hidden) hiddenTypes_.erase(it);
  if (!on && !hidden) hiddenTypes_.insert(it, type);
  return S_OK;
}

HRESULT GeoDatabase::GetFlags(int32_t type, uint32_t* flags) {
  if (!flags) return E_POINTER;
  if (HRESULT hr = CheckType(type); FAILED(hr)) return hr;
  *flags = TypeShown(type) ? GEODS_TYPE_SHOWN : 0u;
  return S_OK;
}

bool GeoDatabase::TypeShown(int32_t type) const {
  if (type == 0) return true;
  std::lock_guard lk(lock_);
  return !std::binary_search(hiddenTypes_.begin(), hiddenTypes_.end(), type);
}

}  // namespace kovren::zeza
