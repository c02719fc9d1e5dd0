// The feature layer's frame: the feature query by envelope, class and
// display switches; the visible AVCS datasets of the frame; the drawing of
// each feature with its style pair; the selection mark.
#include <cmath>

#include "chartview/MapManager.h"
#include "overlay/NavtorAIOLayerRenderer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"

namespace navtor {

using kovren::com::ComPtr;
using sdk::SDKRefPtr;
using sdk::SDKResult;

// Draws one frame in a fixed order: query, visible datasets, target set-up, features, selection
// mark, and last the handing over of the table of drawn features. When the query finds nothing it
// returns SDK_FALSE before the target is touched, and SetRenderedFeatures is not called.
SDKResult NavtorAIOLayerRenderer::RenderFeatures(sdk::gdb::IWorkspace* workspace,
                                                 sdk::vis::scene::IGraphicContext* context,
                                                 sdk::gfx::I2DRenderTarget* target,
                                                 sdk::gfx::I2DRenderTargetFactory* targetFactory,
                                                 sdk::geometry::I2DGeometryPathFactory* pathFactory,
                                                 const kovren::zeza::GeoCanvas* canvas) {
  // The error returns below leave the caches filled, so each frame has to begin by emptying them
  // as well as end with it.
  ClearPassCaches();
  if (!workspace || !context || !target || !targetFactory || !pathFactory || !canvas ||
      !canvas->projection || !canvas->viewport)
    return sdk::SDK_E_POINTER;
  if (!canvas->info) return sdk::SDK_E_INTERNAL;  // "Passed instance of Geo Info is NULL"
  ComPtr<kovren::zeza::IGeoProjection> projection(canvas->projection);
  ComPtr<kovren::zeza::IMapViewport> viewport(canvas->viewport);
  std::vector<SDKRefPtr<sdk::gdb::IFeature>> features;
  if (sdk::SDKFailed(QueryFeatures(workspace, projection.get(), viewport.get(), &canvas->rect,
                                   &features)))
    return sdk::SDK_E_INTERNAL;
  if (features.empty()) return sdk::SDK_FALSE;  // 2: nothing to draw
  ComPtr<kovren::zeza::IGeoInfo> info;
  if (FAILED(canvas->info->QueryInterface(kovren::zeza::IGeoInfo::iid,
                                          reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()))) ||
      !info)
    return sdk::SDK_E_INTERNAL;  // "The Geo Info instance is NULL"
  // A walk of the datasets that is cut short still returns SDK_OK, and the frame goes on with a
  // partial table. What ends the frame here is a missing manager or a database list that cannot be
  // read.
  if (sdk::SDKFailed(CollectVisibleAvcsDatasets(info.get(), &visibleAvcs_)))
    return sdk::SDK_E_INTERNAL;
  kovren::zeza::TGeoProjectionInit init;
  if (FAILED(projection->GetInit(&init))) return sdk::SDK_E_INTERNAL;
  const int32_t density = kovren::MapManagerInstance ? kovren::MapManagerInstance->pixelDensityX() : 4900;
  // Scales the density by 0.01 and then by 2.54 centimetres to the inch: the fallback 4900 gives
  // 49, then 124.46.
  const float dpi = static_cast<float>(static_cast<long double>(density) * 0.01L * 2.54L);
  if (sdk::SDKFailed(target->SetResolution(&dpi))) return sdk::SDK_E_INTERNAL;
  POINT origin{0, 0};
  if (!GetViewportOrgEx(canvas->dc, &origin)) return sdk::SDK_E_INTERNAL;
  uint32_t w = 0, h = 0;
  if (sdk::SDKFailed(target->GetSize(&w, &h))) return sdk::SDK_E_INTERNAL;
  float matrix[6];
  // For a target of 800 x 600 and an origin of (500, 200) the translation is 500 - 400 = 100
  // across and 300 - 200 = 100 down.
  RenderTranslation(origin, w, h, matrix);
  // Every return from here on ends the drawing through this guard, the error returns included. On
  // success that happens after the table has been handed over and the caches cleared.
  StartFinishDraw draw(target);
  if (sdk::SDKFailed(target->SetTransform(matrix))) return sdk::SDK_E_INTERNAL;
  // Read once, so that all features and the mark are judged against the same id for the whole
  // frame.
  sdk::gdb::ObjectID selected;
  GetSelectedFeature(&selected);
  // Built locally and handed over only after everything has been drawn; a frame that fails half
  // way never passes on a partial table.
  RenderedFeatureMap pass;
  for (const auto& feature : features)
    if (sdk::SDKFailed(RenderFeature(feature.Get(), canvas, target, targetFactory, pathFactory,
                                     &pass, selected)))
      return sdk::SDK_E_INTERNAL;  // "Failed to render AIO feature"
  // Has to follow the loop: the mark takes its path from pass, and it must be painted over the
  // features rather than under them.
  if (sdk::SDKFailed(RenderSelectionMark(&selected, context, target, targetFactory, pass)))
    return sdk::SDK_E_INTERNAL;
  if (sdk::SDKFailed(SetRenderedFeatures(pass))) return sdk::SDK_E_INTERNAL;
  ClearPassCaches();
  return sdk::SDK_OK;
}

// These members serve a single frame. Emptying them also lets go of the counted references that
// the dataset entries hold.
void NavtorAIOLayerRenderer::ClearPassCaches() {
  visibleAvcs_.clear();
  clippingRectanglePath_.Reset();
  datasetPaths_.clear();
  clipPaths_.clear();
}

// --- the feature query ------------------------------------------------------------------

namespace {

// Degrees are the common step between the chart's normalised angles and the SDK's own angle
// values.
int32_t ToSdkAngle(int32_t normalised) { return sdk::SDKAngleFromDegrees(::nrm2deg(normalised)); }

// Whether a feature passes the class and display switches.
bool Listed(sdk::gdb::IFeature* feature, const std::array<bool, 7>& s) {
  uint32_t code = 0;
  if (feature->GetClassCode(&code) != sdk::SDK_OK) return false;
  // Index 0 switches the temporary class, 1 the preliminary, 2 the preliminary with the "(EP)"
  // mark and 3 the no-information class; the other entries are not used here. Any other class is
  // dropped, coverage included.
  switch (code) {
    case kClassNoInformation: return s[3];
    case kClassTemporary: return s[0];
    case kClassPreliminary: break;
    default: return false;
  }
  SDKRefPtr<sdk::gdb::IAttributeCollection> attributes;
  if (feature->GetAttributes(attributes.Put()) != sdk::SDK_OK) return false;
  // Stays false when the name is missing, unreadable or not a string, so such a feature follows
  // the plain preliminary switch. RenderFeature looks for epMarker_ when it picks a style, so a
  // change of the mark concerns both places.
  bool ep = false;
  SDKRefPtr<sdk::gdb::IAttribute> name;
  if (attributes && attributes->GetAttributeByCode(kAttrObjectName, name.Put()) == sdk::SDK_OK &&
      name) {
    sdk::SDKAnyHandler v;
    if (name->GetValue(v.Get()) == sdk::SDK_OK && v.Type() == sdk::SDK_ANY_STRING)
      ep = v.String().find(u"(EP)") != std::u16string::npos;
  }
  return ep ? s[2] : s[1];
}

}  // namespace

// Turns the window rectangle into map units, then geographic bounds, then an SDK rectangle, which
// filters first the datasets and then the features in each. The list is emptied on entry, but an
// error during the walk leaves the features gathered so far, so it counts only when the call
// succeeds.
SDKResult NavtorAIOLayerRenderer::QueryFeatures(sdk::gdb::IWorkspace* workspace,
                                                kovren::zeza::IGeoProjection* projection,
                                                kovren::zeza::IMapViewport* viewport,
                                                const RECT* window,
                                                std::vector<SDKRefPtr<sdk::gdb::IFeature>>* features) {
  if (!features) return sdk::SDK_E_POINTER;
  features->clear();
  if (!workspace || !projection || !viewport || !window) return sdk::SDK_E_POINTER;
  RECT map{0, 0, 0, 0};
  if (FAILED(viewport->WinToMapRects(1, window, &map))) return sdk::SDK_E_INTERNAL;
  GeoRect geo = GeoRect::World();
  if (FAILED(projection->MapToGeoRects(1, &map, &geo))) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gdb::IWorkspaceFactory> factory;
  if (sdk::SDKFailed(workspace->GetFactory(factory.Put())) || !factory) return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gdb::IWorkspaceFactoryUtil> util;
  if (sdk::SDKFailed(sdk::SDKQuery(factory.Get(), util)) || !util) return sdk::SDK_E_INTERNAL;
  // The rectangle is asked for as south, west, north, east. All four values are plain integers, so
  // a swapped pair would compile without complaint.
  const int32_t south = ToSdkAngle(geo.south), west = ToSdkAngle(geo.west),
                north = ToSdkAngle(geo.north), east = ToSdkAngle(geo.east);
  SDKRefPtr<sdk::geometry::IGeometry> filter;
  if (sdk::SDKFailed(util->CreateRectangle(south, west, north, east, filter.Put())) || !filter)
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::gdb::IQueryParameters> params;
  if (sdk::SDKFailed(util->CreateQueryParameters(params.Put())) || !params) return sdk::SDK_E_INTERNAL;
  {
    sdk::SDKAnyHandler v;
    v.SetInt64(80);
    if (sdk::SDKFailed(params->SetParameter(sdk::gdb::kQueryParamSelection, v.Get())))
      return sdk::SDK_E_INTERNAL;
  }
  SDKRefPtr<sdk::gdb::IEnumDataset> datasets;
  SDKResult r = workspace->GetDatasets(filter.Get(), params.Get(), datasets.Put());
  // "Not found" is an empty answer, not an error. Without an enumerator the list stays empty and
  // SDK_OK is returned, which RenderFeatures turns into SDK_FALSE.
  if (sdk::SDKFailed(r) && r != sdk::SDK_E_NOT_FOUND) return sdk::SDK_E_INTERNAL;
  if (!datasets) return sdk::SDK_OK;
  // Copied once before the walk, so that one set of switches decides for every feature of this
  // query.
  const std::array<bool, 7> switches = DisplaySwitches();
  datasets->Reset();
  for (;;) {
    SDKRefPtr<sdk::gdb::IDataset> dataset;
    const SDKResult next = datasets->Next(dataset.Put());
    if (next == sdk::SDK_E_NOT_FOUND) break;  // the SDK's end of an enumeration
    if (sdk::SDKFailed(next)) return sdk::SDK_E_INTERNAL;
    if (!dataset) break;
    SDKRefPtr<sdk::gdb::IFeatureDataset> featureDataset;
    if (sdk::SDKFailed(sdk::SDKQuery(dataset.Get(), featureDataset)) || !featureDataset)
      return sdk::SDK_E_INTERNAL;  // "AIO dataset is not a feature dataset"
    SDKRefPtr<sdk::gdb::IEnumFeature> each;
    // The dataset filter only says that a dataset matches the rectangle; its features are filtered
    // again by the same shape.
    r = featureDataset->GetFeatures(filter.Get(), 0, 0, each.Put());
    if (sdk::SDKFailed(r) && r != sdk::SDK_E_NOT_FOUND) return sdk::SDK_E_INTERNAL;
    if (!each) continue;
    each->Reset();
    for (;;) {
      SDKRefPtr<sdk::gdb::IFeature> feature;
      // Any result but SDK_OK ends the walk of this dataset; the features already listed stay and
      // the next dataset follows.
      if (each->Next(feature.Put()) != sdk::SDK_OK || !feature) break;
      if (Listed(feature.Get(), switches)) features->push_back(feature);
    }
  }
  return sdk::SDK_OK;
}

// --- the visible AVCS datasets ------------------------------------------------------------

namespace {

// The first eight characters of a dataset header's name (element 2) when
// element 12 is a 16-bit integer; empty otherwise. Sets *failure for a
// header that is no array of variants.
std::u16string HeaderKey(const kovren::com::Variant& header, std::string* failure) {
  // The array may sit in the variant itself or be reached by reference; only when the first is
  // absent is the second tried.
  const kovren::com::SafeArray* array = header.array();
  if (!array) {
    if (header.vt() == (VT_BYREF | VT_ARRAY | VT_VARIANT)) {
      array = header.refArray();
      if (!array) {
        *failure = "Pointer to dataset header is NULL";
        return {};
      }
    } else if ((header.vt() & VT_ARRAY) == 0) {
      *failure = "Returned variant does not contains array";
      return {};
    }
  }
  // A null array at this point comes from a variant that is flagged as an array but yields none.
  if (!array || array->vt() != VT_VARIANT) {
    *failure = "Returned variant does not contains variants array";
    return {};
  }
  // Element 12 is the highest one read, hence 13. From here on an unsuitable header gives an empty
  // key without setting *failure, so the caller skips that dataset and goes on.
  if (array->size() < 13) return {};
  kovren::com::Variant status, name;
  const int32_t i12[] = {12}, i2[] = {2};
  if (FAILED(array->GetElement(i12, status)) || status.vt() != VT_I2) return {};
  if (FAILED(array->GetElement(i2, name)) || !name.bstr()) return {};
  // "AB123456.000" gives the key "AB123456"; a shorter name is taken whole, and an empty one makes
  // the caller skip the dataset.
  return name.bstr()->substr(0, 8);
}

}  // namespace

// Walks database by database and dataset by dataset, and files each usable dataset under its
// header key. Errors before the walk are returned; an error within it sets the failure text, ends
// the walk and is only logged, so SDK_OK does not promise a complete table.
SDKResult NavtorAIOLayerRenderer::CollectVisibleAvcsDatasets(kovren::zeza::IGeoInfo* info,
                                                             AVCSDatasetMap* table) {
  if (!table) return sdk::SDK_E_POINTER;
  table->clear();
  if (!info) return sdk::SDK_E_POINTER;
  if (!aioManager_) return sdk::SDK_E_NOT_INITIALIZED;
  uint32_t count = 0;
  if (FAILED(info->GetDatabaseCount(&count))) return sdk::SDK_E_INTERNAL;
  if (count == 0) return sdk::SDK_OK;
  std::vector<kovren::zeza::IGeoDatabase*> listed(count, nullptr);
  if (FAILED(info->GetDatabases(count, listed.data()))) return sdk::SDK_E_INTERNAL;
  // Each listed database is held counted for as long as an entry names it.
  std::vector<ComPtr<kovren::zeza::IGeoDatabase>> databases(count);
  // Attach adopts a pointer without adding a count, so the reference that came with it is released
  // when the vector goes. Empty slots are passed over in the loop below.
  for (uint32_t i = 0; i < count; ++i) databases[i].Attach(listed[i]);
  std::string failure;
  for (const auto& database : databases) {
    if (!database) continue;
    std::u16string name;
    if (FAILED(database->GetName(&name))) {
      failure = "Failed to obtain database name";
      break;
    }
    if (name.empty()) continue;
    std::string narrow;
    // Keeps the low byte of each character, which leaves ASCII names unchanged for the lookup.
    for (char16_t c : name) narrow.push_back(static_cast<char>(c & 0xFF));
    if (!aioManager_->IsAvcsDatabase(narrow)) continue;
    uint32_t n = 0;
    if (FAILED(info->GetDataSetCount(database.get(), &n))) {
      failure = "Failed to obtain number of datasets for database from Geo Info";
      break;
    }
    if (n == 0) continue;
    std::vector<::ObjectKey> keys(n);
    if (FAILED(info->GetDataSets(database.get(), n, keys.data()))) {
      failure = "Failed to obtain dataset GUIDs from Geo Info";
      break;
    }
    for (const ::ObjectKey& key : keys) {
      ComPtr<kovren::zeza::IGeoDataSet> dataset;
      if (FAILED(database->OpenDataSet(key, dataset.ReleaseAndGetAddressOf())) || !dataset) {
        failure = "Failed to obtain dataset by GUID";
        break;
      }
      kovren::com::Variant header;
      if (FAILED(dataset->GetHeader(&header))) {
        failure = "Failed to obtain dataset header";
        break;
      }
      const std::u16string entryName = HeaderKey(header, &failure);
      // The failure text is tested before the key, because HeaderKey returns an empty key in both
      // cases: with a text the walk ends, without one only this dataset is skipped.
      if (!failure.empty()) break;
      if (entryName.empty()) continue;
      // Two datasets with the same first eight characters share one entry, and the later one wins.
      // Every field is therefore set anew, and the boundary is dropped because it may belong to
      // the dataset being replaced.
      AVCSDatasetInfo& entry = (*table)[entryName];
      entry.dataset = dataset;
      entry.boundary.Reset();
      entry.info = ComPtr<kovren::zeza::IGeoInfo>(info);
      entry.key = key;
      entry.database = database;
    }
    // The breaks in the key loop leave only that loop; this one carries the failure out of the
    // database loop.
    if (!failure.empty()) break;
  }
  // A walk ended by a failure keeps the entries made so far; it is told in
  // the diagnostic output rather than passed over in silence.
  if (!failure.empty()) LogAioFailure("NavtorAIOLayerRenderer::CollectVisibleAvcsDatasets", failure, 0);
  return sdk::SDK_OK;
}

// --- one feature ------------------------------------------------------------------------

SDKResult NavtorAIOLayerRenderer::RenderFeature(sdk::gdb::IFeature* feature,
                                                const kovren::zeza::GeoCanvas* canvas,
                                                sdk::gfx::I2DRenderTarget* target,
                                                sdk::gfx::I2DRenderTargetFactory* targetFactory,
                                                sdk::geometry::I2DGeometryPathFactory* pathFactory,
                                                RenderedFeatureMap* pass,
                                                const sdk::gdb::ObjectID& selected) {
  if (!feature || !canvas || !canvas->dc || !canvas->projection || !canvas->viewport || !target ||
      !targetFactory || !pathFactory || !pass)
    return sdk::SDK_E_POINTER;
  if (!aioManager_) return sdk::SDK_E_NOT_INITIALIZED;
  uint32_t code = 0;
  if (sdk::SDKFailed(feature->GetClassCode(&code))) return sdk::SDK_E_INTERNAL;
  // This and the other early SDK_OK returns leave the feature out of pass as well as off the
  // screen, so it cannot receive a selection mark either.
  if (code == kClassCoverage) return sdk::SDK_OK;
  sdk::gdb::ObjectID id{0, 0};
  if (sdk::SDKFailed(feature->GetObjectID(&id))) return sdk::SDK_E_INTERNAL;
  bool hasValue = false;
  std::set<std::u16string> names;
  if (sdk::SDKFailed(FindAffectedEncDatasets(feature, &hasValue, &names))) return sdk::SDK_E_INTERNAL;
  // hasValue separates a feature that names no cells, which is still drawn, from one whose named
  // cells all turned out to be absent.
  if (hasValue && names.empty()) return sdk::SDK_OK;  // none of its cells is on the chart
  SDKRefPtr<sdk::geometry::I2DGeometryPath> clip;
  if (sdk::SDKFailed(GetClippingPath(names, canvas, &canvas->rect, pathFactory, &clip)))
    return sdk::SDK_E_INTERNAL;
  SDKRefPtr<sdk::geometry::I2DGeometryPath> screen;
  if (sdk::SDKFailed(GetFeatureGeometryPath(feature, pathFactory, canvas->projection,
                                            canvas->viewport, &screen)))
    return sdk::SDK_E_INTERNAL;
  if (!screen) return sdk::SDK_OK;
  // Without a clip the screen path is drawn as it is. With one, drawn is replaced by the
  // intersection, while screen keeps the source path alive for the transform.
  SDKRefPtr<sdk::geometry::I2DGeometryPath> drawn = screen;
  if (clip) {
    SDKRefPtr<sdk::geometry::I2DGeometryPathTransform> transform;
    if (sdk::SDKFailed(sdk::SDKQuery(screen.Get(), transform)) || !transform)
      return sdk::SDK_E_INTERNAL;
    drawn.Reset();
    if (sdk::SDKFailed(transform->Combine(clip.Get(), kIdentityMatrix,
                                          sdk::geometry::kCombineIntersection, drawn.Put())) ||
        !drawn)
      return sdk::SDK_E_INTERNAL;
  }
  // A selected feature is drawn, and drawn filled, even when both area switches are off. An
  // unselected one then skips the drawing but is still entered in pass with its path.
  const bool isSelected = id == selected;
  if (showAreas_ || showAreaFill_ || isSelected) {
    SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
    if (sdk::SDKFailed(aioManager_->GetSymbolSetCatalog(&catalog)) || !catalog)
      return sdk::SDK_E_INTERNAL;
    SDKRefPtr<sdk::vis::sdl::ISymbolizer> symbolizer;
    if (sdk::SDKFailed(aioManager_->GetSymbolizer(&symbolizer)) || !symbolizer)
      return sdk::SDK_E_INTERNAL;
    std::u16string name;
    // The result can be ignored because a failed read leaves the name empty, and the style row is
    // then chosen from that.
    ReadFeatureText(feature, kAttrObjectName, &name);
    const bool filled = showAreaFill_ || isSelected;
    const AioStylePair& pair =
        AioFeatureStyles()[AioStyleRow(code, name.find(epMarker_) != std::u16string::npos, filled)];
    // Executed in the order of their texts: the area pattern before the
    // outline; for the question mark the complex line first.
    const std::set<std::u16string> commands{pair.area, pair.line};
    // Being a set, commands also holds equal texts once, so a pair with the same area and line
    // command is drawn a single time.
    for (const std::u16string& command : commands) {
      sdk::SDKStringHandler text(command);
      uint16_t resource = 0;
      SDKRefPtr<sdk::base::ISDKStream> params;
      if (sdk::SDKFailed(catalog->ParseCommand(0, text.Get(), &resource, params.Put())) ||
          resource == 0)
        return sdk::SDK_E_INTERNAL;
      SDKRefPtr<sdk::vis::sdl::IVisualObject> visual;
      if (sdk::SDKFailed(symbolizer->CreateVisualObject(visual.Put(), resource, target, 1.0f,
                                                        params.Get())) ||
          !visual)
        return sdk::SDK_E_INTERNAL;
      SDKRefPtr<sdk::ISDKComponent> path;
      sdk::SDKQuery(drawn.Get(), path);
      SDKRefPtr<sdk::ISDKComponent> drawingContext;
      if (sdk::SDKFailed(symbolizer->Draw(visual.Get(), target, path.Get(), kIdentityMatrix,
                                          drawingContext.Put())))
        return sdk::SDK_E_INTERNAL;
    }
  }
  (*pass)[id] = RenderedFeature{code, SDKRefPtr<sdk::gdb::IFeature>(feature), drawn};
  // The entry above is made only after all drawing has succeeded. A second feature with the same
  // id in this frame would replace the first.
  return sdk::SDK_OK;
}

SDKResult NavtorAIOLayerRenderer::RenderSelectionMark(const sdk::gdb::ObjectID* selected,
                                                      sdk::vis::scene::IGraphicContext* context,
                                                      sdk::gfx::I2DRenderTarget* target,
                                                      sdk::gfx::I2DRenderTargetFactory* targetFactory,
                                                      const RenderedFeatureMap& pass) {
  if (!context || !target || !targetFactory) return sdk::SDK_E_POINTER;
  // Nothing selected is a normal case, and so is a selected feature that is missing from pass, for
  // instance one outside the view or switched off. Both succeed without drawing.
  if (!selected || *selected == kNoFeature) return sdk::SDK_OK;
  auto it = pass.find(*selected);
  if (it == pass.end()) return sdk::SDK_OK;
  // This is the path already cut to the clip, so the mark covers no more than the feature's
  // visible part.
  SDKRefPtr<sdk::geometry::I2DGeometryPath> path = it->second.path;
  SDKRefPtr<sdk::gfx::I2DRenderTargetBrush> brush;
  if (sdk::SDKFailed(GetSelectionMarkBrush(context, target, &brush)) || !brush)
    return sdk::SDK_E_INTERNAL;  // "Failed to obtain brush for selection mark"
  SDKRefPtr<sdk::gfx::I2DGraphicsPath> graphics;
  if (sdk::SDKFailed(targetFactory->CreateGraphicsPathFromGeometry(path.Get(), graphics.Put())) ||
      !graphics)
    return sdk::SDK_E_INTERNAL;
  // The path is in the same coordinates as the features, so it relies on the transform that
  // RenderFeatures has set on the target.
  if (sdk::SDKFailed(target->FillPath(graphics.Get(), brush.Get()))) return sdk::SDK_E_INTERNAL;
  return sdk::SDK_OK;
}

}  // namespace navtor
