#include "tools/TSarDlg.h"

namespace kovren {

TSarDlg* SarDlg = nullptr;

TSarDlg::TSarDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
