#include "targets/forms/TAisDbDlg.h"

namespace kovren {

TAisDbDlg* AisDbDlg = nullptr;

TAisDbDlg::TAisDbDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
