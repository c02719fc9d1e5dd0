#include "alerts/forms/TAlarmDlg.h"

#include <algorithm>
#include <cstring>

#include "alerts/AlertHooks.h"
#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmList.h"
#include "charts/S63Manager.h"
#include "charts/forms/TCM93Inspector.h"
#include "chartview/DisplayParameters.h"
#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "chartview/forms/TLegend.h"
#include "platform/com/Variant.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/Geodesy.h"
#include "routes/TWpDlg.h"
#include "shell/Settings.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/TextFormats.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TAlarmDlg* AlarmDlg = nullptr;

namespace {

constexpr int kColumnWidths[3] = {283, 66, 96};
constexpr const char* kHeaders[3] = {"Alert object type (Right click: Center)", "Depth", "Chart"};
constexpr int kPanelHeight = 33;
// The pages' captions in the language file's message table (its AuxText
// 14 and 15).
constexpr int kLngAreaPageCaption = 34, kLngRoutePageCaption = 35;

// A page's caption: the language file's, or the built-in one while the
// file has none ("!" is what a missing message reads).
std::string PageCaption(int entry, const std::string& builtIn) {
  const std::string& text = LngTexts[entry];
  return text.empty() || text == "!" ? builtIn : text;
}

// The record fields by the names the dialog works with.
bool IsDanger(const TDangerObject& r) { return r.safetyContour != 0; }
bool IsArea(const TDangerObject& r) { return r.area != 0; }
bool AtTurn(const TDangerObject& r) { return r.turnArea != 0; }
bool IsFailedCheck(int32_t c) { return c == kCheckFailureClass || c == kCheckFailureTooManyClass; }
bool IsCheckRecord(int32_t c) { return IsFailedCheck(c) || c == kRouteClearClass; }

void NoteActivity() {
  if (AlertLink.noteOperatorActivity) AlertLink.noteOperatorActivity(0);
}
void RequestRedraw() {
  if (AlarmFormsLink.requestChartRedraw) AlarmFormsLink.requestChartRedraw();
}
bool MainWindowExists() { return AlarmFormsLink.mainWindowExists && AlarmFormsLink.mainWindowExists(); }

TObject* KeepInt(int v) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(v)); }
int KeptInt(TObject* o) { return static_cast<int>(reinterpret_cast<intptr_t>(o)); }

// Column 0: the leg prefix ("3 =  " on the leg, "3 +  " in the turn), then
// what was found.
std::string ResultText(const TDangerObject& r) {
  switch (r.classCode) {
    case kRouteClearClass: return "Route clear, no results.";
    case kTooManyResultsClass: return "Too many results to list";
    default: break;
  }
  std::string text;
  if (r.waypointIndex >= 0) text = std::to_string(r.waypointIndex + 1) + (AtTurn(r) ? " +  " : " =  ");
  if (r.classCode == kCheckFailureClass)
    text += "! Check failed ( try shorter leg ) !";
  else if (r.classCode == kCheckFailureTooManyClass)
    text += "! Check failed ( too many results ) !";
  else
    text += GetObjectClassName(r.classCode);
  return text;
}

TDangerObject SummaryRecord(int32_t classCode, bool danger) {
  TDangerObject r;
  r.classCode = classCode;
  r.safetyContour = danger ? 1 : 0;
  r.waypointIndex = 1;
  r.pieceIndex = -1;
  r.turnArea = 0;
  return r;
}

// Route results in leg order: leg, segment, non-dangers first, points and
// lines before areas, then the key as an identifier.
bool RouteResultLess(const TDangerObject& a, const TDangerObject& b) {
  if (a.waypointIndex != b.waypointIndex) return a.waypointIndex < b.waypointIndex;
  if (a.pieceIndex != b.pieceIndex) return a.pieceIndex < b.pieceIndex;
  if (IsDanger(a) != IsDanger(b)) return !IsDanger(a);
  if (IsArea(a) != IsArea(b)) return !IsArea(a);
  return KeyGuidLess(a.objectKey, b.objectKey);
}

uint8_t MarkBit(const TDangerObject& r, bool dangerList) {
  const bool turn = AtTurn(r);
  if (dangerList) return turn ? kMarkDangerInTurn : kMarkDangerOnLeg;
  if (IsFailedCheck(r.classCode)) return turn ? kMarkFailedInTurn : kMarkFailedOnLeg;
  return turn ? kMarkSpecialInTurn : kMarkSpecialOnLeg;
}

TButton* MakeButton(TAlarmDlg* dlg, TPanel* panel, int left, int width, const char* caption, const char* hint) {
  auto* b = new TButton(dlg);
  b->Parent = panel;
  b->SetBounds(left, 4, width, 25);
  b->Caption = caption;
  b->Hint = hint;
  b->ShowHint = true;
  return b;
}

}  // namespace

std::string CellNameOfKey(const ObjectKey& key) {
  const char* name = reinterpret_cast<const char*>(key.bytes.data() + 8);
  size_t length = 0;
  while (length < 8 && name[length] != '\0') ++length;
  return std::string(name, length);
}

TAlarmDlg::TAlarmDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Antigrounding alerts";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Anchors = TAnchors() << akLeft << akTop << akRight << akBottom;
  Width = 452;
  Height = 218;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  MakeControls();
  OnShow = Bind(this, &TAlarmDlg::FormShow);
  OnHide = Bind(this, &TAlarmDlg::FormHide);
}

void TAlarmDlg::MakeControls() {
  PanelRouteWalk = new TPanel(this);
  PanelRouteWalk->Parent = this;
  PanelRouteWalk->Align = alBottom;
  PanelRouteWalk->Height = kPanelHeight;
  PanelRouteWalk->Visible = false;
  ButtonFirstLeg = MakeButton(this, PanelRouteWalk, 4, 60, "First", "Show first route leg in chart");
  ButtonPrevLeg = MakeButton(this, PanelRouteWalk, 68, 60, "Prev", "Show previous route leg in chart");
  ButtonCurrentLeg = MakeButton(this, PanelRouteWalk, 132, 180, "Zoom to route leg", "Show current route leg in chart");
  ButtonNextLeg = MakeButton(this, PanelRouteWalk, 316, 60, "Next", "Show next route leg in chart");
  ButtonLastLeg = MakeButton(this, PanelRouteWalk, 380, 60, "Last", "Show last route leg in chart");
  ButtonCurrentLeg->Default = true;
  ButtonFirstLeg->OnMouseDown = Bind(this, &TAlarmDlg::ButtonFirstLegMouseDown);
  ButtonPrevLeg->OnMouseDown = Bind(this, &TAlarmDlg::ButtonPrevLegMouseDown);
  ButtonCurrentLeg->OnMouseDown = Bind(this, &TAlarmDlg::ButtonCurrentLegMouseDown);
  ButtonNextLeg->OnMouseDown = Bind(this, &TAlarmDlg::ButtonNextLegMouseDown);
  ButtonLastLeg->OnMouseDown = Bind(this, &TAlarmDlg::ButtonLastLegMouseDown);

  Grid = new TStringGrid(this);
  Grid->Parent = this;
  Grid->Align = alClient;
  Grid->ColCount = 3;
  Grid->RowCount = 2;
  Grid->FixedRows = 1;
  Grid->FixedCols = 0;
  Grid->DefaultRowHeight = 24;
  for (int c = 0; c < 3; ++c) {
    Grid->ColWidths[c] = kColumnWidths[c];
    Grid->Cells[c][0] = kHeaders[c];
  }
  Grid->Options = Grid->Options.get() << goRowSelect << goColSizing << goColMoving;
  Grid->ScrollBars = ssVertical;
  Grid->Hint = "Left: Highlight, Right: Center chart on object";
  Grid->ShowHint = true;
  Grid->OnMouseDown = Bind(this, &TAlarmDlg::GridMouseDown);
  Grid->OnDblClick = Bind(this, &TAlarmDlg::GridDblClick);
  Grid->OnKeyUp = Bind(this, &TAlarmDlg::GridKeyUp);
  Grid->OnDrawCell = Bind(this, &TAlarmDlg::GridDrawCell);
  Grid->OnMouseWheelDown = Bind(this, &TAlarmDlg::GridMouseWheelDown);
  Grid->OnMouseWheelUp = Bind(this, &TAlarmDlg::GridMouseWheelUp);
}

R_typ* TAlarmDlg::PageRoute() const {
  if (page == 1) return &PrimaryRoute;
  if (page == 2) return &SecondaryRoute;
  return nullptr;
}

int TAlarmDlg::KeptLeg(int row) const {
  if (row < 0 || row >= Grid->RowCount) return -1;
  return KeptInt(Grid->Objects[0][row]);
}

int TAlarmDlg::KeptIndex(int row) const {
  if (row < 0 || row >= Grid->RowCount) return -1;
  return KeptInt(Grid->Objects[2][row]);
}

// --- taking over and rebuilding ---------------------------------------------------

void TAlarmDlg::SetAreaResults(std::vector<TDangerObject>& dangers, std::vector<TDangerObject>& specials) {
  try {
    if (!Visible || page != 0) {
      aheadDangers.swap(dangers);
      aheadSpecials.swap(specials);
      return;
    }
    ObjectKey key;
    bool haveKey = false;
    const int index = KeptIndex(Grid->Row);
    if (Grid->Row >= 1 && index >= 0 && index < static_cast<int>(shownResults.size())) {
      key = shownResults[index].objectKey;
      haveKey = true;
    }
    aheadDangers.swap(dangers);
    aheadSpecials.swap(specials);
    bool found = false;
    RefreshResults(false, haveKey ? &key : nullptr, nullptr, nullptr, &found);
    if (!found && !(aheadDangers.empty() && aheadSpecials.empty())) ShowResult(Grid->Row, false);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("Exception occurred in TAlarmDlg::SetAreaResults. ") + e.what());
  }
}

// The route page's lists: taken from the view with fetch (route
// highlighting switched off above 5000 results), the legs marked, the
// results the highlight filter passes listed, or one summary row.
void TAlarmDlg::CollectRouteResults(bool fetch, R_typ& route) {
  std::vector<TDangerObject>& dangers = page == 1 ? route1Dangers : route2Dangers;
  std::vector<TDangerObject>& specials = page == 1 ? route1Specials : route2Specials;
  MapView* view = AlarmFormsChartView();
  if (fetch && view) {
    view->GetRouteCheckResults(&dangers, &specials);
    if (Settings.route_highlight != 0 && dangers.size() + specials.size() > kMaxListedRouteResults) {
      Settings.route_highlight = 0;
      if (DngHighlightDlg && DngHighlightDlg->Visible) DngHighlightDlg->UpdateChecks();
      view->SetHighlightMode(Settings.agnd_highlight, 0);
      if (AlarmFormsLink.updateRouteHighlightNotice) AlarmFormsLink.updateRouteHighlightNotice();
      if (MainWindowExists() && AlarmFormsLink.showMessagePanel)
        AlarmFormsLink.showMessagePanel(
            "Route contains too many danger check results, route danger highlighting\n"
            "has been turned off to avoid performance reduction.");
    }
  }
  const size_t total = dangers.size() + specials.size();
  const bool tooMany = total > kMaxListedRouteResults;
  for (const auto* list : {&dangers, &specials}) {
    const bool dangerList = list == &dangers;
    for (const TDangerObject& r : *list) {
      if (r.waypointIndex > route.count - 2) continue;
      const int marked = AtTurn(r) && !RouteDirectionForward ? r.waypointIndex - 1 : r.waypointIndex;
      if (marked >= 0) route.wp[marked].dangerFlags |= MarkBit(r, dangerList);
      if (tooMany) continue;
      if (!view || Settings.route_highlight == 0 ||
          view->CheckObjectFlags(r.objectKey, static_cast<uint32_t>(Settings.route_highlight), r.classCode))
        shownResults.push_back(r);
    }
  }
  int32_t& count = page == 1 ? route1ResultCount : route2ResultCount;
  count = static_cast<int32_t>(total);
  if (tooMany) {
    shownResults.push_back(SummaryRecord(kTooManyResultsClass, true));
    count = 1;
  } else if (count == 0) {
    shownResults.push_back(SummaryRecord(kRouteClearClass, false));
    count = 1;
  }
  if (route.count >= 3) PanelRouteWalk->Show();
}

std::string TAlarmDlg::ShownResultTexts() const {
  std::string out;
  for (const TDangerObject& r : shownResults) out += (out.empty() ? "" : "; ") + ResultText(r);
  return out;
}

void TAlarmDlg::RefreshResults(bool fetch, const ObjectKey* key, const bool* atTurn, const int32_t* leg,
                               bool* found) {
  try {
    shownResults.clear();
    if (found) *found = false;
    R_typ* route = PageRoute();
    if (route) {
      // The marks of the page's route are rebuilt from its lists.
      for (int i = 0; i < route->count && i < kMaxRouteWaypoints; ++i) route->wp[i].dangerFlags = 0;
      CollectRouteResults(fetch, *route);
      std::stable_sort(shownResults.begin(), shownResults.end(), RouteResultLess);
    } else {
      shownResults.insert(shownResults.end(), aheadDangers.begin(), aheadDangers.end());
      shownResults.insert(shownResults.end(), aheadSpecials.begin(), aheadSpecials.end());
      PanelRouteWalk->Hide();
    }
    for (size_t i = 0; i < shownResults.size(); ++i) shownResults[i].spareIndex = static_cast<int32_t>(i);
    FillResultGrid(key, atTurn, leg, found);
    if (Visible && fetch && route) ShowResult(std::max(Grid->Row.get(), 1), false);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("Exception occurred in TAlarmDlg::RefreshResults. ") + e.what());
  }
}

void TAlarmDlg::FillResultGrid(const ObjectKey* key, const bool* atTurn, const int32_t* leg, bool* found) {
  int remembered = -1;
  if (shownResults.empty()) {
    for (int c = 0; c < 3; ++c) {
      Grid->Cells[c][1] = "";
      Grid->Objects[c][1] = KeepInt(-1);
    }
  } else {
    if (Grid->RowCount < static_cast<int>(shownResults.size()) + 1)
      Grid->RowCount = static_cast<int>(shownResults.size()) + 1;
    for (size_t i = 0; i < shownResults.size(); ++i) {
      const TDangerObject& r = shownResults[i];
      const int row = static_cast<int>(i) + 1;
      Grid->Cells[0][row] = ResultText(r);
      Grid->Cells[1][row] = r.depthText;
      Grid->Cells[2][row] = r.databaseName;
      Grid->Objects[0][row] = KeepInt(r.waypointIndex);
      Grid->Objects[1][row] = nullptr;
      Grid->Objects[2][row] = KeepInt(r.spareIndex);
      const bool legMatches = (!atTurn && !leg) || ((!leg || r.waypointIndex == *leg) &&
                                                    (!atTurn || AtTurn(r) == *atTurn));
      if (key && r.objectKey == *key && legMatches) remembered = row;
    }
  }
  FitDepthColumn();
  const int rows = std::max(static_cast<int>(shownResults.size()) + 1, 2);
  if (Grid->Row >= rows) Grid->Row = rows - 1;
  Grid->RowCount = rows;
  if (remembered > 0) {
    Grid->Row = remembered;
    Grid->Selection = TGridRect{0, remembered, 2, remembered};
    if (found) *found = true;
  }
  if (page != 0) {
    selectedLeg = KeptLeg(Grid->Row);
  } else {
    selectedLeg = -1;
    PanelRouteWalk->Hide();
  }
  mouseRow = -1;
  Grid->Invalidate();
}

// --- showing a result ------------------------------------------------------------

void TAlarmDlg::ShowInspectorFor(const TDangerObject& r) {
  if (!CM93Inspector) return;
  if (!CM93Inspector->Visible) {
    CM93Inspector->Show();
    // Bottom edge with the alert list when that is shown, else with this
    // form; never reaching above that form's top.
    TForm* beside = AlarmList && AlarmList->Visible ? static_cast<TForm*>(AlarmList) : this;
    CM93Inspector->Top = beside->Top + beside->Height - CM93Inspector->Height;
    if (CM93Inspector->Top > beside->Top) {
      CM93Inspector->Top = beside->Top;
      CM93Inspector->Height = beside->Height;
    }
  }
  com::Variant objects;
  if (MapView* view = AlarmFormsChartView()) view->GetDangerObjectInfo(r, &objects);
  // One object: the inspector shows its attributes at once.
  CM93Inspector->ShowObjects(objects, nullptr, true);
  const std::string className = GetObjectClassName(r.classCode);
  if (page != 0)
    CM93Inspector->Caption = util::Format("Route %d, WP %d %s %s", page, r.waypointIndex + 1,
                                          AtTurn(r) ? "turn" : "leg", className.c_str());
  else
    CM93Inspector->Caption = util::Format("Anti grounding check, %s", className.c_str());
}

void TAlarmDlg::ShowResult(int row, bool centre) {
  try {
    if (centre && AlarmFormsLink.stopOwnShipFollowing) AlarmFormsLink.stopOwnShipFollowing();
    if (row < 1 || row >= Grid->RowCount) return;
    const int index = KeptIndex(row);
    if (index < 0 || index >= static_cast<int>(shownResults.size())) return;
    const TDangerObject& r = shownResults[index];
    MapView* view = AlarmFormsChartView();
    if (IsCheckRecord(r.classCode)) {
      if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->Hide();
      if (view) view->SetHighlightedObject(u"", false);
      RequestRedraw();
      return;
    }
    if (!IsDanger(r))
      ShowInspectorFor(r);
    else if (CM93Inspector && CM93Inspector->Visible)
      CM93Inspector->Hide();
    if (view) {
      if (centre && view->FindRouteCheckResult(r.objectKey, IsDanger(r), page, r.waypointIndex, r.pieceIndex))
        centre = false;
      if (IsDanger(r)) {
        view->SetHighlightedGeometry(r.objectKey, centre, nullptr);
      } else {
        const std::vector<uint32_t> outline(r.soundingIndices.begin(), r.soundingIndices.end());
        view->SetHighlightedGeometry(r.objectKey, centre, &outline);
      }
    }
    RequestRedraw();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("Exception occurred in TAlarmDlg::ShowResult. ") + e.what());
  }
}

// --- the grid's events ----------------------------------------------------------

void TAlarmDlg::ShowCurrentAndFollowLeg(int row, bool centre) {
  ShowResult(row, centre);
  if (page != 0) selectedLeg = KeptLeg(row);
}

void TAlarmDlg::GridMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  NoteActivity();
  int col = -1, row = -1;
  Grid->MouseToCell(X, Y, col, row);
  if (row < 1) {
    mouseRow = -1;
    return;
  }
  mouseRow = row;
  bool centre = false;
  if (Button == mbRight) {
    Grid->Row = row;
    centre = true;
  }
  ShowCurrentAndFollowLeg(Grid->Row, centre);
}

void TAlarmDlg::GridDblClick(TObject*) {
  NoteActivity();
  if (mouseRow >= 1 && mouseRow < Grid->RowCount) ShowResult(mouseRow, true);
}

void TAlarmDlg::GridKeyUp(TObject*, WORD& Key, TShiftState) {
  NoteActivity();
  ShowCurrentAndFollowLeg(Grid->Row, Key == VK_RETURN);
}

void TAlarmDlg::GridMouseWheelDown(TObject*, TShiftState, TPoint, bool&) {
  NoteActivity();
  if (Grid->Row + 1 < Grid->RowCount) ShowCurrentAndFollowLeg(Grid->Row + 1, false);
}

void TAlarmDlg::GridMouseWheelUp(TObject*, TShiftState, TPoint, bool&) {
  NoteActivity();
  if (Grid->Row >= 2) ShowCurrentAndFollowLeg(Grid->Row - 1, false);
}

void TAlarmDlg::GridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ARow < 1) return;
  TCanvas* canvas = Grid->Canvas;
  const bool current = ARow == Grid->Row;
  const AlertColourPair selected = AlarmFormsResultColour(ResultListColour::SelectedRow);
  uint32_t background = current ? selected.background : ColorToRGB(clBtnFace);
  uint32_t text = current ? selected.text : ColorToRGB(clWindowText);
  const int index = KeptIndex(ARow);
  if (index >= 0 && index < static_cast<int>(shownResults.size())) {
    const TDangerObject& r = shownResults[index];
    if (IsDanger(r) || Grid->Cells[2][ARow] == "---" || !IsCheckRecord(r.classCode)) {
      const AlertColourPair pair = AlarmFormsResultColour(
          IsDanger(r) || Grid->Cells[2][ARow] == "---" ? ResultListColour::Danger : ResultListColour::OtherResult);
      if (current) {
        text = pair.text != 0 ? pair.text : pair.background;
      } else {
        text = pair.text;
        background = pair.background;
      }
    }
  }
  canvas->Brush->Style = bsSolid;
  canvas->Brush->Color = static_cast<TColor>(background);
  canvas->Pen->Color = static_cast<TColor>(background);
  canvas->Font->Color = static_cast<TColor>(text);
  canvas->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 2, Grid->Cells[ACol][ARow]);
}

// The depth column holds its longest text whole ("9.1 to 10.9" is wider
// than the design's column): it and the window widen for it; they never
// narrow below the design or below what the operator dragged it to.
void TAlarmDlg::FitDepthColumn() {
  TBitmap probe;
  probe.SetSize(8, 8);
  probe.Canvas->Font->Assign(Grid->Font);
  constexpr int kTextInset = 2, kRoom = 6;
  int need = kColumnWidths[1];
  for (int row = 1; row < Grid->RowCount; ++row)
    need = std::max(need, probe.Canvas->TextWidth(Grid->Cells[1][row]) + kTextInset + kRoom);
  if (need <= Grid->ColWidths[1]) return;
  const int grow = need - Grid->ColWidths[1];
  Grid->ColWidths[1] = need;
  Width = Width + grow;
}

// --- walking the legs -------------------------------------------------------------

void TAlarmDlg::ZoomToLeg(const WP_typ& from, const WP_typ& to, bool standardScale, bool selectRow) {
  MapView* view = AlarmFormsChartView();
  if (!view || !MainWindowExists()) return;
  if (AlarmFormsLink.stopOwnShipFollowing) AlarmFormsLink.stopOwnShipFollowing();
  view->BeginUpdate();
  const double lat1 = nrm2deg(std::min(from.pos.y, to.pos.y)), lat2 = nrm2deg(std::max(from.pos.y, to.pos.y));
  const double lon1 = nrm2deg(std::min(from.pos.x, to.pos.x)), lon2 = nrm2deg(std::max(from.pos.x, to.pos.x));
  if (view->ZoomToArea(lat1, lon1, lat2, lon2, standardScale) == S_OK) {
    const double scale = view->GetScale();
    int level = kScaleLevelCount - 1;
    for (int i = 0; i < kScaleLevelCount; ++i)
      if (kScaleTable[i] >= scale) {
        level = i;
        break;
      }
    if (AlarmFormsLink.setChartScaleLevel) AlarmFormsLink.setChartScaleLevel(level);
  }
  if (selectRow) SelectLegRow();
  view->EndUpdate();
}

void TAlarmDlg::SelectLegRow() {
  if (Grid->RowCount < 2) return;
  int row = Grid->Row;
  for (int r = 1; r < Grid->RowCount; ++r)
    if (KeptLeg(r) >= selectedLeg) {
      row = r;
      break;
    }
  Grid->Row = row;
  Grid->TopRow = row;
  ShowResult(row, false);
  R_typ* route = PageRoute();
  if (WpDlg && WpDlg->Visible && route && ActiveRoute == route) {
    if (selectedLeg + 1 < WpDlg->Grid->RowCount) WpDlg->Grid->Row = selectedLeg + 1;
    WpDlg->Grid->TopRow = selectedLeg < 2 ? 1 : selectedLeg - 1;
  }
}

void TAlarmDlg::LegButton(TMouseButton button, int (*step)(int selected, int n)) {
  NoteActivity();
  R_typ* route = PageRoute();
  if (!route) return;
  const int n = route->count;
  const int leg = step(selectedLeg, n);
  if (leg < 0 || leg > n - 2) return;
  selectedLeg = leg;
  ZoomToLeg(route->wp[leg], route->wp[leg + 1], button != mbRight, true);
}

void TAlarmDlg::ButtonFirstLegMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  LegButton(Button, [](int, int n) { return n > 1 ? 0 : -1; });
}

void TAlarmDlg::ButtonPrevLegMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  LegButton(Button, [](int s, int) { return s > 0 ? s - 1 : -1; });
}

void TAlarmDlg::ButtonCurrentLegMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteActivity();
  R_typ* route = PageRoute();
  if (!route || selectedLeg < 0 || selectedLeg > route->count - 2) return;
  ZoomToLeg(route->wp[selectedLeg], route->wp[selectedLeg + 1], Button != mbRight, false);
}

void TAlarmDlg::ButtonNextLegMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  LegButton(Button, [](int s, int n) { return s + 2 < n ? s + 1 : -1; });
}

void TAlarmDlg::ButtonLastLegMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  LegButton(Button, [](int, int n) { return n >= 2 ? n - 2 : -1; });
}

// --- showing and hiding -----------------------------------------------------------

void TAlarmDlg::FormShow(TObject*) {
  MapView* view = AlarmFormsChartView();
  if (!view) return;
  if (AlarmFormsLink.clearInspectorPickPosition) AlarmFormsLink.clearInspectorPickPosition();
  if (AlarmList && AlarmList->Visible) AlarmList->Hide();
  if (Legend && Legend->Visible) Legend->Hide();
  const int mainHeight = AlarmFormsLink.mainWindowHeight ? AlarmFormsLink.mainWindowHeight() : Height;
  Top = mainHeight - Height - (WpDlg && WpDlg->Visible ? WpDlg->Height.get() : 0);
  const bool radar = AlarmFormsRadarOverlay();
  if (R_typ* route = PageRoute()) {
    Caption = PageCaption(kLngRoutePageCaption, routePageCaption);
    view->BeginUpdate();
    view->SetHighlightMode(Settings.agnd_highlight, Settings.route_highlight);
    view->SetAlarmHighlight(!radar, false);
    view->EndUpdate();
    RefreshResults(false);
    // The leg whose midpoint lies nearest the chart's centre.
    GeoPoint centre;
    view->GetView(nullptr, &centre.x, &centre.y, nullptr, nullptr);
    double nearest = 99999.9;
    for (int i = 0; i + 1 < route->count; ++i) {
      const GeoPoint mid{static_cast<int32_t>((static_cast<int64_t>(route->wp[i].pos.x) + route->wp[i + 1].pos.x) / 2),
                         static_cast<int32_t>((static_cast<int64_t>(route->wp[i].pos.y) + route->wp[i + 1].pos.y) / 2)};
      float distance = 0;
      double bearing = 0;
      RhumbBearingDistance(distance, bearing, mid, centre);
      if (distance < nearest) {
        nearest = distance;
        selectedLeg = i;
      }
    }
    SelectLegRow();
  } else {
    Caption = PageCaption(kLngAreaPageCaption, areaPageCaption);
    RefreshResults(false);
    view->BeginUpdate();
    ShowResult(1, false);
    view->SetAlarmHighlight(false, !radar);
    view->EndUpdate();
  }
  if (AlarmFormsLink.arrangePanels) AlarmFormsLink.arrangePanels();
  if (AlarmFormsLink.updateRouteHighlightNotice) AlarmFormsLink.updateRouteHighlightNotice();
}

void TAlarmDlg::FormHide(TObject*) {
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->Hide();
  if (MapView* view = AlarmFormsChartView()) {
    view->BeginUpdate();
    const bool listShown = AlarmList && AlarmList->Visible;
    view->SetAlarmHighlight(false, listShown && !AlarmFormsRadarOverlay());
    view->SetHighlightedObject(u"", false);
    // Route highlighting stays while its switch is on and no waypoint
    // panel covers the route.
    const bool panel = AlarmFormsLink.waypointPanelShown && AlarmFormsLink.waypointPanelShown();
    view->SetHighlightMode(Settings.agnd_highlight,
                           Settings.routeHighlightSwitch && !panel ? Settings.route_highlight : 0);
    view->EndUpdate();
  }
  if (AlarmFormsLink.releaseAlertButton) AlarmFormsLink.releaseAlertButton();
  if (AlarmFormsLink.releaseRouteCheckButton) AlarmFormsLink.releaseRouteCheckButton();
  RequestRedraw();
  if (AlarmFormsLink.arrangePanels) AlarmFormsLink.arrangePanels();
  if (AlarmFormsLink.updateRouteHighlightNotice) AlarmFormsLink.updateRouteHighlightNotice();
}

void TAlarmDlg::SwapRouteResults() {
  route1Dangers.swap(route2Dangers);
  route1Specials.swap(route2Specials);
  if (Visible) FormShow(nullptr);
}

void TAlarmDlg::HighlightSelectedResult() {
  if (!Visible || page == 0) return;
  ObjectKey key;
  int32_t leg = -1;
  bool turn = false, have = false;
  const int index = KeptIndex(Grid->Row);
  if (Grid->Row >= 1 && index >= 0 && index < static_cast<int>(shownResults.size())) {
    key = shownResults[index].objectKey;
    leg = shownResults[index].waypointIndex;
    turn = AtTurn(shownResults[index]);
    have = true;
  }
  bool found = false;
  RefreshResults(false, have ? &key : nullptr, have ? &turn : nullptr, have ? &leg : nullptr, &found);
  if (!found && !shownResults.empty()) ShowResult(Grid->Row, false);
  const int visible = Grid->VisibleRowCount;
  if (Grid->Row > Grid->TopRow + visible) Grid->TopRow = std::max(1, Grid->Row - visible + 1);
}

bool TAlarmDlg::GetResultCells() {
  if (!S63ManagerInstance) return false;
  const std::vector<TDangerObject>* lists[6] = {nullptr};
  int n = 0;
  if (PrimaryRoute.number != 0 && PrimaryRoute.count >= 2) {
    lists[n++] = &route1Dangers;
    lists[n++] = &route1Specials;
  }
  if (SecondaryRoute.number != 0 && SecondaryRoute.count >= 2) {
    lists[n++] = &route2Dangers;
    lists[n++] = &route2Specials;
  }
  lists[n++] = &aheadDangers;
  lists[n++] = &aheadSpecials;
  std::vector<TDBNameCellPair> cells;
  for (int i = 0; i < n; ++i)
    for (const TDangerObject& r : *lists[i]) {
      if (r.fromS63) continue;
      if (r.datasetDanger) return true;
      if (r.fromS57) cells.push_back({r.databaseName, CellNameOfKey(r.objectKey)});
    }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (const TDBNameCellPair& c : cells)
    if (S63ManagerInstance->IsS57CellOutdated(c.databaseName, c.cellName)) return true;
  return false;
}

}  // namespace kovren
