#include "charts/forms/TFormReadme.h"

namespace kovren {

using namespace vcl;

TFormReadme* FormReadme = nullptr;

TFormReadme::TFormReadme(TComponent* Owner) : TForm(Owner) {
  Caption = "README.TXT";
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 945;
  ClientHeight = 719;
  PanelBottom = new TPanel(this);
  PanelBottom->Parent = this;
  PanelBottom->Align = alBottom;
  PanelBottom->Height = 41;
  ButtonClose = new TButton(this);
  ButtonClose->Parent = PanelBottom;
  ButtonClose->Align = alClient;
  ButtonClose->Caption = "Close";
  ButtonClose->Default = true;
  ButtonClose->Cancel = true;
  ButtonClose->ModalResult = mrOk;
  MemoReadme = new TMemo(this);
  MemoReadme->Parent = this;
  MemoReadme->Align = alClient;
  MemoReadme->ReadOnly = true;
  MemoReadme->ScrollBars = ssVertical;
}

}  // namespace kovren
