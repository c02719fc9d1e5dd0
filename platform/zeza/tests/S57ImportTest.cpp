// Import of S-57 cells: the synthetic sample with its update, the NOAA cells
// against GDAL's own reading, failures, cancellation and a kill in the
// middle of the write.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/util/FileIo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

using test::TempFolder;

// Writes the sample cell into tmp/cells; the path of its .000.
std::string WriteSample(const TempFolder& tmp) {
  auto written = test::WriteCells(test::SampleDescription(), tmp / "cells");
  EXPECT_TRUE(written) << written.error();
  return written ? written->front() : std::string();
}

std::map<int32_t, size_t> CountByClass(ChartStore& store, const std::string& name) {
  std::map<int32_t, size_t> counts;
  auto ds = store.FindDataSet(name);
  if (!ds || !ds.value()) return counts;
  int64_t last = 0;
  while (true) {
    auto batch = store.ObjectsAfter(ds.value()->id, last, 500);
    if (!batch || batch->empty()) break;
    for (const StoredObject& o : batch.value()) {
      counts[o.classCode]++;
      last = o.id;
    }
  }
  return counts;
}

TEST(S57ImportTest, SampleCellWithItsUpdate) {
  TempFolder tmp;
  std::string cellPath = WriteSample(tmp);
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store) << store.error();
  auto report = ImportS57Cell(**store, cellPath);
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->dataSetName, "XX5DEMO1");
  EXPECT_EQ(report->edition, 2);
  EXPECT_EQ(report->update, 1);
  for (const std::string& m : report->messages) ADD_FAILURE() << m;
  // The update inserted a wreck and deleted the rock.
  std::map<int32_t, size_t> expected = {{302, 1}, {306, 1}, {71, 1},  {30, 1}, {42, 2},
                                        {43, 1},  {129, 1}, {159, 2}, {17, 2}, {144, 1},
                                        {75, 3},  {9, 1},   {112, 1}};
  EXPECT_EQ(report->objectsByClass, expected);
  EXPECT_EQ(CountByClass(**store, "XX5DEMO1"), expected);

  auto ds = (*store)->FindDataSet("XX5DEMO1");
  ASSERT_TRUE(ds && ds.value());
  const DatasetInfo& info = ds.value()->info;
  EXPECT_EQ(info.scale, 22000u);
  EXPECT_EQ(info.band, 6);
  EXPECT_EQ(info.intendedUsage, 5);
  EXPECT_EQ(info.agency, 550);
  EXPECT_EQ(info.unofficial, 0);
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.title, "XX5DEMO1");
  EXPECT_EQ(info.fileName, "XX5DEMO1.000");
  EXPECT_EQ(info.edition, 2);
  EXPECT_EQ(info.update, 1);
  // 2024-01-05 and 2024-03-01 as FILETIME (days since 1601 times 10^7 * 86400).
  EXPECT_EQ(info.issueDate, 154501ull * 864000000000ull);
  EXPECT_EQ(info.updateDate, 154557ull * 864000000000ull);
  EXPECT_DOUBLE_EQ(ds.value()->updateDate, 45352.0);  // 2024-03-01 as a TDateTime
  EXPECT_EQ(info.bounds, (GeoRect{deg2nrm(10.60), deg2nrm(59.06), deg2nrm(10.70), deg2nrm(59.12)}));
  const std::vector<int32_t>& cov = ds.value()->coverage;
  ASSERT_EQ(cov.size(), 3u + 2 * 5);
  EXPECT_EQ(cov[0], 1);  // one polygon
  EXPECT_EQ(cov[1], 0);  // no hole
  EXPECT_EQ(cov[2], 5);  // closed ring
  EXPECT_EQ(cov[3], cov[11]);
  EXPECT_EQ(cov[4], cov[12]);

  std::string log;
  EXPECT_TRUE(util::ReadFileString(tmp / "db/XX5DEMO1.LLL", log));
  EXPECT_EQ(log, "");
}

TEST(S57ImportTest, ObjectsCarryTypedAttributesGeometryAndRelations) {
  TempFolder tmp;
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store);
  auto cell = ReadS57Cell(WriteSample(tmp));
  ASSERT_TRUE(cell) << cell.error();
  auto find = [&](uint32_t fidn) -> const StoredObject* {
    for (const StoredObject& o : cell->objects) {
      uint32_t f;
      std::memcpy(&f, &o.longName[2], 4);
      if (f == fidn) return &o;
    }
    return nullptr;
  };
  // The geometry of an object of the cell; none when the object or its
  // geometry is missing.
  auto geometryOf = [&](uint32_t fidn) -> std::optional<GeoGeometry> {
    const StoredObject* o = find(fidn);
    if (!o) return std::nullopt;
    auto g = ReadGeometryBlock(o->geometry);
    if (!g) return std::nullopt;
    return std::move(g.value());
  };
  const StoredObject* light = find(60);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->classCode, 75);
  EXPECT_EQ(light->kind, GEOKIND_POINT);
  EXPECT_EQ(light->longName, (LongName{0x26, 0x02, 60, 0, 0, 0, 1, 0}));
  util::ByteReader r(light->attributes);
  auto attrs = ReadAttributeList(r);
  ASSERT_TRUE(attrs);
  std::map<int32_t, VARTYPE> types;
  for (const auto& a : *attrs) types[a.code] = a.value.vt();
  EXPECT_EQ(types[75], VT_ARRAY | VT_UI2);  // COLOUR
  EXPECT_EQ(types[136], VT_R8);             // SECTR1
  EXPECT_EQ(types[107], VT_UI2);            // LITCHR
  auto g = ReadGeometryBlock(light->geometry);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->point, (GeoPoint{deg2nrm(10.659), deg2nrm(59.101)}));
  EXPECT_EQ(g->key, ObjectKeyOf(light->longName, "XX5DEMO1"));

  const StoredObject* beacon = find(63);
  ASSERT_NE(beacon, nullptr);
  ASSERT_EQ(beacon->parts.size(), 3u);
  EXPECT_EQ(beacon->parts[0], light->longName);
  EXPECT_EQ(light->master, beacon->longName);
  EXPECT_FALSE(beacon->master);

  const auto depth = geometryOf(20);
  ASSERT_TRUE(depth);
  EXPECT_EQ(depth->kind, GEOKIND_AREA);
  ASSERT_EQ(depth->faces.size(), 1u);
  ASSERT_EQ(depth->faces[0].rings.size(), 2u);  // the island is its hole
  EXPECT_EQ(depth->faces[0].rings[0].flags, 1u);
  EXPECT_EQ(depth->faces[0].rings[1].flags, 2u);
  const auto& ring = depth->faces[0].rings[0].edges[0].points;
  EXPECT_EQ(ring.front(), ring.back());

  const auto soundings = geometryOf(30);
  ASSERT_TRUE(soundings);
  EXPECT_EQ(soundings->kind, GEOKIND_MULTIPOINT);
  ASSERT_EQ(soundings->soundings.size(), 5u);
  EXPECT_NEAR(soundings->soundings[4].depthM, 3.2, 1e-9);
  EXPECT_EQ(soundings->soundings[4].position, (GeoPoint{deg2nrm(10.635), deg2nrm(59.090)}));

  const StoredObject* contour = find(22);
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->kind, GEOKIND_LINE);
  EXPECT_EQ(find(41), nullptr);  // deleted by the update
}

TEST(S57ImportTest, ValuesThatDoNotFitTheirTypeAreDroppedAndLogged) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "cells");
  auto written = tools::WriteS57Cells(
      "cell XX5BAD01\n"
      "WRECKS point 10.1,59.1 QUASOU=1,x CATWRK=2 SORDAT=notadate id=1\n"
      "LIGHTS point 10.2,59.2 DATSTA=2024 PERSTA=--0401 PEREND=--1031 id=2\n",
      tmp / "cells");
  ASSERT_TRUE(written) << written.error();
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store);
  auto report = ImportS57Cell(**store, written->front());
  ASSERT_TRUE(report) << report.error();
  ASSERT_EQ(report->messages.size(), 2u);
  EXPECT_NE(report->messages[0].find("QUASOU dropped: list item 'x'"), std::string::npos)
      << report->messages[0];
  EXPECT_NE(report->messages[1].find("SORDAT dropped"), std::string::npos) << report->messages[1];
  std::string log;
  ASSERT_TRUE(util::ReadFileString(tmp / "db/XX5BAD01.LLL", log));
  EXPECT_EQ(log, report->messages[0] + "\r\n" + report->messages[1] + "\r\n");

  auto cell = ReadS57Cell(written->front());
  ASSERT_TRUE(cell);
  for (const StoredObject& o : cell->objects) {
    util::ByteReader r(o.attributes);
    auto attrs = ReadAttributeList(r);
    ASSERT_TRUE(attrs);
    for (const auto& a : *attrs) {
      if (a.code == 86) {  // DATSTA "2024": no month, no day
        EXPECT_NEAR(*a.value.Get<VT_DATE>(), 45292.0 + 0x18 / 86400000.0, 1e-12);
      }
      if (a.code == 119) {  // PERSTA "--0401": periodic, in 2000
        EXPECT_NEAR(*a.value.Get<VT_DATE>(), 36617.0 + 0x20 / 86400000.0, 1e-12);
      }
    }
  }
}

TEST(S57ImportTest, FailuresLeaveTheStoreAsItWas) {
  TempFolder tmp;
  std::string cellPath = WriteSample(tmp);
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store);
  ASSERT_TRUE(ImportS57Cell(**store, cellPath));
  auto before = CountByClass(**store, "XX5DEMO1");

  // Not a cell.
  ASSERT_TRUE(util::WriteFileAtomic(tmp / "cells/XX5JUNK1.000", std::string("not ISO 8211")));
  auto junk = ImportS57Cell(**store, tmp / "cells/XX5JUNK1.000");
  ASSERT_FALSE(junk);
  EXPECT_NE(junk.error().find("XX5JUNK1.000"), std::string::npos);
  // Cancelled while writing the same cell again.
  auto cancelled = ImportS57Cell(**store, cellPath, [](size_t, size_t) { return false; });
  ASSERT_FALSE(cancelled);
  EXPECT_NE(cancelled.error().find("cancelled"), std::string::npos);

  EXPECT_EQ(CountByClass(**store, "XX5DEMO1"), before);
  auto sets = (*store)->DataSets();
  ASSERT_TRUE(sets);
  EXPECT_EQ((*sets)->size(), 1u);
  // Importing again replaces the dataset: the same objects, once.
  ASSERT_TRUE(ImportS57Cell(**store, cellPath));
  EXPECT_EQ(CountByClass(**store, "XX5DEMO1"), before);
}

// The child process imports and kills itself (SIGKILL, no clean-up of any
// kind) once every object is written but before the commit. The parent then
// finds the store as it left it.
void ImportAndDie(const std::string& folder, const std::string& cellPath, size_t killAt) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto store = ChartStore::Open(folder, false);
    if (!store) _exit(3);
    auto r = ImportS57Cell(**store, cellPath, [killAt](size_t done, size_t total) {
      if (done >= std::min(killAt, total)) raise(SIGKILL);
      return true;
    });
    _exit(r ? 4 : 5);  // not reached when the kill came
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Another edition of the sample's cell with other content: the coverage
// and `wrecks` wrecks on a grid, enough objects for several progress
// reports (one each 256 objects) before the commit.
std::string WriteSampleVariant(const TempFolder& tmp, int wrecks) {
  std::string text =
      "cell XX5DEMO1 scale=22000 edition=3 issue=20240601\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n";
  for (int i = 0; i < wrecks; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "WRECKS point %.3f,%.3f CATWRK=2 VALSOU=%d.5 WATLEV=3 id=%d\n",
                  10.610 + (i % 40) * 0.002, 59.065 + (i / 40) * 0.002, 2 + i % 20, 100 + i);
    text += line;
  }
  auto written = test::WriteCells(text, tmp / "variant");
  EXPECT_TRUE(written) << written.error();
  return written ? written->front() : std::string();
}

// The kills come mid-write (after the second progress report) and once
// every object is written: a store that committed part of the replacement
// (the old objects' removal, a batch of new ones) would show a mix of the
// two editions. The NOAA cell, when it is there, adds a large new dataset.
TEST(S57ImportTest, AnImportKilledBeforeItsCommitLeavesNoTrace) {
  TempFolder tmp;
  std::string sample = WriteSample(tmp);
  std::string variant = WriteSampleVariant(tmp, 1000);
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store);
  ASSERT_TRUE(ImportS57Cell(**store, sample));
  auto before = CountByClass(**store, "XX5DEMO1");
  store->reset();  // no connection crosses the fork

  ImportAndDie(tmp / "db", variant, 300);
  ImportAndDie(tmp / "db", variant, 1000000);
  std::string noaa = test::NoaaCellFolder();
  if (!noaa.empty()) ImportAndDie(tmp / "db", noaa + "/US4MD81M.000", 3000);

  auto reopened = ChartStore::Open(tmp / "db", false);
  ASSERT_TRUE(reopened) << reopened.error();
  auto sets = (*reopened)->DataSets();
  ASSERT_TRUE(sets);
  ASSERT_EQ((*sets)->size(), 1u);
  EXPECT_EQ((*sets)->front().name, "XX5DEMO1");
  EXPECT_EQ((*sets)->front().info.edition, 2);
  EXPECT_EQ(CountByClass(**reopened, "XX5DEMO1"), before);
  // The store takes writes again, and the variant once committed is told
  // apart from the sample.
  ASSERT_TRUE(ImportS57Cell(**reopened, variant));
  std::map<int32_t, size_t> after = {{302, 1}, {159, 1000}};
  EXPECT_EQ(CountByClass(**reopened, "XX5DEMO1"), after);
}

// GDAL's own reading of the cells with its default options (updates
// applied): features per object class.
std::map<int32_t, size_t> GdalCountByClass(const std::string& path) {
  RegisterOGRS57();
  std::map<int32_t, size_t> counts;
  const char* drivers[] = {"S57", nullptr};
  std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                    drivers, nullptr, nullptr));
  if (!ds) return counts;
  for (OGRLayer* layer : ds->GetLayers()) {
    if (std::string_view(layer->GetName()) == "DSID") continue;
    for (auto& f : *layer) counts[f->GetFieldAsInteger("OBJL")]++;
  }
  return counts;
}

TEST(S57ImportTest, NoaaCellsMatchGdalsOwnReading) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  TempFolder tmp;
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store);
  auto report = ImportS57Cell(**store, dir + "/US4MD81M.000");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->dataSetName, "US4MD81M");
  EXPECT_EQ(report->edition, 31);
  EXPECT_EQ(report->update, 3);  // .001 to .003 applied
  auto gdal = GdalCountByClass(dir + "/US4MD81M.000");
  ASSERT_FALSE(gdal.empty());
  EXPECT_EQ(report->objectsByClass, gdal);
  EXPECT_EQ(CountByClass(**store, "US4MD81M"), gdal);

  // Every geometry block reads back, with positions inside the bounds.
  auto ds = (*store)->FindDataSet("US4MD81M");
  ASSERT_TRUE(ds && ds.value());
  const GeoRect& b = ds.value()->info.bounds;
  EXPECT_EQ(ds.value()->info.scale, 80000u);
  EXPECT_EQ(ds.value()->info.intendedUsage, 4);
  size_t withGeometry = 0;
  int64_t last = 0;
  while (true) {
    auto batch = (*store)->ObjectsAfter(ds.value()->id, last, 1000);
    ASSERT_TRUE(batch);
    if (batch->empty()) break;
    for (const StoredObject& o : batch.value()) {
      last = o.id;
      if (o.geometry.empty()) continue;
      ++withGeometry;
      auto g = ReadGeometryBlock(o.geometry);
      ASSERT_TRUE(g) << g.error();
      EXPECT_EQ(g->kind, o.kind);
      ASSERT_TRUE(o.bounds);
      EXPECT_GE(o.bounds->south, b.south - deg2nrm(0.01));
      EXPECT_LE(o.bounds->north, b.north + deg2nrm(0.01));
    }
  }
  EXPECT_GT(withGeometry, 7000u);
}

}  // namespace
}  // namespace kovren::zeza
