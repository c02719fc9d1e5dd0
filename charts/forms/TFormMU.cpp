#include "charts/forms/TFormMU.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TCM93Inspector.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTreeView.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

using namespace vcl;

TFormMU* FormMU = nullptr;

namespace {

// ---- the layout ----

// Makes the control of a field of the window (owned by the window) and
// stores it there; unnamed labels have no field.
using MUMakeControl = TControl* (*)(TFormMU&);
using MUParentOf = TWinControl* (*)(TFormMU&);

template <auto Field>
TControl* MUMake(TFormMU& f) {
  using T = std::remove_pointer_t<std::remove_reference_t<decltype(f.*Field)>>;
  f.*Field = new T(&f);
  return f.*Field;
}

TControl* MUMakeLabel(TFormMU& f) { return new TLabel(&f); }

template <auto Field>
TWinControl* MUIn(TFormMU& f) {
  return f.*Field;
}

TWinControl* MUInForm(TFormMU& f) { return &f; }

// One control: how it is made, its name (the language file finds captions
// by it), its parent, its design-time caption and its bounds. Tab sheets
// join the page control they are placed in; their bounds are its own.
struct MUControlRow {
  MUMakeControl make;
  const char* name;
  MUParentOf parent;
  const char* caption;
  int left, top, width, height;
};

// A row of a named control, of one on the form itself, of an unnamed label.
#define MU_CONTROL(field, parent, caption, ...) \
  {MUMake<&TFormMU::field>, #field, MUIn<&TFormMU::parent>, caption, __VA_ARGS__}
#define MU_TOP(field, caption, ...) {MUMake<&TFormMU::field>, #field, MUInForm, caption, __VA_ARGS__}
#define MU_LABEL(parent, caption, left, top) {MUMakeLabel, "", MUIn<&TFormMU::parent>, caption, left, top, 0, 0}

constexpr MUControlRow kMULayout[] = {
    MU_TOP(PanelMUHistory, "", 0, 0, 258, 260),
    MU_CONTROL(ComboMUDatabase, PanelMUHistory, "", 4, 4, 250, 28),
    MU_CONTROL(TreeUpdateHistory, PanelMUHistory, "", 4, 36, 250, 184),
    MU_CONTROL(BtnMUHighlight, PanelMUHistory, "Highlight", 4, 226, 120, 28),
    MU_CONTROL(BtnMUReject, PanelMUHistory, "Reject", 132, 226, 120, 28),
    MU_TOP(PagesMURight, "", 258, 0, 844, 260),

    MU_CONTROL(TabMUInitial, PagesMURight, "Initial", 0, 0, 0, 0),
    MU_CONTROL(BtnMUAddNew, TabMUInitial, "Add New", 4, 4, 160, 28),
    MU_CONTROL(BtnMUAttributesEdit, TabMUInitial, "Modify Attributes", 168, 4, 160, 28),
    MU_CONTROL(BtnMUMetricsEdit, TabMUInitial, "Modify Metrics", 332, 4, 160, 28),
    MU_CONTROL(BtnMUDeleteObject, TabMUInitial, "Delete Object", 496, 4, 160, 28),
    MU_CONTROL(BtnMUShowHideObject, TabMUInitial, "Hide", 660, 4, 160, 28),
    MU_CONTROL(MemoMUHistory, TabMUInitial, "", 4, 36, 832, 216),

    MU_CONTROL(TabMUAttributes, PagesMURight, "Attributes", 0, 0, 0, 0),
    MU_CONTROL(PanelMUAttrComplex, TabMUAttributes, "", 0, 0, 300, 256),
    MU_CONTROL(LblMUAttrComplexCaption, PanelMUAttrComplex, "", 4, 4, 0, 0),
    MU_CONTROL(TreeComplexAttributes, PanelMUAttrComplex, "", 4, 28, 292, 160),
    MU_CONTROL(ComboMUAttrComplex, PanelMUAttrComplex, "", 4, 192, 292, 28),
    MU_CONTROL(BtnMUAttrComplexAdd, PanelMUAttrComplex, "Add", 4, 224, 100, 28),
    MU_CONTROL(BtnMUAttrComplexDel, PanelMUAttrComplex, "Delete", 108, 224, 100, 28),
    MU_CONTROL(PanelMUAttributes, TabMUAttributes, "", 300, 0, 536, 256),
    MU_CONTROL(LblMUAttrCaption, PanelMUAttributes, "Modify Attributes", 4, 4, 0, 0),
    MU_CONTROL(BtnMUAttrSave, PanelMUAttributes, "Save", 300, 2, 110, 28),
    MU_CONTROL(BtnMUAttrCancel, PanelMUAttributes, "Cancel", 416, 2, 110, 28),
    MU_CONTROL(ListMUAttributes, PanelMUAttributes, "", 4, 34, 528, 180),
    MU_CONTROL(LabelMUAttrValues, PanelMUAttributes, "Value", 4, 222, 0, 0),
    MU_CONTROL(EditMUAttrValue, PanelMUAttributes, "", 48, 220, 488, 28),
    MU_CONTROL(ComboMUAttrValue, PanelMUAttributes, "", 48, 220, 488, 28),
    MU_CONTROL(BtnMUAttrValueEdit, PanelMUAttributes, "Edit", 460, 220, 70, 28),
    MU_CONTROL(DateMUAttrValue, PanelMUAttributes, "", 48, 220, 160, 28),
    MU_CONTROL(CheckMUAttrDayWild, PanelMUAttributes, "Ignore day", 216, 222, 130, 24),
    MU_CONTROL(CheckMUAttrMonthWild, PanelMUAttributes, "Ignore month", 350, 222, 140, 24),

    MU_CONTROL(TabMUMetrics, PagesMURight, "Metrics", 0, 0, 0, 0),
    MU_CONTROL(LabelMUMetrics, TabMUMetrics, "Modify Metrics", 4, 4, 0, 0),
    MU_CONTROL(BtnMUMetricsSave, TabMUMetrics, "Save", 600, 2, 110, 28),
    MU_CONTROL(BtnMUMetricsCancel, TabMUMetrics, "Cancel", 716, 2, 110, 28),
    MU_CONTROL(GridMUMetrics, TabMUMetrics, "", 4, 34, 832, 218),

    MU_CONTROL(TabMUAdd, PagesMURight, "Add", 0, 0, 0, 0),
    MU_CONTROL(LabelMUAddCaption, TabMUAdd, "Add New Object", 4, 4, 0, 0),
    MU_CONTROL(BtnMUAddOk, TabMUAdd, "Continue", 600, 2, 110, 28),
    MU_CONTROL(BtnMUAddCancel, TabMUAdd, "Cancel", 716, 2, 110, 28),
    MU_CONTROL(TreeObjectTypes, TabMUAdd, "", 4, 34, 420, 218),
    MU_CONTROL(RadioMUAddPoint, TabMUAdd, "Point", 440, 40, 120, 24),
    MU_CONTROL(RadioMUAddLine, TabMUAdd, "Line", 440, 70, 120, 24),
    MU_CONTROL(RadioMUAddArea, TabMUAdd, "Area", 440, 100, 120, 24),
    MU_CONTROL(CheckMUAddFromNotice, TabMUAdd, "From Notice to Mariners", 440, 140, 260, 24),
    MU_CONTROL(LabelMUAddFind, TabMUAdd, "Search:", 440, 184, 0, 0),
    MU_CONTROL(EditMUAddFind, TabMUAdd, "", 510, 180, 200, 28),
    MU_CONTROL(BtnMUAddFind, TabMUAdd, "Find", 716, 180, 110, 28),

    MU_CONTROL(TabMUFromMariner, PagesMURight, "FromMariner", 0, 0, 0, 0),
    MU_LABEL(TabMUFromMariner, "Add new Object from Notice to Mariners", 4, 4),
    MU_LABEL(TabMUFromMariner, "Database", 4, 40),
    MU_CONTROL(ComboMUMarinerDatabase, TabMUFromMariner, "", 240, 36, 300, 28),
    MU_LABEL(TabMUFromMariner, "Notice", 4, 74),
    MU_CONTROL(EditMUMarinerNotice, TabMUFromMariner, "", 240, 70, 300, 28),
    MU_LABEL(TabMUFromMariner, "Source Producing Agency", 4, 108),
    MU_CONTROL(ComboMUMarinerAgency, TabMUFromMariner, "", 240, 104, 120, 28),
    MU_CONTROL(EditMUMarinerAgency, TabMUFromMariner, "", 364, 104, 300, 28),
    MU_LABEL(TabMUFromMariner, "Source Identification code", 4, 142),
    MU_CONTROL(ComboMUMarinerSource, TabMUFromMariner, "", 240, 138, 300, 28),
    MU_CONTROL(BtnMUMarinerOk, TabMUFromMariner, "Continue", 600, 2, 110, 28),
    MU_CONTROL(BtnMUMarinerCancel, TabMUFromMariner, "Cancel", 716, 2, 110, 28),
    MU_CONTROL(BtnMUMarinerShow, TabMUFromMariner, "Show", 548, 138, 110, 28),

    MU_CONTROL(TabMUMultiAttr, PagesMURight, "MultiAttribute", 0, 0, 0, 0),
    MU_CONTROL(LblMultiAttrCaption, TabMUMultiAttr, "Edit Attribute", 4, 4, 0, 0),
    MU_LABEL(TabMUMultiAttr, "Available", 4, 30),
    MU_CONTROL(ListMultiAttrAvailable, TabMUMultiAttr, "", 4, 52, 340, 200),
    MU_LABEL(TabMUMultiAttr, "Selected", 420, 30),
    MU_CONTROL(ListMultiAttrSelected, TabMUMultiAttr, "", 420, 52, 340, 200),
    // Right and left arrows of the Wingdings font.
    MU_CONTROL(BtnMultiAttrAdd, TabMUMultiAttr, "\xE0", 350, 100, 64, 28),
    MU_CONTROL(BtnMultiAttrRemove, TabMUMultiAttr, "\xDF", 350, 140, 64, 28),
    MU_CONTROL(BtnMultiAttrOk, TabMUMultiAttr, "Ok", 600, 2, 110, 28),
    MU_CONTROL(BtnMultiAttrCancel, TabMUMultiAttr, "Cancel", 716, 2, 110, 28),
};

#undef MU_CONTROL
#undef MU_TOP
#undef MU_LABEL

TControl* PlaceMUControl(TFormMU& f, const MUControlRow& row) {
  TControl* c = row.make(f);
  TWinControl* parent = row.parent(f);
  if (*row.name) c->Name = row.name;
  if (auto* sheet = dynamic_cast<TTabSheet*>(c)) {
    sheet->PageControl = dynamic_cast<TPageControl*>(parent);
    sheet->TabVisible = false;
  } else {
    c->Parent = parent;
    // Labels size themselves to their caption.
    if (row.width > 0)
      c->SetBounds(row.left, row.top, row.width, row.height);
    else {
      c->Left = row.left;
      c->Top = row.top;
    }
  }
  if (*row.caption) c->Caption = row.caption;
  return c;
}

// The right pages' design width (the history side takes the rest).
constexpr int kMUPagesDesignWidth = 844;

// ---- the handlers ----

// How a handler runs: the window disabled for the duration of the call,
// and the main window's flag that a dialog handled operator input raised.
enum MUHandlerFlags : int { kMUPlain = 0, kMUDisabled = 1, kMUInputFlag = 2 };

enum class MUEvent { Click, DblClick, Select, TreeChange };

using MUControlOf = TControl* (*)(TFormMU&);
using MUManagerCall = void (*)(ManualUpdateManager&);

template <auto Field>
TControl* MUCtl(TFormMU& f) {
  return f.*Field;
}

// One handler: the control and its event, the manager operation it
// forwards to, and how it runs. The Metrics page's grid and buttons are
// handled with the grid (TFormMUMetrics.cpp).
struct MUHandlerRow {
  MUControlOf control;
  MUEvent event;
  MUManagerCall call;
  int flags;
};

#define MU_ON(field, event, call, flags) \
  {MUCtl<&TFormMU::field>, MUEvent::event, [](ManualUpdateManager& m) { m.call; }, flags}

const MUHandlerRow kMUHandlers[] = {
    MU_ON(ComboMUDatabase, Select, RefreshHistory(), kMUDisabled),
    MU_ON(TreeUpdateHistory, TreeChange, HistorySelectionChanged(), kMUDisabled | kMUInputFlag),
    MU_ON(BtnMUHighlight, Click, HighlightSelected(), kMUInputFlag),
    MU_ON(BtnMUReject, Click, RejectSelected(), kMUDisabled),
    MU_ON(BtnMUAddNew, Click, AddNewClicked(), kMUPlain),
    MU_ON(BtnMUAttributesEdit, Click, AttributesEditClicked(), kMUPlain),
    MU_ON(BtnMUMetricsEdit, Click, MetricsEditClicked(), kMUPlain),
    MU_ON(BtnMUDeleteObject, Click, DeleteClicked(), kMUDisabled),
    MU_ON(BtnMUShowHideObject, Click, ShowHideClicked(), kMUDisabled),
    MU_ON(BtnMUAttrSave, Click, AttributesSaveClicked(), kMUPlain),
    MU_ON(BtnMUAttrCancel, Click, AttributesCancelClicked(), kMUPlain),
    MU_ON(ListMUAttributes, Click, AttributeSelected(), kMUPlain),
    MU_ON(BtnMUAttrValueEdit, Click, ListValueEditClicked(), kMUPlain),
    MU_ON(TreeComplexAttributes, TreeChange, ComplexNodeChanged(), kMUPlain),
    MU_ON(BtnMUAttrComplexAdd, Click, AddPartClicked(), kMUPlain),
    MU_ON(BtnMUAttrComplexDel, Click, DeletePartClicked(), kMUPlain),
    MU_ON(ListMultiAttrAvailable, Click, AvailableValueClicked(false), kMUPlain),
    MU_ON(ListMultiAttrAvailable, DblClick, AvailableValueClicked(true), kMUPlain),
    MU_ON(ListMultiAttrSelected, Click, SelectedValueClicked(false), kMUPlain),
    MU_ON(ListMultiAttrSelected, DblClick, SelectedValueClicked(true), kMUPlain),
    MU_ON(BtnMultiAttrAdd, Click, AddValueClicked(), kMUPlain),
    MU_ON(BtnMultiAttrRemove, Click, RemoveValueClicked(), kMUPlain),
    MU_ON(BtnMultiAttrOk, Click, ListValueOkClicked(), kMUPlain),
    MU_ON(BtnMultiAttrCancel, Click, ListValueCancelClicked(), kMUPlain),
    MU_ON(BtnMUAddOk, Click, AddContinueClicked(), kMUPlain),
    MU_ON(BtnMUAddCancel, Click, AddCancelClicked(), kMUPlain),
    MU_ON(BtnMUAddFind, Click, FindObjectTypeClicked(), kMUPlain),
    MU_ON(TreeObjectTypes, TreeChange, ObjectTypeChanged(), kMUPlain),
    MU_ON(BtnMUMarinerOk, Click, NoticeContinueClicked(), kMUPlain),
    MU_ON(BtnMUMarinerCancel, Click, NoticeCancelClicked(), kMUPlain),
    MU_ON(ComboMUMarinerDatabase, Select, NoticeDatabaseSelected(), kMUPlain),
    MU_ON(ComboMUMarinerAgency, Select, NoticeAgencySelected(), kMUPlain),
    MU_ON(BtnMUMarinerShow, Click, ShowSelectedNoticeChart(), kMUPlain),
};

#undef MU_ON

// The Enter key in the find box.
constexpr WORD kMUEnterKey = 13;

}  // namespace

void TFormMU::RunHandler(void (*call)(ManualUpdateManager&), int flags) {
  ManualUpdateManager* m = ManualUpdateManagerInstance;
  if (!m) return;
  if (flags & kMUDisabled) Enabled = false;
  call(*m);
  if (flags & kMUDisabled) Enabled = true;
  if ((flags & kMUInputFlag) && hooks.inputHandled) hooks.inputHandled();
}

void TFormMU::BindHandlers() {
  for (const MUHandlerRow& row : kMUHandlers) {
    TControl* c = row.control(*this);
    auto run = [this, call = row.call, flags = row.flags] { RunHandler(call, flags); };
    switch (row.event) {
      case MUEvent::Click: c->OnClick = [run](TObject*) { run(); }; break;
      case MUEvent::DblClick: c->OnDblClick = [run](TObject*) { run(); }; break;
      case MUEvent::Select: static_cast<TComboBox*>(c)->OnSelect = [run](TObject*) { run(); }; break;
      case MUEvent::TreeChange: static_cast<TTreeView*>(c)->OnChange = [run](TObject*, TTreeNode*) { run(); }; break;
    }
  }
  EditMUAddFind->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key != kMUEnterKey) return;
    if (hooks.operatorActivity) hooks.operatorActivity();
    RunHandler([](ManualUpdateManager& m) { m.FindObjectTypeClicked(); }, kMUPlain);
  };
  // The editors of one kind of value each show once an attribute of that
  // kind is chosen; until then none covers the others.
  for (TControl* c : std::initializer_list<TControl*>{BtnMUAttrValueEdit, CheckMUAttrDayWild, CheckMUAttrMonthWild})
    c->Visible = false;
  // At most one of "Ignore day" and "Ignore month" is checked.
  CheckMUAttrDayWild->OnClick = [this](TObject*) {
    if (CheckMUAttrDayWild->Checked) CheckMUAttrMonthWild->Checked = false;
  };
  CheckMUAttrMonthWild->OnClick = [this](TObject*) {
    if (CheckMUAttrMonthWild->Checked) CheckMUAttrDayWild->Checked = false;
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  // Esc closes the window from its first page; the other pages have their
  // own Cancel.
  CloseOnEscape(this, [this] { return PagesMURight->ActivePage.get() == TabMUInitial; });
}

TFormMU::TFormMU(TComponent* Owner) : TForm(Owner) {
  Caption = "Manual Update";
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  Font->Name = "Haettenschweiler";
  Font->Height = 20;
  ClientWidth = 1102;
  ClientHeight = 260;

  MUImages = new TImageList(this);
  MUTreeImages = new TImageList(this);
  for (const MUControlRow& row : kMULayout) layoutControls_.push_back(PlaceMUControl(*this, row));

  ComboMUDatabase->Style = csDropDownList;
  TreeUpdateHistory->ReadOnly = true;
  TreeUpdateHistory->AutoExpand = true;
  TreeUpdateHistory->HideSelection = false;
  TreeUpdateHistory->Images = MUImages;
  MemoMUHistory->ReadOnly = true;
  MemoMUHistory->ScrollBars = ssVertical;
  PanelMUAttrComplex->Visible = false;
  TreeComplexAttributes->Images = MUTreeImages;
  ComboMUAttrComplex->Style = csDropDownList;
  ComboMUAttrValue->Style = csDropDownList;
  DateMUAttrValue->ShowCheckbox = true;
  DateMUAttrValue->Format = " dd.MM.yyyy";
  TreeObjectTypes->Images = MUTreeImages;
  for (TRadioButton* r : {RadioMUAddPoint, RadioMUAddLine, RadioMUAddArea}) r->Enabled = false;
  ComboMUMarinerDatabase->Style = csDropDownList;
  ComboMUMarinerAgency->Style = csDropDownList;
  ComboMUMarinerAgency->Sorted = true;
  EditMUMarinerAgency->ReadOnly = true;
  ComboMUMarinerSource->Sorted = true;
  BtnMultiAttrAdd->Font->Name = "Wingdings";
  BtnMultiAttrRemove->Font->Name = "Wingdings";
  PagesMURight->ActivePage = TabMUInitial;
  BindHandlers();
  AttachMetricsHandlers();  // the Metrics page and its grid bind their own

  m_points.assign(1, GeoPoint{deg2nrm(0), deg2nrm(0)});
  m_grabbedPoint = -1;
  m_editText.clear();
  m_baseCaption.clear();
  m_numericValue = false;
  m_geometryKind = 0;
  m_serviceMode = false;
  if (!ManualUpdateManagerInstance) {
    ManualUpdateManagerInstance = new ManualUpdateManager();
    ownManager_ = ManualUpdateManagerInstance;
  }
}

TFormMU::~TFormMU() {
  // A window deleted without its OnDestroy still frees the manager it made.
  if (ownManager_ && ManualUpdateManagerInstance == ownManager_) {
    delete ManualUpdateManagerInstance;
    ManualUpdateManagerInstance = nullptr;
  }
}

// ---- pages and editors ----

void TFormMU::ShowPage(MUPage page) {
  TTabSheet* sheets[] = {TabMUInitial, TabMUAttributes, TabMUMetrics, TabMUAdd, TabMUFromMariner, TabMUMultiAttr};
  const int index = static_cast<int>(page);
  if (index < 0 || index >= static_cast<int>(std::size(sheets))) return;
  EnableHistory(page == MUPage::Initial);
  PagesMURight->ActivePage = sheets[index];
}

void TFormMU::EnableHistory(bool enable) {
  PanelMUHistory->Enabled = enable;
  TreeUpdateHistory->Enabled = enable;
  BtnMUHighlight->Enabled = enable;
  ComboMUDatabase->Enabled = enable;
  BtnMUReject->Enabled = enable && m_serviceMode;
  // Back on the history side the selection sets the buttons again, Reject
  // included, unless a chart object is picked.
  ManualUpdateManager* m = ManualUpdateManagerInstance;
  if (enable && m && !m->HasPickedObject()) m->HistorySelectionChanged();
}

void TFormMU::PlaceValueEditors(bool list) {
  const int w = PanelMUAttributes->Width;
  EditMUAttrValue->Width = list ? w - 130 : w - 48;
  BtnMUAttrValueEdit->Left = w - 76;
  ComboMUAttrValue->Width = w - 48;
}

void TFormMU::SetValueEditor(ValueEditorKind kind) {
  const bool date = kind == ValueEditorKind::Date || kind == ValueEditorKind::PeriodicDate;
  m_numericValue = kind == ValueEditorKind::Number;
  EditMUAttrValue->Visible = kind == ValueEditorKind::Text || kind == ValueEditorKind::List ||
                             kind == ValueEditorKind::Number;
  EditMUAttrValue->Enabled = kind == ValueEditorKind::Text || kind == ValueEditorKind::Number;
  BtnMUAttrValueEdit->Visible = kind == ValueEditorKind::List;
  ComboMUAttrValue->Visible = kind == ValueEditorKind::Choice;
  PlaceValueEditors(kind == ValueEditorKind::List);
  DateMUAttrValue->Visible = date;
  CheckMUAttrDayWild->Visible = kind == ValueEditorKind::PeriodicDate;
  CheckMUAttrMonthWild->Visible = kind == ValueEditorKind::PeriodicDate;
  if (date) {
    DateMUAttrValue->Date = util::Date();
    CheckMUAttrDayWild->Checked = false;
    CheckMUAttrMonthWild->Checked = false;
  }
}

void TFormMU::ShowComplexPanel(bool show) {
  LblMUAttrCaption->Visible = !show;
  PanelMUAttrComplex->Visible = show;
  if (ComboMUAttrValue->Visible)
    SetValueEditor(ValueEditorKind::Choice);
  else if (BtnMUAttrValueEdit->Visible)
    SetValueEditor(ValueEditorKind::List);
  else
    SetValueEditor(ValueEditorKind::Text);
}

// ---- showing and hiding ----

void TFormMU::Resize() {
  TForm::Resize();
  if (!PagesMURight || layoutControls_.size() != std::size(kMULayout)) return;
  const int room = std::max(0, ClientWidth - PanelMUHistory->Width);
  PagesMURight->Width = std::min(room, kMUPagesDesignWidth);
  // The pages' controls at their design places, closed up in proportion
  // when the pages are narrower (captions condense to their buttons).
  const double scale = std::min(1.0, static_cast<double>(PagesMURight->Width) / kMUPagesDesignWidth);
  auto x = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  for (size_t i = 0; i < layoutControls_.size(); ++i) {
    const MUControlRow& row = kMULayout[i];
    TControl* c = layoutControls_[i];
    if (row.parent == MUInForm || dynamic_cast<TTabSheet*>(c)) continue;
    if (c == EditMUAttrValue || c == ComboMUAttrValue || c == BtnMUAttrValueEdit) continue;
    if (row.width > 0)
      c->SetBounds(x(row.left), row.top, x(row.width), row.height);
    else
      c->Left = x(row.left);
  }
  // The value row is placed from its panel's width, as its editor shows.
  PlaceValueEditors(BtnMUAttrValueEdit->Visible);
  FitMetricsColumns();
}

void TFormMU::FormShow(TObject*) {
  ManualUpdateManager* m = ManualUpdateManagerInstance;
  int mainHeight = 0, chartLeft = 0, chartWidth = 0;
  if (!m || !hooks.placement || !hooks.placement(mainHeight, chartLeft, chartWidth)) return;
  if (hooks.chartSetListEnabled && hooks.enableChartSetList && hooks.chartSetListEnabled())
    hooks.enableChartSetList(false);
  Enabled = false;
  Top = mainHeight - Height;
  Left = chartLeft;
  Width = chartWidth;
  // The chart object inspector sits directly above this window.
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->Top = mainHeight - Height - CM93Inspector->Height;
  ShowPage(MUPage::Initial);
  m->AttachControls(ComboMUDatabase, TreeUpdateHistory, MemoMUHistory, BtnMUHighlight, BtnMUReject,
                    ListMUAttributes, EditMUAttrValue, ComboMUAttrValue, TreeComplexAttributes,
                    ComboMUAttrComplex, BtnMUAttrComplexDel, ListMultiAttrAvailable, ListMultiAttrSelected,
                    TreeObjectTypes, RadioMUAddPoint, RadioMUAddLine, RadioMUAddArea, BtnMUAddOk, EditMUAddFind);
  m->OpenWindow();
  SetValueEditor(ValueEditorKind::List);
  Enabled = true;
}

void TFormMU::FormHide(TObject*) {
  if (hooks.chartSetListEnabled && hooks.enableChartSetList && !hooks.chartSetListEnabled())
    hooks.enableChartSetList(true);
  if (hooks.chartTaskEnded) hooks.chartTaskEnded();
}

void TFormMU::FormDestroy(TObject*) {
  m_points.clear();
  if (ManualUpdateManagerInstance) {
    delete ManualUpdateManagerInstance;
    ManualUpdateManagerInstance = nullptr;
  }
  ownManager_ = nullptr;
}

}  // namespace kovren
