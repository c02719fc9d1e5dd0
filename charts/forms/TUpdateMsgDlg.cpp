#include "charts/forms/TUpdateMsgDlg.h"

namespace kovren {

TUpdateMsgDlg* UpdateMsgDlg = nullptr;

TUpdateMsgDlg::TUpdateMsgDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
