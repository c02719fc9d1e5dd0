#include "program/PiracyFormsLink.h"

#include <cmath>
#include <functional>
#include <limits>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "targets/forms/TPiracyInfo.h"

namespace kovren {

namespace {

// How far from an incident's drawn position a click still picks it, pixels.
constexpr int kPiracyPickRadius = 10;
// The piracy functions need a chart kernel above 4.2.
constexpr int kPiracyKernel = 403;

// The main view's piracy filter as the window sets it. A new view shows the
// latest 12 weeks and all types.
PiracyViewFilter& Filter() {
  static PiracyViewFilter filter = NewPiracyViewFilter(util::Now());
  return filter;
}

MapView* MainView() { return Form1 ? Form1->mainView() : nullptr; }

// The view's inclusive bounds of a half-open period: the end itself stays
// outside ("All" has none).
void ViewBounds(const PiracyPeriod& p, double& from, double& to) {
  if (p.unbounded) {
    from = -std::numeric_limits<double>::max();
    to = std::numeric_limits<double>::max();
    return;
  }
  from = p.start;
  to = std::nextafter(static_cast<double>(p.end), -std::numeric_limits<double>::infinity());
}

bool VerticalToolBarShown() {
  return Form1 && Form1->ToolBar2 && Form1->ToolBar2->Visible && !(Form1->ckHide2 && Form1->ckHide2->Checked);
}

PiracyIncident IncidentOf(const TMapPiracy& r) {
  PiracyIncident i;
  i.date = r.date;
  i.type = r.incidentType;
  i.vesselName = r.texts[0];
  i.vesselType = r.texts[1];
  i.flagState = r.texts[2];
  i.reference = r.texts[3];
  i.description = r.texts[4];
  i.objectId = r.id.bytes;
  return i;
}

int ReadIncidents(const std::vector<std::array<uint8_t, 16>>& ids, std::vector<PiracyIncident>& out) {
  if (!MapManagerInstance) return -1;
  std::vector<ObjectKey> keys(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) keys[i].bytes = ids[i];
  std::vector<TMapPiracy> records;
  const HRESULT hr = MapManagerInstance->ReadObjectAttributes(keys, &records);
  if (FAILED(hr)) return -1;
  for (const TMapPiracy& r : records) out.push_back(IncidentOf(r));
  return out.empty() ? 1 : 0;
}

void Highlight(const std::array<uint8_t, 16>* id) {
  MapView* view = MainView();
  if (!view) return;
  if (!id) {
    view->SetHighlightedObject(u"", false);
    return;
  }
  ObjectKey key;
  key.bytes = *id;
  view->SetHighlightedGeometry(key, false, nullptr);
}

// The incidents drawn within the pick radius of a point of the chart.
std::vector<std::array<uint8_t, 16>> IncidentsAt(int x, int y) {
  std::vector<std::array<uint8_t, 16>> ids;
  MapView* view = MainView();
  GeoPoint p;
  if (!view || !view->piracyLayer() || !ScreenToGeo(view, POINT{x, y}, &p)) return ids;
  std::vector<ObjectKey> keys;
  view->GetObjectsNear(&p, kPiracyPickRadius, nullptr, &keys);
  for (const ObjectKey& k : keys) ids.push_back(k.bytes);
  return ids;
}

bool PiracyClick(int x, int y) {
  if (!PiracyInfo || ChartKernelVersion() < kPiracyKernel) return false;
  const auto ids = IncidentsAt(x, y);
  if (ids.empty()) return false;
  PiracyInfo->ShowIncidents(ids);
  if (!PiracyInfo->Visible) PiracyInfo->Show();
  return true;
}

}  // namespace

void ApplyPiracyFilterToMainView() {
  MapView* view = MainView();
  if (!view) return;
  double from = 0, to = 0;
  ViewBounds(Filter().period, from, to);
  view->SetPiracyFilter(view->piracyLayer(), from, to, Filter().typeShown);
}

void PiracyDataSetSwitched(bool on) {
  if (!PiracyInfo || ChartKernelVersion() < kPiracyKernel) return;
  if (on) {
    PiracyInfo->ShowIncidents({});
    PiracyInfo->Show();
  } else if (PiracyInfo->Visible) {
    PiracyInfo->Hide();
  }
}

void InstallPiracyFormsHooks() {
  PiracyHooks& h = PiracyLink;
  h.kernelVersion = [] { return ChartKernelVersion(); };
  // The window reads and writes the filter; the count is the view's.
  h.viewFilter = []() -> PiracyViewFilter* {
    MapView* view = MainView();
    if (!view) return nullptr;
    Filter().shownCount = view->PiracyCount();
    return &Filter();
  };
  h.readIncidents = ReadIncidents;
  h.note = [] { return MapManagerInstance ? MapManagerInstance->piracyInformation() : std::string(); };
  h.highlight = Highlight;
  h.refreshView = [] {
    ApplyPiracyFilterToMainView();
    if (MapView* view = MainView()) view->Refresh();
  };
  // The main window re-applies the display settings, and so redraws the
  // view, two ticks of its 1 s timer later.
  h.refreshSoon = [] {
    ApplyPiracyFilterToMainView();
    if (Form1) Form1->ApplySettingsCountdown = 2;
  };
  h.availableWidth = [] {
    if (!Form1 || !Form1->MainPanel) return TPiracyInfo::kCompactWidth;
    int width = Form1->MainPanel->Left;
    if (VerticalToolBarShown()) width -= Form1->ToolBar2->Width;
    return width > TPiracyInfo::kCompactWidth ? width : TPiracyInfo::kCompactWidth;
  };
  h.homeLeft = [] { return VerticalToolBarShown() ? Form1->ToolBar2->Width.get() : 0; };
  h.screenHeight = [] { return static_cast<int>(vcl::Screen->Height); };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  ApplyPiracyFilterToMainView();
  if (!Form1) return;
  // A click that no target takes opens the window on the incidents near it.
  ChartClickLink.piracyPick = [](POINT click) { return PiracyClick(click.x, click.y); };
  // The paper-chart presentation brought the piracy layer back on.
  Form1->presentationHooks.showPiracyInfo = [] { PiracyDataSetSwitched(true); };
}

}  // namespace kovren
