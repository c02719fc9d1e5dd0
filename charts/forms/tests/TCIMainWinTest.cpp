// The chart loader window: initialisation and its messages, the page it
// opens on, the close and resize rules, the stop button, and the chart
// loader program's variant.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "charts/ChartLoaderHooks.h"
#include "charts/LoaderFlags.h"
#include "charts/S57Importer.h"
#include "chartview/MapManager.h"
#include "charts/S63Manager.h"
#include "charts/SetupManager.h"
#include "charts/forms/TCIMainWin.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/instruments/TiLed.h"
#include "platform/util/MainThread.h"
#include "platform/zeza/CatalogueManager.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "charts/S63ProgressData.h"
#include "charts/S63Results.h"
#include <chrono>
#include <regex>
#include <thread>
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "platform/win/Registry.h"
#include "platform/zeza/controls/TDirAx.h"
#include "charts/forms/tests/ErrorReportAnswers.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class TCIMainWinTest : public ::testing::Test {
 protected:
  TCIMainWinTest() { util::SetProgramFolder(tmp_.str()); }
  ~TCIMainWinTest() override {
    win_.reset();
    SetKernelObjectFactory(nullptr);
    ChartLoaderVariant = {};
    LoaderBusy = false;
    StopRequested = false;
    util::SetProgramFolder("");
  }
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    return win_.get();
  }
  // A kernel without the catalogue manager.
  static void WithoutCatalogueManager() {
    SetKernelObjectFactory([](const com::CLSID& clsid, const com::IID& iid, void** out) {
      if (clsid == zeza::CLSID_CatalogueManager) return zeza::REGDB_E_CLASSNOTREG;
      return zeza::CreateZezaObject(clsid, iid, out);
    });
  }
  void ShowAndHide(TCIMainWin* w) {
    w->Show();
    w->Hide();
  }
  testing::TempFolder tmp_;
  std::unique_ptr<TCIMainWin> win_;
};

TEST_F(TCIMainWinTest, ImporterThatCannotBeCreatedIsAFatalInitialisationError) {
  WithoutCatalogueManager();
  auto* w = Make();
  w->Init();
  EXPECT_TRUE(w->InitFailed);
  EXPECT_NE(w->LabelMessage->Caption.get().find("S-57 importer initialization error: 0x000001\n"),
            std::string::npos)
      << w->LabelMessage->Caption.get();
  EXPECT_EQ(SetupManagerInstance, nullptr);  // initialisation stopped there
  // The message page without OK, every time the window is shown.
  for (int i = 0; i < 2; ++i) {
    w->Show();
    EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMessage);
    EXPECT_FALSE(w->ButtonMessageOk->Visible);
    w->Hide();
  }
}

TEST_F(TCIMainWinTest, UnreadableSystemFileStopsInitialisationWithItsText) {
  WriteText(tmp_ / "S63SYS" / "installed media.csv", "not the header\n");
  auto* w = Make();
  w->Init();
  EXPECT_TRUE(w->InitFailed);
  EXPECT_EQ(w->LabelMessage->Caption.get().rfind("Chart Loader Error: A file of the chart system", 0),
            0u);
  EXPECT_EQ(S57ImporterInstance->Initialised(), false);
}

TEST_F(TCIMainWinTest, CertificateProblemIsShownOnceWithOkAndTheCertificatesTab) {
  auto* w = Make();
  w->Init();
  ASSERT_FALSE(w->InitFailed);
  ASSERT_NE(S63ManagerInstance, nullptr);
  ASSERT_NE(SetupManagerInstance, nullptr);
  ASSERT_TRUE(S57ImporterInstance->Initialised());
  // No SA certificate in the store: the SSE 05 text.
  EXPECT_EQ(w->LabelMessage->Caption.get().rfind("SSE 05", 0), 0u) << w->LabelMessage->Caption.get();
  w->Show();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMessage);
  EXPECT_TRUE(w->ButtonMessageOk->Visible);
  w->ButtonMessageOk->Click();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  EXPECT_EQ(w->PageControlMainSub->ActivePage.get(), w->TabCertificates);
  w->Hide();
  w->Show();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  EXPECT_EQ(w->PageControlMainSub->ActivePage.get(), w->TabLoadCharts);
}

TEST_F(TCIMainWinTest, InterruptedLoadOpensOnTheFinalizePageUntilFinalized) {
  auto folder = tmp_ / "db";
  fs::create_directories(folder);
  ASSERT_TRUE(zeza::RegisterInstalledDatabase({"(S57)", folder.string(), zeza::GEODB_TYPE_DEFAULT, 1}, true));
  WriteText(folder / kUpdateMarkerFile, "(S57)\n");
  auto* w = Make();
  w->Init();
  EXPECT_TRUE(w->FinalizePending);
  EXPECT_EQ(w->FinalizeDbName, "(S57)");
  EXPECT_EQ(w->FinalizeDbFolder, folder.string());
  w->LabelMessage->Caption = "";  // past the certificate message
  w->Show();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabFinalize);
  EXPECT_EQ(w->LabelFinalize[0]->Caption.get(),
            "Brisca Chart Loading has detected that the previous chart loading session for the "
            "chart database (S57) was interrupted.");
  // What finalizing means, and what postponing it leaves.
  const char* const explained[] = {
      "Before this database can be used in any way, the previous loading session must be finalized.",
      "Note that this may take an hour or more for large databases.",
      "It is also possible to postpone the finalization, in which case it will be performed after finishing "
      "the next chart loading session for the database.",
      "The database will remain unavailable until that time, and this message will recur until the "
      "finalization is performed."};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->LabelFinalize[i + 1]->Caption.get(), explained[i]);
  w->ButtonFinalizePostpone->Click();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  EXPECT_TRUE(fs::exists(folder / kUpdateMarkerFile));
  w->Hide();
  w->Show();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabFinalize);
}

TEST_F(TCIMainWinTest, CloseIsRefusedWhileALoadRunsOrStops) {
  auto* w = Make();
  w->PageControlMain->ActivePage = w->TabProcessing;
  const std::pair<const char*, bool> cases[] = {
      {"ABORT", false}, {"Aborted", false}, {"Return", true}, {"Close", true}, {"Load AIO", true}};
  for (const auto& [caption, allowed] : cases) {
    w->ButtonProcessingStop->Caption = caption;
    bool can = true;
    w->FormCloseQuery(w, can);
    EXPECT_EQ(can, allowed) << caption;
  }
  w->ButtonProcessingStop->Caption = "ABORT";
  w->PageControlMain->ActivePage = w->TabMain;
  bool can = true;
  w->FormCloseQuery(w, can);
  EXPECT_TRUE(can);
}

TEST_F(TCIMainWinTest, OperatorResizeRules) {
  auto* w = Make();
  w->Show();
  struct Case {
    bool processing;
    int width, height;
    int expectWidth, expectHeight;
  } cases[] = {
      {false, 1200, 600, 1015, 399},  // load-charts page: fixed
      {false, 900, 300, 1015, 399},
      {true, 1200, 600, 1015, 600},  // processing page: taller allowed
      {true, 1015, 300, 1015, 399},  // never below the minimum
  };
  for (const auto& c : cases) {
    w->PageControlMain->ActivePage = c.processing ? w->TabProcessing : w->TabMain;
    int width = c.width, height = c.height;
    bool resize = false;
    w->FormCanResize(w, width, height, resize);
    EXPECT_TRUE(resize);
    EXPECT_EQ(width, c.expectWidth);
    EXPECT_EQ(height, c.expectHeight) << c.processing << " " << c.height;
  }
}

TEST_F(TCIMainWinTest, StopButtonAsksARunningLoadToStopThenReturns) {
  auto* w = Make();
  w->Init();
  w->PageControlMain->ActivePage = w->TabProcessing;
  LoaderBusy = true;
  w->ButtonProcessingStop->Click();
  EXPECT_TRUE(StopRequested);
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabProcessing);
  LoaderBusy = false;
  w->ButtonProcessingStop->Caption = "Return";
  w->ButtonProcessingStop->Click();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
}

TEST_F(TCIMainWinTest, ChartLoaderProgramReportsInBoxesAndEndsOnAFatalError) {
  WithoutCatalogueManager();
  int ended = 0;
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [&] { ++ended; };
  ScriptedDialogs dialogs;
  auto* w = Make();  // the constructor initialises
  EXPECT_EQ(w->Caption.get(), "Kovren Chart Loader v2.8.3.0");
  EXPECT_EQ(w->Height.get(), 436);
  ASSERT_EQ(dialogs.Requests.size(), 2u);  // the certificate warning, then the fatal error
  EXPECT_EQ(dialogs.Requests[0].text.rfind("SSE 05", 0), 0u);
  EXPECT_EQ(dialogs.Requests[1].text, "S-57 importer initialization error: 0x000001");
  for (const auto& r : dialogs.Requests) {
    EXPECT_EQ(r.caption, "Kovren Chart Loader");
    EXPECT_TRUE(r.flags & MB_SYSTEMMODAL);
  }
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(w->LabelMessage->Caption.get().empty());  // no message page
}

TEST_F(TCIMainWinTest, ChosenFolderIsExaminedAndItsPageShown) {
  const std::string plain = "00241LR  2200097   5504";
  auto s57 = tmp_ / "s57";
  WriteText(s57 / "ENC_ROOT" / "CATALOG.031", "x");
  WriteText(s57 / "ENC_ROOT" / "US" / "US4MD81M.000", plain);
  WriteText(s57 / "ENC_ROOT" / "US" / "US4MD81M.001", plain);
  WriteText(s57 / "ENC_ROOT" / "US" / "US5MD11M.000", plain);
  auto aio = tmp_ / "aio";
  WriteText(aio / "SERIAL.AIO", "x");
  WriteText(aio / "ENC_ROOT" / "CATALOG.031", "x");
  auto empty = tmp_ / "empty";
  fs::create_directories(empty);

  auto* w = Make();
  w->Init();
  ASSERT_FALSE(w->InitFailed);
  ASSERT_TRUE(w->DirListCD->SetPath(s57.string()));  // raises OnChange
  EXPECT_EQ(w->SourceFolder, s57.string());
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
  EXPECT_EQ(w->LabelS57Line1->Caption.get(), "Valid S-57 exchange set found,");
  EXPECT_EQ(w->LabelS57Line2->Caption.get(), "containing  2  cells and  1  updates.");
  ASSERT_EQ(w->CheckListBoxS57Cells->Count.get(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->CheckListBoxS57Cells->Checked[i]);
  EXPECT_TRUE(w->ButtonLoadChartsS57->Enabled);
  EXPECT_EQ(S63ManagerInstance->TargetDatabase, "(S57)");
  // A destination typed with forbidden characters is shown cleaned.
  w->CheckBoxS57SelDB->Checked = true;
  w->CheckBoxS57SelDBClick(nullptr);
  EXPECT_TRUE(w->ComboBoxS57SelDB->Visible);
  // The row says what it is and shows the part of the name that is fixed.
  EXPECT_TRUE(w->LabelS57SelDB->Visible);
  EXPECT_EQ(w->LabelS57SelDB->Caption.get(), "Destination chart database");
  EXPECT_TRUE(w->EditS57SelDB->Visible);
  EXPECT_TRUE(w->EditS57SelDB->ReadOnly);
  EXPECT_EQ(w->EditS57SelDB->Text.get(), "(S57 ");
  w->ComboBoxS57SelDB->Text = "a*b";
  w->ComboBoxS57SelDBChange(nullptr);
  EXPECT_EQ(w->ComboBoxS57SelDB->Text.get(), "a b");
  EXPECT_EQ(S63ManagerInstance->TargetDatabase, "(S57 a b)");
  w->CheckBoxS57SelDB->Checked = false;
  w->CheckBoxS57SelDBClick(nullptr);
  EXPECT_EQ(S63ManagerInstance->TargetDatabase, "(S57)");
  EXPECT_FALSE(w->LabelS57SelDB->Visible);
  EXPECT_FALSE(w->EditS57SelDB->Visible);

  // An overlay folder whose medium does not read is refused before the
  // NAVTOR components are asked about.
  ASSERT_TRUE(w->DirListCD->SetPath(aio.string()));
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNoSource);
  EXPECT_EQ(w->LabelNoSource->Caption.get(), "No valid AIO data found in selected location");

  ASSERT_TRUE(w->DirListCD->SetPath(empty.string()));
  EXPECT_EQ(w->LabelNoSource->Caption.get(), "No valid chart data found in selected location");

  // An automatic load keeps its own folder whatever the list shows.
  w->AutoLoading = true;
  w->SourceFolder = s57.string();
  w->DirListCDChange(nullptr);
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
}

TEST_F(TCIMainWinTest, MemoKeepsItsLastLinesUnlessALineIsKept) {
  auto* w = Make();
  auto* lines = w->MemoProcessing->Lines.get();
  for (int i = 0; i < 201; ++i) w->AddProcessingLine("line " + std::to_string(i), false, false);
  ASSERT_EQ(lines->Count.get(), 201);
  w->AddProcessingLine("kept", false, true);  // a kept line never trims
  EXPECT_EQ(lines->Count.get(), 202);
  w->AddProcessingLine("next", false, false);
  EXPECT_EQ(lines->Count.get(), 151);
  EXPECT_EQ(lines->Strings[0], "line 52");
  EXPECT_EQ(lines->Strings[150], "next");
  w->AppendProcessingText(" continued");
  EXPECT_EQ(lines->Strings[150], "next continued");
  w->AddProcessingLine("stamped", true, false);
  EXPECT_TRUE(std::regex_match(lines->Strings[151].operator std::string(),
                               std::regex(R"(\d\d\.\d\d\.\d\d \d\d:\d\d stamped)")))
      << lines->Strings[151].operator std::string();
  lines->Clear();
  w->AppendProcessingText("first");  // an empty memo gets a line
  EXPECT_EQ(lines->Count.get(), 1);
}

TEST_F(TCIMainWinTest, ProgressTickShowsTheLastValuesTheQueueAndStepsTheSpiral) {
  auto* w = Make();
  w->Init();
  w->ProgressBarLoad->Max = 1000;
  w->ProgressBarLoad->Position = 900;
  for (int i = 1; i <= 5; ++i)
    S63Progress->SetProgress(i, 50, "eta " + std::to_string(i), "cell " + std::to_string(i));
  S63Progress->AddLogMessage("one");
  S63Progress->AddLogMessage(" more", false, true);
  w->LedSpiralProcessing->Position = 8;
  const int spiral[] = {9, 0, 1};
  w->TimerProgressTimer(nullptr);
  EXPECT_EQ(w->ProgressBarLoad->Max.get(), 50);  // lowered below the old position
  EXPECT_EQ(w->ProgressBarLoad->Position.get(), 5);
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "cell 5");
  EXPECT_EQ(w->LabelETA->Caption.get(), "eta 5");
  ASSERT_EQ(w->MemoProcessing->Lines->Count.get(), 1);
  EXPECT_EQ(w->MemoProcessing->Lines->Strings[0], "one more");
  EXPECT_EQ(w->LedSpiralProcessing->Position.get(), spiral[0]);
  w->TimerProgressTimer(nullptr);
  EXPECT_EQ(w->LedSpiralProcessing->Position.get(), spiral[1]);
  w->TimerProgressTimer(nullptr);
  EXPECT_EQ(w->LedSpiralProcessing->Position.get(), spiral[2]);
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "cell 5");  // unchanged without a new value
}

TEST_F(TCIMainWinTest, FinalizeNowCompletesTheInterruptedLoad) {
  auto folder = tmp_ / "db";
  {
    auto maker = zeza::GeoDatabase::Create();
    ASSERT_EQ(maker->OpenFolder(folder.string(), "(S57)", true), S_OK);
  }
  ASSERT_TRUE(zeza::RegisterInstalledDatabase({"(S57)", folder.string(), zeza::GEODB_TYPE_DEFAULT, 1}, true));
  WriteText(folder / kUpdateMarkerFile, "(S57)\n");
  std::vector<std::string> released, reloaded;
  ChartLoaderHooks.ReleaseChartDatabase = [&](const std::string& n) { released.push_back(n); return true; };
  ChartLoaderHooks.ReloadChartDatabase = [&](const std::string& n) { reloaded.push_back(n); };

  auto* w = Make();
  w->Init();
  ASSERT_TRUE(w->FinalizePending);
  w->ButtonFinalize->Click();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (w->ButtonProcessingStop->Caption.get() != "Return" && std::chrono::steady_clock::now() < deadline) {
    util::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ChartLoaderHooks = {};
  ASSERT_EQ(w->ButtonProcessingStop->Caption.get(), "Return");
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabProcessing);
  EXPECT_FALSE(w->FinalizePending);
  EXPECT_FALSE(fs::exists(folder / kUpdateMarkerFile));
  EXPECT_EQ(released, std::vector<std::string>{"(S57)"});
  EXPECT_EQ(reloaded, std::vector<std::string>{"(S57)"});
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Starting full finalization of database (S57)"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Finalization completed"), std::string::npos);
  std::string log;
  ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok()) << w->ImportLogFile;
  EXPECT_NE(log.find("Finalizing import..."), std::string::npos);
  bool found = true;
  std::string n, f;
  ASSERT_EQ(S63ManagerInstance->FindUnfinishedUpdate(found, n, f), 0);
  EXPECT_FALSE(found);
}

// Waits, serving the main thread, until the load ends.
bool WaitForLoadEnd(TCIMainWin* w) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    util::MainThread::Drain();
    if (!LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Return") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(TCIMainWinTest, S57SetIsLoadedIntoItsDatabaseAndLeavesNoMarker) {
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
  auto set = tmp_ / "set" / "ENC_ROOT";
  fs::create_directories(set);
  std::string description;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                                   description).ok());
  auto written = zeza::tools::WriteS57Cells(description, set.string());
  ASSERT_TRUE(written) << written.error();

  auto* w = Make();
  w->Init();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "set").string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
  ASSERT_TRUE(w->ButtonLoadChartsS57->Enabled);
  w->ButtonLoadChartsS57->Click();
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("into chart database (S57)"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Loading completed"), std::string::npos) << memo;
  auto db = zeza::FindInstalledDatabase("(S57)");
  ASSERT_TRUE(db.has_value());
  EXPECT_FALSE(fs::exists(fs::path(db->folder) / kUpdateMarkerFile));
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished");

  // A load killed after this leaves the marker: the next start finds it,
  // and a load into that database finalizes it fully.
  WriteText(fs::path(db->folder) / kUpdateMarkerFile, "(S57)\n");
  win_.reset();
  w = Make();
  w->Init();
  ASSERT_TRUE(w->FinalizePending);
  w->LabelMessage->Caption = "";
  w->Show();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabFinalize);
  w->ButtonFinalizePostpone->Click();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "set").string()));
  w->ButtonLoadChartsS57->Click();
  ASSERT_TRUE(WaitForLoadEnd(w));
  EXPECT_NE(w->MemoProcessing->Lines->Text.get().find("Finalization completed"), std::string::npos);
  EXPECT_FALSE(w->FinalizePending);
  EXPECT_FALSE(fs::exists(fs::path(db->folder) / kUpdateMarkerFile));
}

// A cell whose update 2 is cut in half: the load stores it at update 1
// and the processing page and the import log say which file was not
// applied, why, and that update 3 was not applied either. The synthetic
// cell always; the NOAA cell too when the test data is there.
TEST_F(TCIMainWinTest, S57LoadShowsTheUpdateFileItCouldNotApply) {
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
  struct Set {
    std::string cell;
    std::function<bool(const fs::path& root)> write;  // the base and .001 to .003 into root
  };
  std::vector<Set> sets = {
      {"XX5STOP1", [](const fs::path& root) {
         return zeza::tools::WriteS57Cells("cell XX5STOP1 scale=22000\n"
                                           "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
                                           "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
                                           "update 1\n"
                                           "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n"
                                           "update 2\n"
                                           "LNDARE area 10.63,59.07 10.64,59.07 10.64,59.08 id=5\n"
                                           "update 3\n"
                                           "LNDARE area 10.65,59.07 10.66,59.07 10.66,59.08 id=6\n",
                                           root.string())
             .ok();
       }}};
  const fs::path noaa = kovren::testing::TestDataDir() / "enc" / "US4MD81M";
  if (fs::exists(noaa / "US4MD81M.000"))
    sets.push_back({"US4MD81M", [noaa](const fs::path& root) {
                      for (const char* ext : {".000", ".001", ".002", ".003"}) {
                        fs::copy_file(noaa / ("US4MD81M" + std::string(ext)), root / ("US4MD81M" + std::string(ext)));
                        fs::permissions(root / ("US4MD81M" + std::string(ext)), fs::perms::owner_write,
                                        fs::perm_options::add);
                      }
                      return true;
                    }});
  else
    std::printf("no NOAA test cells in %s: the synthetic cell alone\n", kovren::testing::TestDataDir().string().c_str());
  for (const Set& set : sets) {
    SCOPED_TRACE(set.cell);
    win_.reset();
    auto* w = Make();
    w->Init();
    const fs::path root = tmp_ / ("set-" + set.cell);
    fs::create_directories(root / "ENC_ROOT");
    ASSERT_TRUE(set.write(root / "ENC_ROOT"));
    const fs::path second = root / "ENC_ROOT" / (set.cell + ".002");
    fs::resize_file(second, fs::file_size(second) / 2);
    ASSERT_TRUE(w->DirListCD->SetPath(root.string()));
    ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
    w->ButtonLoadChartsS57->Click();
    ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
    const std::string memo = w->MemoProcessing->Lines->Text;
    // The refusal is the update file's, named first.
    const std::string refused = set.cell + ".002: update file " + set.cell + ".002 not applied: it is damaged (";
    const std::string rest = "; the cell stays at update 1, " + set.cell + ".003 not applied either";
    const std::string behind = set.cell + ".000: data set " + set.cell;
    EXPECT_NE(memo.find(refused), std::string::npos) << memo;
    EXPECT_NE(memo.find(rest), std::string::npos) << memo;
    EXPECT_NE(memo.find(" imported at update 1, NOT UP TO DATE (update file " + set.cell + ".002 not applied)"),
              std::string::npos)
        << memo;
    EXPECT_NE(memo.find("1 cells imported (1 not up to date), 0 skipped into (S57)"), std::string::npos) << memo;
    EXPECT_EQ(memo.find(set.cell + ".000: update file"), std::string::npos) << memo;
    // The end says the cell is behind: a load with warnings.
    EXPECT_NE(memo.find("Loading completed with warnings"), std::string::npos) << memo;
    EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished with warnings");
    std::string log;
    ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok()) << w->ImportLogFile;
    EXPECT_NE(log.find(refused), std::string::npos) << log;
    EXPECT_NE(log.find(rest), std::string::npos) << log;
    // The database's record of the cell, as the catalogue shows it.
    auto db = zeza::FindInstalledDatabase("(S57)");
    ASSERT_TRUE(db.has_value());
    auto store = zeza::ChartStore::Open(db->folder, false);
    ASSERT_TRUE(store) << store.error();
    auto held = store.value()->FindDataSet(set.cell);
    ASSERT_TRUE(held && held.value());
    EXPECT_EQ(held.value()->info.update, 1);
    // The cell is on the outdated list the chart notices and the chart
    // library read, until a load brings it up to date.
    ASSERT_TRUE(S63ManagerInstance);
    EXPECT_TRUE(S63ManagerInstance->IsS57CellOutdated("(S57)", set.cell));
    const fs::path good = tmp_ / ("good-" + set.cell);
    fs::create_directories(good / "ENC_ROOT");
    ASSERT_TRUE(set.write(good / "ENC_ROOT"));
    win_.reset();
    w = Make();
    w->Init();
    ASSERT_TRUE(w->DirListCD->SetPath(good.string()));
    w->ButtonLoadChartsS57->Click();
    ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
    EXPECT_EQ(w->MemoProcessing->Lines->Text.get().find("not applied"), std::string::npos)
        << w->MemoProcessing->Lines->Text.get();
    EXPECT_FALSE(S63ManagerInstance->IsS57CellOutdated("(S57)", set.cell));
    EXPECT_EQ(zeza::ChartStore::Open(db->folder, false).value()->FindDataSet(set.cell).value()->info.update, 3);
  }
}

TEST_F(TCIMainWinTest, TrustMarkThatCannotBeWrittenIsReportedOnTheCertificatesPage) {
  auto* w = Make();
  w->Init();
  // A certificate the store holds and has marked loaded: its trust mark
  // cannot be written.
  fs::create_directories(tmp_ / "S63SYS" / "CERT");
  ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "S63SYS" / "CERT" / "DS.CRT").string(), std::string_view("x")).ok());
  uint32_t crc = 0xFFFFFFFFu;
  ASSERT_EQ(FileCRC32(crc, (tmp_ / "S63SYS" / "CERT" / "DS.CRT").string()), 0);
  S63ManagerInstance->LoadCertificate("DS");
  w->FillCertificateList();
  w->ListBoxCerts->ItemIndex = w->ListBoxCerts->Items->IndexOf("DS (errors)");
  ASSERT_GE(w->ListBoxCerts->ItemIndex, 0);
  ScriptedDialogs dialogs;
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Create ? 28 : 0; });
  w->ButtonCertTrustClick(nullptr);
  util::SetFileWriteFaultHook({});
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text.rfind("An error occurred while setting certificate trusted:\n\n", 0), 0u)
      << dialogs.Requests[0].text;
  EXPECT_NE(dialogs.Requests[0].text.find("DS.TRUSTED"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp_ / "S63SYS" / "CERT" / "DS.TRUSTED"));
}

TEST_F(TCIMainWinTest, CertificateFileThatIsNoCertificateIsRefusedWithItsText) {
  WriteText(tmp_ / "bad.crt", "not a certificate");
  auto* w = Make();
  w->Init();
  ScriptedDialogs dialogs;
  dialogs.AnswerFile((tmp_ / "bad.crt").string());
  w->ButtonCertAdd->Click();
  ASSERT_EQ(dialogs.Requests.size(), 2u);  // the file dialog, then the box
  EXPECT_EQ(dialogs.Requests[0].caption, "Select Certificate to load");
  EXPECT_EQ(dialogs.Requests[1].text.rfind("The file is not a valid S-63 certificate (", 0), 0u)
      << dialogs.Requests[1].text;
  EXPECT_FALSE(fs::exists(tmp_ / "S63SYS" / "CERT" / "BAD.CRT"));
}

// Shown in the main program: placed under the chart panel, the other chart
// windows hidden, and a pending chart update offer on the main window's
// message panel taken down (this window answers it now).
TEST_F(TCIMainWinTest, ShowingPlacesTheWindowAndTakesDownTheUpdateOffer) {
  int hidden = 0, offersHidden = 0;
  bool loaderToo = true;
  ChartLoaderHooks.LoaderPlacement = [](int& left, int& height) {
    left = 120;
    height = 1000;
    return true;
  };
  ChartLoaderHooks.HideChartWindows = [&](bool includeLoader) {
    ++hidden;
    loaderToo = includeLoader;
  };
  ChartLoaderHooks.HideUpdateOffer = [&] { ++offersHidden; };
  auto* w = Make();
  w->Init();
  w->SizingByProgram = true;
  w->Show();
  w->SizingByProgram = false;
  EXPECT_EQ(w->Left.get(), 120);
  EXPECT_EQ(w->Top.get(), 1000 - w->Height.get());
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(loaderToo);
  EXPECT_EQ(offersHidden, 1);
  w->Hide();
  ChartLoaderHooks = {};
}

TEST_F(TCIMainWinTest, LogsPageListsTheDaysAndShowsTheChosenLog) {
  WriteText(tmp_ / "Log" / "S63Import 180126.log", "first load\r\n");
  WriteText(tmp_ / "Log" / "S63Import 181326.log", "month 13\r\n");
  auto* w = Make();
  w->PageControlMainSub->ActivePage = w->TabLogs;
  w->TabLogsShow(nullptr);
  ASSERT_EQ(w->ListBoxLogDates->Count.get(), 1);
  EXPECT_EQ(w->ListBoxLogDates->Items->Strings[0].operator std::string(),
            util::FormatDateTime("dddddd", util::EncodeDate(2018, 1, 26)));
  EXPECT_FALSE(w->MemoLog->Visible);
  w->Show();
  w->ListBoxLogDates->ItemIndex = 0;
  w->ListBoxLogDatesClick(nullptr);
  EXPECT_TRUE(w->MemoLog->Visible);
  EXPECT_TRUE(w->MemoLog->Focused());  // the keys scroll the log at once
  EXPECT_EQ(w->MemoLog->Lines->Strings[0].operator std::string(), "first load");
  w->TabLogsShow(nullptr);  // shown again: emptied and rebuilt
  EXPECT_FALSE(w->MemoLog->Visible);
  EXPECT_EQ(w->MemoLog->Lines->Count.get(), 0);
  EXPECT_EQ(w->ListBoxLogDates->Count.get(), 1);
}

TEST_F(TCIMainWinTest, AbortStopsTheLoadBetweenCells) {
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
  std::string description;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                                   description).ok());
  for (const char* part : {"a", "b", "c"}) {
    auto folder = tmp_ / "set" / "ENC_ROOT" / part;
    fs::create_directories(folder);
    ASSERT_TRUE(zeza::tools::WriteS57Cells(description, folder.string()));
  }
  auto* w = Make();
  w->Init();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "set").string()));
  w->ButtonLoadChartsS57->Click();
  // As soon as the window shows the load: ABORT.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (w->PageControlMain->ActivePage.get() != w->TabProcessing && std::chrono::steady_clock::now() < deadline)
    util::MainThread::Drain();
  ASSERT_TRUE(LoaderBusy);
  w->ButtonProcessingStop->Click();
  EXPECT_TRUE(StopRequested);
  ASSERT_TRUE(WaitForLoadEnd(w));
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Loading aborted by the operator"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("(3 of 3)"), std::string::npos) << memo;
  // What was loaded is finalized: no marker stays behind.
  if (auto db = zeza::FindInstalledDatabase("(S57)")) EXPECT_FALSE(fs::exists(fs::path(db->folder) / kUpdateMarkerFile));
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The cell XX5ENDS1 with three updates into `root`, its second update
// damaged when `damaged`.
void WriteCellWithUpdates(const fs::path& root, bool damaged) {
  fs::create_directories(root);
  ASSERT_TRUE(zeza::tools::WriteS57Cells("cell XX5ENDS1 scale=22000\n"
                                         "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
                                         "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
                                         "update 1\n"
                                         "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n"
                                         "update 2\n"
                                         "LNDARE area 10.63,59.07 10.64,59.07 10.64,59.08 id=5\n"
                                         "update 3\n"
                                         "LNDARE area 10.65,59.07 10.66,59.07 10.66,59.08 id=6\n",
                                         root.string())
                  .ok());
  if (damaged) fs::resize_file(root / "XX5ENDS1.002", fs::file_size(root / "XX5ENDS1.002") / 2);
}

int StoredUpdate(const std::string& database, const std::string& cell) {
  auto db = zeza::FindInstalledDatabase(database);
  if (!db) return -1;
  auto store = zeza::ChartStore::Open(db->folder, false);
  if (!store) return -1;
  auto held = store.value()->FindDataSet(cell);
  return held && held.value() ? static_cast<int>(held.value()->info.update) : -1;
}

// How an S-57 load ended, on the processing page and as the import log's
// last line: everything loaded, a cell behind its updates, and with
// "Ignore S-57 Import Errors / Warnings" unticked the question of the
// import error report answered each way (the answer decides what the
// database holds).
TEST_F(TCIMainWinTest, S57LoadEndSaysSuccessWarningsErrorsOrAbortAndAsksWhenErrorsAreNotIgnored) {
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
  struct Case {
    const char* name;
    bool damaged, ignore;
    int answer;  // 0: no question expected
    const char* caption;
    const char* lastLine;
    int storedUpdate;  // -1: not in the database
  } cases[] = {
      {"whole cell", false, true, 0, "Finished", "Loading completed", 3},
      {"damaged update, errors ignored", true, true, 0, "Finished with warnings", "Loading completed with warnings", 1},
      {"damaged update, Continue", true, false, 1, "Finished with warnings", "Loading completed with warnings", 1},
      {"damaged update, Skip", true, false, 2, "Finished with errors", "Loading completed with errors", -1},
      {"damaged update, Stop", true, false, 3, "Aborted", "Loading aborted by the operator", -1},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string database = "(S57 ENDS" + std::to_string(++run) + ")";
    const fs::path root = tmp_ / ("ends-" + std::to_string(run));
    WriteCellWithUpdates(root, c.damaged);
    testing::ErrorReportAnswers answers(c.answer ? c.answer : 2);
    win_.reset();
    auto* w = Make();
    w->Init();
    ASSERT_TRUE(w->DirListCD->SetPath(root.string()));
    ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
    w->CheckBoxIgnoreErrors2->Checked = c.ignore;
    w->CheckBoxS57SelDB->Checked = true;
    w->CheckBoxS57SelDBClick(nullptr);
    w->ComboBoxS57SelDB->Text = database.substr(5, database.size() - 6);
    w->ComboBoxS57SelDBChange(nullptr);
    ASSERT_EQ(S63ManagerInstance->TargetDatabase, database);
    w->ButtonLoadChartsS57->Click();
    ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
    EXPECT_EQ(w->LabelProcessing->Caption.get(), c.caption) << w->MemoProcessing->Lines->Text.get();
    // A full bar says the run went through; an abort leaves it short.
    EXPECT_EQ(w->ProgressBarLoad->Position.get() == w->ProgressBarLoad->Max.get(), c.answer != 3);
    std::string log;
    ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok());
    const std::string tail = log.substr(log.rfind("\r\n", log.size() - 3) + 2);
    EXPECT_NE(tail.find(c.lastLine), std::string::npos) << tail;
    if (c.answer) {
      ASSERT_EQ(answers.questions.size(), 1u);
      const auto& q = answers.questions[0];
      EXPECT_EQ(q.text.rfind("The cell XX5ENDS1.000 cannot be brought up to date:", 0), 0u) << q.text;
      EXPECT_NE(q.text.find("update file XX5ENDS1.002 not applied: it is damaged ("), std::string::npos) << q.text;
      EXPECT_TRUE(q.continueOffered && q.skipOffered);
    } else {
      EXPECT_TRUE(answers.questions.empty()) << answers.questions[0].text;
    }
    EXPECT_EQ(StoredUpdate(database, "XX5ENDS1"), c.storedUpdate);
  }
}

// A load of many cells: the heading counts the cells of the whole load
// ("Importing cell 3 of 60", as the list says "(3 of 60)") and the bar
// moves with it; ABORT ends it "Aborted".
TEST_F(TCIMainWinTest, S57LoadOfManyCellsCountsTheWholeLoadAndAbortSaysAborted) {
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
  const fs::path root = tmp_ / "many";
  fs::create_directories(root);
  std::string description;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                                   description).ok());
  description = description.substr(0, description.find("\nupdate "));
  const size_t at = description.find("cell XX5DEMO1") + 5;
  constexpr int kCells = 60;
  for (int i = 0; i < kCells; ++i) {
    std::string cell = description;
    char name[16];
    std::snprintf(name, sizeof name, "XX5M%04d", i);
    cell.replace(at, 8, name);
    ASSERT_TRUE(zeza::tools::WriteS57Cells(cell, root.string()).ok());
  }
  // A verifier that takes its time over each cell, so that the load is
  // still running when it is watched and stopped.
  const fs::path slow = tmp_ / "bin" / "slow";
  fs::create_directories(slow.parent_path());
  std::ofstream(slow) << "#!/bin/sh\ncat > /dev/null\nsleep 0.2\nexit 0\n";
  fs::permissions(slow, fs::perms::owner_all);
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, slow.string());
  auto* w = Make();
  w->Init();
  ASSERT_TRUE(w->DirListCD->SetPath(root.string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
  w->ButtonLoadChartsS57->Click();
  const std::regex heading("Importing cell ([0-9]+) of 60");
  int seen = 0, barAt = 0;
  ASSERT_TRUE(kovren::testing::WaitUntil(
      [&] {
        util::MainThread::Drain();
        w->TimerProgressTimer(nullptr);  // the progress timer's tick
        std::smatch m;
        const std::string caption = w->LabelProcessing->Caption;
        if (std::regex_search(caption, m, heading)) {
          seen = std::stoi(m[1]);
          barAt = w->ProgressBarLoad->Position;
        }
        const bool started = w->PageControlMain->ActivePage.get() == w->TabProcessing;
        return seen >= 3 || (started && !LoaderBusy);
      },
      std::chrono::seconds(60)));
  ASSERT_GE(seen, 3) << "the heading counts the whole load\n" << w->MemoProcessing->Lines->Text.get();
  EXPECT_GE(barAt, (seen - 1) * 100) << "the bar stands at the cell, of 60";
  EXPECT_EQ(w->ProgressBarLoad->Max.get(), kCells * 100);
  w->ButtonProcessingStopClick(nullptr);
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, "");
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Aborted");
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Loading aborted by the operator"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("Loading completed"), std::string::npos) << memo;
  EXPECT_LT(w->ProgressBarLoad->Position.get(), w->ProgressBarLoad->Max.get());
}

}  // namespace
}  // namespace kovren
