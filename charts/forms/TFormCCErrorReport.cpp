#include "charts/forms/TFormCCErrorReport.h"

#include "charts/S63Manager.h"

namespace kovren {

using namespace vcl;

TFormCCErrorReport* FormCCErrorReport = nullptr;

TFormCCErrorReport::TFormCCErrorReport(TComponent* Owner) : TForm(Owner) {
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons();
  Position = poDefault;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 928;
  ClientHeight = 255;

  PanelCCErrorTop = new TPanel(this);
  PanelCCErrorTop->Parent = this;
  PanelCCErrorTop->Align = alTop;
  PanelCCErrorTop->Height = 41;
  LblCCErrorCaption = new TLabel(this);
  LblCCErrorCaption->Parent = PanelCCErrorTop;
  LblCCErrorCaption->SetBounds(8, 10, 400, 24);
  LblCCErrorCaption->Caption = "S63/S57 Import Errors Report";

  struct ButtonDef {
    TButton** button;
    const char* caption;
    int result;
  };
  const ButtonDef buttons[] = {
      {&BtnCCErrorContinue, "Continue", 1}, {&BtnCCErrorSkip, "Skip", 2}, {&BtnCCErrorStop, "Stop", 3}};
  int left = 928 - 3 * 112;
  for (const ButtonDef& d : buttons) {
    TButton* b = new TButton(this);
    b->Parent = PanelCCErrorTop;
    b->SetBounds(left, 4, 106, 33);
    b->Anchors = TAnchors() << akTop << akRight;
    b->Caption = d.caption;
    b->ModalResult = d.result;
    *d.button = b;
    left += 112;
  }
  BtnCCErrorSkip->Default = true;
  BtnCCErrorSkip->Cancel = true;

  MemoCCError = new TMemo(this);
  MemoCCError->Parent = this;
  MemoCCError->Align = alClient;
  MemoCCError->ReadOnly = true;
  MemoCCError->ScrollBars = ssVertical;

  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
}

void TFormCCErrorReport::FormShow(TObject*) {
  try {
    ShownAt = util::Now();
    // Enter goes to the focused button first: keep it on "Skip" so that
    // Enter, like Esc, skips, whichever buttons the caller left enabled.
    if (BtnCCErrorSkip->Enabled) ActiveControl = BtnCCErrorSkip;
  } catch (...) {
  }
}

void TFormCCErrorReport::FormHide(TObject*) {
  try {
    if (S63ManagerInstance) S63ManagerInstance->UserWaitDays += util::Now() - ShownAt;
  } catch (...) {
  }
}

}  // namespace kovren
