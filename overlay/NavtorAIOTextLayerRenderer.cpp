/*
 * Draws feature names onto a chart bitmap that already holds the features. Render takes the table
 * of drawn features and the selected id from the feature layer's renderer, copies the bitmap's
 * pixels into a texture and lets RenderTexts set resolution and translation and call
 * RenderFeatureText for the names to show. Copying the pixels back is the last step, so an earlier
 * failure leaves the bitmap without half the names. The feature layer has to draw first, since its
 * table decides which names there are.
 */
#include "overlay/NavtorAIOTextLayerRenderer.h"

#include "chartview/MapManager.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/zeza/IGeoProjection.h"

namespace navtor {

using sdk::SDKRefPtr;
using sdk::SDKResult;

// Null pointers are accepted here and reported while drawing, as SDK_E_NOT_INITIALIZED.
NavtorAIOTextLayerRenderer::NavtorAIOTextLayerRenderer(NavtorAIOManagerSP manager,
                                                       NavtorAIOLayerRendererSP layer)
    : aioManager_(std::move(manager)), layerRenderer_(std::move(layer)) {}

NavtorAIOTextLayerRenderer::~NavtorAIOTextLayerRenderer() = default;

int32_t NavtorAIOTextLayerRenderer::AddRef() { return LockedCountUp(lock_, refCount_); }

// The count is taken down under the lock, but the object is deleted only after the helper has
// returned, because lock_ is a member and dies with it. The result comes from the local copy, as
// refCount_ is gone by then. No value from the helper means 0 and no delete.
int32_t NavtorAIOTextLayerRenderer::Release() {
  const std::optional<int32_t> n = LockedCountDown(lock_, refCount_);
  if (!n) return 0;
  if (*n == 0) delete this;
  return *n;
}

SDKResult NavtorAIOTextLayerRenderer::QueryInterface(const sdk::SDKInterfaceId& id,
                                                     sdk::ISDKComponent** out) {
  // The caller's pointer must be set to null beforehand; a filled one is refused, so a reference
  // it holds is not overwritten and lost.
  if (!out || *out) return sdk::SDK_E_ARGUMENT;  // "Passed obj_ptr is invalid"
  if (id == sdk::SDKMakeInterfaceId(IAIOLayerRenderer::kName) ||
      id == sdk::SDKMakeInterfaceId(sdk::ISDKComponent::kName)) {
    *out = this;
    // The reference counted here belongs to the caller, who has to release it.
    AddRef();
    return sdk::SDK_OK;
  }
  return sdk::SDK_E_NOT_IMPLEMENTED;
}

// Half the extent is added to the left and top edges: left 10, right 30, top 4, bottom 10 give
// (20, 7).
sdk::PointF NavtorAIOTextLayerRenderer::NameAnchor(const sdk::RectF& b) {
  // The SDK's bounds are edges: (x, y, width, height) = (left, top,
  // right - left, bottom - top).
  return sdk::PointF{b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
}

// The context is created at the first call that needs it and kept for later draws. While
// graphicContext_ is still null after a failed attempt, the next call tries again. The caller has
// to check both the result and the pointer, as Render does.
SDKResult NavtorAIOTextLayerRenderer::GetGraphicContext(
    SDKRefPtr<sdk::vis::scene::IGraphicContext>* out) {
  *out = graphicContext_;
  if (*out) return sdk::SDK_OK;
  std::string failure;
  SDKResult r = CreateOverlayGraphicContext(&graphicContext_, &failure);
  *out = graphicContext_;
  return r;
}

SDKResult NavtorAIOTextLayerRenderer::Render(const kovren::zeza::GeoCanvas* canvas, HDC dc) {
  try {
    if (!canvas || !dc) return sdk::SDK_E_INTERNAL;
    if (!layerRenderer_) return sdk::SDK_E_NOT_INITIALIZED;
    RenderedFeatureMap table;
    if (sdk::SDKFailed(layerRenderer_->GetRenderedFeatures(&table))) return sdk::SDK_E_INTERNAL;
    if (table.empty()) return sdk::SDK_OK;
    const bool texts = layerRenderer_->AreTextsShown();
    sdk::gdb::ObjectID selected;
    if (sdk::SDKFailed(layerRenderer_->GetSelectedFeature(&selected))) return sdk::SDK_E_INTERNAL;
    // With Texts off and nothing selected the loop in RenderTexts would skip each feature, so the
    // costly pixel copy is avoided here.
    if (!texts && selected == kNoFeature) return sdk::SDK_OK;
    SceneBitmap scene;
    if (ReadSceneBitmap(dc, &scene) != SceneBitmapResult::kOk) return sdk::SDK_E_INTERNAL;
    SDKRefPtr<sdk::vis::scene::IGraphicContext> context;
    if (sdk::SDKFailed(GetGraphicContext(&context)) || !context) return sdk::SDK_E_INTERNAL;
    SDKRefPtr<sdk::gfx::I2DRenderTarget> target;
    SDKRefPtr<sdk::vis::scene::ITexture> texture;
    std::string failure;
    if (sdk::SDKFailed(MakeSceneTexture(context.Get(), scene, &target, &texture, &failure)) ||
        !target || !texture)
      return sdk::SDK_E_INTERNAL;  // "Failed to obtain Render Target to render AIO layer"
    // The draw and matrix guards live inside RenderTexts, so they are already destroyed when the
    // texture is copied back below. Moving them up into this method would change that order.
    if (sdk::SDKFailed(RenderTexts(table, target.Get(), canvas, &texts, &selected)))
      return sdk::SDK_E_INTERNAL;  // "Failed to render AIO text layer on texture"
    if (sdk::SDKFailed(CopySceneBack(texture.Get(), scene))) return sdk::SDK_E_INTERNAL;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOTextLayerRenderer::RenderTexts(const RenderedFeatureMap& table,
                                                  sdk::gfx::I2DRenderTarget* target,
                                                  const kovren::zeza::GeoCanvas* canvas,
                                                  const bool* texts,
                                                  const sdk::gdb::ObjectID* selected) {
  if (!target || !canvas || !canvas->projection || !texts || !selected) return sdk::SDK_E_POINTER;
  kovren::zeza::TGeoProjectionInit init;
  if (FAILED(canvas->projection->GetInit(&init))) return sdk::SDK_E_INTERNAL;
  const int32_t density = kovren::MapManagerInstance ? kovren::MapManagerInstance->pixelDensityX() : 4900;
  // Turns pixels per metre into pixels per inch (0.01 * 2.54 = 0.0254 m): the fallback density of
  // 4900 gives 124.46.
  const float dpi = static_cast<float>(static_cast<long double>(density) * 0.01L * 2.54L);
  if (sdk::SDKFailed(target->SetResolution(&dpi))) return sdk::SDK_E_INTERNAL;
  POINT origin{0, 0};
  if (!GetViewportOrgEx(canvas->dc, &origin)) return sdk::SDK_E_INTERNAL;
  uint32_t w = 0, h = 0;
  if (sdk::SDKFailed(target->GetSize(&w, &h))) return sdk::SDK_E_INTERNAL;
  float matrix[6];
  RenderTranslation(origin, w, h, matrix);
  StartFinishDraw draw(target);
  // Declared after the draw guard and so destroyed before it: the matrix is popped while drawing
  // is still open.
  PushPopTransformationMatrix push(target, matrix);
  if (sdk::SDKFailed(push.pushed())) return sdk::SDK_E_INTERNAL;
  for (const auto& [id, entry] : table) {
    const bool isSelected = id == *selected;
    if (!*texts && !isSelected) continue;
    // One failing name ends the loop and fails the whole pass. Features without a name or with an
    // empty path return SDK_OK and so do not stop the others.
    if (sdk::SDKFailed(RenderFeatureText(entry, target, &isSelected))) return sdk::SDK_E_INTERNAL;
  }
  return sdk::SDK_OK;
}

SDKResult NavtorAIOTextLayerRenderer::RenderFeatureText(const RenderedFeature& rendered,
                                                        sdk::gfx::I2DRenderTarget* target,
                                                        const bool* selected) {
  // A null pointer counts as not selected and gives 0.75.
  const float factor = selected && *selected ? 1.0f : 0.75f;
  if (!rendered.feature || !rendered.path || !target) return sdk::SDK_E_POINTER;
  if (!aioManager_) return sdk::SDK_E_NOT_INITIALIZED;
  std::u16string name;
  if (!ReadFeatureText(rendered.feature.Get(), kAttrObjectName, &name) || name.empty())
    return sdk::SDK_OK;
  SDKRefPtr<sdk::geometry::I2DGeometryPathUtils> utils;
  if (sdk::SDKFailed(sdk::SDKQuery(rendered.path.Get(), utils)) || !utils) return sdk::SDK_E_INTERNAL;
  bool empty = false;
  if (sdk::SDKFailed(utils->IsEmpty(&empty))) return sdk::SDK_E_INTERNAL;
  if (empty) return sdk::SDK_OK;
  SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
  if (sdk::SDKFailed(aioManager_->GetSymbolSetCatalog(&catalog)) || !catalog) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::vis::sdl::ISymbolizer> symbolizer;
  if (sdk::SDKFailed(aioManager_->GetSymbolizer(&symbolizer)) || !symbolizer) return sdk::SDK_E_INTERNAL;
  sdk::RectF bounds;
  if (sdk::SDKFailed(utils->GetBounds(&bounds))) return sdk::SDK_E_INTERNAL;
  const sdk::PointF anchor = NameAnchor(bounds);
  // Identity plus a shift: with the anchor (20, 7) the symbol's origin (0, 0) lands on (20, 7).
  const float at[6] = {1, 0, 0, 1, anchor.x, anchor.y};
  std::u16string setName;
  const auto key = static_cast<NavtorAIOManager::SDLSymbolizations>(symbolizationKey_);
  if (sdk::SDKFailed(aioManager_->GetSymbolizationName(&key, &setName)) || setName.empty())
    return sdk::SDK_E_INTERNAL;
  uint32_t setId = 0, symbolId = 0, parameterId = 0;
  sdk::SDKStringHandler setText(setName), symbolText(symbolName_), parameterText(parameterName_);
  // Each lookup needs the id found by the one before it: set, then symbol, then parameter. An id
  // of 0 counts as not found even when the call succeeded.
  if (sdk::SDKFailed(catalog->GetSymbolSetId(setText.Get(), &setId)) || setId == 0 ||
      sdk::SDKFailed(catalog->GetSymbolId(setId, symbolText.Get(), &symbolId)) || symbolId == 0 ||
      sdk::SDKFailed(catalog->GetParameterId(symbolId, parameterText.Get(), &parameterId)) ||
      parameterId == 0)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::vis::sdl::ISDLScript> script;
  if (sdk::SDKFailed(catalog->CreateScript(script.Put())) || !script) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::vis::sdl::ISDLParametersCollection> params;
  if (sdk::SDKFailed(script->CreateParameters(params.Put())) || !params) return sdk::SDK_E_INTERNAL;
  // The name reaches the symbol as its text parameter: it is added to a collection under
  // parameterId, and the serialized collection is what CreateVisualObject reads.
  sdk::SDKAnyHandler value;
  value.SetString(name);
  if (sdk::SDKFailed(params->Add(parameterId, value.Get()))) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::base::ISDKStream> stream;
  if (sdk::SDKFailed(params->Serialize(stream.Put())) || !stream) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::vis::sdl::IVisualObject> visual;
  if (sdk::SDKFailed(symbolizer->CreateVisualObject(visual.Put(), symbolId, target, factor,
                                                    stream.Get())) ||
      !visual)
    return sdk::SDK_E_INTERNAL;
  // Comes on top of the translation pushed by RenderTexts and lasts for this one name. Draw gets
  // the identity matrix, so the position comes from the pushed matrices alone.
  PushPopTransformationMatrix push(target, at);
  if (sdk::SDKFailed(symbolizer->Draw(visual.Get(), target, nullptr, kIdentityMatrix, nullptr)))
    return sdk::SDK_E_INTERNAL;  // "Failed to symbolize AIO feature text"
  return sdk::SDK_OK;
}

}  // namespace navtor
