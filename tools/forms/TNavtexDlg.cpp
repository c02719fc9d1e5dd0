#include "tools/forms/TNavtexDlg.h"

namespace kovren {

TNavtexDlg* NavtexDlg = nullptr;

TNavtexDlg::TNavtexDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
