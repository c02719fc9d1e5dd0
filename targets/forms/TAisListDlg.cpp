#include "targets/forms/TAisListDlg.h"

namespace kovren {

TAisListDlg* AisListDlg = nullptr;

TAisListDlg::TAisListDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
