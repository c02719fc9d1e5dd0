#include "chartview/forms/TLegend.h"

namespace kovren {

TLegend* Legend = nullptr;

TLegend::TLegend(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
