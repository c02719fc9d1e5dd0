// Own-ship track recording on the timers: a track object per day and a
// point a minute under way, each in the user database as it is taken.
#include "routes/TrackRecording.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// Tests the track recorder by moving a simulated ship and passing day and minute numbers by hand,
// so no clock is involved. CheckTrackDay opens a track and stores its first point, CheckTrackPoint
// adds points to it, and EndTrackRecording closes it. The results are read back from a user
// database in a temporary folder. The recorder's state is global and is cleared around each test.
class TrackRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    Reset();
    ASSERT_TRUE(InitUserDatabase());
  }
  // The database is closed while its folder still exists: folder_ is a member and is removed only
  // after TearDown.
  void TearDown() override {
    CloseUserDatabase();
    Reset();
    util::SetProgramFolder("");
  }
  // Also used in mid-test to imitate a restart, since it drops all that the recorder remembers in
  // memory.
  static void Reset() {
    CurrentTrackId = PreviousTrackId = 0;
    TrackPointCounter = 0;
    TrackLength = 0;
    TrackEventMark = false;
    LastStoredOwnPosition = GeoPoint{};
    OwnShipState = {};
    OwnShipPoint = GeoPoint{};
    TrackRecorder = TrackRecorderState{};
  }
  // The position is kept twice, in degrees and as a normalised point with longitude first; both
  // must agree.
  static void ShipAt(double lat, double lon, float sog) {
    OwnShipState.ownLat = lat;
    OwnShipState.ownLon = lon;
    OwnShipState.ownSog = sog;
    OwnShipPoint = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  }
  // Returns the latitudes in database units, in the order the points are read.
  static std::vector<int32_t> PointLatitudes(uint32_t id) {
    std::vector<int32_t> lats;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      lats.push_back(p.lat);
      return true;
    });
    return lats;
  }
  kovren::testing::TempFolder folder_{"kovren-track-recording"};
};

TEST_F(TrackRecordingTest, ADayPerTrackAndAPointAMinuteUnderWay) {
  EXPECT_FALSE(CheckTrackDay(100)) << "no position yet";
  // Too slow to count as under way, yet enough to open a track.
  ShipAt(59, 10, 0.3f);
  ASSERT_TRUE(CheckTrackDay(100));
  const uint32_t first = CurrentTrackId;
  ASSERT_NE(first, 0u);
  EXPECT_EQ(PointLatitudes(first).size(), 1u) << "the track starts with a point";
  EXPECT_FALSE(CheckTrackDay(100)) << "the same day";

  EXPECT_FALSE(CheckTrackPoint(10)) << "0.3 kn is not under way";
  ShipAt(59.01, 10, 8);
  EXPECT_TRUE(CheckTrackPoint(11));
  EXPECT_FALSE(CheckTrackPoint(11)) << "once a minute";
  // Minute 11 already has its point; the mark gets past that limit and is used up by it.
  TrackEventMark = true;
  ShipAt(59.02, 10, 8);
  EXPECT_TRUE(CheckTrackPoint(11)) << "an event mark at once";
  EXPECT_FALSE(TrackEventMark);
  // From 59.00 to 59.02 degrees is 0.02 * 60 = 1.2 NM.
  EXPECT_NEAR(TrackLength, 1.2, 0.05) << "1.2 NM from the first point";
  EXPECT_EQ(PointLatitudes(first).size(), 3u);

  ShipAt(59.03, 10, 8);
  ASSERT_TRUE(CheckTrackDay(101));
  EXPECT_NE(CurrentTrackId, first);
  EXPECT_EQ(PreviousTrackId, first);
  IdRecord closed;
  ASSERT_EQ(ReadIdRecord(kObjTrack, first, closed), 0);
  EXPECT_EQ(closed.lat2, DegreesToUnits(59.03)) << "the old track ends where the new one starts";
  // The position at the change of day is stored twice, as the last point of the old track and the
  // first of the new one, so no gap is left between them.
  EXPECT_EQ(PointLatitudes(first).back(), DegreesToUnits(59.03));
  EXPECT_EQ(PointLatitudes(CurrentTrackId).size(), 1u);
}

// The end of the program closes the track; after a restart the recorded
// points are all there and the first check starts the next track.
TEST_F(TrackRecordingTest, ARestartKeepsTheTrackAndStartsTheNext) {
  ShipAt(59, 10, 8);
  ASSERT_TRUE(CheckTrackDay(100));
  const uint32_t first = CurrentTrackId;
  for (int minute = 1; minute <= 4; ++minute) {
    ShipAt(59 + minute * 0.01, 10, 8);
    ASSERT_TRUE(CheckTrackPoint(minute));
  }
  // Must come before the database is closed, as it stores a last point.
  EndTrackRecording();
  CloseUserDatabase();
  Reset();
  ASSERT_TRUE(InitUserDatabase());
  EXPECT_EQ(PointLatitudes(first).size(), 6u) << "start, four minutes and the end";
  ShipAt(59.05, 10, 8);
  // The same day number as before, but the restart has cleared the recorder, so a new track
  // begins.
  ASSERT_TRUE(CheckTrackDay(100));
  EXPECT_NE(CurrentTrackId, first);
}

}  // namespace
}  // namespace kovren
