// MapManager: opening and closing chart databases.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/TMapUpdateListCache.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseChange.h"
#include "platform/zeza/IGeoDatabaseCompanion.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

namespace {

// Source codes of data sets that are no charts of the database's own.
constexpr int32_t kForeignSources[] = {3000, 3001, 3005, 3008, 3011, 65535, -1};

// The information record of a data set, read with its size checked.
std::optional<zeza::DatasetInfo> ReadDatasetInfo(zeza::IGeoDataSet* dataSet) {
  com::Variant record;
  if (FAILED(dataSet->GetDescription(&record))) return std::nullopt;
  const com::SafeArray* a = record.array();
  if (!a || record.vt() != (VT_ARRAY | VT_UI1) || !a->data()) return std::nullopt;
  auto info = zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(a->data()), a->size()));
  if (!info)
    util::OutputDebugString(util::Format(
        "<HasOwnDataSets> Data set information refused: %zu bytes, %zu expected", a->size(),
        zeza::DatasetInfo::kSize));
  return info;
}

void NotifyChange(com::IUnknown* change) {
  if (!change) return;
  com::ComPtr<com::IUnknown> holder(change);
  com::ComPtr<zeza::IGeoDatabaseChange> c;
  if (SUCCEEDED(holder.As(c))) c->DatabasesChanged();
}

}  // namespace

bool HasOwnDataSets(zeza::IGeoDatabase* database) {
  if (!database) return false;
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  if (FAILED(database->GetDataSetIterator(it.ReleaseAndGetAddressOf()))) return false;
  for (;;) {
    com::ComPtr<zeza::IGeoDataSet> ds;
    uint32_t fetched = 0;
    if (it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched) != S_OK || fetched != 1) return false;
    auto info = ReadDatasetInfo(ds.get());
    if (!info) return false;
    if (info->type != 0) continue;  // a secondary (non-chart) data set
    if (info->unofficial != 0) return false;
    return std::find(std::begin(kForeignSources), std::end(kForeignSources), info->sourceAgency) ==
           std::end(kForeignSources);
  }
}

bool IsSeparateQueryDatabase(com::IUnknown* database) {
  if (!database) return false;
  com::ComPtr<com::IUnknown> holder(database);
  com::ComPtr<zeza::IGeoDatabaseProperties> props;
  if (FAILED(holder.As(props))) return false;
  com::Variant v;
  if (FAILED(props->GetProperty(zeza::GEODB_PROP_SEPARATE_QUERIES, &v))) return false;
  auto n = v.As<VT_UI4>();
  return n && *n != 0;
}

TMapGeoDatabase* MapManager::Find(const std::string& name) {
  for (auto& r : databases_)
    if (r.name == name) return &r;
  return nullptr;
}

const TMapGeoDatabase* MapManager::Find(const std::string& name) const {
  for (const auto& r : databases_)
    if (r.name == name) return &r;
  return nullptr;
}

// Steps that must all succeed for a database to open: the database, its
// type, the change interface and the bound companion.
bool MapManager::OpenRecord(TMapGeoDatabase& record, const std::string& name) {
  com::ComPtr<zeza::IGeoDatabase> db;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabase, db))) return false;
  HRESULT hr;
  if (name.empty()) {
    GetDatabaseName(-1, &record.name, nullptr);
    hr = db->Open(nullptr);
  } else {
    std::u16string wide = util::AnsiToUtf16(name);
    hr = db->Open(wide.c_str());
  }
  if (FAILED(hr)) return false;
  if (FAILED(db->GetTypeGuid(&record.type))) return false;
  record.ownDataSets = HasOwnDataSets(db.get());
  record.plainDatabase = db;
  com::ComPtr<zeza::IGeoDatabaseChange> change;
  if (FAILED(db.As(change))) return false;
  record.changeInterface = change;
  com::ComPtr<zeza::IGeoDatabaseCompanion> companion;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseCompanion, companion))) return false;
  if (FAILED(companion->Bind(db.get()))) return false;
  record.companion = companion;
  return true;
}

// The manual-update layer: the record's database becomes the manual-update
// object's database, which shows the kept corrections; on any failure the
// plain database serves.
void MapManager::AttachManualUpdates(TMapGeoDatabase& record) {
  record.database = record.plainDatabase;
  com::ComPtr<zeza::IManualUpdate> manual;
  if (FAILED(CreateKernelObject(zeza::CLSID_ManualUpdate, manual)) || !manual) {
    Log("<MapManager::AddBase> Failed to create ManualUpdates interface for (" + record.name + ").",
        1);
    return;
  }
  uint32_t options = 0;
  if (SUCCEEDED(manual->GetOptions(&options)))
    manual->SetOptions(options | zeza::kManualUpdateShowCorrections);
  if (FAILED(manual->Attach(record.plainDatabase.get(), 0))) return;
  record.manualUpdate = com::ComPtr<com::IUnknown>(manual.get());
  com::ComPtr<zeza::IGeoDatabase> corrected;
  if (FAILED(manual.As(corrected)) || !corrected) {
    Log("<MapManager::AddBase> IManualUpdate->QueryInterface(IID_IGeoDatabase...  failed for (" +
            record.name + ").",
        1);
    return;
  }
  record.database = corrected;
}

int32_t MapManager::AddBase(const std::string& name) {
  if (detachMode_ >= 1 && detachMode_ <= 3) {
    if (std::find(remembered_.begin(), remembered_.end(), name) == remembered_.end())
      remembered_.push_back(name);
    return 1;
  }
  if (!name.empty() && Find(name)) return 0;
  Log(name.empty() ? "<MapManager::AddBase> Adding database (default)"
                   : "<MapManager::AddBase> Adding database (" + name + ")",
      1);
  // A chart loader importing into the database keeps its marker in the
  // folder: the half-written database is not opened.
  if (IsBaseBeingUpdated(name)) {
    Log("<MapManager::AddBase> Database (" + name + ") is being updated (" + kUpdateMarkerFile +
            "), not opened",
        1);
    return 0;
  }
  TMapGeoDatabase record;
  record.name = name;
  try {
    if (!OpenRecord(record, name)) throw std::runtime_error("open");
    if (name.empty() && Find(record.name)) {
      ReleaseDatabaseRecord(record);
      return 0;
    }
    AttachManualUpdates(record);
    if (FAILED(EnumTopics(record.type, false))) {
      // Symbologies are optional per type; a failure to make the
      // presentation object is not.
      if (!presentation_) throw std::runtime_error("presentation");
    }
    // A database of a new type brings new symbologies: their colours go
    // into the palette files.
    if (record.type != lastType_) CalibratePaletteFiles();
    lastType_ = record.type;
    record.updateListCache = std::make_unique<TMapUpdateListCache>();
    record.updateListCache->Refresh(record.plainDatabase.get());
  } catch (const std::exception&) {
    ReleaseDatabaseRecord(record);
    Log("<MapManager::AddBase> Error adding database (" + record.name + ")", 1);
    return 0;
  }
  const std::string stored = record.name;
  if (!databases_.empty() && IsWorldOrProfessionalFamily(stored))
    databases_.insert(databases_.begin(), std::move(record));
  else
    databases_.push_back(std::move(record));

  std::vector<TMapSupplementaryData> supplementary;
  GetSupplementaryData(stored, &supplementary);
  SetSupplementaryVisible(stored, kHiddenDataType, false, true);
  if (const TMapGeoDatabase* r = Find(stored)) LoadSpecialData(*r);
  ApplyStoredSupplementary(stored);
  LoadPalette(paletteIndex_);
  if (const TMapGeoDatabase* r = Find(stored)) {
    for (MapView* v : views_) {
      v->BeginUpdate();
      v->AddDatabase(*r);
      Symbs2View(v, nullptr);
      v->EndUpdate();
    }
  }
  Log("<MapManager::AddBase> Database (" + stored + ") successfully added", 1);
  StartRouteGenerator(stored);
  return 1;
}

// Binds the route generator to the database just opened: the one of the
// setting, or without a setting the first of the vendor's families.
void MapManager::StartRouteGenerator(const std::string& name) {
  if (!RouteGeneratorLink.start) return;
  const bool chosen = routeGeneratorDatabase_.empty() ? IsVendorChartFamily(name) : routeGeneratorDatabase_ == name;
  const TMapGeoDatabase* r = Find(name);
  if (!chosen || !r || !r->plainDatabase) return;
  Progress("Z-Ovidiz Info");
  RouteGeneratorLink.start(name, r->plainDatabase.get());
}

// Tide stations and piracy incidents of the first database that has them.
void MapManager::LoadSpecialData(const TMapGeoDatabase& record) {
  std::vector<TMapSupplementaryData> supplementary;
  GetSupplementaryData(record.name, &supplementary);
  for (const auto& entry : supplementary) {
    if (entry.type == kTideDataType && tidePorts_.empty() && record.plainDatabase) {
      Progress("Tide Info");
      tidePorts_.clear();
      if (SUCCEEDED(LoadTidePorts(record.plainDatabase.get())) && !tidePorts_.empty()) {
        tideData_ = true;
        tideBase_ = record.name;
      }
    } else if (entry.type == kPiracyDataType && piracy_.empty() && record.plainDatabase) {
      Progress("Piracy Info");
      piracy_.clear();
      // The incidents are read on request (ReadObjectAttributes) from the
      // database whose piracy data set was loaded: record it here.
      if (SUCCEEDED(LoadPiracyInfo(record.plainDatabase.get()))) piracyBase_ = record.name;
    }
  }
}

void MapManager::ApplyStoredSupplementary(const std::string& name) {
  std::vector<TMapSupplementaryData> supplementary;
  GetSupplementaryData(name, &supplementary);
  const std::string ini = util::ProgramPath(".\\Supplementary.ini");
  util::TIniFile file(ini);
  for (auto& entry : supplementary) {
    int32_t stored = util::StrToIntDef(file.ReadString(name, std::to_string(entry.type), "-1"), -1);
    if (stored != -1 && stored != 0 && !entry.visible)
      entry.visible = SetSupplementaryVisible(name, entry.type, true, true);
    else if (stored == 0 && entry.visible)
      entry.visible = SetSupplementaryVisible(name, entry.type, false, true);
    if (entry.type == kWideScaleDataType && IsVendorChartFamily(name)) SetWideScaleLimit(entry.visible);
    // A piracy data set shown from the start filters like one switched on.
    if (entry.type == kPiracyDataType) SetPiracyLayer(name, entry.visible);
  }
}

void MapManager::DropSpecialData(const std::string& name, MapView* view) {
  if (!IsVendorChartFamily(name) && !IsImportedS57Base(name)) return;
  if (IsVendorChartFamily(name)) wideScaleLimit_ = false;
  if (!tidePorts_.empty() && tideBase_ == name) {
    tideData_ = false;
    tidePorts_.clear();
    tideBase_.clear();
  }
  if (piracyBase_ == name) {
    piracy_.clear();
    piracyBase_.clear();
    piracyText_.clear();
  }
  std::erase(piracyLayer_, name);
  if (view && piracyLayer_.empty()) view->setPiracyLayer(false);
}

int32_t MapManager::RemoveBase(const std::string& name) {
  std::string lookup = name;
  if (lookup.empty()) GetDatabaseName(-1, &lookup, nullptr);
  Log(name.empty() ? "<MapManager::RemoveBase> Removing database (default)"
                   : "<MapManager::RemoveBase> Removing database (" + name + ")",
      1);
  auto it = std::find_if(databases_.begin(), databases_.end(),
                         [&](const TMapGeoDatabase& r) { return r.name == lookup; });
  if (it == databases_.end()) {
    Log("<MapManager::RemoveBase> Database (" + lookup + ") not found. No bases removed.", 1);
    return 0;
  }
  for (MapView* v : views_) {
    v->BeginUpdate();
    DropSpecialData(lookup, v);
    v->RemoveDatabase(*it);
    Symbs2View(v, nullptr);
    v->EndUpdate();
  }
  if (views_.empty()) DropSpecialData(lookup, nullptr);
  NotifyChange(it->changeInterface.get());
  if (RouteGeneratorLink.close) RouteGeneratorLink.close(lookup);
  ReleaseDatabaseRecord(*it);
  databases_.erase(it);
  if (MapView* main = FindView(27); main && IsOfficialOverlayBase(name)) main->setOverlayDisplay(false);
  Log("<MapManager::RemoveBase> Database (" + lookup + ") successfully removed", 1);
  for (auto& r : databases_) NotifyChange(r.changeInterface.get());
  return 1;
}

HRESULT MapManager::DetachAllBases(int32_t mode) {
  if (mode < 1 || mode > 3) return E_INVALIDARG;
  detachMode_ = mode;
  if (databases_.empty()) return S_OK;
  HRESULT result = S_OK;
  for (MapView* v : views_)
    if (v->initialised()) v->BeginUpdate();
  for (const auto& r : databases_)
    if (std::find(remembered_.begin(), remembered_.end(), r.name) == remembered_.end())
      remembered_.push_back(r.name);
  for (const auto& n : std::vector<std::string>(remembered_))
    if (RemoveBase(n) == 0) result = 1;
  for (MapView* v : views_)
    if (v->initialised()) v->EndUpdate();
  return result;
}

HRESULT MapManager::ReattachBases() {
  for (MapView* v : views_)
    if (v->initialised()) v->BeginUpdate();
  detachMode_ = 0;
  HRESULT result = S_OK;
  std::vector<std::string> names;
  names.swap(remembered_);
  for (const auto& n : names)
    if (AddBase(n) == 0) result = 1;
  for (MapView* v : views_)
    if (v->initialised()) v->EndUpdate();
  return result;
}

HRESULT MapManager::ReloadBase(const std::string& name) {
  TMapGeoDatabase* r = Find(name);
  if (!r) return E_INVALIDARG;
  std::u16string wide = util::AnsiToUtf16(name);
  if (r->database) r->database->Open(wide.c_str());
  if (r->updateListCache && r->plainDatabase) r->updateListCache->Refresh(r->plainDatabase.get());
  for (MapView* v : views_) v->AddDatabase(*r);
  return S_OK;
}

bool MapManager::IsBaseOpen(const std::string& name) const { return Find(name) != nullptr; }

bool MapManager::HasNonS63Base() const {
  for (const auto& r : databases_)
    if (r.name.size() < 5 || !r.name.starts_with("(S63")) return true;
  return false;
}

HRESULT MapManager::GetDatabaseInterface(const std::string& name, zeza::IGeoDatabase** database,
                                         com::IUnknown** companion) {
  if (!database && !companion) return E_POINTER;
  if (database) *database = nullptr;
  if (companion) *companion = nullptr;
  std::string lookup = name;
  if (lookup.empty())
    lookup = !databases_.empty() ? databases_.front().name
                                 : ReadRegistryString(zeza::kDatabaseEnumKey, "");
  const TMapGeoDatabase* r = Find(lookup);
  if (!r) return E_INVALIDARG;
  bool filled = false;
  if (database && r->database) {
    *database = r->database.get();
    filled = true;
  }
  if (companion && r->companion) {
    *companion = r->companion.get();
    filled = true;
  }
  return filled ? S_OK : E_INVALIDARG;
}

HRESULT MapManager::GetManualUpdate(int32_t index, zeza::IGeoDatabase** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index < 0 || static_cast<size_t>(index) >= databases_.size()) return 1;
  const auto& r = databases_[static_cast<size_t>(index)];
  if (!r.database) return 1;
  r.database->AddRef();
  *out = r.database.get();
  return S_OK;
}

std::string MapManager::GetDatabaseList() const {
  if (!initialised_ || databases_.empty()) return {};
  std::vector<std::string> names;
  for (const auto& r : databases_)
    if (r.database) names.push_back(r.name);
  std::sort(names.begin(), names.end());
  std::string list;
  for (const auto& n : names) list += n + ";";
  return list;
}

TMapUpdateListCache* MapManager::GetUpdateListCache(const std::string& name) {
  TMapGeoDatabase* r = Find(name);
  if (!r || !r->updateListCache) return nullptr;
  if (!r->updateListCache->valid()) r->updateListCache->Refresh(r->plainDatabase.get());
  return r->updateListCache.get();
}

bool MapManager::IsBaseBeingUpdated(const std::string& name) {
  com::ComPtr<zeza::IGeoDatabaseEnumerator> e;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, e))) return false;
  int32_t count = 0;
  if (FAILED(e->GetCount(&count))) return false;
  std::string wanted = name;
  if (wanted.empty()) {
    int32_t def = -1;
    std::u16string text;
    if (FAILED(e->GetDefaultIndex(&def)) || def < 0 || FAILED(e->GetName(def, &text))) return false;
    wanted = util::Utf16ToAnsi(text);
  }
  for (int32_t i = 0; i < count; ++i) {
    std::u16string text;
    if (FAILED(e->GetName(i, &text)) || util::Utf16ToAnsi(text) != wanted) continue;
    std::u16string folderText;
    if (FAILED(e->GetFolder(i, &folderText))) return false;
    std::string folder = util::Utf16ToUtf8(folderText);
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    std::filesystem::path marker = std::filesystem::path(folder) / kUpdateMarkerFile;
    if (!std::filesystem::exists(marker, ec)) return false;
    std::ifstream in(marker, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == wanted) return true;
  }
  return false;
}

}  // namespace kovren
