#include "tools/TMarCalc.h"

namespace kovren {

TMarCalc* MarCalc = nullptr;

TMarCalc::TMarCalc(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
