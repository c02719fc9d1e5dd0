#include "tools/TPositionDlg.h"

namespace kovren {

TPositionDlg* PositionDlg = nullptr;

TPositionDlg::TPositionDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
