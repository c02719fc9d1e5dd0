// The weather panel's Data pages opened and closed, and their home page:
// the downloaded forecasts listed from the download manager with their age
// colours, loaded (a GRIB through the background load thread, a cyclone
// file directly), imported from anywhere on disk, deleted one by one or
// by age, and described on the details page. The selected forecast's
// coverage is the chart's area frame.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chartview/KernelAccess.h"
#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/CoordText.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "weather/TGribLoadThread.h"
#include "weather/WeatherDLManager.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

// Switches the weather panel in and out of its Data pages and runs the forecast list there. Grid
// row r stands for ForecastFiles[r - 1] of the download manager; selecting, loading, deleting and
// describing all rest on that mapping, so the list has to be refilled whenever the files change.
// Loading goes from a button through LoadForecastFile or LoadCycloneFile to the weather manager,
// after the pages are closed. The chart is reached through optional hooks, each tested before it
// is called, and the two managers are global pointers that may be null.
bool DataHasMainWindow(const WeatherPanelHooks& h) { return h.mainWindowExists && h.mainWindowExists(); }

// Both managers must exist and be initialised. Import works without the download manager and so
// makes its own, narrower test.
bool DataManagersReady() {
  const WeatherManager2* m = WeatherManagerInstance;
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  return m && m->IsInitialized() && dl && dl->Initialized;
}

// The upper-cased extension with its dot ("" without one).
std::string UpperExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The parameter is an unsigned char because toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII letters. The result lets "a.grb" and "A.GRB" both compare
  // equal to ".GRB".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return ext;
}

// Converts the record's degrees to the chart's units, in the order west, south, east, north.
GeoRect CoverageOf(const WeatherFileInfo& f) {
  return GeoRect{deg2nrm(f.West), deg2nrm(f.South), deg2nrm(f.East), deg2nrm(f.North)};
}

// "%s  to  %s   (Resolution: %s %s)" of a record.
std::string PeriodLine(const WeatherFileInfo& f) {
  // The format "ddddd" gives the short date of the system's settings. Dates count in days, so
  // adding the period gives the end date; the time step is in hours.
  const std::string from = util::FormatDateTime("ddddd", f.StartDate);
  const std::string to = util::FormatDateTime("ddddd", f.StartDate + f.Period);
  return from + "  to  " + to + "   (Resolution: " + std::to_string(f.TimeStep) + " " +
         (f.TimeStep == 1 ? "hour" : "hours") + ")";
}

// The leading line breaks push the text down in the message.
constexpr const char* kLoadingText = "\n\n\nLoading weather data file...";

}  // namespace

// Down already holds the new state when the click arrives, so it tells whether to open or to
// close.
void TWeatherDlg2::sbtDataClick(TObject*) {
  if (sbtData->Down)
    OpenDataPages();
  else
    CloseDataPages();
}

// The frames are hidden before the redraw is requested, so the new picture no longer contains
// them. Without a main window there is no chart to reset.
void TWeatherDlg2::ResetChartFrames() {
  if (!DataHasMainWindow(hooks)) return;
  if (hooks.hideAreaFrames) hooks.hideAreaFrames();
  if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
}

// Returns before touching the panel when the managers are not ready, so no half-switched state is
// left on the pages.
void TWeatherDlg2::OpenDataPages() {
  if (!DataManagersReady()) return;
  PageControlClient->ActivePage = TabSheetData;
  pnlRouteTime->Visible = false;
  graphShown = false;
  LegTable.departureMode = false;
  ResetChartFrames();
  SetPanelSize(kWeatherPanelDataWidth, kWeatherPanelDataHeight);
  // A pending request takes precedence and brings its progress page back. Otherwise the list is
  // refilled at each opening, so it shows the files held now.
  if (WeatherDLManagerInstance->RequestPending) {
    ShowRequestState(false);
    PageControlData->ActivePage = TabDataReqActive;
  } else {
    PageControlData->ActivePage = TabDataLoad;
    FillForecastFileList();
  }
}

void TWeatherDlg2::CloseDataPages() {
  // Only the timer stops here. RequestPending is left as it is, so a request still pending is
  // shown again at the next opening.
  DLTimer->Enabled = false;
  ResetChartFrames();
  SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  // SetFocus can throw when a control cannot take the focus, for instance because a parent is
  // hidden; the two tests cover just the control itself.
  if (WtbTime->Enabled && WtbTime->Visible) {
    try {
      WtbTime->SetFocus();
    } catch (const std::exception&) {
      // The focus is a courtesy.
    }
  }
}

// Returns 0 in the first half of the forecast period, 1 in the second half and 2 once it is over.
// With a start at day 100 and a period of 8, the result is 0 up to day 104, 1 up to day 108 and 2
// after that. A start date of -1 means none is known, and the send time takes its place.
int TWeatherDlg2::ForecastAgeStatus(const WeatherFileInfo& info, util::TDateTime now) {
  const util::TDateTime d = info.StartDate == -1.0 ? info.SendTime : info.StartDate;
  if (d + info.Period * 0.5 >= now) return 0;
  if (d + info.Period >= now) return 1;
  return 2;
}

// Refills the grid and sets the buttons to match. An empty list ends early with the grid hidden,
// leaving its old cells untouched.
void TWeatherDlg2::FillForecastFileList() {
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  const WeatherManager2* m = WeatherManagerInstance;
  if (!dl || !m) return;
  const std::vector<WeatherFileInfo>& files = dl->ForecastFiles;
  const std::string& forecast = m->ForecastFile();
  const std::string& cyclone = m->CycloneFile();
  // Current details can be shown only for a loaded file that is also in the list, because
  // ShowForecastDetails finds the record by its file name. The tests for empty names keep an unset
  // name from matching a record without one.
  const bool loadedListed =
      m->IsDataLoaded() && (!forecast.empty() || !cyclone.empty()) &&
      std::any_of(files.begin(), files.end(), [&](const WeatherFileInfo& f) {
        return (!forecast.empty() && f.FileName == forecast) || (!cyclone.empty() && f.FileName == cyclone);
      });
  WDLbtnCurInfo->Enabled = loadedListed;
  const bool any = !files.empty();
  WDLsgrFiles->Visible = any;
  // The casts give the differently typed pointers one common type for the loop. Import and
  // Download are not in the list: they are the ways to get a first file.
  for (TControl* c : {static_cast<TControl*>(WDLgrpSelected), static_cast<TControl*>(WDLbtnDelete),
                      static_cast<TControl*>(WDLbtnLoad), static_cast<TControl*>(WDLbtnSelInfo),
                      static_cast<TControl*>(WDLbtnDelOld)})
    c->Enabled = any;
  if (!any) return;

  // Cells is indexed by column first, then row.
  WDLsgrFiles->Cells[0][0] = "Start Date";
  WDLsgrFiles->Cells[1][0] = "Days";
  WDLsgrFiles->Cells[2][0] = "Forecast Model";
  WDLsgrFiles->ColWidths[0] = 92;
  WDLsgrFiles->ColWidths[1] = 65;
  const int rows = static_cast<int>(files.size());
  WDLsgrFiles->RowCount = rows + 1;
  // The last column takes what the others leave: 167 is 92 + 65 for the first two and 10 to spare.
  // With a client width of 416 that gives 249, less the scroll bar's width when the rows do not
  // all fit. The lower bound of 10 keeps the width positive.
  int last = static_cast<int>(WDLsgrFiles->ClientWidth) - 167;
  if (rows > WDLsgrFiles->VisibleRowCount) last -= GetSystemMetrics(SM_CXVSCROLL);
  WDLsgrFiles->ColWidths[2] = std::max(10, last);
  // The time is taken once, so all rows are judged against the same moment.
  const util::TDateTime t = now();
  for (int r = 1; r <= rows; ++r) {
    const WeatherFileInfo& f = files[static_cast<size_t>(r - 1)];
    // The object slot carries the age status as a plain number, not a pointer to an object. It
    // must never be dereferenced or freed; the drawing code casts it back.
    WDLsgrFiles->Objects[0][r] = reinterpret_cast<TObject*>(static_cast<intptr_t>(ForecastAgeStatus(f, t)));
    // The same substitution as in ForecastAgeStatus, so the date shown is the one the colour is
    // based on.
    const util::TDateTime d = f.StartDate == -1.0 ? f.SendTime : f.StartDate;
    WDLsgrFiles->Cells[0][r] = util::FormatDateTime("ddddd", d);
    WDLsgrFiles->Cells[1][r] = std::to_string(f.Period);
    WDLsgrFiles->Cells[2][r] = f.Name;
  }
  TGridRect sel;
  sel.Left = 0;
  sel.Right = 2;
  sel.Top = sel.Bottom = 1;
  WDLsgrFiles->Selection = sel;
  bool can = true;
  // The handler is called directly so that the first file's coverage frame is on the chart without
  // a click.
  WDLsgrFilesSelectCell(WDLsgrFiles, 0, 1, can);
}

// Every cell may be selected; the checks decide only whether a frame is drawn. The heading row and
// rows beyond the list leave the chart as it was.
void TWeatherDlg2::WDLsgrFilesSelectCell(TObject*, int, int ARow, bool& CanSelect) {
  CanSelect = true;
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || ARow < 1 || ARow > static_cast<int>(dl->ForecastFiles.size()) || !DataHasMainWindow(hooks)) return;
  if (hooks.setAreaFrame) hooks.setAreaFrame(true, CoverageOf(dl->ForecastFiles[static_cast<size_t>(ARow - 1)]));
  if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
}

// Without the hook, the default-constructed colours are used.
WeatherSchemeColours TWeatherDlg2::SchemeColours() const {
  return hooks.schemeColours ? hooks.schemeColours() : WeatherSchemeColours{};
}

// Paints one cell. The heading comes first, then the selection, which overrides the age colours,
// and then the age colours with every other row darkened.
void TWeatherDlg2::WDLsgrFilesDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  TCanvas* c = WDLsgrFiles->Canvas;
  // The status is stored in column 0 for the whole row, whichever column is being painted.
  const int status = static_cast<int>(reinterpret_cast<intptr_t>(static_cast<TObject*>(WDLsgrFiles->Objects[0][ARow])));
  c->Font->Assign(WDLsgrFiles->Font.get());
  const std::string text = WDLsgrFiles->Cells[ACol][ARow];
  if (State.Contains(gdFixed)) {
    c->Brush->Color = WDLsgrFiles->FixedColor;
    c->Font->Color = clBtnText;
    c->FillRect(Rect);
    // A light line up the left side and along the top, then a dark one down the right and along
    // the bottom, give a raised look. Each LineTo continues from where the last one ended, so the
    // order matters.
    c->Pen->Color = clBtnHighlight;
    c->MoveTo(Rect.Left, Rect.Bottom - 1);
    c->LineTo(Rect.Left, Rect.Top);
    c->LineTo(Rect.Right - 1, Rect.Top);
    c->Pen->Color = clBtnShadow;
    c->LineTo(Rect.Right - 1, Rect.Bottom - 1);
    c->LineTo(Rect.Left, Rect.Bottom - 1);
  } else {
    TColor text_colour = clWindowText, back = clWindow;
    if (State.Contains(gdSelected) || State.Contains(gdFocused)) {
      text_colour = clHighlightText;
      back = clHighlight;
    } else {
      const WeatherSchemeColours rc = SchemeColours();
      if (status == 0) {
        text_colour = rc.panelText;
        back = rc.panelBack;
      } else if (status == 1) {
        text_colour = rc.warningText;
        back = rc.warningBack;
      } else {
        // An expired forecast changes only the background; the text keeps the normal window
        // colour.
        back = rc.fadedBack;
      }
      if (ARow % 2 == 1) {
        // ColorToRGB turns a symbolic system colour into real channel values, without which the
        // arithmetic below would be meaningless.
        const uint32_t rgb = ColorToRGB(back);
        // Each channel drops by 13 and stops at 0, since an unsigned subtraction would wrap to a
        // huge value: 255 becomes 242 and 5 becomes 0.
        auto darker = [](uint32_t v) { return v >= 13 ? v - 13 : 0u; };
        back = static_cast<TColor>(darker(rgb & 0xFF) | darker((rgb >> 8) & 0xFF) << 8 |
                                   darker((rgb >> 16) & 0xFF) << 16);
      }
    }
    c->Brush->Color = back;
    c->Font->Color = text_colour;
    c->FillRect(Rect);
  }
  // "Wg" has both a tall letter and a descender, so the height does not depend on the cell's text
  // and the texts of a row line up. A row 20 high with text 14 high starts 3 below the top.
  const int y = Rect.Top + (Rect.Height() - c->TextHeight("Wg")) / 2;
  // The clear brush keeps the text from painting its own background; the solid style is restored
  // for the next fill.
  c->Brush->Style = bsClear;
  c->TextRect(Rect, Rect.Left + 4, y, text);
  c->Brush->Style = bsSolid;
}

// Puts up the loading message, then hands the path to startForecastLoad if that is set, and
// otherwise to the load thread.
void TWeatherDlg2::LoadForecastFile(const std::string& path) {
  ShowStatusMessage(kLoadingText);
  if (startForecastLoad) {
    startForecastLoad(path);
    return;
  }
  TGribLoadThread::StartLoad(WeatherManagerInstance, Handle, path);
}

// The manager is used without a null check here, so callers must test it first, as the Load and
// Import handlers do.
void TWeatherDlg2::LoadCycloneFile(const std::string& path) {
  WeatherManagerInstance->LoadCyclones(path);
}

void TWeatherDlg2::WDLbtnLoadClick(TObject*) {
  if (!DataManagersReady()) return;
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  const int r = WDLsgrFiles->Row;
  if (r < 1 || r > static_cast<int>(dl->ForecastFiles.size())) return;
  const std::string file = dl->ForecastFiles[static_cast<size_t>(r - 1)].FileName;
  if (file.empty()) return;
  const std::string ext = UpperExtension(file);
  // Setting Down in code does not raise the click, so the pages have to be closed explicitly along
  // with releasing the button.
  auto closePages = [this] {
    CloseDataPages();
    sbtData->Down = false;
  };
  // Below version 500 the extension chooses the loader, and a file with any other extension is
  // ignored without a message. From 500 on, every file goes through LoadForecastFile, except the
  // one already loaded.
  if (ChartKernelVersion() < 500) {
    if (ext == ".GRB") {
      closePages();
      LoadForecastFile(file);
    } else if (ext == ".XML") {
      closePages();
      LoadCycloneFile(file);
      // LoadCycloneFile calls the manager directly, so the panel's state can be refreshed as soon
      // as it returns.
      ShowForecastState();
    }
    return;
  }
  if (file == WeatherManagerInstance->ForecastFile()) {
    ShowMessageWithOk("This weather data is already loaded.");
    return;
  }
  closePages();
  LoadForecastFile(file);
}

void TWeatherDlg2::WDLbtnImportClick(TObject*) {
  const WeatherManager2* m = WeatherManagerInstance;
  // Only the weather manager is needed, since the chosen file does not come from the download
  // list.
  if (!m || !m->IsInitialized()) return;
  OpenDialog->Title = "Select weather data file";
  OpenDialog->Filter = "Weather Data|*.grb;*.xml";
  OpenDialog->Options = TOpenOptions() << ofFileMustExist << ofOldStyleDialog;
  OpenDialog->InitialDir = util::ProgramPath("Weather");
  OpenDialog->FileName = "";
  if (!OpenDialog->Execute()) return;
  const std::string file = OpenDialog->FileName;
  if (file.empty()) return;
  // The filter does not bind a name typed by hand, so the extension is still checked after the
  // dialog.
  const std::string ext = UpperExtension(file);
  CloseDataPages();
  sbtData->Down = false;
  if (ext == ".GRB") {
    LoadForecastFile(file);
  } else if (ext == ".XML") {
    LoadCycloneFile(file);
    ShowForecastState();
  } else {
    ShowMessageWithOk("The specified file did not have a .grb or .xml extention.");
  }
}

void TWeatherDlg2::WDLbtnDeleteClick(TObject*) {
  if (!DataManagersReady()) return;
  WeatherDLManager* dl = WeatherDLManagerInstance;
  const int r = WDLsgrFiles->Row;
  if (r < 1 || r > static_cast<int>(dl->ForecastFiles.size())) return;
  if (MessageBox(Handle, "Are you sure you want to delete the selected weather forecast?", "Delete weather file?",
                   MB_YESNO) != IDYES)
    return;
  // Row 1 is index 0. After a deletion the later files move up by one, so the grid is refilled at
  // once; after a failure it stays as it was.
  if (ReportFailure(dl->DeleteWeatherFile(static_cast<uint32_t>(r - 1)))) return;
  FillForecastFileList();
}

void TWeatherDlg2::WDLbtnDelOldClick(TObject*) {
  if (!DataManagersReady()) return;
  if (MessageBox(Handle,
                   "This action will delete all weather forecasts older than 14 days!\nAre you sure you want to do "
                   "this?",
                   "WARNING", MB_YESNO) != IDYES)
    return;
  int32_t deleted = 0;
  // The 14.0 days must agree with the number in the question above, which is plain text.
  if (ReportFailure(WeatherDLManagerInstance->DeleteOldWeatherFiles(14.0, deleted))) return;
  if (deleted > 0) {
    FillForecastFileList();
    char text[64];
    // The longest 32-bit number has 11 characters, which with the rest of the sentence fits well
    // within the 64.
    std::snprintf(text, sizeof text, "%d weather forecasts were deleted.", int(deleted));
    ShowMessageWithOk(text);
  } else {
    ShowMessageWithOk("No weather forecasts were deleted.");
  }
}

void TWeatherDlg2::WDLbtnSelInfoClick(TObject*) {
  if (!DataManagersReady()) return;
  const int r = WDLsgrFiles->Row;
  if (r < 1 || r > static_cast<int>(WeatherDLManagerInstance->ForecastFiles.size())) return;
  ShowForecastDetails(false);
  PageControlData->ActivePage = TabDataDetails;
}

void TWeatherDlg2::WDLbtnCurInfoClick(TObject*) {
  if (!DataManagersReady()) return;
  // No row is checked here, because the loaded files are looked up by name.
  ShowForecastDetails(true);
  PageControlData->ActivePage = TabDataDetails;
}

// Fills the details page for the loaded files or for the selected row. Everything is hidden first
// and a message is put in place, so each early return leaves a page that explains itself.
void TWeatherDlg2::ShowForecastDetails(bool current) {
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  const WeatherManager2* m = WeatherManagerInstance;
  if (!dl || !m) return;
  const std::vector<WeatherFileInfo>& files = dl->ForecastFiles;
  const int count = static_cast<int>(files.size());
  // Gives the list index of a file name, or -1 for an empty or unlisted one.
  auto indexOf = [&](const std::string& name) {
    if (name.empty()) return -1;
    for (int i = 0; i < count; ++i)
      if (files[static_cast<size_t>(i)].FileName == name) return i;
    return -1;
  };
  int f = -1, c = -1;
  if (current) {
    WDDgrpDetails->Caption = "Currently Displayed Forecast Details";
    f = indexOf(m->ForecastFile());
    c = indexOf(m->CycloneFile());
  } else {
    WDDgrpDetails->Caption = "Details for Selected Forecast";
    // The heading row gives -1, which ends in the message that nothing was selected.
    f = WDLsgrFiles->Row - 1;
  }
  for (int i = 0; i < kDetLineCount; ++i) {
    detailCaptions[i]->Visible = false;
    detailValues[i]->Visible = false;
  }
  // The parameters line doubles as the message line: its value is shown without its caption until
  // show() overwrites it with the real parameters.
  detailValues[kDetParams]->Visible = true;
  detailValues[kDetParams]->Caption = current ? "No forecast is currently displayed." : "No forecast file was selected.";
  if (f < 0 && c < 0) return;
  // With only a cyclone file found, that record becomes the main one: f = -1 and c = 3 turn into f
  // = 3 and c = -1, and the separate cyclone line stays hidden.
  if (f < 0) {
    f = c;
    c = -1;
  }
  if (f >= count) return;
  auto show = [&](DetailLine line, const std::string& value) {
    detailValues[line]->Caption = value;
    detailCaptions[line]->Visible = true;
    detailValues[line]->Visible = true;
  };
  if (c >= 0) show(kDetCyclone, PeriodLine(files[static_cast<size_t>(c)]) + "      (Global)");
  const WeatherFileInfo& r = files[static_cast<size_t>(f)];
  show(kDetModel, r.Name);
  show(kDetDescription, r.Description);
  show(kDetPeriod, PeriodLine(r));
  std::string params;
  // The separator is added only once something precedes it, so one name gives "A" and two give "A,
  // B".
  for (const WeatherSub_Object& o : r.Objects) params += (params.empty() ? "" : ", ") + o.Name;
  show(kDetParams, params);
  // The area's value is empty because its caption only heads the four corners that follow.
  show(kDetArea, "");
  show(kDetNorth, LatitudeText(r.North));
  show(kDetSouth, LatitudeText(r.South));
  show(kDetWest, LongitudeText(r.West));
  show(kDetEast, LongitudeText(r.East));
  if (DataHasMainWindow(hooks)) {
    if (hooks.setAreaFrame) hooks.setAreaFrame(true, CoverageOf(r));
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  }
}

void TWeatherDlg2::WDDbtnBackClick(TObject*) {
  // Takes the coverage frame set by ShowForecastDetails off the chart.
  ResetChartFrames();
  if (DataManagersReady()) PageControlData->ActivePage = TabDataLoad;
}

void TWeatherDlg2::WDLbtnDownloadClick(TObject*) {
  if (!DataManagersReady()) return;
  ResetChartFrames();
  // While a request is pending its progress is shown in place of the order page, the same choice
  // OpenDataPages makes.
  if (WeatherDLManagerInstance->RequestPending) {
    PageControlData->ActivePage = TabDataReqActive;
    ShowRequestState(false);
  } else {
    PageControlData->ActivePage = TabDataSetupReq;
    ShowOrderPage();
  }
}

void TWeatherDlg2::ShowManagerError() {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl) return;
  ShowMessageWithOk(dl->LastError);
  // Cleared once shown, so a later failure cannot repeat an old text.
  dl->LastError.clear();
}

// Returns true after a failure has been reported, so callers can leave at once with a single test;
// a success shows nothing.
bool TWeatherDlg2::ReportFailure(HRESULT hr) {
  if (!IsFailure(hr)) return false;
  ShowManagerError();
  return true;
}

}  // namespace kovren
