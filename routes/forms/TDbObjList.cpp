// The object selection form's list: the route lines sorted or searched,
// the track and line lines of the walk, and taking the chosen line.
#include "routes/forms/TDbObj.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "routes/forms/ObjectListText.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "sensors/SensorSupervision.h"
#include "shell/NetworkSettings.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr WORD kKeyEnter = 13, kKeyLeft = 37, kKeyRight = 39;
// The name part of a list line.
constexpr size_t kNameColumns = 30;

// A list item's data: the object id it lists.
TObject* IdData(uint32_t id) { return reinterpret_cast<TObject*>(static_cast<uintptr_t>(id)); }
uint32_t IdOf(TObject* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

// The ordering of the sort keys; any other key orders by id.
bool EntryBefore(const Rselect_typ& a, const Rselect_typ& b, int key) {
  switch (key) {
    case 0:
      // Named routes first, by name; the nameless ones after them.
      if (a.name.empty() != b.name.empty()) return !a.name.empty();
      return CompareRouteNames(a.name, b.name) < 0;
    case 1:
      return a.distFirst < b.distFirst;
    case 2:
      return a.distLast < b.distLast;
    case 3:
      return a.distMin < b.distMin;
    case 4:
      return a.date > b.date;
    default:
      return a.id < b.id;
  }
}

const std::string& SearchedField(const Rselect_typ& e, int field) {
  switch (field) {
    case 1:
      return e.fromText;
    case 2:
      return e.toText;
    case 3:
      return e.ownerText;
    case 4:
      return e.tagsText;
    default:
      return e.name;
  }
}

std::string DateText(double date) {
  return util::FormatDateTime(util::GetFormatSettings()->ShortDateFormat, date);
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void CopyName(char (&target)[kRouteNameSize], const std::string& text) {
  std::memset(target, 0, sizeof target);
  std::strncpy(target, text.c_str(), sizeof target - 1);
}

}  // namespace

uint32_t TDbObj::HighlightedId() const {
  const int index = lbListObj->ItemIndex;
  if (index < 0 || index >= lbListObj->Items->Count) return 0;
  return IdOf(lbListObj->Items->Objects[index]);
}

void TDbObj::FillObjectList() {
  if (!listDirty) return;
  listDirty = false;
  const int key = sortKey;
  std::sort(entries.begin(), entries.end(), [key](const Rselect_typ& a, const Rselect_typ& b) {
    return EntryBefore(a, b, key);
  });
  // Route lines keep the order of the entries: listIndex is the line.
  lbListObj->Sorted = false;
  lbListObj->Clear();
  const bool searching = rbSearch->Checked;
  const int field = std::clamp(cmbSearch->ItemIndex.get(), 0, 4);
  const std::string text = edTxt->Text;
  int n = 0;
  for (Rselect_typ& e : entries) {
    e.listIndex = -1;
    std::string line;
    if (!searching) {
      line = RouteListLine(e.name, e.lengthNm, e.wpCount, DateText(e.date), true);
    } else {
      const std::string& value = SearchedField(e, field);
      if (!SearchFieldMatches(value, text)) continue;
      line = field == 0 ? RouteListLine(e.name, e.lengthNm, e.wpCount, DateText(e.date), false)
                        : RouteFieldLine(e.name, value);
    }
    lbListObj->Items->AddObject(line, IdData(e.id));
    e.listIndex = n++;
  }
}

void TDbObj::TakeObjectLines() {
  if (objectLines.empty()) return;
  lbListObj->Sorted = true;
  const size_t count = std::min(objectLines.size(), objectLineIds.size());
  for (size_t i = 0; i < count; ++i) lbListObj->Items->AddObject(objectLines[i], IdData(objectLineIds[i]));
  objectLines.clear();
  objectLineIds.clear();
}

void TDbObj::CollectRouteChoice(TCanvas* canvas) {
  if (ObjectPickState != 2 || !Visible) return;
  DrawObjects(canvas, kObjRoute);
  collectPending = false;
  FillObjectList();
  PreviewRouteId = ObjectPickType == 100 + kObjRoute ? HighlightedId() : 0;
  if (PreviewRouteId != 0 && canvas) LoadObjectScreenPoints(canvas, PreviewRouteId);
}

void TDbObj::lbListObjSelect(TObject*) {
  const int deleteMode = UserObjectFormsLink.cursorDeleteMode ? UserObjectFormsLink.cursorDeleteMode() : 0;
  btnSelect->Enabled = true;
  // Retour takes the line as Select does; a route comes in reverse.
  btnRetour->Enabled = deleteMode != 2;
  btnExport->Enabled = false;
  btnImport->Enabled = false;
  if (Visible) SetCursorPos(Left + btnSelect->Left + 50, Top + btnSelect->Top + 35);
  if (ObjectPickType == 100 + kObjRoute && lbListObj->ItemIndex >= 0) PreviewRouteId = HighlightedId();
}

void TDbObj::lbListObjDropDown(TObject*) {
  const UserObjectFormsHooks& h = UserObjectFormsLink;
  // Opening the list after a route was taken starts the choice again.
  if (ObjectPickType == 100 + kObjRoute && ActiveRoute && ActiveRoute->number != 0 && h.routeSelect)
    h.routeSelect(nullptr);
  btnSelect->Enabled = false;
  btnRetour->Enabled = false;
  btnExport->Enabled = false;
}

void TDbObj::lbListObjKeyDown(TObject*, WORD& Key, TShiftState) {
  NoteOperatorActivity(0);
  if (UserObjectFormsLink.sendPanelSelection && UserObjectFormsLink.sendPanelSelection()) {
    Key = 0;
    return;
  }
  if (Key == kKeyEnter || Key == kKeyRight) {
    Key = 0;
    btnSelectClick(btnSelect);
  } else if (Key == kKeyLeft) {
    Key = 0;
    btnRetourClick(btnRetour);
  }
}

void TDbObj::lbListObjChange(TObject*) {}

void TDbObj::btnRetourClick(TObject*) { btnSelectClick(nullptr); }

void TDbObj::btnSelectClick(TObject* Sender) {
  const UserObjectFormsHooks& h = UserObjectFormsLink;
  const bool reverse = Sender == nullptr;
  const bool routes = ObjectPickType == 100 + kObjRoute;
  PreviewRouteId = 0;
  const int index = lbListObj->ItemIndex;
  const bool highlighted = index >= 0 && index < lbListObj->Items->Count;
  const std::string line = highlighted ? lbListObj->Items->Strings[index] : std::string();
  const std::string namePart = Trimmed(line.substr(0, std::min(line.size(), kNameColumns)));
  // The id is the one kept with the line, whatever its text holds.
  const uint32_t id = highlighted ? IdOf(lbListObj->Items->Objects[index]) : 0;
  R_typ* route = ActiveRoute;

  if (routes && route) {
    route->joined = route->count > 0 ? 1 : 0;
    if (route->joined) {
      std::string second = namePart;
      if (reverse) second += " (" + btnRetour->Caption.get() + ")";
      CopyName(route->nameExt, second);
    }
    if (!Visible && h.releaseRouteButtons) h.releaseRouteButtons();
    if (h.clearEditTool) h.clearEditTool();
    if (highlighted) route->number = static_cast<int32_t>(id);
    if (route->number != 0) {
      RouteDirectionForward = reverse ? 0 : 1;
      route->changed = 1;
      // The stored waypoints come into the route now (the overlay's route
      // walk would take them only while a route is drawn or edited).
      RouteLoadPending = true;
      const RouteLoadResult loaded =
          LoadStoredRoute(*route, static_cast<uint32_t>(route->number), !reverse, route->joined != 0);
      RouteLoadPending = false;
      if (loaded.found && reverse && !route->joined) {
        const std::string name(route->name, strnlen(route->name, sizeof route->name));
        CopyName(route->name, name + " (" + btnRetour->Caption.get() + ")");
      }
      if (loaded.found && h.routeLoaded) h.routeLoaded(*route);
    }
  } else if (!routes) {
    if (!highlighted) {
      if (h.clearCursorDeleteMode) h.clearCursorDeleteMode();
      TrackDeleteArmed = false;
    } else if (ObjectPickType == 100 + kObjTrack) {
      SelectTrack(id);
    } else if (ObjectPickType == 100 + kObjLine) {
      SelectedLineId = id;
    }
  }

  ObjectPickState = 0;
  if (routes && h.routeChoiceTaken) h.routeChoiceTaken();
  listDirty = false;
  const int deleteMode = h.cursorDeleteMode ? h.cursorDeleteMode() : 0;
  btnExport->Enabled = route && route->number != 0 && deleteMode != 2;
  if (h.fillLegTable) h.fillLegTable();
  if (h.requestChartRedraw) h.requestChartRedraw();
  btnSelect->Enabled = false;
  btnRetour->Enabled = false;
  if (highlighted && Visible) SetCursorPos(Left + btnOK->Left + 50, Top + btnSelect->Top + 35);
  if (RtzTransferEnabled && h.markRouteTransferChanged) h.markRouteTransferChanged();
}

void TDbObj::btnOKClick(TObject* Sender) {
  if (UserObjectFormsLink.routeOk) UserObjectFormsLink.routeOk(Sender);
  Hide();
}

bool TDbObj::ReadObjectInfo(uint32_t id, std::string& from, std::string& to, std::string& owner, std::string& tags,
                            std::string& sw) {
  std::vector<uint8_t> data;
  if (!UserDb.info.isOpen() || UserDb.info.ReadData(static_cast<int32_t>(id), 1, data) != isam::NoError) return false;
  // The text ends at its zero (the reader caps the record at 4800 bytes).
  const auto end = std::find(data.begin(), data.end(), uint8_t{0});
  const std::string text(data.begin(), end);
  const RouteInfoFields fields = ParseRouteInfo(text);
  from = fields.from;
  to = fields.to;
  owner = fields.owner;
  tags = fields.tags;
  sw = fields.sw;
  return true;
}

}  // namespace kovren
