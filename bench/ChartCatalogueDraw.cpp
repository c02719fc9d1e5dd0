// bench-deps: charts_catalogue platform_zeza platform_gdi GDAL::GDAL
// The chart catalogue layer's frame: 2,000 dataset outlines (a catalogue of
// the sizes of a chart folio, bands overview to harbour, scattered over the
// North Sea and the Channel) drawn into a 1920 x 1080 DIB at scales from
// overview to harbour. Anchor: the same outlines clipped with GEOS through
// OGR (Intersection with the view's geographic rectangle), projected and
// drawn with PolyPolyline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include <ogr_geometry.h>

#include "charts/catalogue/CXChartCatalogue.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"

namespace {

using namespace kovren;

constexpr int kWidth = 1920, kHeight = 1080, kSets = 2000;

struct Set {
  ObjectKey key;
  zeza::DatasetInfo info;
};

class Iterator final : public com::ComObject<zeza::IGeoDataSetIterator> {
 public:
  explicit Iterator(const std::vector<Set>* sets) : sets_(sets) {}
  HRESULT GetDatabase(zeza::IGeoDatabase**) override { return E_NOTIMPL; }
  HRESULT Select(const GeoCover*, uint32_t, uint32_t) override { return S_OK; }
  HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) override {
    uint32_t n = 0;
    while (n < count && at_ < sets_->size()) keys[n++] = (*sets_)[at_++].key;
    *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Next(uint32_t, zeza::IGeoDataSet**, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Skip(uint32_t) override { return E_NOTIMPL; }
  HRESULT Reset() override { return at_ = 0, S_OK; }
  HRESULT Clone(zeza::IGeoDataSetIterator**) override { return E_NOTIMPL; }

 private:
  const std::vector<Set>* sets_;
  size_t at_ = 0;
};

class Database final : public com::ComObject<zeza::IGeoDatabase> {
 public:
  Database() {
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> lon(-6, 9), lat(48, 58);
    const double sizes[8] = {8, 5, 3, 1.2, 0.6, 0.3, 0.08, 0.03};
    for (int i = 0; i < kSets; ++i) {
      Set s{};
      char name[9];
      std::snprintf(name, sizeof name, "GB%d%05d", i % 8, i);
      std::memcpy(reinterpret_cast<uint8_t*>(&s.key) + 8, name, 8);
      const int band = i % 8;
      const double w = lon(rng), so = lat(rng), d = sizes[band];
      s.info.bounds = {::deg2nrm(w), ::deg2nrm(so), ::deg2nrm(w + d), ::deg2nrm(so + d * 0.6)};
      s.info.band = band;
      s.info.title = std::string("Chart ") + name;
      sets.push_back(s);
    }
  }
  HRESULT GetTypeGuid(com::Guid*) override { return E_NOTIMPL; }
  HRESULT Open(const char16_t*) override { return E_NOTIMPL; }
  HRESULT GetName(std::u16string*) override { return E_NOTIMPL; }
  HRESULT GetIdentifier(com::Guid*) override { return E_NOTIMPL; }
  HRESULT GetHandle(uint32_t*) override { return E_NOTIMPL; }
  HRESULT OpenDataSet(const ObjectKey&, zeza::IGeoDataSet**) override { return E_NOTIMPL; }
  HRESULT GetObject(const ObjectKey&, zeza::IGeoObject**) override { return E_NOTIMPL; }
  HRESULT GetDataSetIterator(zeza::IGeoDataSetIterator** out) override {
    *out = new Iterator(&sets);
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT GetDataSetInfo(const ObjectKey& key, com::SafeArray* record) override {
    for (const Set& s : sets) {
      if (std::memcmp(&s.key, &key, sizeof key)) continue;
      const auto bytes = s.info.ToBytes();
      com::SafeArray a(VT_UI1, uint32_t(bytes.size()));
      void* data = nullptr;
      a.AccessData(&data);
      std::memcpy(data, bytes.data(), bytes.size());
      a.UnaccessData();
      *record = std::move(a);
      return S_OK;
    }
    return E_FAIL;
  }
  HRESULT CreateQuery(zeza::IGeoDatabaseQuery**) override { return E_NOTIMPL; }
  std::vector<Set> sets;
};

// A view object: the projection as IGeoProjection, no viewport.
class ViewObject final : public com::IUnknown {
 public:
  explicit ViewObject(zeza::IGeoProjection* p) : p_(p) {}
  HRESULT QueryInterface(const com::IID& riid, void** out) override {
    *out = nullptr;
    if (riid != zeza::IGeoProjection::iid) return E_NOINTERFACE;
    p_->AddRef();
    *out = p_;
    return S_OK;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 private:
  zeza::IGeoProjection* p_;
};

struct Scene {
  explicit Scene(uint32_t scale) {
    db = new Database;
    db->AddRef();
    layer.Load(db, -1, -1);
    projection = zeza::GeoProjection::Create();
    zeza::TGeoProjectionInit init;
    init.scale = scale;
    init.centre = {::deg2nrm(1.5), ::deg2nrm(52)};
    init.pixelsPerMetreX = init.pixelsPerMetreY = 3780;
    projection->SetInit(&init);
    viewObject = ViewObject(projection.get());
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = kHeight;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bmp);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, kWidth / 2, kHeight / 2, nullptr);
  }
  ~Scene() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    db->Release();
  }
  Database* db;
  catalogue::CXChartCatalogue layer;
  com::ComPtr<zeza::GeoProjection> projection;
  ViewObject viewObject{nullptr};
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
};

const uint32_t kScales[] = {20000000, 3000000, 1000000, 200000, 50000, 20000};

void BM_CatalogueDraw(benchmark::State& state) {
  Scene s(kScales[state.range(0)]);
  for (auto _ : state) {
    s.layer.Draw(s.dc, &s.viewObject, -kWidth / 2, -kHeight / 2, kWidth / 2, kHeight / 2, RGB(200, 0, 200),
                 RGB(0, 200, 0), RGB(0, 0, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CatalogueDraw)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Anchor: GEOS clipping through OGR, then projection and PolyPolyline.
void BM_OgrIntersectionAnchor(benchmark::State& state) {
  Scene s(kScales[state.range(0)]);
  RECT r{-kWidth / 2, -kHeight / 2, kWidth / 2, kHeight / 2};
  GeoRect g = GeoRect::World();
  s.projection->MapToGeoRects(1, &r, &g);
  OGRLinearRing viewRing;
  viewRing.addPoint(g.west, g.south);
  viewRing.addPoint(g.west, g.north);
  viewRing.addPoint(g.east, g.north);
  viewRing.addPoint(g.east, g.south);
  viewRing.addPoint(g.west, g.south);
  OGRPolygon view;
  view.addRing(&viewRing);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(200, 0, 200));
  HGDIOBJ oldPen = SelectObject(s.dc, pen);
  std::vector<GeoPoint> geo;
  std::vector<POINT> pts;
  for (auto _ : state) {
    for (const Set& set : s.db->sets) {
      const GeoRect& b = set.info.bounds;
      OGRLinearRing ring;
      ring.addPoint(b.west, b.south);
      ring.addPoint(b.west, b.north);
      ring.addPoint(b.east, b.north);
      ring.addPoint(b.east, b.south);
      ring.addPoint(b.west, b.south);
      OGRPolygon poly;
      poly.addRing(&ring);
      OGRGeometry* clipped = poly.Intersection(&view);
      if (!clipped) continue;
      if (auto* p = dynamic_cast<OGRPolygon*>(clipped); p && p->getExteriorRing()) {
        const OGRLinearRing* e = p->getExteriorRing();
        geo.resize(e->getNumPoints());
        pts.resize(geo.size());
        for (int i = 0; i < e->getNumPoints(); ++i) geo[i] = {int32_t(e->getX(i)), int32_t(e->getY(i))};
        s.projection->GeoToMap(uint32_t(geo.size()), geo.data(), pts.data());
        DWORD n = DWORD(pts.size());
        PolyPolyline(s.dc, pts.data(), &n, 1);
      }
      delete clipped;
    }
    benchmark::ClobberMemory();
  }
  SelectObject(s.dc, oldPen);
  DeleteObject(pen);
}
BENCHMARK(BM_OgrIntersectionAnchor)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
