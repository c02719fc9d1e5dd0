// The chart loader window: initialisation and its messages, the page it
// opens on, the close and resize rules, the stop button, and the chart
// loader program's variant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "charts/LoaderFlags.h"
#include "charts/S57Importer.h"
#include "charts/S63Manager.h"
#include "charts/SetupManager.h"
#include "charts/forms/TCIMainWin.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/CatalogueManager.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/ZezaObjects.h"
#include "testsupport/TempFolder.h"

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

}  // namespace
}  // namespace kovren
