// NavtorAIOLayerRenderer: draws the overlay's T, P, EP and N.I. features
// over the main chart view, clipped to the AVCS cells they name and to the
// drawing rectangle, with the SDL style pairs of AioFeatureStyles; keeps
// what it drew for hit tests, the text layer and the inspector; marks the
// selected feature with a tiled pattern in CHMGD.
//
// Threads: Render and everything it calls run on the main view's drawing
// thread (the caches of graphic context, factories, visible datasets and
// paths are that thread's alone). The main thread sets the display flags
// (atomics), the selection and reads the rendered table; `lock_` guards the
// selection and the table, held only for short copies.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chartview/InstalledCellRecord.h"
#include "overlay/AioCommon.h"
#include "overlay/NavtorAIOManager.h"
#include "platform/com/ComPtr.h"
#include "platform/util/CritSection.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoInfo.h"

namespace kovren {
class MapView;
}

namespace navtor {

// One visible AVCS dataset of the frame: the dataset (counted), its
// boundary path (filled on first use in the pass), the frame record it came
// from (counted), its key and its database (counted here: the entry must
// not outlive the database it names).
struct AVCSDatasetInfo {
  kovren::com::ComPtr<kovren::zeza::IGeoDataSet> dataset;
  sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath> boundary;
  kovren::com::ComPtr<kovren::zeza::IGeoInfo> info;
  ::ObjectKey key;
  kovren::com::ComPtr<kovren::zeza::IGeoDatabase> database;
};
using AVCSDatasetMap = std::map<std::u16string, AVCSDatasetInfo>;

// The nine SDL style pairs (area command, line command): rows 1-4 filled
// N.I., T, EP, P; rows 5-8 the same unfilled; row 9 any other class.
struct AioStylePair {
  std::u16string area;
  std::u16string line;
};
const std::array<AioStylePair, 9>& AioFeatureStyles();
// The row (0-based) of AioFeatureStyles for a class, EP marker and fill.
int AioStyleRow(uint32_t classCode, bool epMarker, bool filled);

// The inspector's entries and their caption order: named entries (by the
// OBJNAM's UTF-16 code units, shorter first on a common start), then
// unnamed ones by class code. A strict weak order over any mix of entries.
struct AioCaptionEntry {
  uint32_t code = 0;
  int32_t nameAttribute = -1;  // position of OBJNAM in the entry's attributes; -1 none
  std::u16string name;
};
bool CompareAioEntriesByCaption(const AioCaptionEntry& a, const AioCaptionEntry& b);
void SortAioEntriesByCaption(std::vector<AioCaptionEntry>* entries);

// A catalogue entry's property as text (null: empty; strings only) or as a
// 32-bit integer (null 0; 8/16-bit values extended by their sign kind;
// wider values and times their low 32 bits; reals truncated). 0x80000010
// for a kind that does not convert; the entry's own failure unchanged.
sdk::SDKResult ReadEntryText(sdk::gdb::ICatalogEntry* entry, uint32_t property, std::string* out);
sdk::SDKResult ReadEntryInteger(sdk::gdb::ICatalogEntry* entry, uint32_t property, int32_t* out);

class NavtorAIOLayerRenderer : public IAIOLayerRenderer {
 public:
  static constexpr const char* kEpMarker = "(EP)";

  explicit NavtorAIOLayerRenderer(NavtorAIOManagerSP manager);

  int32_t AddRef() override;
  int32_t Release() override;
  // "IAIOLayerRenderer" and "ISDKComponent"; 0x80000003 when the out
  // pointer is null or already holds a component.
  sdk::SDKResult QueryInterface(const sdk::SDKInterfaceId& id, sdk::ISDKComponent** out) override;
  sdk::SDKResult Render(const kovren::zeza::GeoCanvas* canvas, HDC dc) override;

  // T, P, EP, N.I., Areas, Area fill, Texts.
  sdk::SDKResult SetDisplaySwitches(const bool* t, const bool* p, const bool* ep, const bool* ni,
                                    const bool* areas, const bool* areaFill, const bool* texts);
  bool AreTextsShown() const { return showTexts_.load(); }
  std::array<bool, 7> DisplaySwitches() const;

  // Features drawn last, in object-id order; those whose path holds a point
  // (render-target coordinates: pixels from the view's centre, y up).
  sdk::SDKResult GetFeatureList(std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>* features);
  sdk::SDKResult HitTest(const POINT* point, std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>* hits);
  sdk::SDKResult ListDatasets(kovren::InstalledCellMap* cells);
  sdk::SDKResult SetSelectedFeature(const sdk::gdb::ObjectID* id);
  sdk::SDKResult ClearSelectedFeature();
  sdk::SDKResult GetSelectedFeature(sdk::gdb::ObjectID* out);
  sdk::SDKResult CenterViewOnFeature(const sdk::gdb::ObjectID* id, kovren::MapView* view);
  sdk::SDKResult GetRenderedFeatures(RenderedFeatureMap* out);
  sdk::SDKResult SetRenderedFeatures(const RenderedFeatureMap& table);
  sdk::SDKResult ClearRenderedFeatures();

  // Geometry cracking: points and part sizes of an SDK geometry.
  sdk::SDKResult CrackGeometry(sdk::geometry::IGeometry* geometry, int32_t type,
                               std::vector<sdk::GeoIntPoint>* points, std::vector<uint32_t>* parts);
  sdk::SDKResult CrackGeometryCollection(sdk::geometry::IGeometry* geometry,
                                         std::vector<sdk::GeoIntPoint>* points,
                                         std::vector<uint32_t>* parts);
  sdk::SDKResult CrackPointCollection(sdk::geometry::IGeometry* geometry,
                                      std::vector<sdk::GeoIntPoint>* points,
                                      std::vector<uint32_t>* parts);
  sdk::SDKResult GetSelectionMarkBrush(sdk::vis::scene::IGraphicContext* context,
                                       sdk::gfx::I2DRenderTarget* target,
                                       sdk::SDKRefPtr<sdk::gfx::I2DRenderTargetBrush>* out);

  // The steps of a frame (public for the tests of their edge cases).
  sdk::SDKResult RenderFeatures(sdk::gdb::IWorkspace* workspace,
                                sdk::vis::scene::IGraphicContext* context,
                                sdk::gfx::I2DRenderTarget* target,
                                sdk::gfx::I2DRenderTargetFactory* targetFactory,
                                sdk::geometry::I2DGeometryPathFactory* pathFactory,
                                const kovren::zeza::GeoCanvas* canvas);
  sdk::SDKResult QueryFeatures(sdk::gdb::IWorkspace* workspace, kovren::zeza::IGeoProjection* projection,
                               kovren::zeza::IMapViewport* viewport, const RECT* window,
                               std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>* features);
  sdk::SDKResult CollectVisibleAvcsDatasets(kovren::zeza::IGeoInfo* info, AVCSDatasetMap* table);
  sdk::SDKResult RenderFeature(sdk::gdb::IFeature* feature, const kovren::zeza::GeoCanvas* canvas,
                               sdk::gfx::I2DRenderTarget* target,
                               sdk::gfx::I2DRenderTargetFactory* targetFactory,
                               sdk::geometry::I2DGeometryPathFactory* pathFactory,
                               RenderedFeatureMap* pass, const sdk::gdb::ObjectID& selected);
  sdk::SDKResult RenderSelectionMark(const sdk::gdb::ObjectID* selected,
                                     sdk::vis::scene::IGraphicContext* context,
                                     sdk::gfx::I2DRenderTarget* target,
                                     sdk::gfx::I2DRenderTargetFactory* targetFactory,
                                     const RenderedFeatureMap& pass);
  sdk::SDKResult FindAffectedEncDatasets(sdk::gdb::IFeature* feature, bool* hasValue,
                                         std::set<std::u16string>* names);
  sdk::SDKResult GetClippingPath(const std::set<std::u16string>& names,
                                 const kovren::zeza::GeoCanvas* canvas, const RECT* window,
                                 sdk::geometry::I2DGeometryPathFactory* factory,
                                 sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>* out);
  sdk::SDKResult GetAvcsDatasetBoundingPath(const std::u16string& name,
                                            const kovren::zeza::GeoCanvas* canvas,
                                            sdk::geometry::I2DGeometryPathFactory* factory,
                                            sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>* out);
  sdk::SDKResult GetClippingRectanglePath(const RECT* window,
                                          sdk::geometry::I2DGeometryPathFactory* factory,
                                          sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>* out);
  sdk::SDKResult GetFeatureGeometryPath(sdk::gdb::IFeature* feature,
                                        sdk::geometry::I2DGeometryPathFactory* factory,
                                        kovren::zeza::IGeoProjection* projection,
                                        kovren::zeza::IMapViewport* viewport,
                                        sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>* out);
  sdk::SDKResult GetDatasetGeometryPath(sdk::gdb::IFeature* feature,
                                        sdk::geometry::I2DGeometryPathFactory* factory,
                                        kovren::zeza::IGeoProjection* projection,
                                        kovren::zeza::IMapViewport* viewport,
                                        sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>* out);

  // The frame's table of visible AVCS datasets (tests).
  AVCSDatasetMap& visibleAvcsDatasets() { return visibleAvcs_; }
  // Count of dataset coverage paths built (tests: the per-pass cache).
  int coveragePathsBuilt() const { return coveragePathsBuilt_; }

 protected:
  virtual ~NavtorAIOLayerRenderer();

 private:
  sdk::SDKResult GetGraphicContext(sdk::SDKRefPtr<sdk::vis::scene::IGraphicContext>* out);
  sdk::SDKResult GetGeometryPathFactory(sdk::SDKRefPtr<sdk::geometry::I2DGeometryPathFactory>* out);
  sdk::SDKResult GetRenderTargetFactory(sdk::SDKRefPtr<sdk::gfx::I2DRenderTargetFactory>* out);
  sdk::SDKResult RenderSteps(const kovren::zeza::GeoCanvas* canvas, HDC dc, std::string* failure);
  void ClearPassCaches();

  std::u16string epMarker_;
  int32_t selectionColourIndex_ = 8;
  uint32_t selectionPatternSize_ = 7;
  sdk::gfx::StrokeStyleRecord selectionStrokeStyle_{0, 0, 0, 0, 0, 10.0f, 0.0f};
  float selectionStrokeWidth_ = 1.0f;
  kovren::util::CritSection lock_;
  int32_t refCount_ = 0;
  NavtorAIOManagerSP aioManager_;
  sdk::SDKRefPtr<sdk::vis::scene::IGraphicContext> graphicContext_;
  sdk::SDKRefPtr<sdk::geometry::I2DGeometryPathFactory> pathFactory_;
  sdk::SDKRefPtr<sdk::gfx::I2DRenderTargetFactory> targetFactory_;
  sdk::gdb::ObjectID selectedFeature_ = kNoFeature;
  AVCSDatasetMap visibleAvcs_;
  sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath> clippingRectanglePath_;
  std::map<uint32_t, sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>> datasetPaths_;
  // Clipping paths of the pass by the set of cells they follow: the notices
  // that name the same cells share one.
  std::map<std::set<std::u16string>, sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath>> clipPaths_;
  sdk::ColorF selectionColour_{0, 0, 0, 0};
  sdk::SDKRefPtr<sdk::gfx::I2DRenderTargetBrush> selectionBrush_;
  RenderedFeatureMap renderedFeatures_;
  // Tables stored so far (SetRenderedFeatures): a render pass that stored
  // none empties the table when it ends.
  uint64_t tablesStored_ = 0;
  // Written by the main thread, read by the drawing thread.
  std::atomic<bool> showT_{true}, showP_{true}, showEP_{true}, showNI_{true}, showAreas_{true},
      showAreaFill_{true}, showTexts_{true};
  int coveragePathsBuilt_ = 0;
};

using NavtorAIOLayerRendererSP = sdk::SDKRefPtr<NavtorAIOLayerRenderer>;

}  // namespace navtor
