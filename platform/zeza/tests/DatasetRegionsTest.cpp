// Dataset regions: each dataset's coverage as a device region, compared
// pixel for pixel with the coverage polygons filled through the same
// projection, viewport and mapping, unturned and turned by 30 degrees; and
// the one calculator of the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "platform/com/ComPtr.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/DatasetRegions.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IDatasetRegions.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/SafetyGeometry_p.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

// A cell whose coverage is an L with a hole, and a triangular neighbour.
constexpr const char* kCells[] = {
    "cell XX5REG01 scale=22000\n"
    "M_COVR area 10.00,59.00 10.06,59.00 10.06,59.03 10.03,59.03 10.03,59.06 10.00,59.06 "
    "| 10.01,59.01 10.02,59.01 10.02,59.02 10.01,59.02 CATCOV=1 id=1\n"
    "LNDARE area 10.04,59.01 10.05,59.01 10.05,59.02 id=2\n",
    "cell XX5REG02 scale=22000\n"
    "M_COVR area 10.06,59.00 10.09,59.00 10.06,59.05 CATCOV=1 id=1\n"
    "LNDARE area 10.07,59.01 10.08,59.01 10.07,59.02 id=2\n",
};

// Goes through the class factory as a client would. EXPECT lets the function return its pointer
// even on failure, so a caller that uses it should test it first.
ComPtr<IDatasetRegionsCalculator> Calculator() {
  ComPtr<IDatasetRegionsCalculator> c;
  EXPECT_EQ(test::CreateObject(CLSID_DatasetRegionsCalculator, IDatasetRegionsCalculator::iid, c),
            S_OK);
  return c;
}

// Draws each coverage itself with GDI and holds the calculator's region against that picture, then
// probes a few points whose answer follows from the cells' shapes.
TEST(DatasetRegionsTest, RegionsAreTheProjectedCoveragePixelForPixel) {
  test::TempFolder tmp;
  std::filesystem::create_directories(tmp / "cells");
  auto db = GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(tmp / "db", "(S57-REG)", true), S_OK);
  for (const char* text : kCells) {
    auto written = tools::WriteS57Cells(text, tmp / "cells");
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(ImportS57Cell(*db->store(), written->front()));
  }
  auto calc = Calculator();
  ASSERT_TRUE(calc);

  test::RenderTarget target(400, 300);
  auto projection = GeoProjection::Create();
  TGeoProjectionInit init;
  init.scale = 25000;
  // The middle of both cells together, which span 10.00 to 10.09 east and 59.00 to 59.06 north.
  init.centre = GeoPoint{deg2nrm(10.045), deg2nrm(59.03)};
  // At 1:25000 a metre on the ground is 3780 / 25000, about 0.15 pixel, so the 400 pixels of width
  // show some 2.6 km.
  init.pixelsPerMetreX = init.pixelsPerMetreY = 3780;
  ASSERT_EQ(projection->SetInit(&init), S_OK);
  auto viewport = MapViewport::Create();
  GeoCanvas canvas;
  canvas.dc = target.dc();
  canvas.rect = target.rect();
  canvas.projection = projection.get();
  // The canvas holds plain pointers, so the projection and viewport must outlive it. It also means
  // the rotation set in the loop takes effect without rebuilding the canvas.
  canvas.viewport = viewport.get();

  std::vector<HRGN> unturned;
  // The unturned pass must come first: it stores the region that the turned pass is compared with.
  for (double rotation : {0.0, 30.0}) {
    SCOPED_TRACE(rotation);
    ASSERT_EQ(viewport->SetRotation(rotation), S_OK);
    ComPtr<IGeoDataSetIterator> it;
    ASSERT_EQ(db->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IEnumDatasetRegions> regions;
    ASSERT_EQ(calc->GetRegions(it.get(), &canvas, regions.ReleaseAndGetAddressOf()), S_OK);
    std::vector<std::string> names;
    ComPtr<IDatasetRegion> r;
    // Fetches one region at a time until the enumerator runs out. Each step releases the previous
    // region object, so nothing taken from it should be used in the next round.
    while (regions->Next(1, r.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      ObjectKey key;
      ASSERT_EQ(r->GetDataSetKey(&key), S_OK);
      std::string name = DataSetNameOf(key);
      names.push_back(name);
      ComPtr<IGeoDatabase> owner;
      ASSERT_EQ(r->GetDatabase(owner.ReleaseAndGetAddressOf()), S_OK);
      EXPECT_EQ(owner.get(), db->geoDatabase());
      HRGN region = nullptr;
      ASSERT_EQ(r->GetRegion(&region), S_OK);

      // The reference: the coverage rings filled even-odd with a null pen
      // through the same projection and viewport.
      com::Variant cov;
      ASSERT_EQ(db->GetDataSetProperty(key, 13, &cov), S_OK);
      std::vector<std::vector<GeoPoint>> rings;
      std::string error;
      ASSERT_TRUE(detail::ReadCoverageRings(
          std::span(static_cast<const int32_t*>(cov.array()->data()), cov.array()->size()), rings,
          &error))
          << error;
      std::vector<POINT> pts;
      std::vector<int> counts;
      for (const auto& ring : rings) {
        std::vector<POINT> map(ring.size()), win(ring.size());
        projection->GeoToMap(static_cast<uint32_t>(ring.size()), ring.data(), map.data());
        viewport->MapToWinPoints(static_cast<uint32_t>(map.size()), map.data(), win.data());
        // PolyPolygon wants all rings in one flat array with a point count for each. The first
        // cell gives two rings, the L and its hole.
        pts.insert(pts.end(), win.begin(), win.end());
        counts.push_back(static_cast<int>(win.size()));
      }
      // Wipes the previous cell's red, which would otherwise count as filled here.
      target.Clear(RGB(255, 255, 255));
      // Even-odd filling leaves the hole empty, as a point there lies inside two rings.
      SetPolyFillMode(target.dc(), ALTERNATE);
      // A real pen would also colour the outline and add edge pixels the region does not have.
      HGDIOBJ oldPen = SelectObject(target.dc(), GetStockObject(NULL_PEN));
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      HGDIOBJ oldBrush = SelectObject(target.dc(), red);
      PolyPolygon(target.dc(), pts.data(), counts.data(), static_cast<int>(counts.size()));
      // The brush has to be out of the device context before it is deleted.
      SelectObject(target.dc(), oldBrush);
      SelectObject(target.dc(), oldPen);
      DeleteObject(red);
      int inside = 0, differ = 0;
      for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
          bool filled = target.Pixel(x, y) == RGB(255, 0, 0);
          bool in = PtInRegion(region, x, y) != 0;
          inside += in;
          if (filled != in) ++differ;
        }
      EXPECT_EQ(differ, 0) << name;
      // Two empty shapes would also differ in 0 pixels, so a fair area must really be covered.
      EXPECT_GT(inside, 1000) << name;

      // The hole of the first cell is outside its region, the L's inner
      // corner beyond it too; the triangle's inside is in the second's.
      auto pixel = [&](double lon, double lat) {
        GeoPoint g{deg2nrm(lon), deg2nrm(lat)};
        POINT map, win;
        projection->GeoToMap(1, &g, &map);
        viewport->MapToWinPoints(1, &map, &win);
        // The viewport's result is in the device context's logical units; the region is tested in
        // device pixels, hence this last step.
        return target.ToWindow(win);
      };
      if (name == "XX5REG01") {
        // The notch point is within the L's bounding box but outside the L, whose top is at 59.03
        // east of 10.03. The land point is in the upright arm, west of the hole.
        POINT hole = pixel(10.015, 59.015), notch = pixel(10.05, 59.05),
              land = pixel(10.005, 59.05);
        EXPECT_FALSE(PtInRegion(region, hole.x, hole.y));
        EXPECT_FALSE(PtInRegion(region, notch.x, notch.y));
        EXPECT_TRUE(PtInRegion(region, land.x, land.y));
        if (rotation == 0) {
          // CombineRgn needs an existing region as its target, so an empty one is made first. The
          // copy stays valid when the region object is released.
          HRGN copy = CreateRectRgn(0, 0, 0, 0);
          CombineRgn(copy, region, region, RGN_COPY);
          unturned.push_back(copy);
        } else {
          ASSERT_EQ(unturned.size(), 1u);
          EXPECT_FALSE(EqualRgn(unturned[0], region));  // turning changes it
        }
      } else {
        // At 59.01 the slanted side is at 10.084, so 10.065 is inside. At 59.04 it has come in to
        // 10.066, so 10.085 is outside.
        POINT in = pixel(10.065, 59.01), out = pixel(10.085, 59.04);
        EXPECT_TRUE(PtInRegion(region, in.x, in.y));
        EXPECT_FALSE(PtInRegion(region, out.x, out.y));
      }
    }
    // Both data sets must turn up in each pass, in this order; an empty enumeration would
    // otherwise skip every check in the loop.
    EXPECT_EQ(names, (std::vector<std::string>{"XX5REG01", "XX5REG02"}));
  }
  for (HRGN h : unturned) DeleteObject(h);

  // Refused calls.
  ComPtr<IEnumDatasetRegions> none;
  EXPECT_EQ(calc->GetRegions(nullptr, &canvas, none.ReleaseAndGetAddressOf()), E_POINTER);
  // Only the projection is taken away, so it alone explains the refusal.
  GeoCanvas noProjection = canvas;
  noProjection.projection = nullptr;
  ComPtr<IGeoDataSetIterator> it;
  ASSERT_EQ(db->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(calc->GetRegions(it.get(), &noProjection, none.ReleaseAndGetAddressOf()), E_POINTER);
}

// Views on several threads creating the calculator at once get one object,
// made once.
TEST(DatasetRegionsTest, TheCalculatorIsMadeOnceForTheProcess) {
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized. Each thread writes its own element, so no
  // lock is needed, and the results are read after every join.
  std::vector<IDatasetRegionsCalculator*> seen(8);
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = Calculator().get(); });
  for (auto& t : threads) t.join();
  // Each thread's reference is released at once, so the pointers are only compared, never
  // followed.
  EXPECT_EQ(std::set<IDatasetRegionsCalculator*>(seen.begin(), seen.end()).size(), 1u);
  // Equal addresses alone could also come from an object freed and made again in the same place;
  // the count rules that out. It holds for the whole process, so a calculator made by an earlier
  // test is the same one.
  EXPECT_EQ(DatasetRegionsCalculator::Made(), 1);
}

}  // namespace
}  // namespace kovren::zeza
