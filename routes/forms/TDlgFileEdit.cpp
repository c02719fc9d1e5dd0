#include "routes/forms/TDlgFileEdit.h"

namespace kovren {

TDlgFileEdit* DlgFileEdit = nullptr;

TDlgFileEdit::TDlgFileEdit(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
