#include "alerts/TAlarmList.h"

namespace kovren {

TAlarmList* AlarmList = nullptr;

TAlarmList::TAlarmList(vcl::TComponent* Owner) : vcl::TForm(Owner) {}

}  // namespace kovren
