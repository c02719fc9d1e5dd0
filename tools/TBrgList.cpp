#include "tools/TBrgList.h"

namespace kovren {

TBrgList* BrgList = nullptr;

TBrgList::TBrgList(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
