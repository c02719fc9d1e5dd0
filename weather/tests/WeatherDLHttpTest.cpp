// The download manager and the data-centre control over the Internet
// transport against the weather centre's web service on 127.0.0.1, over HTTP
// and over HTTPS with an authority made for the test (verification on):
// subscription, data from 0 to 100 % with GRIB and cyclone files read back,
// the version-500 folder, cancel, a restart with a pending request, a broken
// transfer resumed, the failures the poll ends with, and a proxy that wants
// a login.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "chartview/KernelAccess.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/Registry.h"
#include "platform/zeza/WeatherCyclones.h"
#include "platform/zeza/WeatherDataSet.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherDLManager.h"
#include "weather/WeatherDownloadHelpers.h"
#include "weather/tools/centre/CentreServer.h"
#include "xmlbinding/TextFiles.h"
#include "weather/tests/KernelVersionScope.h"
#include "testsupport/WallClock.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using weathercentre::CentreServer;
using weathercentre::ServerCounts;
using weathercentre::ServerFaults;
using weathercentre::ServerOptions;

const char kCatalogue[] =
    "model 12 GFS Global forecast\n"
    "area -20 40 30 70 400\n"
    "steps 6 12\nperiods 1 2\nhistory 3\n"
    "param 1 2.5 100 PRMSL PRESSURE Air pressure at sea level\n"
    "param 2 1.5 50 TMP TEMP Air temperature\n"
    "param 5 1 10 cyclones STORMS Tropical cyclones\n"
    "value PRMSL 101000 + 10*lon\n"
    "value TMP 280 - 0.5*lat\n"
    "cyclone ALPHA 3 51 2 45 10 40\n";

const char kSystem[] = "SYS-0001";

// Environment variables set (empty: removed) for a scope; the control's
// thread reads them only inside the transfers the test starts afterwards.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::vector<std::pair<std::string, std::string>> vars) {
    for (auto& [name, value] : vars) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value.empty()) ::unsetenv(name.c_str());
      else ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The dialog's timer: TimerMethod until polling ends (a minute at most);
// the percentages seen on the way.
HRESULT PollToTheEnd(WeatherDLManager& m, std::vector<int>* seen = nullptr) {
  bool keep = true;
  HRESULT hr = S_OK;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (keep && std::chrono::steady_clock::now() < end) {
    hr = m.TimerMethod(keep);
    if (hr == S_OK && seen) seen->push_back(m.SubRequestPending ? m.SubRequest.Percentage : m.DataRequest.Percentage);
    if (keep) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(keep) << "still polling";
  if (!keep) m.RequestPending = m.SubRequestPending = false;  // as the dialog does
  return hr;
}

class WeatherDLHttpTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    util::SetProgramFolder(dir.str());
    fs::create_directories(dir / "Weather/Subscription");
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(weathercentre::ParseCatalogue(kCatalogue, o.catalogue, error)) << error;
    o.systemIds = {kSystem};
    // The subscription the forecasts are described by.
    ASSERT_TRUE(SaveTextFileUtf16((dir / "Weather/Subscription/Subscription.xml").string(),
                                  weathercentre::SubscriptionDocument(o.catalogue, util::Now() + 30)));
    o.reply.steps = 2;
    o.reply.firstTimeUnix = 1797552000;  // 2026-12-18T00:00:00Z
    if (Tls()) {
      ASSERT_TRUE(weathercentre::MakeTestCertificates(dir.str(), error)) << error;
      o.certFile = (dir / "server.pem").string();
      o.keyFile = (dir / "server.key").string();
      ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "CAFile", (dir / "ca.pem").string()),
                0);
    }
    options = o;
  }
  void TearDown() override {
    centre.reset();
    util::SetProgramFolder("");
  }
  bool Tls() const { return GetParam(); }

  void StartCentre(int kernelVersion) {
    options.reply.kernelVersion = kernelVersion;
    centre = std::make_unique<CentreServer>(options);
    std::string error;
    ASSERT_TRUE(centre->Start(error)) << error;
    ASSERT_EQ(centre->Url().rfind(Tls() ? "https://127.0.0.1:" : "http://127.0.0.1:", 0), 0u);
  }

  void Wire(WeatherDLManager& m, std::string system = kSystem) {
    m.hooks.systemId = [system] { return system; };
    m.hooks.loadedForecast = [] { return std::string(); };
  }

  // A manager on the Internet transport to the centre, direct.
  void Start(WeatherDLManager& m, std::string system = kSystem) {
    Wire(m, system);
    ASSERT_EQ(m.Init(), S_OK) << m.LastError;
    m.Config.ProtocolType = 1;
    m.Config.HttpHost = centre->Url();
    m.Config.HTTPProxyType = 1;
    m.Config.Timeout = 10;
    ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
  }

  HRESULT Poll(WeatherDLManager& m, std::vector<int>* seen = nullptr) { return PollToTheEnd(m, seen); }

  // Polls until the centre has the request (its first status arrived).
  static void FirstStatus(WeatherDLManager& m) {
    bool keep = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m.TimerMethod(keep) != S_OK && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m.DataRequest.Percentage, 0);
  }

  // Deliveries are named after their request's send time in seconds: a
  // second request waits for the next second so as not to replace the
  // first one's files.
  static void NextSecond() { kovren::testing::WaitForNextSecond(); }

  static WeatherRequest Order(std::vector<int32_t> objects, int period = 1) {
    WeatherRequestProduct p;
    p.Id = 12;
    p.Period = period;
    p.TimeStep = 6;
    p.West = 0;
    p.East = 4;
    p.South = 50;
    p.North = 54;
    p.Objects = std::move(objects);
    WeatherRequest r;
    r.Products = {p};
    return r;
  }

  // Pressure 101000 + 10 * lon Pa at 2 E on the first day, read by the kernel.
  static void ExpectPressure(const std::string& path) {
    zeza::weather::WeatherDataSet set;
    ASSERT_EQ(set.Open(), S_OK);
    ASSERT_EQ(set.LoadForecast(path), S_OK) << set.LastError();
    zeza::weather::WeatherQueryRecord r{zeza::weather::kPressure, zeza::weather::kValPressure, -1,
                                        util::EncodeDate(2026, 12, 18), 2.0, 52.0, 0, {}};
    ASSERT_EQ(set.QueryValues({&r, 1}), S_OK);
    ASSERT_FALSE(r.value.isEmpty());
    EXPECT_NEAR(r.value.Get<VT_R8>().value_or(0), 101020.0, 1.0);
  }

  testing::TempFolder dir;
  ServerOptions options;
  std::unique_ptr<CentreServer> centre;
};

TEST_P(WeatherDLHttpTest, SubscriptionAndForecastsArriveWhole) {
  KernelVersion v(450);
  StartCentre(450);
  WeatherDLManager m;
  Start(m);
  ASSERT_EQ(m.RequestSubscription(), S_OK) << m.LastError;
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  ASSERT_TRUE(m.Subscription.LoadXmlFile((dir / "Weather/Subscription/Subscription.xml").string()));
  EXPECT_EQ(m.Subscription.Product(12)->Objects.at(1).Name, "PRESSURE");

  std::vector<int> seen;
  ASSERT_EQ(m.RequestData(Order({1, 2, 5})), S_OK) << m.LastError;
  ASSERT_EQ(Poll(m, &seen), S_OK) << m.LastError;
  EXPECT_EQ(seen, (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(m.DataRequest.Id, m.SentRequest.Id);
  // The newest file of the ordered model is described (variant 45).
  ASSERT_EQ(m.NewFiles.size(), 1u);
  std::string grib, storms;
  for (const auto& e : fs::directory_iterator(dir / "Weather")) {
    const std::string name = e.path().filename().string();
    if (name.find(".prognosis.grb") != std::string::npos) grib = e.path().string();
    if (name.find(".cyclones.xml") != std::string::npos) storms = e.path().string();
  }
  ASSERT_FALSE(grib.empty());
  ASSERT_FALSE(storms.empty());
  EXPECT_TRUE(m.NewFiles[0].FileName == grib || m.NewFiles[0].FileName == storms) << m.NewFiles[0].FileName;
  EXPECT_EQ(fs::path(grib).filename().string().substr(20), "GFS.prognosis.grb");
  ExpectPressure(grib);
  const auto read = zeza::weather::ReadCycloneFile(storms, {});
  ASSERT_EQ(read.hr, S_OK) << read.error;
  ASSERT_EQ(read.cyclones->cyclones.size(), 1u);
  EXPECT_EQ(read.cyclones->cyclones[0].name, "ALPHA");
  EXPECT_TRUE(fs::exists(dir / "Weather/winfo" / (fs::path(grib).filename().string().substr(0, 23) + ".winfo")));
  // Nothing is left of the transfer in the control's folder.
  EXPECT_FALSE(fs::exists(dir / "Weather/DCAM/Http/transfer.txt"));
  EXPECT_EQ(centre->Counts().refused, 0);
}

// Automatic send and receive: while the request is pending the control
// asks the centre at the check interval by itself, so the delivery is
// fetched while nobody polls, and the next poll finds it complete. Without
// it the centre is asked only when the program polls.
TEST_P(WeatherDLHttpTest, AutomaticReceiveChecksAtTheIntervalWithoutPolls) {
  KernelVersion v(450);
  StartCentre(450);
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic);
    WeatherDLManager m;
    Start(m);
    m.Config.HttpAutoSendReceive = automatic;
    m.Config.HttpCheckReplyInterval = 1;
    ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
    NextSecond();
    ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
    FirstStatus(m);
    // A poll the last peeks may have started is let finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(automatic ? 0 : 500));
    const ServerCounts before = centre->Counts();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(automatic ? 20 : 4);
    while (std::chrono::steady_clock::now() < end && centre->Counts().fileCalls == before.fileCalls)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const ServerCounts after = centre->Counts();
    if (automatic) {
      EXPECT_GE(after.statusCalls - before.statusCalls, 2) << "one check a second";
      EXPECT_GT(after.fileCalls, before.fileCalls) << "the delivery fetched without a poll";
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last file is renamed whole
      bool keep = true;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      HRESULT hr = S_FALSE;
      while (keep && std::chrono::steady_clock::now() < deadline) {
        hr = m.TimerMethod(keep);
        if (keep) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_EQ(hr, S_OK) << m.LastError;
      EXPECT_EQ(m.DataRequest.Percentage, 100) << "the newest status, 50 % skipped";
      EXPECT_EQ(m.NewFiles.size(), 1u);
      m.RequestPending = false;
    } else {
      EXPECT_EQ(after.statusCalls, before.statusCalls) << "nobody polled, nobody asked";
      EXPECT_EQ(Poll(m), S_OK) << m.LastError;
    }
  }
}

TEST_P(WeatherDLHttpTest, Version500DeliversTheDatabaseFolder) {
  KernelVersion v(500);
  StartCentre(500);
  WeatherDLManager m;
  Start(m);
  ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  const fs::path folder = dir / "Weather/WeatherGeoDBs" / m.SentRequest.Id;
  ExpectPressure((folder / "weather.grb").string());
  EXPECT_FALSE(fs::exists(folder / "Subscription.xml"));  // moved over the subscription
  EXPECT_TRUE(fs::exists(dir / "Weather/Subscription/Subscription.xml"));
  ASSERT_EQ(m.NewFiles.size(), 1u);
}

TEST_P(WeatherDLHttpTest, PendingRequestSurvivesARestartAndCancelTellsTheCentre) {
  KernelVersion v(450);
  StartCentre(450);
  std::string id;
  {
    WeatherDLManager m;
    Start(m);
    ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
    id = m.SentRequest.Id;
    FirstStatus(m);
    m.Close();  // the request pending
  }
  EXPECT_TRUE(fs::exists(dir / "Weather/DCAM/Stored_Req.xml"));
  EXPECT_TRUE(fs::exists(dir / "Weather/DCAM/Http/transfer.txt"));
  WeatherDLManager again;
  Wire(again);
  ASSERT_EQ(again.Init(), S_OK) << again.LastError;
  EXPECT_TRUE(again.RequestPending);
  EXPECT_EQ(again.DataRequest.Id, id);
  ASSERT_EQ(again.ContinueRequest(), S_OK) << again.LastError;
  ASSERT_EQ(Poll(again), S_OK) << again.LastError;
  ASSERT_EQ(again.NewFiles.size(), 1u);
  EXPECT_EQ(centre->Counts().sends, 1);  // went on, not sent again

  ASSERT_EQ(again.RequestData(Order({2})), S_OK);
  FirstStatus(again);
  ASSERT_EQ(again.CancelRequest(), S_OK) << again.LastError;
  EXPECT_FALSE(again.RequestPending);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (centre->Counts().cancels == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(centre->Counts().cancels, 1);
  bool keep = true;
  EXPECT_EQ(again.TimerMethod(keep), S_OK);  // nothing pending
  EXPECT_FALSE(keep);
}

// Closing while a status call waits on the centre breaks the call off; the
// next start goes on with the same transfer.
TEST_P(WeatherDLHttpTest, CloseBreaksOffARunningCallAndTheNextStartGoesOn) {
  KernelVersion v(450);
  StartCentre(450);
  {
    WeatherDLManager m;
    Start(m);
    ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
    FirstStatus(m);
    ServerFaults late;
    late.lateMs = 8000;
    centre->SetFaults(late);
    bool keep = true;
    EXPECT_EQ(m.TimerMethod(keep), S_FALSE);  // the status call starts
    ASSERT_TRUE(testing::WaitUntil([&] { return centre->Counts().statusCalls == 1; }, std::chrono::seconds(10)));
    m.Close();
  }
  centre->SetFaults({});
  WeatherDLManager again;
  Wire(again);
  ASSERT_EQ(again.Init(), S_OK) << again.LastError;
  ASSERT_TRUE(again.RequestPending);
  ASSERT_EQ(again.ContinueRequest(), S_OK);
  ASSERT_EQ(Poll(again), S_OK) << again.LastError;
  ASSERT_EQ(again.NewFiles.size(), 1u);
  EXPECT_EQ(centre->Counts().sends, 1);
}

TEST_P(WeatherDLHttpTest, BrokenTransferGoesOnFromWhereItBroke) {
  KernelVersion v(450);
  StartCentre(450);
  WeatherDLManager m;
  Start(m);
  ServerFaults f;
  f.breakAfterBytes = 100;
  centre->SetFaults(f);
  ASSERT_EQ(m.RequestData(Order({1, 2}, 2)), S_OK) << m.LastError;
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  ASSERT_EQ(m.NewFiles.size(), 1u);
  ExpectPressure(m.NewFiles[0].FileName);
  EXPECT_EQ(centre->Counts().rangeCalls, 1);
  EXPECT_EQ(centre->Counts().fileCalls, 2);

  // Without break recovery the broken transfer fails the poll.
  m.Config.EnableBreakRecovery = false;
  ASSERT_EQ(m.SetConfig(), S_OK);
  centre->SetFaults(f);
  ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
  EXPECT_EQ(Poll(m), E_FAIL);
  EXPECT_NE(m.LastError.find("The transfer of '"), std::string::npos) << m.LastError;
  EXPECT_EQ(centre->Counts().rangeCalls, 1);
}

// Each failure ends the poll as the manager's table says (a mixed-up id
// keeps polling and delivers nothing).
TEST_P(WeatherDLHttpTest, FailuresEndThePoll) {
  KernelVersion v(450);
  StartCentre(450);
  struct Case {
    const char* name;
    ServerFaults faults;
    std::string system;
    HRESULT want;
    std::string text;
  };
  ServerFaults late, failing, malformed, mixed;
  late.lateMs = 2500;
  failing.failStatus = true;
  malformed.malformed = true;
  mixed.mixIds = true;
  const Case cases[] = {
      {"refused identity", {}, "SYS-9999", E_ACCESSDENIED,
       "The system identity 'SYS-9999' is not registered with this data centre. (HR=0x80070005)"},
      {"timeout", late, kSystem, static_cast<HRESULT>(0x800705B4u), "within 1 s"},
      {"server error", failing, kSystem, E_FAIL, "The data centre answered 500: The data centre failed."},
      {"malformed status", malformed, kSystem, E_FAIL, "Error parsing respone peek."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeatherDLManager m;
    Start(m, c.system);
    m.Config.Timeout = 1;
    ASSERT_EQ(m.SetConfig(), S_OK);
    centre->SetFaults(c.faults);
    ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
    EXPECT_EQ(Poll(m), c.want);
    EXPECT_NE(m.LastError.find(c.text), std::string::npos) << m.LastError;
    EXPECT_TRUE(m.NewFiles.empty());
    centre->SetFaults({});
  }
  // Another request's status: S_FALSE, polling goes on, nothing delivered.
  WeatherDLManager m;
  Start(m);
  centre->SetFaults(mixed);
  ASSERT_EQ(m.RequestData(Order({1})), S_OK);
  bool keep = true;
  int others = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (others < 3 && std::chrono::steady_clock::now() < end) {
    const HRESULT hr = m.TimerMethod(keep);
    ASSERT_TRUE(keep);
    others += hr == S_FALSE && m.DataRequest.Id != m.SentRequest.Id && !m.DataRequest.Id.empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(others, 3);
  EXPECT_TRUE(m.NewFiles.empty());
  EXPECT_GE(centre->Counts().refused, 1);
}

TEST_P(WeatherDLHttpTest, ManualProxyWithLogin) {
  KernelVersion v(450);
  StartCentre(450);
  ServerOptions po;
  po.proxy = true;
  po.proxyUser = "ship";
  po.proxyPassword = "pa&ss\"<w>rd";
  CentreServer proxy(po);
  std::string error;
  ASSERT_TRUE(proxy.Start(error)) << error;
  WeatherDLManager m;
  Start(m);
  m.Config.HTTPProxyType = 3;
  m.Config.HTTPProxyServer = "127.0.0.1";
  m.Config.HTTPProxyPort = proxy.Port();
  m.Config.HTTPProxyAuthType = 1;
  m.Config.HTTPProxyUser = "ship";
  m.Config.HTTPProxyPassword = "wrong";
  ASSERT_EQ(m.SetConfig(), S_OK);
  ASSERT_EQ(m.RequestData(Order({1})), S_OK);
  EXPECT_EQ(Poll(m), E_ACCESSDENIED);
  EXPECT_NE(m.LastError.find("The proxy refused the login."), std::string::npos) << m.LastError;
  EXPECT_EQ(centre->Counts().sends, 0);

  m.Config.HTTPProxyPassword = po.proxyPassword;  // escaped in configuration.xml, read back whole
  ASSERT_EQ(m.SetConfig(), S_OK);
  ASSERT_EQ(m.RequestData(Order({1})), S_OK);
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  ASSERT_EQ(m.NewFiles.size(), 1u);
  EXPECT_GE(proxy.Counts().forwarded, 3);
  EXPECT_EQ(centre->Counts().sends, 1);
  for (const std::string& line : proxy.Seen()) EXPECT_EQ(line.find("pa&ss"), std::string::npos) << line;
  for (const std::string& line : centre->Seen()) EXPECT_EQ(line.find("proxy-authorization"), std::string::npos);

  // Type 0: the environment's proxy (its login in its URL, as there).
  const int forwarded = proxy.Counts().forwarded;
  ScopedEnv env({{Tls() ? "https_proxy" : "http_proxy",
                  "http://ship:pa%26ss%22%3Cw%3Erd@127.0.0.1:" + std::to_string(proxy.Port())},
                 {"no_proxy", ""}, {"NO_PROXY", ""}, {"HTTPS_PROXY", ""}, {"ALL_PROXY", ""}, {"all_proxy", ""}});
  m.Config.HTTPProxyType = 0;
  ASSERT_EQ(m.SetConfig(), S_OK);
  NextSecond();
  ASSERT_EQ(m.RequestData(Order({1})), S_OK);
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  EXPECT_GE(proxy.Counts().forwarded, forwarded + 3);
  // Type 1 goes direct, whatever the environment says.
  m.Config.HTTPProxyType = 1;
  ASSERT_EQ(m.SetConfig(), S_OK);
  const int before = proxy.Counts().forwarded;
  NextSecond();
  ASSERT_EQ(m.RequestData(Order({1})), S_OK);
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  EXPECT_EQ(proxy.Counts().forwarded, before);
  EXPECT_EQ(centre->Counts().sends, 3);
}

// The first form of the configuration names no address: the platform
// setting is the web service's address. Before 405 the subscription that
// came with the data is fetched by a second call and replaces the old one.
TEST_P(WeatherDLHttpTest, FirstFormTakesTheAddressFromThePlatformSetting) {
  KernelVersion v(404);
  StartCentre(404);
  WeatherDLManager m;
  Wire(m);
  ASSERT_EQ(m.Init(), S_OK) << m.LastError;
  m.Config.ProtocolType = 1;
  m.Config.HTTPProxyType = 1;
  ASSERT_EQ(m.SetConfig(), S_OK);
  EXPECT_EQ(m.RequestData(Order({1})), E_FAIL);
  EXPECT_NE(m.LastError.find("(HttpHost) is configured"), std::string::npos) << m.LastError;
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "HttpHost", centre->Url()), 0);
  const std::string subscription = (dir / "Weather/Subscription/Subscription.xml").string();
  ASSERT_TRUE(util::WriteFileAtomic(subscription, "old").ok());
  m.LastError.clear();
  ASSERT_EQ(m.RequestData(Order({1})), S_OK) << m.LastError;
  ASSERT_EQ(Poll(m), S_OK) << m.LastError;
  EXPECT_EQ(m.LastError, "");
  ASSERT_EQ(m.NewFiles.size(), 1u);
  ExpectPressure(m.NewFiles[0].FileName);
  WeatherSub sub;
  ASSERT_TRUE(sub.LoadXmlFile(subscription));
  EXPECT_EQ(sub.Product(12)->Objects.at(1).Name, "PRESSURE");
  EXPECT_FALSE(fs::exists(dir / "Weather/Subscription.xml"));
}

// The program: certificates, the service over HTTPS and its address in a
// program folder's settings, which a manager started there uses.
TEST(WeatherCentreProgram, ServesOverHttpsAtTheRegisteredAddress) {
  testing::TempFolder dir;
  const std::string bin = std::string(KOVREN_BIN_DIR) + "/WeatherCentre";
  const fs::path program = dir / "program", certs = dir / "certs";
  fs::create_directories(program / "Weather");
  fs::create_directories(certs);
  ASSERT_TRUE(util::WriteFileAtomic((dir / "catalogue.txt").string(), kCatalogue).ok());
  {
    testing::ChildProcess make({bin, "--make-certificates", certs.string()}, {}, dir.str(), (dir / "make.log").string());
    ASSERT_EQ(make.WaitExit(std::chrono::seconds(60)), 0) << make.Log();
  }
  testing::ChildProcess centre({bin, "--serve", "--catalogue", (dir / "catalogue.txt").string(), "--system-id", kSystem,
                                "--tls-cert", (certs / "server.pem").string(), "--tls-key",
                                (certs / "server.key").string(), "--tls-ca", (certs / "ca.pem").string(), "--register",
                                program.string(), "--address-file", (dir / "address.txt").string(), "--steps", "1"},
                               {}, dir.str(), (dir / "centre.log").string());
  ASSERT_TRUE(testing::WaitUntil([&] { return fs::exists(dir / "address.txt"); }, std::chrono::seconds(30)))
      << centre.Log();
  std::string address;
  ASSERT_TRUE(util::ReadFileString((dir / "address.txt").string(), address).ok());
  address.pop_back();
  EXPECT_EQ(address.rfind("https://127.0.0.1:", 0), 0u) << address;

  KernelVersion v(450);
  util::SetProgramFolder(program.string());
  {
    WeatherDLManager m;
    m.hooks.systemId = [] { return std::string(kSystem); };
    ASSERT_EQ(m.Init(), S_OK) << m.LastError;
    EXPECT_EQ(m.Config.HttpHost, address);  // the control's first configuration names it
    m.Config.HTTPProxyType = 1;
    ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
    ASSERT_EQ(m.RequestSubscription(), S_OK) << m.LastError;
    EXPECT_EQ(PollToTheEnd(m), S_OK) << m.LastError;
    EXPECT_TRUE(fs::exists(program / "Weather/Subscription/Subscription.xml"));
  }
  util::SetProgramFolder("");
}

INSTANTIATE_TEST_SUITE_P(Transports, WeatherDLHttpTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

}  // namespace
}  // namespace kovren
