#include "targets/forms/TRadarDlg.h"

namespace kovren {

TRadarDlg* RadarDlg = nullptr;

TRadarDlg::TRadarDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
