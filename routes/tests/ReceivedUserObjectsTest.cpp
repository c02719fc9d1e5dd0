// Received user objects and the route snapshot on a real user database.
#include "routes/ReceivedUserObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteSnapshot.h"
#include "routes/RouteTypes.h"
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

}  // namespace
}  // namespace kovren
