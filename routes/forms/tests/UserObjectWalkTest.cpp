// The user-object walk over a real user database, on a plain projection
// (1 pixel = 1/60000 degree, origin at 59 N 10 E): picks at the pointer,
// leg hits, deletes by click, the route load forward, reversed and joined,
// the record's limits, the vessel watch and the line's position list.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// One minute of latitude is 1000 pixels, so a pixel north or south is 0.001 NM. East and west it
// is about half that at 59 N (cosine 0.515): 600 pixels along x are 0.01 degree, about 0.31 NM.
// The lengths expected below follow from this.
constexpr double kPixelsPerDegree = 60000;
constexpr double kLat0 = 59.0, kLon0 = 10.0;

// Degrees of the pixel (x, y).
struct Deg {
  double lat, lon;
};
// Screen y grows downwards, so latitude falls as y rises. AtPixel(3750, 3750) is 0.0625 degree
// south and east of the origin: 58.9375 N, 10.0625 E.
Deg AtPixel(double x, double y) { return {kLat0 - y / kPixelsPerDegree, kLon0 + x / kPixelsPerDegree}; }

// A point as the tests write it, in pixels of the plain projection. A legType of 1 marks the leg
// that starts here as a great circle; speed and lane belong to that leg too.
struct StoredPoint {
  double x, y;  // pixels
  uint16_t legType = 0;
  uint16_t speed = 0;
  uint16_t lane = 0;
};

// Runs the form against a database in a temporary folder, with the chart replaced by hooks. The
// walk takes its input from globals and the view and leaves its results in globals such as
// PickState and PrimaryRoute, so these are put into a known state before a test, and tests that
// loop over cases reset what a previous case may have left.
class UserObjectWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    // A copy of the whole set of hooks. The lambdas installed below hold a pointer to this
    // fixture, so TearDown has to put the old hooks back before the fixture goes away.
    saved_ = UserObjectFormsLink;
    // The inverse of AtPixel: normalised coordinates go back to degrees and then to pixels.
    // Rounding to the nearest pixel, not cutting off, lets a stored whole pixel come back as the
    // same number despite small conversion errors.
    UserObjectFormsLink.toScreen = [](GeoPoint g, POINT* p) {
      p->x = static_cast<int>(std::lround((nrm2deg(g.x) - kLon0) * kPixelsPerDegree));
      p->y = static_cast<int>(std::lround((kLat0 - nrm2deg(g.y)) * kPixelsPerDegree));
      return true;
    };
    // The view is handed over afresh at each call, so a test can change the cursor, scale or
    // buttons between two walks and needs no further step.
    UserObjectFormsLink.viewState = [this](UserObjectView& v) { v = view; };
    UserObjectFormsLink.requestChartRedraw = [this] { ++redraws; };
    view.scale = 50000;
    view.scaleLevel = 8;
    view.visible = RECT{0, 0, 1200, 900};
    view.bounds = GeoRect::World();
    view.trackButton = true;
    view.symbolButton = true;
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    ResetPickState();
    SelectedLineId = 0;
    RouteLoadPending = false;
    CurrentTrackId = 0;
    TrackDeleteArmed = false;
    for (uint32_t& t : SelectedTracks) t = 0;
    form_ = std::make_unique<TDbObj>(nullptr);
  }
  void TearDown() override {
    // The form goes while the hooks and the database are still in place; the database is closed
    // before the program folder is reset.
    form_.reset();
    UserObjectFormsLink = saved_;
    PrimaryRoute = R_typ{};
    CloseUserDatabase();
    util::SetProgramFolder("");
  }

  // Stores an object with its points (pixel positions).
  uint32_t Store(uint16_t type, uint32_t id, uint16_t kind, const std::vector<StoredPoint>& points,
                 const std::string& name = "", uint32_t time = 0, uint16_t length = 0) {
    // IdBuffer and PointBuffer are shared buffers which the database calls write from. They are
    // cleared first so that no field of an earlier object gets into this one. The header is stored
    // before its points, and points are numbered from 1.
    IdBuffer = {};
    IdBuffer.type = type;
    IdBuffer.id = id;
    const Deg first = points.empty() ? Deg{kLat0, kLon0} : AtPixel(points[0].x, points[0].y);
    IdBuffer.lat1 = DegreesToUnits(first.lat);
    IdBuffer.lon1 = DegreesToUnits(first.lon);
    // A time of 0 stands for now, so an object is new unless a test gives it an age. That matters
    // for tracks, whose age decides whether a click may delete them.
    IdBuffer.time = time ? time : static_cast<uint32_t>(std::time(nullptr));
    IdBuffer.kind = kind;
    IdBuffer.length = length;
    IdBuffer.count = static_cast<uint16_t>(points.size());
    IdBuffer.SetName(name);
    EXPECT_EQ(AddIdRecordMovingEast(), 0);
    for (size_t i = 0; i < points.size(); ++i) StorePoint(id, static_cast<uint16_t>(i + 1), points[i]);
    return id;
  }
  void StorePoint(uint32_t id, uint16_t number, const StoredPoint& p, uint16_t cpWaypoint = 0) {
    PointBuffer = {};
    PointBuffer.id = id;
    PointBuffer.number = number;
    const Deg d = AtPixel(p.x, p.y);
    PointBuffer.lat = DegreesToUnits(d.lat);
    PointBuffer.lon = DegreesToUnits(d.lon);
    PointBuffer.w[kPtLegType] = p.legType;
    PointBuffer.w[kPtSpeed] = p.speed;
    PointBuffer.w[kPtLane] = p.lane;
    // Numbers above 500 are a route's extra points, not waypoints. Such a point also carries the
    // waypoint it belongs to and a kind, here 1.
    if (number > 500) {
      PointBuffer.w[kPtCpWaypoint] = cpWaypoint;
      PointBuffer.w[kPtCpKind] = 1;
    }
    SavePoint();
  }
  bool Stored(uint16_t type, uint32_t id) {
    IdRecord r;
    return ReadIdRecord(type, id, r) == isam::NoError;
  }
  // Goes through the hook that is installed at the moment, so it also gives the right pixel after
  // a test has put in another projection.
  POINT PixelOf(const GeoPoint& g) {
    POINT p{};
    UserObjectFormsLink.toScreen(g, &p);
    return p;
  }

  kovren::testing::TempFolder folder_{"kovren-userobjectwalk"};
  UserObjectFormsHooks saved_;
  std::unique_ptr<TDbObj> form_;
  UserObjectView view;
  int redraws = 0;
};

// A walk code is an action in the hundreds plus an object type below 100: 203 is pick (200) and
// type 3, 410 is select (400) and type 10. A bare type such as 2 sets none of the four flags.
TEST(WalkCodeTest, CodesDecodeInTheirOrder) {
  const struct {
    int code;
    int type;
    bool show, pick, erase, select;
  } cases[] = {
      {2, 2, false, false, false, false},  {101, 1, true, false, false, false}, {203, 3, false, true, false, false},
      {305, 5, false, false, true, false}, {402, 2, false, false, false, true}, {410, 10, false, false, false, true},
  };
  for (const auto& c : cases) {
    const WalkCode w = DecodeWalkCode(c.code);
    EXPECT_EQ(w.type, c.type) << c.code;
    EXPECT_EQ(w.show, c.show) << c.code;
    EXPECT_EQ(w.pick, c.pick) << c.code;
    EXPECT_EQ(w.erase, c.erase) << c.code;
    EXPECT_EQ(w.select, c.select) << c.code;
  }
}

// The reach is a square, not a circle: an offset of (10, 10) hits although it is about 14 pixels
// away, while (11, 0) misses. The offsets apply to the second point, so bestPoint, which counts
// from 0, is 1.
TEST_F(UserObjectWalkTest, APointPicksWithinTenPixelsNotEleven) {
  // A track going east; the pointer is put beside its last point, away
  // from the leg.
  Store(kObjTrack, 1001, 1, {{100, 100}, {400, 100}}, "", 0, 50);
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {{10, 10, true}, {-10, -10, true}, {11, 0, false}, {0, 11, false}, {11, 11, false}, {10, -10, true}};
  for (const auto& c : cases) {
    // A hit selects the track, so the selection is cleared before the next case; otherwise a miss
    // would still find track 1001 selected.
    SelectedTracks[0] = 0;
    ResetPickState();
    view.cursor = POINT{400 + c.dx, 100 + c.dy};
    form_->DrawObjects(nullptr, kWalkPick + kObjTrack);
    const bool expected = c.hit;
    EXPECT_EQ(PickState.objectHit, expected) << c.dx << "," << c.dy;
    EXPECT_EQ(IsTrackSelected(1001), expected) << c.dx << "," << c.dy;
    if (expected) EXPECT_EQ(PickState.bestPoint, 1);
  }
}

// The leg runs from x = 100 to 300 at y = 300. A pointer 8 pixels to either side hits, 12 does
// not. Beyond the ends even a pointer on the leg's own line misses, as at x = 95, only 5 pixels
// before the start.
TEST_F(UserObjectWalkTest, ALegIsHitBesideItsMiddleNotBeyondItsEnds) {
  Store(kObjRoute, 5, 2, {{100, 300}, {300, 300}}, "East");
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{200, 308, true}, {200, 292, true}, {200, 312, false}, {310, 300, false}, {95, 300, false}};
  for (const auto& c : cases) {
    // A pick loads the route into PrimaryRoute, so the record is emptied before each case; a route
    // left there would change how the next pick loads.
    PrimaryRoute = R_typ{};
    ResetPickState();
    view.cursor = POINT{c.x, c.y};
    form_->DrawObjects(nullptr, kWalkPick + kObjRoute);
    EXPECT_EQ(PickState.legSelected, c.hit) << c.x << "," << c.y;
    if (!c.hit) continue;
    EXPECT_EQ(PrimaryRoute.number, 5);
    EXPECT_EQ(PickState.selectedLeg, 0);
    EXPECT_NEAR(PickState.legReverseBearing, 270, 0.5) << "the reverse of an eastward leg";
  }
}

TEST_F(UserObjectWalkTest, AWestwardLegIsHitFromBothSides) {
  // Directions near +-pi: the difference is taken the short way round.
  Store(kObjRoute, 23, 2, {{300, 300}, {100, 300}}, "West");
  // Due west is the direction where angles change from +pi to -pi. A pointer just above such a leg
  // and one just below it see directions of opposite sign, so a plain difference would fail on one
  // side. 8 pixels hit and 11 miss, on both sides alike.
  const struct {
    int y;
    bool hit;
  } cases[] = {{308, true}, {292, true}, {311, false}, {289, false}};
  for (const auto& c : cases) {
    PrimaryRoute = R_typ{};
    ResetPickState();
    view.cursor = POINT{200, c.y};
    form_->DrawObjects(nullptr, kWalkPick + kObjRoute);
    EXPECT_EQ(PickState.legSelected, c.hit) << c.y;
    if (c.hit) EXPECT_NEAR(PickState.legReverseBearing, 90, 0.5);
  }
}

// The pointer lies exactly on the track's first point, so nothing but the scale of 0 can keep the
// pick from succeeding.
TEST_F(UserObjectWalkTest, NoChartNoPick) {
  Store(kObjTrack, 1001, 1, {{100, 100}, {400, 100}}, "", 0, 50);
  view.scale = 0;
  view.cursor = POINT{100, 100};
  form_->DrawObjects(nullptr, kWalkPick + kObjTrack);
  EXPECT_FALSE(PickState.objectHit);
}

// A picked route is joined when the record already holds waypoints, its state is 0 or 1 and the
// route index button is up. The name of the joined route then goes to nameExt; in the other cases
// nameExt stays empty.
TEST_F(UserObjectWalkTest, APickedRouteJoinsTheWaypointsTheRecordHolds) {
  Store(kObjRoute, 22, 2, {{100, 300}, {300, 300}}, "Second");
  const struct {
    int count, state;
    bool indexButton;
    bool joined;
  } cases[] = {{0, 0, false, false}, {4, 0, false, true}, {4, 1, false, true}, {4, 2, false, false},
               {4, 1, true, false}};
  for (const auto& c : cases) {
    PrimaryRoute = R_typ{};
    PrimaryRoute.count = c.count;
    PrimaryRoute.state = c.state;
    view.routeIndexButton = c.indexButton;
    ResetPickState();
    view.cursor = POINT{200, 305};
    form_->DrawObjects(nullptr, kWalkPick + kObjRoute);
    ASSERT_TRUE(PickState.legSelected);
    EXPECT_EQ(PrimaryRoute.joined != 0, c.joined) << c.count << " " << c.state << " " << c.indexButton;
    EXPECT_STREQ(PrimaryRoute.nameExt, c.joined ? "Second" : "");
  }
}

// A track of kind 1 that is 10 days old is kept and a message says so. At 100 days the same kind
// is deleted without a message, and kind 3 is deleted even at 10 days.
TEST_F(UserObjectWalkTest, DeletesByClickKeepProtectedTracks) {
  const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
  const struct {
    uint32_t id;
    uint32_t ageDays;
    uint16_t kind;
    bool deleted;
  } cases[] = {{1001, 10, 1, false}, {1002, 100, 1, true}, {1003, 10, 3, true}};
  int y = 100;
  for (const auto& c : cases) {
    // Each track on its own row, so that the pointer finds only it.
    y += 200;
    Store(kObjTrack, c.id, c.kind, {{100, static_cast<double>(y)}, {600, static_cast<double>(y)}}, "",
          now - c.ageDays * 86400, 30);
    // New scripted dialogs for each case, so the number of requests counts this case alone: one
    // for a protected track, none for a deleted one.
    vcl::ScriptedDialogs dialogs;
    // Set again for each case, so that the outcome does not depend on what the previous delete did
    // to the flag.
    TrackDeleteArmed = true;
    ResetPickState();
    view.cursor = POINT{600, y};
    form_->DrawObjects(nullptr, kWalkDelete + kObjTrack);
    EXPECT_EQ(!Stored(kObjTrack, c.id), c.deleted) << c.id;
    EXPECT_EQ(dialogs.Requests.size(), c.deleted ? 0u : 1u) << c.id;
    if (!c.deleted) EXPECT_EQ(dialogs.Requests[0].caption, "Info !");
  }
}

// Under route replication the route that lost an attached object is marked
// for the partner station and the replication countdown is started, so the
// change goes out.
TEST_F(UserObjectWalkTest, DeletingAnAttachedObjectClearsItsWaypointFlag) {
  const UserBackupHooks savedBackup = UserBackupLink;
  int countdown = -1;
  UserBackupLink.setReplicationCountdown = [&countdown](int ticks) { countdown = ticks; };
  // Two passes over the same data, without and with replication. The attached object and the
  // waypoint flag go in both; the changed route kind and the countdown belong to the second alone.
  for (const bool replication : {false, true}) {
    SCOPED_TRACE(replication);
    RouteReplicationOn = replication;
    countdown = -1;
    // The first pass leaves route 7 in the database; it is removed so that the second starts again
    // from kind 2.
    DeleteUserObject(kObjRoute, 7);
    Store(kObjRoute, 7, 2, {{100, 100}, {300, 100}, {500, 100}});
    PrimaryRoute.number = 7;
    PrimaryRoute.count = 3;
    PrimaryRoute.wp[1].ixLinked = 1;
    IdBuffer = {};
    IdBuffer.type = kObjRouteAttached;
    IdBuffer.id = 200001;
    const Deg at = AtPixel(300, 120), end = AtPixel(300, 160);
    IdBuffer.lat1 = DegreesToUnits(at.lat);
    IdBuffer.lon1 = DegreesToUnits(at.lon);
    IdBuffer.lat2 = DegreesToUnits(end.lat);
    IdBuffer.lon2 = DegreesToUnits(end.lon);
    // In an attached object the time field holds the number of the route it belongs to, not a
    // time. Route 7 is the one loaded in PrimaryRoute, which makes the object open to deletion.
    IdBuffer.time = 7;
    IdBuffer.kind = 1;
    ASSERT_EQ(AddIdRecordMovingEast(), 0);

    // The second point is at (300, 160), 5 pixels away on both axes. The first, at (300, 120), is
    // out of reach, so the hit has to come from the object's second position.
    view.cursor = POINT{305, 165};  // near its second point
    form_->DrawObjects(nullptr, kWalkDelete + kObjRouteAttached);
    EXPECT_FALSE(Stored(kObjRouteAttached, 200001));
    EXPECT_EQ(PrimaryRoute.wp[1].ixLinked, 0);
    EXPECT_GE(redraws, 1);
    IdRecord route;
    ASSERT_EQ(ReadIdRecord(kObjRoute, 7, route), isam::NoError);
    // Kind 27 is the mark for the partner station; without replication the stored kind 2 stays. A
    // countdown of -1 means that the hook was not called.
    EXPECT_EQ(route.kind, replication ? 27 : 2);
    EXPECT_EQ(countdown, replication ? 3600 : -1);
  }
  RouteReplicationOn = false;
  UserBackupLink = savedBackup;
}

TEST_F(UserObjectWalkTest, AnAttachedObjectOfAnotherRouteIsNotDeleted) {
  // The object stored below names route 7 in its time field while route 8 is loaded. The pointer
  // is exactly on the object, so the different route number alone keeps it.
  PrimaryRoute.number = 8;
  IdBuffer = {};
  IdBuffer.type = kObjRouteAttached;
  IdBuffer.id = 200002;
  const Deg at = AtPixel(300, 120);
  IdBuffer.lat1 = IdBuffer.lat2 = DegreesToUnits(at.lat);
  IdBuffer.lon1 = IdBuffer.lon2 = DegreesToUnits(at.lon);
  IdBuffer.time = 7;
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  view.cursor = POINT{300, 120};
  form_->DrawObjects(nullptr, kWalkDelete + kObjRouteAttached);
  EXPECT_TRUE(Stored(kObjRouteAttached, 200002));
}

// Selecting uses the same square reach of 10 pixels as picking: (510, 410) hits the symbol at
// (500, 400) and (511, 400) misses. On a miss SelectedObject keeps the cleared id 0.
TEST_F(UserObjectWalkTest, ASymbolIsSelectedAtItsPoint) {
  Store(kObjSymbol, 20001, 2, {{500, 400}}, "Buoy");
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{510, 410, true}, {511, 400, false}, {490, 390, true}};
  for (const auto& c : cases) {
    ResetPickState();
    SelectedObject = {};
    view.cursor = POINT{c.x, c.y};
    form_->DrawObjects(nullptr, kWalkSelect + kObjSymbol);
    EXPECT_EQ(PickState.objectSelected, c.hit) << c.x << "," << c.y;
    EXPECT_EQ(SelectedObject.id, c.hit ? 20001u : 0u);
  }
}

TEST_F(UserObjectWalkTest, ObjectLabelsFollowTheirRules) {
  // A colour that nothing else in this test draws with, so one pixel of exactly this value proves
  // that a label was drawn on the white bitmap.
  constexpr vcl::TColor kLabel = static_cast<vcl::TColor>(0xE523D1);
  UserObjectColours.label = kLabel;
  vcl::TBitmap bitmap;
  bitmap.PixelFormat = vcl::pf32bit;
  bitmap.SetSize(300, 100);
  auto labelPixels = [&] {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 300; ++x) n += static_cast<vcl::TColor>(bitmap.Canvas->Pixels[x][y]) == kLabel;
    return n;
  };
  // Number 0 holds the note of the object itself; waypoint notes are stored under the waypoint's
  // number from 1. The end iterator lies one past the text so that its closing zero byte is stored
  // too.
  const auto note = [](uint32_t id) {
    const std::string text = "note";
    UserDb.info.WriteData(static_cast<int32_t>(id), 0,
                          std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
  };
  note(20010);
  // Symbol 20010 has a note and no name, 20011 has a name and no note. The pair at levels 14 and
  // 15 shows the limit from which labels are left out.
  const struct {
    const char* what;
    uint16_t type;
    uint32_t id;
    const char* name;
    int level, x;
    bool dates;
    bool drawn;
  } cases[] = {
      {"named symbol", kObjSymbol, 20011, "Rock", 14, 20, false, true},
      {"from level 15 on no labels", kObjSymbol, 20011, "Rock", 15, 20, false, false},
      {"unnamed track with dates", kObjTrack, 1001, "", 8, 20, true, true},
      {"unnamed track without dates", kObjTrack, 1001, "", 8, 20, false, false},
      {"unnamed symbol with a note: (!)", kObjSymbol, 20010, "", 8, 20, false, true},
      {"routes have no object label", kObjRoute, 5, "Route", 8, 20, false, false},
      {"too far left", kObjSymbol, 20011, "Rock", 8, -51, false, false},
  };
  for (const auto& c : cases) {
    bitmap.Canvas->Brush->Color = vcl::clWhite;
    bitmap.Canvas->Brush->Style = vcl::bsSolid;
    bitmap.Canvas->FillRect(vcl::TRect(0, 0, 300, 100));
    view.scaleLevel = c.level;
    view.visible = RECT{0, 0, 300, 100};
    UserObjectDrawingOptions.trackDates = c.dates;
    // DrawObjectLabel takes the object from IdBuffer, so these cases need no stored records. The
    // point number -1 asks for the object's own label; the waypoint cases further down pass 3 and
    // get a waypoint number.
    IdBuffer = {};
    IdBuffer.type = c.type;
    IdBuffer.id = c.id;
    IdBuffer.time = 1700000000;
    IdBuffer.SetName(c.name);
    form_->DrawObjectLabel(bitmap.Canvas, c.x, -1, 50);
    EXPECT_EQ(labelPixels() > 0, c.drawn) << c.what;
  }
  // Waypoint numbers: left out from level 16 on while a weather window is open.
  UserObjectColours.route1Label = kLabel;
  ActiveRoute = &PrimaryRoute;
  const struct {
    bool weather;
    int level;
    bool drawn;
  } waypoints[] = {{false, 18, true}, {true, 15, true}, {true, 16, false}};
  for (const auto& c : waypoints) {
    bitmap.Canvas->Brush->Color = vcl::clWhite;
    bitmap.Canvas->Brush->Style = vcl::bsSolid;
    bitmap.Canvas->FillRect(vcl::TRect(0, 0, 300, 100));
    view.weatherWindowsOpen = c.weather;
    view.scaleLevel = c.level;
    form_->DrawObjectLabel(bitmap.Canvas, 20, 3, 50);
    EXPECT_EQ(labelPixels() > 0, c.drawn) << c.weather << " " << c.level;
  }
  // Options and colours are globals that TearDown does not restore, so the test puts them back
  // itself.
  UserObjectDrawingOptions = UserObjectDrawingOptions_typ{};
  ResetUserObjectColours();
}

// The last digit of a line's kind picks its colour: 11 and 21 both draw with table entry 1. The
// glyphs appear with the bare type code, three for this line of three points, and not with the
// show code or for kind 2.
TEST_F(UserObjectWalkTest, ALineOfKind11IsRedAndCarriesTheWatchGlyphs) {
  constexpr vcl::TColor kRed = static_cast<vcl::TColor>(0x0907F1);
  UserObjectColours.table[1] = kRed;
  vcl::TBitmap bitmap;
  bitmap.PixelFormat = vcl::pf32bit;
  bitmap.SetSize(400, 200);
  std::vector<POINT> glyphs;
  // Stands in for the symbol drawing and records where symbol 10 is asked for. It draws nothing
  // itself, so the red pixels counted later come from the line.
  UserObjectFormsLink.drawUserSymbol = [&](vcl::TCanvas*, int symbol, int, int x, int y) {
    if (symbol == 10) glyphs.push_back(POINT{x, y});
    return true;
  };
  const struct {
    uint16_t kind;
    int code;
    size_t glyphs;
  } cases[] = {{11, kObjLine, 3}, {21, kObjLine, 3}, {11, kWalkShow + kObjLine, 0}, {2, kObjLine, 0}};
  for (const auto& c : cases) {
    DeleteUserObject(kObjLine, 10020);
    Store(kObjLine, 10020, c.kind, {{50, 100}, {200, 100}, {350, 100}}, "", 0, 3);
    glyphs.clear();
    // With the shared buffer cleared, DrawObject has to find the line by the id it is given.
    IdBuffer = {};
    form_->DrawObject(bitmap.Canvas, c.code, false, 10020);
    EXPECT_EQ(glyphs.size(), c.glyphs) << c.kind << " " << c.code;
    if (c.kind % 10 == 1) {
      int red = 0;
      // 280 pixels of the line's row are looked at, and more than 200 must be red; the margin
      // leaves room for gaps in the stroke.
      for (int x = 60; x < 340; ++x) red += static_cast<vcl::TColor>(bitmap.Canvas->Pixels[x][100]) == kRed;
      EXPECT_GT(red, 200) << "drawn in colour 1, kind " << c.kind;
    }
  }
  ResetUserObjectColours();
}

// A user area leaves the chart readable: style 2 is the closed outline with
// the chart inside, style 12 a hatch with the chart between its lines.
TEST_F(UserObjectWalkTest, UserAreasLeaveTheChartUnderThemReadable) {
  // Fills the bitmap in place of a chart. Pixels that still have this colour afterwards are places
  // where the chart shows through.
  constexpr vcl::TColor kChart = static_cast<vcl::TColor>(0x40A0C0);
  constexpr vcl::TColor kBlue = static_cast<vcl::TColor>(0xF00000);
  for (const int c : {2, 12, 22}) UserObjectColours.table[c] = kBlue;  // a zone's colour is its kind's
  vcl::TBitmap bitmap;
  bitmap.PixelFormat = vcl::pf32bit;
  bitmap.SetSize(400, 300);
  // The area of `kind` over the whole chart, drawn as the chart pass draws
  // it (its first point's leg value taken from the object).
  auto drawArea = [&](uint16_t kind) {
    bitmap.Canvas->Brush->Color = kChart;
    bitmap.Canvas->Brush->Style = vcl::bsSolid;
    bitmap.Canvas->FillRect(vcl::TRect(0, 0, 400, 300));
    DeleteUserObject(kObjZone, 20010);
    Store(kObjZone, 20010, kind, {{50, 50}, {350, 50}, {350, 250}, {50, 250}});
    PointRecord first;
    ASSERT_EQ(ReadPointRecord(20010, 1, first), 0);
    first.w[kPtCpValue] = 9999;
    // SavePoint writes PointBuffer, so the changed copy goes there first. The same id and number
    // replace the stored point, hence the Overwritten result.
    PointBuffer = first;
    ASSERT_EQ(SavePoint(), SavePointResult::Overwritten);
    IdBuffer = {};
    form_->DrawObject(bitmap.Canvas, kWalkShow + kObjZone, false, 20010);
  };
  for (const uint16_t kind : {2, 12, 22}) {
    SCOPED_TRACE(kind);
    drawArea(kind);
    int chart = 0, drawn = 0;
    // The window stays 10 pixels inside the outline and covers 280 x 180 = 50400 pixels. More than
    // 25200 must show the chart; a hatch must colour more than 2520, an unhatched area none.
    for (int y = 60; y < 240; ++y)
      for (int x = 60; x < 340; ++x) {
        const auto p = static_cast<vcl::TColor>(bitmap.Canvas->Pixels[x][y]);
        chart += p == kChart;
        drawn += p == kBlue;
      }
    const int inside = 280 * 180;
    EXPECT_GT(chart, inside / 2) << "the chart shows inside the area";
    if (kind == 12)
      EXPECT_GT(drawn, inside / 20) << "hatched in the area's colour";
    else
      EXPECT_EQ(drawn, 0) << "only the outline";
    EXPECT_EQ(static_cast<vcl::TColor>(bitmap.Canvas->Pixels[200][50]), kBlue) << "the outline";
    // The left edge runs from the fourth point back to the first. No stored pair of neighbours
    // describes it, so a pixel there shows that the outline was closed.
    EXPECT_EQ(static_cast<vcl::TColor>(bitmap.Canvas->Pixels[50][150]), kBlue) << "closed to the first point";
  }
  // The standard red's hatch is drawn in the alternate hatch colour inside
  // its red outline.
  constexpr vcl::TColor kHatch = static_cast<vcl::TColor>(0x00FFFF);
  // When the kind's colour equals standardRed, the hatch takes hatchBackground instead, while the
  // outline remains red.
  UserObjectColours.table[11] = UserObjectColours.standardRed;
  UserObjectColours.hatchBackground = kHatch;
  drawArea(11);
  int hatch = 0;
  for (int y = 60; y < 240; ++y)
    for (int x = 60; x < 340; ++x) hatch += static_cast<vcl::TColor>(bitmap.Canvas->Pixels[x][y]) == kHatch;
  EXPECT_GT(hatch, 280 * 180 / 20) << "the alternate hatch colour";
  EXPECT_EQ(static_cast<vcl::TColor>(bitmap.Canvas->Pixels[200][50]), UserObjectColours.standardRed) << "red outline";
  ResetUserObjectColours();
}

// A stored route with legs longer than the leg threshold is drawn along its
// rhumb lines, in pieces; a piece that jumps across the view (a leg over
// the date line on a projection that does not wrap) is left out.
TEST_F(UserObjectWalkTest, LongStoredRouteLegsFollowTheirRhumbLinesAndNeverJumpTheView) {
  constexpr vcl::TColor kRouteColour = static_cast<vcl::TColor>(0x00C000);
  UserObjectColours.route = kRouteColour;
  vcl::TBitmap bitmap;
  bitmap.PixelFormat = vcl::pf32bit;
  bitmap.SetSize(1300, 500);
  // Callers give latitude first, but a GeoPoint holds longitude in x and latitude in y, both
  // normalised.
  auto degrees = [](double lat, double lon) {
    return GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  };
  // Takes degrees instead of pixels, because these routes are shown on projections other than the
  // fixture's.
  auto storeRoute = [&](uint32_t id, std::vector<std::pair<double, double>> latLon) {
    DeleteUserObject(kObjRoute, id);
    IdBuffer = {};
    IdBuffer.type = kObjRoute;
    IdBuffer.id = id;
    IdBuffer.lat1 = DegreesToUnits(latLon[0].first);
    IdBuffer.lon1 = DegreesToUnits(latLon[0].second);
    IdBuffer.time = static_cast<uint32_t>(std::time(nullptr));
    IdBuffer.count = static_cast<uint16_t>(latLon.size());
    IdBuffer.length = 1;
    ASSERT_EQ(AddIdRecordMovingEast(), 0);
    for (size_t i = 0; i < latLon.size(); ++i) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(i + 1);
      PointBuffer.lat = DegreesToUnits(latLon[i].first);
      PointBuffer.lon = DegreesToUnits(latLon[i].second);
      SavePoint();
    }
  };
  auto clear = [&] {
    bitmap.Canvas->Brush->Color = vcl::clWhite;
    bitmap.Canvas->Brush->Style = vcl::bsSolid;
    bitmap.Canvas->FillRect(vcl::TRect(0, 0, 1300, 500));
  };
  auto routePixels = [&](int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += static_cast<vcl::TColor>(bitmap.Canvas->Pixels[x][y]) == kRouteColour;
    return n;
  };
  view.visible = RECT{0, 0, 1300, 500};

  // 59 N from 0 to 60 E at 20 pixels a degree: the rhumb line is the row
  // of 59 N; the great circle would pass about 3.5 degrees further north.
  UserObjectFormsLink.toScreen = [](GeoPoint g, POINT* p) {
    p->x = static_cast<int>(std::lround(nrm2deg(g.x) * 20) + 50);
    p->y = static_cast<int>(std::lround((70 - nrm2deg(g.y)) * 20));
    return true;
  };
  // Has to agree with the projection: a degree of latitude is 60 NM and 20 pixels, so a mile is a
  // third of a pixel.
  view.pixelsPerMile = 20.0f / 60;
  storeRoute(50, {{59, 0}, {59, 60}});
  clear();
  IdBuffer = {};
  form_->DrawObject(bitmap.Canvas, kObjRoute, false, 50);
  const POINT middle = PixelOf(degrees(59, 30));
  EXPECT_GT(routePixels(middle.x, middle.y - 1, middle.y + 1), 0) << "on the rhumb line";
  EXPECT_EQ(routePixels(middle.x, 0, middle.y - 5), 0) << "nothing along the great circle";
  EXPECT_GT(routePixels(PixelOf(degrees(59, 5)).x, middle.y - 1, middle.y + 1), 0);
  EXPECT_GT(routePixels(PixelOf(degrees(59, 55)).x, middle.y - 1, middle.y + 1), 0);
  // A leg ending in a remainder of a fraction of a pixel (1.3 degrees at 59 N
  // are two pieces and 0.17 NM): the next leg starts without a gap.
  storeRoute(52, {{59, 0}, {59, 1.3}, {59, 30}});
  clear();
  IdBuffer = {};
  form_->DrawObject(bitmap.Canvas, kObjRoute, false, 52);
  // The first two longitudes lie on the short leg that ends at 1.3 E, the others on the leg after
  // it. 1.62 E is column 82, 6 pixels after the joint at 76, where a gap would show.
  for (const double lon : {0.3, 1.0, 1.62, 2.0, 10.0}) {
    const POINT p = PixelOf(degrees(59, lon));
    EXPECT_GT(routePixels(p.x, p.y - 1, p.y + 1), 0) << lon << " E";
  }

  // 10 N from 175 E to 175 W, on a projection that runs from 160 E to the
  // date line: the leg is drawn up to the date line and never back across
  // the view.
  UserObjectFormsLink.toScreen = [](GeoPoint g, POINT* p) {
    p->x = static_cast<int>(std::lround((nrm2deg(g.x) - 160) * 60));
    p->y = static_cast<int>(std::lround((12 - nrm2deg(g.y)) * 60));
    return true;
  };
  view.pixelsPerMile = 1.0f;
  storeRoute(51, {{10, 175}, {10, -175}});
  clear();
  IdBuffer = {};
  form_->DrawObject(bitmap.Canvas, kObjRoute, false, 51);
  const POINT start = PixelOf(degrees(10, 175));
  ASSERT_EQ(start.x, 900);
  EXPECT_GT(routePixels(1100, start.y - 1, start.y + 1), 0) << "east of its start towards the date line";
  EXPECT_EQ(routePixels(450, 0, 499), 0) << "no stroke back across the view";
  EXPECT_EQ(routePixels(10, 0, 499), 0);
  // The leg is picked where it is drawn, not on the straight chord between
  // its ends' pixels.
  const struct {
    int x;
    bool hit;
  } picks[] = {{1100, true}, {450, false}};
  for (const auto& p : picks) {
    PrimaryRoute = R_typ{};
    ResetPickState();
    // 3 pixels beside the row is well within reach of a leg, so the miss at x = 450 means that no
    // leg is taken to run there.
    view.cursor = POINT{p.x, start.y + 3};
    form_->DrawObjects(nullptr, kWalkPick + kObjRoute);
    EXPECT_EQ(PickState.legSelected, p.hit) << p.x;
  }
  UserObjectColours.route = 0;
}

// While a point of the selected line follows the pointer the line tool
// draws it; the walk leaves its stored shape off the chart, other lines on.
TEST_F(UserObjectWalkTest, TheSelectedLineStaysOffTheChartWhileAPointOfItIsMoved) {
  constexpr vcl::TColor kBlue = static_cast<vcl::TColor>(0xF00000);
  UserObjectColours.table[2] = kBlue;
  vcl::TBitmap bitmap;
  bitmap.PixelFormat = vcl::pf32bit;
  bitmap.SetSize(400, 200);
  // Two lines alike except for their row. 10030 is the selected one; 10031 shows that drawing goes
  // on for the rest while the point is moved.
  Store(kObjLine, 10030, 2, {{50, 50}, {350, 50}}, "", 0, 3);
  Store(kObjLine, 10031, 2, {{50, 150}, {350, 150}}, "", 0, 3);
  SelectedLineId = 10030;
  view.colourChoice = 2;
  view.lineToolState = 3;
  auto blueOnRow = [&](int y) {
    int n = 0;
    for (int x = 60; x < 340; ++x) n += static_cast<vcl::TColor>(bitmap.Canvas->Pixels[x][y]) == kBlue;
    return n;
  };
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving);
    view.linePointMoving = moving;
    bitmap.Canvas->Brush->Color = vcl::clWhite;
    bitmap.Canvas->FillRect(vcl::TRect(0, 0, 400, 200));
    for (const uint32_t id : {10030u, 10031u}) {
      IdBuffer = {};
      form_->DrawObject(bitmap.Canvas, kWalkShow + kObjLine, false, id);
    }
    // 280 pixels of the row are looked at. The selected line must fill more than 200 of them while
    // its point rests and fewer while it moves.
    EXPECT_EQ(blueOnRow(50) > 200, !moving) << "the selected line";
    EXPECT_GT(blueOnRow(150), 200) << "another line";
  }
  SelectedLineId = 0;
  ResetUserObjectColours();
}

// --- route load ---------------------------------------------------------------------------

TEST_F(UserObjectWalkTest, RouteLoadForwardAndReversed) {
  // Speeds and lanes belong to the leg that starts at their waypoint.
  Store(kObjRoute, 9, 2,
        {{0, 0, 0, 100, 10}, {200, 0, 0, 110, 11}, {400, 0, 0, 120, 12}, {600, 0, 0, 0, 0}}, "Four");
  // Reversed, a leg starts at its other end, so its values move by one slot: with 4 points,
  // waypoint i takes those of stored point 2 - i. Waypoint 0 gets 120 from the leg between x = 400
  // and 600, waypoint 1 gets 110 and waypoint 2 gets 100. The last waypoint starts no leg and has
  // 0 either way.
  const struct {
    bool forward;
    double firstX;
    uint16_t speeds[4];
    uint16_t lanes[4];
  } cases[] = {
      {true, 0, {0, 110, 120, 0}, {0, 11, 12, 0}},
      {false, 600, {120, 110, 100, 0}, {12, 11, 10, 0}},
  };
  for (const auto& c : cases) {
    PrimaryRoute = R_typ{};
    const RouteLoadResult r = form_->LoadStoredRoute(PrimaryRoute, 9, c.forward, false);
    ASSERT_TRUE(r.found);
    ASSERT_EQ(PrimaryRoute.count, 4);
    EXPECT_EQ(PrimaryRoute.number, 9);
    EXPECT_STREQ(PrimaryRoute.name, "Four");
    EXPECT_EQ(PixelOf(PrimaryRoute.wp[0].pos).x, static_cast<int>(c.firstX));
    for (int i = 1; i < 4; ++i) {
      EXPECT_EQ(PrimaryRoute.wp[i].speed, c.speeds[i]) << (c.forward ? "forward " : "reverse ") << i;
      EXPECT_EQ(PrimaryRoute.wp[i].lane, c.lanes[i]) << (c.forward ? "forward " : "reverse ") << i;
    }
    if (!c.forward) EXPECT_EQ(PrimaryRoute.wp[0].speed, 120);
    EXPECT_EQ(PrimaryRoute.wp[0].forward, c.forward ? 1 : 0);
    EXPECT_GT(PrimaryRoute.wp[0].rlDistance, 0.0f);
    // The leg table's distances are the legs' straight and arc parts: a
    // loaded route has them (its table read 0.0 NM).
    for (int i = 0; i < 3; ++i) {
      const WP_typ& w = PrimaryRoute.wp[i];
      EXPECT_GT(w.straight, 0.0f) << (c.forward ? "forward " : "reverse ") << i;
      // The small allowance covers float rounding when the straight part is the whole leg.
      EXPECT_LE(w.straight, w.rlDistance + 1e-4f) << (c.forward ? "forward " : "reverse ") << i;
    }
  }
}

// The first point keeps the safety contour the route was stored and checked
// with (plus 100 when stored without the world check): a route loaded under
// another contour, or with the world check turned on since, is left marked
// as changed. The stored length comes with the header.
TEST_F(UserObjectWalkTest, ALoadedRouteIsMarkedChangedWhenItsSafetyContourNoLongerHolds) {
  const Settings_typ savedSettings = Settings;
  Store(kObjRoute, 12, 2, {{0, 0}, {600, 0}, {1200, 0}}, "Checked", 0, 123);
  // The route counts as unchanged when the stored value fits the present settings. With the world
  // check off and a contour of 10 that is 110, with the check on it is 10. In the last case the
  // settings would ask for 120 and 110 is stored, so the route is marked.
  const struct {
    uint16_t stored;
    bool worldNow;
    int16_t safetyNow;
    bool changed;
  } cases[] = {
      {110, false, 10, false},  // stored without the world check, loaded the same way
      {10, true, 10, false},    // stored and loaded with it
      {110, true, 10, true},    // the world check turned on since
      {20, true, 10, true},     // another safety contour
      {110, false, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << " " << c.worldNow << " " << c.safetyNow);
    PointRecord first;
    ASSERT_EQ(ReadPointRecord(12, 1, first), 0);
    // The rest of the point stays as stored: it is read, one word is changed and the whole record
    // is written back under the same number.
    first.w[kPtSafety] = c.stored;
    PointBuffer = first;
    ASSERT_EQ(SavePoint(), SavePointResult::Overwritten);
    Settings.ag_world = c.worldNow;
    Settings.safety = c.safetyNow;
    PrimaryRoute = R_typ{};
    ASSERT_TRUE(form_->LoadStoredRoute(PrimaryRoute, 12, true, false).found);
    EXPECT_EQ(PrimaryRoute.changed != 0, c.changed);
    // The header holds tenths of a mile: 123 comes back as 12.3.
    EXPECT_FLOAT_EQ(PrimaryRoute.storedLength, 12.3f);
  }
  Settings = savedSettings;
}

// A great-circle leg loaded into a route being drawn or edited gets its
// great-circle distance and initial course; in a finished route, as every
// other leg, the rhumb line's.
TEST_F(UserObjectWalkTest, GreatCircleLegsOfARouteBeingEditedAreMeasuredOnTheGreatCircle) {
  // 20 degrees east along 59 N, the first leg marked great-circle.
  Store(kObjRoute, 13, 2, {{0, 0, 1}, {1200000, 0}});
  const GeoPoint a{deg2nrm(10), deg2nrm(59)};
  const GeoPoint b{deg2nrm(30), deg2nrm(59)};
  double gcNm = 0, gcCourse = 0, rlNm = 0, rlCourse = 0;
  InvPosComputation(a, b, &gcNm, &gcCourse);
  RL_InvPosComputation(a, b, &rlNm, &rlCourse);
  // Guards on the test itself: if the two ways of measuring lay closer together than the
  // tolerances below, the cases could not tell them apart. Over these 20 degrees they differ by a
  // few miles in distance and about 8 degrees in course.
  ASSERT_GT(rlNm - gcNm, 1);
  ASSERT_GT(rad2deg(rlCourse - gcCourse), 5);
  // States 0 and 1 get the rhumb line's values and states 2 and 3 the great circle's, although the
  // same stored leg is loaded in all four.
  const struct {
    int state;
    double nm, courseDeg;
  } cases[] = {{0, rlNm, rad2deg(rlCourse)}, {1, rlNm, rad2deg(rlCourse)}, {2, gcNm, rad2deg(gcCourse)},
               {3, gcNm, rad2deg(gcCourse)}};
  for (const auto& c : cases) {
    PrimaryRoute = R_typ{};
    PrimaryRoute.state = c.state;
    ASSERT_TRUE(form_->LoadStoredRoute(PrimaryRoute, 13, true, false).found);
    ASSERT_EQ(PrimaryRoute.count, 2);
    EXPECT_NEAR(PrimaryRoute.wp[0].rlDistance, c.nm, 0.05) << "state " << c.state;
    EXPECT_NEAR(PrimaryRoute.wp[0].course, c.courseDeg, 0.05) << "state " << c.state;
  }
}

TEST_F(UserObjectWalkTest, RouteLoadJoinsWhereTheRoutesMeet) {
  // The old route: five waypoints along y = 0, 600 pixels (about 1.1 km)
  // apart; the stored one starts or ends on them as each case says.
  auto oldRoute = [&] {
    PrimaryRoute = R_typ{};
    PrimaryRoute.number = 1;
    PrimaryRoute.count = 5;
    for (int i = 0; i < 5; ++i) {
      const Deg d = AtPixel(600.0 * i, 0);
      PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(d.lon), deg2nrm(d.lat)};
    }
    PrimaryRoute.joined = 1;
  };
  // Old waypoints lie at x = 0, 600, 1200, 1800 and 2400. In the third case the stored route
  // starts on waypoint 1 and ends on 3, so 0 is kept, the 3 loaded points follow and old waypoint
  // 4 closes the route: 5 in all. In the last case the stored point before the meeting is left
  // out: 4 kept and 2 loaded make 6.
  const struct {
    const char* what;
    std::vector<StoredPoint> stored;
    int count;
    double xAfterOld;  // x (pixels) of the first slot after the kept old part
    int keptOld;       // old waypoints kept before the loaded part
  } cases[] = {
      {"appended: meets nothing", {{3000, 3000}, {3600, 3000}}, 7, 3000, 5},
      {"starts on old waypoint 2: 2..4 replaced", {{1200, 0}, {1200, 3000}, {2000, 3000}}, 5, 1200, 2},
      {"starts on 1, ends on 3: 1..3 replaced, 4 follows", {{600, 0}, {900, 3000}, {1800, 0}}, 5, 600, 1},
      {"goes on from the old last waypoint", {{5000, 5000}, {2400, 0}, {2400, 3000}}, 6, 2400, 4},
  };
  for (const auto& c : cases) {
    PrimaryRoute = R_typ{};
    DeleteUserObject(kObjRoute, 12);
    Store(kObjRoute, 12, 2, c.stored, "Joined");
    // The old route is set up anew for each case, since the previous load has changed the record.
    oldRoute();
    form_->LoadStoredRoute(PrimaryRoute, 12, true, true);
    EXPECT_EQ(PrimaryRoute.count, c.count) << c.what;
    for (int i = 0; i < c.keptOld; ++i)
      EXPECT_EQ(PixelOf(PrimaryRoute.wp[i].pos).x, 600 * i) << c.what << " old " << i;
    EXPECT_EQ(PixelOf(PrimaryRoute.wp[c.keptOld].pos).x, static_cast<int>(c.xAfterOld)) << c.what;
  }
}

TEST_F(UserObjectWalkTest, ALoadStopsAtFiveHundredWaypointsAndSaysSo) {
  // 300 stored waypoints joined to 300 in the record: the record holds 500.
  std::vector<StoredPoint> points;
  for (int i = 0; i < 300; ++i) points.push_back({i * 10.0, 5000});
  Store(kObjRoute, 14, 2, points, "Long");
  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 1;
  PrimaryRoute.count = 300;
  for (int i = 0; i < 300; ++i) {
    // The old waypoints lie 10000 pixels north of the stored ones, so the routes do not meet and
    // the load is a plain append.
    const Deg d = AtPixel(i * 10.0, -5000);
    PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(d.lon), deg2nrm(d.lat)};
  }
  // The odd value shows whether anything is written to this slot, which lies between the last
  // waypoint (499) and the first extra point (501).
  PrimaryRoute.wp[500].cpKind = 7;  // slot 500 is never a waypoint
  PrimaryRoute.joined = 1;
  vcl::ScriptedDialogs dialogs;
  const RouteLoadResult r = form_->LoadStoredRoute(PrimaryRoute, 14, true, true);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(PrimaryRoute.count, 500);
  EXPECT_EQ(PrimaryRoute.wp[500].cpKind, 7) << "slot 500 untouched";
  // 200 of the 300 stored points fit after the 300 already there. The last one taken is number 199
  // counting from 0, at x = 1990.
  EXPECT_EQ(PixelOf(PrimaryRoute.wp[499].pos).x, 1990);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_NE(dialogs.Requests[0].text.find("500"), std::string::npos);
}

TEST_F(UserObjectWalkTest, GreatCircleLegsExpandWithinTheLimit) {
  // Two waypoints 60 degrees of longitude apart at 59 N on a great-circle
  // leg: pieces of at most 300 NM are added between them, but never beyond
  // slot 499.
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = 15;
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  StorePoint(15, 1, {0, 0, 1});
  StorePoint(15, 2, {60 * kPixelsPerDegree, 0, 0});
  // Expansion goes with a pending load: the great-circle leg in the test of a route being edited
  // is loaded without this flag and stays at two waypoints, though it is longer than 300 NM.
  RouteLoadPending = true;
  PrimaryRoute = R_typ{};
  RouteLoadResult r = form_->LoadStoredRoute(PrimaryRoute, 15, true, false);
  double d = 0;
  InvPosComputation(PrimaryRoute.wp[0].pos, PrimaryRoute.wp[PrimaryRoute.count - 1].pos, &d);
  // The distance is just under 1800 NM, and the whole part of d / 300 is 5. Five added waypoints
  // and the two stored ones make 7.
  EXPECT_EQ(r.expanded, static_cast<int>(d / 300)) << d << " NM in pieces of at most 300";
  EXPECT_GE(r.expanded, 5);
  EXPECT_EQ(PrimaryRoute.count, 2 + r.expanded);
  EXPECT_EQ(PrimaryRoute.wp[1].legKind, 2);
  // rlDistance is the rhumb-line length, which is a little more than the great-circle length of
  // the same piece; 310 allows for that.
  for (int i = 0; i + 1 < PrimaryRoute.count; ++i) EXPECT_LE(PrimaryRoute.wp[i].rlDistance, 310.0f) << i;

  // Joined to 497 waypoints: only two slots are left.
  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 1;
  // With the expansion the route needs 7 slots and 497 + 7 would be 504. The load stops at 500 and
  // reports the cut.
  PrimaryRoute.count = 497;
  for (int i = 0; i < 497; ++i) {
    const Deg d = AtPixel(0, 1000.0 * (i + 10));
    PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(d.lon), deg2nrm(d.lat)};
  }
  PrimaryRoute.joined = 1;
  vcl::ScriptedDialogs dialogs;
  r = form_->LoadStoredRoute(PrimaryRoute, 15, true, true);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(PrimaryRoute.count, 500);
  RouteLoadPending = false;
}

TEST_F(UserObjectWalkTest, ExtraPointsFollowTheirWaypointsAndStopAtFifty) {
  Store(kObjRoute, 16, 2, {{0, 0}, {600, 0}, {1200, 0}}, "Cps");
  // Numbers 501 to 555, all belonging to waypoint 1. The record takes the first 50 and the result
  // says truncated, although the waypoints themselves all fit.
  for (uint16_t k = 0; k < 55; ++k) StorePoint(16, static_cast<uint16_t>(501 + k), {600, 0, 0, 0, 10}, 1);
  PrimaryRoute = R_typ{};
  vcl::ScriptedDialogs dialogs;
  const RouteLoadResult r = form_->LoadStoredRoute(PrimaryRoute, 16, true, false);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(PrimaryRoute.cpCount, 50);
  EXPECT_EQ(PrimaryRoute.wp[501].srcPoint, 1);
  // Placed again 0.1 NM back along the leg into waypoint 1 (westward).
  EXPECT_LT(PixelOf(PrimaryRoute.wp[501].pos).x, 600);
  EXPECT_GT(PixelOf(PrimaryRoute.wp[501].pos).x, 0);

  // Reversed: waypoint 1 stays the middle one; the point lies on its own
  // (reversed) leg, which runs west too.
  PrimaryRoute = R_typ{};
  form_->LoadStoredRoute(PrimaryRoute, 16, false, false);
  EXPECT_EQ(PrimaryRoute.wp[501].srcPoint, 1);
  EXPECT_LT(PixelOf(PrimaryRoute.wp[501].pos).x, 600);
}

TEST_F(UserObjectWalkTest, AWaypointNoteGivesItsChartScale) {
  Store(kObjRoute, 17, 2, {{0, 0}, {600, 0}, {1200, 0}}, "Notes");
  // Note numbers count from 1 and waypoint slots from 0, so note 2 belongs to wp[1] and note 3 to
  // wp[2]. The closing zero byte is stored with the text.
  auto note = [](int16_t number, const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
    UserDb.info.WriteData(17, number, std::vector<uint8_t>(bytes, bytes + text.size() + 1));
  };
  note(2, "Scale 1:25000 harbour");
  note(3, "Scale 1:500 pier");
  // The {FR} and {TO} lines of the first note fill from and to and are taken out of the text,
  // which leaves "First note" as the waypoint's own.
  note(1, "{FR}Oslo\r\n{TO}Kiel\r\nFirst note");
  PrimaryRoute = R_typ{};
  form_->LoadStoredRoute(PrimaryRoute, 17, true, false);
  EXPECT_EQ(PrimaryRoute.wp[1].chartScale, 25000);
  // The figure 500 is not taken over as a chart scale, so the field keeps 0; 25000 in the note
  // before is accepted.
  EXPECT_EQ(PrimaryRoute.wp[2].chartScale, 0);
  EXPECT_EQ(PrimaryRoute.from, "Oslo");
  EXPECT_EQ(PrimaryRoute.to, "Kiel");
  EXPECT_EQ(PrimaryRoute.wp[0].notes, "First note");
}

TEST_F(UserObjectWalkTest, ARouteThatIsNotStoredLoadsNothing) {
  PrimaryRoute = R_typ{};
  PrimaryRoute.count = 2;
  EXPECT_FALSE(form_->LoadStoredRoute(PrimaryRoute, 4242, true, false).found);
  // The record is left alone when the id is not found; the old count shows that it was not emptied
  // before the search.
  EXPECT_EQ(PrimaryRoute.count, 2);
}

// --- waypoint finders -------------------------------------------------------------------------

TEST_F(UserObjectWalkTest, WaypointFinders) {
  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 3;
  PrimaryRoute.count = 2;
  // FindRoutePointAt compares with the screen positions kept in the record, so they are set by
  // hand; the geographic positions come later, for FindNearestWaypoint.
  PrimaryRoute.wp[0].screenX = 100;
  PrimaryRoute.wp[0].screenY = 100;
  PrimaryRoute.wp[1].screenX = 300;
  PrimaryRoute.wp[1].screenY = 100;
  PrimaryRoute.cpCount = 1;
  PrimaryRoute.wp[501].screenX = 305;
  PrimaryRoute.wp[501].screenY = 100;
  // Both points are in reach: waypoint 1 at (300, 100) is 9 pixels off on both axes, point 501 at
  // (305, 100) is 4 and 9 off.
  EXPECT_TRUE(form_->FindRoutePointAt(309, 91));
  EXPECT_EQ(PickState.selectedPoint, 501) << "the critical point comes first";
  EXPECT_TRUE(PickState.criticalPointSelected);
  ResetPickState();
  EXPECT_TRUE(form_->FindRoutePointAt(109, 109));
  EXPECT_EQ(PickState.selectedPoint, 0);
  // Here the limit itself misses, unlike the walk's pick, where an offset of exactly 10 still
  // hits.
  EXPECT_FALSE(form_->FindRoutePointAt(110, 100)) << "10 pixels is not less than 10";

  for (int i = 0; i < 2; ++i) {
    const Deg d = AtPixel(600.0 * i, 0);
    PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(d.lon), deg2nrm(d.lat)};
  }
  const Deg near = AtPixel(600 + 50, 0), far = AtPixel(600 + 500, 0);  // about 0.03 and 0.26 NM
  EXPECT_EQ(form_->FindNearestWaypoint(GeoPoint{deg2nrm(near.lon), deg2nrm(near.lat)}), 1);
  EXPECT_EQ(form_->FindNearestWaypoint(GeoPoint{deg2nrm(far.lon), deg2nrm(far.lat)}), -1);
  // A route number of 0 means that no route is loaded, so the waypoints still in the record are
  // not searched.
  PrimaryRoute.number = 0;
  EXPECT_EQ(form_->FindNearestWaypoint(GeoPoint{deg2nrm(near.lon), deg2nrm(near.lat)}), -1);
}

// --- vessel watch ---------------------------------------------------------------------------

TEST_F(UserObjectWalkTest, VesselWatchSeesRedLinesNotBlueOnes) {
  auto geo = [](double x, double y) {
    const Deg d = AtPixel(x, y);
    return GeoPoint{deg2nrm(d.lon), deg2nrm(d.lat)};
  };
  // A movement from (0, 500) to (1000, 500) across a north-south line at x = 500.
  WatchSegment m;
  // The four corners form a strip 1000 pixels long and 20 wide: a and b are the ends of the
  // movement, c and d the same ends 20 pixels further south.
  m.a = geo(1000, 500);
  m.b = geo(0, 500);
  m.c = geo(0, 520);
  m.d = geo(1000, 520);
  // Kinds whose last digit is 1 are red and are watched: 1, 11 and 121. Kinds 2 and 12 lie across
  // the same way and give no hit.
  const struct {
    uint16_t kind;
    int expected;
  } lines[] = {{1, 1}, {11, 1}, {121, 1}, {2, 0}, {12, 0}};
  for (const auto& c : lines) {
    Store(kObjLine, 10001, c.kind, {{500, 0}, {500, 1000}});
    EXPECT_EQ(form_->SegmentCrossesUserObject(m, false), c.expected) << "kind " << c.kind;
    DeleteUserObject(kObjLine, 10001);
  }
  Store(kObjLine, 10002, 1, {{500, 0}, {500, 1000}});
  WatchSegment still = m;
  // c and d keep their distance, so the strip still reaches across the line. The result is 0 even
  // with all edges tested, because a and b are the same place.
  still.b = still.a;
  EXPECT_EQ(form_->SegmentCrossesUserObject(still, true), 0) << "no movement, no crossing";
  DeleteUserObject(kObjLine, 10002);

  // A red field across the way; the side edges of the all-edges test.
  IdBuffer = {};
  IdBuffer.type = kObjField;
  IdBuffer.id = 10003;
  // Kind 31 ends in 1 and is red. The field has no stored points: the two positions in its header,
  // (700, 400) and (700, 600), are enough to lie across the movement.
  IdBuffer.kind = 31;
  const Deg f1 = AtPixel(700, 400), f2 = AtPixel(700, 600);
  IdBuffer.lat1 = DegreesToUnits(f1.lat);
  IdBuffer.lon1 = DegreesToUnits(f1.lon);
  IdBuffer.lat2 = DegreesToUnits(f2.lat);
  IdBuffer.lon2 = DegreesToUnits(f2.lon);
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  EXPECT_EQ(form_->SegmentCrossesUserObject(m, false), 1);
}

// --- the line's position list ---------------------------------------------------------------

TEST_F(UserObjectWalkTest, LinePositionListLosesTheBlanksAroundTheDegrees) {
  EXPECT_FALSE(form_->WriteLinePositionList()) << "no line selected";
  // 3750 pixels are 0.0625 degree or 3.75 minutes, which gives 58 degrees 56.250 N and 10 degrees
  // 03.750 E in the second row.
  Store(kObjLine, 10005, 1, {{0, 0}, {3750, 3750}});
  SelectedLineId = 10005;
  ASSERT_TRUE(form_->WriteLinePositionList());
  std::string text;
  ASSERT_TRUE(util::ReadFileString(util::ProgramPath("\\log\\line.txt"), text).ok());
  const size_t header = text.find("\n\nWP    Lat.          Lon.\n");
  ASSERT_NE(header, std::string::npos);
  EXPECT_GT(header, 0u) << "the date comes first";
  // The literal is split after the degree sign because a hex escape takes in all hex digits that
  // follow; "\xB000" would be read as one number.
  EXPECT_NE(text.find("001:  59\xB0" "00.000'N  010\xB0" "00.000'E\n"), std::string::npos) << text;
  EXPECT_NE(text.find("002:  58\xB0" "56.250'N  010\xB0" "03.750'E\n"), std::string::npos) << text;
}

// --- lengths and counts ----------------------------------------------------------------------

TEST_F(UserObjectWalkTest, DrawingMeasuresAndDropsTooShortObjects) {
  Store(kObjTrack, 1001, 1, {{0, 0}, {6000, 0}});  // 0.1 degree east: about 3 NM
  Store(kObjTrack, 1002, 1, {{100, 100}});         // one point
  Store(kObjTrack, 1003, 1, {{100, 200}});         // being recorded
  Store(kObjLine, 10001, 2, {{0, 0}, {3, 0}});     // about 5 m
  // Tracks 1002 and 1003 have one point each and differ in nothing else that counts here, so the
  // current track id alone decides which of them stays.
  CurrentTrackId = 1003;
  SelectTrack(1001);
  SelectTrack(1002);
  SelectTrack(1003);
  // Without a canvas nothing is painted, but the walk still counts, measures, stores the results
  // and deletes.
  form_->DrawObjects(nullptr, kObjTrack);
  form_->DrawObjects(nullptr, kObjLine);
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjTrack, 1001, r), isam::NoError);
  EXPECT_EQ(r.count, 2);
  // 0.1 degree is 6 minutes, times 0.515 about 3.09 NM, stored as 31. The length was stored as 0,
  // so this value comes from the walk.
  EXPECT_NEAR(r.length, 31, 1) << "0.1 NM units";
  EXPECT_FALSE(Stored(kObjTrack, 1002));
  EXPECT_TRUE(Stored(kObjTrack, 1003)) << "the recorded track is never deleted so";
  EXPECT_FALSE(Stored(kObjLine, 10001));
  CurrentTrackId = 0;
}

TEST_F(UserObjectWalkTest, WithThePastTrackDialogOpenStoredTrackLengthsAreChecked) {
  // Twelve points 0.1 degree east in all (about 3.1 NM, stored 31).
  std::vector<StoredPoint> twelve, three;
  for (int i = 0; i < 12; ++i) twelve.push_back({i * 6000.0 / 11, 0});
  for (int i = 0; i < 3; ++i) three.push_back({i * 3000.0, 100});
  // All tracks span 6000 pixels, about 31 tenths of a mile. A stored 35 is 0.4 NM off and stands,
  // while 500 claims 50 NM and is corrected to the drawn length. The same claim on a track of only
  // three points is not touched.
  const struct {
    bool dialog;
    const std::vector<StoredPoint>* points;
    uint16_t stored;
    int expected;  // -1: about the drawn length
  } cases[] = {
      {false, &twelve, 500, 500},  // dialog closed: the stored length stands
      {true, &twelve, 500, -1},    // dialog open: corrected
      {true, &twelve, 35, 35},     // within 1 NM: kept
      {true, &three, 500, 500},    // three points claiming 50 NM: left alone
  };
  for (const auto& c : cases) {
    DeleteUserObject(kObjTrack, 1001);
    Store(kObjTrack, 1001, 1, *c.points, "", static_cast<uint32_t>(std::time(nullptr)) - 200 * 86400, c.stored);
    view.pastTrackDialogOpen = c.dialog;
    form_->DrawObjects(nullptr, kObjTrack);
    IdRecord r;
    ASSERT_EQ(ReadIdRecord(kObjTrack, 1001, r), isam::NoError);
    if (c.expected < 0) EXPECT_NEAR(r.length, 31, 1);
    else EXPECT_EQ(r.length, c.expected) << c.dialog << " " << c.stored;
  }
}

TEST_F(UserObjectWalkTest, ALineWithAnOutdatedCountIsCountedNotDeleted) {
  // A point was added after the line's count and length were stored.
  Store(kObjLine, 10006, 2, {{0, 0}, {600, 0}, {1200, 0}}, "Edited", 0, 3);
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjLine, 10006, r), isam::NoError);
  // The header is rewritten directly with a count of 2 while three points are stored. Drawn, the
  // line is about 0.62 NM, so the length of 3 still standing at the end shows that the count alone
  // was repaired.
  r.count = 2;
  UserDb.id.ReWriteRecord(r.Encode());
  form_->DrawObjects(nullptr, kObjLine);
  ASSERT_EQ(ReadIdRecord(kObjLine, 10006, r), isam::NoError);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.length, 3) << "the stored length stays";
}

// The length field has 16 bits and ends at 65535, that is 6553.5 NM in tenths. This route has 59 *
// 60 + 120 * 60 = 10740 NM, or 107400 tenths, which does not fit. It is stored in whole miles, and
// kind 30 marks the unit.
TEST_F(UserObjectWalkTest, ARouteLongerThan6500MilesKeepsItsLengthInMiles) {
  // Two points 130 degrees of longitude apart on the equator... at 59 N
  // about 4000 NM per 130 degrees; take three legs.
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = 18;
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  StorePoint(18, 1, {0, 0});
  StorePoint(18, 2, {0, 59 * kPixelsPerDegree});          // to the equator
  StorePoint(18, 3, {120 * kPixelsPerDegree, 59 * kPixelsPerDegree});
  form_->DrawObjects(nullptr, kObjRoute);
  IdRecord r;
  ASSERT_EQ(ReadIdRecord(kObjRoute, 18, r), isam::NoError);
  EXPECT_EQ(r.kind, 30);
  EXPECT_EQ(r.count, 3);
  EXPECT_NEAR(r.length, 59 * 60 + 120 * 60, 30) << "NM";
}

TEST_F(UserObjectWalkTest, RouteListEntriesAreCollected) {
  Store(kObjRoute, 19, 2, {{0, 0}, {600, 0}}, "Listed", 0, 5);
  Store(kObjRoute, 20, 2, {{0, 600}, {600, 600}}, "", 0, 5);
  form_->collectPending = form_->listDirty = true;
  // The view's centre is the first waypoint of route 19, so the distance to its first point and
  // the shortest distance are 0; its last point is 600 pixels or about 0.31 NM away.
  view.centre = GeoPoint{deg2nrm(kLon0), deg2nrm(kLat0)};
  form_->DrawObjects(nullptr, kObjRoute);
  ASSERT_EQ(form_->entries.size(), 2u);
  EXPECT_EQ(form_->entries[0].name, "Listed");
  EXPECT_EQ(form_->entries[0].id, 19u);
  EXPECT_NEAR(form_->entries[0].distFirst, 0, 0.01);
  EXPECT_NEAR(form_->entries[0].distMin, 0, 0.01);
  EXPECT_GT(form_->entries[0].distLast, 0.2);
  // A route without a name is listed by its number, padded with blanks and led by the byte E5.
  EXPECT_EQ(form_->entries[1].name, "\xE5       20");
}


TEST_F(UserObjectWalkTest, APendingRouteIsLoadedByTheNextRouteWalk) {
  Store(kObjRoute, 21, 2, {{0, 0}, {600, 0}, {1200, 0}}, "Chosen", 0, 5);
  PrimaryRoute = R_typ{};
  // Just the number and the direction are given; the record has no waypoints until the walk comes
  // to route 21, loads it and clears the pending flag.
  PrimaryRoute.number = 21;
  RouteDirectionForward = 0;
  RouteLoadPending = true;
  int collected = 0;
  form_->routeListCollected = [&] { ++collected; };
  form_->collectPending = form_->listDirty = true;
  form_->reverseCaption = [] { return std::string("Retour"); };
  form_->DrawObjects(nullptr, kObjRoute);
  EXPECT_FALSE(RouteLoadPending);
  ASSERT_EQ(PrimaryRoute.count, 3);
  EXPECT_EQ(PixelOf(PrimaryRoute.wp[0].pos).x, 1200) << "taken in reverse";
  // The text from reverseCaption is put in brackets after the stored name of a route taken in
  // reverse.
  EXPECT_STREQ(PrimaryRoute.name, "Chosen (Retour)");
  EXPECT_EQ(collected, 1);
  RouteDirectionForward = 1;
}

TEST_F(UserObjectWalkTest, TrackAndLineListsAreCollectedAndMarkedComplete) {
  Store(kObjLine, 10007, 2, {{0, 0}, {600, 0}}, "Harbour limit", 0, 3);
  Store(kObjLine, 10008, 2, {{0, 100}, {600, 100}}, "", 0, 3);
  ObjectPickType = kObjLine;
  form_->DrawObjects(nullptr, kObjLine);
  // The type asks the walk for a list, and the added 100 says that the list is complete.
  EXPECT_EQ(ObjectPickType, 100 + kObjLine);
  ASSERT_EQ(form_->objectLines.size(), 2u);
  // A named line has its number after the length; for one without a name the number takes the
  // name's place. The 0.3 NM is the stored length 3 in tenths. The ids are kept beside the texts
  // under the same index.
  EXPECT_EQ(form_->objectLines[0], "Harbour limit                     0.3 NM #  10007");
  EXPECT_EQ(form_->objectLines[1], "#    10008                        0.3 NM");
  EXPECT_EQ(form_->objectLineIds[1], 10008u);
  ObjectPickType = 0;
}

TEST_F(UserObjectWalkTest, TheEditedLineGivesTheLineToolItsPointCount) {
  Store(kObjLine, 10021, 2, {{0, 0}, {600, 0}, {600, 600}, {0, 600}}, "Edited", 0, 3);
  int count = -1;
  UserObjectFormsLink.linePointCount = [&](int points) { count = points; };
  SelectedLineId = 10021;
  // State 2 does not count as editing although the line is selected. The -1 shows that the hook
  // was not called; in state 3 it gets the 4 stored points.
  view.lineToolState = 2;
  form_->DrawObjects(nullptr, kObjLine);
  EXPECT_EQ(count, -1) << "only while the line is edited";
  view.lineToolState = 3;
  form_->DrawObjects(nullptr, kObjLine);
  EXPECT_EQ(count, 4);
}

TEST_F(UserObjectWalkTest, ThePointListGetsEveryPointOfTheObject) {
  Store(kObjLine, 10009, 2, {{0, 0}, {600, 0}, {600, 600}}, "Listed", 0, 3);
  std::vector<int> numbers;
  form_->pointListRow = [&](int number, int32_t, int32_t) { numbers.push_back(number); };
  view.pointListOpen = true;
  IdBuffer = {};
  // No canvas and a code of 0: the object is found by its id alone, and its points go to
  // pointListRow in order, numbered from 1.
  form_->DrawObject(nullptr, 0, true, 10009);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kovren
