// The choice of the view commands the operator panels' F1 and F2 keys run,
// and the overview chart's speed.
#include <algorithm>

#include "mainwindow/PlacedLabel.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"

namespace kovren {

using namespace vcl;

namespace {

// The view commands 0..20 in the order of their codes.
constexpr const char* kViewCommandNames[TForm1::kViewCommandCount] = {
    "Scale W 1:100M",     "Scale W 1:20M",       "Scale A: 1:3M",     "Scale B: 1:1M",
    "Scale C: 1:300.000", "Scale D: 1:100.000",  "Scale E: 1:30.000", "Scale F: 1:10.000",
    "Scale G: 1:3.000",   "Chart Legend",        "Chart Base",        "Chart selection 1",
    "Chart selection 2",  "Chart selection 3",   "ESCAPE function",   "Enter manual Position",
    "Next menu Page",     "Toggle Display Video", "Day / dusk / night", "Show/hide Wp list",
    "Position Mark"};

constexpr short kMiniSpeedMin = 1;
constexpr short kMiniSpeedMax = 6;

}  // namespace

void TForm1::CreateFunctionKeyControls() {
  pnF1F2 = new TPanel(this);
  pnF1F2->Parent = this;
  pnF1F2->SetBounds(0, 0, 220, 64);
  pnF1F2->Visible = false;
  rbF1 = new TRadioButton(this);
  rbF1->Parent = pnF1F2;
  rbF1->SetBounds(4, 4, 40, 20);
  rbF1->Caption = "F1";
  rbF2 = new TRadioButton(this);
  rbF2->Parent = pnF1F2;
  rbF2->SetBounds(48, 4, 40, 20);
  rbF2->Caption = "F2";
  btnX = new TButton(this);
  btnX->Parent = pnF1F2;
  btnX->SetBounds(192, 4, 24, 20);
  btnX->Caption = "X";
  cbF1F2 = new TComboBox(this);
  cbF1F2->Parent = pnF1F2;
  cbF1F2->SetBounds(4, 32, 212, 24);
  cbF1F2->Style = csDropDownList;
  for (const char* name : kViewCommandNames) cbF1F2->Items->Add(name);
  rbF1->Checked = true;
  cbF1F2->ItemIndex = f1Function;
  rbF1->OnClick = [this](TObject* s) { rbF1Click(s); };
  rbF2->OnClick = [this](TObject* s) { rbF2Click(s); };
  btnX->OnClick = [this](TObject* s) { btnXClick(s); };
  cbF1F2->OnChange = [this](TObject* s) { cbF1F2Change(s); };
  // The auxiliary menu's "function keys" item opens the panel (a window of
  // its own may take it over).
  if (!showFunctionKeyPanel) showFunctionKeyPanel = [this] { ShowFunctionKeyPanel(); };

  // The overview chart's speed on the Setup tab, under the time zone.
  PlaceLabel(this, TabSetup, 4, 242, "Overview speed")->Name = "txMiniSpeed";
  edMiniSpeed = new TEdit(this);
  edMiniSpeed->Parent = TabSetup;
  edMiniSpeed->SetBounds(110, 238, 70, 25);
  edMiniSpeed->ReadOnly = true;
  udMiniSpeed = new TUpDown(this);
  udMiniSpeed->Parent = TabSetup;
  udMiniSpeed->SetBounds(180, 238, 16, 25);
  udMiniSpeed->Min = kMiniSpeedMin;
  udMiniSpeed->Max = kMiniSpeedMax;
  udMiniSpeed->Position = miniSpeed;
  edMiniSpeed->Text = std::to_string(miniSpeed);
  udMiniSpeed->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
    udMiniSpeedChangingEx(s, allow, v, d);
  };
}

// Left of the side panel, on the F1 key's choice.
void TForm1::ShowFunctionKeyPanel() {
  pnF1F2->SetBounds(std::max(0, MainPanel->Left - pnF1F2->Width), MainPanel->Top, pnF1F2->Width, pnF1F2->Height);
  rbF1->Checked = true;
  cbF1F2->ItemIndex = f1Function;
  pnF1F2->Visible = true;
  pnF1F2->BringToFront();
}

void TForm1::cbF1F2Change(TObject*) {
  const int index = cbF1F2->ItemIndex;
  if (index < 0 || index >= kViewCommandCount) return;
  (rbF1->Checked ? f1Function : f2Function) = static_cast<uint8_t>(index);
}

void TForm1::rbF1Click(TObject*) { cbF1F2->ItemIndex = f1Function; }

void TForm1::rbF2Click(TObject*) { cbF1F2->ItemIndex = f2Function; }

void TForm1::btnXClick(TObject*) { pnF1F2->Visible = false; }

void TForm1::udMiniSpeedChangingEx(TObject*, bool& AllowChange, short NewValue, TUpDownDirection) {
  miniSpeed = std::clamp(NewValue, kMiniSpeedMin, kMiniSpeedMax);
  // A value from code outside the range stops at its end.
  if (miniSpeed != NewValue) AllowChange = false;
  edMiniSpeed->Text = std::to_string(miniSpeed);
}

}  // namespace kovren
