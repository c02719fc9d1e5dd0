#include "overlay/NavtorAIOLayerManager.h"

#include "platform/util/Text.h"

namespace navtor {

using sdk::SDKRefPtr;
using sdk::SDKResult;

NavtorAIOLayerManager::NavtorAIOLayerManager() : aioManager_(GetAIOManager()) {}

NavtorAIOLayerManager::~NavtorAIOLayerManager() { aioManager_.Reset(); }

int32_t NavtorAIOLayerManager::AddRef() { return LockedCountUp(lock_, refCount_); }

int32_t NavtorAIOLayerManager::Release() {
  const std::optional<int32_t> n = LockedCountDown(lock_, refCount_);
  if (!n) return 0;
  if (*n == 0) delete this;
  return *n;
}

SDKResult NavtorAIOLayerManager::QueryInterface(const sdk::SDKInterfaceId&, sdk::ISDKComponent**) {
  return sdk::SDK_E_NOT_IMPLEMENTED;
}

SDKResult NavtorAIOLayerManager::CreateRenderers(NavtorAIOLayerRendererSP* layer,
                                                 NavtorAIOTextLayerRendererSP* text) {
  try {
    if (!layer || !text) return sdk::SDK_E_INTERNAL;
    layer->Reset();
    auto renderer = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(aioManager_);
    if (!renderer) return sdk::SDK_E_INTERNAL;  // "Failed to create new AIO renderer"
    *layer = renderer;
    auto texts = sdk::SDKMakeRef<NavtorAIOTextLayerRenderer>(aioManager_, renderer);
    if (!texts) return sdk::SDK_E_INTERNAL;  // "Failed to create new AIO text renderer"
    *text = texts;
    if (!aioManager_) return sdk::SDK_E_INTERNAL;
    SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
    SDKRefPtr<sdk::gdb::IWorkspace> workspace;
    const bool available = aioManager_->GetWorkspaceProvider(&provider) == sdk::SDK_OK && provider &&
                           provider->GetWorkspace(&workspace) == sdk::SDK_OK && workspace;
    return available ? sdk::SDK_OK : sdk::SDK_E_NOT_FOUND;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

// --- the chart view's side ---------------------------------------------------------------

AioViewLayerManager::AioViewLayerManager() : manager_(sdk::SDKMakeRef<NavtorAIOLayerManager>()) {}

kovren::AioLayerManager::Result AioViewLayerManager::MakeRenderers(
    std::shared_ptr<kovren::AioFeatureRenderer>* features,
    std::shared_ptr<kovren::AioTextRenderer>* texts) {
  NavtorAIOLayerRendererSP layer;
  NavtorAIOTextLayerRendererSP text;
  const SDKResult r = manager_->CreateRenderers(&layer, &text);
  if (layer) *features = std::make_shared<AioViewFeatureLayer>(layer);
  if (text) *texts = std::make_shared<AioViewTextLayer>(text);
  if (r == sdk::SDK_OK) return Result::kAvailable;
  if (r == sdk::SDK_E_NOT_FOUND) return Result::kNoOverlayData;
  return Result::kFailed;
}

namespace {

sdk::gdb::ObjectID ToObjectId(kovren::AioFeatureId id) {
  return sdk::gdb::ObjectID{static_cast<uint32_t>(id.high), static_cast<uint32_t>(id.low)};
}

kovren::AioFeatureId ToFeatureId(const sdk::gdb::ObjectID& id) {
  return kovren::AioFeatureId{static_cast<int32_t>(id.first), static_cast<int32_t>(id.second)};
}

}  // namespace

bool AioViewFeatureLayer::Draw(const kovren::zeza::GeoCanvas& canvas, HDC dc) {
  return renderer_->Render(&canvas, dc) == sdk::SDK_OK;
}

bool AioViewFeatureLayer::FillCellList(kovren::AioCellList* cells) {
  return renderer_->ListDatasets(cells) == sdk::SDK_OK;
}

bool AioViewFeatureLayer::RenderedFeatures(std::vector<kovren::AioFeature>* features) {
  features->clear();
  RenderedFeatureMap table;
  if (sdk::SDKFailed(renderer_->GetRenderedFeatures(&table))) return false;
  for (const auto& [id, entry] : table) {
    std::u16string name;
    ReadFeatureText(entry.feature.Get(), kAttrObjectName, &name);
    features->push_back({ToFeatureId(id), kovren::util::Utf16ToUtf8(name), entry.classCode});
  }
  return true;
}

bool AioViewFeatureLayer::HitTest(POINT offset, std::vector<kovren::AioFeatureId>* hits) {
  hits->clear();
  std::vector<SDKRefPtr<sdk::gdb::IFeature>> features;
  if (renderer_->HitTest(&offset, &features) != sdk::SDK_OK) return false;
  for (const auto& f : features) {
    sdk::gdb::ObjectID id;
    if (f && f->GetObjectID(&id) == sdk::SDK_OK) hits->push_back(ToFeatureId(id));
  }
  return true;
}

bool AioViewFeatureLayer::SetDisplayFlags(const std::array<bool, 7>& f) {
  return renderer_->SetDisplaySwitches(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6]) ==
         sdk::SDK_OK;
}

void AioViewFeatureLayer::Select(kovren::AioFeatureId id) {
  const sdk::gdb::ObjectID oid = ToObjectId(id);
  renderer_->SetSelectedFeature(&oid);
}

void AioViewFeatureLayer::ClearSelection() { renderer_->ClearSelectedFeature(); }

bool AioViewFeatureLayer::CenterOn(kovren::AioFeatureId id, kovren::MapView* view) {
  const sdk::gdb::ObjectID oid = ToObjectId(id);
  return renderer_->CenterViewOnFeature(&oid, view) == sdk::SDK_OK;
}

bool AioViewTextLayer::Draw(const kovren::zeza::GeoCanvas& canvas, HDC dc) {
  return renderer_->Render(&canvas, dc) == sdk::SDK_OK;
}

}  // namespace navtor
