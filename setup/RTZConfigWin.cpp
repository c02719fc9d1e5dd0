#include "setup/RTZConfigWin.h"

#include <exception>
#include <initializer_list>

#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "setup/NetConfigWin.h"

namespace kovren::setup {

TRTZConfigWin* RTZConfigWin = nullptr;

namespace {

constexpr const char* kRtzErrorCaption = "RTZ configuration error";
constexpr const char* kRtzLockCaption = "RTZ configuration";
constexpr const char* kRtzCaption = "RTZ Route Transfer configuration";

constexpr int kFirstRtzPort = 60021;
constexpr int kRtzPortRows = 5;
constexpr int kFirstRrtPort = 60001;
// The transmission groups of the route transfer's sentence channel, row n
// for port 60001 + n.
constexpr const char* kRrtGroups[16] = {"MISC", "TGTD", "SATD", "NAVD", "VDRD", "RCOM", "TIME", "PROP",
                                        "USR1", "USR2", "USR3", "USR4", "USR5", "USR6", "USR7", "USR8"};

vcl::TLabel* RtzLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y,
                      int width = 110) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, width, 16);
  return l;
}

vcl::TLabel* RtzErrorLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y) {
  vcl::TLabel* l = RtzLabel(owner, parent, caption, x, y, 230);
  l->Font->Color = vcl::clMaroon;
  l->Visible = false;
  return l;
}

vcl::TEdit* RtzEdit(vcl::TComponent* owner, vcl::TWinControl* parent, int x, int y, int width) {
  auto* e = new vcl::TEdit(owner);
  e->Parent = parent;
  e->SetBounds(x, y, width, 21);
  return e;
}

// Exactly six characters, two letters "A"-"Z" and four digits.
bool IsDestinationSfi(const std::string& text) { return text.size() == 6 && IsValidSystemFunctionId(text); }

// A number edit's value, -1 when it is not a number.
int EditNumber(const vcl::TEdit* edit) { return util::StrToIntDef(edit->Text.get(), -1); }

}  // namespace

TRTZConfigWin::TRTZConfigWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  Caption = kRtzCaption;
  Position = vcl::poScreenCenter;
  BorderStyle = vcl::bsDialog;
  BorderIcons = vcl::TBorderIcons() << vcl::biSystemMenu;
  Width = 400;
  Height = kRtzClosedHeight;

  cbEnableRTZTransfer = new vcl::TCheckBox(this);
  cbEnableRTZTransfer->Parent = this;
  cbEnableRTZTransfer->Caption = "Enable RTZ Route Transfer";
  cbEnableRTZTransfer->SetBounds(12, 10, 200, 18);
  ButtonNetworkConfig = new vcl::TButton(this);
  ButtonNetworkConfig->Parent = this;
  ButtonNetworkConfig->Caption = "Configure Network";
  ButtonNetworkConfig->SetBounds(260, 8, 120, 25);
  LabelDestinationSFI = RtzLabel(this, this, "Destination SFI", 12, 44);
  EditDestinationSFI = RtzEdit(this, this, 130, 41, 80);
  LabelErrorDestinationSFI = RtzErrorLabel(this, this, "YYxxxx (YY=AA-ZZ, xxxx=0000-9999)", 130, 64);
  sbAdvanced = new vcl::TSpeedButton(this);
  sbAdvanced->Parent = this;
  sbAdvanced->Caption = "Advanced";
  sbAdvanced->GroupIndex = 1;
  sbAdvanced->AllowAllUp = true;
  sbAdvanced->SetBounds(12, 70, 80, 22);
  CreateAdvancedControls();

  ButtonLock = new vcl::TButton(this);
  ButtonSave = new vcl::TButton(this);
  ButtonClose = new vcl::TButton(this);
  const std::pair<vcl::TButton*, const char*> buttons[] = {
      {ButtonLock, "Lock"}, {ButtonSave, "Save"}, {ButtonClose, "Close"}};
  for (const auto& [b, caption] : buttons) {
    b->Parent = this;
    b->Caption = caption;
  }
  ButtonLock->Enabled = false;
  ButtonSave->Enabled = false;
  ButtonClose->Default = true;
  ButtonClose->Cancel = true;
  PlaceButtons();
  OnResize = [this](vcl::TObject*) { PlaceButtons(); };

  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  cbEnableRTZTransfer->OnClick = [this](vcl::TObject* s) { cbEnableRTZTransferClick(s); };
  EditDestinationSFI->OnChange = [this](vcl::TObject* s) { EditDestinationSFIChange(s); };
  cbRTZPort->OnChange = [this](vcl::TObject* s) { cbRTZPortChange(s); };
  cbRRTPort->OnChange = [this](vcl::TObject* s) { cbRRTPortChange(s); };
  EditDevice->OnChange = [this](vcl::TObject* s) { EditDeviceChange(s); };
  EditChannel->OnChange = [this](vcl::TObject* s) { EditChannelChange(s); };
  sbAdvanced->OnClick = [this](vcl::TObject* s) { sbAdvancedClick(s); };
  ButtonSave->OnClick = [this](vcl::TObject* s) { ButtonSaveClick(s); };
  ButtonLock->OnClick = [this](vcl::TObject* s) { ButtonLockClick(s); };
  ButtonClose->OnClick = [this](vcl::TObject* s) { ButtonCloseClick(s); };
  ButtonNetworkConfig->OnClick = [this](vcl::TObject* s) { ButtonNetworkConfigClick(s); };
}

// The port lists, device and channel of the "Advanced" part.
void TRTZConfigWin::CreateAdvancedControls() {
  LabelRTZPort = RtzLabel(this, this, "RTZ Port", 12, 110);
  cbRTZPort = new vcl::TComboBox(this);
  cbRTZPort->Parent = this;
  cbRTZPort->Style = vcl::csDropDownList;
  cbRTZPort->SetBounds(130, 107, 220, 21);
  for (int i = 0; i < kRtzPortRows; ++i)
    cbRTZPort->Items->Add(std::to_string(kFirstRtzPort + i) + "    (IP: 239.192.0." + std::to_string(21 + i) + ")");
  LabelRRTPort = RtzLabel(this, this, "RRT Port", 12, 142);
  cbRRTPort = new vcl::TComboBox(this);
  cbRRTPort->Parent = this;
  cbRRTPort->Style = vcl::csDropDownList;
  cbRRTPort->SetBounds(130, 139, 220, 21);
  cbRRTPort->DropDownCount = 16;
  for (int i = 0; i < 16; ++i)
    cbRRTPort->Items->Add(std::string(kRrtGroups[i]) + "    (" + std::to_string(kFirstRrtPort + i) +
                          ", IP: 239.192.0." + std::to_string(1 + i) + ")");
  cbRRTPort->ItemIndex = 3;
  LabelDevice = RtzLabel(this, this, "Device", 12, 174);
  EditDevice = RtzEdit(this, this, 130, 171, 50);
  EditDevice->Text = "1";
  LabelErrorDevice = RtzErrorLabel(this, this, "1 - 255", 190, 174);
  LabelChannel = RtzLabel(this, this, "Channel", 12, 206);
  EditChannel = RtzEdit(this, this, 130, 203, 50);
  EditChannel->Text = "3";
  LabelErrorChannel = RtzErrorLabel(this, this, "1 - 255", 190, 206);
}

// The three buttons keep to the bottom edge.
void TRTZConfigWin::PlaceButtons() {
  const int top = ClientHeight - 33;
  ButtonLock->SetBounds(12, top, 75, 25);
  ButtonSave->SetBounds(Width - 190, top, 75, 25);
  ButtonClose->SetBounds(Width - 105, top, 75, 25);
  // The rows of the "Advanced" part show while it is open, and only above
  // the buttons. (Without a window manager the window has no frame and its
  // client area the whole closed height: the rows would peek out there.)
  const bool open = sbAdvanced && sbAdvanced->Down;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{LabelRTZPort, cbRTZPort, LabelRRTPort, cbRRTPort,
                                                              LabelDevice, EditDevice, LabelChannel, EditChannel})
    if (c) c->Visible = open && c->Top + c->Height <= top;
}

bool TRTZConfigWin::ReadConfig() { return ReadRtzSection(NetworkSettingsPath(), config, lastError); }

bool TRTZConfigWin::WriteConfig() { return WriteRtzSection(NetworkSettingsPath(), config, lastError); }

void TRTZConfigWin::ValidateInput() {
  valid = true;
  try {
    const std::string sfi = EditDestinationSFI->Text.get();
    bool sfiError = false;
    if (!IsDestinationSfi(sfi)) sfiError = cbEnableRTZTransfer->Checked || !sfi.empty();
    if (sfiError) valid = false;
    LabelErrorDestinationSFI->Visible = sfiError;
    auto number = [&](const vcl::TEdit* edit, vcl::TLabel* error) {
      const int n = EditNumber(edit);
      const bool ok = n >= 1 && n <= 255;
      error->Visible = !ok;
      if (!ok) {
        valid = false;
        sbAdvanced->Down = true;
      }
    };
    number(EditDevice, LabelErrorDevice);
    for (const vcl::TComboBox* list : {cbRTZPort, cbRRTPort})
      if (list->ItemIndex < 0) {
        valid = false;
        sbAdvanced->Down = true;
      }
    number(EditChannel, LabelErrorChannel);
    // What was stored opens the part (choices in the lists only once saved).
    const RtzSection defaults;
    if (config.rtzPort != defaults.rtzPort || config.rrtPort != defaults.rrtPort || config.device != defaults.device ||
        config.channel != defaults.channel)
      sbAdvanced->Down = true;
    if (sbAdvanced->Down && Height < kRtzOpenHeight) Height = kRtzOpenHeight;
    if (!sbAdvanced->Down && Height > kRtzClosedHeight) Height = kRtzClosedHeight;
    PlaceButtons();
  } catch (const std::exception&) {
    valid = false;
  }
  ButtonSave->Enabled = modified && valid && !config.locked;
  ButtonLock->Enabled = valid && !config.locked && EditDestinationSFI->Text.get().size() == 6;
}

void TRTZConfigWin::FormShow(vcl::TObject*) {
  filling = true;
  if (!ReadConfig()) {
    ::MessageBox(0, lastError, kRtzErrorCaption, MB_OK);
    lastError.clear();
  }
  cbEnableRTZTransfer->Checked = config.enabled;
  EditDestinationSFI->Text = config.destinationSfi;
  const int rtzRow = config.rtzPort - kFirstRtzPort;
  cbRTZPort->ItemIndex = rtzRow >= 0 && rtzRow < kRtzPortRows ? rtzRow : -1;
  const int rrtRow = config.rrtPort - kFirstRrtPort;
  cbRRTPort->ItemIndex = rrtRow >= 0 && rrtRow < 16 ? rrtRow : -1;
  EditDevice->Text = std::to_string(config.device);
  EditChannel->Text = std::to_string(config.channel);
  const bool locked = config.locked;
  ButtonLock->Caption = locked ? "Locked" : "Lock";
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           cbEnableRTZTransfer, EditDestinationSFI, cbRTZPort, cbRRTPort, EditDevice, EditChannel,
           LabelDestinationSFI, LabelRTZPort, LabelRRTPort, LabelDevice, LabelChannel})
    c->Enabled = !locked;
  modified = false;
  filling = false;
  ValidateInput();
}

void TRTZConfigWin::InputChanged() {
  if (filling) return;
  modified = true;
  ValidateInput();
}

void TRTZConfigWin::cbEnableRTZTransferClick(vcl::TObject*) { InputChanged(); }
void TRTZConfigWin::EditDestinationSFIChange(vcl::TObject*) { InputChanged(); }
void TRTZConfigWin::cbRTZPortChange(vcl::TObject*) { InputChanged(); }
void TRTZConfigWin::cbRRTPortChange(vcl::TObject*) { InputChanged(); }
void TRTZConfigWin::EditDeviceChange(vcl::TObject*) { InputChanged(); }
void TRTZConfigWin::EditChannelChange(vcl::TObject*) { InputChanged(); }
void TRTZConfigWin::sbAdvancedClick(vcl::TObject*) { ValidateInput(); }

void TRTZConfigWin::ButtonSaveClick(vcl::TObject*) {
  config.enabled = cbEnableRTZTransfer->Checked;
  config.destinationSfi = EditDestinationSFI->Text.get();
  const int rtzRow = cbRTZPort->ItemIndex;
  config.rtzPort = rtzRow >= 0 && rtzRow <= 3 ? kFirstRtzPort + rtzRow : 60025;
  const int rrtRow = cbRRTPort->ItemIndex;
  config.rrtPort = rrtRow >= 0 && rrtRow <= 15 ? kFirstRrtPort + rrtRow : 60004;
  config.device = util::StrToIntDef(EditDevice->Text.get(), 1);
  config.channel = util::StrToIntDef(EditChannel->Text.get(), 3);
  if (!WriteConfig()) ::MessageBox(0, lastError, kRtzErrorCaption, MB_OK);
  FormShow(this);
}

void TRTZConfigWin::ButtonLockClick(vcl::TObject* Sender) {
  if (::MessageBox(0, "WARNING: Locking in the RTZ transfer config will prevent further changes to these settings! Proceed?",
                   kRtzLockCaption, MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (::MessageBox(0, "Locking RTZ config from changes. Are you sure?", kRtzLockCaption, MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  config.locked = true;
  ButtonSaveClick(Sender);
}

void TRTZConfigWin::ButtonCloseClick(vcl::TObject*) {
  if (modified && valid && !config.locked &&
      ::MessageBox(0, "You have unsaved network config changes. Close without saving?", kRtzCaption, MB_YESNO) != IDYES)
    return;
  Close();
}

void TRTZConfigWin::ButtonNetworkConfigClick(vcl::TObject*) {
  if (NetConfigWin) NetConfigWin->Show();
}

}  // namespace kovren::setup
