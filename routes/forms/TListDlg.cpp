#include "routes/forms/TListDlg.h"

namespace kovren {

TListDlg* ListDlg = nullptr;

TListDlg::TListDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
