// MapView: construction, Init/UnInit, the view items, the state switches,
// the initial values and the update lock.
#include "chartview/MapView.h"

#include "chartview/ChartCatalogueLayer.h"

#include "chartview/DangerWorkers.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/ZoneDangerObjects.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IViewingGroupFilter.h"

namespace kovren {

const TMapViewInitialValues& DefaultInitialValues() {
  static const TMapViewInitialValues values;
  return values;
}

MapView::MapView() {
  centre = GeoPoint{0, 0};
  colourMap_.resize(1024);
  for (size_t i = 0; i < colourMap_.size(); ++i) colourMap_[i] = static_cast<uint16_t>(i);
  displayParameters_.Clear();
  MakeDefaultDisplayParams(&displayParams_);
  dangerWorker_ = com::MakeCom<CThreadData>();
  requestWorker_ = com::MakeCom<CThreadData>();
  viewingGroupLock_ = std::make_unique<util::CritSection>();
  swapLock_ = std::make_unique<util::CritSection>();
  TMapViewingGroup::BuildTree(&viewingGroups_);
  if (viewingGroups_.Number == 0) {
    viewingGroups_.SwitchOn(10000, true, false);
    viewingGroups_.SwitchOn(20000, true, false);
    viewingGroups_.SwitchOff(30000, true, false);
  }
}

std::atomic<MapView*> MainMapView{nullptr};

MapView::~MapView() {
  MapView* self = this;
  MainMapView.compare_exchange_strong(self, nullptr);
  // The workers and the kernel objects go first; then the members in the
  // order the workers' results depend on each other.
  UnInit();
  viewingGroups_.Clear();
  {
    util::AutoLockCritSection lock(routeMapLock_);
    routeHighlight2_.clear();
    routeHighlight1_.clear();
  }
  requestWorker_ = nullptr;
  highlightedGeometry_.clear();
  dangerWorker_ = nullptr;
  colourMap_.clear();
  databases_.clear();
}

HRESULT MapView::QueryInterface(const com::IID& riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid == com::IUnknown::iid || riid == zeza::IGeoDatabaseQueryFilter::iid) {
    *out = static_cast<zeza::IGeoDatabaseQueryFilter*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

uint32_t MapView::AddRef() { return ++refs_; }
uint32_t MapView::Release() { return --refs_; }

void MapView::Report(const std::string& line, int code, int value) {
  util::OutputDebugString(line);
  if (callback) callback(code, value, nullptr, 0, line);
}

// --- Init / UnInit ------------------------------------------------------------

bool MapView::CreateKernelObjects() {
  struct Step {
    com::ComPtr<zeza::IGeoProjection>* projection;
    com::ComPtr<zeza::IMapViewport>* viewport;
    const char* line;
  };
  const Step steps[] = {
      {&canvasProjection_, nullptr, "<MapView::Init> Exception (GeoCanvas.GeoProjection), starting UnInit"},
      {&projection_, nullptr, "<MapView::Init> Exception (GeoProjection), starting UnInit"},
      {&projection2_, nullptr, "<MapView::Init> Exception (GeoProjection2), starting UnInit"},
      {nullptr, &canvasViewport_, "<MapView::Init> Exception (Canvas.MapViewport), starting UnInit"},
      {nullptr, &viewport_, "<MapView::Init> Exception (MapViewport), starting UnInit"},
  };
  for (const Step& s : steps) {
    HRESULT hr = s.projection ? CreateKernelObject(zeza::CLSID_GeoProjection, *s.projection)
                              : CreateKernelObject(zeza::CLSID_MapViewport, *s.viewport);
    if (FAILED(hr)) {
      Report(s.line);
      return false;
    }
  }
  return true;
}

int MapView::Init(HWND window, int viewId, const TMapViewInitialValues* metrics) {
  Report("<MapView::Init> Starting");
  viewId_ = viewId;
  window_ = window;
  if (initialised_) {
    Report("<MapView::Init> Already Initialized, completed");
    return 1;
  }
  if (!CreateKernelObjects()) {
    UnInit();
    return 0;
  }
  try {
    const TMapViewInitialValues& defaults = DefaultInitialValues();
    ApplyInitialView(&defaults);
    ApplySafetySettings(defaults.safety);
    zeza::TGeoProjectionInit state;
    if (FAILED(canvasProjection_->GetInit(&state))) throw std::runtime_error("GetInit");
    static_cast<zeza::TGeoProjectionInit&>(*this) = state;
    int density = GetSystemMetrics(SM_CXSCREEN) * 10000 / 3238;
    if (metrics)
      density = ScreenPixelsPerMetre(metrics->diagonal, metrics->aspectWidth,
                                     metrics->aspectHeight, metrics->resolutionX,
                                     metrics->resolutionY);
    if (density <= 0) density = 3779;
    pixelsPerMetreX = pixelsPerMetreY = density;
    for (auto* lock : {&queryLock_, &drawLock_, &legLock_, &dangerLock_, &resultLock_, &zoneLock_})
      *lock = std::make_unique<util::CritSection>();
    aioShown = false;
  } catch (const std::exception&) {
    Report("<MapView::Init> Exception (other), starting UnInit");
    UnInit();
    return 0;
  }
  if (viewId == 28) {
    overviewSettings_ = {1, 0, 0};
    windowPresentationHighlight_ = true;  // the overview redraws its alarm zone's objects
  }
  InitAioLayers();
  initialised_ = 1;
  Report("<MapView::Init> Completed successfully");
  return 1;
}

void MapView::UnInit() {
  Report("<MapView::UnInit> Starting");
  if (palette_) {
    DeleteObject(palette_);
    palette_ = nullptr;
  }
  backgroundDrawing_ = false;
  StopBackgroundDraw();
  if (dangerWorker_) dangerWorker_->Stop();
  if (requestWorker_) requestWorker_->Stop();
  // The route-check and zone results of this view's databases go with them.
  {
    util::AutoLockCritSection lock(routeMapLock_);
    routeHighlight1_.clear();
    routeHighlight2_.clear();
  }
  {
    util::AutoLockCritSection lock(GlobalDangerListLock());
    ZoneDangerObjects::Clear(GlobalZoneDangerObjects());
  }
  ClearRouteCheckLegs();
  {
    std::lock_guard dbLock(databasesLock_);
    databases_.clear();
  }
  symbs_.clear();
  ClearDispParams(&displayParams_);
  ClearDispParams(&secondParams_);
  catalogue_ = nullptr;
  delete catalogueLayer_.exchange(nullptr);
  for (auto& f : queryFilters_) f = nullptr;
  canvasViewport_ = nullptr;
  canvasProjection_ = nullptr;
  canvasDraw_ = nullptr;
  symbology_ = nullptr;
  colourSymbology_ = nullptr;
  projection_ = nullptr;
  projection2_ = nullptr;
  viewport_ = nullptr;
  presentation_ = nullptr;
  altDraw_ = item23_ = item24_ = nullptr;
  zoneLock_.reset();
  queryLock_.reset();
  drawLock_.reset();
  dangerLock_.reset();
  legLock_.reset();
  resultLock_.reset();
  initialised_ = 0;
  Report("<MapView::UnInit> Completed");
}

// --- items ------------------------------------------------------------------------

HRESULT MapView::SetInterface(int item, com::IUnknown* object) {
  auto query = [&](auto& out) -> bool {
    using I = std::remove_reference_t<decltype(*out.get())>;
    if (!object) {
      out = nullptr;
      return true;
    }
    com::ComPtr<com::IUnknown> holder(object);
    return SUCCEEDED(holder.As(out));
  };
  switch (item) {
    case MVI_PRESENTATION: {
      com::ComPtr<zeza::IGeoPresentation> p;
      if (!query(p)) return E_INVALIDARG;
      BeginUpdate();
      canvasDraw_ = nullptr;
      presentation_ = p;
      if (presentation_ && FAILED(presentation_->GetDrawObject(canvasDraw_.ReleaseAndGetAddressOf())))
        canvasDraw_ = nullptr;
      EndUpdate();
      return S_OK;
    }
    case MVI_SYMBOLOGY: {
      com::ComPtr<zeza::IGeoSymbology> s;
      if (!query(s)) return E_INVALIDARG;
      BeginUpdate();
      symbology_ = s;
      if (s) AddSymbology(s.get());
      EndUpdate();
      return S_OK;
    }
    case MVI_COLOUR_SYMBOLOGY: {
      com::ComPtr<zeza::IGeoSymbology> s;
      if (!query(s)) return E_INVALIDARG;
      colourSymbology_ = s;
      LoadColourMap(s.get());
      return S_OK;
    }
    case MVI_CANVAS_PROJECTION: {
      com::ComPtr<zeza::IGeoProjection> p;
      if (!query(p)) return E_INVALIDARG;
      canvasProjection_ = p;
      return S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

IChartCatalogueLayer* MapView::CatalogueLayer() {
  if (IChartCatalogueLayer* layer = catalogueLayer_.load()) return layer;
  const auto& make = CatalogueLayerHooks().create;
  if (!make) return nullptr;
  IChartCatalogueLayer* made = make();
  IChartCatalogueLayer* expected = nullptr;
  if (!catalogueLayer_.compare_exchange_strong(expected, made)) {
    delete made;
    return expected;
  }
  return made;
}

HRESULT MapView::GetInterface(unsigned item, com::IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  com::IUnknown* p = nullptr;
  switch (item) {
    case MVI_PRESENTATION: p = presentation_.get(); break;
    case MVI_SYMBOLOGY: p = symbology_.get(); break;
    case MVI_COLOUR_SYMBOLOGY: p = colourSymbology_.get(); break;
    case MVI_CANVAS_PROJECTION: p = canvasProjection_.get(); break;
    case MVI_DRAW: p = altDraw_ ? altDraw_.get() : static_cast<com::IUnknown*>(canvasDraw_.get()); break;
    case MVI_CANVAS_VIEWPORT: p = canvasViewport_.get(); break;
    case MVI_ITEM23: p = item23_.get(); break;
    case MVI_ITEM24: p = item24_.get(); break;
    case MVI_CATALOGUE: p = CatalogueLayer(); break;
    default: break;  // 13 belongs to the drawing
  }
  if (!p) return E_NOINTERFACE;
  p->AddRef();
  *out = p;
  return S_OK;
}

// --- states -----------------------------------------------------------------------

HRESULT MapView::SetState(int state, int value) {
  switch (state) {
    case 7:
      if (value)
        dangerWorker_->Start(this, DangerObjectWorker);
      else
        dangerWorker_->Stop();
      ResetZoneResults();
      return S_OK;
    case 9:
      if (!value) return S_OK;
      if (dangerWorker_) {
        int32_t old = dangerWorker_->waitPeriod.exchange(value);
        if (dangerWorker_->Running() && old != value) dangerWorker_->Wake();
      }
      ResetZoneResults();
      return S_OK;
    case 11:
      backgroundDrawing_ = value != 0;
      if (value)
        StartBackgroundDraw();
      else
        StopBackgroundDraw();
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

HRESULT MapView::PutState(const TMapViewInitialValues* values) {
  if (!values) return 1;
  BeginUpdate();
  ApplySafetySettings(values->safety);
  SetScreenMetrics(values->diagonal, values->aspectWidth, values->aspectHeight,
                   values->resolutionX, values->resolutionY);
  if (Ready()) owner_->ReloadSymbologies(values->symbolValue, values->symbolValue);
  ApplyInitialView(values);
  displayOptions_[3] = values->displaySwitches[0];
  displayOptions_[4] = values->displaySwitches[1];
  displayOptions_[1] = values->displaySwitches[2];
  displayOptions_[2] = values->displaySwitches[3];
  windowCategories_ = values->highlightFlags;
  dangerHighlightMode_ = values->highlightMode;
  {
    std::lock_guard guard(agValuesLock_);
    if (values->antiGroundingValue >= 0.0 && values->antiGroundingValue < 10.0)
      corridorHalfWidth_ = values->antiGroundingValue;
  }
  EndUpdate();
  SignalStart();  // the first frame waits for the initial values
  return S_OK;
}

// --- update lock ---------------------------------------------------------------

int MapView::BeginUpdate() {
  ++updateCount_;
  return 0;
}

int MapView::EndUpdate(bool quiet) {
  int count = updateCount_.load();
  while (count > 0 && !updateCount_.compare_exchange_weak(count, count - 1)) {
  }
  if (count <= 0) return 1;
  if (count == 1) piracyCount_ = 0;
  if (quiet) return 0;
  // Every non-quiet end marks the front scene out of date; the outermost
  // asks the drawing thread for a frame.
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    ++viewGeneration_;
    front_.MarkDirty();
  }
  frontSceneDirty_ = true;
  if (count == 1) {
    ++redrawCount_;
    if (radarHooks.newDrawing) radarHooks.newDrawing();
    {
      // The databases may have changed: the next frame computes the levels
      // again.
      std::lock_guard<std::mutex> levels(scaleLevelLock_);
      scaleLevelCacheValid_ = false;
    }
    RequestFrame();
  }
  return 0;
}

}  // namespace kovren
