/*
 * Defines the window's global pointer, null at start, and its constructor.
 */
#include "texts/TDefaultsWin.h"

namespace kovren {

TDefaultsWin* DefaultsWin = nullptr;

TDefaultsWin::TDefaultsWin(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
