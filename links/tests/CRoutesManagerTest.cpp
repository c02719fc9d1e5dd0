// The route generator client: CRoutes.ini, the port and passage tables of
// the chart kernel's generator (bound to a database whose folder holds its
// data files), restrictions, and the stop-list rules of the preview and of
// the waypoints, with the generator's route results scripted.
#include "links/CRoutesManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "platform/com/SafeArray.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/RouteGenerator.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using com::Variant;

// Takes latitude first, as the tests read, while GeoPoint holds x, the longitude, first. Swapping
// either order would move each position in the tests.
GeoPoint Deg(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// The kernel's generator with its route results and parameter answers
// scripted and its calls counted.
class ScriptedGenerator final : public com::ComObject<zeza::IRouteGenerator> {
 public:
  // Wraps a real generator so that parameters and tables behave as in the kernel. Only
  // CalculateRoute never reaches it.
  ScriptedGenerator() : real_(zeza::RouteGenerator::Create()) {}
  // Notes the call before looking at the script, so a call with no result left is counted too.
  // Each call uses up the front entry, which makes the order of the queue the order of the legs.
  HRESULT CalculateRoute(double fromLat, double fromLon, double toLat, double toLon, Variant* route) override {
    calls.push_back({fromLat, fromLon, toLat, toLon});
    if (routes.empty()) return E_FAIL;
    auto [hr, points] = routes.front();
    routes.pop_front();
    // A point takes 16 bytes: x at 0, y at 4, lane width at 8 and flags at 14, with bytes 12 and
    // 13 left unwritten. Three points make 48 bytes, and no points an empty array.
    com::SafeArray a(VT_UI1, static_cast<uint32_t>(points * 16));
    void* data = nullptr;
    if (points > 0 && SUCCEEDED(a.AccessData(&data))) {
      for (int k = 0; k < points; ++k) {
        auto* p = static_cast<uint8_t*>(data) + k * 16;
        // From the leg's start to its end, evenly.
        const double t = points > 1 ? static_cast<double>(k) / (points - 1) : 0;
        // With 3 points t runs 0, 0.5, 1, so a leg ends where the next one starts, and joining the
        // legs can be tested. The lane widths 5, 6, 7 tell the points apart.
        const int32_t x = deg2nrm(fromLon + t * (toLon - fromLon)), y = deg2nrm(fromLat + t * (toLat - fromLat)),
                      lane = 5 + k;
        // The preview test expects the first point's 1 to arrive as flagB and the later points' 4
        // as flagA.
        const uint16_t flags = k == 0 ? 1 : 4;
        std::memcpy(p, &x, 4);
        std::memcpy(p + 4, &y, 4);
        std::memcpy(p + 8, &lane, 4);
        std::memcpy(p + 14, &flags, 2);
      }
      // Ends the access begun by AccessData before the array is moved into the variant.
      a.UnaccessData();
    }
    *route = Variant::Array(std::move(a));
    // The scripted result comes back after the array is set, so even a failing entry hands over an
    // array.
    return hr;
  }
  // Refuses the reading only. SetParameter still reaches the real generator, so a setter that then
  // reports failure must have noticed it by reading the value back.
  HRESULT GetParameter(int32_t id, Variant* value) override {
    if (refuseParameter == id) return E_FAIL;
    return real_->GetParameter(id, value);
  }
  HRESULT SetParameter(int32_t id, Variant value) override {
    // Counted before forwarding, so the count shows the attempts and not the successes.
    ++setCalls;
    return real_->SetParameter(id, std::move(value));
  }
  HRESULT GetPassageTable(zeza::IRouteTable** t) override { return real_->GetPassageTable(t); }
  HRESULT GetPortTable(zeza::IRouteTable** t) override { return real_->GetPortTable(t); }
  HRESULT GetRestrictionTable(zeza::IRouteTable** t) override { return real_->GetRestrictionTable(t); }
  // A scripted failure leaves the real generator unbound, since its Initialize is not called at
  // all.
  HRESULT Initialize(zeza::IGeoDatabase* db) override { return initResult != S_OK ? initResult : real_->Initialize(db); }

  std::deque<std::pair<HRESULT, int>> routes;  // result and point count of the next calls
  // From latitude, from longitude, to latitude, to longitude, in degrees: index 0 is where the leg
  // starts north, index 3 where it ends east.
  std::vector<std::array<double, 4>> calls;
  int setCalls = 0;
  int refuseParameter = -1;  // GetParameter fails for this id
  HRESULT initResult = S_OK;

 private:
  com::ComPtr<zeza::RouteGenerator> real_;
};

// Gives each test its own folder, database, generator and manager. The program folder and the
// kernel version are set outside the fixture's members, so TearDown has to put them back for the
// next test.
class CRoutesManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    // 502 lies above the limit of 406, so unlisted ports are returned unless a test lowers the
    // version.
    SetChartKernelVersionOverride(502);
    db_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder((folder_ / "db").string(), "ENC+", true), S_OK);
    // The rows are out of name order, so the tests see the sorting. The seventh field holds flags:
    // 3 for Bergen is listed plus fixed cranes, 127 for Oslo sets all seven bits, and 0 for
    // Bekkestua leaves it unlisted.
    Write("db/zovidiz-ports.txt",
          "Bergen;Norway;60.39;5.32;12;8;3\n"
          "Bekkestua;Norway;59.91;10.59;0;1;0\n"
          "Berwick;United Kingdom;55.77;-2.0;6.5;2;1\n"
          "Oslo;Norway;59.9;10.73;8;8;127;www.oslo;oslo@port\n"
          "Gothenburg;Sweden;57.7;11.9;10;8;1\n");
    // A second field of 1 marks a passage closed unless CRoutes.ini opens it. The points are
    // latitude,longitude pairs, and the rows are again out of name order.
    Write("db/zovidiz-passages.txt",
          "Kiel Canal;0;54,9 54,10 55,10\n"
          "Corinth Canal;1;37,22 37,23 38,23\n"
          "Suez;0;30,32 30,33 31,33\n");
    gen_ = com::MakeCom<ScriptedGenerator>();
    // The manager receives a reference of its own through Detach, while gen_ keeps another. That
    // lets the tests script and inspect the very generator the manager uses, also after Close and
    // a new Start.
    manager_ = std::make_unique<CRoutesManager>([this](zeza::IRouteGenerator** out) {
      *out = com::ComPtr<zeza::IRouteGenerator>(gen_.get()).Detach();
      return S_OK;
    });
  }
  // The manager goes first, while the generator, the database and the program folder it works with
  // are still in place.
  void TearDown() override {
    manager_.reset();
    SetChartKernelVersionOverride(0);
    util::SetProgramFolder("");
  }
  // Creates the parent folder on the way, so names such as "db/x.txt" work. Binary mode keeps the
  // CR LF of the ini texts as written.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string Ini() {
    std::string text;
    util::ReadFileString((folder_ / "CRoutes.ini").string(), text);
    return text;
  }
  void Start() { ASSERT_EQ(manager_->Start("ENC+", db_->geoDatabase()), S_OK); }
  // Kind 0 is the vessel, 1 a free position and 2 a port, as the cases of the stop-list test use
  // them.
  static TCRoutesStop Stop(int kind, GeoPoint p) {
    TCRoutesStop s;
    s.stopKind = kind;
    s.position = p;
    return s;
  }

  testing::TempFolder folder_{"kovren-croutes"};
  com::ComPtr<zeza::GeoDatabase> db_;
  com::ComPtr<ScriptedGenerator> gen_;
  std::unique_ptr<CRoutesManager> manager_;
};

TEST_F(CRoutesManagerTest, StartReadsCRoutesIniAndAppliesTheOptions) {
  // One value for each way of reading a switch: no number, above one, negative, one and zero.
  Write("CRoutes.ini", "[Config]\r\nUseInshore=abc\r\nUseRivers=2\r\nUseDeepwater=-1\r\nUseDeviation=1\r\nIgnoreDraft=0\r\n"
                       "use_database=(S57-ROUTE)\r\n");
  EXPECT_EQ(ReadCRoutesDatabaseSetting(), "(S57-ROUTE)");
  // A missing database is refused without leaving the manager half started, so the same manager
  // can be started right after.
  EXPECT_EQ(manager_->Start("ENC+", nullptr), E_POINTER);
  EXPECT_FALSE(manager_->started());
  Start();
  EXPECT_TRUE(manager_->useInshore());   // not a number: the default
  EXPECT_TRUE(manager_->useRivers());    // "2": on
  EXPECT_FALSE(manager_->useDeepwater());
  EXPECT_TRUE(manager_->useDeviation());
  Variant v;
  ASSERT_EQ(gen_->GetParameter(4, &v), S_OK);
  EXPECT_EQ(v.Get<VT_I4>(), 1);
  // Started again: nothing changes, the bound database stays.
  EXPECT_EQ(manager_->Start("Other", db_->geoDatabase()), S_OK);
  EXPECT_EQ(manager_->databaseName(), "ENC+");

  // An option at its value: no call, no file written; a change writes all
  // five keys.
  const int calls = gen_->setCalls;
  // With the file gone, its mere existence afterwards tells whether a setter wrote it.
  std::filesystem::remove(folder_ / "CRoutes.ini");
  EXPECT_TRUE(manager_->SetUseInshore(true));
  EXPECT_EQ(gen_->setCalls, calls);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "CRoutes.ini"));
  EXPECT_TRUE(manager_->SetUseDeepwater(true));
  // The values are written as the manager holds them, so "abc" and "2" have both become 1. The
  // use_database line is absent because the file was removed above.
  EXPECT_EQ(Ini(), "[Config]\r\nUseInshore=1\r\nUseRivers=1\r\nUseDeepwater=1\r\nUseDeviation=1\r\nIgnoreDraft=0\r\n");
  // The generator does not take the value: false, the file stays.
  gen_->refuseParameter = 4;
  // The refused read of parameter 4 must both make the setter fail and keep the new value out of
  // the file.
  EXPECT_FALSE(manager_->SetUseRivers(false));
  EXPECT_NE(Ini().find("UseRivers=1"), std::string::npos);
  // Ignoring the draught sends draught 0.
  ASSERT_EQ(manager_->SetDraught(8.1), S_OK);
  EXPECT_TRUE(manager_->SetIgnoreDraft(true));
  // Parameter 0 is the draught: 8.1 was set just before, and 0.0 must have replaced it.
  ASSERT_EQ(gen_->GetParameter(0, &v), S_OK);
  EXPECT_EQ(v.As<VT_R8>(), 0.0);

  manager_->Close();
  EXPECT_FALSE(manager_->started());
  // The null list does not matter here: being closed is reported before the arguments are looked
  // at.
  EXPECT_EQ(manager_->GetPorts(nullptr, "", ""), OLE_E_BLANK);

  // Works only after Close, since a started manager answers S_OK without calling Initialize. The
  // generator's own error must come through unchanged.
  gen_->initResult = E_ACCESSDENIED;
  EXPECT_EQ(manager_->Start("ENC+", db_->geoDatabase()), E_ACCESSDENIED);
  EXPECT_FALSE(manager_->started());
}

TEST_F(CRoutesManagerTest, PortsByCountryAndByThreeLettersAndDetails) {
  Start();
  std::vector<std::string> countries;
  ASSERT_EQ(manager_->GetCountries(&countries), S_OK);
  // Norway has three ports but appears once, and the names are sorted.
  EXPECT_EQ(countries, (std::vector<std::string>{"Norway", "Sweden", "United Kingdom"}));
  auto names = [](const std::vector<TCRoutesPort>& ports) {
    std::vector<std::string> out;
    for (const auto& p : ports) out.push_back(p.name);
    return out;
  };
  std::vector<TCRoutesPort> ports;
  ASSERT_EQ(manager_->GetPorts(&ports, "Norway", ""), S_OK);
  EXPECT_EQ(names(ports), (std::vector<std::string>{"Bekkestua", "Bergen", "Oslo"}));
  EXPECT_EQ(ports[1].position, Deg(60.39, 5.32));
  // An empty country searches all of them. The letters match the start of the name whatever their
  // case: "BER" finds Bergen and Berwick but not Bekkestua.
  ASSERT_EQ(manager_->GetPorts(&ports, "", "BER"), S_OK);
  EXPECT_EQ(names(ports), (std::vector<std::string>{"Bergen", "Berwick"}));
  EXPECT_EQ(manager_->GetPorts(&ports, "", "XYZ"), E_FAIL);
  // The two ports of the search before must be gone, so a caller never shows an old list after a
  // failure.
  EXPECT_TRUE(ports.empty());
  // Below kernel 406 the ports not listed (flag bit 0 clear) are skipped.
  SetChartKernelVersionOverride(405);
  ASSERT_EQ(manager_->GetPorts(&ports, "Norway", ""), S_OK);
  EXPECT_EQ(names(ports), (std::vector<std::string>{"Bergen", "Oslo"}));

  TCRoutesPortDetails d;
  ASSERT_EQ(manager_->GetPortDetails("Oslo", &d), S_OK);
  EXPECT_EQ(d.country, "Norway");
  EXPECT_EQ(d.maxDepth, 8);
  EXPECT_EQ(d.sizeClass, 8);
  EXPECT_EQ(d.web, "www.oslo");
  EXPECT_EQ(d.email, "oslo@port");
  EXPECT_TRUE(d.fixedCranes && d.mobileCranes && d.floatingCranes && d.pilotageCompulsory && d.assistTugs && d.oilTerminal);
  ASSERT_EQ(manager_->GetPortDetails("Bergen", &d), S_OK);
  // Bergen's flags are 3: bit 1 gives the fixed cranes, and bit 2, the mobile cranes, is clear.
  EXPECT_TRUE(d.fixedCranes);
  EXPECT_FALSE(d.mobileCranes);
  EXPECT_EQ(manager_->GetPortDetails("", &d), E_INVALIDARG);
  EXPECT_TRUE(FAILED(manager_->GetPortDetails("Atlantis", &d)));
}

TEST_F(CRoutesManagerTest, PassagesFollowThePassagesSection) {
  // Record numbers are positions in name order: 0 Corinth, 1 Kiel, 2 Suez.
  Write("CRoutes.ini", "[Passages]\r\n2=0\r\n0=1\r\n");
  Start();
  std::vector<TCRoutesPassage> passages;
  ASSERT_EQ(manager_->GetPassages(&passages), S_OK);
  ASSERT_EQ(passages.size(), 3u);
  EXPECT_EQ(passages[0].name, "Corinth Canal");
  // Corinth is closed by its data row, so only the entry "0=1" can have opened it. Kiel has no
  // entry and keeps the open state of its row.
  EXPECT_TRUE(passages[0].allowed);  // the file opens it
  EXPECT_TRUE(passages[1].allowed);
  EXPECT_EQ(passages[2].name, "Suez");
  EXPECT_FALSE(passages[2].allowed);  // the file closes it, also in the table
  EXPECT_EQ(passages[2].recordNumber, 2);

  ASSERT_EQ(manager_->SetPassageAllowed(1, false), S_OK);
  // The choice is stored under the passage's record number, so adding a passage to the data file
  // can shift what a stored key refers to.
  EXPECT_EQ(util::TIniFile((folder_ / "CRoutes.ini").string()).ReadString("Passages", "1", ""), "0");
  ASSERT_EQ(manager_->GetPassages(&passages), S_OK);
  EXPECT_FALSE(passages[1].allowed);
  // Three passages have the numbers 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(manager_->SetPassageAllowed(3, true), E_FAIL);

  ASSERT_EQ(manager_->ShowPassage(1), S_OK);
  EXPECT_TRUE(manager_->passageShown());
  ASSERT_EQ(manager_->passageOutline().size(), 3u);
  EXPECT_EQ(manager_->passageOutline()[0], Deg(54, 9));
  // A number not in the table also takes away the outline shown before, while a negative one is
  // rejected as a bad argument.
  EXPECT_EQ(manager_->ShowPassage(7), E_FAIL);
  EXPECT_FALSE(manager_->passageShown());
  EXPECT_EQ(manager_->ShowPassage(-1), E_INVALIDARG);
}

TEST_F(CRoutesManagerTest, RestrictionsAreNamedByTheirCount) {
  Start();
  const GeoPoint a = Deg(59, 10), b = Deg(59.01, 10.01);
  // A line needs two different ends, as no rectangle can be laid around a single point.
  EXPECT_EQ(manager_->AddRestriction(a, a), E_INVALIDARG);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(manager_->AddRestriction(a, Deg(59.01 + k * 0.01, 10.01)), S_OK);
  // Reads the names from the generator's own table, not from the manager's list, so the two are
  // checked against each other. Move(-1) starts the walk and Move(-2) steps on until the result is
  // no longer S_OK.
  auto namesInTable = [&] {
    com::ComPtr<zeza::IRouteTable> t;
    EXPECT_EQ(gen_->GetRestrictionTable(t.ReleaseAndGetAddressOf()), S_OK);
    std::vector<std::string> out;
    for (HRESULT hr = t->Move(-1); hr == S_OK; hr = t->Move(-2)) {
      Variant v;
      t->GetValue(Variant::Of<VT_I4>(0), &v);
      out.push_back(v.AsText().value_or(""));
    }
    return out;
  };
  EXPECT_EQ(namesInTable(), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_TRUE(manager_->DeleteRestriction(0));
  ASSERT_EQ(manager_->AddRestriction(a, b), S_OK);
  // A new name is the count after adding. With "1" deleted two remain, so the next is again "3".
  // Names can therefore repeat, and deletion goes by index.
  EXPECT_EQ(namesInTable(), (std::vector<std::string>{"2", "3", "3"}));
  EXPECT_FALSE(manager_->DeleteRestriction(9));
  // The ring: a rectangle 0.002 NM wide around the line.
  const TCRoutesRestriction& r = manager_->restrictions().back();
  double width = 0;
  // The first two corners lie across the line, so their distance is the width of the rectangle and
  // not its length.
  InvPosComputation(r.corner1, r.corner2, &width);
  EXPECT_NEAR(width, 0.002, 1e-5);
  ASSERT_EQ(manager_->ClearRestrictions(), S_OK);
  EXPECT_TRUE(manager_->restrictions().empty());
  EXPECT_TRUE(namesInTable().empty());
}

TEST_F(CRoutesManagerTest, StopListRules) {
  Start();
  const GeoPoint vessel = Deg(59.0, 10.0), a = Deg(59.1, 10.1), b = Deg(59.2, 10.2);
  // legs is both the number of preview legs and the number of generator calls expected, so a
  // refused list must not reach the generator.
  struct Case {
    const char* name;
    std::vector<TCRoutesStop> stops;
    HRESULT hr;
    size_t legs;
  } cases[] = {
      {"no stops", {}, E_INVALIDARG, 0},
      {"only the vessel", {Stop(0, vessel)}, E_INVALIDARG, 0},
      {"one position", {Stop(1, a)}, E_INVALIDARG, 0},
      {"one port", {Stop(2, a)}, S_OK, 1},
      {"one port at the vessel", {Stop(2, vessel)}, E_FAIL, 0},
      {"A A", {Stop(1, a), Stop(1, a)}, E_INVALIDARG, 0},
      {"A A B", {Stop(1, a), Stop(1, a), Stop(2, b)}, S_OK, 1},
      {"A B A", {Stop(1, a), Stop(2, b), Stop(1, a)}, S_OK, 2},
  };
  // Equal neighbours are merged: A A B becomes A B with one leg, and A A shrinks to a single
  // position and is refused. In A B A the two A are not neighbours, so both legs stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gen_->calls.clear();
    // No case needs more than two results. The third makes sure that a surplus call would succeed
    // and show up in the count.
    for (int k = 0; k < 3; ++k) gen_->routes.push_back({S_OK, 3});
    EXPECT_EQ(manager_->GeneratePreview(c.stops, vessel), c.hr);
    if (c.hr == S_OK) EXPECT_EQ(manager_->previewLegs().size(), c.legs);
    EXPECT_EQ(gen_->calls.size(), c.legs);
    // Drops the results not used, so the next case does not start with leftovers.
    gen_->routes.clear();
  }
  // One port: the leg runs from the vessel.
  gen_->routes = {{S_OK, 2}};
  ASSERT_EQ(manager_->GeneratePreview({Stop(2, a)}, vessel), S_OK);
  // The call holds degrees with the latitude first, so index 0 is compared with y and index 3 with
  // x.
  EXPECT_DOUBLE_EQ(gen_->calls.back()[0], nrm2deg(vessel.y));
  EXPECT_DOUBLE_EQ(gen_->calls.back()[3], nrm2deg(a.x));
}

TEST_F(CRoutesManagerTest, AFailedLegPreviewsStraightAndFailsTheWaypoints) {
  Start();
  const std::vector<TCRoutesStop> stops = {Stop(1, Deg(59, 10)), Stop(1, Deg(59.1, 10)), Stop(1, Deg(59.2, 10)),
                                           Stop(2, Deg(59.3, 10))};
  // Only the middle of three legs fails, which shows that the legs after it are still calculated.
  gen_->routes = {{S_OK, 3}, {E_FAIL, 0}, {S_OK, 4}};
  ASSERT_EQ(manager_->GeneratePreview(stops, Deg(58, 10)), S_OK);
  const auto& legs = manager_->previewLegs();
  ASSERT_EQ(legs.size(), 3u);
  EXPECT_TRUE(legs[0].generated);
  EXPECT_EQ(legs[0].points.size(), 3u);
  EXPECT_EQ(legs[0].points[0].laneWidth, 5);
  EXPECT_EQ(legs[0].points[0].flagB, 1);
  EXPECT_EQ(legs[0].points[1].flagA, 1);
  EXPECT_FALSE(legs[1].generated);
  ASSERT_EQ(legs[1].points.size(), 2u);
  // The replacement joins the two stops directly. Lane width 0 sets it apart from a scripted leg,
  // whose widths start at 5.
  EXPECT_EQ(legs[1].points[0].position, stops[1].position);
  EXPECT_EQ(legs[1].points[1].position, stops[2].position);
  EXPECT_EQ(legs[1].points[0].laneWidth, 0);
  EXPECT_EQ(legs[1].points[0].flagB, 1);
  EXPECT_TRUE(legs[2].generated);

  std::vector<TCRoutesWaypoint> waypoints;
  // The preview has used up the script, so the same results are queued again.
  gen_->routes = {{S_OK, 3}, {E_FAIL, 0}, {S_OK, 4}};
  EXPECT_EQ(manager_->GenerateWaypoints(stops, &waypoints, Deg(58, 10)), E_FAIL);
  // All legs through: one list, each stop between two legs once; a result
  // of one point gives nothing.
  gen_->routes = {{S_OK, 3}, {S_OK, 3}, {S_OK, 3}};
  ASSERT_EQ(manager_->GenerateWaypoints(stops, &waypoints, Deg(58, 10)), S_OK);
  // Three legs of 3 points give 9, less the 2 stops shared by neighbouring legs: 7. The stops then
  // stand at 2, 4 and 6.
  ASSERT_EQ(waypoints.size(), 7u);
  EXPECT_EQ(waypoints[2].position, stops[1].position);
  EXPECT_EQ(waypoints[4].position, stops[2].position);
  EXPECT_EQ(waypoints[6].position, stops[3].position);
  std::vector<TCRoutesWaypoint> one;
  gen_->routes = {{S_OK, 1}};
  EXPECT_EQ(manager_->CalculateLeg(Deg(59, 10), Deg(59.1, 10), &one), E_FAIL);
  EXPECT_TRUE(one.empty());
  // The script is empty here and a call would give E_FAIL, so E_INVALIDARG shows that equal ends
  // are refused before the generator is asked.
  EXPECT_EQ(manager_->CalculateLeg(Deg(59, 10), Deg(59, 10), &one), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren
