#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCM93Inspector.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"

namespace kovren {

bool TForm1::ObjectInspectorDue() { return InspectorPickFromAlert || (CM93Inspector && CM93Inspector->Visible); }

void TForm1::TickObjectInspector() {
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->UpdateFromView();
  InspectorPickFromAlert = false;
}

bool TForm1::PresentationSwitched() { return presentationChanged; }

// After a switch between S-52 and paper-chart symbols the overlay
// inspector shows its picture again (its shading follows the palette).
void TForm1::TickOverlayPicture() {
  presentationChanged = false;
  if (ChartClickLink.overlayPresentationChanged) ChartClickLink.overlayPresentationChanged();
}

}  // namespace kovren
