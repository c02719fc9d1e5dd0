// TArpaDlg ("Target"): the target information window. It shows one record
// of the target table, the one at SelectedTargetIndex (targets/
// TargetSelection.h): a radar (ARPA) target, an AIS target, an aid to
// navigation, a SAR aircraft, a simulated target or the own ship's AIS data
// (2000). The operator closes it (acknowledging the target's alarm and
// releasing a lost target), edits the target's info text, activates it,
// picks its track colour, saves or clears its past track, pages between
// associated radar and AIS targets and between the two kinematics layouts.
// The message pane shows received AIS texts and an alarm of the AIS unit,
// whose "Ack." writes $AIACK to the AIS port.
//
// The window owns no target data: it reads and writes the record in the
// table directly. The texts come from targets/TargetWindowTexts.h.
//
// The constructor fills the target-window hooks of the target input
// (targets/table/TargetInputHooks.h) and the notice hook of the sentence input
// (sensors/TargetSentenceHooks.h); the destructor clears them.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "shell/PanelEntryState.h"

namespace kovren {

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMaskEdit;
class TRadioButton;
class TMemo;
class TPanel;
class TSpeedButton;
class TStringGrid;
class TTimer;
class TWinControl;
}  // namespace vcl
namespace instruments {
class TiKeyBoard;
}  // namespace instruments

struct Arpa_typ;

// What the window needs of the program above it; unset parts are absent
// (no radar names: empty; no colour panels; no redraw; no alert list).
struct TargetWindowHooks {
  std::function<std::string(int radar)> radarName;  // radar 0 or 1
  std::function<bool()> showColourPanels;           // the per-target track colour setting is 1
  std::function<uint32_t(int colour)> userColour;   // 1 red .. 6 black, colour reference
  std::function<void()> requestOverlayRedraw;
  std::function<void()> refreshAlertList;           // the alert list window, when visible
  std::function<void()> arrangePanels;              // the main window places its floating windows
  std::function<uint32_t()> alertTextColour;        // stale station data; unset: red
  std::function<void(bool show)> simulatedTargetWindow;  // shows or hides it
  // The screen point of a target's position when the main chart view shows
  // it; false when it is off the chart.
  std::function<bool(const Arpa_typ& target, POINT& screen)> targetOnScreen;
};
extern TargetWindowHooks TargetWindowLink;

class TArpaDlg : public vcl::TForm {
 public:
  explicit TArpaDlg(vcl::TComponent* Owner);
  ~TArpaDlg() override;

  // The kinematics page; a second layout of the same labels exists.
  struct Kinematics {
    vcl::TPanel* panel = nullptr;
    vcl::TLabel *labelBrg, *labelDst, *labelCog, *labelSog, *labelPos, *labelCpa, *labelTcpa, *labelHdg,
        *labelRot, *labelStatus;
    vcl::TLabel *txArpaBrg, *txArpaDst, *txArpaCrs, *txArpaSog, *txArpaCpa, *txArpaTcpa, *txArpaLat,
        *txArpaLon, *txArpaHDG, *txArpaROT, *txArpaPosQual, *txStatus;
    vcl::TLabel *unitDst, *unitSog, *unitCpa, *unitTcpa, *unitRot;
  };
  Kinematics Panel1{}, Panel1X{};

  vcl::TLabel *txArpaId, *txId;
  vcl::TEdit* edArpaId;
  vcl::TPanel* pnCtrls;
  vcl::TLabel* txOwnAis;
  vcl::TButton* btnOwn;
  vcl::TSpeedButton *btnMess, *btnAis;
  vcl::TPanel* gbTrack;
  vcl::TButton *Save, *Delete;
  vcl::TCheckBox *ckActive, *ckCPA;
  std::array<vcl::TPanel*, 6> colourPanels{};  // pnRed, pnBlue, pnGreen, pnYellow, pnMagenta, pnBlack
  vcl::TButton *btnOK, *btnNextPage, *btnNextAssociated;

  vcl::TPanel *pnAis, *pnRadar, *pnAtoN, *pnMeto, *pnMess, *pnOwn;
  vcl::TLabel *pnMmsi, *pnCall, *pnImo, *pnType, *pnSize, *pnDest, *pnCargo, *pnEta, *pnUtc, *pnChannel,
      *LabelSecCh;
  vcl::TLabel *pnStatusRadar, *pnTypeRadar, *pnAcqRadar, *pnMmsiRadar, *pnAlertRadar;
  vcl::TLabel *txMmsiAtoN, *txTypeAtoN, *txSizeAtoN, *txStatusAtoN;
  vcl::TStringGrid* gdAtoN;
  vcl::TComboBox* cmbMess;
  vcl::TMemo* memoTxt;
  vcl::TButton *btnNew, *btnSend, *btnConfirm;
  vcl::TRadioButton *rbA, *rbB, *rbAB, *rbNormal, *rbSafety;
  vcl::TComboBox *cmbType, *cmbCargo, *cmbStatus, *cmbDest;
  vcl::TMaskEdit *edEta, *edDraught, *edPersons;
  vcl::TLabel* Label26;
  // Refreshes the shown target every 100 ms while the window is visible
  // (not for stations, whose data come by message).
  vcl::TTimer* RefreshTimer;
  vcl::TButton *btnSet, *btnCancel;
  // The on-screen keyboard under the editing panes (seen at FullHeight):
  // it types into the message text or the voyage data field last entered.
  instruments::TiKeyBoard* iKeyBoard1;
  // The messages listed in cmbMess, in its order: "first line\ntext".
  std::vector<std::string> ListedMessages;

  int FullHeight = 0, InfoHeight = 0, BasicHeight = 0;
  int TypeIndex = 22, StatusIndex = 0, CargoIndex = 0;
  bool EditLock = false, SettingActive = false, InInfoUpdate = false;
  // The observation time (day, hour, minute) of the station data shown; day
  // 0: none.
  int StationDay = 0, StationHour = 0, StationMinute = 0;

  void ShowTarget();
  // Fills the station grid gdAtoN from the stored record of the station
  // shown; the grid keeps one row when there is none.
  void ShowStationData();
  // Refills every field from the record (the VCL's Update of the control).
  void Update();
  void ApplyPalette(bool apply);
  void CopyToSecondLayout();

  // Shows a received AIS text for `slot` in the message pane.
  void ShowMessage(int slot, const std::string& header, const std::string& text);
  // Shows an alarm of the AIS unit on the own-ship record, waiting for
  // "Ack." (btnConfirmClick).
  void ShowAisAlarm(int alarmNumber, const std::string& text);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void btnOKClick(vcl::TObject* Sender);
  void edArpaIdChange(vcl::TObject* Sender);
  void ckActiveClick(vcl::TObject* Sender);
  void SaveClick(vcl::TObject* Sender);
  void DeleteClick(vcl::TObject* Sender);
  void btnAisClick(vcl::TObject* Sender);
  void btnMessClick(vcl::TObject* Sender);
  void btnConfirmClick(vcl::TObject* Sender);
  void cmbMessChange(vcl::TObject* Sender);
  void btnNewClick(vcl::TObject* Sender);
  void memoTxtKeyPress(vcl::TObject* Sender, char& Key);
  void memoTxtChange(vcl::TObject* Sender);
  void btnSendClick(vcl::TObject* Sender);
  void btnOwnClick(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);
  void btnSetClick(vcl::TObject* Sender);
  void edPersonsChange(vcl::TObject* Sender);
  void edDraughtChange(vcl::TObject* Sender);
  void cmbTypeChange(vcl::TObject* Sender);
  void VoyageFieldChange(vcl::TObject* Sender);
  void cmbDestChange(vcl::TObject* Sender);
  // The voyage data fields' Enter events: the keyboard types into the field.
  void VoyageFieldEnter(vcl::TObject* Sender);
  void iKeyBoard1MouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void btnNextAssociatedClick(vcl::TObject* Sender);
  void btnNextPageClick(vcl::TObject* Sender);
  void Panel1Click(vcl::TObject* Sender);
  void Panel1XClick(vcl::TObject* Sender);
  void ColourPanelClick(int colour);
  void gdAtoNDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);

 private:
  void BuildKinematics(Kinematics& k, int top, bool second);
  void BuildControls();
  void BuildPanes();
  void BuildMessagePane();
  void BuildOwnPane();
  void BuildKeyboard();
  // The keyboard shows and types into `control`.
  void ShowKeyboardFor(vcl::TWinControl* control);
  void ListMessages();
  void InstallHooks();
  void UpdateKinematics(int index, bool sar);
  void UpdateVisibility(int index, bool sar, int shown);
  void UpdateTrackTools(int index, bool sar);
  void UpdateAtoN(int index);
  void UpdateAisPage(int index, int shown);
  void UpdateRadarPage(int index);
  void SetInfoHeight(int height);
  bool MetoVisibleFor(int index) const;
  bool cleaningText_ = false;
  // The operator panel's keys type letters while the voyage data pane is
  // open.
  PanelEntryModeHolder panelEntry_;
  void RequestRedraw();
};

// The one instance, set by Application->CreateForm; null before.
extern TArpaDlg* ArpaDlg;

}  // namespace kovren
