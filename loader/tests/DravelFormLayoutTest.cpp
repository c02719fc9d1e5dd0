// Every form of Dravel, as created, holds its texts whole and keeps its
// controls apart (the walk of testsupport/FormWalk.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TDataServerQueryWin.h"
#include "charts/forms/TFormCCErrorReport.h"
#include "charts/forms/TFormReadme.h"
#include "charts/tests/S63TestSets.h"
#include "loader/DravelForms.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "testsupport/FormWalk.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(DravelFormLayout, EveryFormOfDravelHoldsItsTextsWhole) {
  testing::TempFolder folder("kovren-dravel-walk");
  util::SetProgramFolder(folder.str());
  // The loader window and its dialogs, as the loader makes them.
  vcl::Application->CreateForm(CIMainWin);
  vcl::Application->CreateForm(DataServerQueryWin);
  vcl::Application->CreateForm(FormCCErrorReport);
  vcl::Application->CreateForm(FormReadme);
  testing::FormWalk walk;
  for (vcl::TForm* f : std::initializer_list<vcl::TForm*>{CIMainWin, DataServerQueryWin, FormCCErrorReport, FormReadme})
    walk.Walk(f);
  auto splash = std::make_unique<loader::TfrmSplash>(nullptr);
  walk.Walk(splash.get());
  splash.reset();
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}


// The loader window as each program shows it, on each source page the
// examination fills (an S-63 medium, S-57 data, no chart data), on the
// processing and finalize pages with their texts, and the import error
// report: every text whole, in width and in height.
TEST(DravelFormLayout, SourcePagesHoldTheirTextsWholeInEitherProgram) {
  namespace fs = std::filesystem;
  for (const bool dravel : {true, false}) {
    SCOPED_TRACE(dravel ? "Dravel" : "morvo3");
    testing::TempFolder folder("kovren-loader-pages");
    util::SetProgramFolder(folder.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (folder / "dbs").string());
    const fs::path s63 = folder / "s63";
    auto set = zeza::WriteExchangeSet(s63.string(),
                                      {testsets::MakeCell(folder / "cells", "XX5PAGE1", 10.6),
                                       testsets::MakeCell(folder / "cells", "XX5PAGE2", 10.8)},
                                      testsets::S63Options(true));
    ASSERT_TRUE(set.ok()) << set.error();
    const fs::path s57 = folder / "s57";
    fs::create_directories(s57);
    for (const auto& f : testsets::MakeCell(folder / "plain", "XX5PAGE3", 10.6).files)
      fs::copy_file(f, s57 / fs::path(f).filename());
    fs::create_directories(folder / "empty");
    ChartLoaderVariant.dravel = dravel;
    ChartLoaderVariant.endProgram = [] {};
    {
      vcl::ScriptedDialogs dialogs;  // the start-up's certificate message
      TCIMainWin w(nullptr);
      if (!dravel) w.Init();
      ASSERT_FALSE(w.InitFailed);
      w.Show();
      w.PageControlMain->ActivePage = w.TabMain;
      w.PageControlMainSub->ActivePage = w.TabLoadCharts;
      struct Source {
        const char* name;
        fs::path folder;
        vcl::TTabSheet* page;
      } sources[] = {{"S-63 medium", s63, w.TabChartS63},
                     {"S-57 data", s57, w.TabChartS57},
                     {"no chart data", folder / "empty", w.TabChartNoSource}};
      for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        w.SourceFolder = source.folder.string();
        w.ExamineSource();
        ASSERT_EQ(w.PageControlChartRight->ActivePage.get(), source.page);
        testing::FormWalk walk;
        walk.measureHeights = true;
        walk.Walk(&w);
        EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
      }
      // The S-57 page with its cell list and the destination row shown.
      w.SourceFolder = s57.string();
      w.ExamineSource();
      w.CheckBoxS57LoadAll->Checked = false;
      w.CheckBoxS57LoadAllClick(nullptr);
      w.CheckBoxS57SelDB->Checked = true;
      w.CheckBoxS57SelDBClick(nullptr);
      {
        testing::FormWalk walk;
        walk.measureHeights = true;
        walk.Walk(&w);
        EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
      }
      // The processing page at the end of a load, and the finalize page.
      w.PageControlMain->ActivePage = w.TabProcessing;
      w.LabelProcessing->Caption = "Finished with warnings";
      w.LabelETA->Caption = "Loading finished at 12:34:56";
      w.ButtonProcessingStop->Caption = "Return";
      w.MemoProcessing->Lines->Add("1 cells loaded (1 not up to date), 0 refused, 0 skipped");
      {
        testing::FormWalk walk;
        walk.measureHeights = true;
        walk.Walk(&w);
        EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
      }
      w.FinalizeDbName = "(S63-XX)";
      w.PageControlMain->ActivePage = w.TabFinalize;
      w.LabelFinalize[0]->Caption = ChartLoaderProgramName() +
                                    " has detected that the previous chart loading session for the chart database "
                                    "(S63-XX) was interrupted.";
      {
        testing::FormWalk walk;
        walk.measureHeights = true;
        walk.Walk(&w);
        EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
      }
      // The import error report with a question.
      TFormCCErrorReport report(nullptr);
      report.MemoCCError->Lines->Text = "The cell XX5PAGE3.000 has 2 warnings. Import it?";
      report.Show();
      {
        testing::FormWalk walk;
        walk.measureHeights = true;
        walk.Walk(&report);
        EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
      }
      report.Hide();
      w.Hide();
    }
    ChartLoaderVariant = {};
    util::SetProgramFolder("");
  }
}

}  // namespace
}  // namespace kovren
