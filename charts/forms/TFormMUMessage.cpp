#include "charts/forms/TFormMUMessage.h"

#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

namespace kovren {

using namespace vcl;

TFormMUMessage* FormMUMessage = nullptr;

namespace {

// The design: the form's client size and the message panel's bounds in it.
constexpr int kMessageFormWidth = 931, kMessageFormHeight = 258;
constexpr int kMUPanelLeft = 226, kMUPanelTop = 60, kMUPanelWidth = 481, kMUPanelHeight = 137;

struct MessageButtonDef {
  TButton* TFormMUMessage::*button;
  const char* caption;
  int left;
  TModalResult result;
  bool isDefault;
};
const MessageButtonDef kMessageButtons[] = {
    {&TFormMUMessage::BtnYes, "Yes", 117, mrYes, true},
    {&TFormMUMessage::BtnOk2, "Ok", 117, mrOk, true},
    {&TFormMUMessage::BtnOk1, "Ok", 203, mrOk, true},
    {&TFormMUMessage::BtnNo, "No", 290, mrNo, false},
    {&TFormMUMessage::BtnCancel, "Cancel", 290, mrCancel, false},
};

}  // namespace

TFormMUMessage::TFormMUMessage(TComponent* Owner) : TForm(Owner) {
  Caption = "FormMUMessage";
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons();
  // Over the manual update window, which stays on top of the other windows.
  FormStyle = fsStayOnTop;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = kMessageFormWidth;
  ClientHeight = kMessageFormHeight;

  PanelMessage = new TPanel(this);
  PanelMessage->Parent = this;
  PanelMessage->SetBounds(kMUPanelLeft, kMUPanelTop, kMUPanelWidth, kMUPanelHeight);
  PanelMessage->Anchors = TAnchors();
  LabelMessage = new TLabel(this);
  LabelMessage->Parent = PanelMessage;
  LabelMessage->AutoSize = false;
  LabelMessage->SetBounds(0, 0, kMUPanelWidth, 88);
  LabelMessage->Alignment = taCenter;
  LabelMessage->Layout = tlCenter;
  LabelMessage->WordWrap = true;
  for (const MessageButtonDef& d : kMessageButtons) {
    TButton* b = new TButton(this);
    b->Parent = PanelMessage;
    b->SetBounds(d.left, 96, 75, 25);
    b->Caption = d.caption;
    b->ModalResult = d.result;
    b->Default = d.isDefault;
    b->Cancel = !d.isDefault;
    this->*d.button = b;
  }
  OnResize = [this](TObject* s) { FormResize(s); };
}

void TFormMUMessage::Setup(const std::string& text, PanelMessageKind kind) {
  LabelMessage->Caption = text;
  for (const MessageButtonDef& d : kMessageButtons) (this->*d.button)->Visible = false;
  switch (kind) {
    case PanelMessageKind::Ok: BtnOk1->Visible = true; break;
    case PanelMessageKind::OkCancel:
      BtnOk2->Visible = true;
      BtnCancel->Visible = true;
      break;
    case PanelMessageKind::YesNo:
      BtnYes->Visible = true;
      BtnNo->Visible = true;
      break;
  }
}

void TFormMUMessage::FormResize(TObject*) {
  // The panel's centre stays where it was as a share of the form's size.
  const int centreX = (2 * kMUPanelLeft + kMUPanelWidth) * ClientWidth / (2 * kMessageFormWidth);
  const int centreY = (2 * kMUPanelTop + kMUPanelHeight) * ClientHeight / (2 * kMessageFormHeight);
  PanelMessage->SetBounds(centreX - kMUPanelWidth / 2, centreY - kMUPanelHeight / 2, kMUPanelWidth, kMUPanelHeight);
}

}  // namespace kovren
