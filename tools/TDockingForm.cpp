#include "tools/TDockingForm.h"

namespace kovren {

TDockingForm* DockingForm = nullptr;

TDockingForm::TDockingForm(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
