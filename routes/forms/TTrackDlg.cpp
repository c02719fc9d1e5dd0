#include "routes/forms/TTrackDlg.h"

namespace kovren {

TTrackDlg* TrackDlg = nullptr;

TTrackDlg::TTrackDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
