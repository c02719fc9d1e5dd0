#include "charts/forms/TFormCCErrorReport.h"

namespace kovren {

TFormCCErrorReport* FormCCErrorReport = nullptr;

TFormCCErrorReport::TFormCCErrorReport(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
