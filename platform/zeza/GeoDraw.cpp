#include "platform/zeza/GeoDraw.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <exception>
#include <thread>
#include <unordered_set>

#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/BandCuts_p.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/GeoDisplayList.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/GeoPresentation.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/Renderer_p.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

using detail::ChartFeature;
using detail::Instr;

namespace {

// RGNDATA bytes of a region (empty for null).
std::vector<uint8_t> RegionBytes(HRGN r) {
  std::vector<uint8_t> out;
  if (!r) return out;
  DWORD n = GetRegionData(r, 0, nullptr);
  if (n == 0) return out;
  out.resize(n);
  if (GetRegionData(r, n, reinterpret_cast<RGNDATA*>(out.data())) != n) out.clear();
  return out;
}

HRGN RegionFromBytes(const std::vector<uint8_t>& b) {
  if (b.size() < sizeof(RGNDATAHEADER)) return nullptr;
  return ExtCreateRegion(nullptr, static_cast<DWORD>(b.size()),
                         reinterpret_cast<const RGNDATA*>(b.data()));
}

// The device rectangle of a logical rectangle of the DC.
RECT DeviceRect(HDC dc, const RECT& logical) {
  POINT c[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  LPtoDP(dc, c, 2);
  return RECT{std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y), std::max(c[0].x, c[1].x),
              std::max(c[0].y, c[1].y)};
}

// Coverage polygons (dataset property 13 layout) as logical rings.
void CoverageRings(const StoredDataSet& d, const detail::FrameTransform& t,
                   std::vector<POINT>& pts, std::vector<int>& counts) {
  const std::vector<int32_t>& v = d.coverage;
  size_t i = 0;
  auto ring = [&](size_t n) {
    if (n > (v.size() - i) / 2) return false;
    size_t start = pts.size();
    for (size_t k = 0; k < n; ++k, i += 2) pts.push_back(t.ProjectRounded(GeoPoint{v[i], v[i + 1]}));
    counts.push_back(static_cast<int>(pts.size() - start));
    return true;
  };
  bool ok = !v.empty();
  if (ok) {
    int32_t polygons = v[i++];
    for (int32_t p = 0; ok && p < polygons && i + 2 <= v.size(); ++p) {
      int32_t holes = v[i++];
      ok = ring(static_cast<size_t>(std::max(0, v[i++])));
      for (int32_t h = 0; ok && h < holes && i < v.size(); ++h)
        ok = ring(static_cast<size_t>(std::max(0, v[i++])));
    }
  }
  if (!ok || counts.empty()) {
    pts.clear();
    counts.clear();
    const GeoRect& b = d.info.bounds;
    GeoPoint corners[5] = {{b.west, b.south}, {b.east, b.south}, {b.east, b.north}, {b.west, b.north}, {b.west, b.south}};
    for (const GeoPoint& g : corners) pts.push_back(t.ProjectRounded(g));
    counts.push_back(5);
  }
}

struct FrameDataSet {
  com::ComPtr<IGeoDatabase> database;
  uint32_t handle = 0;
  ObjectKey key;
  uint32_t compilationScale = 0;
  HRGN region = nullptr;   // device pixels it shows in
  bool full = false;       // the whole frame: no clip needed
  std::vector<POINT> cover;  // logical coverage rings
  std::vector<int> coverCounts;
};

struct FrameItem {
  Instr in;
  std::shared_ptr<const ChartFeature> feature;
  uint32_t dataSet = 0;  // index into the frame's datasets
  uint64_t order = 0;
};

struct Highlight {
  std::shared_ptr<const ChartFeature> feature;
  std::vector<Instr> instructions;
  std::vector<uint8_t> region;  // device region to clip to; empty: none
};

struct QueuedObject {
  std::shared_ptr<const ChartFeature> feature;
  std::vector<Instr> instructions;
  uint32_t database = 0;
  ObjectKey dataSet;
};

// Claims the dataset's share of the frame for `fd`: its coverage (the
// whole frame for a data set that is no chart), less what `claimed` holds
// from datasets collected before it, which then takes it. `fd.region` stays
// null when nothing is left.
HRESULT ClaimFrameRegion(HDC dc, const RECT& frameRect, HRGN claimed, const StoredDataSet& dataSet,
                         const detail::FrameTransform& t, FrameDataSet& fd, bool safetyFilter) {
  // A data set that is no chart (tide stations, type 183) has no coverage
  // of its own: it shows over the whole frame and claims none of it.
  const bool chart = dataSet.info.type == 0;
  RECT frameDevice = DeviceRect(dc, frameRect);
  HRGN region = nullptr;
  if (chart) {
    CoverageRings(dataSet, t, fd.cover, fd.coverCounts);
    std::vector<POINT> device = fd.cover;
    LPtoDP(dc, device.data(), static_cast<int>(device.size()));
    region = CreatePolyPolygonRgn(device.data(), fd.coverCounts.data(),
                                  static_cast<int>(fd.coverCounts.size()), ALTERNATE);
  } else {
    region = CreateRectRgnIndirect(&frameDevice);
  }
  HRGN frame = CreateRectRgnIndirect(&frameDevice);
  if (!region || !frame) {
    if (region) DeleteObject(region);
    if (frame) DeleteObject(frame);
    return E_OUTOFMEMORY;
  }
  CombineRgn(region, region, frame, RGN_AND);
  HRGN own = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(own, region, region, RGN_COPY);
  // With the safety filter released a chart shows all of its coverage,
  // over the data drawn before it.
  int kind = chart && safetyFilter ? CombineRgn(region, region, claimed, RGN_DIFF)
                                   : CombineRgn(region, region, region, RGN_COPY);
  // The dataset's objects lie within its coverage: a clip is needed only
  // where datasets drawn before took part of it.
  fd.full = EqualRgn(region, own) != 0;
  DeleteObject(own);
  DeleteObject(frame);
  if (kind == NULLREGION || kind == ERROR) {
    DeleteObject(region);
    return S_OK;
  }
  if (chart) CombineRgn(claimed, claimed, region, RGN_OR);
  fd.region = region;
  return S_OK;
}

// The objects the queries select within the frame, each with the viewing
// groups of the query that selected it.
struct Selection {
  std::vector<std::shared_ptr<const ChartFeature>> features;
  std::vector<const detail::ViewingGroupState*> groups;
  bool filtered = false;  // a query filter excluded an object
};

bool SelectObjects(const DatabaseContext& context, const StoredDataSet& dataSet, IGeoDatabaseQuery* const* queries,
                   uint32_t count, const detail::FrameTransform& t, const DisplaySettings& settings,
                   Selection& out) {
  std::unordered_set<int64_t> seen;
  auto cache = detail::FeatureCache::Of(*context.store);
  for (uint32_t qi = 0; qi < count; ++qi) {
    auto* q = dynamic_cast<GeoDatabaseQuery*>(queries[qi]);
    if (!q) continue;
    if (q->ended() || !q->TakesDataSet(dataSet)) continue;
    std::vector<GeoRect> rects = q->AreaRects();
    // Only what the frame shows is read.
    for (GeoRect& r : rects) {
      GeoRect v = t.viewBounds();
      if (v.west <= v.east) {
        r.west = std::max(r.west, v.west);
        r.east = std::min(r.east, v.east);
      }
      r.south = std::max(r.south, v.south);
      r.north = std::min(r.north, v.north);
    }
    std::erase_if(rects, [](const GeoRect& r) { return r.west > r.east || r.south > r.north; });
    if (rects.empty()) continue;
    auto found = cache->ObjectsInArea(*context.store, rects, dataSet.id, dataSet.name);
    if (!found) {
      util::OutputDebugString(detail::Cat({"presentation: dataset ", dataSet.name, ": ", found.error()}));
      return false;
    }
    uint32_t scale = settings.ignoreScamin ? 0 : q->queryScale();
    IGeoDatabaseQueryFilter* filter = q->filter();
    const detail::ViewingGroupState* groups = q->viewingGroups().get();
    for (auto& f : found.value()) {
      if (!seen.insert(f->row.id).second) continue;
      if (scale != 0) {
        if (f->row.scaleMin != 0 && scale > f->row.scaleMin) continue;
        if (f->row.scaleMax != 0 && scale < f->row.scaleMax) continue;
      }
      if (filter) {
        auto object = com::MakeCom<GeoObject>(context, dataSet.name, f->row);
        int32_t verdict = GEOFILTER_INCLUDE;
        HRESULT hr = filter->QueryObjectVisibility(object.get(), &verdict);
        if (SUCCEEDED(hr) && verdict == GEOFILTER_STOP) break;
        if (SUCCEEDED(hr) && verdict == GEOFILTER_EXCLUDE) {
          out.filtered = true;
          continue;
        }
      }
      out.features.push_back(f);
      out.groups.push_back(groups);
    }
  }
  return true;
}

// The depth areas among the selected objects, and the safety contour the
// frame draws: the shallowest contour at or deeper than the one wanted, or
// the wanted value when the frame has none.
double DrawnSafetyContour(const std::vector<std::shared_ptr<const ChartFeature>>& selected, double wanted,
                          std::vector<std::shared_ptr<const ChartFeature>>& depthAreas) {
  std::vector<double> contours;
  for (const auto& f : selected) {
    if (detail::IsDepthArea(*f)) depthAreas.push_back(f);
    detail::ContourValues(*f, contours);
  }
  double best = 1e300;
  for (double v : contours)
    if (v >= wanted - 1e-9 && v < best) best = v;
  return best < 1e300 ? best : wanted;
}

// The clip of the dataset being drawn, kept within the caller's own clip
// region; selected again only when the dataset changes. For a band of the
// frame (`band`, device pixels), every clip is narrowed to the band and
// `shape` tells the band's renderer what it would be without it.
class DataSetClip {
 public:
  DataSetClip(HDC dc, const std::vector<FrameDataSet>& sets, const RECT* band = nullptr,
              detail::Renderer::ClipShape* shape = nullptr)
      : dc_(dc), sets_(sets), caller_(CreateRectRgn(0, 0, 0, 0)), work_(CreateRectRgn(0, 0, 0, 0)), shape_(shape) {
    hasCaller_ = GetClipRgn(dc, caller_) == 1;
    if (band && shape) {
      band_ = CreateRectRgnIndirect(band);
      banded_ = CreateRectRgn(0, 0, 0, 0);
      shape_->band = *band;
      Select(hasCaller_ ? caller_ : nullptr);
    }
  }
  ~DataSetClip() {
    if (band_) DeleteObject(band_);
    if (banded_) DeleteObject(banded_);
    DeleteObject(work_);
    DeleteObject(caller_);
  }
  DataSetClip(const DataSetClip&) = delete;
  DataSetClip& operator=(const DataSetClip&) = delete;

  // Dataset `ds` (index into the frame's datasets), or -1: the caller's
  // clip alone.
  void To(int64_t ds) {
    if (ds == selected_) return;
    selected_ = ds;
    HRGN r = ds >= 0 && !sets_[static_cast<size_t>(ds)].full ? sets_[static_cast<size_t>(ds)].region : nullptr;
    if (!r) {
      Select(hasCaller_ ? caller_ : nullptr);
      return;
    }
    CombineRgn(work_, r, r, RGN_COPY);
    if (hasCaller_) CombineRgn(work_, work_, caller_, RGN_AND);
    Select(work_);
  }
  // The caller's own clip again, as the frame leaves it.
  void Restore() {
    Select(hasCaller_ ? caller_ : nullptr);
    selected_ = -1;
  }
  // A region of the caller's choice (device bytes; empty: none) within the
  // caller's clip.
  void ToRegion(const std::vector<uint8_t>& bytes) {
    HRGN r = RegionFromBytes(bytes);
    if (r) {
      if (hasCaller_) CombineRgn(r, r, caller_, RGN_AND);
      Select(r);
      DeleteObject(r);
    } else {
      Select(hasCaller_ ? caller_ : nullptr);
    }
    selected_ = -2;
  }

 private:
  // Selects `clip` (null: none), within the band when there is one.
  void Select(HRGN clip) {
    if (!band_) {
      SelectClipRgn(dc_, clip);
      return;
    }
    shape_->has = clip != nullptr;
    shape_->rect = true;
    if (!clip) {
      SelectClipRgn(dc_, band_);
      return;
    }
    shape_->rect = GetRgnBox(clip, &shape_->box) == SIMPLEREGION;
    CombineRgn(banded_, clip, band_, RGN_AND);
    SelectClipRgn(dc_, banded_);
  }

  HDC dc_;
  const std::vector<FrameDataSet>& sets_;
  HRGN caller_, work_;
  HRGN band_ = nullptr, banded_ = nullptr;
  detail::Renderer::ClipShape* shape_ = nullptr;
  bool hasCaller_ = false;
  int64_t selected_ = -2;  // dataset whose clip is selected; -1 none
};

// The last step of a frame: the overscale indication and the chart
// boundaries (with the standard display), then the highlighted objects on
// top, each in its own clip.
void DrawBoundariesAndHighlights(detail::Renderer& renderer, DataSetClip& clip, const std::vector<FrameDataSet>& sets,
                                 const std::vector<Highlight>& highlights, const detail::FrameTransform& t,
                                 const DisplaySettings& settings) {
  Instr boundary;
  boundary.category = GEOCAT_STANDARD;
  boundary.group = 21030;
  if (detail::CategoryShows(settings, boundary)) {
    for (size_t i = 0; i < sets.size(); ++i) {
      const FrameDataSet& ds = sets[i];
      if (ds.compilationScale != 0 && t.init().scale < ds.compilationScale) {
        clip.To(static_cast<int64_t>(i));
        renderer.FillPolygons(ds.cover, ds.coverCounts, s52::CHGRF, detail::PAT_OVERSCALE);
      }
    }
    clip.To(-1);
    for (const FrameDataSet& ds : sets) renderer.StrokePolygons(ds.cover, ds.coverCounts, s52::CHGRD, detail::SOLID, 1);
  }
  for (const Highlight& h : highlights) {
    clip.ToRegion(h.region);
    for (const Instr& in : h.instructions) renderer.Draw(h.feature, in);
  }
  renderer.FlushText();
}

// Bands of a frame drawn at once: at most this many threads by default,
// at least this many rows a band, and the far edge of the outer bands.
constexpr int kDefaultThreads = 4;
constexpr int kMaxThreads = 8;
constexpr LONG kMinBandRows = 128;
constexpr LONG kFarPixels = 1 << 20;

// Threads a frame may draw on: the setting, else the processors this
// thread may run on, at most kDefaultThreads.
int DrawingThreads(int32_t setting) {
  if (setting >= 1) return std::min<int>(setting, kMaxThreads);
  cpu_set_t set;
  CPU_ZERO(&set);
  int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                         : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus, 1, kDefaultThreads);
}

// The calling thread's processor time in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The bands a frame of `device` rows is cut into (1: drawn on the calling
// thread through the caller's DC itself). Only a memory DC's bitmap can be
// drawn through second DCs: Play falls back to one band for any other.
int BandCount(const RECT& device, int32_t setting) {
  return std::max<LONG>(1, std::min<LONG>(DrawingThreads(setting), (device.bottom - device.top) / kMinBandRows));
}

uint64_t SortKey(const Instr& in, uint32_t dataSet, uint64_t seq) {
  return (static_cast<uint64_t>(in.priority) << 60) | (static_cast<uint64_t>(in.layer) << 56) |
         (static_cast<uint64_t>(dataSet & 0xFFF) << 44) | (seq & 0xFFFFFFFFFFFull);
}

}  // namespace

struct GeoDraw::Impl {
  com::ComPtr<GeoPresentation> presentation;

  // The frame being collected.
  bool active = false;
  bool played = false;
  HDC dc = nullptr;
  RECT rect{};
  std::unique_ptr<detail::FrameTransform> transform;
  detail::ProjectedOutlines outlines;  // kept from frame to frame
  int32_t pixelsPerMetre = 3779;
  std::vector<FrameDataSet> dataSets;
  std::vector<FrameItem> items;
  HRGN claimed = nullptr;
  std::vector<GeoDisplayList::Drawn> drawn;  // sorted at Play
  std::vector<Highlight> highlights;
  uint64_t seq = 0;

  // Region replacements (SetDataSetRegion) and the last frame's list.
  std::vector<GeoDisplayList::DataSet> regions;
  bool haveFrame = false;

  std::vector<QueuedObject> queue;

  // Properties.
  int32_t anchorX = 0, anchorY = 0, anchorSet = 0;
  HRGN keepClear = nullptr;
  int32_t threads = 0;  // property 5
  bool safetyFilter = true;  // property 6
  // The last banded frame's cuts and its bands' drawing times: the next
  // frame's bands are cut to take about the same.
  detail::BandHistory bands;

  std::vector<std::pair<uint32_t, com::ComPtr<IGeoDrawEvents>>> sinks;
  uint32_t nextCookie = 1;

  struct Pass;  // one Play

  ~Impl() {
    EndFrame();
    if (keepClear) DeleteObject(keepClear);
  }

  void EndFrame() {
    for (FrameDataSet& d : dataSets)
      if (d.region) DeleteObject(d.region);
    dataSets.clear();
    items.clear();
    highlights.clear();
    if (claimed) DeleteObject(claimed);
    claimed = nullptr;
    transform.reset();
    active = false;
    played = false;
  }

  void Raise(com::DISPID id, HDC target, int32_t priority) {
    com::Variant args[2];
    com::DISPPARAMS p;
    if (id == GEODRAW_EVENT_STEP) {
      args[0] = com::Variant::Of<VT_I8>(static_cast<int64_t>(reinterpret_cast<intptr_t>(target)));
      args[1] = com::Variant::Of<VT_I4>(priority);
      p.rgvarg = args;
      p.cArgs = 2;
    }
    auto copy = sinks;  // a sink may unadvise itself
    for (auto& [cookie, sink] : copy) sink->Invoke(id, &p);
  }

  void Colours(HDC target, int32_t palette, detail::ColourSet* out) const {
    HGDIOBJ pal = GetCurrentObject(target, OBJ_PAL);
    bool hasPalette = pal && pal != GetStockObject(DEFAULT_PALETTE);
    if (presentation) presentation->NotePalette(palette);
    com::ComPtr<GeoSymbology> s52 = presentation ? presentation->S52() : nullptr;
    if (s52)
      s52->FillColours(palette, hasPalette, out);
    else
      DefaultColours(palette, out);
  }

  bool StartFrame(const GeoCanvas& canvas) {
    EndFrame();
    auto init = ProjectionState(canvas.projection);
    if (!init) return false;
    dc = canvas.dc;
    rect = canvas.rect;
    pixelsPerMetre = init->pixelsPerMetreX;
    transform = std::make_unique<detail::FrameTransform>(*init, ViewportRotation(canvas.viewport),
                                                         rect);
    claimed = CreateRectRgn(0, 0, 0, 0);
    regions.clear();
    drawn.clear();
    active = true;
    played = false;
    haveFrame = true;
    seq = 0;
    return true;
  }

  FrameDataSet* FindDataSet(uint32_t handle, const ObjectKey& key) {
    for (FrameDataSet& d : dataSets)
      if (d.handle == handle && SameDataSetName(d.key, key))
        return &d;
    return nullptr;
  }

  // The region a dataset's objects are clipped to now (replacement first).
  std::vector<uint8_t> CurrentRegion(uint32_t handle, const ObjectKey& key) {
    for (const GeoDisplayList::DataSet& r : regions)
      if (r.database == handle && SameDataSetName(r.key, key) &&
          !r.replaced.empty())
        return r.replaced;
    if (FrameDataSet* d = FindDataSet(handle, key)) return RegionBytes(d->region);
    return {};
  }

  std::vector<GeoDisplayList::DataSet> RegionList() {
    std::vector<GeoDisplayList::DataSet> out = regions;
    for (FrameDataSet& d : dataSets) {
      bool have = false;
      for (GeoDisplayList::DataSet& r : out)
        if (r.database == d.handle && SameDataSetName(r.key, d.key)) {
          r.region = RegionBytes(d.region);
          have = true;
        }
      if (!have) out.push_back(GeoDisplayList::DataSet{d.handle, d.key, RegionBytes(d.region), {}});
    }
    return out;
  }
};

GeoDraw::GeoDraw(com::ComPtr<GeoPresentation> presentation) : d_(std::make_unique<Impl>()) {
  d_->presentation = std::move(presentation);
}

GeoDraw::~GeoDraw() = default;

GeoDraw* GeoDraw::From(IGeoDraw* draw) { return dynamic_cast<GeoDraw*>(draw); }

HRESULT GeoDraw::CollectDataSet(const DatabaseContext& context, const StoredDataSet& dataSet,
                                IGeoDatabaseQuery* const* queries, uint32_t count,
                                const GeoCanvas& canvas, const com::DISPPARAMS* params) {
  if (!canvas.dc || !context.store) return E_POINTER;
  if (count && !queries) return E_POINTER;
  Impl& d = *d_;
  if (!d.active || d.played) {
    if (!d.StartFrame(canvas)) return E_INVALIDARG;
  }
  DisplaySettings settings = DisplaySettings::From(params);
  const detail::FrameTransform& t = *d.transform;

  FrameDataSet fd;
  fd.database = com::ComPtr<IGeoDatabase>(context.database->geoDatabase());
  fd.handle = DatabaseHandle(fd.database.get());
  fd.key = DataSetKey(dataSet.name);
  fd.compilationScale = dataSet.info.scale;
  HRESULT claimed = ClaimFrameRegion(canvas.dc, d.rect, d.claimed, dataSet, t, fd, d.safetyFilter);
  if (FAILED(claimed)) return claimed;
  if (!fd.region) return S_OK;  // covered by better data, or off the frame

  Selection selection;
  if (!SelectObjects(context, dataSet, queries, count, t, settings, selection)) return E_FAIL;
  if (selection.filtered)
    if (auto info = GeoInfo::From(canvas.info)) info->NoteFilteredObject();
  const auto& selected = selection.features;
  const auto& selectedGroups = selection.groups;

  // The frame's depth areas and the safety contour drawn.
  std::vector<std::shared_ptr<const ChartFeature>> depthAreas;
  const double safety = DrawnSafetyContour(selected, settings.safetyContourM, depthAreas);
  int32_t drval1 = detail::S57Codes::Get().Attr("DRVAL1");
  detail::PortrayalContext ctx;
  ctx.settings = &settings;
  ctx.safetyContourM = safety;
  ctx.displayScale = t.init().scale;
  ctx.depthAt = [&](const GeoPoint& p) -> std::optional<double> {
    std::optional<double> least;
    for (const auto& a : depthAreas)
      if (detail::AreaContains(*a, p)) {
        double v = a->Number(drval1).value_or(-1.0);
        if (!least || v < *least) least = v;
      }
    return least;
  };
  // The water around a danger is the same every frame: worked out once a
  // danger (the depth areas around it are in every frame that shows it).
  ctx.memo = [](const ChartFeature& f, const std::function<std::optional<double>()>& compute) {
    return f.Memo(compute);
  };

  uint32_t index = static_cast<uint32_t>(d.dataSets.size());
  std::vector<ObjectKey> drawnKeys;
  std::vector<Instr> instructions;
  for (size_t i = 0; i < selected.size(); ++i) {
    const auto& f = selected[i];
    instructions.clear();
    detail::Portray(*f, ctx, instructions);
    bool any = false;
    for (Instr& in : instructions) {
      bool shown = selectedGroups[i] ? selectedGroups[i]->IsOn(in.group) && !settings.GroupOff(in.group)
                                     : detail::CategoryShows(settings, in);
      if (!shown) continue;
      any = true;
      FrameItem item;
      item.order = SortKey(in, index, d.seq++);
      item.in = std::move(in);
      item.feature = f;
      item.dataSet = index;
      d.items.push_back(std::move(item));
    }
    if (any) {
      drawnKeys.push_back(f->key);
      d.drawn.push_back(GeoDisplayList::Drawn{fd.handle, f->key});
    }
  }

  if (auto info = GeoInfo::From(canvas.info)) {
    info->AddDataSet(fd.database.get(), fd.key, RegionBytes(fd.region), std::move(drawnKeys),
                     std::move(depthAreas));
    info->SetDrawnSafetyContour(fd.database.get(), fd.key, safety);
  }
  d.dataSets.push_back(std::move(fd));
  return S_OK;
}

// A renderer with its clip for each band of the frame: one band (the
// caller's DC itself) unless the frame is cut into bands drawn at once.
namespace {
struct PlayBand {
  HDC dc = nullptr;  // the caller's, or a second DC onto the frame's bitmap
  detail::Renderer::ClipShape shape;
  std::unique_ptr<detail::Renderer> renderer;
  std::unique_ptr<DataSetClip> clip;
};
}  // namespace

// One Play of a collected frame: its items in drawing order, drawn step by
// step (display priority 0 to 9) on one band or on several at once.
struct GeoDraw::Impl::Pass {
  Impl& d;
  HDC dc;
  const DisplaySettings& settings;
  detail::ColourSet colours;
  int32_t density = 0;
  // The items in drawing order: their keys sorted, not the items (each
  // carries its instruction and text; moving them cost more than the sort).
  std::vector<std::pair<uint64_t, uint32_t>> order;
  // Where each priority's items begin in the drawing order.
  std::array<size_t, 11> stepBegin{};
  RECT device{};
  int bands = 1;
  PlayBand main;
  std::vector<PlayBand> parts;
  std::vector<int32_t> cuts;
  std::vector<std::exception_ptr> failed;

  void Prepare() {
    std::sort(d.drawn.begin(), d.drawn.end());
    d.drawn.erase(std::unique(d.drawn.begin(), d.drawn.end()), d.drawn.end());
    order.resize(d.items.size());
    for (size_t i = 0; i < d.items.size(); ++i) order[i] = {d.items[i].order, static_cast<uint32_t>(i)};
    std::sort(order.begin(), order.end());

    d.Colours(dc, settings.palette, &colours);
    density = settings.pixelsPerMetre ? settings.pixelsPerMetre : d.pixelsPerMetre;
    // The outlines of the last frame serve again while the view is the same.
    d.outlines.Begin(d.transform->init(), d.transform->rotationRad(), d.rect);

    size_t k = 0;
    for (int p = 0; p <= 9; ++p) {
      stepBegin[static_cast<size_t>(p)] = k;
      while (k < order.size() && d.items[order[k].second].in.priority == p) ++k;
    }
    stepBegin[10] = k;
  }

  void SetUp(PlayBand& b) {
    b.renderer = std::make_unique<detail::Renderer>(b.dc, *d.transform, d.rect, colours, density, settings);
    b.renderer->KeepOutlinesIn(&d.outlines);
    b.renderer->SetKeepClear(d.keepClear);
    if (d.anchorSet) b.renderer->SetPatternOrigin(POINT{d.anchorX, d.anchorY});
    // Soundings are split by the safety depth.
    b.renderer->SetSafetyDepth(settings.safetyDepthM);
  }

  void MakeBands() {
    device = DeviceRect(dc, d.rect);
    bands = BandCount(device, d.threads);
    // The caller's DC keeps the renderer's modes for the layers drawn
    // between the steps, as with one band.
    main.dc = dc;
    SetUp(main);
    // The bands' DCs, made after the renderer's modes are set; one band
    // when any cannot be made.
    parts.resize(static_cast<size_t>(bands > 1 ? bands : 0));
    for (PlayBand& b : parts) b.dc = CreateSharedBitmapDC(dc);
    if (std::any_of(parts.begin(), parts.end(), [](const PlayBand& b) { return !b.dc; })) {
      for (PlayBand& b : parts)
        if (b.dc) DeleteDC(b.dc);
      parts.clear();
      bands = 1;
    }
    if (bands == 1) {
      // The caller's clip region stays in force under the datasets' own.
      main.clip = std::make_unique<DataSetClip>(dc, d.dataSets);
      return;
    }
    // What the bands draw is projected first: they only read the store.
    for (const auto& [key, index] : order) main.renderer->Prepare(d.items[index].feature, d.items[index].in);
    for (const Highlight& h : d.highlights)
      for (const Instr& in : h.instructions) main.renderer->Prepare(h.feature, in);
    cuts = detail::BandCuts(device.top, device.bottom, bands, d.bands);
    for (int i = 0; i < bands; ++i) {
      PlayBand& b = parts[static_cast<size_t>(i)];
      // Whole rows of the bitmap; the first and last bands reach past the
      // frame, as one band's drawing may.
      RECT rows{-kFarPixels, cuts[static_cast<size_t>(i)], kFarPixels, cuts[static_cast<size_t>(i) + 1]};
      if (i == 0) rows.top = -kFarPixels;
      if (i == bands - 1) rows.bottom = kFarPixels;
      SetUp(b);
      b.clip = std::make_unique<DataSetClip>(b.dc, d.dataSets, &rows, &b.shape);
      b.renderer->SetBandClip(&b.shape);
    }
  }

  bool InRegion(HDC target, const FrameItem& it) const {
    const FrameDataSet& ds = d.dataSets[it.dataSet];
    if (ds.full || !it.in.hasAt) return true;
    POINT p = d.transform->ProjectRounded(it.in.at);
    LPtoDP(target, &p, 1);
    return PtInRegion(ds.region, p.x, p.y) != 0;
  }

  // The items of priority p into one band (after the step's event).
  void DrawStep(PlayBand& b, int p) {
    detail::Renderer& renderer = *b.renderer;
    DataSetClip& clip = *b.clip;
    for (size_t k = stepBegin[static_cast<size_t>(p)]; k < stepBegin[static_cast<size_t>(p) + 1]; ++k) {
      const FrameItem& it = d.items[order[k].second];
      if (it.in.prim == detail::Prim::Text || it.in.prim == detail::Prim::Symbol) {
        if (!InRegion(b.dc, it)) continue;
        if (it.in.prim == detail::Prim::Text) {
          renderer.Draw(it.feature, it.in);
          continue;
        }
      }
      clip.To(it.dataSet);
      renderer.Draw(it.feature, it.in);
    }
    if (p == 8) {
      clip.To(-1);
      renderer.FlushText();
    }
    if (p == 9) DrawBoundariesAndHighlights(renderer, clip, d.dataSets, d.highlights, *d.transform, settings);
  }

  void DrawOnOneBand() {
    for (int p = 0; p <= 9; ++p) {
      // The layers drawn between the steps see the caller's clip, not the
      // last dataset's coverage.
      main.clip->To(-1);
      d.Raise(GEODRAW_EVENT_STEP, dc, p * 1000 + kGeoDrawStepBase);
      DrawStep(main, p);
    }
    main.clip->Restore();
  }

  // The bands draw a step at once, the event sinks draw on this thread
  // between the steps (all steps in one go when there are none).
  void DrawInBands() {
    const bool steps = !d.sinks.empty();
    std::barrier sync(bands);
    failed.assign(static_cast<size_t>(bands), nullptr);
    std::vector<double> costs(static_cast<size_t>(bands), 0.0);
    // Band i's share of each step; a band that fails draws nothing more
    // but still meets the others at each step. Its processor time is what
    // the next frame's cuts balance (the time on the clock would count the
    // moments another program had the core).
    auto bandStep = [&](int i, int p) {
      if (failed[static_cast<size_t>(i)]) return;
      const double began = ThreadCpuMs();
      try {
        PlayBand& b = parts[static_cast<size_t>(i)];
        b.clip->To(-1);
        DrawStep(b, p);
      } catch (...) {
        failed[static_cast<size_t>(i)] = std::current_exception();
      }
      costs[static_cast<size_t>(i)] += ThreadCpuMs() - began;
    };
    {
      std::vector<std::jthread> workers;
      workers.reserve(static_cast<size_t>(bands - 1));
      for (int i = 1; i < bands; ++i)
        workers.emplace_back([&, i] {
          for (int p = 0; p <= 9; ++p) {
            if (steps || p == 0) sync.arrive_and_wait();  // the step's event is done
            bandStep(i, p);
            if (steps || p == 9) sync.arrive_and_wait();  // the step is drawn
          }
        });
      for (int p = 0; p <= 9; ++p) {
        if (steps || p == 0) {
          // (A sink that throws ends the frame once the bands meet.)
          if (steps && !failed[0]) try {
              d.Raise(GEODRAW_EVENT_STEP, dc, p * 1000 + kGeoDrawStepBase);
            } catch (...) {
              failed[0] = std::current_exception();
            }
          sync.arrive_and_wait();
        }
        bandStep(0, p);
        if (steps || p == 9) sync.arrive_and_wait();
      }
    }
    for (PlayBand& b : parts) {
      b.clip.reset();
      b.renderer.reset();
      DeleteDC(b.dc);
    }
    d.bands = detail::BandHistory{device.top, device.bottom, std::move(cuts), std::move(costs)};
  }

  void Finish() {
    main.clip.reset();
    main.renderer.reset();
    for (const std::exception_ptr& e : failed)
      if (e) std::rethrow_exception(e);
    // Outlines of features the view no longer shows are let go with the
    // rest once they outnumber this frame's.
    if (d.outlines.byFeature.size() > 2 * d.items.size() + 1024) d.outlines.Clear();
    d.played = true;
    d.Raise(GEODRAW_EVENT_DONE, dc, 0);
  }
};

HRESULT GeoDraw::Play(const GeoCanvas* canvas, const com::DISPPARAMS* params) {
  if (!canvas || !canvas->dc) return E_POINTER;
  Impl& d = *d_;
  HDC dc = canvas->dc;
  DisplaySettings settings = DisplaySettings::From(params);
  if (!d.active || !d.transform) {
    for (int p = 0; p <= 9; ++p) d.Raise(GEODRAW_EVENT_STEP, dc, p * 1000 + kGeoDrawStepBase);
    d.Raise(GEODRAW_EVENT_DONE, dc, 0);
    return S_OK;
  }
  Impl::Pass pass{d, dc, settings};
  pass.Prepare();
  pass.MakeBands();
  if (pass.parts.empty())
    pass.DrawOnOneBand();
  else
    pass.DrawInBands();
  pass.Finish();
  return S_OK;
}

HRESULT GeoDraw::Finish() {
  Impl& d = *d_;
  // The frame's display list stays answerable until the next frame.
  d.regions = d.RegionList();
  d.EndFrame();
  return S_OK;
}

HRESULT GeoDraw::Advise(com::IUnknown* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  com::ComPtr<IGeoDrawEvents> events;
  if (FAILED(sink->QueryInterface(IGeoDrawEvents::iid,
                                  reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()))))
    return E_NOINTERFACE;
  *cookie = d_->nextCookie++;
  d_->sinks.emplace_back(*cookie, std::move(events));
  return S_OK;
}

HRESULT GeoDraw::Unadvise(uint32_t cookie) {
  auto& s = d_->sinks;
  for (auto it = s.begin(); it != s.end(); ++it)
    if (it->first == cookie) {
      s.erase(it);
      return S_OK;
    }
  return E_INVALIDARG;
}

void GeoDraw::Queue(std::shared_ptr<const detail::ChartFeature> feature,
                    std::vector<detail::Instr> instructions, uint32_t database,
                    const ObjectKey& dataSet) {
  d_->queue.push_back(QueuedObject{std::move(feature), std::move(instructions), database, dataSet});
}

HRESULT GeoDraw::DrawDisplayList(const GeoCanvas* canvas, const com::DISPPARAMS* params) {
  if (!canvas || !canvas->dc) return E_POINTER;
  Impl& d = *d_;
  if (d.queue.empty()) return S_OK;
  if (d.active && !d.played) {
    // Joins the frame: drawn at the end of Play, clipped as now.
    for (QueuedObject& q : d.queue)
      d.highlights.push_back(Highlight{q.feature, std::move(q.instructions),
                                       d.CurrentRegion(q.database, q.dataSet)});
    d.queue.clear();
    return S_OK;
  }
  auto init = ProjectionState(canvas->projection);
  if (!init) return E_INVALIDARG;
  DisplaySettings settings = DisplaySettings::From(params);
  detail::FrameTransform t(*init, ViewportRotation(canvas->viewport), canvas->rect);
  detail::ColourSet colours;
  d.Colours(canvas->dc, settings.palette, &colours);
  int32_t density = settings.pixelsPerMetre ? settings.pixelsPerMetre : init->pixelsPerMetreX;
  HRGN callerClip = CreateRectRgn(0, 0, 0, 0);
  bool hasCallerClip = GetClipRgn(canvas->dc, callerClip) == 1;
  {
    detail::Renderer renderer(canvas->dc, t, canvas->rect, colours, density, settings);
    renderer.SetSafetyDepth(settings.safetyDepthM);
    for (QueuedObject& q : d.queue) {
      HRGN r = RegionFromBytes(d.CurrentRegion(q.database, q.dataSet));
      if (r) {
        if (hasCallerClip) CombineRgn(r, r, callerClip, RGN_AND);
        SelectClipRgn(canvas->dc, r);
        DeleteObject(r);
      } else {
        SelectClipRgn(canvas->dc, hasCallerClip ? callerClip : nullptr);
      }
      for (const Instr& in : q.instructions) renderer.Draw(*q.feature, in);
    }
    renderer.FlushText();
  }
  SelectClipRgn(canvas->dc, hasCallerClip ? callerClip : nullptr);
  DeleteObject(callerClip);
  d.queue.clear();
  return S_OK;
}

HRESULT GeoDraw::Reset() {
  d_->queue.clear();
  return S_OK;
}

HRESULT GeoDraw::GetDisplayList(IDisplayList** list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  Impl& d = *d_;
  if (!d.haveFrame) return S_FALSE;
  std::vector<GeoDisplayList::Drawn> drawn = d.drawn;
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  auto snapshot = com::MakeCom<GeoDisplayList>(d.active ? d.RegionList() : d.regions, std::move(drawn));
  *list = snapshot.Detach();
  return S_OK;
}

HRESULT GeoDraw::IsDrawn(IGeoObject* object, int32_t* drawn) {
  std::sort(d_->drawn.begin(), d_->drawn.end());
  return GeoDisplayList::IsDrawnIn(d_->drawn, object, drawn);
}

HRESULT GeoDraw::GetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                                  com::SafeArray* regionData) {
  std::vector<GeoDisplayList::DataSet> list = d_->active ? d_->RegionList() : d_->regions;
  return GeoDisplayList::GetRegionIn(list, database, dataSet, regionData);
}

HRESULT GeoDraw::SetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                                  const com::SafeArray* regionData) {
  return GeoDisplayList::SetRegionIn(d_->regions, database, dataSet, regionData);
}

HRESULT GeoDraw::SetProperty(int32_t id, const com::Variant& value) {
  Impl& d = *d_;
  switch (id) {
    case 1:
    case 2:
    case 4: {
      auto v = value.As<VT_I4>();
      if (!v) return DISP_E_TYPEMISMATCH;
      (id == 1 ? d.anchorX : id == 2 ? d.anchorY : d.anchorSet) = *v;
      return S_OK;
    }
    case 3: {
      uint64_t handle = 0;
      if (auto u8 = value.Get<VT_UI8>())
        handle = *u8;
      else if (auto i8 = value.Get<VT_I8>())
        handle = static_cast<uint64_t>(*i8);
      else if (value.isEmpty())
        handle = 0;
      else if (auto u4 = value.As<VT_UI4>(); u4 && *u4 == 0)
        handle = 0;
      else
        return DISP_E_TYPEMISMATCH;
      if (d.keepClear) DeleteObject(d.keepClear);
      d.keepClear = nullptr;
      if (handle != 0) {
        auto source = reinterpret_cast<HRGN>(static_cast<uintptr_t>(handle));
        if (GetObjectType(source) != OBJ_REGION) return E_INVALIDARG;
        d.keepClear = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(d.keepClear, source, source, RGN_COPY);
      }
      return S_OK;
    }
    case 5: {
      auto v = value.As<VT_I4>();
      if (!v) return DISP_E_TYPEMISMATCH;
      if (*v < 0 || *v > kMaxThreads) return E_INVALIDARG;
      d.threads = *v;
      return S_OK;
    }
    case 6: {
      auto v = value.As<VT_I4>();
      if (!v) return DISP_E_TYPEMISMATCH;
      if (*v != 0 && *v != 1) return E_INVALIDARG;
      d.safetyFilter = *v == 1;
      return S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

HRESULT GeoDraw::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  Impl& d = *d_;
  switch (id) {
    case 1: *value = com::Variant::Of<VT_I4>(d.anchorX); return S_OK;
    case 2: *value = com::Variant::Of<VT_I4>(d.anchorY); return S_OK;
    case 3:
      *value = com::Variant::Of<VT_UI8>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(d.keepClear)));
      return S_OK;
    case 4: *value = com::Variant::Of<VT_I4>(d.anchorSet); return S_OK;
    case 5: *value = com::Variant::Of<VT_I4>(d.threads); return S_OK;
    case 6: *value = com::Variant::Of<VT_I4>(d.safetyFilter ? 1 : 0); return S_OK;
    default: return E_INVALIDARG;
  }
}

HDC GeoDrawEventDc(const com::Variant& value) {
  if (auto v = value.Get<VT_I8>()) return reinterpret_cast<HDC>(static_cast<intptr_t>(*v));
  if (auto v = value.Get<VT_UI8>()) return reinterpret_cast<HDC>(static_cast<uintptr_t>(*v));
  return nullptr;
}

}  // namespace kovren::zeza
