// The VDR screen sender's block byte for byte, and when it is sent.
#include "links/VDRDataCollector.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/win/MessageBus.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

VdrClock NoonClock() {
  VdrClock c;
  c.year = 2026, c.month = 12, c.day = 19, c.hour = 12, c.minute = 0, c.second = 0, c.millisecond = 300;
  return c;
}

TEST(VdrBlock, HeadLinesAndDates) {
  const std::string empty = VDRDataCollector::BuildBlock({}, true, NoonClock());
  EXPECT_EQ(empty.size(), 51u) << "cbData without legend rows";
  EXPECT_EQ(empty, std::string("\x09\x01\x1a\x0c\x13\x0c\x00\x00\x2c", 9) + "identifier=VDRI\r\nidentifier.version=1.0\r\n" +
                       std::string(1, '\0'));
  TMapLegendData a, b;
  a.legendText2 = "NO5F1613.000";
  a.editionNumber = 3;
  a.editionDate = util::EncodeDate(2025, 4, 2);
  a.updateNumber = 7;
  a.updateDate = util::EncodeDate(2026, 1, 15);
  b.legendText2 = "CELL.000.000X";
  b.editionDate = util::EncodeDate(2024, 11, 30);
  EXPECT_EQ(VDRDataCollector::ChartText({a, b}),
            "identifier=VDRI\r\nidentifier.version=1.0\r\n"
            "chart.chart1=NO5F1613\r\nchart.chart1.edition=3/20250402\r\nchart.chart1.update=7/20260115\r\n"
            "chart.chart2=CELLX\r\nchart.chart2.edition=\r\nchart.chart2.update=0/20241130\r\n");
  // The sensor's date and time when it has one; a two-digit year as it is.
  VdrClock c = NoonClock();
  c.sensorYear = 26, c.sensorMonth = 6, c.sensorDay = 1, c.sensorHour = 8, c.sensorMinute = 9, c.sensorSecond = 10;
  const std::string s = VDRDataCollector::BuildBlock({}, false, c);
  EXPECT_EQ(s.substr(0, 9), std::string("\x09\x00\x1a\x06\x01\x08\x09\x0a\x2c", 9));
  c.sensorYear = 2027;
  EXPECT_EQ(VDRDataCollector::BuildBlock({}, false, c)[2], 27);
  c.sensorYear = 0;  // no date: all from the clock
  EXPECT_EQ(VDRDataCollector::BuildBlock({}, false, c).substr(2, 6), std::string("\x1a\x0c\x13\x0c\x00\x00", 6));
}

TEST(VdrBlock, SentToTheScreenSenderAtActivityEdges) {
  testing::TempFolder bus("kovren-vdr-bus");
  ::setenv("XDG_RUNTIME_DIR", bus.str().c_str(), 1);
  std::vector<std::string> blocks;
  VDRDataCollector v;
  std::vector<TMapLegendData> rows;
  int inactivity = 0;
  v.hooks.mainWindow = [] { return win::HWND{7}; };
  v.hooks.legendRows = [&] { return &rows; };
  v.hooks.operatorInactivity = [&] { return inactivity; };
  v.hooks.clock = [] { return NoonClock(); };
  v.SendChartInfo();
  EXPECT_TRUE(blocks.empty()) << "no sender found yet";
  const win::HWND sender = win::CreateTopLevelWindow("TMainWin", "Kovren Screen Sender", [&](win::UINT m, win::WPARAM, win::LPARAM l) {
    if (m == win::WM_COPYDATA) {
      const auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
      EXPECT_EQ(c->dwData, kVdrBlockKind);
      blocks.emplace_back(static_cast<const char*>(c->lpData), c->cbData);
    }
    return win::LRESULT{1};
  });
  v.SecondTick(5);  // the minute changed: found; the start counts as activity
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0][1], 1);
  for (inactivity = 1; inactivity <= 30; ++inactivity) v.SecondTick(5);
  EXPECT_EQ(blocks.size(), 1u);
  inactivity = -1;
  v.SecondTick(5);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1][1], 0) << "the end of the activity";
  v.SecondTick(6);
  EXPECT_EQ(blocks.size(), 2u);
  inactivity = 0;
  v.SecondTick(6);
  EXPECT_EQ(blocks.size(), 3u);
  win::DestroyWindow(sender);
}

}  // namespace
}  // namespace kovren
