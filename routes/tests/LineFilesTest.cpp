#include "routes/LineFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ZoneScope.h"

namespace kovren {
namespace {

// Keeps what the reader stores, in order.
struct RecordingStore : LineFileStore {
  std::vector<IdRecord> objects;
  std::vector<PointRecord> points;
  std::map<std::pair<uint32_t, uint16_t>, std::string> info;
  std::vector<IdRecord> attached;
  std::vector<int> rangeCodes;
  uint32_t nextId = 1;

  bool StoreObject(IdRecord& record, int rangeCode, bool) override {
    record.id = nextId++;
    objects.push_back(record);
    rangeCodes.push_back(rangeCode);
    return true;
  }
  void StorePoint(const PointRecord& point) override { points.push_back(point); }
  void AppendInfo(uint32_t id, uint16_t number, std::string_view text) override {
    std::string& t = info[{id, number}];
    if (!t.empty()) t += "\r\n";
    t += text;
  }
  void AddAttached(IdRecord& record) override { attached.push_back(record); }
  std::vector<PointRecord> PointsOf(uint32_t id) const {
    std::vector<PointRecord> out;
    for (const PointRecord& p : points)
      if (p.id == id) out.push_back(p);
    return out;
  }
};

using kovren::testing::ZoneScope;

GeoPoint At(double latDeg, double lonDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }

// A route of three waypoints (a rhumb line, a great circle at 0/0, a
// waypoint that is not a waypoint of its own), a critical point and an
// attached object.
struct SampleRoute {
  R_typ route;
  RouteLstInput input;
  SampleRoute() {
    std::strcpy(route.name, "Bergen");
    std::strcpy(route.nameExt, "Oslo");
    route.number = 77;
    route.count = 3;
    WP_typ& a = route.wp[0];
    a.pos = At(59.5, 5.25);
    a.lane = 20, a.turn = 30, a.speed = 120;
    a.notes = std::string(200, 'a');
    WP_typ& b = route.wp[1];
    b.pos = GeoPoint{0, 0};
    b.lane = 15, b.turn = 25, b.speed = 100, b.delay = -3, b.legKind = 1, b.cpKind = 1, b.cpValue = 5;
    b.rlDistance = 12.5f;
    b.notes = "x\r\n\ny";
    WP_typ& c = route.wp[2];
    c.pos = At(-10, -20.5);
    c.legKind = 2;
    route.cpCount = 1;
    route.wp[501].lane = 7;
    route.wp[501].speed = 1;
    route.wp[501].cpKind = 2;
    route.wp[501].cpValue = 3;
    input.route = &route;
    input.infoText = [](int waypoint) {
      return waypoint == 1 ? std::string("{FR}Bergen\r\n{SW}x\r\n{TO}Oslo\r\n{TG}\r\n") : std::string();
    };
    input.attached = {{35700000, 3150000, -600000, -1200000, 4, 1}};
    input.stdLane = 10, input.stdTurn = 20, input.stdSpeed = 150;
  }
};

TEST(LineFilesWrite, ARouteIsWrittenByteForByte) {
  SampleRoute s;
  const std::string expected =
      "$PKVRR,0,0,Bergen-Oslo\r\n"
      "$PKVRP,8,5930.000,N,00515.000,E,10,20,150\r\n"
      "$PKVRP,9,5930.000,N,00515.000,E,20,30,120,0,L,N,0\r\n"
      "$PKVRI,{FR}Bergen\r\n"
      "$PKVRI,{TO}Oslo\r\n"
      "$PKVRI," + std::string(73, 'a') + "\r\n"
      "$PKVRI," + std::string(73, 'a') + "\r\n"
      "$PKVRI," + std::string(54, 'a') + "\r\n"
      "$PKVRP,9,0000.000,S,00000.000,W,15,25,100,-3,G,T,5\r\n"
      "$PKVRI,x\r\n"
      "$PKVRI,y\r\n"
      "$PKVRP,13,1000.000,S,02030.000,W,0,0,0\r\n"
      "$PKVRP,10,600,N,0100,E,1243,0,2,0,L,D,3\r\n"
      "$PKVRP,11,5930.000,N,00515.000,E,4,0,2\r\n"
      "$PKVRP,12,0100.000,S,00200.000,W,4,0,2\r\n";
  EXPECT_EQ(FormatRouteLst(s.input), expected);

  // Loaded forward: the critical point carries its own lane and reference,
  // and the attached objects their index as stored.
  s.route.wp[0].forward = 1;
  s.route.wp[501].srcPoint = 2;
  const std::string forward = FormatRouteLst(s.input);
  EXPECT_NE(forward.find("$PKVRP,10,600,N,0100,E,7,0,2,0,L,D,3\r\n"), std::string::npos);
  EXPECT_NE(forward.find("$PKVRP,11,5930.000,N,00515.000,E,4,0,1\r\n"), std::string::npos);
}

TEST(LineFilesWrite, LongNamesAreCutAndMinutesNeverReadSixty) {
  R_typ route;
  std::strcpy(route.name, "A name of thirty-five characters..");
  route.count = 1;
  route.wp[0].pos = At(59.99999999, 10.9999999);
  RouteLstInput input;
  input.route = &route;
  const std::string text = FormatRouteLst(input);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "$PKVRR,0,0,A name of thirty-five charact");
  EXPECT_NE(text.find("6000.000,N,01100.000,E"), std::string::npos) << text;
}

TEST(LineFilesRead, PositionsTakeTheBiasOfPointLinesOnly) {
  RecordingStore store;
  LineFileOptions options;
  ReadLineFile(
      "$PKVRS,5,1,5930.000,N,00515.000,E,Mark\r\n"
      "$PKVRS,5,1,0000.000,S,00000.000,W,Zero\r\n"
      "$PKVRT,0,0,Track\r\n"
      "$PKVRP,2,5930.000,N,00515.000,E,12.36\r\n"
      "$PKVRP,2,5930.000,S,00515.000,W,0\r\n",
      options, store);
  ASSERT_EQ(store.objects.size(), 3u);
  EXPECT_EQ(store.objects[0].lat1, 35700000);
  EXPECT_EQ(store.objects[0].lon1, 3150000);
  EXPECT_EQ(store.objects[1].lat1, 0);
  EXPECT_EQ(store.objects[1].lon1, 0);
  ASSERT_EQ(store.points.size(), 2u);
  EXPECT_EQ(store.points[0].lat, 35700005);
  EXPECT_EQ(store.points[0].lon, 3150005);
  EXPECT_EQ(store.points[0].w[kPtDepth], 124);
  EXPECT_EQ(store.points[0].w[kPtDepth2], 124);
  EXPECT_EQ(store.points[1].lat, -35700005);
  EXPECT_EQ(store.objects[2].kind, 2) << "the first P line's kind is the track's colour number";
}

TEST(LineFilesRead, AWrittenRouteReadsBackWithTheDefaultsOnItsFirstPoint) {
  SampleRoute s;
  RecordingStore store;
  LineFileOptions options;
  const LineFileCounts counts = ReadLineFile(FormatRouteLst(s.input), options, store);
  EXPECT_EQ(counts, (LineFileCounts{1, 0, 0, 0}));
  ASSERT_EQ(store.objects.size(), 1u);
  const IdRecord& route = store.objects[0];
  EXPECT_EQ(route.type, kObjRoute);
  EXPECT_EQ(route.Name(), "Bergen-Oslo");
  EXPECT_EQ(route.lat1, 35700005);
  EXPECT_EQ(store.rangeCodes[0], 2);
  const auto points = store.PointsOf(route.id);
  ASSERT_EQ(points.size(), 3u) << "two waypoints and the critical point; kind 13 does not come back";
  const PointRecord& first = points[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.w[kPtLane], 20);
  EXPECT_EQ(first.w[kPtTurnRadius], 20) << "default turn radius";
  EXPECT_EQ(first.w[kPtCpKind], 10) << "default lane";
  EXPECT_EQ(first.w[kPtCpValue], 150) << "default speed";
  EXPECT_EQ(first.w[kPtSpeed], 0);
  EXPECT_EQ(first.w[kPtDelay], 0);
  const PointRecord& second = points[1];
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.lat, -5) << "0 degrees read back is below one written unit";
  EXPECT_EQ(second.w[kPtLane], 15);
  EXPECT_EQ(second.w[kPtTurnRadius], 25);
  EXPECT_EQ(second.w[kPtSpeed], 100);
  EXPECT_EQ(static_cast<int16_t>(second.w[kPtDelay]), -3);
  EXPECT_EQ(second.w[kPtLegType], 1);
  EXPECT_EQ(second.w[kPtCpKind], 1);
  EXPECT_EQ(second.w[kPtCpValue], 5);
  EXPECT_EQ(points[2].number, 501);
  EXPECT_EQ(points[2].w[kPtLane], 1243);
  EXPECT_EQ(points[2].w[kPtSafety], 2);
  EXPECT_EQ(points[2].w[kPtCpKind], 2);
  EXPECT_EQ((store.info[{route.id, 1}]), "{FR}Bergen\r\n{TO}Oslo\r\n" + std::string(73, 'a') + "\r\n" +
                                              std::string(73, 'a') + "\r\n" + std::string(54, 'a'));
  EXPECT_EQ((store.info[{route.id, 2}]), "x\r\ny");
  ASSERT_EQ(store.attached.size(), 1u);
  EXPECT_EQ(store.attached[0].time, route.id);
  EXPECT_EQ(store.attached[0].kind, 2);
  EXPECT_EQ(store.attached[0].count, 4);
  EXPECT_EQ(store.attached[0].lat2, -600005);
}

TEST(LineFilesRead, SingleRouteModeStoresTheFirstRouteAndNamesItByTheFile) {
  const std::string text =
      "$PKVRR,0,0,\r\n$PKVRP,9,5930.000,N,00515.000,E,20,30,120,0,L,N,0\r\n"
      "$PKVRR,0,0,Second\r\n$PKVRP,9,5830.000,N,00515.000,E,20,30,120,0,L,N,0\r\n"
      "$PKVRP,9,5730.000,N,00515.000,E,20,30,120,0,L,N,0\r\n";
  struct Case {
    std::string fileName, name;
  };
  const Case cases[] = {{"Coastal.LST", "Coastal"},
                        {"RouteSnapshot.lst", ""},
                        {std::string(40, 'n') + ".lst", std::string(29, 'n')}};
  for (const Case& c : cases) {
    RecordingStore store;
    LineFileOptions options;
    options.singleRoute = true;
    options.fileName = c.fileName;
    EXPECT_EQ(ReadLineFile(text, options, store).routes, 1);
    ASSERT_EQ(store.objects.size(), 1u);
    EXPECT_EQ(store.objects[0].Name(), c.name);
    EXPECT_EQ(store.points.size(), 1u);
  }
}

TEST(LineFilesRead, TimeStampsAreLocalTimeWithTheZonesOwnDaylightSaving) {
  ZoneScope zone("Europe/Oslo");
  RecordingStore store;
  LineFileOptions options;
  options.fileTime = 1500000000;  // 2017-07-14 02:40 UTC
  ReadLineFile(
      "$PKVRS,5,1,5930.000,N,00515.000,E,311217 2359 Buoy\r\n"
      "$PKVRS,5,1,5930.000,N,00515.000,E,150717 1200 Summer\r\n"
      "$PKVRS,5,1,5930.000,N,00515.000,E,000717 1200 No day\r\n"
      "$PKVRS,5,1,5930.000,N,00515.000,E, \r\n"
      "$PKVRS,5,1,5930.000,N,00515.000,E,@12.37\r\n",
      options, store);
  ASSERT_EQ(store.objects.size(), 5u);
  EXPECT_EQ(store.objects[0].Name(), "Buoy");
  EXPECT_EQ(store.objects[0].time, 1514761141u);  // 2017-12-31 22:59:01 UTC
  EXPECT_EQ(store.objects[1].Name(), "Summer");
  EXPECT_EQ(store.objects[1].time, 1500112801u);  // 2017-07-15 10:00:01 UTC
  EXPECT_EQ(store.objects[2].Name(), "000717 1200 No day");
  EXPECT_EQ(store.objects[2].time, 1500000001u) << "the file's minute, second 1";
  EXPECT_EQ(store.objects[3].Name(), "");
  EXPECT_EQ(store.objects[4].Name(), "@");
  EXPECT_EQ(store.objects[4].length, 123);
}

TEST(LineFilesRead, ColourNumbersAndSymbolKindsFollowTheirTables) {
  struct Case {
    int kind, colour;
    uint16_t type, count, code;
  };
  const Case cases[] = {
      {5, 0, kObjSymbol, 5, 6},   {15, 1, kObjSymbol, 36, 1}, {16, 2, kObjSymbol, 10, 2},
      {19, 9, kObjSymbol, 60, 5}, {48, 13, kObjSymbol, 17, 4}, {66, 8, kObjSymbol, 50, 2},
      {40, 14, kObjSymbol, 28, 6}, {5, 99, kObjSymbol, 5, 6},  {20, 3, kObjLine, 20, 3},
      {30, 3, kObjLine, 30, 13},  {22, 4, kObjZone, 22, 4},   {25, 5, kObjRouteAttached, 25, 5},
  };
  for (const Case& c : cases) {
    RecordingStore store;
    LineFileOptions options;
    std::string text = "$PKVRS," + std::to_string(c.kind) + "," + std::to_string(c.colour) +
                       ",5930.000,N,00515.000,E,X\r\n";
    if (c.type != kObjSymbol && c.type != kObjLine)
      text += "$PKVRP,0,5930.000,N,00515.000,E,0\r\n$PKVRP,0,5931.000,N,00515.000,E,0\r\n";
    ReadLineFile(text, options, store);
    ASSERT_EQ(store.objects.size(), 1u) << c.kind;
    EXPECT_EQ(store.objects[0].type, c.type) << c.kind;
    EXPECT_EQ(store.objects[0].count, c.count) << c.kind;
    EXPECT_EQ(store.objects[0].kind, c.code) << c.kind << "/" << c.colour;
  }
  EXPECT_EQ(LstColourCode(-1), kLstUnlistedColourCode);
  EXPECT_EQ(LstColourCode(100000), kLstUnlistedColourCode);
}

TEST(LineFilesRead, BadSingleLinesAreSkippedAndTwoPositionObjectsNeedTwoPointLines) {
  RecordingStore store;
  LineFileOptions options;
  const LineFileCounts counts = ReadLineFile(
      "$PKVRS,100,1,5930.000,N,00515.000,E,Kind\r\n"
      "$PKVRS,5,-1,5930.000,N,00515.000,E,Colour\r\n"
      "$PKVRS,5,1,5930.000,N,00515.000,X,Hemisphere\r\n"
      "$PKVRS,21,1,5930.000,N,00515.000,E,Field\r\n"
      "$PKVRP,0,5930.000,N,00515.000,E,0\r\n"
      "$PKVRS,5,1,5930.000,N,00515.000,E,Kept\r\n"
      "$PKVRS,23,1,5930.000,N,00515.000,E,Line\r\n"
      "$PKVRP,0,5930.000,N,00515.000,E,0\r\n",
      options, store);
  ASSERT_EQ(store.objects.size(), 1u);
  EXPECT_EQ(store.objects[0].Name(), "Kept");
  EXPECT_EQ(counts, (LineFileCounts{0, 0, 1, 0}));
}

// An S line off the globe ("59302000,N" is 59 degrees and 302000 minutes,
// held at the 32-bit limit) is refused with its position; the edges of the
// globe are places.
TEST(LineFilesRead, SingleLinesOffTheGlobeAreRefusedWithTheirPosition) {
  std::vector<std::string> lines;
  util::SetDebugOutputHook([&lines](std::string_view l) { lines.emplace_back(l); });
  RecordingStore store;
  LineFileOptions options;
  const LineFileCounts counts = ReadLineFile(
      "$PKVRAD\r\n"
      "$PKVRS,5,1,59302000,N,00515.000,E,Far north\r\n"
      "$PKVRS,5,1,59302000,N,00515.000,E,Far north again\r\n"
      "$PKVRS,5,1,5930.000,N,18000.001,W,Past the date line\r\n"
      "$PKVRS,5,1,9000.000,N,18000.000,W,Pole\r\n",
      options, store);
  util::SetDebugOutputHook(nullptr);
  ASSERT_EQ(store.objects.size(), 1u);
  EXPECT_EQ(store.objects[0].Name(), "Pole");
  EXPECT_EQ(store.objects[0].lat1, 54000000);
  EXPECT_EQ(store.objects[0].lon1, -108000000);
  EXPECT_EQ(counts, (LineFileCounts{0, 0, 1, 0}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "LST: S line refused (position 59302000 N, 00515.000 E off the globe)");
  EXPECT_EQ(lines[2], "LST: S line refused (position 5930.000 N, 18000.001 W off the globe)");
}

TEST(LineFilesRead, ASegmentBreakStartsANewObjectWithTheSameHeader) {
  RecordingStore store;
  LineFileOptions options;
  ReadLineFile(
      "$PKVRT,1.5,4,Log\r\n"
      "$PKVRP,3,5930.000,N,00515.000,E,0\r\n"
      "$PKVRP,3,5931.000,N,00515.000,E,0\r\n"
      "$PKVRP,3,9000.000,N,00515.000,E,0\r\n"
      "$PKVRP,3,5932.000,N,00515.000,E,0\r\n"
      "$PKVRP,3,8600.000,N,00515.000,E,0\r\n"
      "$PKVRI,after the polar point\r\n",
      options, store);
  ASSERT_EQ(store.objects.size(), 2u);
  EXPECT_EQ(store.objects[0].length, 15);
  EXPECT_EQ(store.objects[1].Name(), "Log");
  EXPECT_EQ(store.PointsOf(1).size(), 2u);
  EXPECT_EQ(store.PointsOf(2).size(), 1u) << "points at or above 85 degrees north are not stored";
  EXPECT_EQ((store.info[{2, 1}]), "after the polar point");
}

TEST(LineFilesRead, LongLinesAreReadInPiecesWithoutOverrun) {
  RecordingStore store;
  LineFileOptions options;
  // Lines beyond 127 characters: the first piece is the record, the rest
  // are lines without a tag.
  const std::string text = "$PKVRS,5,1,5930.000,N,00515.000,E," + std::string(200, 'n') + "\r\n" +
                           "$PKVRR,0,0,R\r\n$PKVRP,9,5930.000,N,00515.000,E,1\r\n" +
                           "$PKVRI," + std::string(300, 'i') + "\r\n$PKVRS,5,1,5830.000,N,00515.000,E,After\r\n";
  const LineFileCounts counts = ReadLineFile(text, options, store);
  EXPECT_EQ(counts, (LineFileCounts{1, 0, 2, 0}));
  ASSERT_EQ(store.objects.size(), 3u);
  EXPECT_EQ(store.objects[0].Name(), std::string(29, 'n'));
  EXPECT_EQ((store.info[{2, 1}]), std::string(127 - 7 - 1, 'i'));
  EXPECT_EQ(store.objects[2].Name(), "After");
}

TEST(LineFilesRead, DosLettersFromColumnThirteenBecomeWindowsLetters) {
  RecordingStore store;
  LineFileOptions options;
  ReadLineFile("$PKVRS,5,1,5930.000,N,00515.000,E,\x92\x9D\x8F\r\n", options, store);
  ASSERT_EQ(store.objects.size(), 1u);
  EXPECT_EQ(store.objects[0].Name(), "\xC6\xD8\xC5");
}

// The reader and writer on the user database.
class LineFilesDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
  }
  void TearDown() override {
    CloseUserDatabase();
    util::SetProgramFolder("");
    PrimaryRoute = R_typ{};
    LstHooks = {};
  }
  kovren::testing::TempFolder folder_{"kovren-lst"};
};

TEST_F(LineFilesDatabaseTest, AddModeMovesADuplicateNorthAndOtherwiseDeclinesIt) {
  const std::string symbol = "$PKVRS,5,1,5930.000,N,00515.000,E,311217 2359 Buoy\r\n";
  UserDatabaseLineStore store;
  LineFileOptions options;
  EXPECT_EQ(ReadLineFile(symbol, options, store).symbols, 1);
  EXPECT_EQ(ReadLineFile(symbol, options, store).symbols, 0) << "same type, place and time";
  EXPECT_EQ(ReadLineFile("$PKVRAD\r\n" + symbol, options, store).symbols, 1);
  IdRecord moved;
  std::array<uint8_t, kIdRecordSize> buffer{};
  ASSERT_EQ(UserDb.id.LastRecord(kIdKeyTypePos, buffer), 0);
  moved = IdRecord::Decode(buffer);
  EXPECT_EQ(moved.lat1, 35700001);
  // At the pole there is no north to move to: declined.
  const std::string pole = "$PKVRS,5,1,9000.000,N,00515.000,E,311217 2359 Pole\r\n";
  EXPECT_EQ(ReadLineFile(pole, options, store).symbols, 1);
  EXPECT_EQ(ReadLineFile("$PKVRAD\r\n" + pole, options, store).symbols, 0);
}

TEST_F(LineFilesDatabaseTest, AnOlderImportAsksAndNoToAllHoldsForTheImport) {
  UserDatabaseLineStore store;
  LineFileOptions options;
  ReadLineFile("$PKVRS,5,1,5930.000,N,00515.000,E,311217 2359 A\r\n"
               "$PKVRS,5,1,5830.000,N,00515.000,E,311217 2359 B\r\n",
               options, store);
  int asked = 0;
  store.askReplace = [&asked](const IdRecord& stored, const IdRecord& imported) {
    ++asked;
    EXPECT_LT(imported.time, stored.time);
    return 4;
  };
  const LineFileCounts counts = ReadLineFile(
      "$PKVRS,5,1,5930.000,N,00515.000,E,301217 2359 Older A\r\n"
      "$PKVRS,5,1,5830.000,N,00515.000,E,301217 2359 Older B\r\n"
      "$PKVRS,5,1,5830.000,N,00515.000,E,010118 2359 Newer B\r\n",
      options, store);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(counts.symbols, 1) << "a newer object replaces without asking";
}

TEST_F(LineFilesDatabaseTest, InfoTextsGrowToTheirCapAndBracePairsBreakLines) {
  UserDatabaseLineStore store;
  store.AppendInfo(9, 0, "one{}two");
  store.AppendInfo(9, 0, "three");
  std::vector<uint8_t> data;
  ASSERT_EQ(UserDb.info.ReadData(9, 0, data), 0);
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("one\r\ntwo\r\nthree") + '\0');
  for (int i = 0; i < 50; ++i) store.AppendInfo(10, 0, std::string(100, 'x'));
  ASSERT_EQ(UserDb.info.ReadData(10, 0, data), 0);
  EXPECT_EQ(data.size(), kLstMaxInfo);
  EXPECT_EQ(data.back(), 0);
}

TEST_F(LineFilesDatabaseTest, PrimaryRouteIsWrittenAtomicallyAndStartsTheTransfer) {
  std::filesystem::create_directories(folder_.str() + "/Data");
  PrimaryRoute = R_typ{};
  std::strcpy(PrimaryRoute.name, "Fjord");
  PrimaryRoute.count = 1;
  PrimaryRoute.wp[0].pos = At(59.5, 5.25);
  int transfers = 0;
  LstHooks.connectFtpClient = [&transfers] { ++transfers; };
  ASSERT_TRUE(WriteRouteLst(1));
  std::string text;
  ASSERT_TRUE(util::ReadFileString(folder_.str() + "/Data/PrimaryRoute.lst", text).ok());
  EXPECT_EQ(text.substr(0, 19), "$PKVRR,0,0,Fjord\r\n$");
  EXPECT_EQ(transfers, 1);
  // A folder that cannot take the file: nothing written, the old file whole.
  RoutePathBuffer = folder_.str() + "/missing/x.lst";
  EXPECT_FALSE(WriteRouteLst(3));
  EXPECT_EQ(transfers, 1);
  EXPECT_FALSE(WriteRouteLst(4));
}

// The 10 s save after a route edit: the active route's file is written
// when the countdown reaches 0, not before, not again, and not with unit_3.
TEST_F(LineFilesDatabaseTest, TheSaveCountdownWritesTheActiveRoutesFile) {
  std::filesystem::create_directories(folder_.str() + "/Data");
  struct Case {
    R_typ* active;
    bool unit3;
    const char* written;  // the file expected, or null
  };
  const Case cases[] = {{&PrimaryRoute, false, "/Data/PrimaryRoute.lst"},
                        {&SecondaryRoute, false, "/Data/SecondaryRoute.lst"},
                        {&PrimaryRoute, true, nullptr}};
  for (const Case& c : cases) {
    std::filesystem::remove(folder_.str() + "/Data/PrimaryRoute.lst");
    std::filesystem::remove(folder_.str() + "/Data/SecondaryRoute.lst");
    *c.active = R_typ{};
    c.active->count = 1;
    c.active->wp[0].pos = At(59.5, 5.25);
    ActiveRoute = c.active;
    Settings.unit_3 = c.unit3;
    int transfers = 0;
    LstHooks.connectFtpClient = [&transfers] { ++transfers; };
    RouteSaveCountdown = 2;
    RouteSaveTick();
    EXPECT_EQ(transfers, 0) << "one tick to go";
    RouteSaveTick();
    RouteSaveTick();
    EXPECT_EQ(RouteSaveCountdown, 0);
    EXPECT_EQ(transfers, c.written ? 1 : 0) << "once";
    for (const char* file : {"/Data/PrimaryRoute.lst", "/Data/SecondaryRoute.lst"})
      EXPECT_EQ(std::filesystem::exists(folder_.str() + file), c.written && std::string(c.written) == file) << file;
  }
  Settings.unit_3 = false;
  SecondaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
}

}  // namespace
}  // namespace kovren
