// The manager's operations behind the window's buttons: each sequences the
// editing operations of its subject and switches the window's pages. They
// do nothing unless the chart databases are open and the window exists.
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapManager.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

// The window, when the chart databases are open and it exists.
TFormMU* ButtonWindow() {
  // Both tests are needed: the manager instance may not exist yet, or may exist before it is
  // initialised. The window pointer can still be null here, so callers test the result before
  // using it.
  if (!MapManagerInstance || !MapManagerInstance->initialised()) return nullptr;
  return FormMU;
}

// The highlight cleared in every view, without a redraw.
void ButtonsClearHighlight() {
  if (MapManagerInstance) MapManagerInstance->HighlightObjectInViews(0, nullptr, 0);
}

void ButtonsRedrawViews() {
  if (MapManagerInstance) MapManagerInstance->RedrawAllViews();
}

bool ButtonsComplexShown(TFormMU* w) { return w->PanelMUAttrComplex && w->PanelMUAttrComplex->Visible; }

}  // namespace

void ManualUpdateManager::RejectSelected() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  RejectUpdate(m_selectedItemKey);
  RefreshHistory();
  ButtonsRedrawViews();
  w->RefreshInspector();
}

// BeginUpdate and EndUpdate bracket BeginAddObject, and the result is tested only afterwards.
// Returning between the two would leave the tree with its painting suspended.
void ManualUpdateManager::AddNewClicked() {
  if (!ButtonWindow() || !m_tvObjectTypes) return;
  TFormMU* w = FormMU;
  m_tvObjectTypes->Items->BeginUpdate();
  const bool begun = BeginAddObject();
  m_tvObjectTypes->Items->EndUpdate();
  if (!begun) return;
  ButtonsClearHighlight();
  w->ShowPage(MUPage::Add);
}

void ManualUpdateManager::AttributesEditClicked() {
  TFormMU* w = ButtonWindow();
  // The window is tested first, so no edit begins without a page to show it on. When the edit
  // cannot begin, the current page and highlight stay as they are.
  if (!w || !BeginAttributesEdit(GetCurrentObjectKey())) return;
  ButtonsClearHighlight();
  w->ShowPage(MUPage::Attributes);
}

void ManualUpdateManager::MetricsEditClicked() {
  TFormMU* w = ButtonWindow();
  if (!w || !BeginGeometryEdit(GetCurrentObjectKey(), &w->m_points)) return;
  // AddContinueClicked puts "Continue" on this same button, so the caption has to be set again for
  // each geometry edit.
  w->BtnMUMetricsSave->Caption = "Save";
  ButtonsClearHighlight();
  // A line or an area gets an open row for its next point.
  if (w->m_geometryKind > 0) w->m_points.push_back(GeoPoint{deg2nrm(0), deg2nrm(0)});
  w->ShowPage(MUPage::Metrics);
  // The list is shown after the open row has been appended, so that row appears in it too.
  w->ShowMetrics(&w->m_points);
}

namespace {

// Delete, hide and show: the record is committed at once; the new record
// (or the object, when the kernel gave no record key) is selected.
template <typename Operation>
void ButtonsCommitAtOnce(ManualUpdateManager& m, Operation operation) {
  if (!ButtonWindow()) return;
  // The key is taken before the operation runs, because the picked key is cleared and the history
  // rebuilt further down, and the selection may still need it.
  const ObjectKey current = m.GetCurrentObjectKey();
  ObjectKey record{};
  if (!operation(current, &record)) return;
  ButtonsClearHighlight();
  m.m_pickedObjectKey = ObjectKey{};
  ButtonsRedrawViews();
  m.RefreshHistory();
  // For hide and show, CommitUpdate hands back the selected record's key, which can be null. The
  // object's own key then stands in, so the history still gets a selection.
  m.SelectHistoryNode(IsNullKey(&record) ? &current : &record);
}

}  // namespace

void ManualUpdateManager::DeleteClicked() {
  ButtonsCommitAtOnce(*this, [this](const ObjectKey& key, ObjectKey* out) { return DeleteObject(key, out); });
}

void ManualUpdateManager::ShowHideClicked() {
  ButtonsCommitAtOnce(*this, [this](const ObjectKey& key, ObjectKey* out) {
    return m_hideMode ? HideObject(key, out) : ShowObject(key, out);
  });
}

void ManualUpdateManager::ObjectTypeChanged() {
  if (!ButtonWindow() || !m_tvObjectTypes) return;
  if (vcl::TTreeNode* node = m_tvObjectTypes->Selected) SelectObjectType(node);
}

void ManualUpdateManager::AddContinueClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  if (m_rbArea && m_rbArea->Checked) {
    m_newPrimitive = 3;
    w->m_geometryKind = 2;
  } else if (m_rbLine && m_rbLine->Checked) {
    m_newPrimitive = 2;
    w->m_geometryKind = 1;
  } else {
    m_newPrimitive = 1;
    w->m_geometryKind = 0;
  }
  m_fromNotice = w->CheckMUAddFromNotice->Checked;
  // If the notice page cannot be prepared, control falls through and the object is created for
  // entry on the Metrics page.
  if (m_fromNotice && PrepareNoticePage()) {
    w->ShowPage(MUPage::FromMariner);
    return;
  }
  if (!CreateObject(&w->m_points)) return;
  // For a new object this button leads on to the Attributes page instead of committing, as
  // MetricsSaveClicked shows.
  w->BtnMUMetricsSave->Caption = "Continue";
  w->ShowMetrics(&w->m_points);
  w->ShowPage(MUPage::Metrics);
}

void ManualUpdateManager::AddCancelClicked() {
  if (TFormMU* w = ButtonWindow()) w->ShowPage(MUPage::Initial);
}

void ManualUpdateManager::FindObjectTypeClicked() {
  if (!ButtonWindow() || !m_tvObjectTypes || m_tvObjectTypes->Items->Count() == 0 || !m_edFind) return;
  // The text is lower-cased before the search, so the message below quotes it in lower case, not
  // as typed.
  const std::string text = util::AnsiLowerCase(m_edFind->Text.get());
  vcl::TTreeNode* node = FindObjectType(text, m_tvObjectTypes->Selected);
  if (node) {
    m_tvObjectTypes->Selected = node;
    m_tvObjectTypes->TopItem = node;
  }
  // In the VCL, SetFocus raises an exception on a control that is hidden or disabled, hence the
  // test first.
  if (m_tvObjectTypes->CanFocus()) m_tvObjectTypes->SetFocus();
  if (!node) ShowPanelMessage(util::Format("Cannot find the item '%s' you're searching for", text.c_str()));
}

namespace {

// After a commit from the Attributes or Metrics page: the history rebuilt,
// the Initial page, the highlight cleared and the new record selected.
void ButtonsShowCommitted(ManualUpdateManager& m, TFormMU* w, const ObjectKey& record) {
  m.RefreshHistory();
  w->ShowPage(MUPage::Initial);
  ButtonsClearHighlight();
  // The new record has a node only once the history has been rebuilt, so this must follow
  // RefreshHistory.
  m.SelectHistoryNode(&record);
  ButtonsRedrawViews();
}

}  // namespace

void ManualUpdateManager::AttributesSaveClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  ObjectKey record{};
  // SaveEdit returns false when the shown attribute cannot be stored, the modified-by dialog is
  // cancelled or the kernel refuses. The page then stays open with the edit intact.
  if (!SaveEdit(&w->m_points, &record)) return;
  // The commit has emptied the working feature, so the tree's records name parts it no longer
  // holds. They are dropped while the panel is still visible, since its visibility decides whether
  // this runs.
  if (ButtonsComplexShown(w)) FreeComplexNodes();
  ButtonsShowCommitted(*this, w, record);
}

void ManualUpdateManager::AttributesCancelClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  // The reverse order to saving: the tree's records and the editor's hold go first, while the
  // parts still exist, and CancelEdit then empties the working feature.
  if (ButtonsComplexShown(w)) FreeComplexNodes();
  CancelEdit();
  RefreshHistory();
  w->ShowPage(MUPage::Initial);
}

void ManualUpdateManager::AttributeSelected() {
  if (ButtonWindow()) ShowAttributeValue();
}

void ManualUpdateManager::ListValueEditClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  FillValueLists();
  // ItemIndex is -1 when no attribute is chosen, and the caption then keeps its earlier text.
  if (m_lbAttributes && m_lbAttributes->ItemIndex >= 0) {
    const std::string item = m_lbAttributes->Items->Strings[m_lbAttributes->ItemIndex];
    w->LblMultiAttrCaption->Caption = "Edit Attribute: " + item;
  }
  w->ShowPage(MUPage::MultiAttribute);
}

void ManualUpdateManager::ListValueOkClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  // The chosen values are stored first, so that ShowAttributeValue shows the new value once the
  // Attributes page is back.
  StoreListValue();
  w->ShowPage(MUPage::Attributes);
  ShowAttributeValue();
}

void ManualUpdateManager::ListValueCancelClicked() {
  if (TFormMU* w = ButtonWindow()) w->ShowPage(MUPage::Attributes);
}

void ManualUpdateManager::AvailableValueClicked(bool doubleClick) {
  if (doubleClick) AddValueClicked();
}

void ManualUpdateManager::SelectedValueClicked(bool doubleClick) {
  if (doubleClick) RemoveValueClicked();
}

void ManualUpdateManager::AddValueClicked() {
  if (!ButtonWindow() || !m_lbMultiAvailable) return;
  if (m_lbMultiAvailable->ItemIndex >= 0) MoveValueToSelected(m_lbMultiAvailable->ItemIndex);
}

void ManualUpdateManager::RemoveValueClicked() {
  if (!ButtonWindow() || !m_lbMultiSelected || !m_lbMultiAvailable) return;
  if (m_lbMultiSelected->ItemIndex >= 0) m_lbMultiSelected->MoveSelection(m_lbMultiAvailable);
}

void ManualUpdateManager::ComplexNodeChanged() {
  // ShowSelectedPart also stores the value being edited for the previous node before it lists the
  // attributes of the new one.
  if (ButtonWindow()) ShowSelectedPart();
}

void ManualUpdateManager::AddPartClicked() {
  if (ButtonWindow()) AddPart();
}

void ManualUpdateManager::DeletePartClicked() {
  if (ButtonWindow()) DeletePart();
}

void ManualUpdateManager::MetricsSaveClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  // A new object's positions are entered: its attributes come next, and
  // the Save there commits it.
  if (m_editMode == static_cast<int32_t>(UpdateOperation::Add)) {
    // The points stay in the window's m_points, from where AttributesSaveClicked passes them to
    // SaveEdit.
    w->ShowPage(MUPage::Attributes);
    return;
  }
  ObjectKey record{};
  // Only a change to existing geometry gets here. The Attributes page is not active, so SaveEdit
  // stores no attribute value before it commits.
  if (!SaveEdit(&w->m_points, &record)) return;
  ButtonsShowCommitted(*this, w, record);
}

void ManualUpdateManager::MetricsCancelClicked() {
  TFormMU* w = ButtonWindow();
  if (!w) return;
  w->m_points.clear();
  if (m_editMode == static_cast<int32_t>(UpdateOperation::Add) && ButtonsComplexShown(w)) FreeComplexNodes();
  CancelEdit();
  RefreshHistory();
  w->ShowPage(MUPage::Initial);
}

void ManualUpdateManager::NoticeContinueClicked() {
  if (ButtonWindow()) ConfirmNotice();
}

// Cancelling a notice discards the whole edit and returns to the Initial page, not to the Add page
// it came from.
void ManualUpdateManager::NoticeCancelClicked() { MetricsCancelClicked(); }

}  // namespace kovren
