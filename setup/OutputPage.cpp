#include "setup/OutputPage.h"

#include "platform/util/DebugOutput.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/WinUser.h"
#include "setup/InputPage.h"
#include "setup/TSetupMainWin.h"
#include "setup/SetupSettings.h"

namespace kovren::setup {

namespace {

// The slots of the control inputs whose ports carry no sentence output.
constexpr int kControlInputSlots[] = {kSlotAlarmCtrl, kSlotNavtex, kSlotControlUnit, kSlotTrackControl,
                                      kSlotMonitorCtrl};

constexpr const char* kListCaptions[4] = {"APB", "RMB", "RMC", "WPL+RTE"};
constexpr const char* kListNames[4] = {"cklAPB", "cklRMB", "cklRMC", "cklWPL"};

void RefuseOutput(const std::string& text, const std::string& caption) {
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
    if (Model.SlotPort(s) == p) return false;
  const SetupValues& v = Model.values;
  return p != Model.block.fitness_alarm_port && p != v.vdrPort && p != v.monitorForwardPort && p != v.insPort;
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
    list->Name = kListNames[i];
    list->SetBounds(8 + 100 * i, 26, 90, 130);
    // "1".."6" beside "7".."12": two columns of six rows, all in view.
    list->Columns = 2;
    for (int p = 1; p <= 12; ++p) list->Items->Add(std::to_string(p));
    // Six rows and the frame: a seventh row never fits, so "7" starts the
    // second column.
    list->Height = 6 * list->ItemHeight + 6;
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
    if (!free) Model.block.port_xmit[p - 1] = 0;
    for (int i = 0; i < 4; ++i) {
      lists[size_t(i)]->ItemEnabled[p - 1] = free;
      lists[size_t(i)]->Checked[p - 1] = free && (Model.block.port_xmit[p - 1] & (1 << i)) != 0;
    }
  }
  // A port that only sends runs at 4800 baud.
  for (int p = 1; p <= 12; ++p) {
    if (!available[size_t(p)]) continue;
    bool input = false;
    for (const InputRowSpec& row : kInputRows)
      if (Model.SlotPort(row.slot) == p) input = true;
    if (!input) Model.block.port_baud[p - 1] = kBaud4800;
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
    const int32_t word = Model.block.port_xmit[p - 1];
    Model.block.port_xmit[p - 1] = lists[size_t(list)]->Checked[p - 1] ? word | bit : word & ~bit;
  }
  form_.SetModified();
}

void OutputPage::ckConningServerClick() {
  if (loading_) return;
  Model.block.conning_ip = ckConningServer->Checked ? 1 : 0;
  form_.SetModified();
}

void OutputPage::cbVdrPortChange() {
  const int n = cbVdrPort->ItemIndex;
  if (n > 0 && n != Model.values.vdrPort && !available[size_t(n)]) {
    RefuseOutput("Output on selected port is already in use!", "Not allowed as VDR output port !");
    cbVdrPort->ItemIndex = 0;
  }
  Model.values.vdrPort = cbVdrPort->ItemIndex < 0 ? 0 : cbVdrPort->ItemIndex.get();
  RefreshIfShown();
}

void OutputPage::cbInsPortChange() {
  const int n = cbInsPort->ItemIndex;
  if (n > 0 && n != Model.values.insPort && !available[size_t(n)]) {
    RefuseOutput("Output on selected port is already in use!", "Not allowed as INS output port !");
    cbInsPort->ItemIndex = 0;
  }
  Model.values.insPort = cbInsPort->ItemIndex < 0 ? 0 : cbInsPort->ItemIndex.get();
  RefreshIfShown();
}

void OutputPage::cbBnwasPortChange() {
  const int n = cbBnwasPort->ItemIndex;
  if (n > 0 && n != Model.block.fitness_alarm_port) {
    if (Model.values.bnwasMode == 0) {
      // The contact lines need a port that nothing else uses at all.
      if (Model.PortActive(n) || !available[size_t(n)]) {
        RefuseOutput("Selected port is already in use!", "Not allowed as digital BNWAS port !");
        cbBnwasPort->ItemIndex = 0;
      }
    } else if (!available[size_t(n)]) {
      RefuseOutput("Output on selected port is already in use!", "Not allowed as nmea BNWAS output port !");
      cbBnwasPort->ItemIndex = 0;
    }
  }
  Model.block.fitness_alarm_port = cbBnwasPort->ItemIndex < 0 ? 0 : cbBnwasPort->ItemIndex.get();
  RefreshIfShown();
}

void OutputPage::cbBnwasModeChange() {
  Model.values.bnwasMode = cbBnwasMode->ItemIndex == 1 ? 1 : 0;
  // The port stays: it is not tested again under the new mode.
  cbBnwasPort->ItemIndex = PickerIndex(Model.block.fitness_alarm_port);
  cbBnwasPortChange();
}

void OutputPage::cbGGAoutportChange(vcl::TComboBox* picker) {
  const int n = picker->ItemIndex;
  if (n > 0 && n != Model.SlotPort(kSlotNp5500Position) && !available[size_t(n)]) {
    RefuseOutput("Output on selected port is already in use!", "Not allowed as NP5500 GGA output port !");
    picker->ItemIndex = 0;
  }
  Model.SetSlotPort(kSlotNp5500Position, picker->ItemIndex < 0 ? 0 : picker->ItemIndex.get());
  form_.SetModified();
}

void OutputPage::LoadFromSettings() {
  loading_ = true;
  ckConningServer->Checked = Model.block.conning_ip != 0;
  loading_ = false;
  cbVdrPort->ItemIndex = PickerIndex(Model.values.vdrPort);
  cbInsPort->ItemIndex = PickerIndex(Model.values.insPort);
  cbBnwasPort->ItemIndex = PickerIndex(Model.block.fitness_alarm_port);
  cbBnwasMode->ItemIndex = Model.values.bnwasMode == 1 ? 1 : 0;
}

}  // namespace kovren::setup
