// Update files applied to a database after its cells were imported: the
// kept sources, numbering, refusals that change nothing, and the objects an
// update changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/util/FileIo.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCell =
    "cell XX5UPDT1 scale=22000\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
    "update 1\n"
    "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n"
    "update 2\n"
    "delete 2\n"
    "LNDARE area 10.63,59.07 10.64,59.07 10.64,59.08 id=5\n"
    "update 3\n"
    "LNDARE area 10.65,59.07 10.66,59.07 10.66,59.08 id=6\n";

class CellUpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = test::WriteCells(kCell, tmp_ / "written");
    ASSERT_TRUE(w) << w.error();
    // Loaded with update 1: the base and .001 in a folder of their own.
    Place("loaded", {0, 1});
    auto store = ChartStore::Open(tmp_ / "db", true);
    ASSERT_TRUE(store) << store.error();
    store_ = store.value();
    ASSERT_TRUE(ImportS57Cell(*store_, tmp_ / "loaded/XX5UPDT1.000"));
    ASSERT_TRUE(KeepCellSources(store_->folder(), tmp_ / "loaded/XX5UPDT1.000"));
  }

  // A folder holding the written files of those numbers.
  std::string Place(const std::string& name, std::vector<int> numbers) {
    fs::create_directories(tmp_ / name);
    for (int n : numbers) {
      char ext[8];
      std::snprintf(ext, sizeof ext, ".%03d", n);
      fs::copy_file(tmp_ / ("written/XX5UPDT1" + std::string(ext)),
                    tmp_ / (name + "/XX5UPDT1" + ext));
    }
    return tmp_ / name;
  }

  uint16_t Update() { return store_->FindDataSet("XX5UPDT1").value()->info.update; }
  int64_t Generation() { return store_->Generation().value(); }

  struct Asked {
    int32_t state;
    std::string text;
  };
  UpdateApplyEvents Recording(std::vector<Asked>* asked, int32_t answer = 0) {
    return {[asked, answer](int32_t state, const std::string& text, const std::string&) {
      asked->push_back({state, text});
      return answer;
    }};
  }

  test::TempFolder tmp_;
  std::shared_ptr<ChartStore> store_;
};

TEST_F(CellUpdatesTest, NextUpdateAppliesAndNamesTheObjectsItChanged) {
  ASSERT_EQ(Update(), 1);
  std::vector<Asked> asked;
  auto r = ApplyS57UpdateFolder(*store_, Place("upd2", {2}), Recording(&asked));
  ASSERT_EQ(r.cells.size(), 1u) << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_TRUE(r.refused.empty());
  EXPECT_EQ(r.cells[0].fromUpdate, 1);
  EXPECT_EQ(r.cells[0].toUpdate, 2);
  EXPECT_EQ(r.cells[0].removed, 1u);  // feature 2 deleted
  ASSERT_EQ(r.cells[0].changed.size(), 1u);
  auto added = store_->FindObject("XX5UPDT1", LongNameOf(r.cells[0].changed[0]));
  ASSERT_TRUE(added && added.value());
  LongName ln = added.value()->longName;
  EXPECT_EQ(ln[2] | ln[3] << 8 | ln[4] << 16 | ln[5] << 24, 5);  // feature 5 of update 2
  EXPECT_EQ(Update(), 2);
  EXPECT_TRUE(fs::exists(KeptCellFolder(store_->folder(), "XX5UPDT1") + "/XX5UPDT1.002"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].state, UPDATE_STATE_CELL);
  EXPECT_EQ(asked[1].state, UPDATE_STATE_APPLIED);

  // The same file again: nothing new, nothing asked, nothing written.
  asked.clear();
  int64_t g = Generation();
  r = ApplyS57UpdateFolder(*store_, tmp_ / "upd2", Recording(&asked));
  EXPECT_TRUE(r.cells.empty());
  ASSERT_EQ(r.refused.size(), 1u);
  EXPECT_EQ(r.refused[0], "XX5UPDT1: no new update");
  EXPECT_EQ(Generation(), g);
  // .002 and .003 together: .002 passed over, .003 applied.
  r = ApplyS57UpdateFolder(*store_, Place("upd23", {2, 3}), Recording(&asked));
  ASSERT_EQ(r.cells.size(), 1u);
  EXPECT_EQ(r.cells[0].toUpdate, 3);
}

// Files that must not be applied, each leaving the database and the kept
// sources as they were.
TEST_F(CellUpdatesTest, RefusedFilesChangeNothing) {
  struct Case {
    const char* what;
    std::function<std::string()> folder;
    int32_t answer;
    const char* refused;  // start of the first refusal
    bool asked;           // an error question came
  };
  const Case cases[] = {
      {"a gap before the file", [&] { return Place("gap", {3}); }, 0,
       "XX5UPDT1.003: update 2 is missing", false},
      {"a cell whose base is not kept",
       [&] {
         fs::create_directories(tmp_ / "other");
         fs::copy_file(tmp_ / "written/XX5UPDT1.002", tmp_ / "other/XX5OTHER.001");
         return tmp_ / "other";
       },
       0, "XX5OTHER: its base cell is not kept", true},
      {"an update the reader cannot apply",
       [&] {
         fs::create_directories(tmp_ / "bad");
         util::WriteFileAtomic(tmp_ / "bad/XX5UPDT1.002", std::string_view("not an update"));
         return tmp_ / "bad";
       },
       0, "XX5UPDT1: update 2 cannot be applied", true},
  };
  std::string kept = KeptCellFolder(store_->folder(), "XX5UPDT1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t g = Generation();
    std::vector<Asked> asked;
    auto r = ApplyS57UpdateFolder(*store_, c.folder(), Recording(&asked, c.answer));
    EXPECT_TRUE(r.cells.empty());
    ASSERT_FALSE(r.refused.empty());
    EXPECT_EQ(r.refused[0].rfind(c.refused, 0), 0u) << r.refused[0];
    bool errorAsked = false;
    for (auto& a : asked) errorAsked |= a.state == UPDATE_STATE_ERROR;
    EXPECT_EQ(errorAsked, c.asked);
    EXPECT_EQ(Generation(), g);
    EXPECT_EQ(Update(), 1);
    EXPECT_FALSE(fs::exists(kept + "/XX5UPDT1.002"));
    EXPECT_FALSE(fs::exists(kept + "/XX5UPDT1.003"));
  }
  // Nothing left behind in the kept folders.
  for (auto& e : fs::directory_iterator(store_->folder() + "/cells"))
    EXPECT_EQ(e.path().filename(), "XX5UPDT1");
}

TEST_F(CellUpdatesTest, StopAndCancelEndBetweenCells) {
  // Two cells in the folder: a base cell not yet loaded (first by name) and
  // the next update of the loaded one.
  std::string folder = Place("two", {2});
  fs::create_directories(tmp_ / "w2");
  auto w = tools::WriteS57Cells(
      "cell XX5AAAA1 scale=22000\n"
      "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n",
      tmp_ / "w2");
  ASSERT_TRUE(w) << w.error();
  fs::copy_file(w->front(), folder + "/XX5AAAA1.000");

  std::atomic<bool> cancel{false};
  std::vector<Asked> asked;
  UpdateApplyEvents events{[&](int32_t state, const std::string& text, const std::string&) {
    asked.push_back({state, text});
    if (state == UPDATE_STATE_APPLIED) cancel = true;
    return 0;
  }};
  auto r = ApplyS57UpdateFolder(*store_, folder, events, &cancel);
  EXPECT_TRUE(r.stopped);
  ASSERT_EQ(r.cells.size(), 1u);
  EXPECT_EQ(r.cells[0].cell, "XX5AAAA1");  // a new cell: all its objects are new
  EXPECT_EQ(r.cells[0].changed.size(), 1u);
  EXPECT_TRUE(fs::exists(KeptCellFolder(store_->folder(), "XX5AAAA1") + "/XX5AAAA1.000"));
  EXPECT_EQ(Update(), 1);  // the second cell was not reached
}

}  // namespace
}  // namespace kovren::zeza
