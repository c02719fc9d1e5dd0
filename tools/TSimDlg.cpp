#include "tools/TSimDlg.h"

namespace kovren {

TSimDlg* SimDlg = nullptr;

TSimDlg::TSimDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
