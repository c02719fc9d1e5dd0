#include "charts/forms/TFormMU.h"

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
#include "platform/zeza/Geodesy.h"

namespace kovren {

using namespace vcl;

TFormMU* FormMU = nullptr;

namespace {

// ---- the layout ----

// Makes the control of a field of the window (owned by the window) and
// stores it there; unnamed labels have no field.
using MakeControl = TControl* (*)(TFormMU&);
using ParentOf = TWinControl* (*)(TFormMU&);

template <auto Field>
TControl* Make(TFormMU& f) {
  using T = std::remove_pointer_t<std::remove_reference_t<decltype(f.*Field)>>;
  f.*Field = new T(&f);
  return f.*Field;
}

TControl* MakeLabel(TFormMU& f) { return new TLabel(&f); }

template <auto Field>
TWinControl* In(TFormMU& f) {
  return f.*Field;
}

TWinControl* InForm(TFormMU& f) { return &f; }

// One control: how it is made, its name (the language file finds captions
// by it), its parent, its design-time caption and its bounds. Tab sheets
// join the page control they are placed in; their bounds are its own.
struct MUControlRow {
  MakeControl make;
  const char* name;
  ParentOf parent;
  const char* caption;
  int left, top, width, height;
};

constexpr MUControlRow kMULayout[] = {
    {Make<&TFormMU::PanelMUHistory>, "PanelMUHistory", InForm, "", 0, 0, 258, 260},
    {Make<&TFormMU::ComboMUDatabase>, "ComboMUDatabase", In<&TFormMU::PanelMUHistory>, "", 4, 4, 250, 28},
    {Make<&TFormMU::TreeUpdateHistory>, "TreeUpdateHistory", In<&TFormMU::PanelMUHistory>, "", 4, 36, 250, 184},
    {Make<&TFormMU::BtnMUHighlight>, "BtnMUHighlight", In<&TFormMU::PanelMUHistory>, "Highlight", 4, 226, 120, 28},
    {Make<&TFormMU::BtnMUReject>, "BtnMUReject", In<&TFormMU::PanelMUHistory>, "Reject", 132, 226, 120, 28},
    {Make<&TFormMU::PagesMURight>, "PagesMURight", InForm, "", 258, 0, 844, 260},

    {Make<&TFormMU::TabMUInitial>, "TabMUInitial", In<&TFormMU::PagesMURight>, "Initial", 0, 0, 0, 0},
    {Make<&TFormMU::BtnMUAddNew>, "BtnMUAddNew", In<&TFormMU::TabMUInitial>, "Add New", 4, 4, 160, 28},
    {Make<&TFormMU::BtnMUAttributesEdit>, "BtnMUAttributesEdit", In<&TFormMU::TabMUInitial>, "Modify Attributes", 168, 4, 160, 28},
    {Make<&TFormMU::BtnMUMetricsEdit>, "BtnMUMetricsEdit", In<&TFormMU::TabMUInitial>, "Modify Metrics", 332, 4, 160, 28},
    {Make<&TFormMU::BtnMUDeleteObject>, "BtnMUDeleteObject", In<&TFormMU::TabMUInitial>, "Delete Object", 496, 4, 160, 28},
    {Make<&TFormMU::BtnMUShowHideObject>, "BtnMUShowHideObject", In<&TFormMU::TabMUInitial>, "Hide", 660, 4, 160, 28},
    {Make<&TFormMU::MemoMUHistory>, "MemoMUHistory", In<&TFormMU::TabMUInitial>, "", 4, 36, 832, 216},

    {Make<&TFormMU::TabMUAttributes>, "TabMUAttributes", In<&TFormMU::PagesMURight>, "Attributes", 0, 0, 0, 0},
    {Make<&TFormMU::PanelMUAttrComplex>, "PanelMUAttrComplex", In<&TFormMU::TabMUAttributes>, "", 0, 0, 300, 256},
    {Make<&TFormMU::LblMUAttrComplexCaption>, "LblMUAttrComplexCaption", In<&TFormMU::PanelMUAttrComplex>, "", 4, 4, 0, 0},
    {Make<&TFormMU::TreeComplexAttributes>, "TreeComplexAttributes", In<&TFormMU::PanelMUAttrComplex>, "", 4, 28, 292, 160},
    {Make<&TFormMU::ComboMUAttrComplex>, "ComboMUAttrComplex", In<&TFormMU::PanelMUAttrComplex>, "", 4, 192, 292, 28},
    {Make<&TFormMU::BtnMUAttrComplexAdd>, "BtnMUAttrComplexAdd", In<&TFormMU::PanelMUAttrComplex>, "Add", 4, 224, 100, 28},
    {Make<&TFormMU::BtnMUAttrComplexDel>, "BtnMUAttrComplexDel", In<&TFormMU::PanelMUAttrComplex>, "Delete", 108, 224, 100, 28},
    {Make<&TFormMU::PanelMUAttributes>, "PanelMUAttributes", In<&TFormMU::TabMUAttributes>, "", 300, 0, 536, 256},
    {Make<&TFormMU::LblMUAttrCaption>, "LblMUAttrCaption", In<&TFormMU::PanelMUAttributes>, "Modify Attributes", 4, 4, 0, 0},
    {Make<&TFormMU::BtnMUAttrSave>, "BtnMUAttrSave", In<&TFormMU::PanelMUAttributes>, "Save", 300, 2, 110, 28},
    {Make<&TFormMU::BtnMUAttrCancel>, "BtnMUAttrCancel", In<&TFormMU::PanelMUAttributes>, "Cancel", 416, 2, 110, 28},
    {Make<&TFormMU::ListMUAttributes>, "ListMUAttributes", In<&TFormMU::PanelMUAttributes>, "", 4, 34, 528, 180},
    {Make<&TFormMU::LabelMUAttrValues>, "LabelMUAttrValues", In<&TFormMU::PanelMUAttributes>, "Value", 4, 222, 0, 0},
    {Make<&TFormMU::EditMUAttrValue>, "EditMUAttrValue", In<&TFormMU::PanelMUAttributes>, "", 48, 220, 488, 28},
    {Make<&TFormMU::ComboMUAttrValue>, "ComboMUAttrValue", In<&TFormMU::PanelMUAttributes>, "", 48, 220, 488, 28},
    {Make<&TFormMU::BtnMUAttrValueEdit>, "BtnMUAttrValueEdit", In<&TFormMU::PanelMUAttributes>, "Edit", 460, 220, 70, 28},
    {Make<&TFormMU::DateMUAttrValue>, "DateMUAttrValue", In<&TFormMU::PanelMUAttributes>, "", 48, 220, 160, 28},
    {Make<&TFormMU::CheckMUAttrDayWild>, "CheckMUAttrDayWild", In<&TFormMU::PanelMUAttributes>, "Ignore day", 216, 222, 130, 24},
    {Make<&TFormMU::CheckMUAttrMonthWild>, "CheckMUAttrMonthWild", In<&TFormMU::PanelMUAttributes>, "Ignore month", 350, 222, 140, 24},

    {Make<&TFormMU::TabMUMetrics>, "TabMUMetrics", In<&TFormMU::PagesMURight>, "Metrics", 0, 0, 0, 0},
    {Make<&TFormMU::LabelMUMetrics>, "LabelMUMetrics", In<&TFormMU::TabMUMetrics>, "Modify Metrics", 4, 4, 0, 0},
    {Make<&TFormMU::BtnMUMetricsSave>, "BtnMUMetricsSave", In<&TFormMU::TabMUMetrics>, "Save", 600, 2, 110, 28},
    {Make<&TFormMU::BtnMUMetricsCancel>, "BtnMUMetricsCancel", In<&TFormMU::TabMUMetrics>, "Cancel", 716, 2, 110, 28},
    {Make<&TFormMU::GridMUMetrics>, "GridMUMetrics", In<&TFormMU::TabMUMetrics>, "", 4, 34, 832, 218},

    {Make<&TFormMU::TabMUAdd>, "TabMUAdd", In<&TFormMU::PagesMURight>, "Add", 0, 0, 0, 0},
    {Make<&TFormMU::LabelMUAddCaption>, "LabelMUAddCaption", In<&TFormMU::TabMUAdd>, "Add New Object", 4, 4, 0, 0},
    {Make<&TFormMU::BtnMUAddOk>, "BtnMUAddOk", In<&TFormMU::TabMUAdd>, "Continue", 600, 2, 110, 28},
    {Make<&TFormMU::BtnMUAddCancel>, "BtnMUAddCancel", In<&TFormMU::TabMUAdd>, "Cancel", 716, 2, 110, 28},
    {Make<&TFormMU::TreeObjectTypes>, "TreeObjectTypes", In<&TFormMU::TabMUAdd>, "", 4, 34, 420, 218},
    {Make<&TFormMU::RadioMUAddPoint>, "RadioMUAddPoint", In<&TFormMU::TabMUAdd>, "Point", 440, 40, 120, 24},
    {Make<&TFormMU::RadioMUAddLine>, "RadioMUAddLine", In<&TFormMU::TabMUAdd>, "Line", 440, 70, 120, 24},
    {Make<&TFormMU::RadioMUAddArea>, "RadioMUAddArea", In<&TFormMU::TabMUAdd>, "Area", 440, 100, 120, 24},
    {Make<&TFormMU::CheckMUAddFromNotice>, "CheckMUAddFromNotice", In<&TFormMU::TabMUAdd>, "From Notice to Mariners", 440, 140, 260, 24},
    {Make<&TFormMU::LabelMUAddFind>, "LabelMUAddFind", In<&TFormMU::TabMUAdd>, "Search:", 440, 184, 0, 0},
    {Make<&TFormMU::EditMUAddFind>, "EditMUAddFind", In<&TFormMU::TabMUAdd>, "", 510, 180, 200, 28},
    {Make<&TFormMU::BtnMUAddFind>, "BtnMUAddFind", In<&TFormMU::TabMUAdd>, "Find", 716, 180, 110, 28},

    {Make<&TFormMU::TabMUFromMariner>, "TabMUFromMariner", In<&TFormMU::PagesMURight>, "FromMariner", 0, 0, 0, 0},
    {MakeLabel, "", In<&TFormMU::TabMUFromMariner>, "Add new Object from Notice to Mariners", 4, 4, 0, 0},
    {MakeLabel, "", In<&TFormMU::TabMUFromMariner>, "Database", 4, 40, 0, 0},
    {Make<&TFormMU::ComboMUMarinerDatabase>, "ComboMUMarinerDatabase", In<&TFormMU::TabMUFromMariner>, "", 240, 36, 300, 28},
    {MakeLabel, "", In<&TFormMU::TabMUFromMariner>, "Notice", 4, 74, 0, 0},
    {Make<&TFormMU::EditMUMarinerNotice>, "EditMUMarinerNotice", In<&TFormMU::TabMUFromMariner>, "", 240, 70, 300, 28},
    {MakeLabel, "", In<&TFormMU::TabMUFromMariner>, "Source Producing Agency", 4, 108, 0, 0},
    {Make<&TFormMU::ComboMUMarinerAgency>, "ComboMUMarinerAgency", In<&TFormMU::TabMUFromMariner>, "", 240, 104, 120, 28},
    {Make<&TFormMU::EditMUMarinerAgency>, "EditMUMarinerAgency", In<&TFormMU::TabMUFromMariner>, "", 364, 104, 300, 28},
    {MakeLabel, "", In<&TFormMU::TabMUFromMariner>, "Source Identification code", 4, 142, 0, 0},
    {Make<&TFormMU::ComboMUMarinerSource>, "ComboMUMarinerSource", In<&TFormMU::TabMUFromMariner>, "", 240, 138, 300, 28},
    {Make<&TFormMU::BtnMUMarinerOk>, "BtnMUMarinerOk", In<&TFormMU::TabMUFromMariner>, "Continue", 600, 2, 110, 28},
    {Make<&TFormMU::BtnMUMarinerCancel>, "BtnMUMarinerCancel", In<&TFormMU::TabMUFromMariner>, "Cancel", 716, 2, 110, 28},
    {Make<&TFormMU::BtnMUMarinerShow>, "BtnMUMarinerShow", In<&TFormMU::TabMUFromMariner>, "Show", 548, 138, 110, 28},

    {Make<&TFormMU::TabMUMultiAttr>, "TabMUMultiAttr", In<&TFormMU::PagesMURight>, "MultiAttribute", 0, 0, 0, 0},
    {Make<&TFormMU::LblMultiAttrCaption>, "LblMultiAttrCaption", In<&TFormMU::TabMUMultiAttr>, "Edit Attribute", 4, 4, 0, 0},
    {MakeLabel, "", In<&TFormMU::TabMUMultiAttr>, "Available", 4, 30, 0, 0},
    {Make<&TFormMU::ListMultiAttrAvailable>, "ListMultiAttrAvailable", In<&TFormMU::TabMUMultiAttr>, "", 4, 52, 340, 200},
    {MakeLabel, "", In<&TFormMU::TabMUMultiAttr>, "Selected", 420, 30, 0, 0},
    {Make<&TFormMU::ListMultiAttrSelected>, "ListMultiAttrSelected", In<&TFormMU::TabMUMultiAttr>, "", 420, 52, 340, 200},
    // Right and left arrows of the Wingdings font.
    {Make<&TFormMU::BtnMultiAttrAdd>, "BtnMultiAttrAdd", In<&TFormMU::TabMUMultiAttr>, "\xE0", 350, 100, 64, 28},
    {Make<&TFormMU::BtnMultiAttrRemove>, "BtnMultiAttrRemove", In<&TFormMU::TabMUMultiAttr>, "\xDF", 350, 140, 64, 28},
    {Make<&TFormMU::BtnMultiAttrOk>, "BtnMultiAttrOk", In<&TFormMU::TabMUMultiAttr>, "Ok", 600, 2, 110, 28},
    {Make<&TFormMU::BtnMultiAttrCancel>, "BtnMultiAttrCancel", In<&TFormMU::TabMUMultiAttr>, "Cancel", 716, 2, 110, 28},
};

void PlaceControl(TFormMU& f, const MUControlRow& row) {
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
}

// ---- the handlers ----

// How a handler runs: the window disabled for the duration of the call,
// and the main window's flag that a dialog handled operator input raised.
enum MUHandlerFlags : int { kMUPlain = 0, kMUDisabled = 1, kMUInputFlag = 2 };

enum class MUEvent { Click, DblClick, Select, TreeChange };

using ControlOf = TControl* (*)(TFormMU&);
using ManagerCall = void (*)(ManualUpdateManager&);

template <auto Field>
TControl* Ctl(TFormMU& f) {
  return f.*Field;
}

// One handler: the control and its event, the manager operation it
// forwards to, and how it runs. The Metrics page's grid and buttons are
// handled with the grid (TFormMUMetrics.cpp).
struct MUHandlerRow {
  ControlOf control;
  MUEvent event;
  ManagerCall call;
  int flags;
};

using M = ManualUpdateManager;

const MUHandlerRow kMUHandlers[] = {
    {Ctl<&TFormMU::ComboMUDatabase>, MUEvent::Select, [](M& m) { m.RefreshHistory(); }, kMUDisabled},
    {Ctl<&TFormMU::TreeUpdateHistory>, MUEvent::TreeChange, [](M& m) { m.HistorySelectionChanged(); },
     kMUDisabled | kMUInputFlag},
    {Ctl<&TFormMU::BtnMUHighlight>, MUEvent::Click, [](M& m) { m.HighlightSelected(); }, kMUInputFlag},
    {Ctl<&TFormMU::BtnMUReject>, MUEvent::Click, [](M& m) { m.RejectSelected(); }, kMUDisabled},
    {Ctl<&TFormMU::BtnMUAddNew>, MUEvent::Click, [](M& m) { m.AddNewClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAttributesEdit>, MUEvent::Click, [](M& m) { m.AttributesEditClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUMetricsEdit>, MUEvent::Click, [](M& m) { m.MetricsEditClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUDeleteObject>, MUEvent::Click, [](M& m) { m.DeleteClicked(); }, kMUDisabled},
    {Ctl<&TFormMU::BtnMUShowHideObject>, MUEvent::Click, [](M& m) { m.ShowHideClicked(); }, kMUDisabled},
    {Ctl<&TFormMU::BtnMUAttrSave>, MUEvent::Click, [](M& m) { m.AttributesSaveClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAttrCancel>, MUEvent::Click, [](M& m) { m.AttributesCancelClicked(); }, kMUPlain},
    {Ctl<&TFormMU::ListMUAttributes>, MUEvent::Click, [](M& m) { m.AttributeSelected(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAttrValueEdit>, MUEvent::Click, [](M& m) { m.ListValueEditClicked(); }, kMUPlain},
    {Ctl<&TFormMU::TreeComplexAttributes>, MUEvent::TreeChange, [](M& m) { m.ComplexNodeChanged(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAttrComplexAdd>, MUEvent::Click, [](M& m) { m.AddPartClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAttrComplexDel>, MUEvent::Click, [](M& m) { m.DeletePartClicked(); }, kMUPlain},
    {Ctl<&TFormMU::ListMultiAttrAvailable>, MUEvent::Click, [](M& m) { m.AvailableValueClicked(false); }, kMUPlain},
    {Ctl<&TFormMU::ListMultiAttrAvailable>, MUEvent::DblClick, [](M& m) { m.AvailableValueClicked(true); }, kMUPlain},
    {Ctl<&TFormMU::ListMultiAttrSelected>, MUEvent::Click, [](M& m) { m.SelectedValueClicked(false); }, kMUPlain},
    {Ctl<&TFormMU::ListMultiAttrSelected>, MUEvent::DblClick, [](M& m) { m.SelectedValueClicked(true); }, kMUPlain},
    {Ctl<&TFormMU::BtnMultiAttrAdd>, MUEvent::Click, [](M& m) { m.AddValueClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMultiAttrRemove>, MUEvent::Click, [](M& m) { m.RemoveValueClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMultiAttrOk>, MUEvent::Click, [](M& m) { m.ListValueOkClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMultiAttrCancel>, MUEvent::Click, [](M& m) { m.ListValueCancelClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAddOk>, MUEvent::Click, [](M& m) { m.AddContinueClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAddCancel>, MUEvent::Click, [](M& m) { m.AddCancelClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUAddFind>, MUEvent::Click, [](M& m) { m.FindObjectTypeClicked(); }, kMUPlain},
    {Ctl<&TFormMU::TreeObjectTypes>, MUEvent::TreeChange, [](M& m) { m.ObjectTypeChanged(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUMarinerOk>, MUEvent::Click, [](M& m) { m.NoticeContinueClicked(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUMarinerCancel>, MUEvent::Click, [](M& m) { m.NoticeCancelClicked(); }, kMUPlain},
    {Ctl<&TFormMU::ComboMUMarinerDatabase>, MUEvent::Select, [](M& m) { m.NoticeDatabaseSelected(); }, kMUPlain},
    {Ctl<&TFormMU::ComboMUMarinerAgency>, MUEvent::Select, [](M& m) { m.NoticeAgencySelected(); }, kMUPlain},
    {Ctl<&TFormMU::BtnMUMarinerShow>, MUEvent::Click, [](M& m) { m.ShowSelectedNoticeChart(); }, kMUPlain},
};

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
  for (const MUControlRow& row : kMULayout) PlaceControl(*this, row);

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

void TFormMU::SetValueEditor(ValueEditorKind kind) {
  const int w = PanelMUAttributes->Width;
  const bool date = kind == ValueEditorKind::Date || kind == ValueEditorKind::PeriodicDate;
  m_numericValue = kind == ValueEditorKind::Number;
  EditMUAttrValue->Visible = kind == ValueEditorKind::Text || kind == ValueEditorKind::List ||
                             kind == ValueEditorKind::Number;
  EditMUAttrValue->Enabled = kind == ValueEditorKind::Text || kind == ValueEditorKind::Number;
  EditMUAttrValue->Width = kind == ValueEditorKind::List ? w - 130 : w - 48;
  BtnMUAttrValueEdit->Visible = kind == ValueEditorKind::List;
  if (kind == ValueEditorKind::List) BtnMUAttrValueEdit->Left = w - 76;
  ComboMUAttrValue->Visible = kind == ValueEditorKind::Choice;
  if (kind == ValueEditorKind::Choice) ComboMUAttrValue->Width = w - 48;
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
