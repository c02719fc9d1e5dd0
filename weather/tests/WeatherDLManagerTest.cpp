// The download manager over the kernel's data-centre control with request
// files by hand: start, configuration, requests, reply import, delivery
// into the weather folder, ".winfo" documents and the forecast list, the
// stored request over a restart, and the event sink's answers.
#include "weather/WeatherDLManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "platform/com/ComObject.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"
#include "platform/zeza/WeatherDataSet.h"
#include "weather/tools/centre/WeatherCentre.h"
#include "xmlbinding/TextFiles.h"
#include "weather/tests/KernelVersionScope.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

const char kSubscription[] =
    "<Saved_Weather_Download_Subscription><Weather_Subscription>"
    "<Product Description='Global' Name='GFS' Scheduled='1' Valid='50000' id='12'>"
    "<Coverage Area='100' Name='World'/>"
    "<Object Description='Wind' HeaderWeight='1' Name='WIND' Weight='2' id='1'/>"
    "<Object Description='Waves' HeaderWeight='1' Name='WAVE' Weight='2' id='2'/>"
    "<TimeStep Value='6'/><Period Value='5'/></Product>"
    "<Product Description='Ocean' Name='WW3' Scheduled='1' Valid='50000' id='9'>"
    "<Coverage Area='100' Name='World'/>"
    "<Object Description='Swell' HeaderWeight='1' Name='SWELL' Weight='2' id='3'/>"
    "<TimeStep Value='6'/><Period Value='5'/></Product>"
    "</Weather_Subscription></Saved_Weather_Download_Subscription>";

class WeatherDLManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(dir.str());
    fs::create_directories(dir / "Weather/Subscription");
    fs::create_directories(dir / "Requests");
    ASSERT_TRUE(SaveTextFileUtf16((dir / "Weather/Subscription/Subscription.xml").string(), kSubscription));
  }
  void TearDown() override { util::SetProgramFolder(""); }

  void Wire(WeatherDLManager& m) {
    m.hooks.systemId = [] { return std::string("SYS-0001"); };
    m.hooks.requestFolder = [this] { return (dir / "Requests").string(); };
    m.hooks.requestFileSaved = [this](const std::string& name, const std::string& folder) {
      savedName = name;
      savedFolder = folder;
    };
    m.hooks.loadedForecast = [this] { return loaded; };
  }

  // Starts a manager with request files by hand.
  void Start(WeatherDLManager& m) {
    Wire(m);
    ASSERT_EQ(m.Init(), S_OK) << m.LastError;
    m.Config.ProtocolType = 5;
    ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
  }

  static WeatherRequest Order(std::vector<WeatherRequestProduct> products) {
    WeatherRequest r;
    r.Products = std::move(products);
    return r;
  }
  static WeatherRequestProduct Product(int id, std::vector<int32_t> objects) {
    WeatherRequestProduct p;
    p.Id = id;
    p.Period = 5;
    p.TimeStep = 6;
    p.North = 60;
    p.South = 50;
    p.West = -5;
    p.East = 10;
    p.Objects = std::move(objects);
    return p;
  }

  // A reply file of the data centre for the request as sent, with the
  // progress and the files given.
  std::string Reply(const WeatherRequest& sent, int percentage,
                    std::vector<std::pair<std::string, std::string>> files = {}, const std::string& id = "") {
    WeatherRequest status = sent;
    status.Percentage = percentage;
    status.StartDate = util::EncodeDate(2026, 12, 18);
    if (!id.empty()) status.Id = id;
    zeza::DataCentreReply reply;
    EXPECT_TRUE(status.BuildXml(reply.status));
    reply.files = std::move(files);
    const std::string path = (dir / ("reply" + std::to_string(++replies) + ".dcr")).string();
    EXPECT_TRUE(util::WriteFileAtomic(path, zeza::EncodeReplyFile(reply)).ok());
    return path;
  }

  testing::TempFolder dir;
  std::string savedName, savedFolder, loaded;
  int replies = 0;
};

TEST_F(WeatherDLManagerTest, StartNeedsTheIdentityAndTakesTheControlsConfiguration) {
  KernelVersion v(450);
  {
    WeatherDLManager m;
    m.hooks.systemId = [] { return std::string(); };
    EXPECT_EQ(m.Init(), E_FAIL);
    EXPECT_EQ(m.LastError, "Z-Eza System ID could not be located!");
    EXPECT_FALSE(m.DataCentre);
    EXPECT_EQ(m.SetConfig(), kErrorNotReady);
    EXPECT_TRUE(IsFailure(kErrorNotReady));
    EXPECT_EQ(m.LastError, "The device is not ready (HR=0x000015)");
  }
  WeatherDLManager m;
  Wire(m);
  ASSERT_EQ(m.Init(), S_OK) << m.LastError;
  EXPECT_TRUE(m.Config.Loaded);  // from the control, marker dropped
  EXPECT_FALSE(fs::exists(dir / "Weather/DCAM/configuration.xml"));
  EXPECT_TRUE(m.Subscription.Loaded);
  EXPECT_EQ(m.Init(), S_OK);  // a second Init changes nothing
  m.Config.ProtocolType = 5;
  m.Config.HTTPProxyPassword = "pa\"ss";
  ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Weather/DCAM/configuration.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WeatherDLManagerTest, RequestFilesByHandDeliverForecastsWithTheirInfo) {
  KernelVersion v(450);
  WeatherDLManager m;
  Start(m);
  ASSERT_EQ(m.RequestData(Order({Product(12, {1, 2}), Product(9, {3})})), S_OK) << m.LastError;
  EXPECT_TRUE(m.RequestPending);
  EXPECT_FALSE(m.SubRequestPending);
  // Events 3, 1 and 5: the request file stands in the chosen folder.
  EXPECT_EQ(savedName, "Request.xml");
  EXPECT_EQ(savedFolder, (dir / "Requests").string() + "/");
  std::string requestText;
  ASSERT_TRUE(LoadTextFileAnyEncoding((dir / "Requests/Request.xml").string(), requestText));
  EXPECT_NE(requestText.find(m.SentRequest.Id), std::string::npos);
  EXPECT_EQ(m.RequestSubscription(), kErrorBusy);
  EXPECT_EQ(m.LastError, "The requested resource is in use (HR=0x0000aa)");

  // Progress, then another request's reply, then the delivery.
  EXPECT_EQ(m.ContinueRequest(Reply(m.SentRequest, 40)), S_OK);
  EXPECT_TRUE(m.RequestPending);
  EXPECT_EQ(m.DataRequest.Percentage, 40);
  EXPECT_EQ(m.ContinueRequest(Reply(m.SentRequest, 100, {}, "{00000000-0000-4000-8000-000000000000}")), S_FALSE);
  EXPECT_TRUE(m.RequestPending);
  EXPECT_TRUE(m.NewFiles.empty());
  const std::string grib = "2026-12-18T06-00-00_GFS.prognosis.grb";
  const std::string ww3 = "2026-12-18T06-00-00_WW3.prognosis.grb";
  ASSERT_EQ(m.ContinueRequest(Reply(m.SentRequest, 100, {{grib, "GRIB1"}, {ww3, "GRIB2"}})), S_OK) << m.LastError;
  EXPECT_FALSE(m.RequestPending);
  EXPECT_TRUE(fs::exists(dir / "Weather" / grib));
  ASSERT_EQ(m.NewFiles.size(), 2u);
  ASSERT_EQ(m.ForecastFiles.size(), 2u);
  const WeatherFileInfo& gfs = m.NewFiles[0];
  EXPECT_EQ(gfs.FileName, m.WeatherFolder + "/" + grib);
  EXPECT_EQ(gfs.Name, "GFS");
  ASSERT_EQ(gfs.Objects.size(), 2u);
  EXPECT_EQ(gfs.Objects[1].Name, "WAVE");
  EXPECT_TRUE(fs::exists(dir / "Weather/winfo/2026-12-18T06-00-00_GFS.winfo"));
  EXPECT_EQ(m.ContinueRequest(Reply(m.SentRequest, 100)), S_FALSE);  // nothing pending

  // The next start lists both forecasts again.
  m.Close();
  WeatherDLManager again;
  Wire(again);
  ASSERT_EQ(again.Init(), S_OK);
  EXPECT_EQ(again.ForecastFiles.size(), 2u);
}

TEST_F(WeatherDLManagerTest, DatabaseDeliveryLandsInTheRequestsFolder) {
  KernelVersion v(500);
  WeatherDLManager m;
  Start(m);
  ASSERT_EQ(m.RequestData(Order({Product(12, {1}), Product(9, {3})})), S_OK) << m.LastError;
  EXPECT_EQ(m.SentRequest.Format, "cm93v3");
  ASSERT_EQ(m.ContinueRequest(Reply(m.SentRequest, 100, {{"weather.db", "DB"}, {"Subscription.xml", kSubscription}})),
            S_OK)
      << m.LastError;
  const fs::path folder = dir / "Weather/WeatherGeoDBs" / m.SentRequest.Id;
  EXPECT_TRUE(fs::exists(folder / "weather.db"));
  EXPECT_FALSE(fs::exists(folder / "Subscription.xml"));  // moved over the subscription
  ASSERT_EQ(m.NewFiles.size(), 1u);
  EXPECT_EQ(m.NewFiles[0].Name, "GFS, WW3");
  EXPECT_EQ(m.NewFiles[0].Objects.size(), 2u);
  EXPECT_TRUE(fs::exists(dir / "Weather/winfo" / (m.SentRequest.Id + ".winfo")));

  // The loaded forecast stays; another one goes with its folder.
  loaded = m.NewFiles[0].FileName;
  EXPECT_EQ(m.DeleteWeatherFile(0), E_FAIL);
  EXPECT_EQ(m.LastError, "Cannot delete the currently loaded weather data file.");
  EXPECT_TRUE(fs::exists(folder / "weather.db"));
  loaded.clear();
  EXPECT_EQ(m.DeleteWeatherFile(0), S_OK) << m.LastError;
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(m.ForecastFiles.empty());
}

TEST_F(WeatherDLManagerTest, PendingRequestSurvivesARestartAndCancel) {
  KernelVersion v(405);
  std::string id;
  {
    WeatherDLManager m;
    Start(m);
    EXPECT_EQ(m.CancelRequest(), S_FALSE);
    EXPECT_TRUE(m.LastError.empty());
    ASSERT_EQ(m.RequestData(Order({Product(12, {1})})), S_OK);
    id = m.SentRequest.Id;
  }  // the destructor closes and stores the request
  EXPECT_TRUE(fs::exists(dir / "Weather/DCAM/Stored_Req.xml"));
  WeatherDLManager m;
  Wire(m);
  ASSERT_EQ(m.Init(), S_OK);
  EXPECT_TRUE(m.RequestPending);
  EXPECT_FALSE(m.SubRequestPending);
  EXPECT_EQ(m.DataRequest.Id, id);
  EXPECT_EQ(m.SentRequest.Products.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "Weather/DCAM/Stored_Req.xml"));
  EXPECT_EQ(m.ContinueRequest(), S_OK);
  EXPECT_EQ(m.CancelRequest(), S_OK);
  EXPECT_FALSE(m.RequestPending);
  // A subscription request goes out too.
  ASSERT_EQ(m.RequestSubscription(), S_OK);
  EXPECT_TRUE(m.SubRequestPending);
}

TEST_F(WeatherDLManagerTest, RefusedTransportsAndReplies) {
  KernelVersion v(450);
  WeatherDLManager m;
  Wire(m);
  ASSERT_EQ(m.Init(), S_OK);
  m.Config.ProtocolType = 1;
  ASSERT_EQ(m.SetConfig(), S_OK);
  EXPECT_EQ(m.RequestSubscription(), E_FAIL);
  EXPECT_NE(m.LastError.find("No address of the data centre's web service (HttpHost) is configured."),
            std::string::npos)
      << m.LastError;
  EXPECT_FALSE(m.RequestPending);
  m.Config.ProtocolType = 7;  // kept, refused when sending
  ASSERT_EQ(m.SetConfig(), S_OK);
  EXPECT_EQ(m.RequestSubscription(), E_FAIL);
  EXPECT_NE(m.LastError.find("Transport 7 is not supported"), std::string::npos);
  m.Config.ProtocolType = 5;
  ASSERT_EQ(m.SetConfig(), S_OK);
  ASSERT_EQ(m.RequestData(Order({Product(12, {1})})), S_OK);
  EXPECT_EQ(m.ContinueRequest((dir / "none.dcr").string()), E_INVALIDARG);
  EXPECT_EQ(m.LastError, "The parameter is incorrect (HR=0x80070057)");
  // Delivered names must be plain names.
  zeza::DataCentreReply reply;
  std::string why;
  for (const char* name : {"../evil", "a/b", "..", "a\\b"}) {
    const std::string bytes = "DCAM-REPLY 1\nS 1\nx\nF 1 " + std::string(name) + "\ny\nE\n";
    EXPECT_FALSE(zeza::DecodeReplyFile(bytes, reply, why)) << name;
  }
  EXPECT_FALSE(zeza::DecodeReplyFile("DCAM-REPLY 1\nS 99\nx\nE\n", reply, why));
  std::ofstream(dir / "bad.dcr") << "DCAM-REPLY 1\nF 1 ../x\ny\nE\n";
  EXPECT_EQ(m.ContinueRequest((dir / "bad.dcr").string()), E_INVALIDARG);
  EXPECT_FALSE(fs::exists(dir / "x"));
  // A malformed status document is dropped and ends the poll.
  zeza::DataCentreReply malformed{"<DCAM_Requests><SentRequest", {}};
  ASSERT_TRUE(util::WriteFileAtomic((dir / "m.dcr").string(), zeza::EncodeReplyFile(malformed)).ok());
  EXPECT_EQ(m.ContinueRequest((dir / "m.dcr").string()), E_FAIL);
  EXPECT_EQ(m.LastError, "Error parsing respone peek.");
  EXPECT_FALSE(m.RequestPending);
}

TEST_F(WeatherDLManagerTest, EventSinkAnswers) {
  KernelVersion v(450);
  WeatherDLManager m;
  Wire(m);
  ASSERT_EQ(m.Init(), S_OK);
  auto& sink = *m.EventSink;
  EXPECT_NE(sink.cookie(), 0u);
  std::u16string path;
  com::Variant byRef = com::Variant::ByRef(&path);
  com::Variant text = com::Variant::Text("x");
  struct Case {
    com::DISPID id;
    std::vector<com::Variant> args;
    HRESULT expected;
  };
  const Case cases[] = {
      {2, {}, S_OK},
      {3, {}, com::DISP_E_PARAMNOTFOUND},
      {6, {text}, com::DISP_E_MEMBERNOTFOUND},
      {5, {byRef, text}, DISP_E_TYPEMISMATCH},
      {1, {text}, DISP_E_TYPEMISMATCH},
      {1, {com::Variant::ByRef(static_cast<std::u16string*>(nullptr))}, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<com::Variant> args = c.args;
    com::DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<uint32_t>(args.size()), 0};
    com::Variant result;
    EXPECT_EQ(sink.Delegate()->Invoke(c.id, com::IID{}, 0, com::DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              c.expected);
  }
  // Event 1: the name of the proposal in the chosen folder, else the
  // program folder; an empty proposal is "Request.xml".
  com::Variant arg = com::Variant::ByRef(&path);
  EXPECT_EQ(sink.InvokeEvent(1, &arg, 1), S_OK);
  EXPECT_EQ(util::Utf16ToAnsi(path), (dir / "Requests").string() + "/Request.xml");
  path = util::AnsiToUtf16("/elsewhere/Order7.xml");
  m.hooks.requestFolder = [] { return std::string("/no/such/folder"); };
  EXPECT_EQ(sink.InvokeEvent(1, &arg, 1), S_OK);
  EXPECT_EQ(util::Utf16ToAnsi(path), dir.str() + "/Order7.xml");
  EXPECT_EQ(sink.InvokeEvent(4, &arg, 1), S_OK);
  EXPECT_EQ(util::Utf16ToAnsi(path), m.WeatherFolder + "/Received");
  // The control sees the delegate: it answers IUnknown, IDispatch and the
  // event interface on the sink's count, refuses others; counting down to
  // 0 never frees the sink.
  com::IDispatch* face = sink.Delegate();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(face->QueryInterface(com::Guid::Literal("{11111111-2222-3333-4444-555555555555}"), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  const uint32_t refs = sink.refs();
  for (const com::IID& iid : {com::IUnknown::iid, com::IDispatch::iid, zeza::DIID_IDCAMControlEvents}) {
    out = nullptr;
    EXPECT_EQ(face->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(face));
    EXPECT_EQ(sink.refs(), refs + 1);
    EXPECT_EQ(face->Release(), refs);
  }
  uint32_t typeInfos = 7;
  EXPECT_EQ(face->GetTypeInfoCount(&typeInfos), S_OK);
  EXPECT_EQ(typeInfos, 0u);
  while (sink.refs() > 0) face->Release();
  EXPECT_EQ(face->AddRef(), 1u);
  EXPECT_EQ(face->Release(), 0u);
  EXPECT_NE(sink.cookie(), 0u) << "still connected";
  for (uint32_t i = 0; i < refs; ++i) face->AddRef();
  // After the disconnection has begun, events change nothing.
  sink.Detach();
  path.clear();
  EXPECT_EQ(sink.InvokeEvent(3, &arg, 1), S_OK);
  EXPECT_TRUE(path.empty());
}

TEST_F(WeatherDLManagerTest, ForecastListDeletions) {
  KernelVersion v(450);
  WeatherDLManager m;
  Wire(m);
  ASSERT_EQ(m.Init(), S_OK);
  EXPECT_TRUE(m.ForecastFiles.empty());  // no winfo folder
  EXPECT_EQ(m.DeleteWeatherFile(0), E_ABORT);
  fs::create_directories(dir / "Weather/winfo");
  const util::TDateTime now = util::Now();
  auto add = [&](const std::string& base, double ageDays, bool withData, const std::string& fileName = "") {
    WeatherFileInfo i;
    i.FileName = fileName.empty() ? m.WeatherFolder + "/" + base + ".prognosis.grb" : fileName;
    i.SendTime = ageDays < 0 ? -1.0 : now - ageDays;
    i.Name = base;
    if (withData) std::ofstream(i.FileName) << "g";
    ASSERT_TRUE(i.SaveXmlFile((dir / "Weather/winfo" / (base + ".winfo")).string()));
  };
  add("2026-01-01T00-00-00_A", 15, true);
  add("2026-01-01T00-00-00_B", 16, true);
  add("2026-01-01T00-00-00_C", -1, true);  // no send time: old
  add("2026-01-01T00-00-00_D", 13, true);
  add("2026-01-01T00-00-00_E", 1, false);  // data already gone
  // names a file outside the weather folder; its document is named after it
  const fs::path outside = dir / "2026-01-01T00-00-00_F.prognosis.grb";
  add("2026-01-01T00-00-00_F", 30, false, outside.string());
  std::ofstream(outside) << "keep";
  std::ofstream(dir / "Weather/winfo/broken.winfo") << "<Weather_File_Info";
  m.Close();
  ASSERT_EQ(m.Init(), S_OK);
  ASSERT_EQ(m.ForecastFiles.size(), 6u);  // the broken one passed over
  EXPECT_EQ(m.DeleteWeatherFile(6), E_INVALIDARG);
  EXPECT_EQ(m.DeleteWeatherFile(static_cast<uint32_t>(-1)), E_INVALIDARG);
  // E is newest (1 day): its data are gone, so it leaves, with the failure.
  ASSERT_EQ(m.ForecastFiles[0].Name, "2026-01-01T00-00-00_E");
  EXPECT_EQ(m.DeleteWeatherFile(0), E_FAIL);
  EXPECT_EQ(m.LastError, "Failed to erase weather data file!");
  EXPECT_EQ(m.ForecastFiles.size(), 5u);
  int32_t deleted = -1;
  EXPECT_EQ(m.DeleteOldWeatherFiles(14.0, deleted), E_FAIL);  // F's data cannot go
  EXPECT_EQ(m.LastError, "Failed to delete one or more files.");
  EXPECT_EQ(deleted, 3);  // A, B and C, consecutive in the list
  ASSERT_EQ(m.ForecastFiles.size(), 1u);
  EXPECT_EQ(m.ForecastFiles[0].Name, "2026-01-01T00-00-00_D");
  // A document naming data outside the weather folder: the data are never
  // touched; the document and the entry go, the failure is reported.
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(dir / "Weather/winfo/2026-01-01T00-00-00_F.winfo"));
}

// Data that cannot be deleted (here a non-empty folder where a GRIB file is
// named, which no user can remove as a file): below 500 the document and
// the entry go all the same and the failure is reported, by "Delete" and by
// "Delete Old Files". From 500 a database folder that cannot be removed
// keeps its entry on "Delete"; "Delete Old Files" removes the document and
// the entry and reports the failure.
TEST_F(WeatherDLManagerTest, DataThatCannotBeDeletedLeaveTheListWithTheFailure) {
  struct Case {
    int version;
    const char* suffix;     // of the data's name: a GRIB file, or none for a database folder
    size_t afterDelete;     // entries left after "Delete" of the first
  };
  const Case cases[] = {{450, ".prognosis.grb", 1}, {500, "", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    KernelVersion v(c.version);
    fs::remove_all(dir / "Weather");
    WeatherDLManager m;
    Wire(m);
    ASSERT_EQ(m.Init(), S_OK);
    fs::create_directories(dir / "Weather/winfo");
    std::vector<fs::path> data;
    for (const char* base : {"2026-01-01T00-00-00_A", "2026-01-01T00-00-00_B"}) {
      WeatherFileInfo i;
      i.FileName = m.WeatherFolder + "/WeatherGeoDBs/" + base + c.suffix;
      i.SendTime = util::Now() - 20;
      i.Name = base;
      // A folder holding a non-empty folder: neither goes.
      fs::create_directories(fs::path(i.FileName) / "inner");
      std::ofstream(fs::path(i.FileName) / "inner" / "part") << "g";
      data.emplace_back(i.FileName);
      ASSERT_TRUE(i.SaveXmlFile((dir / "Weather/winfo" / (std::string(base) + ".winfo")).string()));
    }
    ASSERT_EQ(m.LoadInfoFiles(), S_OK);
    ASSERT_EQ(m.ForecastFiles.size(), 2u);
    EXPECT_EQ(m.DeleteWeatherFile(0), E_FAIL);
    EXPECT_EQ(m.LastError, "Failed to erase weather data file!");
    EXPECT_EQ(m.ForecastFiles.size(), c.afterDelete);
    int32_t deleted = -1;
    EXPECT_EQ(m.DeleteOldWeatherFiles(14.0, deleted), E_FAIL);
    EXPECT_EQ(m.LastError, "Failed to delete one or more files.");
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(m.ForecastFiles.empty());
    EXPECT_TRUE(fs::is_empty(dir / "Weather/winfo"));
    for (const fs::path& d : data) EXPECT_TRUE(fs::exists(d / "inner" / "part")) << d;
  }
}

// "Delete Old Files" passes over the loaded forecast from kernel 500 on;
// below 500 it deletes it as any other (the overlay holds its data read).
TEST_F(WeatherDLManagerTest, DeleteOldPassesOverTheLoadedForecastFromVersion500) {
  for (int version : {402, 499, 500}) {
    SCOPED_TRACE(version);
    KernelVersion v(version);
    WeatherDLManager m;
    Wire(m);
    ASSERT_EQ(m.Init(), S_OK);
    fs::create_directories(dir / "Weather/winfo");
    for (const char* base : {"2026-01-01T00-00-00_A", "2026-01-01T00-00-00_B"}) {
      WeatherFileInfo i;
      i.FileName = m.WeatherFolder + "/" + base + ".prognosis.grb";
      i.SendTime = util::Now() - 20;
      i.Name = base;
      std::ofstream(i.FileName) << "g";
      ASSERT_TRUE(i.SaveXmlFile((dir / "Weather/winfo" / (std::string(base) + ".winfo")).string()));
    }
    ASSERT_EQ(m.LoadInfoFiles(), S_OK);
    ASSERT_EQ(m.ForecastFiles.size(), 2u);
    loaded = m.WeatherFolder + "/2026-01-01T00-00-00_A.prognosis.grb";
    int32_t deleted = 0;
    EXPECT_EQ(m.DeleteOldWeatherFiles(14.0, deleted), S_OK) << m.LastError;
    if (version >= 500) {
      EXPECT_EQ(deleted, 1);
      EXPECT_TRUE(fs::exists(loaded));
      ASSERT_EQ(m.ForecastFiles.size(), 1u);
      EXPECT_EQ(m.ForecastFiles[0].FileName, loaded);
    } else {
      EXPECT_EQ(deleted, 2);
      EXPECT_FALSE(fs::exists(loaded));
      EXPECT_TRUE(m.ForecastFiles.empty());
    }
    fs::remove(loaded);
    fs::remove_all(dir / "Weather/winfo");
    loaded.clear();
  }
}

TEST_F(WeatherDLManagerTest, DeliveriesMatchedByStampOrFileTime) {
  {
    KernelVersion v(404);
    WeatherDLManager m;
    Start(m);
    ASSERT_EQ(m.RequestData(Order({Product(12, {1})})), S_OK);
    m.DataRequest = m.SentRequest;
    m.DataRequest.SendTime = util::EncodeDate(2026, 12, 18) + util::EncodeTime(6, 0, 0, 0);
    // Stamped 90 s before the request: not matched; 30 s before: matched.
    std::ofstream(dir / "Weather/2026-12-18T05-58-30_GFS.prognosis.grb") << "old";
    std::ofstream(dir / "Weather/2026-12-18T05-59-30_GFS.prognosis.grb") << "new";
    std::ofstream(dir / "Weather/2026-12-18T06-00-0_GFS.prognosis.grb") << "short";
    EXPECT_EQ(m.CreateInfoFromRequest42(), S_OK) << m.LastError;
    ASSERT_EQ(m.NewFiles.size(), 1u);
    EXPECT_EQ(m.NewFiles[0].FileName, m.WeatherFolder + "/2026-12-18T05-59-30_GFS.prognosis.grb");
    EXPECT_EQ(m.CreateInfoFromRequest42(), E_FAIL);  // a listed file is not matched again
    fs::remove_all(dir / "Weather");
  }
  SetUp();
  KernelVersion v(450);
  WeatherDLManager m;
  Start(m);
  ASSERT_EQ(m.RequestData(Order({Product(12, {1}), Product(12, {2})})), S_OK);
  const std::string older = m.WeatherFolder + "/2026-12-18T06-00-00_GFS.prognosis.grb";
  const std::string newer = m.WeatherFolder + "/2026-12-17T06-00-00_GFS.prognosis.grb";
  std::ofstream(older) << "1";
  std::ofstream(newer) << "2";
  std::ofstream(m.WeatherFolder + "/2026-13-18T06-00-00_GFS.prognosis.grb") << "month 13";
  fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_EQ(m.CreateInfoFromRequest45(), S_OK) << m.LastError;
  ASSERT_EQ(m.NewFiles.size(), 2u);
  EXPECT_EQ(m.NewFiles[0].FileName, newer);  // the newest file to the first product
  EXPECT_EQ(m.NewFiles[1].FileName, older);
  EXPECT_EQ(m.NewFiles[1].Objects[0].Name, "WAVE");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

const char kManagerCatalogue[] =
    "# two models\n"
    "model 12 GFS Global forecast\n"
    "area -20 40 30 70 400\n"
    "steps 6 12\nperiods 1 2\nhistory 3\n"
    "param 1 2.5 100 PRMSL PRESSURE Air pressure at sea level\n"
    "param 2 1.5 50 TMP TEMP Air temperature\n"
    "value PRMSL 101000 + 10*lon\n"
    "value TMP 280 - 0.5*lat\n"
    "model 9 WW3 Wave model\n"
    "steps 6\nperiods 1\n"
    "param 3 1 10 HTSGW WAVE Significant wave height\n"
    "value HTSGW 1.5 + 0.25*h\n";

TEST_F(WeatherDLManagerTest, WeatherCentreRepliesImportedOneByOne) {
  weathercentre::Catalogue catalogue;
  std::string error;
  ASSERT_TRUE(weathercentre::ParseCatalogue(kManagerCatalogue, catalogue, error)) << error;
  weathercentre::Catalogue bad;
  EXPECT_FALSE(weathercentre::ParseCatalogue("steps 6\n", bad, error));
  EXPECT_EQ(error, "line 1: \"steps\" before the first model");

  KernelVersion v(450);
  WeatherDLManager m;
  Start(m);
  // The subscription first: its reply replaces Subscription.xml.
  ASSERT_EQ(m.RequestSubscription(), S_OK) << m.LastError;
  std::string request;
  ASSERT_TRUE(LoadTextFileAnyEncoding((dir / "Requests/Request.xml").string(), request));
  weathercentre::ReplyOptions options;
  options.kernelVersion = 450;
  options.steps = 3;
  std::vector<zeza::DataCentreReply> replies;
  ASSERT_TRUE(weathercentre::AnswerRequest(catalogue, request, options, replies, error)) << error;
  ASSERT_EQ(replies.size(), 3u);
  for (size_t i = 0; i < replies.size(); ++i) {
    const std::string path = (dir / ("s" + std::to_string(i) + ".dcr")).string();
    ASSERT_TRUE(util::WriteFileAtomic(path, zeza::EncodeReplyFile(replies[i])).ok());
    EXPECT_EQ(m.ContinueRequest(path), S_OK) << m.LastError;
  }
  EXPECT_FALSE(m.RequestPending);
  ASSERT_TRUE(m.Subscription.LoadXmlFile((dir / "Weather/Subscription/Subscription.xml").string()));
  EXPECT_EQ(m.Subscription.Product(12)->Objects.at(1).Name, "PRESSURE");
  EXPECT_EQ(m.Subscription.Product(12)->HistoryDays, 3);

  // Then data: two parameters of GFS over a small area, one day at 6 h.
  WeatherRequestProduct p = Product(12, {1, 2});
  p.West = 0;
  p.East = 4;
  p.South = 50;
  p.North = 54;
  p.Period = 1;
  ASSERT_EQ(m.RequestData(Order({p})), S_OK) << m.LastError;
  ASSERT_TRUE(LoadTextFileAnyEncoding((dir / "Requests/Request.xml").string(), request));
  options.steps = 2;
  options.firstTimeUnix = 1797552000;  // 2026-12-18T00:00:00Z
  ASSERT_TRUE(weathercentre::AnswerRequest(catalogue, request, options, replies, error)) << error;
  ASSERT_EQ(replies.size(), 2u);
  const std::string half = (dir / "d1.dcr").string(), full = (dir / "d2.dcr").string();
  ASSERT_TRUE(util::WriteFileAtomic(half, zeza::EncodeReplyFile(replies[0])).ok());
  ASSERT_TRUE(util::WriteFileAtomic(full, zeza::EncodeReplyFile(replies[1])).ok());
  EXPECT_EQ(m.ContinueRequest(half), S_OK);
  EXPECT_EQ(m.DataRequest.Percentage, 50);
  ASSERT_EQ(m.ContinueRequest(full), S_OK) << m.LastError;
  ASSERT_EQ(m.NewFiles.size(), 1u);
  const WeatherFileInfo& info = m.NewFiles[0];
  EXPECT_EQ(info.Name, "GFS");
  ASSERT_EQ(info.Objects.size(), 2u);
  EXPECT_EQ(info.Objects[0].Name, "PRESSURE");

  // The kernel reads the delivered forecast with the catalogue's values.
  zeza::weather::WeatherDataSet set;
  ASSERT_EQ(set.Open(), S_OK);
  ASSERT_EQ(set.LoadForecast(info.FileName), S_OK) << set.LastError();
  auto content = set.Snapshot();
  ASSERT_TRUE(content && content->grids);
  EXPECT_FALSE(content->items.empty());
  // Pressure 101000 + 10 * lon Pa at 2 E, at the first time.
  zeza::weather::WeatherQueryRecord r{zeza::weather::kPressure, zeza::weather::kValPressure, -1,
                                      util::EncodeDate(2026, 12, 18), 2.0, 52.0, 0, {}};
  ASSERT_EQ(set.QueryValues({&r, 1}), S_OK);
  ASSERT_FALSE(r.value.isEmpty());
  EXPECT_NEAR(r.value.Get<VT_R8>().value_or(0), 101020.0, 1.0);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A data-centre control that answers from a script: the status documents
// PeekResponse hands out one by one, and a record of every SendRequest and
// GetResponse.
class ScriptedControl : public com::ComObject<zeza::IDCAMControl, com::IConnectionPointContainer> {
 public:
  explicit ScriptedControl(int version) : version_(version), events_(zeza::DIID_IDCAMControlEvents) {}

  struct Peek {
    HRESULT hr;
    std::string text;  // without the control's marker
  };
  struct Get {
    std::string text;
    std::string folder;  // "-" for none
  };
  std::vector<Peek> peeks;
  std::vector<std::string> sent;
  std::vector<Get> gets;
  std::string deliver;  // a file name put into a data delivery's folder

  HRESULT FindConnectionPoint(const com::IID& riid, com::IConnectionPoint** out) override {
    *out = riid == zeza::DIID_IDCAMControlEvents ? &events_ : nullptr;
    return *out ? S_OK : com::CONNECT_E_NOCONNECTION;
  }
  HRESULT Initialize(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return S_OK;
  }
  HRESULT SetConfiguration(const std::string&) override { return S_OK; }
  HRESULT GetConfiguration(std::string& document) override {
    return zeza::CreateDataCentreControl(version_)->GetConfiguration(document);
  }
  HRESULT SendRequest(const std::string& document) override {
    sent.push_back(document);
    return S_OK;
  }
  HRESULT PeekResponse(std::string& document) override {
    if (peeks.empty()) return S_FALSE;
    const Peek p = peeks.front();
    peeks.erase(peeks.begin());
    if (p.hr == S_OK) document = Marked(p.text);
    return p.hr;
  }
  HRESULT GetResponse(std::string& document, const std::string* folder) override {
    gets.push_back({document, folder ? *folder : "-"});
    if (folder && !deliver.empty() && folder->find("Subscription") == std::string::npos) {
      fs::create_directories(*folder);
      std::ofstream(fs::path(*folder) / deliver) << "GRIB";
    }
    return S_OK;
  }
  HRESULT ImportResponseFile(const std::string&) override { return S_OK; }
  HRESULT ResumeRequest() override { return S_OK; }

  std::string Marked(const std::string& text) const {
    return version_ >= 405 ? std::string(1, zeza::kDataCentreTextMarker) + text : text;
  }

 private:
  int version_;
  com::ConnectionPoint events_;
};

// One poll of TimerMethod per case against the scripted control: what a
// status document, an unreadable one or none gives, and the calls that
// follow a completed request at each kernel version.
TEST_F(WeatherDLManagerTest, PollsAnswerEachStatusAsTheControlReportsIt) {
  struct Case {
    const char* what;
    int version;
    bool subscription;
    int percentage;      // of the status document; -1: no Percentage attribute
    const char* status;  // instead of a status document of the request sent ("" none)
    HRESULT peekResult;
    HRESULT result;
    bool keepPolling;
    const char* lastError;
    std::vector<std::string> getFolders;  // below the weather folder; "-" none, "" the folder itself
  };
  const Case cases[] = {
      {"nothing new", 450, false, 0, "", S_FALSE, S_FALSE, true, "", {}},
      {"no Percentage", 450, false, -1, "", S_OK, S_OK, true, "", {}},
      {"99 percent", 450, false, 99, "", S_OK, S_OK, true, "", {}},
      {"another request", 450, false, 100, "other", S_OK, S_FALSE, true, "", {}},
      {"unreadable data status", 450, false, 0, "<DCAM_Requests><SentRequest", S_OK, E_FAIL, false,
       "Error parsing respone peek.", {"-"}},
      {"unreadable subscription status", 450, true, 0, "<DCAM_Requests>", S_OK, E_FAIL, false,
       "Error parsing response peek.", {"-"}},
      {"subscription at 40", 450, true, 40, "", S_OK, S_OK, true, "", {}},
      {"subscription complete", 450, true, 100, "", S_OK, S_OK, false, "", {"Subscription"}},
      {"complete at 450: delivery only", 450, false, 100, "", S_OK, S_OK, false, "", {""}},
      {"complete at 404: and the subscription", 404, false, 100, "", S_OK, S_OK, false, "", {"", "Subscription"}},
      {"a failing peek", 450, false, 0, "", E_FAIL, E_FAIL, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KernelVersion v(c.version);
    fs::remove_all(dir / "Weather/winfo");
    std::vector<fs::path> leftovers;
    for (const auto& e : fs::directory_iterator(dir / "Weather"))
      if (e.is_regular_file()) leftovers.push_back(e.path());
    for (const char* stored : {"Weather/DCAM/Stored_Req.xml", "Weather/DCAM/Stored_SubReq.xml"})
      leftovers.push_back(dir / stored);
    for (const fs::path& p : leftovers) fs::remove(p);
    auto control = com::MakeCom<ScriptedControl>(c.version);
    ScriptedControl* script = control.get();
    script->deliver = "2099-12-18T06-00-00_GFS.prognosis.grb";
    WeatherDLManager m;
    Wire(m);
    m.hooks.createControl = [control] { return com::ComPtr<zeza::IDCAMControl>(control); };
    ASSERT_EQ(m.Init(), S_OK) << m.LastError;
    ASSERT_EQ(c.subscription ? m.RequestSubscription() : m.RequestData(Order({Product(12, {1})})), S_OK);
    EXPECT_EQ(c.subscription ? m.RequestData(Order({Product(12, {1})})) : m.RequestSubscription(), kErrorBusy);
    EXPECT_EQ(script->sent.size(), 1u) << "the refused request sends nothing";
    std::string status = c.status;
    if (status.empty() || status == "other") {
      if (c.subscription) {
        WeatherSubRequest s = m.SubRequest;
        s.Percentage = c.percentage;
        ASSERT_TRUE(s.BuildXml(status));
      } else {
        WeatherRequest r = m.SentRequest;
        r.Percentage = c.percentage;
        if (status == "other") r.Id = "{00000000-0000-4000-8000-000000000000}";
        ASSERT_TRUE(r.BuildXml(status));
      }
    }
    script->peeks.push_back({c.peekResult, status});
    m.LastError.clear();
    bool keep = !c.keepPolling;
    EXPECT_EQ(m.TimerMethod(keep), c.result) << m.LastError;
    EXPECT_EQ(keep, c.keepPolling);
    if (*c.lastError) EXPECT_EQ(m.LastError, c.lastError);
    if (c.result == S_OK) EXPECT_EQ(m.LastError, "");
    ASSERT_EQ(script->gets.size(), c.getFolders.size());
    for (size_t i = 0; i < c.getFolders.size(); ++i) {
      const std::string& f = c.getFolders[i];
      EXPECT_EQ(script->gets[i].folder, f == "-" ? "-" : f.empty() ? m.WeatherFolder : m.PathOf(f)) << i;
    }
    // The first call gets the control's text as it came, marker and all.
    if (!c.getFolders.empty()) EXPECT_EQ(script->gets[0].text, script->Marked(status));
    if (c.getFolders.size() == 2) {
      EXPECT_NE(script->gets[1].text.find("<Subscription "), std::string::npos) << script->gets[1].text;
    }
    const bool delivered = !c.subscription && c.result == S_OK && !c.keepPolling;
    EXPECT_EQ(m.NewFiles.size(), delivered ? 1u : 0u);
    if (!c.subscription && c.peekResult == S_OK && !*c.status) EXPECT_EQ(m.DataRequest.Percentage, c.percentage);
  }
}

}  // namespace
}  // namespace kovren
