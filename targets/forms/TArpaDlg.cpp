#include "targets/forms/TArpaDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "alerts/AlarmManager.h"
#include "platform/instruments/TiKeyBoard.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "sensors/AisPortOutput.h"
#include "sensors/AisSentences.h"
#include "targets/table/TargetRecords.h"
#include "shell/Settings.h"
#include "targets/table/TargetInputHooks.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/table/target_connector.h"
#include "targets/table/TargetTable.h"
#include "shell/TextFormats.h"
#include "targets/TargetSelection.h"
#include "targets/AisMessages.h"
#include "targets/StationData.h"
#include "targets/TargetWindowTexts.h"
#include "targets/forms/OperatorInput.h"
#include "targets/forms/WindowLook.h"

namespace kovren {

using namespace vcl;

TArpaDlg* ArpaDlg = nullptr;
TargetWindowHooks TargetWindowLink;

namespace {

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 580;
constexpr int kOwnSlot = kOwnAisSlot;
// The window's bands: header, kinematics and controls make the basic
// height (the form height less 371), the lower panes the info height (less
// 139), the editing panes the full height.
constexpr int kHeaderHeight = 26;
constexpr int kKinematicsRow = 20;
constexpr int kKinematicsHeight = 6 * kKinematicsRow + 2;
constexpr int kControlsTop = kHeaderHeight + kKinematicsHeight;
constexpr int kControlsHeight = 60;
constexpr int kPanesTop = kControlsTop + kControlsHeight + 1;
// The on-screen keyboard fills the strip the editing panes add to the
// window (FullHeight less InfoHeight) under the panes.
constexpr int kKeyboardHeight = 108;
constexpr int kKeyboardTop = kClientHeight - kKeyboardHeight - 2;
constexpr const char* kAlarmCaption = "ALARM -- ALARM -- ALARM -- ALARM";

bool ValidIndex(int index) { return index >= 0 && index < kTargetTableSize; }
bool IsAisWindowKind(int kind) { return kind >= kTargetKindAis && kind <= kTargetKindOwnAis; }

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, int left, int top, const char* caption,
                  int width = 0) {
  auto* l = new TLabel(owner);
  l->Parent = parent;
  l->Left = left;
  l->Top = top;
  if (width > 0) {
    l->AutoSize = false;
    l->Width = width;
    l->Height = 20;
  }
  l->Caption = caption;
  return l;
}

TButton* MakeButton(TComponent* owner, TWinControl* parent, int left, int top, int width, const char* caption) {
  auto* b = new TButton(owner);
  b->Parent = parent;
  b->SetBounds(left, top, width, 25);
  b->Caption = caption;
  return b;
}

TPanel* MakePanel(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
  auto* p = new TPanel(owner);
  p->Parent = parent;
  p->SetBounds(left, top, width, height);
  p->BevelOuter = bvNone;
  return p;
}

// A row of a lower pane: caption at the left, value beside it.
TLabel* PaneRow(TComponent* owner, TPanel* pane, int row, const char* caption) {
  MakeLabel(owner, pane, 4, 4 + row * 22, caption);
  return MakeLabel(owner, pane, 90, 4 + row * 22, "", 185);
}

Arpa_typ& Record(int index) { return TargetTable[index]; }

}  // namespace

TArpaDlg::TArpaDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Target";
  FormStyle = fsStayOnTop;
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons();
  Font->Name = "Haettenschweiler";
  Font->Height = -16;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  FullHeight = Height;
  InfoHeight = FullHeight - 139;
  BasicHeight = FullHeight - 371;

  txArpaId = MakeLabel(this, this, 4, 4, "", 60);
  txId = MakeLabel(this, this, 66, 4, "", 70);
  edArpaId = new TEdit(this);
  edArpaId->Parent = this;
  edArpaId->SetBounds(140, 2, 136, 22);
  edArpaId->MaxLength = 31;
  edArpaId->Hint = "Target info text";
  edArpaId->ShowHint = true;
  edArpaId->OnChange = Bind(this, &TArpaDlg::edArpaIdChange);
  BuildKinematics(Panel1, kHeaderHeight, false);
  BuildKinematics(Panel1X, kHeaderHeight, true);
  BuildControls();
  BuildPanes();
  OnShow = Bind(this, &TArpaDlg::FormShow);
  OnHide = Bind(this, &TArpaDlg::FormHide);
  RefreshTimer = new TTimer(this);
  RefreshTimer->Interval = 100;
  RefreshTimer->OnTimer = [this](TObject*) {
    const int index = SelectedTargetIndex;
    if (Visible && index >= 0 && index < kTargetSlotCount && Record(index).kind != kTargetKindAisOther) Update();
  };
  InstallHooks();
  NoteActivityOnOperatorInput(this);
}

TArpaDlg::~TArpaDlg() {
  // The hooks hold this window: nothing may reach it once it is gone.
  TargetHooks.targetWindowVisible = nullptr;
  TargetHooks.targetWindowSlot = nullptr;
  TargetHooks.targetWindowSecondSlot = nullptr;
  TargetHooks.setTargetWindowSlot = nullptr;
  TargetHooks.repaintTargetWindow = nullptr;
  TargetHooks.refreshTargetWindow = nullptr;
  TargetHooks.showTargetMessage = nullptr;
  TargetSentenceLink.showNotice = nullptr;
}

void TArpaDlg::BuildKinematics(Kinematics& k, int top, bool second) {
  k.panel = MakePanel(this, this, 0, top, kClientWidth, kKinematicsHeight);
  TPanel* p = k.panel;
  // Two columns of rows (caption, value and unit) and the navigational
  // status on a row of its own across the page, since a status text is
  // wider than a column. The second layout shows the values larger,
  // captions and units small beside them. The columns take the widths of
  // their widest texts in the window's font, so no text runs into the
  // next.
  struct Row {
    TLabel** caption;
    TLabel** value;
    TLabel** unit;
    const char* captionText;
    const char* unitText;
    int column, row;
    const char* widest;  // the widest value text the row shows
    bool atColumn;       // the value starts at the column's left edge (no caption)
  };
  const Row rows[] = {
      {&k.labelBrg, &k.txArpaBrg, nullptr, "BRG:", "", 0, 0, "888.8 \xB0", false},
      {&k.labelDst, &k.txArpaDst, &k.unitDst, "DIST:", "NM", 0, 1, "8888.8", false},
      {&k.labelCog, &k.txArpaCrs, nullptr, "COG:", "", 0, 2, "888.8 \xB0", false},
      {&k.labelSog, &k.txArpaSog, &k.unitSog, "SOG:", "kn", 0, 3, ">102.1", false},
      {&k.labelHdg, &k.txArpaHDG, nullptr, "HDG:", "", 0, 4, ">4093 m", false},
      {&k.labelRot, &k.txArpaROT, &k.unitRot, "ROT:", "\xB0/min", 0, 5, "stbd >10", false},
      {&k.labelCpa, &k.txArpaCpa, &k.unitCpa, "CPA:", "NM", 1, 0, "888.88", false},
      {&k.labelTcpa, &k.txArpaTcpa, &k.unitTcpa, "TCPA:", "min", 1, 1, "-888.8", false},
      // The position under its caption, the quality beside the caption.
      {&k.labelPos, &k.txArpaPosQual, nullptr, "Pos.:", "", 1, 2, "HQ", false},
      {nullptr, &k.txArpaLat, nullptr, "", "", 1, 3, " 88\xB0 88.888' N", true},
      {nullptr, &k.txArpaLon, nullptr, "", "", 1, 4, "888\xB0 88.888' W", true},
      {&k.labelStatus, &k.txStatus, nullptr, "Status:", "", 2, 6, "", false},
  };
  constexpr int kRows = 7;
  constexpr int kPitch = (kKinematicsHeight - 2) / kRows;
  constexpr int kGap = 4;
  auto label = [&](const char* text, bool value) {
    TLabel* l = MakeLabel(this, p, 0, 0, text);
    l->Transparent = true;
    if (value && second) l->Font->Height = -17;
    l->Caption = text;  // measured in its own font
    return l;
  };
  int captionW[3] = {}, valueW[3] = {}, unitW[3] = {};
  for (const Row& r : rows) {
    if (r.caption) {
      *r.caption = label(r.captionText, false);
      captionW[r.column] = std::max(captionW[r.column], static_cast<int>((*r.caption)->Width));
    }
    *r.value = label(r.widest, true);
    // Two pixels over what the label's own sizing gave, as its text is
    // measured again when drawn.
    if (!r.atColumn) valueW[r.column] = std::max(valueW[r.column], static_cast<int>((*r.value)->Width) + 2);
    if (r.unit) {
      *r.unit = label(r.unitText, false);
      unitW[r.column] = std::max(unitW[r.column], static_cast<int>((*r.unit)->Width));
    }
  }
  int columnX[3];
  columnX[0] = columnX[2] = 2;
  columnX[1] = columnX[0] + captionW[0] + kGap + valueW[0] + kGap + unitW[0] + 2 * kGap;
  for (const Row& r : rows) {
    const int x = columnX[r.column];
    const int valueX =
        r.atColumn ? x : x + (r.column == 2 ? std::max(captionW[0], captionW[2]) : captionW[r.column]) + kGap;
    const int width = r.column == 2 || r.atColumn ? kClientWidth - 2 - valueX : valueW[r.column];
    const int y = 1 + r.row * kPitch;
    if (r.caption) {
      (*r.caption)->Left = x;
      (*r.caption)->Top = y;
    }
    TLabel* v = *r.value;
    v->AutoSize = false;
    v->SetBounds(valueX, y - (second ? 1 : 0), width, kPitch + 1);
    v->Caption = "";
    if (r.unit) {
      (*r.unit)->Left = valueX + width + kGap;
      (*r.unit)->Top = y;
    }
  }
  const auto click = second ? Bind(this, &TArpaDlg::Panel1XClick) : Bind(this, &TArpaDlg::Panel1Click);
  p->OnClick = click;
  for (TLabel* l : {k.labelBrg, k.labelDst, k.labelCog, k.labelSog, k.labelPos, k.labelCpa, k.labelTcpa,
                    k.labelHdg, k.labelRot, k.labelStatus, k.txArpaBrg, k.txArpaDst, k.txArpaCrs, k.txArpaSog,
                    k.txArpaCpa, k.txArpaTcpa, k.txArpaLat, k.txArpaLon, k.txArpaHDG, k.txArpaROT,
                    k.txArpaPosQual, k.txStatus})
    l->OnClick = click;
  if (second) p->Visible = false;
}

void TArpaDlg::BuildControls() {
  // Under the kinematics: the pane buttons and Close, then the track tools.
  pnCtrls = MakePanel(this, this, 0, kControlsTop, kClientWidth, kControlsHeight);
  txOwnAis = MakeLabel(this, pnCtrls, 2, 6, "", 60);
  btnOwn = MakeButton(this, pnCtrls, 2, 2, 60, "Change");
  btnMess = new TSpeedButton(this);
  btnAis = new TSpeedButton(this);
  int left = 64;
  for (auto [b, caption] : {std::pair{btnMess, "Message"}, std::pair{btnAis, "I N F O"}}) {
    b->Parent = pnCtrls;
    b->SetBounds(left, 2, 80, 25);
    b->Caption = caption;
    b->GroupIndex = 1;
    b->AllowAllUp = true;
    left += 82;
  }
  btnMess->OnClick = Bind(this, &TArpaDlg::btnMessClick);
  btnAis->OnClick = Bind(this, &TArpaDlg::btnAisClick);
  btnOK = MakeButton(this, pnCtrls, 228, 2, 51, "Close");
  btnOK->OnClick = Bind(this, &TArpaDlg::btnOKClick);
  gbTrack = MakePanel(this, pnCtrls, 2, 30, 224, 27);
  Save = MakeButton(this, gbTrack, 0, 1, 44, "Save");
  Delete = MakeButton(this, gbTrack, 46, 1, 44, "Clear");
  ckActive = new TCheckBox(this);
  ckActive->Parent = gbTrack;
  ckActive->SetBounds(94, 4, 70, 20);
  ckActive->Caption = "Activate";
  for (int i = 0; i < 6; ++i) {
    colourPanels[static_cast<size_t>(i)] = MakePanel(this, gbTrack, 166 + i * 10, 4, 9, 19);
    colourPanels[static_cast<size_t>(i)]->OnClick = [this, i](TObject*) { ColourPanelClick(i + 1); };
  }
  Save->OnClick = Bind(this, &TArpaDlg::SaveClick);
  Delete->OnClick = Bind(this, &TArpaDlg::DeleteClick);
  ckActive->OnClick = Bind(this, &TArpaDlg::ckActiveClick);
  ckCPA = new TCheckBox(this);
  ckCPA->Parent = pnCtrls;
  ckCPA->SetBounds(230, 34, 50, 20);
  ckCPA->Caption = "CPA";
  ckCPA->Hint = "Display CPA on chart";
  ckCPA->ShowHint = true;
  // Paging sits on the lower panes' top edge.
  btnNextPage = MakeButton(this, this, 2, kPanesTop, 90, "Next page");
  btnNextPage->OnClick = Bind(this, &TArpaDlg::btnNextPageClick);
  btnNextAssociated = MakeButton(this, this, 188, kPanesTop, 90, "Associated");
  btnNextAssociated->OnClick = Bind(this, &TArpaDlg::btnNextAssociatedClick);
}

void TArpaDlg::BuildPanes() {
  const int top = kPanesTop + 27;
  const int height = kKeyboardTop - top;
  auto pane = [&] { return MakePanel(this, this, 0, top, kClientWidth, height); };
  // Captioned rows from row `first` down, each value label into its member.
  struct Row {
    TLabel** value;
    const char* caption;
  };
  auto rows = [this](TPanel* p, int first, std::initializer_list<Row> list) {
    for (const Row& r : list) *r.value = PaneRow(this, p, first++, r.caption);
  };
  pnAis = pane();
  rows(pnAis, 0,
       {{&pnMmsi, "MMSI:"}, {&pnCall, "Call:"}, {&pnImo, "IMO:"}, {&pnType, "Type:"}, {&pnCargo, "Cargo:"},
        {&pnSize, "Size:"}, {&pnDest, "Dest.:"}, {&pnEta, "ETA:"}});
  LabelSecCh = MakeLabel(this, pnAis, 4, 4 + 8 * 22, "Sec./ Ch.");
  pnUtc = MakeLabel(this, pnAis, 90, 4 + 8 * 22, "", 40);
  pnChannel = MakeLabel(this, pnAis, 140, 4 + 8 * 22, "", 40);

  pnRadar = pane();
  rows(pnRadar, 0,
       {{&pnStatusRadar, "Status:"}, {&pnTypeRadar, "Type:"}, {&pnAcqRadar, "Acquired:"}, {&pnMmsiRadar, "MMSI:"},
        {&pnAlertRadar, "Alert:"}});

  pnAtoN = pane();
  rows(pnAtoN, 0, {{&txMmsiAtoN, "MMSI:"}, {&txTypeAtoN, "Type:"}, {&txSizeAtoN, "Size:"}});
  MakeLabel(this, pnAtoN, 250, 4 + 2 * 22, "m");
  rows(pnAtoN, 3, {{&txStatusAtoN, "Status:"}});

  pnMeto = pane();
  gdAtoN = MakeFillingGrid(this, pnMeto, 2, 1, 0);
  gdAtoN->ColWidths[0] = 130;
  gdAtoN->ColWidths[1] = 145;
  gdAtoN->DefaultRowHeight = 20;
  gdAtoN->OnDrawCell = Bind(this, &TArpaDlg::gdAtoNDrawCell);

  pnMess = pane();
  BuildMessagePane();
  pnOwn = MakePanel(this, this, 0, kPanesTop, kClientWidth, kKeyboardTop - kPanesTop);
  BuildOwnPane();
  BuildKeyboard();
}

void TArpaDlg::BuildKeyboard() {
  // Letters, digits and the signs a message or a destination takes; the
  // keys send what a typed key sends.
  using instruments::TiKey;
  auto letters = [](const char* keys) {
    std::vector<TiKey> row;
    for (const char* k = keys; *k; ++k) row.push_back(TiKey{std::string(1, *k), static_cast<WORD>(*k), 1});
    return row;
  };
  std::vector<std::vector<TiKey>> rows = {letters("1234567890"), letters("QWERTYUIOP"), letters("ASDFGHJKL"),
                                          letters("ZXCVBNM"), {}};
  rows[0].push_back(TiKey{"Bksp", static_cast<WORD>(VK_BACK), 2});
  rows[1].push_back(TiKey{"-", static_cast<WORD>(VK_OEM_MINUS), 1});
  rows[2].push_back(TiKey{"/", static_cast<WORD>(VK_OEM_2), 1});
  rows[2].push_back(TiKey{".", static_cast<WORD>(VK_OEM_PERIOD), 1});
  rows[3].push_back(TiKey{",", static_cast<WORD>(VK_OEM_COMMA), 1});
  rows[3].push_back(TiKey{"Left", static_cast<WORD>(VK_LEFT), 2});
  rows[3].push_back(TiKey{"Right", static_cast<WORD>(VK_RIGHT), 2});
  rows[4].push_back(TiKey{"Space", static_cast<WORD>(VK_SPACE), 12});
  iKeyBoard1 = new instruments::TiKeyBoard(this);
  iKeyBoard1->Parent = this;
  iKeyBoard1->SetBounds(2, kKeyboardTop, kClientWidth - 4, kKeyboardHeight);
  iKeyBoard1->SetKeys(rows);
  iKeyBoard1->Visible = false;
  // Before the key goes out (and after, as the key may have moved it).
  iKeyBoard1->OnMouseDown = Bind(this, &TArpaDlg::iKeyBoard1MouseUp);
  iKeyBoard1->OnMouseUp = Bind(this, &TArpaDlg::iKeyBoard1MouseUp);
}

void TArpaDlg::ShowKeyboardFor(TWinControl* control) {
  iKeyBoard1->TargetHandle = control->Handle;
  iKeyBoard1->Visible = true;
}

void TArpaDlg::VoyageFieldEnter(TObject* Sender) {
  if (auto* control = dynamic_cast<TWinControl*>(Sender)) iKeyBoard1->TargetHandle = control->Handle;
}

void TArpaDlg::iKeyBoard1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // A key typed into the destination goes on at its end, not before it.
  if (iKeyBoard1->TargetHandle != cmbDest->Handle) return;
  const int length = static_cast<int>(cmbDest->Text.get().size());
  if (cmbDest->SelStart == 0 && length > 0) {
    cmbDest->SelLength = 0;
    cmbDest->SelStart = length;
  }
}

void TArpaDlg::BuildMessagePane() {
  cmbMess = new TComboBox(this);
  cmbMess->Parent = pnMess;
  cmbMess->SetBounds(4, 4, 272, 24);
  cmbMess->DropDownCount = 12;
  cmbMess->OnChange = Bind(this, &TArpaDlg::cmbMessChange);
  memoTxt = new TMemo(this);
  memoTxt->Parent = pnMess;
  memoTxt->SetBounds(4, 32, 272, 110);
  memoTxt->ReadOnly = true;
  memoTxt->WordWrap = true;
  memoTxt->OnKeyPress = Bind(this, &TArpaDlg::memoTxtKeyPress);
  memoTxt->OnChange = Bind(this, &TArpaDlg::memoTxtChange);
  // Channel and type.
  // Side by side within the channel panel (4..154), none over the next.
  auto radio = [this](const char* caption, int left, int top) {
    auto* r = new TRadioButton(this);
    r->Parent = pnMess;
    r->SetBounds(left, top, 48, 20);
    r->Caption = caption;
    return r;
  };
  auto* channel = MakePanel(this, pnMess, 4, 146, 150, 24);
  (void)channel;
  rbA = radio("A", 4, 148);
  rbB = radio("B", 52, 148);
  rbAB = radio("A+B", 100, 148);
  rbAB->Width = 52;
  auto* type = new TPanel(this);  // a parent of its own keeps the two groups apart
  type->Parent = pnMess;
  type->SetBounds(160, 146, 116, 48);
  type->BevelOuter = bvNone;
  rbNormal = new TRadioButton(this);
  rbNormal->Parent = type;
  rbNormal->SetBounds(0, 2, 80, 20);
  rbNormal->Caption = "Normal";
  rbSafety = new TRadioButton(this);
  rbSafety->Parent = type;
  rbSafety->SetBounds(0, 24, 80, 20);
  rbSafety->Caption = "Safety";
  btnNew = MakeButton(this, pnMess, 4, 176, 60, "New");
  btnSend = MakeButton(this, pnMess, 68, 176, 60, "Send");
  btnConfirm = MakeButton(this, pnMess, 4, 204, 60, "Ack.");
  btnConfirm->Font->Color = clRed;
  btnConfirm->Enabled = false;
  btnNew->OnClick = Bind(this, &TArpaDlg::btnNewClick);
  btnSend->OnClick = Bind(this, &TArpaDlg::btnSendClick);
  btnConfirm->OnClick = Bind(this, &TArpaDlg::btnConfirmClick);
  btnSend->Enabled = false;
}

void TArpaDlg::BuildOwnPane() {
  pnOwn->Visible = false;
  auto combo = [this](int top, const char* caption, TComboBoxStyle style) {
    MakeLabel(this, pnOwn, 4, top + 3, caption);
    auto* c = new TComboBox(this);
    c->Parent = pnOwn;
    c->SetBounds(80, top, 196, 24);
    c->Style = style;
    c->OnChange = Bind(this, &TArpaDlg::VoyageFieldChange);
    return c;
  };
  cmbType = combo(4, "Type:", csDropDownList);
  for (int i = 0; i < kShipTypeEntries; ++i) cmbType->Items->Add(ShipTypeEntry(i));
  cmbType->OnChange = Bind(this, &TArpaDlg::cmbTypeChange);
  Label26 = MakeLabel(this, pnOwn, 4, 35, "Cargo:");
  cmbCargo = combo(32, "", csDropDownList);
  for (int i = 0; i < kCargoEntries; ++i) cmbCargo->Items->Add(CargoEntry(i));
  cmbStatus = combo(60, "Status:", csDropDownList);
  for (int i = 0; i < kNavStatusEntries; ++i) cmbStatus->Items->Add(NavStatusEntry(i));
  cmbDest = combo(88, "Dest.:", csDropDown);
  cmbDest->DropDownCount = 10;
  auto mask = [this](int top, const char* caption, const char* editMask, int width) {
    MakeLabel(this, pnOwn, 4, top + 3, caption);
    auto* e = new TMaskEdit(this);
    e->Parent = pnOwn;
    e->SetBounds(80, top, width, 24);
    e->EditMask = editMask;
    e->OnChange = Bind(this, &TArpaDlg::VoyageFieldChange);
    return e;
  };
  edEta = mask(116, "ETA:", "!00/00  00:00;1;_", 110);
  edDraught = mask(144, "Draught:", "99.9;1;_", 50);
  edDraught->OnChange = Bind(this, &TArpaDlg::edDraughtChange);
  edPersons = mask(172, "Persons:", "9999;1;_", 50);
  edPersons->OnChange = Bind(this, &TArpaDlg::edPersonsChange);
  cmbDest->OnChange = Bind(this, &TArpaDlg::cmbDestChange);
  for (TWinControl* field : {static_cast<TWinControl*>(cmbDest), static_cast<TWinControl*>(edEta),
                             static_cast<TWinControl*>(edDraught), static_cast<TWinControl*>(edPersons)})
    field->OnEnter = Bind(this, &TArpaDlg::VoyageFieldEnter);
  btnSet = MakeButton(this, pnOwn, 80, 204, 90, "Set");
  btnSet->Hint = "Change AIS voyage related data";
  btnSet->ShowHint = true;
  btnSet->OnClick = Bind(this, &TArpaDlg::btnSetClick);
  btnCancel = MakeButton(this, pnOwn, 186, 204, 90, "Cancel");
  btnCancel->OnClick = Bind(this, &TArpaDlg::btnCancelClick);
  btnOwn->OnClick = Bind(this, &TArpaDlg::btnOwnClick);
}


void TArpaDlg::InstallHooks() {
  TargetHooks.targetWindowVisible = [this] { return Visible.get(); };
  TargetHooks.targetWindowSlot = [] { return SelectedTargetIndex; };
  // A radar target's window also shows the AIS data of its partner.
  TargetHooks.targetWindowSecondSlot = [] { return AisPartnerIndex; };
  TargetHooks.setTargetWindowSlot = [](int slot) { SelectedTargetIndex = slot; };
  TargetHooks.repaintTargetWindow = [this] { Update(); };
  TargetHooks.refreshTargetWindow = [this] { Update(); };
  TargetHooks.showTargetMessage = [this](int slot, const std::string& header, const std::string& text) {
    ShowMessage(slot, header, text);
  };
  TargetSentenceLink.showNotice = [this](const InputNotice& n) {
    if (n.kind == InputNotice::Kind::kAisAlarm) {
      ShowAisAlarm(n.alarmNumber, n.text);
    } else {
      SelectedTargetIndex = kOwnSlot;
      ShowMessage(kOwnSlot, n.caption, n.text);
    }
  };
}

bool TArpaDlg::MetoVisibleFor(int index) const {
  const Arpa_typ& t = Record(index);
  return t.kind == kTargetKindAisOther &&
         (t.aisDynamic.shipType == 11 || t.aisStatic.epfdType == kStationDataStored);
}

void TArpaDlg::RequestRedraw() {
  if (TargetWindowLink.requestOverlayRedraw) TargetWindowLink.requestOverlayRedraw();
}

void TArpaDlg::SetInfoHeight(int height) { Height = height; }

void TArpaDlg::ShowTarget() {
  if (EditLock) return;
  btnMess->Down = false;
  const int index = SelectedTargetIndex;
  if (!ValidIndex(index)) return;
  // The target's alert is acknowledged by looking at it.
  if (AlarmManagerInstance) {
    const int instance = 3000 + index;
    for (const TAlarm& a : AlarmManagerInstance->CopyAlertList()) {
      if (a.instance != instance) continue;
      DropLostTarget(index);
      AlarmManagerInstance->AcknowledgeByInstance(instance);
      break;
    }
  }
  Arpa_typ& t = Record(index);
  edArpaId->Text = std::string(t.text, strnlen(t.text, sizeof t.text));
  SettingActive = true;
  ckActive->Checked = t.tracked != 0;
  SettingActive = false;
  if (t.kind == kTargetKindSimulated) ckCPA->Checked = false;
  if (!Visible) Show();
  if (t.kind == kTargetKindSimulated && TargetWindowLink.simulatedTargetWindow)
    TargetWindowLink.simulatedTargetWindow(true);
  if (IsAisWindowKind(t.kind) && (btnAis->Down || btnMess->Down)) {
    SetInfoHeight(InfoHeight);
    if (btnAis->Down) pnAis->BringToFront();
  } else {
    SetInfoHeight(BasicHeight);
  }
  if (t.associationFlags > 0) {
    if (index < kTargetSlotCount && TargetConnector.IsShown(index)) AssociationShownIndex = index;
  } else {
    AssociationShownIndex = -1;
  }
  pnMeto->Visible = MetoVisibleFor(index);
  pnRadar->Visible = t.kind == kTargetKindRadar;
  Update();
}

void TArpaDlg::Update() {
  if (EditLock) return;
  const int index = SelectedTargetIndex;
  if (!ValidIndex(index)) return;
  Arpa_typ& t = Record(index);
  if (index == kOwnSlot) {
    // The own ship's record is kept in raw AIS units only.
    t.pos = GeoPoint{deg2nrm(t.aisDynamic.aisLon / 600000.0), deg2nrm(t.aisDynamic.aisLat / 600000.0)};
    t.sog = static_cast<float>(t.aisDynamic.sogRaw * 0.1);
    t.cog = static_cast<float>(t.aisDynamic.cogRaw * 0.1);
    t.number = t.aisDynamic.mmsi;
  }
  const bool sar = IsSarAircraft(t);
  AisPartnerIndex = -1;
  if (t.kind == kTargetKindRadar && t.associationFlags > 0 && t.aisDynamic.headingRaw < 4095 &&
      index < kTargetSlotCount)
    AisPartnerIndex = TargetConnector.AssociatedAis(index);
  const int shown = AisPartnerIndex >= 0 ? AisPartnerIndex : index;

  UpdateVisibility(index, sar, shown);
  const std::string radar1 = TargetWindowLink.radarName ? TargetWindowLink.radarName(0) : "";
  const std::string radar2 = TargetWindowLink.radarName ? TargetWindowLink.radarName(1) : "";
  Caption = TargetCaption(t, radar1, radar2, Caption.get());
  const TargetIdTexts id = TargetIdentifier(t);
  txArpaId->Caption = id.id;
  txId->Caption = id.label;
  UpdateTrackTools(index, sar);
  txOwnAis->Caption = "";
  UpdateKinematics(index, sar);
  UpdateAtoN(index);
  if (btnAis->Down) {
    if (pnMeto->Visible) {
      ShowStationData();
    } else if (pnRadar->Visible) {
      UpdateRadarPage(index);
    }
    UpdateAisPage(index, shown);
  }
  if (!InInfoUpdate && t.kind != kTargetKindOwnAis) btnAisClick(this);
  if (Panel1X.panel->Visible) CopyToSecondLayout();
}

void TArpaDlg::UpdateVisibility(int index, bool /*sar*/, int shown) {
  const Arpa_typ& t = Record(index);
  pnMeto->Visible = MetoVisibleFor(index);
  if (shown == index) pnRadar->Visible = t.kind == kTargetKindRadar;
  btnAis->Visible = pnRadar->Visible || AisPartnerIndex >= 0 || IsAisWindowKind(t.kind) ||
                    (t.kind == kTargetKindAisOther && pnMeto->Visible);
  btnMess->Visible = IsAisWindowKind(t.kind);
  btnOwn->Visible = t.kind == kTargetKindOwnAis;
  btnNextAssociated->Visible = t.associationFlags > 0;
  btnNextPage->Visible = btnAis->Down && AisPartnerIndex >= 0;
}

void TArpaDlg::UpdateTrackTools(int index, bool sar) {
  const Arpa_typ& t = Record(index);
  const bool otherMember = t.associationFlags > 0 && AssociationShownIndex != index;
  const bool tools = t.kind <= kTargetKindAisStatic && !otherMember;
  gbTrack->Visible = tools;
  const bool colours = TargetWindowLink.showColourPanels && TargetWindowLink.showColourPanels();
  for (TPanel* p : colourPanels) p->Visible = colours;
  const bool cpa = t.kind <= kTargetKindAisStatic && t.tcpa < 1023 && t.cpa < 1023 && !otherMember;
  if (!cpa) ckCPA->Checked = false;
  ckCPA->Visible = cpa;
  ckActive->Enabled = t.associationFlags < 1;
  ckActive->Visible = !otherMember && !sar;
}

void TArpaDlg::UpdateKinematics(int index, bool sar) {
  const Arpa_typ& t = Record(index);
  Kinematics& k = Panel1;
  k.txArpaLat->Caption = FormatLatLon(static_cast<int32_t>(nrm2deg(t.pos.y) * 600000), false);
  k.txArpaLon->Caption = FormatLatLon(static_cast<int32_t>(nrm2deg(t.pos.x) * 600000), true);
  k.txArpaBrg->Caption = BearingText(t.bearing);
  k.txArpaDst->Caption = util::Format("%.1f", t.range);

  const bool station = t.kind == kTargetKindAisOther;
  const bool radar = t.kind == kTargetKindRadar;
  for (TLabel* l : {k.labelCog, k.txArpaCrs, k.labelSog, k.txArpaSog, k.unitSog}) l->Visible = !station;
  k.labelCog->Caption = radar && (t.radarFlags & kRadarFlagCourseThroughWater) ? "CTW:" : "COG:";
  k.txArpaCrs->Caption = CourseText(t.cog);
  k.labelSog->Caption = radar && (t.radarFlags & kRadarFlagSpeedThroughWater) ? "STW:" : "SOG:";
  k.txArpaSog->Caption = SpeedText(t);

  const bool cpa = !station && t.kind != kTargetKindSimulated && !sar;
  for (TLabel* l : {k.labelCpa, k.txArpaCpa, k.unitCpa, k.labelTcpa, k.txArpaTcpa, k.unitTcpa}) l->Visible = cpa;
  k.txArpaCpa->Caption = CpaText(t.cpa);
  k.txArpaTcpa->Caption = TcpaText(t.tcpa);

  const uint16_t heading = t.aisDynamic.headingRaw;
  if (sar) {
    k.labelHdg->Caption = "ALT:";
    k.txArpaHDG->Caption = AltitudeText(heading);
    k.labelHdg->Visible = k.txArpaHDG->Visible = true;
  } else {
    const bool show = (radar || IsAisWindowKind(t.kind)) && heading <= 4094;
    k.labelHdg->Caption = "HDG:";
    k.txArpaHDG->Caption = HeadingText(heading);
    k.labelHdg->Visible = k.txArpaHDG->Visible = show;
  }

  const bool rot = IsAisWindowKind(t.kind) && !sar;
  for (TLabel* l : {k.labelRot, k.txArpaROT, k.unitRot}) l->Visible = rot;
  k.txArpaROT->Caption = RateOfTurnText(t.aisDynamic.rot);

  const Arpa_typ* statusOf = nullptr;
  if (IsAisWindowKind(t.kind) && !sar) statusOf = &t;
  if (radar && heading <= 4094 && AisPartnerIndex >= 0) statusOf = &Record(AisPartnerIndex);
  k.labelStatus->Visible = k.txStatus->Visible = statusOf != nullptr;
  if (statusOf) {
    const int nav = statusOf->aisDynamic.shipType;
    if (nav == 14 || nav == 15) {
      k.txStatus->Caption = std::string(statusOf->text, strnlen(statusOf->text, sizeof statusOf->text));
    } else {
      StatusIndex = NavStatusIndex(nav);
      k.txStatus->Caption = NavStatusEntry(StatusIndex);
    }
  }
  const bool quality = t.kind >= kTargetKindAis && t.kind <= kTargetKindAisOther;
  k.txArpaPosQual->Visible = quality;
  k.txArpaPosQual->Caption = t.aisDynamic.posAccuracy == 1 ? "HQ" : "LQ";
}

void TArpaDlg::UpdateAtoN(int index) {
  const Arpa_typ& t = Record(index);
  pnAtoN->Visible = t.kind == kTargetKindAisOther;
  if (!pnAtoN->Visible) return;
  txMmsiAtoN->Caption = util::Format("%d", t.aisStatic.staticMmsi);
  if (const char* type = AtonTypeText(t.aisStatic.vesselType)) txTypeAtoN->Caption = type;
  txStatusAtoN->Caption = AtonStatusText(t.aisDynamic.channel);
  txSizeAtoN->Caption = AtonSizeText(t.aisStatic);
}

void TArpaDlg::UpdateRadarPage(int index) {
  const Arpa_typ& t = Record(index);
  pnStatusRadar->Caption = RadarStatusText(t);
  pnTypeRadar->Caption = RadarTypeText(t);
  pnAlertRadar->Caption = RadarAlertText(t);
  pnAcqRadar->Caption = AcquisitionText(t.acquisition);
  pnMmsiRadar->Caption = RadarMmsiText(t);
}

void TArpaDlg::UpdateAisPage(int index, int shown) {
  Arpa_typ& s = Record(shown);
  AisStaticBlock& b = s.aisStatic;
  pnCall->Caption = CallSignText(b);
  pnImo->Caption = ImoText(b);
  const bool self = shown == index;
  pnMmsi->Caption = util::Format("%09d", self ? Record(index).number : Record(index).aisStatic.staticMmsi);
  pnUtc->Visible = pnChannel->Visible = LabelSecCh->Visible = self;
  if (self) {
    pnUtc->Caption = util::Format("%02d", s.aisDynamic.utcSecond);
    pnChannel->Caption = s.aisDynamic.channel >= 32 ? std::string(1, static_cast<char>(s.aisDynamic.channel)) : "";
  }
  TypeIndex = ShipTypeIndexOf(b.vesselType);
  pnType->Caption = ShipTypeEntry(TypeIndex);
  CargoIndex = CargoIndexOf(b.vesselType);
  pnCargo->Caption = CargoText(b.vesselType);
  pnDest->Caption = DestinationText(b);
  pnEta->Caption = EtaText(b);
  if (b.draught == 255) b.draught = 0;
  pnSize->Caption = ShipSizeText(b);
}

void TArpaDlg::btnAisClick(TObject*) {
  EditLock = false;
  if (btnAis->Visible && btnAis->Down) {
    SetInfoHeight(InfoHeight);
    if (pnMeto->Visible) {
      ShowStationData();
      pnMeto->BringToFront();
    }
    else if (pnRadar->Visible)
      pnRadar->BringToFront();
    else
      pnAis->BringToFront();
    InInfoUpdate = true;
    try {
      Update();
    } catch (...) {
      // The window keeps its previous texts.
    }
    InInfoUpdate = false;
  } else if (btnMess->Visible && btnMess->Down) {
    if (Height < InfoHeight) SetInfoHeight(InfoHeight);
    pnMess->BringToFront();
  } else {
    SetInfoHeight(BasicHeight);
  }
  PendingAckNumber = -1;
}

void TArpaDlg::btnMessClick(TObject*) {
  EditLock = false;
  if (btnMess->Visible && btnMess->Down) {
    if (Height < InfoHeight) SetInfoHeight(InfoHeight);
    pnMess->BringToFront();
  } else {
    SetInfoHeight(BasicHeight);
  }
  if (ValidIndex(SelectedTargetIndex)) {
    const uint8_t channel = Record(SelectedTargetIndex).aisDynamic.channel;
    if (channel == 'A') rbA->Checked = true;
    if (channel == 'B') rbB->Checked = true;
  }
  rbNormal->Checked = true;
  cmbMess->Enabled = true;
  btnNew->Enabled = true;
  btnSend->Enabled = false;
  btnConfirm->Enabled = false;
  PendingAckNumber = -1;
  memoTxt->ReadOnly = true;
  memoTxt->Color = clBtnFace;
  ListMessages();
  cmbMess->ItemIndex = ListedMessages.empty() ? -1 : 0;
  cmbMessChange(this);
}

void TArpaDlg::ListMessages() {
  ListedMessages.clear();
  cmbMess->Items->Clear();
  if (!TargetHooks.infoFile || !ValidIndex(SelectedTargetIndex)) return;
  // Everything stored up to now, newest first; messages past their keeping
  // time go. The clock itself is only read.
  const uint32_t now = static_cast<uint32_t>(std::time(nullptr)) + 1;
  const bool own = SelectedTargetIndex == kOwnSlot;
  const int32_t mmsi = Record(SelectedTargetIndex).aisDynamic.mmsi;
  for (const AisInfoStore::StoredMessage& m : TargetHooks.infoFile->ListMessages(now, now - kMessageKeepSeconds)) {
    const std::string first = m.text.substr(0, m.text.find('\n'));
    const int32_t listed = FirstLineMmsi(first);
    if (!own && (listed == 0 || listed != mmsi)) continue;
    ListedMessages.push_back(m.text);
    cmbMess->Items->Add(first);
  }
}

void TArpaDlg::cmbMessChange(TObject*) {
  const int index = cmbMess->ItemIndex;
  if (index < 0 || index >= static_cast<int>(ListedMessages.size())) {
    if (ListedMessages.empty()) memoTxt->Lines->Text = "";
    return;
  }
  const std::string& text = ListedMessages[static_cast<size_t>(index)];
  const size_t newline = text.find('\n');
  memoTxt->Lines->Text = newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

void TArpaDlg::btnNewClick(TObject*) {
  memoTxt->ReadOnly = false;
  memoTxt->Color = clWindow;
  memoTxt->Lines->Text = "";
  if (memoTxt->CanFocus()) memoTxt->SetFocus();
  SetInfoHeight(FullHeight);
  ShowKeyboardFor(memoTxt);
  cmbMess->Text = SelectedTargetIndex == kOwnSlot ? "Broadcast message" : "Message to " + pnMmsi->Caption.get();
}

void TArpaDlg::memoTxtKeyPress(TObject*, char& Key) {
  Key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
  const int code = static_cast<unsigned char>(Key);
  const bool control = Key == 3 || Key == 8 || Key == 22 || Key == ' ';
  if (!control && (code < 33 || code > 96)) Key = 0;
  if (static_cast<int>(memoTxt->Text.get().size()) > kMaxMessageText - 1 && Key != 8) Key = 0;
  btnSend->Enabled = true;
}

void TArpaDlg::memoTxtChange(TObject*) {
  if (memoTxt->ReadOnly || cleaningText_) return;
  // Pasted text follows the rules of typed keys.
  std::string text = memoTxt->Text;
  const std::string clean = CleanMessageText(text);
  if (clean != text) {
    cleaningText_ = true;
    memoTxt->Text = clean;
    cleaningText_ = false;
  }
  btnSend->Enabled = !clean.empty();
}

void TArpaDlg::btnSendClick(TObject*) {
  if (!ValidIndex(SelectedTargetIndex)) return;
  AisTextMessage m;
  m.text = CleanMessageText(memoTxt->Text);
  m.safety = rbSafety->Checked;
  m.broadcast = SelectedTargetIndex == kOwnSlot;
  m.mmsi = Record(SelectedTargetIndex).aisDynamic.mmsi;
  m.channel = rbA->Checked ? 1 : rbB->Checked ? 2 : rbAB->Checked ? 3 : 0;
  m.sequence = SequentialMessageId;
  m.ownMmsi = OwnAisReport.aisDynamic.mmsi != 0 ? OwnAisReport.aisDynamic.mmsi : Settings.mmsi;
  std::string sentences;
  for (const std::string& sentence : AisTextSentences(m)) sentences += sentence;
  const bool written = WriteSentencesToAisPort(sentences);
  const time_t now = std::time(nullptr);
  if (TargetHooks.infoFile)
    TargetHooks.infoFile->AddMessage(static_cast<uint32_t>(now), SentMessageFirstLine(now, m, written) + "\n" + m.text);
  SequentialMessageId = (SequentialMessageId + 1) % 4;
  SetInfoHeight(BasicHeight);
  btnMess->Down = false;
  memoTxt->ReadOnly = true;
  btnSend->Enabled = false;
}

void TArpaDlg::btnOwnClick(TObject*) {
  SetInfoHeight(FullHeight);
  ShowKeyboardFor(cmbDest);
  EditLock = true;
  pnOwn->Visible = true;
  pnOwn->BringToFront();
  edPersons->Text = std::to_string(Settings.ais_persons);
  cmbType->ItemIndex = TypeIndex;
  cmbStatus->ItemIndex = StatusIndex < kNavStatusEntries ? StatusIndex : kNavStatusEntries - 1;
  const AisStaticBlock& own = Record(kOwnSlot).aisStatic;
  // The list first: refilling it empties the edit.
  cmbDest->Items->Clear();
  for (const char* d : Settings.ais_destinations) cmbDest->Items->Add(std::string(d, strnlen(d, 21)));
  cmbDest->Text = std::string(own.destination, strnlen(own.destination, sizeof own.destination));
  if (CargoIndex == 6) CargoIndex = 0;
  const bool cargo = TypeIndex == 0 || TypeIndex == 9 || (TypeIndex >= 18 && TypeIndex <= 21);
  if (!cargo) CargoIndex = 0;
  cmbCargo->Enabled = cargo;
  Label26->Enabled = cargo;
  cmbCargo->ItemIndex = CargoIndex;
  const uint8_t draught = own.draught == 255 ? 0 : own.draught;
  edDraught->Text = util::Format("%4.1f", draught * 0.1);
  // Filling the fields marked them as edited: they start in the window's
  // text colour again.
  for (TControl* field : {static_cast<TControl*>(cmbType), static_cast<TControl*>(cmbCargo),
                          static_cast<TControl*>(cmbStatus), static_cast<TControl*>(cmbDest),
                          static_cast<TControl*>(edEta), static_cast<TControl*>(edDraught),
                          static_cast<TControl*>(edPersons)})
    field->Font->Color = clWindowText;
  btnSet->Enabled = false;
  panelEntry_.Enter(2);
}

void TArpaDlg::cmbDestChange(TObject* Sender) {
  // Destinations are upper case, as the AIS sends them.
  const std::string text = cmbDest->Text;
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != text) {
    const int caret = cmbDest->SelStart;
    cmbDest->Text = upper;
    cmbDest->SelStart = caret;
  }
  VoyageFieldChange(Sender);
}

void TArpaDlg::VoyageFieldChange(TObject* Sender) {
  btnSet->Enabled = true;
  if (auto* control = dynamic_cast<TControl*>(Sender))
    control->Font->Color =
        static_cast<TColor>(TargetWindowLink.alertTextColour ? TargetWindowLink.alertTextColour() : 0x0000FF);
}

void TArpaDlg::edPersonsChange(TObject* Sender) {
  const std::string text = edPersons->Text;
  if (ClampPersonsText(text) != text) edPersons->Text = ClampPersonsText(text);
  VoyageFieldChange(Sender);
}

void TArpaDlg::edDraughtChange(TObject* Sender) {
  const std::string text = edDraught->Text;
  if (ClampDraughtText(text) != text) edDraught->Text = ClampDraughtText(text);
  VoyageFieldChange(Sender);
}

void TArpaDlg::cmbTypeChange(TObject* Sender) {
  const int index = cmbType->ItemIndex;
  cmbCargo->ItemIndex = 0;
  cmbCargo->Enabled = index == 0 || index == 9 || (index >= 18 && index <= 21);
  Label26->Enabled = cmbCargo->Enabled.get();
  VoyageFieldChange(Sender);
}

void TArpaDlg::btnCancelClick(TObject*) {
  btnAis->Down = true;
  EditLock = false;
  iKeyBoard1->Visible = false;
  panelEntry_.Leave();
  pnOwn->Visible = false;
  pnAis->BringToFront();
  SetInfoHeight(InfoHeight);
}

void TArpaDlg::btnSetClick(TObject*) {
  btnCancelClick(this);
  if (CargoIndex == 6) CargoIndex = 0;
  Settings.ais_persons = std::atoi(edPersons->Text.get().c_str());
  VoyageData v;
  v.typeIndex = cmbType->ItemIndex;
  v.cargoIndex = cmbCargo->ItemIndex < 0 ? 0 : cmbCargo->ItemIndex.get();
  v.draught = std::atof(edDraught->Text.get().c_str());
  v.persons = Settings.ais_persons;
  v.destination = cmbDest->Text;
  v.eta = edEta->EditText;
  v.navStatus = cmbStatus->ItemIndex < 0 ? 0 : cmbStatus->ItemIndex.get();
  WriteSentencesToAisPort(VsdSentence(v));
  // The history is a setting: the settings writer keeps it.
  auto& history = Settings.ais_destinations;
  std::memmove(history[1], history[0], sizeof history - sizeof history[0]);
  std::memset(history[0], 0, sizeof history[0]);
  const std::string first = v.destination.substr(0, 20);
  std::memcpy(history[0], first.data(), first.size());
  EditLock = false;
}

void TArpaDlg::ShowMessage(int slot, const std::string& header, const std::string& text) {
  if (ValidIndex(slot)) SelectedTargetIndex = slot;
  ShowTarget();
  btnMess->Down = true;
  btnMessClick(this);
  rbSafety->Checked = true;  // received texts are safety messages
  cmbMess->Text = header;
  memoTxt->Lines->Text = text;
}

void TArpaDlg::ShowAisAlarm(int alarmNumber, const std::string& text) {
  PendingAckNumber = alarmNumber;
  SelectedTargetIndex = kOwnSlot;
  Record(kOwnSlot).kind = kTargetKindOwnAis;
  EditLock = false;
  ShowTarget();
  btnMess->Down = true;
  btnNew->Enabled = false;
  btnSend->Enabled = false;
  cmbMess->Enabled = false;
  btnConfirm->Enabled = true;
  pnMess->BringToFront();
  iKeyBoard1->Visible = false;
  SetInfoHeight(FullHeight);
  cmbMess->Text = kAlarmCaption;
  memoTxt->Lines->Text = text;
}

void TArpaDlg::btnConfirmClick(TObject*) {
  if (PendingAckNumber >= 0) WriteSentencesToAisPort(AisAckSentence(PendingAckNumber));
  PendingAckNumber = -1;
  ConfirmAisAlarm();
  btnConfirm->Enabled = false;
  SetInfoHeight(BasicHeight);
  btnMess->Down = false;
  Hide();
}

void TArpaDlg::ShowStationData() {
  gdAtoN->RowCount = 1;
  if (!ValidIndex(SelectedTargetIndex) || !TargetHooks.infoFile) return;
  // The station's record, under its station key (the target's MMSI field).
  uint8_t record[kStationRecordSize] = {};
  const int length = TargetHooks.infoFile->ReadStationRecordBytes(
      static_cast<uint32_t>(Record(SelectedTargetIndex).aisDynamic.mmsi), record, sizeof record);
  if (length < 0) return;
  const std::vector<StationRow> rows = StationRows(record, static_cast<size_t>(length));
  if (rows.empty()) return;
  StationDay = record[0];
  StationHour = record[1];
  StationMinute = record[2];
  gdAtoN->RowCount = static_cast<int>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    gdAtoN->Cells[0][static_cast<int>(i)] = rows[i].caption;
    gdAtoN->Cells[1][static_cast<int>(i)] = rows[i].value;
  }
}

void TArpaDlg::gdAtoNDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ACol != 1 || ARow != 0 || StationDay == 0) return;
  const double age = StationDataAgeHours(StationDay, StationHour, StationMinute, CurrentShipUtc());
  if (age < kStationStaleHours) return;
  TCanvas* canvas = gdAtoN->Canvas;
  const TColor normal = canvas->Font->Color;
  canvas->Font->Color =
      static_cast<TColor>(TargetWindowLink.alertTextColour ? TargetWindowLink.alertTextColour() : 0x0000FF);
  canvas->FillRect(Rect);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 2, gdAtoN->Cells[1][0]);
  canvas->Font->Color = normal;
}

void TArpaDlg::btnNextPageClick(TObject*) {
  const int index = SelectedTargetIndex;
  if (!ValidIndex(index)) return;
  const Arpa_typ& t = Record(index);
  if (t.kind != kTargetKindRadar || t.associationFlags < 1 || t.aisDynamic.headingRaw > 4094) return;
  pnRadar->Visible = !pnRadar->Visible;
  if (pnRadar->Visible)
    pnRadar->BringToFront();
  else
    pnAis->BringToFront();
}

void TArpaDlg::btnNextAssociatedClick(TObject*) {
  if (SelectedTargetIndex < 0 || SelectedTargetIndex >= kTargetSlotCount) return;
  const int next = TargetConnector.NextAssociated(SelectedTargetIndex);
  if (next == -1) return;
  SelectedTargetIndex = next;
  ShowTarget();
}

void TArpaDlg::Panel1Click(TObject*) {
  Panel1X.panel->Visible = true;
  Panel1.panel->Visible = false;
  Panel1X.panel->BringToFront();
  CopyToSecondLayout();
}

void TArpaDlg::Panel1XClick(TObject*) {
  Panel1.panel->Visible = true;
  Panel1.panel->BringToFront();
  Panel1X.panel->Visible = false;
}

void TArpaDlg::CopyToSecondLayout() {
  const Kinematics& a = Panel1;
  Kinematics& b = Panel1X;
  const std::pair<TLabel*, TLabel*> visible[] = {
      {a.labelBrg, b.labelBrg},   {a.labelDst, b.labelDst},     {a.unitDst, b.unitDst},
      {a.labelPos, b.labelPos},   {a.labelCog, b.labelCog},     {a.txArpaCrs, b.txArpaCrs},
      {a.labelSog, b.labelSog},   {a.unitSog, b.unitSog},       {a.txArpaSog, b.txArpaSog},
      {a.labelHdg, b.labelHdg},   {a.txArpaHDG, b.txArpaHDG},   {a.txArpaLat, b.txArpaLat},
      {a.txArpaLon, b.txArpaLon}, {a.txArpaPosQual, b.txArpaPosQual}, {a.labelCpa, b.labelCpa},
      {a.unitCpa, b.unitCpa},     {a.txArpaCpa, b.txArpaCpa},   {a.labelTcpa, b.labelTcpa},
      {a.unitTcpa, b.unitTcpa},   {a.txArpaTcpa, b.txArpaTcpa}, {a.labelRot, b.labelRot},
      {a.unitRot, b.unitRot},     {a.txArpaROT, b.txArpaROT}, {a.labelStatus, b.labelStatus},
      {a.txStatus, b.txStatus}};
  for (auto [from, to] : visible) to->Visible = from->Visible.get();
  const std::pair<TLabel*, TLabel*> texts[] = {
      {a.txArpaBrg, b.txArpaBrg}, {a.txArpaDst, b.txArpaDst}, {a.txArpaCrs, b.txArpaCrs},
      {a.txArpaSog, b.txArpaSog}, {a.txArpaHDG, b.txArpaHDG}, {a.txArpaLat, b.txArpaLat},
      {a.txArpaLon, b.txArpaLon}, {a.txArpaPosQual, b.txArpaPosQual}, {a.txArpaCpa, b.txArpaCpa},
      {a.txArpaTcpa, b.txArpaTcpa}, {a.txArpaROT, b.txArpaROT}, {a.txStatus, b.txStatus}};
  for (auto [from, to] : texts) to->Caption = from->Caption.get();
  b.labelCog->Caption = a.labelCog->Caption.get();
  b.labelSog->Caption = a.labelSog->Caption.get();
  b.labelHdg->Caption = a.labelHdg->Caption.get();
}

void TArpaDlg::edArpaIdChange(TObject*) {
  if (!ValidIndex(SelectedTargetIndex)) return;
  SetTargetText(Record(SelectedTargetIndex), edArpaId->Text.get().c_str());
  RequestRedraw();
}

void TArpaDlg::ckActiveClick(TObject*) {
  if (SettingActive || !ValidIndex(SelectedTargetIndex)) return;
  Arpa_typ& t = Record(SelectedTargetIndex);
  t.tracked = ckActive->Checked ? 1 : 0;
  t.manualActivation = 1;
  RequestRedraw();
}

void TArpaDlg::ColourPanelClick(int colour) {
  if (!ValidIndex(SelectedTargetIndex)) return;
  Record(SelectedTargetIndex).colour = static_cast<uint8_t>(colour);
  RequestRedraw();
}

void TArpaDlg::SaveClick(TObject*) {
  if (!ValidIndex(SelectedTargetIndex)) return;
  StoreTargetTrack(SelectedTargetIndex);
  RequestRedraw();
  Hide();
}

void TArpaDlg::DeleteClick(TObject*) {
  if (!ValidIndex(SelectedTargetIndex)) return;
  Record(SelectedTargetIndex).histCount = 0;
  RequestRedraw();
}

void TArpaDlg::ApplyPalette(bool apply) {
  if (!apply || !TargetWindowLink.userColour) return;
  for (int i = 0; i < 6; ++i)
    colourPanels[static_cast<size_t>(i)]->Color = static_cast<TColor>(TargetWindowLink.userColour(i + 1));
}

void TArpaDlg::FormShow(TObject*) {
  Panel1XClick(this);
  gbTrack->Visible = false;
  ApplyPalette(true);
  const bool colours = TargetWindowLink.showColourPanels && TargetWindowLink.showColourPanels();
  for (TPanel* p : colourPanels) p->Visible = colours;
  btnMess->Down = false;
  if (TargetWindowLink.arrangePanels) TargetWindowLink.arrangePanels();
  // The pointer comes to rest on "Close", where the operator's next click
  // on the window most likely goes.
  const TPoint close = btnOK->ClientToScreen(TPoint(btnOK->Width / 2, btnOK->Height / 2));
  SetCursorPos(close.x, close.y);
  pnAtoN->BringToFront();
  EditLock = false;
}

void TArpaDlg::FormHide(TObject*) {
  const int index = SelectedTargetIndex;
  if (index >= 0 && index < kTargetSlotCount && TargetTable[index].status == 'L') {
    TargetTable[index].number = -1;
    NoteTargetTableChanged();
    RequestRedraw();
  }
  PendingAckNumber = -1;
  // The pointer goes back to the target, when it is on the chart.
  POINT onScreen{};
  if (index >= 0 && index < kTargetTableSize && TargetWindowLink.targetOnScreen &&
      TargetWindowLink.targetOnScreen(TargetTable[index], onScreen))
    SetCursorPos(onScreen.x, onScreen.y);
  if (TargetWindowLink.arrangePanels) TargetWindowLink.arrangePanels();
  EditLock = false;
  iKeyBoard1->Visible = false;
  panelEntry_.Leave();
}

void TArpaDlg::btnOKClick(TObject*) {
  const int index = SelectedTargetIndex;
  if (index >= 0 && index < kTargetSlotCount) {
    Arpa_typ& t = TargetTable[index];
    if (t.alertState == 1) t.alertState = 5;
    if (t.status == 'X' || t.alertState == 2 || t.alertState == 3) {
      t.number = -1;
      t.aisDynamic.repeatCount = 3;
      t.alertState = 0;
      NoteTargetTableChanged();
      RequestRedraw();
      if (TargetWindowLink.refreshAlertList) TargetWindowLink.refreshAlertList();
    }
  }
  if (TargetWindowLink.simulatedTargetWindow) TargetWindowLink.simulatedTargetWindow(false);
  Hide();
}

}  // namespace kovren
