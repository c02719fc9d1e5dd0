#include "tools/TPositionDlg.h"

namespace kovren {

TPositionDlg* PositionDlg = nullptr;

TPositionDlg::TPositionDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

void TPositionDlg::DoShow() {
  panelEntry_.Enter(1);
  vcl::TForm::DoShow();
}

void TPositionDlg::DoHide() {
  panelEntry_.Leave();
  vcl::TForm::DoHide();
}

}  // namespace kovren
