#include "routes/forms/TSymbDlg.h"

namespace kovren {

TSymbDlg* SymbDlg = nullptr;

TSymbDlg::TSymbDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
