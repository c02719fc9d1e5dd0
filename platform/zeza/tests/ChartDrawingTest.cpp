// Frames of synthetic cells drawn through the presentation and checked by
// their pixels: land, depth shading against the safety contour, soundings,
// isolated dangers, palettes, rotation, text, the frame record, events,
// display list, SCAMIN, display categories, viewing groups, overlapping
// datasets and the overscale indication.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/GeoDraw.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ViewingGroupFilter.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;
using test::ChartFrame;
using test::Params;
using test::RenderTarget;

// Depth bands side by side (20-50 west, 5-20 around, 0-5 inside with an
// island, 50-100 east, a drying patch), contours at 5 and 20, a shallow and
// a deep sounding, a wreck in the 5-20 band, a sea area name, a small islet
// north of the centre and a rock shown only at large scales.
constexpr const char* kDrawingCell =
    "cell XX5TEST1 scale=22000 usage=5\n"
    "M_COVR area 10.58,59.05 10.72,59.05 10.72,59.13 10.58,59.13 CATCOV=1 id=1\n"
    "DEPARE area 10.58,59.05 10.61,59.05 10.61,59.13 10.58,59.13 DRVAL1=20 DRVAL2=50 id=10\n"
    "DEPARE area 10.69,59.05 10.72,59.05 10.72,59.13 10.69,59.13 DRVAL1=50 DRVAL2=100 id=11\n"
    "DEPARE area 10.61,59.05 10.69,59.05 10.69,59.13 10.61,59.13"
    " | 10.63,59.08 10.67,59.08 10.67,59.105 10.63,59.105"
    " | 10.615,59.06 10.625,59.06 10.625,59.07 10.615,59.07"
    " | 10.649,59.1095 10.651,59.1095 10.651,59.1105 10.649,59.1105"
    " DRVAL1=5 DRVAL2=20 id=12\n"
    "DEPARE area 10.63,59.08 10.67,59.08 10.67,59.105 10.63,59.105"
    " | 10.645,59.09 10.655,59.09 10.655,59.097 10.645,59.097 DRVAL1=0 DRVAL2=5 id=13\n"
    "DEPARE area 10.615,59.06 10.625,59.06 10.625,59.07 10.615,59.07 DRVAL1=-2 DRVAL2=0 id=14\n"
    "LNDARE area 10.645,59.09 10.655,59.09 10.655,59.097 10.645,59.097 OBJNAM=Holmen id=20\n"
    "LNDARE area 10.649,59.1095 10.651,59.1095 10.651,59.1105 10.649,59.1105 id=23\n"
    "DEPCNT line 10.63,59.08 10.67,59.08 10.67,59.105 10.63,59.105 10.63,59.08 VALDCO=5 id=21\n"
    "DEPCNT line 10.61,59.05 10.61,59.13 VALDCO=20 id=22\n"
    "SOUNDG soundings 10.62,59.100,4.0 10.68,59.100,25.0 id=30\n"
    "WRECKS point 10.64,59.07 CATWRK=2 VALSOU=3.5 WATLEV=3 id=40\n"
    "UWTROC point 10.62,59.085 VALSOU=1 WATLEV=3 SCAMIN=30000 id=41\n"
    "SEAARE area 10.66,59.06 10.69,59.06 10.69,59.075 10.66,59.075 OBJNAM=ZULU id=50\n";

// A smaller-scale cell under it: land everywhere.
constexpr const char* kUnder =
    "cell XX4UNDR1 scale=90000 usage=4\n"
    "M_COVR area 10.50,59.00 10.80,59.00 10.80,59.20 10.50,59.20 CATCOV=1 id=1\n"
    "LNDARE area 10.50,59.00 10.80,59.00 10.80,59.20 10.50,59.20 id=2\n";

using test::WrittenObjectKey;

class ChartDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(tmp_ / "db", "(TEST)", true), S_OK);
    Import(kDrawingCell);
  }
  void Import(const char* description) {
    auto written = test::WriteCells(description, tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    auto report = ImportS57Cell(*db_->store(), written->front());
    ASSERT_TRUE(report) << report.error();
  }
  // Draws the frame centred on the cell.
  void Draw(Params& p, uint32_t scale = 60000, double rotation = 0, double lon = 10.65,
            double lat = 59.09) {
    frame_.SetView(lon, lat, scale, rotation);
    target_.Clear(RGB(255, 0, 255));
    ASSERT_EQ(frame_.Draw(target_, db_->geoDatabase(), p.get()), S_OK);
  }
  // The window pixel of a position in the frame drawn last.
  POINT At(double lon, double lat) { return frame_.WindowOf(target_, lon, lat); }
  COLORREF PixelAt(double lon, double lat) {
    POINT p = At(lon, lat);
    return target_.Pixel(p.x, p.y);
  }
  int CountNear(double lon, double lat, int radius, COLORREF c) {
    POINT p = At(lon, lat);
    return target_.Count(p.x, p.y, radius, c);
  }
  static COLORREF Day(int colour) { return s52::DefaultColour(s52::DAY_BRIGHT, colour); }
  static Params Mariner(double shallow, double safety, double deep, bool twoShades) {
    Params p;
    p.Real(GEODP_SHALLOW_CONTOUR, shallow)
        .Real(GEODP_SAFETY_CONTOUR, safety)
        .Real(GEODP_DEEP_CONTOUR, deep)
        .Int(GEODP_TWO_SHADES, twoShades ? 1 : 0)
        .Real(GEODP_SAFETY_DEPTH, safety);
    p.Int(200, 2);
    return p;
  }

  test::TempFolder tmp_;
  ComPtr<GeoDatabase> db_;
  ChartFrame frame_;
  RenderTarget target_{480, 360};
};

TEST_F(ChartDrawingTest, LandIsDrawnInLandColour) {
  Params p = Mariner(2, 10, 30, false);
  Draw(p);
  EXPECT_EQ(PixelAt(10.650, 59.0935), Day(s52::LANDA));
  EXPECT_EQ(PixelAt(10.6500, 59.1100), Day(s52::LANDA));  // the islet
}

// Each depth band takes the shade its depths have against the shallow,
// safety and deep contours; the safety contour drawn is the shallowest
// charted contour at or deeper than the mariner's value.
TEST_F(ChartDrawingTest, DepthBandsAreShadedAgainstTheSafetyContour) {
  struct Case {
    double shallow, safety, deep;
    bool two;
    int drying, band0to5, band5to20, band20to50, band50to100;
  };
  const Case cases[] = {
      {2, 10, 30, false, s52::DEPIT, s52::DEPVS, s52::DEPMS, s52::DEPMD, s52::DEPDW},
      {2, 10, 30, true, s52::DEPIT, s52::DEPVS, s52::DEPVS, s52::DEPDW, s52::DEPDW},
      {2, 5, 30, false, s52::DEPIT, s52::DEPVS, s52::DEPMD, s52::DEPMD, s52::DEPDW},
      // 3 m is not charted: the 5 m contour is the safety contour.
      {2, 3, 30, false, s52::DEPIT, s52::DEPVS, s52::DEPMD, s52::DEPMD, s52::DEPDW},
      {6, 25, 60, false, s52::DEPIT, s52::DEPVS, s52::DEPVS, s52::DEPMS, s52::DEPMD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shallow " << c.shallow << " safety " << c.safety << " deep "
                                    << c.deep << (c.two ? " two shades" : " four shades"));
    Params p = Mariner(c.shallow, c.safety, c.deep, c.two);
    Draw(p);
    EXPECT_EQ(PixelAt(10.620, 59.0670), Day(c.drying));
    EXPECT_EQ(PixelAt(10.635, 59.1000), Day(c.band0to5));
    EXPECT_EQ(PixelAt(10.615, 59.0850), Day(c.band5to20));
    EXPECT_EQ(PixelAt(10.595, 59.0900), Day(c.band20to50));
    EXPECT_EQ(PixelAt(10.705, 59.0900), Day(c.band50to100));
  }
}

TEST_F(ChartDrawingTest, SafetyContourIsEmphasised) {
  // Safety contour 5: the 5 m contour in DEPSC two pixels wide.
  Params p = Mariner(2, 5, 30, false);
  Draw(p);
  EXPECT_GE(CountNear(10.650, 59.0800, 2, Day(s52::DEPSC)), 5);
  // Safety contour 10: the 20 m contour is the safety contour, the 5 m one
  // an ordinary contour.
  Params q = Mariner(2, 10, 30, false);
  Draw(q);
  EXPECT_GE(CountNear(10.610, 59.0950, 2, Day(s52::DEPSC)), 5);
  EXPECT_EQ(CountNear(10.650, 59.0800, 1, Day(s52::DEPSC)), 0);
  EXPECT_GE(CountNear(10.650, 59.0800, 1, Day(s52::DEPCN)), 1);
}

// Soundings at or above the safety depth are black and bold, deeper ones
// grey and thin.
TEST_F(ChartDrawingTest, SoundingsShallowerThanTheSafetyDepthAreBold) {
  Params p = Mariner(2, 10, 30, false);
  p.Real(GEODP_SAFETY_DEPTH, 10);
  Draw(p);
  int shallowBlack = CountNear(10.62, 59.100, 10, Day(s52::SNDG2));
  int shallowGrey = CountNear(10.62, 59.100, 10, Day(s52::SNDG1));
  int deepBlack = CountNear(10.68, 59.100, 10, Day(s52::SNDG2));
  int deepGrey = CountNear(10.68, 59.100, 10, Day(s52::SNDG1));
  EXPECT_GT(shallowBlack, 0);
  EXPECT_EQ(shallowGrey, 0);
  EXPECT_EQ(deepBlack, 0);
  EXPECT_GT(deepGrey, 0);
  // The same "25" below a safety depth of 30 is bold: its strokes cover
  // far more pixels.
  p.Real(GEODP_SAFETY_DEPTH, 30);
  Draw(p);
  int deepBold = CountNear(10.68, 59.100, 10, Day(s52::SNDG2));
  EXPECT_EQ(CountNear(10.68, 59.100, 10, Day(s52::SNDG1)), 0);
  EXPECT_GE(deepBold, 2 * deepGrey);
}

// The wreck (least depth 3.5 m) lies in the 5-20 m band: it is an isolated
// danger for a safety contour of 5 m, not for 3 m (it is deeper) nor for
// 10 m (the band around it is already unsafe), unless dangers in shallow
// water are asked for.
TEST_F(ChartDrawingTest, WreckGetsTheIsolatedDangerSymbolOnlyWhenDangerous) {
  struct Case {
    double safety;
    bool shallowDangers;
    bool isolated;
  };
  const Case cases[] = {{5, false, true}, {3, false, false}, {10, false, false}, {10, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "safety " << c.safety << (c.shallowDangers ? " +75" : ""));
    Params p = Mariner(2, c.safety, 30, false);
    p.Int(75, c.shallowDangers ? 1 : 0);
    Draw(p);
    int magenta = CountNear(10.64, 59.07, 14, Day(s52::ISDNG));
    if (c.isolated)
      EXPECT_GT(magenta, 20);
    else
      EXPECT_EQ(magenta, 0);
  }
}

TEST_F(ChartDrawingTest, NightPaletteColours) {
  Params p = Mariner(2, 10, 30, false);
  p.Int(85, s52::NIGHT);
  Draw(p);
  EXPECT_EQ(PixelAt(10.650, 59.0935), s52::DefaultColour(s52::NIGHT, s52::LANDA));
  EXPECT_EQ(PixelAt(10.635, 59.1000), s52::DefaultColour(s52::NIGHT, s52::DEPVS));
  EXPECT_EQ(s52::DefaultColour(s52::NIGHT, s52::LANDA), RGB(13, 10, 8));
  // The next backdrop, into a device context without a palette, is in the
  // night colours of the frame drawn.
  GeoCanvas canvas = frame_.Canvas(target_);
  RECT r = canvas.rect;
  POINT outline[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  ASSERT_EQ(frame_.symbology->FillArea(&canvas, outline, 4, 22), S_OK);
  EXPECT_EQ(target_.Pixel(10, 10), s52::DefaultColour(s52::NIGHT, s52::NODTA));
}

// With the presentation's palette selected into the device context the
// colours are its entries: a colour changed in the table (as calibration
// does) shows after the palette is built again.
TEST_F(ChartDrawingTest, DrawsThroughTheBuiltPalette) {
  ComPtr<ISymbologyColourTable> table;
  ASSERT_EQ(frame_.symbology.As(table), S_OK);
  GeoColourEntry red{RGB(200, 0, 0), 0};
  std::vector<GeoColourEntry> night(s52::kColourCount);
  table->GetColours(s52::NIGHT, s52::kColourCount, night.data());
  night[s52::LANDA] = red;
  ASSERT_EQ(table->SetColours(s52::NIGHT, s52::kColourCount, night.data()), S_OK);
  HPALETTE pal = nullptr;
  ASSERT_EQ(frame_.presentation->BuildPalette(&pal, s52::NIGHT, 0, 0, 0, 0), S_OK);
  ASSERT_NE(pal, nullptr);
  HPALETTE old = SelectPalette(target_.dc(), pal, FALSE);
  RealizePalette(target_.dc());
  Params p = Mariner(2, 10, 30, false);
  p.Int(85, s52::NIGHT);
  Draw(p);
  EXPECT_EQ(PixelAt(10.650, 59.0935), RGB(200, 0, 0));
  SelectPalette(target_.dc(), old, FALSE);
  DeleteObject(pal);
}

// Turned by 30 degrees, the islet 2.2 km north of the centre appears up and
// to the left, at the place the viewport gives, and no longer straight up.
TEST_F(ChartDrawingTest, RotationMovesAPointWhereTheViewportSays) {
  Params p = Mariner(2, 10, 30, false);
  Draw(p, 60000, 0);
  POINT straight = At(10.65, 59.11);
  EXPECT_EQ(target_.Pixel(straight.x, straight.y), Day(s52::LANDA));
  Draw(p, 60000, 30);
  POINT turned = At(10.65, 59.11);
  EXPECT_EQ(target_.Pixel(turned.x, turned.y), Day(s52::LANDA));
  EXPECT_NE(target_.Pixel(straight.x, straight.y), Day(s52::LANDA));
  // Where it went: the point north of the centre at distance d is shown at
  // (-d sin 30, d cos 30) from the centre (window y grows down).
  int cx = (target_.width() + 1) / 2, cy = target_.height() / 2;
  double d = cy - straight.y;
  EXPECT_NEAR(turned.x - cx, -d * 0.5, 1.5);
  EXPECT_NEAR(cy - turned.y, d * std::sqrt(3.0) / 2, 1.5);
}

// The drawing object keeps a frame's projected outlines for the next
// frame of the same view: every frame of a run of views (the same one
// again, moved by a pixel's worth, turned, zoomed, back) shows what a new
// drawing object draws for that view.
TEST_F(ChartDrawingTest, AFrameDrawnAgainShowsWhatAFreshDrawingObjectDraws) {
  Params p = Mariner(2, 10, 30, false);
  const struct {
    double lon, lat;
    uint32_t scale;
    double rotation;
  } views[] = {{10.65, 59.09, 60000, 0}, {10.65, 59.09, 60000, 0},  {10.6502, 59.09, 60000, 0},
               {10.6502, 59.09, 60000, 20}, {10.6502, 59.09, 40000, 20}, {10.65, 59.09, 60000, 0}};
  RenderTarget fresh{480, 360};
  for (const auto& v : views) {
    SCOPED_TRACE(::testing::Message() << v.lon << " 1:" << v.scale << " " << v.rotation << " deg");
    Draw(p, v.scale, v.rotation, v.lon, v.lat);
    ChartFrame other;
    other.SetView(v.lon, v.lat, v.scale, v.rotation);
    fresh.Clear(RGB(255, 0, 255));
    ASSERT_EQ(other.Draw(fresh, db_->geoDatabase(), p.get()), S_OK);
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x) differing += target_.Pixel(x, y) != fresh.Pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(ChartDrawingTest, TextIsDrawnWhenItsGroupIsOn) {
  auto dark = [&](bool otherText) {
    Params p = Mariner(2, 10, 30, false);
    p.Int(9, otherText ? 1 : 0);
    Draw(p);
    POINT c = At(10.675, 59.0675);
    int n = 0;
    for (int y = c.y - 8; y <= c.y + 8; ++y)
      for (int x = c.x - 20; x <= c.x + 20; ++x) {
        COLORREF v = target_.Pixel(x, y);
        if (GetRValue(v) < 90 && GetGValue(v) < 90 && GetBValue(v) < 90) ++n;
      }
    return n;
  };
  EXPECT_GT(dark(true), 15);  // "ZULU"
  EXPECT_EQ(dark(false), 0);
}

// A named light beacon: the light's description ("Fl.R.5s12m6M") shows
// under the beacon's name once light descriptions are on, and neither
// label pushes the other off the chart.
TEST_F(ChartDrawingTest, LightDescriptionShowsBelowTheNameOfItsBeacon) {
  Import("cell XX5LIGHT scale=22000 usage=5\n"
         "M_COVR area 10.58,59.05 10.72,59.05 10.72,59.13 10.58,59.13 CATCOV=1 id=1\n"
         "LIGHTS point 10.66,59.11 COLOUR=3 LITCHR=2 SIGPER=5 HEIGHT=12 VALNMR=6 id=60\n"
         "BCNSPP point 10.66,59.11 BCNSHP=1 COLOUR=1 OBJNAM=\"Kovholmen fyr\" slaves=60 id=63\n");
  // Dark (text) pixels right of the light, row by row from above it to
  // well below.
  auto darkRows = [&](bool lightText) {
    Params p = Mariner(2, 10, 30, false);
    p.Int(9, 1);
    p.Int(GEODP_LIGHT_TEXT, lightText ? 1 : 0);
    Draw(p, 10000, 0, 10.66, 59.11);
    const POINT c = At(10.66, 59.11);
    std::vector<int> rows;
    for (int y = c.y - 10; y < c.y + 90; ++y) {
      int n = 0;
      for (int x = c.x + 5; x <= c.x + 160; ++x) {
        COLORREF v = target_.Pixel(x, y);
        if (GetRValue(v) < 90 && GetGValue(v) < 90 && GetBValue(v) < 90) ++n;
      }
      rows.push_back(n);
    }
    return rows;
  };
  const std::vector<int> without = darkRows(false), with = darkRows(true);
  int nameLast = -1, name = 0, added = 0, addedFirst = -1;
  for (size_t y = 0; y < without.size(); ++y) {
    if (without[y] > 0) nameLast = static_cast<int>(y), name += without[y];
    EXPECT_GE(with[y], without[y]) << "the name keeps its place, row " << y;
  }
  for (size_t y = 0; y < with.size(); ++y)
    if (without[y] == 0 && with[y] > 0) {
      added += with[y];
      if (addedFirst < 0) addedFirst = static_cast<int>(y);
    }
  EXPECT_GT(name, 15) << "the beacon's name";
  EXPECT_GT(added, 15) << "the light's description";
  EXPECT_GT(addedFirst, nameLast) << "the description is under the name";
}

TEST_F(ChartDrawingTest, FrameRecordTellsWhatWasDrawn) {
  Params p = Mariner(2, 10, 30, false);
  Draw(p);
  GeoInfo& info = *frame_.info;
  uint32_t n = 0;
  ASSERT_EQ(info.GetDatabaseCount(&n), S_OK);
  ASSERT_EQ(n, 1u);
  IGeoDatabase* dbs[1] = {};
  ASSERT_EQ(info.GetDatabases(1, dbs), S_OK);
  ComPtr<IGeoDatabase> db;
  db.Attach(dbs[0]);
  EXPECT_EQ(db.get(), db_->geoDatabase());
  ASSERT_EQ(info.GetDataSetCount(db.get(), &n), S_OK);
  ASSERT_EQ(n, 1u);
  ObjectKey ds;
  ASSERT_EQ(info.GetDataSets(db.get(), 1, &ds), S_OK);
  EXPECT_EQ(ds, DataSetKey("XX5TEST1"));

  com::SafeArray keys;
  ASSERT_EQ(info.GetDrawnObjects(db.get(), ds, &keys), S_OK);
  std::vector<ObjectKey> drawn(keys.size() / 16);
  std::memcpy(drawn.data(), keys.data(), keys.size());
  auto has = [&](uint32_t id) {
    return std::find(drawn.begin(), drawn.end(), WrittenObjectKey("XX5TEST1", id)) != drawn.end();
  };
  EXPECT_TRUE(has(40));   // the wreck
  EXPECT_TRUE(has(20));   // the island
  EXPECT_FALSE(has(41));  // the rock, beyond its SCAMIN
  EXPECT_FALSE(has(1));   // the coverage draws nothing

  auto depth = [&](double lon, double lat) {
    com::Variant v;
    EXPECT_EQ(info.GetDepthAt(db.get(), &ds, GeoPoint{deg2nrm(lon), deg2nrm(lat)}, &v), S_OK);
    return v.Get<VT_R8>().value_or(-99);
  };
  EXPECT_EQ(depth(10.635, 59.100), 0.0);
  EXPECT_EQ(depth(10.615, 59.085), 5.0);
  EXPECT_EQ(depth(10.620, 59.067), -2.0);
  EXPECT_EQ(depth(10.650, 59.0935), DBL_MAX);  // on the island

  ComPtr<IGeoDatabase> atDb;
  ObjectKey at;
  POINT centre{(target_.width() + 1) / 2, target_.height() / 2};
  ASSERT_EQ(info.GetDataSetAt(centre, atDb.ReleaseAndGetAddressOf(), &at), S_OK);
  EXPECT_EQ(at, ds);

  com::SafeArray bounds;
  ASSERT_EQ(info.GetDataSetBounds(db.get(), &ds, 0, &bounds), S_OK);
  ASSERT_GE(bounds.size(), 36u);
  int32_t flag = 0;
  std::memcpy(&flag, bounds.data(), 4);
  EXPECT_EQ(flag, 1);
  RGNDATAHEADER h;
  std::memcpy(&h, static_cast<const uint8_t*>(bounds.data()) + 4, sizeof h);
  EXPECT_GE(h.nCount, 1u);
  EXPECT_EQ(h.rcBound.left, 0);
  EXPECT_EQ(h.rcBound.right, target_.width());
  EXPECT_EQ(info.GetDataSetBounds(db.get(), &ds, 1, &bounds), E_INVALIDARG);

  // Cleared for the next frame.
  ASSERT_EQ(info.Clear(), S_OK);
  info.GetDatabaseCount(&n);
  EXPECT_EQ(n, 0u);
}

// The drawing steps are announced in priority order with the device
// context, then the end; a sink that goes away hears nothing more.
TEST_F(ChartDrawingTest, PlayRaisesTheDrawingSteps) {
  class Sink final : public com::ComObject<IGeoDrawEvents> {
   public:
    HRESULT Invoke(com::DISPID id, const com::DISPPARAMS* args) override {
      if (id == GEODRAW_EVENT_STEP && args && args->cArgs == 2) {
        dcs.push_back(GeoDrawEventDc(args->rgvarg[0]));
        steps.push_back(args->rgvarg[1].Get<VT_I4>().value_or(-1));
      } else if (id == GEODRAW_EVENT_DONE) {
        ++done;
      }
      return S_OK;
    }
    std::vector<int32_t> steps;
    std::vector<HDC> dcs;
    int done = 0;
  };
  auto sink = com::MakeCom<Sink>();
  uint32_t cookie = 0;
  ASSERT_EQ(frame_.draw->Advise(static_cast<IGeoDrawEvents*>(sink.get()), &cookie), S_OK);
  Params p = Mariner(2, 10, 30, false);
  Draw(p);
  std::vector<int32_t> expected{100, 1100, 2100, 3100, 4100, 5100, 6100, 7100, 8100, 9100};
  EXPECT_EQ(sink->steps, expected);
  EXPECT_EQ(sink->done, 1);
  for (HDC dc : sink->dcs) EXPECT_EQ(dc, target_.dc());
  ASSERT_EQ(frame_.draw->Unadvise(cookie), S_OK);
  EXPECT_EQ(frame_.draw->Unadvise(cookie), E_INVALIDARG);
  Draw(p);
  EXPECT_EQ(sink->done, 1);
}

TEST_F(ChartDrawingTest, DisplayListAnswersForTheFrame) {
  Params p = Mariner(2, 10, 30, false);
  Draw(p);
  ComPtr<IDisplayList> list;
  ASSERT_EQ(frame_.draw->GetDisplayList(list.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IGeoObject> wreck, rock;
  ASSERT_EQ(db_->GetObject(WrittenObjectKey("XX5TEST1", 40), wreck.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(db_->GetObject(WrittenObjectKey("XX5TEST1", 41), rock.ReleaseAndGetAddressOf()), S_OK);
  int32_t drawn = -1;
  ASSERT_EQ(list->IsDrawn(wreck.get(), &drawn), S_OK);
  EXPECT_EQ(drawn, 1);
  ASSERT_EQ(list->IsDrawn(rock.get(), &drawn), S_OK);
  EXPECT_EQ(drawn, 0);
  com::SafeArray region;
  ObjectKey ds = DataSetKey("XX5TEST1");
  ASSERT_EQ(list->GetDataSetRegion(db_->geoDatabase(), ds, &region), S_OK);
  EXPECT_GE(region.size(), 48u);
  // A region set replaces the frame's until cleared.
  com::SafeArray small(VT_UI1, 48);
  RGNDATAHEADER h;
  h.nCount = 1;
  h.nRgnSize = 16;
  h.rcBound = RECT{0, 0, 10, 10};
  void* data = nullptr;
  small.AccessData(&data);
  std::memcpy(data, &h, sizeof h);
  std::memcpy(static_cast<uint8_t*>(data) + 32, &h.rcBound, 16);
  small.UnaccessData();
  ASSERT_EQ(list->SetDataSetRegion(db_->geoDatabase(), ds, &small), S_OK);
  com::SafeArray now;
  list->GetDataSetRegion(db_->geoDatabase(), ds, &now);
  EXPECT_EQ(now.size(), 48u);
  ASSERT_EQ(list->SetDataSetRegion(db_->geoDatabase(), ds, nullptr), S_OK);
  list->GetDataSetRegion(db_->geoDatabase(), ds, &now);
  EXPECT_EQ(now.size(), region.size());
  com::SafeArray junk(VT_UI1, 10);
  EXPECT_EQ(list->SetDataSetRegion(db_->geoDatabase(), ds, &junk), E_INVALIDARG);
  EXPECT_EQ(list->GetDataSetRegion(db_->geoDatabase(), DataSetKey("NOSUCH"), &now), S_FALSE);
}

TEST_F(ChartDrawingTest, ScaminHidesObjectsUnlessIgnored) {
  Params p = Mariner(2, 10, 30, false);
  Draw(p);
  // The rock's depth "1" in a dotted ring is not drawn at 1:60,000.
  EXPECT_EQ(CountNear(10.62, 59.085, 12, Day(s52::CHBLK)) +
                CountNear(10.62, 59.085, 12, Day(s52::SNDG2)),
            0);
  p.Int(65, 1);
  Draw(p);
  EXPECT_GT(CountNear(10.62, 59.085, 14, Day(s52::CHBLK)) +
                CountNear(10.62, 59.085, 14, Day(s52::SNDG2)),
            0);
  // At 1:20,000 it is within its scale.
  p.Int(65, 0);
  Draw(p, 20000, 0, 10.62, 59.085);
  EXPECT_GT(CountNear(10.62, 59.085, 14, Day(s52::SNDG2)), 0);
}

TEST_F(ChartDrawingTest, DisplayCategoryAndViewingGroups) {
  Params p = Mariner(2, 10, 30, false);
  p.Int(200, GEOCAT_STANDARD);
  Draw(p);
  EXPECT_EQ(CountNear(10.68, 59.100, 10, Day(s52::SNDG1)), 0);  // soundings are "other"
  EXPECT_EQ(PixelAt(10.650, 59.0935), Day(s52::LANDA));          // land is display base
  p.Int(200, GEOCAT_ALL);
  Draw(p);
  EXPECT_GT(CountNear(10.68, 59.100, 10, Day(s52::SNDG1)), 0);

  // A viewing-group filter on the query rules instead: all on but the
  // soundings.
  auto filter = ViewingGroupFilter::Create();
  filter->Reset();
  filter->SetGroup(1, 20000, kViewingGroupWholeCategory);
  filter->SetGroup(1, 30000, kViewingGroupWholeCategory);
  filter->SetGroup(0, 33010, 0);
  frame_.queryHook = [&](IGeoDatabaseQuery* q) { filter->ApplyToQuery(q); };
  p.Int(200, GEOCAT_BASE);  // not used when the query carries states
  Draw(p);
  EXPECT_EQ(CountNear(10.68, 59.100, 10, Day(s52::SNDG1)), 0);
  EXPECT_GT(CountNear(10.64, 59.07, 14, Day(s52::SNDG2)), 0);  // the wreck's depth (34051)
  std::vector<com::DISPID> ids;
  std::vector<com::Variant> values;
  ASSERT_EQ(filter->GetDisplayParameters(&ids, &values), S_OK);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], GEODP_GROUPS_OFF);
  ASSERT_NE(values[0].array(), nullptr);
  EXPECT_EQ(values[0].array()->size(), 1u);
  EXPECT_EQ(filter->SetGroup(1, 9999, 0), E_INVALIDARG);
}

// Where a larger-scale dataset has coverage, a smaller-scale one under it
// is not shown.
TEST_F(ChartDrawingTest, LargerScaleDataHidesSmallerScaleDataUnderIt) {
  Import(kUnder);
  Params p = Mariner(2, 10, 30, false);
  Draw(p, 150000);
  EXPECT_EQ(PixelAt(10.615, 59.085), Day(s52::DEPMS));  // the harbour cell
  EXPECT_EQ(PixelAt(10.540, 59.085), Day(s52::LANDA));  // only the other cell there
  uint32_t n = 0;
  frame_.info->GetDataSetCount(db_->geoDatabase(), &n);
  ASSERT_EQ(n, 2u);
  ObjectKey sets[2];
  frame_.info->GetDataSets(db_->geoDatabase(), 2, sets);
  EXPECT_EQ(sets[0], DataSetKey("XX5TEST1"));
  EXPECT_EQ(sets[1], DataSetKey("XX4UNDR1"));
}

// Released, the safety filter lets the smaller-scale data drawn later show
// over the harbour cell too; set again, the harbour cell is alone there.
TEST_F(ChartDrawingTest, ReleasedSafetyFilterShowsOverlappingData) {
  Import(kUnder);
  Params p = Mariner(2, 10, 30, false);
  ComPtr<IGeoProperties> props = frame_.draw.As<IGeoProperties>();
  ASSERT_TRUE(props);
  com::Variant v;
  ASSERT_EQ(props->GetProperty(6, &v), S_OK);
  EXPECT_EQ(v.As<VT_I4>().value_or(-1), 1) << "in place by default";
  EXPECT_EQ(props->SetProperty(6, com::Variant::Of<VT_I4>(2)), E_INVALIDARG);
  ASSERT_EQ(props->SetProperty(6, com::Variant::Of<VT_I4>(0)), S_OK);
  Draw(p, 150000);
  EXPECT_EQ(PixelAt(10.615, 59.085), Day(s52::LANDA)) << "the overview's land over the harbour cell";
  ASSERT_EQ(props->GetProperty(6, &v), S_OK);
  EXPECT_EQ(v.As<VT_I4>().value_or(-1), 0);
  ASSERT_EQ(props->SetProperty(6, com::Variant::Of<VT_I4>(1)), S_OK);
  Draw(p, 150000);
  EXPECT_EQ(PixelAt(10.615, 59.085), Day(s52::DEPMS));
}

TEST_F(ChartDrawingTest, OverscaleIsIndicated) {
  Params p = Mariner(2, 10, 30, false);
  auto grey = [&] {
    int n = 0;
    for (int y = 10; y < 60; ++y)
      for (int x = 10; x < 120; ++x)
        if (target_.Pixel(x, y) == Day(s52::CHGRF)) ++n;
    return n;
  };
  Draw(p, 22000);
  EXPECT_EQ(grey(), 0);
  Draw(p, 11000);
  EXPECT_GT(grey(), 30);
}

TEST_F(ChartDrawingTest, QueryDrawExtRefusesWhatItCannotDraw) {
  ComPtr<IGeoDataSet> ds;
  ASSERT_EQ(db_->OpenDataSet(DataSetKey("XX5TEST1"), ds.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IGeoDatabaseQuery> q;
  db_->CreateQuery(q.ReleaseAndGetAddressOf());
  IGeoDatabaseQuery* qs[1] = {q.get()};
  EXPECT_EQ(ds->QueryDrawExt(qs, 1, nullptr, nullptr), E_POINTER);
  GeoCanvas canvas = frame_.Canvas(target_);
  canvas.projection = nullptr;
  EXPECT_EQ(ds->QueryDrawExt(qs, 1, &canvas, nullptr), E_INVALIDARG);
  // A drawing object of another kernel is not ours to fill.
  class Foreign final : public com::ComObject<IGeoDraw> {
   public:
    HRESULT Play(const GeoCanvas*, const com::DISPPARAMS*) override { return S_OK; }
    HRESULT Finish() override { return S_OK; }
    HRESULT Advise(com::IUnknown*, uint32_t*) override { return E_NOTIMPL; }
    HRESULT Unadvise(uint32_t) override { return E_NOTIMPL; }
    HRESULT DrawDisplayList(const GeoCanvas*, const com::DISPPARAMS*) override { return S_OK; }
    HRESULT Reset() override { return S_OK; }
    HRESULT GetDisplayList(IDisplayList**) override { return E_NOTIMPL; }
  };
  auto foreign = com::MakeCom<Foreign>();
  canvas = frame_.Canvas(target_);
  canvas.draw = foreign.get();
  EXPECT_EQ(ds->QueryDrawExt(qs, 1, &canvas, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren::zeza
