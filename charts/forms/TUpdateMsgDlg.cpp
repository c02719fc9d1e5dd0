#include "charts/forms/TUpdateMsgDlg.h"

namespace kovren {

using namespace vcl;

TUpdateMsgDlg* UpdateMsgDlg = nullptr;

int UpdateMessageAnswer(int modalResult) {
  switch (modalResult) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

TUpdateMsgDlg::TUpdateMsgDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Update Message";
  BorderStyle = bsToolWindow;
  BorderIcons = TBorderIcons();
  ClientWidth = 380;
  ClientHeight = 124;
  Position = poScreenCenter;
  FormStyle = fsStayOnTop;
  Font->Name = "MS Sans Serif";
  Font->Height = -11;
  Font->Style = TFontStyles() << fsBold;
  txInfo = new TLabel(this);
  txInfo->Parent = this;
  txInfo->SetBounds(12, 12, 360, 60);
  txInfo->WordWrap = true;
  struct ButtonDef {
    TButton** button;
    const char* caption;
    int result;
  };
  const ButtonDef buttons[] = {{&Button1, "Continue", 1}, {&Button2, "Skip", 2}, {&Button3, "Stop", 3}};
  int left = 12;
  for (const ButtonDef& d : buttons) {
    TButton* b = new TButton(this);
    b->Parent = this;
    b->SetBounds(left, 84, 110, 28);
    b->Caption = d.caption;
    b->ModalResult = d.result;
    b->Cursor = crHandPoint;
    *d.button = b;
    left += 122;
  }
  Button1->Default = true;
  Button2->Cancel = true;
}

int TUpdateMsgDlg::Ask(const std::string& text) {
  txInfo->Caption = text;
  return UpdateMessageAnswer(ShowModal());
}

}  // namespace kovren
