// The radar overlay manager: corrections, radar choice, colour tables and
// the colour file, the sweep store, and the geometry of the echo drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "targets/RadarManager3.h"
#include "targets/tests/RadarFolderTest.h"

using namespace kovren;

namespace {

class RadarManagerTest : public kovren::testing::RadarFolderTest {
 protected:
  RadarManagerTest() : RadarFolderTest("radar-manager") {}
};

}  // namespace

TEST_F(RadarManagerTest, TrimsAndRadarChoice) {
  RadarManager3 m;
  m.SetTrim(0, 100, 1.5);
  EXPECT_NEAR(m.RangeTrimNm[0], 100 / 1852.0, 1e-12);
  EXPECT_EQ(m.HeadingTrimSteps[0], 34);
  EXPECT_TRUE(m.DistancesDirty);
  m.SetTrim(0, 0, -1.0);
  EXPECT_EQ(m.HeadingTrimSteps[0], -23);  // floor, not truncation
  m.SetTrim(1, 500, 5);
  EXPECT_EQ(m.RangeTrimNm[0], 0);
  EXPECT_EQ(m.HeadingTrimSteps[0], -23);

  const struct {
    int slot, choice;
    const char* name;
  } choices[] = {{0, 1, "RADAR"}, {0, 8, "RADAR7"}, {0, 9, "RADAR7"}, {0, 0, "RADAR7"},
                 {1, 3, "RADAR7"}, {0, 3, "RADAR2"}};
  for (const auto& c : choices) {
    m.SelectRadar(c.slot, c.choice);
    EXPECT_EQ(m.SlotNames[0], c.name) << c.slot << " " << c.choice;
  }
}

TEST_F(RadarManagerTest, AdjustmentsComeFromTheProgramFolder) {
  Write("radar_adj.ini",
        "[Radar Adjustments]\r\ngp_threshold_nm=5.5\r\nmax_gp_echoes_count=7\r\n"
        "map_first_drawtime_limit=250\r\nconst_width_threshold=50\r\n");
  RadarManager3 m;
  EXPECT_EQ(m.GpThresholdNm, 5.5);
  EXPECT_EQ(m.MaxGpEchoesCount, 7);
  EXPECT_EQ(m.MapFirstDrawTimeLimit, 250);
  EXPECT_EQ(m.ConstWidthThreshold, 50);
}

TEST_F(RadarManagerTest, RampBlendTables) {
  RadarManager3 m;
  EXPECT_EQ(m.LowerLevel, 134);
  EXPECT_EQ(UpperLevel, 246);
  // Level 190 has opacity 0.5 over green 235.
  EXPECT_EQ(BlendGreen[0 * 256 + 190], 117);
  EXPECT_EQ(BlendRed[200 * 256 + 190], 100);
  for (int b : {0, 77, 255}) {
    EXPECT_EQ(BlendGreen[b * 256 + 134], b);  // transparent
    EXPECT_EQ(BlendRed[b * 256 + 10], b);
    EXPECT_EQ(BlendGreen[b * 256 + 246], 235);  // opaque
    EXPECT_EQ(BlendRed[b * 256 + 255], 0);
  }
  // Setters need a view: without one they change nothing.
  m.SetTransparency(0);
  EXPECT_EQ(m.Transparency, 1.0f);
}

TEST_F(RadarManagerTest, TransparencyAndColourFile) {
  RadarManager3 m;
  RadarViewHooks view;
  int palette = 0;
  view.mainPalette = [&] { return palette; };
  view.tokenColour = [](int token, COLORREF* c) {
    *c = token == 33 ? RGB(255, 0, 0) : RGB(0, 235, 0);
    return true;
  };
  // A radar network that never opens: only the view matters here.
  Write("Platform.ini", "[Radar]\r\nGroup=1.2.3.4\r\n");
  m.AttachView(view, "");
  m.SetTransparency(1.5f);
  EXPECT_EQ(m.Transparency, 1.0f);
  m.SetTransparency(0.0f);
  for (int L : {135, 200, 255}) EXPECT_EQ(BlendGreen[50 * 256 + L], 50) << L;
  m.SetTransparency(1.0f);
  m.SetHiLight(true);
  EXPECT_EQ(m.EchoColour, RGB(255, 0, 0));
  EXPECT_EQ(BlendRed[0 * 256 + 255], 255);

  // LoLight without a colour file: the tables built before stay.
  m.SetLoLight(true);
  EXPECT_EQ(BlendRed[0 * 256 + 255], 255);
  EXPECT_EQ(m.LowerLevel, 134);

  // The colour file of the current directory is read, not the program
  // folder's.
  const std::string here = folder_.str() + "/current";
  ASSERT_TRUE(std::filesystem::create_directories(here));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(here);
  struct Back {
    std::filesystem::path p;
    ~Back() { std::filesystem::current_path(p); }
  } back{before};
  auto WriteHere = [&](const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic(here + "/default.rcl", text).ok());
  };
  std::string file;
  for (const char* s : {"DAY", "DUSK", "NIGHT"}) {
    file += std::string("[") + s + " Radar Colors]\r\n";
    for (int q = 0; q < 256; ++q) {
      char line[64];
      // Levels below 100 transparent; above, red 10, green 20, blue by
      // the section, opacity 255 from level 200 on.
      const int blue = s[1] == 'A' ? 1 : s[1] == 'U' ? 2 : 3;
      std::snprintf(line, sizeof line, "%d=0,%3d,%3d,%3d,%3d\r\n", q, 10, 20, blue,
                    q < 100 ? 0 : q < 200 ? 128 : 255);
      file += line;
    }
  }
  std::string other;
  for (const char* s : {"DAY", "DUSK", "NIGHT"}) {
    other += std::string("[") + s + " Radar Colors]\r\n";
    for (int q = 0; q < 256; ++q) other += std::to_string(q) + "=0,200,200,200,255\r\n";
  }
  Write("default.rcl", other);  // the program folder's: never read
  WriteHere(file);
  palette = 3;  // dusk
  m.SetLoLight(true);
  EXPECT_EQ(m.LowerLevel, 99);
  EXPECT_EQ(UpperLevel, 200);
  EXPECT_EQ(OpaqueColour, RGB(10, 20, 2));
  EXPECT_EQ(BlendBlue[0 * 256 + 255], 2);
  EXPECT_EQ(BlendRed[0 * 256 + 150], 5);  // 10 x 128/255

  // Every level transparent: LowerLevel 255; all equal: UpperLevel stays.
  std::string clear;
  for (const char* s : {"DAY", "DUSK", "NIGHT"}) clear += std::string("[") + s + " Radar Colors]\r\n";
  WriteHere(clear);  // no keys: every level "0,0,0,0,255"
  m.SetLoLight(true);
  EXPECT_EQ(m.LowerLevel, 255);
  EXPECT_EQ(UpperLevel, 200);
  EXPECT_EQ(OpaqueColour, RGB(0, 0, 5));  // blue 5 by the columns of the default
  // A palette without a section: every level transparent as well.
  WriteHere(file);
  palette = 5;
  m.SetLoLight(true);
  EXPECT_EQ(m.LowerLevel, 255);
  EXPECT_EQ(BlendGreen[77 * 256 + 250], 77);
  m.Finish();
}

TEST_F(RadarManagerTest, RangeScalesOfTheCodes) {
  EXPECT_EQ(RadarRangeNm(1, 512, 3), 96);
  EXPECT_EQ(RadarRangeNm(2, 512, 3), 120);
  EXPECT_EQ(RadarRangeNm(1, 511, 3), 0.25);
  EXPECT_EQ(RadarRangeNm(0, 100, 3), 0.125);
  EXPECT_EQ(RadarRangeNm(18, 100, 3), 120);
  EXPECT_EQ(RadarRangeNm(19, 100, 3), 3);
}

TEST_F(RadarManagerTest, SweepStoreAndRotations) {
  RadarManager3 m;
  std::vector<uint8_t> samples(2000, 200);
  auto store = [&](int angle, int count = 8) {
    m.StoreSweep(0, 0, samples.data(), static_cast<uint16_t>(count), 0, 4,
                 static_cast<uint16_t>(angle), 0, 0);
  };
  store(8190);
  store(2);
  EXPECT_EQ(m.RotationCount, 0);
  store(4);
  EXPECT_EQ(m.RotationCount, 1);  // the first rotation completes at 4
  for (int a = 6; a <= 8190; a += 2) store(a);
  EXPECT_EQ(m.RotationCount, 1);
  store(0);
  EXPECT_EQ(m.RotationCount, 2);
  EXPECT_EQ((*m.LiveSweeps)[4095].Angle, 8190);
  EXPECT_EQ((*m.LiveSweeps)[2].RotationNumber, 0u);  // stored before the count moved
  EXPECT_EQ((*m.LiveSweeps)[3].RotationNumber, 1u);

  store(9000);  // dropped
  store(100, 2000);
  EXPECT_EQ((*m.LiveSweeps)[50].SampleCount, 1024);
  m.StoreSweep(0, 0, nullptr, 5, 0, 4, 200, 0, 0);
  EXPECT_EQ((*m.LiveSweeps)[100].SampleCount, 8);
  m.Stopped = true;
  store(300, 5);
  EXPECT_EQ((*m.LiveSweeps)[150].SampleCount, 8);
}

TEST(RadarGeometry, SegmentsAndRectangles) {
  using P = RadarPixel;
  EXPECT_TRUE(SegmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  EXPECT_FALSE(SegmentsCross({0, 0}, {10, 10}, {5, 5}, {10, 0}));  // touching
  EXPECT_FALSE(SegmentsCross({0, 0}, {10, 0}, {0, 1}, {10, 1}));
  EXPECT_FALSE(SegmentsCross({0, 0}, {10, 0}, {11, 0}, {20, 0}));  // collinear
  const struct {
    P p1, p2;
    int expected;
  } cases[] = {
      {{-20, -20}, {-15, -15}, 0},  // outside
      {{0, 0}, {0, 0}, 2},          // one point inside
      {{10, 10}, {10, 10}, 2},      // on the corner
      {{11, 10}, {11, 10}, 0},
      {{0, 0}, {50, 50}, 1},        // one end inside
      {{-20, 0}, {20, 0}, 1},       // through
      {{-20, 5}, {5, 20}, 0},      // past a corner, boxes overlap
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentInView(c.p1, c.p2, {-10, -10}, {10, 10}), c.expected)
        << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
  EXPECT_TRUE(SegmentTouchesRect({-20, 0}, {20, 0}, {10, 10}, {-10, -10}));
  EXPECT_FALSE(SegmentTouchesRect({-20, 5}, {5, 20}, {10, 10}, {-10, -10}));

  std::vector<uint8_t> image(10 * 5, 0);
  PlotLine(image, 10, 5, -5, 2, 20, 2, 200);  // clipped, never outside
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image[2 * 10 + x], 200);
  PlotLine(image, 10, 5, 0, 2, 9, 2, 100);  // lower levels do not replace
  EXPECT_EQ(image[2 * 10 + 5], 200);
  PlotThickLine(image, 10, 5, 0, 0, 9, 0, 50, 3);
  EXPECT_EQ(image[0], 50);
  EXPECT_EQ(image[10], 50);
  EXPECT_EQ(image[3 * 10], 0);
  PlotThickLine(image, 10, 5, 0, -100, 0, 100, 255, 40);  // far out of the image
  EXPECT_EQ(image[4 * 10 + 9], 255);
}
