#include "program/ProgramEntry.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "alerts/forms/TAlarmDlg.h"
#include "platform/util/Text.h"
#include "alerts/forms/TAlarmList.h"
#include "program/AlarmFormsLink.h"
#include "program/UserObjectFormsLink.h"
#include "program/WeatherDownloadLink.h"
#include "program/WeatherGraphLink.h"
#include "routes/RouteReception.h"
#include "program/WeatherPanelLink.h"
#include "program/WeatherRoutingLink.h"
#include "program/LegendLink.h"
#include "program/LogbookLink.h"
#include "program/DefaultsWinLink.h"
#include "program/MainWindowCommandsLink.h"
#include "program/PiracyFormsLink.h"
#include "program/TargetFormsLink.h"
#include "program/RouteTransferLink.h"
#include "program/MarCalcFormLink.h"
#include "program/ToolInfoFormsLink.h"
#include "program/NavigationListsLink.h"
#include "program/PositionDlgFormLink.h"
#include "charts/forms/TCIMainWin.h"
#include "program/ChartLoaderLink.h"
#include "program/ChartCatalogueLink.h"
#include "program/ManualUpdateLink.h"
#include "program/OverlayInspectorLink.h"
#include "program/ColourSkinLink.h"
#include "program/ConningWindowsLink.h"
#include "program/OutsideLinks.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TDataServerQueryWin.h"
#include "charts/forms/TFormCC.h"
#include "charts/forms/TFormCCErrorReport.h"
#include "charts/forms/TFormCCNewDBName.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMUMessage.h"
#include "charts/forms/TFormMUModifiedBy.h"
#include "charts/forms/TFormReadme.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "charts/forms/TUpdateMsgDlg.h"
#include "charts/forms/TdlgDBexport.h"
#include "chartview/DisplayPresets.h"
#include "chartview/KernelAccess.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "chartview/forms/TInt1Dic.h"
#include "chartview/forms/TLegend.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "links/forms/TCRoutesDlg.h"
#include "links/forms/TFormReport.h"
#include "program/ReportFormLink.h"
#include "program/SarDlgFormLink.h"
#include "program/ReplayFormLink.h"
#include "program/TideWinLink.h"
#include "program/MarCalcPageFormLink.h"
#include "program/RouteGeneratorLink.h"
#include "mainwindow/TForm1.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "routes/forms/TDbObj.h"
#include "routes/TDlgCopy.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/TObjPic.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "routes/TWpDlg.h"
#include "sensors/CaptureOwner.h"
#include "sensors/TManage450Win.h"
#include "sensors/TSetupPort.h"
#include "targets/TargetTableUpdate.h"
#include "shell/MainSettingsFile.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "targets/forms/TAisDbDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "targets/forms/TPiracyInfo.h"
#include "targets/forms/TRadarDlg.h"
#include "texts/forms/TDefaultsWin.h"
#include "tools/forms/TAPForm.h"
#include "tools/TAboutWin.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TEtaList.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TSarDlg.h"
#include "tools/forms/TScreenDlg.h"
#include "tools/forms/TSimDlg.h"
#include "tools/forms/TTideWin.h"
#include "tools/forms/TZocDlg.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using vcl::Application;

bool CommandLineAsksNoSplash(std::string_view commandLine) {
  std::string upper(commandLine);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find("/NOSPLASH") != std::string::npos;
}

void CreateProgramForms() {
  Application->CreateForm(Form1);
  Application->CreateForm(SymbDlg);
  Application->CreateForm(ArpaDlg);
  Application->CreateForm(TrackDlg);
  Application->CreateForm(DbObj);
  Application->CreateForm(QueryDlg);
  Application->CreateForm(PositionDlg);
  Application->CreateForm(SimDlg);
  Application->CreateForm(SarDlg);
  Application->CreateForm(WpDlg);
  Application->CreateForm(TideWin);
  Application->CreateForm(CM93Inspector);
  Application->CreateForm(AisDbDlg);
  Application->CreateForm(ReplayDlg);
  Application->CreateForm(DlgFileEdit);
  Application->CreateForm(SetupPort);
  Application->CreateForm(AlarmDlg);
  Application->CreateForm(DockingForm);
  Application->CreateForm(Legend);
  Application->CreateForm(MarCalc);
  Application->CreateForm(ListDlg);
  Application->CreateForm(FormMUModifiedBy);
  Application->CreateForm(FormMUMessage);
  Application->CreateForm(Int1Dic);
  Application->CreateForm(AlarmList);
  Application->CreateForm(APForm);
  Application->CreateForm(RadarDlg);
  Application->CreateForm(SupplementaryDlg);
  Application->CreateForm(dlgDBexport);
  Application->CreateForm(CRoutesDlg);
  Application->CreateForm(ObjPic);
  Application->CreateForm(WeatherDlg2);
  Application->CreateForm(DlgCopy);
  Application->CreateForm(NavtexDlg);
  Application->CreateForm(AisListDlg);
  Application->CreateForm(PiracyInfo);
  Application->CreateForm(BrgList);
  Application->CreateForm(SWRoutingDlg);
  Application->CreateForm(FormMU);
  Application->CreateForm(UpdateMsgDlg);
  Application->CreateForm(FormCCNewDBName);
  Application->CreateForm(FormCCErrorReport);
  Application->CreateForm(FormCC);
  Application->CreateForm(NavtorAIOInspector);
  Application->CreateForm(ZocDlg);
  Application->CreateForm(ScreenDlg);
  Application->CreateForm(EtaList);
  Application->CreateForm(DataServerQueryWin);
  Application->CreateForm(AboutWin);
  Application->CreateForm(FormReadme);
  Application->CreateForm(CIMainWin);
  SetChartLoaderInitialiser([] { if (CIMainWin) CIMainWin->Init(); });
  InstallChartLoaderHooks();
  Application->CreateForm(ViewGroupsDlg);
  Application->CreateForm(Manage450Win);
  Application->CreateForm(DngHighlightDlg);
  Application->CreateForm(FormReport);
  Application->CreateForm(DefaultsWin);
  Application->CreateForm(RTZTransferDlg);
}

namespace {

// The folders under the program folder that the program and its helpers
// write their own files into with crash-safe writes: settings and lists in
// the program folder itself, the user data, logs, colours, registry,
// screenshots, scratch and weather files. Chart databases below them are
// not swept.
constexpr const char* kOwnWriteFolders[] = {
    "",         "Data",      "Data/RTZTemp", "Data/RTZ_Transfer_Temp", "Data_A",        "Databases", "Log",
    "Color",    "Registry",  "Screens",      "Temp",                   "user_settings", "Routing",   "Weather",
};

}  // namespace

void RemoveInterruptedWrites() {
  const std::string root = util::ProgramFolder();
  for (const char* name : kOwnWriteFolders) {
    const std::string wanted = *name ? root + "/" + name : root;
    const std::optional<std::string> folder = util::FindPathNoCase(wanted);
    if (!folder) continue;
    const util::TemporarySweep sweep = util::RemoveStaleTemporaryFiles(*folder);
    for (const std::string& path : sweep.removed)
      util::OutputDebugString("<WinMain> removed the leftover of an interrupted write: " + path);
    for (const std::string& failure : sweep.failures)
      util::OutputDebugString("<WinMain> leftover of an interrupted write kept: " + failure);
  }
}

bool HandleEntryException(const std::exception& e) {
  if (SettingsLoadErrorState != kApplyingSettings) {
    Application->ShowException(e);
    return false;
  }
  util::OutputDebugString(std::string("<WinMain> the stored settings could not be applied: ") + e.what());
  ::MessageBox(0, "Loading defaut. RESTART Brisca !", "Corrupted setup parameters",
               MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
  // Moved aside, not deleted: the past track and the settings stay
  // recoverable.
  QuarantineSettingsBlockFile(SettingsBlockPath(), nullptr);
  return true;
}

// The viewing groups dialog between the settings tables and the main
// window.
static void InstallDisplayConfigHooks() {
  MapConfigHooks config = GetMapConfigHooks();
  config.viewGroupsApplying = [] { return ViewGroupsDlg && ViewGroupsDlg->Applying; };
  config.viewGroupsSwitched = [] {
    if (ViewGroupsDlg && ViewGroupsDlg->Visible) ViewGroupsDlg->RefreshTree(true);
  };
  SetMapConfigHooks(config);
  if (!ViewGroupsDlg) return;
  ViewGroupsDlgHooks& h = ViewGroupsDlg->hooks;
  h.mainWindowExists = [] { return Form1 != nullptr; };
  h.showChartSettings = [] {
    if (Form1) Form1->ShowChartSettings();
  };
  h.startApplyCountdown = [] {
    if (Form1) Form1->ApplySettingsCountdown = 2;
  };
  h.anchor = [](int* height, int* left) {
    if (!Form1) return;
    *height = Form1->Height;
    *left = Form1->MainPanel->Left;
  };
  if (DngHighlightDlg) {
    DngHighlightDlgHooks& d = DngHighlightDlg->hooks;
    d.mainWindowExists = h.mainWindowExists;
    d.startApplyCountdown = h.startApplyCountdown;
    d.lookAheadChanged = [] {
      if (Form1) Form1->ApplyLookAheadHighlight();
    };
    d.updateNotices = [] {
      if (Form1) Form1->UpdateRouteHighlightNotice();
    };
    d.anchor = [](int* right, int* bottom) {
      if (!Form1) return;
      *right = Form1->Width - Form1->MainPanel->Width;
      // Just above the visible alert window: the anti-grounding alerts
      // first, then the alert list.
      if (AlarmDlg && AlarmDlg->Visible)
        *bottom = AlarmDlg->Top;
      else
        *bottom = AlarmList && AlarmList->Visible ? AlarmList->Top.get() : Form1->Height.get();
    };
  }
  if (Form1)
    Form1->showDangerHighlights = [](int tab) {
      if (!DngHighlightDlg) return;
      DngHighlightDlg->tabMain->ActivePageIndex = tab;
      DngHighlightDlg->Show();
      DngHighlightDlg->tabMainChange(nullptr);
    };
  h.hidden = [] {
    if (Form1 && Form1->btnChartMore->Down) Form1->btnChartMore->Down = false;
  };
  if (Form1)
    Form1->showViewGroups = [](bool show) {
      if (!ViewGroupsDlg) return;
      if (show)
        ViewGroupsDlg->Show();
      else
        ViewGroupsDlg->Hide();
    };
  if (DngHighlightDlg) {
    DngHighlightDlg->hooks.button = [](bool down) {
      if (Form1 && Form1->btnDangerHighlight->Down != down) Form1->btnDangerHighlight->Down = down;
    };
    if (Form1)
      Form1->showDangerHighlightDialog = [](bool show) {
        if (show)
          DngHighlightDlg->Show();
        else
          DngHighlightDlg->Hide();
      };
  }
  if (Form1)
    Form1->presetSelected = [] {
      if (ViewGroupsDlg && ViewGroupsDlg->Visible) ViewGroupsDlg->RefreshTree(false);
    };
}

void InstallProgramHandlers() {
  SetShellMessageHandler([](const std::string& text, const std::string& caption, uint32_t flags) {
    ::MessageBox(0, text, caption, flags);
  });
  SettingsContext.mainWindowExists = Form1 != nullptr;
  SettingsContext.reportFormExists = FormReport != nullptr;
  SaveSettingsHooks hooks;
  hooks.restoreSystemColours = &RestoreSystemColours;
  hooks.saveDisplayPresets = [] { SaveDisplayPresets(util::ProgramFolder() + "/", ChartKernelVersion()); };
  // The main window's chart set rows and its buttons' states.
  hooks.chartDatabaseList = [] { return Form1 ? Form1->ChartDatabaseList() : std::vector<ChartDatabaseListItem>{}; };
  hooks.saveBearingList = [] {
    if (BrgList) BrgList->SaveCsv(true);
  };
  hooks.takeSnapshot = [] {
    if (Form1) Form1->TakeSettingsSnapshot();
  };
  SetSaveSettingsHooks(std::move(hooks));
  InstallDisplayConfigHooks();
  InstallAlarmFormsHooks();
  InstallUserObjectFormsHooks();
  InstallChartCatalogueHooks();
  InstallManualUpdateHooks();
  InstallOverlayInspectorHooks();
  InstallWeatherPanelHooks();
  InstallWeatherRoutingHooks();
  InstallWeatherGraphHooks();
  InstallWeatherDownloadHooks();
  InstallLegendHooks();
  InstallDefaultsWinHooks();
  InstallTargetFormsHooks();
  InstallTargetReportHooks();
  InstallMarCalcHooks();
  InstallPositionDlgHooks();
  InstallNavigationListHooks();
  InstallPiracyFormsHooks();
  InstallMainWindowCommandHooks();
  InstallColourSkinHooks();
  InstallRouteTransferHooks();
  InstallReportFormHooks();
  InstallSarDlgHooks();
  InstallReplayFormHooks();
  InstallTideWinHooks();
  InstallMarCalcPageHooks();
  InstallRouteGeneratorHooks();
  InstallLogbookHooks();
  InstallToolInfoFormsHooks();
  InstallConningWindowsHooks();
  InstallOutsideLinks();
  // Routes received as WPL and RTE sentences build route 1.
  InstallRouteReception();
  Application->OnException = [](vcl::TObject*, vcl::Exception* e) {
    if (HandleEntryException(*e)) Application->Terminate();
  };
  // A capture thread that reports while the program is ending is told to
  // end as well (the network input's and the route transfer's).
  iec450::SetApplicationTerminatedQuery([] { return Application->Terminated.get(); });
}

int WinMain(const std::string& commandLine) {
  if (win::FindWindow("TApplication", "Brisca")) {
    // Nothing is shown on the screen; the diagnostic output says why this
    // copy ended at once.
    util::OutputDebugString(util::Format(
        "morvo3: another copy of the program is running for this user (message bus %s); "
        "this copy ends without starting",
        win::MessageBusFolder().c_str()));
    return 0;
  }
  if (win::FindWindow("TApplication", "Brisca Setup")) {
    ::MessageBox(0, "Stop Setup and try again!", "Error !", MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
    return 0;
  }
  RemoveInterruptedWrites();
  try {
    Application->Initialize();
    Application->HintHidePause = 8000;
    if (!CommandLineAsksNoSplash(commandLine)) {
      frmSplash = new TfrmSplash(nullptr);
      frmSplash->Show();
      Application->ProcessMessages();
    }
    Application->Title = "Brisca";
    SplashProgress("Create UI forms");
    CreateProgramForms();
    InstallProgramHandlers();
    MainLoopReady = true;
    SplashProgress("Run application");
    Application->Run();
    ShutdownOutsideLinks();
  } catch (const vcl::Exception& e) {
    HandleEntryException(e);
  }
  FreeSplash();
  return 0;
}

}  // namespace kovren
