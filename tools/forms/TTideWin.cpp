#include "tools/forms/TTideWin.h"

namespace kovren {

TTideWin* TideWin = nullptr;

TTideWin::TTideWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
