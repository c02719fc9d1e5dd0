#include "chartview/forms/TViewGroupsDlg.h"

namespace kovren {

TViewGroupsDlg* ViewGroupsDlg = nullptr;

TViewGroupsDlg::TViewGroupsDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
