#include "charts/forms/TFormCCNewDBName.h"

namespace kovren {

TFormCCNewDBName* FormCCNewDBName = nullptr;

TFormCCNewDBName::TFormCCNewDBName(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
