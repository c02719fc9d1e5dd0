#include "overlay/forms/TNavtorAIOInspector.h"

#include <algorithm>

#include "chartview/MapView.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

using namespace vcl;

TNavtorAIOInspector* NavtorAIOInspector = nullptr;

namespace {

// The feature list's column headers.
constexpr const char* kFeatureHeaders[5] = {"Name", "Description", "Text", "Image", "Source"};

constexpr int kDetailsGridWidth = 177;
constexpr int kLeftWidth = 537;
constexpr const char* kInspectorFont = "Haettenschweiler";

// The lines of a text in a cell `available` pixels wide: whole when its
// width is below `fit`, else cut at blanks by the estimated character width.
std::vector<std::string> WrapCellText(TCanvas* c, const std::string& text, int available, int fit, int charWidth) {
  if (c->TextWidth(text) < fit) return {text};
  std::vector<std::string> lines;
  std::string line;
  int estimate = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    const int wordWidth = int(word.size() + 1) * charWidth;
    if (estimate + wordWidth > available && !line.empty()) {
      lines.push_back(line);
      line = word + " ";
      estimate = int(word.size()) * charWidth;
    } else {
      line += word + " ";
      estimate += wordWidth;
    }
    if (end == text.size()) break;
  }
  lines.push_back(line);
  return lines;
}

TCheckBox* OptionBox(TComponent* owner, TWinControl* parent, const char* caption, int left, int top) {
  auto* b = new TCheckBox(owner);
  b->Parent = parent;
  b->Caption = caption;
  b->SetBounds(left, top, 90, 20);
  b->Checked = true;
  return b;
}

}  // namespace

TNavtorAIOInspector::TNavtorAIOInspector(TComponent* Owner) : TForm(Owner) {
  Caption = "Admiralty Information Overlay (AIO) Notices";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = kInspectorFont;
  Font->Height = -20;
  ClientWidth = 851;
  ClientHeight = 245;
  BuildOptions();
  BuildLeft();
  BuildPages();
  AioInspectorControls c{FeatureGrid, AttributeListView, TextMemo, mXPICREPView, TabControl, MemoDatasets,
                         &lastTabIndex, [this] { TabControlChange(TabControl); },
                         [this](GeoPoint at, const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& found,
                                sdk::gdb::ObjectID id) {
                           ShowFeatures(at, found, id);
                           ButtonDetails->Down = true;
                           ButtonDetailsClick(ButtonDetails);
                         }};
  panel = std::make_unique<cEcsAioInspectorPanel>(c);
  Height = 245;
  PanelOptionsBottom->Height = 208;
  OnShow = Bind(this, &TNavtorAIOInspector::FormShow);
  OnHide = Bind(this, &TNavtorAIOInspector::FormHide);
  OnResize = Bind(this, &TNavtorAIOInspector::FormResize);
  ResetFeatureGrid();
  ButtonDetailsClick(ButtonDetails);
}

TNavtorAIOInspector::~TNavtorAIOInspector() { panel.reset(); }

void TNavtorAIOInspector::BuildLeft() {
  PanelLeft = new TPanel(this);
  PanelLeft->Parent = this;
  PanelLeft->Align = alLeft;
  PanelLeft->Width = kLeftWidth;
  PanelLeft->BevelOuter = bvNone;
  PanelLeftBottom = new TPanel(this);
  PanelLeftBottom->Parent = PanelLeft;
  PanelLeftBottom->Align = alBottom;
  PanelLeftBottom->Height = 29;
  PanelLeftBottom->BevelOuter = bvLowered;
  struct ButtonRow {
    TSpeedButton** button;
    const char* caption;
    int group;
    int left, width;
  } buttons[] = {{&ButtonDetails, "Details", 2, 2, 80},   {&ButtonChart, "Query Chart", 0, 84, 100},
                 {&ButtonOptions, "Options", 1, 186, 80}, {&ButtonDatasets, "AIO Status", 2, 268, 100}};
  for (const ButtonRow& b : buttons) {
    auto* s = new TSpeedButton(this);
    s->Parent = PanelLeftBottom;
    s->Caption = b.caption;
    s->GroupIndex = b.group;
    s->AllowAllUp = true;
    s->SetBounds(b.left, 2, b.width, 25);
    *b.button = s;
  }
  ButtonDetails->OnClick = Bind(this, &TNavtorAIOInspector::ButtonDetailsClick);
  ButtonDatasets->OnClick = Bind(this, &TNavtorAIOInspector::ButtonDetailsClick);
  ButtonOptions->OnClick = Bind(this, &TNavtorAIOInspector::ButtonOptionsClick);
  ButtonChart->OnClick = Bind(this, &TNavtorAIOInspector::ButtonChartClick);

  FeatureGrid = new TStringGrid(this);
  FeatureGrid->Parent = PanelLeft;
  FeatureGrid->Align = alClient;
  FeatureGrid->ColCount = 5;
  FeatureGrid->RowCount = 2;
  FeatureGrid->FixedRows = 1;
  FeatureGrid->FixedCols = 0;
  FeatureGrid->DefaultRowHeight = 26;
  FeatureGrid->DefaultDrawing = false;
  FeatureGrid->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                        << goRowSelect << goThumbTracking;
  FeatureGrid->ScrollBars = ssVertical;
  FeatureGrid->OnSelectCell = Bind(this, &TNavtorAIOInspector::FeatureGridSelectCell);
  FeatureGrid->OnClick = Bind(this, &TNavtorAIOInspector::FeatureGridClick);
  FeatureGrid->OnDblClick = Bind(this, &TNavtorAIOInspector::FeatureGridDblClick);
  FeatureGrid->OnDrawCell = Bind(this, &TNavtorAIOInspector::FeatureGridDrawCell);
  FeatureGrid->OnKeyDown = [this](TObject*, WORD&, TShiftState) { gridKeyDown = true; };
  FeatureGrid->OnKeyUp = [this](TObject*, WORD&, TShiftState) { gridKeyDown = false; };

  MemoDatasets = new TMemo(this);
  MemoDatasets->Parent = PanelLeft;
  MemoDatasets->Align = alTop;
  MemoDatasets->ReadOnly = true;
  MemoDatasets->ScrollBars = ssVertical;
  MemoDatasets->Visible = false;
}

void TNavtorAIOInspector::BuildPages() {
  PanelRight = new TPanel(this);
  PanelRight->Parent = this;
  PanelRight->Align = alClient;
  PanelRight->BevelOuter = bvNone;
  TabControl = new TTabControl(this);
  TabControl->Parent = PanelRight;
  TabControl->Align = alClient;
  TabControl->OnChange = Bind(this, &TNavtorAIOInspector::TabControlChange);
  PageControl = new TPageControl(this);
  PageControl->Parent = TabControl;
  PageControl->Align = alClient;
  auto page = [this](TTabSheet*& sheet) {
    sheet = new TTabSheet(this);
    sheet->PageControl = PageControl;
    sheet->TabVisible = false;
  };
  page(AttrTab);
  page(TextTab);
  page(PictureTab);
  PanelAttributes = new TPanel(this);
  PanelAttributes->Parent = AttrTab;
  PanelAttributes->Align = alClient;
  PanelAttributes->BevelOuter = bvNone;
  PanelAttributes->BevelInner = bvLowered;
  AttributeListView = new TListView(this);
  AttributeListView->Parent = PanelAttributes;
  AttributeListView->Align = alClient;
  AttributeListView->ViewStyle = vsReport;
  AttributeListView->ShowColumnHeaders = false;
  AttributeListView->GridLines = true;
  AttributeListView->ReadOnly = true;
  AttributeListView->Columns->Add()->Width = 175;
  AttributeListView->Columns->Add()->Width = 325;
  AttributeListView->OnCustomDraw = Bind(this, &TNavtorAIOInspector::AttributeListViewCustomDraw);
  AttributeListView->OnResize = [this](TObject*) { SizeAttributeColumns(); };
  TextMemo = new TMemo(this);
  TextMemo->Parent = TextTab;
  TextMemo->Align = alClient;
  TextMemo->ReadOnly = true;
  TextMemo->ScrollBars = ssVertical;
  TextMemo->Font->Name = kInspectorFont;
  TextMemo->Font->Height = -20;
  mXPICREPView = new zeza::TXPICREPView(this);
  mXPICREPView->Parent = PictureTab;
  mXPICREPView->Align = alClient;
  PageControl->ActivePage = AttrTab;
}

void TNavtorAIOInspector::BuildOptions() {
  PanelOptions = new TPanel(this);
  PanelOptions->Parent = this;
  PanelOptions->Align = alRight;
  PanelOptions->Width = 106;
  PanelOptions->BevelOuter = bvNone;
  PanelOptions->Visible = false;
  PanelOptionsBottom = new TPanel(this);
  PanelOptionsBottom->Parent = PanelOptions;
  PanelOptionsBottom->Align = alBottom;
  PanelOptionsBottom->BevelOuter = bvNone;
  PanelOptionsBottom->BevelInner = bvLowered;
  TWinControl* p = PanelOptionsBottom;
  LabelOptions = new TLabel(this);
  LabelOptions->Parent = p;
  LabelOptions->Caption = "AIO Options";
  LabelOptions->SetBounds(6, 2, 95, 20);
  CheckBoxT = OptionBox(this, p, "T", 6, 24);
  CheckBoxP = OptionBox(this, p, "P", 6, 44);
  CheckBoxEP = OptionBox(this, p, "EP", 6, 64);
  CheckBoxNI = OptionBox(this, p, "N.I.", 6, 84);
  CheckBoxText = OptionBox(this, p, "Texts", 6, 108);
  CheckBoxArea = OptionBox(this, p, "Areas", 6, 128);
  CheckBoxFill = OptionBox(this, p, "Area fill", 6, 148);
  for (TCheckBox* b : {CheckBoxT, CheckBoxP, CheckBoxEP, CheckBoxNI, CheckBoxText, CheckBoxArea, CheckBoxFill})
    b->OnClick = Bind(this, &TNavtorAIOInspector::OnVisCheckClick);
  LabelFind = new TLabel(this);
  LabelFind->Parent = p;
  LabelFind->Caption = "Find notice";
  LabelFind->SetBounds(6, 170, 95, 18);
  EditFind = new TEdit(this);
  EditFind->Parent = p;
  EditFind->SetBounds(6, 188, 94, 22);
  EditFind->OnKeyDown = Bind(this, &TNavtorAIOInspector::EditFindKeyDown);
  PanelZoom = new TPanel(this);
  PanelZoom->Parent = p;
  PanelZoom->Align = alBottom;
  PanelZoom->Height = 64;
  PanelZoom->BevelOuter = bvNone;
  PanelZoom->Visible = false;
  BevelZoom = new TPanel(this);
  BevelZoom->Parent = PanelZoom;
  BevelZoom->SetBounds(4, 2, 96, 2);
  BevelZoom->BevelOuter = bvLowered;
  LabelZoom = new TLabel(this);
  LabelZoom->Parent = PanelZoom;
  LabelZoom->Caption = "Image Zoom";
  LabelZoom->SetBounds(6, 6, 95, 20);
  ButtonZoomOut = new TButton(this);
  ButtonZoomOut->Parent = PanelZoom;
  ButtonZoomOut->Caption = "-";
  ButtonZoomOut->Font->Name = "MS Sans Serif";
  ButtonZoomOut->SetBounds(4, 30, 26, 26);
  ButtonZoomOut->OnClick = Bind(this, &TNavtorAIOInspector::ButtonZoomOutClick);
  LabelZoomPercent = new TLabel(this);
  LabelZoomPercent->Parent = PanelZoom;
  LabelZoomPercent->Caption = "100%";
  LabelZoomPercent->SetBounds(34, 32, 40, 20);
  ButtonZoomIn = new TButton(this);
  ButtonZoomIn->Parent = PanelZoom;
  ButtonZoomIn->Caption = "+";
  ButtonZoomIn->Font->Name = "MS Sans Serif";
  ButtonZoomIn->SetBounds(76, 30, 26, 26);
  ButtonZoomIn->OnClick = Bind(this, &TNavtorAIOInspector::ButtonZoomInClick);
}

// --- operations from outside --------------------------------------------------------------

void TNavtorAIOInspector::ShowFeatures(GeoPoint position,
                                       const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& features,
                                       sdk::gdb::ObjectID selected) {
  panel->LoadFeatures(position, features, selected);
  pickPosition = position;
  int row = 1;
  if (!(selected == sdk::gdb::ObjectID{0, 0})) {
    ButtonDetails->Down = true;
    row = TGridRect(FeatureGrid->Selection).Top;
  } else {
    if (FeatureGrid->RowCount < 2) {
      ClearPages();
      return;
    }
    TGridRect r;
    r.Left = 0;
    r.Right = FeatureGrid->ColCount - 1;
    r.Top = r.Bottom = 1;
    FeatureGrid->Selection = r;
    ButtonDetails->Down = false;
  }
  bool can = true;
  FeatureGridSelectCell(FeatureGrid, 0, row, can);
  ButtonDetailsClick(ButtonDetails);
}

void TNavtorAIOInspector::ClearView() {
  AttributeListView->Items->Clear();
  ResetFeatureGrid();
  ClearPages();
}

void TNavtorAIOInspector::TimerTick() {
  if (panel) panel->ShowCurrentImage();
}

void TNavtorAIOInspector::ResetFeatureGrid() {
  TGridRect r;
  r.Left = 0;
  r.Right = FeatureGrid->ColCount - 1;
  r.Top = r.Bottom = 1;
  FeatureGrid->Selection = r;
  for (int c = 0; c < 5; ++c) FeatureGrid->Cells[c][0] = kFeatureHeaders[c];
  for (int row = 1; row < FeatureGrid->RowCount; ++row)
    for (int c = 0; c < FeatureGrid->ColCount; ++c) {
      FeatureGrid->Cells[c][row] = "";
      FeatureGrid->Objects[c][row] = nullptr;
    }
  FeatureGrid->RowCount = 2;
  FeatureGrid->RowHeights[0] = 27;
}

void TNavtorAIOInspector::ClearPages() {
  TextMemo->Lines->Clear();
  TabControl->Tabs->Clear();
}

// --- views --------------------------------------------------------------------------------

void TNavtorAIOInspector::ButtonDetailsClick(TObject* Sender) {
  if (Sender == ButtonDatasets && ButtonDatasets->Down) {
    MemoDatasets->Lines->BeginUpdate();
    panel->FillCellList();
    MemoDatasets->Lines->EndUpdate();
  }
  // The pages' side (tab row and pages) goes with the pages: in the list
  // and status views the left panel alone fills the window.
  if (ButtonDetails->Down) {
    PageControl->Visible = true;
    PanelRight->Visible = true;
    PanelLeft->Align = alLeft;
    PanelLeft->Width = kDetailsGridWidth;
    FeatureGrid->ColWidths[0] = kDetailsGridWidth;
  } else if (ButtonDatasets->Down) {
    PageControl->Visible = false;
    PanelRight->Visible = false;
    PanelLeft->Align = alClient;
    FeatureGrid->Visible = false;
    MemoDatasets->Align = alClient;
    MemoDatasets->Visible = true;
    TabControlChange(TabControl);
    return;
  } else {
    PageControl->Visible = false;
    PanelRight->Visible = false;
    PanelLeft->Align = alClient;
  }
  FeatureGrid->Visible = true;
  MemoDatasets->Visible = false;
  MemoDatasets->Align = alTop;
  TabControlChange(TabControl);
}

void TNavtorAIOInspector::ButtonOptionsClick(TObject*) {
  PanelOptions->Visible = ButtonOptions->Down || PanelZoom->Visible;
  FormResize(this);
}

void TNavtorAIOInspector::FormResize(TObject*) {
  const bool options = ButtonOptions->Down;
  PanelOptionsBottom->Height = !options ? 68 : (Height > 307 && PanelZoom->Visible) ? 273 : 210;
  BevelZoom->Visible = options;
  if (InDetailsView()) {
    FeatureGrid->ColWidths[0] = kDetailsGridWidth;
  } else if (FeatureGrid->ColCount > 4) {
    FeatureGrid->Canvas->Font->Assign(FeatureGrid->Font.get());  // measured as the cells are drawn
    int description = 325;
    for (int row = 1; row < FeatureGrid->RowCount; ++row)
      description = std::max(description, FeatureGrid->Canvas->TextWidth(FeatureGrid->Cells[1][row]) + 10);
    int allowance = 7;
    if (FeatureGrid->VisibleRowCount < FeatureGrid->RowCount - 1) allowance += GetSystemMetrics(SM_CXVSCROLL);
    FeatureGrid->ColWidths[0] = 100;
    FeatureGrid->ColWidths[2] = 45;
    FeatureGrid->ColWidths[3] = 45;
    const int rest = FeatureGrid->Width - 190 - allowance;
    // The column keeps room for its header however narrow the window.
    const int header = FeatureGrid->Canvas->TextWidth(kFeatureHeaders[1]) + 10;
    FeatureGrid->ColWidths[1] = std::max(std::min(rest, description), header);
    FeatureGrid->ColWidths[4] = rest < description ? 0 : rest - description;
  }
  SizeAttributeColumns();
}

// The attribute list's two columns share its width (the list also calls
// this when the details page gives it its size).
void TNavtorAIOInspector::SizeAttributeColumns() {
  if (AttributeListView->Columns->Count() < 2) return;
  const int w = AttributeListView->Width, bar = GetSystemMetrics(SM_CXVSCROLL);
  if (w <= 350) {
    AttributeListView->Columns->Items(0)->Width = w / 2 - bar;
    AttributeListView->Columns->Items(1)->Width = w / 2;
  } else {
    AttributeListView->Columns->Items(0)->Width = 175;
    AttributeListView->Columns->Items(1)->Width = w - bar - 175;
  }
}

void TNavtorAIOInspector::TabControlChange(TObject*) {
  const int index = TabControl->TabIndex;
  if (index < 0) return;
  lastTabIndex = index;
  const int32_t object = TabControl->TabObject(index);
  TTabSheet* page = object < 0 ? AttrTab : object < kImageTabBase ? TextTab : PictureTab;
  PageControl->ActivePage = page;
  PanelZoom->Visible = page == PictureTab && PageControl->Visible;
  panel->SelectTabEntry();
  ButtonOptionsClick(ButtonOptions);
}

// --- the feature grid -----------------------------------------------------------------

void TNavtorAIOInspector::FeatureGridSelectCell(TObject*, int, int ARow, bool&) { panel->SelectFeatureRow(ARow); }

void TNavtorAIOInspector::FeatureGridDblClick(TObject*) {
  ButtonDetails->Down = !ButtonDetails->Down;
  ButtonDetailsClick(ButtonDetails);
}

void TNavtorAIOInspector::FeatureGridClick(TObject*) {
  if (gridKeyDown) return;
  POINT screen{};
  GetCursorPos(&screen);
  const TPoint at = FeatureGrid->ScreenToClient(TPoint(screen.x, screen.y));
  int col = -1, row = -1;
  FeatureGrid->MouseToCell(at.x, at.y, col, row);
  if (col < 0 || row < 0 || TabControl->Tabs->Count < 2 || FeatureGrid->Cells[col][row].get() != "X") return;
  const int32_t target = col == 3 ? kImageTabBase : 0;
  for (int i = 0; i < TabControl->Tabs->Count; ++i) {
    if (TabControl->TabObject(i) != target) continue;
    ButtonDetails->Down = true;
    TabControl->TabIndex = i;
    ButtonDetailsClick(ButtonDetails);
    return;
  }
}

void TNavtorAIOInspector::FeatureGridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  TCanvas* c = FeatureGrid->Canvas;
  c->Brush->Color = State.Contains(gdFixed)                                     ? FeatureGrid->FixedColor.get()
                    : State.Contains(gdSelected) || State.Contains(gdFocused) ? clHighlight
                                                                               : FeatureGrid->Color.get();
  c->FillRect(Rect);
  c->Font->Color = FeatureGrid->Font->Color;
  TTextFormat fmt = TTextFormat() << tfSingleLine << tfVerticalCenter;
  TRect r = Rect;
  if (ACol == 2 || ACol == 3) {
    fmt << tfCenter;
  } else {
    r.Left += 4;
  }
  c->Brush->Style = bsClear;
  c->TextRect(r, FeatureGrid->Cells[ACol][ARow], fmt);
  c->Brush->Style = bsSolid;
}

// Draws the attribute rows itself, wrapping long names and values onto
// several list rows, then keeps as many list items as rows were used.
void TNavtorAIOInspector::AttributeListViewCustomDraw(TObject*, const TRect&, bool& DefaultDraw) {
  DefaultDraw = false;
  TListView* list = AttributeListView;
  if (list->Items->Count() == 0) return;
  const TRect first = list->Items->Item(0)->DisplayRect(drLabel);
  const int lineHeight = first.Height();
  if (lineHeight <= 0) return;
  TCanvas* c = list->Canvas;
  c->Pen->Color = clHighlightText;
  c->Brush->Style = bsClear;
  const int valueWidth = list->Columns->Count() > 1 ? list->Columns->Items(1)->Width.get() : first.Width();
  const int charWidth = int(list->Font->Size * 0.5);
  int top = first.Top, rows = 0;
  for (int i = 0; i < list->Items->Count(); ++i) {
    TListItem* item = list->Items->Item(i);
    const std::string name = item->Caption;
    if (name.empty()) continue;
    const std::string value = item->SubItems->Count > 0 ? item->SubItems->Strings[0] : std::string();
    // The name fits below its cell's width minus 4; the value, whose cell
    // is 2 narrower than its column, below the column's width minus 4.
    const auto nameLines = WrapCellText(c, name, first.Width(), first.Width() - 4, charWidth);
    const auto valueLines = WrapCellText(c, value, valueWidth - 2, valueWidth - 4, charWidth);
    const int lines = int(std::max(nameLines.size(), valueLines.size()));
    TRect nameCell(first.Left, top, first.Right, top + lines * lineHeight);
    TRect valueCell(first.Right, top, first.Right + valueWidth - 2, top + lines * lineHeight);
    for (size_t k = 0; k < nameLines.size(); ++k)
      c->TextRect(TRect(nameCell.Left, top + int(k) * lineHeight, nameCell.Right, top + int(k + 1) * lineHeight),
                  nameCell.Left + 4, top + int(k) * lineHeight, nameLines[k]);
    for (size_t k = 0; k < valueLines.size(); ++k)
      c->TextRect(TRect(valueCell.Left, top + int(k) * lineHeight, valueCell.Right, top + int(k + 1) * lineHeight),
                  valueCell.Left + 4, top + int(k) * lineHeight, valueLines[k]);
    c->Rectangle(nameCell);
    c->Rectangle(valueCell);
    rows += lines;
    top += lines * lineHeight;
  }
  while (list->Items->Count() < rows) list->Items->Add();
  while (list->Items->Count() > rows && list->Items->Count() > 0) list->Items->Delete(list->Items->Count() - 1);
}

// --- options ----------------------------------------------------------------------------

void TNavtorAIOInspector::OnVisCheckClick(TObject* Sender) {
  MapView* view = MainMapView.load();
  if (!view) return;
  auto* box = static_cast<TCheckBox*>(Sender);
  if (Sender == CheckBoxArea) {
    CheckBoxFill->Checked = CheckBoxArea->Checked;
    CheckBoxFill->Enabled = CheckBoxArea->Checked;
  }
  if (!CheckBoxT->Checked && !CheckBoxP->Checked && !CheckBoxEP->Checked && !CheckBoxNI->Checked) box->Checked = true;
  if (!CheckBoxArea->Checked && !CheckBoxText->Checked) box->Checked = true;
  view->SetAioDisplayFlags({CheckBoxT->Checked, CheckBoxP->Checked, CheckBoxEP->Checked, CheckBoxNI->Checked,
                            CheckBoxArea->Checked, CheckBoxFill->Checked, CheckBoxText->Checked});
  if (hooks.refreshChartIn) hooks.refreshChartIn(2);
}

// Enter in "Find notice": the first notice of the overlay whose name holds
// the text, shown alone, the chart centred on it at the scale of a cell it
// concerns; nothing found clears the inspector.
void TNavtorAIOInspector::EditFindKeyDown(TObject*, WORD& Key, TShiftState) {
  MapView* view = MainMapView.load();
  if (Key != VK_RETURN || !view) return;
  const std::string text = EditFind->Text;
  if (text.empty()) return;
  const auto cells = hooks.availableCells ? hooks.availableCells() : std::vector<std::pair<std::string, std::string>>{};
  if (cells.empty()) return;
  std::vector<std::string> gb;
  for (const auto& [producer, cell] : cells)
    if (producer == "GB") gb.push_back(cell);
  double lon = 0, lat = 0;
  std::vector<std::string> noticeCells;
  if (!panel->FindNotice(text, &lon, &lat, gb, &noticeCells, CheckBoxT->Checked, CheckBoxP->Checked,
                         CheckBoxEP->Checked)) {
    ClearView();
    return;
  }
  GeoPoint at{::deg2nrm(lon), ::deg2nrm(lat)};
  const uint32_t scale = view->GetOverlayCellScaleAt(at, noticeCells);
  if (scale < 1) {
    ClearView();
    return;
  }
  view->BeginUpdate();
  view->SetScale(double(scale), 0);
  view->CenterAt(&at);
  view->EndUpdate();
}

void TNavtorAIOInspector::ButtonZoomInClick(TObject*) {
  panel->ZoomImageIn();
  UpdateZoomLabel();
}

void TNavtorAIOInspector::ButtonZoomOutClick(TObject*) {
  panel->ZoomImageOut();
  UpdateZoomLabel();
}

void TNavtorAIOInspector::UpdateZoomLabel() {
  LabelZoomPercent->Caption = std::to_string(panel->GetImageZoom()) + "%";
}

// --- the chart ----------------------------------------------------------------------------

void TNavtorAIOInspector::ButtonChartClick(TObject*) {
  Hide();
  try {
    MapView* view = MainMapView.load();
    com::Variant objects;
    if (view && view->GetObjectsAt(&pickPosition, 10, &objects) && hooks.showChartObjects)
      hooks.showChartObjects(pickPosition, objects);
  } catch (...) {
  }
}

void TNavtorAIOInspector::FormShow(TObject*) {
  if (hooks.mainWindowHeight) Top = hooks.mainWindowHeight() - Height;
  if (hooks.arrangePanels) hooks.arrangePanels();
}

void TNavtorAIOInspector::FormHide(TObject*) {
  ClearView();
  if (MapView* view = MainMapView.load()) view->ClearAioSelection();
  if (hooks.arrangePanels) hooks.arrangePanels();
}

}  // namespace kovren
