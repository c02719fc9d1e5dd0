// The weather routing client's core: the settings file, the request
// builder, the route file of a result and the exchange folder poll against
// the project's optimizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "weather/SWRoutingPoll.h"
#include "weather/SWRoutingRequest.h"
#include "weather/SWRoutingSettings.h"
#include "weather/tools/optimizer/Optimizer.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace SWRouting;

std::string ReadAll(const std::string& path) {
  std::string text;
  util::ReadFileString(path, text);
  return text;
}

class SWRoutingClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
  }
  void TearDown() override {
    util::SetProgramFolder("");
    util::TFormatSettings fs = *util::GetFormatSettings();
    fs.DecimalSeparator = '.';
    util::SetFormatSettings(fs);
  }
  std::string Ini() const { return folder_.str() + "/SWRouting.ini"; }
  void CommaSeparator() {
    util::TFormatSettings fs = *util::GetFormatSettings();
    fs.DecimalSeparator = ',';
    util::SetFormatSettings(fs);
  }
  testing::TempFolder folder_;
};

// --- Settings -------------------------------------------------------------

TEST_F(SWRoutingClientTest, MissingFileGivesDefaultsAndIsNeverCreated) {
  SWRoutingSettings s;
  s.enabled = true;
  EXPECT_FALSE(LoadSWRoutingSettings(Ini(), s));
  EXPECT_FALSE(s.enabled);
  EXPECT_DOUBLE_EQ(s.meanDraught, 9.29);
  EXPECT_EQ(s.speedMin, 160);
  EXPECT_EQ(s.speedMax, 190);
  EXPECT_EQ(s.accuracy, 2);
  EXPECT_EQ(s.geoSpread, 1);
  EXPECT_DOUBLE_EQ(s.windLimitKn, 40);
  EXPECT_DOUBLE_EQ(s.waveLimitM, 8);
  CommaSeparator();
  EXPECT_EQ(FormatRoutingReal(s.meanDraught), "9,29");
  EXPECT_FALSE(SaveSWRoutingSettings(Ini(), s));
  EXPECT_FALSE(fs::exists(Ini()));
}

TEST_F(SWRoutingClientTest, ValuesReadWithEitherSeparatorAndWrittenWithAPoint) {
  ASSERT_TRUE(util::WriteFileAtomic(Ini(),
                                    "[Settings]\r\nEnabled=1\r\nVorodoDir=/x\r\nRelativeDirectionMode=7\r\n"
                                    "[LoadingConditions]\r\nMeanDraught=10,5\r\nTrim=0.25\r\nTPI=abc\r\n"
                                    "UseContainers=1\r\nNumContainers=12,7\r\n"
                                    "[Limits]\r\nWindLimitKn=0\r\nWaveLimitM=5.5\r\n")
                  .ok());
  SWRoutingSettings s;
  ASSERT_TRUE(LoadSWRoutingSettings(Ini(), s));
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.vorodoDir, "/x");
  EXPECT_DOUBLE_EQ(s.meanDraught, 10.5);
  EXPECT_DOUBLE_EQ(s.trim, 0.25);
  EXPECT_DOUBLE_EQ(s.tpi, 58.4) << "unreadable: the default";
  EXPECT_TRUE(s.useContainers);

  SWRoutingManager m;
  m.SetRelativeDirectionMode(s.relativeDirectionMode);
  m.SetWindLimit(s.windLimitKn);
  m.SetWaveLimit(s.waveLimitM);
  EXPECT_EQ(m.RelativeDirectionMode(), 2);
  EXPECT_DOUBLE_EQ(m.WindLimitStored(), 0) << "no offset at 0";
  EXPECT_DOUBLE_EQ(m.WaveLimitStored(), 5.49);
  EXPECT_DOUBLE_EQ(m.WaveLimit(), 5.5);
  m.SetWindLimit(40);
  EXPECT_DOUBLE_EQ(m.WindLimitStored(), 39.99);

  CommaSeparator();
  double typed = 0;
  ASSERT_TRUE(ParseRoutingReal("9.5", typed));
  s.meanDraught = typed;
  s.relativeDirectionMode = m.RelativeDirectionMode();
  s.windLimitKn = 0;
  ASSERT_TRUE(SaveSWRoutingSettings(Ini(), s));
  const std::string text = ReadAll(Ini());
  EXPECT_NE(text.find("MeanDraught=9.5\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("NumContainers=12\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("RelativeDirectionMode=2"), std::string::npos) << text;
  EXPECT_NE(text.find("WindLimitKn=0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("VorodoDir=/x"), std::string::npos) << "kept as it was";
  SWRoutingSettings back;
  ASSERT_TRUE(LoadSWRoutingSettings(Ini(), back));
  EXPECT_DOUBLE_EQ(back.meanDraught, 9.5);
  EXPECT_FALSE(ParseRoutingReal("abc", typed));
  EXPECT_EQ(typed, 0);
}

TEST_F(SWRoutingClientTest, ExchangeFolderChoice) {
  const std::string installed = folder_.str() + "/Vorodo/Routing";
  struct Case {
    const char* vorodoDir;
    bool installedExists;
    std::string folder;
    bool local;
  } cases[] = {
      {"", false, folder_.str() + "/Routing Vorodo Directory/", true},
      {"", true, installed + "/", false},
      {"/tmp/kovren-none/Exchange", false, "/tmp/kovren-none/Exchange/", false},
      {"/tmp/kovren-none/SeaWare/routing vorodo directory/", false,
       "/tmp/kovren-none/SeaWare/routing vorodo directory/", true},
  };
  for (const Case& c : cases) {
    if (c.installedExists) fs::create_directories(installed);
    const ExchangeFolderChoice got = ChooseExchangeFolder(c.vorodoDir, installed);
    EXPECT_EQ(got.folder, c.folder) << c.vorodoDir;
    EXPECT_EQ(got.local, c.local) << c.vorodoDir;
    EXPECT_TRUE(fs::is_directory(folder_.str() + "/Routing"));
    EXPECT_FALSE(fs::exists("/tmp/kovren-none")) << "a configured folder is never created";
  }
  EXPECT_TRUE(fs::is_directory(folder_.str() + "/Routing Vorodo Directory"));
}

// --- Requests -------------------------------------------------------------

RoutingRequestForm DefaultForm(int priority) {
  RoutingRequestForm f;
  f.routeName = "Skagerrak";
  f.priority = priority;
  f.departure = util::EncodeDate(2026, 3, 5) + util::EncodeTime(9, 30, 0, 0);
  f.arrival = util::EncodeDate(2026, 3, 12) + util::EncodeTime(9, 30, 0, 0);
  f.draught = "9,29";
  f.trim = "0";
  f.displacement = "40594";
  f.lcg = "-5.91";
  f.tpi = "58,4";
  f.fuelCosts = f.dayCosts = f.earlyCosts = f.lateCosts = "0";
  return f;
}

RoutingRequestRoute ThreeWaypoints() {
  RoutingRequestRoute r;
  r.number = 7;
  r.name = "Skagerrak";
  r.stdSpeed10 = 125;
  r.waypoints = {{0, 10, 90, 60, 0, 0, 0, 0}, {0.5, 11, 80, 61, 140, 0, 30, 1}, {1, 12, 0, 0, 0, 0, 0, 0}};
  return r;
}

std::string Printed(const Request& r) {
  xmlBStringBuffer b;
  r.Print(b, nullptr, nullptr, 0);
  return b.Text();
}

TEST_F(SWRoutingClientTest, RequestDocumentsOfTheFiveItems) {
  struct Case {
    int item;
    const char* type;
    const char* priority;  // "" no optSettings
    bool target, costs;
  } cases[] = {{0, "EvaluateRoute", "", false, false},
               {1, "OptimizeRoute", "FixedTargetArrivalTime", true, false},
               {2, "OptimizeRoute", "ShortestSailingTime", false, false},
               {3, "OptimizeRoute", "LowestFuelConsumption", false, false},
               {4, "OptimizeRoute", "LowestTotalCost", true, true}};
  for (const Case& c : cases) {
    std::string error;
    auto q = BuildRoutingRequest(DefaultForm(c.item), ThreeWaypoints(), "0b7e4a52-2c38-4a0c-9e8b-0e0a8c0f1d2e", error);
    ASSERT_TRUE(q) << error;
    const std::string text = Printed(*q);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Request xmlns:xsi=", 0), 0u);
    EXPECT_NE(text.find(std::string("<requestType>") + c.type + "</requestType>"), std::string::npos);
    EXPECT_EQ(text.find("<optSettings>") != std::string::npos, *c.priority != 0);
    if (*c.priority) EXPECT_NE(text.find(std::string("<Priority>") + c.priority + "</Priority>"), std::string::npos);
    EXPECT_EQ(text.find("<TargetArrivalTime>2026-03-12T09:30:00</TargetArrivalTime>") != std::string::npos, c.target);
    EXPECT_EQ(text.find("<Costs>") != std::string::npos, c.costs);
    EXPECT_NE(text.find("<ETD>2026-03-05T09:30:00</ETD>"), std::string::npos);
    EXPECT_DOUBLE_EQ(q->basicLoadingCondition->MeanDraught, 9.29) << "\",\" read as the separator";
    EXPECT_DOUBLE_EQ(q->basicLoadingCondition->TPI, 58.4);
    // The binding keeps a latitude of 0 (the equator is a position); the
    // 30 minute stop; the last waypoint is never optimisable.
    EXPECT_NE(text.find("<Waypoint><Lat>0.0</Lat>"), std::string::npos);
    EXPECT_NE(text.find("<StoppageDuration>0.5</StoppageDuration>"), std::string::npos);
    EXPECT_NE(text.find("<WaypointType>Stop</WaypointType>"), std::string::npos);
    const Waypoint* last = q->route->GetWaypoint(2);
    EXPECT_EQ(last->LegIsSpeedOptimizable, 1);
    EXPECT_EQ(last->LegIsTrackOptimizable, 1);
    EXPECT_EQ(q->route->GetWaypoint(1)->LegIsSpeedOptimizable, 1) << "own speed";
    EXPECT_EQ(q->route->GetWaypoint(0)->LegIsSpeedOptimizable, 2);
    EXPECT_NE(text.find("<Time xsi:nil=\"true\""), std::string::npos);
  }
}

TEST_F(SWRoutingClientTest, RequestRefusedWithTheFieldNamed) {
  struct Case {
    void (*change)(RoutingRequestForm&, RoutingRequestRoute&);
    const char* message;
  } cases[] = {
      {[](RoutingRequestForm& f, RoutingRequestRoute&) { f.draught = "abc"; }, "Mean draught: \"abc\" is not a number"},
      {[](RoutingRequestForm& f, RoutingRequestRoute&) { f.displacement = ""; }, "Displacement: \"\" is not a number"},
      {[](RoutingRequestForm& f, RoutingRequestRoute&) { f.priority = 4, f.dayCosts = "x"; },
       "Day cost: \"x\" is not a number"},
      {[](RoutingRequestForm& f, RoutingRequestRoute&) { f.priority = 2, f.speedMin = 200; },
       "Speed min: 20.0 kn is above the maximum 19.0 kn"},
      {[](RoutingRequestForm&, RoutingRequestRoute& r) { r.waypoints.resize(1); },
       "The active route needs at least 2 waypoints"},
      {[](RoutingRequestForm&, RoutingRequestRoute& r) { r.number = 0; }, "The active route needs at least 2 waypoints"},
  };
  const std::string exchange = folder_.str() + "/ex/";
  fs::create_directories(exchange);
  for (const Case& c : cases) {
    RoutingRequestForm f = DefaultForm(0);
    RoutingRequestRoute r = ThreeWaypoints();
    c.change(f, r);
    const RoutingRequestResult got = WriteRoutingRequest(f, r, exchange, false, "");
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, c.message);
  }
  EXPECT_TRUE(fs::is_empty(exchange));
  // Cost fields are not read for other items; an empty route name is made.
  RoutingRequestForm f = DefaultForm(2);
  f.dayCosts = "x";
  f.routeName.clear();
  std::string error;
  auto q = BuildRoutingRequest(f, ThreeWaypoints(), "id", error);
  ASSERT_TRUE(q);
  EXPECT_EQ(*q->route->RouteId, "Route for optimization " + util::FormatDateTime("d'.' mmm", util::Date()));
}

TEST_F(SWRoutingClientTest, DemoRoutesCopyTheirPairsInsteadOfARequest) {
  const std::string exchange = folder_.str() + "/Routing Vorodo Directory/";
  const std::string demo = folder_.str() + "/Routing Demo/";
  fs::create_directories(exchange);
  fs::create_directories(demo);
  const std::string id = "f41ec8c2-b982-4577-a872-1a89989773c0";
  ASSERT_TRUE(util::WriteFileAtomic(demo + id + ".prc", "prc").ok());
  ASSERT_TRUE(util::WriteFileAtomic(demo + id + ".rsp", "rsp").ok());
  EXPECT_EQ(DemoRoutingRequestId("x Case2 South Africa-Australia Case1 EU-US", 1), "b2116a3d-78fe-4504-bab2-b4559896723d");
  EXPECT_EQ(DemoRoutingRequestId("case1 eu-us", 1), "c12d6916-654f-44b1-8f4c-05dc0884132f");
  EXPECT_EQ(DemoRoutingRequestId("Europa - USA 4", 0), "");
  EXPECT_EQ(DemoRoutingRequestId("Europa - USA 4", 1), "21baef6b-4f2f-471a-b238-5a9a7794bffa");

  RoutingRequestForm f = DefaultForm(0);
  f.routeName = "Case1 EU-US";
  RoutingRequestResult got = WriteRoutingRequest(f, ThreeWaypoints(), exchange, true, demo);
  ASSERT_TRUE(got.ok) << got.error;
  EXPECT_TRUE(got.demo);
  EXPECT_EQ(ReadAll(exchange + id + ".rsp"), "rsp");
  EXPECT_FALSE(fs::exists(exchange + id + ".req"));
  // Not the local folder, or no demo name: a request is written.
  for (bool local : {false, true}) {
    f.routeName = local ? "Skagerrak" : "Case1 EU-US";
    got = WriteRoutingRequest(f, ThreeWaypoints(), exchange, local, demo);
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_FALSE(got.demo);
    EXPECT_EQ(got.requestId.size(), 36u);
    EXPECT_EQ(got.requestPath, exchange + got.requestId + ".req");
    std::string text;
    util::TextEncoding enc{};
    ASSERT_TRUE(LoadTextFileAnyEncoding(got.requestPath, text, &enc));
    EXPECT_NE(text.find("<requestID>" + got.requestId + "</requestID>"), std::string::npos);
    EXPECT_EQ(ReadAll(got.requestPath).substr(0, 2), "\xFF\xFE");
  }
}

// --- Route files ----------------------------------------------------------

std::unique_ptr<PerformanceWaypoint> Pw(double lat, double lon, int32_t legType, double distance) {
  auto w = SWRoutingAcceptor_::Instance().Factory().NewPerformanceWaypoint();
  w->Lat = lat;
  w->Lon = lon;
  w->LegType = legType;
  w->LegDistance = distance;
  // As read from "false": a response's flags are booleans.
  w->LegIsSpeedOptimizable = 0;
  w->LegIsTrackOptimizable = 0;
  return w;
}

TEST_F(SWRoutingClientTest, RouteFileByteForByte) {
  const auto& f = SWRoutingAcceptor_::Instance().Factory();
  auto response = f.NewResponse();
  response->SetRequestID("0b7e4a52-2c38-4a0c-9e8b-0e0a8c0f1d2e");
  response->requestType = 3;
  response->status = 3;
  auto route = f.NewEvaluatedRoute();
  route->SetRouteId("North Sea, crossing\r\n$PKVRR (optimized) with a long tail");
  auto w0 = Pw(-33.5, 151.25, 0, 500);  // no leg type: a space
  w0->LegSpeedSetting = 12;             // never a setting line on the first
  route->AddPerformanceWaypoint(std::move(w0));
  auto w1 = Pw(-33, 152, 2, 300);  // GC of 300 NM: "L"
  w1->LegIsSpeedOptimizable = 1;  // as read from "true"
  w1->LegSpeedSetting = 12.5;
  w1->HasStoppageDurationHours = 1;
  w1->StoppageDurationHours = 1.5;
  route->AddPerformanceWaypoint(std::move(w1));
  auto w2 = Pw(-32, 153, 2, 300.1);  // "G"
  auto perf = f.NewPerformance();
  perf->Speed = 11.96;
  w2->SetLegPerformance(std::move(perf));
  w2->LegIsTrackOptimizable = 1;
  w2->LegPowerSetting = 5000;
  route->AddPerformanceWaypoint(std::move(w2));
  auto w3 = Pw(-31, 154, 0, 10);  // keeps the "G" letter, then short: "L"
  route->AddPerformanceWaypoint(std::move(w3));
  response->SetEvaluatedRoute(std::move(route));
  auto request = f.NewRequest();
  request->SetRoute(f.NewRoute());
  request->route->RouteSpeedSetting = 12.25;  // 122.5 rounds to the even 122
  auto settings = f.NewOptimizerSettings();
  settings->Priority = 3;
  request->SetOptSettings(std::move(settings));

  SWRoutingManager m;
  const std::string path = folder_.str() + "/r.lst";
  ASSERT_TRUE(m.WriteRouteFile(path, 10, response.get(), request.get(), 100, 20)) << m.GetLastError();
  const std::string text = ReadAll(path);
  const std::string head = text.substr(0, text.find("\r\n$PKVRP,8"));
  EXPECT_EQ(head.rfind("$PKVRAD\r\n$PKVRR,", 0), 0u) << head;
  const std::string name = ",4,North Sea crossing$PKVRR  with";
  EXPECT_EQ(head.substr(head.size() - name.size()), name) << head;
  EXPECT_EQ(text.substr(text.find("$PKVRP,8")),
            "$PKVRP,8,3330.000,S,15115.000,E,10,20,122,0,L,N,0\r\n"
            "$PKVRP,9,3330.000,S,15115.000,E,10,0,122,0, ,N,0\r\n"
            "$PKVRI,{FR}\r\n$PKVRI,{TO}\r\n$PKVRI,{OW}\r\n"
            "$PKVRI,{TG}SeaWare,Optimized,LowestFuel\r\n"
            "$PKVRI,{SW}0b7e4a52-2c38-4a0c-9e8b-0e0a8c0f1d2e\r\n"
            "$PKVRP,9,3300.000,S,15200.000,E,10,0,0,90,L,N,0\r\n"
            "$PKVRI,Speed setting: 12.50 kn\r\n"
            "$PKVRP,9,3200.000,S,15300.000,E,0,0,120,0,G,N,0\r\n"
            "$PKVRI,Power setting: 5000.00\r\n"
            "$PKVRP,9,3100.000,S,15400.000,E,10,0,122,0,L,N,0\r\n");
  EXPECT_EQ(SWRoutingManager::FormatRoutePosition(0, 0), "0000.000,S,00000.000,W");

  // An evaluation gets the plain tag; a request speed of 0 gives 10.
  response->requestType = 1;
  request->route->RouteSpeedSetting = 0;
  ASSERT_TRUE(m.WriteRouteFile(path, 10, response.get(), request.get(), 100, 20));
  EXPECT_NE(ReadAll(path).find("$PKVRI,{TG}SeaWare,Evaluated\r\n"), std::string::npos);
  EXPECT_NE(ReadAll(path).find(",10,20,10,0,L,N,0"), std::string::npos);
  EXPECT_FALSE(m.WriteRouteFile(path, 10, nullptr, nullptr, 100, 20));
  EXPECT_EQ(m.GetLastError(), "No response is currently loaded.");
}

// --- The poll against the optimizer ---------------------------------------

class SWRoutingPollTest : public SWRoutingClientTest {
 protected:
  void SetUp() override {
    SWRoutingClientTest::SetUp();
    choice_ = ChooseExchangeFolder("", "");
    folders_ = {choice_.folder, folder_.str() + "/Routing/"};
    hooks_.messagePanelVisible = [this] { return panelVisible_; };
    hooks_.notice = [this](const std::string& l) { notices_.push_back(l); };
    hooks_.offer = [this] { ++offers_; };
    hooks_.importRoute = [this](const std::string& lst) {
      EXPECT_TRUE(state_.importingRoute);
      imported_.push_back(ReadAll(lst));
      const std::string& t = imported_.back();
      const size_t r = t.find("$PKVRR,");
      const size_t name = t.find(',', t.find(',', r + 7) + 1) + 1;
      state_.SetReceived(40 + static_cast<int>(imported_.size()), t.substr(name, t.find("\r\n", name) - name));
      return importResult_;
    };
  }
  std::string Send(const std::string& name, int item) {
    RoutingRequestForm f = DefaultForm(item);
    f.routeName = name;
    const RoutingRequestResult got = WriteRoutingRequest(f, ThreeWaypoints(), choice_.folder, false, "");
    EXPECT_TRUE(got.ok) << got.error;
    return got.requestId;
  }
  RoutingPollOutcome Poll() { return PollRoutingExchange(manager_, folders_, 10, 100, 20, state_, hooks_); }
  void Answer() {
    weather::optimizer::Options o;
    o.exchange = choice_.folder;
    weather::optimizer::Optimizer optimizer(o);
    optimizer.RunOnce();
  }
  ExchangeFolderChoice choice_;
  RoutingPollFolders folders_;
  RoutingPollHooks hooks_;
  RoutingPollState state_;
  SWRoutingManager manager_;
  bool panelVisible_ = false;
  bool importResult_ = true;
  std::vector<std::string> notices_, imported_;
  int offers_ = 0;
};

TEST_F(SWRoutingPollTest, AnsweredPairsTakenOnePerPoll) {
  const std::string a = Send("Alpha", 0), b = Send("Bravo", 2);
  EXPECT_EQ(Poll(), RoutingPollOutcome::Idle) << "no answer yet";
  Answer();
  panelVisible_ = true;
  EXPECT_EQ(Poll(), RoutingPollOutcome::Idle) << "a message waits";
  panelVisible_ = false;
  ASSERT_EQ(Poll(), RoutingPollOutcome::Offered) << (notices_.empty() ? "" : notices_[0]);
  ASSERT_EQ(imported_.size(), 1u);
  const std::string first = std::min(a, b);
  EXPECT_TRUE(fs::exists(folders_.routing + first + ".rsp"));
  EXPECT_TRUE(fs::exists(folders_.routing + first + ".prc"));
  EXPECT_FALSE(fs::exists(folders_.routing + first + ".lst"));
  EXPECT_FALSE(fs::exists(folders_.exchange + first + ".rsp"));
  EXPECT_NE(imported_[0].find("$PKVRI,{SW}" + first + "\r\n"), std::string::npos);
  // The optimizer may move the track of the first leg (no own lane width):
  // no lane; the last waypoint keeps the standard lane of 10.
  EXPECT_NE(imported_[0].find("$PKVRP,9,0000.000,S,01000.000,E,0,0,"), std::string::npos) << imported_[0];
  EXPECT_NE(imported_[0].find("$PKVRP,9,0100.000,N,01200.000,E,10,0,"), std::string::npos) << imported_[0];
  EXPECT_EQ(state_.receivedRouteName, first == a ? "Alpha" : "Bravo");
  EXPECT_FALSE(state_.importingRoute);
  ASSERT_EQ(Poll(), RoutingPollOutcome::Offered);
  EXPECT_NE(imported_[1].find(first == a ? "{TG}SeaWare,Optimized,SailingTime" : "{TG}SeaWare,Evaluated"),
            std::string::npos);
  EXPECT_EQ(Poll(), RoutingPollOutcome::Idle);
  EXPECT_EQ(offers_, 2);
  EXPECT_TRUE(notices_.empty());
  // The pair stays in "Routing" under the identifier of the route's tag.
  std::string response;
  ASSERT_TRUE(LoadTextFileAnyEncoding(folders_.routing + a + ".rsp", response));
  EXPECT_NE(response.find("<requestID>" + a + "</requestID>"), std::string::npos);
}

TEST_F(SWRoutingPollTest, RefusedPairsAreDeletedWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void(const std::string& id)> spoil;
    std::string notice;  // "" : begins with the path-free text below
    const char* prefix;
  } cases[] = {
      {"optimizer error",
       [this](const std::string& id) {
         const auto& f = SWRoutingAcceptor_::Instance().Factory();
         auto r = f.NewResponse();
         r->SetRequestID(id);
         r->status = 4;
         r->SetErrorMessage("Route crosses land");
         xmlBStringBuffer b;
         r->Print(b, nullptr, nullptr, 0);
         SaveTextFileUtf16(folders_.exchange + id + ".rsp", b.Text());
       },
       "Route crosses land", nullptr},
      {"unreadable response",
       [this](const std::string& id) { util::WriteFileAtomic(folders_.exchange + id + ".rsp", "<Response><x"); },
       "", "XML parser failed to accept response file. "},
      {"identifier not the file's",
       [this](const std::string& id) {
         std::string t;
         LoadTextFileAnyEncoding(folders_.exchange + id + ".rsp", t);
         const size_t at = t.find(id, t.find("<requestID>"));
         t.replace(at, id.size(), "x,$PKVRZ");
         SaveTextFileUtf16(folders_.exchange + id + ".rsp", t);
       },
       "", "The response's request identifier \"x,$PKVRZ\" is not the GUID"},
      {"import refused", [this](const std::string&) { importResult_ = false; }, "Failed to import the generated LST file",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    importResult_ = true;
    notices_.clear();
    const std::string id = Send("Alpha", 0);
    Answer();
    c.spoil(id);
    EXPECT_EQ(Poll(), RoutingPollOutcome::Failed);
    ASSERT_EQ(notices_.size(), 1u);
    if (c.prefix)
      EXPECT_EQ(notices_[0].rfind(c.prefix, 0), 0u) << notices_[0];
    else
      EXPECT_EQ(notices_[0], c.notice);
    // Both files were taken from the exchange folder and are deleted again.
    EXPECT_FALSE(fs::exists(folders_.exchange + id + ".prc"));
    EXPECT_FALSE(fs::exists(folders_.exchange + id + ".rsp"));
    EXPECT_FALSE(fs::exists(folders_.routing + id + ".rsp"));
    EXPECT_FALSE(fs::exists(folders_.routing + id + ".prc"));
    EXPECT_FALSE(fs::exists(folders_.routing + id + ".lst"));
    EXPECT_FALSE(fs::exists(folders_.routing + "failed"));
  }
  // A missing request beside the response names the file.
  const std::string id = Send("Alpha", 0);
  Answer();
  fs::rename(folders_.exchange + id + ".rsp", folders_.routing + id + ".rsp");
  EXPECT_FALSE(manager_.ConvertResponse(folders_.routing + id + ".rsp", 10, 100, 20));
  EXPECT_EQ(manager_.GetLastError(), "Could not find file " + folders_.routing + id + ".prc");
}

}  // namespace
}  // namespace kovren
