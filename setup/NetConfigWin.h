// The network configuration dialog "Network Configuration": the station's
// system function identifier (SFI) and the addresses of its IEC 61162-450
// networks and of the station itself, the section [Network] of Network.ini
// (read and written through shell/NetworkSettings.h).
//
// One instance, created at start; shown modeless by the route transfer
// dialog's "Configure Network" and the network window's "Configure
// networks...". A save reloads the network window's configuration; "Lock"
// locks the section against further changes in this dialog (a file with
// an invalid identifier or `locked` 0 lifts it).
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "shell/NetworkSettings.h"

namespace kovren::setup {

class TNetConfigWin : public vcl::TForm {
 public:
  explicit TNetConfigWin(vcl::TComponent* Owner);

  vcl::TGroupBox* gbSFI;
  vcl::TEdit* EditSFI;
  vcl::TLabel* lblErrorSFI;
  vcl::TGroupBox* gbNetworks;
  vcl::TLabel* lblIECIP;
  vcl::TLabel* lblBackupIECIP;
  vcl::TLabel* lblBriscaIP;
  vcl::TComboBox* cmbIECIP;
  vcl::TComboBox* cmbBackupIECIP;
  vcl::TComboBox* cmbBriscaIP;
  vcl::TButton* ButtonLock;
  vcl::TButton* ButtonSave;
  vcl::TButton* ButtonClose;

  // The dialog's state; the network window takes the identifier and the
  // three addresses from here after each read.
  NetworkSection config;
  bool modified = false;
  bool valid = true;
  std::string lastError;

  // Where the address boxes' items come from (the network window's capture
  // adapters unless set).
  std::function<std::vector<std::string>()> listAddresses;

  bool ReadConfig();
  bool WriteConfig();
  void ValidateInput();
  static bool IsValidIpAddress(const std::string& text);

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void EditSFIChange(vcl::TObject* Sender);
  void cmbIECIPChange(vcl::TObject* Sender);
  void cmbBackupIECIPChange(vcl::TObject* Sender);
  void cmbBriscaIPChange(vcl::TObject* Sender);
  void ButtonLockClick(vcl::TObject* Sender);
  void ButtonSaveClick(vcl::TObject* Sender);
  void ButtonCloseClick(vcl::TObject* Sender);

 private:
  void InputChanged();
  void SetLocked(bool locked);
  // The network window's status line and log (when it exists).
  void NetworkStatus(const std::string& text);
  bool filling_ = false;
};

extern TNetConfigWin* NetConfigWin;

}  // namespace kovren::setup
