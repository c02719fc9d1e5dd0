// The demo on charts of the user's, as scripts/demo CHARTS makes it: the
// demo folder's chart database imported from a cell folder or an exchange
// set (MakeDemoFolder --charts), the voyage planned in the largest-scale
// cell (PlanDemoVoyage) and played by PlayDemoVoyage --scene, and on the
// NOAA test cell the real morvo3 under Xvfb showing the own ship under way
// in the channel, with captures by day and by night at the cell's scale
// and closer in kept as test artefacts.
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/radar/RadarScene.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"
#include "testsupport/TestData.h"

// A namespace of its own: the test files are built together.
namespace kovren::democharts {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CaptureScreen;
using testing::ScreenCapture;
using testing::WaitUntil;

// The demo ship's draught (demo/Pelagrin.ini [Setup] draught=65).
constexpr double kDraughtM = 6.5;

class Child : public testing::ChildProcess {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& logPath)
      : ChildProcess(argv, extraEnv, ".", logPath) {}
};

std::string NoaaRoot() {
  const fs::path enc = kovren::testing::TestDataDir() / "enc";
  return fs::exists(enc / "US4MD81M" / "US4MD81M.000") ? enc.string() : std::string();
}

class MorvoDemoChartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
  }
  std::vector<std::string> Env(const char* platform = "offscreen") const {
    return {"MORVO_FOLDER=" + demo_.string(), "XDG_RUNTIME_DIR=" + testing::TestBusFolder(),
            std::string("QT_QPA_PLATFORM=") + platform, std::string("KOVREN_LIBRARY_PATH=") + KOVREN_BIN_DIR};
  }
  std::string Log(const std::string& name) const { return (folder_ / name).string(); }

  // MakeDemoFolder --charts over `source`: its exit code and output.
  int MakeFolder(const std::string& source, std::string* output) {
    Child make({std::string(KOVREN_BIN_DIR) + "/MakeDemoFolder", demo_.string(), source,
                std::string(KOVREN_SOURCE_DIR) + "/demo", "--charts"},
               Env(), Log("make.log"));
    const int code = make.WaitExit(120s).value_or(-1);
    *output = make.Log();
    return code;
  }
  // PlanDemoVoyage into the folder's voyage-scene.txt.
  int Plan(std::string* output) {
    Child plan({std::string(KOVREN_BIN_DIR) + "/PlanDemoVoyage", demo_.string(), ScenePath()}, Env(),
               Log("plan.log"));
    const int code = plan.WaitExit(120s).value_or(-1);
    *output = plan.Log();
    return code;
  }
  std::string ScenePath() const { return (demo_ / "voyage-scene.txt").string(); }
  radar::Scene ReadScene() {
    std::string text, error;
    radar::Scene scene;
    EXPECT_TRUE(util::ReadFileString(ScenePath(), text).ok());
    EXPECT_TRUE(radar::ParseScene(text, &scene, &error)) << error;
    return scene;
  }
  std::vector<std::string> DataSetNames() {
    std::vector<std::string> names;
    auto store = zeza::ChartStore::Open((demo_ / "Charts" / "S57").string(), false);
    if (!store) return names;
    auto sets = (*store)->DataSets();
    if (sets)
      for (const auto& s : **sets) names.push_back(s.name);
    return names;
  }

  testing::TempFolder folder_{"kovren-demo-charts"};
  fs::path demo_ = folder_ / "demo";
};

// --- the chart sources and the planner on cells of the cell tool ----------

constexpr const char* kApproachCell =
    "cell XX4APPR1 scale=45000 usage=4\n"
    "M_COVR area 10.00,59.00 10.20,59.00 10.20,59.10 10.00,59.10 CATCOV=1 id=1\n"
    "DEPARE area 10.00,59.00 10.20,59.00 10.20,59.10 10.00,59.10 DRVAL1=20 DRVAL2=50 id=2\n";
// Inside the approach cell: land in the west, 15 m water east of it.
constexpr const char* kHarbourCell =
    "cell XX5HARB1 scale=12000 usage=5\n"
    "M_COVR area 10.05,59.02 10.15,59.02 10.15,59.08 10.05,59.08 CATCOV=1 id=1\n"
    "LNDARE area 10.05,59.02 10.07,59.02 10.07,59.08 10.05,59.08 id=2\n"
    "DEPARE area 10.07,59.02 10.15,59.02 10.15,59.08 10.07,59.08 DRVAL1=15 DRVAL2=30 id=3\n";
constexpr const char* kShallowCell =
    "cell XX5SHAL1 scale=12000 usage=5\n"
    "M_COVR area 10.05,59.02 10.15,59.02 10.15,59.08 10.05,59.08 CATCOV=1 id=1\n"
    "DEPARE area 10.05,59.02 10.15,59.02 10.15,59.08 10.05,59.08 DRVAL1=2 DRVAL2=5 id=2\n";

std::vector<std::string> WriteCell(const char* description, const fs::path& folder) {
  fs::create_directories(folder);
  auto written = zeza::tools::WriteS57Cells(description, folder.string());
  EXPECT_TRUE(written) << written.error();
  return written ? *written : std::vector<std::string>{};
}

// A chart source of each kind the demo takes: the cells it imports (with
// the progress of each), what it leaves out and why, and the voyage the
// planner makes in the largest-scale cell, or its refusal.
TEST_F(MorvoDemoChartsTest, ChartSourcesImportWhatTheyCanAndTheVoyageKeepsToTheLargestScaleCell) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& root)> make;  // gives the source folder
    std::vector<std::string> imported;
    std::vector<std::string> leftOut;  // texts of the make output
    int makeExit;
    int planExit;
    const char* planText;  // in the planner's output
  };
  const Case cases[] = {
      {"a folder of cell folders",
       [](const fs::path& root) {
         WriteCell(kApproachCell, root / "XX4APPR1");
         WriteCell(kHarbourCell, root / "deeper" / "XX5HARB1");
         return root.string();
       },
       {"XX4APPR1", "XX5HARB1"}, {}, 0, 0, "demo voyage in cell XX5HARB1 (1:12000)"},
      {"an exchange set with a damaged cell",
       [](const fs::path& root) {
         const fs::path cells = root / "cells";
         const auto approach = WriteCell(kApproachCell, cells / "a");
         const auto harbour = WriteCell(kHarbourCell, cells / "h");
         zeza::ExchangeSetOptions options;
         auto set = zeza::WriteExchangeSet((root / "set").string(),
                                           {{"XX4APPR1", approach, 1, 59.0, 10.0, 59.1, 10.2},
                                            {"XX5HARB1", harbour, 1, 59.02, 10.05, 59.08, 10.15}},
                                           options);
         EXPECT_TRUE(set) << set.error();
         // A byte more than the catalogue's CRC covers.
         std::ofstream(root / "set" / "ENC_ROOT" / "XX4APPR1" / "XX4APPR1.000", std::ios::app) << 'x';
         return (root / "set").string();
       },
       {"XX5HARB1"}, {"XX4APPR1.000: its CRC is not the catalogue's (damaged file)"}, 0, 0,
       "demo voyage in cell XX5HARB1 (1:12000)"},
      {"a file that is no cell beside a cell",
       [](const fs::path& root) {
         WriteCell(kHarbourCell, root);
         util::WriteFileAtomic((root / "XX9BAD01.000").string(), "this is no S-57 cell");
         return root.string();
       },
       {"XX5HARB1"}, {"left out: " }, 0, 0, "demo voyage in cell XX5HARB1 (1:12000)"},
      {"a cell with its S-63 signature file beside it",
       [](const fs::path& root) {
         WriteCell(kHarbourCell, root);
         util::WriteFileAtomic((root / "SXX5HARB1.000").string(), "a signature, no cell");
         return root.string();
       },
       {"XX5HARB1"}, {}, 0, 0, "demo voyage in cell XX5HARB1 (1:12000)"},
      {"no cell that can be read",
       [](const fs::path& root) {
         fs::create_directories(root);
         util::WriteFileAtomic((root / "XX9BAD01.000").string(), "this is no S-57 cell");
         return root.string();
       },
       {}, {"could be imported"}, 1, -1, ""},
      {"no water deep enough",
       [](const fs::path& root) {
         WriteCell(kShallowCell, root);
         return root.string();
       },
       {"XX5SHAL1"}, {}, 0, 1, "cell XX5SHAL1 has no water of 9.5 m or more"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    demo_ = folder_ / ("demo" + std::to_string(++n));
    const std::string source = c.make(folder_ / ("source" + std::to_string(n)));
    std::string made, planned;
    ASSERT_EQ(MakeFolder(source, &made), c.makeExit) << made;
    for (const std::string& text : c.leftOut) EXPECT_NE(made.find(text), std::string::npos) << text << "\n" << made;
    if (c.leftOut.empty()) {
      EXPECT_EQ(made.find("left out"), std::string::npos) << made;
    }
    if (c.makeExit != 0) continue;
    std::vector<std::string> names = DataSetNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.imported) << made;
    for (const std::string& name : c.imported)
      EXPECT_NE(made.find("importing " + name + ".000 ("), std::string::npos) << made;
    EXPECT_NE(made.find(" 100%"), std::string::npos) << "the import's progress\n" << made;
    // The built-in chart's route generator ports stay out of the user's charts.
    EXPECT_FALSE(fs::exists(demo_ / "Charts" / "S57" / "zovidiz-ports.txt"));
    EXPECT_EQ(Plan(&planned), c.planExit) << planned;
    EXPECT_NE(planned.find(c.planText), std::string::npos) << planned;
    if (c.planExit != 0) {
      EXPECT_FALSE(fs::exists(ScenePath()));
      continue;
    }
    // The voyage lies in the harbour cell's water (east of its land), out
    // and back, in a loop of some length.
    const radar::Scene scene = ReadScene();
    ASSERT_TRUE(scene.radarOnPath);
    EXPECT_GE(scene.radarPath.corners.size(), 4u);
    for (const radar::ScenePoint& p : scene.radarPath.corners) {
      EXPECT_GT(p.lon, 10.07) << p.lat << " " << p.lon;
      EXPECT_LT(p.lon, 10.15) << p.lat << " " << p.lon;
      EXPECT_GT(p.lat, 59.02) << p.lat << " " << p.lon;
      EXPECT_LT(p.lat, 59.08) << p.lat << " " << p.lon;
    }
    radar::PathTrack path = scene.radarPath;
    path.speedKn = scene.radarSpeedKn;
    EXPECT_GT(radar::PathTrackRoundSeconds(path), 2 * 2.0 / 6 * 3600) << "at least 2 NM out";
  }
}

// --- the voyage on the NOAA cell -------------------------------------------

struct OgrArea {
  std::unique_ptr<OGRGeometry> geometry;
  double depth = 0;
  bool land = false;
};

std::vector<OgrArea> ReadOgrAreas(const std::string& path) {
  std::vector<OgrArea> out;
  GDALAllRegister();
  const char* options[] = {"UPDATES=APPLY", nullptr};
  GDALDatasetUniquePtr ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options, nullptr));
  if (!ds) {
    ADD_FAILURE() << "OGR cannot open " << path;
    return out;
  }
  for (const char* name : {"LNDARE", "DEPARE", "DRGARE"}) {
    OGRLayer* layer = ds->GetLayerByName(name);
    if (!layer) continue;
    for (auto& f : *layer) {
      const OGRGeometry* g = f->GetGeometryRef();
      if (!g || wkbFlatten(g->getGeometryType()) != wkbPolygon) continue;
      OgrArea a;
      a.geometry.reset(g->clone());
      a.land = std::string(name) == "LNDARE";
      const int field = f->GetFieldIndex("DRVAL1");
      a.depth = field >= 0 && f->IsFieldSetAndNotNull(field) ? f->GetFieldAsDouble(field) : -1;
      out.push_back(std::move(a));
    }
  }
  return out;
}

// The voyage on the NOAA cell, as the player plays it: every ten seconds
// of a round the own ship is off the land, in charted water of at least
// its draught, and inside the cell; it starts among the channel's
// lateral marks, goes some miles out and comes back to where it began; the
// player's fixes are the planned path's.
TEST_F(MorvoDemoChartsTest, VoyageOnTheNoaaCellKeepsToWaterDeeperThanTheDraught) {
  const std::string root = NoaaRoot();
  if (root.empty()) GTEST_SKIP() << "NOAA test cell not present";
  std::string made, planned;
  ASSERT_EQ(MakeFolder(root, &made), 0) << made;
  EXPECT_NE(made.find("US4MD81M edition"), std::string::npos) << made;
  ASSERT_EQ(Plan(&planned), 0) << planned;
  EXPECT_NE(planned.find("demo voyage in cell US4MD81M"), std::string::npos) << planned;
  const radar::Scene scene = ReadScene();
  ASSERT_TRUE(scene.radarOnPath);
  radar::PathTrack path = scene.radarPath;
  path.speedKn = scene.radarSpeedKn;
  const double round = radar::PathTrackRoundSeconds(path);
  EXPECT_GT(round, 2 * 4.0 / path.speedKn * 3600) << "4 NM out or more";
  const auto areas = ReadOgrAreas(root + "/US4MD81M/US4MD81M.000");
  ASSERT_FALSE(areas.empty());
  double farthest = 0;
  const radar::ScenePoint start = radar::PathTrackAt(path, 0).at;
  for (int t = 0; t < static_cast<int>(round); t += 10) {
    const radar::ScenePoint p = radar::PathTrackAt(path, t).at;
    OGRPoint at(p.lon, p.lat);
    bool land = false, deep = false, shallow = false;
    for (const OgrArea& a : areas) {
      if (!a.geometry->Intersects(&at)) continue;
      if (a.land) land = true;
      else if (a.depth >= kDraughtM) deep = true;
      else shallow = true;
    }
    ASSERT_TRUE(deep && !land && !shallow) << "second " << t << " at " << p.lat << " N " << p.lon << ": "
                                           << (land ? "land" : shallow ? "too shallow" : "no depth area");
    double nm, brg;
    radar::RangeBearing(start, p, &nm, &brg);
    farthest = std::max(farthest, nm);
  }
  EXPECT_GT(farthest, 4.0);
  // It starts in the buoyed channel: lateral marks within a mile.
  {
    GDALAllRegister();
    const char* options[] = {"UPDATES=APPLY", nullptr};
    GDALDatasetUniquePtr ds(GDALDataset::Open((root + "/US4MD81M/US4MD81M.000").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                              nullptr, options, nullptr));
    ASSERT_TRUE(ds);
    int marks = 0;
    for (const char* name : {"BOYLAT", "BCNLAT"})
      if (OGRLayer* layer = ds->GetLayerByName(name))
        for (auto& f : *layer)
          if (const OGRGeometry* g = f->GetGeometryRef(); g && wkbFlatten(g->getGeometryType()) == wkbPoint) {
            double nm, brg;
            radar::RangeBearing(start, {g->toPoint()->getY(), g->toPoint()->getX()}, &nm, &brg);
            marks += nm <= 1.0;
          }
    EXPECT_GE(marks, 2) << "no channel marks near the start " << start.lat << " N " << start.lon;
  }
  // The player's first fix is the path's start (GGA ddmm.mmmm, 0.0001'
  // is some 0.2 m).
  Child player({std::string(KOVREN_BIN_DIR) + "/PlayDemoVoyage", "--print", "2", "--scene", ScenePath()}, {},
               Log("voyage.txt"));
  ASSERT_EQ(player.WaitExit(120s).value_or(-1), 0) << player.Log();
  const std::string out = player.Log();
  const size_t gga = out.find("$GPGGA,");
  ASSERT_NE(gga, std::string::npos) << out;
  std::vector<std::string> f;
  std::stringstream line(out.substr(gga, out.find('\n', gga) - gga));
  for (std::string field; std::getline(line, field, ',');) f.push_back(field);
  ASSERT_GE(f.size(), 6u);
  const double lat = std::stod(f[2].substr(0, 2)) + std::stod(f[2].substr(2)) / 60;
  const double lon = -(std::stod(f[4].substr(0, 3)) + std::stod(f[4].substr(3)) / 60);
  EXPECT_NEAR(lat, start.lat, 1e-5);
  EXPECT_NEAR(lon, start.lon, 1e-5);
}

// --- the built-in demo chart -------------------------------------------------

// A layer's features as OGR reads them from a cell (updates applied).
struct OgrCell {
  GDALDatasetUniquePtr ds;
  explicit OgrCell(const std::string& path) {
    GDALAllRegister();
    const char* options[] = {"UPDATES=APPLY", nullptr};
    ds.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options, nullptr));
  }
  // The features of a layer for which `keep` is true.
  int Count(const char* layerName, const std::function<bool(OGRFeature&)>& keep = {}) {
    OGRLayer* layer = ds ? ds->GetLayerByName(layerName) : nullptr;
    if (!layer) return 0;
    int n = 0;
    layer->ResetReading();
    for (auto& f : *layer) n += !keep || keep(*f);
    return n;
  }
  double Area(const char* layerName) {
    OGRLayer* layer = ds ? ds->GetLayerByName(layerName) : nullptr;
    double a = 0;
    if (!layer) return 0;
    layer->ResetReading();
    for (auto& f : *layer)
      if (const OGRGeometry* g = f->GetGeometryRef(); g && wkbFlatten(g->getGeometryType()) == wkbPolygon)
        a += g->toPolygon()->get_Area();
    return a;
  }
};

bool FieldIs(OGRFeature& f, const char* field, double value) {
  const int i = f.GetFieldIndex(field);
  return i >= 0 && f.IsFieldSetAndNotNull(i) && std::fabs(f.GetFieldAsDouble(i) - value) < 1e-6;
}

// The two cells of the built-in demo chart as scripts/demo writes them: an
// approach cell and a harbour cell of their usage bands, each covered
// without a gap by land, depth and dredged areas (a gap shows as "no
// data" over the other cell), marked as not for navigation, with the
// features of a harbour approach; and the demo voyage, a whole round of
// it, in water of the demo ship's draught on the larger-scale cell there.
TEST_F(MorvoDemoChartsTest, BuiltInChartIsAnApproachAndAHarbourCellAndTheVoyageKeepsToDeepWater) {
  const fs::path cells = folder_ / "cells";
  fs::create_directories(cells);
  std::vector<std::string> paths;
  for (const char* name : {"demo-approach.txt", "demo-harbour.txt"}) {
    Child make({std::string(KOVREN_BIN_DIR) + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/demo/" + name,
                cells.string()},
               {}, Log(std::string(name) + ".log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }
  OgrCell approach((cells / "XX4DEMOA.000").string()), harbour((cells / "XX5DEMOH.000").string());
  ASSERT_TRUE(approach.ds && harbour.ds);
  struct Cell {
    const char* name;
    OgrCell* cell;
    int usage;
  } both[] = {{"approach", &approach, 4}, {"harbour", &harbour, 5}};
  for (const Cell& c : both) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cell->Count("DSID", [&](OGRFeature& f) {
      return FieldIs(f, "DSID_INTU", c.usage) &&
             std::string(f.GetFieldAsString("DSID_COMT")).find("NOT FOR NAVIGATION") != std::string::npos;
    }), 1);
    EXPECT_EQ(c.cell->Count("CTNARE", [](OGRFeature& f) {
      return std::string(f.GetFieldAsString("INFORM")).find("not for navigation") != std::string::npos;
    }), 1);
    const double coverage = c.cell->Area("M_COVR");
    const double covered = c.cell->Area("LNDARE") + c.cell->Area("DEPARE") + c.cell->Area("DRGARE");
    EXPECT_NEAR(covered, coverage, coverage * 0.002) << "land and water do not cover the cell";
    // Depth areas from the shore out past 30 m, a contour at each depth.
    for (double depth : {0.0, 2.0, 5.0, 10.0, 20.0, 30.0})
      EXPECT_GE(c.cell->Count("DEPARE", [&](OGRFeature& f) { return FieldIs(f, "DRVAL1", depth); }), 1) << depth;
    for (double depth : {2.0, 5.0, 10.0, 20.0, 30.0})
      EXPECT_GE(c.cell->Count("DEPCNT", [&](OGRFeature& f) { return FieldIs(f, "VALDCO", depth); }), 1) << depth;
    struct Feature {
      const char* layer;
      const char* field;  // nullptr: any
      double value;
      int atLeast;
    };
    const Feature features[] = {
        {"LNDARE", nullptr, 0, 2},  {"COALNE", nullptr, 0, 2},  {"HRBARE", nullptr, 0, 1},
        {"DRGARE", nullptr, 0, 1},  {"SLCONS", "CATSLC", 4, 2}, {"BUAARE", nullptr, 0, 1},
        {"BOYLAT", "CATLAM", 1, 5}, {"BOYLAT", "CATLAM", 2, 5}, {"BOYCAR", nullptr, 0, 2},
        {"BOYSAW", nullptr, 0, 1},  {"LIGHTS", "SECTR1", 270, 1}, {"LIGHTS", nullptr, 0, 14},
        {"WRECKS", nullptr, 0, 1},  {"UWTROC", nullptr, 0, 1},  {"RESARE", nullptr, 0, 1},
    };
    for (const Feature& f : features)
      EXPECT_GE(c.cell->Count(f.layer, [&](OGRFeature& o) { return !f.field || FieldIs(o, f.field, f.value); }),
                f.atLeast)
          << f.layer << " " << (f.field ? f.field : "");
  }
  // The approach alone has the traffic separation scheme and the
  // anchorage; soundings in both, a few hundred in all.
  EXPECT_EQ(approach.Count("TSSLPT"), 2);
  EXPECT_EQ(approach.Count("TSEZNE"), 1);
  EXPECT_EQ(approach.Count("ACHARE"), 1);
  int soundings = 0;
  for (OgrCell* c : {&approach, &harbour}) {
    OGRLayer* layer = c->ds->GetLayerByName("SOUNDG");
    ASSERT_NE(layer, nullptr);
    layer->ResetReading();
    for (auto& f : *layer)
      if (const OGRGeometry* g = f->GetGeometryRef(); g && wkbFlatten(g->getGeometryType()) == wkbMultiPoint)
        soundings += g->toMultiPoint()->getNumGeometries();
  }
  EXPECT_GE(soundings, 300);

  // A round of the voyage (some 43 minutes), every fix in water deeper
  // than the draught: the harbour cell's where it covers the fix, the
  // approach cell's elsewhere.
  Child player({std::string(KOVREN_BIN_DIR) + "/PlayDemoVoyage", "--print", "2600"}, {}, Log("voyage.txt"));
  ASSERT_EQ(player.WaitExit(120s).value_or(-1), 0);
  const auto near = ReadOgrAreas((cells / "XX5DEMOH.000").string()), far = ReadOgrAreas((cells / "XX4DEMOA.000").string());
  std::istringstream lines(player.Log());
  int fixes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("$GPGGA,", 0) != 0) continue;
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) f.push_back(field);
    const double lat = std::stod(f[2].substr(0, 2)) + std::stod(f[2].substr(2)) / 60;
    const double lon = std::stod(f[4].substr(0, 3)) + std::stod(f[4].substr(3)) / 60;
    OGRPoint at(lon, lat);
    bool land = false, deep = false, shallow = false, inHarbour = false;
    for (const OgrArea& a : near) inHarbour = inHarbour || a.geometry->Intersects(&at);
    for (const OgrArea& a : inHarbour ? near : far) {
      if (!a.geometry->Intersects(&at)) continue;
      if (a.land) land = true;
      else if (a.depth >= kDraughtM) deep = true;
      else shallow = true;
    }
    ++fixes;
    ASSERT_TRUE(deep && !land && !shallow) << "fix " << fixes << " at " << lat << " N " << lon << " E: "
                                           << (land ? "land" : shallow ? "too shallow" : "no depth area");
  }
  EXPECT_EQ(fixes, 2600);
}

// The share of the chart panel's pixels (left of the side panel, under
// the tool bar) in the given colours.
double ShareOf(const ScreenCapture& cap, const std::vector<uint32_t>& colours) {
  int in = 0, all = 0;
  for (int y = 80; y < 1000; y += 3)
    for (int x = 10; x < 1000; x += 3, ++all)
      in += std::find(colours.begin(), colours.end(), cap.At(x, y) & 0xFFFFFF) != colours.end();
  return all ? double(in) / all : 0;
}

// The own-ship sign (dark rings of 6 and 12 pixels round its position)
// within `reach` pixels of the chart panel's middle; the position or
// (-1, -1).
std::pair<int, int> SignNearTheMiddle(const ScreenCapture& cap, int reach = 40) {
  auto dark = [&](int x, int y) {
    const uint32_t c = cap.At(x, y);
    return (c >> 16 & 0xFF) < 60 && (c >> 8 & 0xFF) < 60 && (c & 0xFF) < 60;
  };
  auto ring = [&](int x, int y, int r) {
    int hits = 0;
    for (int k = 0; k < 16; ++k) {
      const double a = k * M_PI / 8;
      bool hit = false;
      for (int d = r - 1; d <= r + 1 && !hit; ++d)
        hit = dark(x + int(std::lround(std::cos(a) * d)), y + int(std::lround(std::sin(a) * d)));
      hits += hit;
    }
    return hits >= 14;
  };
  const int midX = 1020 / 2, midY = 36 + 988 / 2;
  for (int y = midY - reach; y <= midY + reach; ++y)
    for (int x = midX - reach; x <= midX + reach; ++x)
      if (ring(x, y, 12) && ring(x, y, 6)) return {x, y};
  return {-1, -1};
}

// scripts/demo on the NOAA cell as a new user starts it: once morvo3 has
// started the chart shows the approach at the cell's scale
// (1:80,000, where the first fix centres it) with the own ship's sign in
// the middle, in the depth and land colours of the day table; a step of
// the palette to the night (the keypad's "/" twice) turns the chart into
// the night table's colours; four scale steps in (Page Down: 1:75,000,
// 1:50,000, 1:30,000, 1:22,000, the program's step next to 1:20,000) keep
// the ship near the middle, where the following chart holds it. Each view is kept as a capture.
TEST_F(MorvoDemoChartsTest, DemoOnTheNoaaCellShowsTheShipUnderWayByDayAndNightUnderXvfb) {
  const std::string root = NoaaRoot();
  if (root.empty()) GTEST_SKIP() << "NOAA test cell not present";
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  std::string made, planned;
  ASSERT_EQ(MakeFolder(root, &made), 0) << made;
  std::string ini, sensors;
  ASSERT_TRUE(util::ReadFileString((demo_ / "Pelagrin.ini").string(), ini).ok());
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/DemoSensors.ini", sensors).ok());
  sensors = testing::DemoSensorsOnCom1Only(sensors);
  ASSERT_FALSE(sensors.empty());
  ASSERT_TRUE(util::WriteFileAtomic((demo_ / "Pelagrin.ini").string(), ini + sensors).ok());
  ASSERT_TRUE(testing::UseFreeStationPorts(demo_.string()));
  ASSERT_EQ(Plan(&planned), 0) << planned;

  // The colours of the presentation's colour file, as 0xRRGGBB.
  const std::string pal = (demo_ / "Color" / "S52.pal").string();
  auto colours = [&](int palette) {
    const std::vector<COLORREF> list = zeza::ReadPalColours(pal, zeza::kS52Topic, palette);
    std::vector<uint32_t> out;
    for (int token : {zeza::s52::DEPDW, zeza::s52::DEPMD, zeza::s52::DEPMS, zeza::s52::DEPVS, zeza::s52::LANDA})
      if (size_t(token) < list.size())
        out.push_back(uint32_t(GetRValue(list[size_t(token)])) << 16 | uint32_t(GetGValue(list[size_t(token)])) << 8 |
                      GetBValue(list[size_t(token)]));
    return out;
  };
  const std::vector<uint32_t> day = colours(zeza::s52::DAY_BRIGHT), night = colours(zeza::s52::NIGHT);
  ASSERT_EQ(day.size(), 5u) << pal;
  ASSERT_EQ(night.size(), 5u) << pal;

  Child player({std::string(KOVREN_BIN_DIR) + "/PlayDemoVoyage", (demo_ / "Ports.ini").string(), "1", "--scene",
                ScenePath()},
               Env(), Log("player.log"));
  ASSERT_TRUE(testing::WaitForPlayerOnCom1(demo_.string())) << player.Log();

  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  std::vector<std::string> env = Env("xcb");
  env.push_back("DISPLAY=" + display);
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, env, Log("morvo3.log"));
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();

  ScreenCapture cap;
  std::pair<int, int> sign{-1, -1};
  const bool shown = WaitUntil(
      [&] {
        cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        sign = SignNearTheMiddle(cap);
        return sign.first >= 0 && ShareOf(cap, day) > 0.3;
      },
      180s);
  testing::SaveCapturePng(cap, "demo-charts-noaa-80000-day.png");
  ASSERT_TRUE(shown) << "no own ship in the middle of a chart in the day colours (share "
                     << ShareOf(cap, day) << ")\n"
                     << morvo.Log();
  EXPECT_LT(ShareOf(cap, night), ShareOf(cap, day) / 4);

  // The night, then four steps in, then the day again.
  auto waitForTable = [&](const std::vector<uint32_t>& table, const std::vector<uint32_t>& other) {
    return WaitUntil(
        [&] {
          cap = CaptureScreen(display, 1280, 1024);
          return !cap.pixels.empty() && ShareOf(cap, table) > 0.3 && ShareOf(cap, other) < ShareOf(cap, table) / 4;
        },
        180s);
  };
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xFFAF /* KP_Divide */));
  EXPECT_TRUE(waitForTable(night, day)) << "not in the night colours: " << ShareOf(cap, night) << " night, "
                                        << ShareOf(cap, day) << " day";
  testing::SaveCapturePng(cap, "demo-charts-noaa-80000-night.png");

  const ScreenCapture wide = cap;
  const size_t from = morvo.LogSize();
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xFF56 /* Page Down */));
    std::this_thread::sleep_for(700ms);
  }
  // The chart drawn at the last step's scale (on a busy machine long after
  // the keys).
  ASSERT_TRUE(morvo.WaitForLog(std::string(testing::kMorvoChartShows) + "1:22000 at ", 180s, from)) << morvo.Log();
  // Drawn anew at the closer scale: most of the panel differs from the
  // wide view.
  auto differs = [&](const ScreenCapture& a, const ScreenCapture& b) {
    int changed = 0, all = 0;
    for (int y = 80; y < 1000; y += 4)
      for (int x = 10; x < 1000; x += 4, ++all) changed += a.At(x, y) != b.At(x, y);
    return all ? double(changed) / all : 0;
  };
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::this_thread::sleep_for(1s);
        const ScreenCapture before = cap;
        cap = CaptureScreen(display, 1280, 1024);
        return !cap.pixels.empty() && differs(cap, wide) > 0.2 && differs(cap, before) < 0.02 &&
               ShareOf(cap, night) > 0.3;
      },
      180s))
      << "no settled closer view";
  testing::SaveCapturePng(cap, "demo-charts-noaa-22000-night.png");
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xFFAA /* KP_Multiply */));
  EXPECT_TRUE(waitForTable(day, night)) << "not in the day colours again: " << ShareOf(cap, day) << " day, "
                                        << ShareOf(cap, night) << " night";
  // The chart follows the ship ("Auto" is down from the start), keeping it
  // off the middle towards its stern so that more of the way ahead shows.
  EXPECT_TRUE(WaitUntil(
      [&] {
        cap = CaptureScreen(display, 1280, 1024);
        return SignNearTheMiddle(cap, 988 / 4).first >= 0;
      },
      120s))
      << "no own ship near the middle at the closer scale";
  testing::SaveCapturePng(cap, "demo-charts-noaa-22000-day.png");

  win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  const auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << "still running after the close\n" << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
}

// The built-in demo chart in morvo3 as scripts/demo starts it: at the
// start the harbour cell's scale (1:12,000, where the first fix centres
// the chart) with the own ship in the middle in the channel's water; four
// scale steps out (1:15,000, 1:22,000, 1:30,000, 1:50,000) the approach
// with the headland's land in view. Both views are kept as captures.
TEST_F(MorvoDemoChartsTest, BuiltInDemoChartShowsTheHarbourAndTheApproachUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path cells = folder_ / "cells";
  fs::create_directories(cells);
  for (const std::string& description :
       {std::string(KOVREN_SOURCE_DIR) + "/demo/demo-approach.txt", std::string(KOVREN_SOURCE_DIR) + "/demo/demo-harbour.txt",
        std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-piracy.txt"}) {
    Child make({std::string(KOVREN_BIN_DIR) + "/MakeS57Cell", description, cells.string()}, {}, Log("cell.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }
  Child make({std::string(KOVREN_BIN_DIR) + "/MakeDemoFolder", demo_.string(), cells.string(),
              std::string(KOVREN_SOURCE_DIR) + "/demo"},
             Env(), Log("make.log"));
  ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  std::string ini, sensors;
  ASSERT_TRUE(util::ReadFileString((demo_ / "Pelagrin.ini").string(), ini).ok());
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/DemoSensors.ini", sensors).ok());
  sensors = testing::DemoSensorsOnCom1Only(sensors);
  ASSERT_FALSE(sensors.empty());
  ASSERT_TRUE(util::WriteFileAtomic((demo_ / "Pelagrin.ini").string(), ini + sensors).ok());
  ASSERT_TRUE(testing::UseFreeStationPorts(demo_.string()));

  const std::string pal = (demo_ / "Color" / "S52.pal").string();
  const std::vector<COLORREF> list = zeza::ReadPalColours(pal, zeza::kS52Topic, zeza::s52::DAY_BRIGHT);
  auto rgb = [&](int token) {
    const COLORREF c = list.at(size_t(token));
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  };
  ASSERT_GT(list.size(), size_t(zeza::s52::LANDA)) << pal;
  const std::vector<uint32_t> water{rgb(zeza::s52::DEPDW), rgb(zeza::s52::DEPMD), rgb(zeza::s52::DEPMS),
                                    rgb(zeza::s52::DEPVS)};
  const std::vector<uint32_t> land{rgb(zeza::s52::LANDA)};

  Child player({std::string(KOVREN_BIN_DIR) + "/PlayDemoVoyage", (demo_ / "Ports.ini").string(), "1"}, Env(),
               Log("player.log"));
  ASSERT_TRUE(testing::WaitForPlayerOnCom1(demo_.string())) << player.Log();
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  std::vector<std::string> env = Env("xcb");
  env.push_back("DISPLAY=" + display);
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, env, Log("morvo3.log"));
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();

  ScreenCapture cap;
  const bool shown = WaitUntil(
      [&] {
        cap = CaptureScreen(display, 1280, 1024);
        return !cap.pixels.empty() && SignNearTheMiddle(cap).first >= 0 && ShareOf(cap, water) > 0.5;
      },
      180s);
  testing::SaveCapturePng(cap, "demo-builtin-12000-day.png");
  ASSERT_TRUE(shown) << "no own ship in the middle of the harbour chart (water " << ShareOf(cap, water) << ")\n"
                     << morvo.Log();
  const ScreenCapture harbour = cap;
  const size_t from = morvo.LogSize();
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xFF55 /* Page Up */));
    std::this_thread::sleep_for(700ms);
  }
  // The chart drawn at the last step's scale.
  ASSERT_TRUE(morvo.WaitForLog(std::string(testing::kMorvoChartShows) + "1:50000 at ", 180s, from)) << morvo.Log();
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::this_thread::sleep_for(1s);
        const ScreenCapture before = cap;
        cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        int changed = 0, all = 0;
        for (int y = 80; y < 1000; y += 4)
          for (int x = 10; x < 1000; x += 4, ++all) changed += cap.At(x, y) != before.At(x, y);
        return changed < all / 50 && ShareOf(cap, land) > 0.03 && SignNearTheMiddle(cap).first >= 0;
      },
      180s))
      << "no settled approach view with the headland (land " << ShareOf(cap, land) << ")";
  testing::SaveCapturePng(cap, "demo-builtin-50000-day.png");

  win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  const auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << "still running after the close\n" << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
}

}  // namespace
}  // namespace kovren::democharts
