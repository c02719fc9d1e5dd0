#include "routes/TWpDlg.h"

namespace kovren {

TWpDlg* WpDlg = nullptr;

TWpDlg::TWpDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
