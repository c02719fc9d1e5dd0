// MapView: the chart databases and symbologies of a view.
#include <algorithm>
#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IViewingGroupFilter.h"

namespace kovren {

namespace {

// Drawing order: user and other databases first (newest first), then the
// chart families in this order, drawn last (on top).
constexpr const char* kFamilyOrder[] = {"World", "Professional+", "ZezaPRIMAR", "ENC+", "CAES"};

// Where a database of `name` goes in a list of n entries holding the
// families marked in `present` (index as kFamilyOrder).
size_t InsertPosition(const std::string& name, size_t n, const bool present[5]) {
  for (int f = 0; f < 5; ++f) {
    if (name != kFamilyOrder[f]) continue;
    size_t p = n;
    for (int later = f + 1; later < 5; ++later)
      if (present[later]) --p;
    return p;
  }
  return 0;
}

// Groups of the second and third query filters: lights only; the isolated
// dangers and the coastline.
constexpr int32_t kDangerGroups[] = {12410, 14010, 14050, 24020, 34050, 34051, 33020};

}  // namespace

zeza::IViewingGroupFilter* MapView::queryFilter(int i) const {
  return i >= 0 && i < 3 ? queryFilters_[i].get() : nullptr;
}

void MapView::MakeQueryFilters(zeza::IGeoDatabase* database) {
  auto make = [&](com::ComPtr<zeza::IViewingGroupFilter>& f) -> bool {
    if (f) return false;
    if (FAILED(CreateKernelObject(zeza::CLSID_ViewingGroupFilter, f))) return false;
    if (FAILED(f->SetDatabase(database))) {
      f = nullptr;
      return false;
    }
    f->Reset();
    return true;
  };
  make(queryFilters_[0]);
  if (make(queryFilters_[1])) {
    queryFilters_[1]->SetGroup(0, 10000, zeza::kViewingGroupWholeCategory);
    queryFilters_[1]->SetGroup(1, 27070, 0);
  }
  if (make(queryFilters_[2])) {
    queryFilters_[2]->SetGroup(0, 10000, zeza::kViewingGroupWholeCategory);
    for (int32_t g : kDangerGroups) queryFilters_[2]->SetGroup(1, g, 0);
  }
}

HRESULT MapView::AddDatabase(const TMapGeoDatabase& d) {
  if (!d.database && !d.plainDatabase) return E_INVALIDARG;
  BeginUpdate();
  // The drawing thread walks the list while it builds a frame's queries
  // (under the query lock): it changes under the same lock.
  std::unique_ptr<util::AutoLockCritSection> lock;
  if (queryLock_) lock = std::make_unique<util::AutoLockCritSection>(*queryLock_);
  highlighted_ = ObjectKey{};
  std::unique_lock dbLock(databasesLock_);
  std::erase_if(databases_, [&](const TMapViewDatabase& e) { return e.name == d.name; });
  bool present[5] = {};
  for (const auto& e : databases_)
    for (int f = 0; f < 5; ++f)
      if (e.name == kFamilyOrder[f]) present[f] = true;
  TMapViewDatabase entry;
  entry.name = d.name;
  entry.database = d.database;
  entry.plainDatabase = d.plainDatabase;
  entry.companion = d.companion;
  entry.specialBase = IsVendorChartFamily(d.name);
  entry.datasetKind = d.ownDataSets;
  // The kernel has no view database object; the entry keeps null.
  const bool wasEmpty = databases_.empty();
  size_t p = InsertPosition(d.name, databases_.size(), present);
  databases_.insert(databases_.begin() + static_cast<std::ptrdiff_t>(p), std::move(entry));
  dbLock.unlock();
  if (wasEmpty && !queryFilters_[0])
    MakeQueryFilters(d.database ? d.database.get() : d.plainDatabase.get());
  UpdateMixedFlag();
  lock.reset();
  EndUpdate();
  return S_OK;
}

HRESULT MapView::RemoveDatabase(const TMapGeoDatabase& d) {
  BeginUpdate();
  std::unique_ptr<util::AutoLockCritSection> lock;
  if (queryLock_) lock = std::make_unique<util::AutoLockCritSection>(*queryLock_);
  HRESULT result = E_FAIL;
  for (auto it = databases_.begin(); it != databases_.end(); ++it) {
    if (it->name != d.name) continue;
    std::lock_guard dbLock(databasesLock_);
    databases_.erase(it);
    result = S_OK;
    break;
  }
  UpdateMixedFlag();
  lock.reset();
  EndUpdate();
  return result;
}

void MapView::UpdateMixedFlag() {
  mixed_ = false;
  if (databases_.size() < 2) return;
  for (const auto& e : databases_)
    if (e.datasetKind != databases_.front().datasetKind) mixed_ = true;
}

HRESULT MapView::AddSymbology(com::IUnknown* object) {
  if (!object) return E_INVALIDARG;
  com::ComPtr<com::IUnknown> holder(object);
  com::ComPtr<zeza::ISymbologyInfo> info;
  if (FAILED(holder.As(info))) return E_INVALIDARG;
  std::u16string name, classText;
  if (FAILED(info->GetName(&name)) || FAILED(info->GetClassId(&classText))) return E_INVALIDARG;
  auto classId = com::Guid::Parse(util::Utf16ToAnsi(classText));
  if (!classId) return E_INVALIDARG;
  std::erase_if(symbs_, [&](const TMapViewSymb& s) { return s.classId == *classId; });
  symbs_.push_back({holder, util::Utf16ToAnsi(name), *classId});
  BeginUpdate();
  EndUpdate();
  return S_OK;
}

HRESULT MapView::ReleaseSymbologies() {
  symbs_.clear();
  symbology_ = nullptr;
  colourSymbology_ = nullptr;
  return S_OK;
}

}  // namespace kovren
