// The zone danger record and its lookups, the drawing-event sink, the
// viewing date range, objects by key (geometry, ShowObject, chart scale),
// the GDI routines of the view drawing and the kernel helpers, over the
// "(S57)" database of synthetic cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chartview/ChartFunctions.h"
#include "chartview/ChartKernelFunctions.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/MapViewEvents.h"
#include "chartview/MapViewGdi.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/ZoneGeometry.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/DispParams.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren {
namespace {

GeoPoint ZoneDeg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

TGeoPolygone Zone(std::initializer_list<GeoPoint> pts) {
  TGeoPolygone z;
  for (const GeoPoint& p : pts) z.add(p);
  return z;
}

// A closed square zone of half-side h degrees around (lon, lat).
TGeoPolygone Square(double lon, double lat, double h) {
  return Zone({ZoneDeg(lon - h, lat - h), ZoneDeg(lon + h, lat - h), ZoneDeg(lon + h, lat + h), ZoneDeg(lon - h, lat + h),
               ZoneDeg(lon - h, lat - h)});
}

zeza::GeoEdge ZoneEdge(std::vector<GeoPoint> pts) {
  zeza::GeoEdge e;
  e.points = std::move(pts);
  return e;
}

// --- the hit point of parsed geometries -----------------------------------------

TEST(ZoneHitPointTest, WhatOfAnObjectLiesInTheZone) {
  const TGeoPolygone zone = Square(10.0, 60.0, 0.1);
  zeza::GeoGeometry point;
  point.kind = zeza::GEOKIND_POINT;
  point.point = ZoneDeg(20.0, 0.0);  // a point object needs no zone test
  zeza::GeoGeometry line;  // from the centre eastwards out of the zone
  line.kind = 2;
  line.edges.push_back(ZoneEdge({ZoneDeg(10.0, 60.0), ZoneDeg(10.3, 60.0)}));
  zeza::GeoGeometry soundings;
  soundings.kind = zeza::GEOKIND_MULTIPOINT;
  soundings.soundings = {{ZoneDeg(10.05, 60.05), 5.0},    // at the limit: a hit
                         {ZoneDeg(10.02, 59.95), 5.5},    // deeper
                         {ZoneDeg(11.0, 60.0), 1.0}};     // outside
  zeza::GeoGeometry area;  // wholly around the zone: the zone's own points
  area.kind = 3;
  area.faces.resize(1);
  area.faces[0].rings.resize(1);
  area.faces[0].rings[0].edges.push_back(
      ZoneEdge({ZoneDeg(9.0, 59.0), ZoneDeg(11.0, 59.0), ZoneDeg(11.0, 61.0), ZoneDeg(9.0, 61.0), ZoneDeg(9.0, 59.0)}));
  zeza::GeoGeometry away = soundings;
  away.soundings = {{ZoneDeg(12.0, 60.0), 1.0}};
  const struct {
    const char* name;
    const zeza::GeoGeometry* g;
    bool hit;
    double lon, lat;
  } cases[] = {
      {"point", &point, true, 20.0, 0.0},
      // the inner end and the crossing of the east edge
      {"line", &line, true, 10.05, 60.0},
      {"soundings", &soundings, true, 10.05, 60.05},
      // four distinct corners and the first again: the mean leans to it
      {"area around", &area, true, 10.0 - 0.1 / 5, 60.0 - 0.1 / 5},
      {"nothing inside", &away, false, 0, 0},
  };
  for (const auto& c : cases) {
    GeoPoint at{};
    ASSERT_EQ(ZoneHitPoint(zone, *c.g, 5.0, &at), c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_NEAR(nrm2deg(at.x), c.lon, 1e-3) << c.name;
    EXPECT_NEAR(nrm2deg(at.y), c.lat, 1e-3) << c.name;
  }
}

TEST(ZoneHitPointTest, HitsOnBothSidesOf180AverageAcrossIt) {
  const TGeoPolygone zone = Zone({ZoneDeg(179.5, -0.5), ZoneDeg(-179.5, -0.5), ZoneDeg(-179.5, 0.5), ZoneDeg(179.5, 0.5),
                                  ZoneDeg(179.5, -0.5)});
  zeza::GeoGeometry g;
  g.kind = zeza::GEOKIND_MULTIPOINT;
  g.soundings = {{ZoneDeg(179.9, 0.0), 1.0}, {ZoneDeg(-179.9, 0.0), 1.0}};
  GeoPoint at{};
  ASSERT_TRUE(ZoneHitPoint(zone, g, 5.0, &at));
  EXPECT_NEAR(std::fabs(nrm2deg(at.x)), 180.0, 1e-6);  // not 0 degrees
}

TEST(LoadGeoPolygonTest, ReplacesThePointsInOrder) {
  TGeoPolygone target = Zone({ZoneDeg(1, 1)});
  const TGeoPolygone source = Zone({ZoneDeg(2, 2), ZoneDeg(3, 3)});
  LoadGeoPolygon(&target, &source);
  EXPECT_EQ(std::vector<GeoPoint>(target.points().begin(), target.points().end()),
            (std::vector<GeoPoint>{ZoneDeg(2, 2), ZoneDeg(3, 3)}));
  LoadGeoPolygon(&target, nullptr);
  EXPECT_TRUE(target.empty());
}

// --- kernel-free helpers ---------------------------------------------------------

TEST(ChartKernelFunctionsTest, TransverseSpeeds) {
  // 10 kn straight ahead; 10 kn at 90 degrees to starboard; turning alone.
  const struct {
    double cog, sog, heading, heading2, distance, bow, stern, longitudinal;
  } cases[] = {
      {0, 10, 0, 0, 0, 0, 0, 10},
      {90, 10, 0, 0, 0, 10, 10, 0},
      // 0 kn: the rotational part only, bow = -stern
      {0, 0, 0, 180.0 / M_PI, 1852, 3600, -3600, 0},
  };
  for (const auto& c : cases) {
    TransverseSpeeds s = ComputeTransverseSpeeds(c.cog, c.sog, c.heading, c.heading2, c.distance);
    EXPECT_NEAR(s.bow, c.bow, 1e-9);
    EXPECT_NEAR(s.stern, c.stern, 1e-9);
    EXPECT_NEAR(s.longitudinal, c.longitudinal, 1e-9);
  }
  EXPECT_TRUE(IsHazardClass(17));
  EXPECT_TRUE(IsAreaClass(112));
  EXPECT_FALSE(IsHazardClass(42));
  EXPECT_FALSE(IsAreaClass(42));
}

TEST(ChartFunctionsDatesTest, VariantTimesKeepWholeMilliseconds) {
  // As the system time conversion does, the milliseconds are dropped.
  const double t = util::EncodeDate(2026, 6, 1) + util::EncodeTime(12, 30, 15, 250);
  EXPECT_NEAR(DateToVariantTime(t), util::EncodeDate(2026, 6, 1) + util::EncodeTime(12, 30, 15, 0), 1e-9);
  EXPECT_EQ(VariantTimeToDate(t), util::EncodeDate(2026, 6, 1));
}

// --- GDI routines -----------------------------------------------------------------

class GdiRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 40;
    bi.bmiHeader.biHeight = -40;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc_, bitmap_);
    RECT all{0, 0, 40, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

TEST_F(GdiRoutinesTest, SolidFillLeavesTheColoursAndMixModeAlone) {
  SetTextColor(dc_, RGB(1, 2, 3));
  SetBkColor(dc_, RGB(4, 5, 6));
  SetROP2(dc_, R2_COPYPEN);
  HRGN r = CreateRectRgn(5, 5, 15, 15);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRegionWithBrush(dc_, r, red, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 20, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(dc_), RGB(4, 5, 6));
  EXPECT_EQ(GetROP2(dc_), R2_COPYPEN);
  // A hatched brush: two passes, the state restored afterwards.
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  FillRegionWithBrush(dc_, r, hatch, RGB(0, 0, 255));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(dc_), RGB(4, 5, 6));
  EXPECT_EQ(GetROP2(dc_), R2_COPYPEN);
  // Nothing without a region or a brush.
  FillRegionWithBrush(dc_, nullptr, red, 0);
  FillRegionWithBrush(dc_, r, nullptr, 0);
  DeleteObject(hatch);
  DeleteObject(red);
  DeleteObject(r);
}

TEST_F(GdiRoutinesTest, MarkerBoxOfSize7SpansThreePixelsEachWay) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH fill = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(dc_, fill);
  DrawMarkerBox(dc_, POINT{20, 20}, 7, pen, nullptr, fill);
  // The outline runs from c - 3 to c + 3 (the right and bottom edge are
  // the last pixels inside).
  EXPECT_EQ(GetPixel(dc_, 17, 17), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 22, 22), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 23, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 16, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 20, 20), RGB(0, 255, 0));
  // With a frame pen the frame leaves the null brush selected: the box
  // drawn with the selected brush is an outline, its inside untouched.
  HPEN frame = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(dc_, fill);
  DrawMarkerBox(dc_, POINT{8, 8}, 9, pen, frame, fill);
  EXPECT_EQ(GetPixel(dc_, 8, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 4, 8), RGB(0, 0, 0));  // the pen's outline over the frame
  DeleteObject(frame);
  DeleteObject(pen);
  DeleteObject(fill);
}

TEST_F(GdiRoutinesTest, PolygonRegionsThroughTheCanvasProjection) {
  auto projection = zeza::GeoProjection::Create();
  zeza::TGeoProjectionInit init;
  init.scale = 10000;
  init.centre = ZoneDeg(10.0, 60.0);
  init.pixelsPerMetreX = init.pixelsPerMetreY = 4000;
  ASSERT_EQ(projection->SetInit(&init), S_OK);
  zeza::GeoCanvas canvas;
  canvas.projection = projection.get();
  // A square of about 10 pixels around the centre (logical: y up).
  const double dLat = 5.0 * 10000 / 4000 / 1852.0 / 60.0;
  const double dLon = dLat / std::cos(60.0 * M_PI / 180.0);
  const std::vector<GeoPoint> square{ZoneDeg(10.0 - dLon, 60.0 - dLat), ZoneDeg(10.0 + dLon, 60.0 - dLat),
                                     ZoneDeg(10.0 + dLon, 60.0 + dLat), ZoneDeg(10.0 - dLon, 60.0 + dLat)};
  EXPECT_EQ(MakePolygonRegions({}, dc_, canvas, nullptr, nullptr), 0);
  EXPECT_EQ(MakePolygonRegions(square, dc_, canvas, nullptr, nullptr), 1);
  HRGN window = nullptr, logical = CreateRectRgn(0, 0, 1, 1);
  ASSERT_EQ(MakePolygonRegions(square, dc_, canvas, &window, &logical), 1);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(PtInRegion(logical, 0, 0));
  EXPECT_TRUE(PtInRegion(logical, -4, 4));
  EXPECT_FALSE(PtInRegion(logical, 7, 0));
  EXPECT_TRUE(PtInRegion(window, 0, 0));  // MM_TEXT: device = logical
  DeleteObject(window);
  DeleteObject(logical);
}

TEST_F(GdiRoutinesTest, FillRectColourFillsOnlyTheRectangle) {
  SetBkColor(dc_, RGB(9, 9, 9));
  FillRectColour(dc_, 2, 3, 4, 5, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 2, 3), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 5, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 6, 7), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 5, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc_), RGB(9, 9, 9));
  FillRectColour(nullptr, 0, 0, 4, 4, 0);
}

TEST(FindEnumeratedItemTest, KeyAtBytes8To15) {
  std::vector<EnumItem> items(3);
  for (size_t i = 0; i < items.size(); ++i) items[i][8] = static_cast<uint8_t>(10 + i);
  auto run = [&](uint64_t key, int32_t* out) {
    size_t at = 0;
    return FindEnumeratedItem(
        [&](EnumItem* item) {
          if (at == items.size()) return S_FALSE;
          *item = items[at++];
          return S_OK;
        },
        key, [](const EnumItem& item, int32_t* v) { *v = item[8] * 2; return S_OK; }, out);
  };
  int32_t v = -1;
  EXPECT_EQ(run(11, &v), S_OK);
  EXPECT_EQ(v, 22);
  EXPECT_EQ(run(99, &v), E_NOINTERFACE);
  EXPECT_EQ(v, 0);
}

// --- over the chart database --------------------------------------------------------

// A 1:30,000 cell north-east of the others whose south-west quarter was
// compiled at 1:12,000 (M_CSCL).
constexpr const char* kCompiledCell =
    "cell XX5CSCL1 scale=30000 usage=5\n"
    "M_COVR area 11.00,59.50 11.10,59.50 11.10,59.56 11.00,59.56 CATCOV=1 id=1\n"
    "DEPARE area 11.00,59.50 11.10,59.50 11.10,59.56 11.00,59.56 DRVAL1=5 DRVAL2=20 id=2\n"
    "M_CSCL area 11.00,59.50 11.05,59.50 11.05,59.53 11.00,59.53 CSCALE=12000 id=3\n"
    "DEPCNT line 11.06,59.54 11.07,59.55 11.09,59.54 VALDCO=10 id=4\n"
    "SOUNDG soundings 11.061,59.501,4.5 11.069,59.509,7.2 id=5\n";

class ZoneViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = ZoneDeg(10.65, 59.09);
    values.scale = 50000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    db_ = manager_.databases().front().database;
  }
  void TearDown() override {
    {
      util::AutoLockCritSection lock(GlobalDangerListLock());
      GlobalZoneDangerObjects().zone.clear();
      ZoneDangerObjects::Clear(GlobalZoneDangerObjects());
    }
    manager_.RemoveView(27);
    manager_.UnInit();
  }

  // The key and object of the first object of class `code` at p.
  com::ComPtr<zeza::IGeoObject> ObjectAt(GeoPoint p, int32_t code, ObjectKey* key = nullptr) {
    std::vector<zeza::ObjectEntry> found;
    view_.SearchObjects(p, 6, &found, nullptr, nullptr, false);
    for (const auto& e : found) {
      com::ComPtr<zeza::IGeoObject> o;
      if (FAILED(db_->GetObject(e.key, o.ReleaseAndGetAddressOf()))) continue;
      int32_t c = 0;
      o->GetClassCode(&c);
      if (c != code) continue;
      if (key) *key = e.key;
      return o;
    }
    return nullptr;
  }

  // Writes the cells of `text` and imports the first into the open store
  // (as the loader does while the manager has it open).
  void ImportCell(const std::string& text) {
    auto writer = zeza::GeoDatabase::Create();
    ASSERT_EQ(writer->OpenFolder(folder_.charts().string(), test::kS57Name, false), S_OK);
    auto written = zeza::tools::WriteS57Cells(text, (folder_.path() / "cells").string());
    ASSERT_TRUE(written) << written.error();
    auto report = zeza::ImportS57Cell(*writer->store(), written->front());
    ASSERT_TRUE(report) << report.error();
  }

  test::ChartFolder folder_{false, kCompiledCell};
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  com::ComPtr<zeza::IGeoDatabase> db_;
};

const GeoPoint kBuoy = ZoneDeg(10.675, 59.080);
const GeoPoint kLight = ZoneDeg(10.659, 59.101);

TEST_F(ZoneViewTest, ZoneWithinTheDepthAreaAndAroundTheIsland) {
  // The overview chart's depth area (10.40..10.90 E, 58.95..59.25 N) alone.
  auto depthArea = ObjectAt(ZoneDeg(10.45, 59.00), 42);
  auto island = ObjectAt(ZoneDeg(10.650, 59.099), 71);   // LNDARE Kovholmen
  ASSERT_TRUE(depthArea);
  ASSERT_TRUE(island);
  const struct {
    const char* name;
    zeza::IGeoObject* area;
    TGeoPolygone zone;
    bool notWithin;
  } cases[] = {
      {"inside the depth area", depthArea.get(), Square(10.45, 59.00, 0.005), false},
      {"across its west edge", depthArea.get(), Square(10.40, 59.00, 0.005), true},
      {"around the island (no zone point on it)", island.get(), Square(10.649, 59.099, 0.05), true},
      {"a zone of one point", depthArea.get(), Zone({ZoneDeg(10.62, 59.07)}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsZoneNotWithinArea(&c.zone, c.area), c.notWithin) << c.name;
  EXPECT_TRUE(IsZoneNotWithinArea(nullptr, depthArea.get()));
  // The island's hit point in a zone that holds it wholly: the mean of its
  // ring points, on the island.
  const TGeoPolygone around = Square(10.649, 59.099, 0.05);
  GeoPoint at;
  ASSERT_TRUE(GetZoneHitPoint(&around, island.get(), 0.0, &at));
  EXPECT_NEAR(nrm2deg(at.x), 10.649, 0.005);
  EXPECT_NEAR(nrm2deg(at.y), 59.098, 0.005);
}

TEST_F(ZoneViewTest, PublishedRecordGivesTheZoneAndCentresOnItsObjects) {
  ObjectKey buoyKey;
  ASSERT_TRUE(ObjectAt(kBuoy, 17, &buoyKey));
  int32_t count = -1;
  EXPECT_EQ(view_.GetAntiGroundingZone(&count), nullptr);
  EXPECT_EQ(count, 0);
  auto local = com::MakeCom<ZoneDangerObjects>();
  local->zone = Square(10.675, 59.080, 0.01);
  local->hazardEntries.push_back({db_, buoyKey});
  local->safetyContour = 10.0;
  {
    util::AutoLockCritSection lock(GlobalDangerListLock());
    ZoneDangerObjects::AddResult(*local, GlobalZoneDangerObjects());
    EXPECT_EQ(GlobalZoneDangerObjects().Count(), 1u);
  }
  EXPECT_TRUE(local->zone.empty());
  EXPECT_EQ(local->Count(), 0u);
  std::unique_ptr<GeoPoint[]> zone(view_.GetAntiGroundingZone(&count));
  ASSERT_EQ(count, 5);
  EXPECT_EQ(zone[2], ZoneDeg(10.685, 59.090));
  // The buoy is in the hazard list, not the contour list.
  EXPECT_FALSE(view_.FindRouteCheckResult(buoyKey, true, 0, 0, 0));
  EXPECT_TRUE(view_.FindRouteCheckResult(buoyKey, false, 0, 0, 0));
  EXPECT_EQ(view_.centre, kBuoy);
  // At the centre already: true, no move.
  const uint64_t redraws = view_.RedrawCount();
  EXPECT_TRUE(view_.FindRouteCheckResult(buoyKey, false, 0, 0, 0));
  EXPECT_EQ(view_.RedrawCount(), redraws);
  // Route-check records by waypoint and piece.
  auto piece = com::MakeCom<ZoneDangerObjects>();
  piece->zone = Square(10.675, 59.080, 0.01);
  piece->contourEntries.push_back({db_, buoyKey});
  view_.SetRouteHighlight(2, 4, 1, piece);
  GeoPoint elsewhere = ZoneDeg(10.65, 59.09);
  view_.CenterAt(&elsewhere);
  EXPECT_FALSE(view_.FindRouteCheckResult(buoyKey, true, 1, 4, 1));  // route 1 has none
  EXPECT_FALSE(view_.FindRouteCheckResult(buoyKey, true, 2, 4, 2));  // no such piece
  EXPECT_TRUE(view_.FindRouteCheckResult(buoyKey, true, 2, 4, 1));
  EXPECT_EQ(view_.centre, kBuoy);
  // Clearing keeps the zone, drops the entries, and redraws once.
  const uint64_t before = view_.RedrawCount();
  view_.SetAntiGroundingParams(5, 0, 0.5, 30, 0.2, false);
  EXPECT_EQ(view_.RedrawCount(), before + 1);
  view_.SetAntiGroundingParams(5, 0, 0.5, 30, 0.2, false);
  EXPECT_EQ(view_.RedrawCount(), before + 1);
  zone.reset(view_.GetAntiGroundingZone(&count));
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(view_.FindRouteCheckResult(buoyKey, false, 0, 0, 0));
}

TEST_F(ZoneViewTest, PublishingMovesEntriesAndReleasesTheOldOnce) {
  ObjectKey buoyKey;
  ASSERT_TRUE(ObjectAt(kBuoy, 17, &buoyKey));
  // The view's drawing thread holds references to the database while it
  // draws: detach the view so that the counts below are this test's alone.
  manager_.RemoveView(27);
  auto refs = [&] {
    db_->AddRef();
    return db_->Release();
  };
  const uint32_t base = refs();
  auto local = com::MakeCom<ZoneDangerObjects>();
  local->zone = Square(10.675, 59.080, 0.01);
  local->hazardEntries.push_back({db_, buoyKey});
  local->contourEntries.push_back({db_, buoyKey});
  local->soundings[buoyKey] = {1, 2};
  EXPECT_EQ(zeza::GeoDatabaseHandles::Lookup(local->hazardEntries[0].ToEntry().database).get(), db_.get());
  ASSERT_EQ(refs(), base + 2);
  util::AutoLockCritSection lock(GlobalDangerListLock());
  ZoneDangerObjects& global = GlobalZoneDangerObjects();
  ZoneDangerObjects::AddResult(*local, global);
  EXPECT_EQ(refs(), base + 2);  // moved, not copied
  EXPECT_EQ(global.Count(), 2u);
  EXPECT_EQ(global.soundings.size(), 1u);
  // An empty record replaces the entries, which are released once.
  auto empty = com::MakeCom<ZoneDangerObjects>();
  empty->zone = Square(10.0, 59.0, 0.01);
  ZoneDangerObjects::AddResult(*empty, global);
  EXPECT_EQ(refs(), base);
  EXPECT_EQ(global.Count(), 0u);
  EXPECT_TRUE(global.soundings.empty());
  EXPECT_EQ(global.zone.count(), 5u);
  EXPECT_EQ(empty->Count(), 0u);
}

TEST_F(ZoneViewTest, ViewingDateRange) {
  const double june1 = util::EncodeDate(2026, 6, 1), may1 = util::EncodeDate(2026, 5, 1);
  const uint64_t r0 = view_.RedrawCount();
  view_.SetViewingDateRange(true, nullptr, false, &june1);  // no start: nothing
  view_.SetViewingDateRange(true, &may1, false, nullptr);   // no end: nothing
  EXPECT_EQ(view_.RedrawCount(), r0);
  view_.SetViewingDateRange(true, &may1, false, &june1);
  view_.SetViewingDateRange(true, &may1, false, &june1);
  EXPECT_EQ(view_.RedrawCount(), r0 + 1);
  EXPECT_EQ(view_.viewingEnd(), util::EncodeDate(2026, 6, 2));
  com::Variant v;
  ASSERT_EQ(view_.GetDisplayParam(127, &v), S_OK);
  EXPECT_EQ(v.Get<VT_I4>().value_or(-1), 1);
  ASSERT_EQ(view_.GetDisplayParam(128, &v), S_OK);
  EXPECT_EQ(v.Get<VT_DATE>().value_or(0), may1);
  ASSERT_EQ(view_.GetDisplayParam(129, &v), S_OK);
  EXPECT_EQ(v.Get<VT_DATE>().value_or(0), util::EncodeDate(2026, 6, 2));
  // The end following today: today + 2 days.
  view_.SetViewingDateRange(true, &may1, true, nullptr);
  EXPECT_FALSE(view_.viewingEndEnabled());
  ASSERT_EQ(view_.GetDisplayParam(129, &v), S_OK);
  EXPECT_EQ(v.Get<VT_DATE>().value_or(0), util::Date() + 2.0);
  view_.SetViewingDateRange(false, nullptr, true, nullptr);
  ASSERT_EQ(view_.GetDisplayParam(127, &v), S_OK);
  EXPECT_EQ(v.Get<VT_I4>().value_or(-1), 0);
  EXPECT_EQ(view_.RedrawCount(), r0 + 3);
}

TEST_F(ZoneViewTest, ObjectsByKeyShowAndGeometry) {
  ObjectKey lightKey, islandKey;
  ASSERT_TRUE(ObjectAt(kLight, 75, &lightKey));
  auto island = ObjectAt(ZoneDeg(10.650, 59.099), 71, &islandKey);
  ASSERT_TRUE(island);
  ObjectKey contourKey, soundingsKey;
  ASSERT_TRUE(ObjectAt(ZoneDeg(11.07, 59.55), 43, &contourKey));
  ASSERT_TRUE(ObjectAt(ZoneDeg(11.061, 59.501), 129, &soundingsKey));
  com::ComPtr<zeza::IGeoObject> o;
  EXPECT_EQ(view_.FindObjectById(lightKey, nullptr), E_INVALIDARG);
  ObjectKey unknown;
  unknown.bytes.fill(0x5A);
  EXPECT_EQ(view_.FindObjectById(unknown, o.ReleaseAndGetAddressOf()), E_FAIL);
  ASSERT_EQ(view_.FindObjectById(lightKey, o.ReleaseAndGetAddressOf()), S_OK);
  // The position of an object by its identifier: a point exactly, an area
  // at the centre of its ring's bounds (10.640..10.658 E, 59.093..59.104 N).
  const struct {
    ObjectKey key;
    int kind;
    double lon, lat;
  } cases[] = {{lightKey, 1, 10.659, 59.101},
               {islandKey, 3, 10.649, 59.0985},
               {contourKey, 2, 11.075, 59.545},     // the centre of the line's bounds
               {soundingsKey, 3, 11.065, 59.505}};  // soundings count as an area
  for (const auto& c : cases) {
    std::u16string id = util::AnsiToUtf16(com::Guid::FromKey(c.key).ToString());
    GeoPoint at{1, 1};
    int kind = -1;
    zeza::IGeoObject* handed = nullptr;
    ASSERT_EQ(view_.GetObjectGeometry(id.c_str(), &at, &kind, &handed), 1);
    EXPECT_EQ(kind, c.kind);
    EXPECT_NEAR(nrm2deg(at.x), c.lon, 1e-6);
    EXPECT_NEAR(nrm2deg(at.y), c.lat, 1e-6);
    ASSERT_NE(handed, nullptr);
    handed->Release();
  }
  GeoPoint untouched{7, 7};
  int kind = 9;
  EXPECT_EQ(view_.GetObjectGeometry(u"{not-a-guid}", &untouched, &kind, nullptr), 0);
  EXPECT_EQ(untouched, (GeoPoint{7, 7}));
  // Showing the light without move leaves the view; with move it centres on
  // the light and takes the chart's larger scale (1:22,000 below 1:50,000).
  const GeoPoint before = view_.centre;
  EXPECT_EQ(view_.ShowObject(o.get(), false), 0);
  EXPECT_EQ(view_.centre, before);
  EXPECT_EQ(view_.ShowObject(o.get(), true), 0);
  EXPECT_EQ(view_.centre, kLight);
  EXPECT_NEAR(view_.GetScale(), 22000, 1);
  EXPECT_EQ(view_.ShowObject(nullptr, true), 1);
}

TEST_F(ZoneViewTest, HighlightingAnObjectShowsIt) {
  ObjectKey buoyKey;
  ASSERT_TRUE(ObjectAt(kBuoy, 17, &buoyKey));
  const std::u16string id = util::AnsiToUtf16(com::Guid::FromKey(buoyKey).ToString());
  const uint64_t r0 = view_.RedrawCount();
  EXPECT_EQ(view_.SetHighlightedObject(u"{not a guid}", true), 0);
  const std::vector<uint32_t> words{1, 2, 3};
  EXPECT_EQ(view_.SetHighlightedObject(id.c_str(), true, &words), 1);
  EXPECT_EQ(view_.highlightedObject(), buoyKey);
  EXPECT_EQ(view_.centre, kBuoy);
  EXPECT_NEAR(view_.GetScale(), 22000, 1);
  EXPECT_EQ(view_.RedrawCount(), r0 + 1);
  // Empty text: cleared quietly; null: cleared, redrawn when asked.
  EXPECT_EQ(view_.SetHighlightedObject(u"", true), 1);
  EXPECT_TRUE(view_.highlightedObject().isNone());
  EXPECT_EQ(view_.RedrawCount(), r0 + 1);
  view_.SetHighlightedObject(id.c_str(), false);
  EXPECT_EQ(view_.RedrawCount(), r0 + 1);  // no redraw asked, the view stays
  EXPECT_EQ(view_.SetHighlightedObject(nullptr, true), 1);
  EXPECT_EQ(view_.RedrawCount(), r0 + 2);
}

// A highlight that asks for it hands the object to the manual updates with
// the view's database that knows it, while their manager exists.
TEST_F(ZoneViewTest, AHighlightForTheManualUpdatesNamesTheDatabaseOfTheObject) {
  ObjectKey buoyKey;
  ASSERT_TRUE(ObjectAt(kBuoy, 17, &buoyKey));
  const std::u16string id = util::AnsiToUtf16(com::Guid::FromKey(buoyKey).ToString());
  bool managerExists = true;
  std::vector<std::pair<std::string, ObjectKey>> picks;
  ManualUpdatePickLink.managerExists = [&] { return managerExists; };
  ManualUpdatePickLink.selectObject = [&](const std::string& name, const ObjectKey& key) {
    picks.emplace_back(name, key);
  };
  view_.SetHighlightedObject(id.c_str(), false);  // not asked
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(view_.SetHighlightedObject(id.c_str(), false, nullptr, true), 1);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, test::kS57Name);
  EXPECT_EQ(picks[0].second, buoyKey);
  // An object no database knows, a cleared highlight, no manager: nobody is told.
  view_.SetHighlightedObject(u"{01234567-89AB-CDEF-0123-456789ABCDEF}", false, nullptr, true);
  view_.SetHighlightedObject(u"", false, nullptr, true);
  managerExists = false;
  view_.SetHighlightedObject(id.c_str(), false, nullptr, true);
  EXPECT_EQ(picks.size(), 1u);
  ManualUpdatePickLink = {};
}

TEST_F(ZoneViewTest, ChartScaleAtAPosition) {
  const struct {
    GeoPoint at;
    uint32_t scale;
  } cases[] = {
      {kBuoy, 22000},                  // the approach chart
      {ZoneDeg(10.45, 59.00), 90000},      // the overview chart only
      {ZoneDeg(-40.0, 10.0), 0},           // no chart
      {ZoneDeg(11.02, 59.51), 12000},      // compiled at a larger scale
      {ZoneDeg(11.08, 59.55), 30000},      // the rest of that cell
  };
  for (const auto& c : cases) {
    view_.CenterAt(&c.at);
    EXPECT_EQ(view_.GetChartScaleAt(&c.at), c.scale) << nrm2deg(c.at.x);
  }
  view_.CenterAt(&kBuoy);
  EXPECT_EQ(view_.GetChartScaleAt(nullptr), 22000u);  // the view centre
}

TEST_F(ZoneViewTest, DatasetReadersAndClassTests) {
  auto light = ObjectAt(kLight, 75);
  auto buoy = ObjectAt(kBuoy, 17);
  auto depthArea = ObjectAt(ZoneDeg(10.62, 59.07), 42);
  ASSERT_TRUE(light && buoy && depthArea);
  com::ComPtr<zeza::IGeoDataSet> ds;
  ASSERT_EQ(light->GetDataSet(ds.ReleaseAndGetAddressOf()), S_OK);
  uint32_t scale = 0;
  int32_t band = -1, unofficial = -1;
  ASSERT_EQ(GetDatasetScales(ds.get(), &scale, &band, &unofficial), S_OK);
  EXPECT_EQ(scale, 22000u);
  EXPECT_EQ(band, zeza::ScaleBandOf(22000));
  EXPECT_EQ(unofficial, 0);
  EXPECT_EQ(GetDatasetScaleAndBand(nullptr, &scale, &band), E_INVALIDARG);
  ObjectKey missing;
  missing.bytes.fill(0x77);
  EXPECT_EQ(GetDatasetScaleBand(db_.get(), missing, &scale, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetDatasetInfo(nullptr, missing, nullptr, nullptr, nullptr), E_INVALIDARG);
  com::ComPtr<zeza::IGeoDatabase> fromObject;
  EXPECT_EQ(QueryGeoDatabase(db_.get(), fromObject.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(fromObject.get(), db_.get());
  EXPECT_EQ(QueryGeoDatabase(nullptr, fromObject.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_TRUE(IsHazardOrAreaClass(buoy.get()));
  EXPECT_FALSE(IsHazardOrAreaClass(depthArea.get()));
  EXPECT_FALSE(IsHazardOrAreaClass(nullptr));
  EXPECT_EQ(IsOfficialDatabase(db_.get()), view_.IsOfficialChartAt(&kBuoy));
  EXPECT_FALSE(IsOfficialDatabase(nullptr));
}

// The official-data flag of an area and the query option it goes into;
// a manual-update object leads to the database it is attached to.
TEST_F(ZoneViewTest, OfficialFlagOfAnAreaAndTheDatabaseOfAManualUpdate) {
  const struct {
    const char* what;
    GeoRect area;
    uint32_t flag;
  } cases[] = {
      {"the approach chart", GeoRect{deg2nrm(10.66), deg2nrm(59.07), deg2nrm(10.68), deg2nrm(59.09)}, 16},
      {"open ocean, no chart", GeoRect{deg2nrm(-40.1), deg2nrm(10.0), deg2nrm(-40.0), deg2nrm(10.1)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GetFirstDatasetOfficialFlag(db_.get(), c.area), c.flag);
    // The query builder's option: the view's kind of query with the flag.
    com::ComPtr<zeza::IGeoDatabaseQuery> q;
    ASSERT_EQ(db_->CreateQuery(q.ReleaseAndGetAddressOf()), S_OK);
    TMapViewDatabase d;
    d.name = test::kS57Name;
    d.database = db_;
    GeoCover cover;
    GeoCover__asn_GeoRect(&cover, &c.area);
    ASSERT_EQ(view_.SetUpQuery(q.get(), d, cover, 30000, 30000, -1, 0, 1, false, false), S_OK);
    com::ComPtr<zeza::IGeoProperties> options;
    ASSERT_EQ(q.As(options), S_OK);
    com::Variant v;
    ASSERT_EQ(options->GetProperty(zeza::GEOQUERY_OPTION_FLAGS, &v), S_OK);
    EXPECT_EQ(v.As<VT_UI4>().value_or(0), 0x202u | c.flag);
  }
  EXPECT_EQ(GetFirstDatasetOfficialFlag(nullptr, cases[0].area), 0u);

  com::ComPtr<zeza::IManualUpdate> manual;
  ASSERT_EQ(CreateKernelObject(zeza::CLSID_ManualUpdate, manual), S_OK);
  com::ComPtr<zeza::IGeoDatabase> found;
  EXPECT_LT(QueryGeoDatabase(manual.get(), found.ReleaseAndGetAddressOf()), 0) << "not attached";
  EXPECT_EQ(found.get(), nullptr);
  ASSERT_EQ(manual->Attach(db_.get(), 0), S_OK);
  ASSERT_EQ(QueryGeoDatabase(manual.get(), found.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(zeza::DatabaseHandle(found.get()), zeza::DatabaseHandle(db_.get()));
}

// The compilation-scale areas of a dataset are read once and kept: the
// answer still follows the position within the cell, and a new edition of
// the cell (another M_CSCL) is read anew, not answered from the old one.
TEST_F(ZoneViewTest, ChartScaleAtAPositionFollowsANewEditionOfTheCell) {
  const GeoPoint compiled = ZoneDeg(11.02, 59.51), rest = ZoneDeg(11.08, 59.55);
  view_.CenterAt(&compiled);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(view_.GetChartScaleAt(&compiled), 12000u);
    EXPECT_EQ(view_.GetChartScaleAt(&rest), 30000u);
  }
  ImportCell("cell XX5CSCL1 scale=30000 usage=5 edition=2\n"
             "M_COVR area 11.00,59.50 11.10,59.50 11.10,59.56 11.00,59.56 CATCOV=1 id=1\n"
             "DEPARE area 11.00,59.50 11.10,59.50 11.10,59.56 11.00,59.56 DRVAL1=5 DRVAL2=20 id=2\n"
             "M_CSCL area 11.00,59.50 11.05,59.50 11.05,59.53 11.00,59.53 CSCALE=8000 id=3\n");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(manager_.ReloadBase(test::kS57Name), S_OK);
  view_.CenterAt(&compiled);
  EXPECT_EQ(view_.GetChartScaleAt(&compiled), 8000u);
  EXPECT_EQ(view_.GetChartScaleAt(&rest), 30000u);
}

TEST_F(ZoneViewTest, ReloadBaseAfterAnImportKeepsOneEntryInTheView) {
  // A cell imported into the store while the manager has it open (as the
  // loader does; the open store sees it at once), then ReloadBase: the view
  // keeps one entry of the database and answers from the new cell.
  const GeoPoint there = ZoneDeg(12.05, 60.03);
  ImportCell("cell XX5LATE1 scale=15000 usage=5\n"
             "M_COVR area 12.00,60.00 12.10,60.00 12.10,60.06 12.00,60.06 CATCOV=1 id=1\n"
             "DEPARE area 12.00,60.00 12.10,60.00 12.10,60.06 12.00,60.06 DRVAL1=5 DRVAL2=20 id=2\n");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(view_.databases().size(), 1u);
  EXPECT_EQ(manager_.ReloadBase(test::kS57Name), S_OK);
  EXPECT_EQ(view_.databases().size(), 1u);
  view_.CenterAt(&there);
  EXPECT_EQ(view_.GetChartScaleAt(&there), 15000u);
  EXPECT_EQ(view_.GetChartScaleAt(&kBuoy), 22000u);
  EXPECT_EQ(manager_.ReloadBase("(S57) missing"), E_INVALIDARG);
}

// --- drawing events ---------------------------------------------------------------

class DrawSinkTest : public ::testing::Test {
 protected:
  HRESULT Step(MapView::GeoDrawSink& sink, int32_t priority, bool typed = true) {
    com::Variant args[2] = {typed ? com::Variant::Of<VT_I8>(static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_)))
                                  : com::Variant::Of<VT_I4>(1),
                            com::Variant::Of<VT_I4>(priority)};
    com::DISPPARAMS p;
    p.rgvarg = args;
    p.cArgs = 2;
    return sink.Invoke(zeza::GEODRAW_EVENT_STEP, &p);
  }
  void Drawing(MapView::GeoDrawSink& sink) {
    for (int32_t p = 100; p <= 9100; p += 1000) Step(sink, p);
  }
  HDC dc_ = reinterpret_cast<HDC>(0x1234);
  MapView view_;
};

TEST_F(DrawSinkTest, WeatherLayerOncePerDrawingBelowTheOverlays) {
  std::vector<int> calls;  // 9: weather, 0/1: information-overlay layers
  view_.weatherLayerHook = [&](HDC dc) {
    EXPECT_EQ(dc, dc_);
    calls.push_back(9);
  };
  view_.aioLayerHook = [&](HDC, int layer) { calls.push_back(layer); };
  view_.aioShown = true;
  auto sink = com::MakeCom<MapView::GeoDrawSink>(&view_);
  Drawing(*sink);
  Drawing(*sink);  // no radar capture: the lower first step still starts a new drawing
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 9), 2);
  EXPECT_EQ(calls.front(), 9);
  view_.weatherLayerHook = nullptr;
  calls.clear();
  Drawing(*sink);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 9), 0);
}

TEST_F(DrawSinkTest, LayersAndRadarCaptureOncePerDrawing) {
  std::vector<std::pair<int, int32_t>> calls;  // (what, priority): 0/1 layers, 2 radar
  view_.radarHooks.drawOverlay = [&](HDC dc, int32_t p) {
    EXPECT_EQ(dc, dc_);
    calls.emplace_back(2, p);
  };
  view_.aioLayerHook = [&](HDC, int layer) { calls.emplace_back(layer, 0); };
  view_.aioShown = true;
  view_.SetRadarOverlay(1);
  auto sink = com::MakeCom<MapView::GeoDrawSink>(&view_);
  Drawing(*sink);
  Drawing(*sink);
  const std::vector<std::pair<int, int32_t>> once{{0, 0}, {2, 5100}, {1, 0}};
  std::vector<std::pair<int, int32_t>> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(calls, twice);
  // Hidden overlay: the capture alone.
  calls.clear();
  view_.aioShown = false;
  Drawing(*sink);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int32_t>>{{2, 5100}}));
  // Wrong argument types draw nothing.
  calls.clear();
  EXPECT_EQ(Step(*sink, 100, false), DISP_E_TYPEMISMATCH);
  EXPECT_TRUE(calls.empty());
  com::DISPPARAMS none;
  EXPECT_EQ(sink->Invoke(zeza::GEODRAW_EVENT_DONE, &none), S_OK);
  EXPECT_EQ(sink->Invoke(7, &none), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(sink->Invoke(zeza::GEODRAW_EVENT_STEP, nullptr), DISP_E_PARAMNOTFOUND);
  // Radar overlay off: the step is still marked, nothing is handed over.
  view_.SetRadarOverlay(0);
  auto second = com::MakeCom<MapView::GeoDrawSink>(&view_);
  Drawing(*second);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(second->radarDrawn());
  // Disconnected: events are ignored.
  second->Disconnect();
  EXPECT_EQ(Step(*second, 100, false), S_OK);
}

TEST(MapViewIdentityTest, FilterAndUnknownAreTheSamePointer) {
  MapView view;
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(view.QueryInterface(com::IUnknown::iid, &a), S_OK);
  ASSERT_EQ(view.QueryInterface(zeza::IGeoDatabaseQueryFilter::iid, &b), S_OK);
  EXPECT_EQ(a, b);
  void* c = reinterpret_cast<void*>(1);
  EXPECT_EQ(view.QueryInterface(zeza::DIID__IGeoDrawEvents, &c), E_NOINTERFACE);
  EXPECT_EQ(c, nullptr);
  view.Release();
  EXPECT_EQ(view.Release(), 0u);  // never deletes the view
}

TEST(ZoneDangerObjectsTest, CountedAsIUnknownOnly) {
  auto z = com::MakeCom<ZoneDangerObjects>();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(z->QueryInterface(zeza::IGeoDatabaseQueryFilter::iid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(z->QueryInterface(com::IUnknown::iid, &out), S_OK);
  EXPECT_EQ(z->Release(), 1u);
}

}  // namespace
}  // namespace kovren
