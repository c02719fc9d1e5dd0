#include "routes/TRTZTransferDlg.h"

namespace kovren {

TRTZTransferDlg* RTZTransferDlg = nullptr;

TRTZTransferDlg::TRTZTransferDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
