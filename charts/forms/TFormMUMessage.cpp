#include "charts/forms/TFormMUMessage.h"

namespace kovren {

TFormMUMessage* FormMUMessage = nullptr;

TFormMUMessage::TFormMUMessage(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
