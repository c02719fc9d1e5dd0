/*
 * Defines the main form's constructor and its global pointer, initially null.
 */
#include "charts/TCIMainWin.h"

namespace kovren {

TCIMainWin* CIMainWin = nullptr;

TCIMainWin::TCIMainWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
