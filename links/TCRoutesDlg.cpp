#include "links/TCRoutesDlg.h"

namespace kovren {

TCRoutesDlg* CRoutesDlg = nullptr;

TCRoutesDlg::TCRoutesDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
