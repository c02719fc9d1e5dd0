#include "charts/forms/TFormMUModifiedBy.h"

namespace kovren {

TFormMUModifiedBy* FormMUModifiedBy = nullptr;

TFormMUModifiedBy::TFormMUModifiedBy(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
