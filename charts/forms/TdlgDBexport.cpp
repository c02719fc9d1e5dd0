#include "charts/forms/TdlgDBexport.h"

namespace kovren {

TdlgDBexport* dlgDBexport = nullptr;

TdlgDBexport::TdlgDBexport(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
