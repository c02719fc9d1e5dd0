#include "charts/forms/TSupplementaryDlg.h"

namespace kovren {

TSupplementaryDlg* SupplementaryDlg = nullptr;

TSupplementaryDlg::TSupplementaryDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
