#include "links/forms/TFormReport.h"

namespace kovren {

TFormReport* FormReport = nullptr;

TFormReport::TFormReport(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
