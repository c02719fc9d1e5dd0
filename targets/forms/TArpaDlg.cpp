#include "targets/forms/TArpaDlg.h"

namespace kovren {

TArpaDlg* ArpaDlg = nullptr;

TArpaDlg::TArpaDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
