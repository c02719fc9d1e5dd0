#include "charts/forms/TFormCC.h"

namespace kovren {

TFormCC* FormCC = nullptr;

TFormCC::TFormCC(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
