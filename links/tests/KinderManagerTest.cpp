// The route planning link: finding RuvOvaruro and its library, the route
// files and their checks, stored routes to documents and back, the push
// and pull of the library against a real user database, and the messages.
#include "links/KinderManager.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/util/Event.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "platform/win/ShellFolders.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Degrees into the database through the chart kernel's resolution.
int32_t Quantised(double degrees) { return static_cast<int32_t>(std::trunc(nrm2deg(deg2nrm(degrees)) * kUnitsPerDegree)); }

Json::Value ParseJson(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(ParseBoundedJson(text, 1 << 20, v)) << text;
  return v;
}

// A program folder with Platform.ini naming the two shell folders below
// it, RuvOvaruro's program file and its library, and the user database.
class KinderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static testing::TempFolder bus("kovren-kinder-bus");
    ::setenv("XDG_RUNTIME_DIR", bus.str().c_str(), 1);
  }
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    WriteText(folder_.path() / "Platform.ini", "[Folders]\r\nProgramFiles=" + (folder_.path() / "pf").string() +
                                                  "\r\nCommonAppData=" + (folder_.path() / "cad").string() + "\r\n");
    Settings.wp_turn_std = 20;
    Settings.wp_index_std = 10;
    Settings.wp_spd_std = 120;
    Settings.safety = 10;
    Settings.ag_world = false;
  }
  void TearDown() override {
    if (dbOpen_) CloseUserDatabase();
    util::SetProgramFolder("");
  }
  void Install(bool program = true, bool library = true) {
    if (program) WriteText(exe(), "#!/bin/sh\n");
    if (library) fs::create_directories(library_());
  }
  void OpenDb() {
    ASSERT_TRUE(InitUserDatabase());
    dbOpen_ = true;
  }
  fs::path exe() const { return folder_.path() / "pf/NAVTOR/RUVOVARURO/bin/ruvovaruro.exe"; }
  fs::path library_() const { return folder_.path() / "cad/NAVTOR/RUVOVARURO/routes_database"; }

  // Stores a route of `n` waypoints through the link's own import.
  uint32_t StoreRoute(KinderManager& k, const std::string& name, int n, double lat0 = 60.0) {
    Json::Value doc = RouteDoc(name, n, lat0);
    const uint32_t id = AllocateUserObjectId(kObjRoute);
    GeoPoint a, b;
    EXPECT_TRUE(k.ImportRoute(doc, id, util::Now(), a, b)) << k.lastError();
    return id;
  }
  static Json::Value RouteDoc(const std::string& name, int n, double lat0 = 60.0) {
    Json::Value doc(Json::objectValue);
    doc["format_name"] = "Navtor Route Format";
    doc["format_version"] = 1;
    Json::Value route(Json::objectValue);
    route["route_name"] = name;
    for (int i = 0; i < n; ++i) {
      Json::Value wp(Json::objectValue);
      wp["latitude"] = lat0 + 0.1 * i;
      wp["longitude"] = 5.0 + 0.1 * i;
      wp["planned_speed"] = 12.0;
      wp["radius_of_turn"] = 0.2;
      wp["starboard_deviation"] = 0.1;
      wp["port_deviation"] = 0.1;
      route["waypoints"].append(wp);
    }
    route["std_speed"] = 12.0;
    route["std_radius_of_turn"] = 0.2;
    route["std_deviation"] = 0.1;
    doc["routes"].append(route);
    return doc;
  }

  testing::TempFolder folder_{"kovren-kinder"};
  bool dbOpen_ = false;
};

// --- the link ----------------------------------------------------------------

TEST_F(KinderTest, LocatesProgramAndLibrary) {
  struct Case {
    bool program, library;
    bool present;
    bool libraryFound;
  } cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const Case& c : cases) {
    fs::remove_all(folder_.path() / "pf");
    fs::remove_all(folder_.path() / "cad");
    Install(c.program, c.library);
    KinderManager k;
    EXPECT_EQ(k.present(), c.present) << c.program << c.library;
    EXPECT_EQ(!k.libraryFolder().empty(), c.libraryFound) << c.program << c.library;
  }
}

TEST_F(KinderTest, LastErrorIsKeptUntilTaken) {
  KinderManager k;  // nothing installed
  EXPECT_FALSE(k.OpenRuvOvaruro());
  EXPECT_FALSE(k.SyncRoutesToRuvOvaruro());
  EXPECT_EQ(k.TakeLastError(), "RuvOvaruro is not present on the system");
  EXPECT_EQ(k.TakeLastError(), "");
  Install(true, false);
  KinderManager k2;
  EXPECT_FALSE(k2.SyncRoutesToRuvOvaruro());
  EXPECT_FALSE(k2.ValidateRouteDocument(Json::Value(Json::objectValue)));
  EXPECT_EQ(k2.TakeLastError(), "Unknown or missing route format name") << "the second failure's text only";
}

TEST_F(KinderTest, StartWaitsForTheWindowThenSendsTheStateOnce) {
  Install();
  KinderManager k;
  std::vector<std::string> started;
  k.hooks.startProgram = [&](const std::string& p) {
    started.push_back(p);
    return true;
  };
  k.hooks.mainWindow = [] { return win::HWND{1}; };
  EXPECT_TRUE(k.OpenRuvOvaruro());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(k.stateCountdown(), 1);
  k.CountdownStep();
  EXPECT_EQ(k.stateCountdown(), 1) << "no window yet";
  std::vector<std::string> blocks;
  auto proc = [&](win::UINT msg, win::WPARAM, win::LPARAM l) {
    if (msg == win::WM_COPYDATA) {
      auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
      blocks.emplace_back(static_cast<const char*>(c->lpData), c->cbData);
    }
    return win::LRESULT{1};
  };
  const win::HWND wrong = win::CreateTopLevelWindow("TApplication", "RuvOvaruro", proc);
  k.CountdownStep();
  EXPECT_EQ(k.stateCountdown(), 1) << "a class without ruvovaruro.exe is not taken";
  const win::HWND first = win::CreateTopLevelWindow("Qt-ruvovaruro.exe-1", "RuvOvaruro - routes", proc);
  const win::HWND last = win::CreateTopLevelWindow("Qt-ruvovaruro.exe-2", "RuvOvaruro", proc);
  k.CountdownStep();
  EXPECT_EQ(k.stateCountdown(), 0);
  EXPECT_EQ(k.window(), last) << "the last window found wins";
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], R"({"format_name":"External app communication","format_version":1,"route_planning":{"active_routes":[]}})");
  k.CountdownStep();
  EXPECT_EQ(blocks.size(), 1u);
  // A failed start leaves the countdown as it was.
  k.hooks.startProgram = [](const std::string&) { return false; };
  for (win::HWND w : {wrong, first, last}) win::DestroyWindow(w);
  EXPECT_FALSE(k.OpenRuvOvaruro());
  EXPECT_EQ(k.TakeLastError(), "Failed to start RuvOvaruro");
  EXPECT_EQ(k.stateCountdown(), 0);
}

TEST_F(KinderTest, OpeningStartsTheProgramWhichGetsTheStateAtTheFirstTickThatFindsIt) {
  fs::create_directories(exe().parent_path());
  fs::create_symlink(std::string(KOVREN_BIN_DIR) + "/ruvovaruro", exe());
  fs::create_directories(library_());
  const std::string log = (folder_.path() / "peer.log").string();
  ::setenv("KOVREN_PEER_LOG", log.c_str(), 1);
  const win::HWND main =
      win::CreateTopLevelWindow("TForm1", "Chart program", [](win::UINT, win::WPARAM, win::LPARAM) { return 0; });
  KinderManager k;
  ASSERT_TRUE(k.present());
  k.hooks.mainWindow = [main] { return main; };
  ASSERT_TRUE(k.OpenRuvOvaruro()) << k.lastError();
  EXPECT_EQ(k.stateCountdown(), 1);
  std::string text;
  util::Event never(true, false);
  for (int i = 0; i < 200 && text.find("state ") == std::string::npos; ++i) {
    k.CountdownStep();
    util::MainThread::WaitServing(never, 100);
    util::ReadFileString(log, text);
  }
  ::unsetenv("KOVREN_PEER_LOG");
  EXPECT_NE(text.find("state {\"format_name\":\"External app communication\",\"format_version\":1,"
                      "\"route_planning\":{\"active_routes\":[]}}"),
            std::string::npos)
      << text;
  EXPECT_EQ(k.stateCountdown(), 0);
  ASSERT_NE(k.window(), 0u);
  win::PostMessage(k.window(), win::WM_CLOSE, 0, 0);
  for (int i = 0; i < 50 && text.find("bye") == std::string::npos; ++i) {
    util::MainThread::WaitServing(never, 100);
    util::ReadFileString(log, text);
  }
  EXPECT_NE(text.find("bye"), std::string::npos);
  win::DestroyWindow(main);
}

// --- route files -------------------------------------------------------------

TEST_F(KinderTest, DocumentChecks) {
  KinderManager k;
  const std::string wp = R"({"latitude":60,"longitude":5})";
  auto doc = [&](const std::string& waypoints, const std::string& extra = "") {
    return R"({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"A","waypoints":[)" +
           waypoints + "]" + extra + "}]}";
  };
  struct Case {
    std::string text;
    std::string error;  // empty: valid
  } cases[] = {
      {doc(wp), ""},
      {R"({"format_name":"Navtor Route Format","format_version":1.0,"routes":[{"route_name":"A","waypoints":[)" + wp + "]}]}", ""},
      {R"({"format_name":"Navtor Route Format","format_version":"1","routes":[]})", "Unknown or missing route format version"},
      {R"({"format_name":"Other","format_version":1})", "Unknown or missing route format name"},
      {R"({"format_name":"Navtor Route Format","format_version":1,"routes":[]})", "Empty or missing routes list"},
      {R"({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"","waypoints":[]}]})", "Empty or missing route name"},
      {R"({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"A","waypoints":[]}]})", "Empty or missing waypoints list"},
      {R"({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"A","waypoints":[)" + wp +
           R"(]},{"route_name":""}]})", ""},
      {doc(R"({"latitude":90,"longitude":-180},{"latitude":0,"longitude":120})"), ""},
      {doc(R"({"latitude":90.0001,"longitude":5})"), "Missing or illegal waypoint latitude value"},
      {doc(R"({"latitude":10,"longitude":180.5})"), "Missing or illegal waypoint longitude value"},
      {doc(R"({"latitude":10,"longitude":5,"name":5})"), "Illegal waypoint name value"},
      {doc(R"({"latitude":10,"longitude":5,"rhumbline":1})"), "Illegal waypoint rhumbline value"},
      {doc(R"({"latitude":10,"longitude":5,"planned_speed":"9"})"), "Illegal waypoint speed value"},
      {doc(R"({"latitude":10,"longitude":5,"radius_of_turn":true})"), "Illegal waypoint turn radius value"},
      {doc(R"({"latitude":10,"longitude":5,"starboard_deviation":[]})"), "Illegal waypoint starboard deviation value"},
      {doc(R"({"latitude":10,"longitude":5,"port_deviation":{}})"), "Illegal waypoint port deviation value"},
      {doc(wp, R"(,"event marks":[{"latitude":10,"longitude":5,"time":"x"}])"), "Illegal event mark time value"},
      {doc(R"({"latitude":100,"longitude":5})", R"(,"event marks":[{"latitude":10,"longitude":5,"time":"x"}])"),
       "Missing or illegal waypoint latitude value"},
      {doc(wp, R"(,"event marks":[{"latitude":10}])"), "Missing or illegal event mark longitude value"},
  };
  for (const Case& c : cases) {
    k.TakeLastError();
    EXPECT_EQ(k.ValidateRouteDocument(ParseJson(c.text)), c.error.empty()) << c.text;
    EXPECT_EQ(k.TakeLastError(), c.error) << c.text;
  }
  EXPECT_FALSE(k.ValidateRouteDocument(Json::Value(5))) << "a root that is no object";
}

// The numbers a stored route keeps in 16-bit fields: a number whose field
// would wrap is refused with the key, the number and its place named; the
// bounds themselves are taken (a speed of 6553.5 kn is field value 65535).
TEST_F(KinderTest, NumbersTheStoredFieldsCannotHoldAreRefused) {
  KinderManager k;
  auto doc = [](const std::string& second, const std::string& route = "") {
    return R"({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"A")" + route +
           R"(,"waypoints":[{"latitude":60,"longitude":5},{"latitude":61,"longitude":5)" + second + "}]}]}";
  };
  struct Case {
    std::string text;
    std::string error;  // empty: valid
  } cases[] = {
      {doc(R"(,"planned_speed":6553.5,"radius_of_turn":655.35,"starboard_deviation":0,"port_deviation":655.35)"), ""},
      {doc(R"(,"planned_speed":-0.04,"stop_duration":-32768,"safety_flags":65535,"wp_alarm_value":65535.9)"), ""},
      {doc(R"(,"planned_speed":1e10)"),
       R"(Illegal waypoint speed value: "planned_speed" 1e+10 of waypoint 2 is outside 0 to 6553.5)"},
      {doc(R"(,"planned_speed":3e8)"),
       R"(Illegal waypoint speed value: "planned_speed" 300000000 of waypoint 2 is outside 0 to 6553.5)"},
      {doc(R"(,"planned_speed":6553.55)"),
       R"(Illegal waypoint speed value: "planned_speed" 6553.55 of waypoint 2 is outside 0 to 6553.5)"},
      {doc(R"(,"planned_speed":-1)"),
       R"(Illegal waypoint speed value: "planned_speed" -1 of waypoint 2 is outside 0 to 6553.5)"},
      {doc(R"(,"radius_of_turn":1e300)"),
       R"(Illegal waypoint turn radius value: "radius_of_turn" 1e+300 of waypoint 2 is outside 0 to 655.35)"},
      {doc(R"(,"starboard_deviation":700)"),
       R"(Illegal waypoint starboard deviation value: "starboard_deviation" 700 of waypoint 2 is outside 0 to 655.35)"},
      {doc(R"(,"port_deviation":-3)"),
       R"(Illegal waypoint port deviation value: "port_deviation" -3 of waypoint 2 is outside 0 to 655.35)"},
      {doc(R"(,"stop_duration":40000)"),
       R"(Illegal waypoint stop duration value: "stop_duration" 40000 of waypoint 2 is outside -32768 to 32767)"},
      {doc(R"(,"wp_alarm_type":65536)"),
       R"(Illegal waypoint alarm type value: "wp_alarm_type" 65536 of waypoint 2 is outside 0 to 65535)"},
      {doc("", R"(,"safety_depth":-40000)"),
       R"(Illegal route safety depth value: "safety_depth" -40000 of the route is outside -32768 to 32767)"},
      {doc("", R"(,"std_speed":7000)"),
       R"(Illegal route standard speed value: "std_speed" 7000 of the route is outside 0 to 6553.5)"},
      {doc(R"(,"index_lines":[{"start_latitude":60,"start_longitude":5,"stop_latitude":60,"stop_longitude":5,"bearing":10,"distance":0.2},)"
           R"({"start_latitude":1e10,"distance":0.2}])"),
       R"(Illegal index line start latitude value: "start_latitude" 1e+10 of index line 2 of waypoint 2 is outside -90 to 90)"},
      {doc(R"(,"index_lines":[{"stop_longitude":180.5}])"),
       R"(Illegal index line stop longitude value: "stop_longitude" 180.5 of index line 1 of waypoint 2 is outside -180 to 180)"},
      {doc(R"(,"index_lines":[{"distance":1000}])"),
       R"(Illegal index line distance value: "distance" 1000 of index line 1 of waypoint 2 is outside 0 to 655.35)"},
      // A key of the wrong kind keeps its own text.
      {doc(R"(,"planned_speed":"1e10")"), "Illegal waypoint speed value"},
  };
  for (const Case& c : cases) {
    k.TakeLastError();
    EXPECT_EQ(k.ValidateRouteDocument(ParseJson(c.text)), c.error.empty()) << c.text;
    EXPECT_EQ(k.TakeLastError(), c.error) << c.text;
  }
}

// A file of the library whose speed its field cannot hold is refused on the
// pull with its name and the key in the reason, and nothing of it is stored.
TEST_F(KinderTest, APulledFileWithASpeedBeyondItsFieldIsRefusedByName) {
  Install();
  OpenDb();
  KinderManager k;
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro());
  WriteText(library_() / "Speedy.route",
            R"json({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"North - South (12)",)json"
            R"json("waypoints":[{"latitude":60,"longitude":5,"planned_speed":1e10,"name":"A"},)json"
            R"json({"latitude":61,"longitude":5.5,"rhumbline":false}],)json"
            R"json("event marks":[{"latitude":60.5,"longitude":5.2,"time":3}]}]})json");
  std::string n1, n2;
  EXPECT_FALSE(k.UpdateRoutesFromRuvOvaruro(n1, n2));
  EXPECT_EQ(k.TakeLastError(),
            "Failed to save one or more routes from RuvOvaruro.\nReason: Speedy.route: Illegal waypoint speed value: "
            "\"planned_speed\" 1e+10 of waypoint 1 is outside 0 to 6553.5");
  std::array<uint8_t, kPointRecordSize> point{};
  EXPECT_NE(UserDb.point.FirstRecord(kPointKey, point), isam::NoError) << "nothing stored";
  EXPECT_TRUE(fs::exists(library_() / "Speedy.route")) << "the file stays as it is";
}

TEST_F(KinderTest, DisplayAndFileNames) {
  EXPECT_EQ(KinderManager::FormatRouteDisplayName("North - South", 12), "North - South (12)");
  EXPECT_EQ(KinderManager::FormatRouteDisplayName("", 7), "(7)");
  EXPECT_EQ(KinderManager::MakeRouteFileName("North - South (12)"), "North_-_South__12_.route");
  EXPECT_EQ(KinderManager::MakeRouteFileName("(7)"), "_7_.route");
  EXPECT_EQ(KinderManager::MakeRouteFileName("a\\b:c"), "a_b_c.route");
  EXPECT_EQ(KinderManager::StripRouteId("North - South (12)"), "North - South");
  EXPECT_EQ(KinderManager::StripRouteId("Trial (A)"), "Trial (A)");
  EXPECT_EQ(KinderManager::StripRouteId("Odd (-1)"), "Odd (-1)");
  EXPECT_EQ(KinderManager::StripRouteId("Plain"), "Plain");
}

TEST_F(KinderTest, WrittenFilesReadBackAndCarryTheirDate) {
  Install();
  KinderManager k;
  const Json::Value doc = RouteDoc("Written (3)", 3);
  std::string path;
  ASSERT_TRUE(k.GetDocumentFilePath(doc, path, true));
  EXPECT_EQ(fs::path(path).filename(), "Written__3_.route");
  const util::TDateTime when = util::EncodeDate(2026, 6, 1) + util::EncodeTime(10, 20, 31, 0);
  ASSERT_TRUE(k.WriteRouteDocument(doc, path, when)) << k.lastError();
  Json::Value back;
  ASSERT_TRUE(k.ReadRouteFile(path, back));
  EXPECT_EQ(back, doc);
  util::TDateTime date = 0;
  ASSERT_TRUE(win::FileDateLocal(path, date));
  EXPECT_NEAR((date - (when - 1.0 / 86400)) * 86400, 0, 0.01) << "two-second grain";
  // A library file that cannot be written is a failure with a text.
  fs::create_directories(library_() / "Blocked__4_.route");
  EXPECT_FALSE(k.WriteRouteDocument(doc, (library_() / "Blocked__4_.route").string(), when));
  EXPECT_NE(k.TakeLastError(), "");
  WriteText(library_() / "bad.route", "{\"a\": [[[[");
  EXPECT_FALSE(k.ReadRouteFile((library_() / "bad.route").string(), back));
  EXPECT_EQ(k.TakeLastError(), "Ruvovaruro route file invalid format");
  EXPECT_FALSE(k.ReadRouteFile((library_() / "none.route").string(), back));
  EXPECT_EQ(k.TakeLastError(), "Ruvovaruro route file not found");
  std::string deep(200, '[');
  Json::Value v;
  EXPECT_FALSE(ParseBoundedJson(deep + std::string(200, ']'), 1 << 20, v)) << "nesting limit";
  EXPECT_FALSE(ParseBoundedJson("[1]", 2, v)) << "size cap";
}

// --- stored routes and documents ------------------------------------------------

TEST_F(KinderTest, FullFormRoundTripKeepsTextsImagesScalesStopsAndIndexLines) {
  Install();
  OpenDb();
  KinderManager k;
  Json::Value doc = ParseJson(R"J({"format_name":"Navtor Route Format","format_version":1,"routes":[{
    "route_name":"Fjord (99)","text_from":"Bergen","text_to":"Oslo","text_owner":"Mate","text_tags":"t1",
    "seaware_id":"SW7","std_speed":12,"std_radius_of_turn":0.2,"std_deviation":0.1,"safety_depth":15,
    "waypoints":[
      {"latitude":60.1,"longitude":5.1,"name":"Start;Pilot","planned_speed":12,"radius_of_turn":0.5,
       "starboard_deviation":0.3,"port_deviation":0.2,"image":"pic.png","scale_change":25000,"stop_duration":30,
       "safety_flags":3,"rhumbline":false,
       "index_lines":[{"start_latitude":60.11,"start_longitude":5.11,"stop_latitude":60.12,"stop_longitude":5.12,
                       "bearing":45,"distance":0.5}]},
      {"latitude":60.2,"longitude":5.2,"name":"","planned_speed":8,"radius_of_turn":0.2,
       "starboard_deviation":0.1,"port_deviation":0.1,"wp_alarm_type":1,"wp_alarm_value":10,"rhumbline":false},
      {"latitude":66.0,"longitude":5.2,"rhumbline":false}]}]})J");
  const uint32_t id = AllocateUserObjectId(kObjRoute);
  GeoPoint a, b;
  ASSERT_TRUE(k.ImportRoute(doc, id, util::Now(), a, b)) << k.lastError();
  EXPECT_EQ(a.y, deg2nrm(Quantised(60.1) / kUnitsPerDegree));
  EXPECT_EQ(b.y, deg2nrm(Quantised(66.0) / kUnitsPerDegree));
  Json::Value out;
  ASSERT_TRUE(k.ExportRoute(id, out, true)) << k.lastError();
  const Json::Value& r = out["routes"][0];
  EXPECT_EQ(r["route_name"].asString(), "Fjord (" + std::to_string(id) + ")");
  EXPECT_EQ(r["route_id"].asUInt(), id);
  for (const char* key : {"text_from", "text_to", "text_owner", "text_tags", "seaware_id"})
    EXPECT_EQ(r[key], doc["routes"][0][key]) << key;
  EXPECT_DOUBLE_EQ(r["std_speed"].asDouble(), 12);
  EXPECT_EQ(r["safety_depth"].asInt(), 15);
  const Json::Value& w0 = r["waypoints"][0];
  EXPECT_EQ(w0["name"].asString(), "Start;Pilot");
  EXPECT_EQ(w0["image"].asString(), "pic.png");
  EXPECT_EQ(w0["scale_change"].asInt(), 25000);
  EXPECT_EQ(w0["stop_duration"].asInt(), 30);
  EXPECT_EQ(w0["safety_flags"].asInt(), 3);
  EXPECT_DOUBLE_EQ(w0["port_deviation"].asDouble(), 0.2) << "the smaller side";
  EXPECT_DOUBLE_EQ(w0["starboard_deviation"].asDouble(), 0.2);
  EXPECT_DOUBLE_EQ(w0["radius_of_turn"].asDouble(), 0.2) << "waypoint 0 carries the standard";
  EXPECT_FALSE(w0.isMember("wp_alarm_type"));
  EXPECT_TRUE(w0["rhumbline"].asBool()) << "a short leg stays a rhumb line";
  EXPECT_DOUBLE_EQ(w0["latitude"].asDouble(), nrm2deg(deg2nrm(Quantised(60.1) / kUnitsPerDegree))) << "quantised";
  ASSERT_EQ(w0["index_lines"].size(), 1u);
  EXPECT_EQ(w0["index_lines"][0]["bearing"].asInt(), 45);
  EXPECT_DOUBLE_EQ(w0["index_lines"][0]["distance"].asDouble(), 0.5);
  const Json::Value& w1 = r["waypoints"][1];
  EXPECT_DOUBLE_EQ(w1["planned_speed"].asDouble(), 8);
  EXPECT_EQ(w1["wp_alarm_type"].asInt(), 1);
  EXPECT_FALSE(w1["rhumbline"].asBool()) << "a 348 NM leg is a great circle";
  EXPECT_TRUE(r["waypoints"][2]["rhumbline"].asBool()) << "the last waypoint";
  // The library form leaves the program's own values out.
  Json::Value lib;
  ASSERT_TRUE(k.ExportRoute(id, lib, false));
  EXPECT_FALSE(lib["routes"][0].isMember("route_id"));
  EXPECT_FALSE(lib["routes"][0]["waypoints"][0].isMember("image"));
  EXPECT_EQ(lib["routes"][0]["waypoints"][0]["name"].asString(), "Start;Pilot");
}

TEST_F(KinderTest, ImportRefusalsAndScaleTexts) {
  Install();
  OpenDb();
  KinderManager k;
  GeoPoint a, b;
  EXPECT_FALSE(k.ImportRoute(RouteDoc("A", 3), 0, util::Now(), a, b));
  EXPECT_EQ(k.TakeLastError(), "Cannot save to route id 0.");
  EXPECT_FALSE(k.ImportRoute(RouteDoc("A", 1), 5, util::Now(), a, b));
  EXPECT_EQ(k.TakeLastError(), "Cannot save a route with less than 2 waypoints.");
  EXPECT_FALSE(k.ImportRoute(Json::Value(Json::objectValue), 5, util::Now(), a, b));
  EXPECT_EQ(k.TakeLastError(), "Error in route to save: Unknown or missing route format name");
  Json::Value big = RouteDoc("Big", 600);
  for (Json::Value& wp : big["routes"][0]["waypoints"]) wp["latitude"] = 10.0, wp["longitude"] = 10.0;
  const uint32_t id = AllocateUserObjectId(kObjRoute);
  ASSERT_TRUE(k.ImportRoute(big, id, util::Now(), a, b));
  Json::Value out;
  ASSERT_TRUE(k.ExportRoute(id, out, false));
  EXPECT_EQ(out["routes"][0]["waypoints"].size(), 500u);
  // Two routes starting at one place are both stored.
  const uint32_t id2 = AllocateUserObjectId(kObjRoute);
  ASSERT_TRUE(k.ImportRoute(big, id2, util::Now(), a, b));
  IdRecord r1, r2;
  ASSERT_EQ(ReadIdRecord(kObjRoute, id, r1), isam::NoError);
  ASSERT_EQ(ReadIdRecord(kObjRoute, id2, r2), isam::NoError);
  EXPECT_EQ(r2.lon1, r1.lon1 + 1);
}

TEST_F(KinderTest, StandardValues) {
  KinderManager k;
  struct Case {
    std::vector<double> speeds;
    double expected;
  } cases[] = {{{10, 10, 12, 12}, 10}, {{60, 60}, 50}, {{8, 9, 9}, 9}};
  for (const Case& c : cases) {
    Json::Value doc = RouteDoc("S", static_cast<int>(c.speeds.size()));
    for (size_t i = 0; i < c.speeds.size(); ++i) doc["routes"][0]["waypoints"][static_cast<int>(i)]["planned_speed"] = c.speeds[i];
    ASSERT_TRUE(k.ComputeStandardValues(doc));
    EXPECT_NEAR(doc["routes"][0]["std_speed"].asDouble(), c.expected, 1e-9);
  }
}

// --- synchronisation -----------------------------------------------------------

TEST_F(KinderTest, PushWritesRewritesKeepsAndDeletesOrphans) {
  Install();
  OpenDb();
  KinderManager k;
  const uint32_t a = StoreRoute(k, "Alpha", 3);
  const uint32_t b = StoreRoute(k, "Beta", 3, 61);
  const uint32_t c = StoreRoute(k, "Gamma", 3, 62);
  WriteText(library_() / "Orphan__77_.route", "{}");
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro()) << k.lastError();
  const fs::path fa = library_() / ("Alpha__" + std::to_string(a) + "_.route");
  const fs::path fb = library_() / ("Beta__" + std::to_string(b) + "_.route");
  const fs::path fc = library_() / ("Gamma__" + std::to_string(c) + "_.route");
  for (const fs::path& p : {fa, fb, fc}) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_FALSE(fs::exists(library_() / "Orphan__77_.route"));
  // Route b was saved 6 s after its file was written, route c 3 s after.
  for (const fs::path& p : {fb, fc}) WriteText(p, "marker");
  for (auto [p, id] : {std::pair{fb, b}, std::pair{fc, c}}) {
    IdRecord r;
    ReadIdRecord(kObjRoute, id, r);
    const time_t t = r.time - (id == b ? 6 : 3);
    std::tm tm{};
    localtime_r(&t, &tm);
    win::SetFileDateLocal(p.string(), util::EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
                                          util::EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0));
  }
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro()) << k.lastError();
  std::string text;
  util::ReadFileString(fb.string(), text);
  EXPECT_NE(text, "marker") << "6 s newer: written again";
  util::ReadFileString(fc.string(), text);
  EXPECT_EQ(text, "marker") << "3 s newer: kept";
}

TEST_F(KinderTest, PullImportsRenamesMergesDeletesAndActivates) {
  Install();
  OpenDb();
  KinderManager k;
  std::string active1, active2;
  GeoPoint cornerA{1, 1};
  k.hooks.activateRoutesByName = [&](const std::string& n1, const std::string& n2, GeoPoint a, GeoPoint) {
    active1 = n1;
    active2 = n2;
    cornerA = a;
  };
  // Stored route with program-only values, pushed into the library.
  Json::Value full = RouteDoc("Coast", 3);
  Json::Value& w = full["routes"][0]["waypoints"];
  w[0]["image"] = "a.png";
  w[1]["image"] = "b.png";
  w[1]["stop_duration"] = 5;
  w[0]["index_lines"][0] = ParseJson(R"({"start_latitude":60,"start_longitude":5,"stop_latitude":60.01,
                                         "stop_longitude":5.01,"bearing":10,"distance":0.2})");
  const uint32_t coast = AllocateUserObjectId(kObjRoute);
  GeoPoint a, b;
  ASSERT_TRUE(k.ImportRoute(full, coast, util::Now() - 60.0 / 86400, a, b));
  const uint32_t gone = StoreRoute(k, "Gone", 2, 62);
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro()) << k.lastError();
  const uint32_t madeHere = StoreRoute(k, "Made here", 2, 63);

  // RuvOvaruro: moves Coast's waypoint 1 by 2 m (drops its values) and
  // waypoint 0 by less than 1 m (keeps them), deletes Gone, adds Fjord.
  const fs::path coastFile = library_() / ("Coast__" + std::to_string(coast) + "_.route");
  Json::Value changed;
  ASSERT_TRUE(k.ReadRouteFile(coastFile.string(), changed));
  Json::Value& cw = changed["routes"][0]["waypoints"];
  cw[0]["latitude"] = cw[0]["latitude"].asDouble() + 0.3 / 1852 / 60;
  cw[1]["latitude"] = cw[1]["latitude"].asDouble() + 2.0 / 1852 / 60;
  ASSERT_TRUE(k.WriteRouteDocument(changed, coastFile.string(), util::Now() + 30.0 / 86400));
  fs::remove(library_() / ("Gone__" + std::to_string(gone) + "_.route"));
  ASSERT_TRUE(k.WriteRouteDocument(RouteDoc("Fjord", 3, 64), (library_() / "Fjord.route").string(), util::Now()));

  std::string name1 = "Fjord", name2 = "Coast (" + std::to_string(coast) + ")";
  ASSERT_TRUE(k.UpdateRoutesFromRuvOvaruro(name1, name2)) << k.lastError();

  IdRecord r;
  // Ids freed in the pull are given out again to the imported routes.
  EXPECT_TRUE(ReadIdRecord(kObjRoute, gone, r) != isam::NoError || r.Name() != "Gone")
      << "deleted in RuvOvaruro: deleted here";
  EXPECT_EQ(ReadIdRecord(kObjRoute, madeHere, r), isam::NoError) << "made here since the push: kept";
  EXPECT_TRUE(ReadIdRecord(kObjRoute, coast, r) != isam::NoError || r.Name() != "Coast")
      << "the changed route has a new id";
  // Fjord got an id and its file that id.
  ASSERT_EQ(active1.rfind("Fjord (", 0), 0u) << active1;
  const uint32_t fjord = std::stoul(active1.substr(7));
  EXPECT_TRUE(fs::exists(library_() / ("Fjord__" + std::to_string(fjord) + "_.route")));
  EXPECT_FALSE(fs::exists(library_() / "Fjord.route"));
  EXPECT_EQ(cornerA.y, deg2nrm(Quantised(64.0) / kUnitsPerDegree));
  ASSERT_EQ(active2.rfind("Coast (", 0), 0u) << active2;
  const uint32_t coast2 = std::stoul(active2.substr(7));
  EXPECT_NE(coast2, coast);
  Json::Value merged;
  ASSERT_TRUE(k.ExportRoute(coast2, merged, true));
  const Json::Value& mw = merged["routes"][0]["waypoints"];
  EXPECT_EQ(mw[0]["image"].asString(), "a.png") << "within 1 m: kept";
  EXPECT_FALSE(mw[1].isMember("image")) << "2 m: dropped";
  EXPECT_EQ(mw[1]["stop_duration"].asInt(), 0);
  EXPECT_FALSE(mw[0].isMember("index_lines")) << "the leg's far end moved";
  EXPECT_TRUE(fs::exists(library_() / ("Coast__" + std::to_string(coast2) + "_.route")));
  EXPECT_FALSE(fs::exists(coastFile));
  // A second pull changes nothing.
  std::string again1, again2;
  ASSERT_TRUE(k.UpdateRoutesFromRuvOvaruro(again1, again2)) << k.lastError();
  EXPECT_EQ(ReadIdRecord(kObjRoute, coast2, r), isam::NoError);
  EXPECT_EQ(ReadIdRecord(kObjRoute, fjord, r), isam::NoError);
  EXPECT_EQ(ReadIdRecord(kObjRoute, madeHere, r), isam::NoError);
}

// The pull's corners: the rectangle of the stored route that route 1
// names; with no route 1 name they stay (0, 0), also when a changed file
// is taken, so the chart stays where it is.
TEST_F(KinderTest, PullCornersAreRoute1sRectangleAndStayZeroWithoutRoute1) {
  Install();
  OpenDb();
  KinderManager k;
  GeoPoint gotA{1, 1}, gotB{1, 1};
  int activations = 0;
  k.hooks.activateRoutesByName = [&](const std::string&, const std::string&, GeoPoint a, GeoPoint b) {
    gotA = a;
    gotB = b;
    ++activations;
  };
  const uint32_t id = StoreRoute(k, "North", 3, 61.0);
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro()) << k.lastError();
  GeoPoint wantA, wantB;
  k.GetRouteBounds(id, wantA, wantB);
  ASSERT_FALSE(wantA == GeoPoint{}) << "a rectangle away from (0, 0)";
  std::string name1 = "North (" + std::to_string(id) + ")", name2;
  ASSERT_TRUE(k.UpdateRoutesFromRuvOvaruro(name1, name2)) << k.lastError();
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(gotA == wantA && gotB == wantB) << "route 1's rectangle";
  // RuvOvaruro changed the route's file and names no route 1.
  const fs::path file = library_() / ("North__" + std::to_string(id) + "_.route");
  Json::Value changed;
  ASSERT_TRUE(k.ReadRouteFile(file.string(), changed));
  changed["routes"][0]["waypoints"][1]["latitude"] = 61.25;
  ASSERT_TRUE(k.WriteRouteDocument(changed, file.string(), util::Now() + 30.0 / 86400));
  std::string empty1, empty2;
  ASSERT_TRUE(k.UpdateRoutesFromRuvOvaruro(empty1, empty2)) << k.lastError();
  EXPECT_EQ(activations, 2);
  EXPECT_TRUE(gotA == GeoPoint{} && gotB == GeoPoint{}) << "no route 1: the chart is not moved";
  EXPECT_TRUE(empty1.empty());
  // The changed route was taken all the same: its file names its new id.
  uint32_t again = 0;
  for (const auto& e : fs::directory_iterator(library_()))
    if (const std::string n = e.path().filename().string(); n.rfind("North__", 0) == 0) again = std::stoul(n.substr(7));
  ASSERT_NE(again, 0u);
  Json::Value stored;
  ASSERT_TRUE(k.ExportRoute(again, stored, true)) << k.lastError();
  EXPECT_NEAR(stored["routes"][0]["waypoints"][1]["latitude"].asDouble(), 61.25, 1e-4);
}

TEST_F(KinderTest, FailedImportLeavesNoRecords) {
  Install();
  OpenDb();
  KinderManager k;
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro());
  WriteText(library_() / "One.route", R"({"format_name":"Navtor Route Format","format_version":1,
      "routes":[{"route_name":"One","waypoints":[{"latitude":1,"longitude":1}]}]})");
  std::string n1, n2;
  EXPECT_FALSE(k.UpdateRoutesFromRuvOvaruro(n1, n2));
  EXPECT_EQ(k.TakeLastError(),
            "Failed to save one or more routes from RuvOvaruro.\nReason: Cannot save a route with less than 2 waypoints.");
  std::array<uint8_t, 6> key{};
  util::PutU16le(&key[0], kObjRoute);
  std::array<uint8_t, kIdRecordSize> buffer{};
  const int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
  EXPECT_TRUE(rc != isam::NoError || IdRecord::Decode(buffer).type != kObjRoute) << "no partial route";
  std::array<uint8_t, kPointRecordSize> point{};
  EXPECT_NE(UserDb.point.FirstRecord(kPointKey, point), isam::NoError) << "no partial points";
}

// --- messages ------------------------------------------------------------------

TEST_F(KinderTest, ReceivedMessages) {
  Install();
  OpenDb();
  KinderManager k;
  std::vector<std::string> boxes;
  std::vector<std::pair<std::string, std::string>> activated;
  k.hooks.showDataError = [&](const std::string& t) { boxes.push_back(t); };
  k.hooks.activateRoutesByName = [&](const std::string& a, const std::string& b, GeoPoint, GeoPoint) {
    activated.emplace_back(a, b);
  };
  const uint32_t id = StoreRoute(k, "North", 2);
  ASSERT_TRUE(k.SyncRoutesToRuvOvaruro());
  const win::HWND peer =
      win::CreateTopLevelWindow("ruvovaruro.exe", "RuvOvaruro", [](win::UINT, win::WPARAM, win::LPARAM) { return 1; });
  const std::string north = "North (" + std::to_string(id) + ")";
  const std::string head = R"({"format_name":"External app communication","format_version":1)";
  struct Case {
    std::string text;
    int pulls;
    std::string route1, route2, box;
  } cases[] = {
      {head + R"(,"route_planning":{"active_routes":[]}})", 1, "", "", ""},
      {head + R"(,"route_planning":{"active_routes":[")" + north + R"(",5]}})", 1, north, "", "Illegal active routes 2 value"},
      {head + "}", 1, "", "", "Illegal or missing active routes section"},
      {head + R"(,"route_planning":{"active_routes":7}})", 1, "", "", "Illegal or missing active routes section"},
      {head + R"(,"route_planning":5})", 0, "", "", ""},
      {R"({"format_name":"External app communication","format_version":2})", 0, "", "", "Unknown or missing com format version"},
      {R"({"format_name":"Other","format_version":1})", 0, "", "", "Unknown or missing com format name"},
      {"{nonsense", 0, "", "", "Ruvovaruro copydata invalid format"},
      {"[1,2]", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    boxes.clear();
    activated.clear();
    k.HandleMessage(peer, kRoutePlanningBlockKind, c.text);
    ASSERT_EQ(static_cast<int>(activated.size()), c.pulls) << c.text;
    if (c.pulls) {
      EXPECT_EQ(activated[0].first, c.route1) << c.text;
      EXPECT_EQ(activated[0].second, c.route2) << c.text;
    }
    EXPECT_EQ(boxes.empty() ? "" : boxes.back(), c.box) << c.text;
  }
  // Other kinds, empty blocks and other senders are ignored.
  activated.clear();
  const std::string good = head + R"(,"route_planning":{"active_routes":[]}})";
  k.HandleMessage(peer, 277, good);
  k.HandleMessage(peer, kRoutePlanningBlockKind, "");
  const win::HWND forger = win::CreateTopLevelWindow("Other", "Forger", [](win::UINT, win::WPARAM, win::LPARAM) { return 1; });
  k.HandleMessage(forger, kRoutePlanningBlockKind, good);
  EXPECT_TRUE(activated.empty());
  // The state names route 1 and route 2 by display name.
  k.hooks.mainWindow = [] { return win::HWND{1}; };
  k.hooks.route1Number = [] { return 0; };
  k.hooks.route2Number = [id] { return static_cast<int32_t>(id); };
  EXPECT_EQ(k.BuildStateText(), R"({"format_name":"External app communication","format_version":1,"route_planning":{"active_routes":[")" + north + R"("]}})");
  win::DestroyWindow(peer);
  win::DestroyWindow(forger);
}

}  // namespace
}  // namespace kovren
