#include "setup/OutputPage.h"

#include "platform/util/DebugOutput.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/WinUser.h"
#include "setup/InputPage.h"
#include "setup/TSetupMainWin.h"
#include "shell/Settings.h"

namespace kovren::setup {

namespace {

// The slots of the control inputs whose ports carry no sentence output.
constexpr int kControlInputSlots[] = {20, 25, 27, 28, 29};

constexpr const char* kListCaptions[4] = {"APB", "RMB", "RMC", "WPL+RTE"};

void Refuse(const std::string& text, const std::string& caption) {
  util::OutputDebugString("<Setup> " + caption + ": " + text);
  ::MessageBox(0, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

vcl::TComboBox* NewPortPicker(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, 80, 16);
  auto* cb = new vcl::TComboBox(owner);
  cb->Parent = parent;
  cb->Style = vcl::csDropDownList;
  cb->SetBounds(x, y + 18, 80, 21);
  for (int p = 0; p <= 12; ++p) cb->Items->Add(PortPickerText(p));
  cb->ItemIndex = 0;
  return cb;
}

// A stored port number as a picker index (outside 0..12: none).
int PickerIndex(int port) { return port >= 0 && port <= 12 ? port : 0; }

}  // namespace

bool PortFreeForOutput(int p) {
  for (int s : kControlInputSlots)
    if (SlotPortCode(s) == p) return false;
  return p != Settings.fitness_alarm_port && p != Settings.vdr_port && p != Settings.monitor_forward_port &&
         p != Settings.ins_port;
}

OutputPage::OutputPage(TForm1& form, vcl::TWinControl* parent) : form_(form) {
  available.fill(true);
  for (int i = 0; i < 4; ++i) {
    auto* l = new vcl::TLabel(&form_);
    l->Parent = parent;
    l->Caption = kListCaptions[i];
    l->SetBounds(8 + 100 * i, 8, 90, 16);
    auto* list = new vcl::TCheckListBox(&form_);
    list->Parent = parent;
    list->SetBounds(8 + 100 * i, 26, 90, 130);
    for (int p = 1; p <= 12; ++p) list->Items->Add(std::to_string(p));
    list->OnClickCheck = [this, i](vcl::TObject*) { ListClickCheck(i); };
    lists[size_t(i)] = list;
  }
  ckConningServer = new vcl::TCheckBox(&form_);
  ckConningServer->Parent = parent;
  ckConningServer->Caption = "Activate IP server port 2000";
  ckConningServer->SetBounds(8, 170, 220, 18);
  ckConningServer->OnClick = [this](vcl::TObject*) { ckConningServerClick(); };
  cbVdrPort = NewPortPicker(&form_, parent, "VDR", 8, 200);
  cbVdrPort->OnChange = [this](vcl::TObject*) { cbVdrPortChange(); };
  cbInsPort = NewPortPicker(&form_, parent, "INS", 100, 200);
  cbInsPort->OnChange = [this](vcl::TObject*) { cbInsPortChange(); };
  cbBnwasPort = NewPortPicker(&form_, parent, "BNWAS", 192, 200);
  cbBnwasPort->OnChange = [this](vcl::TObject*) { cbBnwasPortChange(); };
  cbBnwasMode = new vcl::TComboBox(&form_);
  cbBnwasMode->Parent = parent;
  cbBnwasMode->Style = vcl::csDropDownList;
  cbBnwasMode->SetBounds(284, 218, 70, 21);
  cbBnwasMode->Items->Add("digi");
  cbBnwasMode->Items->Add("EVE");
  cbBnwasMode->ItemIndex = 0;
  cbBnwasMode->OnChange = [this](vcl::TObject*) { cbBnwasModeChange(); };
}

void OutputPage::Refresh() {
  for (int p = 1; p <= 12; ++p) {
    const bool free = PortFreeForOutput(p);
    available[size_t(p)] = free;
    if (!free) Settings.port_xmit[p] = 0;
    for (int i = 0; i < 4; ++i) {
      lists[size_t(i)]->ItemEnabled[p - 1] = free;
      lists[size_t(i)]->Checked[p - 1] = free && (Settings.port_xmit[p] & (1 << i)) != 0;
    }
  }
  // A port that only sends runs at 4800 baud.
  for (int p = 1; p <= 12; ++p) {
    if (!available[size_t(p)]) continue;
    bool input = false;
    for (const InputRowSpec& row : kInputRows)
      if (SlotPortCode(row.slot) == p) input = true;
    if (!input) Settings.port_baud[p] = 1;
  }
}

void OutputPage::RefreshIfShown() {
  if (form_.PageControl2->ActivePage.get() == form_.tsOutput) Refresh();
}

void OutputPage::ListClickCheck(int list) {
  // The clicked entry's box decides its bit; the other entries show their
  // bits already.
  const int bit = 1 << list;
  for (int p = 1; p <= 12; ++p) {
    if (!lists[size_t(list)]->ItemEnabled[p - 1]) continue;
    if (lists[size_t(list)]->Checked[p - 1])
      Settings.port_xmit[p] |= bit;
    else
      Settings.port_xmit[p] &= ~bit;
  }
  form_.SetModified();
}

void OutputPage::ckConningServerClick() {
  if (loading_) return;
  Settings.conning_ip = ckConningServer->Checked;
  form_.SetModified();
}

void OutputPage::cbVdrPortChange() {
  const int n = cbVdrPort->ItemIndex;
  if (n > 0 && n != Settings.vdr_port && !available[size_t(n)]) {
    Refuse("Output on selected port is already in use!", "Not allowed as VDR output port !");
    cbVdrPort->ItemIndex = 0;
  }
  Settings.vdr_port = cbVdrPort->ItemIndex < 0 ? 0 : cbVdrPort->ItemIndex.get();
  RefreshIfShown();
}

void OutputPage::cbInsPortChange() {
  const int n = cbInsPort->ItemIndex;
  if (n > 0 && n != Settings.ins_port && !available[size_t(n)]) {
    Refuse("Output on selected port is already in use!", "Not allowed as INS output port !");
    cbInsPort->ItemIndex = 0;
  }
  Settings.ins_port = cbInsPort->ItemIndex < 0 ? 0 : cbInsPort->ItemIndex.get();
  RefreshIfShown();
}

void OutputPage::cbBnwasPortChange() {
  const int n = cbBnwasPort->ItemIndex;
  if (n > 0 && n != Settings.fitness_alarm_port) {
    if (Settings.fitness_alarm_mode == 0) {
      // The contact lines need a port that nothing else uses at all.
      if (Settings.port_active[n] || !available[size_t(n)]) {
        Refuse("Selected port is already in use!", "Not allowed as digital BNWAS port !");
        cbBnwasPort->ItemIndex = 0;
      }
    } else if (!available[size_t(n)]) {
      Refuse("Output on selected port is already in use!", "Not allowed as nmea BNWAS output port !");
      cbBnwasPort->ItemIndex = 0;
    }
  }
  Settings.fitness_alarm_port = cbBnwasPort->ItemIndex < 0 ? 0 : cbBnwasPort->ItemIndex.get();
  RefreshIfShown();
}

void OutputPage::cbBnwasModeChange() {
  Settings.fitness_alarm_mode = cbBnwasMode->ItemIndex == 1 ? 1 : 0;
  // The port stays: it is not tested again under the new mode.
  cbBnwasPort->ItemIndex = PickerIndex(Settings.fitness_alarm_port);
  cbBnwasPortChange();
}

void OutputPage::cbGGAoutportChange(vcl::TComboBox* picker) {
  const int n = picker->ItemIndex;
  if (n > 0 && n != SlotPortCode(19) && !available[size_t(n)]) {
    Refuse("Output on selected port is already in use!", "Not allowed as NP5500 GGA output port !");
    picker->ItemIndex = 0;
  }
  SetSlotPortCode(19, picker->ItemIndex < 0 ? 0 : picker->ItemIndex.get());
  form_.SetModified();
}

void OutputPage::LoadFromSettings() {
  loading_ = true;
  ckConningServer->Checked = Settings.conning_ip;
  loading_ = false;
  cbVdrPort->ItemIndex = PickerIndex(Settings.vdr_port);
  cbInsPort->ItemIndex = PickerIndex(Settings.ins_port);
  cbBnwasPort->ItemIndex = PickerIndex(Settings.fitness_alarm_port);
  cbBnwasMode->ItemIndex = Settings.fitness_alarm_mode == 1 ? 1 : 0;
}

}  // namespace kovren::setup
