// The report workers with a small script in the generator's place: events,
// texts, page counts, the time-out and the arguments given.
#include "links/ReportManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/gdi/Metafile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TMetafile.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReportManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kovren_reports_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    util::SetProgramFolder(folder_.string());
    TReportManager::WaitLimitMs = 60000;
    // A one-page metafile the script copies as its pages.
    gdi::EmfRecorder rec(100, 50);
    rec.Rectangle(0, 0, 100, 50);
    ASSERT_TRUE(rec.SaveToFile((folder_ / "template.emf").string()));
  }
  void TearDown() override {
    util::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The generator: records its arguments, then does what `mode` says.
  void InstallGenerator(const std::string& mode) {
    const fs::path script = folder_ / "KovReportRoute";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
           "d=$(dirname \"$0\")\n"
           "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$d/args.txt\"\n"
           "case \"" << mode << "\" in\n"
           "  pages3) mkdir -p \"$d/Temp/Route/Screen\"; for n in 1 2 3; do cp \"$d/template.emf\" \"$d/Temp/Route/Screen/page000$n.emf\"; done ;;\n"
           "  none) ;;\n"
           "  exit5) exit 5 ;;\n"
           "  reason0) printf 'Paper jam\\r\\nsecond line\\r\\n' > \"$d/KovReportRoute_error.txt\" ;;\n"
           "  empty) : > \"$d/KovReportRoute_error.txt\" ;;\n"
           "  sleep) sleep 3 ;;\n"
           "  undeletable) mkdir -p \"$d/KovReportRoute_error.txt/x\" ;;\n"
           "esac\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
  }

  // Waits for the run's end (the worker publishes within a few hundred ms).
  static bool WaitIdle(TReportManager& m, int ms = 30000) {
    for (int i = 0; i < ms / 20 && !m.IsReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return m.IsReady();
  }

  fs::path folder_;
};

TEST_F(ReportManagerTest, ScreenRunCountsPagesAndLoadsThem) {
  InstallGenerator("pages3");
  TReportRouteManager m;
  ASSERT_TRUE(m.Display());
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(m.TakeEvent(), kReportDisplay);
  EXPECT_EQ(m.TakeEvent(), kReportNoEvent);  // taken
  EXPECT_EQ(m.GetPageCount(), 3);
  // The default colours as the screen command's numbers.
  EXPECT_EQ(ReadAll(folder_ / "args.txt"), "[screen][0][16777215][15790320]");
  vcl::TMetafile page;
  EXPECT_TRUE(m.GetPage(3, &page));
  EXPECT_EQ(page.Width, 100);
  struct Case {
    int page;
    const char* text;
  };
  for (const Case& c : {Case{0, "Page number 0 is outside range of created pages."},
                        Case{4, "Page number 4 is outside range of created pages."}}) {
    EXPECT_FALSE(m.GetPage(c.page, &page));
    EXPECT_EQ(m.GetErrorMessage(), c.text);
  }
  EXPECT_FALSE(m.GetPage(1, nullptr));
  EXPECT_EQ(m.GetErrorMessage(), "Metafile pointer provided to route reporter GetPage is NULL.");
  fs::remove(folder_ / "Temp/Route/Screen/page0002.emf");
  EXPECT_FALSE(m.GetPage(2, &page));
  EXPECT_EQ(m.GetErrorMessage(), "Page number 2 has not been created.");
  { std::ofstream(folder_ / "Temp/Route/Screen/page0002.emf") << "not a metafile"; }
  EXPECT_FALSE(m.GetPage(2, &page));
  EXPECT_EQ(m.GetErrorMessage(), "Unable to load page number 2.");

  // A print run keeps the page count; a new display clears the pages at once.
  ASSERT_TRUE(m.Print());
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(m.TakeEvent(), kReportPrintComplete);
  EXPECT_EQ(m.GetPageCount(), 3);
  EXPECT_EQ(ReadAll(folder_ / "args.txt"), "[print]");
  InstallGenerator("none");
  ASSERT_TRUE(m.Display());
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(m.TakeEvent(), kReportDisplay);
  EXPECT_EQ(m.GetPageCount(), 0);
  EXPECT_FALSE(fs::exists(folder_ / "Temp/Route/Screen/page0001.emf"));
}

TEST_F(ReportManagerTest, SystemColoursAndPdfNamesReachTheGenerator) {
  InstallGenerator("none");
  TReportRouteManager m;
  // clWindowText, clWindow, clBtnFace as TColor values.
  m.SetColors(static_cast<int>(0x80000008u), static_cast<int>(0x80000005u), static_cast<int>(0x8000000Fu));
  ASSERT_TRUE(m.Display());
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(ReadAll(folder_ / "args.txt"), "[screen][-2147483640][-2147483643][-2147483633]");
  ASSERT_TRUE(m.SavePdf("/tmp/a route with blanks.pdf"));
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(m.TakeEvent(), kReportPdfSaved);
  EXPECT_EQ(ReadAll(folder_ / "args.txt"), "[pdf][/tmp/a route with blanks.pdf]");
  EXPECT_EQ(m.GetPdfFileName(), "/tmp/a route with blanks.pdf");
}

// How a generator's failures read, for both reports' texts.
TEST_F(ReportManagerTest, FailedRunsPublishTheirReason) {
  struct Case {
    const char* mode;
    const char* text;
  };
  const Case cases[] = {
      {"exit5", "Route report generator failed with exit code 5"},
      {"reason0", "Route report generator failed.\nReason: Paper jam"},
      {"empty", "Route report generator failed with unknown error."},
      {nullptr, "KovReportRoute.exe is missing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "missing");
    std::error_code ec;
    fs::remove(folder_ / "KovReportRoute", ec);
    if (c.mode) InstallGenerator(c.mode);
    TReportRouteManager m;
    ASSERT_TRUE(m.Print());
    ASSERT_TRUE(WaitIdle(m));
    EXPECT_EQ(m.TakeEvent(), kReportError);
    EXPECT_EQ(m.GetErrorMessage(), c.text);
    // The error file is gone, so the next run does not see it.
    EXPECT_FALSE(fs::exists(folder_ / "KovReportRoute_error.txt"));
  }
}

TEST_F(ReportManagerTest, AnErrorFileThatCannotBeDeletedStillFailsTheRun) {
  // An error "file" that is a folder with something in it cannot be deleted.
  InstallGenerator("undeletable");
  TReportRouteManager m;
  ASSERT_TRUE(m.Print());
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(m.TakeEvent(), kReportError);
  EXPECT_EQ(m.GetErrorMessage(), "Route report generator failed with unknown error.");
  EXPECT_TRUE(fs::exists(folder_ / "KovReportRoute_error.txt"));
}

TEST_F(ReportManagerTest, BusyWorkerTimesOutAndEndsWithTheManager) {
  InstallGenerator("sleep");
  TReportManager::WaitLimitMs = 300;
  auto m = std::make_unique<TReportRouteManager>();
  ASSERT_TRUE(m->Display());
  EXPECT_FALSE(m->IsReady());
  EXPECT_FALSE(m->Print());
  EXPECT_EQ(m->GetErrorMessage(), "Timeout waiting for route report worker thread.");
  EXPECT_EQ(m->TakeEvent(), kReportNoEvent);  // not taken while busy
  // Destroyed while the generator runs: the worker stops without touching it.
  m.reset();
}

TEST_F(ReportManagerTest, ChartsManagerUsesItsOwnNames) {
  TReportChartsManager m;
  ASSERT_TRUE(m.Print());
  ASSERT_TRUE(WaitIdle(m));
  EXPECT_EQ(m.TakeEvent(), kReportError);
  EXPECT_EQ(m.GetErrorMessage(), "KovReportCharts.exe is missing.");
  vcl::TMetafile page;
  EXPECT_FALSE(m.GetPage(1, nullptr));
  EXPECT_EQ(m.GetErrorMessage(), "Metafile pointer provided to charts reporter GetPage is NULL.");
}

}  // namespace
}  // namespace kovren
