// The route generator's marks in the info overlay pass, on the started
// window's main view: the passage outline (also with the dialog hidden),
// and while the dialog shows the restrictions and the preview legs.
#include "mainwindow/RouteGeneratorOverlay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "chartview/MapView.h"
#include "links/CRoutesManager.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace vcl;

GeoPoint RgAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class RouteGeneratorOverlayTest : public testing::StartedWindowTest {
 protected:
  RouteGeneratorOverlayTest() : StartedWindowTest("kovren-rgoverlay") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string db = folder_.str() + "/rgdb";
    database_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(database_->OpenFolder(db, "(S57)", true), S_OK);
    std::ofstream(db + "/zovidiz-passages.txt") << "Sound;0;58.995,10.59 58.995,10.61 59.005,10.61 59.005,10.59\n";
    CRoutesMgr = new CRoutesManager;
    ASSERT_EQ(CRoutesMgr->Start("(S57)", database_->geoDatabase()), S_OK);
  }
  void TearDown() override {
    delete CRoutesMgr;
    CRoutesMgr = nullptr;
    StopWindow();
  }
  int Count(TBitmap& b, TColor colour) {
    int n = 0;
    for (int y = 0; y < b.Height; ++y)
      for (int x = 0; x < b.Width; ++x) n += static_cast<TColor>(b.Canvas->Pixels[x][y]) == colour;
    return n;
  }
  com::ComPtr<zeza::GeoDatabase> database_;
};

TEST_F(RouteGeneratorOverlayTest, OutlineRestrictionsAndLegs) {
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  TBitmap b;
  b.PixelFormat = pf32bit;
  b.SetSize(800, 600);
  const TColor entry1 = static_cast<TColor>(OverlayColour(1));
  auto clear = [&] {
    b.Canvas->Brush->Style = bsSolid;
    b.Canvas->Brush->Color = static_cast<TColor>(entry1 == 0xFFFFFF ? 0 : 0xFFFFFF);
    b.Canvas->FillRect(TRect(0, 0, 800, 600));
  };
  clear();
  EXPECT_EQ(DrawRouteGeneratorOverlay(b.Canvas, view, true), 0);  // nothing to draw yet
  ASSERT_EQ(CRoutesMgr->ShowPassage(0), S_OK);
  EXPECT_EQ(DrawRouteGeneratorOverlay(b.Canvas, view, false), 1);
  EXPECT_GT(Count(b, entry1), 100);
  // A restriction and a preview leg: no chart in the database, so the leg
  // is a straight fallback.
  ASSERT_EQ(CRoutesMgr->AddRestriction(RgAt(58.99, 10.58), RgAt(59.01, 10.62)), S_OK);
  TCRoutesStop a, c;
  a.stopKind = c.stopKind = 1;
  a.position = RgAt(58.99, 10.62);
  c.position = RgAt(59.01, 10.58);
  ASSERT_EQ(CRoutesMgr->GeneratePreview({a, c}, a.position), S_OK);
  ASSERT_EQ(CRoutesMgr->previewLegs().size(), 1u);
  EXPECT_FALSE(CRoutesMgr->previewLegs()[0].generated);
  clear();
  EXPECT_EQ(DrawRouteGeneratorOverlay(b.Canvas, view, false), 1) << "the dialog hidden: the outline alone";
  clear();
  EXPECT_EQ(DrawRouteGeneratorOverlay(b.Canvas, view, true), 3);
  // Without a started generator nothing is drawn.
  CRoutesMgr->Close();
  clear();
  EXPECT_EQ(DrawRouteGeneratorOverlay(b.Canvas, view, true), 0);
  EXPECT_EQ(Count(b, entry1), 0);
}

}  // namespace
}  // namespace kovren
