// The follow-up of an order on the weather panel's Data pages: the folder
// of an e-mailed request file, the request page with its spinner, progress
// bar, continue and cancel, the 500 ms poll of the download manager, the
// reply files imported from a folder, and the download-complete page whose
// "Load and Return" loads the new forecast.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "platform/util/DateTime.h"
#include "weather/WeatherDLConfig.h"
#include "weather/WeatherDLManager.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

namespace fs = std::filesystem;

std::string RequestUpperExt(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return ext;
}

std::string RequestWithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool ForecastLoadable(const WeatherFileInfo& f) {
  return RequestUpperExt(f.FileName) == ".GRB" || ChartKernelVersion() >= 500;
}

std::string NewFileLine(const WeatherFileInfo& f) {
  return f.Name + "  (Start Date " + util::FormatDateTime("ddddd", f.StartDate) + ", " + std::to_string(f.Period) +
         " " + (f.Period == 1 ? "day" : "days") + ")";
}

// The pending request's state record.
const WeatherSubRequest* PendingSubState(const WeatherDLManager& dl) {
  return dl.SubRequestPending ? &dl.SubRequest : nullptr;
}

struct PendingState {
  int32_t State, Percentage;
  std::string Error;
};

PendingState PendingOf(const WeatherDLManager& dl) {
  if (const WeatherSubRequest* s = PendingSubState(dl)) return {s->State, s->Percentage, s->Error};
  return {dl.DataRequest.State, dl.DataRequest.Percentage, dl.DataRequest.Error};
}

}  // namespace

void TWeatherDlg2::WDSVbtnSelectClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl) return;
  requestFolder = RequestWithSlash(WDSVaxdDirectory->Path());
  const HRESULT hr = requestIsSubscription ? dl->RequestSubscription() : dl->RequestData(pendingDataRequest);
  if (ReportFailure(hr)) {
    PageControlData->ActivePage = TabDataSetupReq;
    ShowOrderPage();
    return;
  }
  PageControlData->ActivePage = TabDataReqActive;
  ShowRequestState(true);
}

void TWeatherDlg2::WDSVbtnCancelClick(TObject*) {
  PageControlData->ActivePage = TabDataSetupReq;
  ShowOrderPage();
}

void TWeatherDlg2::ShowRequestState(bool justSent) {
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  if (!dl->RequestPending) {
    PageControlData->ActivePage = TabDataLoad;
    FillForecastFileList();
    return;
  }
  WDAlblReqFileInfo->Visible = false;
  WDAlblInstructions->Visible = false;
  WDAprbProgress->Position = justSent ? 0 : PendingOf(*dl).Percentage;
  const std::string kind = dl->SubRequestPending ? "Subscription" : "Weather forecast";
  if (dl->Config.ProtocolType == 5) {
    WDAbtnLoadContinue->Caption = "Load Reply Files";
    WDAbtnLoadContinue->Enabled = true;
    // The data centre's request mailbox as the installation gives it (the
    // default of the mail transport's address; a changed setting does not
    // change the text).
    const std::string mailbox = ReadDataCentreAddresses().mailAddress;
    const std::string ending =
        "'.  Complete the download process by importing the reply files received using the 'Load Reply Files' "
        "button.";
    if (justSent) {
      WDAlblCaption->Caption = kind + " request genererated, waiting for response file(s)...";
      WDAlblInstructions->Caption = "Send the request file by email to  '" + mailbox + ending;
      const std::string path = requestFolder + requestFileName;
      if (!requestFileName.empty() && fs::is_regular_file(path)) {
        WDAlblReqFileInfo->Caption = "Request file '" + requestFileName + "' was saved to '" + requestFolder + "'.";
        WDAlblReqFileInfo->Visible = true;
      }
    } else {
      WDAlblCaption->Caption = kind + " request in progress, waiting for response file(s)...";
      WDAlblInstructions->Caption = "Send the previously generated request file by email to  '" + mailbox + ending;
    }
    WDAlblInstructions->Visible = true;
    return;
  }
  WDAbtnLoadContinue->Caption = "Continue Download";
  WDAbtnLoadContinue->Enabled = !justSent;
  WDAlblCaption->Caption = kind + (justSent ? " request sent to server, waiting for response..."
                                            : " request is pending, continue or cancel download...");
}

void TWeatherDlg2::RequestFileSaved(const std::string& fileName, const std::string& folder) {
  requestFileName = fileName;
  requestFolder = RequestWithSlash(folder);
  if (sbtData->Down && PageControlData->ActivePage == TabDataReqActive && !WDAlblReqFileInfo->Visible) {
    WDAlblReqFileInfo->Caption = "Request file '" + requestFileName + "' was saved to '" + requestFolder + "'.";
    WDAlblReqFileInfo->Visible = true;
  }
}

namespace {

// The folder browsers draw with the chart manager's fonts, as the chart
// kernel's other controls do.
void GiveChartFonts(zeza::TDirAx* browser) {
  if (!MapManagerInstance || !browser) return;
  com::ComPtr<com::IUnknown> control = browser->ControlInterface();
  com::IUnknown* raw = control.get();
  MapManagerInstance->ApplyFonts(&raw);
}

}  // namespace

void TWeatherDlg2::PrepareSaveRequestPage() {
  GiveChartFonts(WDSVaxdDirectory);
  if (WDSVaxdDirectory->Path().empty()) WDSVaxdDirectory->SetPath(fs::current_path().string());
}

void TWeatherDlg2::PrepareReplyFolderPage() {
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  GiveChartFonts(WDLRaxdDirectory);
  if (WDLRaxdDirectory->Path().empty()) WDLRaxdDirectory->SetPath(fs::current_path().string());
}

void TWeatherDlg2::WDAbtnLoadContinueClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  if (dl->Config.ProtocolType == 5) {
    PageControlData->ActivePage = TabDataLoadResponse;
    PrepareReplyFolderPage();
    return;
  }
  if (!ReportFailure(dl->ContinueRequest())) DLTimer->Enabled = true;
}

void TWeatherDlg2::WDAbtnCancelClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  DLTimer->Enabled = false;
  if (PageControlData->ActivePage == TabDataReqActive && WDAldsTimerActive->Visible)
    WDAldsTimerActive->Visible = false;
  ReportFailure(dl->CancelRequest());
  PageControlData->ActivePage = TabDataLoad;
  FillForecastFileList();
}

void TWeatherDlg2::DLTimerTimer(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl) {
    DLTimer->Enabled = false;
    return;
  }
  const bool onPage = PageControlData->ActivePage == TabDataReqActive;
  try {
    if (onPage) {
      WDAldsTimerActive->Visible = true;
      WDAldsTimerActive->Position = (WDAldsTimerActive->Position + 1) % 10;
    }
    bool keep = true;
    DLTimer->Enabled = false;
    const HRESULT hr = dl->TimerMethod(keep);
    if (IsFailure(hr)) {
      ShowManagerError();
    } else {
      const PendingState p = PendingOf(*dl);
      WDAprbProgress->Position = p.Percentage;
      const bool byMail = dl->Config.ProtocolType == 5;
      if (p.State == 2)
        WDAlblCaption->Caption =
            byMail ? "Response file(s) loaded, wating for more..." : "Response received from server, downloading...";
      if (!p.Error.empty()) ShowMessageWithOk(p.Error);
      if (p.State == 1 && byMail && p.Percentage < 90) {
        // The replies must now be imported by the operator.
        if (onPage && WDAldsTimerActive->Visible) WDAldsTimerActive->Visible = false;
        return;
      }
      if (!keep) {
        PageControlData->ActivePage = TabDataReqComplete;
        ShowDownloadComplete();
      }
    }
    DLTimer->Enabled = keep;
    if (!keep) {
      if (PageControlData->ActivePage == TabDataReqActive) WDAldsTimerActive->Visible = false;
      dl->SubRequestPending = false;
      dl->RequestPending = false;
    }
  } catch (const std::exception&) {
    // A poll that throws ends without touching the timer or the flags.
  }
}

void TWeatherDlg2::WDLRaxdDirectoryChange(TObject*) {
  WDLRlsbFiles->Items->Clear();
  const std::string folder = WDLRaxdDirectory->Path();
  std::error_code ec;
  for (const char* ext : {".jwp", ".dat"}) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
      if (!e.is_regular_file(ec)) continue;
      std::string lower = e.path().extension().string();
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      if (lower == ext) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) WDLRlsbFiles->Items->Add(n);
  }
}

void TWeatherDlg2::WDLRbtnSelectClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  PageControlData->ActivePage = TabDataReqActive;
  const std::string folder = RequestWithSlash(WDLRaxdDirectory->Path());
  // Every listed file in list order; the list's selection plays no part.
  std::vector<std::string> files;
  for (int i = 0; i < WDLRlsbFiles->Items->Count; ++i) files.push_back(WDLRlsbFiles->Items->Strings[i]);
  bool finished = false;
  for (const std::string& name : files) {
    const HRESULT hr = dl->ContinueRequest(folder + name);
    if (IsFailure(hr)) {
      ShowManagerError();
      return;
    }
    if (hr == S_FALSE) continue;
    const bool subscription = dl->SubRequestPending;
    if (!subscription && !dl->RequestPending) {
      finished = true;
      break;
    }
    const PendingState p = PendingOf(*dl);
    if (!p.Error.empty()) {
      ShowMessageWithOk(p.Error);
      return;
    }
    WDAprbProgress->Position = p.Percentage;
    if (p.State == 2) WDAlblCaption->Caption = "Response file(s) loaded, wating for more...";
    if (p.Percentage >= 90) DLTimer->Enabled = true;
  }
  if (!finished) return;
  if (!dl->SubRequest.Error.empty()) {
    ShowMessageWithOk(dl->SubRequest.Error);
  } else if (!dl->DataRequest.Error.empty()) {
    ShowMessageWithOk(dl->DataRequest.Error);
  } else {
    DLTimer->Enabled = false;
    PageControlData->ActivePage = TabDataReqComplete;
    ShowDownloadComplete();
  }
}

void TWeatherDlg2::WDLRbtnCancelClick(TObject*) { PageControlData->ActivePage = TabDataReqActive; }

void TWeatherDlg2::ShowDownloadComplete() {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  WDRClblFilesCaption->Caption =
      "The following weather forecasts have been successfully downloaded. Press 'Load and Return' to load these "
      "forecasts and  return.";
  const size_t n = dl->NewFiles.size();
  if (n == 0) {
    const bool ok = LoadSubscription(dl->Subscription, dl->PathOf("Subscription/Subscription.xml"));
    WDRClblFilesCaption->Caption = ok ? "The subscription data was successfully downloaded."
                                      : "The subscription data was successfully downloaded, but import of the data "
                                        "failed!";
    WDRClblFile1->Visible = false;
    WDRClblFile2->Visible = false;
    WDRCbtnLoadReturn->Visible = false;
    return;
  }
  WDRCbtnLoadReturn->Visible = true;
  WDRClblFile1->Caption = NewFileLine(dl->NewFiles[0]);
  WDRClblFile1->Visible = true;
  WDRClblFile2->Visible = n >= 2;
  if (n >= 2) WDRClblFile2->Caption = NewFileLine(dl->NewFiles[1]);
}

void TWeatherDlg2::WDRCbtnLoadReturnClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized || !WeatherManagerInstance) return;
  const std::vector<WeatherFileInfo> files = dl->NewFiles;
  auto closePages = [this] {
    CloseDataPages();
    sbtData->Down = false;
  };
  auto isXml = [](const WeatherFileInfo& f) { return RequestUpperExt(f.FileName) == ".XML"; };
  if (files.size() >= 2) {
    const WeatherFileInfo &a = files[0], &b = files[1];
    closePages();
    if (isXml(a) || isXml(b)) {
      const WeatherFileInfo& cyclones = isXml(a) ? a : b;
      const WeatherFileInfo& other = isXml(a) ? b : a;
      LoadCycloneFile(cyclones.FileName);
      if (ForecastLoadable(other))
        LoadForecastFile(other.FileName);
      else
        ShowForecastState();
    } else if (ForecastLoadable(a)) {
      LoadForecastFile(a.FileName);
    } else if (ForecastLoadable(b)) {
      LoadForecastFile(b.FileName);
    }
    return;
  }
  if (files.size() == 1 && !files[0].FileName.empty()) {
    const WeatherFileInfo& a = files[0];
    if (isXml(a)) {
      closePages();
      LoadCycloneFile(a.FileName);
      ShowForecastState();
    } else if (ForecastLoadable(a)) {
      closePages();
      LoadForecastFile(a.FileName);
    }
  }
}

void TWeatherDlg2::WDRCbtnReturnClick(TObject*) {
  PageControlData->ActivePage = TabDataLoad;
  FillForecastFileList();
}

}  // namespace kovren
