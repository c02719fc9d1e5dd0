/*
 * Checks the program's entry steps: the no-splash switch, the handling of an exception that
 * reaches the entry, the creation of the forms and the handlers that join them. The tests share
 * process-wide state, namely the program folder, the application object, the settings load state
 * and the chart kernel override, so each one that changes such state puts it back at its end. Form
 * tests set the folder first, then create the forms, then install the handlers, and finalise the
 * application before the folder is cleared.
 */
#include "shell/program/ProgramEntry.h"

#include <gtest/gtest.h>
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TCheckBox.h"
#include "chartview/KernelAccess.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "chartview/DisplayPresets.h"

#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/TForm1.h"
#include "routes/forms/TDlgFileEdit.h"
#include "platform/vcl/TButton.h"
#include <fstream>
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "links/forms/TFormReport.h"
#include "platform/vcl/TLabel.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// The switch is found as plain text, slash included, in any case and at any position:
// "-x/NoSplashy" counts although more letters follow, while "NOSPLASH" without the slash and "/NO
// SPLASH" with a space do not.
TEST(ProgramEntry, NoSplashSwitchInAnyCaseAnywhere) {
  struct Case {
    const char* line;
    bool noSplash;
  };
  for (const Case c : {Case{"morvo3 /NOSPLASH", true}, Case{"morvo3 /nosplash", true},
                       Case{"morvo3 -x/NoSplashy", true}, Case{"morvo3", false}, Case{"morvo3 NOSPLASH", false},
                       Case{"morvo3 /NO SPLASH", false}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CommandLineAsksNoSplash(c.line), c.noSplash);
  }
}

// Each test gets a fresh program folder holding a settings block file, so that it can tell whether
// the handler moved the file or left it alone.
class EntryExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    // The content is filler of the full block size. The tests look only at whether the file exists
    // and how large it is, never at what it holds.
    ASSERT_TRUE(util::WriteFileAtomic(SettingsBlockPath(), std::string(kSettingsBlockFileSize, 'x')).ok());
  }
  void TearDown() override {
    // The load state is global and would otherwise steer the handler in a later test. -1 is also
    // the value the other-exceptions test sets for "not applying settings".
    SettingsLoadErrorState = -1;
    util::SetProgramFolder("");
  }
  testing::TempFolder folder_{"kovren-entry"};
};

TEST_F(EntryExceptionTest, SettingsThatCannotBeAppliedMoveTheBlockFileAside) {
  vcl::ScriptedDialogs dialogs;
  SettingsLoadErrorState = kApplyingSettings;
  // True marks the settings case. The exception's own text does not appear in the box, which
  // carries the fixed restart message instead.
  EXPECT_TRUE(HandleEntryException(vcl::Exception("List index out of bounds (7)")));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Corrupted setup parameters");
  EXPECT_EQ(dialogs.Requests[0].text, "Loading defaut. RESTART Brisca !");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
  // The next start finds no block (defaults); the old one is kept.
  EXPECT_FALSE(std::filesystem::exists(SettingsBlockPath()));
  // The full size under the new name shows that the block was kept whole, not cut short or created
  // empty.
  EXPECT_EQ(std::filesystem::file_size(SettingsBlockPath() + ".bad"), kSettingsBlockFileSize);
}

TEST_F(EntryExceptionTest, OtherExceptionsGetTheStandardBoxAndTouchNoFile) {
  vcl::ScriptedDialogs dialogs;
  SettingsLoadErrorState = -1;
  EXPECT_FALSE(HandleEntryException(vcl::Exception("Access violation")));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  // The box adds the full stop: "Access violation" goes in and "Access violation." is shown.
  EXPECT_EQ(dialogs.Requests[0].text, "Access violation.");
  EXPECT_TRUE(std::filesystem::exists(SettingsBlockPath()));
  EXPECT_FALSE(std::filesystem::exists(SettingsBlockPath() + ".bad"));
}

// Compares the complete list of class names, so a form that is missing, added or moved fails the
// test. A form added to CreateProgramForms needs its name here at the same position.
TEST(ProgramEntry, FormsAreCreatedInTheProgramsOrderMainWindowFirst) {
  testing::TempFolder folder("kovren-forms");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  std::vector<std::string> names;
  // Application owns the forms, and its Components keep the order in which they were created.
  for (int i = 0; i < vcl::Application->ComponentCount; ++i) names.push_back(vcl::Application->Components[i]->ClassName());
  const std::vector<std::string> want = {
      "TForm1", "TSymbDlg", "TArpaDlg", "TTrackDlg", "TDbObj", "TQueryDlg", "TPositionDlg", "TSimDlg", "TSarDlg",
      "TWpDlg", "TTideWin", "TCM93Inspector", "TAisDbDlg", "TReplayDlg", "TDlgFileEdit", "TSetupPort", "TAlarmDlg",
      "TDockingForm", "TLegend", "TMarCalc", "TListDlg", "TFormMUModifiedBy", "TFormMUMessage", "TInt1Dic",
      "TAlarmList", "TAPForm", "TRadarDlg", "TSupplementaryDlg", "TdlgDBexport", "TCRoutesDlg", "TObjPic",
      "TWeatherDlg2", "TDlgCopy", "TNavtexDlg", "TAisListDlg", "TPiracyInfo", "TBrgList", "TSWRoutingDlg",
      "TFormMU", "TUpdateMsgDlg", "TFormCCNewDBName", "TFormCCErrorReport", "TFormCC", "TNavtorAIOInspector",
      "TZocDlg", "TScreenDlg", "TEtaList", "TDataServerQueryWin", "TAboutWin", "TFormReadme", "TCIMainWin",
      "TViewGroupsDlg", "TManage450Win", "TDngHighlightDlg", "TFormReport", "TDefaultsWin", "TRTZTransferDlg"};
  EXPECT_EQ(names, want);
  // The VCL takes the first form created through the application as its main form, which is why
  // TForm1 has to lead the list.
  EXPECT_EQ(vcl::Application->MainForm.get(), Form1);
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// The main window's "More" and "Select highlighting" buttons show the
// viewing groups and danger highlight dialogs, whose hiding releases them.
TEST(ProgramEntry, ChartButtonsShowTheDisplayDialogs) {
  testing::TempFolder folder("kovren-dialogs");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(ViewGroupsDlg, nullptr);
  ASSERT_NE(DngHighlightDlg, nullptr);
  // A chart kernel with viewing groups (the start-up's kernel check does not
  // run here).
  SetChartKernelVersionOverride(502);
  // As the operator's click: the button goes down, then its click runs.
  Form1->btnChartMore->Down = true;
  Form1->btnChartMore->Click();
  EXPECT_TRUE(ViewGroupsDlg->Visible);
  // The dialog has to open on the preset in use, or the operator would be editing the groups of
  // another one.
  EXPECT_EQ(ViewGroupsDlg->ShownPreset, CurrentPresetIndex);
  ViewGroupsDlg->ButtonCloseClick(nullptr);
  EXPECT_FALSE(ViewGroupsDlg->Visible);
  EXPECT_FALSE(Form1->btnChartMore->Down) << "hiding the dialog releases its button";
  Form1->btnDangerHighlight->Down = true;
  Form1->btnDangerHighlight->Click();
  EXPECT_TRUE(DngHighlightDlg->Visible);
  DngHighlightDlg->Hide();
  EXPECT_FALSE(Form1->btnDangerHighlight->Down);
  // The look-ahead highlight notice opens it on its "Anti grounding" tab.
  ASSERT_TRUE(Form1->showDangerHighlights);
  // The argument is the index of the tab to open, so 1 gives ActivePageIndex 1.
  Form1->showDangerHighlights(1);
  EXPECT_TRUE(DngHighlightDlg->Visible);
  EXPECT_EQ(DngHighlightDlg->tabMain->ActivePageIndex.get(), 1);
  EXPECT_FALSE(DngHighlightDlg->ckSfCnt->Enabled);
  DngHighlightDlg->Hide();
  vcl::Application->Finalize();
  // The override is global. Left at 502, it would carry over into later tests.
  SetChartKernelVersionOverride(0);
  util::SetProgramFolder("");
}

// The main window's log buttons and the route bar's print button open the
// text view on their files; the same buttons close it again.
TEST(ProgramEntry, LogAndRoutePrintButtonsOpenTheTextView) {
  testing::TempFolder folder("kovren-textview");
  util::SetProgramFolder(folder.str());
  std::filesystem::create_directories(folder.path() / "log");
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(DlgFileEdit, nullptr);
  // Set after InstallProgramHandlers, so that the test's own writer is the one in place when the
  // button is clicked. It ignores which log is asked for and writes to the path it is given, so
  // the name checked below is the window's choice.
  Form1->logHooks.writeLog = [](LogWriter, const std::string& path) {
    std::ofstream(path, std::ios::binary) << "ENC log\r\n--\r\n\r\ncell NO4D0613\r\n";
  };
  Form1->LogButtonClick(Form1->btn12hENC);
  EXPECT_TRUE(DlgFileEdit->Visible);
  EXPECT_EQ(DlgFileEdit->filePath, folder.str() + "/log/ENCused.txt");
  EXPECT_EQ(std::string(DlgFileEdit->Caption), DlgFileEdit->filePath);
  // The written text splits into "ENC log", "--", an empty line and the cell, which makes four
  // lines. The first three are the header, so the first entry has index 3, equal to headerLines.
  ASSERT_EQ(DlgFileEdit->Memo->Lines->Count, 4);
  EXPECT_EQ(std::string(DlgFileEdit->Memo->Lines->Strings[3]), "cell NO4D0613");
  EXPECT_TRUE(DlgFileEdit->Memo->ReadOnly);
  EXPECT_TRUE(DlgFileEdit->encLogMode);
  EXPECT_EQ(DlgFileEdit->headerLines, 3);
  // The second call has the same sender and no other input, so it is the visible view that makes
  // it a close.
  Form1->LogButtonClick(Form1->btn12hENC);
  EXPECT_FALSE(DlgFileEdit->Visible);
  EXPECT_FALSE(DlgFileEdit->encLogMode) << "hiding clears the modes";

  // The route listing: the report window shows the route report, the text
  // view keeps the listing in route mode (its Save) without showing;
  // releasing the print button closes the report.
  std::ofstream(folder.str() + "/log/route.txt", std::ios::binary) << "Waypoint list\r\n";
  ASSERT_NE(FormReport, nullptr);
  // RtPrintExecute goes by the button's state: down opens the report, and up, as set further
  // below, closes it. Setting Down by hand does what the operator's click would have done before
  // the action runs.
  Form1->btnPrintRt->Down = true;
  Form1->RtPrintExecute(Form1->btnPrintRt);
  EXPECT_FALSE(DlgFileEdit->Visible);
  EXPECT_TRUE(DlgFileEdit->routeMode);
  EXPECT_EQ(DlgFileEdit->headerLines, 5);
  EXPECT_TRUE(FormReport->Visible);
  EXPECT_EQ(FormReport->ReportType(), 1);
  // No route is active: the run shows why in the wait area once the 1 s
  // tick's report step takes the worker's result.
  ASSERT_TRUE(testing::PumpUntil([] {
    // The tick is called by hand on every pass, because the worker's result reaches the window
    // only through it. The wait ends as soon as the caption is no longer the loading text, or
    // fails after 10000 ms.
    Form1->ReportJobsTick();
    return FormReport->LabelWait->Caption.get() != "Loading, please wait...";
  }, 10000));
  // Only the prefix is checked, so the reason that follows it may change its wording.
  EXPECT_NE(FormReport->LabelWait->Caption.get().find("Route reporter error:"), std::string::npos)
      << FormReport->LabelWait->Caption.get();
  Form1->btnPrintRt->Down = false;
  Form1->RtPrintExecute(Form1->btnPrintRt);
  EXPECT_FALSE(FormReport->Visible);
  EXPECT_FALSE(DlgFileEdit->routeMode);
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
