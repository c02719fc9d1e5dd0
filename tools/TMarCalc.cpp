#include "tools/TMarCalc.h"

namespace kovren {

TMarCalc* MarCalc = nullptr;

TMarCalc::TMarCalc(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

void TMarCalc::DoShow() {
  panelEntry_.Enter(1);
  vcl::TForm::DoShow();
}

void TMarCalc::DoHide() {
  panelEntry_.Leave();
  vcl::TForm::DoHide();
}

}  // namespace kovren
