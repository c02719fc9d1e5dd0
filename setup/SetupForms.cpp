#include "setup/SetupForms.h"

namespace kovren::setup {

TWaitWin* WaitWin = nullptr;

TWaitWin::TWaitWin(vcl::TComponent* Owner) : vcl::TForm(Owner) { Caption = "Please wait"; }

}  // namespace kovren::setup
