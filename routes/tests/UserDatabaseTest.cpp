/*
 * Runs the user database against real files in a temporary folder: opening and creating them,
 * giving out ids, storing and reading points, deleting objects, and rebuilding after a failure. An
 * object is an Id record with points and texts under the same id, and the tests check that these
 * parts stay and go together. Calls such as SavePoint, AddIdRecordMovingEast and StoreTrackPoint
 * take their data from globals, so a test fills those first. The fixture opens a fresh database
 * each time; tests about opening close it, change the files and open it again.
 */
#include "routes/UserDatabase.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "testsupport/TempFolder.h"
#include "texts/NumberedMessages.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

uint32_t DatabaseNow() { return static_cast<uint32_t>(std::time(nullptr)); }

// Puts the recording, selection and settings globals back to their start values. It runs before
// InitUserDatabase and again after the close, so that no track of one test counts as recording or
// selected in the next.
void ResetUserDatabaseState() {
  CurrentTrackId = PreviousTrackId = 0;
  TrackPointCounter = 0;
  TrackDeleteArmed = false;
  TrackEventMark = false;
  ImportTrackCounter = 0;
  RouteReplicationOn = false;
  StationNumber = 0;
  Settings.unit_3 = false;
  std::memset(SelectedTracks, 0, sizeof SelectedTracks);
  OwnShipState = {};
}

class UserDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ResetUserDatabaseState();
    ASSERT_TRUE(InitUserDatabase());
  }
  void TearDown() override {
    CloseUserDatabase();
    ResetUserDatabaseState();
    util::SetProgramFolder("");
  }

  // Adds an object through the Id buffer as the object forms do.
  uint32_t AddObject(uint16_t type, int rangeCode, int32_t lat, int32_t lon, uint32_t time, uint16_t kind = 1,
                     uint16_t length = 0, uint16_t count = 0) {
    const uint32_t id = AllocateUserObjectId(rangeCode);
    IdBuffer = {};
    IdBuffer.type = type;
    IdBuffer.id = id;
    IdBuffer.lat1 = lat;
    IdBuffer.lon1 = lon;
    IdBuffer.time = time;
    IdBuffer.kind = kind;
    IdBuffer.length = length;
    IdBuffer.count = count;
    EXPECT_EQ(AddIdRecordMovingEast(), 0);
    return id;
  }
  void AddPoints(uint32_t id, int n) {
    for (int k = 1; k <= n; ++k) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(k);
      PointBuffer.lat = k;
      // Added, not merely a success: a point already stored under this number would be
      // overwritten, and the counts the tests rely on would be too small.
      ASSERT_EQ(SavePoint(), SavePointResult::Added);
    }
  }
  int PointCount(uint32_t id) {
    int n = 0;
    // The comma operator counts the point and then yields true, which asks for the next one.
    // Returning false would end the read early.
    ReadObjectPoints(id, [&n](const PointRecord&) { return ++n, true; });
    return n;
  }
  bool HasIdRecord(uint16_t type, uint32_t id) {
    IdRecord r;
    return ReadIdRecord(type, id, r) == 0;
  }
  void AddInfo(uint32_t id, int16_t number) {
    // The array includes its terminating zero, so 11 bytes are stored: 10 characters and the zero.
    const uint8_t text[] = "{FR}Oslo\r\n";
    ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(id), number, text), 0);
  }
  bool HasInfo(uint32_t id, int16_t number) {
    std::vector<uint8_t> data;
    return UserDb.info.ReadData(static_cast<int32_t>(id), number, data) == 0;
  }

  kovren::testing::TempFolder folder_{"kovren-userdb"};
};

TEST_F(UserDatabaseTest, ANewFolderGetsAllFilesAndAnExtraFileJoinsTheSequence) {
  CloseUserDatabase();
  isam::IsamFile extra;
  bool opened = false;
  ExtraUserFile ais;
  ais.file = &extra;
  ais.definition = [](const std::string& path) {
    // A key segment is given as offset, length and mode, so the only key of this file is the
    // signed four-byte value at offset 2.
    return isam::IsamFileDef{path, 84, false, 0x42, {{12, false, {{2, 4, isam::SegmentMode::SignedInt}}}}};
  };
  ais.onOpened = [&opened] { opened = true; };
  vcl::ScriptedDialogs dialogs;
  ASSERT_TRUE(InitUserDatabase(ais));
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_TRUE(opened);
  for (const char* name : {"Data_A/id", "Data_A/point", "Data_A/info", "Replay/aisinfo"})
    EXPECT_TRUE(fs::exists(folder_.str() + "/" + name)) << name;
  // The database keeps a pointer to the caller's file object and closes it with its own files, so
  // that object has to live until CloseUserDatabase.
  EXPECT_EQ(UserDb.ais, &extra);
  EXPECT_EQ(TargetHooks.infoFile, &UserDb.info);
  CloseUserDatabase();
  EXPECT_FALSE(extra.isOpen());
}

TEST_F(UserDatabaseTest, AnIdFileOfAnotherModeStopsWithItsNumberedBox) {
  CloseUserDatabase();
  const std::string path = folder_.str() + "/Data_A/id";
  fs::remove(path);
  isam::IsamFile other;
  // A well-formed ISAM file with three keys: type and id, type and position, and id alone. It can
  // be opened, and it is the comparison of its properties afterwards that stops the start.
  isam::IsamFileDef def{path, kIdRecordSize, false, 0x40,
                        {{kIdKeyTypeId, false, {{2, 2, isam::SegmentMode::SignedInt}, {4, 4, isam::SegmentMode::SignedInt}}},
                         {kIdKeyTypePos, false,
                          {{2, 2, isam::SegmentMode::SignedInt},
                           {8, 4, isam::SegmentMode::SignedInt},
                           {12, 4, isam::SegmentMode::SignedInt}}},
                         {kIdKeyId, false, {{4, 4, isam::SegmentMode::SignedInt}}}}};
  ASSERT_EQ(other.Create(def), 0);
  other.Close();
  vcl::ScriptedDialogs dialogs;
  EXPECT_FALSE(InitUserDatabase());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "db GetCtInfo ERROR");
  EXPECT_EQ(dialogs.Requests[0].text, "Error:301");
}

TEST_F(UserDatabaseTest, AFileThatIsNotOursStopsWithTheCreateBoxAndIsKept) {
  CloseUserDatabase();
  // Not an ISAM file: open fails, rebuild fails, create refuses to overwrite
  // it: the create box names the file, and the file is kept.
  const std::string path = folder_.str() + "/Data_A/point";
  fs::remove(path);
  { FILE* f = fopen(path.c_str(), "wb"); fputs("garbage", f); fclose(f); }
  vcl::ScriptedDialogs dialogs;
  // The start fails part way, with some files open and others not. TearDown still calls
  // CloseUserDatabase, which has to cope with that.
  EXPECT_FALSE(InitUserDatabase());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "db CreatePoint ERROR");
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(UserDatabaseTest, IdRangesStartWhereTheirTableSays) {
  // Range code 9 may answer with any id from 100001 to 100100; the others must give exactly the
  // first id of their range.
  struct Case { int code; uint32_t low, high; };
  const Case cases[] = {{1, 1001, 1001}, {2, 1, 1}, {3, 10001, 10001}, {4, 9001, 9001},
                        {5, 20001, 20001}, {9, 100001, 100100}, {10, 200001, 200001}};
  for (const Case& c : cases) {
    // Allocation reserves nothing. An id counts as used only once its record is stored, which is
    // why code 2 starts at its first number again further down.
    const uint32_t id = AllocateUserObjectId(c.code);
    EXPECT_GE(id, c.low) << c.code;
    EXPECT_LE(id, c.high) << c.code;
  }
  EXPECT_EQ(AllocateUserObjectId(6), 0u) << "unknown range code";
  StationNumber = 7;
  RouteReplicationOn = true;
  // The id reads as 5, 0007 and 0001: the station number stands above the running number, so
  // routes made by different stations do not collide.
  EXPECT_EQ(AllocateUserObjectId(2), 500070001u);
  RouteReplicationOn = false;
  Settings.unit_3 = true;
  StationNumber = 60000;
  EXPECT_EQ(AllocateUserObjectId(2), 600000001u);
}

// An id without an Id record can still have points, texts or attached objects lying under it. They
// have to go before the id is given out, or the new object would take them over as its own.
TEST_F(UserDatabaseTest, AllocationSkipsUsedIdsAndPurgesOrphans) {
  const uint32_t first = AddObject(kObjLine, 3, 100, 100, DatabaseNow());
  EXPECT_EQ(first, 10001u);
  // Orphans under the next free id: points and a text with no Id record.
  AddPoints(10002, 3);
  AddInfo(10002, 0);
  // And a route-attached object naming it as its route.
  const uint32_t attached = AddObject(kObjRouteAttached, 10, 5, 5, 10002);
  // The purge is part of the allocation itself and is done before any record is added. It also
  // covers route-attached objects, although a line is being numbered here.
  EXPECT_EQ(AllocateUserObjectId(3), 10002u);
  EXPECT_EQ(PointCount(10002), 0);
  EXPECT_FALSE(HasInfo(10002, 0));
  EXPECT_FALSE(HasIdRecord(kObjRouteAttached, attached));
  EXPECT_TRUE(HasIdRecord(kObjLine, first));
}

// Type and position together form a unique key, so a second symbol at the same place cannot be
// stored as it stands. AddIdRecordMovingEast raises lon1 until the add succeeds: 6000000 is taken,
// 6000001 is free.
TEST_F(UserDatabaseTest, TheSamePositionOfTheSameTypeMovesOneUnitEast) {
  const uint32_t a = AddObject(kObjSymbol, 5, 35700000, 6000000, DatabaseNow());
  const uint32_t b = AddObject(kObjSymbol, 5, 35700000, 6000000, DatabaseNow());
  const uint32_t c = AddObject(kObjLine, 3, 35700000, 6000000, DatabaseNow());
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjSymbol, a, r), 0);
  EXPECT_EQ(r.lon1, 6000000);
  ASSERT_EQ(ReadIdRecord(kObjSymbol, b, r), 0);
  EXPECT_EQ(r.lon1, 6000001);
  ASSERT_EQ(ReadIdRecord(kObjLine, c, r), 0);
  EXPECT_EQ(r.lon1, 6000000) << "another type keeps its position";

  // At the largest longitude value there is no unit further east: the
  // duplicate is declined instead of wrapping round to the smallest.
  AddObject(kObjSymbol, 5, 35700000, INT32_MAX, DatabaseNow());
  // IdBuffer still holds the type and latitude of the symbol just added. The new id makes the
  // position the only thing that clashes.
  IdBuffer.id = AllocateUserObjectId(5);
  IdBuffer.lon1 = INT32_MAX;
  EXPECT_EQ(AddIdRecordMovingEast(), isam::DuplicateKey);
  EXPECT_EQ(IdBuffer.lon1, INT32_MAX);
}

TEST_F(UserDatabaseTest, SavePointAddsOverwritesAndReportsAFailedAdd) {
  PointBuffer = {};
  PointBuffer.id = 10001;
  PointBuffer.number = 1;
  PointBuffer.lat = 11;
  EXPECT_EQ(SavePoint(), SavePointResult::Added);
  PointBuffer.lat = 22;
  EXPECT_EQ(SavePoint(), SavePointResult::Overwritten);
  std::vector<int32_t> lats;
  ReadObjectPoints(10001, [&lats](const PointRecord& p) { return lats.push_back(p.lat), true; });
  EXPECT_EQ(lats, std::vector<int32_t>{22});

  // A file that refuses the add: the warning box, a rebuild that reopens
  // the file, and the point reported lost.
  UserDb.point.Close();
  vcl::ScriptedDialogs dialogs;
  PointBuffer.number = 2;
  EXPECT_EQ(SavePoint(), SavePointResult::Failed);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "SavePoint ERROR, Database will be rebuilt!");
  EXPECT_TRUE(UserDb.point.isOpen());
  // The rebuild brings back the stored point but does not repeat the refused add: point 2 is
  // missing, and Failed is the caller's only way to know.
  EXPECT_EQ(PointCount(10001), 1);
}

TEST_F(UserDatabaseTest, OwnShipTrackRecordsPointsAndItsEnd) {
  OwnShipState.ownLat = 59.5;
  OwnShipState.ownLon = 10.25;
  OwnShipState.ownSog = 12.34f;
  OwnShipState.ownCog = 181.27f;
  OwnShipState.depthBelowSurface = 23.45f;
  StartTrack();
  const uint32_t track = CurrentTrackId;
  EXPECT_EQ(track, 1001u);
  EXPECT_EQ(TrackPointCounter, 1);
  TrackEventMark = true;
  OwnShipState.ownLat = 59.6;
  EXPECT_TRUE(StoreTrackPoint());
  std::vector<PointRecord> points;
  ReadObjectPoints(track, [&points](const PointRecord& p) { return points.push_back(p), true; });
  ASSERT_EQ(points.size(), 2u);
  // Positions are stored with 600000 units to the degree, that is ten-thousandths of a minute:
  // 59.5 * 600000 = 35700000.
  EXPECT_EQ(points[0].lat, 35700000);
  EXPECT_EQ(points[0].lon, 6150000);
  // Speed, course and depth are stored in tenths and cut off, not rounded: 181.27 gives 1812,
  // where rounding would give 1813.
  EXPECT_EQ(points[0].w[kPtSog], 123);
  EXPECT_EQ(points[0].w[kPtCog], 1812);
  EXPECT_EQ(points[0].w[kPtDepth], 234);
  EXPECT_EQ(points[0].w[kPtDepth2], 234);
  EXPECT_EQ(points[0].w[kPtEventMark], 0);
  EXPECT_EQ(points[1].w[kPtEventMark], 1);

  OwnShipState.ownLat = 60;
  // Writes the end position into the Id record and also stores a last point, so the count goes
  // from 2 to 3 while lat1 keeps the start.
  UpdateTrackEnd();
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjTrack, track, r), 0);
  EXPECT_EQ(r.lat1, 35700000);
  EXPECT_EQ(r.lat2, 36000000);
  EXPECT_EQ(PointCount(track), 3);

  // Position unknown: nothing stored.
  OwnShipState.ownLat = 0;
  OwnShipState.ownLon = 0;
  EXPECT_FALSE(StoreTrackPoint());
  EXPECT_EQ(PointCount(track), 3);
}

TEST_F(UserDatabaseTest, ATrackWhoseIdRecordIsNotWrittenDoesNotBecomeTheRecordingTrack) {
  OwnShipState.ownLat = 59.5;
  OwnShipState.ownLon = 10.25;
  StartTrack();
  const uint32_t recording = CurrentTrackId;
  // Another track starting at the same place moves east and records.
  StartTrack();
  EXPECT_NE(CurrentTrackId, recording);
  EXPECT_EQ(PreviousTrackId, recording);
  const uint32_t second = CurrentTrackId;
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjTrack, second, r), 0);
  EXPECT_EQ(r.lon1, 6150001);

  // The Id file refuses the add: warning, rebuild, and the track being
  // recorded stays the one whose record exists.
  UserDb.id.Close();
  vcl::ScriptedDialogs dialogs;
  // The new id must not be taken over before its record is stored. Otherwise later points would go
  // under an id that has no Id record, and the next allocation of that id would purge them.
  StartTrack();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "StartTrack ERROR, Database will be rebuilt!");
  EXPECT_EQ(CurrentTrackId, second);
  EXPECT_TRUE(UserDb.id.isOpen());
  EXPECT_TRUE(StoreTrackPoint());
  // One point from the second StartTrack and one from the call above; the failed start added none.
  EXPECT_EQ(PointCount(second), 2);
}

// The first row is a protected track, and each other row changes one value of it, so age, kind and
// length are each shown to lift the protection. Length is in tenths of a mile: 30 is 3 NM.
TEST_F(UserDatabaseTest, YoungLongTracksAreProtectedFromDeletion) {
  struct Case {
    const char* what;
    uint32_t age;
    uint16_t kind, length, count;
    bool kept;
  };
  const Case cases[] = {
      {"10 days, 3 NM, 40 points", 10 * 86400, 1, 30, 40, true},
      {"100 days old", 100 * 86400, 1, 30, 40, false},
      {"kind 3", 10 * 86400, 3, 30, 40, false},
      {"0.1 NM", 10 * 86400, 1, 1, 40, false},
  };
  int lat = 0;
  for (const Case& c : cases) {
    // The growing latitude gives each track its own position, because the protected first one
    // stays in the database for the later rows.
    const uint32_t id = AddObject(kObjTrack, 1, ++lat * 1000, 0, DatabaseNow() - c.age, c.kind, c.length, c.count);
    AddPoints(id, 3);
    AddInfo(id, 0);
    // A refused deletion also disarms the delete mode and takes the track off the import counter,
    // 2 to 1; both are set here so that the change can be seen.
    TrackDeleteArmed = true;
    ImportTrackCounter = 2;
    vcl::ScriptedDialogs dialogs;
    DeleteUserObject(kObjTrack, id);
    EXPECT_EQ(HasIdRecord(kObjTrack, id), c.kept) << c.what;
    EXPECT_EQ(PointCount(id), c.kept ? 3 : 0) << c.what;
    EXPECT_EQ(HasInfo(id, 0), c.kept) << c.what;
    ASSERT_EQ(dialogs.Requests.size(), c.kept ? 1u : 0u) << c.what;
    if (c.kept) {
      EXPECT_EQ(dialogs.Requests[0].caption, "Info !");
      EXPECT_FALSE(TrackDeleteArmed);
      EXPECT_EQ(ImportTrackCounter, 1);
    }
  }
}

TEST_F(UserDatabaseTest, TheRecordingTrackIsNeverDeleted) {
  OwnShipState.ownLat = 1;
  OwnShipState.ownLon = 1;
  StartTrack();
  const uint32_t id = CurrentTrackId;
  DeleteUserObject(kObjTrack, id);
  EXPECT_TRUE(HasIdRecord(kObjTrack, id));
  EXPECT_EQ(PointCount(id), 1);
}

TEST_F(UserDatabaseTest, DeletingARouteTakesItsAttachedObjectsOnly) {
  const uint32_t route = AddObject(kObjRoute, 2, 1000, 1000, DatabaseNow());
  const uint32_t other = AddObject(kObjRoute, 2, 2000, 1000, DatabaseNow());
  AddPoints(route, 4);
  const uint32_t mine1 = AddObject(kObjRouteAttached, 10, 1, 1, route);
  // Added between the two objects of the deleted route, so a deletion that stopped at the first
  // foreign object would leave mine2 behind.
  const uint32_t theirs = AddObject(kObjRouteAttached, 10, 2, 2, other);
  const uint32_t mine2 = AddObject(kObjRouteAttached, 10, 3, 3, route);
  DeleteUserObject(kObjRoute, route);
  EXPECT_FALSE(HasIdRecord(kObjRoute, route));
  EXPECT_EQ(PointCount(route), 0);
  EXPECT_FALSE(HasIdRecord(kObjRouteAttached, mine1));
  EXPECT_FALSE(HasIdRecord(kObjRouteAttached, mine2));
  EXPECT_TRUE(HasIdRecord(kObjRouteAttached, theirs));
  EXPECT_TRUE(HasIdRecord(kObjRoute, other));
}

// Critical points use the numbers 501 to 549, 49 for each object. When they are used up the result
// is -1, which callers must check before they store it in an unsigned number.
TEST_F(UserDatabaseTest, CriticalPointNumbersRunOutAt549) {
  EXPECT_EQ(AllocateCriticalPointNumber(5), 501);
  for (uint16_t n = 501; n <= 549; ++n) {
    PointBuffer = {};
    PointBuffer.id = 5;
    PointBuffer.number = n;
    SavePoint();
    if (n == 510) {
      EXPECT_EQ(AllocateCriticalPointNumber(5), 511);
    }
  }
  EXPECT_EQ(AllocateCriticalPointNumber(5), -1);
  EXPECT_EQ(AllocateCriticalPointNumber(6), 501);
}

TEST_F(UserDatabaseTest, TargetTracksOfFivePointsOrMoreAreStored) {
  Arpa_typ& t = TargetTable[3];
  t = Arpa_typ{};
  // Six history entries are filled but only histCount of them count, so the same data serves below
  // for the refused four points and the stored five.
  t.histCount = 4;
  for (int k = 0; k < 6; ++k) {
    // Longitude comes first in GeoPoint: the 59 in second place returns as lat1, 59 * 600000 =
    // 35400000.
    t.history[k] = GeoPoint{deg2nrm(10 + k * 0.01), deg2nrm(59)};
    t.histTime[k] = 1000 + k;
    t.histCog10[k] = static_cast<int16_t>(900 + k);
    t.histSog10[k] = 120;
  }
  t.colour = 5;
  StoreTargetTrack(3);
  EXPECT_EQ(t.histCount, 4) << "four points are not stored";
  EXPECT_EQ(AllocateUserObjectId(4), 9001u);

  t.histCount = 5;
  StoreTargetTrack(3);
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjTrack, 9001, r), 0);
  EXPECT_EQ(r.Name(), "ARPA");
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(r.kind, 5);
  EXPECT_EQ(r.lat1, 35400000);
  std::vector<PointRecord> points;
  ReadObjectPoints(9001, [&points](const PointRecord& p) { return points.push_back(p), true; });
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[4].time, 1004u);
  EXPECT_EQ(points[4].w[0], 904);
  // The last stored point becomes the first of the next history, so that the following track
  // starts where this one ended.
  EXPECT_EQ(t.histCount, 1);
  EXPECT_EQ(t.history[0], t.history[4]);

  std::strcpy(t.aisStatic.name, "NORNE");
  t.histCount = 5;
  StoreTargetTrack(3);
  ASSERT_EQ(ReadIdRecord(kObjTrack, 9002, r), 0);
  EXPECT_EQ(r.Name(), "NORNE");
  t = Arpa_typ{};
}

TEST_F(UserDatabaseTest, BatchReadsCrossTheirBoundaryInNumberOrderAndStop) {
  AddPoints(42, 1203);
  // A second object directly behind the first: the read of 42 must end at its last point and not
  // run on into 43.
  AddPoints(43, 2);
  int expected = 1;
  bool ordered = true;
  ReadObjectPoints(42, [&](const PointRecord& p) {
    ordered = ordered && p.number == expected && p.id == 42;
    ++expected;
    return true;
  });
  EXPECT_TRUE(ordered);
  EXPECT_EQ(expected, 1204);
  int seen = 0;
  // The callback returns false on its tenth call, so it sees ten points and no eleventh.
  ReadObjectPoints(42, [&seen](const PointRecord&) { return ++seen < 10; });
  EXPECT_EQ(seen, 10);
  EXPECT_NE(ReadObjectPoints(44, [](const PointRecord&) { return true; }), 0);
}

TEST_F(UserDatabaseTest, RebuildKeepsEveryRecord) {
  const uint32_t line = AddObject(kObjLine, 3, 7, 7, DatabaseNow());
  AddPoints(line, 5);
  AddInfo(line, 2);
  ASSERT_TRUE(RebuildUserDatabase());
  EXPECT_TRUE(HasIdRecord(kObjLine, line));
  EXPECT_EQ(PointCount(line), 5);
  EXPECT_TRUE(HasInfo(line, 2));
}

// A file that rebuilds but will not open again stops with the reopen box of
// that file (the language file's texts are under its caption), not the box
// of the first opening.
TEST_F(UserDatabaseTest, AFailedReopenAfterTheRebuildShowsTheReopenBoxOfItsFile) {
  struct Case { const char* file; const char* caption; };
  const Case cases[] = {{"Data_A/id", "db OpenId"}, {"Data_A/point", "db OpenPoint"}, {"Data_A/info", "db OpenInfo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A failed rebuild leaves the database unusable, so each turn closes what is left and opens
    // all files again before it blocks the next one.
    CloseUserDatabase();
    ASSERT_TRUE(InitUserDatabase());
    const std::string refused = fs::path(folder_.str() + "/" + c.file).lexically_normal().string();
    // The hook gives an error code for the one refused path and 0, no fault, for the others. Both
    // paths are normalised first, as the same file may be written in different ways.
    isam::IsamFile::openFaultForTests = [&refused](const std::string& path) {
      return fs::path(path).lexically_normal().string() == refused ? 13 : 0;
    };
    vcl::ScriptedDialogs dialogs;
    EXPECT_FALSE(RebuildUserDatabase());
    // The hook is static and refers to a local of this turn, so it is cleared before any check can
    // leave the test.
    isam::IsamFile::openFaultForTests = nullptr;
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].caption, c.caption);
    EXPECT_EQ(dialogs.Requests[0].text, "Error:13") << "no language file in the folder";
  }
}

TEST_F(UserDatabaseTest, SelectedTrackSlotsFillInOrderAndTheLastIsOverwritten) {
  EXPECT_FALSE(IsTrackSelected(5));
  // Fills slots 0 to 98 and leaves one free. Track 100 takes slot 99, and 101 then overwrites it
  // because no slot is left.
  for (uint32_t id = 1; id <= 99; ++id) SelectTrack(id);
  EXPECT_TRUE(IsTrackSelected(99));
  EXPECT_FALSE(IsTrackSelected(100));
  SelectTrack(100);
  SelectTrack(101);
  EXPECT_EQ(SelectedTracks[99], 101u);
  EXPECT_TRUE(IsTrackSelected(101));
  EXPECT_FALSE(IsTrackSelected(100));
  // The recording track counts as selected without using a slot.
  CurrentTrackId = 555;
  EXPECT_TRUE(IsTrackSelected(555));
}

// A process killed while recording loses no point it reported written, and
// restarts with the track intact.
TEST_F(UserDatabaseTest, AKilledRecorderLosesNothingReportedWritten) {
  // Closed before the fork, so that parent and child share no open database files; the child opens
  // its own.
  CloseUserDatabase();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // _exit ends the child without running destructors or the test framework's code, which would
    // otherwise remove the folder the parent still needs.
    if (!InitUserDatabase()) _exit(2);
    OwnShipState.ownLat = 59.5;
    OwnShipState.ownLon = 10.25;
    StartTrack();
    const uint32_t id = CurrentTrackId;
    if (write(pipeFds[1], &id, sizeof id) != sizeof id) _exit(3);
    // StartTrack has stored point 1, so the loop begins with 2. Each number goes into the pipe
    // only after StoreTrackPoint has returned, so whatever the parent reads was reported written.
    for (uint16_t n = 2;; ++n) {
      OwnShipState.ownLat += 0.001;
      StoreTrackPoint();
      if (write(pipeFds[1], &n, sizeof n) != sizeof n) _exit(3);
    }
  }
  // With its own write end closed, the parent's read returns 0 if the child dies early, instead of
  // waiting for ever.
  close(pipeFds[1]);
  uint32_t track = 0;
  ASSERT_EQ(read(pipeFds[0], &track, sizeof track), static_cast<ssize_t>(sizeof track));
  uint16_t reported = 1;
  // The 40 numbers run from 2 to 41, so at least 41 points must be found later. There can be more,
  // since the child goes on recording until the signal arrives.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(read(pipeFds[0], &reported, sizeof reported), 2);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  ASSERT_TRUE(InitUserDatabase());
  EXPECT_TRUE(HasIdRecord(kObjTrack, track));
  std::vector<uint16_t> numbers;
  ReadObjectPoints(track, [&numbers](const PointRecord& p) { return numbers.push_back(p.number), true; });
  ASSERT_GE(numbers.size(), reported);
  // Numbers without a gap from 1 show that the kill left no hole in the track, not just enough
  // points.
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i + 1);
  // Recording goes on with a new track of the restart.
  OwnShipState.ownLat = 59.5;
  OwnShipState.ownLon = 10.25;
  StartTrack();
  EXPECT_GT(CurrentTrackId, track);
}

}  // namespace
}  // namespace kovren
