// MapView: the objects chart updates changed, drawn in the update review
// through the presentation object, and the hooks that make, drive and
// release the overlay layer renderers.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "chartview/ChartFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/TMapUpdateListCache.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IUpdateHistory.h"

namespace kovren {

namespace {

bool Excluded(const std::vector<zeza::IGeoDatabaseQueryFilter*>& filters, zeza::IGeoObject* object) {
  for (zeza::IGeoDatabaseQueryFilter* f : filters) {
    int32_t verdict = zeza::GEOFILTER_INCLUDE;
    if (SUCCEEDED(f->QueryObjectVisibility(object, &verdict)) && verdict != zeza::GEOFILTER_INCLUDE) return true;
  }
  return false;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

zeza::LongName EntryLongName(const uint8_t* entry) {
  zeza::LongName n{};
  std::memcpy(n.data(), entry, 8);
  return n;
}

uint32_t EntryStatus(const uint8_t* entry) {
  return static_cast<uint32_t>(entry[8]) | (static_cast<uint32_t>(entry[9]) << 8) |
         (static_cast<uint32_t>(entry[10]) << 16) | (static_cast<uint32_t>(entry[11]) << 24);
}

}  // namespace

void MapView::CollectUpdatedObjects(std::vector<UpdatedObject>* list,
                                    std::vector<com::ComPtr<zeza::IGeoObject>>* previous, com::IUnknown* infoObject) {
  if (!list || !previous || !infoObject || !owner_ || databases_.empty()) return;
  com::ComPtr<zeza::IGeoInfo> info;
  if (FAILED(com::ComPtr<com::IUnknown>(infoObject).As(info)) || !info) return;
  const double start = DateToVariantTime(viewingStart_);
  const double end = DateToVariantTime(viewingEnd_);
  for (const TMapViewDatabase& d : databases_) {
    if (!d.database) continue;
    com::ComPtr<zeza::IUpdateHistory> history;
    if (FAILED(d.database.As(history)) || !history) continue;
    // 1. The objects of the database this frame drew, by long name; and
    //    its datasets drawn, where an object an update deleted would lie.
    uint32_t dataSetCount = 0;
    if (FAILED(info->GetDataSetCount(d.database.get(), &dataSetCount)) || dataSetCount == 0) continue;
    std::vector<ObjectKey> dataSets(dataSetCount);
    if (FAILED(info->GetDataSets(d.database.get(), dataSetCount, dataSets.data()))) continue;
    std::map<zeza::LongName, ObjectKey> drawn;
    for (const ObjectKey& ds : dataSets) {
      com::SafeArray keys;
      if (FAILED(info->GetDrawnObjects(d.database.get(), ds, &keys)) || !keys.data()) continue;
      const auto* bytes = static_cast<const uint8_t*>(keys.data());
      for (size_t i = 0; i + 16 <= keys.size(); i += 16) {
        ObjectKey k;
        std::memcpy(k.bytes.data(), bytes + i, 16);
        drawn.emplace(zeza::LongNameOf(k), k);
      }
    }
    if (drawn.empty()) continue;
    TMapUpdateListCache* cache = owner_->GetUpdateListCache(d.name);
    if (!cache || !cache->Begin()) continue;
    std::set<zeza::LongName> done;
    // The entries collected, by (object, record number), so that a later
    // record can supersede an earlier one.
    std::map<std::pair<zeza::LongName, uint32_t>, size_t> collected;
    for (const uint8_t* e = cache->Begin(); e + 12 <= cache->End(); e += 12) {
      // 2. Entries of objects this frame drew (a deleted object's in any
      //    dataset it drew); each object once.
      const zeza::LongName name = EntryLongName(e);
      if (!done.insert(name).second) continue;
      ObjectKey key;
      const auto it = drawn.find(name);
      if (it != drawn.end())
        key = it->second;
      else if (EntryStatus(e) & zeza::GEOSTATUS_DELETED)
        key = zeza::ObjectKeyOf(name, "");  // its dataset from its history
      else
        continue;
      {
        std::vector<zeza::UpdateRecord> records;
        if (history->GetUpdateRecords(key, &records) != S_OK || records.empty() || records[0].elements.empty()) continue;
        key = records[0].elements[0].object;
        if (it == drawn.end() &&
            std::none_of(dataSets.begin(), dataSets.end(),
                         [&](const ObjectKey& ds) { return zeza::SameDataSetName(ds, key); }))
          continue;
        com::ComPtr<zeza::IGeoObject> object;
        int32_t kind = 0;
        if (SUCCEEDED(d.database->GetObject(key, object.ReleaseAndGetAddressOf())) && object)
          object->GetGeometryKind(&kind);
        else
          object = nullptr;
        // 3. Records dated within the range; their elements.
        for (const zeza::UpdateRecord& r : records) {
          if (r.date < start || (viewingEndOn_ && r.date > end)) continue;
          for (const zeza::UpdateRecordElement& el : r.elements) {
            if (!el.changed) continue;
            if (!el.acronym.empty() && el.acronym[0] == '$') continue;
            if (el.status & (zeza::GEOSTATUS_DELETED | zeza::GEOSTATUS_MOVED)) {
              auto earlier = collected.find({name, el.supersedes});
              if (el.supersedes != 0 && earlier != collected.end()) {
                (*list)[earlier->second].superseded = true;
                continue;
              }
              com::ComPtr<zeza::IGeoObject> before;
              if (SUCCEEDED(history->GetObjectBefore(key, r.number, before.ReleaseAndGetAddressOf())) && before)
                previous->push_back(std::move(before));
            }
            if (!(el.status & zeza::GEOSTATUS_DELETED) && object && kind >= zeza::GEOKIND_POINT && kind <= zeza::GEOKIND_AREA) {
              collected[{name, r.number}] = list->size();
              list->push_back(UpdatedObject{object, false});
            }
          }
        }
      }
    }
  }
}

void MapView::UpdateDatasetRegions(com::IUnknown* regionLayer, const zeza::GeoCanvas* canvas,
                                   const CMDispParams& params, const std::vector<UpdatedObject>& list,
                                   const std::vector<com::ComPtr<zeza::IGeoObject>>& previous) {
  if (!regionLayer || !canvas) return;
  com::ComPtr<zeza::IGeoSymbology> layer;
  if (FAILED(com::ComPtr<com::IUnknown>(regionLayer).As(layer)) || !layer) {
    Report("<MapView::UpdateDatasetRegions> The region layer draws no single objects");
    return;
  }
  // 1. The filters: the extra query filter, then the view when its display
  // overrides hold any object class.
  com::ComPtr<zeza::IGeoDatabaseQueryFilter> extra;
  std::vector<zeza::IGeoDatabaseQueryFilter*> filters;
  if (extraQueryFilter_ && SUCCEEDED(extraQueryFilter_.As(extra)) && extra) filters.push_back(extra.get());
  if (anyDisplayParameter_.load()) filters.push_back(this);

  // 2. The four parameter lists.
  const com::Variant one = com::Variant::Of<VT_I4>(1);
  CMDispParams a, b, c, d;
  CopyDispParams(&a, &params);
  AddDispParam(&a, 122, &one);
  CopyDispParams(&b, &a);
  AddDispParam(&b, 120, &one);
  CopyDispParams(&c, &b);
  AddDispParam(&c, 121, &one);
  CopyDispParams(&d, &a);
  AddDispParam(&d, 121, &one);

  // 3. to 6. The hand-over between property 5 set to 1 and back to 0.
  com::ComPtr<zeza::IGeoProperties> props;
  layer.As(props);
  if (props) props->SetProperty(5, one);
  for (const UpdatedObject& u : list) {
    if (!u.object || Excluded(filters, u.object.get())) continue;
    layer->DrawObject(canvas, u.object.get(), u.superseded ? c.dispParams() : b.dispParams());
  }
  for (const com::ComPtr<zeza::IGeoObject>& o : previous) {
    if (!o || Excluded(filters, o.get())) continue;
    layer->DrawObject(canvas, o.get(), d.dispParams());
  }
  if (props) props->SetProperty(5, com::Variant::Of<VT_I4>(0));
}

// --- overlay layers ------------------------------------------------------------

void MapView::SetAioSupport(int sdkLevel, std::shared_ptr<AioLayerManager> manager) {
  aioSdkLevel_ = sdkLevel;
  aioManager_ = std::move(manager);
}

void MapView::InitAioLayers() {
  if (aioSdkLevel_ <= 0 || !aioManager_ || viewId_ != 27) {
    aioLayersOn_ = false;
    aioDrawRequested_ = false;
    return;
  }
  std::shared_ptr<AioFeatureRenderer> features;
  std::shared_ptr<AioTextRenderer> texts;
  const AioLayerManager::Result made = aioManager_->MakeRenderers(&features, &texts);
  // The renderers replace the old ones whatever the overlay data says; a
  // view without overlay data keeps its layers off.
  aioFeatures_ = std::move(features);
  aioTexts_ = std::move(texts);
  aioLayersOn_ = false;
  aioShown = false;
  if (made == AioLayerManager::Result::kFailed || !aioFeatures_ || !aioTexts_) {
    aioDrawRequested_ = false;
    Report("<MapView::InitAioLayers> The overlay renderers could not be made");
    return;
  }
  if (made == AioLayerManager::Result::kNoOverlayData) {
    Report("<MapView::InitAioLayers> No overlay data installed");
    return;
  }
  if (!aioFeatures_->FillCellList(&aioCells_)) {
    Report("<MapView::InitAioLayers> The overlay cell list could not be filled");
    return;
  }
  aioLayersOn_ = true;
  aioShown = true;
}

void MapView::ClearAioCellList() {
  aioCells_.clear();
  aioLayersOn_ = false;
  aioShown = false;
  aioDrawRequested_ = false;
}

void MapView::DrawAioLayer(HDC dc, int which) {
  if (!aioLayersOn_ || !dc) return;
  AioTextRenderer* r =
      which == 0 ? static_cast<AioTextRenderer*>(aioFeatures_.get()) : aioTexts_.get();
  if (!r) return;
  zeza::GeoCanvas canvas;
  if (threadContext_ && threadProjection_) {
    // On the drawing thread: the frame's own projection, viewport and
    // record of what it drew.
    canvas = *threadContext_;
  } else {
    if (!canvasProjection_) return;
    canvas.draw = canvasDraw_.get();
    canvas.projection = canvasProjection_.get();
    canvas.viewport = canvasViewport_.get();
    canvas.info = mainContext_.info;
  }
  canvas.dc = dc;
  canvas.rect = CentreRect(ClientRect());
  r->Draw(canvas, dc);
}

int MapView::PickAioFeatures(POINT offset, std::vector<AioFeature>* features,
                             AioFeatureId* selected) {
  if (features) features->clear();
  if (selected) *selected = AioFeatureId{};
  if (!aioFeatures_ || !features) return 0;
  if (!aioFeatures_->RenderedFeatures(features)) return 0;
  std::vector<AioFeatureId> hits;
  if (!aioFeatures_->HitTest(offset, &hits)) return 0;
  if (!hits.empty() && selected) *selected = hits.front();
  return 1;
}

int MapView::SetAioDisplayFlags(const std::array<bool, 7>& flags) {
  return aioFeatures_ && aioFeatures_->SetDisplayFlags(flags) ? 1 : 0;
}

void MapView::SelectAioFeature(AioFeatureId id) {
  if (!aioFeatures_) return;
  aioFeatures_->Select(id);
  BeginUpdate();
  EndUpdate();
}

void MapView::ClearAioSelection() {
  if (!aioFeatures_) return;
  aioFeatures_->ClearSelection();
  BeginUpdate();
  EndUpdate();
}

bool MapView::CenterOnAioFeature(AioFeatureId id) {
  return aioFeatures_ && aioFeatures_->CenterOn(id, this);
}

uint32_t MapView::GetOverlayCellScaleAt(GeoPoint position,
                                        const std::vector<std::string>& cellNames) {
  if (cellNames.empty() || !attached_ || !initialised_) return 0;
  std::vector<std::string> wanted;
  for (const std::string& n : cellNames) wanted.push_back(Lower(n));
  uint32_t answer = 0;
  for (const TMapViewDatabase& d : databases_) {
    if ((d.name != "(S63-GB)" && d.name != "CAES") || !d.database) continue;
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    if (FAILED(d.database->GetDataSetIterator(it.ReleaseAndGetAddressOf()))) continue;
    GeoCover cover;
    GeoRect at{position.x, position.y, position.x, position.y};
    GeoCover__asn_GeoRect(&cover, &at);
    it->Select(&cover, 0, 100000000);
    ObjectKey key;
    while (it->NextKeys(1, &key, nullptr) == S_OK) {
      if (!IsInDatasetCoverage(position, key, d.database.get())) continue;
      com::SafeArray record;
      if (FAILED(d.database->GetDataSetInfo(key, &record)) || !record.data()) continue;
      auto info = zeza::DatasetInfo::FromBytes(
          std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
      if (!info || (info->type != 0 && info->type != 189)) continue;
      const std::string title = Lower(info->title);
      for (const std::string& n : wanted)
        if (!n.empty() && title.find(n) != std::string::npos) {
          answer = info->scale;
          break;
        }
    }
  }
  return answer;
}

}  // namespace kovren
