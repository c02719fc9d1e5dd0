// The Log page of the tool pages: the text logs of a chosen date (20-minute
// log, noon report, detailed log, the 12-hour list of ENC cells used, the
// dead-reckoning and fix log) in the text window, the visual replay of a
// recorded day, the screenshots, and the distance odometer's reset.
#include <algorithm>
#include <filesystem>
#include <string>

#include "alerts/AlarmManager.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "routes/forms/TDlgFileEdit.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "targets/table/TargetTable.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TScreenDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// Seconds the overlay pass holds its redraw rectangle after a replay
// starts or stops.
constexpr int32_t kReplayRedrawHoldSeconds = 5;

bool FileExists(const std::string& path) {
  std::error_code e;
  return std::filesystem::is_regular_file(path, e);
}

std::string InProgramFolder(const std::string& relative) { return util::ProgramFolder() + "/" + relative; }

}  // namespace

void TForm1::CreateLogPage() {
  dtLogDate = new TDateTimePicker(this);
  dtLogDate->Parent = TabLog;
  dtLogDate->SetBounds(4, 4, 140, 22);
  dtLogDate->Format = "dd. MMM. yyyy";
  dtLogDate->Date = util::Now();
  cbLogHr = new TComboBox(this);
  cbLogHr->Parent = TabLog;
  cbLogHr->SetBounds(150, 4, 56, 22);
  for (int h = 0; h < 24; ++h) cbLogHr->Items->Add(util::Format("%02d", h));

  struct Place {
    TButton** button;
    const char* caption;
    int left, top;
  };
  const Place places[] = {
      {&btnLogLog, "20 min.", 4, 32},   {&btnLogNoon, "Noon", 86, 32},     {&btnLogDetail, "Details", 168, 32},
      {&btn12hENC, "12 hr ENC", 4, 62}, {&btnDRfix, "DR fix", 86, 62},
  };
  for (const Place& p : places) {
    *p.button = new TButton(this);
    (*p.button)->Parent = TabLog;
    (*p.button)->SetBounds(p.left, p.top, 78, 26);
    (*p.button)->Caption = p.caption;
    (*p.button)->OnClick = Bind(this, &TForm1::LogButtonClick);
  }
  // The switches in the columns of the buttons above, within the
  // page's width.
  const auto toggle = [this](TSpeedButton** b, const char* caption, int left, int top, int group) {
    *b = new TSpeedButton(this);
    (*b)->Parent = TabLog;
    (*b)->SetBounds(left, top, 78, 26);
    (*b)->Caption = caption;
    (*b)->GroupIndex = group;
    (*b)->AllowAllUp = true;
  };
  toggle(&btnReplay, "Replay", 4, 96, 11);
  toggle(&btnScreenshots, "Screenshots", 86, 96, 12);
  toggle(&btnTide, "Tide", 168, 96, 13);
  // The AIS ship database beside "DR fix" (its click is the target forms').
  toggle(&btnAisDb, "AIS data", 168, 62, 16);
  btnAisDb->Hint = "Query ais database";
  btnTide->OnClick = Bind(this, &TForm1::btnTideClick);
  dtLogDate->OnChange = Bind(this, &TForm1::dtLogDateChange);
  btnReplay->OnClick = Bind(this, &TForm1::btnReplayClick);
  btnScreenshots->OnClick = Bind(this, &TForm1::btnScreenshotsClick);
}

// The files of the chosen date: the dead-reckoning log enables "DR fix",
// the replay file the three logs made from it.
void TForm1::dtLogDateChange(TObject*) {
  int year = 0, month = 0, day = 0;
  util::DecodeDate(dtLogDate->Date, year, month, day);
  btnDRfix->Enabled = FileExists(InProgramFolder(DeadReckoningLogName(year, month, day)));
  const bool replay = FileExists(InProgramFolder(ReplayFileName(year, month, day)));
  for (TButton* b : {btnLogLog, btnLogNoon, btnLogDetail}) b->Enabled = replay;
}

// A log button: the same button closes the open text window; otherwise the
// writer makes the file and the window shows it.
void TForm1::LogButtonClick(TObject* Sender) {
  if (DlgFileEdit && DlgFileEdit->Visible) {
    DlgFileEdit->Hide();
    return;
  }
  const TButton* buttons[] = {btnLogLog, btnLogNoon, btnLogDetail, btn12hENC, btnDRfix};
  const auto at = std::find(std::begin(buttons), std::end(buttons), Sender);
  if (at == std::end(buttons)) return;
  const LogButtonDef& def = LogButtonTable()[static_cast<size_t>(at - std::begin(buttons))];
  TextFileRequest r;
  if (def.writer == LogWriter::None) {
    int year = 0, month = 0, day = 0;
    util::DecodeDate(dtLogDate->Date, year, month, day);
    r.path = InProgramFolder(DeadReckoningLogName(year, month, day));
  } else {
    r.path = InProgramFolder(def.file);
    if (logHooks.writeLog) logHooks.writeLog(def.writer, r.path);
  }
  r.width = def.width;
  r.height = def.height;
  r.readOnly = true;
  r.headerLines = def.headerLines;
  r.encSnapshot = def.encSnapshot;
  r.routeReport = false;
  ShowTextFile(r);
}

// The replay: no live target stays in the table and the own past track
// starts afresh, whether the replay starts or stops.
void TForm1::btnReplayClick(TObject*) {
  InitTargetTable();
  SettingsBlock_typ& b = SettingsBlock;
  for (int i = 0; i < kPastTrackPoints; ++i) {
    b.pastTrack[i] = PastTrackPoint_typ{};
    b.pastTrackFlags[i] = 0;
  }
  b.pastTrackIndex = 0;
  const bool on = btnReplay->Down;
  if (ReplayDlg) {
    if (on)
      ReplayDlg->Show();
    else
      ReplayDlg->Hide();
  }
  if (on) {
    if (AlarmManagerInstance) AlarmManagerInstance->SetSuspended(true);
    if (pnDR) pnDR->Visible = false;
    ArrangePanels();
  } else {
    if (logHooks.stopReplay) logHooks.stopReplay();
    if (AlarmManagerInstance) AlarmManagerInstance->SetSuspended(false);
    if (logHooks.resetReplayTime) logHooks.resetReplayTime();
  }
  RequestChartRedraw(0);
  RedrawHold = kReplayRedrawHoldSeconds;
  ReplayMode = on;
}

void TForm1::btnScreenshotsClick(TObject*) {
  if (!ScreenDlg) return;
  if (btnScreenshots->Down)
    ScreenDlg->Show();
  else
    ScreenDlg->Hide();
}

void TForm1::iOdometer1Click(TObject*) {
  if (MessageBox(0, "Zero", "Distance total", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) != IDYES) return;
  iOdometer1->Value = 0;
  Settings.distance_odometer = 0;
}

}  // namespace kovren
