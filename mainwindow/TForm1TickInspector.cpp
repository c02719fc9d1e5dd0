#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCM93Inspector.h"
#include "mainwindow/TForm1.h"

namespace kovren {

void TForm1::TickObjectInspector() {
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->UpdateFromView();
  InspectorPickFromAlert = false;
}

}  // namespace kovren
