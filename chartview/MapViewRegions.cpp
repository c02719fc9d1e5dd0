// MapView: the datasets of a frame handed to the dataset-region layer, and
// the hooks that make, drive and release the overlay layer renderers.
#include <algorithm>
#include <cctype>

#include "chartview/DatasetRegionLayer.h"
#include "chartview/MapView.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"

namespace kovren {

namespace {

// The view itself as a dataset filter for one hand-over.
class ViewDataSetFilter final : public com::ComObject<IDataSetQueryFilter> {
 public:
  explicit ViewDataSetFilter(MapView* view) : view_(view) {}
  HRESULT QueryDataSetVisibility(zeza::IGeoDatabase* database, const ObjectKey& dataSet,
                                 int32_t* verdict) override {
    return view_->QueryDataSetVisibility(database, dataSet, verdict);
  }

 private:
  MapView* view_;
};

bool Excluded(const std::vector<com::ComPtr<IDataSetQueryFilter>>& filters,
              zeza::IGeoDatabase* database, const ObjectKey& key) {
  for (const auto& f : filters) {
    int32_t verdict = zeza::GEOFILTER_INCLUDE;
    if (SUCCEEDED(f->QueryDataSetVisibility(database, key, &verdict)) &&
        verdict != zeza::GEOFILTER_INCLUDE)
      return true;
  }
  return false;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

HRESULT MapView::QueryDataSetVisibility(zeza::IGeoDatabase* /*database*/,
                                        const ObjectKey& /*dataSet*/, int32_t* verdict) {
  if (!verdict) return E_POINTER;
  *verdict = zeza::GEOFILTER_INCLUDE;
  return S_OK;
}

void MapView::UpdateDatasetRegions(com::IUnknown* regionLayer, const zeza::GeoCanvas* canvas,
                                   const std::vector<FrameDataSet>& frame,
                                   const std::vector<FrameDataSet>& extra) {
  if (!regionLayer || !canvas) return;
  com::ComPtr<IDatasetRegionLayer> layer;
  if (FAILED(com::ComPtr<com::IUnknown>(regionLayer).As(layer))) {
    Report("<MapView::UpdateDatasetRegions> The region layer has no dataset-region method");
    return;
  }
  // 1. The filters: the extra query filter, then the view when object-class
  // overrides are present.
  std::vector<com::ComPtr<IDataSetQueryFilter>> filters;
  if (extraQueryFilter_) {
    com::ComPtr<IDataSetQueryFilter> f;
    if (SUCCEEDED(extraQueryFilter_.As(f))) filters.push_back(std::move(f));
  }
  if (classOverridesPresent_)
    filters.push_back(
        com::ComPtr<IDataSetQueryFilter>(com::MakeCom<ViewDataSetFilter>(this).get()));

  // 2. The four event parameter lists.
  const com::Variant one = com::Variant::Of<VT_I4>(1);
  CMDispParams a, b, c, d;
  CopyDispParams(&a, &eventParams_);
  AddDispParam(&a, 122, &one);
  CopyDispParams(&b, &a);
  AddDispParam(&b, 120, &one);
  CopyDispParams(&c, &b);
  AddDispParam(&c, 121, &one);
  CopyDispParams(&d, &a);
  AddDispParam(&d, 121, &one);

  // 3. to 6. The hand-over between property 5 set to 1 and back to 0.
  com::ComPtr<zeza::IGeoProperties> props;
  com::ComPtr<com::IUnknown>(regionLayer).As(props);
  if (props) props->SetProperty(REGION_LAYER_PROP_HANDOVER, one);
  for (const FrameDataSet& f : frame) {
    if (!f.database || Excluded(filters, f.database.get(), f.key)) continue;
    layer->AddDataSetRegion(f.database.get(), f.key, canvas,
                            f.flag ? c.dispParams() : b.dispParams());
  }
  for (const FrameDataSet& f : extra) {
    if (!f.database || Excluded(filters, f.database.get(), f.key)) continue;
    layer->AddDataSetRegion(f.database.get(), f.key, canvas, d.dispParams());
  }
  if (props) props->SetProperty(REGION_LAYER_PROP_HANDOVER, com::Variant::Of<VT_I4>(0));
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
