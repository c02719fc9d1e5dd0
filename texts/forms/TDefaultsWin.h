// TDefaultsWin: the default and user settings window. Its defaults page
// returns the main window's operator controls to their standard values; its
// user page saves the operator control settings into a user settings file
// (user_settings/*.kovcfg below the program folder) or loads one and
// applies it (UserSettings.h). The main window chooses the page before it
// shows the window.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

class MapView;

namespace vcl {
class TButton;
class TLabel;
class TOpenDialog;
class TPageControl;
class TSaveDialog;
class TTabSheet;
}  // namespace vcl

// What the window needs of the main window besides its controls, which it
// finds by name (set by the program). Unset hooks mean "not there".
struct DefaultsWinHooks {
  std::function<vcl::TForm*()> mainWindow;
  // The width of the main window's chart panel (the window centres on it).
  std::function<int()> chartPanelWidth;
  std::function<MapView*()> mainView;
  // The main window applies the chart display settings after `ticks` ticks.
  std::function<void(int ticks)> applySettings;
  // The paper-chart presentation's magnification (tenths).
  std::function<void(int tenths)> setInt1Magnification;
  // The route and anti-grounding highlight handed to the main view.
  std::function<void()> applyHighlightMode;

  // --- the default command: what it does to the main window beyond its
  // named controls, in the order of the command's steps ---
  std::function<void()> leaveScreenTest;      // the display test mode ends, tool bars and chart bases back
  std::function<void(int tenths)> setS52Magnification;
  std::function<void()> resetSupplementary;   // the supplementary data dialog's reset mark
  std::function<bool(int* width, int* height)> chartBox;  // the chart box in pixels
  std::function<bool()> positionKnown;        // own ship has a position fix
  std::function<void()> followOwnShip;        // the Auto button down and its action
  std::function<void()> resetWindow;          // dialogs and tool bars closed, the standard window
  std::function<bool()> lineBeingEdited;      // a user line is being drawn or edited
  std::function<void()> finishRoute;          // the route editing ends (route OK)
  std::function<void()> finishLine;           // the line editing ends (line OK)
  std::function<void()> selectRoute1;         // route 1 as the active route
  std::function<void()> reselectStoredRoute1; // route 1 from its last selected stored route
  std::function<void()> clearHighlightNotices;
  std::function<void()> endQuery;             // the query tool up, its inspectors hidden
  std::function<void()> stopChartLoader;      // the chart loader stopped or hidden
  std::function<void()> hideManualUpdate;
  std::function<void()> relativeVectorsOff;   // the overlay's relative vectors off
  std::function<void()> sendBrightness;       // the display's brightness for the colour scheme

  // --- loading a user settings file ---
  std::function<void()> hideNavtexDialog;     // a new t2r_ud: the NAVTEX window hides when shown
};

// The default scale: the scale at which the chart box's middle line (the
// vertical one on a screen wider than high) spans 6 NM, rounded up to a
// whole thousand; `distanceNm` is that line's length at `currentScale`. 0
// when the line has no length (the scale is kept).
uint32_t DefaultChartScale(uint32_t currentScale, double distanceNm);

class TDefaultsWin : public vcl::TForm {
 public:
  explicit TDefaultsWin(vcl::TComponent* Owner);

  vcl::TPageControl* pcMain = nullptr;
  vcl::TTabSheet *tsDefault = nullptr, *tsUser = nullptr;
  vcl::TLabel *lblDefaultLine1 = nullptr, *lblDefaultLine2 = nullptr, *Label1 = nullptr, *Label2 = nullptr;
  vcl::TButton *btnSetDefault = nullptr, *btnCancel = nullptr, *ButtonUserSave = nullptr,
               *ButtonUserLoad = nullptr, *Button2 = nullptr;
  vcl::TOpenDialog* OpenDialog1 = nullptr;
  vcl::TSaveDialog* SaveDialog1 = nullptr;
  DefaultsWinHooks hooks;

  // 0 the defaults page, 1 the user page.
  void ShowPage(int page);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);
  void ButtonUserSaveClick(vcl::TObject* Sender);
  void ButtonUserLoadClick(vcl::TObject* Sender);
  void btnSetDefaultClick(vcl::TObject* Sender);

  // The highlight step of the load (refresh: the danger highlight dialog's
  // boxes and the alert dialog's result first).
  void HighlightStep(bool refreshDialogs);

 private:
  vcl::TComponent* MainControl(const std::string& name) const;
  // The main window's named controls set as the operator would.
  void CheckControl(const char* name, bool on);
  void SelectInList(const char* name, int index, bool event);
  void ButtonsDown(const char* a, const char* b, bool down);
  void ClickControl(const char* name);
  // The phases of the default command, in their order.
  void DefaultDisplay(MapView* view);
  void DefaultShipAndObjects();
  void DefaultTracksAndHighlights(MapView* view);
  void DefaultTargetsAndWarnings();
  std::string UserSettingsFolder() const;
};

// The one instance, set by Application->CreateForm; null before.
extern TDefaultsWin* DefaultsWin;

}  // namespace kovren
