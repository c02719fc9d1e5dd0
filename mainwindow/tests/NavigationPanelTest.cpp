// The navigation panel's texts: the satellite caption with its status
// bits, the position label's hint and warning, the source names and the
// reference marks.
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/NavigationPanel.h"

namespace kovren {
namespace {

TEST(NavigationPanelTest, SatelliteCaptionAndStatusBits) {
  struct Case {
    const char* name;
    uint8_t dataSeen, quality, satellites;
    int32_t counter1;
    uint32_t bitsBefore;
    const char* caption;
    uint32_t bits;
    bool sensor1;
  };
  const Case cases[] = {
      {"fix quality 0 with data", 1, 0, 7, 5, 0x123, "error", 0x923, false},
      {"no position data", 0, 1, 7, 5, 0, "missing", 0x800, false},
      {"sensor 1 with satellites", 1, 1, 5, 3, 0xFFF, "5 sats", 0x3FF, true},
      {"sensor 1 without a count", 1, 2, 0, 0, 0x800, "OK", 0, true},
      {"sensor 2", 1, 1, 9, -1, 0x0FF, "sens 2", 0x4FF, false},
      {"sensor 2 drops the no-position bit", 1, 1, 9, -1, 0xC01, "sens 2", 0x401, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PositionStatusSnapshot s;
    s.dataSeen = c.dataSeen;
    s.quality = c.quality;
    s.satellites = c.satellites;
    const SatelliteStatus r = SatelliteCaption(s, c.counter1, c.bitsBefore);
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_EQ(r.sensor1InUse, c.sensor1);
  }
  PositionStatusSnapshot s;
  s.dataSeen = 1;
  s.quality = 1;
  s.hdop = 1.25;
  EXPECT_EQ(SatelliteCaption(s, 1, 0).hint, "hdop: 1.2");
  s.hdop = 0;
  EXPECT_EQ(SatelliteCaption(s, 1, 0).hint, "");
}

TEST(NavigationPanelTest, PositionHintAndWarning) {
  struct Case {
    const char* name;
    char letter;
    bool continuous, fromIns;
    const char* prefix;
    char integrity, plausibility;
    const char* text;
    bool warning, clearSatellites;
  };
  const Case cases[] = {
      {"nothing to say", ' ', true, false, "", 'P', 'A', "", false, false},
      {"safe", 'S', true, false, "", 'N', 'N', "Nav.status: Safe", false, false},
      {"caution", 'C', true, false, "", 'N', 'N', "Nav.status: Caution", true, true},
      {"not valid and dead reckoning", 'V', false, false, "", 'N', 'N',
       "Nav.status not valid\nNon-continuous source", true, true},
      {"integrated system passed", ' ', true, true, "", 'P', 'A', "Integrity check passed\nPlausible", false, false},
      {"integrated system, second sensor", 'U', true, true, "Position 2:", 'D', 'V',
       "Nav.status: Unsafe\nPosition 2:\nIntegrity doubtful\nNot plausible", true, true},
      {"letters ignored without the system", ' ', true, false, "", 'F', 'V', "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StatusHint h = PositionStatusHint(c.letter, c.continuous, c.fromIns, c.prefix, c.integrity, c.plausibility);
    EXPECT_EQ(h.text, c.text);
    EXPECT_EQ(h.warning, c.warning);
    EXPECT_EQ(h.clearSatellites, c.clearSatellites);
  }
}

TEST(NavigationPanelTest, ValueHints) {
  EXPECT_EQ(ValueStatusHint(false, "", 'F', 'V', 'E').text, "") << "not from the integrated system";
  const StatusHint stw = ValueStatusHint(true, "", 'P', 'A', 'E');
  EXPECT_EQ(stw.text, "Estimated\nIntegrity check passed\nPlausible");
  EXPECT_TRUE(stw.warning) << "an estimated speed";
  const StatusHint measured = ValueStatusHint(true, "", 'P', 'A', 'W');
  EXPECT_EQ(measured.text, "Measured\nIntegrity check passed\nPlausible");
  EXPECT_FALSE(measured.warning);
  EXPECT_TRUE(ValueStatusHint(true, "", 'F', 'A', 0).warning);
  EXPECT_EQ(ValueStatusHint(true, "COG/SOG 2:", 'N', 'N', 0).text, "COG/SOG 2:");
}

TEST(NavigationPanelTest, SourceNamesAndMarks) {
  const std::pair<std::pair<int, int>, const char*> sources[] = {
      {{0, 1}, "none"},  {{1, 1}, "GPS"},     {{1, 2}, "DGPS"},  {{1, 5}, "FRTK"}, {{1, 9}, "AIS"},
      {{1, 6}, "---"},   {{1, 0}, "---"},     {{2, 0}, "Loran C:"}, {{6, 1}, "GNSS:"}, {{11, 0}, "D.R."},
      {{12, 0}, "Replay:"}, {{13, 1}, "---"}, {{-1, 1}, "---"},
  };
  for (const auto& [key, text] : sources) EXPECT_EQ(PositionSourceText(key.first, key.second), text) << key.first;
  EXPECT_EQ(CourseMarkText('D', 1, 1), "(HDG)");
  EXPECT_EQ(SpeedMarkText('D', 1, 1), "(STW)");
  EXPECT_EQ(CourseMarkText('X', 1, 1), "(D.R.)");
  EXPECT_EQ(CourseMarkText('P', -1, 3), "2") << "only the second sensor heard";
  EXPECT_EQ(CourseMarkText('P', 0, 3), "");
  EXPECT_EQ(SpeedMarkText('Q', 1, 1), "---");
}

}  // namespace
}  // namespace kovren
