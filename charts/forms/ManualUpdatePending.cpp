// Placeholders while the manual update window is built in parallel: weak
// definitions that the real ones replace. This file is removed when every
// subject has landed.
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"

// Gives the manager, the window and a few shared symbols inert definitions so that the program
// links before their real ones exist. A weak symbol yields to an ordinary definition of the same
// name at link time without a duplicate error, so the notice methods here give way to those in
// ManualUpdateNotice.cpp. Most bodies do nothing or return a refusing value such as false, null or
// E_FAIL, which sends callers down their failure path. Output arguments are left unwritten, so
// callers must test the result before reading them.
#define KOVREN_PENDING __attribute__((weak))

namespace kovren {

// The control pointers are dropped, so while this body is in force no member is set from them.
// ConfirmNotice allows for that by testing m_cbDatabase before use.
KOVREN_PENDING void ManualUpdateManager::AttachControls(vcl::TComboBox* database, vcl::TTreeView* history, vcl::TMemo* memo, vcl::TButton* highlight, vcl::TButton* reject, vcl::TListBox* attributes, vcl::TEdit* attrValue, vcl::TComboBox* attrChoice, vcl::TTreeView* complex, vcl::TComboBox* complexChoice, vcl::TButton* complexDelete, vcl::TListBox* multiAvailable, vcl::TListBox* multiSelected, vcl::TTreeView* objectTypes, vcl::TRadioButton* point, vcl::TRadioButton* line, vcl::TRadioButton* area, vcl::TButton* addOk, vcl::TEdit* find) { }
KOVREN_PENDING void ManualUpdateManager::OpenWindow() { }
// Returns 1 and leaves the box as it was, so the result says nothing about how many databases are
// listed.
KOVREN_PENDING int32_t ManualUpdateManager::FillDatabaseList(vcl::TComboBox* box) { return 1; }
KOVREN_PENDING void ManualUpdateManager::RejectSelected() { }
KOVREN_PENDING void ManualUpdateManager::AddNewClicked() { }
KOVREN_PENDING void ManualUpdateManager::AttributesEditClicked() { }
KOVREN_PENDING void ManualUpdateManager::MetricsEditClicked() { }
KOVREN_PENDING void ManualUpdateManager::DeleteClicked() { }
KOVREN_PENDING void ManualUpdateManager::ShowHideClicked() { }
KOVREN_PENDING void ManualUpdateManager::ObjectTypeChanged() { }
KOVREN_PENDING void ManualUpdateManager::AddContinueClicked() { }
KOVREN_PENDING void ManualUpdateManager::AddCancelClicked() { }
KOVREN_PENDING void ManualUpdateManager::FindObjectTypeClicked() { }
KOVREN_PENDING void ManualUpdateManager::AttributesSaveClicked() { }
KOVREN_PENDING void ManualUpdateManager::AttributesCancelClicked() { }
KOVREN_PENDING void ManualUpdateManager::AttributeSelected() { }
KOVREN_PENDING void ManualUpdateManager::ListValueEditClicked() { }
KOVREN_PENDING void ManualUpdateManager::ListValueOkClicked() { }
KOVREN_PENDING void ManualUpdateManager::ListValueCancelClicked() { }
KOVREN_PENDING void ManualUpdateManager::AvailableValueClicked(bool doubleClick) { }
KOVREN_PENDING void ManualUpdateManager::SelectedValueClicked(bool doubleClick) { }
KOVREN_PENDING void ManualUpdateManager::AddValueClicked() { }
KOVREN_PENDING void ManualUpdateManager::RemoveValueClicked() { }
KOVREN_PENDING void ManualUpdateManager::ComplexNodeChanged() { }
KOVREN_PENDING void ManualUpdateManager::AddPartClicked() { }
KOVREN_PENDING void ManualUpdateManager::DeletePartClicked() { }
KOVREN_PENDING void ManualUpdateManager::MetricsSaveClicked() { }
KOVREN_PENDING void ManualUpdateManager::MetricsCancelClicked() { }
KOVREN_PENDING void ManualUpdateManager::NoticeContinueClicked() { }
KOVREN_PENDING void ManualUpdateManager::NoticeCancelClicked() { }
// ConfirmNotice calls this after moving the history side's database box; with this body the box
// changes but the history stays as it was.
KOVREN_PENDING void ManualUpdateManager::RefreshHistory() { }
// As with FillDatabaseList, the result is 1 although the tree is not touched.
KOVREN_PENDING int32_t ManualUpdateManager::BuildHistory(vcl::TTreeView* tree, const std::string& databaseName) { return 1; }
// Null is the answer for every key, so a caller must be ready for no node before selecting or
// expanding it.
KOVREN_PENDING vcl::TTreeNode* ManualUpdateManager::FindHistoryNode(const ObjectKey* key, std::vector<std::unique_ptr<TMUHistoryItem>>* items) { return nullptr; }
// Neither index nor parentText is written when null comes back, so both keep whatever the caller
// put there.
KOVREN_PENDING std::vector<std::unique_ptr<TMUHistoryItem>>* ManualUpdateManager::FindHistoryItem( vcl::TTreeNode* node, int32_t* index, std::vector<std::unique_ptr<TMUHistoryItem>>* items, std::string* parentText) { return nullptr; }
KOVREN_PENDING void ManualUpdateManager::HistorySelectionChanged() { }
KOVREN_PENDING void ManualUpdateManager::DescribeSelection() { }
KOVREN_PENDING void ManualUpdateManager::HighlightSelected() { }
KOVREN_PENDING void ManualUpdateManager::AddHistoryLine(const char* text) { }
KOVREN_PENDING void ManualUpdateManager::SelectObject(const std::string& databaseName, const ObjectKey& key) { }
// Answers with the restrictive state for every object, so a caller that asks before editing is
// refused rather than let through to the empty edit methods.
KOVREN_PENDING ObjectEditState ManualUpdateManager::GetEditState(const ObjectKey& key, zeza::IGeoDatabase* database) { return ObjectEditState::Forbidden; }
KOVREN_PENDING bool ManualUpdateManager::IsDeletedByUpdate(const ObjectKey& key) { return false; }
KOVREN_PENDING bool ManualUpdateManager::IsRemovedFromDisplay(const ObjectKey& key, zeza::IGeoDatabase* database) { return false; }
// Yields a value-initialised key, the same value IsNullKey below reports as null, and so agrees
// with HasPickedObject answering false.
KOVREN_PENDING ObjectKey ManualUpdateManager::GetCurrentObjectKey() const { return {}; }
KOVREN_PENDING bool ManualUpdateManager::HasPickedObject() const { return false; }
KOVREN_PENDING void ManualUpdateManager::SelectHistoryNode(const ObjectKey* key) { }
// False means nothing was committed, and outKey keeps its old value. The same holds for SaveEdit,
// DeleteObject, HideObject and ShowObject.
KOVREN_PENDING bool ManualUpdateManager::CommitUpdate(UpdateOperation operation, std::vector<GeoPoint>* points, ObjectKey* outKey) { return false; }
KOVREN_PENDING bool ManualUpdateManager::SaveEdit(std::vector<GeoPoint>* points, ObjectKey* outKey) { return false; }
KOVREN_PENDING void ManualUpdateManager::StoreShownAttribute() { }
KOVREN_PENDING void ManualUpdateManager::CancelEdit() { }
KOVREN_PENDING bool ManualUpdateManager::DeleteObject(const ObjectKey& key, ObjectKey* outKey) { return false; }
KOVREN_PENDING bool ManualUpdateManager::HideObject(const ObjectKey& key, ObjectKey* outKey) { return false; }
KOVREN_PENDING bool ManualUpdateManager::ShowObject(const ObjectKey& key, ObjectKey* outKey) { return false; }
KOVREN_PENDING bool ManualUpdateManager::RejectUpdate(const ObjectKey& key) { return false; }
KOVREN_PENDING bool ManualUpdateManager::BeginAttributesEdit(const ObjectKey& key) { return false; }
KOVREN_PENDING bool ManualUpdateManager::ShowAttributes(const std::string& entryName, const std::string* partName, catalogue::CGeoFeature* feature) { return false; }
// This and GetAttributeEntry give null for any index, so the result has to be checked before it is
// dereferenced.
KOVREN_PENDING catalogue::CAttributeEntry* ManualUpdateManager::FindAttributeEntry(int32_t index) { return nullptr; }
KOVREN_PENDING catalogue::CAttributeEntry* ManualUpdateManager::GetAttributeEntry(int32_t index) { return nullptr; }
KOVREN_PENDING void ManualUpdateManager::ShowAttributeValue() { }
KOVREN_PENDING void ManualUpdateManager::StoreAttributeValue() { }
// An empty string is returned whatever the entry, so it cannot be told apart from an entry without
// text.
KOVREN_PENDING std::string ManualUpdateManager::GetListValueText(const std::string& entryName, const std::string& partName, const std::string& acronym, catalogue::CAttributeEntry* entry) { return {}; }
KOVREN_PENDING void ManualUpdateManager::FillValueLists() { }
KOVREN_PENDING void ManualUpdateManager::MoveValueToSelected(int32_t index) { }
KOVREN_PENDING void ManualUpdateManager::StoreListValue() { }
KOVREN_PENDING bool ManualUpdateManager::ShowComplexObject(const std::string& entryName) { return false; }
KOVREN_PENDING void ManualUpdateManager::ShowSelectedPart() { }
KOVREN_PENDING void ManualUpdateManager::AddPart() { }
KOVREN_PENDING void ManualUpdateManager::DeletePart() { }
KOVREN_PENDING void ManualUpdateManager::FreeComplexNodes() { }
KOVREN_PENDING bool ManualUpdateManager::BeginGeometryEdit(const ObjectKey& key, std::vector<GeoPoint>* points) { return false; }
// The point list is not cleared on failure; points from an earlier call would still be in it.
KOVREN_PENDING bool ManualUpdateManager::LoadPositions(zeza::IGeoObject* object, std::vector<GeoPoint>* points) { return false; }
// Both geometry and primitive stay unset when this returns false, so primitive needs a value from
// the caller if it is read regardless.
KOVREN_PENDING bool ManualUpdateManager::BuildGeometry(const std::vector<GeoPoint>* points, com::Variant* geometry, int32_t* primitive) { return false; }
KOVREN_PENDING bool ManualUpdateManager::BeginAddObject() { return false; }
KOVREN_PENDING void ManualUpdateManager::FillObjectTypeTree(vcl::TTreeView* tree, vcl::TTreeNode* parent, catalogue::cTable* items) { }
KOVREN_PENDING void ManualUpdateManager::SelectObjectType(vcl::TTreeNode* node) { }
KOVREN_PENDING vcl::TTreeNode* ManualUpdateManager::FindObjectType(const std::string& lowerText, vcl::TTreeNode* from) { return nullptr; }
// With this body ConfirmNotice stops after storing the dataset key: the false result returns
// before the Save button is renamed and the metrics page opened.
KOVREN_PENDING bool ManualUpdateManager::CreateObject(std::vector<GeoPoint>* points) { return false; }
// From here to ShowSelectedNoticeChart the ordinary definitions in ManualUpdateNotice.cpp take
// precedence when both are linked, so changing these bodies has no effect on such a program.
KOVREN_PENDING bool ManualUpdateManager::PrepareNoticePage() { return false; }
KOVREN_PENDING void ManualUpdateManager::ConfirmNotice() { }
KOVREN_PENDING void ManualUpdateManager::FillNoticeDatabases() { }
KOVREN_PENDING bool ManualUpdateManager::LoadAgencyTable() { return false; }
KOVREN_PENDING void ManualUpdateManager::FillNoticeAgencies() { }
KOVREN_PENDING bool ManualUpdateManager::FillNoticeCharts(int32_t agencyCode) { return false; }
KOVREN_PENDING void ManualUpdateManager::NoticeDatabaseSelected() { }
KOVREN_PENDING void ManualUpdateManager::NoticeAgencySelected() { }
KOVREN_PENDING void ManualUpdateManager::SelectNoticeAgency(const std::string* abbreviation) { }
KOVREN_PENDING bool ManualUpdateManager::FindNoticeChart(int32_t agencyCode, const std::string& sourceCode, ObjectKey* outKey) { return false; }
KOVREN_PENDING bool ManualUpdateManager::ShowNoticeChart(const ObjectKey& key) { return false; }
KOVREN_PENDING void ManualUpdateManager::ShowSelectedNoticeChart() { }
// ConfirmNotice ends by calling this to open the metrics page; with the empty body the window
// stays on the page it was showing.
KOVREN_PENDING void TFormMU::ShowPage(MUPage page) { }
KOVREN_PENDING void TFormMU::SetValueEditor(ValueEditorKind kind) { }
KOVREN_PENDING void TFormMU::ShowComplexPanel(bool show) { }
// The message form brackets its modal display with two calls to this, so with the empty body the
// history panel remains as it was while a question is open.
KOVREN_PENDING void TFormMU::EnableHistory(bool enable) { }
KOVREN_PENDING void TFormMU::ShowMetrics(const std::vector<GeoPoint>* points) { }
// False for every click, with the position ignored; MoveGrabbedPoint, IsMetricsEditing and
// IsDraggingPoint agree with it by reporting no edit in progress.
KOVREN_PENDING bool TFormMU::ChartClicked(int button, GeoPoint position) { return false; }
KOVREN_PENDING bool TFormMU::MoveGrabbedPoint(GeoPoint position) { return false; }
KOVREN_PENDING bool TFormMU::IsMetricsEditing() const { return false; }
KOVREN_PENDING bool TFormMU::IsDraggingPoint() const { return false; }
KOVREN_PENDING void TFormMU::RefreshInspector() { }
KOVREN_PENDING void TFormMU::FormShow(vcl::TObject* Sender) { }
KOVREN_PENDING void TFormMU::FormHide(vcl::TObject* Sender) { }
KOVREN_PENDING void TFormMU::FormDestroy(vcl::TObject* Sender) { }

// The constructor and destructor need bodies even when empty, because any code that creates or
// destroys a manager refers to them at link time.
KOVREN_PENDING ManualUpdateManager::ManualUpdateManager() {}
KOVREN_PENDING ManualUpdateManager::~ManualUpdateManager() {}
// Unlike most of its neighbours this does real work: a null pointer and a key equal to a
// value-initialised one both count as null. The pointer test comes first, so the comparison never
// dereferences null. ShowNoticeChart relies on it to refuse such a key before asking the map
// manager.
KOVREN_PENDING bool IsNullKey(const ObjectKey* key) { return !key || *key == ObjectKey{}; }
// E_FAIL makes FAILED() true, and the feature is left as passed in, so it must not be taken as
// loaded.
KOVREN_PENDING HRESULT LoadWithRelations(catalogue::CGeoFeature&, zeza::IGeoObject*) { return E_FAIL; }
// Weak data works like the weak functions: an ordinary definition elsewhere supplies both the
// storage and the initial value. Until something assigns it, this pointer is null and users must
// test it; the same goes for MUCatalogue.
KOVREN_PENDING ManualUpdateManager* ManualUpdateManagerInstance = nullptr;
KOVREN_PENDING catalogue::cHtmlParser* MUCatalogue = nullptr;

}  // namespace kovren
