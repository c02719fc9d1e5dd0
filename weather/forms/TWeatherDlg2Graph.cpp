// The weather panel's timeline view: the graph page, its one-time set-up of
// the graph control, the day span and time marker; and what the graph
// shows: the rows, units and series, the point graphs (map centre, own
// ship, cursor) and the route graphs, and the two read-outs.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/OleFont.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherGraph.h"
#include "platform/zeza/ZezaObjects.h"
#include "routes/LegTimes.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;
namespace wx = zeza::weather;

// Holds the map centre last plotted, and is written only when source 0 is chosen. As
// ShowPointGraph reads it, x is the longitude and y the latitude, in the unit deg2nrm gives.
GeoPoint weatherGraphPosition;

namespace {

// Position used when there is no chart view: 59.02663333 N, 10.52441667 E.
GeoPoint DefaultGraphPosition() { return GeoPoint{deg2nrm(10.52441667), deg2nrm(59.02663333)}; }

// Time-axis step by day span: beside the compact controls, full graph.
constexpr int kGraphSteps[10][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {6, 3}, {6, 3}, {6, 4}, {6, 4}};

// The series the graph knows, in the set-up order.
constexpr int32_t kGraphSeries[17][2] = {{1, 5},   {3, 11},  {4, 15},  {4, 14},  {5, 15},  {5, 14},
                                         {6, 18},  {10, 25}, {10, 24}, {10, 28}, {8, 25},  {8, 24},
                                         {8, 28},  {11, 11}, {12, 32}, {14, 35}, {15, 38}};

// Graph properties of the set-up, in order (integers; 16, 19, 21, 27, 28
// and 29 are set apart in GraphSetUp).
struct GraphSetting {
  int32_t property;
  uint32_t value;
};
// GraphSetUp sends these pairs first, in table order and as VT_UI4, before the properties that
// need a text, a boolean or a colour.
constexpr GraphSetting kGraphSettingsHead[] = {{0, 3}, {10, 2}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {9, 2}, {8, 3},
                                               {1, 1}, {2, 6},  {3, 5}, {12, 2}, {13, 3}, {14, 3}};

// One row of the graph per parameter class.
struct GraphRowSpec {
  int32_t cls;
  const char* name;
  // Tells how many entries of attrs are in use, at most three.
  int count;
  // Position carries meaning here. The first attribute is the value read out, the second of a pair
  // or triple is a direction (14 or 24), and the third is shown for waves only when the periods
  // row is ticked.
  int32_t attrs[3];
  // A row whose spec is checked comes up ticked at every rebuild. The other rows come up ticked
  // only if they were ticked before.
  bool checked;
};
// BuildGraphRows looks specs up by class, so the order on screen follows displayParams and not
// this table. A class without a spec here gets no row.
constexpr GraphRowSpec kGraphRowSpecs[] = {
    {1, "Pressure", 1, {5}, false},          {3, "Temp.", 1, {11}, false},
    {4, "Wind", 2, {15, 14}, true},          {5, "Current", 2, {15, 14}, false},
    {6, "Rain/Snow", 1, {18}, false},        {8, "Swell Waves", 3, {25, 24, 28}, false},
    {10, "Total Waves", 3, {25, 24, 28}, true}, {11, "Dew Point", 1, {11}, false},
    {12, "Cloud Cover", 1, {32}, false},     {14, "Water Level", 1, {35}, false},
    {15, "Alarm Zone", 1, {38}, true},
};
// The two option rows are recognised by these exact names, so a changed caption must go through
// the constants or IsGraphOptionRow stops finding the row.
constexpr const char* kGraphRelDirRow = "(Rel.Dir)";
constexpr const char* kGraphPeriodsRow = "(Periods)";

// Unit names of the graph's convertor by class unit code.
struct GraphUnitLine {
  int32_t cls, attribute;
  // The last name in each function is also the fallback: wind code 32 gives "kt", while a code
  // that is not listed, such as 0, gives "beaufort".
  const char* (*name)(int32_t code);
};
constexpr GraphUnitLine kGraphUnitLines[] = {
    {1, 5, [](int32_t u) { return u == 1 ? "hPa" : "mmHg"; }},
    {3, 11, [](int32_t u) { return u == 16 ? "kelvin" : u == 8 ? "fahrenheit" : "celsius"; }},
    {4, 15, [](int32_t u) { return u == 32 ? "kt" : u == 64 ? "mph" : u == 128 ? "m_s" : "beaufort"; }},
    {6, 18, [](int32_t u) { return u == 8192 ? "inch" : "mm"; }},
    {8, 25, [](int32_t u) { return u == 2048 ? "ft" : "m"; }},
    {14, 35, [](int32_t u) { return u == 2048 ? "ft" : "m"; }},
};

bool IsGraphOptionRow(const TWGraphParam& row) { return row.name == kGraphRelDirRow || row.name == kGraphPeriodsRow; }

// The unit is passed even when the format has no %s, since printf ignores surplus arguments. A
// format must take one double first and at most one string after it. The result is cut at 127
// characters.
std::string GraphPrintf(const std::string& format, double v, const std::string& unit = "") {
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), v, unit.c_str());
  return buf;
}

// The alarm state's text; nullopt leaves the cell as it is.
std::optional<std::string> GraphAlarmStateText(double v) {
  // The state arrives as a double, so each test covers a whole step: 2.0 and 2.9 both give
  // "Alarm". State 1 gives an empty text, which clears the cell, whereas 4 and above gives nullopt
  // and leaves it alone.
  if (v < 1) return std::string("Unknown");
  if (v < 2) return std::string();
  if (v < 3) return std::string("Alarm");
  if (v < 4) return std::string("Cyclone!");
  return std::nullopt;
}

// The series' number format from the graph (a text variant), or nullopt.
std::optional<std::string> GraphSeriesFormat(wx::IWeatherGraph* g, const TWGraphSeries& s) {
  com::Variant v;
  if (FAILED(g->get_TimeSeriesProperty(static_cast<int32_t>(s.classCode), static_cast<int32_t>(s.attrCode), 1, &v)))
    return std::nullopt;
  std::optional<std::string> text = v.text();
  // An empty format counts as none, because the read-outs append the unit to it and would
  // otherwise print a unit without a number.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// The full-graph button's picture: a double arrow across the width.
void DrawFullGraphGlyph(TBitmap* bmp) {
  bmp->SetSize(18, 12);
  TCanvas* c = bmp->Canvas;
  c->Brush->Color = clFuchsia;
  c->FillRect(TRect(0, 0, 18, 12));
  c->Brush->Color = clBlack;
  c->Pen->Color = clBlack;
  // The shaft covers x 4 to 13 on rows 5 and 6, so it overlaps both arrow heads, whose bases stand
  // at x 5 and 12, and leaves no gap.
  c->FillRect(TRect(4, 5, 14, 7));
  const std::array<TPoint, 3> left{TPoint(0, 6), TPoint(5, 1), TPoint(5, 11)};
  const std::array<TPoint, 3> right{TPoint(17, 6), TPoint(12, 1), TPoint(12, 11)};
  c->Polygon(left);
  c->Polygon(right);
}

}  // namespace

int TWeatherDlg2::GraphAxisStep(int days, bool fullGraph) {
  // Clamping keeps the index inside the ten table rows. Seven days read row 6, {6, 3}: a step of 6
  // beside the controls and 3 across the full width.
  days = std::clamp(days, 1, 10);
  return kGraphSteps[days - 1][fullGraph ? 1 : 0];
}

// Only creates and wires the controls. The graph control gets its properties later, in GraphSetUp,
// when the view is first opened.
void TWeatherDlg2::BuildGraphPage() {
  PanelGraphLeft = new TPanel(this);
  PanelGraphLeft->Parent = TabSheetGraph;
  PanelGraphLeft->Align = alLeft;
  PanelGraphLeft->Width = 235;
  PanelGraphLeft->BevelOuter = bvNone;
  PanelGraphLeftTop = new TPanel(this);
  PanelGraphLeftTop->Parent = PanelGraphLeft;
  PanelGraphLeftTop->Align = alTop;
  PanelGraphLeftTop->Height = 33;
  PanelGraphLeftTop->BevelOuter = bvNone;
  sbtFullGraph = new TSpeedButton(this);
  sbtFullGraph->Parent = PanelGraphLeftTop;
  sbtFullGraph->SetBounds(2, 4, 26, 24);
  sbtFullGraph->GroupIndex = 7;
  // A non-zero GroupIndex together with AllowAllUp makes a lone speed button stay down on one
  // click and come up on the next.
  sbtFullGraph->AllowAllUp = true;
  DrawFullGraphGlyph(sbtFullGraph->Glyph.get());
  sbtFullGraph->Hint = "Full graph";
  sbtFullGraph->ShowHint = true;
  sbtFullGraph->OnClick = [this](TObject* s) { sbtFullGraphClick(s); };
  lblGraphFor = new TLabel(this);
  lblGraphFor->Parent = PanelGraphLeftTop;
  lblGraphFor->Caption = "For";
  lblGraphFor->SetBounds(32, 9, 20, 16);
  cmbGraphType = new TComboBox(this);
  cmbGraphType->Name = "cmbGraphType";  // the language files rebuild its entries
  cmbGraphType->Parent = PanelGraphLeftTop;
  cmbGraphType->Style = csDropDownList;
  cmbGraphType->SetBounds(54, 5, 92, 24);
  // The item index is the value of graphSource: 0 to 2 are the point sources, 3 and 4 the routes.
  // Translations may change the words but not the order.
  for (const char* item : {"Map Center", "Vessel Pos", "Cursor Pos", "Route 1", "Route 2"}) cmbGraphType->Items->Add(item);
  cmbGraphType->ItemIndex = 0;
  cmbGraphType->OnChange = [this](TObject* s) { cmbGraphTypeChange(s); };
  LabelGraphDays = new TLabel(this);
  LabelGraphDays->Name = "LabelGraphDays";
  LabelGraphDays->Parent = PanelGraphLeftTop;
  LabelGraphDays->Caption = "Days";
  LabelGraphDays->SetBounds(150, 9, 28, 16);
  WGedtDays = new TEdit(this);
  WGedtDays->Parent = PanelGraphLeftTop;
  WGedtDays->SetBounds(180, 5, 32, 24);
  WGedtDays->ReadOnly = true;
  WGedtDays->Text = "3";
  WGudDays = new TUpDown(this);
  WGudDays->Parent = PanelGraphLeftTop;
  WGudDays->SetBounds(212, 5, 17, 24);
  // The limits match the ten rows of kGraphSteps and the clamp in SetGraphDays.
  WGudDays->Min = 1;
  WGudDays->Max = 10;
  WGudDays->Position = 3;
  WGudDays->Wrap = false;
  WGudDays->Associate = WGedtDays;
  // Attached after the first text and position are set, so building the page does not send a day
  // span to a graph that is not set up yet.
  WGedtDays->OnChange = [this](TObject* s) { WGedtDaysChange(s); };
  sgParams = new TStringGrid(this);
  sgParams->Parent = PanelGraphLeft;
  sgParams->Align = alClient;
  sgParams->FixedCols = 0;
  sgParams->FixedRows = 0;
  // The third column, index 2, holds the values that both read-outs write.
  sgParams->ColCount = 3;
  sgParams->RowCount = 1;
  sgParams->DefaultRowHeight = 21;
  sgParams->ColWidths[0] = 80;
  sgParams->ColWidths[1] = 50;
  sgParams->ColWidths[2] = 88;
  sgParams->Options = sgParams->Options.get() << goRowSelect;
  PanelGraphClient = new TPanel(this);
  PanelGraphClient->Parent = TabSheetGraph;
  PanelGraphClient->Align = alClient;
  PanelGraphClient->BevelOuter = bvNone;
  CMWGraph = new zeza::TZezaWeatherGraph(this);
  CMWGraph->Parent = PanelGraphClient;
  CMWGraph->Align = alClient;
  CMWGraph->OnMouseAction = [this](TObject* s, double d) { CMWGraphMouseAction(s, d); };
  sbtTimeline->OnClick = [this](TObject* s) { sbtTimelineClick(s); };
  graphTimeStep = [this] { SetGraphTime(); };
  // Object creation goes through a replaceable function, which GraphSetUp calls for the two
  // providers.
  createGraphObject = [](const com::CLSID& c, const com::IID& i, void** o) { return zeza::CreateZezaObject(c, i, o); };
}

// Gives null when there is no control or it has no interface, so callers test the result before
// use.
com::ComPtr<wx::IWeatherGraph> TWeatherDlg2::GraphInterface() {
  return CMWGraph ? CMWGraph->GetDefaultInterface() : nullptr;
}

// ---- opening and closing ----

void TWeatherDlg2::sbtTimelineClick(TObject*) {
  if (sbtTimeline->Down) ShowGraphView();
  else HideGraphView();
}

// Runs once, guarded by graphInitialised. Apart from the font and the providers, results are not
// looked at, so one refused property does not stop the rest.
void TWeatherDlg2::GraphSetUp(wx::IWeatherGraph* g) {
  // 1. The font (a face not installed is drawn by its substitute).
  vcl::FONTDESC fd;
  fd.lpstrName = u"Haettenschweiler";
  // The size is an OLE currency value in ten-thousandths of a point, so 14 points become 140000.
  fd.cySize = 14 * 10000;
  fd.sWeight = 400;
  fd.sCharset = 1;
  com::ComPtr<IFontDisp> font;
  if (SUCCEEDED(OleCreateFontIndirect(&fd, IFontDisp::iid, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf()))))
    g->put_Font(font.get());
  // 2. The series.
  for (const auto& s : kGraphSeries) g->set_TimeSeriesEnabled(s[0], s[1], true);
  // 3. The graph properties in their order.
  auto ui4 = [](uint32_t v) { return com::Variant::Of<VT_UI4>(v); };
  for (const GraphSetting& p : kGraphSettingsHead) g->set_GraphProperty(p.property, ui4(p.value));
  g->set_GraphProperty(16, ui4(0xFF808080u));
  g->set_GraphProperty(21, com::Variant::Text("%a %d/%m"));
  g->set_GraphProperty(15, ui4(1));
  // GetSysColor leaves the top byte zero, so FF is put there to match the form of the other
  // colour, 0xFF808080.
  g->set_GraphProperty(19, ui4(0xFF000000u | static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE))));
  g->set_GraphProperty(24, ui4(4));
  g->set_GraphProperty(25, ui4(2));
  g->set_GraphProperty(26, ui4(3));
  g->set_GraphProperty(28, com::Variant::Text("%d/%m %H:%M"));
  g->set_GraphProperty(27, com::Variant::Bool(false));
  g->set_GraphProperty(29, com::Variant::Bool(false));
  // 4. Series properties.
  const int32_t widths[][2] = {{1, 5}, {3, 11}, {4, 15}, {5, 15}, {8, 25}, {8, 28}, {10, 25}, {10, 28}, {11, 11}, {14, 35}};
  for (const auto& s : widths) g->set_TimeSeriesProperty(s[0], s[1], 4, ui4(2));
  try {
    // The array is passed by reference and must outlive the call, which is why it is a named
    // local. Making it can throw, hence the try block.
    com::SafeArray empty(VT_UI1, 0u);
    g->set_TimeSeriesProperty(8, 25, 5, com::Variant::ByRef(&empty));
  } catch (const std::exception&) {
    // No empty array: that one call is left out.
  }
  const int32_t directions[][2] = {{4, 14}, {5, 14}, {8, 24}, {10, 24}};
  // The outer loop runs over the properties, so property 8 is set on all four direction series
  // before 7 is set on any.
  for (const auto& [property, value] : {std::pair{8, 2u}, {7, 4u}, {9, 10u}, {10, 20u}})
    for (const auto& s : directions) g->set_TimeSeriesProperty(s[0], s[1], property, ui4(value));
  g->set_TimeSeriesProperty(12, 32, 14, ui4(10));
  g->set_TimeSeriesProperty(12, 32, 15, ui4(100));
  // 5. The providers (an empty member where one cannot be made).
  void* raw = nullptr;
  if (SUCCEEDED(createGraphObject(wx::CLSID_ZezaTimeSeriesProvider_FixedPoint, wx::ITimeSeriesProvider_FixedPoint::iid,
                                  &raw)))
    pointProvider.Attach(static_cast<wx::ITimeSeriesProvider_FixedPoint*>(raw));
  // Cleared so that the second creation does not start with the first provider's pointer.
  raw = nullptr;
  if (SUCCEEDED(createGraphObject(wx::CLSID_ZezaTimeSeriesProvider_Array, wx::ITimeSeriesProvider_Array::iid, &raw)))
    routeProvider.Attach(static_cast<wx::ITimeSeriesProvider_Array*>(raw));
  // Set even if a provider could not be made. ShowPointGraph and ApplyRouteGraph each test their
  // own provider.
  graphInitialised = true;
}

namespace {
// A forecast whose items give no times keeps the sentinel range: there is
// nothing to draw over time.
bool ForecastHasGraphTimes(const WeatherManager2& m) {
  // Both times must be read successfully before the range is judged, so a failed call never lets
  // the zero start values through.
  util::TDateTime first = 0, last = 0;
  return SUCCEEDED(m.GetFirstTime(&first)) && SUCCEEDED(m.GetLastTime(&last)) && WeatherTimeRangeUsable(first, last);
}
}  // namespace

// Opens the view in a fixed order: check the forecast, size the panel, set the graph up once, plot
// a point, build the rows, then apply time, units and visibility. The source choice comes last
// because it may replace the point graph with a route.
void TWeatherDlg2::ShowGraphView() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  if (!ForecastHasGraphTimes(*m)) {
    util::OutputDebugString("weather panel: the timeline stays closed: the forecast gives no times");
    // The click has already pressed the button, so it is released again to match the view that
    // stays closed.
    sbtTimeline->Down = false;
    return;
  }
  if (hooks.mainWindowExists && hooks.mainWindowExists()) {
    if (hooks.hideAreaFrames) hooks.hideAreaFrames();
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  }
  // The full-graph button comes up with the compact controls it hid.
  sbtFullGraph->Down = false;
  PageControlLeft->Visible = true;
  PageControlClient->ActivePage = TabSheetGraph;
  const WeatherPanelLayout l = hooks.layout ? hooks.layout() : WeatherPanelLayout{};
  // The panel reaches to the main panel, or across the screen when that is hidden. With the main
  // panel at 900 and a shown side toolbar 40 wide, the width is 860.
  int width = l.mainPanelVisible ? l.mainPanelLeft : static_cast<int>(Screen->Width);
  if (l.sideToolbarLayout && !l.hideBoxTicked) width -= l.toolBar2Width;
  SetPanelSize(width, kWeatherPanelDataHeight);
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  if (!graphInitialised) GraphSetUp(g.get());
  // The default position stands unless GetMapCentre overwrites it.
  GeoPoint position = DefaultGraphPosition();
  m->GetMapCentre(&position);
  // Must follow GraphSetUp, since without pointProvider this call returns at once.
  ShowPointGraph(position, true);
  // The rows come before the grid fill and ApplySeriesVisibility because the latter reads
  // graphRows to decide what is drawn.
  BuildGraphRows();
  if (fillParamGridStep) fillParamGridStep();
  SetGraphTime();
  ApplyGraphUnits();
  ApplySeriesVisibility();
  LegTable.departureMode = true;
  pnlRouteTime->Visible = true;
  if (setGraphRouteStep) setGraphRouteStep(true);
  // ShowCursorWeather does nothing until this is set.
  graphShown = true;
  // From a point source the view opens on route 1 if it has points, otherwise on route 2 if that
  // has some.
  if (graphSource < 3 && !route1Points.empty()) cmbGraphType->ItemIndex = 3;
  else if (graphSource < 4 && !route2Points.empty()) cmbGraphType->ItemIndex = 4;
  // Called directly because setting ItemIndex in code does not raise OnChange. It also refreshes
  // the graph when the source has not changed.
  cmbGraphTypeChange(cmbGraphType);
}

void TWeatherDlg2::HideGraphView() {
  graphShown = false;
  LegTable.departureMode = false;
  pnlRouteTime->Visible = false;
  // Closed from the full graph, the compact panel gets its controls back.
  PageControlLeft->Visible = true;
  SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  // The map-centre source is tied to the overlay: cmbGraphTypeChange likewise asks for a redraw on
  // entering or leaving it.
  if (graphSource == 0 && hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  // A disabled or hidden control cannot take the focus, and trying raises an exception in the VCL.
  if (WtbTime->Enabled && Visible) WtbTime->SetFocus();
}

void TWeatherDlg2::SetGraphDays(unsigned days) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  // The clamp is done while the value is unsigned, so 0 becomes 1 and anything above 10 becomes 10
  // before it is an int.
  const int d = static_cast<int>(std::clamp(days, 1u, 10u));
  g->set_GraphProperty(wx::kGraphDays, com::Variant::Of<VT_UI4>(static_cast<uint32_t>(d)));
  // The step depends on the full-graph button as well as on the days, so both properties are sent
  // again whenever either changes.
  g->set_GraphProperty(wx::kGraphAxisStep,
                       com::Variant::Of<VT_UI4>(static_cast<uint32_t>(GraphAxisStep(d, sbtFullGraph->Down))));
  CMWGraph->Repaint();
}

void TWeatherDlg2::sbtFullGraphClick(TObject*) {
  PageControlLeft->Visible = !sbtFullGraph->Down;
  // The day span is the same, but its axis step is not: three days stay at 2, while five go from 4
  // to 2.
  SetGraphDays(static_cast<unsigned>(WGudDays->Position.get()));
}

void TWeatherDlg2::WGedtDaysChange(TObject*) {
  WeatherManager2* m = WeatherManagerInstance;
  // Reads the up-down position rather than the edit text, so no text has to be parsed.
  if (m && m->IsDataLoaded()) SetGraphDays(static_cast<unsigned>(WGudDays->Position.get()));
}

void TWeatherDlg2::SetGraphTime() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  // The hold brackets the time change and must be released again, so no return may be put between
  // these calls.
  g->set_GraphProperty(wx::kGraphHold, com::Variant::Bool(true));
  g->put_CurrentTime(m->GetDisplayVariantTime());
  g->set_GraphProperty(wx::kGraphHold, com::Variant::Bool(false));
}

// ---- rows, units, series ----

void TWeatherDlg2::BuildGraphRows() {
  WeatherManager2* m = WeatherManagerInstance;
  // Without data or parameters the existing rows and their ticks are kept.
  if (!m || !m->IsDataLoaded() || displayParams.empty()) return;
  // Ticks are remembered by class, not by row number, because the new list can have other rows in
  // another order.
  std::vector<uint32_t> checkedClasses;
  for (const TWGraphParam& r : graphRows)
    if (r.checked && !IsGraphOptionRow(r) && r.seriesCount >= 1) checkedClasses.push_back(r.series[0].classCode);
  graphRows.clear();
  bool wind = false, waves = false;
  for (const TWParam& p : displayParams) {
    const GraphRowSpec* spec = nullptr;
    for (const GraphRowSpec& s : kGraphRowSpecs)
      if (s.cls == p.type) spec = &s;
    // A displayed class that the graph has no row for, such as 7, is passed over.
    if (spec == nullptr) continue;
    TWGraphParam row;
    row.name = spec->name;
    row.seriesCount = spec->count;
    for (int k = 0; k < spec->count; ++k)
      row.series[static_cast<size_t>(k)] = {static_cast<uint32_t>(spec->cls), static_cast<uint32_t>(spec->attrs[k]), ""};
    int32_t units = 0;
    m->GetClassUnits(spec->cls, &units);
    row.unitText = TWAlarmCondition::GetUnitName(units, true);
    row.checked = spec->checked || std::find(checkedClasses.begin(), checkedClasses.end(),
                                             static_cast<uint32_t>(spec->cls)) != checkedClasses.end();
    wind = wind || spec->cls == 4;
    waves = waves || spec->cls == 8 || spec->cls == 10;
    graphRows.push_back(row);
  }
  TWGraphParam option;
  // The periods row is added after this one because the readers of the tick look only at the last
  // row. With no wave class the last row may be the direction row, but then no wave row uses the
  // tick.
  if (wind) {
    option.name = kGraphRelDirRow;
    graphRows.push_back(option);
  }
  if (waves) {
    option.name = kGraphPeriodsRow;
    graphRows.push_back(option);
  }
}

void TWeatherDlg2::ApplyGraphUnits() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  com::ComPtr<wx::IUnitConvertor> units;
  if (FAILED(g->get_UnitConvertor(units.ReleaseAndGetAddressOf())) || !units) return;
  for (const GraphUnitLine& line : kGraphUnitLines) {
    // If the unit cannot be read the code stays 0, and the line's fallback name is used.
    int32_t code = 0;
    m->GetClassUnits(line.cls, &code);
    units->SetUnit(com::Variant::Of<VT_I4>(line.attribute), line.name(code));
  }
  g->set_UnitConvertor(units.get());
}

void TWeatherDlg2::ApplySeriesVisibility() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  // Everything is switched off first, so series whose class has no row, or an unticked one, end up
  // hidden.
  for (const auto& s : kGraphSeries) g->set_TimeSeriesProperty(s[0], s[1], 0, com::Variant::Bool(false));
  if (graphRows.empty()) return;
  const bool periods = graphRows.back().checked;
  // Every row but the last (normally an option row); a list that ends with
  // a parameter row shows that row too.
  const size_t rows = IsGraphOptionRow(graphRows.back()) ? graphRows.size() - 1 : graphRows.size();
  for (size_t i = 0; i < rows; ++i) {
    const TWGraphParam& r = graphRows[i];
    if (!r.checked || IsGraphOptionRow(r)) continue;
    // The limit of 3 keeps the index inside the positions a row fills, whatever its count says.
    for (int k = 0; k < std::min(r.seriesCount, 3); ++k) {
      const TWGraphSeries& s = r.series[static_cast<size_t>(k)];
      // A ticked swell row thus shows attributes 25 and 24, and 28 joins them only when the
      // periods row is ticked.
      if (k == 2 && (s.classCode == 8 || s.classCode == 10) && !periods) continue;
      g->set_TimeSeriesProperty(static_cast<int32_t>(s.classCode), static_cast<int32_t>(s.attrCode), 0,
                                com::Variant::Bool(true));
    }
  }
  CMWGraph->Repaint();
}

// ---- sources ----

void TWeatherDlg2::ShowPointGraph(GeoPoint position, bool passAlarmText) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded() || !pointProvider) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  if (passAlarmText) pointProvider->SetAlarmText(m->GetAlarmText());
  // Without a source the provider keeps its earlier position and the graph its earlier provider.
  // The repaint still happens.
  if (com::ComPtr<wx::IWeatherTimeSeries> source = m->GetTimeSeriesSource()) {
    // Latitude goes first here, so y is passed before x, both converted to degrees.
    pointProvider->SetPosition(source.get(), nrm2deg(position.y), nrm2deg(position.x));
    g->set_DataProvider(pointProvider.get());
  }
  CMWGraph->Repaint();
}

// Returns false whenever the route cannot be plotted, and the caller then falls back to a point
// source. The caller must already have checked that the manager has data.
bool TWeatherDlg2::ApplyRouteGraph(int route) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!routeProvider) return false;
  // Emptied first so that series from the route shown before cannot mix with the new ones.
  routeProvider->Clear();
  std::vector<TWRoutePoint>& points = route == 1 ? route1Points : route2Points;
  // The update step may fill the route. As points is a reference, the next test sees what it
  // added.
  if (points.empty() && updateRouteWeatherStep) updateRouteWeatherStep();
  if (points.empty()) return false;
  std::vector<TWAttribute> attributes;
  std::vector<std::vector<s_TimeSeriesPoint>> series;
  if (FAILED(m->GetTimeSeries(&points, &attributes, &series, relativeDirections))) return false;
  auto pass = [&](int32_t cls, int32_t attr, const std::vector<wx::TimeSeriesValue>& values) {
    // Each array element is one whole TimeSeriesValue, although the type is given as bytes, so the
    // element count is the number of points.
    com::SafeArray a = com::SafeArray::WithElementSize(VT_UI1, sizeof(wx::TimeSeriesValue),
                                                       {{static_cast<uint32_t>(values.size()), 0}});
    void* data = nullptr;
    a.AccessData(&data);
    // A plain byte copy works because the values lie one after another in the vector with the same
    // element size as the array.
    std::memcpy(data, values.data(), values.size() * sizeof(wx::TimeSeriesValue));
    a.UnaccessData();
    // The variant only refers to the local array, so the array must stay alive until SetSeries
    // returns.
    return routeProvider->SetSeries(cls, attr, com::Variant::ByRef(&a));
  };
  try {
    for (size_t i = 0; i < attributes.size() && i < series.size(); ++i) {
      if (series[i].empty()) continue;
      std::vector<wx::TimeSeriesValue> values;
      for (const s_TimeSeriesPoint& p : series[i]) values.push_back({p.time, p.value});
      if (FAILED(pass(attributes[i].Type, attributes[i].ValueId, values))) return false;
    }
    std::vector<wx::TimeSeriesValue> alarm;
    // The alarm series is not among those from GetTimeSeries. It is built from the route points,
    // one value each, with times converted to variant time.
    for (const TWRoutePoint& p : points)
      alarm.push_back({util::DateTimeToVariantTime(p.time), static_cast<double>(p.alarmState)});
    pass(wx::kAlarmZone, wx::kValAlarmState, alarm);
  } catch (const std::bad_alloc&) {
    util::OutputDebugString("weather graph: route " + std::to_string(route) + ": out of memory for its series");
    return false;
  }
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  // The graph changes provider only after the series are loaded, so an earlier failure leaves it
  // on the provider it had.
  if (!g || FAILED(g->set_DataProvider(routeProvider.get()))) return false;
  CMWGraph->Repaint();
  return true;
}

void TWeatherDlg2::cmbGraphTypeChange(TObject*) {
  // Kept for the fallback below and to tell whether the map-centre source is being left.
  const int previous = graphSource;
  graphSource = cmbGraphType->ItemIndex;
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  GeoPoint position = DefaultGraphPosition();
  if ((graphSource == 0 || previous == 0) && hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  switch (graphSource) {
    case 0:
      m->GetMapCentre(&position);
      ShowPointGraph(position, true);
      weatherGraphPosition = position;
      return;
    case 1:
      m->GetVesselPosition(&position);
      ShowPointGraph(position, true);
      return;
    // Choosing the cursor source plots nothing by itself; the graph keeps what it shows.
    case 2: return;
    default: break;
  }
  if (ApplyRouteGraph(graphSource == 3 ? 1 : 2)) return;
  util::OutputDebugString("weather graph: route " + std::to_string(graphSource - 2) +
                          " cannot be shown; back to the point graph");
  // A failed route returns to the point source used before, or to the map centre if that was a
  // route too. From source 1 a failed route 2 goes back to 1; from source 3 it goes to 0. The
  // second call then ends in the switch, so it does not recurse further.
  cmbGraphType->ItemIndex = previous < 3 ? previous : 0;
  cmbGraphTypeChange(cmbGraphType);
}

// ---- read-outs ----

void TWeatherDlg2::CMWGraphMouseAction(TObject*, double dDate) {
  // Both read-outs write the same grid column. This flag tells which of them wrote last.
  routeReadoutShown = false;
  // A date near the top of the double range stands for no time under the cursor, so the values are
  // cleared.
  if (dDate > 1.797693134862316e300) {
    for (int r = 0; r < sgParams->RowCount; ++r) sgParams->Cells[2][r] = "";
    return;
  }
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  // The grid may have one row more than graphRows, but a larger gap means the two do not match and
  // nothing is written.
  if (!g || graphRows.empty() || static_cast<int>(graphRows.size()) < sgParams->RowCount - 1) return;
  const TWGraphParam& last = graphRows.back();
  const bool periods = last.seriesCount == 0 && last.checked;
  for (int r = 0; r < sgParams->RowCount && r < static_cast<int>(graphRows.size()); ++r) {
    const TWGraphParam& row = graphRows[static_cast<size_t>(r)];
    if (row.seriesCount == 0 || IsGraphOptionRow(row)) continue;
    const TWGraphSeries& s1 = row.series[0];
    const int32_t cls = static_cast<int32_t>(s1.classCode);
    double v = 0;
    // When the graph gives no value, the cell keeps its earlier text.
    if (FAILED(g->get_ValueUnderCursor(cls, static_cast<int32_t>(s1.attrCode), &v))) continue;
    if (cls == 15) {
      if (std::optional<std::string> t = GraphAlarmStateText(v)) sgParams->Cells[2][r] = *t;
      continue;
    }
    std::optional<std::string> format = GraphSeriesFormat(g.get(), s1);
    if (!format) continue;
    const bool wave = cls == 8 || cls == 10;
    // Waves use one decimal; other classes use the graph's own format. With "%.0f", 12.4 and "kt"
    // the cell reads "12 kt".
    std::string text = GraphPrintf(wave ? "%.1f %s" : *format + " %s", v, row.unitText);
    // Follows the latest value read for the row, and the check at the end of the loop uses it to
    // decide whether the text is shown.
    double lastRead = v;
    if (periods && wave) {
      double p = 0;
      std::optional<std::string> f = GraphSeriesFormat(g.get(), s1);
      if (FAILED(g->get_ValueUnderCursor(cls, static_cast<int32_t>(row.series[2].attrCode), &p)) || !f) {
        sgParams->Cells[2][r] = text;
        continue;
      }
      text += "  " + GraphPrintf(*f + " s", p);
      lastRead = p;
    }
    if (relativeDirections && row.seriesCount >= 2 && (row.series[1].attrCode == 14 || row.series[1].attrCode == 24)) {
      double d = 0;
      if (FAILED(g->get_ValueUnderCursor(cls, static_cast<int32_t>(row.series[1].attrCode), &d))) {
        sgParams->Cells[2][r] = text;
        continue;
      }
      // The huge no-value numbers must be kept out of the loops below, where subtracting 360 from
      // them would change nothing and never end.
      if (d > -1e10 && d < 1e10) {
        // Turns the direction round and folds it to one side of the bow: 90 becomes 270 and reads
        // 90 P, while 200 becomes 380, then 20, and reads 20 S. Exactly 180 counts as starboard.
        d += 180;
        while (d >= 360) d -= 360;
        while (d < 0) d += 360;
        const bool port = d > 180;
        if (port) d = 360 - d;
        // The space after \xB0 also ends the hex escape, so no following character can be read as
        // part of it.
        text += "  " + GraphPrintf(port ? "%3.0f\xB0 P" : "%3.0f\xB0 S", d);
      }
      lastRead = d;
    }
    if (lastRead >= 1e10 || lastRead <= -1e10) text.clear();
    sgParams->Cells[2][r] = text;
  }
}

void TWeatherDlg2::ShowCursorWeather(GeoPoint position) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded() || graphRows.empty() || !graphInitialised || !graphShown) return;
  routeReadoutShown = true;
  // Fills the values of graphRows in place, and the loop below reads them from there instead of
  // asking the graph for the value under its cursor.
  if (FAILED(m->GetGraphValuesAtPoint(position, &graphRows))) {
    for (int r = 0; r < sgParams->RowCount; ++r) sgParams->Cells[2][r] = "";
    return;
  }
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g || static_cast<int>(graphRows.size()) < sgParams->RowCount - 1) return;
  const TWGraphParam& last = graphRows.back();
  const bool periods = last.seriesCount == 0 && last.checked;
  for (int r = 0; r < sgParams->RowCount && r < static_cast<int>(graphRows.size()); ++r) {
    const TWGraphParam& row = graphRows[static_cast<size_t>(r)];
    if (row.seriesCount == 0 || IsGraphOptionRow(row)) continue;
    const double v = row.values[0];
    // Uses the same limit as the mouse read-out: a value this large means there is none at this
    // point.
    if (v > 1.797693134862316e300) {
      sgParams->Cells[2][r] = "";
      continue;
    }
    const int32_t cls = static_cast<int32_t>(row.series[0].classCode);
    if (cls == 15) {
      if (std::optional<std::string> t = GraphAlarmStateText(v)) sgParams->Cells[2][r] = *t;
      continue;
    }
    std::optional<std::string> f = GraphSeriesFormat(g.get(), row.series[0]);
    if (!f) continue;
    const bool wave = cls == 8 || cls == 10;
    std::string text = GraphPrintf((wave ? std::string("%.1f") : *f) + " %s", v, row.unitText);
    // The period comes from the third value of the row, and only when the last row is a ticked
    // option row.
    if (periods && wave)
      if (std::optional<std::string> gfmt = GraphSeriesFormat(g.get(), row.series[0]))
        text += "  " + GraphPrintf(*gfmt + " s", row.values[2]);
    sgParams->Cells[2][r] = text;
  }
}

}  // namespace kovren
