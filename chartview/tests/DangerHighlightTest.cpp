// The danger highlights of a chart view on a synthetic cell with dangers at
// known places: the zone marks (points, lines clipped to the zone, area
// outlines, soundings, the dot-filled zone of a too-many check), the zone
// measure, the redraw through the presentation, the highlighted object,
// the scale indicator, the alert look-ups and the legend rows. Frames are
// drawn into DIB sections and written as PNG files into the test's
// temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "chartview/HighlightedObject.h"
#include "chartview/LegendData.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/ZoneGeometry.h"
#include "chartview/ZoneHighlight.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ObjectEntry.h"
#include "testsupport/ChildProcess.h"

namespace kovren {
namespace {

using kovren::testing::WaitUntil;
using namespace std::chrono_literals;

GeoPoint HighlightDeg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// A 10 m fairway (10.03 to 10.07 E) with a rock, a wreck, soundings of 4.2
// and 15 m, a bridge across it that runs on to the west, a restricted area
// reaching out of the fairway, and a shoal depth area west of it.
constexpr const char* kHighlightCell =
    "cell XX5HILI1 scale=22000\n"
    "M_COVR area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 CATCOV=1 id=1\n"
    "DEPARE area 10.010,59.00 10.030,59.00 10.030,59.10 10.010,59.10 DRVAL1=2 DRVAL2=10 id=21\n"
    "DEPARE area 10.030,59.00 10.070,59.00 10.070,59.10 10.030,59.10 DRVAL1=10 DRVAL2=20 id=20\n"
    "UWTROC point 10.050,59.040 VALSOU=3 WATLEV=3 id=30\n"
    "WRECKS point 10.060,59.055 VALSOU=12.34 CATWRK=2 WATLEV=3 id=31\n"
    "SOUNDG soundings 10.045,59.050,4.2 10.055,59.050,15 id=32\n"
    "BRIDGE line 10.000,59.060 10.070,59.060 VERCLR=8 id=40\n"
    "RESARE area 10.040,59.030 10.090,59.030 10.090,59.045 10.040,59.045 CATREA=27 id=50\n";

uint32_t HighlightFidn(const ObjectKey& key) {
  uint32_t fidn;
  std::memcpy(&fidn, key.bytes.data() + 2, 4);
  return fidn;
}

constexpr int kW = 800, kH = 600;

// A DIB of the frame size in chart coordinates (origin at the centre, y
// up), drawn through its own projection of the view's state.
class Frame {
 public:
  Frame(MapView& view, GeoPoint centre, uint32_t scale) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kW;
    bi.bmiHeader.biHeight = -kH;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    projection_ = zeza::GeoProjection::Create();
    zeza::TGeoProjectionInit init;
    init.scale = scale;
    init.centre = centre;
    init.pixelsPerMetreX = init.pixelsPerMetreY = view.pixelsPerMetreX;
    projection_->SetInit(&init);
    Clear();
    view.PrepareDC(dc_, (kW + 1) / 2, kH / 2);
    canvas.dc = dc_;
    canvas.rect = CentreRect(RECT{0, 0, kW, kH});
    canvas.projection = projection_.get();
  }
  ~Frame() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Clear() {
    for (int i = 0; i < kW * kH; ++i) Pixels()[i] = 0xFFFFFF;
  }
  uint32_t* Pixels() { return static_cast<uint32_t*>(bits_); }
  uint32_t At(POINT p) const { return static_cast<const uint32_t*>(bits_)[p.y * kW + p.x] & 0xFFFFFF; }
  std::vector<uint32_t> Copy() const {
    auto* p = static_cast<const uint32_t*>(bits_);
    return std::vector<uint32_t>(p, p + kW * kH);
  }
  // Window pixel of a position.
  POINT Pixel(GeoPoint g) {
    POINT p;
    projection_->GeoToMap(1, &g, &p);
    LPtoDP(dc_, &p, 1);
    return p;
  }
  // Pixels that differ from `before` within r pixels of p.
  int ChangedNear(const std::vector<uint32_t>& before, POINT p, int r) const {
    int n = 0;
    for (int y = std::max(0, int(p.y) - r); y <= std::min(kH - 1, int(p.y) + r); ++y)
      for (int x = std::max(0, int(p.x) - r); x <= std::min(kW - 1, int(p.x) + r); ++x)
        if ((before[y * kW + x] & 0xFFFFFF) != At(POINT{x, y})) ++n;
    return n;
  }
  void SavePng(const std::string& name) {
    vcl::TBitmap bmp;
    bmp.PixelFormat = vcl::pf32bit;
    bmp.SetSize(kW, kH);
    for (int y = 0; y < kH; ++y)
      std::memcpy(bmp.ScanLine[y], static_cast<const uint32_t*>(bits_) + y * kW, kW * 4);
    vcl::TPngImage png;
    png.Assign(&bmp);
    png.SaveToFile(::testing::TempDir() + name);
  }
  HDC dc() const { return dc_; }

  zeza::GeoCanvas canvas;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
  com::ComPtr<zeza::IGeoProjection> projection_;
};

class DangerHighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(kW, kH);
    ASSERT_EQ(view_.Init(form_->Handle, 31, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = kCentre;
    values.scale = kScale;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    db_ = manager_.databases().front().database;
    view_.SetDisplayParam(1, com::Variant::Of<VT_R4>(10.0f));
    ReadKeys();
  }
  void TearDown() override {
    {
      util::AutoLockCritSection lock(GlobalDangerListLock());
      GlobalZoneDangerObjects().zone.clear();
      ZoneDangerObjects::Clear(GlobalZoneDangerObjects());
      GlobalZoneDangerObjects().tooMany = 0;
    }
    manager_.RemoveView(31);
    manager_.UnInit();
  }
  void ReadKeys() {
    com::ComPtr<zeza::IGeoDataSetIterator> sets;
    ASSERT_EQ(db_->GetDataSetIterator(sets.ReleaseAndGetAddressOf()), S_OK);
    com::ComPtr<zeza::IGeoDataSet> set;
    while (sets->Next(1, set.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      std::u16string name;
      set->GetName(&name);
      if (name != u"XX5HILI1") continue;
      com::ComPtr<zeza::IGeoObjectIterator> objects;
      ASSERT_EQ(set->GetObjectIterator(objects.ReleaseAndGetAddressOf()), S_OK);
      ObjectKey key;
      while (objects->NextKeys(1, &key, nullptr) == S_OK) keys_[HighlightFidn(key)] = key;
    }
    ASSERT_EQ(keys_.count(30), 1u);
  }
  // A zone (a rectangle west, south, east, north) holding the objects.
  com::ComPtr<ZoneDangerObjects> Zone(double w, double s, double e, double n, std::vector<uint32_t> hazards,
                                      std::vector<uint32_t> contours = {}) {
    auto zone = com::MakeCom<ZoneDangerObjects>();
    for (GeoPoint p : {HighlightDeg(w, s), HighlightDeg(e, s), HighlightDeg(e, n), HighlightDeg(w, n), HighlightDeg(w, s)}) zone->zone.add(p);
    zone->zone.calcCover(&zone->cover);
    for (uint32_t id : hazards) zone->hazardEntries.push_back({db_, keys_.at(id)});
    for (uint32_t id : contours) zone->contourEntries.push_back({db_, keys_.at(id)});
    zone->safetyContour = 10;
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    db_->GetDataSetIterator(it.ReleaseAndGetAddressOf());
    zone->iterators[db_.get()] = it;
    return zone;
  }

  const GeoPoint kCentre = HighlightDeg(10.05, 59.05);
  static constexpr uint32_t kScale = 25000;
  // Half the side of the hazard and highlight marker boxes (11.74 mm).
  int MarkerHalf() const { return static_cast<int>(view_.pixelsPerMetreX * 0.001 * 11.74) / 2; }
  test::ChartFolder folder_{false, kHighlightCell};
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  com::ComPtr<zeza::IGeoDatabase> db_;
  std::map<uint32_t, ObjectKey> keys_;
};

// --- the zone marks -----------------------------------------------------------------

// Points get a marker box, the bridge is drawn only inside the zone, the
// restricted area is outlined only where it lies in the zone, and the
// 4.2 m sounding is marked while the 15 m one (deeper than the zone's 10 m)
// is not.
TEST_F(DangerHighlightTest, HazardMarksLieInsideTheZone) {
  auto zone = Zone(10.035, 59.035, 10.065, 59.065, {30, 31, 40, 50, 32});
  zone->soundings[keys_.at(32)] = {0, 1};
  Frame f(view_, kCentre, kScale);
  const auto before = f.Copy();
  view_.DrawZoneObjects(zone.get(), false, f.dc(), &f.canvas.rect, &f.canvas, 0xFFFFFFFFu);
  f.SavePng("highlight-hazards.png");
  // Markers are hollow boxes: a point is looked for on its box's edge.
  const int box = MarkerHalf();
  struct Case {
    const char* what;
    GeoPoint at;
    int dx;
    bool marked;
  } cases[] = {
      {"rock", HighlightDeg(10.050, 59.040), box, true},
      {"wreck", HighlightDeg(10.060, 59.055), box, true},
      {"bridge inside", HighlightDeg(10.045, 59.060), 0, true},
      {"bridge west of the zone", HighlightDeg(10.020, 59.060), 0, false},
      {"restricted area edge inside", HighlightDeg(10.050, 59.045), 0, true},
      {"restricted area edge outside", HighlightDeg(10.080, 59.045), 0, false},
      {"sounding 4.2", HighlightDeg(10.045, 59.050), -box, true},
      {"sounding 15", HighlightDeg(10.055, 59.050), box, false},
      {"open water", HighlightDeg(10.040, 59.050), 0, false},
  };
  for (const Case& c : cases) {
    POINT p = f.Pixel(c.at);
    p.x += c.dx;
    EXPECT_EQ(f.ChangedNear(before, p, 3) > 0, c.marked) << c.what;
  }
}

// In the day palette hazard markers get a wide outer frame; in another
// palette (night) only the inner pen is drawn.
TEST_F(DangerHighlightTest, NightPaletteDrawsNoOuterPen) {
  auto zone = Zone(10.035, 59.035, 10.065, 59.065, {30});
  auto changed = [&](int palette) {
    EXPECT_EQ(manager_.LoadPalette(palette), S_OK);
    Frame f(view_, kCentre, kScale);
    const auto before = f.Copy();
    view_.DrawZoneObjects(zone.get(), false, f.dc(), nullptr, &f.canvas, 0xFFFFFFFFu);
    const POINT rock = f.Pixel(HighlightDeg(10.050, 59.040));
    return f.ChangedNear(before, POINT{rock.x + MarkerHalf(), rock.y}, 6);
  };
  const int day = changed(0), night = changed(4);
  EXPECT_GT(night, 0);
  EXPECT_GT(day, night + 13) << "the outer frame is about twice as wide as the pen";
}

// The representative point of an area is its first ring's first vertex.
TEST_F(DangerHighlightTest, RepresentativePointOfAnAreaIsItsFirstVertex) {
  Frame f(view_, kCentre, kScale);
  com::ComPtr<zeza::IGeoObject> area, rock;
  ASSERT_EQ(db_->GetObject(keys_.at(50), area.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(db_->GetObject(keys_.at(30), rock.ReleaseAndGetAddressOf()), S_OK);
  POINT p;
  ASSERT_TRUE(view_.GetRepresentativePoint(&f.canvas, area.get(), &p));
  LPtoDP(f.dc(), &p, 1);
  // The first vertex as the geometry block stores the ring (the cell's
  // reader may start the ring at another corner than the description).
  std::vector<std::vector<std::vector<GeoPoint>>> rings;
  ASSERT_TRUE(GetObjectAreaRings(area.get(), &rings));
  const POINT first = f.Pixel(rings.at(0).at(0).at(0));
  EXPECT_NEAR(p.x, first.x, 1);
  EXPECT_NEAR(p.y, first.y, 1);
  EXPECT_FALSE(view_.GetRepresentativePoint(&f.canvas, rock.get(), &p)) << "points have none";
  EXPECT_EQ(p.x, -1);
}

// The contour list is drawn only with category bit 17; depth areas get
// their part inside the zone outlined and dotted; the hazard list is not
// drawn with bit 17 alone, nor with no category.
TEST_F(DangerHighlightTest, ContourListNeedsBit17AndHazardsAnyOther) {
  auto zone = Zone(10.020, 59.045, 10.040, 59.055, {30}, {21});
  Frame f(view_, kCentre, kScale);
  auto before = f.Copy();
  view_.DrawZoneObjects(zone.get(), true, f.dc(), nullptr, &f.canvas, 1u << 16);
  EXPECT_EQ(f.Copy(), before) << "no bit 17: no contour marks";
  view_.DrawZoneObjects(zone.get(), false, f.dc(), nullptr, &f.canvas, 1u << 17);
  EXPECT_EQ(f.Copy(), before) << "bit 17 alone: no hazard marks";
  view_.DrawZoneObjects(zone.get(), true, f.dc(), nullptr, &f.canvas, 1u << 17);
  f.SavePng("highlight-contours.png");
  // The shoal's east edge (10.03 E) inside the zone is outlined; the
  // shoal north of the zone is left alone.
  EXPECT_GT(f.ChangedNear(before, f.Pixel(HighlightDeg(10.030, 59.050)), 2), 0);
  EXPECT_EQ(f.ChangedNear(before, f.Pixel(HighlightDeg(10.030, 59.070)), 3), 0);
  // The dot pattern: some pixels inside the shoal's part changed, not all.
  const POINT inside = f.Pixel(HighlightDeg(10.025, 59.050));
  const int changed = f.ChangedNear(before, inside, 4);
  EXPECT_GT(changed, 0);
  EXPECT_LT(changed, 81);
}

// A zone of a check that found too many objects is dot-filled in colour 4;
// a zone of fewer than 3 vertices, or 5 pixels wide, is not.
TEST_F(DangerHighlightTest, TooManyZoneIsDotFilledAndSmallZonesAreNot) {
  Frame f(view_, kCentre, kScale);
  auto before = f.Copy();
  auto zone = Zone(10.040, 59.040, 10.060, 59.060, {});
  zone->tooMany = 1;
  view_.FillZonePattern(zone.get(), f.dc(), &f.canvas);
  f.SavePng("highlight-too-many.png");
  const POINT c = f.Pixel(HighlightDeg(10.05, 59.05));
  const int changed = f.ChangedNear(before, c, 8);
  EXPECT_GT(changed, 30);
  EXPECT_LT(changed, 17 * 17 / 2) << "a dot pattern, not a solid fill";
  f.Clear();
  before = f.Copy();
  auto two = com::MakeCom<ZoneDangerObjects>();
  two->zone.add(HighlightDeg(10.04, 59.04));
  two->zone.add(HighlightDeg(10.06, 59.06));
  two->zone.calcCover(&two->cover);
  view_.FillZonePattern(two.get(), f.dc(), &f.canvas);
  // 5 pixels wide at this scale: about 0.0004 degrees of longitude.
  const double fivePixels = 5.0 / (f.Pixel(HighlightDeg(10.06, 59.05)).x - f.Pixel(HighlightDeg(10.04, 59.05)).x) * 0.02;
  auto thin = Zone(10.05, 59.04, 10.05 + fivePixels * 0.99, 59.06, {30});
  thin->laneHalfWidth = 0.5;
  view_.FillZonePattern(thin.get(), f.dc(), &f.canvas);
  view_.DrawZoneObjects(thin.get(), false, f.dc(), nullptr, &f.canvas, 0xFFFFFFFFu);
  EXPECT_EQ(f.Copy(), before);
  EXPECT_EQ(view_.GetZoneScreenSize(thin.get(), f.dc(), &f.canvas), 0);
  EXPECT_EQ(view_.GetZoneScreenSize(two.get(), f.dc(), &f.canvas), 0);
}

// The measure is the lane width in pixels (rounded up); a frame draws the
// highlights of its route zones once one measures more than 20 pixels.
TEST_F(DangerHighlightTest, ZoneMeasureDecidesWhetherAFrameHighlights) {
  Frame f(view_, kCentre, kScale);
  auto zone = Zone(10.040, 59.040, 10.060, 59.060, {30});
  const POINT a = f.Pixel(HighlightDeg(10.04, 59.04));
  const POINT b = f.Pixel(DirPosComputation(HighlightDeg(10.04, 59.04), 0.0, 0.1));
  const double perTenth = std::hypot(double(b.x - a.x), double(b.y - a.y));  // pixels per 0.1 NM
  zone->laneHalfWidth = 0;
  EXPECT_EQ(view_.GetZoneScreenSize(zone.get(), f.dc(), &f.canvas), 0) << "no lane width";
  // The smallest half-width that measures 21 pixels, and one just below.
  double w = 19.0 / perTenth * 0.1 / 2;
  int measured = 0;
  for (int i = 0; i < 20000 && measured < 21; ++i) {
    w += 0.00001;
    zone->laneHalfWidth = w;
    measured = view_.GetZoneScreenSize(zone.get(), f.dc(), &f.canvas);
  }
  ASSERT_EQ(measured, 21);
  view_.SetRouteHighlight(1, 0, 1, zone);
  view_.SetHighlightMode(-1, -1);
  MapView::FrameHighlights h;
  view_.PrepareFrameHighlights(&h, kScale);
  ASSERT_EQ(h.copies.size(), 1u);
  view_.MeasureAndRedrawZones(&h, &f.canvas, nullptr);
  EXPECT_TRUE(h.draw) << "21 pixels highlight";
  zone->laneHalfWidth = w - 0.00001;
  EXPECT_EQ(view_.GetZoneScreenSize(zone.get(), f.dc(), &f.canvas), 20);
  h.draw = false;
  view_.MeasureAndRedrawZones(&h, &f.canvas, nullptr);
  EXPECT_FALSE(h.draw) << "20 do not";
  // Above the highlight scale limit, or with the mode 0, nothing is copied.
  view_.PrepareFrameHighlights(&h, view_.highlightScaleLimit + 1);
  EXPECT_TRUE(h.copies.empty());
  view_.SetHighlightMode(-1, 0);
  view_.PrepareFrameHighlights(&h, kScale);
  EXPECT_TRUE(h.copies.empty());
}

// Redrawing through the presentation draws each object once per frame
// (an object in two zones too), and puts the presentation's queue mode
// back to 0.
TEST_F(DangerHighlightTest, RedrawThroughThePresentationOncePerObject) {
  com::ComPtr<com::IUnknown> unknown;
  ASSERT_EQ(view_.GetInterface(MVI_SYMBOLOGY, unknown.ReleaseAndGetAddressOf()), S_OK);
  com::ComPtr<zeza::IGeoSymbology> symbology;
  ASSERT_EQ(unknown->QueryInterface(zeza::IGeoSymbology::iid, reinterpret_cast<void**>(symbology.ReleaseAndGetAddressOf())), S_OK);
  Frame f(view_, kCentre, kScale);
  com::ComPtr<com::IUnknown> p;
  ASSERT_EQ(view_.GetInterface(MVI_PRESENTATION, p.ReleaseAndGetAddressOf()), S_OK);
  com::ComPtr<zeza::IGeoPresentation> presentation;
  ASSERT_EQ(p->QueryInterface(zeza::IGeoPresentation::iid, reinterpret_cast<void**>(presentation.ReleaseAndGetAddressOf())), S_OK);
  com::ComPtr<zeza::IGeoDraw> draw;
  ASSERT_EQ(presentation->GetDrawObject(draw.ReleaseAndGetAddressOf()), S_OK);
  f.canvas.draw = draw.get();
  auto first = Zone(10.040, 59.035, 10.060, 59.065, {30, 31});
  auto second = Zone(10.045, 59.035, 10.065, 59.060, {30});
  view_.DrawnObjects.clear();
  CMDispParams params;
  const auto before = f.Copy();
  view_.RedrawZoneObjects(first.get(), symbology.get(), &f.canvas, params, nullptr, 0xFFFFFFFFu, true, 1);
  view_.RedrawZoneObjects(second.get(), symbology.get(), &f.canvas, params, nullptr, 0xFFFFFFFFu, true, 1);
  ASSERT_EQ(view_.DrawnObjects.size(), 2u);
  EXPECT_EQ(view_.DrawnObjects[0], keys_.at(30));
  EXPECT_EQ(view_.DrawnObjects[1], keys_.at(31));
  EXPECT_GT(f.ChangedNear(before, f.Pixel(HighlightDeg(10.050, 59.040)), 8), 0) << "the rock in its symbology";
  com::ComPtr<zeza::IGeoProperties> props;
  ASSERT_EQ(symbology->QueryInterface(zeza::IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())), S_OK);
  com::Variant mode;
  ASSERT_EQ(props->GetProperty(5, &mode), S_OK);
  EXPECT_EQ(mode.As<VT_I4>().value_or(-1), 0);
  // Not remembered: drawn again by the window copy.
  view_.RedrawZoneObjects(first.get(), symbology.get(), &f.canvas, params, nullptr, 0xFFFFFFFFu, false, 1);
  EXPECT_EQ(view_.DrawnObjects.size(), 2u);
  // A zone east of the cell's coverage: the rock's dataset does not meet
  // it, so the rock (listed, whatever its place) is not redrawn.
  view_.DrawnObjects.clear();
  auto outside = Zone(10.103, 59.035, 10.110, 59.065, {30});
  view_.RedrawZoneObjects(outside.get(), symbology.get(), &f.canvas, params, nullptr, 0xFFFFFFFFu, true, 1);
  EXPECT_TRUE(view_.DrawnObjects.empty());
  // A zone 5 pixels wide redraws nothing and leaves queue mode alone.
  const double fivePixels = 5.0 / (f.Pixel(HighlightDeg(10.06, 59.05)).x - f.Pixel(HighlightDeg(10.04, 59.05)).x) * 0.02;
  auto thin = Zone(10.05, 59.035, 10.05 + fivePixels * 0.99, 59.065, {30});
  props->SetProperty(5, com::Variant::Of<VT_I4>(1));
  view_.RedrawZoneObjects(thin.get(), symbology.get(), &f.canvas, params, nullptr, 0xFFFFFFFFu, true, 1);
  EXPECT_TRUE(view_.DrawnObjects.empty());
  ASSERT_EQ(props->GetProperty(5, &mode), S_OK);
  EXPECT_EQ(mode.As<VT_I4>().value_or(-1), 1) << "not set back to 0: never touched";
  props->SetProperty(5, com::Variant::Of<VT_I4>(0));
}

// With the radar overlay on, the alarm highlight leaves both switches
// off; a change of the presentation switch redraws, the window switch
// does not.
TEST_F(DangerHighlightTest, AlarmHighlightSwitches) {
  const uint64_t redraws = view_.RedrawCount();
  view_.SetAlarmHighlight(true, true);
  EXPECT_TRUE(view_.presentationHighlight());
  EXPECT_TRUE(view_.windowPresentationHighlight());
  EXPECT_EQ(view_.RedrawCount(), redraws + 1);
  view_.SetAlarmHighlight(true, false);
  EXPECT_FALSE(view_.windowPresentationHighlight());
  EXPECT_EQ(view_.RedrawCount(), redraws + 1) << "no change of the presentation switch";
  MapView overview;
  ASSERT_EQ(overview.Init(form_->Handle, 28, nullptr), 1);
  EXPECT_TRUE(overview.windowPresentationHighlight()) << "the overview starts with it";
  EXPECT_FALSE(overview.presentationHighlight());
  overview.UnInit();
  view_.SetRadarOverlay(1);
  view_.SetAlarmHighlight(true, true);
  EXPECT_FALSE(view_.presentationHighlight());
  EXPECT_FALSE(view_.windowPresentationHighlight());
}

// --- the window copy --------------------------------------------------------------------

// The copy of the front scene to the window marks the global alarm zone's
// objects while the own ship is set and the window categories are not 0.
TEST_F(DangerHighlightTest, WindowCopyMarksTheAlarmZone) {
  ASSERT_TRUE(view_.StartBackgroundDraw() || view_.BackgroundDrawRunning());
  view_.SignalStart();
  view_.Refresh();
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0 && !view_.Drawing(); }, 120s, 2ms));
  ASSERT_GT(view_.FramesPresented(), 0u);
  auto zone = Zone(10.035, 59.035, 10.065, 59.065, {30});
  {
    util::AutoLockCritSection lock(GlobalDangerListLock());
    ZoneDangerObjects::AddResult(*zone, GlobalZoneDangerObjects());
  }
  view_.SetHighlightMode(-1, -1);
  auto paint = [&](Frame& f) {
    SaveDC(f.dc());
    SetMapMode(f.dc(), MM_TEXT);
    SetViewportOrgEx(f.dc(), 0, 0, nullptr);
    EXPECT_EQ(view_.Paint(f.dc()), 0);
    RestoreDC(f.dc(), -1);
  };
  Frame plain(view_, kCentre, kScale), marked(view_, kCentre, kScale);
  paint(plain);
  EXPECT_FALSE(view_.highlightDrawn()) << "no own ship: no marks";
  const uint64_t presented = view_.FramesPresented();
  view_.SetOwnShip(HighlightDeg(10.05, 59.02), 0, 5, false, 0);
  view_.Refresh();
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > presented && !view_.Drawing(); }, 120s, 2ms));
  paint(marked);
  marked.SavePng("highlight-window.png");
  EXPECT_TRUE(view_.highlightDrawn());
  const POINT rock = marked.Pixel(HighlightDeg(10.050, 59.040));
  EXPECT_GT(marked.ChangedNear(plain.Copy(), POINT{rock.x + MarkerHalf(), rock.y}, 3), 0);
  view_.StopBackgroundDraw();
}

// The drawing thread marks a route zone in the frame while the danger
// highlight mode is on, and leaves it out with mode 0.
TEST_F(DangerHighlightTest, FramesOfTheDrawingThreadMarkTheRouteZones) {
  ASSERT_TRUE(view_.StartBackgroundDraw() || view_.BackgroundDrawRunning());
  view_.SignalStart();
  auto zone = Zone(10.035, 59.035, 10.065, 59.065, {30});
  zone->laneHalfWidth = 0.5;
  view_.SetRouteHighlight(1, 0, 1, zone);
  auto frame = [&](int32_t mode, Frame& f) {
    view_.SetHighlightMode(-1, mode);
    // A frame begun before the change is let finish first: only a frame
    // begun after it shows the new mode.
    ASSERT_TRUE(WaitUntil([&] { return !view_.Drawing(); }, 120s, 2ms));
    const uint64_t presented = view_.FramesPresented();
    view_.Refresh();
    ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > presented && !view_.Drawing(); }, 120s, 2ms));
    ASSERT_GT(view_.FramesPresented(), presented);
    SaveDC(f.dc());
    SetMapMode(f.dc(), MM_TEXT);
    SetViewportOrgEx(f.dc(), 0, 0, nullptr);
    ASSERT_TRUE(view_.CopyFrontScene(f.dc(), 0, 0));
    RestoreDC(f.dc(), -1);
  };
  Frame plain(view_, kCentre, kScale), marked(view_, kCentre, kScale);
  frame(0, plain);
  frame(-1, marked);
  marked.SavePng("highlight-frame.png");
  const POINT rock = marked.Pixel(HighlightDeg(10.050, 59.040));
  EXPECT_GT(marked.ChangedNear(plain.Copy(), POINT{rock.x + MarkerHalf(), rock.y}, 3), 0);
  EXPECT_EQ(marked.ChangedNear(plain.Copy(), marked.Pixel(HighlightDeg(10.040, 59.050)), 3), 0);
  view_.StopBackgroundDraw();
}

// --- the highlighted object -----------------------------------------------------------

// A point object gets a marker box and the icon 16 pixels left of and 32
// above it; a sounding object with an index list marks only the listed
// soundings not deeper than the depth limit (parameter 1, 10 m here).
TEST_F(DangerHighlightTest, HighlightedObjectMarkerAndIcon) {
  Frame f(view_, kCentre, kScale);
  auto before = f.Copy();
  uint32_t iconBits[32 * 32];
  for (uint32_t& p : iconBits) p = 0xFF0000FFu;  // opaque blue
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = CreateBitmap(32, 32, 1, 32, iconBits);
  uint8_t mask[32 * 4] = {};
  info.hbmMask = CreateBitmap(32, 32, 1, 1, mask);
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  view_.highlightIcon = icon;
  view_.SetHighlightedGeometry(keys_.at(30), false, nullptr);
  view_.DrawHighlightedObject(f.dc(), nullptr, &f.canvas);
  f.SavePng("highlight-object.png");
  const POINT rock = f.Pixel(HighlightDeg(10.050, 59.040));
  EXPECT_GT(f.ChangedNear(before, POINT{rock.x - MarkerHalf(), rock.y}, 3), 0) << "the marker";
  EXPECT_EQ(f.At(POINT{rock.x - 16 + 8, rock.y - 32 + 8}), 0x0000FFu) << "the icon's top left at (-16, -32)";
  EXPECT_NE(f.At(POINT{rock.x + 16 + 2, rock.y - 32 + 8}), 0x0000FFu);
  view_.highlightIcon = nullptr;
  DestroyIcon(icon);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  f.Clear();
  before = f.Copy();
  const std::vector<uint32_t> listed{0, 1};
  view_.SetHighlightedGeometry(keys_.at(32), false, &listed);
  view_.DrawHighlightedObject(f.dc(), nullptr, &f.canvas);
  POINT shallow = f.Pixel(HighlightDeg(10.045, 59.050)), deep = f.Pixel(HighlightDeg(10.055, 59.050));
  EXPECT_GT(f.ChangedNear(before, POINT{shallow.x - MarkerHalf(), shallow.y}, 3), 0) << "4.2 m";
  EXPECT_EQ(f.ChangedNear(before, POINT{deep.x + MarkerHalf(), deep.y}, 3), 0) << "15 m is deeper than 10 m";
}

// Drawing limited to a dataset's coverage: east of the cell's coverage
// (10.10 E) nothing changes.
TEST_F(DangerHighlightTest, ClipToTheDatasetCoverage) {
  Frame f(view_, HighlightDeg(10.10, 59.05), kScale);
  const auto before = f.Copy();
  com::ComPtr<zeza::IGeoObject> rock;
  ASSERT_EQ(db_->GetObject(keys_.at(30), rock.ReleaseAndGetAddressOf()), S_OK);
  com::ComPtr<zeza::IGeoDataSet> dataSet;
  ASSERT_EQ(rock->GetDataSet(dataSet.ReleaseAndGetAddressOf()), S_OK);
  SaveDC(f.dc());
  view_.ClipToDatasetCoverage(f.dc(), nullptr, dataSet.get(), &f.canvas);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all = f.canvas.rect;
  FillRect(f.dc(), &all, red);
  DeleteObject(red);
  RestoreDC(f.dc(), -1);
  const POINT west = f.Pixel(HighlightDeg(10.09, 59.05)), east = f.Pixel(HighlightDeg(10.11, 59.05));
  EXPECT_EQ(f.At(west), 0xFF0000u);
  EXPECT_EQ(f.At(east), before[east.y * kW + east.x] & 0xFFFFFF);
}

TEST_F(DangerHighlightTest, SoundingReaderRefusesOtherObjects) {
  com::ComPtr<zeza::IGeoObject> rock, soundings;
  ASSERT_EQ(db_->GetObject(keys_.at(30), rock.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(db_->GetObject(keys_.at(32), soundings.ReleaseAndGetAddressOf()), S_OK);
  try {
    C3DObjectHelper h(nullptr);
    ADD_FAILURE();
  } catch (const C3DObjectHelperError& e) {
    EXPECT_EQ(e.hr, E_POINTER);
  }
  try {
    C3DObjectHelper h(rock.get());
    ADD_FAILURE();
  } catch (const C3DObjectHelperError& e) {
    EXPECT_EQ(e.hr, E_INVALIDARG);
  }
  C3DObjectHelper h(soundings.get());
  ASSERT_EQ(h.count(), 2u);
  double depth = 0;
  EXPECT_EQ(h.GetDepth(0, &depth), S_OK);
  EXPECT_NEAR(depth, 4.2, 1e-6);
  EXPECT_EQ(h.GetDepth(2, &depth), E_INVALIDARG);
  POINT p;
  EXPECT_EQ(h.GetScreenPoint(&p, 0, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(h.GetScreenPoint(&p, 5, nullptr, nullptr), E_INVALIDARG);
}

// --- scale indicator and variation ------------------------------------------------------

TEST_F(DangerHighlightTest, ScaleIndicatorSegmentsAndVariation) {
  Frame f(view_, kCentre, kScale);
  SaveDC(f.dc());
  SetMapMode(f.dc(), MM_TEXT);
  SetViewportOrgEx(f.dc(), 0, 0, nullptr);
  const COLORREF colours[5] = {RGB(255, 255, 0), RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), 0};
  const RECT area{0, 0, kW, kH};
  struct Case {
    double scale;
    int segments;
    COLORREF background, stripe;
  } cases[] = {{80000, 10, colours[0], colours[2]}, {80001, 5, colours[3], colours[1]}};
  for (const Case& c : cases) {
    f.Clear();
    view_.SetScale(c.scale, 0);
    const int t = view_.DrawScaleIndicator(f.dc(), area, colours, 1.0, 0, 0);
    ASSERT_GT(t, 20) << c.scale;
    f.SavePng(c.segments == 10 ? "scale-indicator-mile.png" : "scale-indicator-ten-miles.png");
    // The lowest segment is striped and one segment high; the background
    // follows above it.
    const int x = static_cast<int>(view_.pixelsPerMetreX * 0.001 * 2.4) + 1;
    const int bottom = kH - static_cast<int>(view_.pixelsPerMetreX * 0.001 * 3) - 1;
    auto dib = [](COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    int run = 0;
    while (bottom - run >= 0 && f.At(POINT{x, bottom - run}) == dib(c.stripe)) ++run;
    EXPECT_NEAR(run, t / c.segments, 1) << c.scale;
    if (bottom - run >= 0) {
      EXPECT_EQ(f.At(POINT{x, bottom - run}), dib(c.background)) << c.scale;
    }
  }
  RestoreDC(f.dc(), -1);
  // Far north the variation is 6; in the south of Norway it is small but
  // measurable at a small scale.
  view_.SetScale(25000, 0);
  GeoPoint north = HighlightDeg(10.0, 70.2);
  view_.CenterAt(&north);
  EXPECT_DOUBLE_EQ(view_.GetScaleVariation(), 6.0);
  GeoPoint equator = HighlightDeg(10.0, 5.0);  // the view spans the equator
  view_.CenterAt(&equator);
  view_.SetScale(20000000, 0);
  const double v = view_.GetScaleVariation();
  EXPECT_GT(v, 0.0);
  EXPECT_LT(v, 50.0);
}

// The "at Centre" label on a canvas's DC right after a font change: the
// canvas deleted its font while the DC held it, so the font the label
// selects back went when the label's font took its place. The label is
// drawn and the DC is left with a live font.
TEST_F(DangerHighlightTest, ScaleIndicatorLabelOnADcWhoseFontWasDeleted) {
  Frame f(view_, kCentre, kScale);
  SaveDC(f.dc());
  SetMapMode(f.dc(), MM_TEXT);
  SetViewportOrgEx(f.dc(), 0, 0, nullptr);
  LOGFONTA lf{};
  lf.lfHeight = -14;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT canvasFont = CreateFontIndirectA(&lf);
  SelectObject(f.dc(), canvasFont);
  ASSERT_TRUE(DeleteObject(canvasFont));
  const COLORREF colours[5] = {RGB(255, 255, 0), RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), 0};
  view_.SetScale(80000, 0);
  const int t = view_.DrawScaleIndicator(f.dc(), RECT{0, 0, kW, kH}, colours, 1.0, RGB(255, 0, 255), 10);
  ASSERT_GT(t, 20);
  int label = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) label += f.At(POINT{x, y}) == 0xFF00FFu;
  EXPECT_GT(label, 10) << "the label is drawn";
  EXPECT_EQ(GetObjectType(canvasFont), 0u);
  EXPECT_EQ(GetObjectType(GetCurrentObject(f.dc(), OBJ_FONT)), OBJ_FONT) << "the DC holds a live font";
  RestoreDC(f.dc(), -1);
}

// Centring on a chart: the middle of its coverage at its compilation
// scale; a database of another name does nothing.
TEST_F(DangerHighlightTest, ShowChartCentresOnTheCoverageAtItsScale) {
  ObjectKey dataSet = keys_.at(30);
  std::fill(dataSet.bytes.begin(), dataSet.bytes.begin() + 8, 0);
  GeoPoint away = HighlightDeg(10.2, 59.2);
  view_.CenterAt(&away);
  EXPECT_EQ(view_.ShowChart("World", &dataSet), 1);
  EXPECT_EQ(view_.ShowChart(test::kS57Name, nullptr), E_INVALIDARG);
  ASSERT_EQ(view_.ShowChart(test::kS57Name, &dataSet), 0);
  EXPECT_NEAR(nrm2deg(view_.centre.x), 10.05, 1e-4);
  EXPECT_NEAR(nrm2deg(view_.centre.y), 59.05, 1e-4);
  EXPECT_EQ(view_.GetScale(), 22000.0);
}

// --- alert look-ups ----------------------------------------------------------------------

TEST_F(DangerHighlightTest, AlertLookUpsFindTheObjectAgain) {
  EXPECT_TRUE(view_.CheckObjectFlags(keys_.at(50), 1u << 3, 0)) << "RESARE of category 27: bit 3";
  EXPECT_FALSE(view_.CheckObjectFlags(keys_.at(50), 1u << 16, 0));
  EXPECT_TRUE(view_.CheckObjectFlags(ObjectKey{}, 0, 0)) << "an object that is gone";
  EXPECT_FALSE(view_.CheckObjectFlags(keys_.at(30), 1u << 17, 153)) << "by class code alone";
  TDangerObject d;
  d.objectKey = keys_.at(31);
  d.databaseName = test::kS57Name;
  com::Variant v;
  ASSERT_TRUE(view_.GetDangerObjectInfo(d, &v));
  ASSERT_EQ(v.vt(), VT_ARRAY | VT_UI1);
  const com::SafeArray* a = v.array();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->size(), 20u);
  const auto expected = zeza::MakeObjectEntry(db_.get(), keys_.at(31)).ToBytes();
  EXPECT_EQ(std::memcmp(a->data(), expected.data(), 20), 0);
  d.databaseName = "World";
  EXPECT_FALSE(view_.GetDangerObjectInfo(d, &v));
}

// --- legend -------------------------------------------------------------------------------

TEST(LegendText, MagneticVariation) {
  struct Case {
    double variation;
    int32_t year;
    double change;
    const char* text;
  } cases[] = {
      {-2.5, 2015, 7, "2.50\xB0W 2015 (7'E)"},
      {0, 2015, 0, "0.00\xB0 2015 (0')"},
      {3.25, 0, -4, "3.25\xB0" "E  (4'W)"},
      {2e8, 200000000, 2e8, ""},
      {2e8, 2020, 2e8, " 2020 "},
  };
  for (const Case& c : cases) EXPECT_EQ(MagneticVariationText(c.variation, c.year, c.change), c.text);
}

TEST_F(DangerHighlightTest, LegendRowsOfTheDrawnDatasets) {
  view_.StartBackgroundDraw();
  view_.SignalStart();
  view_.Refresh();
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0 && !view_.Drawing(); }, 120s, 2ms));
  ASSERT_GT(view_.FramesPresented(), 0u);
  std::vector<TMapLegendData> rows;
  const GeoPoint at = HighlightDeg(10.05, 59.05);
  ASSERT_TRUE(CollectLegendData(&view_, &rows, &at, true, true));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].atPosition);
  EXPECT_EQ(rows[0].legendText1.empty(), false);
  EXPECT_EQ(rows[0].locationText, "") << "position only";
  EXPECT_EQ(rows[0].safetyDepth, 10.0);
  ASSERT_TRUE(CollectLegendData(&view_, &rows, nullptr, true, false));
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(rows[0].atPosition);
  EXPECT_EQ(rows[0].locationText, "at centre");
  const GeoPoint own = HighlightDeg(10.06, 59.06);
  ASSERT_TRUE(CollectLegendData(&view_, &rows, &own, true, false));
  EXPECT_EQ(rows[0].locationText, "at own ship");
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i].atPosition);
  ASSERT_TRUE(CollectLegendData(&view_, &rows, nullptr, false, false));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].safetyContour, -1.0) << "without the legend object no safety values";
  view_.StopBackgroundDraw();
}

// The NOAA cell's legend at a position in it and at the own ship: the
// cell's units, and the magnetic variation in its three parts.
TEST(LegendNoaa, RowsAtAPositionAndAtTheOwnShip) {
  test::ChartFolder folder{true};
  ASSERT_TRUE(folder.ok()) << folder.error();
  if (!folder.noaaImported()) GTEST_SKIP() << "no NOAA cell in the shared test data";
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  auto form = test::MakeViewForm(kW, kH);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 31, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = HighlightDeg(-76.42, 38.92);
  values.scale = 80000;
  values.displayCategory = 2;
  ASSERT_EQ(manager.AddView(&view, &values), 1);
  view.StartBackgroundDraw();
  view.SignalStart();
  view.Refresh();
  ASSERT_TRUE(WaitUntil([&] { return view.FramesPresented() > 0 && !view.Drawing(); }, 120s, 2ms));
  ASSERT_GT(view.FramesPresented(), 0u);
  std::vector<TMapLegendData> rows;
  const GeoPoint at = HighlightDeg(-76.43, 38.93);
  ASSERT_TRUE(CollectLegendData(&view, &rows, &at, true, true));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].legendText2, "US4MD81M.000");
  EXPECT_EQ(rows[0].chartScale > 0, true);
  const GeoPoint own = HighlightDeg(-76.41, 38.91);
  ASSERT_TRUE(CollectLegendData(&view, &rows, &own, true, false));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].locationText, "at own ship");
  EXPECT_EQ(rows[0].legendText2, "US4MD81M.000");
  // The cell's magnetic variation: 12 degrees west in 2021, no annual change.
  EXPECT_EQ(rows[0].magneticVariation, "12.00\xB0W 2021 (0')");
  EXPECT_EQ(rows[0].legendText1, "US4MD81M");
  EXPECT_EQ(rows[0].depthUnits, "metres");
  view.StopBackgroundDraw();
  manager.RemoveView(31);
  manager.UnInit();
}

}  // namespace
}  // namespace kovren
