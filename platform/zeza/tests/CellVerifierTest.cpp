// The cell verifier: the checks, the two programs, the runner's protocol
// and the import that runs the registered verifier on each cell.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "ChartTestSupport.h"
#include "platform/com/ComPtr.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/CatalogueManager.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/Iso8211.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;

std::string Bin(const char* name) { return std::string(KOVREN_BIN_DIR) + "/" + name; }

std::string Read(const std::string& path) {
  std::string s;
  util::ReadFileString(path, s);
  return s;
}

// An ISO 8211 file whose DSID field does not fit its format: the structure
// is sound (the simple verifier passes it), the fields are not.
std::string CellWithBadDsid() {
  std::vector<Iso8211FieldDescription> ddr;
  Iso8211FieldDescription control;
  control.tag = "0000";
  control.controls = "0000;&   ";
  ddr.push_back(control);
  ddr.push_back(*MakeIso8211Description("DSID", "1600;&   ", "Data set identification field", "RCNM!RCID!DSNM",
                                        "(b11,b14,A)"));
  Iso8211Record r;
  r.fields.push_back({"DSID", std::string("\x0A\x01", 2) + "\x1E"});  // RCID cut short
  return WriteIso8211(ddr, {r});
}

void WriteScript(const std::string& path, const std::string& body) {
  ASSERT_TRUE(util::WriteFileAtomic(path, "#!/bin/sh\n" + body + "\n").ok());
  ::chmod(path.c_str(), 0755);
}

class CellVerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = test::WriteCells(test::SampleDescription(), tmp_ / "cells");
    ASSERT_TRUE(w.ok()) << w.error();
    cell_ = w->front();
    ASSERT_TRUE(util::WriteFileAtomic(tmp_ / "bad.000", CellWithBadDsid()).ok());
  }
  test::TempFolder tmp_;
  std::string cell_;
};

TEST_F(CellVerifierTest, ChecksTellStructureFromContent) {
  struct Case {
    const char* name;
    std::string bytes;
    int simpleErrors, fullErrors;
  };
  std::string good = Read(cell_);
  const Case cases[] = {
      {"sample cell", good, 0, 0},
      {"cut short", good.substr(0, good.size() / 2), 1, 1},
      {"text file", "not a cell at all, just some text long enough", 1, 1},
      {"DSID that does not fit", CellWithBadDsid(), 0, 2},  // field and data set name
      {"catalogue, not a cell", Read(std::string(KOVREN_SOURCE_DIR) + "/fuzz/seeds/Iso8211Fuzz/catalog.031"), 1, 1},
  };
  for (const auto& c : cases) {
    int errors = -1;
    auto m = CheckCellStructure(c.bytes, false, errors);
    EXPECT_EQ(errors, c.simpleErrors) << c.name << " (simple)";
    m = CheckCellStructure(c.bytes, true, errors);
    EXPECT_EQ(errors, c.fullErrors) << c.name << " (standard)";
    for (const auto& line : m) {
      EXPECT_FALSE(line.empty()) << c.name;
    }
  }
}

// The chart loader takes a registered verifier under 80,000 bytes for the
// simple one: the simple verifier is that small, the standard one is not.
TEST_F(CellVerifierTest, KernelVerifierProgramsAreToldApartBySizeAndKeepTheProtocol) {
  EXPECT_GE(fs::file_size(Bin("VerifyCellStandard")), 80'000u);
  for (const char* v : {"VerifyCellStandard", "VerifyCellSimple"}) {
    ASSERT_TRUE(fs::exists(Bin(v))) << v;
#if !defined(__SANITIZE_ADDRESS__)  // a sanitizer's instrumentation makes any program large
    if (std::string(v) == "VerifyCellSimple") {
      EXPECT_LT(fs::file_size(Bin(v)), 80'000u) << v;
    }
#endif
    auto byFile = VerifyCellFile(Bin(v), cell_);
    EXPECT_TRUE(byFile.passed) << v << ": " << byFile.failure;
    EXPECT_EQ(byFile.exitStatus, 0);
    auto byBytes = VerifyCellBytes(Bin(v), "XX5DEMO1.000", Read(cell_));
    EXPECT_TRUE(byBytes.passed) << v << ": " << byBytes.failure;
    auto text = VerifyCellBytes(Bin(v), "TEXT.000", "no cell here, only some words of text");
    EXPECT_FALSE(text.passed) << v;
    EXPECT_EQ(text.exitStatus, 2);
    ASSERT_FALSE(text.messages.empty());
    EXPECT_EQ(text.messages[0].rfind("TEXT.000: error:", 0), 0u) << text.messages[0];
  }
  // The switch between them matters: only the standard one reads the fields.
  EXPECT_TRUE(VerifyCellFile(Bin("VerifyCellSimple"), tmp_ / "bad.000").passed);
  EXPECT_FALSE(VerifyCellFile(Bin("VerifyCellStandard"), tmp_ / "bad.000").passed);
}

TEST_F(CellVerifierTest, RunnerRefusesWhatDoesNotEndWell) {
  WriteScript(tmp_ / "warn.sh", "echo 'x: warning: old edition'; exit 1");
  WriteScript(tmp_ / "sleep.sh", "exec sleep 30");
  WriteScript(tmp_ / "crash.sh", "kill -SEGV $$");
  WriteScript(tmp_ / "deaf.sh", "exit 0");  // never reads its input
  WriteScript(tmp_ / "chatty.sh", "head -c 200000 /dev/zero | tr '\\0' 'a'; exit 0");
  auto warn = VerifyCellFile(tmp_ / "warn.sh", cell_);
  EXPECT_TRUE(warn.passed);
  EXPECT_EQ(warn.messages, std::vector<std::string>{"x: warning: old edition"});
  auto start = std::chrono::steady_clock::now();
  auto slow = VerifyCellFile(tmp_ / "sleep.sh", cell_, 300);
  EXPECT_FALSE(slow.passed);
  EXPECT_NE(slow.failure.find("stopped"), std::string::npos) << slow.failure;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  auto crash = VerifyCellFile(tmp_ / "crash.sh", cell_);
  EXPECT_FALSE(crash.passed);
  EXPECT_NE(crash.failure.find("signal"), std::string::npos) << crash.failure;
  auto missing = VerifyCellFile(tmp_ / "no-such-verifier", cell_);
  EXPECT_FALSE(missing.passed);
  EXPECT_NE(missing.failure.find("cannot be started"), std::string::npos) << missing.failure;
  // A verifier that does not read a large cell: no SIGPIPE, its status counts.
  EXPECT_TRUE(VerifyCellBytes(tmp_ / "deaf.sh", "big.000", std::string(8 << 20, 'x')).passed);
  // Output beyond the cap is cut, not held.
  auto chatty = VerifyCellFile(tmp_ / "chatty.sh", cell_);
  EXPECT_TRUE(chatty.passed);
  size_t kept = 0;
  for (const auto& m : chatty.messages) kept += m.size();
  EXPECT_LE(kept, 64u * 1024u);
}

// The import runs the registered verifier on each cell; a refused cell is
// skipped with its reason in the log, the others are imported.
TEST_F(CellVerifierTest, ImportRunsTheRegisteredVerifier) {
  util::SetProgramFolder(tmp_.path());
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "InstallFolder", tmp_ / "dbs");
  WriteScript(tmp_ / "refuse-demo.sh",
              "case \"$1\" in *XX5DEMO1*) echo \"$1: error: refused by the test\"; exit 2;; esac; exit 0");
  fs::create_directories(tmp_ / "other");
  auto other = tools::WriteS57Cells(
      "cell XX5OTHR1 scale=22000\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
      "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n",
      tmp_ / "other");
  ASSERT_TRUE(other.ok()) << other.error();
  auto manager = com::MakeCom<CatalogueManager>();
  struct Case {
    std::string verifier;  // "" = none registered
    const char* database;
    size_t dataSets;
  };
  const Case cases[] = {
      {tmp_ / "refuse-demo.sh", "(S57-V1)", 1u},
      {"", "(S57-V2)", 2u},
      {Bin("VerifyCellStandard"), "(S57-V3)", 2u},
  };
  for (const auto& c : cases) {
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, kVerifierKey, kVerifierValue, c.verifier);
    std::vector<std::u16string> cells{util::Utf8ToUtf16(cell_)};
    cells.push_back(util::Utf8ToUtf16(other->front()));
    ASSERT_EQ(manager->Import(util::Utf8ToUtf16(c.database), cells, CATALOGUE_IGNORE_ERRORS), S_OK) << c.database;
    auto d = FindInstalledDatabase(c.database);
    ASSERT_TRUE(d) << c.database;
    auto store = ChartStore::Open(d->folder, false);
    ASSERT_TRUE(store.ok());
    auto sets = store.value()->DataSets();
    ASSERT_TRUE(sets.ok());
    size_t cellsIn = 0;
    for (const auto& s : *sets.value())
      if (s.name.rfind("XX5", 0) == 0) ++cellsIn;
    EXPECT_EQ(cellsIn, c.dataSets) << c.database;
  }
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::zeza
