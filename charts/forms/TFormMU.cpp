#include "charts/forms/TFormMU.h"

#include "charts/forms/ManualUpdateManager.h"
#include "platform/vcl/ControlFactory.h"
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

namespace kovren {

using namespace vcl;

TFormMU* FormMU = nullptr;

namespace {

TButton* NewButton(TComponent* owner, TWinControl* parent, const char* caption, int left, int top,
                   int width = 120, int height = 28) {
  auto* b = NewChild<TButton>(owner, parent, left, top, width, height);
  b->Caption = caption;
  return b;
}

TTabSheet* NewSheet(TComponent* owner, TPageControl* pages, const char* caption) {
  auto* s = new TTabSheet(owner);
  s->PageControl = pages;
  s->Caption = caption;
  s->TabVisible = false;
  return s;
}

}  // namespace

TFormMU::TFormMU(TComponent* Owner) : TForm(Owner) {
  Caption = "Manual Update";
  ClientWidth = 1102;
  ClientHeight = 260;

  MUImages = new TImageList(this);
  MUTreeImages = new TImageList(this);

  PanelMUHistory = NewChild<TPanel>(this, this, 0, 0, 258, 260);
  ComboMUDatabase = NewChild<TComboBox>(this, PanelMUHistory, 4, 4, 250, 28);
  ComboMUDatabase->Style = csDropDownList;
  TreeUpdateHistory = NewChild<TTreeView>(this, PanelMUHistory, 4, 36, 250, 184);
  TreeUpdateHistory->ReadOnly = true;
  TreeUpdateHistory->AutoExpand = true;
  TreeUpdateHistory->HideSelection = false;
  TreeUpdateHistory->Images = MUImages;
  BtnMUHighlight = NewButton(this, PanelMUHistory, "Highlight", 4, 226);
  BtnMUReject = NewButton(this, PanelMUHistory, "Reject", 132, 226);

  PagesMURight = NewChild<TPageControl>(this, this, 258, 0, 844, 260);

  TabMUInitial = NewSheet(this, PagesMURight, "Initial");
  BtnMUAddNew = NewButton(this, TabMUInitial, "Add New", 4, 4, 160);
  BtnMUAttributesEdit = NewButton(this, TabMUInitial, "Modify Attributes", 168, 4, 160);
  BtnMUMetricsEdit = NewButton(this, TabMUInitial, "Modify Metrics", 332, 4, 160);
  BtnMUDeleteObject = NewButton(this, TabMUInitial, "Delete Object", 496, 4, 160);
  BtnMUShowHideObject = NewButton(this, TabMUInitial, "Hide", 660, 4, 160);
  MemoMUHistory = NewChild<TMemo>(this, TabMUInitial, 4, 36, 832, 216);
  MemoMUHistory->ReadOnly = true;
  MemoMUHistory->ScrollBars = ssVertical;

  TabMUAttributes = NewSheet(this, PagesMURight, "Attributes");
  PanelMUAttrComplex = NewChild<TPanel>(this, TabMUAttributes, 0, 0, 300, 256);
  PanelMUAttrComplex->Visible = false;
  LblMUAttrComplexCaption = NewCaptionLabel(this, PanelMUAttrComplex, "", 4, 4);
  TreeComplexAttributes = NewChild<TTreeView>(this, PanelMUAttrComplex, 4, 28, 292, 160);
  TreeComplexAttributes->Images = MUTreeImages;
  ComboMUAttrComplex = NewChild<TComboBox>(this, PanelMUAttrComplex, 4, 192, 292, 28);
  ComboMUAttrComplex->Style = csDropDownList;
  BtnMUAttrComplexAdd = NewButton(this, PanelMUAttrComplex, "Add", 4, 224, 100);
  BtnMUAttrComplexDel = NewButton(this, PanelMUAttrComplex, "Delete", 108, 224, 100);
  PanelMUAttributes = NewChild<TPanel>(this, TabMUAttributes, 300, 0, 536, 256);
  LblMUAttrCaption = NewCaptionLabel(this, PanelMUAttributes, "Modify Attributes", 4, 4);
  BtnMUAttrSave = NewButton(this, PanelMUAttributes, "Save", 300, 2, 110);
  BtnMUAttrCancel = NewButton(this, PanelMUAttributes, "Cancel", 416, 2, 110);
  ListMUAttributes = NewChild<TListBox>(this, PanelMUAttributes, 4, 34, 528, 180);
  LabelMUAttrValues = NewCaptionLabel(this, PanelMUAttributes, "Value", 4, 222);
  EditMUAttrValue = NewChild<TEdit>(this, PanelMUAttributes, 48, 220, 488, 28);
  ComboMUAttrValue = NewChild<TComboBox>(this, PanelMUAttributes, 48, 220, 488, 28);
  ComboMUAttrValue->Style = csDropDownList;
  BtnMUAttrValueEdit = NewButton(this, PanelMUAttributes, "Edit", 460, 220, 70);
  DateMUAttrValue = NewChild<TDateTimePicker>(this, PanelMUAttributes, 48, 220, 160, 28);
  DateMUAttrValue->ShowCheckbox = true;
  DateMUAttrValue->Format = " dd.MM.yyyy";
  CheckMUAttrDayWild = NewChild<TCheckBox>(this, PanelMUAttributes, 216, 222, 130, 24);
  CheckMUAttrDayWild->Caption = "Ignore day";
  CheckMUAttrMonthWild = NewChild<TCheckBox>(this, PanelMUAttributes, 350, 222, 140, 24);
  CheckMUAttrMonthWild->Caption = "Ignore month";

  TabMUMetrics = NewSheet(this, PagesMURight, "Metrics");
  LabelMUMetrics = NewCaptionLabel(this, TabMUMetrics, "Modify Metrics", 4, 4);
  BtnMUMetricsSave = NewButton(this, TabMUMetrics, "Save", 600, 2, 110);
  BtnMUMetricsCancel = NewButton(this, TabMUMetrics, "Cancel", 716, 2, 110);
  GridMUMetrics = NewChild<TStringGrid>(this, TabMUMetrics, 4, 34, 832, 218);

  TabMUAdd = NewSheet(this, PagesMURight, "Add");
  LabelMUAddCaption = NewCaptionLabel(this, TabMUAdd, "Add New Object", 4, 4);
  BtnMUAddOk = NewButton(this, TabMUAdd, "Continue", 600, 2, 110);
  BtnMUAddCancel = NewButton(this, TabMUAdd, "Cancel", 716, 2, 110);
  TreeObjectTypes = NewChild<TTreeView>(this, TabMUAdd, 4, 34, 420, 218);
  TreeObjectTypes->Images = MUTreeImages;
  RadioMUAddPoint = NewChild<TRadioButton>(this, TabMUAdd, 440, 40, 120, 24);
  RadioMUAddPoint->Caption = "Point";
  RadioMUAddLine = NewChild<TRadioButton>(this, TabMUAdd, 440, 70, 120, 24);
  RadioMUAddLine->Caption = "Line";
  RadioMUAddArea = NewChild<TRadioButton>(this, TabMUAdd, 440, 100, 120, 24);
  RadioMUAddArea->Caption = "Area";
  for (TRadioButton* r : {RadioMUAddPoint, RadioMUAddLine, RadioMUAddArea}) r->Enabled = false;
  CheckMUAddFromNotice = NewChild<TCheckBox>(this, TabMUAdd, 440, 140, 260, 24);
  CheckMUAddFromNotice->Caption = "From Notice to Mariners";
  LabelMUAddFind = NewCaptionLabel(this, TabMUAdd, "Search:", 440, 184);
  EditMUAddFind = NewChild<TEdit>(this, TabMUAdd, 510, 180, 200, 28);
  BtnMUAddFind = NewButton(this, TabMUAdd, "Find", 716, 180, 110);

  TabMUFromMariner = NewSheet(this, PagesMURight, "FromMariner");
  NewCaptionLabel(this, TabMUFromMariner, "Add new Object from Notice to Mariners", 4, 4);
  NewCaptionLabel(this, TabMUFromMariner, "Database", 4, 40);
  ComboMUMarinerDatabase = NewChild<TComboBox>(this, TabMUFromMariner, 240, 36, 300, 28);
  ComboMUMarinerDatabase->Style = csDropDownList;
  NewCaptionLabel(this, TabMUFromMariner, "Notice", 4, 74);
  EditMUMarinerNotice = NewChild<TEdit>(this, TabMUFromMariner, 240, 70, 300, 28);
  NewCaptionLabel(this, TabMUFromMariner, "Source Producing Agency", 4, 108);
  ComboMUMarinerAgency = NewChild<TComboBox>(this, TabMUFromMariner, 240, 104, 120, 28);
  ComboMUMarinerAgency->Style = csDropDownList;
  ComboMUMarinerAgency->Sorted = true;
  EditMUMarinerAgency = NewChild<TEdit>(this, TabMUFromMariner, 364, 104, 300, 28);
  EditMUMarinerAgency->ReadOnly = true;
  NewCaptionLabel(this, TabMUFromMariner, "Source Identification code", 4, 142);
  ComboMUMarinerSource = NewChild<TComboBox>(this, TabMUFromMariner, 240, 138, 300, 28);
  ComboMUMarinerSource->Sorted = true;
  BtnMUMarinerOk = NewButton(this, TabMUFromMariner, "Continue", 600, 2, 110);
  BtnMUMarinerCancel = NewButton(this, TabMUFromMariner, "Cancel", 716, 2, 110);
  BtnMUMarinerShow = NewButton(this, TabMUFromMariner, "Show", 548, 138, 110);

  TabMUMultiAttr = NewSheet(this, PagesMURight, "MultiAttribute");
  LblMultiAttrCaption = NewCaptionLabel(this, TabMUMultiAttr, "Edit Attribute", 4, 4);
  NewCaptionLabel(this, TabMUMultiAttr, "Available", 4, 30);
  ListMultiAttrAvailable = NewChild<TListBox>(this, TabMUMultiAttr, 4, 52, 340, 200);
  NewCaptionLabel(this, TabMUMultiAttr, "Selected", 420, 30);
  ListMultiAttrSelected = NewChild<TListBox>(this, TabMUMultiAttr, 420, 52, 340, 200);
  BtnMultiAttrAdd = NewButton(this, TabMUMultiAttr, "\xE0", 350, 100, 64);
  BtnMultiAttrRemove = NewButton(this, TabMUMultiAttr, "\xDF", 350, 140, 64);
  BtnMultiAttrAdd->Font->Name = "Wingdings";
  BtnMultiAttrRemove->Font->Name = "Wingdings";
  BtnMultiAttrOk = NewButton(this, TabMUMultiAttr, "Ok", 600, 2, 110);
  BtnMultiAttrCancel = NewButton(this, TabMUMultiAttr, "Cancel", 716, 2, 110);

  PagesMURight->ActivePage = TabMUInitial;
  m_points.push_back(GeoPoint{0, 0});
  AttachMetricsHandlers();
}

TFormMU::~TFormMU() = default;

}  // namespace kovren
