// TForm1: the hand-over of the anti-grounding results to the alert
// manager, and what the manager's area check reads of the main window and
// the main chart view (its own-ship record, whether a chart is open, the
// anchor watch).
#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "alerts/forms/TAlarmDlg.h"
#include "chartview/DisplayParameters.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1AlarmDlg.h"
#include "shell/Settings.h"
#include "tools/forms/TDockingForm.h"

namespace kovren {

namespace {

std::vector<AreaCheckObject> AreaCheckObjects(const std::vector<TDangerObject>& list) {
  std::vector<AreaCheckObject> out;
  out.reserve(list.size());
  for (const TDangerObject& d : list) {
    AreaCheckObject o;
    o.key = d.objectKey.bytes;
    o.databaseName = d.databaseName;
    o.classCode = d.classCode;
    o.className = GetObjectClassName(d.classCode);
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace

void InstallAreaCheckHooks() {
  AlertLink.mainViewOwnShip = [](AreaCheckOwnShip& out) {
    MapView* view = Form1 ? Form1->mainView() : nullptr;
    if (!view) return false;
    const MapView::AntiGroundingValues v = view->AntiGroundingSnapshot();
    out.position = v.ownShip;
    out.course = v.heading;
    out.speed = v.speed;
    out.valid = v.ownShipSet;
    return true;
  };
  AlertLink.chartDatabaseOpen = [] { return MapManagerInstance && MapManagerInstance->GetDatabaseCount() > 0; };
  // The anchor watch holds the area check while the docking window keeps
  // the watch and the anchor is not dragging.
  AlertLink.anchorWatchHolding = [] { return DockingForm && !DockingForm->anchor.dragging; };
}

// The two anti-grounding lists of the reporting view (else the overview,
// whose worker looks ahead of the ship)
// go to the alert manager's area check with the "Check non-ENC bases"
// switch, then to the anti-grounding dialog; the view keeps empty lists.
void TForm1::HandOverAreaResults(MapView* view) {
  if (!view) view = overview();
  if (!view || !AlarmManagerInstance) return;
  std::vector<TDangerObject> contour, areas;
  if (view->TakeDangerObjects(&contour, &areas) != 0) return;
  const auto contourObjects = AreaCheckObjects(contour);
  const auto areaObjects = AreaCheckObjects(areas);
  AlarmManagerInstance->UpdateAreaAndHazardAlerts(&contourObjects, &areaObjects, Settings.ag_world);
  // The lists go on to the anti-grounding dialog by exchange; what it
  // held before is freed here.
  LastAreaHandOverHadDanger = !contour.empty() || !areas.empty();
  if (AlarmDlg) AlarmDlg->SetAreaResults(contour, areas);
}

}  // namespace kovren
