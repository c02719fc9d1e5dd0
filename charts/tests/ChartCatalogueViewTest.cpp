// The chart catalogue layer on a real chart view offscreen: the program's
// maker gives the view its layer, the layer loads the view's own database
// and the view's drawing thread draws the outlines in the view's UINFM.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "charts/ChartCatalogueLink.h"
#include "chartview/ChartCatalogueLayer.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren {
namespace {

// Front-scene pixels of colour `c` (sampled).
int FrontPixels(MapView& view, COLORREF c) {
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = CreateDibSection(dc, 640, 480, 32, &bits);
  HGDIOBJ old = SelectObject(dc, bmp);
  int n = 0;
  const uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  if (view.CopyFrontScene(dc, 0, 0))
    for (int i = 0; i < 640 * 480; ++i) n += (static_cast<const uint32_t*>(bits)[i] & 0xFFFFFF) == want;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return n;
}

TEST(ChartCatalogueView, OutlinesOfTheViewsDatabaseDrawnEveryFrame) {
  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  InstallChartCatalogueLayer();
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  auto form = test::MakeViewForm(640, 480);
  auto owned = std::make_unique<MapView>();
  MapView& view = *owned;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  values.scale = 200000;
  values.displayCategory = 2;
  ASSERT_EQ(manager.AddView(&view, &values), 1);

  com::IUnknown* object = nullptr;
  ASSERT_EQ(view.GetInterface(MVI_CATALOGUE, &object), S_OK);
  IChartCatalogueLayer* layer = view.CatalogueLayer();
  ASSERT_EQ(object, static_cast<com::IUnknown*>(layer));
  object->Release();
  // The manager lends its database: no reference of the test's own.
  zeza::IGeoDatabase* db = nullptr;
  ASSERT_EQ(manager.GetDatabaseInterface(test::kS57Name, &db, nullptr), S_OK);
  ASSERT_EQ(layer->Load(db, -1, -1), S_OK);
  int32_t count = 0;
  layer->GetCount(&count);
  EXPECT_GT(count, 0);

  // The outlines take the user information colour UINFM of the view's
  // colour table.
  const COLORREF outline = view.GetColour(kUINFM, -1);
  const int before = FrontPixels(view, outline);
  view.BeginUpdate();
  view.EndUpdate();
  int after = before;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (after <= before + 50 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    after = FrontPixels(view, outline);
  }
  EXPECT_GT(after, before + 50);

  manager.RemoveView(27);
  // The view (and with it its layer, which holds the database) goes before
  // the manager closes the kernel's databases.
  owned.reset();
  manager.UnInit();
}

}  // namespace
}  // namespace kovren
