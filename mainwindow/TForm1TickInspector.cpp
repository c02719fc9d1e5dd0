#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCM93Inspector.h"
#include "mainwindow/TForm1.h"

namespace kovren {

bool TForm1::ObjectInspectorDue() { return InspectorPickFromAlert || (CM93Inspector && CM93Inspector->Visible); }

void TForm1::TickObjectInspector() {
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->UpdateFromView();
  InspectorPickFromAlert = false;
}

}  // namespace kovren
