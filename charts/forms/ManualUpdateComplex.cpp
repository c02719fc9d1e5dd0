// Complex objects (a beacon with its lights, for one) on the Attributes
// page: the object as the top node of the complex tree and each part below
// it, the part types of the catalogue entry in the part-type box, adding and
// deleting parts. The attribute list shows the node chosen in the tree.
// Parts change only the working feature; nothing is sent before Save.
#include <string>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/catalogue/cTable.h"
#include "charts/forms/ManualUpdateAttributeSupport.h"
#include "charts/forms/ManualUpdateManager.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren {

using catalogue::CGeoFeature;

std::vector<std::unique_ptr<complectObject>> complexNodeRecords;

namespace {

// The one part type of which an object may have any number.
constexpr const char* kRepeatablePart = "light";

complectObject* NewComplexRecord(const std::string& entry, const std::string& part, CGeoFeature* feature) {
  complexNodeRecords.push_back(std::make_unique<complectObject>(complectObject{entry, part, feature}));
  return complexNodeRecords.back().get();
}

vcl::TTreeNode* AddComplexNode(vcl::TTreeView* tree, vcl::TTreeNode* parent, const std::string& text,
                               complectObject* record, int image) {
  vcl::TTreeNode* node = tree->Items->AddChildObject(parent, text, record);
  node->ImageIndex = image;
  node->SelectedIndex = image;
  return node;
}

}  // namespace

void ManualUpdateManager::FreeComplexNodes() {
  // The parts the records name go with the edit; so does the editor's hold.
  // The nodes stay on show until the tree is built anew, without records.
  DropListedFeature();
  if (m_tvComplex) {
    for (vcl::TTreeNode* n = m_tvComplex->Items->GetFirstNode(); n; n = n->GetNext()) n->Data = nullptr;
  }
  complexNodeRecords.clear();
}

bool ManualUpdateManager::ShowComplexObject(const std::string& entryName) {
  if (!ManualUpdateChartsOpen() || !m_tvComplex || !m_cbComplex) return false;
  // The tree about to be replaced listed features of an earlier edit.
  DropListedFeature();
  m_tvComplex->Items->Clear();
  if (m_dictionary) m_dictionary->Release();
  m_dictionary = m_cbDatabase ? ManualUpdateDictionaryOf(m_cbDatabase->Text) : nullptr;
  complexNodeRecords.clear();

  m_complexTypeName = entryName;
  int32_t row = -1;
  catalogue::cTable* list = MUCatalogue ? MUCatalogue->FindEntryByName(entryName.c_str(), &row) : nullptr;
  catalogue::cRow entry(list);
  if (!list || !entry.MoveTo(row)) {
    ShowPanelMessage("Couldn't find object");
    return false;
  }
  const std::string entryText = entry.GetText(entry.ColumnIndex("name")).c_str();
  vcl::TTreeNode* top = AddComplexNode(m_tvComplex, nullptr, entryText,
                                       NewComplexRecord(entryName, std::string(), &m_workFeature), kComplexTopImage);
  MUCatalogue->AddDefaultAttributes(entryName.c_str(), nullptr, &m_workFeature, m_dictionary);

  // Each part with a sub-entry of the catalogue gets a node; the first part
  // whose class has no name ends the listing.
  for (CGeoFeature* part = m_workFeature.children.first; part && m_dictionary;
       part = part->TGDLink<CGeoFeature>::next) {
    std::string className;
    const int32_t classCode = part->classCode;
    if (!FetchDictionaryText(
            [&](uint32_t size, char* buffer, uint32_t* length) {
              return m_dictionary->GetClassName(classCode, size, buffer, length);
            },
            &className))
      break;
    std::string partName;
    if (!MUCatalogue->ChooseVariantIn(&partName, entryName.c_str(), *part, m_dictionary)) continue;
    vcl::TTreeNode* node =
        AddComplexNode(m_tvComplex, top, className, NewComplexRecord(entryName, partName, part), kComplexPartImage);
    node->Selected = true;
  }

  if (catalogue::cTable* partTypes = entry.GetTable(catalogue::kListChild)) {
    if (m_cbComplex->Items->Count > 0) m_cbComplex->Clear();
    catalogue::cRow type(partTypes);
    const int32_t nameColumn = type.ColumnIndex("name");
    for (bool ok = type.First(); ok; ok = type.Next()) m_cbComplex->Items->Add(type.GetText(nameColumn).c_str());
    if (m_cbComplex->Items->Count > 0) m_cbComplex->ItemIndex = 0;
  }
  top->Selected = true;
  top->Expand(false);
  ShowSelectedPart();
  return true;
}

void ManualUpdateManager::ShowSelectedPart() {
  if (!m_tvComplex) return;
  vcl::TTreeNode* node = m_tvComplex->Selected;
  if (!node) return;
  if (m_btnComplexDel) m_btnComplexDel->Enabled = node->ImageIndex == kComplexPartImage;
  StoreAttributeValue();
  auto* record = static_cast<complectObject*>(static_cast<void*>(node->Data));
  if (!record || !record->feature || !FeatureHoldsPart(m_workFeature, record->feature)) {
    DropListedFeature();  // the node's feature went with an earlier edit
    return;
  }
  ShowAttributes(record->entryName, &record->partName, record->feature);
}

void ManualUpdateManager::AddPart() {
  if (!m_tvComplex || m_tvComplex->Items->Count() == 0 || !m_cbComplex || !MUCatalogue) return;
  const std::string name = util::Trim(std::string(m_cbComplex->Text));
  if (name.empty()) return;
  vcl::TTreeNode* top = m_tvComplex->Items->GetFirstNode();
  if (!util::AnsiSameText(name, kRepeatablePart)) {
    for (vcl::TTreeNode* n = top->getFirstChild(); n; n = n->getNextSibling()) {
      if (util::AnsiSameText(util::Trim(std::string(n->Text)), name)) return;
    }
  }
  // A part type the catalogue does not know would be sent without a class.
  auto feature = std::make_unique<CGeoFeature>();
  if (!MUCatalogue->AddDefaultAttributes(m_complexTypeName.c_str(), name.c_str(), feature.get(), m_dictionary)) return;
  CGeoFeature* part = feature.release();
  m_workFeature.children.Append(part);  // a null key: the commit sends it as a new object
  vcl::TTreeNode* node =
      AddComplexNode(m_tvComplex, top, name, NewComplexRecord(m_complexTypeName, name, part), kComplexPartImage);
  StoreAttributeValue();
  node->Selected = true;
  ShowSelectedPart();
}

void ManualUpdateManager::DeletePart() {
  if (!m_tvComplex || m_tvComplex->Items->Count() == 0) return;
  vcl::TTreeNode* node = m_tvComplex->Selected;
  if (!node || node->ImageIndex != kComplexPartImage) return;
  if (!AskPanelQuestion("Do you really want to delete the " + std::string(node->Text) + " ?")) return;

  auto* record = static_cast<complectObject*>(static_cast<void*>(node->Data));
  CGeoFeature* part = record ? record->feature : nullptr;
  // The editor shows this part's attributes: forget them before it goes.
  DropListedFeature();
  bool owned = false;
  for (CGeoFeature* p = m_workFeature.children.first; p && !owned; p = p->TGDLink<CGeoFeature>::next)
    owned = p == part;
  if (owned) {
    m_workFeature.children.Unlink(part);
    delete part;
  }
  if (record) record->feature = nullptr;
  node->Delete();
  // The tree chose another node; list its attributes.
  if (!m_tvComplex->Selected) {
    if (vcl::TTreeNode* first = m_tvComplex->Items->GetFirstNode()) first->Selected = true;
  }
  ShowSelectedPart();
}

}  // namespace kovren
