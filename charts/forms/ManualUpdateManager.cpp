// The manual update manager's lifecycle: construction and destruction, the
// window's controls with the object-type catalogue, the opening of the
// window with its database list, and the loading of a feature with its
// related objects.
#include "charts/forms/ManualUpdateManager.h"

#include <algorithm>
#include <exception>

#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapManager.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/win/Registry.h"
#include "platform/zeza/IEnumGeoObjectRelations.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

catalogue::cHtmlParser* MUCatalogue = nullptr;
ManualUpdateManager* ManualUpdateManagerInstance = nullptr;

bool IsNullKey(const ObjectKey* key) { return !key || key->isNone(); }

bool ManualUpdateManager::DatabasesOpen() {
  return MapManagerInstance && MapManagerInstance->initialised() && MapManagerInstance->detachMode() == 0;
}

ManualUpdateManager::ManualUpdateManager() {
  // The working feature starts empty: null key, class -1, no geometry.
  m_workFeature.Reset();
  m_workFeature.metrics.Reset(0);
  // There is one catalogue: a manager made while another's (or a test's)
  // catalogue is set shares it, and that owner frees it.
  if (!MUCatalogue) {
    m_ownCatalogue = new catalogue::cHtmlParser();
    MUCatalogue = m_ownCatalogue;
  }
}

ManualUpdateManager::~ManualUpdateManager() {
  m_workFeature.children.Clear();
  m_workFeature.Reset();
  m_history.clear();  // each item destroys its children first
  if (m_dictionary) {
    m_dictionary->Release();
    m_dictionary = nullptr;
  }
  if (MUCatalogue == m_ownCatalogue) MUCatalogue = nullptr;
  delete m_ownCatalogue;
  m_ownCatalogue = nullptr;
}

void ManualUpdateManager::AttachControls(vcl::TComboBox* database, vcl::TTreeView* history, vcl::TMemo* memo,
                                         vcl::TButton* highlight, vcl::TButton* reject,
                                         vcl::TListBox* attributes, vcl::TEdit* attrValue,
                                         vcl::TComboBox* attrChoice, vcl::TTreeView* complex,
                                         vcl::TComboBox* complexChoice, vcl::TButton* complexDelete,
                                         vcl::TListBox* multiAvailable, vcl::TListBox* multiSelected,
                                         vcl::TTreeView* objectTypes, vcl::TRadioButton* point,
                                         vcl::TRadioButton* line, vcl::TRadioButton* area, vcl::TButton* addOk,
                                         vcl::TEdit* find) {
  auto keep = [](auto*& stored, auto* given) {
    if (given) stored = given;
  };
  keep(m_cbDatabase, database);
  keep(m_tvHistory, history);
  keep(m_memoHistory, memo);
  keep(m_btnHighlight, highlight);
  keep(m_btnReject, reject);
  keep(m_lbAttributes, attributes);
  keep(m_edAttrValue, attrValue);
  keep(m_cbAttrValue, attrChoice);
  keep(m_tvComplex, complex);
  keep(m_cbComplex, complexChoice);
  keep(m_btnComplexDel, complexDelete);
  keep(m_lbMultiAvailable, multiAvailable);
  keep(m_lbMultiSelected, multiSelected);
  keep(m_tvObjectTypes, objectTypes);
  keep(m_rbPoint, point);
  keep(m_rbLine, line);
  keep(m_rbArea, area);
  keep(m_btnAddOk, addOk);
  keep(m_edFind, find);
  LoadCatalogue();
}

namespace {

constexpr const char* kMUCatalogueFile = "ManUpdate.htm";
constexpr const char* kMUKernelCatalogue = "SYSTEM\\HTML\\ManUpdate.htm";

// A path as the registry holds it (program text, '\' or '/' between
// names) as a file-system path.
std::string MUCatalogueFileSystemPath(const std::string& windowsPath) {
  return util::ResolvePathNoCase(util::NativeFromAnsi(util::ToPosixSeparators(windowsPath)));
}

}  // namespace

std::string ManualUpdateManager::KernelCataloguePath() {
  // The kernel's folder as registered, with its own trailing separator: the
  // file name follows it directly.
  const std::string folder =
      win::RegReadString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath").value_or("");
  return folder + kMUKernelCatalogue;
}

bool ManualUpdateManager::LoadCatalogue() {
  if (!MUCatalogue) return false;
  if (MUCatalogue->ReadFile(util::ProgramPath(kMUCatalogueFile))) return true;
  const std::string kernel = KernelCataloguePath();
  if (MUCatalogue->ReadFile(MUCatalogueFileSystemPath(kernel))) return true;
  ShowPanelMessage("Error: Couldn't read " + kernel);
  return false;
}

void ManualUpdateManager::OpenWindow() {
  if (!m_cbDatabase || !DatabasesOpen()) return;
  if (m_btnHighlight) m_btnHighlight->Enabled = false;
  if (m_btnReject) m_btnReject->Enabled = false;
  if (TFormMU* w = FormMU) {
    w->BtnMUAttributesEdit->Enabled = false;
    for (vcl::TButton* b : {w->BtnMUMetricsEdit, w->BtnMUDeleteObject, w->BtnMUShowHideObject})
      b->Enabled = w->BtnMUAttributesEdit->Enabled.get();
    m_hideMode = true;
    w->BtnMUShowHideObject->Caption = "Hide";
    w->Caption = w->m_baseCaption;
  }
  FillDatabaseList(m_cbDatabase);
  RefreshHistory();
}

std::vector<std::string> ManualUpdateManager::ListDatabaseNames(const DatabaseNameSource& nameOf) {
  std::vector<std::string> names;
  for (int32_t i = 0;; ++i) {
    std::string name;
    const int answer = nameOf(i, &name);
    if (answer < 0) break;  // the first database without an interface ends the list
    if (answer > 0) names.push_back(std::move(name));
  }
  // Ascending byte order: std::string compares its chars as unsigned.
  std::sort(names.begin(), names.end());
  return names;
}

int32_t ManualUpdateManager::FillDatabaseList(vcl::TComboBox* box) {
  if (!box || !DatabasesOpen()) return 1;
  box->Items->Clear();
  MapManager* manager = MapManagerInstance;
  const std::vector<std::string> names = ListDatabaseNames([manager](int32_t index, std::string* name) {
    zeza::IGeoDatabase* database = nullptr;
    if (FAILED(manager->GetManualUpdate(index, &database)) || !database) return -1;
    zeza::IManualUpdate* update = nullptr;
    const HRESULT query = database->QueryInterface(zeza::IManualUpdate::iid, reinterpret_cast<void**>(&update));
    database->Release();
    if (FAILED(query) || !update) return -1;
    std::u16string text;
    const HRESULT hr = update->GetDatabaseName(&text);
    update->Release();
    if (FAILED(hr)) return 0;
    *name = util::Utf16ToAnsi(text);
    return 1;
  });
  for (const std::string& name : names) box->Items->Add(name);
  box->ItemIndex = box->Items->Count > 0 ? 0 : -1;
  return 0;
}

HRESULT LoadWithRelations(catalogue::CGeoFeature& feature, zeza::IGeoObject* object) {
  zeza::IEnumGeoObjectRelations* relations = nullptr;
  zeza::IGeoObject* related = nullptr;
  try {
    const HRESULT hr = feature.LoadFromObject(object);
    if (FAILED(hr)) return hr;
    if (FAILED(object->GetRelations(&relations)) || !relations) return S_OK;
    uint32_t fetched = 0;
    while (relations->Next(1, &related, &fetched) == S_OK && fetched == 1 && related) {
      auto child = std::make_unique<catalogue::CGeoFeature>();
      // A child that fails to load stays in the list as far as it loaded.
      LoadWithRelations(*child, related);
      feature.children.Append(child.release());
      related->Release();
      related = nullptr;
      fetched = 0;
    }
    relations->Release();
    return S_OK;
  } catch (const std::exception&) {
    if (related) related->Release();
    if (relations) relations->Release();
    return E_FAIL;
  }
}

}  // namespace kovren
