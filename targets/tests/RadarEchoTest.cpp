// The echo build over a view: an echo at its pixel with the view upright
// and rotated, the opaque and blended colours, what was drawn over the
// chart staying on top, the first and last columns composed twice, stale
// echoes, and a range change inside the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "targets/RadarManager3.h"
#include "targets/tests/RadarTestView.h"
#include "testsupport/TempFolder.h"

using namespace kovren;

namespace {

constexpr uint32_t kChart = 0x00404040;
constexpr uint32_t kGreen = 0x0000EB00;  // the opaque echo colour, green 235

class RadarEchoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    // No radar network: the connection stops at its network stage.
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Platform.ini",
                                      "[Radar]\r\nGroup=10.1.2.3\r\nInterface=127.0.0.1\r\n")
                    .ok());
    util::SetProgramFolder(folder_.str());
    util::FreezeClockAt(1765000000000LL, false);
    m_ = std::make_unique<RadarManager3>();
    m_->AttachView(view_.Hooks(), "");
    m_->RadarPosition = view_.Centre();
  }
  void TearDown() override {
    m_.reset();
    util::ReleaseClock();
    util::SetProgramFolder("");
  }
  // Stores a whole turn (and the two sweeps that complete it) with the
  // samples `fill` gives each angle.
  void Turn(const std::function<void(int angle, std::vector<uint8_t>&)>& fill, int rangeCode = 4,
            int samplesPerRange = 496, int count = 512,
            const std::function<int(int angle)>& codeOf = nullptr) {
    std::vector<uint8_t> s(static_cast<size_t>(count));
    auto store = [&](int angle) {
      std::fill(s.begin(), s.end(), 0);
      fill(angle, s);
      const int code = codeOf ? codeOf(angle) : rangeCode;
      m_->StoreSweep(0, 0, s.data(), static_cast<uint16_t>(count),
                     static_cast<uint16_t>(samplesPerRange), static_cast<uint16_t>(code),
                     static_cast<uint16_t>(angle), 0, 0);
    };
    for (int a = 0; a < 8192; a += 2) store(a);
    store(0);
    store(2);
  }
  // A chart frame: the chart under the echoes, then the frame presented.
  void Frame(const std::function<void()>& drawnOverTheChart = nullptr) {
    view_.Fill(kChart);
    m_->DrawOverlay(view_.dc);
    if (drawnOverTheChart) drawnOverTheChart();
    m_->PaintOverlay(view_.dc);
  }
  // Whether a pixel within one of logical (x, y) has the colour.
  bool Near(int x, int y, uint32_t colour) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if ((view_.At(x + dx, y + dy) & 0xFFFFFF) == colour) return true;
    return false;
  }
  int Count(uint32_t colour) {
    int n = 0;
    for (int i = 0; i < view_.w * view_.h; ++i) n += (view_.pixels[i] & 0xFFFFFF) == colour;
    return n;
  }

  kovren::testing::TempFolder folder_{"radar-echo"};
  kovren::testing::RadarTestView view_;
  std::unique_ptr<RadarManager3> m_;
};

// An echo at 0.5 NM (samples 248..250 of 496 to the 1 NM range) on the
// sweeps within 8 steps of north.
void NorthEcho(int angle, std::vector<uint8_t>& s) {
  if (angle <= 8 || angle >= 8184) s[248] = s[249] = s[250] = 255;
}

}  // namespace

TEST_F(RadarEchoTest, AnEchoAtItsPixelUprightAndRotated) {
  Turn(NorthEcho);
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  // 100 pixels a mile: 0.5 NM north is 50 pixels up.
  EXPECT_TRUE(Near(0, 49, kGreen));
  EXPECT_FALSE(Near(0, 80, kGreen));
  EXPECT_FALSE(Near(-25, 43, kGreen));
  EXPECT_EQ((view_.At(0, 0) & 0xFFFFFF), kChart);
  EXPECT_GT(m_->RotationCount, 0);

  // The view turned 30 degrees: north shows 30 degrees left of up.
  view_.rotationDeg = 30;
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_TRUE(Near(-25, 43, kGreen));
  EXPECT_FALSE(Near(0, 49, kGreen));

  // A heading correction of +30 degrees turns it back up.
  m_->SetTrim(0, 0, 30);
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_TRUE(Near(0, 49, kGreen));
}

// Adjacent samples of one sixteenth band make one echo segment, drawn with
// the level of its first sample.
TEST_F(RadarEchoTest, AMergedRunTakesItsFirstLevel) {
  Turn([](int angle, std::vector<uint8_t>& s) {
    if (angle <= 8 || angle >= 8184) {
      s[248] = 200;
      s[249] = 207;
    }
  });
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  auto blended = [](int level) {
    const uint32_t grey = kChart & 0xFF;
    return static_cast<uint32_t>(BlendRed[grey * 256 + level]) << 16 |
           static_cast<uint32_t>(BlendGreen[grey * 256 + level]) << 8 | BlendBlue[grey * 256 + level];
  };
  ASSERT_NE(blended(200), blended(207));
  EXPECT_TRUE(Near(0, 49, blended(200)) || Near(0, 50, blended(200)));
  EXPECT_FALSE(Near(0, 49, blended(207)) || Near(0, 50, blended(207)));
}

TEST_F(RadarEchoTest, WhatWasDrawnOverTheChartStaysOnTop) {
  Turn(NorthEcho);
  Frame([&] { view_.At(0, 49) = 0x00FFFFFF; });
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_EQ(view_.At(0, 49) & 0xFFFFFF, 0x00FFFFFFu);
  EXPECT_TRUE(Near(0, 50, kGreen));
}

TEST_F(RadarEchoTest, BlendedLevelsAndTheEdgeColumnsBlendedTwice) {
  // Level 190 (opacity 0.5) from 1.95 NM westwards past the view's left
  // edge (200 pixels at 100 pixels a mile) on a 2 NM range.
  Turn([](int angle, std::vector<uint8_t>& s) {
    if (angle >= 6136 && angle <= 6152)
      for (size_t j = 484; j < s.size(); ++j) s[j] = 190;
  }, 6);
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  // green 235 half over 64: 149; red and blue 64 half over 0: 32.
  const uint32_t blended = 32u << 16 | 149u << 8 | 32u;
  EXPECT_EQ(view_.At(-197, 0) & 0xFFFFFF, blended);
  // The first column is composed by the inner pass and again by the
  // column pass: the echo is blended over its own first blend.
  const uint32_t twice = 16u << 16 | 192u << 8 | 16u;
  EXPECT_EQ(view_.pixels[(view_.h / 2) * view_.w] & 0xFFFFFF, twice);
  EXPECT_EQ(view_.At(-150, 0) & 0xFFFFFF, kChart);

  // Transparency 0.9: even a full level is blended, not the opaque colour.
  m_->SetTransparency(0.9f);
  Turn(NorthEcho);
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_FALSE(Near(0, 49, kGreen));
  EXPECT_TRUE(Near(0, 49, 6u << 16 | 217u << 8 | 6u));  // 235 x 0.9 + 64 x 0.1
}

TEST_F(RadarEchoTest, NoEchoesSixteenSecondsAfterTheLastTurn) {
  Turn(NorthEcho);
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_TRUE(Near(0, 49, kGreen));
  // No new chart frame: the build itself takes the old echoes away.
  util::AdvanceFrozenClock(16000);
  EXPECT_FALSE(m_->BuildEchoImage(view_.dc));
  EXPECT_EQ(Count(kGreen), 0);
  EXPECT_EQ(view_.At(0, 49) & 0xFFFFFF, kChart);
  Frame();
  EXPECT_FALSE(m_->BuildEchoImage(view_.dc));
  EXPECT_EQ(Count(kGreen), 0);
}

TEST_F(RadarEchoTest, NoBuildWithoutAFrameOrWhenStopped) {
  Turn(NorthEcho);
  EXPECT_FALSE(m_->BuildEchoImage(view_.dc));  // no frame captured yet
  Frame();
  m_->SwitchOff();
  EXPECT_FALSE(m_->BuildEchoImage(view_.dc));
  EXPECT_EQ(Count(kGreen), 0);
}

TEST_F(RadarEchoTest, ARangeChangeInsideTheStoreClearsWhatWasDrawn) {
  // Records of the first half on the 1 NM range, the second half on 2 NM:
  // only the second half's echoes remain.
  Turn([](int angle, std::vector<uint8_t>& s) {
    if (angle <= 8 || (angle >= 6136 && angle <= 6152)) s[248] = s[249] = s[250] = 255;
  }, 4, 496, 512, [](int angle) { return angle < 4096 ? 4 : 6; });
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_FALSE(Near(0, 49, kGreen));
  EXPECT_TRUE(Near(-99, 0, kGreen));  // 0.5 of 496 to 2 NM: 1 NM west
}

TEST_F(RadarEchoTest, AWidthThresholdPastTheSamplesReadsWithinThem) {
  // Samples per range 600 with 512 samples: the threshold index stops at
  // the last sample.
  Turn(NorthEcho, 4, 600, 512);
  Frame();
  ASSERT_TRUE(m_->BuildEchoImage(view_.dc));
  EXPECT_TRUE(Near(0, 41, kGreen));  // 248.5 / 600 NM
}

// The composition rules on a level image set by hand: the fill rule, the
// lower level, the opaque colour, and a frame pixel that differs from the
// captured chart only in its top byte.
TEST_F(RadarEchoTest, CompositionRules) {
  Frame();
  const int w = view_.w;
  // Rows bottom first: (cy + y) x w + (cx + x).
  auto index = [&](int x, int y) { return static_cast<size_t>((view_.h / 2 + y) * w + ((w + 1) / 2 + x)); };
  std::lock_guard<util::CritSection> lock(m_->ImageLock);
  std::fill(m_->LevelImage.begin(), m_->LevelImage.end(), 0);
  // A gap among eight full neighbours is filled; with four it stays.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy) m_->LevelImage[index(20 + dx, 20 + dy)] = 255;
  for (auto [x, y] : {std::pair{-51, 10}, {-49, 10}, {-50, 11}, {-50, 9}}) m_->LevelImage[index(x, y)] = 255;
  m_->LevelImage[index(50, 0)] = 134;  // the lower level: not drawn
  m_->LevelImage[index(51, 0)] = 135;  // one above: blended a little
  m_->LevelImage[index(52, 0)] = 246;  // the upper level: the opaque colour
  // Only the top byte differs between frame and chart: counts as equal.
  m_->FrameImage.pixels[index(52, 0)] |= 0xFF000000u;
  std::memcpy(m_->OutputImage.pixels, m_->BackgroundImage.pixels, static_cast<size_t>(w) * view_.h * 4);
  m_->Compose();
  auto out = [&](int x, int y) { return m_->OutputImage.pixels[index(x, y)] & 0xFFFFFF; };
  EXPECT_EQ(out(20, 20), kGreen);
  EXPECT_EQ(out(-50, 10), kChart);  // exactly four full pixels among the nine
  EXPECT_EQ(out(-51, 10), kGreen);
  EXPECT_EQ(out(50, 0), kChart);
  EXPECT_NE(out(51, 0), kChart);
  EXPECT_EQ(out(52, 0), kGreen);
}

// Murphy's thick line: runs on both sides of the line, half the width
// (rounded) on each; steep and falling lines alike; a point stays a point.
TEST(RadarPlot, ThickLinesAreCentredOnTheLine) {
  const int w = 40, h = 40;
  auto rows = [&](const std::vector<uint8_t>& img, int x) {
    std::vector<int> out;
    for (int y = 0; y < h; ++y)
      if (img[static_cast<size_t>(y * w + x)]) out.push_back(y);
    return out;
  };
  auto cols = [&](const std::vector<uint8_t>& img, int y) {
    std::vector<int> out;
    for (int x = 0; x < w; ++x)
      if (img[static_cast<size_t>(y * w + x)]) out.push_back(x);
    return out;
  };
  const struct {
    int x1, y1, x2, y2, width;
    bool steep;
    std::vector<int> across;  // at the line's middle
  } cases[] = {
      {10, 20, 30, 20, 3, false, {18, 19, 20, 21, 22}},  // offset 1.5 -> 2 on each side
      {30, 20, 10, 20, 2, false, {19, 20, 21}},          // drawn from the right: the same
      {20, 5, 20, 35, 3, true, {18, 19, 20, 21, 22}},    // steep
      {20, 35, 20, 5, 4, true, {18, 19, 20, 21, 22}},    // steep, downwards: offset 2
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> img(static_cast<size_t>(w * h), 0);
    PlotThickLine(img, w, h, c.x1, c.y1, c.x2, c.y2, 200, c.width);
    if (c.steep)
      EXPECT_EQ(cols(img, 20), c.across) << c.width;
    else
      EXPECT_EQ(rows(img, 20), c.across) << c.width;
  }
  // A falling diagonal keeps to both sides of itself.
  std::vector<uint8_t> img(static_cast<size_t>(w * h), 0);
  PlotThickLine(img, w, h, 5, 30, 30, 5, 200, 4);
  for (int x = 8; x <= 27; ++x) EXPECT_EQ(img[static_cast<size_t>((35 - x) * w + x)], 200) << x;
  EXPECT_EQ(img[static_cast<size_t>(20 * w + 20)], 0);
  // A lower level never overwrites a higher one; a point is one pixel.
  PlotThickLine(img, w, h, 17, 18, 17, 18, 100, 5);
  EXPECT_EQ(img[static_cast<size_t>(18 * w + 17)], 200);
  std::vector<uint8_t> dot(static_cast<size_t>(w * h), 0);
  PlotThickLine(dot, w, h, 3, 3, 3, 3, 50, 6);
  EXPECT_EQ(std::count(dot.begin(), dot.end(), 50), 1);
}
