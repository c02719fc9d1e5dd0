// Adding chart objects: the object-type tree of the Add page, the choice of
// a type and its geometry kinds, the search in the tree, and the new object
// made the working feature.
#include <string>
#include <vector>

#include "charts/ManualUpdateAccess.h"
#include "charts/catalogue/TMUTreeItem.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/catalogue/cTable.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "platform/com/ComPtr.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

using catalogue::cRow;
using catalogue::cTable;
using catalogue::TMUTreeItem;

namespace {

// The catalogue's own group of mariner's objects is not offered here.
constexpr const char* kMarinersGroup = "Mariner's Objects";

// The tree's image of an item's kind, and the one when it is selected (an
// open group shows its own picture).
int TypeSelectedImageOf(int32_t kind) { return kind == catalogue::kTreeItemGroup ? 1 : kind; }

void EnableTypeChoice(ManualUpdateManager& m, bool enable) {
  for (vcl::TRadioButton* b : {m.m_rbPoint, m.m_rbLine, m.m_rbArea}) b->Enabled = enable;
  m.m_btnAddOk->Enabled = enable;
}

std::string TypeCellOf(const cRow& row, const char* column) {
  const int32_t col = row.ColumnIndex(column);
  return col < 0 ? std::string() : std::string(row.GetText(col).c_str());
}

}  // namespace

bool ManualUpdateManager::BeginAddObject() {
  if (m_dictionary) m_dictionary->Release();
  m_dictionary = nullptr;
  const std::string databaseName = m_cbDatabase ? m_cbDatabase->Text.get() : std::string();
  com::ComPtr<zeza::IManualUpdate> update;
  com::ComPtr<zeza::IGeoDatabase> database;
  if (FAILED(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), databaseName)) || !update ||
      FAILED(update->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr)) || !database ||
      FAILED(database->QueryInterface(zeza::IGeoDatabaseDictionary::iid, reinterpret_cast<void**>(&m_dictionary))) ||
      !m_dictionary) {
    if (m_dictionary) m_dictionary->Release();
    m_dictionary = nullptr;
    return false;
  }
  std::vector<TMUTreeItem*> items;
  if (MUCatalogue) MUCatalogue->BuildTree(items);
  if (m_tvObjectTypes && !items.empty()) {
    m_tvObjectTypes->Items->Clear();
    FillObjectTypeTree(m_tvObjectTypes, nullptr, items);
  }
  catalogue::DeleteTreeItems(items);
  if (m_rbPoint && m_rbLine && m_rbArea && m_btnAddOk) EnableTypeChoice(*this, false);
  m_newPrimitive = 0;
  m_newTypeName.clear();
  m_newClassCode = 0;
  m_fromNotice = false;
  return true;
}

void ManualUpdateManager::FillObjectTypeTree(vcl::TTreeView* tree, vcl::TTreeNode* parent,
                                             const std::vector<TMUTreeItem*>& items) {
  if (!tree) return;
  for (const TMUTreeItem* item : items) {
    if (!item || catalogue::CompareNoCase(item->name.c_str(), kMarinersGroup) == 0) continue;
    vcl::TTreeNode* node = tree->Items->AddChildObject(parent, item->name.c_str(), item->table);
    node->ImageIndex = item->kind;
    node->SelectedIndex = TypeSelectedImageOf(item->kind);
    if (!item->children.empty()) FillObjectTypeTree(tree, node, item->children);
  }
}

void ManualUpdateManager::FillObjectTypeTree(vcl::TTreeView* tree, vcl::TTreeNode* parent, cTable* items) {
  if (!tree || !items || !MUCatalogue) return;
  std::vector<TMUTreeItem*> built;
  MUCatalogue->BuildTree(built, items);
  FillObjectTypeTree(tree, parent, built);
  catalogue::DeleteTreeItems(built);
}

void ManualUpdateManager::SelectObjectType(vcl::TTreeNode* node) {
  if (!m_rbPoint || !m_rbLine || !m_rbArea || !m_btnAddOk) return;
  m_newTypeName.clear();
  EnableTypeChoice(*this, false);
  auto* table = node ? static_cast<cTable*>(node->Data.get()) : nullptr;
  if (!node || node->ImageIndex != catalogue::kTreeItemObjectType || !table) return;
  m_newTypeName = node->Text;
  cRow first(table);
  if (first.First()) {
    const std::string acronym = TypeCellOf(first, "Value1");
    int32_t code = 0;
    if (!m_dictionary || FAILED(m_dictionary->GetClassCode(acronym.c_str(), &code))) {
      ShowPanelMessage("Couldn't find Acronym in Database Dictionary");
      m_newTypeName.clear();
      EnableTypeChoice(*this, false);
      return;
    }
    m_newClassCode = code;
    // Each letter enables its kind; the last one is the kind chosen.
    const std::string kinds = TypeCellOf(first, "Value3").substr(0, 3);
    for (char c : kinds) {
      vcl::TRadioButton* chosen = nullptr;
      switch (c) {
        case 'A': case 'a': chosen = m_rbArea; break;
        case 'L': case 'l': chosen = m_rbLine; break;
        case 'P': case 'p': chosen = m_rbPoint; break;
        default: break;
      }
      if (!chosen) continue;
      chosen->Enabled = true;
      for (vcl::TRadioButton* b : {m_rbPoint, m_rbLine, m_rbArea}) b->Checked = b == chosen;
    }
  }
  m_btnAddOk->Enabled = true;
}

vcl::TTreeNode* ManualUpdateManager::FindObjectType(const std::string& lowerText, vcl::TTreeNode* from) {
  if (lowerText.empty() || !m_tvObjectTypes) return nullptr;
  std::vector<vcl::TTreeNode*> nodes;
  for (vcl::TTreeNode* n = m_tvObjectTypes->Items->GetFirstNode(); n; n = n->GetNext()) nodes.push_back(n);
  if (nodes.empty()) return nullptr;
  auto matches = [&](vcl::TTreeNode* n) {
    return util::AnsiLowerCase(n->Text.get()).find(lowerText) != std::string::npos;
  };
  size_t start = 0;
  if (from)
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i] == from) start = i;
  for (size_t i = start; i < nodes.size(); ++i)
    if (nodes[i] != from && matches(nodes[i])) return nodes[i];
  for (size_t i = 0; i < start; ++i)
    if (nodes[i] != from && matches(nodes[i])) return nodes[i];
  return from && matches(from) ? from : nullptr;
}

bool ManualUpdateManager::CreateObject(std::vector<GeoPoint>* points) {
  m_newObjectLocal = true;
  std::string noticeText, source;
  if (m_fromNotice) {
    m_newObjectLocal = false;
    noticeText = m_noticeText;
    source = m_noticeAgency + "\\" + m_noticeSource;
    m_newObjectDatasetKey = m_noticeDatasetKey;
  }
  m_workFeature.Reset();
  m_workFeature.children.Clear();
  m_workFeature.classCode = m_newClassCode;
  // The geometry comes from the point list at the commit; no holder yet.
  m_workFeature.metrics.Reset(m_newPrimitive);
  m_workFeature.metrics.Clear();

  int32_t row = -1;
  cTable* list = MUCatalogue ? MUCatalogue->FindEntryByName(m_newTypeName.c_str(), &row) : nullptr;
  if (!list) {
    ShowPanelMessage("Error: Couldn't find the object!");
    return false;
  }
  cRow entry(list);
  entry.MoveTo(row);
  if (entry.GetTable(catalogue::kListChild)) {
    if (FormMU) FormMU->ShowComplexPanel(true);
    if (m_tvComplex) m_tvComplex->Items->BeginUpdate();
    const bool shown = ShowComplexObject(m_newTypeName);
    if (m_tvComplex) m_tvComplex->Items->EndUpdate();
    if (!shown) return false;
  } else if (entry.GetTable(catalogue::kListTable)) {
    if (FormMU) FormMU->ShowComplexPanel(false);
    // Lists the type's attributes and gives the new object their defaults.
    ShowAttributes(m_newTypeName, nullptr, &m_workFeature);
  } else {
    return false;
  }
  if (m_fromNotice && !noticeText.empty())
    m_workFeature.attributes.SetAttribute(kMUAttrSource, com::Variant::Text(noticeText + "  " + source));
  if (points) {
    points->clear();
    points->push_back(GeoPoint{deg2nrm(0), deg2nrm(0)});
  }
  m_editMode = static_cast<int32_t>(UpdateOperation::Add);
  return true;
}

}  // namespace kovren
