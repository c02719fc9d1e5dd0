// Received user objects and the route snapshot on a real user database.
#include "routes/ReceivedUserObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteSnapshot.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "platform/vcl/Dialogs.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class ReceivedUserObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    RouteReplicationOn = false;
    CurrentTrackId = 0;
    ResetReceivedUserObjects();
    ASSERT_TRUE(InitUserDatabase());
  }
  void TearDown() override {
    CloseUserDatabase();
    ResetReceivedUserObjects();
    util::SetProgramFolder("");
  }
  std::vector<IdRecord> Objects() {
    std::vector<IdRecord> out;
    std::array<uint8_t, kIdRecordSize> b{};
    int rc = UserDb.id.FirstRecord(kIdKeyId, b);
    while (rc == 0) {
      out.push_back(IdRecord::Decode(b));
      rc = UserDb.id.NextRecord(kIdKeyId, b);
    }
    return out;
  }
  std::vector<PointRecord> Points(uint32_t id) {
    std::vector<PointRecord> out;
    ReadObjectPoints(id, [&out](const PointRecord& p) {
      out.push_back(p);
      return true;
    });
    return out;
  }
  testing::TempFolder folder_;
};

TEST(PrepareUserDataSentenceTest, CommasBlanksAndEmptyFields) {
  struct Case {
    const char* raw;
    const char* prepared;
  };
  const Case cases[] = {
      {"$PKVRS,5,1,5930.000,N,00515.000,E,Red buoy", "$PKVRS 5 1 5930.000 N 00515.000 E Red_buoy"},
      {"$PKVRS,,1,5930.000,N,00515.000,E,", "$PKVRS 0 1 5930.000 N 00515.000 E 0"},
      {"$PKVRP,9,5930.000,N,00515.000,E*4A\r\n", "$PKVRP 9 5930.000 N 00515.000 E"},
      {"$PKVRS,5,1,5930.000,N,00515.000,E,\x92\x9d\x8f", "$PKVRS 5 1 5930.000 N 00515.000 E \xc6\xd8\xc5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(PrepareUserDataSentence(c.raw), c.prepared);
  }
}

TEST_F(ReceivedUserObjectsTest, SymbolsKindsColoursAndIdRanges) {
  struct Case {
    const char* sentence;
    uint16_t type, kind, count;
    uint32_t idFrom;
  };
  const Case cases[] = {
      // symbol 5, colour 2 (blue): ids from 20001
      {"$PKVRS,5,2,5930.000,N,00515.000,E", kObjSymbol, 2, 5, 20001},
      // kind 115 is symbol 15 (drawn as 48, less 12) in the received range
      {"$PKVRS,115,10,5930.000,N,00515.000,E", kObjSymbol, 10, 36, 200001},
      // a zone (kind 22) without its second position
      {"$PKVRS,22,8,5931.000,N,00515.000,E", kObjZone, 2, 22, 20001},
      // kind 30: a line, colour code + 10
      {"$PKVRS,30,1,5932.000,N,00515.000,E", kObjLine, 11, 30, 20001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    ASSERT_TRUE(ReceiveUserDataSentence(c.sentence));
    const IdRecord r = IdBuffer;
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.count, c.count);
    EXPECT_GE(r.id, c.idFrom);
    EXPECT_LT(r.id, c.idFrom + 100);
    EXPECT_EQ(r.lon1, 5 * 600000 + 150000) << "no 5-unit bias on S positions";
    EXPECT_LE(std::abs(static_cast<int64_t>(r.time) - std::time(nullptr)), 5);
  }
}

TEST_F(ReceivedUserObjectsTest, NameIsReadFromColumnFortyOnlyWhenTheTextReachesIt) {
  // 40 characters up to the name's first letter.
  const std::string head = "$PKVRS,5,1,5930.0000,N,00515.0000,E,xxx,";
  ASSERT_EQ(head.size(), 40u);
  ASSERT_TRUE(ReceiveUserDataSentence(head + "Buoy one"));
  EXPECT_STREQ(IdBuffer.name, "Buoy_one");
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,5,1,5931.000,N,00515.000,E,ab"));
  EXPECT_STREQ(IdBuffer.name, "") << "a text shorter than 40 characters has no name";
}

TEST_F(ReceivedUserObjectsTest, LinePointsFollowAStoredLineOnly) {
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,30,1,5930.000,N,00515.000,E"));
  const uint32_t line = IdBuffer.id;
  EXPECT_TRUE(ReceiveUserDataSentence("$PKVRP,9,5930.000,N,00515.000,E,0"));
  EXPECT_TRUE(ReceiveUserDataSentence("$PKVRP,9,5931.000,N,00516.000,E,0"));
  auto points = Points(line);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].number, 2);
  EXPECT_EQ(points[1].w[kPtCpValue], 9999);
  EXPECT_EQ(points[0].lat, 35700005) << "P positions keep their bias";
  // Another sentence ends the sequence.
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,5,1,5940.000,N,00515.000,E"));
  EXPECT_FALSE(ReceiveUserDataSentence("$PKVRP,9,5932.000,N,00515.000,E,0"));
  EXPECT_EQ(Points(line).size(), 2u);

  // A kind-30 line that cannot be stored (its place and the 19 north of it
  // taken): its points are dropped, not stored under another object's id.
  for (int k = 0; k < 20; ++k) {
    IdBuffer = {};
    IdBuffer.type = kObjLine;
    IdBuffer.id = AllocateUserObjectId(9);
    IdBuffer.lat1 = 36000000 + k;
    IdBuffer.lon1 = 3150000;
    ASSERT_EQ(AddIdRecordMovingEast(1), 0);
  }
  const size_t before = Objects().size();
  EXPECT_FALSE(ReceiveUserDataSentence("$PKVRS,30,1,6000.000,N,00515.000,E"));
  EXPECT_EQ(Objects().size(), before);
  EXPECT_FALSE(ReceiveUserDataSentence("$PKVRP,9,6000.000,N,00515.000,E,0"));
  for (const IdRecord& r : Objects()) EXPECT_TRUE(Points(r.id).empty() || r.id == line);
}

// Positions off the globe are refused with the field named. "59302000,N"
// is 59 degrees and 302000 minutes, which the parser holds at the 32-bit
// limit: it is not stored there, nor moved north from there when it comes
// again.
TEST_F(ReceivedUserObjectsTest, PositionsOffTheGlobeAreRefusedWithTheField) {
  std::vector<std::string> lines;
  util::SetDebugOutputHook([&lines](std::string_view l) { lines.emplace_back(l); });
  struct Case {
    const char* sentence;
    const char* why;
  };
  const Case cases[] = {
      {"$PKVRS,5,1,59302000,N,00515.000,E", "$PKVRS refused: field 3: latitude outside -90..90 degrees: $PKVRS,5,1,5930"},
      {"$PKVRS,5,1,59302000,N,00515.000,E", "$PKVRS refused: field 3: latitude outside -90..90 degrees"},
      {"$PKVRS,22,1,9000.001,S,00515.000,E", "$PKVRS refused: field 3: latitude outside -90..90 degrees"},
      {"$PKVRS,5,1,5930.000,N,18000.001,W", "$PKVRS refused: field 5: longitude outside -180..180 degrees"},
      {"$PKVRS,120,1,5930.000,N,99999999,E", "$PKVRS refused: field 5: longitude outside -180..180 degrees"},
  };
  const size_t before = Objects().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    lines.clear();
    EXPECT_FALSE(ReceiveUserDataSentence(c.sentence));
    EXPECT_EQ(Objects().size(), before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.why, 0), 0u) << lines[0];
  }
  // The edges of the globe are places; the pole is as far north as a
  // received object moves.
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,5,1,9000.000,N,18000.000,W"));
  EXPECT_EQ(IdBuffer.lat1, 54000000);
  EXPECT_EQ(IdBuffer.lon1, -108000000);
  EXPECT_FALSE(ReceiveUserDataSentence("$PKVRS,5,1,9000.000,N,18000.000,W"));
  EXPECT_EQ(Objects().size(), before + 1);

  // A line's point off the globe is refused and takes no point number; 90
  // degrees north (a segment break) is kept.
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,20,1,5930.000,N,00515.000,E"));
  const uint32_t line = IdBuffer.id;
  lines.clear();
  EXPECT_FALSE(ReceiveUserDataSentence("$PKVRP,9,59302000,N,00515.000,E,0"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("$PKVRP refused: field 2: latitude outside -90..90 degrees", 0), 0u) << lines[0];
  EXPECT_TRUE(ReceiveUserDataSentence("$PKVRP,9,9000.000,N,00515.000,E,0"));
  EXPECT_TRUE(ReceiveUserDataSentence("$PKVRP,9,5931.000,N,18000.000,E,0"));
  const auto points = Points(line);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].number, 1);
  EXPECT_EQ(points[0].lat, 54000005);
  util::SetDebugOutputHook(nullptr);
}

TEST_F(ReceivedUserObjectsTest, KindHundredRemovesReceivedObjectsAndStoresNothing) {
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,120,1,5930.000,N,00515.000,E"));
  const uint32_t temporary = IdBuffer.id;
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRP,9,5930.000,N,00515.000,E,0"));
  std::vector<uint8_t> text = {'k', 'e', 'e', 'p', 0};
  ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(temporary), 0, text), 0);
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,5,1,5931.000,N,00515.000,E"));
  const uint32_t kept = IdBuffer.id;
  const size_t before = Objects().size();
  ASSERT_TRUE(ReceiveUserDataSentence("$PKVRS,100,1,5930.000,N,00515.000,E"));
  const auto after = Objects();
  EXPECT_EQ(after.size(), before - 1);
  for (const IdRecord& r : after) EXPECT_FALSE(r.id >= 200000 && r.id < 210000);
  EXPECT_TRUE(Points(temporary).empty());
  std::vector<uint8_t> data;
  EXPECT_EQ(UserDb.info.ReadData(static_cast<int32_t>(temporary), 0, data), 0) << "its info stays";
  IdRecord r;
  EXPECT_EQ(ReadIdRecord(kObjSymbol, kept, r), 0);
}

// --- route snapshot -------------------------------------------------------------

class RouteSnapshotTest : public ReceivedUserObjectsTest {
 protected:
  void SetUp() override {
    ReceivedUserObjectsTest::SetUp();
    saved_ = ActiveRoute;
    ActiveRoute = &route_;
    SnapshotMade = false;
  }
  void TearDown() override {
    ActiveRoute = saved_;
    ReceivedUserObjectsTest::TearDown();
  }
  std::string IdFile() { return util::ProgramPath("\\Data\\RouteSnapshot.id"); }
  std::string LstFile() { return util::ProgramPath("\\Data\\RouteSnapshot.lst"); }
  R_typ route_;
  R_typ* saved_ = nullptr;
};

TEST_F(RouteSnapshotTest, WritesNothingForARouteWithoutIdOrWaypoints) {
  struct Case {
    int32_t number;
    int count;
  };
  for (const Case c : {Case{0, 3}, Case{12, 1}}) {
    route_.number = c.number;
    route_.count = c.count;
    EXPECT_FALSE(SaveRouteSnapshot(3, "edit"));
    EXPECT_FALSE(std::filesystem::exists(IdFile()));
    EXPECT_FALSE(SnapshotMade);
  }
}

TEST_F(RouteSnapshotTest, WritesTheKeysAndTheLineFile) {
  route_.number = 41;
  route_.count = 2;
  std::strcpy(route_.name, "Skagerrak");
  route_.wp[0].pos = GeoPoint{deg2nrm(10.0), deg2nrm(58.0)};
  route_.wp[1].pos = GeoPoint{deg2nrm(10.5), deg2nrm(58.5)};
  ASSERT_TRUE(SaveRouteSnapshot(3, "continue draw"));
  EXPECT_TRUE(SnapshotMade);
  util::TIniFile ini(IdFile());
  EXPECT_EQ(ini.ReadInteger("RouteSnapshot", "route_num", 0), 41);
  EXPECT_EQ(ini.ReadString("RouteSnapshot", "route_name", "?"), "Skagerrak");
  EXPECT_EQ(ini.ReadString("RouteSnapshot", "route_operation", ""), "continue draw");
  EXPECT_FALSE(ini.ReadBool("RouteSnapshot", "route_restored", true));
  std::string lst;
  ASSERT_TRUE(util::ReadFileString(LstFile(), lst).ok());
  EXPECT_EQ(lst.rfind("$PKVRR,0,0,Skagerrak\r\n", 0), 0u);

  // A name holding "id: " is left out; the undo then asks by id.
  std::strcpy(route_.name, "Route id: 41");
  ASSERT_TRUE(SaveRouteSnapshot(3, "delete"));
  EXPECT_EQ(ini.ReadString("RouteSnapshot", "route_name", "?"), "");
}

// The undo's chain: the snapshot of a stored route, the route deleted, the
// snapshot's line file imported as a single route: the route comes back
// with its waypoints and name and becomes the active route's, without the
// import message (a snapshot's name).
TEST_F(RouteSnapshotTest, SnapshotImportedBackGivesTheRouteAgain) {
  vcl::ScriptedDialogs dialogs;
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = AllocateUserObjectId(2);
  IdBuffer.lat1 = 34800000;
  IdBuffer.lon1 = 6000000;
  IdBuffer.time = 1700000000;
  IdBuffer.kind = 2;
  IdBuffer.count = 3;
  IdBuffer.SetName("Skagerrak");
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  const uint32_t stored = IdBuffer.id;
  route_.number = static_cast<int32_t>(stored);
  route_.count = 3;
  std::strcpy(route_.name, "Skagerrak");
  for (int i = 0; i < 3; ++i) {
    route_.wp[i].pos = GeoPoint{deg2nrm(10.0 + i * 0.25), deg2nrm(58.0 + i * 0.1)};
    route_.wp[i].speed = static_cast<uint16_t>(100 + i);
  }
  ASSERT_TRUE(SaveRouteSnapshot(3, "delete"));
  DeleteUserObject(kObjRoute, stored);

  route_.number = 0;
  UserDataCopyOptions o;
  o.routes = true;
  o.singleRoute = true;
  EXPECT_EQ(ImportUserData(o, LstFile()), 1);
  ASSERT_NE(route_.number, 0);
  IdRecord back;
  ASSERT_EQ(ReadIdRecord(kObjRoute, static_cast<uint32_t>(route_.number), back), 0);
  EXPECT_STREQ(back.name, "Skagerrak");
  const auto points = Points(back.id);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2].w[kPtSpeed], 102);
  for (const auto& q : dialogs.Requests) EXPECT_NE(q.caption, "Import") << q.text;
}

}  // namespace
}  // namespace kovren
