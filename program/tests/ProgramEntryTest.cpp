#include "program/ProgramEntry.h"
#include "chartview/forms/TLegend.h"
#include "alerts/forms/TAlarmDlg.h"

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
#include "routes/forms/TObjPic.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TButton.h"
#include <fstream>
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "shell/SettingsBlock.h"
#include "shell/Settings.h"
#include "shell/TickClock.h"
#include "routes/RouteTypes.h"
#include "chartview/LegendData.h"
#include "platform/zeza/Geodesy.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TDateTimePicker.h"
#include "shell/StartupState.h"
#include "sensors/FieldParsers.h"
#include "sensors/TargetReport.h"
#include "targets/table/TargetTable.h"
#include "links/forms/TCRoutesDlg.h"
#include "links/forms/TFormReport.h"
#include "texts/LngTexts.h"
#include "platform/vcl/TLabel.h"
#include "routes/TRTZTransferDlg.h"
#include "sensors/TPCapReceiveThread.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"
#include "sensors/RouteSentences.h"

namespace kovren {
namespace {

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

class EntryExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(util::WriteFileAtomic(SettingsBlockPath(), std::string(kSettingsBlockFileSize, 'x')).ok());
  }
  void TearDown() override {
    SettingsLoadErrorState = -1;
    util::SetProgramFolder("");
  }
  testing::TempFolder folder_{"kovren-entry"};
};

TEST_F(EntryExceptionTest, SettingsThatCannotBeAppliedMoveTheBlockFileAside) {
  vcl::ScriptedDialogs dialogs;
  SettingsLoadErrorState = kApplyingSettings;
  EXPECT_TRUE(HandleEntryException(vcl::Exception("List index out of bounds (7)")));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Corrupted setup parameters");
  EXPECT_EQ(dialogs.Requests[0].text, "Loading defaut. RESTART Brisca !");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
  // The next start finds no block (defaults); the old one is kept.
  EXPECT_FALSE(std::filesystem::exists(SettingsBlockPath()));
  EXPECT_EQ(std::filesystem::file_size(SettingsBlockPath() + ".bad"), kSettingsBlockFileSize);
}

TEST_F(EntryExceptionTest, OtherExceptionsGetTheStandardBoxAndTouchNoFile) {
  vcl::ScriptedDialogs dialogs;
  SettingsLoadErrorState = -1;
  EXPECT_FALSE(HandleEntryException(vcl::Exception("Access violation")));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Access violation.");
  EXPECT_TRUE(std::filesystem::exists(SettingsBlockPath()));
  EXPECT_FALSE(std::filesystem::exists(SettingsBlockPath() + ".bad"));
}

TEST(ProgramEntry, FormsAreCreatedInTheProgramsOrderMainWindowFirst) {
  testing::TempFolder folder("kovren-forms");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  std::vector<std::string> names;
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
  EXPECT_EQ(ViewGroupsDlg->ShownPreset, CurrentPresetIndex);
  ViewGroupsDlg->ButtonCloseClick(nullptr);
  EXPECT_FALSE(ViewGroupsDlg->Visible);
  EXPECT_FALSE(Form1->btnChartMore->Down) << "hiding the dialog releases its button";
  Form1->btnDangerHighlight->Down = true;
  Form1->btnDangerHighlight->Click();
  EXPECT_TRUE(DngHighlightDlg->Visible);
  DngHighlightDlg->Hide();
  EXPECT_FALSE(Form1->btnDangerHighlight->Down);
  // It sits just above the anti-grounding alerts while they are on screen.
  AlarmDlg->Show();
  AlarmDlg->Top = 500;
  Form1->btnDangerHighlight->Down = true;
  Form1->btnDangerHighlight->Click();
  EXPECT_EQ(DngHighlightDlg->Top + DngHighlightDlg->Height, 500);
  DngHighlightDlg->Hide();
  AlarmDlg->Hide();
  // The look-ahead highlight notice opens it on its "Anti grounding" tab.
  ASSERT_TRUE(Form1->showDangerHighlights);
  Form1->showDangerHighlights(1);
  EXPECT_TRUE(DngHighlightDlg->Visible);
  EXPECT_EQ(DngHighlightDlg->tabMain->ActivePageIndex.get(), 1);
  EXPECT_FALSE(DngHighlightDlg->ckSfCnt->Enabled);
  DngHighlightDlg->Hide();
  vcl::Application->Finalize();
  SetChartKernelVersionOverride(0);
  util::SetProgramFolder("");
}

// The station link leaves the route in the editor out of the partner's
// confirmations while its transfer is held off: the program tells it which
// route that is (the active route; none without one).
TEST(ProgramEntry, TheStationLinkKnowsTheEditedRoute) {
  testing::TempFolder folder("kovren-editedroute");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_TRUE(static_cast<bool>(Form1->transferHooks.editedRouteId));
  R_typ* const active = ActiveRoute;
  const struct {
    R_typ* route;
    int number, state;
    uint32_t edited;
  } cases[] = {{&PrimaryRoute, 7, 1, 7u}, {&SecondaryRoute, 12, 2, 12u}, {&PrimaryRoute, 7, 0, 0u}};
  for (const auto& c : cases) {
    *c.route = R_typ{};
    c.route->number = c.number;
    c.route->state = c.state;
    ActiveRoute = c.route;
    EXPECT_EQ(Form1->transferHooks.editedRouteId(), c.edited) << c.number << " " << c.state;
  }
  ActiveRoute = active;
  PrimaryRoute = R_typ{};
  SecondaryRoute = R_typ{};
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// Routes received as WPL and RTE sentences reach route 1: the program
// connects the sentence input's route hooks.
TEST(ProgramEntry, TheReceivedRouteHooksAreConnected) {
  testing::TempFolder folder("kovren-receivedroute");
  util::SetProgramFolder(folder.str());
  ReceivedRouteLink = ReceivedRouteHooks{};
  CreateProgramForms();
  InstallProgramHandlers();
  EXPECT_TRUE(static_cast<bool>(ReceivedRouteLink.routeInUse));
  EXPECT_TRUE(static_cast<bool>(ReceivedRouteLink.storeWaypoint));
  EXPECT_TRUE(static_cast<bool>(ReceivedRouteLink.buildRoute));
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// A radar target and an AIS station reach the target table: the program
// connects the sentence handlers to the table's update and the AIS decoder.
TEST(ProgramEntry, TheTargetReportHooksAreConnected) {
  testing::TempFolder folder("kovren-targetreports");
  util::SetProgramFolder(folder.str());
  TargetSentenceLink.updateTargetTable = nullptr;
  TargetSentenceLink.decodeAisMessage = nullptr;
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_TRUE(static_cast<bool>(TargetSentenceLink.updateTargetTable));
  ASSERT_TRUE(static_cast<bool>(TargetSentenceLink.decodeAisMessage));
  InitTargetTable();
  const bool ready = MainWindowReady;
  MainWindowReady = true;
  OwnShipState.ownLat = 47.5;
  OwnShipState.ownLon = -122.3;
  Settings.aisSleepingRangeNm = Settings.aisClassBRangeNm = 9999;
  EXPECT_EQ(ParseTtmSentence(0, 1000, "$RATTM,11,1.0,045.0,T,10.0,090.0,T,0.5,12.0,N,,T,,,"), 2);
  EXPECT_EQ(DecodeAisPayload(kAisFromVdm, 'B', "177KQJ5000G?tO`K>RA1wUbN0TKH"), 2);
  int stored = 0;
  for (int i = 0; i < kTargetSlotCount; ++i)
    stored += TargetTable[i].number == 1011 || TargetTable[i].number == 477553000;
  EXPECT_EQ(stored, 2);
  MainWindowReady = ready;
  InitTargetTable();
  vcl::Application->Finalize();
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
  Form1->logHooks.writeLog = [](LogWriter, const std::string& path) {
    std::ofstream(path, std::ios::binary) << "ENC log\r\n--\r\n\r\ncell NO4D0613\r\n";
  };
  Form1->LogButtonClick(Form1->btn12hENC);
  EXPECT_TRUE(DlgFileEdit->Visible);
  EXPECT_EQ(DlgFileEdit->filePath, folder.str() + "/log/ENCused.txt");
  EXPECT_EQ(std::string(DlgFileEdit->Caption), DlgFileEdit->filePath);
  ASSERT_EQ(DlgFileEdit->Memo->Lines->Count, 4);
  EXPECT_EQ(std::string(DlgFileEdit->Memo->Lines->Strings[3]), "cell NO4D0613");
  EXPECT_TRUE(DlgFileEdit->Memo->ReadOnly);
  EXPECT_TRUE(DlgFileEdit->encLogMode);
  EXPECT_EQ(DlgFileEdit->headerLines, 3);
  Form1->LogButtonClick(Form1->btn12hENC);
  EXPECT_FALSE(DlgFileEdit->Visible);
  EXPECT_FALSE(DlgFileEdit->encLogMode) << "hiding clears the modes";

  // The route listing: the report window shows the route report, the text
  // view keeps the listing in route mode (its Save) without showing;
  // releasing the print button closes the report.
  std::ofstream(folder.str() + "/log/route.txt", std::ios::binary) << "Waypoint list\r\n";
  ASSERT_NE(FormReport, nullptr);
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
    Form1->ReportJobsTick();
    return FormReport->LabelWait->Caption.get() != "Loading, please wait...";
  }, 10000));
  EXPECT_NE(FormReport->LabelWait->Caption.get().find("Route reporter error:"), std::string::npos)
      << FormReport->LabelWait->Caption.get();
  Form1->btnPrintRt->Down = false;
  Form1->RtPrintExecute(Form1->btnPrintRt);
  EXPECT_FALSE(FormReport->Visible);
  EXPECT_FALSE(DlgFileEdit->routeMode);
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// The log buttons write their reports before the text view shows them; a
// print of the ENC log seals the hour's snapshot of the usage ring; the
// route print lists the active route, whose defaults stay as they are.
TEST(ProgramEntry, LogbookReportsAreWrittenForTheTextView) {
  testing::TempFolder folder("kovren-logbook");
  util::SetProgramFolder(folder.str());
  for (const char* f : {"Log", "Replay"}) std::filesystem::create_directories(folder.path() / f);
  std::ofstream(folder.str() + "/Platform.ini") << "[Printer]\r\nPdfFile=printed.pdf\r\n";
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(DlgFileEdit, nullptr);
  std::snprintf(Settings.name, sizeof Settings.name, "KOVREN");
  Settings.mmsi = 257123450;
  Form1->dtLogDate->Date = util::EncodeDate(2026, 12, 19);
  // An hour of own-ship records (the recorder's own-ship code), every minute.
  std::string replay;
  for (int m = 0; m < 60; ++m) {
    std::string r(20, '\0');
    const auto put = [&r](int at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) r[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(0, static_cast<uint32_t>(m), 2);
    put(2, 99999000, 4);
    put(6, static_cast<uint32_t>(deg2nrm(10.5)), 4);
    put(10, static_cast<uint32_t>(deg2nrm(58.5)), 4);
    put(14, 120, 2);
    replay += r;
  }
  ASSERT_TRUE(util::WriteFileAtomic(folder.str() + "/Replay/261219.rpl", replay).ok());
  Form1->LogButtonClick(Form1->btnLogLog);
  ASSERT_TRUE(DlgFileEdit->Visible);
  ASSERT_EQ(DlgFileEdit->Memo->Lines->Count, 6);
  EXPECT_EQ(std::string(DlgFileEdit->Memo->Lines->Strings[0]).rfind("20 min. log KOVREN  mmsi:257123450  ", 0), 0u);
  EXPECT_EQ(std::string(DlgFileEdit->Memo->Lines->Strings[5]).substr(0, 19), "00:40   58\xB0" "30.000'N");
  Form1->LogButtonClick(Form1->btnLogLog);
  EXPECT_FALSE(DlgFileEdit->Visible);

  // The minute step records the cell in use; the ENC log lists it.
  TMapLegendData row;
  row.databaseName = "(S57-NO)";
  row.legendText2 = "NO4D0613.000";
  row.datasetValueA = 578;
  row.atPosition = true;
  Form1->legendRows = {row};
  LocalNow.hour = 14;
  LocalNow.minute = 3;
  Form1->EncUsageMinute();
  Form1->LogButtonClick(Form1->btn12hENC);
  ASSERT_TRUE(DlgFileEdit->Visible);
  ASSERT_EQ(DlgFileEdit->Memo->Lines->Count, 3 + 720);
  EXPECT_EQ(std::string(DlgFileEdit->Memo->Lines->Strings[3 + 123]).substr(0, 25), "14:03    578  NO4D0613  X");
  EXPECT_EQ(std::string(DlgFileEdit->Memo->Lines->Strings[3 + 124]), std::string(57, '-'));
  std::vector<std::string> sealed;
  const auto seals = [&] {
    sealed.clear();
    for (const auto& e : std::filesystem::directory_iterator(folder.path() / "Log"))
      if (e.path().extension() == ".enc") sealed.push_back(e.path().string());
  };
  DlgFileEdit->PrintBtnClick(nullptr);
  seals();
  ASSERT_EQ(sealed.size(), 1u) << "the print seals the hour";
  EXPECT_EQ(std::filesystem::file_size(sealed[0]), 15844u);
  Form1->LogButtonClick(Form1->btn12hENC);

  // The route listing of the active route, its default speed left at 0.
  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 9;
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 2;
  std::snprintf(PrimaryRoute.name, sizeof PrimaryRoute.name, "Harbour");
  PrimaryRoute.wp[0].pos = GeoPoint{deg2nrm(10.5), deg2nrm(58.5)};
  PrimaryRoute.wp[1].pos = GeoPoint{deg2nrm(10.5), deg2nrm(58.6)};
  PrimaryRoute.wp[0].rlDistance = 6.0f;
  ActiveRoute = &PrimaryRoute;
  Form1->btnPrintRt->Down = true;
  Form1->RtPrintExecute(Form1->btnPrintRt);
  std::string listing;
  ASSERT_TRUE(util::ReadFileString(folder.str() + "/Log/route.txt", listing).ok());
  EXPECT_NE(listing.find("\r\n\r\nHarbour\r\n"), std::string::npos) << listing;
  const std::string leg = "     6.0   000.0\xB0   8.0   0.10   0.10     0   45min00s\r\n";
  EXPECT_NE(listing.find(leg), std::string::npos) << listing;
  EXPECT_EQ(PrimaryRoute.stdSpeed, 0);
  EXPECT_TRUE(DlgFileEdit->routeMode);
  ASSERT_TRUE(testing::PumpUntil([] {
    Form1->ReportJobsTick();
    return FormReport->LabelWait->Caption.get() != "Loading, please wait...";
  }, 20000));
  Form1->btnPrintRt->Down = false;
  Form1->RtPrintExecute(Form1->btnPrintRt);
  PrimaryRoute = R_typ{};
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// The route transfer window's capture thread hands its reports over on the
// main thread; one that arrives while the program is ending tells the
// thread to end, so that the program's end does not wait for a capture
// that goes on trying.
TEST(ProgramEntry, ACaptureThreadReportingWhileTheProgramEndsEndsToo) {
  testing::TempFolder folder("kovren-capture-end");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(RTZTransferDlg, nullptr);
  iec450::TPCapReceiveThread* thread = RTZTransferDlg->captureThread.get();
  if (!thread) GTEST_SKIP() << "no capture library on this machine";
  // A run without an interface address fails at once and reports it.
  const int32_t failures = RTZTransferDlg->inputFailures;
  ASSERT_TRUE(thread->StartCapture("", "ip", iec450::CAP_LIVE, ""));
  ASSERT_TRUE(testing::PumpUntil([&] { return RTZTransferDlg->inputFailures == failures + 1; }));
  testing::PumpFor(300);
  EXPECT_FALSE(thread->Terminated()) << "while the program runs the thread waits for the next start";
  vcl::Application->Terminate();
  ASSERT_TRUE(thread->StartCapture("", "ip", iec450::CAP_LIVE, ""));
  EXPECT_TRUE(testing::PumpUntil([&] { return thread->Finished(); }));
  EXPECT_EQ(RTZTransferDlg->inputFailures, failures + 2) << "the report still reaches its window";
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
// With every window of the program made, the language switch finds the
// target of each row of the other windows: none of their texts stays
// untranslated for want of a control of that name.
TEST(ProgramEntry, TheLanguageSwitchReachesEveryRowOfTheOtherWindows) {
  testing::TempFolder folder("kovren-language-all");
  util::SetProgramFolder(folder.str());
  for (const char* name : {"english.lng", "norsk.lng"})
    std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/" + name, folder.path() / name);
  CreateProgramForms();
  InstallProgramHandlers();
  auto choose = [](const char* language) {
    if (Form1->cmbLanguage->Items->IndexOf(language) < 0) Form1->cmbLanguage->Items->Add(language);
    Form1->cmbLanguage->ItemIndex = Form1->cmbLanguage->Items->IndexOf(language);
    Form1->cmbLanguageChange(Form1->cmbLanguage);
  };
  choose("norsk");
  EXPECT_EQ(SymbDlg->btnShow->Caption.get(), "Vis");
  EXPECT_EQ(SymbDlg->cklSelObjColor->Items->Strings[1].get(), "bl\xe5");
  EXPECT_EQ(QueryDlg->QueryBtn->Caption.get(), "Sp\xf8r kartet");
  EXPECT_EQ(ObjPic->ButtonRemovePic->Caption.get(), "Fjern bilde");
  // The report window and the route generator dialog, and a text the
  // report shows later.
  EXPECT_EQ(FormReport->ButtonCloseCharts->Caption.get(), "Lukk");
  EXPECT_EQ(CRoutesDlg->SpdBtnNewRestrict->Caption.get(), "Legg til");
  EXPECT_EQ(LngKeptText("FormReport", "pageOf"), "Side %d av %d");
  choose("english");
  EXPECT_EQ(SymbDlg->btnShow->Caption.get(), "Show");
  EXPECT_EQ(QueryDlg->QueryBtn->Caption.get(), "Query chart");
  std::vector<std::string> others;
  for (const std::string& s : Form1->languageSkipped)
    if (s.rfind("Form1.", 0) != 0) others.push_back(s);
  EXPECT_TRUE(others.empty()) << [&] {
    std::string list;
    for (const std::string& s : others) list += "  " + s + "\n";
    return list;
  }();
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

// A key on the legend while the monitor shows another computer's picture
// first gives the monitor back to this one and goes no further.
TEST(ProgramEntry, ALegendKeyGivesTheMonitorBackFirst) {
  testing::TempFolder folder("kovren-legend-keys");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  const int32_t source = Settings.ecdis_video_source;
  Settings.ecdis_video_source = 0;
  Form1->alternativeInputSelected = true;
  Legend->Show();
  WORD key = 27;
  Legend->FormKeyDown(nullptr, key, vcl::TShiftState());
  EXPECT_FALSE(Form1->alternativeInputSelected);
  EXPECT_TRUE(Legend->Visible) << "the key went no further";
  key = 27;
  Legend->FormKeyDown(nullptr, key, vcl::TShiftState());
  EXPECT_FALSE(Legend->Visible);
  Settings.ecdis_video_source = source;
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace kovren
