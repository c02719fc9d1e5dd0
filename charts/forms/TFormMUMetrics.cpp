// The Metrics page of the manual update window: the positions of the
// object being edited in the grid GridMUMetrics (one row per entry of
// m_points, latitude and longitude typed through edit masks) and their
// editing by clicks in the main chart view.
//
// Rows 1..N of the grid are the entries of m_points; row 0 is the header
// and row N + 1 the append row "*". A line or an area normally ends in an
// unset point, the open row for the next position. A coordinate is unset
// when it is 0 or 95 (what parsing gives for a typed zero: the parser adds
// 8e-6 degrees), a point when both coordinates are unset the same way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapView.h"
#include "platform/com/Variant.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/SensorSupervision.h"
#include "shell/Geometry.h"

namespace kovren {

using namespace vcl;

namespace {

// What parsing a typed zero gives: deg2nrm of the parser's 8e-6 degrees.
constexpr int32_t kMetricsTypedZero = 95;
constexpr double kMetricsParseOffsetDeg = 8e-6;
// Pixels per axis within which a click takes a point.
constexpr int kMetricsPickPixels = 10;
// Radius of the inspector's refresh around the last pick.
constexpr int kMetricsInspectorRadius = 10;
constexpr const char* kMetricsLatitudeMask = "! 90\xB0 90.999' >L;1;#";
constexpr const char* kMetricsLongitudeMask = "!990\xB0 90.999' >L;1;#";
// Characters 3 to 11 of a coordinate text of zero degrees and minutes.
constexpr const char* kMetricsZeroText = "0\xB0 00.000";
// An empty masked value: three blanks and the degree sign.
constexpr const char* kMetricsEmptyMaskedStart = "   \xB0";

bool IsUnsetMetricsCoordinate(int32_t v) { return v == 0 || v == kMetricsTypedZero; }

bool IsUnsetMetricsPoint(const GeoPoint& p) {
  return (p.x == 0 && p.y == 0) || (p.x == kMetricsTypedZero && p.y == kMetricsTypedZero);
}

bool IsMetricsZeroZero(const GeoPoint& p) { return p.x == 0 && p.y == 0; }

// A refused coordinate text: it parsed as nothing (or zero) but is not the
// text of zero degrees and minutes.
bool IsRefusedCoordinateText(int32_t parsed, const std::string& text) {
  return IsUnsetMetricsCoordinate(parsed) && text.size() > 10 && text.compare(2, 9, kMetricsZeroText) != 0;
}

// The decimal number of text[from..to] (characters counted from 1):
// leading blanks skipped, reading stops at the first non-digit.
int MetricsNumberAt(const std::string& text, size_t from, size_t to) {
  size_t i = from - 1;
  while (i < to && text[i] == ' ') ++i;
  int v = 0;
  for (; i < to && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
  return v;
}

// The common checks of a coordinate text; false when it does not parse.
bool MetricsSplitCoordinate(const std::string& text, char positive, char negative, size_t degreeFrom, int& d,
                     int& m, int& t) {
  if (text.size() < 14 || text[2] == ' ' || text[6] == ' ') return false;
  if (text[13] != positive && text[13] != negative) return false;
  d = MetricsNumberAt(text, degreeFrom, 3);
  m = MetricsNumberAt(text, 6, 7);
  t = MetricsNumberAt(text, 9, 11);
  return true;
}

std::string MetricsFormatCoordinate(int32_t v, char positive, char negative) {
  long long a = static_cast<long long>(nrm2deg(v) * 600000.0);
  const char hemisphere = a < 0 ? negative : positive;
  a = std::llabs(a);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d\xB0 %02d.%03d' %c", static_cast<int>(a / 600000),
                static_cast<int>((a % 600000) / 10000), static_cast<int>((a % 600000) % 10000 / 10), hemisphere);
  return buf;
}

MapView* MetricsView() { return MainMapView.load(); }

// The index of the first entry (skipping points at exactly 0, 0) whose
// screen position lies within kMetricsPickPixels of the click on both axes; -1.
int MetricsPointNearClick(const MapView* view, const std::vector<GeoPoint>& points, GeoPoint click) {
  POINT c{};
  if (!GeoToScreen(view, click, &c)) return -1;
  for (size_t i = 0; i < points.size(); ++i) {
    if (IsMetricsZeroZero(points[i])) continue;
    POINT s{};
    if (!GeoToScreen(view, points[i], &s)) continue;
    if (std::abs(s.x - c.x) <= kMetricsPickPixels && std::abs(s.y - c.y) <= kMetricsPickPixels) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// ---- coordinate texts ----

int32_t TFormMU::ParseLatitude(const std::string& text) {
  int d = 0, m = 0, t = 0;
  if (!MetricsSplitCoordinate(text, 'N', 'S', 2, d, m, t)) return 0;
  if (d > 90 || m >= 60 || (d == 90 && m > 0)) return 0;
  double deg = d + m / 60.0 + t / 60000.0 + kMetricsParseOffsetDeg;
  if (text[13] == 'S') deg = -deg;
  return deg2nrm(deg);
}

int32_t TFormMU::ParseLongitude(const std::string& text) {
  int d = 0, m = 0, t = 0;
  if (!MetricsSplitCoordinate(text, 'E', 'W', 1, d, m, t)) return 0;
  if (d > 180 || m >= 60 || (d == 180 && m > 0)) return 0;
  // The meridian of 180 degrees is -180 whichever letter it carries.
  if (d == 180) return deg2nrm(-(180 + m / 60.0 + t / 60000.0));
  double deg = d + m / 60.0 + t / 60000.0 + kMetricsParseOffsetDeg;
  if (text[13] == 'W') deg = -deg;
  return deg2nrm(deg);
}

std::string TFormMU::FormatLatitude(int32_t y) { return MetricsFormatCoordinate(y, 'N', 'S'); }

std::string TFormMU::FormatLongitude(int32_t x) { return MetricsFormatCoordinate(x, 'E', 'W'); }

bool TFormMU::IsRowValid(int row) const {
  if (row == 0) return true;
  if (row < 0 || row >= GridMUMetrics->RowCount - 1) return false;
  const std::string lat = GridMUMetrics->Cells[1][row], lon = GridMUMetrics->Cells[2][row];
  if (lat.empty() || lon.empty()) return false;
  if (ParseLatitude(lat) == 0 && IsRefusedCoordinateText(0, lat)) return false;
  if (ParseLongitude(lon) == 0 && IsRefusedCoordinateText(0, lon)) return false;
  return true;
}

// ---- the grid ----

void TFormMU::AttachMetricsHandlers() {
  TStringGrid* g = GridMUMetrics;
  g->ColCount = 3;
  g->FixedCols = 0;
  g->FixedRows = 1;
  g->DefaultColWidth = 40;
  g->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine << goRowSelect
                              << goThumbTracking << goTabs;
  ShowMetrics(nullptr);
  TabMUMetrics->OnShow = [this](TObject* s) { TabMUMetricsShow(s); };
  TabMUMetrics->OnHide = [this](TObject* s) { TabMUMetricsHide(s); };
  g->OnGetEditMask = [this](TObject*, int col, int, std::string& mask) { mask = GridMUMetricsGetEditMask(col); };
  g->OnSetEditText = [this](TObject*, int col, int row, const std::string& v) { GridMUMetricsSetEditText(col, v, row); };
  g->OnGetEditText = [this](TObject*, int col, int row, std::string&) { GridMUMetricsGetEditText(col, row); };
  g->OnSelectCell = [this](TObject*, int col, int row, bool& can) { can = GridMUMetricsSelectCell(col, row); };
  g->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { GridMUMetricsMouseDown(b, x, y); };
  g->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { GridMUMetricsKeyDown(key); };
  BtnMUMetricsSave->OnClick = [this](TObject* s) { BtnMUMetricsSaveClick(s); };
  BtnMUMetricsCancel->OnClick = [this](TObject* s) { BtnMUMetricsCancelClick(s); };
}

void TFormMU::ShowMetrics(const std::vector<GeoPoint>* points) {
  TStringGrid* g = GridMUMetrics;
  if (!points) {
    m_points.assign(1, GeoPoint{deg2nrm(0), deg2nrm(0)});
    if (g->EditorMode && g->RowCount > 3) g->EditorMode = false;
    g->RowCount = 3;
    g->Cells[1][1] = "";
    g->Cells[2][1] = "";
    LayoutMetricsGrid();
    return;
  }
  if (points != &m_points) m_points = *points;
  const int n = static_cast<int>(m_points.size());
  // The editor leaves before its row can go (a point removed by a click).
  if (g->EditorMode && n + 2 < g->RowCount) g->EditorMode = false;
  g->RowCount = n + 2;
  int counted = 0;
  for (const GeoPoint& p : m_points)
    if (!IsUnsetMetricsPoint(p)) ++counted;
  const bool tooFew = (m_geometryKind == 2 && counted < 3) || (m_geometryKind == 1 && counted < 2) ||
                      (m_geometryKind == 0 && counted == 0);
  BtnMUMetricsSave->Enabled = !tooFew;
  LayoutMetricsGrid();
  for (int r = 1; r <= n; ++r) {
    g->Cells[1][r] = FormatLatitude(m_points[static_cast<size_t>(r - 1)].y);
    g->Cells[2][r] = FormatLongitude(m_points[static_cast<size_t>(r - 1)].x);
  }
}

void TFormMU::LayoutMetricsGrid() {
  TStringGrid* g = GridMUMetrics;
  const int last = g->RowCount - 1;  // the append row
  g->Cells[0][0] = "Point";
  g->Cells[1][0] = "Lat";
  g->Cells[2][0] = "Lon";
  for (int r = 1; r < last; ++r) g->Cells[0][r] = std::to_string(r);
  g->Cells[0][last] = "*";
  g->Cells[1][last] = "";
  g->Cells[2][last] = "";
  FitMetricsColumns();
}

void TFormMU::FitMetricsColumns() {
  TStringGrid* g = GridMUMetrics;
  const int last = g->RowCount - 1;
  int h = 0;
  for (int r = 0; r < last; ++r) h += g->RowHeights[r];
  // Room for the vertical scroll bar when the rows do not fit.
  const int c = g->Height < h ? -22 : -6;
  const int w = (g->Width - g->ColWidths[0] + c) / 2;
  g->ColWidths[1] = w;
  g->ColWidths[2] = w;
}

void TFormMU::SelectCell(int row, int column, bool openEditor) {
  TStringGrid* g = GridMUMetrics;
  if (row < 1 || row > static_cast<int>(m_points.size())) return;
  if (openEditor) g->EditorMode = false;
  TGridOptions o = g->Options;
  o >> goRowSelect >> goEditing >> goAlwaysShowEditor;
  g->Options = o;
  g->Selection = TGridRect{column, row, column, row};
  o << goEditing << goAlwaysShowEditor;
  g->Options = o;
  // The cell edited before is committed now, and nothing is typed in a new
  // one yet: an earlier cell's text never lands in this one.
  GridMUMetricsGetEditText(column, row);
  if (openEditor) g->EditorMode = true;
  if (row != m_editRow || column != m_editCol) m_editText.clear();
  m_editRow = row;
  m_editCol = column;
}

void TFormMU::FinishCellEdit() {
  GridMUMetrics->EditorMode = false;
  GridMUMetricsGetEditText(0, 0);
  m_editRow = 0;
  m_editCol = 0;
  m_editText.clear();
}

void TFormMU::SelectRow(int row) {
  TStringGrid* g = GridMUMetrics;
  if (row < 1 || row > static_cast<int>(m_points.size())) return;
  TGridOptions o = g->Options;
  o >> goEditing >> goAlwaysShowEditor;
  g->Options = o;
  GridMUMetricsGetEditText(0, 0);
  // Row selection first: a cell of column 0 is taken only with it.
  o << goRowSelect;
  g->Options = o;
  g->Selection = TGridRect{0, row, 2, row};
  m_editRow = 0;
  m_editCol = 0;
}

void TFormMU::AppendPoint(GeoPoint point) {
  if (m_geometryKind == 0 || !IsRowValid(m_editRow)) return;
  FinishCellEdit();
  m_points.push_back(point);
  ShowMetrics(&m_points);
  const int row = static_cast<int>(m_points.size());
  GridMUMetrics->Cells[1][row] = "";
  GridMUMetrics->Cells[2][row] = "";
  SelectCell(row, 1, true);
}

void TFormMU::InsertPoint(int row, GeoPoint point) {
  const int n = static_cast<int>(m_points.size());
  if (m_geometryKind == 0 || row < 1 || row > n || !IsRowValid(m_editRow)) return;
  FinishCellEdit();
  m_points.insert(m_points.begin() + (row - 1), point);
  ShowMetrics(&m_points);
  SelectCell(row, 1, false);
  GridMUMetrics->Cells[1][row] = "";
  GridMUMetrics->Cells[2][row] = "";
}

void TFormMU::DeletePoint(int row) {
  const int n = static_cast<int>(m_points.size());
  // N counts the open row too: a line keeps two rows, an area three.
  if (m_geometryKind == 0 || (m_geometryKind == 1 && n == 2) || (m_geometryKind == 2 && n == 3)) return;
  if (row < 1 || row > n || n == 1) return;
  FinishCellEdit();
  m_points.erase(m_points.begin() + (row - 1));
  ShowMetrics(&m_points);
  SelectRow(row - 1);
}

void TFormMU::RemoveUnsetPoints() { std::erase_if(m_points, IsUnsetMetricsPoint); }

void TFormMU::OrientArea() {
  const size_t n = m_points.size();
  if (!MetricsView() || n < 3 || m_geometryKind != 2) return;
  try {
    // Twice the signed area (x to the right, y up): negative for a ring
    // that runs counter-clockwise. Longitude steps go the short way, so
    // that a ring over the 180-degree meridian keeps its sense.
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
      const GeoPoint& prev = m_points[(i + n - 1) % n];
      const GeoPoint& cur = m_points[i];
      double dx = nrm2deg(cur.x) - nrm2deg(prev.x);
      if (dx > 180) dx -= 360;
      if (dx < -180) dx += 360;
      s += dx * (nrm2deg(cur.y) + nrm2deg(prev.y));
    }
    if (!std::isfinite(s)) return;
    if (s < 0) std::reverse(m_points.begin(), m_points.end());
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TFormMU::OrientArea> ") + e.what());
  }
}

// ---- grid events ----

std::string TFormMU::GridMUMetricsGetEditMask(int column) const {
  if (column == 1) return kMetricsLatitudeMask;
  if (column == 2) return kMetricsLongitudeMask;
  return {};
}

void TFormMU::GridMUMetricsSetEditText(int column, const std::string& text, int row) {
  m_editText = text;
  m_editRow = row;
  m_editCol = column;
}

void TFormMU::GridMUMetricsGetEditText(int column, int row) {
  if (m_editCol == 0 || m_editRow == 0) return;
  if (column == m_editCol && row == m_editRow) return;
  if (m_editRow < 1 || m_editRow > static_cast<int>(m_points.size())) return;
  try {
    GeoPoint& p = m_points[static_cast<size_t>(m_editRow - 1)];
    const bool latitude = m_editCol == 1;
    if (m_editCol != 1 && m_editCol != 2) return;
    if (m_editText.empty()) return;
    const int32_t v = latitude ? ParseLatitude(m_editText) : ParseLongitude(m_editText);
    int32_t& target = latitude ? p.y : p.x;
    auto format = latitude ? &TFormMU::FormatLatitude : &TFormMU::FormatLongitude;
    std::string shown;
    if (!IsUnsetMetricsCoordinate(v)) {
      target = v;
      shown = format(v);
    } else if (IsRefusedCoordinateText(v, m_editText)) {
      shown = format(target);  // refused: the stored value comes back
    } else {
      shown = format(v);  // zero is shown, not stored
    }
    GridMUMetrics->Cells[m_editCol][m_editRow] = shown;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TFormMU::GridMUMetricsGetEditText> ") + e.what());
  }
}

bool TFormMU::GridMUMetricsSelectCell(int column, int row) const {
  if (row == 0 || row == GridMUMetrics->RowCount - 1) return false;
  if (column == 0 && !GridMUMetrics->Options.get().Contains(goRowSelect)) return false;
  return true;
}

void TFormMU::GridMUMetricsMouseDown(TMouseButton, int x, int y) {
  NoteOperatorActivity(0);
  int column = 0, row = 0;
  GridMUMetrics->MouseToCell(x, y, column, row);
  ShowMetrics(&m_points);
  if (row == 0) return;
  if (row >= GridMUMetrics->RowCount - 1) {
    AppendPoint(GeoPoint{0, 0});
  } else if (column == 0) {
    SelectRow(row);
  } else {
    SelectCell(row, column, false);
  }
}

void TFormMU::GridMUMetricsKeyDown(WORD& key) {
  NoteOperatorActivity(0);
  if (ObjectInspectorLink.sendPanelSelection && ObjectInspectorLink.sendPanelSelection()) return;
  TStringGrid* g = GridMUMetrics;
  const TGridRect sel = g->Selection;
  const int row = sel.Top, column = sel.Left;
  const bool wholeRow = sel.Left == 0 && sel.Right == 2;
  const int n = static_cast<int>(m_points.size());
  const GeoPoint unset{0, 0};
  auto appendOrInsert = [&] {
    if (row >= n)
      AppendPoint(unset);
    else
      InsertPoint(row + 1, unset);
  };
  switch (key) {
    case VK_RETURN:
      if (m_editCol != 0 && m_editRow != 0) {
        if (column == 1) {
          SelectCell(row, 2, true);
        } else if (column == 2) {
          GridMUMetricsGetEditText(column, row + 1);
          ShowMetrics(&m_points);
          appendOrInsert();
        }
      } else if (wholeRow) {
        appendOrInsert();
      }
      key = 0;
      break;
    case VK_DOWN:
      if (row == n) {
        AppendPoint(unset);
        key = 0;
      }
      break;
    case VK_INSERT:
      InsertPoint(row, unset);
      key = 0;
      break;
    case VK_DELETE:
      SelectRow(row - 1);
      m_editCol = 0;
      DeletePoint(row);
      if (column != 0 && row == g->RowCount - 1) g->Cells[column][row] = "";
      key = 0;
      break;
    default:
      break;
  }
}

void TFormMU::TabMUMetricsShow(TObject*) {
  LayoutMetricsGrid();
  m_grabbedPoint = -1;
  m_editText.clear();
  m_editRow = 0;
  m_editCol = 0;
  SelectRow(1);
  if (GridMUMetrics->RowCount > 2) {
    GridMUMetrics->Cells[1][2] = "";
    GridMUMetrics->Cells[2][2] = "";
  }
}

void TFormMU::TabMUMetricsHide(TObject*) {
  if (hooks.repaintOverlays) hooks.repaintOverlays();
}

void TFormMU::BtnMUMetricsSaveClick(TObject*) {
  m_grabbedPoint = -1;
  GridMUMetricsGetEditText(0, 0);
  RemoveUnsetPoints();
  if (m_geometryKind == 2) OrientArea();
  if (ManualUpdateManagerInstance) ManualUpdateManagerInstance->MetricsSaveClicked();
}

void TFormMU::BtnMUMetricsCancelClick(TObject*) {
  m_grabbedPoint = -1;
  if (ManualUpdateManagerInstance) ManualUpdateManagerInstance->MetricsCancelClicked();
}

// ---- chart clicks ----

bool TFormMU::IsMetricsEditing() const { return Visible && PagesMURight->ActivePage == TabMUMetrics; }

bool TFormMU::IsDraggingPoint() const {
  return IsMetricsEditing() && m_grabbedPoint >= 0 && m_grabbedPoint < static_cast<int32_t>(m_points.size());
}

bool TFormMU::ChartClicked(int button, GeoPoint position) {
  MapView* view = MetricsView();
  if (PagesMURight->ActivePage != TabMUMetrics || !view || m_points.empty()) return false;
  const int n = static_cast<int>(m_points.size());
  const bool grabbed = m_grabbedPoint >= 0 && m_grabbedPoint < n;
  if (button == 1) {
    if (m_geometryKind == 0 || grabbed) return false;
    const int i = MetricsPointNearClick(view, m_points, position);
    if (i < 0) return false;
    FinishCellEdit();
    m_points.erase(m_points.begin() + i);
    ShowMetrics(&m_points);
    return true;
  }
  if (button != 0) return false;
  // A click's position wins over a cell being typed: the cell is committed
  // first, and the rows it numbers may move.
  FinishCellEdit();
  if (m_geometryKind == 0) {
    m_points[0] = position;
    ShowMetrics(&m_points);
    return true;
  }
  if (grabbed) {
    m_points[static_cast<size_t>(m_grabbedPoint)] = position;
    m_grabbedPoint = -1;
    ShowMetrics(&m_points);
    return true;
  }
  m_grabbedPoint = -1;
  if (const int i = MetricsPointNearClick(view, m_points, position); i >= 0) {
    m_grabbedPoint = i;  // the next click moves it
    return true;
  }
  if (n > 2) {
    // A click on an edge inserts a point there; an area's ring closes from
    // its last point before the open row back to the first.
    POINT c{};
    GeoPoint tolerance{};
    if (GeoToScreen(view, position, &c) && ScreenToGeo(view, POINT{c.x + kMetricsPickPixels, c.y + kMetricsPickPixels}, &tolerance)) {
      const GeoPoint* prev = m_geometryKind == 2 ? &m_points[static_cast<size_t>(n - 2)] : nullptr;
      for (int i = 0; i < n; ++i) {
        const GeoPoint& e = m_points[static_cast<size_t>(i)];
        if (IsMetricsZeroZero(e)) continue;
        if (prev && prev->x != 0 && prev->y != 0 && GeoSegmentsNear(*prev, e, position, tolerance)) {
          m_points.insert(m_points.begin() + i, position);
          m_grabbedPoint = i;
          ShowMetrics(&m_points);
          return true;
        }
        prev = &m_points[static_cast<size_t>(i)];
      }
    }
  }
  // Otherwise the open row takes the position and a new open row follows.
  m_points.back() = position;
  GridMUMetrics->Cells[1][n] = FormatLatitude(position.y);
  GridMUMetrics->Cells[2][n] = FormatLongitude(position.x);
  ShowMetrics(&m_points);
  AppendPoint(GeoPoint{0, 0});
  SelectRow(n + 1);
  const int selected = GridMUMetrics->Selection.get().Top;
  if (selected >= 1 && selected < GridMUMetrics->RowCount - 1) {
    if (std::string(GridMUMetrics->Cells[1][selected]).rfind(kMetricsEmptyMaskedStart, 0) == 0)
      GridMUMetrics->Cells[1][selected] = FormatLatitude(0);
    if (std::string(GridMUMetrics->Cells[2][selected]).rfind(kMetricsEmptyMaskedStart, 0) == 0)
      GridMUMetrics->Cells[2][selected] = FormatLongitude(0);
  }
  return true;
}

bool TFormMU::MoveGrabbedPoint(GeoPoint position) {
  if (PagesMURight->ActivePage != TabMUMetrics) return false;
  if (m_grabbedPoint < 0 || m_grabbedPoint >= static_cast<int32_t>(m_points.size())) return false;
  FinishCellEdit();
  m_points[static_cast<size_t>(m_grabbedPoint)] = position;
  ShowMetrics(&m_points);
  return true;
}

void TFormMU::RefreshInspector() {
  try {
    MapView* view = MetricsView();
    if (!CM93Inspector || !CM93Inspector->Visible || !view) return;
    GeoPoint at = ObjectInspectorLink.lastPickPosition ? ObjectInspectorLink.lastPickPosition() : GeoPoint{};
    com::Variant objects;
    view->GetObjectsAt(&at, kMetricsInspectorRadius, &objects);
    CM93Inspector->ShowObjects(objects, nullptr, false);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TFormMU::RefreshInspector> ") + e.what());
  }
}

}  // namespace kovren
