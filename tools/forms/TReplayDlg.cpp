// The replay dialog: its controls, the seek and the minute steps that feed
// the own-ship state and the target table from the recorded day, and the
// speed and playing controls.
#include "tools/forms/TReplayDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/zeza/Geodesy.h"
#include "targets/TargetTableUpdate.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TReplayDlg* ReplayDlg = nullptr;
ReplayDlgHooks ReplayDlgLink;

const ReplaySpeed kReplaySpeeds[kReplaySpeedPositions] = {
    {1, 60}, {2, 30}, {3, 20}, {4, 15}, {5, 12}, {6, 10}, {10, 6}, {15, 4}, {20, 3}, {30, 2}, {60, 1},
};

namespace {

constexpr double kReplaySecondDays = 1.0 / 86400.0;
// The own-ship record's fix value and source mark while a replay puts the
// ship.
constexpr int16_t kReplayFixValue = 12;
// A recorded heading of 0 with a course more than this (tenths) away is no
// heading: the ship is drawn along its course.
constexpr int kReplayHeadingSlackTenths = 5;
// AIS: "heading not available", and the SAR aircraft's status.
constexpr uint16_t kReplayAisNoHeading = 4094;
constexpr uint8_t kReplaySarAircraft = 109;
constexpr int kReplayHeadingDegreesMax = 360;
// The toggle button's texts of the language file (AuxText 18 and 19).
constexpr int kReplayStoppedText = 38, kReplayPlayingText = 39;

std::string ReplayButtonText(bool playing) {
  const std::string& text = LngTexts[playing ? kReplayPlayingText : kReplayStoppedText];
  if (!text.empty() && text != "!") return text;
  return playing ? "Stop" : "Start";
}

void ReplayHook(const std::function<void()>& f) {
  if (f) f();
}

GeoPoint ReplayOwnPosition() {
  return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
}

}  // namespace

TReplayDlg::TReplayDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Replay";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  KeyPreview = true;
  ClientWidth = 440;
  ClientHeight = 64;
  BuildControls();
  OnShow = Bind(this, &TReplayDlg::FormShow);
  OnHide = Bind(this, &TReplayDlg::FormHide);
  OnKeyDown = Bind(this, &TReplayDlg::FormKeyDown);
}

void TReplayDlg::BuildControls() {
  // The language file reaches the controls by name.
  dtDate = NewChild<TDateTimePicker>(this, this, 4, 4, 186, 24);
  dtDate->Name = "dtDate";
  dtDate->Kind = dtkDate;
  dtDate->DateFormat = dfLong;
  dtDate->Date = util::Date();
  dtTime = NewChild<TDateTimePicker>(this, this, 194, 4, 80, 24);
  dtTime->Name = "dtTime";
  dtTime->Kind = dtkTime;
  dtTime->Format = "HH:mm";
  dtTime->OnChange = Bind(this, &TReplayDlg::dtTimeChange);
  btnStart = NewChild<TButton>(this, this, 278, 4, 110, 24);
  btnStart->Name = "btnStart";
  btnStart->Caption = "Show positions";
  btnStart->OnClick = Bind(this, &TReplayDlg::btnStartClick);
  btnSpd = NewChild<TSpeedButton>(this, this, 392, 4, 44, 24);
  btnSpd->Name = "btnSpd";
  btnSpd->GroupIndex = 1;
  btnSpd->AllowAllUp = true;
  btnSpd->Caption = "Start";
  btnSpd->Enabled = false;
  btnSpd->OnClick = Bind(this, &TReplayDlg::btnSpdClick);
  tbSpd = NewChild<TTrackBar>(this, this, 4, 32, 186, 28);
  tbSpd->Name = "tbSpd";
  tbSpd->Min = 0;
  tbSpd->Max = kReplaySpeedPositions - 1;
  tbSpd->Position = 0;
  tbSpd->OnChange = Bind(this, &TReplayDlg::tbSpdChange);
  edSpd = NewChild<TEdit>(this, this, 194, 34, 80, 24);
  edSpd->Name = "edSpd";
  edSpd->ReadOnly = true;
  edSpd->Text = util::Format(" x %d", SpeedFactor);
  ckDR = NewChild<TCheckBox>(this, this, 278, 36, 110, 20);
  ckDR->Name = "ckDR";
  ckDR->Caption = "Use DR";
  ckDR->Checked = true;
}

bool TReplayDlg::SeekReplayMinute(int minute) {
  StopReplay();
  if (!reader_.Open(util::ProgramPath(ReplayFileName(ReplayYear, ReplayMonth, ReplayDay)))) return false;
  ReplayRecord r;
  while (reader_.Next(&r)) {
    if (r.minute < minute) continue;
    current_ = r;
    return true;
  }
  reader_.Close();
  return false;
}

bool TReplayDlg::ReplayStep() {
  if (!reader_.IsOpen()) return false;
  const int m = current_.minute;
  ShowStepTime(m);
  while (current_.minute == m && !reader_.Ended()) {
    PlayRecord(current_);
    StepFlag = true;
    if (!reader_.Next(&current_)) return false;
  }
  ReplayHook(ReplayDlgLink.refreshDisplay);
  ReplayHook(ReplayDlgLink.requestRedraw);
  return true;
}

void TReplayDlg::ShowStepTime(int minute) {
  dtTime->Time = util::EncodeTime(minute / 60, minute % 60, 0, 0);
  if (ReplayDlgLink.clockLabels)
    ReplayDlgLink.clockLabels(util::Format("%02d.%02d.%02d", ReplayDay, ReplayMonth, ReplayYear % 100),
                              util::Format("%02d", minute / 60), util::Format("%02d", minute % 60));
}

void TReplayDlg::PlayRecord(const ReplayRecord& r) {
  if (r.kind == kReplayChartStateCode || r.kind == kReplayOffsetCode) return;  // the logbook's
  if (r.kind == kReplayOwnShipCode)
    PlayOwnShip(r);
  else if (r.kind < kReplayFirstAisKind)
    PlayArpaTarget(r);
  else
    PlayAisTarget(r);
}

void TReplayDlg::PlayOwnShip(const ReplayRecord& r) {
  OwnShip_typ& o = OwnShipState;
  o.ownLon = nrm2deg(r.x);
  o.ownLat = nrm2deg(r.y);
  o.ownSog = static_cast<float>(r.a / 10.0);
  o.ownCog = static_cast<float>(r.b / 10.0);
  o.heading = static_cast<float>(r.c / 10.0);
  o.ownFixWord = kReplayFixValue;
  o.ownModeChar = ' ';
  const bool noHeading = r.c == 0 && std::abs(int{r.b} - int{r.c}) > kReplayHeadingSlackTenths;
  o.DisplayHeading = noHeading ? o.ownCog : o.heading;
}

void TReplayDlg::PlayArpaTarget(const ReplayRecord& r) {
  TargetReport t;
  t.kind = kReportRadar;
  t.number = static_cast<int32_t>(r.kind);
  t.speed = static_cast<float>(r.a / 10.0);
  t.course = static_cast<float>(r.b / 10.0);
  double bearing = 0;
  RhumbBearingDistance(t.distance, bearing, GeoPoint{r.x, r.y}, ReplayOwnPosition());
  t.bearing = static_cast<float>(bearing);
  t.bearingRef = 'T';
  t.courseRef = 'T';
  t.status = 0;
  UpdateTargetTable(t);
  OwnShipState.targetsUpdated = true;
}

void TReplayDlg::PlayAisTarget(const ReplayRecord& r) {
  const int32_t mmsi = static_cast<int32_t>(r.kind);
  const GeoPoint position{r.x, r.y};
  if (mmsi == ReplayFocusMmsi) {
    ReplayFocusMmsi = -1;
    if (ReplayDlgLink.endFollowing) ReplayDlgLink.endFollowing(position);
  }
  TargetReport t;
  t.kind = kReportAisPosition;
  t.number = mmsi;
  t.status = 'T';
  AisDynamicBlock& d = t.aisDynamic;
  d.mmsi = mmsi;
  d.aisPos = position;
  d.aisLon = static_cast<int32_t>(std::lround(nrm2deg(r.x) * 600000.0));
  d.aisLat = static_cast<int32_t>(std::lround(nrm2deg(r.y) * 600000.0));
  d.rot = -128;
  d.cogRaw = r.b;
  const bool sar = r.c == kReplaySarAircraftHeading;
  // An SAR aircraft's report carries its speed in whole knots; the record
  // holds tenths like every other.
  d.sogRaw = sar ? static_cast<uint16_t>(r.a / 10) : r.a;
  if (r.c < kReplayHeadingDegreesMax) {
    d.headingRaw = static_cast<uint16_t>(r.c * 10);
  } else {
    d.headingRaw = kReplayAisNoHeading;
    if (sar) d.shipType = kReplaySarAircraft;
  }
  t.aisStatic.staticMmsi = mmsi;
  UpdateTargetTable(t);
  OwnShipState.targetsUpdated = true;
}

void TReplayDlg::StopReplay() {
  reader_.Close();
  Playing = false;
  btnSpd->Down = false;
  btnSpdClick(btnSpd);
  btnSpd->Enabled = false;
  ReplayHook(ReplayDlgLink.requestRedraw);
  ReplayHook(ReplayDlgLink.manualPositionOff);
}

void TReplayDlg::SecondTick() {
  if (++SecondsCount >= SecondsPerStep) {
    SecondsCount = 0;
    if (Playing && !ReplayStep()) StopReplay();
  } else if (Playing && ckDR->Checked) {
    dtTime->Time = dtTime->Time + SpeedFactor * kReplaySecondDays;
  }
}

void TReplayDlg::btnStartClick(TObject*) {
  for (int i = 0; i < kTargetSlotCount; ++i) {
    Arpa_typ& t = TargetTable[i];
    t.number = -1;
    t.histCount = 0;
    t.ageSeconds = 0;
    t.alertState = 0;
    t.aisDynamic.mmsi = 0;
    t.aisDynamic.repeatCount = 3;
  }
  NoteTargetTableChanged();
  OwnShipState.heading = 0;
  if (ReplayDlgLink.headingLabel) ReplayDlgLink.headingLabel("---    ");
  int hour = 0, minute = 0, second = 0, ms = 0;
  util::DecodeDate(dtDate->Date, ReplayYear, ReplayMonth, ReplayDay);
  util::DecodeTime(dtTime->Time, hour, minute, second, ms);
  ReplayHook(ReplayDlgLink.requestRedraw);
  if (SeekReplayMinute(hour * 60 + minute)) {
    btnSpd->Down = false;
    btnSpd->Enabled = true;
    SetPlaying(false);
    if (ReplayStep()) return;
  }
  StopReplay();
}

void TReplayDlg::btnSpdClick(TObject*) { SetPlaying(btnSpd->Down); }

void TReplayDlg::SetPlaying(bool playing) {
  Playing = playing;
  btnSpd->Caption = ReplayButtonText(playing);
  btnStart->Enabled = !playing;
  dtDate->Enabled = !playing;
  dtTime->Enabled = !playing;
}

void TReplayDlg::tbSpdChange(TObject*) {
  const int p = std::clamp(tbSpd->Position.get(), 0, kReplaySpeedPositions - 1);
  const ReplaySpeed& s = kReplaySpeeds[p];
  // The count keeps its share of the step: a faster speed comes to its
  // step sooner, a slower one later.
  if (s.secondsPerStep < SecondsPerStep && p > 0)
    SecondsCount = static_cast<int>(SecondsCount * double(kReplaySpeeds[p - 1].secondsPerStep) / s.secondsPerStep);
  else
    SecondsCount = SecondsCount * 2;
  SpeedFactor = s.factor;
  SecondsPerStep = s.secondsPerStep;
  edSpd->Text = util::Format(" x %d", SpeedFactor);
  ckDR->Enabled = p == 0;
}

void TReplayDlg::dtTimeChange(TObject*) { btnSpd->Enabled = false; }

void TReplayDlg::FormShow(TObject*) {
  if (ReplayDlgLink.mainWindowBounds) {
    const TRect b = ReplayDlgLink.mainWindowBounds();
    const int sideToolbar = ReplayDlgLink.sideToolbarWidth ? ReplayDlgLink.sideToolbarWidth() : 0;
    Left = b.Left + sideToolbar;
    Top = b.Bottom - Height;
  }
  ReplayHook(ReplayDlgLink.showTargets);
  OwnShipState.headingValid = 0;
  dtDate->Enabled = true;
  dtTime->Enabled = true;
  btnStart->Enabled = true;
  btnSpd->Enabled = false;
  if (dtDate->CanFocus()) dtDate->SetFocus();
}

void TReplayDlg::FormHide(TObject*) { ReplayHook(ReplayDlgLink.hidden); }

void TReplayDlg::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  ReplayHook(ReplayDlgLink.operatorActivity);
  if (Key == VK_RETURN && btnStart->Enabled) {
    Key = 0;
    btnStartClick(btnStart);
  } else if (Key == VK_SPACE && btnSpd->Enabled) {
    Key = 0;
    btnSpd->Down = !btnSpd->Down;
    btnSpdClick(btnSpd);
  }
}

}  // namespace kovren
