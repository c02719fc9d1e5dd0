#include "tools/TAPForm.h"

namespace kovren {

TAPForm* APForm = nullptr;

TAPForm::TAPForm(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
