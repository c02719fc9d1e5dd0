#include "tools/forms/TScreenDlg.h"

namespace kovren {

TScreenDlg* ScreenDlg = nullptr;

TScreenDlg::TScreenDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
