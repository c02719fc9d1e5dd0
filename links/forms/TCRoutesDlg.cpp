#include "links/forms/TCRoutesDlg.h"

namespace kovren {

TCRoutesDlg* CRoutesDlg = nullptr;

TCRoutesDlg::TCRoutesDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

void TCRoutesDlg::DoShow() {
  panelEntry_.Enter(2);
  vcl::TForm::DoShow();
}

void TCRoutesDlg::DoHide() {
  panelEntry_.Leave();
  vcl::TForm::DoHide();
}

}  // namespace kovren
