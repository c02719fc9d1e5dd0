#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

TSWRoutingDlg* SWRoutingDlg = nullptr;

TSWRoutingDlg::TSWRoutingDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
