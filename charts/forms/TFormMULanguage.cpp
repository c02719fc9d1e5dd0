/*
 * Gives the window's controls their component names and fetches its base caption from the language
 * texts. Both functions work on a TFormMU passed by the caller and keep no state of their own.
 * Naming reads the control pointers as they are at the call, so it has to run after the controls
 * are created; the caption step does not depend on it.
 */
#include "charts/forms/TFormMULanguage.h"

#include <utility>

#include "charts/forms/TFormMU.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTreeView.h"
#include "texts/LngTexts.h"

namespace kovren {

// Can be repeated: a second call finds the names filled and changes nothing. A control created
// after one call gets its name on the next.
void NameFormMUControls(TFormMU& w) {
  // The macro uses one identifier for both the pointer and the text, so BtnMUReject yields
  // {w.BtnMUReject, "BtnMUReject"} and renaming a member in the class changes its component name
  // too. Converting each pointer to TComponent* needs the full control classes, as the window's
  // header only forward-declares them. The two image lists are not in the table and get no name
  // here.
  const std::pair<vcl::TComponent*, const char*> named[] = {
#define KOVREN_MU_NAMED(control) {w.control, #control}
      KOVREN_MU_NAMED(PanelMUHistory), KOVREN_MU_NAMED(ComboMUDatabase), KOVREN_MU_NAMED(TreeUpdateHistory),
      KOVREN_MU_NAMED(BtnMUHighlight), KOVREN_MU_NAMED(BtnMUReject), KOVREN_MU_NAMED(PagesMURight),
      KOVREN_MU_NAMED(TabMUInitial), KOVREN_MU_NAMED(BtnMUAddNew), KOVREN_MU_NAMED(BtnMUAttributesEdit),
      KOVREN_MU_NAMED(BtnMUMetricsEdit), KOVREN_MU_NAMED(BtnMUDeleteObject), KOVREN_MU_NAMED(BtnMUShowHideObject),
      KOVREN_MU_NAMED(MemoMUHistory), KOVREN_MU_NAMED(TabMUAttributes), KOVREN_MU_NAMED(PanelMUAttrComplex),
      KOVREN_MU_NAMED(LblMUAttrComplexCaption), KOVREN_MU_NAMED(TreeComplexAttributes),
      KOVREN_MU_NAMED(ComboMUAttrComplex), KOVREN_MU_NAMED(BtnMUAttrComplexAdd),
      KOVREN_MU_NAMED(BtnMUAttrComplexDel), KOVREN_MU_NAMED(PanelMUAttributes), KOVREN_MU_NAMED(LblMUAttrCaption),
      KOVREN_MU_NAMED(BtnMUAttrSave), KOVREN_MU_NAMED(BtnMUAttrCancel), KOVREN_MU_NAMED(ListMUAttributes),
      KOVREN_MU_NAMED(LabelMUAttrValues), KOVREN_MU_NAMED(EditMUAttrValue), KOVREN_MU_NAMED(ComboMUAttrValue),
      KOVREN_MU_NAMED(BtnMUAttrValueEdit), KOVREN_MU_NAMED(DateMUAttrValue), KOVREN_MU_NAMED(CheckMUAttrDayWild),
      KOVREN_MU_NAMED(CheckMUAttrMonthWild), KOVREN_MU_NAMED(TabMUMetrics), KOVREN_MU_NAMED(LabelMUMetrics),
      KOVREN_MU_NAMED(BtnMUMetricsSave), KOVREN_MU_NAMED(BtnMUMetricsCancel), KOVREN_MU_NAMED(GridMUMetrics),
      KOVREN_MU_NAMED(TabMUAdd), KOVREN_MU_NAMED(LabelMUAddCaption), KOVREN_MU_NAMED(BtnMUAddOk),
      KOVREN_MU_NAMED(BtnMUAddCancel), KOVREN_MU_NAMED(RadioMUAddPoint), KOVREN_MU_NAMED(RadioMUAddLine),
      KOVREN_MU_NAMED(RadioMUAddArea), KOVREN_MU_NAMED(TreeObjectTypes), KOVREN_MU_NAMED(CheckMUAddFromNotice),
      KOVREN_MU_NAMED(LabelMUAddFind), KOVREN_MU_NAMED(EditMUAddFind), KOVREN_MU_NAMED(BtnMUAddFind),
      KOVREN_MU_NAMED(TabMUFromMariner), KOVREN_MU_NAMED(ComboMUMarinerDatabase),
      KOVREN_MU_NAMED(EditMUMarinerNotice), KOVREN_MU_NAMED(ComboMUMarinerAgency),
      KOVREN_MU_NAMED(EditMUMarinerAgency), KOVREN_MU_NAMED(ComboMUMarinerSource),
      KOVREN_MU_NAMED(BtnMUMarinerOk), KOVREN_MU_NAMED(BtnMUMarinerCancel), KOVREN_MU_NAMED(BtnMUMarinerShow),
      KOVREN_MU_NAMED(TabMUMultiAttr), KOVREN_MU_NAMED(LblMultiAttrCaption),
      KOVREN_MU_NAMED(ListMultiAttrAvailable), KOVREN_MU_NAMED(ListMultiAttrSelected),
      KOVREN_MU_NAMED(BtnMultiAttrAdd), KOVREN_MU_NAMED(BtnMultiAttrRemove), KOVREN_MU_NAMED(BtnMultiAttrOk),
      KOVREN_MU_NAMED(BtnMultiAttrCancel),
#undef KOVREN_MU_NAMED
  };
  // A null member is skipped, and a name already set is kept, even if it differs from the
  // member's.
  for (const auto& [control, name] : named)
    if (control && control->Name.get().empty()) control->Name = name;
}

// Replaces only the stored string; the window's visible caption is not touched here.
void TakeFormMUBaseCaption(TFormMU& w) { w.m_baseCaption = LngKeptText("FormMU", "baseCaption"); }

}  // namespace kovren
