#include "charts/forms/TDataServerQueryWin.h"

namespace kovren {

TDataServerQueryWin* DataServerQueryWin = nullptr;

TDataServerQueryWin::TDataServerQueryWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
