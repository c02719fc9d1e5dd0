// Scene files, the sweeps drawn from them and the target sentences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/radar/RadarScene.h"

using namespace kovren::radar;

TEST(RadarScene, BadScenesNameTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"area 200 54 10 54.1 10 54.1 10.1\n", "line 1: no radar line"},
      {"radar 54\n", "line 1: radar needs a latitude and a longitude"},
      {"radar 54 10\narea 0 54 10 54.1 10 54.1 10.1\n", "line 2: area needs a level 1..255"},
      {"radar 54 10\narea 256 54 10 54.1 10 54.1 10.1\n", "line 2: area needs a level 1..255"},
      {"radar 54 10\narea 200 54 10 54.1 10\n", "line 2: area needs three corners or more"},
      {"radar 54 10\narea 200 54 10 54.1 10 54.1\n", "line 2: area corner without longitude"},
      {"radar 54 10\narea 200 54 10 54.1 x 54.1 10\n", "line 2: area corner without longitude"},
      {"radar 54 10\n\n# note\ntarget 0 54 10 0 0\n", "line 4: target value out of range"},
      {"radar 54 10\ntarget 1 54 10 0\n",
       "line 2: target needs number, latitude, longitude, course and speed"},
      {"radar 54 10\nbuoy 1 2\n", "line 2: unknown item 'buoy'"},
      {"radar 54 10 400 5\n", "line 1: radar course and speed out of range"},
      {"radar 54 10 90\n", "line 1: radar course and speed out of range"},
      {"radar 54 10 90 6\nracetrack 1 0.3\n",
       "line 2: racetrack needs a leg and a radius (NM) and port or starboard"},
      {"radar 54 10 90 6\nracetrack 1 0.3 aft\n",
       "line 2: racetrack needs a leg and a radius (NM) and port or starboard"},
      {"radar 54 10 90 6\nracetrack 1 0 port\n", "line 2: racetrack leg or radius out of range"},
      {"radar 54 10\nracetrack 1 0.3 port\ntarget 1 54 10 0 0\n",
       "line 2: racetrack without the radar line's course and speed"},
      {"radar 54 10 0 6\npath 0.2 54 10\n", "line 2: path needs two corners or more"},
      {"radar 54 10 0 6\npath 0.2 54 10 54.1\n", "line 2: path corner without longitude"},
      {"radar 54 10 0 6\npath 0.2 54 10 95 10\n", "line 2: path corner out of range"},
      {"radar 54 10 0 6\npath -1 54 10 54.1 10\n", "line 2: path needs a turn radius 0..10 NM"},
      {"radar 54 10\npath 0.2 54 10 54.1 10\n", "line 2: path without the radar line's course and speed"},
      {"radar 54 10 0 6\nracetrack 1 0.3 port\npath 0.2 54 10 54.1 10\n",
       "line 3: a path and a racetrack: the antenna follows one of them"},
      {"radar 54 10 0 6\npathtarget 1 60 TUG\n", "line 2: pathtarget without a path line"},
      {"radar 54 10 0 6\npath 0.2 54 10 54.1 10\npathtarget 1000 60\n", "line 3: pathtarget value out of range"},
      {"radar 54 10 0 6\npath 0.2 54 10 54.1 10\npathtarget 1\n", "line 3: pathtarget needs number and seconds ahead"},
  };
  for (const Case& c : cases) {
    Scene s;
    std::string error;
    EXPECT_FALSE(ParseScene(c.text, &s, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  Scene s;
  std::string error;
  ASSERT_TRUE(ParseScene("radar 54 10 # antenna\narea 200 54 10.1 54.1 10.1 54.1 10.2\n"
                         "target 3 54.05 10 90 12 TUG\n",
                         &s, &error))
      << error;
  ASSERT_EQ(s.areas.size(), 1u);
  EXPECT_EQ(s.areas[0].level, 200);
  ASSERT_EQ(s.targets.size(), 1u);
  EXPECT_EQ(s.targets[0].label, "TUG");
}

TEST(RadarScene, SweepsShowAreasAndTargetsAtTheirDistance) {
  Scene s;
  std::string error;
  // A band of land from 1 to 2 NM east of the antenna, and a target 3 NM
  // north moving east at 60 kn (1 NM a minute).
  ASSERT_TRUE(ParseScene("radar 0 0\narea 180 -0.5 0.016667 0.5 0.016667 0.5 0.033333 "
                         "-0.5 0.033333\ntarget 1 0.05 0 90 60\n",
                         &s, &error))
      << error;
  std::vector<uint8_t> samples(400);
  RenderSweep(s, 0, 90, 0.01, samples);  // east: sample j covers j/100 NM
  EXPECT_EQ(samples[98], 0);
  EXPECT_EQ(samples[100], 180);
  EXPECT_EQ(samples[199], 180);
  EXPECT_EQ(samples[201], 0);
  RenderSweep(s, 0, 0, 0.01, samples);  // north: the target at 3 NM
  EXPECT_EQ(samples[300], 255);
  EXPECT_EQ(samples[250], 0);
  // A minute later it is 1 NM east of there: bearing atan(1/3).
  RenderSweep(s, 60, 0, 0.01, samples);
  EXPECT_EQ(samples[300], 0);
  RenderSweep(s, 60, std::atan2(1.0, 3.0) * 180 / M_PI, 0.01, samples);
  EXPECT_EQ(samples[316], 255);
  // The antenna moving east at 60 kn, back every 90 s: after a minute the
  // land band is 1 NM nearer; after 90 s it is where it was.
  ASSERT_TRUE(ParseScene("radar 0 0 90 60 90\narea 180 -0.5 0.016667 0.5 0.016667 0.5 0.033333 "
                         "-0.5 0.033333\n",
                         &s, &error))
      << error;
  RenderSweep(s, 60, 90, 0.01, samples);
  EXPECT_EQ(samples[1], 180);
  EXPECT_EQ(samples[101], 0);
  RenderSweep(s, 90, 90, 0.01, samples);
  EXPECT_EQ(samples[100], 180);
  // The antenna inside an area: echoes from the first sample on.
  ASSERT_TRUE(ParseScene("radar 0 0\narea 99 -1 -1 1 -1 1 1 -1 1\n", &s, &error));
  RenderSweep(s, 0, 30, 0.5, samples);
  EXPECT_EQ(samples[0], 99);
  EXPECT_EQ(samples[100], 99);  // 50 NM: inside the 60 NM square
  EXPECT_EQ(samples[180], 0);   // 90 NM: out past its north edge (69.3 NM)
}

TEST(RadarScene, TargetSentencesCarryTheTargets) {
  Scene s;
  std::string error;
  ASSERT_TRUE(ParseScene("radar 0 0\ntarget 5 0.05 0 90 12.5 TUG\n", &s, &error));
  const auto lines = TargetSentences(s, 0, 3723.5, 12);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("$RATTM,05,3.00,0.0,T,12.5,90.0,T,,,N,TUG,T,,010203.50,A*", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("!RATTD,01,01,,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("$RATLB,5,TUG*", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("$RARSD,,,,,,,,,,,12,N,N*", 0), 0u) << lines[3];
  for (const std::string& l : lines) {
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l.substr(l.size() - 2), "\r\n");
    EXPECT_EQ(WithChecksum(l.substr(0, l.size() - 5)), l);
  }
  // The TTD payload: 15 characters for the one target, its number in bits 2..11.
  const std::string& ttd = lines[1];
  const auto p = ttd.find(",,") + 2;
  const std::string payload = ttd.substr(p, ttd.find(',', p) - p);
  EXPECT_EQ(payload.size(), 15u);
  auto six = [](char c) { return c - 48 > 39 ? c - 56 : c - 48; };
  EXPECT_EQ(((six(payload[0]) & 0xF) << 6) | six(payload[1]), 5);
}

// A ship steaming a racetrack: its position and course change by no more
// than one second's run and turn from second to second, through the turns
// and where one round meets the next; it comes back to the start after a
// round; the turns lie on the side asked for, so the return leg runs
// parallel to the first at twice the radius.
TEST(RadarScene, RaceTrackIsOneContinuousClosedTrack) {
  for (const bool port : {true, false}) {
    const RaceTrack track{{59.0745, 10.67}, 290, 6, 1.2, 0.3, port};
    const double round = RaceTrackRoundSeconds(track);
    EXPECT_NEAR(round, (2.4 + 2 * M_PI * 0.3) / 6 * 3600, 1e-6);
    const double perSecondNm = 6.0 / 3600;
    // The turn rate: speed over radius, in degrees a second.
    const double perSecondDeg = perSecondNm / 0.3 * 180 / M_PI;
    TrackPosition before = RaceTrackAt(track, 0);
    EXPECT_NEAR(before.courseDeg, 290, 1e-9);
    double farthest = 0;
    for (int s = 1; s <= static_cast<int>(round) * 2 + 5; ++s) {
      const TrackPosition now = RaceTrackAt(track, s);
      double nm, brg;
      RangeBearing(before.at, now.at, &nm, &brg);
      ASSERT_LE(nm, perSecondNm * 1.01) << "a jump at second " << s << (port ? " (port)" : " (starboard)");
      const double turn = std::fabs(std::remainder(now.courseDeg - before.courseDeg, 360.0));
      ASSERT_LE(turn, perSecondDeg * 1.01) << "a jump of the course at second " << s;
      RangeBearing(track.start, now.at, &nm, &brg);
      farthest = std::max(farthest, nm);
      before = now;
    }
    // Never farther from the start than the leg's and the turn's extent.
    EXPECT_LE(farthest, std::hypot(1.2 + 0.3, 0.6) + 1e-3);
    double nm, brg;
    RangeBearing(track.start, RaceTrackAt(track, round).at, &nm, &brg);
    EXPECT_LT(nm, 1e-6);
    // Half way round: the return leg's start, 0.6 NM abeam of the first
    // leg's end on the turning side, steaming the reciprocal course.
    const TrackPosition back = RaceTrackAt(track, round / 2);
    EXPECT_NEAR(back.courseDeg, 110, 1e-6);
    const ScenePoint legEnd = Offset(track.start, 1.2, 290);
    RangeBearing(legEnd, back.at, &nm, &brg);
    EXPECT_NEAR(nm, 0.6, 1e-3);
    EXPECT_NEAR(brg, port ? 200 : 20, 0.1);
  }
}

// An antenna on a racetrack line follows the track (and not the radar
// line's straight run with its loop).
TEST(RadarScene, AntennaFollowsItsRaceTrack) {
  Scene s;
  std::string error;
  ASSERT_TRUE(ParseScene("radar 59.0745 10.67 290 6 600\nracetrack 1.2 0.3 port\n", &s, &error)) << error;
  const RaceTrack track{{59.0745, 10.67}, 290, 6, 1.2, 0.3, true};
  for (double t : {0.0, 300.0, 599.0, 601.0, 900.0, 1800.0, 2500.0}) {
    const ScenePoint a = AntennaAt(s, t), b = RaceTrackAt(track, t).at;
    EXPECT_DOUBLE_EQ(a.lat, b.lat) << t;
    EXPECT_DOUBLE_EQ(a.lon, b.lon) << t;
  }
}

// A ship on a closed path through corners (here a channel out and back on
// lanes 0.1 NM apart, with a bend on the way): from second to second its
// position moves no more than a second's run and its course turns a few
// degrees at most (the tightest turn, at the far end where the lane comes
// back at 117 degrees from a leg of 0.07 NM, has a radius of some 0.02 NM:
// 4.4 degrees a second at 6 knots); it passes
// within a turn's reach of every corner, its round is the length of the
// rounded path, and a path target keeps its lead along the same path.
TEST(RadarScene, PathIsOneContinuousClosedTrackThroughItsCorners) {
  const std::string text =
      "radar 38.90 -76.40 0 6\n"
      "path 0.2 38.90 -76.400 38.95 -76.400 38.98 -76.420 38.98 -76.4215 38.95 -76.4015 38.90 -76.4015\n"
      "pathtarget 7 600 PILOT\n";
  Scene s;
  std::string error;
  ASSERT_TRUE(ParseScene(text, &s, &error)) << error;
  ASSERT_TRUE(s.radarOnPath);
  PathTrack track = s.radarPath;
  track.speedKn = 6;
  const double round = PathTrackRoundSeconds(track);
  // The corners' legs: 3 + about 2.1 + 0.07 + 2.1 + 3 + 0.07 NM, less what
  // the turns cut off.
  EXPECT_GT(round, 9.5 / 6 * 3600);
  EXPECT_LT(round, 10.5 / 6 * 3600);
  const double perSecondNm = 6.0 / 3600;
  const double perSecondDeg = 5;
  TrackPosition before = PathTrackAt(track, 0);
  std::vector<double> nearest(track.corners.size(), 1e9);
  for (int t = 1; t <= static_cast<int>(round) + 5; ++t) {
    const TrackPosition now = PathTrackAt(track, t);
    double nm, brg;
    RangeBearing(before.at, now.at, &nm, &brg);
    ASSERT_LE(nm, perSecondNm * 1.01) << "a jump at second " << t;
    const double turn = std::fabs(std::remainder(now.courseDeg - before.courseDeg, 360.0));
    ASSERT_LE(turn, perSecondDeg) << "a jump of the course at second " << t;
    for (size_t c = 0; c < track.corners.size(); ++c) {
      RangeBearing(track.corners[c], now.at, &nm, &brg);
      nearest[c] = std::min(nearest[c], nm);
    }
    before = now;
  }
  for (size_t c = 0; c < nearest.size(); ++c) EXPECT_LT(nearest[c], 0.2) << "corner " << c;
  double nm, brg;
  RangeBearing(PathTrackAt(track, 0).at, PathTrackAt(track, round).at, &nm, &brg);
  EXPECT_LT(nm, 1e-6) << "back at the start after a round";
  // Out on the first lane to the north.
  EXPECT_NEAR(PathTrackAt(track, 600).courseDeg, 0, 1e-6);
  // The path target: where the antenna is 600 s later, with its course.
  for (double t : {0.0, 1000.0, round - 100}) {
    const TargetState target = TargetTrackAt(s, s.targets[0], t);
    const TrackPosition ahead = PathTrackAt(track, t + 600);
    EXPECT_DOUBLE_EQ(target.at.lat, ahead.at.lat) << t;
    EXPECT_DOUBLE_EQ(target.at.lon, ahead.at.lon) << t;
    EXPECT_DOUBLE_EQ(target.courseDeg, ahead.courseDeg) << t;
    EXPECT_DOUBLE_EQ(target.speedKn, 6) << t;
    const ScenePoint antenna = AntennaAt(s, t + 600);
    EXPECT_DOUBLE_EQ(antenna.lat, ahead.at.lat) << t;
  }
  // Its TTM gives the path's course and the antenna's speed.
  const std::vector<std::string> sentences = TargetSentences(s, 600, 0, 3);
  ASSERT_FALSE(sentences.empty());
  char expected[64];
  std::snprintf(expected, sizeof expected, ",T,6.0,%.1f,T,", PathTrackAt(track, 1200).courseDeg);
  EXPECT_NE(sentences[0].find(expected), std::string::npos) << sentences[0];
}
