// Conversion between RTZ documents and the route record, both ways, and the
// round trip through a written file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/util/Text.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RTZAcceptor_.h"
#include "routes/RTZManager.h"
#include "routes/tests/RtzTestUtil.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "testsupport/TestData.h"

namespace {

using kovren::util::Format;

std::string PrintConverted(const xmlBBase& e) {
  xmlBStringBuffer b;
  e.Print(b, nullptr, nullptr, 0);
  return b.Text();
}

std::string Pos(const GeoPoint& p) { return Format("%.7f %.7f", nrm2deg(p.y), nrm2deg(p.x)); }

RtzDocument Parse(const std::string& text) {
  xmlBStringContext c;
  c.AppendInput(text);
  RtzDocument doc = RTZ::RTZAcceptor_::Instance().AcceptRoute(c);
  EXPECT_TRUE(doc) << c.message;
  return doc;
}

// A document of the given route name, default waypoint, waypoints and
// schedules.
std::string Doc(const std::string& routeName, const std::string& waypoints, const std::string& schedules = "") {
  return "<?xml version=\"1.0\"?><route version=\"1.0\"><routeInfo routeName=\"" + routeName + "\"/><waypoints>" +
         waypoints + "</waypoints>" + schedules + "</route>";
}
std::string Wp(int id, double lat, double lon, const std::string& attrs = "", const std::string& leg = "") {
  return Format("<waypoint id=\"%d\" %s><position lat=\"%.7f\" lon=\"%.7f\"/>%s</waypoint>", id, attrs.c_str(), lat,
                lon, leg.c_str());
}

class RtzToRouteTest : public ::testing::Test {
 protected:
  // Converts; the record, or null with the message in m_.ErrorText.
  std::unique_ptr<R_typ> Convert(const std::string& text) {
    RtzDocument doc = Parse(text);
    auto r = std::make_unique<R_typ>();
    if (!doc || !m_.RTZtoRTYP(r.get(), &doc)) return nullptr;
    EXPECT_TRUE(m_.ErrorText.empty());
    return r;
  }
  RTZManager m_;
};

TEST_F(RtzToRouteTest, RouteNumberAndName) {
  struct Case {
    const char* routeName;
    int number;
    const char* name;
  } cases[] = {
      {"15 North passage", 15, "North passage"},
      {"North passage 15", 0, "North passage 15"},
      {"15", 15, ""},
      {"  7  ", 7, ""},
      {"", 0, ""},
      {"R &amp; &lt;S&gt; &aring;", 0, "R & <S> \xE5"},
      {"123456789012345678901234567890123456789012345678901234567890", 0, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.routeName);
    auto r = Convert(Doc(k.routeName, Wp(1, 1, 1) + Wp(2, 2, 2)));
    ASSERT_TRUE(r) << m_.ErrorText;
    EXPECT_EQ(r->number, k.number);
    if (std::string(k.routeName).size() != 60) {
      EXPECT_STREQ(r->name, k.name);
    }
  }
  auto longName = Convert(Doc(std::string(60, 'N'), Wp(1, 1, 1) + Wp(2, 2, 2)));
  ASSERT_TRUE(longName);
  EXPECT_EQ(std::string(longName->name), std::string(39, 'N'));
}

TEST_F(RtzToRouteTest, SchedulesStaysAndSpeeds) {
  const std::string wps = Wp(1, 60, 5) + Wp(2, 60.1, 5) + Wp(7, 60.2, 5, "", "<leg speedMax=\"9.0\" speedMin=\"3\"/>") +
                          Wp(8, 60.3, 5) + Wp(9, 60.4, 5, "", "<leg speedMin=\"4.5\"/>");
  const std::string sched =
      "<schedules><schedule id=\"1\"><manual>"
      "<sheduleElement waypointId=\"1\" stay=\"01:02:03\"/>"
      "<sheduleElement waypointId=\"2\" speed=\"12.5\"/>"
      "<sheduleElement waypointId=\"7\" stay=\"00.00:10\"/>"
      "<sheduleElement waypointId=\"99\" speed=\"1\"/>"
      "</manual><calculated>"
      "<sheduleElement waypointId=\"1\" stay=\"00.00:05\" speed=\"7\"/>"
      "<sheduleElement waypointId=\"2\" speed=\"6\"/>"
      "</calculated></schedule>"
      "<schedule id=\"2\"><manual><sheduleElement waypointId=\"9\" speed=\"30\"/></manual></schedule>"
      "</schedules>";
  auto r = Convert(Doc("S", wps, sched));
  ASSERT_TRUE(r) << m_.ErrorText;
  ASSERT_EQ(r->count, 5);
  EXPECT_EQ(r->wp[0].delay, 1563);  // manual above 0 wins over calculated 5
  EXPECT_EQ(r->wp[1].delay, 0);
  EXPECT_EQ(r->wp[2].delay, 10);    // id 7 names its own waypoint
  EXPECT_EQ(r->wp[3].delay, 0);
  // Leg speeds move one waypoint back: manual 12.5 beats calculated 6 for
  // the leg to waypoint 2; speedMax 9 for the leg to waypoint 7; the
  // second schedule is not used; the last leg has speedMin 4.5.
  EXPECT_EQ(r->stdSpeed, 45);  // all leg speeds differ: the smallest
  EXPECT_EQ(r->wp[0].speed, 125);
  EXPECT_EQ(r->wp[1].speed, 90);
  EXPECT_EQ(r->wp[3].speed, 0);
  // The calculated speed of waypoint 1 belongs to no leg.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r->wp[i].dangerFlags, 1);
}

// Two waypoints with one id: the route keeps both, and the schedule items
// for that id apply to the later one only.
TEST_F(RtzToRouteTest, ScheduleItemsOfARepeatedIdGoToTheLaterWaypoint) {
  const std::string wps = Wp(1, 60, 5) + Wp(3, 60.1, 5) + Wp(3, 60.2, 5) + Wp(4, 60.3, 5);
  const std::string sched =
      "<schedules><schedule id=\"1\"><manual>"
      "<sheduleElement waypointId=\"3\" stay=\"00.01:00\" speed=\"11\"/>"
      "</manual></schedule></schedules>";
  auto r = Convert(Doc("Twice", wps, sched));
  ASSERT_TRUE(r) << m_.ErrorText;
  ASSERT_EQ(r->count, 4);
  EXPECT_EQ(r->wp[1].delay, 0);
  EXPECT_EQ(r->wp[2].delay, 60);
  // The manual speed is the speed of the leg that ends at the later
  // waypoint 3, stored on the waypoint before it; only one leg has a speed.
  EXPECT_EQ(r->wp[0].speed, 0);
  EXPECT_EQ(r->wp[1].speed == 0 ? r->stdSpeed : r->wp[1].speed, 110);
  EXPECT_EQ(r->stdSpeed, 110);
}

TEST_F(RtzToRouteTest, DefaultsFromTheMostFrequentValuesAndTheSettings) {
  const std::string radii = Wp(1, 60, 5, "radius=\"0.50\"") + Wp(2, 60.1, 5, "radius=\"0.50\"") +
                            Wp(3, 60.2, 5, "radius=\"0.30\"") + Wp(4, 60.3, 5, "radius=\"0.30\"") +
                            Wp(5, 60.4, 5, "radius=\"1.00\"");
  auto r = Convert(Doc("D", radii));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->stdTurn, 30);
  EXPECT_EQ(r->wp[2].turn, 0);
  EXPECT_EQ(r->wp[0].turn, 50);
  EXPECT_EQ(r->wp[4].turn, 100);

  // A route without values of its own takes the program's route defaults
  // as the settings file gives them; a default of 0 becomes 1.
  const kovren::Settings_typ saved = kovren::Settings;
  std::string folder = (std::filesystem::temp_directory_path() / "rtzsettings.XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string ini = folder + "/Pelagrin.ini";
  rtztest::WriteAll(ini, "[Setup]\r\nwp_spd_std=77\r\nwp_index_std=11\r\nwp_turn_std=22\r\n");
  ASSERT_TRUE(kovren::ReadMainSettings(ini));
  auto bare = Convert(Doc("D", Wp(1, 60, 5) + Wp(2, 61, 5)));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->stdSpeed, 77);
  EXPECT_EQ(bare->stdLane, 11);
  EXPECT_EQ(bare->stdTurn, 22);
  rtztest::WriteAll(ini, "[Setup]\r\nwp_spd_std=5\r\nwp_index_std=0\r\nwp_turn_std=0\r\n");
  ASSERT_TRUE(kovren::ReadMainSettings(ini));
  auto ones = Convert(Doc("D", Wp(1, 60, 5) + Wp(2, 61, 5)));
  ASSERT_TRUE(ones);
  EXPECT_EQ(ones->stdSpeed, 5);
  EXPECT_EQ(ones->stdLane, 1);
  EXPECT_EQ(ones->stdTurn, 1);
  kovren::Settings = saved;
  std::filesystem::remove_all(folder);

  auto tmpl = Convert(Doc("D", "<defaultWaypoint radius=\"0.4\"><leg starboardXTD=\"0.2\" portsideXTD=\"0.15\" "
                               "speedMax=\"12\"/></defaultWaypoint>" +
                                   Wp(1, 60, 5) + Wp(2, 61, 5)));
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(tmpl->stdTurn, 40);
  EXPECT_EQ(tmpl->stdLane, 15);
  EXPECT_EQ(tmpl->stdSpeed, 120);  // speedMin absent: the larger one
}

TEST_F(RtzToRouteTest, GreatCircleOnlyFrom300Nm) {
  const std::string ortho = "<leg geometryType=\"Orthodrome\"/>";
  auto r = Convert(Doc("G", Wp(1, 60, 0) + Wp(2, 60, 2, "", ortho) + Wp(3, 60, 14, "", ortho) + Wp(4, 60, 30)));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->wp[0].legKind, 0);  // about 60 NM
  EXPECT_EQ(r->wp[1].legKind, 1);  // about 360 NM
  EXPECT_EQ(r->wp[2].legKind, 0);  // long but a rhumb line
  EXPECT_EQ(r->wp[3].legKind, 0);
}

TEST_F(RtzToRouteTest, NotesAndRouteInformation) {
  const std::string first =
      "<leg legInfo=\"Route from: Port A&#13;&#10;Route to: Port B&#13;&#10;note&#13;&#10;Route tags: x&#13;&#10;\"/>";
  auto r = Convert(Doc("N", Wp(1, 60, 5, "", first) + Wp(2, 61, 5, "name=\"WP A\"", "<leg legReport=\"call VTS\"/>") +
                                Wp(3, 62, 5, "", "<leg legReport=\"call VTS\"/>") +
                                Wp(4, 63, 5, "name=\"N\"", "<leg legInfo=\"i\" legNote1=\"e\" legNote2=\"l\"/>")));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->from, "Port A");
  EXPECT_EQ(r->to, "Port B");
  EXPECT_EQ(r->tags, "x");
  EXPECT_EQ(r->wp[0].notes, "note");
  EXPECT_EQ(r->wp[1].notes, "WP A\r\nReporting Information:\r\ncall VTS");
  EXPECT_EQ(r->wp[2].notes, "call VTS");
  EXPECT_EQ(r->wp[3].notes, "N\r\nNice to know:\r\ni\r\nETD/ETA notes:\r\ne\r\nLocal remarks:\r\nl");

  // Raw line breaks (files of older writers) are split the same way.
  auto raw = Convert(Doc("N", Wp(1, 60, 5, "", "<leg legInfo=\"Route from: A\r\nRoute owner: O\r\nx\"/>") +
                                  Wp(2, 61, 5)));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->from, "A");
  EXPECT_EQ(raw->owner, "O");
  EXPECT_EQ(raw->wp[0].notes, "x");
  // A single line without a break stays the note.
  auto single = Convert(Doc("N", Wp(1, 60, 5, "", "<leg legInfo=\"Route from: A\"/>") + Wp(2, 61, 5)));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->from, "");
  EXPECT_EQ(single->wp[0].notes, "Route from: A");
}

// The record has room for 500 waypoints: a longer route is refused with a
// message instead of being cut.
TEST_F(RtzToRouteTest, MoreThan500WaypointsAreRefused) {
  std::string wps;
  for (int i = 1; i <= 501; ++i) wps += Wp(i, 50 + i * 0.01, 5);
  EXPECT_FALSE(Convert(Doc("L", wps)));
  EXPECT_EQ(m_.ErrorText, "RTZManager::RTZtoRTYP: Route has 501 waypoints, at most 500 can be imported");
  wps.clear();
  for (int i = 1; i <= 500; ++i) wps += Wp(i, 50 + i * 0.01, 5);
  auto r = Convert(Doc("L", wps));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count, 500);
}

// Values beyond the record's 16-bit fields are clamped and reported.
TEST_F(RtzToRouteTest, ValuesBeyondTheFieldsAreClampedAndReported) {
  auto r = Convert(Doc("C", Wp(1, 60, 5) + Wp(2, 61, 5, "", "<leg speedMax=\"99999\" speedMin=\"1\"/>") +
                                Wp(3, 62, 5, "", "<leg speedMax=\"2\"/>"),
                       "<schedules><schedule id=\"1\"><manual><sheduleElement waypointId=\"2\" stay=\"99.23:59\"/>"
                       "</manual></schedule></schedules>"));
  ASSERT_TRUE(r) << m_.ErrorText;
  EXPECT_EQ(r->wp[0].speed, 65535);
  EXPECT_EQ(r->wp[1].delay, 32767);
  EXPECT_EQ(m_.WarningText,
            "RTZManager::RTZtoRTYP: <waypoint> 2 stay 143999 does not fit, set to 32767\r\n"
            "RTZManager::RTZtoRTYP: <waypoint> 2 speed 999990 does not fit, set to 65535");
  auto fine = Convert(Doc("C", Wp(1, 60, 5) + Wp(2, 61, 5)));
  ASSERT_TRUE(fine);
  EXPECT_EQ(m_.WarningText, "");
}

TEST_F(RtzToRouteTest, Failures) {
  auto r = std::make_unique<R_typ>();
  EXPECT_FALSE(m_.RTZtoRTYP(nullptr));
  EXPECT_EQ(m_.ErrorText, "RTZManager::RTZtoRTYP: Missing Brisca route pointer");
  EXPECT_FALSE(m_.RTZtoRTYP(r.get()));
  EXPECT_EQ(m_.ErrorText, "RTZManager::RTZtoRTYP: No RTZ data loaded");
  EXPECT_FALSE(Convert(Doc("V", Wp(1, 91, 5) + Wp(2, 1, 1))));
  EXPECT_EQ(m_.ErrorText, "RTZManager::ValidateRTZ: <waypoint> id 1 invalid lat '91.0000000'");
}

// ---------------------------------------------------------------------------

class RouteToRtzTest : public ::testing::Test {
 protected:
  RTZManager m_;
};

TEST_F(RouteToRtzTest, TheInnerLeadExample) {
  R_typ r;
  r.number = 12;
  std::snprintf(r.name, sizeof r.name, "Inner lead");
  r.stdSpeed = 120;
  r.stdLane = 10;
  r.stdTurn = 30;
  r.count = 2;
  r.wp[0].pos = {deg2nrm(5.25), deg2nrm(60.5)};
  r.wp[0].delay = 90;
  r.wp[0].speed = 80;
  r.wp[1].pos = {deg2nrm(5.5), deg2nrm(60.75)};
  ASSERT_TRUE(m_.RTYPtoRTZ(&r)) << m_.ErrorText;
  EXPECT_EQ(PrintConverted(*m_.Route),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><route\n xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
            " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n version=\"1.0\"\n xmlns=\"http://www.cirm.org/RTZ/1/0\"\n>\n"
            "<routeInfo\n routeName=\"12 Inner lead\"\n>\n</routeInfo>\n"
            "<waypoints>\n<defaultWaypoint\n radius=\"0.30\"\n>\n<leg\n starboardXTD=\"0.10\"\n portsideXTD=\"0.10\"\n"
            " speedMin=\"12.0\"\n/>\n</defaultWaypoint>\n"
            "<waypoint\n id=\"1\"\n>\n<position\n lat=\"60.5000000\"\n lon=\"5.2500000\"\n/>\n<leg\n/>\n</waypoint>\n"
            "<waypoint\n id=\"2\"\n>\n<position\n lat=\"60.7500000\"\n lon=\"5.5000000\"\n/>\n<leg\n speedMin=\"8.0\"\n"
            " speedMax=\"8.0\"\n/>\n</waypoint>\n</waypoints>\n"
            "<schedules>\n<schedule\n id=\"1\"\n>\n<manual>\n<sheduleElement\n waypointId=\"1\"\n stay=\"00:01:30\"\n>\n"
            "</sheduleElement>\n<sheduleElement\n waypointId=\"2\"\n speed=\"8.0\"\n>\n</sheduleElement>\n</manual>\n"
            "</schedule>\n</schedules>\n</route>");
}

TEST_F(RouteToRtzTest, EdgeCases) {
  auto base = [] {
    auto r = std::make_unique<R_typ>();
    r->count = 4;
    for (int i = 0; i < 4; ++i) r->wp[i].pos = {deg2nrm(5.0 + i), deg2nrm(60.0)};
    return r;
  };
  // One waypoint is refused and the document held survives.
  {
    auto r = base();
    ASSERT_TRUE(m_.RTYPtoRTZ(r.get()));
    r->count = 1;
    EXPECT_FALSE(m_.RTYPtoRTZ(r.get()));
    EXPECT_EQ(m_.ErrorText, "RTZManager::RTYPtoRTZ: Too few waypoints in Brisca route");
    EXPECT_TRUE(m_.Route);
  }
  // A point of legKind 2 is skipped; its successor takes its id and the leg
  // values of the exported waypoint before it. The first waypoint never has
  // a radius. No defaults: no default waypoint.
  {
    auto r = base();
    r->wp[0].turn = 40;
    r->wp[0].lane = 25;
    r->wp[1].legKind = 2;
    r->wp[1].lane = 99;
    r->wp[2].turn = 60;
    r->wp[2].delay = 1563;
    r->wp[3].delay = 59;
    ASSERT_TRUE(m_.RTYPtoRTZ(r.get()));
    const RTZ::WaypointsType& w = *m_.Route->waypoints;
    EXPECT_FALSE(w.defaultWaypoint);
    ASSERT_EQ(w.WaypointCount(), 3u);
    EXPECT_FALSE(w.GetWaypoint(0)->radius);
    EXPECT_EQ(PrintConverted(*w.GetWaypoint(0)->leg), "<leg\n/>\n");
    EXPECT_EQ(*w.GetWaypoint(1)->id, "2");
    EXPECT_EQ(*w.GetWaypoint(1)->radius, "0.60");
    EXPECT_EQ(*w.GetWaypoint(1)->leg->starboardXTD, "0.25");
    const auto& manual = *m_.Route->schedules->GetSchedule(0)->manual;
    ASSERT_EQ(manual.ScheduleElementCount(), 2u);
    EXPECT_EQ(*manual.GetScheduleElement(0)->stay, "01:02:03");
    EXPECT_EQ(*manual.GetScheduleElement(1)->stay, "00:00:59");
    // No leg speed anywhere: a calculated item with the route's default
    // speed for every waypoint but the first.
    const auto& calculated = *m_.Route->schedules->GetSchedule(0)->calculated;
    ASSERT_EQ(calculated.ScheduleElementCount(), 2u);
    EXPECT_EQ(*calculated.GetScheduleElement(0)->waypointId, "2");
    EXPECT_EQ(*calculated.GetScheduleElement(0)->speed, "0.0");
  }
  // Route names.
  struct Case {
    int number;
    const char* name;
    const char* name2;
    const char* routeName;
  } names[] = {{7, "Route id: 7", "", "7"},  {0, "A", "B", "A - B"},       {5, "", "B", "5  - B"},
               {0, "id# 0", "", "Unnamed route"}, {9, "", "", "9"},  {0, "", "", ""},
               {3, "R&D <1>", "", "3 R&amp;D &lt;1&gt;"}};
  for (const auto& k : names) {
    auto r = base();
    r->number = k.number;
    std::snprintf(r->name, sizeof r->name, "%s", k.name);
    std::snprintf(r->nameExt, sizeof r->nameExt, "%s", k.name2);
    ASSERT_TRUE(m_.RTYPtoRTZ(r.get()));
    EXPECT_EQ(*m_.Route->routeInfo->routeName, k.routeName);
  }
}

// ---------------------------------------------------------------------------

class RoundTripTest : public rtztest::ProgramFolderTest {
 protected:
  RTZManager m_;
};

// A route written as a file (and as a package) and read back is the same
// route: positions exact to "%.7f", every value the file carries.
TEST_F(RoundTripTest, RouteToFileAndBack) {
  R_typ r;
  r.number = 42;
  std::snprintf(r.name, sizeof r.name, "Kristiansund \xF8st");
  r.stdSpeed = 125;
  r.stdLane = 15;
  r.stdTurn = 35;
  r.from = "Kristiansund";
  r.owner = "Bridge \xC6";
  r.count = 5;
  const double pts[][2] = {{63.1104927, 7.7279186}, {63.2, 7.5}, {63.5, 7.0}, {-33.9, 151.3}, {-34.0, -179.9999999}};
  for (int i = 0; i < 5; ++i) r.wp[i].pos = {deg2nrm(pts[i][1]), deg2nrm(pts[i][0])};
  r.wp[0].notes = "Start\r\nPilot on board";
  r.wp[1].speed = 90;
  r.wp[1].lane = 20;
  r.wp[1].turn = 50;
  r.wp[1].delay = 30;
  r.wp[2].legKind = 1;  // a great circle across the Indian Ocean
  r.wp[3].notes = "&amp; is text";
  r.wp[3].turn = 80;

  const std::string prints[5] = {Pos(r.wp[0].pos), Pos(r.wp[1].pos), Pos(r.wp[2].pos), Pos(r.wp[3].pos),
                                 Pos(r.wp[4].pos)};
  for (const char* name : {"rt.rtz", "rt.rtzp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m_.RTYPtoRTZ(&r)) << m_.ErrorText;
    ASSERT_TRUE(m_.SaveRTZ(Path(name))) << m_.ErrorText;
    ASSERT_TRUE(m_.LoadRTZ(Path(name))) << m_.ErrorText;
    R_typ back;
    ASSERT_TRUE(m_.RTZtoRTYP(&back)) << m_.ErrorText;
    EXPECT_EQ(back.number, r.number);
    EXPECT_STREQ(back.name, r.name);
    EXPECT_EQ(back.stdSpeed, r.stdSpeed);
    EXPECT_EQ(back.stdLane, r.stdLane);
    EXPECT_EQ(back.stdTurn, r.stdTurn);
    EXPECT_EQ(back.from, r.from);
    EXPECT_EQ(back.owner, r.owner);
    ASSERT_EQ(back.count, r.count);
    for (int i = 0; i < r.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Pos(back.wp[i].pos), prints[i]);
      EXPECT_EQ(back.wp[i].speed, r.wp[i].speed);
      EXPECT_EQ(back.wp[i].lane, r.wp[i].lane);
      EXPECT_EQ(back.wp[i].turn, r.wp[i].turn);
      EXPECT_EQ(back.wp[i].delay, r.wp[i].delay);
      EXPECT_EQ(back.wp[i].legKind, r.wp[i].legKind);
      EXPECT_EQ(back.wp[i].notes, r.wp[i].notes);
    }
    // Written again, the file is the same.
    const std::string first = rtztest::ReadAll(Path(name));
    ASSERT_TRUE(m_.RTYPtoRTZ(&back));
    ASSERT_TRUE(m_.SaveRTZ(Path("again.rtz")));
    if (std::string(name) == "rt.rtz") {
      EXPECT_EQ(rtztest::ReadAll(Path("again.rtz")), first);
    }
  }
}

// A route file of another planning tool, written after the RTZ 1.0 schema.
TEST_F(RoundTripTest, RouteFileOfAnotherTool) {
  ASSERT_TRUE(m_.LoadRTZ(rtztest::Fixture("other_tool_rtz10.rtz"))) << m_.ErrorText;
  R_typ r;
  ASSERT_TRUE(m_.RTZtoRTYP(&r)) << m_.ErrorText;
  EXPECT_EQ(r.number, 0);
  EXPECT_STREQ(r.name, "Bergen - \xC5lesund");
  EXPECT_EQ(r.stdTurn, 30);
  EXPECT_EQ(r.stdLane, 10);
  EXPECT_EQ(r.stdSpeed, 80);
  ASSERT_EQ(r.count, 4);
  EXPECT_EQ(Pos(r.wp[0].pos), "60.3966667 5.3166667");
  EXPECT_EQ(Pos(r.wp[3].pos), "62.4722222 6.1494444");
  EXPECT_EQ(r.wp[0].notes, "Bergen harbour");
  EXPECT_EQ(r.wp[1].notes, "Hjeltefjorden\r\nReporting Information:\r\nReport to VTS & pilot");
  EXPECT_EQ(r.wp[2].notes, "Outer point\r\nETD/ETA notes:\r\nETA 14:00\r\nLocal remarks:\r\nLocal: fishing");
  EXPECT_EQ(r.wp[3].notes, "\xC5lesund\r\nNice to know:\r\nLine 1\r\nLine 2");
  EXPECT_EQ(r.wp[1].turn, 50);
  EXPECT_EQ(r.wp[0].lane, 20);
  EXPECT_EQ(r.wp[1].lane, 0);
  EXPECT_EQ(r.wp[0].speed, 110);  // calculated
  EXPECT_EQ(r.wp[1].speed, 155);  // manual, read from "scheduleElement"
  EXPECT_EQ(r.wp[2].speed, 55);
  EXPECT_EQ(r.wp[1].legKind, 1);  // Orthodrome over about 390 NM
  EXPECT_EQ(r.wp[2].legKind, 0);
  EXPECT_EQ(*m_.Route->schedules->GetSchedule(0)->manual->GetScheduleElement(1)->absFuelSace, "-1.5");
  // Saved again, it is well-formed and reads back.
  ASSERT_TRUE(m_.SaveRTZ(Path("resaved.rtz"))) << m_.ErrorText;
  EXPECT_EQ(std::system(("xmllint --noout '" + Path("resaved.rtz") + "'").c_str()), 0);
  RtzDocument back;
  ASSERT_TRUE(m_.LoadRTZ(Path("resaved.rtz"), &back)) << m_.ErrorText;
}

// Route files of other ECDIS, one of each schema version, load; the
// program writes the route back in its own 1.0 form, which the 1.0 schema
// accepts.
TEST_F(RoundTripTest, FilesOfEachSchemaVersionLoadAndAreWrittenAs10) {
  const struct {
    const char* file;
    const char* name;
    int count;
    int16_t delays[3];  // minutes at the first three waypoints
    uint16_t speeds[3];
  } cases[] = {
      {"other_tool_rtz10.rtz", "Bergen - \xC5lesund", 4, {0, 0, 0}, {110, 155, 55}},
      {"other_ecdis_rtz11.rtz", "Troms\xF8 approach", 3, {0, 1200, 0}, {110, 55, 0}},
      // PT1M30S is 2 minutes rounded, P1DT2H 1560 minutes.
      {"other_ecdis_rtz12.rtz", "Harbour run", 3, {0, 2, 1560}, {125, 80, 0}},
  };
  const bool xmllint = std::system("command -v xmllint >/dev/null") == 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    m_.FreeRoute();
    ASSERT_TRUE(m_.LoadRTZ(rtztest::Fixture(k.file))) << m_.ErrorText;
    R_typ r;
    ASSERT_TRUE(m_.RTZtoRTYP(&r)) << m_.ErrorText;
    EXPECT_STREQ(r.name, k.name);
    ASSERT_EQ(r.count, k.count);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.wp[i].delay, k.delays[i]) << i;
      EXPECT_EQ(r.wp[i].speed == 0 ? r.stdSpeed : r.wp[i].speed, k.speeds[i] ? k.speeds[i] : r.stdSpeed) << i;
    }
    ASSERT_TRUE(m_.RTYPtoRTZ(&r)) << m_.ErrorText;
    const std::string out = Path("written.rtz");
    ASSERT_TRUE(m_.SaveRTZ(out)) << m_.ErrorText;
    const std::string bytes = rtztest::ReadAll(out);
    EXPECT_NE(bytes.find("version=\"1.0\""), std::string::npos);
    EXPECT_NE(bytes.find("http://www.cirm.org/RTZ/1/0"), std::string::npos);
    if (xmllint) {
      const std::string cmd = "xmllint --noout --schema '" + rtztest::Fixture("rtz-1.0.xsd") + "' '" + out + "' 2>&1";
      EXPECT_EQ(std::system((cmd + " >/dev/null").c_str()), 0) << cmd;
    }
  }
}

// A route read from a file of a later schema version and saved again stays
// valid for that version's schema (the shared test data's schemas; skipped
// without them or without xmllint). Extensions whose elements carry a
// namespace prefix keep the declaration of that prefix.
TEST_F(RoundTripTest, FilesSavedAgainValidateAgainstTheirOwnSchemaVersion) {
  const std::filesystem::path schemas = kovren::testing::TestDataDir() / "rtz";
  if (!std::filesystem::exists(schemas / "rtz-1.2.xsd")) GTEST_SKIP() << "no RTZ schemas in " << schemas;
  if (std::system("command -v xmllint >/dev/null") != 0) GTEST_SKIP() << "no xmllint";

  // Documents valid for their version (the files of other ECDIS among the
  // fixtures are not: clock times for durations, waypoints without their
  // revision), with an extension in a namespace of its own.
  auto withPrefixedExtension = [&](const char* version, const char* ns) {
    const std::string path = Path(std::string("prefixed-") + version + ".rtz");
    rtztest::WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<route xmlns=\"") + ns + "\" xmlns:ext=\"urn:example:route-extra\" version=\"" +
                                version + "\">\n"
                                "  <routeInfo routeName=\"Prefixed\">\n"
                                "    <extensions><extension manufacturer=\"Other\" name=\"extra\" version=\"1.0\">"
                                "<ext:note text=\"kept\"/></extension></extensions>\n"
                                "  </routeInfo>\n"
                                "  <waypoints>\n"
                                "    <waypoint id=\"1\" revision=\"1\"><position lat=\"59.0\" lon=\"10.5\"/></waypoint>\n"
                                "    <waypoint id=\"2\" revision=\"1\"><position lat=\"59.1\" lon=\"10.6\"/></waypoint>\n"
                                "  </waypoints>\n"
                                "  <schedules><schedule id=\"1\"><manual>"
                                "<scheduleElement waypointId=\"2\" absFuelSave=\"1.5\"/></manual></schedule></schedules>\n"
                                "</route>\n");
    return path;
  };
  struct Case {
    std::string file;
    const char* schema;
    const char* ns;
  };
  const Case cases[] = {
      {rtztest::Fixture("other_tool_rtz10.rtz"), "rtz-1.0.xsd", "http://www.cirm.org/RTZ/1/0"},
      {withPrefixedExtension("1.1", "http://www.cirm.org/RTZ/1/1"), "rtz-1.1.xsd", "http://www.cirm.org/RTZ/1/1"},
      {withPrefixedExtension("1.2", "http://www.cirm.org/RTZ/1/2"), "rtz-1.2.xsd", "http://www.cirm.org/RTZ/1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_.FreeRoute();
    ASSERT_TRUE(m_.LoadRTZ(c.file)) << m_.ErrorText;
    const std::string out = Path("saved-again.rtz");
    ASSERT_TRUE(m_.SaveRTZ(out)) << m_.ErrorText;
    const std::string bytes = rtztest::ReadAll(out);
    EXPECT_NE(bytes.find(std::string("xmlns=\"") + c.ns + "\""), std::string::npos) << bytes;
    const std::string cmd = "xmllint --noout --schema '" + (schemas / c.schema).string() + "' '" + out + "' 2>&1";
    EXPECT_EQ(std::system((cmd + " >/dev/null").c_str()), 0) << cmd << "\n" << bytes;
    if (c.file.find("prefixed") != std::string::npos) {
      EXPECT_NE(bytes.find("xmlns:ext=\"urn:example:route-extra\""), std::string::npos) << bytes;
      EXPECT_NE(bytes.find("<ext:note"), std::string::npos) << bytes;
      // And it reads back with the declaration.
      RtzDocument back;
      ASSERT_TRUE(m_.LoadRTZ(out, &back)) << m_.ErrorText;
      ASSERT_EQ(back->otherNamespaces.size(), 1u);
      EXPECT_EQ(back->otherNamespaces[0], "xmlns:ext=\"urn:example:route-extra\"");
    }
  }
}

}  // namespace

namespace {

// The shared test data's RTZ schemas; empty when they are not there.
std::filesystem::path SchemaFolder() {
  const std::filesystem::path schemas = kovren::testing::TestDataDir() / "rtz";
  return std::filesystem::exists(schemas / "rtz-1.2.xsd") ? schemas : std::filesystem::path();
}

// The content of every extensions element of the tree, in document order.
void CollectExtensions(const xmlBBase& e, std::vector<std::string>& out) {
  if (const auto* x = dynamic_cast<const RTZ::ExtensionsType*>(&e)) {
    out.push_back(x->content.value_or(""));
    return;
  }
  const auto* element = dynamic_cast<const xmlBElement*>(&e);
  if (!element) return;
  for (const xmlb::ChildSpec& c : element->spec().children) {
    if (c.kind == xmlb::ChildKind::Single) {
      if (const xmlBBase* child = c.get(e)) CollectExtensions(*child, out);
    } else if (c.kind == xmlb::ChildKind::List) {
      const xmlBListBase* list = c.list(e);
      for (size_t i = 0; i < list->Count(); ++i) CollectExtensions(*list->At(i), out);
    }
  }
}

// An RTZ 1.2 route valid for its schema with extensions wherever 1.2 allows
// them, four of them on legs (the default waypoint's and three waypoints').
std::string Route12WithExtensions() {
  auto ext = [](const char* name, const char* inner) {
    return std::string("<extensions><extension manufacturer=\"Other ECDIS\" name=\"") + name +
           "\" version=\"1.0\">" + inner + "</extension></extensions>";
  };
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<route xmlns=\"http://www.cirm.org/RTZ/1/2\" xmlns:oe=\"urn:example:other-ecdis\" version=\"1.2\">\n"
             "  <routeInfo routeName=\"Harbour run\">") +
         ext("info", "<oe:vessel draught=\"7.5\">Keep  two  spaces</oe:vessel>") +
         "</routeInfo>\n"
         "  <waypoints>\n"
         "    <defaultWaypoint radius=\"0.5\"><leg portsideXTD=\"0.1\" starboardXTD=\"0.1\">" +
         ext("defaultLeg", "<oe:ukc min=\"2.0\"/>") +
         "</leg></defaultWaypoint>\n"
         "    <waypoint id=\"1\" revision=\"1\" name=\"Pier\"><position lat=\"59.9\" lon=\"10.7\"/>" +
         ext("wp", "<oe:pilot board=\"true\"/>") +
         "</waypoint>\n"
         "    <waypoint id=\"2\" revision=\"1\"><position lat=\"59.8\" lon=\"10.6\"/>"
         "<leg speedMax=\"8.0\">" +
         ext("leg", "<oe:corridor left=\"0.2\" right=\"0.3\"/><oe:note>VTS channel 12</oe:note>") +
         "</leg></waypoint>\n"
         "    <waypoint id=\"3\" revision=\"2\"><position lat=\"59.7\" lon=\"10.5\"/>"
         "<leg geometryType=\"Orthodrome\">" +
         ext("leg", "<oe:corridor left=\"0.4\" right=\"0.4\"/>") +
         "</leg></waypoint>\n"
         "    <waypoint id=\"4\" revision=\"1\"><position lat=\"59.6\" lon=\"10.4\"/>"
         "<leg>" +
         ext("leg", "<oe:speedLimit kn=\"10\"/>") +
         "</leg></waypoint>\n"
         "  " +
         ext("waypoints", "<oe:source>planning station</oe:source>") +
         "\n  </waypoints>\n"
         "  <schedules><schedule id=\"1\"><manual>"
         "<scheduleElement waypointId=\"2\" speed=\"8.0\">" +
         ext("item", "<oe:eta window=\"PT5M\"/>") +
         "</scheduleElement></manual></schedule></schedules>\n"
         "</route>\n";
}

bool SchemaValid(const std::filesystem::path& schemas, const char* schema, const std::string& file) {
  const std::string cmd = "xmllint --noout --schema '" + (schemas / schema).string() + "' '" + file + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

// A 1.2 route read and saved again keeps every extension, those of its
// legs included, as the file held them (their text unchanged, byte for
// byte), and stays valid for its schema.
TEST_F(RoundTripTest, A12RouteKeepsItsLegExtensionsThroughLoadAndSave) {
  const std::string in = Path("harbour-run.rtz");
  rtztest::WriteAll(in, Route12WithExtensions());
  const std::filesystem::path schemas = SchemaFolder();
  const bool xmllint = !schemas.empty() && std::system("command -v xmllint >/dev/null") == 0;
  if (xmllint) ASSERT_TRUE(SchemaValid(schemas, "rtz-1.2.xsd", in)) << "the fixture itself";

  ASSERT_TRUE(m_.LoadRTZ(in)) << m_.ErrorText;
  std::vector<std::string> before;
  CollectExtensions(*m_.Route, before);
  ASSERT_EQ(before.size(), 8u);
  const std::string out = Path("saved-again.rtz");
  ASSERT_TRUE(m_.SaveRTZ(out)) << m_.ErrorText;
  const std::string bytes = rtztest::ReadAll(out);
  for (const char* kept : {"<oe:ukc min=\"2.0\"", "<oe:corridor left=\"0.2\" right=\"0.3\"", "VTS channel 12",
                           "<oe:corridor left=\"0.4\"", "<oe:speedLimit kn=\"10\"", "Keep  two  spaces"})
    EXPECT_NE(bytes.find(kept), std::string::npos) << kept << "\n" << bytes;

  RtzDocument back;
  ASSERT_TRUE(m_.LoadRTZ(out, &back)) << m_.ErrorText;
  std::vector<std::string> after;
  CollectExtensions(*back, after);
  EXPECT_EQ(after, before);
  ASSERT_TRUE(back->waypoints->GetWaypoint(2)->leg->extensions);
  if (!xmllint) GTEST_SKIP() << "no RTZ schemas or no xmllint: the saved file was not validated";
  EXPECT_TRUE(SchemaValid(schemas, "rtz-1.2.xsd", out)) << bytes;
}

// A package read and saved again as a package holds what it held: its
// route member under its own name with the route written again, and every
// other member (attachments, a second route file) byte for byte, in order.
TEST_F(RoundTripTest, APackageKeepsItsAttachmentsAndItsMemberName) {
  namespace zip = kovren::zip;
  const std::string routeFile = Path("Harbour run.rtz");
  rtztest::WriteAll(routeFile, Route12WithExtensions());
  std::string picture = "\x89PNG\r\n\x1a\n";
  for (int i = 0; i < 3000; ++i) picture.push_back(static_cast<char>(i * 7));
  rtztest::WriteAll(Path("chart.png"), picture);
  rtztest::WriteAll(Path("readme.txt"), "Passage plan notes\r\n");
  rtztest::WriteAll(Path("other.rtz"), "<not a route/>");
  const std::string package = Path("harbour.rtzp");
  ASSERT_TRUE(zip::ZipFiles(package, {{Path("readme.txt"), "notes/readme.txt"},
                                      {routeFile, "routes/Harbour run.rtz"},
                                      {Path("chart.png"), "chart.png"},
                                      {Path("other.rtz"), "zz/other.rtz"}})
                  .ok());

  ASSERT_TRUE(m_.LoadRTZ(package)) << m_.ErrorText;
  EXPECT_EQ(m_.GetRouteName(), "Harbour run");
  m_.Route->routeInfo->SetRouteAuthor(std::string("Bridge"));
  // Saved over the package it came from, and under another name.
  for (const std::string& target : {package, Path("copy.RTZP")}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(m_.SaveRTZ(target)) << m_.ErrorText;
    std::vector<zip::ZipMember> members;
    ASSERT_TRUE(zip::ListZip(target, members).ok());
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.name);
    EXPECT_EQ(names, (std::vector<std::string>{"notes/readme.txt", "routes/Harbour run.rtz", "chart.png",
                                               "zz/other.rtz"}));
    const std::string archive = rtztest::ReadAll(target);
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"chart.png", picture},
                                      {"readme.txt", "Passage plan notes\r\n"},
                                      {"other.rtz", "<not a route/>"}}) {
      std::string data;
      ASSERT_TRUE(zip::UnzipMemberFromMemory(archive, name, data).ok()) << name;
      EXPECT_EQ(data, bytes) << name;
    }
    RtzDocument back;
    ASSERT_TRUE(m_.LoadRTZ(target, &back)) << m_.ErrorText;
    EXPECT_EQ(*back->routeInfo->routeAuthor, "Bridge");
    std::vector<std::string> before, after;
    CollectExtensions(*m_.Route, before);
    CollectExtensions(*back, after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(std::filesystem::exists(RTZManager::ScratchFolder()));
  }
  // Saved as a plain file, it is the route alone; a route the program
  // makes goes into a package as "route.rtz" alone.
  ASSERT_TRUE(m_.SaveRTZ(Path("plain.rtz"))) << m_.ErrorText;
  EXPECT_EQ(rtztest::ReadAll(Path("plain.rtz")).rfind("<?xml", 0), 0u);
  R_typ r;
  ASSERT_TRUE(m_.RTZtoRTYP(&r)) << m_.ErrorText;
  ASSERT_TRUE(m_.RTYPtoRTZ(&r)) << m_.ErrorText;
  ASSERT_TRUE(m_.SaveRTZ(Path("made.rtzp"))) << m_.ErrorText;
  std::vector<zip::ZipMember> members;
  ASSERT_TRUE(zip::ListZip(Path("made.rtzp"), members).ok());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "route.rtz");
}
