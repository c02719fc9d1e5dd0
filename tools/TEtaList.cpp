#include "tools/TEtaList.h"

namespace kovren {

TEtaList* EtaList = nullptr;

TEtaList::TEtaList(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
