#include "tools/TAboutWin.h"

namespace kovren {

TAboutWin* AboutWin = nullptr;

TAboutWin::TAboutWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
