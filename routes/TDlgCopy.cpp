#include "routes/TDlgCopy.h"

namespace kovren {

TDlgCopy* DlgCopy = nullptr;

TDlgCopy::TDlgCopy(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
