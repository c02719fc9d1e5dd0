#include "charts/forms/TFormReadme.h"

namespace kovren {

TFormReadme* FormReadme = nullptr;

TFormReadme::TFormReadme(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
