#include "setup/InputPage.h"

#include <cmath>
#include <cstring>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "sensors/TManage450Win.h"
#include "setup/InputTest.h"
#include "setup/SetupForms.h"
#include "setup/TSetupMainWin.h"
#include "setup/TrackControlPage.h"

namespace kovren::setup {

const char* const kSentenceNames[kSentenceCount] = {
    "GNS", "GGA",  "GLL",   "RMC",   "VDO",   "2000", "",     "DNCNx", "WPL",   "TTM",  // 0..9
    "VTG", "RMC",  "OSD",   "VDO",   "2000",  "ALF",  "PRTNS", "Digi", "ALR",   "RSD",  // 10..19
    "HDT", "OSD",  "VHW",   "VDO",   "THS",   "2000", "AP80", "PRHO",  "POxxx", "AIxxx",  // 20..29
    "DPT", "DBT",  "2000",  "",      "Curr",  "Flir", "PKVRP", "NRX",  "2025",  "MWV",  // 30..39
    "VHW", "OSD",  "VBW",   "2000",  "",      "Emri", "5500", "Rcu18", "Orben", "- - -", "TTD",  // 40..50
};

const InputRowSpec kInputRows[kInputRowCount] = {
    {"Position 1", 0, {0, 1, 2, 3}, 4, true},
    {"Position 2", 1, {0, 1, 2, 3, 4, 5}, 6, true},
    {"COG/SOG 1", 2, {10, 11, 12, 13}, 4, true},
    {"COG/SOG 2", 3, {10, 11, 12, 13, 14}, 5, true},
    {"Heading 1", 4, {20, 21, 22, 23, 24}, 5, true},
    {"Heading 2", 5, {20, 21, 22, 23, 24, 25}, 6, true},
    {"Water speed", 6, {40, 41, 42, 43}, 4, true},
    {"Radar targets 1", 7, {9, 50}, 2, true},
    {"Radar targets 2", 8, {9, 50}, 2, true},
    {"Radar cursor 1", 9, {19}, 1, true},
    {"Radar cursor 2", 10, {19}, 1, true},
    {"AIS", 11, {29}, 1, true},
    {"Depth", 12, {30, 31, 32}, 3, true},
    {"Rel. wind", 13, {39}, 1, true},
    {"Route     RTE", 14, {8}, 1, true},
    {"Monitor ctrl.", 29, {48}, 1, false},
    {"Alarm ctrl.", 20, {17, 18, 15}, 3, false},
    {"Control unit", 27, {47}, 1, false},
    {"Trackcontrol", 28, {38, 45, 46, 26}, 4, false},
    {"Navtex", 25, {37}, 1, false},
    {"Camera", 26, {35, 34}, 2, false},
    {"Options 1", 21, {49, 7, 16, 27, 28, 36}, 6, false},
    {"Options 2", 22, {49, 7, 16, 27, 28, 36}, 6, false},
    {"Options 3", 23, {49, 7, 16, 27, 28, 36}, 6, false},
    {"Options 4", 24, {49, 7, 16, 27, 28, 36}, 6, false},
};

namespace {

constexpr int kRowControlUnit = 18;

// What choosing a sentence does beyond storing its code: the info text it
// writes and, for the four autopilots, the autopilot type.
struct SentenceEffect {
  int code;
  const char* info;
  int apType;  // -1: not an autopilot
};
constexpr SentenceEffect kSentenceEffects[] = {
    {7, "Orca streames", -1},        {16, "Trinav streamers", -1},
    {27, "VHF bearing", -1},         {28, "Optical bearing", -1},
    {34, "Current Night Nav.", -1},  {35, "Flir Thermal camera", -1},
    {36, "Dynamic objects", -1},     {49, "", -1},
    {38, "Anschutz NP2025", 0},      {45, "Emri SEM200/FAP-2000", 1},
    {46, "Anschutz NP5500", 2},      {26, "Simrad AP80", 3},
};

// The transmission groups of the IEC 61162-450 source picker, entry 1..16
// for UDP ports 60001..60016.
constexpr const char* kSfGroupItems[17] = {
    " - - -", " MISC", " TGTD", " SATD", " NAVD", " VDRD", " RCOM", " TIME", " PROP",
    " USR1", " USR2", " USR3", " USR4", " USR5", " USR6", " USR7", " USR8 "};
constexpr int kFirstSfPort = 60000;

// Setup's own message boxes (no owner, OK, the warning icon, task-modal and
// topmost); the refusal also goes to the debug output.
void Refuse(const std::string& text, const std::string& caption) {
  util::OutputDebugString("<Setup> " + caption + ": " + text);
  ::MessageBox(0, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

// A decimal number at the start of a text (leading blanks allowed), or 0
// when there is none.
int LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any = true;
    value = value * 10 + (text[i] - '0');
    if (value > 0x7FFFFFFF) return 0;
  }
  return any ? int(value) : 0;
}

vcl::TLabel* NewLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, 120, 16);
  return l;
}

}  // namespace

std::string PortGridText(int code) {
  if (code >= 1 && code <= 12) return "Com" + std::to_string(code);
  if (code >= 13 && code <= 16) return "IP" + std::to_string(code - 12);
  if (code == kPortSf) return "SF";
  return "- - -";
}

std::string PortPickerText(int code) {
  if (code >= 1 && code <= 12) return "COM " + std::to_string(code);
  if (code >= 13 && code <= 16) return "IP " + std::to_string(code - 12);
  if (code == kPortSf) return "SF";
  return "----";
}

bool RowOffers(const InputRowSpec& row, int code) {
  for (int i = 0; i < row.codeCount; ++i)
    if (row.codes[size_t(i)] == code) return true;
  return false;
}

int RowOfSlot(int slot) {
  for (int r = 0; r < kInputRowCount; ++r)
    if (kInputRows[r].slot == slot) return r + 1;
  return 0;
}

InputPage::InputPage(TForm1& form, vcl::TWinControl* gridParent, vcl::TWinControl* pickerParent) : form_(form) {
  CreateControls(gridParent, pickerParent);
}

void InputPage::CreateControls(vcl::TWinControl* gridParent, vcl::TWinControl* pickerParent) {
  CreateInputGrid(gridParent);
  CreatePickers(pickerParent);
  CreateNetworkControls(pickerParent);
  CreateSfControls(pickerParent);
  CreateTestPanel(pickerParent);
  pnTcp->Visible = false;
  edTcpIp->Visible = false;
  edIpPort->Visible = false;
  lbIpPort->Visible = false;
  btnTest->Visible = false;
  pnSF->Visible = false;
  NameControls();
}

// The grid of inputs, one row each.
void InputPage::CreateInputGrid(vcl::TWinControl* parent) {
  sgInput = new vcl::TStringGrid(&form_);
  sgInput->Parent = parent;
  sgInput->SetBounds(4, 4, 470, 570);
  sgInput->ColCount = 6;
  sgInput->RowCount = kInputRowCount + 1;
  sgInput->FixedCols = 0;
  sgInput->FixedRows = 1;
  sgInput->DefaultRowHeight = 20;
  const int widths[6] = {100, 50, 45, 95, 45, 115};
  for (int c = 0; c < 6; ++c) sgInput->ColWidths[c] = widths[c];
  sgInput->Options = vcl::TGridOptions() << vcl::goFixedVertLine << vcl::goFixedHorzLine << vcl::goVertLine
                                         << vcl::goHorzLine << vcl::goRowSelect;
  sgInput->OnSelectCell = [this](vcl::TObject*, int c, int r, bool& can) { sgInputSelectCell(c, r, can); };
  sgInput->OnDrawCell = [this](vcl::TObject*, int c, int r, vcl::TRect rect, vcl::TGridDrawState st) {
    sgInputDrawCell(c, r, rect, st);
  };
}

// Input type, sentence, port, baud rate and the sensor's text.
void InputPage::CreatePickers(vcl::TWinControl* parent) {
  NewLabel(&form_, parent, "Input type", 8, 8);
  cbInputType = new vcl::TComboBox(&form_);
  cbInputType->Parent = parent;
  cbInputType->Style = vcl::csDropDownList;
  cbInputType->SetBounds(8, 26, 150, 21);
  for (const InputRowSpec& row : kInputRows) cbInputType->Items->Add(row.type);
  cbInputType->OnChange = [this](vcl::TObject*) { cbInputTypeChange(); };

  NewLabel(&form_, parent, "Sentence", 170, 8);
  cbSentence = new vcl::TComboBox(&form_);
  cbSentence->Parent = parent;
  cbSentence->Style = vcl::csDropDownList;
  cbSentence->SetBounds(170, 26, 90, 21);
  cbSentence->OnSelect = [this](vcl::TObject*) { cbSentenceSelect(); };

  NewLabel(&form_, parent, "Port", 272, 8);
  cbPort = new vcl::TComboBox(&form_);
  cbPort->Parent = parent;
  cbPort->Style = vcl::csDropDownList;
  cbPort->SetBounds(272, 26, 80, 21);
  FillPortPicker(true);
  cbPort->OnSelect = [this](vcl::TObject*) { cbPortSelect(); };

  lbBaud = NewLabel(&form_, parent, "Baud", 8, 56);
  cbBaud = new vcl::TComboBox(&form_);
  cbBaud->Parent = parent;
  cbBaud->Style = vcl::csDropDownList;
  cbBaud->SetBounds(8, 74, 90, 21);
  for (const char* t : kBaudTexts) cbBaud->Items->Add(t);
  cbBaud->OnSelect = [this](vcl::TObject*) { cbBaudSelect(); };

  NewLabel(&form_, parent, "Info", 8, 104);
  edSensorText = new vcl::TEdit(&form_);
  edSensorText->Parent = parent;
  edSensorText->SetBounds(8, 122, 180, 21);
  edSensorText->MaxLength = 20;
  edSensorText->OnKeyUp = [this](vcl::TObject*, WORD&, vcl::TShiftState) { edSensorTextKeyUp(); };
}

// TCP or UDP, address, port and the test button of a network input.
void InputPage::CreateNetworkControls(vcl::TWinControl* parent) {
  pnTcp = new vcl::TPanel(&form_);
  pnTcp->Parent = parent;
  pnTcp->SetBounds(110, 56, 100, 44);
  pnTcp->Caption = "";
  rbTCP = new vcl::TRadioButton(&form_);
  rbTCP->Parent = pnTcp;
  rbTCP->Caption = "TCP";
  rbTCP->SetBounds(4, 2, 90, 18);
  rbTCP->OnClick = [this](vcl::TObject*) { rbTCPClick(); };
  rbUDP = new vcl::TRadioButton(&form_);
  rbUDP->Parent = pnTcp;
  rbUDP->Caption = "UDP";
  rbUDP->SetBounds(4, 22, 90, 18);
  rbUDP->OnClick = [this](vcl::TObject*) { rbUDPClick(); };
  rbUDP->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { rbUDPMouseUp(); };
  edTcpIp = new vcl::TEdit(&form_);
  edTcpIp->Parent = parent;
  edTcpIp->SetBounds(216, 60, 120, 21);
  edTcpIp->OnKeyUp = [this](vcl::TObject*, WORD&, vcl::TShiftState) { edTcpIpKeyUp(); };
  lbIpPort = NewLabel(&form_, parent, "port", 340, 62);
  edIpPort = new vcl::TEdit(&form_);
  edIpPort->Parent = parent;
  edIpPort->SetBounds(370, 60, 56, 21);
  edIpPort->OnKeyUp = [this](vcl::TObject*, WORD&, vcl::TShiftState) { edTcpIpKeyUp(); };
  btnTest = new vcl::TButton(&form_);
  btnTest->Parent = parent;
  btnTest->Caption = "Test";
  btnTest->SetBounds(216, 86, 60, 22);
}

// The multicast group (MISC, TGTD...), the sender's SFI and the button
// for more of an IEC 61162-450 input.
void InputPage::CreateSfControls(vcl::TWinControl* parent) {
  pnSF = new vcl::TPanel(&form_);
  pnSF->Parent = parent;
  pnSF->SetBounds(110, 56, 300, 44);
  pnSF->Caption = "";
  cbSfPort = new vcl::TComboBox(&form_);
  cbSfPort->Parent = pnSF;
  cbSfPort->Style = vcl::csDropDownList;
  cbSfPort->SetBounds(4, 10, 90, 21);
  for (const char* t : kSfGroupItems) cbSfPort->Items->Add(t);
  cbSfPort->OnSelect = [this](vcl::TObject*) { cbSfPortSelect(); };
  edSFI = new vcl::TEdit(&form_);
  edSFI->Parent = pnSF;
  edSFI->SetBounds(100, 10, 80, 21);
  edSFI->MaxLength = 6;
  edSFI->OnKeyUp = [this](vcl::TObject*, WORD&, vcl::TShiftState) { edSFIKeyUp(); };
  btnSfMore = new vcl::TSpeedButton(&form_);
  btnSfMore->Parent = pnSF;
  btnSfMore->Caption = ". . .";
  btnSfMore->GroupIndex = 1;
  btnSfMore->AllowAllUp = true;
  btnSfMore->SetBounds(186, 10, 40, 21);
  btnSfMore->OnClick = [this](vcl::TObject*) { btnSfMoreClick(); };
}

// The input test's lamps, its clear button and the sentence log's.
void InputPage::CreateTestPanel(vcl::TWinControl* parent) {
  pnTest = new vcl::TPanel(&form_);
  pnTest->Parent = parent;
  pnTest->SetBounds(8, 160, 300, 300);
  pnTest->Caption = "";
  pnTest->Color = vcl::clBtnFace;
  for (size_t i = 0; i < form_.Tx.size(); ++i) {
    form_.Tx[i]->Parent = pnTest;
    form_.Tx[i]->SetBounds(8, 6 + 18 * int(i), 286, 16);
  }
  btnClear = new vcl::TButton(&form_);
  btnClear->Parent = parent;
  btnClear->Caption = "Clear";
  btnClear->SetBounds(316, 160, 70, 24);
  btnClear->OnClick = [this](vcl::TObject*) { btnClearClick(); };
  btnLog = new vcl::TButton(&form_);
  btnLog->Parent = parent;
  btnLog->Caption = "Log";
  btnLog->SetBounds(316, 190, 70, 24);
  btnLog->OnClick = [](vcl::TObject*) {
    if (NmeaLog) NmeaLog->Show();
  };
}

void InputPage::NameControls() {
  // The main window finds the wheel's controls by name.
  sgInput->Name = "sgInput";
  cbInputType->Name = "cbInputType";
  cbSentence->Name = "cbSentence";
  cbPort->Name = "cbPort";
  cbBaud->Name = "cbBaud";
  edSensorText->Name = "edSensorText";
  edTcpIp->Name = "edTcpIp";
  edIpPort->Name = "edIpPort";
  cbSfPort->Name = "cbSfPort";
  edSFI->Name = "edSFI";
  pnTest->Name = "pnTest";
}

void InputPage::FillPortPicker(bool withSf) {
  const bool hasSf = cbPort->Items->Count == kPortSf + 1;
  if (cbPort->Items->Count == 0) {
    for (int code = 0; code <= 16; ++code) cbPort->Items->Add(PortPickerText(code));
  }
  if (withSf && !hasSf) cbPort->Items->Add(PortPickerText(kPortSf));
  if (!withSf && cbPort->Items->Count == kPortSf + 1) cbPort->Items->Delete(kPortSf);
}

void InputPage::ShowPortPickerValue() {
  const int code = Model.SlotPort(currentSlot);
  cbPort->ItemIndex = code < cbPort->Items->Count ? code : 0;
}

void InputPage::RefreshGrid() {
  const char* headers[6] = {"Sensor", "NMEA", "Source", "Baud/Address", "Port", "Info"};
  for (int c = 0; c < 6; ++c) sgInput->Cells[c][0] = headers[c];
  for (int r = 1; r <= kInputRowCount; ++r) {
    const InputRowSpec& row = kInputRows[r - 1];
    const int s = row.slot;
    const int code = Model.SlotPort(s);
    const int id = Model.SlotId(s);
    sgInput->Cells[0][r] = row.type;
    // A code the row does not offer (0, "GNS", of an input never set) is
    // no sentence of this input: the cell stays empty, as the picker does.
    sgInput->Cells[1][r] = RowOffers(row, id) ? kSentenceNames[id] : "";
    sgInput->Cells[2][r] = PortGridText(code);
    sgInput->Cells[5][r] = Model.SlotText(s);
    if (code >= 13 && code <= 16) {
      const int ip = code - 12;
      sgInput->Cells[3][r] = Model.Address(ip);
      sgInput->Cells[4][r] = Model.AddressPort(ip) > 0 ? std::to_string(Model.AddressPort(ip)) : "----";
    } else if (code == kPortSf) {
      sgInput->Cells[3][r] = Model.values.sfi[size_t(s)];
      sgInput->Cells[4][r] = TManage450Win::PortToGroupName(uint16_t(Model.values.sfPort[size_t(s)]));
    } else {
      const int baud = code >= 1 && code <= kPortComLast ? Model.block.port_baud[code - 1] : 0;
      sgInput->Cells[3][r] = baud <= 4 ? kBaudTexts[baud] : "";
      sgInput->Cells[4][r] = "";
    }
  }
  sgInput->Invalidate();
}

void InputPage::SelectRow(int row) {
  if (row < 1 || row > kInputRowCount) return;
  // Moving the grid's current row selects through OnSelectCell; a row
  // that is current already is selected again here.
  const int before = sgInput->Row;
  sgInput->Row = row;
  if (before == row || currentRow_ != row) {
    bool can = true;
    sgInputSelectCell(0, row, can);
  }
}

void InputPage::sgInputSelectCell(int, int ARow, bool&) {
  if (ARow < 1 || ARow > kInputRowCount) return;
  const InputRowSpec& row = kInputRows[ARow - 1];
  currentRow_ = ARow;
  currentSlot = row.slot;
  cbInputType->ItemIndex = ARow - 1;
  edSensorText->Text = Model.SlotText(currentSlot);

  cbSentence->Items->Clear();
  int selected = -1;
  const std::string shown = sgInput->Cells[1][ARow];
  for (int i = 0; i < row.codeCount; ++i) {
    cbSentence->Items->Add(kSentenceNames[row.codes[size_t(i)]]);
    if (selected < 0 && shown == kSentenceNames[row.codes[size_t(i)]]) selected = i;
  }
  cbSentence->ItemIndex = selected;

  FillPortPicker(row.sfOffered);
  ShowPortPickerValue();
  pnTest->Color = vcl::clBtnFace;
  ShowPortPanel(ARow);
  SourceChanged();
}

void InputPage::cbInputTypeChange() { SelectRow(cbInputType->ItemIndex + 1); }

void InputPage::ApplySentenceEffects(int code) {
  for (const SentenceEffect& e : kSentenceEffects) {
    if (e.code != code) continue;
    edSensorText->Text = e.info;
    if (e.apType >= 0) {
      Model.block.tc_ap_type = uint8_t(e.apType);
      cbBaud->ItemIndex = e.apType == 3 ? kBaud38400 : kBaud4800;
    }
    return;
  }
}

void InputPage::cbSentenceSelect() {
  const InputRowSpec& row = kInputRows[currentRow_ - 1];
  const int index = cbSentence->ItemIndex;
  if (index < 0 || index >= row.codeCount) return;
  const int code = row.codes[size_t(index)];
  Model.SetSlotId(currentSlot, code);
  // The two radar target inputs always take the same sentence.
  if (currentSlot == kSlotRadarTargets1) Model.SetSlotId(kSlotRadarTargets2, code);
  if (currentSlot == kSlotRadarTargets2) Model.SetSlotId(kSlotRadarTargets1, code);
  ApplySentenceEffects(code);
  const bool autopilot = code == 38 || code == 45 || code == 46 || code == 26;
  if (form_.trackPage) form_.trackPage->ShowAutopilotType();
  Model.SetSlotText(currentSlot, edSensorText->Text);
  if (autopilot)
    cbBaudSelect();
  else
    form_.RefreshInputGrid();
  form_.SetModified();
}

void InputPage::cbPortSelect() {
  const int n = cbPort->ItemIndex;
  if (n > 0) {
    const char* refusal = nullptr;
    const SetupValues& v = Model.values;
    const int bnwasPort = Model.block.fitness_alarm_port;
    if (v.bnwasMode == 0 && n == bnwasPort)
      refusal = "Port is set for BNWAS use.";
    else if (n == v.monitorForwardPort)
      refusal = "Port is set for monitor forwarding (See Pelagrin.ini).";
    else if (currentSlot >= 15 && n == v.vdrPort)
      refusal = "Port is set for alarm VDR use.";
    else if (currentSlot >= 15 && n == v.insPort)
      refusal = "Port is set for alarm INS use.";
    else if (currentSlot >= 15 && v.bnwasMode == 1 && n == bnwasPort)
      refusal = "Port is set for BNWAS use.";
    if (refusal) {
      Refuse(refusal, "Not allowed selection !");
      ShowPortPickerValue();
      return;
    }
  }
  Model.SetSlotPort(currentSlot, n);
  form_.RefreshInputGrid();
  pnTest->Color = vcl::clBtnFace;
  ShowPortPanel(currentRow_);
  SourceChanged();
  if (currentRow_ == kRowControlUnit && form_.panelDriver.Loaded() && n >= 1 && n <= 12 &&
      form_.panelDriver.TFKBGetStat && form_.panelDriver.TFKBPutSPort && form_.panelDriver.TFKBGetStat() != 0)
    form_.panelDriver.TFKBPutSPort(n);
  if (currentSlot == kSlotNavtex) Model.block.show_navtex = n > 0 ? 1 : 0;
  form_.SetModified();
  if (n == kPortSf && networkSourcesChanged) networkSourcesChanged();
}

void InputPage::ShowPortPanel(int row) {
  const int code = Model.SlotPort(currentSlot);
  const bool serial = code <= 12;
  const bool network = code >= 13 && code <= 16;
  const bool sf = code == kPortSf;
  lbBaud->Visible = serial;
  cbBaud->Visible = serial;
  pnTcp->Visible = network;
  edTcpIp->Visible = network;
  edIpPort->Visible = network;
  lbIpPort->Visible = network;
  btnTest->Visible = network;
  pnSF->Visible = sf;
  if (!sf) {
    // A serial or network source leaves no IEC 61162-450 source behind.
    const bool hadSource = Model.values.sfPort[size_t(currentSlot)] != 0 || !Model.values.sfi[size_t(currentSlot)].empty();
    Model.SetSlotSource(currentSlot, 0, "");
    if (hadSource && networkSourcesChanged) networkSourcesChanged();
  }
  if (serial) {
    const int baud = code >= 1 ? Model.block.port_baud[code - 1] : kBaudNone;
    int shown = baud;
    switch (currentSlot) {
      case kSlotTrackControl:
        shown = Model.block.tc_ap_type == 3 ? kBaud38400 : Model.block.tc_ap_type == 2 ? baud : kBaud4800;
        break;
      case kSlotAlarmCtrl:
      case kSlotCamera: shown = kBaud4800; break;
      case kSlotMonitorCtrl: shown = baud == kBaud19200 ? kBaud19200 : kBaud9600; break;
      case kSlotControlUnit: shown = kBaud19200; break;
      default: break;
    }
    cbBaud->ItemIndex = shown <= 4 ? shown : -1;
    if (pnTest->Color == vcl::clBtnFace) pnTest->Color = vcl::clCream;
  } else if (sf) {
    const int group = Model.values.sfPort[size_t(currentSlot)] - kFirstSfPort;
    cbSfPort->ItemIndex = group >= 1 && group <= 16 ? group : 0;
    edSFI->Text = Model.values.sfi[size_t(currentSlot)];
  } else {
    edTcpIp->Text = sgInput->Cells[3][row].get();
    std::string port = sgInput->Cells[4][row].get();
    if (port < "0") port = "0";
    edIpPort->Text = port;
    edTcpIp->Enabled = edTcpIp->Text.get() != "0.0.0.0";
    if (edTcpIp->Enabled)
      rbTCP->Checked = true;
    else
      rbUDP->Checked = true;
    if (pnTest->Color == vcl::clCream) pnTest->Color = vcl::clBtnFace;
  }
  btnClearClick();
}

void InputPage::cbBaudSelect() {
  const int code = Model.SlotPort(currentSlot);
  if (code == 0) {
    cbBaud->ItemIndex = kBaudNone;
  } else {
    int chosen = cbBaud->ItemIndex;
    switch (currentSlot) {
      case kSlotControlUnit: chosen = kBaud19200; break;
      case kSlotTrackControl:
        if (Model.block.tc_ap_type == 3)
          chosen = kBaud38400;
        else if (Model.block.tc_ap_type != 2)
          chosen = kBaud4800;
        break;
      case kSlotAlarmCtrl:
      case kSlotCamera: chosen = kBaud4800; break;
      case kSlotMonitorCtrl:
        if (chosen != kBaud9600 && chosen != kBaud19200) chosen = kBaud9600;
        break;
      default: break;
    }
    cbBaud->ItemIndex = chosen;
    if (code >= 1 && code <= kPortComLast && chosen >= 0) {
      Model.block.port_baud[code - 1] = uint8_t(chosen);
      // The input test opens the port again at the new speed.
      if (form_.inputTest) {
        form_.inputTest->CloseTestPort(code - 1);
        form_.portOpen[size_t(code)] = form_.inputTest->OpenTestPort(code - 1);
      }
    }
  }
  form_.RefreshInputGrid();
  btnClearClick();
  form_.SetModified();
}

void InputPage::edSensorTextKeyUp() {
  Model.SetSlotText(currentSlot, edSensorText->Text.get().substr(0, 20));
  form_.RefreshInputGrid();
  form_.SetModified();
}

void InputPage::StoreIpInput() {
  const int code = Model.SlotPort(currentSlot);
  if (code < kPortIpFirst || code > kPortIpLast) return;
  // One address and port number feed one network input only: the model
  // gives a pair that another input already holds no port.
  const int32_t typed = LeadingNumber(edIpPort->Text.get());
  const int32_t stored = Model.StoreIpInput(code - kPortIpFirst + 1, edTcpIp->Text.get(), typed);
  if (stored != typed) edIpPort->Text = std::to_string(stored);
}

void InputPage::edTcpIpKeyUp() {
  if (form_.inputTest) form_.inputTest->WSocket1->Close();
  StoreIpInput();
  form_.RefreshInputGrid();
  form_.SetModified();
}

void InputPage::rbTCPClick() { edTcpIp->Enabled = true; }

void InputPage::rbUDPClick() { edTcpIp->Enabled = false; }

void InputPage::rbUDPMouseUp() {
  edTcpIp->Text = "0.0.0.0";
  StoreIpInput();
}

void InputPage::cbSfPortSelect() {
  const int entry = cbSfPort->ItemIndex;
  Model.values.sfPort[size_t(currentSlot)] = entry >= 1 && entry <= 16 ? kFirstSfPort + entry : 0;
  form_.RefreshInputGrid();
  ShowPortPanel(currentRow_);
  if (networkSourcesChanged) networkSourcesChanged();
  form_.SetModified();
}

void InputPage::edSFIKeyUp() {
  const std::string text = edSFI->Text.get();
  if (text.size() == 6) {
    std::string sfi = text;
    for (char& c : sfi) c = char(std::toupper(static_cast<unsigned char>(c)));
    Model.SetSlotSource(currentSlot, Model.values.sfPort[size_t(currentSlot)], sfi);
  }
  form_.RefreshInputGrid();
  ShowPortPanel(currentRow_);
  // The panel shows the stored identifier; what is being typed stays in
  // the box until it is complete.
  edSFI->Text = text;
  if (networkSourcesChanged) networkSourcesChanged();
  form_.SetModified();
}

void InputPage::btnSfMoreClick() {
  if (!Manage450Win) return;
  if (btnSfMore->Down) {
    // The network input window goes just below the setup window; the setup
    // window moves to the top first when both would not fit.
    if (form_.Height + Manage450Win->Height > vcl::Screen->Height) form_.Top = 0;
    Manage450Win->Top = form_.Top + form_.Height;
    Manage450Win->Left = form_.Left;
    Manage450Win->Show();
  } else {
    Manage450Win->Hide();
    form_.Top = (vcl::Screen->Height - form_.Height) / 2;
  }
}

void InputPage::btnClearClick() {
  form_.ClearReceivedSentences();
  if (form_.inputTest) form_.inputTest->collecting = false;
}

void InputPage::SourceChanged() {
  if (form_.inputTest && form_.inputTest->CloseConnectedSocket()) pnTest->Color = vcl::clBtnFace;
  if (NmeaLog && NmeaLog->Visible) NmeaLog->btnClearClick(NmeaLog);
}

void InputPage::ComputeConflictMarks() {
  conflict.fill(false);
  const int controlSlots[] = {kSlotAlarmCtrl, kSlotCamera, kSlotControlUnit, kSlotTrackControl, kSlotMonitorCtrl};
  for (int s : controlSlots) {
    const int code = Model.SlotPort(s);
    if (code == 0) continue;
    int users = 0;
    for (const InputRowSpec& row : kInputRows)
      if (Model.SlotPort(row.slot) == code) ++users;
    if (users < 2) continue;
    for (int r = 0; r < kInputRowCount; ++r)
      if (Model.SlotPort(kInputRows[r].slot) == code) conflict[size_t(r)] = true;
  }
  if (const int forward = Model.values.monitorForwardPort; forward > 0) {
    for (int r = 0; r < kInputRowCount; ++r)
      if (Model.SlotPort(kInputRows[r].slot) == forward) conflict[size_t(r)] = true;
  }
}

vcl::TColor InputPage::RowTextColour(int row, bool selected) const {
  if (row < 1 || row > kInputRowCount) return sgInput->Font->Color;
  if (conflict[size_t(row - 1)]) return vcl::clRed;
  if (row <= 20 && receiveMark[size_t(row - 1)]) return selected ? vcl::clLime : vcl::TColor(0x00A000);
  return selected ? vcl::clWindow : vcl::clWindowText;
}

void InputPage::sgInputDrawCell(int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State) {
  if (ACol == 0 && ARow == 0) ComputeConflictMarks();
  if (ARow < 1) return;
  const vcl::TColor gridFont = sgInput->Font->Color;
  vcl::TCanvas* canvas = sgInput->Canvas;
  canvas->Font->Color = RowTextColour(ARow, State.Contains(vcl::gdSelected));
  canvas->FillRect(Rect);
  canvas->TextOut(Rect.Left + 2, Rect.Top, sgInput->Cells[ACol][ARow].get());
  canvas->Font->Color = gridFont;
}

}  // namespace kovren::setup
