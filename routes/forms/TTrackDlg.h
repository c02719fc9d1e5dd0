// TTrackDlg: the "Past Tracks" dialog. It controls which stored past tracks
// are shown (a date span, or the last hours or days, plus the tracks the
// operator picked), their names and time marks, the secondary short track
// of the settings block, and arms the chart-click tools that act on one
// track (select, colour, cut, delete). Its last group either allows the
// conversion of a clicked past track into a route with a maximum
// deviation, or, with the soundings setting (export_track_soundings),
// exports the depth soundings of the shown tracks to a CSV file.
//
// The handlers set program settings (Settings and the settings block's
// past-track values, SettingsBlock.trackDialog) that the drawing and the
// picking of the user objects read; what they need of the main window goes
// through UserObjectFormsLink.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"

namespace kovren {

// The items of the last-period list and their lengths in days (the first
// is tracks_hours_option_value / 24); 1000 days means all tracks.
inline constexpr int kTrackPeriodItems = 11;
// The tolerance edit is left to the typist this long after a key (ms).
inline constexpr int kToleranceTypingMs = 800;

class TTrackDlg : public vcl::TForm {
 public:
  explicit TTrackDlg(vcl::TComponent* Owner);

  // Group "Primary": the stored past tracks.
  vcl::TGroupBox* gbPrimary;
  vcl::TCheckBox* ckShowName;
  vcl::TCheckBox* ckShowMark;
  vcl::TComboBox* cbMark1;
  vcl::TPanel* pnSpan;
  vcl::TRadioButton* rbSpan;
  vcl::TDateTimePicker* TimeFrom;
  vcl::TDateTimePicker* TimeTo;
  vcl::TDateTimePicker* TimeAfter;
  vcl::TLabel* txFrom;
  vcl::TLabel* txTo;
  vcl::TLabel* txAfter;
  vcl::TRadioButton* rbLast;
  vcl::TComboBox* cbTimeLast;
  vcl::TPanel* pnTotal;
  // Why the last typed tolerance was refused (two lines), empty otherwise.
  vcl::TLabel* lbRefused = nullptr;
  vcl::TSpeedButton* btnSelect;
  vcl::TSpeedButton* btnColor;
  vcl::TPanel* pnColor;
  vcl::TPanel* pnRed;
  vcl::TPanel* pnBlue;
  vcl::TPanel* pnGreen;
  vcl::TPanel* pnYellow;
  vcl::TPanel* pnMagenta;
  vcl::TPanel* pnBlack;
  vcl::TSpeedButton* btnDel;
  vcl::TSpeedButton* btnCut;       // hidden
  vcl::TSpeedButton* btnTrkClear;  // hidden
  // Group "Secondary": the short track of the settings block.
  vcl::TGroupBox* gbSecondary;
  vcl::TCheckBox* ckVisible2;
  vcl::TRadioButton* rb1h;
  vcl::TRadioButton* rb12h;
  vcl::TCheckBox* ckMark2;
  vcl::TComboBox* cbMark2;
  // Group "Convert past track to route" (or "Export soundings").
  vcl::TGroupBox* gbTrackConv;
  vcl::TCheckBox* ckTrack2Route;
  vcl::TEdit* edTrackConv;
  vcl::TUpDown* udTrackConv;
  vcl::TButton* btnExecute;  // shown in the soundings mode
  vcl::TButton* btnShow;     // default
  vcl::TButton* btnHide;     // cancel
  vcl::TSaveDialog* SaveDialog;

  // The program clock (tests replace it).
  std::function<util::TDateTime()> now = [] { return util::Now(); };
  // The file the last soundings export chose.
  std::string exportFileName;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void TimeFromChange(vcl::TObject* Sender);
  void TimeToChange(vcl::TObject* Sender);
  void TimeAfterChange(vcl::TObject* Sender);
  void rbSpanClick(vcl::TObject* Sender);
  void rbLastClick(vcl::TObject* Sender);
  void cbTimeLastChange(vcl::TObject* Sender);
  void ckShowNameClick(vcl::TObject* Sender);
  void ckShowMarkClick(vcl::TObject* Sender);
  void cbMark1Change(vcl::TObject* Sender);
  void cbMark2Change(vcl::TObject* Sender);
  void ckVisible2Click(vcl::TObject* Sender);
  void rb12hClick(vcl::TObject* Sender);
  void ckMark2Click(vcl::TObject* Sender);
  void btnShowClick(vcl::TObject* Sender);
  void btnHideClick(vcl::TObject* Sender);
  void btnSelectClick(vcl::TObject* Sender);
  void btnColorClick(vcl::TObject* Sender);
  void pnColourClick(vcl::TObject* Sender);  // pnRed .. pnBlack
  void btnCutClick(vcl::TObject* Sender);
  void btnDelClick(vcl::TObject* Sender);
  void btnTrkClearClick(vcl::TObject* Sender);
  void ckTrack2RouteClick(vcl::TObject* Sender);
  void udTrackConvChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue,
                             vcl::TUpDownDirection Direction);
  void edTrackConvKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void btnExecuteClick(vcl::TObject* Sender);

  // The main window's 1 s tick while the dialog is visible: the edit shows
  // the tolerance again as "%.2f NM" when it shows something else (and the
  // last key is older than kToleranceTypingMs).
  void SecondTick();

 private:
  // Handlers do nothing while FormShow fills the controls (a check box set
  // from code clicks, and the secondary track's click would empty it).
  bool loading_ = false;
  util::TDateTime lastKeyTime_ = 0;
  // Typing in the tolerance edit, and the tolerance when it began.
  bool typing_ = false;
  int16_t beforeTyping_ = 0;
  // The conversion group's caption while the soundings mode borrows it.
  std::string convCaption_;
  // The constructor's parts: the groups and their controls.
  void BuildPrimary();
  void BuildSpanAndPeriod();
  void BuildTrackTools();
  void BuildSecondary();
  void BuildConversion();
  void NameControls();
  void ShowTolerance();
  // Enter, leaving the tolerance edit or the pause in the typing: the typed
  // tolerance is taken, or refused with its reason and range (the message
  // under the buttons) and the tolerance from before the typing kept.
  void CommitTolerance();
  void EnableSpanControls(bool span);
  // Presses both track buttons of the main window and hides the dialog:
  // the ending of the tool buttons.
  void ToolArmed();
  void Changed(int redrawSeconds);
};

// The length in days of the last-period item `index` (0..12; the first by
// tracks_hours_option_value), and the item FormShow selects for a length:
// -1 when none fits the list of `itemCount` items.
double TrackPeriodDays(int index);
int TrackPeriodItem(double days, int itemCount);
// The number of the tolerance text the operator typed, in hundredths of a
// NM: "NM" and blanks dropped, "." or "," as the decimal point, the digits
// beyond the hundredths cut off; nullopt while it is still being typed
// (empty, or a decimal point first or last) or is no number. The value may
// lie outside the up-down's range: the dialog refuses it then.
std::optional<int> ParseToleranceText(const std::string& text);

// The secondary track emptied: no entries (fill count 0) and every
// entry's position 0.
void ClearSecondaryTrack();

// The one instance, set by Application->CreateForm; null before.
extern TTrackDlg* TrackDlg;

}  // namespace kovren
