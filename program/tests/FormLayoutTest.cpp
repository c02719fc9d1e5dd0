// Every form of the main program, as created, holds its texts whole: each
// label, button, box, title and grid cell is wide enough for its text in its
// font, and no two controls cover each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TForm.h"
#include "alerts/forms/TAlarmDlg.h"
#include "mainwindow/TForm1.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "program/ProgramEntry.h"
#include "program/tests/LargePanelVariants.h"
#include "testsupport/FormWalk.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(FormLayout, EveryFormOfTheProgramHoldsItsTextsWhole) {
  testing::TempFolder folder("kovren-form-walk");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  // The main window as the start-up lays it out on the bridge's screen.
  ScreenWidth = 1280;
  ScreenHeight = 1024;
  Form1->SetBounds(0, 0, ScreenWidth, ScreenHeight);
  Form1->visibleToolButtonCount = 30;
  Form1->LayoutToolbars();
  testing::FormWalk walk;
  walk.pagesSizedWhenTurnedTo = {"TSWRoutingDlg"};  // widens to its table and graph pages
  int forms = 0;
  for (int i = 0; i < vcl::Application->ComponentCount; ++i)
    if (auto* f = dynamic_cast<vcl::TForm*>(vcl::Application->Components[i])) {
      walk.Walk(f);
      ++forms;
    }
  auto splash = std::make_unique<TfrmSplash>(nullptr);
  walk.Walk(splash.get());
  splash.reset();
  EXPECT_GT(forms, 50);
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// The same forms with the texts the program gives them after they are made:
// the language file's rows, as the start-up applies them, and what each
// form puts into its controls when it opens.
TEST(FormLayout, EveryFormHoldsTheTextsOfTheLanguageFilesAndOfItsOpening) {
  for (const char* language : {"english", "norsk"}) {
    SCOPED_TRACE(language);
    testing::TempFolder folder("kovren-form-walk-lng");
    util::SetProgramFolder(folder.str());
    std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/" + language + ".lng",
                               folder.str() + "/" + language + ".lng");
    CreateProgramForms();
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    Form1->SetBounds(0, 0, ScreenWidth, ScreenHeight);
    Form1->visibleToolButtonCount = 30;
    Form1->LayoutToolbars();
    Form1->LoadLanguageList();
    ASSERT_EQ(Form1->cmbLanguage->Items->Count.get(), 1);
    testing::FormWalk walk;
    // The weather routing window widens to the table and graph pages as it
    // turns to them.
    walk.pagesSizedWhenTurnedTo = {"TSWRoutingDlg"};
    std::vector<vcl::TForm*> forms;
    for (int i = 0; i < vcl::Application->ComponentCount; ++i)
      if (auto* f = dynamic_cast<vcl::TForm*>(vcl::Application->Components[i])) forms.push_back(f);
    for (vcl::TForm* f : forms) {
      // What the form sets on opening, as far as it can without its data.
      if (f != Form1 && f->OnShow) {
        try {
          f->OnShow(f);
        } catch (const std::exception& e) {
          ADD_FAILURE() << f->ClassName() << " OnShow: " << e.what();
        }
      }
      walk.Walk(f);
    }
    // The route check's buttons that walk the route's legs.
    AlarmDlg->PanelRouteWalk->Visible = true;
    walk.Walk(AlarmDlg);
    AlarmDlg->PanelRouteWalk->Visible = false;
    // The keys' help the F1 key shows over the chart.
    Form1->pnF1Help->Visible = true;
    walk.Walk(Form1);
    Form1->pnF1Help->Visible = false;
    // The navigation panel's large variant and the waypoint panel in both
    // its layouts, as clicks on them show them.
    for (auto variant : {testing::DataPanelVariant::LargeWithWideWaypoints,
                         testing::DataPanelVariant::LargeWithLargeWaypoints}) {
      testing::ShowDataPanelVariant(Form1, variant);
      walk.Walk(Form1);
    }
    testing::ShowDataPanelVariant(Form1, testing::DataPanelVariant::AsMade);
    // The tool pages over the data panel (Setup, Boat, Safety, Chart, Data,
    // Log...), as the Tools button opens them; every page is walked.
    Form1->toolHooks.toolPages(true);
    ASSERT_TRUE(Form1->ToolDlg->Visible);
    walk.Walk(Form1);
    // The chart settings' other pages, shown one at a time in one place.
    for (int page : {2, 3}) {
      Form1->ShowChartSettingsPage(page);
      walk.Walk(Form1);
    }
    Form1->toolHooks.toolPages(false);
    // A fault seen again on another page is one fault.
    std::vector<std::string> lines;
    for (const testing::FormFault& f : walk.faults) lines.push_back(testing::FormWalk::Line(f));
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string report;
    for (const std::string& line : lines) report += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << lines.size() << " faults:" << report;
    vcl::Application->Finalize();
    util::SetProgramFolder("");
  }
}

}  // namespace
}  // namespace kovren
