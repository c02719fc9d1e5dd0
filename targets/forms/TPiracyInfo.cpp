#include "targets/forms/TPiracyInfo.h"

namespace kovren {

TPiracyInfo* PiracyInfo = nullptr;

TPiracyInfo::TPiracyInfo(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
