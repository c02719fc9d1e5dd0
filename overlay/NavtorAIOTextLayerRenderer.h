// NavtorAIOTextLayerRenderer: writes the names (OBJNAM) of the features the
// feature layer drew last at the centres of their screen paths, with the
// SDL symbol "AOI_NAME" of the overlay's symbol set: every name at 0.75
// while Texts is on, else only the selected feature's; the selected one at
// 1.0. Draws through a texture of the chart bitmap's pixels, written back
// only when every name was drawn.
//
// Threads: Draw runs on the main view's drawing thread; `lock_` guards the
// count only.
#pragma once

#include "overlay/NavtorAIOLayerRenderer.h"

namespace navtor {

class NavtorAIOTextLayerRenderer : public IAIOLayerRenderer {
 public:
  NavtorAIOTextLayerRenderer(NavtorAIOManagerSP manager, NavtorAIOLayerRendererSP layer);

  int32_t AddRef() override;
  int32_t Release() override;
  // "IAIOLayerRenderer", "ISDKComponent"; 0x80000004 for a null out pointer
  // or one that already holds a component.
  sdk::SDKResult QueryInterface(const sdk::SDKInterfaceId& id, sdk::ISDKComponent** out) override;
  sdk::SDKResult Render(const kovren::zeza::GeoCanvas* canvas, HDC dc) override;

  sdk::SDKResult RenderTexts(const RenderedFeatureMap& table, sdk::gfx::I2DRenderTarget* target,
                             const kovren::zeza::GeoCanvas* canvas, const bool* texts,
                             const sdk::gdb::ObjectID* selected);
  sdk::SDKResult RenderFeatureText(const RenderedFeature& feature, sdk::gfx::I2DRenderTarget* target,
                                   const bool* selected);
  // The anchor of a name: the centre of the path's bounds.
  static sdk::PointF NameAnchor(const sdk::RectF& bounds);

 protected:
  virtual ~NavtorAIOTextLayerRenderer();

 private:
  sdk::SDKResult GetGraphicContext(sdk::SDKRefPtr<sdk::vis::scene::IGraphicContext>* out);

  int32_t symbolizationKey_ = NavtorAIOManager::AIOSymbolization;
  std::u16string symbolName_ = u"AOI_NAME";
  std::u16string parameterName_ = u"STRING";
  kovren::util::CritSection lock_;
  int32_t refCount_ = 0;
  NavtorAIOManagerSP aioManager_;
  NavtorAIOLayerRendererSP layerRenderer_;
  sdk::SDKRefPtr<sdk::vis::scene::IGraphicContext> graphicContext_;
};

using NavtorAIOTextLayerRendererSP = sdk::SDKRefPtr<NavtorAIOTextLayerRenderer>;

}  // namespace navtor
