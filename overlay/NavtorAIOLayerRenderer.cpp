// The feature layer renderer as a component: construction, reference
// counting, the frame entry (Render), the display switches, the selection,
// the rendered-feature table and what reads it, the dataset listing and
// the selection-mark brush. The frame's drawing steps are in
// AioFeatureDrawing.cpp, the geometry in AioGeometry.cpp.
#include "overlay/NavtorAIOLayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chartview/MapView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace navtor {

using sdk::SDKRefPtr;
using sdk::SDKResult;

const std::array<AioStylePair, 9>& AioFeatureStyles() {
  // Built once, the same objects for every renderer.
  static const std::array<AioStylePair, 9> styles = {{
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="3";COLOR:color="s52.CHGRF"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHGRD"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="3";COLOR:color="s52.CHRED"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHRED"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="3";COLOR:color="s52.RESBL"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.RESBL"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="3";COLOR:color="s52.CHGRN"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHGRN"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="0";COLOR:color="s52.CHGRF"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHGRD"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="0";COLOR:color="s52.CHRED"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHRED"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="0";COLOR:color="s52.RESBL"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.RESBL"))"},
      {uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="0";COLOR:color="s52.CHGRN"))",
       uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHGRN"))"},
      {u"SDL(s52.QUESMRK1)", u"SDL(s52.LC_QUESMRK1)"},
  }};
  return styles;
}

int AioStyleRow(uint32_t classCode, bool epMarker, bool filled) {
  int row;
  switch (classCode) {
    case kClassNoInformation: row = 0; break;
    case kClassTemporary: row = 1; break;
    case kClassPreliminary: row = epMarker ? 2 : 3; break;
    default: return 8;
  }
  return filled ? row : row + 4;
}

bool CompareAioEntriesByCaption(const AioCaptionEntry& a, const AioCaptionEntry& b) {
  // Two named entries by their names (UTF-16 code units, unsigned; a
  // prefix first), any other pair by class code.
  if (a.nameAttribute != -1 && b.nameAttribute != -1) return a.name < b.name;
  return a.code < b.code;
}

void SortAioEntriesByCaption(std::vector<AioCaptionEntry>* entries) {
  // Over a mix of named and unnamed entries the order can go round in a
  // circle; the merge sort stays inside the list whatever it is told.
  std::stable_sort(entries->begin(), entries->end(), CompareAioEntriesByCaption);
}

NavtorAIOLayerRenderer::NavtorAIOLayerRenderer(NavtorAIOManagerSP manager)
    : epMarker_(u"(EP)"), aioManager_(std::move(manager)) {}

NavtorAIOLayerRenderer::~NavtorAIOLayerRenderer() {
  renderedFeatures_.clear();
  selectionBrush_.Reset();
  datasetPaths_.clear();
  clippingRectanglePath_.Reset();
  visibleAvcs_.clear();
  targetFactory_.Reset();
  pathFactory_.Reset();
  graphicContext_.Reset();
  aioManager_.Reset();
}

int32_t NavtorAIOLayerRenderer::AddRef() { return LockedCountUp(lock_, refCount_); }

int32_t NavtorAIOLayerRenderer::Release() {
  const std::optional<int32_t> n = LockedCountDown(lock_, refCount_);
  if (!n) return 0;
  if (*n == 0) delete this;
  return *n;
}

SDKResult NavtorAIOLayerRenderer::QueryInterface(const sdk::SDKInterfaceId& id,
                                                 sdk::ISDKComponent** out) {
  if (!out || *out) return sdk::SDK_E_INTERNAL;  // "Passed obj_ptr is invalid"
  if (id == sdk::SDKMakeInterfaceId(IAIOLayerRenderer::kName) ||
      id == sdk::SDKMakeInterfaceId(sdk::ISDKComponent::kName)) {
    *out = this;
    AddRef();
    return sdk::SDK_OK;
  }
  return sdk::SDK_E_NOT_IMPLEMENTED;
}

// --- switches, selection, the rendered table ------------------------------------------

SDKResult NavtorAIOLayerRenderer::SetDisplaySwitches(const bool* t, const bool* p, const bool* ep,
                                                     const bool* ni, const bool* areas,
                                                     const bool* areaFill, const bool* texts) {
  if (!t || !p || !ep || !ni || !areas || !areaFill || !texts) return sdk::SDK_E_POINTER;
  showT_ = *t;
  showP_ = *p;
  showEP_ = *ep;
  showNI_ = *ni;
  showAreas_ = *areas;
  showAreaFill_ = *areaFill;
  showTexts_ = *texts;
  return sdk::SDK_OK;
}

std::array<bool, 7> NavtorAIOLayerRenderer::DisplaySwitches() const {
  return {showT_.load(),     showP_.load(),        showEP_.load(),   showNI_.load(),
          showAreas_.load(), showAreaFill_.load(), showTexts_.load()};
}

SDKResult NavtorAIOLayerRenderer::SetSelectedFeature(const sdk::gdb::ObjectID* id) {
  try {
    if (!id) return sdk::SDK_E_INTERNAL;
    kovren::util::cLock guard(&lock_);
    selectedFeature_ = *id;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOLayerRenderer::ClearSelectedFeature() {
  try {
    kovren::util::cLock guard(&lock_);
    selectedFeature_ = kNoFeature;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOLayerRenderer::GetSelectedFeature(sdk::gdb::ObjectID* out) {
  try {
    if (!out) return sdk::SDK_E_INTERNAL;
    kovren::util::cLock guard(&lock_);
    *out = selectedFeature_;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOLayerRenderer::GetRenderedFeatures(RenderedFeatureMap* out) {
  try {
    if (!out) return sdk::SDK_E_INTERNAL;
    kovren::util::cLock guard(&lock_);
    *out = renderedFeatures_;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOLayerRenderer::SetRenderedFeatures(const RenderedFeatureMap& table) {
  try {
    kovren::util::cLock guard(&lock_);
    if (&table != &renderedFeatures_) renderedFeatures_ = table;
    ++tablesStored_;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOLayerRenderer::ClearRenderedFeatures() {
  try {
    RenderedFeatureMap old;
    {
      kovren::util::cLock guard(&lock_);
      old.swap(renderedFeatures_);
    }
    return sdk::SDK_OK;  // the old entries are released outside the lock
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOLayerRenderer::GetFeatureList(
    std::vector<SDKRefPtr<sdk::gdb::IFeature>>* features) {
  if (!features) return sdk::SDK_E_INTERNAL;
  features->clear();
  RenderedFeatureMap table;
  if (sdk::SDKFailed(GetRenderedFeatures(&table))) return sdk::SDK_E_INTERNAL;
  for (auto& [id, entry] : table) features->push_back(entry.feature);
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::HitTest(const POINT* point,
                                          std::vector<SDKRefPtr<sdk::gdb::IFeature>>* hits) {
  if (!hits || !point) return sdk::SDK_E_INTERNAL;
  hits->clear();
  RenderedFeatureMap table;
  if (sdk::SDKFailed(GetRenderedFeatures(&table))) return sdk::SDK_E_INTERNAL;
  const sdk::PointF at{static_cast<float>(point->x), static_cast<float>(point->y)};
  for (auto& [id, entry] : table) {
    if (!entry.path) return sdk::SDK_E_INTERNAL;  // "Rendered AIO feature path is NULL"
    SDKRefPtr<sdk::geometry::I2DGeometryPathUtils> utils;
    if (sdk::SDKFailed(sdk::SDKQuery(entry.path.Get(), utils)) || !utils)
      return sdk::SDK_E_INTERNAL;
    bool inside = false;
    if (sdk::SDKFailed(utils->IsPointInPath(&at, &inside))) return sdk::SDK_E_INTERNAL;
    if (inside) hits->push_back(entry.feature);
  }
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::CenterViewOnFeature(const sdk::gdb::ObjectID* id,
                                                      kovren::MapView* view) {
  if (!view || !id) return sdk::SDK_E_INTERNAL;  // "Passed instance of GeoControl is NULL"
  if (!aioManager_) return sdk::SDK_E_NOT_INITIALIZED;
  SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
  if (sdk::SDKFailed(aioManager_->GetWorkspaceProvider(&provider)) || !provider)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gdb::IWorkspace> workspace;
  if (sdk::SDKFailed(provider->GetWorkspace(&workspace))) return sdk::SDK_E_INTERNAL;
  if (!workspace) return sdk::SDK_OK;
  SDKRefPtr<sdk::gdb::IFeature> feature;
  if (sdk::SDKFailed(workspace->GetFeature(*id, feature.Put())) || !feature)
    return sdk::SDK_E_NOT_FOUND;
  SDKRefPtr<sdk::geometry::IEnvelope> envelope;
  if (sdk::SDKFailed(feature->GetEnvelope(envelope.Put())) || !envelope)
    return sdk::SDK_E_INTERNAL;  // "Failed to obtain AIO feature envelope"
  int32_t b[4] = {0, 0, 0, 0};   // west, south, east, north
  if (sdk::SDKFailed(envelope->GetBounds(sdk::geometry::kCoordInt, b))) return sdk::SDK_E_INTERNAL;
  const GeoPoint centre = AioEnvelopeCentre(b);
  if (!view->CenterAt(&centre)) return sdk::SDK_E_INTERNAL;  // "Failed to overview rectangle by mapview"
  return sdk::SDK_OK;
}

// --- the dataset listing ------------------------------------------------------------------

namespace {

SDKResult ReadEntryValue(sdk::gdb::ICatalogEntry* entry, uint32_t property, sdk::SDKAny* v) {
  if (!entry) return sdk::SDK_E_ARGUMENT;
  return entry->GetProperty(property, v);
}

}  // namespace

SDKResult ReadEntryText(sdk::gdb::ICatalogEntry* entry, uint32_t property, std::string* out) {
  sdk::SDKAnyHandler v;
  SDKResult r = ReadEntryValue(entry, property, v.Get());
  if (sdk::SDKFailed(r)) return r;
  if (v.Type() == sdk::SDK_ANY_NULL) {
    out->clear();
    return sdk::SDK_OK;
  }
  if (v.Type() != sdk::SDK_ANY_STRING) return sdk::SDK_E_CANNOT;
  *out = kovren::util::Utf16ToUtf8(v.String());
  return sdk::SDK_OK;
}

SDKResult ReadEntryInteger(sdk::gdb::ICatalogEntry* entry, uint32_t property, int32_t* out) {
  sdk::SDKAnyHandler v;
  SDKResult r = ReadEntryValue(entry, property, v.Get());
  if (sdk::SDKFailed(r)) return r;
  const sdk::SDKAny& a = *v.Get();
  switch (a.type) {
    case sdk::SDK_ANY_NULL: *out = 0; break;
    case sdk::SDK_ANY_UINT8: *out = static_cast<uint8_t>(a.value.u64); break;
    case sdk::SDK_ANY_UINT16: *out = static_cast<uint16_t>(a.value.u64); break;
    case sdk::SDK_ANY_INT8:
    case sdk::SDK_ANY_BYTE: *out = static_cast<int8_t>(a.value.u64); break;
    case sdk::SDK_ANY_INT16: *out = static_cast<int16_t>(a.value.u64); break;
    case sdk::SDK_ANY_UINT32:
    case sdk::SDK_ANY_UINT64:
    case sdk::SDK_ANY_INT32:
    case sdk::SDK_ANY_INT64:
    case sdk::SDK_ANY_TIME:
    case sdk::SDK_ANY_VALUE64: *out = static_cast<int32_t>(static_cast<uint32_t>(a.value.u64)); break;
    case sdk::SDK_ANY_FLOAT: *out = static_cast<int32_t>(a.value.f32); break;
    case sdk::SDK_ANY_DOUBLE: *out = static_cast<int32_t>(a.value.f64); break;
    default: return sdk::SDK_E_CANNOT;
  }
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::ListDatasets(kovren::InstalledCellMap* cells) {
  try {
    if (!cells) return sdk::SDK_E_NOT_INITIALIZED;
    cells->clear();
    if (!aioManager_) return sdk::SDK_E_NOT_INITIALIZED;  // "Instance of AIO manager is NULL"
    SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
    if (sdk::SDKFailed(aioManager_->GetWorkspaceProvider(&provider)) || !provider)
      return sdk::SDK_E_INTERNAL;
    SDKRefPtr<sdk::gdb::IWorkspace> workspace;
    if (sdk::SDKFailed(provider->GetWorkspace(&workspace))) return sdk::SDK_E_INTERNAL;
    if (!workspace) return sdk::SDK_OK;  // no overlay installed
    SDKRefPtr<sdk::gdb::ICatalog> catalog;
    if (sdk::SDKFailed(workspace->GetCatalog(sdk::gdb::kCatalogDatasets, catalog.Put())) || !catalog)
      return sdk::SDK_E_INTERNAL;
    SDKRefPtr<sdk::gdb::IEnumCatalogEntry> entries;
    if (sdk::SDKFailed(catalog->GetEntries(1, entries.Put())) || !entries) return sdk::SDK_E_INTERNAL;
    for (;;) {
      SDKRefPtr<sdk::gdb::ICatalogEntry> entry;
      if (entries->Next(entry.Put()) != sdk::SDK_OK || !entry) break;
      std::string name;
      int32_t edition = 0, update = 0;
      if (ReadEntryText(entry.Get(), sdk::gdb::kPropName, &name) != sdk::SDK_OK ||
          ReadEntryInteger(entry.Get(), sdk::gdb::kPropEntryEdition, &edition) != sdk::SDK_OK ||
          ReadEntryInteger(entry.Get(), sdk::gdb::kPropEntryUpdate, &update) != sdk::SDK_OK)
        continue;
      kovren::InstalledCellRecord& r = (*cells)[name];
      char text[16];
      std::snprintf(text, sizeof text, "%03d", update);
      r.CellName = name;
      r.UpdateText = text;
      r.Edition = edition;
      r.Update = update;
      r.BaseEdition = -1;
      r.BaseUpdate = -1;
      r.Reserved = 0;
      r.IssueDate = 0.0;
      r.UpdateApplicationDate = 0.0;
      r.Flag = false;
    }
    return sdk::SDK_OK;
  } catch (...) {
    cells->clear();
    return sdk::SDK_E_INTERNAL;
  }
}

// --- the selection-mark brush ----------------------------------------------------------

namespace {

bool ColoursEqual(const sdk::ColorF& a, const sdk::ColorF& b) {
  constexpr float kEps = 1.1920929e-7f;
  return std::abs(a.r - b.r) <= kEps && std::abs(a.g - b.g) <= kEps &&
         std::abs(a.b - b.b) <= kEps && std::abs(a.a - b.a) <= kEps;
}

}  // namespace

SDKResult NavtorAIOLayerRenderer::GetSelectionMarkBrush(
    sdk::vis::scene::IGraphicContext* context, sdk::gfx::I2DRenderTarget* target,
    SDKRefPtr<sdk::gfx::I2DRenderTargetBrush>* out) {
  if (!out) return sdk::SDK_E_POINTER;
  out->Reset();
  if (!context || !target) return sdk::SDK_E_POINTER;
  if (!aioManager_) return sdk::SDK_E_NOT_INITIALIZED;
  sdk::ColorF colour;
  if (sdk::SDKFailed(aioManager_->GetS52Color(&selectionColourIndex_, &colour)))
    return sdk::SDK_E_INTERNAL;
  if (!ColoursEqual(colour, selectionColour_)) selectionBrush_.Reset();
  if (selectionBrush_) {
    *out = selectionBrush_;
    return sdk::SDK_OK;
  }
  const uint32_t size = selectionPatternSize_;
  SDKRefPtr<sdk::vis::scene::ITexture> texture;
  if (sdk::SDKFailed(context->CreateTexture(sdk::vis::scene::kTexture2D, size, size, texture.Put())) ||
      !texture)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gfx::I2DRenderTarget> tile;
  if (sdk::SDKFailed(context->CreateRenderTarget(texture.Get(), tile.Put())) || !tile)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gfx::I2DRenderTargetBrush> solid;
  if (sdk::SDKFailed(tile->CreateSolidColorBrush(&colour, solid.Put())) || !solid)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gfx::I2DRenderTargetStrokeStyle> style;
  if (sdk::SDKFailed(tile->CreateStrokeStyle(&selectionStrokeStyle_, nullptr, 0, style.Put())) ||
      !style)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gfx::I2DRenderTargetFactory> factory;
  if (sdk::SDKFailed(tile->GetFactory(factory.Put())) || !factory) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gfx::I2DGraphicsPath> diamond;
  if (sdk::SDKFailed(factory->CreateGraphicsPath(diamond.Put())) || !diamond)
    return sdk::SDK_E_INTERNAL;
  {
    const float s = static_cast<float>(size);
    BeginFinishGraphicPathEdit edit(diamond.Get());
    if (!edit.editor()) return sdk::SDK_E_INTERNAL;
    const sdk::PointF start{-s / 2, 0};
    const sdk::PointF lines[3] = {{0, s / 2}, {s / 2, 0}, {0, -s / 2}};
    const uint32_t count = 3;
    if (sdk::SDKFailed(edit.editor()->BeginFigure(&start, 0)) ||
        sdk::SDKFailed(edit.editor()->AddLines(lines, &count)) ||
        sdk::SDKFailed(edit.editor()->EndFigure(1)))
      return sdk::SDK_E_INTERNAL;
  }
  {
    StartFinishDraw draw(tile.Get());
    const sdk::ColorF clear{0, 0, 0, 0};
    if (sdk::SDKFailed(tile->Clear(&clear))) return sdk::SDK_E_INTERNAL;
    if (sdk::SDKFailed(tile->StrokePath(diamond.Get(), selectionStrokeWidth_, solid.Get(), style.Get())))
      return sdk::SDK_E_INTERNAL;
  }
  SDKRefPtr<sdk::gfx::I2DRenderTargetBitmap> bitmap;
  if (sdk::SDKFailed(target->CreateBitmapFromTexture(texture.Get(), bitmap.Put())) || !bitmap)
    return sdk::SDK_E_INTERNAL;
  if (sdk::SDKFailed(target->CreateBitmapBrush(bitmap.Get(), 1, 1, selectionBrush_.Put())) ||
      !selectionBrush_)
    return sdk::SDK_E_INTERNAL;
  selectionColour_ = colour;
  *out = selectionBrush_;
  return sdk::SDK_OK;
}

// --- the frame ------------------------------------------------------------------------

SDKResult NavtorAIOLayerRenderer::GetGraphicContext(
    SDKRefPtr<sdk::vis::scene::IGraphicContext>* out) {
  *out = graphicContext_;
  if (*out) return sdk::SDK_OK;
  std::string failure;
  SDKResult r = CreateOverlayGraphicContext(&graphicContext_, &failure);
  *out = graphicContext_;
  return r;
}

SDKResult NavtorAIOLayerRenderer::GetGeometryPathFactory(
    SDKRefPtr<sdk::geometry::I2DGeometryPathFactory>* out) {
  *out = pathFactory_;
  if (*out) return sdk::SDK_OK;
  SDKRefPtr<sdk::vis::scene::IGraphicContext> context;
  if (sdk::SDKFailed(GetGraphicContext(&context)) || !context) return sdk::SDK_E_INTERNAL;
  if (sdk::SDKFailed(context->GetGeometryPathFactory(pathFactory_.Put())) || !pathFactory_)
    return sdk::SDK_E_INTERNAL;
  *out = pathFactory_;
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::GetRenderTargetFactory(
    SDKRefPtr<sdk::gfx::I2DRenderTargetFactory>* out) {
  *out = targetFactory_;
  if (*out) return sdk::SDK_OK;
  SDKRefPtr<sdk::vis::scene::IGraphicContext> context;
  if (sdk::SDKFailed(GetGraphicContext(&context)) || !context) return sdk::SDK_E_INTERNAL;
  if (sdk::SDKFailed(context->GetRenderTargetFactory(targetFactory_.Put())) || !targetFactory_)
    return sdk::SDK_E_INTERNAL;
  *out = targetFactory_;
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::Render(const kovren::zeza::GeoCanvas* canvas, HDC dc) {
  // The table of the last pass stays while this one draws, so a pick or a
  // query made meanwhile finds the notices on the screen; a pass that
  // stores no table of its own (a failure, nothing to draw) leaves it
  // empty when it ends.
  uint64_t stored;
  {
    kovren::util::cLock guard(&lock_);
    stored = tablesStored_;
  }
  SDKResult result = sdk::SDK_E_INTERNAL;
  try {
    std::string failure;
    result = RenderSteps(canvas, dc, &failure);
  } catch (...) {
  }
  bool storedNone;
  {
    kovren::util::cLock guard(&lock_);
    storedNone = tablesStored_ == stored;
  }
  if (storedNone) ClearRenderedFeatures();
  return result;
}

SDKResult NavtorAIOLayerRenderer::RenderSteps(const kovren::zeza::GeoCanvas* canvas, HDC dc,
                                              std::string* failure) {
  auto fail = [&](const char* text) {
    *failure = text;
    return sdk::SDK_E_INTERNAL;
  };
  if (!canvas) return fail("Passed instance of Geo Canvas is NULL");
  if (!dc) return fail("Passed instance of HDC is NULL");
  if (!aioManager_) return sdk::SDK_OK;
  SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
  if (sdk::SDKFailed(aioManager_->GetWorkspaceProvider(&provider)) || !provider)
    return fail("Failed to obtain AIO workspace provider from AIO manager");
  SDKRefPtr<sdk::gdb::IWorkspace> workspace;
  if (sdk::SDKFailed(provider->GetWorkspace(&workspace)))
    return fail("Failed to obtain AIO workspace from AIO workspace provider");
  if (!workspace) return sdk::SDK_OK;
  SceneBitmap scene;
  switch (ReadSceneBitmap(dc, &scene)) {
    case SceneBitmapResult::kNoBitmap: return fail("Failed to obtain source DC bitmap");
    case SceneBitmapResult::kBadHeader: return fail("Failed to obtain source DC bitmap header");
    case SceneBitmapResult::kOk: break;
  }
  SDKRefPtr<sdk::vis::scene::IGraphicContext> context;
  GetGraphicContext(&context);
  SDKRefPtr<sdk::gfx::I2DRenderTarget> target;
  SDKRefPtr<sdk::vis::scene::ITexture> texture;
  std::string textureFailure;
  if (!context || sdk::SDKFailed(MakeSceneTexture(context.Get(), scene, &target, &texture,
                                                  &textureFailure)) ||
      !target || !texture)
    return fail("Failed to obtain Render Target to render AIO layer");
  const uint32_t antiAlias = 1;
  if (sdk::SDKFailed(target->SetAntiAliasMode(&antiAlias)))
    return fail("Failed to obtain Render Target to render AIO layer");
  SDKRefPtr<sdk::geometry::I2DGeometryPathFactory> pathFactory;
  if (sdk::SDKFailed(GetGeometryPathFactory(&pathFactory)) || !pathFactory)
    return fail("Failed to obtain geometry path factory instance");
  SDKRefPtr<sdk::gfx::I2DRenderTargetFactory> targetFactory;
  if (sdk::SDKFailed(GetRenderTargetFactory(&targetFactory)) || !targetFactory)
    return fail("Failed to obtain render target factory instance");
  const SDKResult drawn = RenderFeatures(workspace.Get(), context.Get(), target.Get(),
                                         targetFactory.Get(), pathFactory.Get(), canvas);
  if (sdk::SDKFailed(drawn)) return fail("Failed to render AIO layer on texture");
  if (drawn == sdk::SDK_OK && sdk::SDKFailed(CopySceneBack(texture.Get(), scene)))
    return fail("Failed to update HBITMAP image");
  return sdk::SDK_OK;
}

}  // namespace navtor
