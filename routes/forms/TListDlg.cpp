#include "routes/forms/TListDlg.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "chartview/MapView.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "routes/forms/ObjectListText.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "sensors/SensorSupervision.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

TListDlg* ListDlg = nullptr;

namespace {

constexpr int kColumnWidths[3] = {25, 96, 97};
constexpr int kRowHeight = 18;
// The form's height beyond its rows (caption and borders).
constexpr int kFrameHeight = 37;
constexpr int kWidth = 233;
constexpr int kLimitedWidth = 250;
// Edit masks of the latitude and longitude columns (0xB0: the degree sign).
constexpr const char* kLatitudeMask = "! 90\xB0 90.999' >L";
constexpr const char* kLongitudeMask = "!990\xB0 90.999' >L";
constexpr WORD kKeyInsert = 45, kKeyDelete = 46, kKeyUp = 38, kListKeyRight = 39, kKeyDown = 40;
// The hemisphere letter's place in a position text.
constexpr size_t kHemisphereColumn = 13;

const UserObjectFormsHooks& Link() { return UserObjectFormsLink; }

uint32_t NowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

GeoPoint GeoOfUnits(int32_t lat, int32_t lon) {
  return GeoPoint{deg2nrm(lon / kUnitsPerDegree), deg2nrm(lat / kUnitsPerDegree)};
}

int DrawingIndex() { return Link().drawingIndex ? Link().drawingIndex() : 0; }

bool IsHemisphere(int col, char key) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  return (col == 1 && (upper == 'N' || upper == 'S')) || (col == 2 && (upper == 'E' || upper == 'W'));
}

}  // namespace

TListDlg::TListDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Route";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Width = kWidth;
  Height = (kRowHeight + 1) * 3 + kFrameHeight;
  Grid = new TStringGrid(this);
  Grid->Name = "Grid";
  Grid->Parent = this;
  Grid->Align = alClient;
  Grid->ColCount = 3;
  Grid->RowCount = 2;
  Grid->FixedCols = 1;
  Grid->FixedRows = 1;
  Grid->DefaultRowHeight = kRowHeight;
  for (int c = 0; c < 3; ++c) Grid->ColWidths[c] = kColumnWidths[c];
  Grid->Options = Grid->Options.get() << goEditing;
  Grid->ScrollBars = ssVertical;
  Grid->OnGetEditMask = Bind(this, &TListDlg::GridGetEditMask);
  Grid->OnSelectCell = Bind(this, &TListDlg::GridSelectCell);
  Grid->OnKeyDown = Bind(this, &TListDlg::GridKeyDown);
  Grid->OnKeyPress = Bind(this, &TListDlg::GridKeyPress);
  Grid->OnMouseDown = Bind(this, &TListDlg::GridMouseDown);
  OnShow = Bind(this, &TListDlg::FormShow);
}

bool TListDlg::ServesLine() const { return Link().lineEditState && Link().lineEditState() > 1; }

uint32_t TListDlg::ServedObjectId() const {
  if (ServesLine()) {
    const uint32_t edited = Link().editedLineId ? Link().editedLineId() : 0;
    return edited != 0 ? edited : SelectedLineId;
  }
  if (ActiveRoute && ActiveRoute->state > 1 && ActiveRoute->number > 0)
    return static_cast<uint32_t>(ActiveRoute->number);
  return 0;
}

void TListDlg::FormShow(TObject*) {
  const bool line = ServesLine();
  Caption = line ? "Line" : "Route";
  for (int c = 0; c < 3; ++c) Grid->Cols[c]->Clear();
  Grid->Cells[0][0] = line ? "Pt." : "WP";
  Grid->Cells[1][0] = "Lat.";
  Grid->Cells[2][0] = "Lon.";
  const uint32_t id = ServedObjectId();
  if (id != 0) {
    ShowObjectPoints(id);
  } else {
    Grid->RowCount = 2;
    FormResize(this);
  }
  Grid->Col = 1;
  Grid->Row = Grid->RowCount - 1;
  editPending = false;
}

void TListDlg::ShowObjectPoints(uint32_t id) {
  int rows = 0;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    const int row = rows + 1;
    if (Grid->RowCount <= row + 1) Grid->RowCount = row + 2;
    Grid->Cells[0][row] = std::to_string(row);
    Grid->Cells[1][row] = FormatLatLon(p.lat, false);
    Grid->Cells[2][row] = FormatLatLon(p.lon, true);
    ++rows;
    return true;
  });
  Grid->RowCount = rows + 2;
  // The empty row after the last point shows nothing of an old row.
  for (int c = 0; c < 3; ++c) Grid->Cells[c][rows + 1] = "";
  if (rows > 0) Grid->Row = rows;
  FormResize(this);
}

void TListDlg::FormResize(TObject*) {
  const int wanted = (Grid->DefaultRowHeight + 1) * Grid->RowCount + kFrameHeight;
  const int limit = Link().chartBoxHeight ? Link().chartBoxHeight() : 0;
  if (limit > 0 && wanted > limit) {
    Height = limit;
    Width = kLimitedWidth;
  } else {
    Height = wanted;
    Width = kWidth;
  }
}

void TListDlg::GridGetEditMask(TObject*, int ACol, int ARow, std::string& Value) {
  editCol = ACol;
  editRow = ARow;
  Value = ACol == 1 ? kLatitudeMask : ACol == 2 ? kLongitudeMask : "";
}

void TListDlg::GridSelectCell(TObject*, int ACol, int ARow, bool&) {
  editCol = ACol;
  editRow = ARow;
}

void TListDlg::GridMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (!editPending) return;
  editPending = false;
  ApplyEditedRow();
}

void TListDlg::GridKeyDown(TObject*, WORD& Key, TShiftState) {
  NoteOperatorActivity(0);
  if (Link().sendPanelSelection && Link().sendPanelSelection()) {
    Key = 0;
    return;
  }
  switch (Key) {
    case kKeyInsert:
      if (editRow > 1) InsertPoint();
      Key = 0;
      break;
    case kKeyDelete:
      if (editRow > 1) DeletePoint();
      Key = 0;
      break;
    case kKeyUp:
    case kListKeyRight:
    case kKeyDown:
      if (editPending) {
        editPending = false;
        ApplyEditedRow();
        Key = 0;
      }
      break;
    default:
      break;
  }
}

void TListDlg::GridKeyPress(TObject*, char& Key) {
  if (Link().sendPanelSelection && Link().sendPanelSelection()) {
    Key = 0;
    return;
  }
  editPending = true;
  if (Key == '\r') {
    Key = 0;
    EnterKey();
    return;
  }
  if (IsHemisphere(editCol, Key)) {
    // The letter goes into the cell, then acts as Enter.
    const int col = editCol, row = editRow;
    Grid->HideEditor();
    std::string text = Grid->Cells[col][row];
    if (text.size() <= kHemisphereColumn) text.resize(kHemisphereColumn + 1, ' ');
    text[kHemisphereColumn] = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
    Grid->Cells[col][row] = text;
    Key = 0;
    EnterKey();
    return;
  }
  cellChanged = true;
}

void TListDlg::EnterKey() {
  editPending = false;
  const int col = editCol, row = editRow;
  Grid->HideEditor();
  ApplyEditedRow();
  if (col == 1) {
    Grid->Col = 2;
    Grid->Row = std::min(row, Grid->RowCount - 1);
    return;
  }
  const int next = row + 1;
  if (next >= Grid->RowCount) return;
  Grid->Col = 1;
  Grid->Row = next;
  if (next != Grid->RowCount - 1) return;
  // The last row: the form grows by one row, up to the chart box.
  const int limit = Link().chartBoxHeight ? Link().chartBoxHeight() : 0;
  const int grown = Height + Grid->DefaultRowHeight + 1;
  if (limit > 0 && grown > limit) {
    Height = limit;
    Width = kLimitedWidth;
  } else {
    Height = grown;
  }
}

void TListDlg::ApplyEditedRow() {
  if (!cellChanged) return;
  cellChanged = false;
  const int row = editRow;
  if (row < 1 || row >= Grid->RowCount) return;
  const TypedPosition lat = ParseTypedLatitude(Grid->Cells[1][row].get());
  const TypedPosition lon = ParseTypedLongitude(Grid->Cells[2][row].get());
  for (const TypedPosition* p : {&lat, &lon})
    if (p->result == TypedPositionResult::OutOfRange) {
      util::OutputDebugString(util::Format("<TListDlg> row %d: %s; not stored", row, p->reason.c_str()));
      // The operator is told what was refused and why.
      if (RouteEditorLink.refused)
        RouteEditorLink.refused(
            util::Format("%s %d refused: %s", ServesLine() ? "Point" : "WP", row, p->reason.c_str()),
            "Enter up to 90\xB0 N or S and 180\xB0 E or W; the position is not stored");
      return;
    }
  if (lat.result != TypedPositionResult::Value || lon.result != TypedPositionResult::Value) return;
  if (row > kMaxRouteWaypoints && !ServesLine()) {
    util::OutputDebugString(util::Format("<TListDlg> row %d: a route holds %d waypoints; not stored", row,
                                         kMaxRouteWaypoints));
    return;
  }
  // The main window's last entered position is the one typed.
  const GeoPoint typed = GeoOfUnits(lat.units, lon.units);
  if (Link().setLastEnteredPosition) Link().setLastEnteredPosition(typed);
  if (DrawingIndex() == 0 && !CreateObject(lat.units, lon.units)) return;
  const uint32_t id = ServedObjectId();
  if (id == 0) return;
  PointBuffer = {};
  PointBuffer.id = id;
  PointBuffer.number = static_cast<uint16_t>(row);
  PointBuffer.lat = lat.units;
  PointBuffer.lon = lon.units;
  PointBuffer.time = NowSeconds();
  if (SavePoint() != SavePointResult::Failed && Link().setDrawingIndex) Link().setDrawingIndex(DrawingIndex() + 1);
  if (!ServesLine() && ActiveRoute && DbObj) {
    // The route in memory is read back from the store.
    R_typ& route = *ActiveRoute;
    route.count = 0;
    route.cpCount = 0;
    DbObj->LoadStoredRoute(route, id, true, false);
  }
  if (Link().requestChartRedraw) Link().requestChartRedraw();
  ShowObjectPoints(id);
}

bool TListDlg::CreateObject(int32_t lat, int32_t lon) {
  const bool line = ServesLine();
  if (!line && !(ActiveRoute && ActiveRoute->state > 1)) {
    util::OutputDebugString("<TListDlg> no route or line is being drawn; the position is not stored");
    return false;
  }
  IdBuffer = {};
  uint32_t id = 0;
  if (line) {
    IdBuffer.type = kObjLine;
    IdBuffer.kind = Link().newLineKind ? Link().newLineKind() : 1;
    id = AllocateUserObjectId(kObjLine);
  } else {
    IdBuffer.type = kObjRoute;
    IdBuffer.kind = RouteReplicationOn ? 27 : 2;
    // The new route goes to the partner station in 30 s (three 10 s ticks).
    if (RouteReplicationOn && UserBackupLink.setReplicationCountdown) UserBackupLink.setReplicationCountdown(3);
    id = AllocateUserObjectId(kObjRoute);
  }
  if (id == 0) {
    util::OutputDebugString(util::Format("<TListDlg> no free id for a new %s", line ? "line" : "route"));
    return false;
  }
  IdBuffer.id = id;
  IdBuffer.lat1 = lat;
  IdBuffer.lon1 = lon;
  IdBuffer.time = NowSeconds();
  const int rc = AddIdRecordMovingEast();
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<TListDlg> new %s %u not stored (%d)", line ? "line" : "route", id, rc));
    return false;
  }
  if (line) {
    SelectedLineId = id;
    if (Link().setEditedLineId) Link().setEditedLineId(id);
  } else {
    ActiveRoute->number = static_cast<int32_t>(id);
  }
  SelectedObject = IdBuffer;
  // The object information window, so the operator can name it.
  IdBuffer = SelectedObject;
  if (QueryDlg) {
    QueryDlg->selection = TQueryDlg::PointSelection{};
    QueryDlg->Show();
  }
  return true;
}

void TListDlg::InsertPoint() {
  const int row = editRow;
  const uint32_t id = ServedObjectId();
  if (id == 0) return;
  GeoPoint at{};
  if (ServesLine()) {
    MapView* view = Link().chartView ? Link().chartView() : nullptr;
    double scale = 0, rotation = 0;
    uint32_t query = 0;
    if (!view || view->GetView(&scale, &at.x, &at.y, &rotation, &query) != 1) {
      util::OutputDebugString("<TListDlg> insert: no chart view for the new point");
      return;
    }
  } else {
    PointRecord before, after;
    if (ReadPointRecord(id, static_cast<uint16_t>(row - 1), before) != isam::NoError ||
        ReadPointRecord(id, static_cast<uint16_t>(row), after) != isam::NoError) {
      util::OutputDebugString(util::Format("<TListDlg> insert at row %d: points %d and %d of route %u not both stored",
                                           row, row - 1, row, id));
      return;
    }
    // Halves truncated toward zero.
    at = GeoOfUnits((before.lat + after.lat) / 2, (before.lon + after.lon) / 2);
  }
  if (Link().setLastEnteredPosition) Link().setLastEnteredPosition(at);
  if (Link().renumberStoredWaypoints) Link().renumberStoredWaypoints(row - 1, true);
  FormShow(this);
  Grid->Row = std::min(row, Grid->RowCount - 1);
  editRow = row;
}

void TListDlg::DeletePoint() {
  const int row = editRow;
  if (Link().renumberStoredWaypoints) Link().renumberStoredWaypoints(row, false);
  FormShow(this);
  if (Link().requestChartRedraw) Link().requestChartRedraw();
  Grid->Row = std::min(row, Grid->RowCount - 1);
  editRow = row;
}

}  // namespace kovren
