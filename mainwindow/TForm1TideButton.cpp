// The Tide button: the tide window on the tide station nearest to the
// centre of the main chart, or the window hidden again.
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/IGeoObject.h"
#include "tools/forms/TTideWin.h"

namespace kovren {

void TForm1::btnTideClick(vcl::TObject*) {
  if (Shown(TideWin)) {
    TideWin->Hide();
    btnTide->Down = false;
    return;
  }
  MapView* view = mainView();
  bool shown = false;
  if (TideWin && view && MapManagerInstance) {
    double scale = 0, rotation = 0;
    uint32_t queryScale = 0;
    GeoPoint centre;
    view->GetView(&scale, &centre.x, &centre.y, &rotation, &queryScale);
    ObjectKey id;
    std::string name;
    double height = 0;
    com::ComPtr<zeza::IGeoObject> station;
    if (MapManagerInstance->FindNearestTideStation(centre, &id, &name, &height) == 1 &&
        MapManagerInstance->GetTideObject(id, station.ReleaseAndGetAddressOf()) == 1) {
      TideWin->ShowStation(station.get());
      shown = TideWin->Visible;
    }
    RequestChartRedraw(0);
  }
  // Without a station to show the button does not stay down.
  btnTide->Down = shown;
}

}  // namespace kovren
