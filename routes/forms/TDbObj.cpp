/*
 * Builds the form's selection controls on construction and defines DbObj, null at start.
 */
#include "routes/forms/TDbObj.h"

namespace kovren {

TDbObj* DbObj = nullptr;

TDbObj::TDbObj(vcl::TComponent* Owner) : vcl::TForm(Owner) { CreateSelectionControls(); }

}  // namespace kovren
