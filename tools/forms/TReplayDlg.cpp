#include "tools/forms/TReplayDlg.h"

namespace kovren {

TReplayDlg* ReplayDlg = nullptr;

TReplayDlg::TReplayDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
