// The soundings CSV of the shown past tracks, byte for byte.
#include "routes/TrackSoundings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// Record times in these tests are small numbers for the filter, while these two are the times the
// points carry and the CSV lines print.
constexpr uint32_t k0530 = 1488691800;  // 2017-03-05 05:30:00 UTC
constexpr uint32_t k1507 = 1488726420;  // 2017-03-05 15:07:00 UTC
// Positions count ten-thousandths of a minute, 600000 to the degree: 59 x 600000 + 541230 =
// 35941230.
constexpr int32_t kLat = 35941230;      // 59° 54.123' N
constexpr int32_t kLon = 6456780;       // 010° 45.678' E

// Depths are tenths of a metre, so 123 prints as "12,3".
PointRecord Point(uint32_t id, uint16_t number, int32_t lat, int32_t lon, uint16_t depth10, uint32_t time = k0530) {
  PointRecord p;
  p.id = id;
  p.number = number;
  p.lat = lat;
  p.lon = lon;
  p.time = time;
  p.w[kPtDepth] = depth10;
  return p;
}

class TrackSoundingsTest : public ::testing::Test {
 protected:
  // The zone is pinned because the lines print local time. The program folder must be set before
  // InitUserDatabase, so that the tables land in the temporary folder. The selection and current
  // track are globals and would otherwise carry over from an earlier test.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    for (uint32_t& s : SelectedTracks) s = 0;
    CurrentTrackId = 0;
  }
  // The database is closed while the program folder still points at it. The folder_ member
  // outlives this call.
  void TearDown() override {
    for (uint32_t& s : SelectedTracks) s = 0;
    CloseUserDatabase();
    util::SetProgramFolder("");
    unsetenv("TZ");
    tzset();
  }
  // Goes through the global IdBuffer and PointBuffer, so calls must not be interleaved with other
  // uses of them. A count of -1 means the number of points; a smaller one stores points that the
  // record does not own up to. A failing ASSERT here leaves this helper but not the calling test.
  static void Store(uint16_t type, uint32_t id, uint32_t time, const std::vector<PointRecord>& points,
                    int count = -1) {
    IdBuffer = {};
    IdBuffer.type = type;
    IdBuffer.id = id;
    IdBuffer.time = time;
    IdBuffer.lat1 = static_cast<int32_t>(id);
    IdBuffer.count = static_cast<uint16_t>(count < 0 ? points.size() : static_cast<size_t>(count));
    ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
    for (const PointRecord& p : points) {
      PointBuffer = p;
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
  }
  kovren::testing::TempFolder folder_{"kovren-track-soundings"};
};

TEST(TrackSoundingLineTest, DateTimePositionAndDepthWithADecimalComma) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    PointRecord point;
    std::string want;
  };
  // The literals are split after \xB0 because a hex escape would swallow the digits that follow.
  // The third case pads 5 degrees to "05" and takes the largest 16-bit depth, 65535, to "6553,5".
  const Case cases[] = {
      {Point(1, 1, kLat, kLon, 123), "2017.03.05 5:30; 59\xB0" "54.123'N;010\xB0" "45.678'E;12,3\r\n"},
      {Point(1, 1, -kLat, -kLon, 10, k1507), "2017.03.05 15:07; 59\xB0" "54.123'S;010\xB0" "45.678'W;1,0\r\n"},
      {Point(1, 1, 600000 * 5 + 10, 600000 * 120, 65535, k1507),
       "2017.03.05 15:07; 05\xB0" "00.001'N;120\xB0" "00.000'E;6553,5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(SoundingLine(c.point), c.want);
  }
  // The hour in local time.
  setenv("TZ", "Europe/Oslo", 1);
  // The C library picks up a changed TZ here. Oslo is one hour ahead of UTC in early March, so
  // 5:30 becomes 6:30.
  tzset();
  EXPECT_EQ(SoundingLine(Point(1, 1, kLat, kLon, 123)).substr(0, 16), "2017.03.05 6:30;");
  unsetenv("TZ");
  tzset();
}

// Shown tracks by the filter and the selection, shallow points and points
// near the last one written (also across tracks) left out, routes and the
// track's points beyond its count ignored.
TEST_F(TrackSoundingsTest, TheShownTracksSoundingsByteForByte) {
  // A record time from 1000 to 2000 or after 5000 shows a track; 3000 falls between and needs a
  // selection.
  const TrackTimeFilter filter{1000, 2000, 5000};
  // Point 2 is 50 and 150 units from point 1, under both distances. Point 3 is far enough but too
  // shallow, and must not become the last one written: point 4 has the same position and would
  // then be dropped. Point 5 lies 100 units of latitude from point 4, which is enough.
  Store(kObjTrack, 10, 1500,  // in the span
        {Point(10, 1, kLat, kLon, 55), Point(10, 2, kLat + 50, kLon + 150, 60),  // too near: left out
         Point(10, 3, kLat + 50, kLon + 200, 9),                                 // shallower than 1 m
         Point(10, 4, kLat + 50, kLon + 200, 10),                                // far enough in longitude
         Point(10, 5, kLat + 150, kLon + 200, 11),                               // far enough in latitude
         Point(10, 6, kLat + 300, kLon + 200, 12)},                              // beyond the count
        5);
  Store(kObjTrack, 11, 3000, {Point(11, 1, kLat + 5000, kLon, 70)});            // not shown
  // Its first point is 50 units of longitude from track 10's point 5, so the last written position
  // must survive the change of track.
  Store(kObjTrack, 12, 3000, {Point(12, 1, kLat + 150, kLon + 250, 80),          // near track 10's last
                              Point(12, 2, kLat + 1000, kLon, 81)});
  Store(kObjTrack, 13, 6000, {Point(13, 1, kLat + 2000, kLon, 90)});            // after the after-time
  // Its time is inside the span, so its type alone keeps it out.
  Store(kObjRoute, 14, 1500, {Point(14, 1, kLat + 3000, kLon, 99)});            // a route
  SelectTrack(12);

  const std::string path = folder_.str() + "/soundings.csv";
  ASSERT_TRUE(ExportTrackSoundings(path, filter));
  std::string written;
  ASSERT_TRUE(util::ReadFileString(path, written).ok());
  const std::string want =
      "2017.03.05 5:30; 59\xB0" "54.123'N;010\xB0" "45.678'E;5,5\r\n"
      "2017.03.05 5:30; 59\xB0" "54.128'N;010\xB0" "45.698'E;1,0\r\n"
      "2017.03.05 5:30; 59\xB0" "54.138'N;010\xB0" "45.698'E;1,1\r\n"
      "2017.03.05 5:30; 59\xB0" "54.223'N;010\xB0" "45.678'E;8,1\r\n"
      "2017.03.05 5:30; 59\xB0" "54.323'N;010\xB0" "45.678'E;9,0\r\n";
  EXPECT_EQ(written, want);
}

TEST_F(TrackSoundingsTest, NoPastTracksGiveAnEmptyFile) {
  const TrackTimeFilter all{0, 0, 0};
  const std::string path = folder_.str() + "/empty.csv";
  // Old content in the file, and a byte in the vector below, make sure that the emptiness comes
  // from the export and the read.
  ASSERT_TRUE(util::WriteFileAtomic(path, std::string_view("old")).ok());
  ASSERT_TRUE(ExportTrackSoundings(path, all));
  std::vector<uint8_t> written{1};
  ASSERT_TRUE(util::ReadFileBytes(path, written).ok());
  EXPECT_TRUE(written.empty()) << "an empty database replaces the file with nothing";

  Store(kObjRoute, 20, 10, {Point(20, 1, kLat, kLon, 99)});
  Store(kObjSymbol, 21, 10, {});
  EXPECT_EQ(TrackSoundingsText(all), "") << "only past tracks";

  // A missing folder makes the export return false; it is not created.
  EXPECT_FALSE(ExportTrackSoundings(folder_.str() + "/no such folder/x.csv", all));
}

}  // namespace
}  // namespace kovren
