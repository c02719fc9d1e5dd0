// TReplayDlg ("Replay"): plays a recorded day back. The navigator picks a
// date and a time, "Show positions" puts the own ship and the targets of
// the first recorded minute at or after it on the chart, and the toggle
// button plays the following minutes at the chosen speed (1 to 60 recorded
// minutes a minute); "Use DR" lets the time picker run on between the
// recorded minutes at the slowest speed. The 1 s tick in replay mode
// drives the steps (SecondTick); outside replay mode the tick's recorder
// writes the files (tools/ReplayFile.h).
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "tools/ReplayFile.h"

namespace kovren {

namespace vcl {
class TButton;
class TCheckBox;
class TDateTimePicker;
class TEdit;
class TSpeedButton;
class TTrackBar;
}  // namespace vcl

// What the dialog needs of the main window; the program fills them and an
// unset hook does nothing.
struct ReplayDlgHooks {
  // The main window's bounds on the screen (the dialog sits at its bottom).
  std::function<vcl::TRect()> mainWindowBounds;
  // The width of the main window's side tool bar when the window lays out
  // with it (the dialog starts right of it), else 0.
  std::function<int()> sideToolbarWidth;
  // The ARPA buttons made visible, the ARPA and AIS buttons of both tool
  // bars pressed (targets shown).
  std::function<void()> showTargets;
  // The main window's date, hour and minute labels ("dd.mm.yy", "hh", "mm"):
  // while a replay plays they show the replayed day and minute.
  std::function<void(const std::string& date, const std::string& hour, const std::string& minute)> clockLabels;
  // The main window's heading label text.
  std::function<void(const std::string& text)> headingLabel;
  // The main window's 100 ms refresh, once (own ship, targets, overlays).
  std::function<void()> refreshDisplay;
  std::function<void()> requestRedraw;
  // The own ship no longer stands where the replay put it (the main
  // window's manual-position mode off).
  std::function<void()> manualPositionOff;
  // The chart stops following: both Auto buttons released and the main
  // view centred on `position`.
  std::function<void(GeoPoint position)> endFollowing;
  // The dialog was hidden: the main window's replay button released and
  // its handler run (replay mode ends).
  std::function<void()> hidden;
  std::function<void()> operatorActivity;
};
extern ReplayDlgHooks ReplayDlgLink;

// Track bar position -> speed factor and seconds per recorded minute.
struct ReplaySpeed {
  int factor;
  int secondsPerStep;
};
inline constexpr int kReplaySpeedPositions = 11;
extern const ReplaySpeed kReplaySpeeds[kReplaySpeedPositions];

class TReplayDlg : public vcl::TForm {
 public:
  explicit TReplayDlg(vcl::TComponent* Owner);

  vcl::TDateTimePicker *dtDate = nullptr, *dtTime = nullptr;
  vcl::TButton* btnStart = nullptr;     // "Show positions"
  vcl::TSpeedButton* btnSpd = nullptr;  // start / pause (toggle)
  vcl::TTrackBar* tbSpd = nullptr;
  vcl::TEdit* edSpd = nullptr;
  vcl::TCheckBox* ckDR = nullptr;  // "Use DR"

  // The replay date (from dtDate at "Show positions"), the playing flag,
  // the speed, the seconds counted since the last step (the 1 s tick).
  int ReplayYear = 0, ReplayMonth = 0, ReplayDay = 0;
  bool Playing = false;
  int SpeedFactor = 1, SecondsPerStep = 60;
  int SecondsCount = 0;

  // Stops any replay and opens the file of the replay date at the first
  // record of `minute` or later (the current record); false when the file
  // cannot be opened or ends first.
  bool SeekReplayMinute(int minute);
  // Plays the records of the current record's minute; false when no file
  // is open or the file ended within the minute.
  bool ReplayStep();
  // Closes the file and resets the controls.
  void StopReplay();
  // The 1 s tick in replay mode: a step when the count reaches the seconds
  // per step, else, playing with "Use DR", the time picker runs on.
  void SecondTick();
  bool FileOpen() const { return reader_.IsOpen(); }
  // A record follows the current one (the file is open and not ended).
  bool BeforeLastRecord() const { return reader_.IsOpen() && !reader_.Ended(); }
  // Set by each step that played a minute's records; the main window's
  // own-ship update clears it. While it is set the ship and the targets
  // stand where the records put them: dead reckoning ("Use DR") leads them
  // on from the next update.
  bool StepFlag = false;
  // Seconds of the recorded day that pass in one second of the replay: the
  // speed factor.
  int StepSeconds() const { return SpeedFactor; }
  const ReplayRecord& CurrentRecord() const { return current_; }

  // Published handlers.
  void btnStartClick(vcl::TObject* Sender);
  void btnSpdClick(vcl::TObject* Sender);
  void tbSpdChange(vcl::TObject* Sender);
  void dtTimeChange(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);

 private:
  void BuildControls();
  void PlayRecord(const ReplayRecord& r);
  void PlayOwnShip(const ReplayRecord& r);
  void PlayArpaTarget(const ReplayRecord& r);
  void PlayAisTarget(const ReplayRecord& r);
  void ShowStepTime(int minute);
  void SetPlaying(bool playing);

  ReplayReader reader_;
  ReplayRecord current_;
};

// The one instance, set by Application->CreateForm; null before.
extern TReplayDlg* ReplayDlg;

}  // namespace kovren
