#include "tools/forms/TZocDlg.h"

namespace kovren {

TZocDlg* ZocDlg = nullptr;

TZocDlg::TZocDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
