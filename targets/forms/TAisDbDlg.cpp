#include "targets/forms/TAisDbDlg.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "sensors/SensorSupervision.h"
#include "targets/AisShipDatabase.h"
#include "targets/TargetSelection.h"
#include "targets/forms/WindowLook.h"

namespace kovren {

using namespace vcl;

TAisDbDlg* AisDbDlg = nullptr;
AisDbHooks AisDbLink;

namespace {

constexpr int kKeys[4] = {kAisKeyName, kAisKeyMmsi, kAisKeyImo, kAisKeyCallSign};

TEdit* MakeEdit(TAisDbDlg* dlg, int left, int top, int width, bool upper) {
  auto* e = new TEdit(dlg);
  e->Parent = dlg;
  e->SetBounds(left, top, width, 24);
  e->TabStop = false;
  if (upper) e->CharCase = ecUpperCase;
  return e;
}

void Label(TAisDbDlg* dlg, int left, int top, const char* caption) {
  auto* l = new TLabel(dlg);
  l->Parent = dlg;
  l->Left = left;
  l->Top = top;
  l->Caption = caption;
}

}  // namespace

TAisDbDlg::TAisDbDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Ais data";
  BorderStyle = bsToolWindow;
  StayOnTopInBridgeFont(this, -20);
  ClientWidth = 218;
  ClientHeight = 156;
  KeyPreview = true;
  edName = MakeEdit(this, 2, 2, 191, true);
  Label(this, 2, 35, "MMSI");
  edMmsi = MakeEdit(this, 60, 32, 133, false);
  Label(this, 2, 65, "IMO");
  edImo = MakeEdit(this, 60, 62, 133, false);
  Label(this, 2, 95, "CALL:");
  edCall = MakeEdit(this, 60, 92, 133, true);
  btnShow = new TButton(this);
  btnShow->Parent = this;
  btnShow->SetBounds(2, 126, 189, 26);
  btnShow->TabStop = false;
  btnShow->ShowHint = true;
  btnShow->Cursor = crHandPoint;
  btnShow->OnClick = Bind(this, &TAisDbDlg::btnShowClick);
  udSeek = new TUpDown(this);
  udSeek->Parent = this;
  udSeek->SetBounds(195, 0, 23, 156);
  udSeek->Min = -32000;
  udSeek->Max = 32000;
  udSeek->Position = 0;
  udSeek->Wrap = true;
  udSeek->Cursor = crHandPoint;
  udSeek->OnChangingEx = [this](TObject*, bool&, short, TUpDownDirection direction) { Seek(direction); };
  TEdit* edits[4] = {edName, edMmsi, edImo, edCall};
  for (int i = 0; i < 4; ++i) {
    const int key = kKeys[i];
    edits[i]->OnClick = [this, key](TObject*) { SelectKey(key); };
    edits[i]->OnKeyDown = [this](TObject*, WORD&, TShiftState) {
      NoteOperatorActivity(0);
      Typing = true;
    };
  }
  OnShow = Bind(this, &TAisDbDlg::FormShow);
  OnHide = Bind(this, &TAisDbDlg::FormHide);
  OnKeyDown = Bind(this, &TAisDbDlg::FormKeyDown);
  HighlightSelectedKey();
}

void TAisDbDlg::SelectKey(int key) {
  SelectedKey = key;
  HighlightSelectedKey();
}

void TAisDbDlg::HighlightSelectedKey() {
  TEdit* edits[4] = {edName, edMmsi, edImo, edCall};
  for (int i = 0; i < 4; ++i) edits[i]->Color = kKeys[i] == SelectedKey ? clHighlight : clWindow;
}

void TAisDbDlg::MoveKeyFocus(int step) {
  TEdit* edits[4] = {edName, edMmsi, edImo, edCall};
  int focused = 0;
  for (int i = 0; i < 4; ++i)
    if (edits[i]->Focused()) focused = i + 1;
  const unsigned s = static_cast<unsigned>(step + focused);
  TEdit* target = nullptr;
  if (s == 0 || s == 4) target = edCall;
  if (s == 1 || s == 5) target = edName;
  if (s == 2) target = edMmsi;
  if (s == 3) target = edImo;
  if (target) {
    for (int i = 0; i < 4; ++i)
      if (edits[i] == target) SelectedKey = kKeys[i];
    if (target->CanFocus()) target->SetFocus();
  }
  HighlightSelectedKey();
}

void TAisDbDlg::Seek(TUpDownDirection direction) {
  AisShipDatabase* db = Database ? Database : &AisShips;
  const bool up = direction == updUp;
  AisShipEntry found;
  bool ok = false;
  if (Typing) {
    TEdit* edits[4] = {edName, edMmsi, edImo, edCall};
    for (int i = 0; i < 4; ++i)
      if (kKeys[i] == SelectedKey) ok = db->SearchFrom(SelectedKey, edits[i]->Text, up, found);
  } else {
    const int32_t mmsi = static_cast<int32_t>(std::strtol(edMmsi->Text.get().c_str(), nullptr, 10));
    ok = db->Step(SelectedKey, mmsi, up, found);
  }
  if (ok) {
    lastFound_ = std::make_shared<AisShipEntry>(found);
    ShowEntry(found);
  } else if (lastFound_) {
    ShowEntry(*lastFound_);
  } else {
    ShowNotFound();
  }
  Typing = false;
}

void TAisDbDlg::ShowEntry(const AisShipEntry& e) {
  const AisStaticBlock& b = e.block;
  edName->Text = std::string(b.name, strnlen(b.name, sizeof b.name));
  edMmsi->Text = std::to_string(b.staticMmsi);
  ReplayFocusMmsi = b.staticMmsi;
  edImo->Text = util::Format("%09d", b.imo);
  edCall->Text = std::string(b.callSign, strnlen(b.callSign, sizeof b.callSign));
  LastUpdate = util::Now() - (static_cast<double>(std::time(nullptr)) - b.updateTime) / 86400.0;
  btnShow->Caption = util::FormatDateTime("dddddd  t", LastUpdate);
}

void TAisDbDlg::ShowNotFound() {
  // Nothing found yet: the fields are emptied and the button says so.
  for (TEdit* e : {edName, edMmsi, edImo, edCall}) e->Text = "";
  btnShow->Caption = "not found";
  ReplayFocusMmsi = -1;
  LastUpdate = 0;
}

void TAisDbDlg::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  NoteOperatorActivity(0);
  if (AisDbLink.panelSelection && AisDbLink.panelSelection()) return;
  switch (Key) {
    case VK_UP: Seek(updUp); break;
    case VK_DOWN: Seek(updDown); break;
    case VK_RIGHT: MoveKeyFocus(1); break;
    case VK_LEFT: MoveKeyFocus(-1); break;
    case VK_RETURN:
      if (!edMmsi->Text.get().empty())
        btnShowClick(this);
      else
        Seek(updUp);
      break;
    default: break;
  }
}

void TAisDbDlg::FormShow(TObject*) {
  if (AisDbLink.mainWindowHeight) Top = AisDbLink.mainWindowHeight() - Height;
  for (TEdit* e : {edName, edMmsi, edImo, edCall}) e->Text = "";
  btnShow->Caption = "";
  SelectKey(kAisKeyName);
  if (edName->CanFocus()) edName->SetFocus();
}

void TAisDbDlg::FormHide(TObject*) {
  if (AisDbLink.hidden) AisDbLink.hidden();
}

void TAisDbDlg::btnShowClick(TObject*) {
  if (edMmsi->Text.get().empty()) return;
  // The replay starts at the vessel's last update and centres on it when
  // it comes by.
  ReplayStartTime = LastUpdate;
  ReplayFocusMmsi = static_cast<int32_t>(std::strtol(edMmsi->Text.get().c_str(), nullptr, 10));
  if (AisDbLink.startReplay) AisDbLink.startReplay();
  Hide();
}

}  // namespace kovren
