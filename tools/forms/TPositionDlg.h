// TPositionDlg ("Enter position"): the navigator types a latitude and
// longitude, centres the chart there and, while the main window is placing
// a symbol, a line point or a route waypoint, puts that point there and
// finishes the object; OK's caption tells what the next OK does.
//
// A typed latitude beyond 90°, longitude beyond 180°, or minutes or seconds
// of 60 or more is refused: the reason shows in the dialog and nothing is
// centred or placed. What the dialog needs of the main window goes through
// `PositionDlgLink`, which the program fills.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "shell/PanelEntryState.h"

namespace kovren {

namespace instruments {
class TiKeyBoard;
}  // namespace instruments

namespace vcl {
class TButton;
class TLabel;
class TMaskEdit;
}  // namespace vcl

struct PositionDlgHooks {
  std::function<GeoPoint()> chartCentre;
  // Centres the main chart view (the main window restarts its count of
  // seconds since the view moved when it did, and sets its moved flag).
  std::function<void(const GeoPoint&)> centreAt;
  std::function<void(const GeoPoint&)> markPosition;  // the main window marks the typed position
  std::function<bool()> placingPoint;           // a point-placing state
  std::function<void(const GeoPoint&)> placeAt;  // a left click there
  std::function<void()> finishObject;           // the symbol, line or route bar's OK
  std::function<void()> closeDialog;            // the position button
  std::function<void(bool)> entryDialog;        // the entry-dialog flag, then ArrangePanels
  std::function<void()> noteActivity;
  // A pending key-panel selection takes the key (true: taken).
  std::function<bool()> panelSelection;
  // The OK captions borrowed from other windows (follow the language file).
  std::function<std::string()> centreCaption, saveCaption, closeCaption;
};
extern PositionDlgHooks PositionDlgLink;

class TPositionDlg : public vcl::TForm {
 public:
  explicit TPositionDlg(vcl::TComponent* Owner);

  vcl::TMaskEdit *edLat = nullptr, *edLon = nullptr;
  vcl::TButton *OKBtn = nullptr, *SecBtn = nullptr;
  vcl::TLabel* txRefused = nullptr;
  // The on-screen keypad below the fields and its switch ("6" shows it,
  // "5" hides it, in the Webdings font).
  vcl::TButton* btnKbd = nullptr;
  instruments::TiKeyBoard* iKeyBoard1 = nullptr;

  int OkStage = 0;
  bool SecondsMode = false;
  GeoPoint MarkedPosition;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void SecBtnClick(vcl::TObject* Sender);
  void OKBtnClick(vcl::TObject* Sender);
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void edLatChange(vcl::TObject* Sender);
  void btnKbdClick(vcl::TObject* Sender);
  // Entering a field makes it the keypad's target.
  void edLatEnter(vcl::TObject* Sender);
  void edLonEnter(vcl::TObject* Sender);

 protected:
  // The operator panels' number keys type digits while the window shows.
  void DoShow() override;
  void DoHide() override;

 private:
  void Fill();
  void SetMasks();
  bool ReadTyped(GeoPoint& at);
  void SwapHemisphere(vcl::TMaskEdit* field, bool longitude);
  PanelEntryModeHolder panelEntry_;
};

// The one instance, set by Application->CreateForm; null before.
extern TPositionDlg* PositionDlg;

}  // namespace kovren
