// The route transfer configuration dialog "RTZ Route Transfer
// configuration": whether routes are transferred over the IEC 61162-450
// network, the SFI of the station they go to, the two multicast ports and
// the device and channel numbers of transferred files; the section [RTZ] of
// Network.ini (through shell/NetworkSettings.h).
//
// One instance, created at start; shown modeless by the main window's
// "Configure RTZ Route Transfer". The ports, device and channel sit in the
// lower "Advanced" part, which opens (373 pixels high) when pressed, when
// an entry there is wrong or when the stored values are not the defaults;
// closed the dialog is 167 pixels high.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TSpeedButton.h"
#include "shell/NetworkSettings.h"

namespace kovren::setup {

inline constexpr int kRtzOpenHeight = 373;
inline constexpr int kRtzClosedHeight = 167;

class TRTZConfigWin : public vcl::TForm {
 public:
  explicit TRTZConfigWin(vcl::TComponent* Owner);

  vcl::TCheckBox* cbEnableRTZTransfer;
  vcl::TButton* ButtonNetworkConfig;
  vcl::TLabel* LabelDestinationSFI;
  vcl::TEdit* EditDestinationSFI;
  vcl::TLabel* LabelErrorDestinationSFI;
  vcl::TSpeedButton* sbAdvanced;
  vcl::TLabel* LabelRTZPort;
  vcl::TComboBox* cbRTZPort;
  vcl::TLabel* LabelRRTPort;
  vcl::TComboBox* cbRRTPort;
  vcl::TLabel* LabelDevice;
  vcl::TEdit* EditDevice;
  vcl::TLabel* LabelErrorDevice;
  vcl::TLabel* LabelChannel;
  vcl::TEdit* EditChannel;
  vcl::TLabel* LabelErrorChannel;
  vcl::TButton* ButtonLock;
  vcl::TButton* ButtonSave;
  vcl::TButton* ButtonClose;

  RtzSection config;
  bool valid = true;
  bool modified = false;
  bool filling = false;
  std::string lastError;

  bool ReadConfig();
  bool WriteConfig();
  void ValidateInput();

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void cbEnableRTZTransferClick(vcl::TObject* Sender);
  void EditDestinationSFIChange(vcl::TObject* Sender);
  void cbRTZPortChange(vcl::TObject* Sender);
  void cbRRTPortChange(vcl::TObject* Sender);
  void EditDeviceChange(vcl::TObject* Sender);
  void EditChannelChange(vcl::TObject* Sender);
  void sbAdvancedClick(vcl::TObject* Sender);
  void ButtonSaveClick(vcl::TObject* Sender);
  void ButtonLockClick(vcl::TObject* Sender);
  void ButtonCloseClick(vcl::TObject* Sender);
  void ButtonNetworkConfigClick(vcl::TObject* Sender);

 private:
  void CreateAdvancedControls();
  void InputChanged();
  void PlaceButtons();
};

extern TRTZConfigWin* RTZConfigWin;

}  // namespace kovren::setup
