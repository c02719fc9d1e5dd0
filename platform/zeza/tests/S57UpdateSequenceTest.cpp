// Update files applied in sequence by the S-57 import: the first that is
// damaged, missing, out of sequence, of another edition or refused by the
// chart reader stops the sequence, is named with its reason in the report
// and the import log, and the cell is stored at the update before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/util/FileIo.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/Iso8211.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Three updates, each adding one land area; update 2 also deletes one.
constexpr const char* kSequenceCell =
    "cell XX5SEQ01 scale=22000 edition=4\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
    "update 1 issue=20240201\n"
    "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n"
    "update 2 issue=20240301\n"
    "delete 2\n"
    "LNDARE area 10.63,59.07 10.64,59.07 10.64,59.08 id=5\n"
    "update 3 issue=20240401\n"
    "LNDARE area 10.65,59.07 10.66,59.07 10.66,59.08 id=6\n";

constexpr int32_t kLndare = 71;

std::string UpdateExt(int n) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%03d", n);
  return ext;
}

std::string LogText(const std::string& path) {
  std::string s;
  util::ReadFileString(path, s);
  return s;
}

class S57UpdateSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = test::WriteCells(kSequenceCell, tmp_ / "written");
    ASSERT_TRUE(w) << w.error();
    // The same cell in edition 5, for an update of another edition.
    std::string other = kSequenceCell;
    other.replace(other.find("edition=4"), 9, "edition=5");
    fs::create_directories(tmp_ / "edition5");
    ASSERT_TRUE(tools::WriteS57Cells(other, tmp_ / "edition5"));
  }

  // A folder of its own with the written files of those numbers.
  std::string Place(const std::string& name, std::vector<int> numbers) {
    fs::create_directories(tmp_ / name);
    for (int n : numbers)
      fs::copy_file(tmp_ / ("written/XX5SEQ01" + UpdateExt(n)), tmp_ / (name + "/XX5SEQ01" + UpdateExt(n)));
    return tmp_ / name;
  }

  // An update file that is sound ISO 8211 with the right identification,
  // but ends with a record GDAL's reader cannot apply (one holding only its
  // record identifier field).
  static std::string UnappliableUpdate(const std::string& path) {
    auto m = ReadIso8211File(path);
    EXPECT_TRUE(m) << m.error();
    if (!m) return {};
    Iso8211Record bare;
    bare.fields.push_back(m->records.front().fields.front());
    m->records.push_back(bare);
    return WriteIso8211(m->descriptions, m->records);
  }

  TempFolder tmp_;
};

// Under the leak checker: leak checking off while it lives.
struct ReaderLeakAllowed {
#if defined(__SANITIZE_ADDRESS__)
  ReaderLeakAllowed() { __lsan_disable(); }
  ~ReaderLeakAllowed() { __lsan_enable(); }
#endif
};

// The damaged, missing and out-of-sequence cases, each against the file
// layout that shows it.
TEST_F(S57UpdateSequenceTest, TheFirstUpdateThatFailsStopsTheSequence) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> spoil;  // on a folder of .000 to .003
    uint16_t stayedAt;
    const char* file;    // the update file refused
    const char* reason;  // the start of its reason
    std::vector<std::string> notApplied;
  };
  const Case cases[] = {
      {"update 2 cut in half",
       [](const std::string& f) { fs::resize_file(f + "/XX5SEQ01.002", fs::file_size(f + "/XX5SEQ01.002") / 2); },
       1, "XX5SEQ01.002", "it is damaged (", {"XX5SEQ01.003"}},
      {"update 2 missing", [](const std::string& f) { fs::remove(f + "/XX5SEQ01.002"); }, 1, "XX5SEQ01.003",
       "it does not follow update 1 (XX5SEQ01.002 is missing)", {}},
      {"update 1 missing", [](const std::string& f) { fs::remove(f + "/XX5SEQ01.001"); }, 0, "XX5SEQ01.002",
       "it does not follow the base cell (XX5SEQ01.001 is missing)", {"XX5SEQ01.003"}},
      {"update 3 where update 2 belongs",
       [](const std::string& f) {
         fs::remove(f + "/XX5SEQ01.002");
         fs::rename(f + "/XX5SEQ01.003", f + "/XX5SEQ01.002");
       },
       1, "XX5SEQ01.002", "its update number is 3, update 2 should follow update 1", {}},
      {"update 2 of another edition",
       [this](const std::string& f) {
         fs::copy_file(tmp_ / "edition5/XX5SEQ01.002", f + "/XX5SEQ01.002", fs::copy_options::overwrite_existing);
       },
       1, "XX5SEQ01.002", "it belongs to edition 5, the cell is edition 4", {"XX5SEQ01.003"}},
      {"update 2 that is no ISO 8211 file",
       [](const std::string& f) { util::WriteFileAtomic(f + "/XX5SEQ01.002", std::string_view("not an update")); },
       1, "XX5SEQ01.002", "it is damaged (", {"XX5SEQ01.003"}},
      {"update 2 the chart reader cannot apply",
       [](const std::string& f) {
         util::WriteFileAtomic(f + "/XX5SEQ01.002", UnappliableUpdate(f + "/XX5SEQ01.002"));
       },
       1, "XX5SEQ01.002", "the chart reader could not apply it (", {"XX5SEQ01.003"}},
  };
  // What the cell holds at update 1: the base and .001 alone.
  auto atOne = ReadS57Cell(Place("one", {0, 1}) + "/XX5SEQ01.000");
  ASSERT_TRUE(atOne) << atOne.error();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Place("case" + std::to_string(++n), {0, 1, 2, 3});
    c.spoil(folder);
    auto store = ChartStore::Open(folder + "/db", true);
    ASSERT_TRUE(store) << store.error();
    std::optional<ReaderLeakAllowed> allowed;
    // GDAL's reader keeps a file name of its own when it gives up on an
    // update file (a leak inside the library, not of this import).
    if (std::string_view(c.reason).rfind("the chart reader could not apply", 0) == 0) allowed.emplace();
    auto report = ImportS57Cell(**store, folder + "/XX5SEQ01.000");
    allowed.reset();
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->update, c.stayedAt);
    ASSERT_TRUE(report->updateRefused);
    const S57UpdateRefusal& r = *report->updateRefused;
    EXPECT_EQ(r.file, c.file);
    EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
    EXPECT_EQ(r.stayedAt, c.stayedAt);
    EXPECT_EQ(r.notApplied, c.notApplied);
    // The refusal is the report's last message and a line of the import log.
    ASSERT_FALSE(report->messages.empty());
    const std::string text = S57UpdateRefusalText(r);
    EXPECT_EQ(report->messages.back(), text);
    EXPECT_EQ(text.rfind("update file " + std::string(c.file) + " not applied: ", 0), 0u) << text;
    EXPECT_NE(text.find("; the cell stays at update " + std::to_string(c.stayedAt)), std::string::npos) << text;
    EXPECT_NE(LogText(folder + "/db/XX5SEQ01.LLL").find(text), std::string::npos);
    // The store's record says how far the cell got.
    auto ds = (*store)->FindDataSet("XX5SEQ01");
    ASSERT_TRUE(ds && ds.value());
    EXPECT_EQ(ds.value()->info.update, c.stayedAt);
    if (c.stayedAt == 1) {
      EXPECT_EQ(report->objectsByClass, (std::map<int32_t, size_t>{{302, 1}, {kLndare, 2}}));
      EXPECT_EQ(ds.value()->objectCount, static_cast<int64_t>(atOne->objects.size()));
      EXPECT_EQ(ds.value()->info.updateDate, atOne->dataSet.info.updateDate);  // update 1's issue date
    } else {
      EXPECT_EQ(report->objectsByClass, (std::map<int32_t, size_t>{{302, 1}, {kLndare, 1}}));
    }
  }
}

TEST_F(S57UpdateSequenceTest, SoundUpdatesApplyWithoutARefusal) {
  const std::string folder = Place("all", {0, 1, 2, 3});
  S57ImportReport report;
  auto cell = ReadS57Cell(folder + "/XX5SEQ01.000", &report);
  ASSERT_TRUE(cell) << cell.error();
  EXPECT_EQ(report.update, 3);
  EXPECT_FALSE(report.updateRefused);
  EXPECT_TRUE(report.messages.empty()) << report.messages.front();
  // Base 2024-01-01, update 3 of 2024-04-01, as FILETIME days since 1601.
  EXPECT_EQ(cell->dataSet.info.issueDate, 154497ull * 864000000000ull);
  EXPECT_EQ(cell->dataSet.info.updateDate, 154588ull * 864000000000ull);
  EXPECT_EQ(report.objectsByClass, (std::map<int32_t, size_t>{{302, 1}, {kLndare, 3}}));
}

// A re-issue: a base cell that holds update 1 itself. The updates after it
// follow its own number; an older update file beside it is passed over.
TEST_F(S57UpdateSequenceTest, AReissuedBaseCellTakesTheUpdatesAfterItsOwnNumber) {
  const std::string folder = Place("reissue", {0, 1, 2, 3});
  auto m = ReadIso8211File(folder + "/XX5SEQ01.000");
  ASSERT_TRUE(m) << m.error();
  Iso8211Field& dsid = m->records.front().fields.at(1);
  ASSERT_EQ(dsid.tag, "DSID");
  const Iso8211FieldDescription* d = m->FindDescription("DSID");
  auto rows = m->Decode(dsid);
  ASSERT_TRUE(rows) << rows.error();
  for (size_t k = 0; k < d->subfields.size(); ++k)
    if (d->subfields[k].label == "UPDN") rows->front()[k] = Iso8211Value::Text("1");
  auto encoded = EncodeIso8211Field(*d, *rows);
  ASSERT_TRUE(encoded) << encoded.error();
  dsid.data = *encoded;
  ASSERT_TRUE(util::WriteFileAtomic(folder + "/XX5SEQ01.000", WriteIso8211(m->descriptions, m->records)));

  S57ImportReport report;
  auto cell = ReadS57Cell(folder + "/XX5SEQ01.000", &report);
  ASSERT_TRUE(cell) << cell.error();
  EXPECT_EQ(report.update, 3);
  EXPECT_FALSE(report.updateRefused) << report.messages.back();
  // Update 1's area is not in the re-issue; 2 deleted the base's own and
  // added one, 3 added one.
  EXPECT_EQ(report.objectsByClass, (std::map<int32_t, size_t>{{302, 1}, {kLndare, 2}}));
}

// A cell held in memory (a decrypted S-63 cell) is checked the same way.
TEST_F(S57UpdateSequenceTest, CellsInMemoryAreCheckedAlike) {
  std::vector<MemoryCellFile> files;
  for (int n : {0, 1, 2, 3}) {
    files.push_back({"XX5SEQ01" + UpdateExt(n), {}});
    ASSERT_TRUE(util::ReadFileString(tmp_ / ("written/XX5SEQ01" + UpdateExt(n)), files.back().bytes));
  }
  files[2].bytes.resize(files[2].bytes.size() / 2);
  S57ImportReport report;
  auto cell = ReadS57CellFromMemory(files, &report);
  ASSERT_TRUE(cell) << cell.error();
  EXPECT_EQ(report.update, 1);
  ASSERT_TRUE(report.updateRefused);
  EXPECT_EQ(report.updateRefused->file, "XX5SEQ01.002");
}

// With an update refused the cell would go back to an older update than
// the database holds: the database keeps what it has.
TEST_F(S57UpdateSequenceTest, AnImportThatWouldGoBackKeepsTheDatabasesUpdate) {
  const std::string good = Place("good", {0, 1, 2, 3});
  auto store = ChartStore::Open(tmp_ / "db", true);
  ASSERT_TRUE(store) << store.error();
  ASSERT_TRUE(ImportS57Cell(**store, good + "/XX5SEQ01.000"));
  const int64_t generation = (*store)->Generation().value();
  const std::string damaged = Place("damaged", {0, 1, 2, 3});
  fs::resize_file(damaged + "/XX5SEQ01.002", 40);
  auto report = ImportS57Cell(**store, damaged + "/XX5SEQ01.000");
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error(),
            "XX5SEQ01: the database holds XX5SEQ01 edition 4 at update 3, which it keeps: with update file "
            "XX5SEQ01.002 not applied the cell would go back to update 1");
  EXPECT_EQ((*store)->Generation().value(), generation);
  EXPECT_EQ((*store)->FindDataSet("XX5SEQ01").value()->info.update, 3);
  // An import at update 1 over a database at update 1 goes ahead.
  auto store2 = ChartStore::Open(tmp_ / "db2", true);
  ASSERT_TRUE(ImportS57Cell(**store2, Place("one", {0, 1}) + "/XX5SEQ01.000"));
  EXPECT_TRUE(ImportS57Cell(**store2, damaged + "/XX5SEQ01.000"));
}

// The NOAA cell with its update 2 cut in half: stored at update 1, the log
// names the file and why, update 3 is not applied.
TEST(S57UpdateSequenceNoaaTest, DamagedSecondUpdateLeavesTheCellAtUpdateOneAndSaysSo) {
  const std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  TempFolder tmp;
  fs::create_directories(tmp / "cell");
  for (int n : {0, 1, 2, 3}) {
    const std::string to = tmp / ("cell/US4MD81M" + UpdateExt(n));
    fs::copy_file(dir + "/US4MD81M" + UpdateExt(n), to);
    fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
  }
  fs::resize_file(tmp / "cell/US4MD81M.002", fs::file_size(tmp / "cell/US4MD81M.002") / 2);
  auto store = ChartStore::Open(tmp / "db", true);
  ASSERT_TRUE(store) << store.error();
  auto report = ImportS57Cell(**store, tmp / "cell/US4MD81M.000");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->update, 1);
  EXPECT_EQ(report->objectCount, 7338u);
  ASSERT_TRUE(report->updateRefused);
  EXPECT_EQ(report->updateRefused->file, "US4MD81M.002");
  EXPECT_EQ(report->updateRefused->reason.rfind("it is damaged (", 0), 0u) << report->updateRefused->reason;
  EXPECT_EQ(report->updateRefused->notApplied, std::vector<std::string>{"US4MD81M.003"});
  auto ds = (*store)->FindDataSet("US4MD81M");
  ASSERT_TRUE(ds && ds.value());
  EXPECT_EQ(ds.value()->info.update, 1);
  const std::string log = LogText(tmp / "db/US4MD81M.LLL");
  EXPECT_NE(log.find("update file US4MD81M.002 not applied: it is damaged ("), std::string::npos) << log;
  EXPECT_NE(log.find("the cell stays at update 1, US4MD81M.003 not applied either"), std::string::npos) << log;
}

}  // namespace
}  // namespace kovren::zeza
