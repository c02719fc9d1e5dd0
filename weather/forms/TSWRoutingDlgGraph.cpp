// The graph page of the SeaWare Routing window: the weather along the
// current result's route in the weather graph control, the parameter list
// with a check box per parameter, its legend and the value at the graph
// cursor, the day span (1 to 15), the limit pair kept in step with the
// tables page's, and the graph saved as a JPEG image.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/OleFont.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/WeatherGraph.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/controls/TZezaWeatherGraph.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/GridCellCheck.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/WeatherGraphExport.h"

namespace kovren {

using namespace vcl;
namespace wx = zeza::weather;

namespace {

constexpr int kRgLegendWidth = 237;
constexpr int kRgCheckSize = 13;
constexpr int kRgDateFormatProperty = 21, kRgHoldProperty = 29;
constexpr double kRgOffData = 1.797693134862316e300;
constexpr const char* kRgRelDirRow = "(Rel.Dir)";
constexpr const char* kRgPeriodsRow = "(Periods)";

struct RgRowSpec {
  int32_t cls;
  const char* name;
  int count;
  int32_t attrs[3];
  bool alwaysChecked;
};
const RgRowSpec kRgRows[] = {
    {1, "Pressure", 1, {5}, false},           {4, "Wind", 2, {15, 14}, true},
    {5, "Current", 2, {15, 14}, false},       {6, "Rain/Snow", 1, {18}, false},
    {8, "Swell Waves", 3, {25, 24, 28}, false}, {10, "Total Waves", 3, {25, 24, 28}, true},
};

// Hidden first, in this order, before the checked rows' series are shown.
// Every series the page may have enabled (the set-up enables the sea
// temperature, which no row shows: it is hidden with the rest).
constexpr int32_t kRgAllSeries[17][2] = {{1, 5},   {4, 15},  {4, 14},  {5, 15},  {5, 14},  {6, 18},
                                         {10, 25}, {10, 24}, {10, 28}, {8, 25},  {8, 24},  {8, 28},
                                         {9, 25},  {9, 24},  {9, 28},  {15, 38}, {13, 11}};

// The graph's appearance, set once at the first graph page: the series the
// page can show, then the graph's properties and the series' widths,
// colours and direction arrows, each in this order.
constexpr int32_t kRgEnabledSeries[][2] = {{1, 5},   {5, 15},  {5, 14},  {6, 18}, {13, 11},
                                           {8, 25},  {8, 24},  {8, 28},  {10, 25}, {10, 24},
                                           {10, 28}, {4, 15},  {4, 14},  {15, 38}};
enum class RgValue { Number, Text, Bool, ButtonFace };
struct RgGraphSetting {
  int32_t property;
  RgValue kind;
  uint32_t number;
  const char* text;
};
constexpr RgGraphSetting kRgGraphSettings[] = {
    {0, RgValue::Number, 3, nullptr},           {10, RgValue::Number, 2, nullptr},
    {4, RgValue::Number, 1, nullptr},           {5, RgValue::Number, 1, nullptr},
    {6, RgValue::Number, 2, nullptr},           {7, RgValue::Number, 2, nullptr},
    {9, RgValue::Number, 2, nullptr},           {8, RgValue::Number, 3, nullptr},
    {1, RgValue::Number, 1, nullptr},           {2, RgValue::Number, 6, nullptr},
    {3, RgValue::Number, 5, nullptr},           {12, RgValue::Number, 2, nullptr},
    {13, RgValue::Number, 3, nullptr},          {14, RgValue::Number, 3, nullptr},
    {16, RgValue::Number, 0xFF808080u, nullptr}, {21, RgValue::Text, 0, "%a %d/%m"},
    {15, RgValue::Number, 1, nullptr},          {19, RgValue::ButtonFace, 0, nullptr},
    {24, RgValue::Number, 0, nullptr},          {25, RgValue::Number, 0, nullptr},
    {26, RgValue::Number, 3, nullptr},          {28, RgValue::Text, 0, "%d/%m %H:%M"},
    {27, RgValue::Bool, 0, nullptr},            {29, RgValue::Bool, 0, nullptr},
};
struct RgSeriesSetting {
  int32_t cls, attribute, property;
  uint32_t value;
};
constexpr uint32_t kRgCurrentGreen = 0xFF5FCC5Fu;
constexpr RgSeriesSetting kRgSeriesSettings[] = {
    {1, 5, 4, 2},   {4, 15, 4, 2},  {5, 15, 4, 2},  {8, 25, 4, 2},  {8, 28, 4, 2},
    {10, 25, 4, 2}, {13, 11, 4, 2}, {10, 28, 4, 2}, {5, 15, 3, kRgCurrentGreen}, {5, 14, 3, kRgCurrentGreen},
};
// The direction series: arrows on their speed or height curve (8), arrow
// head 4 (7), at least 10 apart (9), 20 long (10).
constexpr int32_t kRgDirectionSeries[][2] = {{4, 14}, {5, 14}, {8, 24}, {10, 24}};
constexpr uint32_t kRgDirectionSettings[][2] = {{8, 2}, {7, 4}, {9, 10}, {10, 20}};

void RgSetUpGraph(wx::IWeatherGraph* g) {
  vcl::FONTDESC fd;
  fd.lpstrName = u"Haettenschweiler";
  fd.cySize = 14 * 10000;
  fd.sWeight = 400;
  fd.sCharset = 1;
  com::ComPtr<IFontDisp> font;
  if (SUCCEEDED(OleCreateFontIndirect(&fd, IFontDisp::iid, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf()))))
    g->put_Font(font.get());
  for (const auto& s : kRgEnabledSeries) g->set_TimeSeriesEnabled(s[0], s[1], true);
  for (const RgGraphSetting& p : kRgGraphSettings) {
    switch (p.kind) {
      case RgValue::Number: g->set_GraphProperty(p.property, com::Variant::Of<VT_UI4>(p.number)); break;
      case RgValue::Text: g->set_GraphProperty(p.property, com::Variant::Text(p.text)); break;
      case RgValue::Bool: g->set_GraphProperty(p.property, com::Variant::Bool(p.number != 0)); break;
      case RgValue::ButtonFace:
        g->set_GraphProperty(p.property,
                             com::Variant::Of<VT_UI4>(0xFF000000u | static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE))));
        break;
    }
  }
  for (const RgSeriesSetting& s : kRgSeriesSettings)
    g->set_TimeSeriesProperty(s.cls, s.attribute, s.property, com::Variant::Of<VT_UI4>(s.value));
  for (const auto& [property, value] : kRgDirectionSettings)
    for (const auto& s : kRgDirectionSeries)
      g->set_TimeSeriesProperty(s[0], s[1], static_cast<int32_t>(property), com::Variant::Of<VT_UI4>(value));
}

struct RgUnitLine {
  int32_t attribute, cls;
  const char* (*name)(int unit);
};
const RgUnitLine kRgUnits[] = {
    {5, 1, [](int u) { return u == 1 ? "hPa" : "mmHg"; }},
    {11, 3, [](int u) { return u == 16 ? "kelvin" : u == 8 ? "fahrenheit" : "celsius"; }},
    {15, 4, [](int u) { return u == 32 ? "kt" : u == 64 ? "mph" : u == 128 ? "m_s" : "beaufort"; }},
    {18, 6, [](int u) { return u == 8192 ? "inch" : "mm"; }},
    {25, 8, [](int u) { return u == 2048 ? "ft" : "m"; }},
    {35, 14, [](int u) { return u == 2048 ? "ft" : "m"; }},
};

// Time-axis step by days (1..15) for a wide, medium and narrow graph.
constexpr int kRgSteps[15][3] = {{1, 1, 1}, {1, 2, 2},  {2, 2, 3},  {2, 3, 4},   {2, 4, 4},
                                 {3, 4, 6}, {3, 6, 6},  {3, 6, 6},  {4, 6, 8},   {4, 6, 8},
                                 {6, 8, 8}, {6, 8, 12}, {6, 8, 12}, {8, 12, 12}, {8, 12, 12}};

bool RgIsOptionRow(const TWGraphParam& r) { return r.seriesCount == 0; }

std::string RgPrintf(const std::string& format, double v, const std::string& unit = "") {
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), v, unit.c_str());
  return buf;
}

std::optional<std::string> RgSeriesFormat(wx::IWeatherGraph* g, const TWGraphSeries& s) {
  com::Variant v;
  if (FAILED(g->get_TimeSeriesProperty(static_cast<int32_t>(s.classCode), static_cast<int32_t>(s.attrCode), 1, &v)))
    return std::nullopt;
  std::optional<std::string> text = v.text();
  if (!text || text->empty()) return std::nullopt;
  return text;
}

void RgCheckBox(TCanvas* c, const TRect& box, bool checked) {
  c->Brush->Style = bsSolid;
  c->Brush->Color = clWindow;
  c->Pen->Color = clBtnShadow;
  c->Rectangle(box);
  if (!checked) return;
  c->Pen->Color = clWindowText;
  const int x = box.Left + 3, y = box.Top + box.Height() / 2;
  for (int d = 0; d < 2; ++d) {
    c->MoveTo(x, y - 1 + d);
    c->LineTo(x + 2, y + 1 + d);
    c->LineTo(x + 7, y - 4 + d);
  }
}

}  // namespace

GraphDaysLayout RoutingGraphDaysLayout(int days, int graphWidth) {
  days = std::clamp(days, 1, 15);
  const int size = graphWidth >= 960 ? 0 : graphWidth >= 710 ? 1 : 2;
  GraphDaysLayout l;
  l.days = days;
  l.step = kRgSteps[days - 1][size];
  const bool narrow = size == 2;
  l.dateFormat = narrow && days > 12 ? "%d." : (days > 10 || (narrow && days > 7)) ? "%d/%m" : "%a %d/%m";
  return l;
}

void TSWRoutingDlg::CreateGraphPage() {
  TabSheetGraph = new TTabSheet(this);
  TabSheetGraph->PageControl = PageControl;
  TabSheetGraph->Caption = "Graph";
  PanelGraphLegend = NewChild<TPanel>(this, TabSheetGraph, 0, 0, kRgLegendWidth, 300);
  PanelGraphLegend->Align = alLeft;
  PanelGraphLegend->BevelOuter = bvNone;
  TPanel* top = NewChild<TPanel>(this, PanelGraphLegend, 0, 0, kRgLegendWidth, 33);
  top->Align = alTop;
  top->BevelOuter = bvNone;
  lblGraphTitle = NewCaptionLabel(this, top, "", 4, 9);
  NewCaptionLabel(this, top, "Days", 150, 9);
  WGedtDays = NewChild<TEdit>(this, top, 180, 5, 32, 24);
  WGedtDays->ReadOnly = true;
  WGedtDays->Text = "3";
  WGudDays = NewChild<TUpDown>(this, top, 212, 5, 17, 24);
  WGudDays->Min = 1;
  WGudDays->Max = 15;
  WGudDays->Position = 3;
  WGudDays->Associate = WGedtDays;
  WGedtDays->OnChange = [this](TObject*) { WGedtDaysChange(); };
  PanelGraphLeftBottom = NewChild<TPanel>(this, PanelGraphLegend, 0, 267, kRgLegendWidth, 33);
  PanelGraphLeftBottom->Align = alBottom;
  PanelGraphLeftBottom->BevelOuter = bvNone;
  TButton* tables = NewChild<TButton>(this, PanelGraphLeftBottom, 4, 4, 60, 25);
  tables->Caption = "Tables";
  tables->OnClick = [this](TObject*) { ShowTablePage(); };
  sbGraphLimits = NewChild<TSpeedButton>(this, PanelGraphLeftBottom, 68, 4, 60, 25);
  sbGraphLimits->Caption = "Limits";
  sbGraphLimits->GroupIndex = 2;
  sbGraphLimits->AllowAllUp = true;
  sbGraphLimits->OnClick = Bind(this, &TSWRoutingDlg::sbLimitsClick);
  TButton* save = NewChild<TButton>(this, PanelGraphLeftBottom, 132, 4, 60, 25);
  save->Caption = "Save...";
  save->OnClick = [this](TObject*) { btnGraphSaveClick(); };
  sgParams = NewChild<TStringGrid>(this, PanelGraphLegend, 0, 33, kRgLegendWidth, 234);
  sgParams->Align = alClient;
  sgParams->FixedCols = 0;
  sgParams->FixedRows = 0;
  sgParams->ColCount = 3;
  sgParams->RowCount = 1;
  sgParams->DefaultRowHeight = 21;
  sgParams->OnDrawCell = Bind(this, &TSWRoutingDlg::sgParamsDrawCell);
  sgParams->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { sgParamsMouseDown(x, y); };
  sgParams->OnKeyPress = [this](TObject*, char& key) { sgParamsKeyPress(key); };
  ZezaWeatherGraph = new zeza::TZezaWeatherGraph(this);
  ZezaWeatherGraph->Parent = TabSheetGraph;
  ZezaWeatherGraph->Align = alClient;
  ZezaWeatherGraph->OnMouseAction = [this](TObject*, double t) { ZezaWeatherGraphMouseAction(t); };
  TabSheetGraph->OnResize = [this](TObject*) { SetGraphDays(WGudDays->Position.get()); };
  CreateGraphLimitControls();
  ShowLimitControls(false);
}

// The graph page's limit pair above its buttons (the bottom panel grows to
// show it while "Limits" is down).
void TSWRoutingDlg::CreateGraphLimitControls() {
  struct RgLimit {
    const char* caption;
    TEdit* TSWRoutingDlg::*edit;
    TUpDown* TSWRoutingDlg::*upDown;
    short max, position;
    const char* text;
    int left;
  } limits[] = {{"Wind ", &TSWRoutingDlg::edGWindAlarm, &TSWRoutingDlg::udGWindAlarm, 80, 40, "40 kn", 2},
                {"Waves", &TSWRoutingDlg::edGWaveAlarm, &TSWRoutingDlg::udGWaveAlarm, 40, 16, "8 m", 118}};
  for (const RgLimit& l : limits) {
    this->*l.edit = NewChild<TEdit>(this, PanelGraphLeftBottom, l.left + 36, 4, 56, 22);
    (this->*l.edit)->ReadOnly = true;
    (this->*l.edit)->Text = l.text;
    TUpDown* ud = NewChild<TUpDown>(this, PanelGraphLeftBottom, l.left + 93, 4, 17, 22);
    ud->Min = 0;
    ud->Max = l.max;
    ud->Wrap = true;
    ud->Position = l.position;
    this->*l.upDown = ud;
  }
  udGWindAlarm->OnClick = Bind(this, &TSWRoutingDlg::udGWindAlarmClick);
  udGWaveAlarm->OnClick = Bind(this, &TSWRoutingDlg::udGWaveAlarmClick);
}

com::ComPtr<wx::IWeatherGraph> TSWRoutingDlg::GraphInterface() {
  return ZezaWeatherGraph ? ZezaWeatherGraph->GetDefaultInterface() : nullptr;
}

bool TSWRoutingDlg::GraphUsable() { return SWRoutingMgr && SWRoutingMgr->HasRoute(0) && GraphInterface(); }

void TSWRoutingDlg::ShowGraphPage() {
  if (!SWRoutingMgr || !SWRoutingMgr->HasRoute(0)) return;
  if (Height < 332 || IsRequestPageShown()) Height = 332;
  PageControl->ActivePage = TabSheetGraph;
  PlaceAtMonitorBottom();
  shownSlot = SWRoutingMgr->currentSlot();
  if (hooks.arrangePanels) hooks.arrangePanels();
  if (hooks.requestChartRedraw) hooks.requestChartRedraw();
  if (!Visible) Show();
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  if (!graphReady) {
    // Once: the graph's appearance, and the provider the series go in.
    RgSetUpGraph(g.get());
    void* raw = nullptr;
    if (SUCCEEDED(zeza::CreateZezaObject(wx::CLSID_ZezaTimeSeriesProvider_Array, wx::ITimeSeriesProvider_Array::iid,
                                         &raw)))
      timeSeriesProviderArray.Attach(static_cast<wx::ITimeSeriesProvider_Array*>(raw));
    graphReady = true;
  }
  BuildGraphParams();
  FillParamList();
  SetGraphStartTime();
  ApplyGraphUnits();
  ApplySeriesVisibility();
  RefreshGraphSeries();
  FitGraphDays();
}

void TSWRoutingDlg::BuildGraphParams() {
  const std::vector<TWParam>* params = SWRoutingMgr ? SWRoutingMgr->CurrentWeatherParams() : nullptr;
  if (!params || params->empty()) return;
  std::vector<uint32_t> checkedClasses;
  for (const TWGraphParam& r : graphRows)
    if (r.checked && !RgIsOptionRow(r)) checkedClasses.push_back(r.series[0].classCode);
  graphRows.clear();
  bool wind = false, waves = false;
  for (const TWParam& p : *params) {
    const RgRowSpec* spec = nullptr;
    for (const RgRowSpec& s : kRgRows)
      if (s.cls == p.type) spec = &s;
    if (!spec) continue;
    TWGraphParam row;
    row.name = spec->name;
    row.seriesCount = spec->count;
    for (int k = 0; k < spec->count; ++k)
      row.series[static_cast<size_t>(k)] = {static_cast<uint32_t>(spec->cls), static_cast<uint32_t>(spec->attrs[k]), ""};
    int unit = 0;
    SWRoutingManager::ParameterUnit(spec->cls, &unit);
    row.unitText = SWRoutingManager::UnitName(unit, true);
    row.checked = spec->alwaysChecked || std::find(checkedClasses.begin(), checkedClasses.end(),
                                                   static_cast<uint32_t>(spec->cls)) != checkedClasses.end();
    wind = wind || spec->cls == 4;
    waves = waves || spec->cls == 8 || spec->cls == 10;
    graphRows.push_back(row);
  }
  TWGraphParam option;
  if (wind) {
    option.name = kRgRelDirRow;
    option.checked = relativeDirections;
    graphRows.push_back(option);
  }
  if (waves) {
    option.name = kRgPeriodsRow;
    option.checked = showPeriods;
    graphRows.push_back(option);
  }
}

void TSWRoutingDlg::FillParamList() {
  if (graphRows.empty()) {
    sgParams->RowCount = 1;
    InitGridCellCheck(sgParams, 0, 0, 0, 0);
    sgParams->Cells[0][0] = "No Data!";
    sgParams->Cells[1][0] = "";
    sgParams->Cells[2][0] = "";
    return;
  }
  sgParams->ColWidths[0] = 80;
  sgParams->ColWidths[1] = 50;
  sgParams->ColWidths[2] = 88 + (showPeriods ? 20 : 0) + (relativeDirections ? 20 : 0);
  sgParams->RowCount = static_cast<int>(graphRows.size());
  for (size_t i = 0; i < graphRows.size(); ++i) {
    const int r = static_cast<int>(i);
    InitGridCellCheck(sgParams, 0, r, 1, graphRows[i].checked ? 1 : 0);
    sgParams->Cells[0][r] = graphRows[i].name;
    sgParams->Cells[1][r] = "";
    sgParams->Cells[2][r] = "";
  }
  if (sgParams->RowCount.get() * (sgParams->DefaultRowHeight.get() + 1) <= sgParams->ClientHeight.get())
    sgParams->ColWidths[0] = 80 + 17;
}

void TSWRoutingDlg::SetGraphStartTime() {
  if (!GraphUsable()) return;
  double start = 0;
  if (!SWRoutingMgr->RouteStartTime(start)) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  g->set_GraphProperty(kRgHoldProperty, com::Variant::Bool(true));
  g->put_CurrentTime(start);
  g->set_GraphProperty(kRgHoldProperty, com::Variant::Bool(false));
}

void TSWRoutingDlg::ApplyGraphUnits() {
  if (!GraphUsable()) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  com::ComPtr<wx::IUnitConvertor> units;
  if (FAILED(g->get_UnitConvertor(units.ReleaseAndGetAddressOf())) || !units) return;
  for (const RgUnitLine& line : kRgUnits) {
    int unit = 0;
    SWRoutingManager::ParameterUnit(line.cls, &unit);
    units->SetUnit(com::Variant::Of<VT_I4>(line.attribute), line.name(unit));
  }
  g->set_UnitConvertor(units.get());
}

void TSWRoutingDlg::ApplySeriesVisibility() {
  if (!GraphUsable()) return;
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  for (const auto& s : kRgAllSeries) g->set_TimeSeriesProperty(s[0], s[1], 0, com::Variant::Bool(false));
  if (!graphRows.empty()) {
    const bool periods = graphRows.back().checked;
    for (size_t i = 0; i + 1 < graphRows.size(); ++i) {
      const TWGraphParam& r = graphRows[i];
      if (!r.checked || RgIsOptionRow(r)) continue;
      for (int k = 0; k < std::min(r.seriesCount, 3); ++k) {
        const TWGraphSeries& s = r.series[static_cast<size_t>(k)];
        if (k == 2 && (s.classCode == 8 || s.classCode == 9 || s.classCode == 10) && !periods) continue;
        g->set_TimeSeriesProperty(static_cast<int32_t>(s.classCode), static_cast<int32_t>(s.attrCode), 0,
                                  com::Variant::Bool(true));
      }
    }
  }
  ZezaWeatherGraph->Repaint();
}

void TSWRoutingDlg::RefreshGraphSeries() {
  if (!timeSeriesProviderArray || !GraphUsable()) return;
  timeSeriesProviderArray->Clear();
  std::vector<TWAttribute> attributes;
  std::vector<std::vector<s_TimeSeriesPoint>> series;
  if (!SWRoutingMgr->BuildWeatherSeries(attributes, series, relativeDirections)) return;
  for (size_t i = 0; i < attributes.size() && i < series.size(); ++i) {
    if (series[i].empty()) continue;
    std::vector<wx::TimeSeriesValue> values;
    for (const s_TimeSeriesPoint& p : series[i]) values.push_back({p.time, p.value});
    com::SafeArray a = com::SafeArray::WithElementSize(VT_UI1, sizeof(wx::TimeSeriesValue),
                                                       {{static_cast<uint32_t>(values.size()), 0}});
    void* data = nullptr;
    a.AccessData(&data);
    std::memcpy(data, values.data(), values.size() * sizeof(wx::TimeSeriesValue));
    a.UnaccessData();
    if (FAILED(timeSeriesProviderArray->SetSeries(attributes[i].Type, attributes[i].ValueId, com::Variant::ByRef(&a))))
      break;
  }
  GraphInterface()->set_DataProvider(timeSeriesProviderArray.get());
  ZezaWeatherGraph->Repaint();
}

void TSWRoutingDlg::FitGraphDays() {
  if (!timeSeriesProviderArray) return;
  double first = 0, days = 0;
  if (FAILED(timeSeriesProviderArray->GetTimeExtent(&first, &days))) return;
  const int d = std::clamp(static_cast<int>(std::ceil(days)), 1, 15);
  WGudDays->Position = static_cast<short>(d);
  WGedtDays->Text = std::to_string(d);
  WGedtDaysChange();
}

void TSWRoutingDlg::WGedtDaysChange() {
  if (SWRoutingMgr && SWRoutingMgr->HasRoute(0)) SetGraphDays(WGudDays->Position.get());
}

void TSWRoutingDlg::SetGraphDays(int days) {
  if (!GraphUsable()) return;
  const GraphDaysLayout l = RoutingGraphDaysLayout(days, ZezaWeatherGraph->Width.get());
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  g->set_GraphProperty(kRgDateFormatProperty, com::Variant::Text(l.dateFormat));
  g->set_GraphProperty(wx::kGraphDays, com::Variant::Of<VT_UI4>(static_cast<uint32_t>(l.days)));
  g->set_GraphProperty(wx::kGraphAxisStep, com::Variant::Of<VT_UI4>(static_cast<uint32_t>(l.step)));
  graphDays = l;
  ZezaWeatherGraph->Repaint();
}

void TSWRoutingDlg::DrawLegendCell(int row, const TRect& cell) {
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  const TWGraphParam& p = graphRows[static_cast<size_t>(row)];
  const TRect r(cell.Left + 5, cell.Top + 2, cell.Right - 5, cell.Bottom - 2);
  HDC dc = sgParams->Canvas->Handle;
  auto draw = [&](int k, int left, int top, int right, int bottom) {
    const TWGraphSeries& s = p.series[static_cast<size_t>(k)];
    g->DrawLegend(static_cast<int32_t>(s.classCode), static_cast<int32_t>(s.attrCode), RECT{left, top, right, bottom},
                  dc);
  };
  const bool periods = graphRows.back().checked;
  if (p.seriesCount == 1) {
    if (p.series[0].classCode == 6) draw(0, cell.Left + 18, cell.Top + 6, cell.Right - 18, cell.Bottom);
    else draw(0, r.Left, r.Top, r.Right, r.Bottom);
  } else if (p.seriesCount == 2 || (p.seriesCount == 3 && !periods)) {
    draw(1, r.Left, r.Top, r.Left + 10, r.Bottom);
    draw(0, r.Left + 15, r.Top, r.Right, r.Bottom);
  } else if (p.seriesCount == 3) {
    draw(1, r.Left, r.Top, r.Left + 10, r.Bottom);
    const int m = r.Top + static_cast<int>(std::lround((r.Bottom - r.Top) / 2.0));
    draw(0, r.Left + 15, r.Top, r.Right, m);
    draw(2, r.Left + 15, m, r.Right, r.Bottom);
  }
}

void TSWRoutingDlg::sgParamsDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  TCanvas* c = sgParams->Canvas;
  c->Font->Assign(sgParams->Font);
  c->Brush->Style = bsSolid;
  c->Brush->Color = sgParams->Color;
  c->FillRect(Rect);
  const bool inRows = ARow >= 0 && ARow < static_cast<int>(graphRows.size());
  if (ACol == 1 && inRows && ARow + 1 < static_cast<int>(graphRows.size())) {
    DrawLegendCell(ARow, Rect);
    return;
  }
  TRect textRect = Rect;
  if (GridCellHasCheckBox(sgParams, ACol, ARow)) {
    const int top = Rect.Top + (Rect.Height() - kRgCheckSize) / 2;
    const TRect box(Rect.Left + 2, top, Rect.Left + 2 + kRgCheckSize, top + kRgCheckSize);
    RgCheckBox(c, box, GridCellIsChecked(sgParams, ACol, ARow));
    textRect.Left = box.Right;
    c->Brush->Color = sgParams->Color;
  }
  textRect.Left += 2;
  TColor fore = sgParams->Font->Color;
  if (inRows) {
    const std::string& name = graphRows[static_cast<size_t>(ARow)].name;
    if ((name == "Wind" && windAlarmAtCursor) || (name == "Total Waves" && waveAlarmAtCursor)) fore = clRed;
  }
  c->Font->Color = fore;
  c->Brush->Style = bsClear;
  c->TextRect(textRect, sgParams->Cells[ACol][ARow],
              TTextFormat() << tfSingleLine << tfVerticalCenter << tfLeft << tfNoPrefix);
  c->Brush->Style = bsSolid;
  if (State.Contains(gdFocused)) c->DrawFocusRect(Rect);
}

void TSWRoutingDlg::sgParamsMouseDown(int x, int y) {
  int col = -1, row = -1;
  if (!GridCellHit(sgParams, x, y, col, row) || !GridCellHasCheckBox(sgParams, col, row)) return;
  const bool checked = !GridCellIsChecked(sgParams, col, row);
  SetGridCellChecked(sgParams, col, row, checked ? 1 : 0);
  sgParams->InvalidateCell(col, row);
  if (row < 0 || row >= static_cast<int>(graphRows.size())) return;
  TWGraphParam& p = graphRows[static_cast<size_t>(row)];
  p.checked = checked;
  ApplySeriesVisibility();
  int width = kRgLegendWidth, valueWidth = 88;
  if (p.checked && p.name == kRgPeriodsRow) width += 20, valueWidth += 20;
  if (p.checked && p.name == kRgRelDirRow) width += 25, valueWidth += 25;
  PanelGraphLegend->Width = width;
  sgParams->ColWidths[2] = valueWidth;
  if (p.name == kRgPeriodsRow) {
    showPeriods = p.checked;
    sgParams->Invalidate();
  } else if (p.name == kRgRelDirRow) {
    relativeDirections = p.checked;
    RefreshGraphSeries();
  }
}

void TSWRoutingDlg::sgParamsKeyPress(char& key) {
  if (hooks.sendPanelSelection && hooks.sendPanelSelection()) return;
  if (key != ' ') return;
  const int col = sgParams->Col, row = sgParams->Row;
  if (!GridCellHasCheckBox(sgParams, col, row)) return;
  const bool checked = !GridCellIsChecked(sgParams, col, row);
  SetGridCellChecked(sgParams, col, row, checked ? 1 : 0);
  if (row >= 0 && row < static_cast<int>(graphRows.size())) {
    graphRows[static_cast<size_t>(row)].checked = checked;
    ApplySeriesVisibility();
    if (row + 1 == static_cast<int>(graphRows.size())) sgParams->Invalidate();
  }
  sgParams->InvalidateCell(col, row);
}

// The value column at the cursor, the "Wind" and "Total Waves" rows' alarm
// state, and the route time markers at the cursor time.
void TSWRoutingDlg::ZezaWeatherGraphMouseAction(double t) {
  if (t > kRgOffData) {
    for (int r = 0; r < sgParams->RowCount; ++r) sgParams->Cells[2][r] = "";
    return;
  }
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g || graphRows.empty() || static_cast<int>(graphRows.size()) < sgParams->RowCount - 1) return;
  cursorTime = util::VariantTimeToDateTime(t);
  if (cursorTime > 0) MoveRouteTimeMarkers(cursorTime);
  lblGraphTitle->Caption = util::FormatDateTime("ddddd t", cursorTime);
  const TWGraphParam& last = graphRows.back();
  const bool periods = RgIsOptionRow(last) && last.checked;
  const double windLimit = SWRoutingMgr ? SWRoutingMgr->WindLimitStored() : 0;
  const double waveLimit = SWRoutingMgr ? SWRoutingMgr->WaveLimitStored() : 0;
  for (int r = 0; r < sgParams->RowCount && r < static_cast<int>(graphRows.size()); ++r) {
    const TWGraphParam& row = graphRows[static_cast<size_t>(r)];
    if (RgIsOptionRow(row)) continue;
    const TWGraphSeries& s1 = row.series[0];
    const int32_t cls = static_cast<int32_t>(s1.classCode);
    double v = 0;
    if (FAILED(g->get_ValueUnderCursor(cls, static_cast<int32_t>(s1.attrCode), &v))) continue;
    if (cls == 4) windAlarmAtCursor = v > windLimit;
    if (cls == 10) waveAlarmAtCursor = v > waveLimit;
    std::optional<std::string> format = RgSeriesFormat(g.get(), s1);
    if (!format) continue;
    const bool oneDecimal = cls == 4 || cls == 5 || cls == 8 || cls == 10;
    std::string text = RgPrintf(oneDecimal ? "%.1f %s" : *format + " %s", v, row.unitText);
    double lastRead = v;
    if (periods && (cls == 8 || cls == 10)) {
      double p = 0;
      std::optional<std::string> f = RgSeriesFormat(g.get(), s1);
      if (FAILED(g->get_ValueUnderCursor(cls, static_cast<int32_t>(row.series[2].attrCode), &p)) || !f) {
        sgParams->Cells[2][r] = text;
        continue;
      }
      text += "  " + RgPrintf(*f + " s", p);
      lastRead = p;
    }
    if (relativeDirections && row.seriesCount > 1 && (row.series[1].attrCode == 14 || row.series[1].attrCode == 24)) {
      double d = 0;
      if (FAILED(g->get_ValueUnderCursor(cls, static_cast<int32_t>(row.series[1].attrCode), &d))) {
        sgParams->Cells[2][r] = text;
        continue;
      }
      if (d > -1e10 && d < 1e10) {
        if (cls == 4) d += 180;
        while (d >= 360) d -= 360;
        while (d < 0) d += 360;
        const int mode = SWRoutingMgr ? SWRoutingMgr->RelativeDirectionMode() : 0;
        std::string dir;
        if (mode == 1) dir = RgPrintf("%3.0f\xB0", d > 180 ? d - 360 : d);
        else if (mode == 2) dir = d > 180 ? RgPrintf("%3.0f\xB0 P", 360 - d) : RgPrintf("%3.0f\xB0 S", d);
        else dir = RgPrintf("%3.0f\xB0", d);
        text += "  " + dir;
      }
      lastRead = d;
    }
    if (lastRead >= 1e10 || lastRead <= -1e10) text.clear();
    sgParams->Cells[2][r] = text;
  }
  sgParams->Invalidate();
}

void TSWRoutingDlg::btnGraphSaveClick() {
  if (!Visible || !SWRoutingMgr || !SWRoutingMgr->HasRoute(0) || PageControl->ActivePage.get() != TabSheetGraph)
    return;
  SaveDialog->InitialDir = util::ProgramPath("\\Screens");
  SaveDialog->FileName = ProposedFileName(SWRoutingMgr->CurrentRouteName() + " weather graph " +
                                         util::FormatDateTime("d.mmm", util::Now()) + ".jpg");
  SaveDialog->Title = "Save weather graph image";
  SaveDialog->Filter = "JPEG Image (*.jpg)|*.jpg";
  SaveDialog->DefaultExt = "jpg";
  if (!SaveDialog->Execute()) return;
  const bool saved = SaveGraphImage(SaveDialog->FileName);
  ShowNotice(saved ? "Weather graph image has been saved successfully." : "Failed to save weather graph image!", "",
             60);
}

bool TSWRoutingDlg::SaveGraphImage(const std::string& path) {
  if (!Visible || PageControl->ActivePage.get() != TabSheetGraph) return false;
  std::string why;
  return SaveWeatherGraphJpeg(ZezaWeatherGraph, util::ProgramPath(path), &why);
}

// The graph page's limit arrows: the tables page's pair follows, the
// graph's series and the chart are drawn again.
void TSWRoutingDlg::udGWindAlarmClick(TObject*, TUDBtnType) {
  const int p = udGWindAlarm->Position;
  edGWindAlarm->Text = util::Format("%d kn", p);
  udWindAlarm->Position = static_cast<short>(p);
  edWindAlarm->Text = util::Format("%d kn", p);
  if (SWRoutingMgr) SWRoutingMgr->SetWindLimit(p != 0 ? p : 99);
  RefreshGraphSeries();
  if (hooks.requestChartRedraw) hooks.requestChartRedraw();
}

void TSWRoutingDlg::udGWaveAlarmClick(TObject*, TUDBtnType) {
  const int p = udGWaveAlarm->Position;
  const double metres = p * 0.5;
  edGWaveAlarm->Text = util::Format("%.01f m", metres);
  udWaveAlarm->Position = static_cast<short>(p);
  edWaveAlarm->Text = util::Format("%.01f m", metres);
  if (SWRoutingMgr) SWRoutingMgr->SetWaveLimit(p != 0 ? metres : 99);
  RefreshGraphSeries();
  if (hooks.requestChartRedraw) hooks.requestChartRedraw();
}

}  // namespace kovren
