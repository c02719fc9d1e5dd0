// The core of chart loading: the progress record and its log queue, the
// result texts and file CRC, and the exchange-set manager's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chartview/MapManager.h"
#include "charts/S63Manager.h"
#include "charts/S63ProgressData.h"
#include "charts/S63Results.h"
#include "platform/util/Crc32.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
  std::string text;
  util::ReadFileString(path.string(), text);
  return text;
}

TEST(S63ProgressData, LastOfSeveralSetProgressCallsWinsAndChangedIsTakenOnce) {
  S63_ProgressData p;
  EXPECT_FALSE(p.TakeProgress().Changed);
  EXPECT_EQ(p.TakeProgress().Maximum, 100);  // before any call
  for (int i = 1; i <= 5; ++i)
    p.SetProgress(i * 10, 200 + i, "estimate " + std::to_string(i), "processing " + std::to_string(i));
  auto s = p.TakeProgress();
  EXPECT_TRUE(s.Changed);
  EXPECT_EQ(s.Position, 50);
  EXPECT_EQ(s.Maximum, 205);
  EXPECT_EQ(s.EstimateCaption, "estimate 5");
  EXPECT_EQ(s.ProcessingCaption, "processing 5");
  EXPECT_FALSE(p.TakeProgress().Changed);
}

TEST(S63ProgressData, LogLinesComeOutInOrderWithTheirFlags) {
  S63_ProgressData p;
  p.AddLogMessage("one", true, false, false);
  p.AddLogMessage("two", false, true, false);
  p.AddLogMessage("three", false, false, true);
  S63_LogMessage m;
  const std::tuple<std::string, bool, bool, bool> expected[] = {
      {"one", true, false, false}, {"two", false, true, false}, {"three", false, false, true}};
  for (const auto& [text, stamp, cont, keep] : expected) {
    ASSERT_TRUE(p.PopLogMessage(m));
    EXPECT_EQ(m.Text, text);
    EXPECT_EQ(m.Stamp, stamp);
    EXPECT_EQ(m.Continue, cont);
    EXPECT_EQ(m.Keep, keep);
    EXPECT_GT(m.Time, 40000.0);  // a real date-time
  }
  EXPECT_FALSE(p.PopLogMessage(m));
}

TEST(S63Results, NamedCodesHaveTheirTexts) {
  EXPECT_EQ(S63ErrorText(-35), "No valid chart data found in selected location");
  EXPECT_EQ(S63ErrorText(-42), "SA digital certificate has not yet been trusted");
  EXPECT_EQ(S63ErrorText(-43), "Certificate has not yet been trusted");
  EXPECT_EQ(S63ErrorText(-25).rfind("SSE 05", 0), 0u);
  EXPECT_EQ(S63ErrorText(-999), "Unknown error (-999)");
}

TEST(S63Results, FileCrcCases) {
  testing::TempFolder tmp;
  WriteText(tmp / "check.txt", "123456789");
  WriteText(tmp / "empty.txt", "");
  std::string big(1300, 'x');  // over two 512-byte blocks
  WriteText(tmp / "big.txt", big);
  struct Case {
    std::string path;
    int result;
    std::string text;
  } cases[] = {
      {(tmp / "check.txt").string(), 0, "CBF43926"},  // the CRC-32 check value
      {(tmp / "empty.txt").string(), -1, ""},
      {tmp.str(), -1, ""},  // a folder cannot be read as a file
      {(tmp / "missing.txt").string(), -2, ""},
      {"", -2, ""},
  };
  for (const auto& c : cases) {
    uint32_t crc = 0xFFFFFFFFu;
    EXPECT_EQ(FileCRC32(crc, c.path), c.result) << c.path;
    if (c.result == 0) {
      EXPECT_EQ(CRC32ToText(crc), c.text);
    }
  }
  uint32_t crc = 0xFFFFFFFFu;
  ASSERT_EQ(FileCRC32(crc, (tmp / "big.txt").string()), 0);
  uint32_t whole = util::Crc32Raw(std::span(reinterpret_cast<const uint8_t*>(big.data()), big.size()),
                                  0xFFFFFFFFu);
  EXPECT_EQ(crc, whole);
}

class S63ManagerTest : public ::testing::Test {
 protected:
  S63ManagerTest() { util::SetProgramFolder(tmp_.str()); }
  ~S63ManagerTest() override {
    util::SetFileWriteFaultHook({});
    util::SetProgramFolder("");
  }
  std::string sys() const { return (tmp_ / "S63SYS").string(); }
  testing::TempFolder tmp_;
};

TEST_F(S63ManagerTest, ContentsRoundTripAndBadRowsAreRefusedAlone) {
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  std::map<std::string, S57_VerifyData> contents;
  S57_VerifyData a;
  a.Edition = 3;
  a.Update = 2;
  a.BaseEdition = 3;
  a.BaseUpdate = 0;
  a.IssueDate = util::EncodeDate(2024, 5, 17);
  contents["GB123456.000"] = a;  // update application date not given
  ASSERT_EQ(m.SaveDatabaseContents("(S63-GB)", contents), 0);

  std::map<std::string, S57_VerifyData> back;
  ASSERT_EQ(m.LoadDatabaseContents("(S63-GB)", back), 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back["GB123456.000"].Edition, 3);
  EXPECT_EQ(back["GB123456.000"].Update, 2);
  EXPECT_EQ(back["GB123456.000"].IssueDate, util::EncodeDate(2024, 5, 17));
  EXPECT_EQ(back["GB123456.000"].UpdateApplicationDate, 1.0);

  // Broken rows do not take the good ones with them.
  std::string text = ReadText(fs::path(sys()) / "(S63-GB) contents.csv");
  text += "GB000001.000,x,0,1,0,,\n"
          "GB000002.000,1,0\n"
          "GB000003.000,1,0,1,0,20241399,\n"
          "GB000004.000,4,1,4,0,20230101,20230202\n";
  WriteText(fs::path(sys()) / "(S63-GB) contents.csv", text);
  ASSERT_EQ(m.LoadDatabaseContents("(S63-GB)", back), 0);
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(back.count("GB000004.000"), 1u);
  EXPECT_EQ(back["GB000004.000"].UpdateApplicationDate, util::EncodeDate(2023, 2, 2));

  // A wrong header refuses the whole file.
  WriteText(fs::path(sys()) / "(S63-XX) contents.csv", "cell;edition\n");
  EXPECT_LT(m.LoadDatabaseContents("(S63-XX)", back), 0);
  EXPECT_TRUE(back.empty());
  // No file: no cells.
  EXPECT_EQ(m.LoadDatabaseContents("(S63-NO)", back), 0);
  EXPECT_EQ(m.LoadDatabaseContents("", back), S63_E_EMPTY_NAME);
}

TEST_F(S63ManagerTest, InstalledCellsAndAvailableCellsComeFromS63Databases) {
  WriteText(fs::path(sys()) / "(S63-GB) contents.csv",
            "cell,edition,update,base_edition,base_update,issue_date,update_date\n"
            "GB123456.000,3,2,3,0,20240517,\n"
            "GB654321.000,1,0,1,0,,\n");
  WriteText(fs::path(sys()) / "(S57) contents.csv",
            "cell,edition,update,base_edition,base_update,issue_date,update_date\n"
            "US4MD81M.000,1,0,1,0,,\n");
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  const auto& cells = m.InstalledCells();
  ASSERT_EQ(cells.size(), 2u);  // the S-57 database has no S-63 code
  const auto& r = cells.at("GBGB123456");
  EXPECT_EQ(r.CellName, "GB123456");
  EXPECT_EQ(r.UpdateText, "000");
  EXPECT_EQ(r.Edition, 3);
  EXPECT_EQ(r.Update, 2);
  ASSERT_EQ(m.availableCells().size(), 2u);
  EXPECT_EQ(m.availableCells()[0].Producer, "GB");
  EXPECT_EQ(m.availableCells()[0].Cell, "GB123456");

  InstalledCellRecord fresh;
  EXPECT_EQ(fresh.CellName, "");
  EXPECT_EQ(fresh.Edition, -1);
  EXPECT_EQ(fresh.BaseUpdate, -1);
  EXPECT_EQ(fresh.Reserved, 0);
  EXPECT_EQ(fresh.IssueDate, 1.0);
  EXPECT_FALSE(fresh.Flag);
}

TEST_F(S63ManagerTest, OutdatedListPersistsAndAFailedWriteChangesNothing) {
  {
    S63Manager m;
    ASSERT_EQ(m.Init(), 0);
    EXPECT_FALSE(m.IsS57CellOutdated("(S57)", "US4MD81M"));
    ASSERT_EQ(m.SetS57CellOutdated("(S57)", "US4MD81M", true), 0);
    EXPECT_TRUE(m.IsS57CellOutdated("(S57)", "US4MD81M"));
    EXPECT_FALSE(m.IsS57CellOutdated("(S57 other)", "US4MD81M"));
  }
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  EXPECT_TRUE(m.IsS57CellOutdated("(S57)", "US4MD81M"));

  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Rename ? 5 : 0; });
  EXPECT_EQ(m.SetS57CellOutdated("(S57)", "US4MD81M", false), S63_E_FILE_WRITE);
  EXPECT_TRUE(m.IsS57CellOutdated("(S57)", "US4MD81M"));
  EXPECT_EQ(m.RegisterInstalledMedia({"GB", "V01X01", "BASE", 3, "(S63-GB)"}), S63_E_FILE_WRITE);
  EXPECT_TRUE(m.InstalledMedia().empty());
  util::SetFileWriteFaultHook({});

  ASSERT_EQ(m.RegisterInstalledMedia({"GB", "V01X01", "BASE", 3, "(S63-GB)"}), 0);
  ASSERT_EQ(m.RegisterInstalledMedia({"GB", "V01X01", "BASE", 4, "(S63-GB)"}), 0);  // replaces
  S63Manager again;
  ASSERT_EQ(again.Init(), 0);
  ASSERT_EQ(again.InstalledMedia().size(), 1u);
  EXPECT_EQ(again.InstalledMedia()[0].Issue, 4);
}

TEST_F(S63ManagerTest, UnfinishedUpdateIsTheDatabaseWhoseMarkerNamesIt) {
  auto a = tmp_ / "db-a";
  auto b = tmp_ / "db-b";
  fs::create_directories(a);
  fs::create_directories(b);
  ASSERT_TRUE(zeza::RegisterInstalledDatabase({"(S57)", a.string(), zeza::GEODB_TYPE_DEFAULT, 1}, true));
  ASSERT_TRUE(zeza::RegisterInstalledDatabase({"(S63-GB)", b.string(), zeza::GEODB_TYPE_DEFAULT, 1}, false));
  S63Manager m;
  bool found = true;
  std::string name = "x", folder = "y";
  ASSERT_EQ(m.FindUnfinishedUpdate(found, name, folder), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(name, "");

  WriteText(a / kUpdateMarkerFile, "(S63-GB)\r\n");  // names another database: not this one's
  WriteText(b / kUpdateMarkerFile, "(S63-GB)\r\nstarted 2026-12-17\n");
  ASSERT_EQ(m.FindUnfinishedUpdate(found, name, folder), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(name, "(S63-GB)");
  EXPECT_EQ(folder, b.string());

  std::vector<std::string> names;
  ASSERT_EQ(m.ListChartDatabases(names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"(S57)", "(S63-GB)"}));
}

}  // namespace
}  // namespace kovren

#include "charts/S63LoadGate.h"

namespace kovren {
namespace {

TEST(S63LoadGate, AutomaticLoadsStopWhereAnOperatorWouldBeAsked) {
  S63SourceTrust none;  // no certificate confirms the signatures
  none.confidence = 9;
  S63SourceTrust low;
  low.signedByIncluded = true;
  low.confidence = 3;
  S63SourceTrust waived = low;
  waived.suppressLowWarningB = true;
  S63SourceTrust high;
  high.signedBySa = true;
  high.confidence = 6;
  struct Case {
    const char* name;
    S63SourceTrust trust;
    bool autoLoading;
    S63LoadGate expected;
  } cases[] = {
      {"no certificate", none, false, S63LoadGate::Refused},
      {"no certificate, automatic", none, true, S63LoadGate::Refused},
      {"low confidence", low, false, S63LoadGate::AskLowConfidence},
      {"low confidence, automatic", low, true, S63LoadGate::StoppedForOperator},
      {"low confidence waived by the medium", waived, true, S63LoadGate::Proceed},
      {"high confidence", high, true, S63LoadGate::Proceed},
  };
  for (const auto& c : cases) {
    std::string text = "old";
    EXPECT_EQ(CheckS63LoadGate(c.trust, c.autoLoading, &text), c.expected) << c.name;
    if (c.expected == S63LoadGate::Proceed)
      EXPECT_EQ(text, "") << c.name;
    else
      EXPECT_FALSE(text.empty()) << c.name;
    if (c.expected == S63LoadGate::Refused) EXPECT_EQ(text.rfind("SSE 05", 0), 0u) << c.name;
  }
}

}  // namespace
}  // namespace kovren

#include "charts/S57Target.h"

namespace kovren {
namespace {

TEST(S57Target, TypedNamesAreCleanedIntoTheTarget) {
  struct Case {
    const char* typed;
    bool navtor;
    const char* target;
    const char* cleaned;
    bool changed;
  } cases[] = {
      {"a*b", false, "(S57 a b)", "a b", true},
      {" harbour/approach ", false, "(S57 harbour approach)", "harbour approach", true},
      {"Baltic_2-East", false, "(S57 Baltic_2-East)", "Baltic_2-East", false},
      {"", false, "(S57)", "", false},
      {"   ", false, "(S57)", "", false},
      {"**", false, "(S57)", "", true},
      {"\xe5land", false, "(S57 land)", "land", true},  // 8-bit letters are not taken
      {"North", true, "S57-North", "North", false},
      {"", true, "S57", "", false},
  };
  for (const auto& c : cases) {
    std::string cleaned;
    bool changed = !c.changed;
    EXPECT_EQ(S57TargetName(c.typed, c.navtor, &cleaned, &changed), c.target) << c.typed;
    EXPECT_EQ(cleaned, c.cleaned) << c.typed;
    EXPECT_EQ(changed, c.changed) << c.typed;
  }
}

}  // namespace
}  // namespace kovren
