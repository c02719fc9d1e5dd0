#include "chartview/forms/TInt1Dic.h"

namespace kovren {

TInt1Dic* Int1Dic = nullptr;

TInt1Dic::TInt1Dic(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
