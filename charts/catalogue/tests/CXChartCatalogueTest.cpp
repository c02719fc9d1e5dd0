// The chart catalogue layer: loads by band and office, by names and by an
// area (closed polygon against open polyline), the overlap rule across the
// 180-degree meridian, and frames drawn through the kernel's projection into
// a bitmap: outlines in the colour given, titles only on wide outlines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charts/catalogue/CXChartCatalogue.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren::catalogue {
namespace {

// One row of the fake database. A set with `refuses` is still listed by the iterator, but its
// record read fails, which is how the tests reach the unreadable-record paths.
struct FakeSet {
  std::string name;  // 8 characters
  GeoRect bounds;
  int32_t band;
  int32_t office;
  std::string title;
  bool refuses = false;  // the info record cannot be read
};

// The name fills bytes 8 to 15 of the key and the rest keeps its initial value, so equal names
// give keys that match in a whole-key memcmp. Eight bytes are copied whatever the string's length,
// so a name must have at least eight characters.
ObjectKey KeyOf(const std::string& name) {
  ObjectKey k{};
  std::memcpy(reinterpret_cast<uint8_t*>(&k) + 8, name.data(), 8);
  return k;
}

class FakeIterator final : public com::ComObject<zeza::IGeoDataSetIterator> {
 public:
  // The two vectors run in parallel: entry i of each describes the same set, and Select pairs them
  // by that index.
  FakeIterator(std::vector<ObjectKey> keys, std::vector<GeoRect> bounds)
      : keys_(std::move(keys)), bounds_(std::move(bounds)) {}
  HRESULT GetDatabase(zeza::IGeoDatabase**) override { return E_NOTIMPL; }
  // The sets whose bounds meet the cover's rectangle.
  HRESULT Select(const GeoCover* cover, uint32_t, uint32_t) override {
    // The cover is reduced to one enclosing rectangle, so this filter is coarse: a set inside that
    // rectangle is kept even when the area itself does not touch it.
    GeoRect r{};
    GeoCover__calc_GeoRect(cover, &r);
    std::vector<ObjectKey> kept;
    for (size_t i = 0; i < keys_.size(); ++i)
      if (CatalogueBoundsMeet(bounds_[i], r)) kept.push_back(keys_[i]);
    keys_ = kept;
    return S_OK;
  }
  // S_OK means the full count was delivered. A short batch gives S_FALSE but still holds valid
  // keys: with five keys and a count of 4, the first call returns 4 and S_OK, the second 1 and
  // S_FALSE. A caller must use `fetched` before it stops.
  HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) override {
    uint32_t n = 0;
    while (n < count && at_ < keys_.size()) keys[n++] = keys_[at_++];
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Next(uint32_t, zeza::IGeoDataSet**, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Skip(uint32_t) override { return E_NOTIMPL; }
  // Rewinds the position but does not bring back keys that Select has dropped.
  HRESULT Reset() override { return at_ = 0, S_OK; }
  HRESULT Clone(zeza::IGeoDataSetIterator**) override { return E_NOTIMPL; }

 private:
  std::vector<ObjectKey> keys_;
  std::vector<GeoRect> bounds_;
  size_t at_ = 0;
};

class FakeDatabase final : public com::ComObject<zeza::IGeoDatabase> {
 public:
  explicit FakeDatabase(std::vector<FakeSet> sets) : sets_(std::move(sets)) {}
  HRESULT GetTypeGuid(com::Guid*) override { return E_NOTIMPL; }
  HRESULT Open(const char16_t*) override { return E_NOTIMPL; }
  HRESULT GetName(std::u16string*) override { return E_NOTIMPL; }
  HRESULT GetIdentifier(com::Guid*) override { return E_NOTIMPL; }
  HRESULT GetHandle(uint32_t*) override { return E_NOTIMPL; }
  HRESULT OpenDataSet(const ObjectKey&, zeza::IGeoDataSet**) override { return E_NOTIMPL; }
  HRESULT GetObject(const ObjectKey&, zeza::IGeoObject**) override { return E_NOTIMPL; }
  // Each call builds a new iterator from copies, so its position and selection touch neither the
  // database nor another iterator. The caller receives one reference and must release it.
  HRESULT GetDataSetIterator(zeza::IGeoDataSetIterator** out) override {
    std::vector<ObjectKey> keys;
    std::vector<GeoRect> bounds;
    for (const FakeSet& s : sets_) keys.push_back(KeyOf(s.name)), bounds.push_back(s.bounds);
    *out = new FakeIterator(keys, bounds);
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT GetDataSetInfo(const ObjectKey& key, com::SafeArray* record) override {
    for (const FakeSet& s : sets_) {
      const ObjectKey k = KeyOf(s.name);
      // A refusing set is passed over like a key that does not match, so the loop runs out and the
      // caller gets E_FAIL with `record` untouched, the same answer as for an unknown key.
      if (std::memcmp(&key, &k, sizeof key) || s.refuses) continue;
      zeza::DatasetInfo info;
      info.bounds = s.bounds;
      info.band = s.band;
      info.sourceAgency = s.office;
      info.title = s.title;
      // The record travels as a byte array, the serialized form of DatasetInfo, so the layer has
      // to parse it as it would a real one. The bytes are written between AccessData and
      // UnaccessData, and the array is moved out after that.
      const auto bytes = info.ToBytes();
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

 private:
  std::vector<FakeSet> sets_;
};

// Degrees in the order west, south, east, north. A west greater than the east means the rectangle
// crosses the 180-degree meridian, as 179 to -179 does.
GeoRect Deg(double w, double s, double e, double n) {
  return {::deg2nrm(w), ::deg2nrm(s), ::deg2nrm(e), ::deg2nrm(n)};
}

// The order matters: the tests address items by index. With every band and office loaded, the
// items are 0 GB400001, 1 GB500002, 2 FR400003 and 3 NZ300004; the fifth set refuses its record
// and gets no index.
std::vector<FakeSet> Sets() {
  return {
      {"GB400001", Deg(-1, 50, 0, 51), 4, 540, "Coastal one"},
      {"GB500002", Deg(-0.5, 50.2, -0.2, 50.4), 5, 540, "Approach two"},
      {"FR400003", Deg(1, 50, 2, 51), 4, 250, "Coastal three"},
      {"NZ300004", Deg(179, -40, -179, -39), 3, 554, "Across the meridian"},
      {"GB600005", Deg(5, 55, 5.1, 55.1), 6, 540, "Harbour", true},
  };
}

// The destructor body gives up this reference before the member `layer` is destroyed, so whatever
// the layer does with the database in its own destructor must rest on a reference it holds itself.
struct Layer {
  Layer() : db(new FakeDatabase(Sets())) { db->AddRef(); }
  ~Layer() { db->Release(); }
  // Reads the items back through the public calls. `n` starts at 0, so a failed GetCount gives an
  // empty list. Narrowing each character is enough because the names are plain ASCII.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    int32_t n = 0;
    layer.GetCount(&n);
    for (int32_t i = 0; i < n; ++i) {
      std::u16string s;
      layer.GetItemName(i, &s);
      out.emplace_back(s.begin(), s.end());
    }
    return out;
  }
  FakeDatabase* db;
  CXChartCatalogue layer;
};

using Names = std::vector<std::string>;

TEST(CXChartCatalogue, LoadByBandAndOffice) {
  struct Case {
    int32_t mask, office;
    Names names;
  };
  // Bit n of the mask ticks band n, and office -1 accepts every office. (1 << 3) | (1 << 5) is 40
  // and picks bands 3 and 5; the result keeps database order, so the band 5 set comes first.
  const Case cases[] = {
      {0, -1, {}},
      {1 << 4, -1, {"GB400001", "FR400003"}},
      {1 << 4, 540, {"GB400001"}},
      {(1 << 3) | (1 << 5), -1, {"GB500002", "NZ300004"}},
      {1 << 6, -1, {}},  // the harbour set's record cannot be read: skipped
      {-1, 554, {"NZ300004"}},
  };
  for (const Case& c : cases) {
    Layer l;
    EXPECT_EQ(l.layer.Load(l.db, c.mask, c.office), S_OK);
    EXPECT_EQ(l.Names(), c.names) << c.mask << " " << c.office;
    // 7 is a mask that no case uses, so a getter that wrote nothing would be noticed.
    int32_t mask = 7;
    l.layer.GetBandMask(&mask);
    EXPECT_EQ(mask, c.mask);
    com::IUnknown* got = nullptr;
    l.layer.GetDatabase(&got);
    EXPECT_EQ(got, static_cast<com::IUnknown*>(l.db));
    // GetDatabase hands out a counted reference, which is given back here.
    if (got) got->Release();
  }
}

TEST(CXChartCatalogue, NullDatabaseClearsAndKeepsTheMask) {
  Layer l;
  ASSERT_EQ(l.layer.Load(l.db, 1 << 4, -1), S_OK);
  EXPECT_EQ(l.layer.Load(nullptr, 0, -1), S_OK);
  EXPECT_TRUE(l.Names().empty());
  int32_t mask = 0;
  l.layer.GetBandMask(&mask);
  // The null load was called with mask 0, yet the mask of the earlier load (16) is still reported
  // although the items are gone.
  EXPECT_EQ(mask, 1 << 4);
  com::Variant info;
  EXPECT_EQ(l.layer.GetItemInfo(0, &info), S_FALSE);
  EXPECT_EQ(l.layer.LoadInArea(nullptr, com::Variant(), 1, -1), E_NOINTERFACE);
}

TEST(CXChartCatalogue, ItemsAndFindNext) {
  Layer l;
  ASSERT_EQ(l.layer.Load(l.db, -1, -1), S_OK);
  std::u16string s;
  EXPECT_EQ(l.layer.GetItemName(3, &s), S_OK);
  EXPECT_EQ(s, u"NZ300004");
  EXPECT_EQ(l.layer.GetItemTitle(3, &s), S_OK);
  EXPECT_EQ(s, u"Across the meridian");
  // Index 4 is one past the last item, because the unreadable fifth set was never added.
  EXPECT_EQ(l.layer.GetItemName(4, &s), E_FAIL);
  EXPECT_EQ(l.layer.GetItemName(-1, &s), E_FAIL);
  com::Variant info;
  ASSERT_EQ(l.layer.GetItemInfo(2, &info), S_OK);
  ASSERT_EQ(info.vt(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(info.array()->size(), zeza::DatasetInfo::kSize);
  // The meridian set is met from either side.
  int32_t at = 0;
  const GeoRect east = Deg(179.5, -39.6, 179.9, -39.4), west = Deg(-179.9, -39.6, -179.5, -39.4);
  // FindNext takes west, north, east, south, which is not the field order of GeoRect, so the
  // fields are passed one by one.
  EXPECT_EQ(l.layer.FindNext(0, east.west, east.north, east.east, east.south, &at), S_OK);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(l.layer.FindNext(0, west.west, west.north, west.east, west.south, &at), S_OK);
  EXPECT_EQ(at, 3);
  // Starting at 4, the item count, leaves nothing to search: S_FALSE, and the index becomes -1.
  EXPECT_EQ(l.layer.FindNext(4, east.west, east.north, east.east, east.south, &at), S_FALSE);
  EXPECT_EQ(at, -1);
  const GeoRect channel = Deg(-2, 49, 3, 52);
  // The start index is itself examined: item 0 also meets this box but lies before the start, and
  // item 1 is returned rather than item 2.
  EXPECT_EQ(l.layer.FindNext(1, channel.west, channel.north, channel.east, channel.south, &at), S_OK);
  EXPECT_EQ(at, 1);
}

TEST(CXChartCatalogue, LoadByNames) {
  struct Case {
    const char16_t* text;
    Names names;
  };
  // A name counts only with its closing semicolon, so the unterminated FR400003 is left out. A
  // piece of the wrong length, an unknown name or an unreadable set is skipped without spoiling
  // the names after it, and the call still returns S_OK.
  const Case cases[] = {
      {u"GB400001;FR400003", {"GB400001"}},
      {u"GB4;FR400003;", {"FR400003"}},
      {u"GB400001;XX000000;NZ300004;", {"GB400001", "NZ300004"}},
      {u"GB600005;", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    Layer l;
    EXPECT_EQ(l.layer.LoadByNames(l.db, c.text), S_OK);
    EXPECT_EQ(l.Names(), c.names);
  }
  Layer l;
  EXPECT_EQ(l.layer.LoadByNames(l.db, nullptr), E_FAIL);
}

// Packs the points as a flat array of 32-bit integers, longitude at 2i and latitude at 2i + 1, so
// two points make four elements.
com::Variant Area(std::vector<std::pair<double, double>> pts) {
  com::SafeArray a(VT_I4, uint32_t(pts.size() * 2));
  void* data = nullptr;
  a.AccessData(&data);
  auto* v = static_cast<int32_t*>(data);
  for (size_t i = 0; i < pts.size(); ++i) {
    v[2 * i] = ::deg2nrm(pts[i].first);
    v[2 * i + 1] = ::deg2nrm(pts[i].second);
  }
  a.UnaccessData();
  return com::Variant::Array(std::move(a));
}

TEST(CXChartCatalogue, LoadInAreaPolygonAgainstPolyline) {
  // A ring around the first coastal set only (-1.5..0.5, 49.5..51.5).
  const std::vector<std::pair<double, double>> ring = {
      {-1.5, 49.5}, {-1.5, 51.5}, {0.5, 51.5}, {0.5, 49.5}, {-1.5, 49.5}};
  // One layer serves all the calls below, so each expected list also shows that a load replaces
  // the items of the one before.
  Layer l;
  // First and last point are equal, which makes this a polygon. The set lies wholly inside it and
  // meets none of its sides, so it can be found only by containment.
  EXPECT_EQ(l.layer.LoadInArea(l.db, Area(ring), 1 << 4, -1), S_OK);
  EXPECT_EQ(l.Names(), Names{"GB400001"});
  int32_t mask = 0;
  l.layer.GetBandMask(&mask);
  EXPECT_EQ(mask, 1 << 4);
  // The same points without the closing one: a polyline round the set,
  // touching it nowhere.
  std::vector<std::pair<double, double>> open(ring.begin(), ring.end() - 1);
  EXPECT_EQ(l.layer.LoadInArea(l.db, Area(open), 1 << 4, -1), E_FAIL);
  EXPECT_TRUE(l.Names().empty());
  // A polyline through the set.
  EXPECT_EQ(l.layer.LoadInArea(l.db, Area({{-2, 50.5}, {3, 50.5}}), 1 << 4, -1), S_OK);
  // The line at 50.5 north passes through 1W to 0 and through 1E to 2E, so both band 4 sets are
  // hit.
  EXPECT_EQ(l.Names(), (Names{"GB400001", "FR400003"}));
  // By reference, and the types refused.
  com::Variant inner = Area({{-2, 50.5}, {3, 50.5}});
  // The variant refers to `inner`, which therefore has to outlive the call. Office 250 then leaves
  // just the French set.
  EXPECT_EQ(l.layer.LoadInArea(l.db, com::Variant::ByRef(&inner), 1 << 4, 250), S_OK);
  EXPECT_EQ(l.Names(), Names{"FR400003"});
  EXPECT_EQ(l.layer.LoadInArea(l.db, com::Variant::Of<VT_I4>(3), 1 << 4, -1), E_FAIL);
  // A single element is half a point, so there is no area to search.
  EXPECT_EQ(l.layer.LoadInArea(l.db, com::Variant::Array(com::SafeArray(VT_I4, 1)), -1, -1), E_FAIL);
  // An area meeting nothing.
  EXPECT_EQ(l.layer.LoadInArea(l.db, Area({{100, 10}, {101, 11}}), -1, -1), E_FAIL);
  EXPECT_TRUE(l.Names().empty());
  // A dataset whose record cannot be read fails the call, the others stay.
  EXPECT_EQ(l.layer.LoadInArea(l.db, Area({{-2, 50.55}, {3, 50.55}, {5.05, 55.05}}), -1, -1), E_FAIL);
  // The line at 50.55 passes above GB500002, whose top is 50.4, and its last point falls inside
  // the unreadable harbour set. Here E_FAIL comes with a filled list, so the result code alone
  // does not tell whether items were loaded.
  EXPECT_EQ(l.Names(), (Names{"GB400001", "FR400003"}));
}

TEST(CXChartCatalogue, GeoBoundsAcrossTheMeridian) {
  const GeoPoint pts[] = {{::deg2nrm(179), 0}, {::deg2nrm(-179), 10}, {::deg2nrm(178), -5}};
  // The points span 178 east to 179 west, 3 degrees across the meridian. A plain minimum and
  // maximum of the longitudes would give -179 to 179, nearly the whole globe.
  const GeoRect b = CatalogueGeoBounds(pts, 3);
  EXPECT_EQ(b.west, ::deg2nrm(178));
  EXPECT_EQ(b.east, ::deg2nrm(-179));
  EXPECT_EQ(b.north, 10);
  EXPECT_EQ(b.south, -5);
}

// --- frames -----------------------------------------------------------------------

// A view object: the projection as IGeoProjection, no viewport.
class ViewObject final : public com::IUnknown {
 public:
  // The projection is borrowed, not counted, so it must outlive this object.
  explicit ViewObject(zeza::IGeoProjection* p) : p_(p) {}
  HRESULT QueryInterface(const com::IID& riid, void** out) override {
    *out = nullptr;
    if (riid != zeza::IGeoProjection::iid) return E_NOINTERFACE;
    p_->AddRef();
    *out = p_;
    return S_OK;
  }
  // The counts are constant because the object is a member of Frame and lives as long as it;
  // Release must not delete it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 private:
  zeza::IGeoProjection* p_;
};

struct Frame {
  static constexpr int kW = 400, kH = 300;
  Frame(double lon, double lat, uint32_t scale) {
    projection = zeza::GeoProjection::Create();
    zeza::TGeoProjectionInit init;
    init.scale = scale;
    init.centre = {::deg2nrm(lon), ::deg2nrm(lat)};
    init.pixelsPerMetreX = init.pixelsPerMetreY = 3780;
    projection->SetInit(&init);
    viewObject = ViewObject(projection.get());
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kW;
    bi.bmiHeader.biHeight = kH;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, kW, kH};
    // Filled while the context still counts in pixels from the top left. After the mapping below,
    // the same rectangle would cover another part of the bitmap.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The mode comes first, since the extents have no effect in the default mode. The negative
    // extent turns y upwards and the origin moves to the centre: logical (0, 0) is pixel (200,
    // 150), and (-200, 150) is pixel (0, 0).
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, kW / 2, kH / 2, nullptr);
  }
  ~Frame() {
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The window is given in the logical units set up above, -200 to 200 by -150 to 150. Red is the
  // outline colour, blue the title colour, and green stands for the second colour, so Count can
  // tell them apart.
  HRESULT Draw(CXChartCatalogue& layer) {
    return layer.Draw(dc, &viewObject, -kW / 2, -kH / 2, kW / 2, kH / 2, RGB(255, 0, 0), RGB(0, 255, 0),
                      RGB(0, 0, 255));
  }
  // Pixels of a colour, in device coordinates.
  int Count(COLORREF c) {
    // Returns the context to plain pixels so that GetPixel walks the bitmap from its top left
    // corner. The mapping is not restored, so drawing has to come before counting, and a further
    // drawing needs a new Frame.
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += (GetPixel(dc, x, y) & 0xFFFFFF) == c;
    return n;
  }
  com::ComPtr<zeza::GeoProjection> projection;
  ViewObject viewObject{nullptr};
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(CXChartCatalogue, DrawsTheTickedBandsInTheColoursGiven) {
  Layer l;
  ASSERT_EQ(l.layer.Load(l.db, 1 << 5, -1), S_OK);  // the approach set only
  Frame f(-0.35, 50.3, 1000000);
  EXPECT_EQ(f.Draw(l.layer), S_OK);
  EXPECT_GT(f.Count(RGB(255, 0, 0)), 20);
  EXPECT_EQ(f.Count(RGB(0, 255, 0)), 0);  // the second colour draws nothing
  // No band ticked: nothing drawn.
  ASSERT_EQ(l.layer.Load(l.db, 0, -1), S_OK);
  Frame g(-0.35, 50.3, 1000000);
  EXPECT_EQ(g.Draw(l.layer), S_OK);
  EXPECT_EQ(g.Count(RGB(255, 0, 0)), 0);
  EXPECT_EQ(l.layer.Draw(g.dc, nullptr, 0, 0, 10, 10, 0, 0, 0), E_FAIL);
}

TEST(CXChartCatalogue, TitlesOnlyOnWideOutlines) {
  Layer l;
  ASSERT_EQ(l.layer.LoadByNames(l.db, u"GB500002;"), S_OK);
  // At 1:1,000,000 the set (0.3 degrees wide) is some 80 pixels wide.
  Frame wide(-0.35, 50.3, 1000000);
  // At 50.3 north, 0.3 degrees of longitude is about 21 km, which is 21 mm at this scale; at 3.78
  // pixels per millimetre that makes about 80 pixels.
  wide.Draw(l.layer);
  EXPECT_GT(wide.Count(RGB(0, 0, 255)), 10);
  // At 1:20,000,000 it is a few pixels wide: outline, no title.
  Frame narrow(-0.35, 50.3, 20000000);
  narrow.Draw(l.layer);
  EXPECT_GT(narrow.Count(RGB(255, 0, 0)), 0);
  EXPECT_EQ(narrow.Count(RGB(0, 0, 255)), 0);
  // Names switched off.
  l.layer.SetShowNames(0);
  Frame off(-0.35, 50.3, 1000000);
  off.Draw(l.layer);
  EXPECT_EQ(off.Count(RGB(0, 0, 255)), 0);
  EXPECT_GT(off.Count(RGB(255, 0, 0)), 20);
}

TEST(CXChartCatalogue, DrawsADatasetAcrossTheMeridian) {
  Layer l;
  ASSERT_EQ(l.layer.LoadByNames(l.db, u"NZ300004;"), S_OK);
  // The centres lie on either side of the meridian and on it. The set is about 325 pixels wide
  // here, so it fits the 400-pixel frame when centred on 180; from 179.5 its far side, some 240
  // pixels from the centre, is cut off, and the rest must still be drawn.
  for (double lon : {179.5, -179.5, 180.0}) {
    Frame f(lon, -39.5, 2000000);
    EXPECT_EQ(f.Draw(l.layer), S_OK);
    EXPECT_GT(f.Count(RGB(255, 0, 0)), 20) << lon;
  }
}

}  // namespace
}  // namespace kovren::catalogue
