#include "setup/NetConfigWin.h"

#include <exception>
#include <utility>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "sensors/TManage450Win.h"

namespace kovren::setup {

TNetConfigWin* NetConfigWin = nullptr;

namespace {

constexpr const char* kNetCaption = "Network Configuration";

vcl::TLabel* NetLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y,
                      int width) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, width, 16);
  return l;
}

vcl::TComboBox* AddressBox(vcl::TComponent* owner, vcl::TWinControl* parent, int y) {
  auto* box = new vcl::TComboBox(owner);
  box->Parent = parent;
  box->Style = vcl::csDropDown;
  box->SetBounds(190, y, 140, 21);
  return box;
}

vcl::TButton* NetButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x) {
  auto* b = new vcl::TButton(owner);
  b->Parent = parent;
  b->Caption = caption;
  b->SetBounds(x, 196, 75, 25);
  return b;
}

// An SFI the dialog lets the navigator save: "EI" or "EC" and four digits.
bool IsEditableSfi(const std::string& text) {
  if (text.size() != 6 || (text.compare(0, 2, "EI") != 0 && text.compare(0, 2, "EC") != 0)) return false;
  for (size_t i = 2; i < 6; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

TNetConfigWin::TNetConfigWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  Caption = kNetCaption;
  FormStyle = vcl::fsStayOnTop;
  Position = vcl::poScreenCenter;
  BorderStyle = vcl::bsDialog;
  BorderIcons = vcl::TBorderIcons() << vcl::biSystemMenu;
  ClientWidth = 356;
  ClientHeight = 232;

  gbSFI = new vcl::TGroupBox(this);
  gbSFI->Parent = this;
  gbSFI->Caption = " System Function ID (SFI) ";
  gbSFI->SetBounds(8, 8, 340, 56);
  EditSFI = new vcl::TEdit(this);
  EditSFI->Parent = gbSFI;
  EditSFI->SetBounds(12, 22, 80, 21);
  lblErrorSFI = NetLabel(this, gbSFI, "EIxxxx or ECxxxx (xxxx=0000-9999)", 100, 25, 230);
  lblErrorSFI->Font->Color = vcl::clMaroon;
  lblErrorSFI->Visible = false;

  gbNetworks = new vcl::TGroupBox(this);
  gbNetworks->Parent = this;
  gbNetworks->Caption = " Networks ";
  gbNetworks->SetBounds(8, 72, 340, 116);
  lblIECIP = NetLabel(this, gbNetworks, "IEC 61162-450 IP address", 12, 25, 170);
  lblBackupIECIP = NetLabel(this, gbNetworks, "Backup IEC 61162-450 IP", 12, 55, 170);
  lblBriscaIP = NetLabel(this, gbNetworks, "Brisca IP address", 12, 85, 170);
  cmbIECIP = AddressBox(this, gbNetworks, 22);
  cmbBackupIECIP = AddressBox(this, gbNetworks, 52);
  cmbBriscaIP = AddressBox(this, gbNetworks, 82);

  ButtonLock = NetButton(this, this, "Lock", 8);
  ButtonLock->Enabled = false;
  ButtonSave = NetButton(this, this, "Save", 190);
  ButtonSave->Enabled = false;
  ButtonClose = NetButton(this, this, "Close", 273);
  ButtonClose->Default = true;
  ButtonClose->Cancel = true;

  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  EditSFI->OnChange = [this](vcl::TObject* s) { EditSFIChange(s); };
  cmbIECIP->OnChange = [this](vcl::TObject* s) { cmbIECIPChange(s); };
  cmbBackupIECIP->OnChange = [this](vcl::TObject* s) { cmbBackupIECIPChange(s); };
  cmbBriscaIP->OnChange = [this](vcl::TObject* s) { cmbBriscaIPChange(s); };
  // A choice from a box's list is a change as typing is.
  cmbIECIP->OnSelect = cmbIECIP->OnChange;
  cmbBackupIECIP->OnSelect = cmbBackupIECIP->OnChange;
  cmbBriscaIP->OnSelect = cmbBriscaIP->OnChange;
  ButtonLock->OnClick = [this](vcl::TObject* s) { ButtonLockClick(s); };
  ButtonSave->OnClick = [this](vcl::TObject* s) { ButtonSaveClick(s); };
  ButtonClose->OnClick = [this](vcl::TObject* s) { ButtonCloseClick(s); };
}

bool TNetConfigWin::ReadConfig() { return ReadNetworkSection(NetworkSettingsPath(), config, lastError); }

bool TNetConfigWin::WriteConfig() { return WriteNetworkSection(NetworkSettingsPath(), config, lastError); }

bool TNetConfigWin::IsValidIpAddress(const std::string& text) {
  const std::string t = util::Trim(text);
  if (t.size() > 15) return false;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = t.find('.', start);
    parts.push_back(t.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 4) return false;
  for (const std::string& p : parts) {
    if (p.empty()) return false;
    for (char c : p)
      if (c < '0' || c > '9') return false;
    if (std::stoll(p) > 255) return false;  // at most 15 digits here
  }
  return true;
}

void TNetConfigWin::ValidateInput() {
  valid = true;
  const vcl::TColor normal = vcl::clWindowText;
  try {
    const std::string sfi = EditSFI->Text.get();
    const bool sfiOk = IsEditableSfi(sfi);
    if (!sfiOk) valid = false;
    lblErrorSFI->Visible = !sfiOk;
    const std::string iec = cmbIECIP->Text.get();
    const std::string backup = cmbBackupIECIP->Text.get();
    const std::string station = cmbBriscaIP->Text.get();
    // Each address label turns maroon for its own field, then for clashes
    // between the fields (which only add maroon).
    struct Field {
      const std::string& text;
      vcl::TLabel* label;
      bool required;
    };
    const Field fields[] = {{iec, lblIECIP, false}, {backup, lblBackupIECIP, false}, {station, lblBriscaIP, true}};
    for (const Field& f : fields) {
      const bool ok = f.text.empty() ? !f.required : IsValidIpAddress(f.text);
      if (!ok) valid = false;
      f.label->Font->Color = ok ? normal : vcl::clMaroon;
    }
    auto clash = [&](vcl::TLabel* a, vcl::TLabel* b) {
      valid = false;
      a->Font->Color = vcl::clMaroon;
      b->Font->Color = vcl::clMaroon;
    };
    if (station == iec && station != "0.0.0.0") clash(lblIECIP, lblBriscaIP);
    if (!backup.empty()) {
      if (backup == station) clash(lblBackupIECIP, lblBriscaIP);
      if (backup == iec) clash(lblBackupIECIP, lblIECIP);
    }
    ButtonSave->Enabled = modified && valid && !config.locked;
    ButtonLock->Enabled = valid && !config.locked && sfi.substr(2, 4) != "9999";
  } catch (const std::exception&) {
    valid = false;
    ButtonSave->Enabled = false;
    ButtonLock->Enabled = false;
  }
}

void TNetConfigWin::SetLocked(bool locked) {
  ButtonLock->Caption = locked ? "Locked" : "Lock";
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{EditSFI, cmbIECIP, cmbBackupIECIP, cmbBriscaIP, gbSFI,
                                                                gbNetworks, lblIECIP, lblBackupIECIP, lblBriscaIP})
    c->Enabled = !locked;
}

void TNetConfigWin::FormShow(vcl::TObject*) {
  filling_ = true;
  ReadConfig();
  EditSFI->Text = config.systemFunctionId;
  const std::vector<std::string> addresses =
      listAddresses ? listAddresses() : TManage450Win::ListCaptureAddresses();
  const std::pair<vcl::TComboBox*, const std::string*> boxes[] = {
      {cmbIECIP, &config.iecIp}, {cmbBackupIECIP, &config.backupIecIp}, {cmbBriscaIP, &config.stationIp}};
  for (const auto& [box, text] : boxes) {
    box->Items->Clear();
    for (const std::string& a : addresses) box->Items->Add(a);
    box->Text = *text;
  }
  SetLocked(config.locked);
  filling_ = false;
  modified = false;
  ValidateInput();
}

void TNetConfigWin::InputChanged() {
  if (filling_) return;
  modified = true;
  ValidateInput();
}

void TNetConfigWin::EditSFIChange(vcl::TObject*) { InputChanged(); }
void TNetConfigWin::cmbIECIPChange(vcl::TObject*) { InputChanged(); }
void TNetConfigWin::cmbBackupIECIPChange(vcl::TObject*) { InputChanged(); }
void TNetConfigWin::cmbBriscaIPChange(vcl::TObject*) { InputChanged(); }

void TNetConfigWin::NetworkStatus(const std::string& text) {
  // Also on record when the network window is not there to show it.
  util::OutputDebugString("<Network Configuration> " + text);
  if (Manage450Win) Manage450Win->ShowStatus(text, true);
}

void TNetConfigWin::ButtonSaveClick(vcl::TObject*) {
  config.systemFunctionId = EditSFI->Text.get();
  config.iecIp = cmbIECIP->Text.get();
  config.backupIecIp = cmbBackupIECIP->Text.get();
  config.stationIp = cmbBriscaIP->Text.get();
  if (!WriteConfig()) NetworkStatus(lastError.empty() ? "Error NCF-614" : lastError);
  // The network window takes the new settings (or what the file still
  // holds) at its next tick, with fresh statistics.
  if (Manage450Win) {
    Manage450Win->ReloadNetworkConfig();
    Manage450Win->Receiver().ResetCounters();
  }
  FormShow(this);
}

void TNetConfigWin::ButtonLockClick(vcl::TObject* Sender) {
  if (::MessageBox(0, "WARNING: Locking in the network config will prevent further changes to these settings! Proceed?",
                   kNetCaption, MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (::MessageBox(0, "Locking config from changes. Are you sure?", kNetCaption, MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  config.locked = true;
  ButtonSaveClick(Sender);
  NetworkStatus("Network configuration locked");
}

void TNetConfigWin::ButtonCloseClick(vcl::TObject*) {
  if (modified && valid && !config.locked &&
      ::MessageBox(0, "You have unsaved network config changes. Close without saving?", kNetCaption, MB_YESNO) !=
          IDYES)
    return;
  Close();
}

}  // namespace kovren::setup
