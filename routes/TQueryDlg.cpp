#include "routes/TQueryDlg.h"

namespace kovren {

TQueryDlg* QueryDlg = nullptr;

TQueryDlg::TQueryDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
