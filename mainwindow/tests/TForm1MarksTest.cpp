// Marks and user object points stored by the main window in the user
// database's real ISAM files, the renumbering of a stored route's points
// with their info texts, and the main window's part in the bearing and
// streamer sentences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/BearingTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/UserDatabase.h"
#include "sensors/BearingStreamerSentences.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceInput.h"
#include "shell/BearingStreamerState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

GeoPoint MarksAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }
int32_t UnitsOf(double degrees) { return static_cast<int32_t>(std::lround(degrees * kUnitsPerDegree)); }

class TForm1MarksTest : public ::testing::Test {
 protected:
  static TForm1& Form() {
    static TForm1* form = new TForm1(nullptr);
    return *form;
  }
  void SetUp() override {
    Form();
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    dialog_ = std::make_unique<TQueryDlg>(nullptr);
    QueryDlg = dialog_.get();
    ObjectDrawing = ObjectDrawing_typ{};
    UserObjectSelection = UserObjectSelection_typ{};
    MarkLink = MarkHooks{};
    RouteEdit = RouteEdit_typ{};
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    Settings = Settings_typ{};
    Form().chartRedrawRequested = false;
  }
  void TearDown() override {
    QueryDlg = nullptr;
    dialog_.reset();
    PrimaryRoute = R_typ{};
    RouteEdit = RouteEdit_typ{};
    ObjectDrawing = ObjectDrawing_typ{};
    MarkLink = MarkHooks{};
    CloseUserDatabase();
    util::SetProgramFolder("");
  }

  // The Id records of a type in id order.
  static std::vector<IdRecord> Objects(uint16_t type) {
    std::vector<IdRecord> out;
    std::array<uint8_t, kIdRecordSize> buffer{};
    std::array<uint8_t, 6> key{};
    key[0] = static_cast<uint8_t>(type);
    int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
    while (rc == isam::NoError) {
      const IdRecord r = IdRecord::Decode(buffer);
      if (r.type != type) break;
      out.push_back(r);
      rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
    }
    return out;
  }
  static std::vector<PointRecord> Points(uint32_t id) {
    std::vector<PointRecord> out;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      out.push_back(p);
      return true;
    });
    return out;
  }
  static std::string Text(uint32_t id, int number) {
    std::vector<uint8_t> data;
    if (UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != isam::NoError)
      return "<none>";
    return std::string(reinterpret_cast<const char*>(data.data()));
  }
  static void PutText(uint32_t id, int number, const std::string& text) {
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(number), data), isam::NoError);
  }

  kovren::testing::TempFolder folder_{"kovren-marks"};
  std::unique_ptr<TQueryDlg> dialog_;
};

TEST_F(TForm1MarksTest, MarksAreStoredWithTheirNameAndDialog) {
  struct Case {
    const char* what;
    int symbol, colour;
    bool automaticFix;
    const char* name;
    bool dialog;
  };
  const Case cases[] = {
      {"man overboard", kMobSymbol, kMobColour, false, "MOB", false},
      {"event mark of another colour", kMobSymbol, 2, false, "", true},
      {"calculator fix", kFixSymbol, kFixColour, false, "", true},
      {"automatic calculator fix", kFixSymbol, kFixColour, true, "", false},
      {"a symbol of the symbol bar", 12, 3, true, "", true},
  };
  double lat = 59.1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QueryDlg->Hide();
    Form().chartRedrawRequested = false;
    MarkLink.automaticFixRunning = [&] { return c.automaticFix; };
    lat += 0.01;
    const size_t before = Objects(kObjSymbol).size();
    Form().AddFixPoint(MarksAt(lat, 10.5), c.symbol, 0, c.colour);
    const std::vector<IdRecord> marks = Objects(kObjSymbol);
    ASSERT_EQ(marks.size(), before + 1);
    const IdRecord& m = marks.back();
    EXPECT_EQ(m.Name(), c.name);
    EXPECT_EQ(m.count, c.symbol);
    EXPECT_EQ(m.kind, c.colour);
    EXPECT_NEAR(m.lat1, UnitsOf(lat), 1);
    EXPECT_NEAR(m.lon1, UnitsOf(10.5), 1);
    EXPECT_NEAR(static_cast<double>(m.time), static_cast<double>(DateTimeToUnixTime(util::Now(), false)), 2);
    EXPECT_GE(m.id, 20001u);
    EXPECT_EQ(static_cast<bool>(QueryDlg->Visible), c.dialog);
    if (c.dialog) EXPECT_EQ(IdBuffer.id, m.id) << "the dialog shows the new mark";
  }
  // A given time is the ship's time of that moment.
  const double when = util::EncodeDate(2026, 3, 4) + util::EncodeTime(5, 6, 7, 0);
  Form().AddFixPoint(MarksAt(58, 11), 20, when, 5);
  EXPECT_EQ(Objects(kObjSymbol).back().time, static_cast<uint32_t>(DateTimeToUnixTime(when, false)));
}

TEST_F(TForm1MarksTest, ASecondObjectAtOnePlaceMovesOneUnitEast) {
  Form().AddFixPoint(MarksAt(60, 5), kMobSymbol, 0, kMobColour);
  Form().AddFixPoint(MarksAt(60, 5), kMobSymbol, 0, kMobColour);
  std::vector<IdRecord> marks = Objects(kObjSymbol);
  ASSERT_EQ(marks.size(), 2u) << "no mark is lost";
  EXPECT_EQ(marks[1].lon1, marks[0].lon1 + 1);
  EXPECT_EQ(marks[1].lat1, marks[0].lat1);

  // Lines: the same without the stop flag; with it the point is refused.
  for (bool stop : {false, false, true}) {
    RouteEdit.editPointIndex = 1;
    const bool stored = Form().AddUserObjectPoint(MarksAt(61, 6), kObjLine, stop);
    EXPECT_EQ(stored, !stop);
  }
  const std::vector<IdRecord> lines = Objects(kObjLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].lon1, lines[0].lon1 + 1);
}

TEST_F(TForm1MarksTest, AFailureOtherThanADuplicatePlaceIsReportedNotRetried) {
  UserDb.id.Close();  // every add now fails with "not open"
  RouteEdit.editPointIndex = 1;
  EXPECT_FALSE(Form().AddUserObjectPoint(MarksAt(61, 6), kObjLine, false));
  EXPECT_EQ(IdBuffer.lon1, UnitsOf(6)) << "no east moves for a file that is not open";
  QueryDlg->Hide();
  Form().AddFixPoint(MarksAt(61, 6), 12, 0, 3);
  EXPECT_FALSE(QueryDlg->Visible) << "a mark that was not stored opens no dialog";
}

TEST_F(TForm1MarksTest, SelectionByColourShowsTheNewColour) {
  UserObjectSelection.byColour = true;
  UserObjectSelection.colours = 0x01;
  UserObjectSelection.symbolsShown = false;
  Form().AddFixPoint(MarksAt(59, 10), 12, 0, 3);
  EXPECT_EQ(UserObjectSelection.colours, 0x05);
  EXPECT_TRUE(UserObjectSelection.symbolsShown);
  EXPECT_TRUE(Form().chartRedrawRequested);
  EXPECT_FALSE(QueryDlg->Visible) << "the redraw comes first; no dialog";

  // Lines use the lines-shown flag; a colour already shown changes nothing.
  Form().chartRedrawRequested = false;
  UserObjectSelection.linesShown = true;
  RouteEdit.lineColour = 1;
  RouteEdit.editPointIndex = 1;
  ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(59.5, 10), kObjLine, false));
  EXPECT_FALSE(Form().chartRedrawRequested);
}

TEST_F(TForm1MarksTest, PolygonsRoutesAndSearchPatterns) {
  // A polygon being drawn: area kind, every point marked.
  RouteEdit.lineToolMode = 2;
  RouteEdit.lineKind = 1;
  RouteEdit.lineColour = 2;
  for (int i = 1; i <= 3; ++i) {
    RouteEdit.editPointIndex = i;
    ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(59 + i * 0.01, 10), kObjLine, false));
    if (i == 1) EXPECT_TRUE(QueryDlg->Visible) << "a new line opens its dialog";
  }
  EXPECT_FALSE(QueryDlg->Visible) << "later points hide it";
  const IdRecord area = Objects(kObjLine).back();
  EXPECT_EQ(area.kind, 12);
  EXPECT_EQ(area.id, ObjectDrawing.objectId);
  const std::vector<PointRecord> points = Points(area.id);
  ASSERT_EQ(points.size(), 3u);
  for (const PointRecord& p : points) EXPECT_EQ(p.w[kPtCpValue], 9999);

  // A route's first point takes the route defaults; the slots follow.
  RouteEdit = RouteEdit_typ{};
  // Under track control, track control's defaults: 12 kn, 0.20 NM lane,
  // 0.5 NM turn radius (the route's 0.1 kn, 0.01 NM); the route defaults of
  // the waypoint dialog are already in those units and would be 10 times
  // too large.
  Settings.sensor[kEntryTrackControl].port = 3;
  Settings.tc_spd_std = 12;
  Settings.tc_index_std = 20;
  Settings.tc_turn_std = 5;
  Settings.wp_spd_std = 120;
  Settings.wp_index_std = 20;
  Settings.wp_turn_std = 50;
  Settings.safety = 10;
  Settings.ag_world = false;
  QueryDlg->Hide();
  for (int i = 1; i <= 2; ++i) {
    RouteEdit.editPointIndex = i;
    ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(58, 9 + i * 0.1), kObjRoute, false));
  }
  const uint32_t routeId = static_cast<uint32_t>(PrimaryRoute.number);
  EXPECT_GE(routeId, 1u);
  EXPECT_EQ(PrimaryRoute.count, 2);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, MarksAt(58, 9.2));
  const std::vector<PointRecord> waypoints = Points(routeId);
  ASSERT_EQ(waypoints.size(), 2u);
  EXPECT_EQ(waypoints[0].w[kPtTurnRadius], 50);
  EXPECT_EQ(waypoints[0].w[kPtCpKind], 20);
  EXPECT_EQ(waypoints[0].w[kPtCpValue], 120);
  EXPECT_EQ(waypoints[0].w[kPtSafety], 110) << "safety contour, plus 100 without the world check";
  EXPECT_EQ(waypoints[1].w[kPtSafety], 0);

  // A search pattern stored as lines is named so.
  RouteEdit.editPointIndex = 1;
  ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(57, 8), 13, false));
  EXPECT_EQ(Objects(kObjLine).back().Name(), "S.A.R.");

  // A generated route's point: a route named after the route record, its
  // first leg field from the generator, no dialog.
  QueryDlg->Hide();
  PrimaryRoute = R_typ{};
  std::strcpy(PrimaryRoute.name, "Generated");
  MarkLink.generatedLegValue = [] { return uint16_t{321}; };
  RouteEdit.editPointIndex = 1;
  ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(56, 7), 9, false));
  const IdRecord generated = Objects(kObjRoute).back();
  EXPECT_EQ(generated.Name(), "Generated");
  EXPECT_EQ(generated.id, static_cast<uint32_t>(PrimaryRoute.number));
  EXPECT_EQ(Points(generated.id).at(0).w[kPtLane], 321);
  EXPECT_FALSE(QueryDlg->Visible);
}

// A route of five stored points shown reversed: slot i holds stored
// point 5 - i.
TEST_F(TForm1MarksTest, ARouteShownReversedMirrorsTheRemovalAndMovesItsSlots) {
  GeoPoint stored[6];
  for (int i = 1; i <= 5; ++i) {
    RouteEdit.editPointIndex = i;
    stored[i] = MarksAt(57 + i * 0.1, 9);
    ASSERT_TRUE(Form().AddUserObjectPoint(stored[i], kObjRoute, false));
  }
  const uint32_t id = static_cast<uint32_t>(PrimaryRoute.number);
  for (int i = 0; i < 5; ++i) PrimaryRoute.wp[i].pos = stored[5 - i];
  RouteDirectionForward = 0;
  PutText(id, 4, "four");
  PutText(id, 5, "five");

  // Removing the second waypoint shown is removing stored point 4.
  Form().RenumberStoredWaypoints(2, false);
  std::vector<PointRecord> points = Points(id);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[3].lat, UnitsOf(57.5), 1);
  EXPECT_EQ(Text(id, 4), "five");
  EXPECT_EQ(PrimaryRoute.wp[0].pos, stored[5]);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, stored[3]);
  EXPECT_EQ(PrimaryRoute.wp[3].pos, stored[1]);

  // Inserting stored point 3 after 2 of the four: the slots from the end
  // down to the mirrored place (4 - 2 = 2) move up, the new slot takes the
  // legs of the one before it.
  PrimaryRoute.count = 4;
  PrimaryRoute.wp[1].speed = 77;
  BearingTools.anchorGeo = MarksAt(57.25, 9);
  Form().RenumberStoredWaypoints(2, true);
  points = Points(id);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points[2].lat, UnitsOf(57.25), 1);
  EXPECT_NEAR(points[3].lat, UnitsOf(57.3), 1);
  EXPECT_EQ(PrimaryRoute.wp[3].pos, stored[2]);
  EXPECT_EQ(PrimaryRoute.wp[4].pos, stored[1]);
  EXPECT_EQ(PrimaryRoute.wp[2].speed, 77);
  RouteDirectionForward = 1;
}

TEST_F(TForm1MarksTest, ALineBeingEditedIsRenumberedWithoutTouchingTheRoute) {
  // A route with an attached object at waypoint index 1.
  for (int i = 1; i <= 3; ++i) {
    RouteEdit.editPointIndex = i;
    ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(55, 9 + i * 0.1), kObjRoute, false));
  }
  IdBuffer = {};
  IdBuffer.type = kObjRouteAttached;
  IdBuffer.id = AllocateUserObjectId(10);
  IdBuffer.time = static_cast<uint32_t>(PrimaryRoute.number);
  IdBuffer.kind = 1;
  ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
  // A line of three points with texts, in the line tool's edit mode.
  for (int i = 1; i <= 3; ++i) {
    RouteEdit.editPointIndex = i;
    ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(56 + i * 0.1, 8), kObjLine, false));
  }
  const uint32_t line = ObjectDrawing.objectId;
  PutText(line, 2, "two");
  PutText(line, 3, "three");
  RouteEdit.lineToolMode = 3;
  BearingTools.anchorGeo = MarksAt(56.15, 8);
  const GeoPoint routeSlot2 = PrimaryRoute.wp[2].pos;

  Form().RenumberStoredWaypoints(1, true);
  std::vector<PointRecord> points = Points(line);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[1].lat, UnitsOf(56.15), 1);
  EXPECT_NEAR(points[3].lat, UnitsOf(56.3), 1);
  EXPECT_EQ(Text(line, 3), "two");
  EXPECT_EQ(Text(line, 4), "three");

  Form().RenumberStoredWaypoints(3, false);
  points = Points(line);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[2].lat, UnitsOf(56.3), 1);
  EXPECT_EQ(Text(line, 3), "three");

  EXPECT_EQ(PrimaryRoute.wp[2].pos, routeSlot2) << "the route's slots stay";
  ASSERT_EQ(Objects(kObjRouteAttached).size(), 1u);
  EXPECT_EQ(Objects(kObjRouteAttached)[0].kind, 1) << "the route's attached object stays";
  EXPECT_EQ(Points(static_cast<uint32_t>(PrimaryRoute.number)).size(), 3u);
}

TEST_F(TForm1MarksTest, APickedTrackTakesTheTrackColour) {
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = 1005;
  IdBuffer.kind = 1;
  ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
  SelectedObject = IdBuffer;
  ObjectDrawing.trackColour = 5;
  Form().RecolourPickedTrack();
  IdRecord track;
  ASSERT_EQ(ReadIdRecord(kObjTrack, 1005, track), isam::NoError);
  EXPECT_EQ(track.kind, 5);
  SelectedObject = IdRecord{};
}

// A stored route of five points with texts on points 4 and 5; waypoint 4
// is inserted after waypoint 3.
TEST_F(TForm1MarksTest, InsertAfterWaypointThreeRenumbersFiveThenFourWithTheirTexts) {
  for (int i = 1; i <= 5; ++i) {
    RouteEdit.editPointIndex = i;
    ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(58, 9 + i * 0.1), kObjRoute, false));
  }
  const uint32_t id = static_cast<uint32_t>(PrimaryRoute.number);
  PutText(id, 4, "four");
  PutText(id, 5, "five");
  // A critical point that refers to waypoint 4.
  PointBuffer = {};
  PointBuffer.id = id;
  PointBuffer.number = 501;
  PointBuffer.w[kPtCpWaypoint] = 4;
  SavePoint();
  PrimaryRoute.cpCount = 1;

  BearingTools.anchorGeo = MarksAt(58.05, 9.35);
  Form().RenumberStoredWaypoints(3, true);

  std::vector<PointRecord> points = Points(id);
  ASSERT_EQ(points.size(), 7u);
  const double lons[] = {9.1, 9.2, 9.3, 9.35, 9.4, 9.5};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(points[i].number, i + 1);
    EXPECT_NEAR(points[i].lon, UnitsOf(lons[i]), 1);
  }
  EXPECT_EQ(Text(id, 4), "<none>");
  EXPECT_EQ(Text(id, 5), "four");
  EXPECT_EQ(Text(id, 6), "five");
  EXPECT_EQ(points[6].number, 501);
  EXPECT_EQ(points[6].w[kPtCpWaypoint], 5) << "the critical point follows its waypoint";
  // The waypoint slots moved up with them.
  EXPECT_EQ(PrimaryRoute.wp[5].pos, MarksAt(58, 9.5));
  EXPECT_EQ(PrimaryRoute.wp[4].pos, MarksAt(58, 9.4));
}

TEST_F(TForm1MarksTest, AFullRouteTakesNoFurtherWaypoint) {
  PrimaryRoute.number = 4242;
  for (int number : {1, 2, 3, 500}) {
    PointBuffer = {};
    PointBuffer.id = 4242;
    PointBuffer.number = static_cast<uint16_t>(number);
    PointBuffer.lat = number;
    SavePoint();
  }
  BearingTools.anchorGeo = MarksAt(50, 5);
  Form().RenumberStoredWaypoints(2, true);
  std::vector<int> numbers, lats;
  for (const PointRecord& p : Points(4242)) {
    numbers.push_back(p.number);
    lats.push_back(p.lat);
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 500}));
  EXPECT_EQ(lats, (std::vector<int>{1, 2, 3, 500})) << "no point overwritten";
}

TEST_F(TForm1MarksTest, RemovingWaypointTwoDeletesItsTextAndRenumbersTheRest) {
  for (int i = 1; i <= 5; ++i) {
    RouteEdit.editPointIndex = i;
    ASSERT_TRUE(Form().AddUserObjectPoint(MarksAt(58 + i * 0.1, 9), kObjRoute, false));
  }
  const uint32_t id = static_cast<uint32_t>(PrimaryRoute.number);
  for (int i = 2; i <= 5; ++i) PutText(id, i, "text " + std::to_string(i));
  // Objects attached to waypoint indexes 0, 1 and 4 of the route, and one
  // of another route.
  const struct {
    uint32_t route;
    uint16_t ref;
  } attached[] = {{id, 0}, {id, 1}, {id, 4}, {id + 1, 4}};
  for (const auto& a : attached) {
    IdBuffer = {};
    IdBuffer.type = kObjRouteAttached;
    IdBuffer.id = AllocateUserObjectId(10);
    IdBuffer.time = a.route;
    IdBuffer.kind = a.ref;
    IdBuffer.lat1 = static_cast<int32_t>(a.ref * 1000 + a.route % 7);
    ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
  }

  Form().RenumberStoredWaypoints(2, false);

  const std::vector<PointRecord> points = Points(id);
  ASSERT_EQ(points.size(), 4u);
  const double lats[] = {58.1, 58.3, 58.4, 58.5};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(points[i].number, i + 1);
    EXPECT_NEAR(points[i].lat, UnitsOf(lats[i]), 1);
  }
  EXPECT_EQ(Text(id, 2), "text 3");
  EXPECT_EQ(Text(id, 4), "text 5");
  EXPECT_EQ(Text(id, 5), "<none>");
  // References to the removed leg's ends go; a later one moves down.
  std::vector<std::pair<uint32_t, int>> left;
  for (const IdRecord& r : Objects(kObjRouteAttached)) left.push_back({r.time, r.kind});
  EXPECT_EQ(left, (std::vector<std::pair<uint32_t, int>>{{id, 3}, {id + 1, 4}}));
  // The leg courses again: 58.1 -> 58.3 runs north.
  EXPECT_NEAR(PrimaryRoute.wp[0].course, 0, 1e-3);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, MarksAt(58.3, 9));
}

TEST_F(TForm1MarksTest, TheSentencesReachTheChartAndTheUserDatabase) {
  Form().InstallBearingInputHooks();
  ResetSentenceInput();
  auto feed = [](const std::string& line) { ParseNmeaInput(0, line); };
  // A bearing becomes the chart's sensor bearing line; an invalid one
  // takes it off.
  BearingTools.sensorBearingLife = 0;
  OwnShipState.headingForConversion = 20;
  feed(WithNmeaChecksum("$IIBRG,1,2,3,350,R"));
  EXPECT_FLOAT_EQ(BearingTools.sensorBearing, 10);
  EXPECT_EQ(BearingTools.sensorBearingLife, kSensorBearingSeconds);
  feed(WithNmeaChecksum("$POBLN,X,V,1,,0,,0"));
  EXPECT_EQ(BearingTools.sensorBearingLife, 0);

  // A Trinav line is stored as a two-point line of colour 4; the line
  // tool's colour and point counter are left as they were.
  RouteEdit.lineColour = 2;
  RouteEdit.editPointIndex = 7;
  feed("$PRTNS,L,0,3,60.1,4.5,60.2,-4.6\r\n");
  const std::vector<IdRecord> lines = Objects(kObjLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, 4);
  const std::vector<PointRecord> points = Points(lines[0].id);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[1].lon, UnitsOf(-4.6), 1);
  EXPECT_EQ(RouteEdit.lineColour, 2);
  EXPECT_EQ(RouteEdit.editPointIndex, 7);
  BearingInput = BearingInputHooks{};
}

}  // namespace
}  // namespace kovren
