// A frame cut into bands drawn on several threads (draw property 5) gives
// the picture one thread gives, pixel for pixel: on a synthetic harbour
// (areas, contours, soundings, labels, lights and buoys across the band
// edges), turned and not, with a caller's clip of any shape, a keep-clear
// region and a layer drawn by an event sink between the steps; and on the
// NOAA test cell when it is there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/BandCuts_p.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;
using test::ChartFrame;
using test::Params;
using test::RenderTarget;

// Depth areas in a grid, contours winding across it, islands with names,
// soundings everywhere, named buoys, lights with sectors and wrecks.
std::string Harbour() {
  std::string s = "cell XX5BAND1 scale=22000\n";
  const double w = 10.60, e = 10.70, so = 59.07, no = 59.11;
  char line[256];
  std::snprintf(line, sizeof line, "M_COVR area %.4f,%.4f %.4f,%.4f %.4f,%.4f %.4f,%.4f CATCOV=1\n", w, so, e,
                so, e, no, w, no);
  s += line;
  const int nx = 8, ny = 6;
  const double bands[6] = {0, 2, 5, 10, 20, 50};
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      double x0 = w + (e - w) * i / nx, x1 = w + (e - w) * (i + 1) / nx;
      double y0 = so + (no - so) * j / ny, y1 = so + (no - so) * (j + 1) / ny;
      int band = (i * 7 + j * 3) % 5;
      std::snprintf(line, sizeof line, "DEPARE area %.5f,%.5f %.5f,%.5f %.5f,%.5f %.5f,%.5f DRVAL1=%g DRVAL2=%g\n",
                    x0, y0, x1, y0, x1, y1, x0, y1, bands[band], bands[band + 1]);
      s += line;
    }
  for (int c = 0; c < 6; ++c) {
    s += "DEPCNT line";
    for (int k = 0; k <= 60; ++k) {
      // Running north to south, across every band.
      double lat = so + (no - so) * k / 60, lon = w + (e - w) * (c + 0.5) / 6 + 0.004 * std::sin(k * 0.3 + c);
      std::snprintf(line, sizeof line, " %.6f,%.6f", lon, lat);
      s += line;
    }
    std::snprintf(line, sizeof line, " VALDCO=%d\n", (c % 5 + 1) * 5);
    s += line;
  }
  for (int n = 0; n < 6; ++n) {
    double cx = w + 0.01 + 0.016 * n, cy = so + 0.008 + 0.005 * n;
    std::string ring;
    for (int k = 0; k < 24; ++k) {
      double a = 2 * M_PI * k / 24;
      std::snprintf(line, sizeof line, " %.6f,%.6f", cx + 0.004 * std::cos(a), cy + 0.002 * std::sin(a));
      ring += line;
    }
    std::snprintf(line, sizeof line, " OBJNAM=\"Holm %d\"\n", n);
    s += "LNDARE area" + ring + line;
  }
  s += "SOUNDG soundings";
  for (int k = 0; k < 400; ++k) {
    double lon = w + (e - w) * ((k * 7919) % 400) / 400.0, lat = so + (no - so) * ((k * 104729) % 399) / 399.0;
    std::snprintf(line, sizeof line, " %.6f,%.6f,%.1f", lon, lat, 0.5 + (k * 13 % 400) / 10.0);
    s += line;
  }
  s += "\n";
  for (int k = 0; k < 24; ++k) {
    double lon = w + (e - w) * (k + 0.5) / 24, lat = so + (no - so) * (k + 0.5) / 24;
    std::snprintf(line, sizeof line, "BOYLAT point %.6f,%.6f CATLAM=%d COLOUR=%d BOYSHP=%d OBJNAM=\"Buoy %d\"\n",
                  lon, lat, k % 2 + 1, k % 2 ? 4 : 3, k % 2 + 1, k);
    s += line;
    std::snprintf(line, sizeof line,
                  "LIGHTS point %.6f,%.6f COLOUR=%d SECTR1=%d SECTR2=%d LITCHR=2 SIGPER=5 VALNMR=6\n", lon,
                  no - (lat - so), k % 3 + 1, (k * 40) % 360, (k * 40 + 90) % 360);
    s += line;
    std::snprintf(line, sizeof line, "WRECKS point %.6f,%.6f CATWRK=2 VALSOU=%.1f WATLEV=3\n", lon,
                  so + (no - so) * 0.5, 1.0 + k % 15);
    s += line;
  }
  return s;
}

// An event sink that draws a layer of its own at one step: a bar across
// the frame's middle (over the bands' edges), with its own pen and brush
// (the pen the chart's drawing left selected is no part of the event).
class LayerSink final : public com::ComObject<IGeoDrawEvents> {
 public:
  HRESULT Invoke(com::DISPID id, const com::DISPPARAMS* args) override {
    if (id != GEODRAW_EVENT_STEP || !args || args->cArgs != 2) return S_OK;
    if (args->rgvarg[1].Get<VT_I4>().value_or(-1) != 3100) return S_OK;
    HDC dc = GeoDrawEventDc(args->rgvarg[0]);
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
    HGDIOBJ old = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    POINT bar[4] = {{-300, -20}, {300, 40}, {300, 60}, {-300, 0}};
    Polygon(dc, bar, 4);
    SelectObject(dc, oldPen);
    SelectObject(dc, old);
    DeleteObject(brush);
    ++drawn;
    return S_OK;
  }
  int drawn = 0;
};

class BandedFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(tmp_ / "db", "(TEST)", true), S_OK);
  }
  void ImportCell(const std::string& path) {
    auto report = ImportS57Cell(*db_->store(), path);
    ASSERT_TRUE(report) << report.error();
  }
  void ImportHarbour() {
    auto written = test::WriteCells(Harbour(), tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    ImportCell(written->front());
  }
  static void SetThreads(ChartFrame& frame, int32_t threads) {
    ComPtr<IGeoProperties> props;
    ASSERT_EQ(frame.draw->QueryInterface(IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(props->SetProperty(5, com::Variant::Of<VT_I4>(threads)), S_OK);
  }
  struct View {
    const char* what;
    double lon, lat;
    uint32_t scale;
    double rotation;
    bool clip;       // a caller's clip of two overlapping rectangles
    bool keepClear;  // a keep-clear region around the centre
    bool sink;       // a layer drawn between the steps
  };
  // Draws `v` with `threads` into `target` through a new drawing object,
  // `frames` times (from the second frame on, the bands are cut where the
  // last frame's work balances them).
  void DrawView(const View& v, int32_t threads, RenderTarget& target, const com::DISPPARAMS* params,
                int frames = 1) {
    ChartFrame frame;
    SetThreads(frame, threads);
    frame.SetView(v.lon, v.lat, v.scale, v.rotation);
    target.Clear(RGB(255, 0, 255));
    auto sink = com::MakeCom<LayerSink>();
    uint32_t cookie = 0;
    if (v.sink) ASSERT_EQ(frame.draw->Advise(static_cast<IGeoDrawEvents*>(sink.get()), &cookie), S_OK);
    HRGN keep = nullptr;
    if (v.keepClear) {
      keep = CreateEllipticRgn(target.width() / 2 - 60, target.height() / 2 - 40, target.width() / 2 + 60,
                               target.height() / 2 + 40);
      ComPtr<IGeoProperties> props;
      ASSERT_EQ(frame.draw->QueryInterface(IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())),
                S_OK);
      ASSERT_EQ(props->SetProperty(3, com::Variant::Of<VT_UI8>(reinterpret_cast<uint64_t>(keep))), S_OK);
    }
    if (v.clip) {
      HRGN a = CreateRectRgn(10, 10, target.width() * 2 / 3, target.height() * 2 / 3);
      HRGN b = CreateRectRgn(target.width() / 3, target.height() / 3, target.width() - 10, target.height() - 10);
      CombineRgn(a, a, b, RGN_OR);
      SelectClipRgn(target.dc(), a);
      DeleteObject(a);
      DeleteObject(b);
    }
    for (int i = 0; i < frames; ++i) {
      if (i > 0) target.Clear(RGB(255, 0, 255));
      EXPECT_EQ(frame.Draw(target, db_->geoDatabase(), params), S_OK);
    }
    SelectClipRgn(target.dc(), nullptr);
    if (keep) DeleteObject(keep);
    if (v.sink) {
      EXPECT_EQ(sink->drawn, frames);
      frame.draw->Unadvise(cookie);
    }
  }
  // Compares one thread's picture of each view with those of 2 to 4.
  void ExpectSamePictures(const View* views, size_t count, int width, int height) {
    Params p;
    p.Real(GEODP_SHALLOW_CONTOUR, 2)
        .Real(GEODP_SAFETY_CONTOUR, 10)
        .Real(GEODP_DEEP_CONTOUR, 30)
        .Real(GEODP_SAFETY_DEPTH, 10)
        .Int(9, 1)
        .Int(11, 1)
        .Int(200, 2);
    RenderTarget one{width, height}, many{width, height};
    for (size_t i = 0; i < count; ++i) {
      const View& v = views[i];
      SCOPED_TRACE(v.what);
      DrawView(v, 1, one, p.get());
      int drawn = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) drawn += one.Pixel(x, y) != RGB(255, 0, 255);
      ASSERT_GT(drawn, width * height / 4) << "the frame is mostly empty";
      // Each band count as a first frame (even cuts) and as a third one
      // (cuts moved to balance the bands' work).
      for (auto [threads, frames] : {std::pair{2, 1}, {3, 1}, {4, 1}, {2, 3}, {4, 3}}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, frame " << frames);
        DrawView(v, threads, many, p.get(), frames);
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            if (one.Pixel(x, y) != many.Pixel(x, y)) {
              if (differing++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
        if (differing && !HasFailure()) return;
      }
    }
  }

  test::TempFolder tmp_;
  ComPtr<GeoDatabase> db_;
};

TEST_F(BandedFrameTest, BandsDrawWhatOneThreadDrawsOnASyntheticHarbour) {
  ImportHarbour();
  const View views[] = {
      {"upright", 10.65, 59.09, 22000, 0, false, false, false},
      {"turned", 10.65, 59.09, 22000, 33, false, false, false},
      {"closer, off centre", 10.64, 59.085, 12000, 0, false, false, false},
      {"caller's clip of two rectangles", 10.65, 59.09, 22000, 0, true, false, false},
      {"keep-clear region", 10.65, 59.09, 22000, 0, false, true, false},
      {"a sink's layer between the steps", 10.65, 59.09, 22000, 0, false, false, true},
      {"all at once, turned", 10.65, 59.09, 16000, -70, true, true, true},
  };
  ExpectSamePictures(views, std::size(views), 640, 560);
}

TEST_F(BandedFrameTest, BandsDrawWhatOneThreadDrawsOnTheNoaaCell) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  ImportCell(dir + "/US4MD81M.000");
  const View views[] = {
      {"Annapolis 1:80000", -76.42, 38.92, 80000, 0, false, false, false},
      {"harbour 1:22000 turned, with a sink", -76.48, 38.97, 22000, 15, false, true, true},
  };
  ExpectSamePictures(views, std::size(views), 1920, 1080);
}

TEST_F(BandedFrameTest, TheThreadCountIsAPropertyOfTheDrawingObject) {
  ChartFrame frame;
  ComPtr<IGeoProperties> props;
  ASSERT_EQ(frame.draw->QueryInterface(IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf())),
            S_OK);
  com::Variant v;
  ASSERT_EQ(props->GetProperty(5, &v), S_OK);
  EXPECT_EQ(v.Get<VT_I4>(), 0) << "as many threads as the process may use by default";
  const struct {
    com::Variant value;
    HRESULT expected;
    int32_t after;
  } cases[] = {
      {com::Variant::Of<VT_I4>(1), S_OK, 1},
      {com::Variant::Of<VT_I4>(8), S_OK, 8},
      {com::Variant::Of<VT_I4>(9), E_INVALIDARG, 8},
      {com::Variant::Of<VT_I4>(-1), E_INVALIDARG, 8},
      {com::Variant::Text("four"), DISP_E_TYPEMISMATCH, 8},
      {com::Variant::Of<VT_I4>(0), S_OK, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(props->SetProperty(5, c.value), c.expected);
    ASSERT_EQ(props->GetProperty(5, &v), S_OK);
    EXPECT_EQ(v.Get<VT_I4>(), c.after);
  }
}

// Where the next frame is cut, from the last one's cuts and costs.
TEST(BandCutsTest, CutsMoveMostOfTheWayTowardsBandsOfEqualWork) {
  using detail::BandCuts;
  using detail::BandHistory;
  using Cuts = std::vector<int32_t>;
  const struct {
    const char* what;
    int bands;
    BandHistory last;
    Cuts expected;
  } cases[] = {
      {"no last frame: even", 4, {}, {0, 270, 540, 810, 1080}},
      {"equal work stays", 4, {0, 1080, {0, 270, 540, 810, 1080}, {5, 5, 5, 5}}, {0, 270, 540, 810, 1080}},
      // 12 of 16 in the top band: the balanced cuts are 90, 180, 270;
      // three quarters of the way from 270, 540, 810.
      {"busy top band", 4, {0, 1080, {0, 270, 540, 810, 1080}, {12, 2, 1, 1}}, {0, 135, 270, 405, 1080}},
      {"two bands, busy bottom", 2, {0, 1000, {0, 500, 1000}, {1, 3}}, {0, 625, 1000}},
      {"other rows: even", 2, {0, 900, {0, 450, 900}, {1, 3}}, {0, 500, 1000}},
      {"other band count: even", 2, {0, 1000, {0, 333, 666, 1000}, {1, 1, 3}}, {0, 500, 1000}},
      {"a band without a cost: even", 2, {0, 1000, {0, 500, 1000}, {0, 3}}, {0, 500, 1000}},
      // All the work in the last rows: the bands below the first keep 32
      // rows each.
      {"narrowest bands", 4, {0, 200, {0, 50, 100, 150, 200}, {1e-9, 1e-9, 1e-9, 100}}, {0, 104, 136, 168, 200}},
      {"one band", 1, {0, 1080, {0, 1080}, {7}}, {0, 1080}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t bottom = c.expected.back();
    EXPECT_EQ(BandCuts(0, bottom, c.bands, c.last), c.expected);
  }
  // Repeated on a fixed spread of work (three quarters of it in the top
  // quarter of the rows), the bands' shares come within a few per cent.
  auto workAbove = [](double y) { return y < 270 ? y * 3 : 810 + (y - 270) / 3; };
  BandHistory h{0, 1080, BandCuts(0, 1080, 4, {}), {}};
  for (int frame = 0; frame < 12; ++frame) {
    h.costs.clear();
    for (size_t i = 0; i + 1 < h.cuts.size(); ++i) h.costs.push_back(workAbove(h.cuts[i + 1]) - workAbove(h.cuts[i]));
    h.cuts = BandCuts(0, 1080, 4, h);
  }
  for (size_t i = 0; i + 1 < h.cuts.size(); ++i)
    EXPECT_NEAR(workAbove(h.cuts[i + 1]) - workAbove(h.cuts[i]), 270, 270 * 0.03) << "band " << i;
}

}  // namespace
}  // namespace kovren::zeza
