#include "chartview/forms/TDngHighlightDlg.h"

namespace kovren {

TDngHighlightDlg* DngHighlightDlg = nullptr;

TDngHighlightDlg::TDngHighlightDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
