#include "routes/forms/TObjPic.h"

namespace kovren {

TObjPic* ObjPic = nullptr;

TObjPic::TObjPic(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
