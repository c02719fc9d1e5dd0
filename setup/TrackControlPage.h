// Setup's "Track Control" page: the autopilot shown (chosen on the input
// page as the sentence of the "Trackcontrol" row), the starting
// requirements of track control, the default values of new routes, the
// waypoint warning time, turn radius and wheel-over-line limits and the
// alarm limits between primary and secondary sensors.
//
// The spin fields are a table (kTrackSpinFields): control name, range,
// form value and the block field each stores. Every handler stores its
// value at once in Setup's settings model (`Model`, setup/SetupSettings.h)
// and sets the main window's modified mark.
//
// Threads: main thread only.
#pragma once

#include <array>

#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"

namespace kovren::setup {

class TForm1;

// The spin fields of the page, in kTrackSpinFields' order.
enum TrackSpin {
  kSpinCrsDelta, kSpinSpeedMin, kSpinSpdStd, kSpinIndexStd, kSpinTurnStd, kSpinRadiusMin,
  kSpinMaxWol, kSpinHDTdifference, kSpinPosDifference, kTrackSpinCount
};

// The lower bound of the default turn radius (0.1 NM) from the minimum turn
// radius (0.01 NM): a remainder counts as a full step.
int TurnRadiusLowerBound(int radiusMin);

class TrackControlPage {
 public:
  TrackControlPage(TForm1& form, vcl::TWinControl* parent);

  std::array<vcl::TSpinEdit*, kTrackSpinCount> spin{};
  vcl::TSpinEdit*& seCrsDelta = spin[kSpinCrsDelta];
  vcl::TSpinEdit*& seSpeedMin = spin[kSpinSpeedMin];
  vcl::TSpinEdit*& seSpdStd = spin[kSpinSpdStd];
  vcl::TSpinEdit*& seIndexStd = spin[kSpinIndexStd];
  vcl::TSpinEdit*& seTurnStd = spin[kSpinTurnStd];
  vcl::TSpinEdit*& seRadiusMin = spin[kSpinRadiusMin];
  vcl::TSpinEdit*& seMaxWol = spin[kSpinMaxWol];
  vcl::TSpinEdit*& seHDTdifference = spin[kSpinHDTdifference];
  vcl::TSpinEdit*& sePosDifference = spin[kSpinPosDifference];
  vcl::TComboBox* cbLaneDelta;
  vcl::TComboBox* cbWpWarning;
  vcl::TSpinEdit* seCourseDiffAlertLimit;
  vcl::TLabel* lbCourseDiffAlertLimit;
  vcl::TCheckBox* ckAW;
  vcl::TGroupBox* gbAutopilot;
  std::array<vcl::TLabel*, 4> txAP{};  // txAP0..txAP3
  vcl::TGroupBox* gbAnschutz2025;
  vcl::TUpDown* udRotMax;
  vcl::TEdit* edRotMax;
  vcl::TGroupBox* gbNP5500;
  vcl::TComboBox* cbNP5500Version;
  vcl::TComboBox* cbGGAoutport;

  // Handlers.
  void SpinChange(TrackSpin field);
  void seRadiusMinChange() { SpinChange(kSpinRadiusMin); }
  void cbLaneDeltaChange();
  void cbWpWarningChange();
  void udRotMaxChangingEx(bool& AllowChange, short NewValue);
  void ckAWClick();
  void seCourseDiffAlertLimitChange();
  void cbNP5500VersionChange();

  // Loads the controls from the settings (by the grid refresh).
  void LoadFromSettings();
  // The autopilot name labels and the course difference limit's
  // visibility for the stored autopilot type.
  void ShowAutopilotType();
  // The page shown: the NP2025 group only for type 0, the NP5500 group
  // only for type 2.
  void PageShown();
  // The page opened: the waypoint warning list for the autopilot type, the
  // stored choice selected (none when it lies beyond the list).
  void FillWaypointWarnings();

 private:
  TForm1& form_;
  bool loading_ = false;
};

}  // namespace kovren::setup
