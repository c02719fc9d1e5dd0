// The catalogue manager: cells into a named database with progress, log
// lines and questions; abort between cells; finalization; cell deletion.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/CatalogueManager.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;
using com::ComPtr;

constexpr const char* kStationCell =
    "cell XX5CATM2 scale=22000\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
    "TS_FEB point 10.67,59.10 CAT_TS=1 ORIENT=100 CURVEL=1.5 id=3\n"
    "update 1\n"
    "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n";

class Recorder final : public com::ComObject<ICatalogueEvents> {
 public:
  HRESULT Progress(int32_t index, int32_t count, int32_t percent,
                   const std::u16string& cell) override {
    progress.push_back({index, count, percent, util::Utf16ToUtf8(cell)});
    if (onProgress) onProgress(index, percent);
    return S_OK;
  }
  HRESULT Log(int32_t severity, const std::u16string& line) override {
    log.push_back(std::to_string(severity) + " " + util::Utf16ToUtf8(line));
    return S_OK;
  }
  HRESULT Question(const std::u16string& text, int32_t allowed, int32_t* answer) override {
    questions.push_back({util::Utf16ToUtf8(text), allowed});
    if (answers.empty()) return E_FAIL;
    *answer = answers.front();
    answers.pop_front();
    return S_OK;
  }
  struct P {
    int32_t index, count, percent;
    std::string cell;
  };
  std::vector<P> progress;
  std::vector<std::string> log;
  std::vector<std::pair<std::string, int32_t>> questions;
  std::deque<int32_t> answers;
  std::function<void(int32_t, int32_t)> onProgress;
};

class CatalogueManagerTest : public test::ProgramFolderTest {
 protected:
  void SetUp() override {
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "InstallFolder", tmp_ / "dbs");
    auto a = test::WriteCells(test::SampleDescription(), tmp_ / "cells");
    ASSERT_TRUE(a) << a.error();
    auto b = tools::WriteS57Cells(kStationCell, tmp_ / "cells");
    ASSERT_TRUE(b) << b.error();
    sample_ = util::Utf8ToUtf16(a->front());
    station_ = util::Utf8ToUtf16(b->front());
    util::WriteFileAtomic(tmp_ / "cells/XXBROKEN.000", std::string_view("not an S-57 cell"));
    broken_ = util::Utf8ToUtf16(tmp_ / "cells/XXBROKEN.000");
    manager_ = com::MakeCom<CatalogueManager>();
    rec_ = com::MakeCom<Recorder>();
    ASSERT_EQ(manager_->Advise(rec_.get(), &cookie_), S_OK);
  }

  std::vector<std::string> DataSetNames(const std::string& db) {
    std::vector<std::string> names;
    auto d = FindInstalledDatabase(db);
    if (!d) return names;
    auto store = ChartStore::Open(d->folder, false);
    if (!store) return names;
    auto sets = store.value()->DataSets();
    if (!sets) return names;
    for (const auto& s : *sets.value()) names.push_back(s.name);
    return names;
  }

  ComPtr<CatalogueManager> manager_;
  ComPtr<Recorder> rec_;
  uint32_t cookie_ = 0;
  std::u16string sample_, station_, broken_;
};

TEST_F(CatalogueManagerTest, ImportsIntoANewDatabaseAndSkipsWhatCannotBeRead) {
  ASSERT_EQ(manager_->Import(u"(S57-CAT)", {sample_, broken_, station_}, CATALOGUE_IGNORE_ERRORS),
            S_OK);
  auto d = FindInstalledDatabase("(S57-CAT)");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->folder, tmp_ / "dbs/(S57-CAT)");
  EXPECT_EQ(DataSetNames("(S57-CAT)"),
            (std::vector<std::string>{"XX5CATM2", "XX5DEMO1", "xx5catm2"}));
  EXPECT_TRUE(rec_->questions.empty());
  // Each cell announced at 0 and finished at 100, in order.
  std::vector<std::pair<int32_t, int32_t>> ends;
  for (auto& p : rec_->progress) {
    EXPECT_EQ(p.count, 3);
    if (p.percent == 0 || p.percent == 100) ends.push_back({p.index, p.percent});
  }
  EXPECT_EQ(ends.front(), std::make_pair(0, 0));
  EXPECT_EQ(ends.back(), std::make_pair(2, 100));
  bool brokenLogged = false;
  for (auto& l : rec_->log) brokenLogged |= l.rfind("2 XXBROKEN.000: ", 0) == 0;
  EXPECT_TRUE(brokenLogged);
  EXPECT_EQ(rec_->log.back(), "0 2 cells imported, 1 skipped into (S57-CAT)");
  EXPECT_FALSE(fs::exists(tmp_ / "temp/V3CatMgr.log"));  // no TempFilesPath: no log file
  // The update was applied with its cell.
  auto store = ChartStore::Open(d->folder, false);
  auto set = store.value()->FindDataSet("XX5CATM2");
  ASSERT_TRUE(set && set.value());
  EXPECT_EQ(set.value()->info.update, 1);

  // A name no database can have: refused with a log line, nothing made.
  EXPECT_EQ(manager_->Import(u"a\\b", {sample_}, 0), E_FAIL);
  EXPECT_EQ(rec_->log.back().rfind("2 database a\\b: ", 0), 0u) << rec_->log.back();
  EXPECT_FALSE(fs::exists(tmp_ / "dbs/a\\b"));
}

TEST_F(CatalogueManagerTest, LogLinesGoToTheCatalogueLogToo) {
  fs::create_directories(tmp_ / "temp");
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza", "TempFilesPath",
                                tmp_ / "temp/"),
            0);
  ASSERT_EQ(manager_->Import(u"LOGGED", {broken_, sample_}, CATALOGUE_IGNORE_ERRORS), S_OK);
  std::string log;
  ASSERT_TRUE(util::ReadFileString(tmp_ / "temp/V3CatMgr.log", log).ok());
  // One line per event line, stamped "dd.mm.yy hh:mm:ss ".
  size_t lines = static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
  EXPECT_EQ(lines, rec_->log.size());
  EXPECT_NE(log.find(" error: XXBROKEN.000: "), std::string::npos) << log;
  EXPECT_NE(log.find(" 1 cells imported, 1 skipped into LOGGED\n"), std::string::npos) << log;
  EXPECT_EQ(log[2], '.');
  EXPECT_EQ(log[17], ' ');
}

TEST_F(CatalogueManagerTest, QuestionsDecideAndStopEndsTheImport) {
  struct Case {
    std::deque<int32_t> answers;
    HRESULT result;
    std::vector<std::string> sets;
  };
  const Case cases[] = {
      {{CATALOGUE_SKIP}, S_OK, {"XX5CATM2", "XX5DEMO1", "xx5catm2"}},
      {{CATALOGUE_STOP}, E_ABORT, {"XX5DEMO1"}},
      // Continue is not offered for a cell that cannot be read: skip.
      {{CATALOGUE_CONTINUE}, S_OK, {"XX5CATM2", "XX5DEMO1", "xx5catm2"}},
      {{}, S_OK, {"XX5CATM2", "XX5DEMO1", "xx5catm2"}},  // no answer: skip
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string db = "DB" + std::to_string(++n);
    SCOPED_TRACE(db);
    rec_->questions.clear();
    rec_->answers = c.answers;
    EXPECT_EQ(manager_->Import(util::AnsiToUtf16(db), {sample_, broken_, station_}, 0), c.result);
    ASSERT_EQ(rec_->questions.size(), 1u);
    EXPECT_EQ(rec_->questions[0].second, (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP));
    EXPECT_NE(rec_->questions[0].first.find("XXBROKEN.000"), std::string::npos);
    EXPECT_EQ(DataSetNames(db), c.sets);
  }
}

TEST_F(CatalogueManagerTest, AbortLetsTheRunningCellFinishAndStopsBeforeTheNext) {
  rec_->onProgress = [&](int32_t index, int32_t percent) {
    if (index == 0 && percent > 0) manager_->Abort();
  };
  EXPECT_EQ(manager_->Import(u"AB", {sample_, station_}, 0), E_ABORT);
  EXPECT_EQ(DataSetNames("AB"), std::vector<std::string>{"XX5DEMO1"});
  for (auto& p : rec_->progress) EXPECT_EQ(p.index, 0);
  EXPECT_FALSE(manager_->Busy());
  rec_->onProgress = nullptr;
  EXPECT_EQ(manager_->Import(u"AB", {station_}, 0), S_OK);  // a new import starts afresh
  EXPECT_EQ(manager_->PrepareFinalization(), S_OK);
}

TEST_F(CatalogueManagerTest, DeletesACellWithItsUpdatesTideDataAndLog) {
  ASSERT_EQ(manager_->Import(u"DEL", {sample_, station_}, 0), S_OK);
  std::string folder = FindInstalledDatabase("DEL")->folder;
  ASSERT_TRUE(fs::exists(folder + "/XX5CATM2.LLL"));
  // The sources are kept for later update files.
  ASSERT_TRUE(fs::exists(folder + "/cells/XX5CATM2/XX5CATM2.001"));
  EXPECT_EQ(manager_->DeleteCell(u"DEL", u"XX5CATM2.000"), S_OK);
  EXPECT_EQ(DataSetNames("DEL"), std::vector<std::string>{"XX5DEMO1"});
  EXPECT_FALSE(fs::exists(folder + "/XX5CATM2.LLL"));
  EXPECT_FALSE(fs::exists(folder + "/cells/XX5CATM2"));
  EXPECT_TRUE(fs::exists(folder + "/cells/XX5DEMO1/XX5DEMO1.000"));
  EXPECT_EQ(manager_->DeleteCell(u"DEL", u"XX5CATM2"), S_FALSE);
  EXPECT_EQ(manager_->DeleteCell(u"NONE", u"XX5CATM2"), E_FAIL);
  EXPECT_NE(rec_->log.back().find("NONE"), std::string::npos);
}

TEST_F(CatalogueManagerTest, FinalizationRecordsAStoreMadeElsewhere) {
  auto store = ChartStore::Open(tmp_ / "loose", true);
  ASSERT_TRUE(store);
  ASSERT_TRUE(ImportS57Cell(*store.value(), util::Utf16ToUtf8(sample_)));
  EXPECT_EQ(manager_->Finalize(u"LOOSE", u"", true), E_INVALIDARG);
  EXPECT_EQ(manager_->Finalize(u"LOOSE", util::AnsiToUtf16(tmp_ / "loose"), true), S_OK);
  EXPECT_EQ(DataSetNames("LOOSE"), std::vector<std::string>{"XX5DEMO1"});
  EXPECT_EQ(rec_->log.back(), "0 database LOOSE holds 1 data sets");
}

// A cell whose update 2 is damaged: imported at update 1 with an error line
// naming the file, a question that says so, a summary that counts it, and
// only the applied files kept; a second load of it over the database at
// update 3 leaves the database as it is.
TEST_F(CatalogueManagerTest, ACellWhoseUpdatesStopIsImportedAtTheLastOneAndSaysSo) {
  const char* cell =
      "cell XX5CATM3 scale=22000\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
      "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
      "update 1\n"
      "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n"
      "update 2\n"
      "LNDARE area 10.63,59.07 10.64,59.07 10.64,59.08 id=5\n"
      "update 3\n"
      "LNDARE area 10.65,59.07 10.66,59.07 10.66,59.08 id=6\n";
  fs::create_directories(tmp_ / "good");
  ASSERT_TRUE(tools::WriteS57Cells(cell, tmp_ / "good"));
  fs::create_directories(tmp_ / "damaged");
  for (const char* ext : {".000", ".001", ".002", ".003"})
    fs::copy_file(tmp_ / ("good/XX5CATM3" + std::string(ext)), tmp_ / ("damaged/XX5CATM3" + std::string(ext)));
  fs::resize_file(tmp_ / "damaged/XX5CATM3.002", fs::file_size(tmp_ / "damaged/XX5CATM3.002") / 2);
  const std::u16string damaged = util::Utf8ToUtf16(tmp_ / "damaged/XX5CATM3.000");

  rec_->answers = {CATALOGUE_CONTINUE};
  ASSERT_EQ(manager_->Import(u"STOP", {damaged, sample_}, 0), S_FALSE);
  std::vector<std::pair<std::u16string, bool>> imported;
  ASSERT_EQ(manager_->LastImportedCells(&imported), S_OK);
  EXPECT_EQ(imported, (std::vector<std::pair<std::u16string, bool>>{{u"XX5CATM3", false}, {u"XX5DEMO1", true}}));
  ASSERT_EQ(rec_->questions.size(), 1u);
  const std::string& q = rec_->questions[0].first;
  EXPECT_EQ(q.rfind("The cell XX5CATM3.000 cannot be brought up to date:\nupdate file XX5CATM3.002 not applied: it is "
                    "damaged (",
                    0),
            0u)
      << q;
  EXPECT_NE(q.find("; the cell stays at update 1, XX5CATM3.003 not applied either\nImport it at update 1?"),
            std::string::npos)
      << q;
  std::string log;
  for (const auto& l : rec_->log) log += l + "\n";
  // The error is the update file's: it is named first, not the base cell.
  EXPECT_NE(log.find("2 XX5CATM3.002: update file XX5CATM3.002 not applied: it is damaged ("), std::string::npos)
      << log;
  EXPECT_EQ(log.find("2 XX5CATM3.000"), std::string::npos) << log;
  EXPECT_NE(log.find("1 XX5CATM3.000: data set XX5CATM3 edition 1 imported at update 1, NOT UP TO DATE (update file "
                     "XX5CATM3.002 not applied), 3 objects"),
            std::string::npos)
      << log;
  EXPECT_EQ(rec_->log.back(), "1 2 cells imported (1 not up to date), 0 skipped into STOP");
  const std::string folder = FindInstalledDatabase("STOP")->folder;
  EXPECT_EQ(ChartStore::Open(folder, false).value()->FindDataSet("XX5CATM3").value()->info.update, 1);
  EXPECT_TRUE(fs::exists(folder + "/cells/XX5CATM3/XX5CATM3.001"));
  EXPECT_FALSE(fs::exists(folder + "/cells/XX5CATM3/XX5CATM3.002"));
  EXPECT_FALSE(fs::exists(folder + "/cells/XX5CATM3/XX5CATM3.003"));

  // Skipped by answer: nothing of it written.
  rec_->questions.clear();
  rec_->answers = {CATALOGUE_SKIP};
  ASSERT_EQ(manager_->Import(u"STOP2", {damaged}, 0), S_OK);
  EXPECT_TRUE(DataSetNames("STOP2").empty());

  // The good cell, then the damaged one again: the database keeps update 3.
  rec_->questions.clear();
  rec_->answers.clear();
  ASSERT_EQ(manager_->Import(u"STOP", {util::Utf8ToUtf16(tmp_ / "good/XX5CATM3.000")}, 0), S_OK);
  ASSERT_EQ(manager_->Import(u"STOP", {damaged}, CATALOGUE_IGNORE_ERRORS), S_OK);
  EXPECT_TRUE(rec_->questions.empty());
  ASSERT_EQ(manager_->LastImportedCells(&imported), S_OK);
  EXPECT_TRUE(imported.empty());
  log.clear();
  for (const auto& l : rec_->log) log += l + "\n";
  EXPECT_NE(log.find("2 XX5CATM3.000: not imported: the database holds XX5CATM3 edition 1 at update 3, which it "
                     "keeps: with update file XX5CATM3.002 not applied the cell would go back to update 1"),
            std::string::npos)
      << log;
  EXPECT_EQ(rec_->log.back(), "0 0 cells imported, 1 skipped into STOP");
  EXPECT_EQ(ChartStore::Open(folder, false).value()->FindDataSet("XX5CATM3").value()->info.update, 3);
  EXPECT_TRUE(fs::exists(folder + "/cells/XX5CATM3/XX5CATM3.003"));
}

}  // namespace
}  // namespace kovren::zeza
