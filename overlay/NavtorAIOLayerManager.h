// NavtorAIOLayerManager: the factory through which a chart view gets the
// overlay's two layers (CreateRenderers) and learns whether an overlay
// database is installed; it holds the AIO manager for the view's life.
//
// AioViewLayerManager adapts it to the chart view's AioLayerManager
// interface (chartview/AioLayers.h); the program hands one to each view at
// start.
#pragma once

#include <memory>

#include "chartview/AioLayers.h"
#include "overlay/NavtorAIOTextLayerRenderer.h"

namespace navtor {

class NavtorAIOLayerManager : public sdk::ISDKComponent {
 public:
  NavtorAIOLayerManager();

  int32_t AddRef() override;
  int32_t Release() override;
  // Always 0x80000009.
  sdk::SDKResult QueryInterface(const sdk::SDKInterfaceId& id, sdk::ISDKComponent** out) override;
  // 0 with both renderers when an overlay database is available; 0x80000011
  // with both renderers when none is; 0x80000003 when a renderer cannot be
  // made or there is no AIO manager (the renderers made stay in the outs).
  virtual sdk::SDKResult CreateRenderers(NavtorAIOLayerRendererSP* layer,
                                         NavtorAIOTextLayerRendererSP* text);
  const NavtorAIOManagerSP& aioManager() const { return aioManager_; }

 protected:
  virtual ~NavtorAIOLayerManager();

 private:
  kovren::util::CritSection lock_;
  int32_t refCount_ = 0;
  NavtorAIOManagerSP aioManager_;
};

using NavtorAIOLayerManagerSP = sdk::SDKRefPtr<NavtorAIOLayerManager>;

// The chart view's side of the layers.
class AioViewLayerManager : public kovren::AioLayerManager {
 public:
  AioViewLayerManager();
  Result MakeRenderers(std::shared_ptr<kovren::AioFeatureRenderer>* features,
                       std::shared_ptr<kovren::AioTextRenderer>* texts) override;

 private:
  NavtorAIOLayerManagerSP manager_;
};

// A chart view's feature layer over a NavtorAIOLayerRenderer.
class AioViewFeatureLayer : public kovren::AioFeatureRenderer {
 public:
  explicit AioViewFeatureLayer(NavtorAIOLayerRendererSP renderer) : renderer_(std::move(renderer)) {}
  bool Draw(const kovren::zeza::GeoCanvas& canvas, HDC dc) override;
  bool FillCellList(kovren::AioCellList* cells) override;
  bool RenderedFeatures(std::vector<kovren::AioFeature>* features) override;
  bool HitTest(POINT offset, std::vector<kovren::AioFeatureId>* hits) override;
  bool SetDisplayFlags(const std::array<bool, 7>& flags) override;
  void Select(kovren::AioFeatureId id) override;
  void ClearSelection() override;
  bool CenterOn(kovren::AioFeatureId id, kovren::MapView* view) override;
  const NavtorAIOLayerRendererSP& renderer() const { return renderer_; }

 private:
  NavtorAIOLayerRendererSP renderer_;
};

class AioViewTextLayer : public kovren::AioTextRenderer {
 public:
  explicit AioViewTextLayer(NavtorAIOTextLayerRendererSP renderer) : renderer_(std::move(renderer)) {}
  bool Draw(const kovren::zeza::GeoCanvas& canvas, HDC dc) override;

 private:
  NavtorAIOTextLayerRendererSP renderer_;
};

}  // namespace navtor
