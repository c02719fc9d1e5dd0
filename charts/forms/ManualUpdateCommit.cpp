// The end of every manual chart correction: who made it, the feature and
// each of its parts sent to the kernel's manual-update store, the parts
// related to the updated object, and the dataset committed. A refused call
// keeps the operator's edit and commits nothing: the kernel drops what was
// staged for the dataset, whose kept corrections stay as they were.
#include <string>
#include <vector>

#include "charts/ManualUpdateAccess.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMUModifiedBy.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

namespace {

constexpr const char* kMUCommitUpdateFailed = "Couldn't update the object";
constexpr const char* kMUCommitRelationFailed = "Couldn't add relation to the updated object";

// What the update call of one object or part is sent with.
struct MUUpdateCall {
  const ObjectKey* dataSet = nullptr;  // null: the kernel chooses
  int32_t operation = 0;
  bool withAttributes = true;  // false for hide and show
  int32_t primitive = 0;
  const com::Variant* geometry = nullptr;
};

// One update call for `feature`; the kernel's result.
HRESULT MUSendFeature(zeza::IManualUpdate* manual, const MUUpdateCall& call, const catalogue::CFeatureEntry& feature,
                      ObjectKey* newKey) {
  catalogue::AttributeArrays attributes;
  if (call.withAttributes) feature.ExportAttributes(&attributes);
  const HRESULT hr = manual->Update(call.dataSet, &feature.key, call.operation,
                                    call.withAttributes ? feature.classCode : -1, attributes.count,
                                    attributes.codes, attributes.values, call.primitive, call.geometry,
                                    newKey);
  catalogue::FreeAttributeArrays(&attributes);
  return hr;
}

// The operation a part is sent with; 0 passes the part over.
int32_t MUPartOperation(UpdateOperation operation, const ObjectKey& partKey) {
  switch (operation) {
    case UpdateOperation::Add:
      return static_cast<int32_t>(UpdateOperation::Add);
    case UpdateOperation::Hide:
    case UpdateOperation::Show:
      return partKey.isNone() ? 0 : static_cast<int32_t>(operation);
    default:
      return partKey.isNone() ? static_cast<int32_t>(UpdateOperation::Add) : static_cast<int32_t>(operation);
  }
}

}  // namespace

void ManualUpdateManager::ClearWorkFeature() {
  m_workFeature.Reset();
  m_workFeature.children.Clear();
}

bool ManualUpdateManager::AskModifiedBy(std::string* modifiedBy, std::string* information) {
  TFormMUModifiedBy* dialog = FormMUModifiedBy;
  if (!dialog) return false;
  if (FormMU) {
    dialog->Top = GetSystemMetrics(SM_CYCAPTION) + FormMU->Top + GetSystemMetrics(SM_CYDLGFRAME);
    dialog->Left = GetSystemMetrics(SM_CXDLGFRAME) + FormMU->Left + FormMU->PanelMUHistory->Width;
    dialog->Width = FormMU->PagesMURight->Width.get();
    dialog->Height = FormMU->PagesMURight->Height.get();
  }
  if (dialog->ShowModal() != vcl::mrOk) return false;
  *modifiedBy = dialog->respondent;
  *information = dialog->updateInformation;
  return true;
}

bool ManualUpdateManager::CommitUpdate(UpdateOperation operation, std::vector<GeoPoint>* points,
                                       ObjectKey* outKey) {
  const bool hideOrShow = operation == UpdateOperation::Hide || operation == UpdateOperation::Show;
  if (!hideOrShow) {
    std::string modifiedBy, information;
    if (!AskModifiedBy(&modifiedBy, &information)) return false;
    if (information.empty()) information = "<none>";
    m_workFeature.attributes.SetAttribute(kMUAttrInformation, com::Variant::Text(information));
    m_workFeature.attributes.SetAttribute(kMUAttrUserCode, com::Variant::Text(modifiedBy));
  }
  ObjectKey unused;
  if (!outKey) outKey = &unused;
  *outKey = ObjectKey{};

  // Every refusal from here on keeps the edit: the operator may put it
  // right and save again.
  auto refuse = [this](const char* text) {
    ShowPanelMessage(text);
    return false;
  };
  com::ComPtr<zeza::IManualUpdate> manual;
  if (FAILED(charts::GetManualUpdateInterface(manual.ReleaseAndGetAddressOf(), DatabaseName())) || !manual)
    return refuse(kMUCommitUpdateFailed);

  ObjectKey dataSet;
  if (operation != UpdateOperation::Add) {
    dataSet = DataSetKeyOf(m_workFeature.key);
    m_newObjectDatasetKey = dataSet;
  } else if (!m_newObjectLocal) {
    dataSet = m_newObjectDatasetKey;
  }

  MUUpdateCall call;
  call.dataSet = dataSet.isNone() ? nullptr : &dataSet;
  call.operation = static_cast<int32_t>(operation);
  call.withAttributes = !hideOrShow;
  com::Variant geometry;
  switch (operation) {
    case UpdateOperation::Add:
    case UpdateOperation::ModifyGeometry:
      if (!BuildGeometry(points, &geometry, &call.primitive)) return false;  // it said why
      call.geometry = &geometry;
      break;
    case UpdateOperation::ModifyAttributes: {
      com::SafeArray block;
      if (SUCCEEDED(m_workFeature.GetGeometryBlock(&block))) {
        geometry = com::Variant::Array(std::move(block));
        call.geometry = &geometry;
      }
      call.primitive = m_workFeature.metrics.Primitive();
      break;
    }
    default:
      break;  // delete, hide and show send no geometry
  }

  ObjectKey newKey;
  if (FAILED(MUSendFeature(manual.get(), call, m_workFeature, hideOrShow ? nullptr : &newKey)))
    return refuse(kMUCommitUpdateFailed);
  for (catalogue::CGeoFeature* part = m_workFeature.children.first; part; part = part->TGDLink<catalogue::CGeoFeature>::next) {
    MUUpdateCall partCall = call;
    partCall.operation = MUPartOperation(operation, part->key);
    if (partCall.operation == 0) continue;
    ObjectKey partKey;
    if (FAILED(MUSendFeature(manual.get(), partCall, *part, hideOrShow ? nullptr : &partKey)))
      return refuse(kMUCommitUpdateFailed);
    // Hide and show make no update objects, so there is nothing to relate.
    if (!hideOrShow && FAILED(manual->AddRelation(call.dataSet, &newKey, &partKey, 0, 0)))
      return refuse(kMUCommitRelationFailed);
  }
  // An added object whose dataset the kernel chose is committed in that
  // dataset: the one its update object's key names.
  const ObjectKey committed = call.dataSet ? dataSet : DataSetKeyOf(newKey);
  if (FAILED(manual->Commit(&committed))) return refuse(kMUCommitUpdateFailed);

  ClearWorkFeature();
  *outKey = hideOrShow ? m_selectedRecordKey : newKey;
  if (FormMU) FormMU->RefreshInspector();
  return true;
}

bool ManualUpdateManager::SaveEdit(std::vector<GeoPoint>* points, ObjectKey* outKey) {
  if (!StoreShownAttribute()) return false;  // the edit stays open to be put right
  switch (m_editMode) {
    case static_cast<int32_t>(UpdateOperation::Add):
    case static_cast<int32_t>(UpdateOperation::ModifyAttributes):
    case static_cast<int32_t>(UpdateOperation::ModifyGeometry):
      return CommitUpdate(static_cast<UpdateOperation>(m_editMode), points, outKey);
    default:
      return false;  // no edit in progress
  }
}

bool ManualUpdateManager::StoreShownAttribute() {
  if (FormMU && FormMU->PagesMURight->ActivePage.get() == FormMU->TabMUAttributes) return StoreAttributeValue();
  return true;
}

void ManualUpdateManager::CancelEdit() {
  m_newObjectDatasetKey = ObjectKey{};
  ClearWorkFeature();
  if (FormMU) FormMU->m_points.clear();
}

}  // namespace kovren
