#include "charts/forms/TFormMU.h"

namespace kovren {

TFormMU* FormMU = nullptr;

TFormMU::TFormMU(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
