#include "charts/forms/TCM93Inspector.h"

namespace kovren {

TCM93Inspector* CM93Inspector = nullptr;

TCM93Inspector::TCM93Inspector(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
