// TDockingForm: the docking conning window, a skinned instrument panel over
// the chart for berthing and anchoring. The docking layout shows heading,
// rate of turn (number and dial), speed ahead or astern, the sideways speeds
// at bow and stern with their lamps and the wind; the anchor-watch layout
// shows heading, wind and the anchor watch (switch, circle range, drift,
// the plot of the anchor point around the anchor position, Clear, Move).
//
// Update runs every second from the main window's tick whether the window
// shows or not: it computes the rate of turn, the predictor's turn rate,
// the docking speeds and the conning bits, and checks the anchor watch, so
// the anchor alert never waits for a repaint.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"
#include "tools/AnchorWatch.h"
#include "tools/Docking.h"

namespace kovren {

namespace vcl {
class TImage;
class TPanel;
class TPaintBox;
class TButton;
class TSpeedButton;
class TUpDown;
}  // namespace vcl
namespace instruments {
class TiAnalogDisplay;
class TiLabel;
class TiAngularGauge;
class TiLed;
class TiSwitchLed;
class TiSlider;
}  // namespace instruments

class TDockingForm : public vcl::TForm {
 public:
  explicit TDockingForm(vcl::TComponent* Owner);

  // --- controls ---
  vcl::TPanel* pnCentre;
  vcl::TImage* imgCentre;
  instruments::TiAnalogDisplay *iHdt, *iRot, *iSog, *iTransBow, *iTransStern, *iWind, *iDrift, *iRange;
  instruments::TiLabel *iLabel1, *iLabel2, *iLabel3, *iLabel4, *iLabel5;
  instruments::TiAngularGauge* sRot;
  instruments::TiLed *iLedForward, *iLedBackward, *iLedStbdBow, *iLedPortBow, *iLedStbdStern, *iLedPortStern;
  vcl::TPaintBox* sArrow;
  // Anchor watch.
  instruments::TiSwitchLed* slMode;
  instruments::TiSlider* ssRange;
  vcl::TUpDown* udRange;
  vcl::TPanel* pnBow;
  vcl::TImage *PlotBow, *PlotBow2;
  vcl::TButton* btnClear;
  vcl::TSpeedButton* btnMove;

  // --- window state ---
  bool dockingLayout = true;
  bool windRelative = false;
  int windUnit = kWindMetresPerSecond;
  int windCategory = -1;
  double windArrowAngle = 0;
  vcl::TColor indicatorColour = vcl::clLime, alarmColour = vcl::clRed, valueColour = vcl::clBlack,
              dialColour = vcl::clGreen;
  // The face entry shown last (empty before the first).
  std::string ShownFace;
  // The arrow colour of each wind category (0..3) by palette mode; start-up
  // recolours them (ApplyPalette).
  vcl::TColor arrowColours[3][4];

  // --- computation ---
  DockingComputer computer;
  DockingResult lastResult;
  // Anchor watch state (the range, dragging, moving, the plot's marker).
  AnchorWatchState anchor;
  bool rangeGuard = false;

  // The 1 s work: the docking computation, then the display while shown.
  void Update();
  // The display part alone (while shown).
  void ShowValues();
  // The anchor watch check and its display.
  void UpdateAnchorWatch();
  // Start-up after the settings: the dial's range from the maximum
  // rate-of-turn setting, the watch switch and the stored circle range
  // (a position outside 1..100 is 1).
  void ApplyStoredSettings(int rotMaxSetting);
  // Recolours the wind arrow pictures (once, at start-up).
  void ApplyPalette();
  void ApplySkin(bool force);
  void SetColours(int mode);
  void ShowWindArrow();
  void SetLayout(bool docking);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormPaint(vcl::TObject* Sender);
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void imgCentreMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgCentreMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgCentreMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void sArrowClick(vcl::TObject* Sender);
  void iWindClick(vcl::TObject* Sender);
  void sArrowPaint(vcl::TObject* Sender);
  // Anchor watch handlers.
  void slModeChangeUser(vcl::TObject* Sender);
  void ssRangePositionChange(vcl::TObject* Sender);
  void udRangeChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void btnClearClick(vcl::TObject* Sender);
  // Move armed for the chart click (the layout is anchor watch and Move is down).
  bool MoveArmed() const;
  // Releases Move and disarms moving.
  void ReleaseMove();

 private:
  void ComputeTick();
  void ShowDockingValues();
  void ShowWind();
  void ResetPlot();
  vcl::TPoint pressPoint_{};
  bool pressed_ = false;
};

// The one instance, set by Application->CreateForm; null before.
extern TDockingForm* DockingForm;

}  // namespace kovren
