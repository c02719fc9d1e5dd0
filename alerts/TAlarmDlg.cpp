#include "alerts/TAlarmDlg.h"

namespace kovren {

TAlarmDlg* AlarmDlg = nullptr;

TAlarmDlg::TAlarmDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
