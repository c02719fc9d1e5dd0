/*
 * Defines the inspector form's global pointer, initially null, and its constructor.
 */
#include "overlay/TNavtorAIOInspector.h"

namespace kovren {

TNavtorAIOInspector* NavtorAIOInspector = nullptr;

TNavtorAIOInspector::TNavtorAIOInspector(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
