// The update history tree of the manual update window and the details of
// its selection: datasets that carry manual corrections, the objects
// corrected in each and their update records, read from the kernel's
// manual-update store; the memo describing the chosen node and the
// buttons that follow its state.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <optional>

#include "charts/ManualUpdateAccess.h"
#include "charts/forms/ManualUpdateManager.h"

#include <algorithm>
#include "charts/forms/TFormMU.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/SafeArray.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/IXObjectInspector.h"

namespace kovren {

namespace {

using com::ComPtr;
using HistoryItems = std::vector<std::unique_ptr<TMUHistoryItem>>;

// The main chart view.
constexpr int32_t kHistoryMainViewId = 27;
constexpr const char* kHistoryRemovedSuffix = " (Removed from display)";
// A record newer than this many days may be rejected only in service mode.
// The kernel stamps its records with the UTC commit time, so the age is
// taken against the UTC clock.
constexpr double kHistoryRejectAgeDays = 90.0;

// Tree images of the history nodes.
enum HistoryNodeImage : int {
  kHistoryImageDataset = 0,
  kHistoryImagePoint = 2,
  kHistoryImageLine = 3,
  kHistoryImageArea = 4,
  kHistoryImageAdded = 8,
  kHistoryImageDeleted = 9,
  kHistoryImageModified = 10,
  kHistoryImageMoved = 11,
};

// The words of a record's text and its image, in the order they are
// written; the last kind present gives the image.
struct HistoryRecordKind {
  uint32_t flag;
  const char* word;
  int image;
};
constexpr HistoryRecordKind kHistoryRecordKinds[] = {
    {kMUFlagAdds, "Added   ", kHistoryImageAdded},
    {kMUFlagModifies, "Modified   ", kHistoryImageModified},
    {kMUFlagMoves, "Moved   ", kHistoryImageMoved},
    {kMUFlagDeletes, "Deleted   ", kHistoryImageDeleted},
};

// Labels of the update record attributes in an object's description.
struct HistoryUpdateLabel {
  const char* nameLine;
  const char* label;
};
constexpr HistoryUpdateLabel kHistoryUpdateLabels[] = {
    {"Class code:45001 ", "Date"},
    {"Class code:45002 ", "Information"},
    {"Class code:45003 ", "Source (updates source)"},
    {"Class code:45004 ", "User code"},
    {"Class code:45005 ", "Type of update(0 - local, 1 - official)"},
    {"Class code:45006 ", "Date of review"},
};

bool HistoryDatabasesOpen() { return MapManagerInstance && MapManagerInstance->detachMode() == 0; }

bool HistoryServiceMode() { return FormMU && FormMU->m_serviceMode; }

// The dataset name of a key: its first eight bytes as characters, up to
// the first zero byte or ".".
std::string HistoryDatasetName(const ObjectKey& key) {
  std::string name;
  for (size_t i = 0; i < 8; ++i) {
    const char c = static_cast<char>(key.bytes[i]);
    if (c == '\0' || c == '.') break;
    name += c;
  }
  return name;
}

std::string HistoryKeyText(const ObjectKey& key) { return com::Guid::FromKey(key).ToString(); }

std::string HistoryNumberText(int64_t n) { return std::to_string(n); }

// The class's name from the dictionary; the code in decimal without one
// (or when the dictionary does not know it).
std::string HistoryClassText(zeza::IGeoDatabaseDictionary* dictionary, int32_t code) {
  if (dictionary) {
    uint32_t length = 0;
    if (SUCCEEDED(dictionary->GetClassName(code, 0, nullptr, &length))) {
      std::string buffer(length + 1, '\0');
      if (SUCCEEDED(dictionary->GetClassName(code, length + 1, buffer.data(), &length))) {
        buffer.resize(std::strlen(buffer.c_str()));
        return buffer;
      }
    }
  }
  return HistoryNumberText(code);
}

// The dictionary of the database behind the manual-update interface: the
// interface's own, else its attached database's.
ComPtr<zeza::IGeoDatabaseDictionary> HistoryDictionary(zeza::IManualUpdate* manual) {
  ComPtr<zeza::IGeoDatabaseDictionary> dictionary;
  if (SUCCEEDED(manual->QueryInterface(zeza::IGeoDatabaseDictionary::iid,
                                       reinterpret_cast<void**>(dictionary.ReleaseAndGetAddressOf()))) &&
      dictionary)
    return dictionary;
  ComPtr<zeza::IGeoDatabase> database;
  if (FAILED(manual->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr)) || !database) return {};
  database->QueryInterface(zeza::IGeoDatabaseDictionary::iid,
                           reinterpret_cast<void**>(dictionary.ReleaseAndGetAddressOf()));
  return dictionary;
}

bool HistoryReadAttribute(zeza::IGeoObject* object, int32_t code, com::Variant* value) {
  ComPtr<zeza::IGeoAttribute> attribute;
  if (FAILED(object->GetAttribute(code, attribute.ReleaseAndGetAddressOf())) || !attribute) return false;
  return SUCCEEDED(attribute->GetValue(value));
}

std::optional<std::string> HistoryTextAttribute(zeza::IGeoObject* object, int32_t code) {
  com::Variant v;
  if (!HistoryReadAttribute(object, code, &v)) return std::nullopt;
  return v.text();
}

std::optional<uint32_t> HistoryStatusOf(zeza::IGeoObject* object) {
  com::Variant v;
  if (!object || FAILED(object->GetProperty(0, &v))) return std::nullopt;
  return v.Get<VT_UI4>();
}

void SetHistoryNodeImage(vcl::TTreeNode* node, int image) {
  node->ImageIndex = image;
  node->SelectedIndex = image;
}

// Removes every occurrence of `part` from `text`.
std::string HistoryWithoutPart(std::string text, const std::string& part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

// The chart object an update object changes and the master it hangs under
// in the history. The kernel names the changed object as the update
// object's master; the history hangs an object under the master of a
// complex object (a light under its beacon), which is then the changed
// object's own master.
struct HistoryMasters {
  ComPtr<zeza::IGeoObject> changed;  // the chart object, when the kernel gives it
  bool hasMaster = false;
  ObjectKey masterKey{};
  bool masterKeyKnown = false;
};

HistoryMasters HistoryMastersOf(zeza::IGeoObject* update, const ObjectKey& objectKey) {
  HistoryMasters out;
  ComPtr<zeza::IGeoObject> master;
  if (FAILED(update->GetMaster(master.ReleaseAndGetAddressOf())) || !master) return out;
  ObjectKey key;
  bool keyed = SUCCEEDED(master->GetKey(&key));
  if (keyed && key == objectKey) {
    out.changed = master;
    if (FAILED(out.changed->GetMaster(master.ReleaseAndGetAddressOf())) || !master) return out;
    keyed = SUCCEEDED(master->GetKey(&key));
  }
  out.hasMaster = true;
  out.masterKeyKnown = keyed;
  if (keyed) out.masterKey = key;
  return out;
}

// The record's node text without its date and author, and its image.
struct HistoryRecordLook {
  std::string kinds;
  int image = kHistoryImageDataset;
};

HistoryRecordLook HistoryLookOfRecord(uint32_t flags) {
  HistoryRecordLook look;
  for (const HistoryRecordKind& k : kHistoryRecordKinds)
    if (flags & k.flag) {
      look.kinds += k.word;
      look.image = k.image;
    }
  return look;
}

std::string HistoryDateTimeText(double date) {
  auto fs = util::GetFormatSettings();
  return util::FormatDateTime(fs->ShortDateFormat + " " + fs->LongTimeFormat, date, *fs);
}

// The date text of a file-time field for the dataset description: the
// short date, nothing for a zero or unconvertible time.
std::string HistoryFileDateText(uint64_t fileTime) {
  double date = 0;
  if (!ManualUpdateManager::FileTimeToDateTime(fileTime, &date)) return "";
  auto fs = util::GetFormatSettings();
  return util::FormatDateTime(fs->ShortDateFormat, date, *fs);
}

}  // namespace

bool ManualUpdateManager::FileTimeToDateTime(uint64_t fileTime, double* dateTime) {
  if (fileTime == 0 || !dateTime) return false;
  util::FILETIME local;
  if (!util::FileTimeToLocalFileTime(util::U64ToFileTime(fileTime), local)) return false;
  util::SYSTEMTIME st;
  if (!util::FileTimeToSystemTime(local, st)) return false;
  return util::TrySystemTimeToDateTime(st, *dateTime);
}

std::string ManualUpdateManager::HistoryRecordText(uint32_t flags, const std::string& dateText,
                                                   const std::string& updater, int* image) {
  HistoryRecordLook look = HistoryLookOfRecord(flags);
  if (image) *image = look.image;
  return look.kinds + dateText + updater;
}

void ManualUpdateManager::AddHistoryLine(const char* text) {
  if (!m_memoHistory) return;
  if (!text)
    m_memoHistory->Lines->Clear();
  else
    m_memoHistory->Lines->Add(text);
}

void ManualUpdateManager::RefreshHistory() {
  if (!m_cbDatabase || !m_tvHistory || !HistoryDatabasesOpen()) return;
  const std::string name = m_cbDatabase->Text;
  if (name.empty()) return;
  m_tvHistory->Items->BeginUpdate();
  BuildHistory(m_tvHistory, name);
  m_tvHistory->Items->EndUpdate();
}

int32_t ManualUpdateManager::BuildHistory(vcl::TTreeView* tree, const std::string& databaseName) {
  if (!tree || !HistoryDatabasesOpen()) return 1;
  m_history.clear();
  if (tree->Items->Count() > 0) tree->Items->Clear();
  AddHistoryLine(nullptr);

  ComPtr<zeza::IManualUpdate> manual;
  if (FAILED(charts::GetManualUpdateInterface(manual.ReleaseAndGetAddressOf(), databaseName)) || !manual)
    return 1;
  ComPtr<zeza::IEnumObjectKeys> datasets;
  if (FAILED(manual->EnumDataSets(datasets.ReleaseAndGetAddressOf())) || !datasets) return 1;
  ComPtr<zeza::IGeoDatabaseDictionary> dictionary = HistoryDictionary(manual.get());

  ObjectKey datasetKey;
  while (datasets->Next(&datasetKey) == S_OK) {
    ComPtr<zeza::IEnumGeoObjects> updates;
    if (FAILED(manual->EnumUpdates(&datasetKey, updates.ReleaseAndGetAddressOf())) || !updates) continue;
    auto dataset = std::make_unique<TMUHistoryItem>();
    dataset->key = datasetKey;
    dataset->node = tree->Items->AddChildObject(nullptr, HistoryDatasetName(datasetKey), dataset.get());
    SetHistoryNodeImage(dataset->node, kHistoryImageDataset);
    TMUHistoryItem* datasetItem = dataset.get();
    m_history.push_back(std::move(dataset));

    zeza::IGeoObject* raw = nullptr;
    while (updates->Next(&raw) == S_OK && raw) {
      ComPtr<zeza::IGeoObject> update;
      update.Attach(raw);
      raw = nullptr;
      AddHistoryRecord(tree, datasetItem, update.get(), dictionary.get());
    }
    AddHistoryRemovedObjects(tree, manual.get(), datasetItem, dictionary.get());
  }
  SelectHistoryNode(nullptr);
  return 0;
}

// Chart objects hidden by a correction have no update object of their own:
// each gets an object node without records (unless its records made one),
// marked removed, so that the window can offer "Show" for it.
void ManualUpdateManager::AddHistoryRemovedObjects(vcl::TTreeView* tree, zeza::IManualUpdate* manual,
                                                   TMUHistoryItem* datasetItem,
                                                   zeza::IGeoDatabaseDictionary* dictionary) {
  ComPtr<zeza::IEnumGeoObjects> removed;
  if (FAILED(manual->EnumRemoved(&datasetItem->key, removed.ReleaseAndGetAddressOf())) || !removed) return;
  for (zeza::IGeoObject* raw = nullptr; removed->Next(&raw) == S_OK && raw; raw = nullptr) {
    ComPtr<zeza::IGeoObject> object;
    object.Attach(raw);
    ObjectKey key;
    int32_t classCode = -1;
    if (FAILED(object->GetKey(&key)) || FAILED(object->GetClassCode(&classCode)) || classCode == -1) continue;
    const bool listed = std::any_of(datasetItem->children.begin(), datasetItem->children.end(),
                                    [&key](const std::unique_ptr<TMUHistoryItem>& i) { return i->key == key; });
    if (listed) continue;
    int32_t kind = 0;
    object->GetGeometryKind(&kind);
    const int image = kind == zeza::GEOKIND_AREA   ? kHistoryImageArea
                      : kind == zeza::GEOKIND_LINE ? kHistoryImageLine
                                                   : kHistoryImagePoint;
    auto item = std::make_unique<TMUHistoryItem>();
    item->key = key;
    item->flags = kMUFlagRemoved;
    item->node = tree->Items->AddChildObject(
        datasetItem->node, HistoryClassText(dictionary, classCode) + kHistoryRemovedSuffix, item.get());
    SetHistoryNodeImage(item->node, image);
    datasetItem->children.push_back(std::move(item));
  }
}

void ManualUpdateManager::AddHistoryRecord(vcl::TTreeView* tree, TMUHistoryItem* datasetItem,
                                           zeza::IGeoObject* update,
                                           zeza::IGeoDatabaseDictionary* dictionary) {
  // The object the update refers to, its class and its status: an update
  // object without them is left out.
  com::Variant identifier;
  if (FAILED(update->GetProperty(2, &identifier)) || !identifier.bstr()) return;
  auto guid = com::Guid::Parse(util::Utf16ToAnsi(*identifier.bstr()));
  if (!guid) return;
  const ObjectKey objectKey = guid->ToKey();
  int32_t classCode = -1;
  if (FAILED(update->GetClassCode(&classCode)) || classCode == -1) return;
  com::Variant status;
  if (FAILED(update->GetProperty(0, &status))) return;

  TMUHistoryItem* objectItem = nullptr;
  for (auto it = datasetItem->children.rbegin(); it != datasetItem->children.rend(); ++it)
    if ((*it)->key == objectKey) {
      objectItem = it->get();
      break;
    }

  HistoryMasters masters = HistoryMastersOf(update, objectKey);
  if (masters.hasMaster || !objectItem) {
    vcl::TTreeNode* parent = datasetItem->node;
    if (masters.masterKeyKnown)
      if (vcl::TTreeNode* m = FindHistoryNode(&masters.masterKey)) parent = m;
    int image = kHistoryImageModified;
    int32_t kind = 0;
    if (SUCCEEDED(update->GetGeometryKind(&kind)))
      image = kind == zeza::GEOKIND_AREA   ? kHistoryImageArea
              : kind == zeza::GEOKIND_LINE ? kHistoryImageLine
                                           : kHistoryImagePoint;
    auto item = std::make_unique<TMUHistoryItem>();
    item->key = objectKey;
    item->node = tree->Items->AddChildObject(parent, HistoryClassText(dictionary, classCode), item.get());
    SetHistoryNodeImage(item->node, image);
    objectItem = item.get();
    datasetItem->children.push_back(std::move(item));
  }

  // The record. A chart object hidden by a correction carries the removed
  // bit itself: the record shows it so that the window offers "Show".
  const std::optional<uint32_t> updateFlags = HistoryStatusOf(update);
  const std::optional<uint32_t> changedFlags = HistoryStatusOf(masters.changed.get());
  const bool removed =
      (updateFlags && (*updateFlags & kMUFlagRemoved)) || (changedFlags && (*changedFlags & kMUFlagRemoved));
  auto record = std::make_unique<TMUHistoryItem>();
  record->flags = updateFlags.value_or(0) | (removed ? kMUFlagRemoved : 0u);
  update->GetKey(&record->key);
  std::string dateText;
  com::Variant date;
  if (HistoryReadAttribute(update, kMUAttrDate, &date) && date.Get<VT_DATE>()) {
    record->date = *date.Get<VT_DATE>();
    dateText = HistoryDateTimeText(record->date);
  } else {
    record->date = DBL_MAX;
  }
  record->information = HistoryTextAttribute(update, kMUAttrInformation).value_or("");
  const std::optional<std::string> user = HistoryTextAttribute(update, kMUAttrUserCode);
  const std::string updater = user ? "   Updated by : " + *user : std::string();
  record->source = HistoryTextAttribute(update, kMUAttrSource).value_or("");
  int image = kHistoryImageDataset;
  const std::string text = HistoryRecordText(record->flags, dateText, updater, &image);
  record->node = tree->Items->AddChildObject(objectItem->node, text, record.get());
  SetHistoryNodeImage(record->node, image);
  objectItem->children.push_back(std::move(record));

  if (objectItem->node) {
    const std::string now = objectItem->node->Text;
    if (removed) {
      if (now.find(kHistoryRemovedSuffix) == std::string::npos)
        objectItem->node->Text = now + kHistoryRemovedSuffix;
    } else {
      objectItem->node->Text = HistoryWithoutPart(now, kHistoryRemovedSuffix);
    }
  }
}

vcl::TTreeNode* ManualUpdateManager::FindHistoryNode(const ObjectKey* key, HistoryItems* items) {
  if (!key) return nullptr;
  if (!items) items = &m_history;
  for (auto& item : *items) {
    if (item->key == *key) return item->node;
    if (!item->children.empty())
      if (vcl::TTreeNode* n = FindHistoryNode(key, &item->children)) return n;
  }
  return nullptr;
}

HistoryItems* ManualUpdateManager::FindHistoryItem(vcl::TTreeNode* node, int32_t* index, HistoryItems* items,
                                                   std::string* parentText) {
  if (!node) return nullptr;
  if (!items) items = &m_history;
  for (size_t i = 0; i < items->size(); ++i) {
    TMUHistoryItem* item = (*items)[i].get();
    if (item->node == node) {
      if (index) *index = static_cast<int32_t>(i);
      return items;
    }
    if (item->children.empty()) continue;
    // parentText gets the text of the found item's own parent: the deeper
    // search reports it in `below` when the item lies further down,
    // otherwise this item is that parent.
    std::string below;
    HistoryItems* found = FindHistoryItem(node, index, &item->children, parentText ? &below : nullptr);
    if (!found) continue;
    if (parentText && parentText->empty()) {
      if (!below.empty())
        *parentText = below;
      else if (found == &item->children && item->node)
        *parentText = item->node->Text;
    }
    return found;
  }
  return nullptr;
}

void ManualUpdateManager::HistorySelectionChanged() {
  if (!m_cbDatabase || !m_tvHistory || !m_memoHistory || !HistoryDatabasesOpen()) return;
  m_memoHistory->Lines->BeginUpdate();
  DescribeSelection();
  m_memoHistory->Lines->EndUpdate();
  MapManagerInstance->HighlightObjectInViews(kHistoryMainViewId, nullptr, 0);
  m_pickedObjectKey = ObjectKey{};
}

void ManualUpdateManager::HighlightSelected() {
  if (!HistoryDatabasesOpen()) return;
  const ObjectKey key = m_selectedHasRecords ? m_selectedRecordKey : m_selectedItemKey;
  m_pickedObjectKey = key;
  const std::u16string text = util::AnsiToUtf16(HistoryKeyText(key));
  MapManagerInstance->HighlightObjectInViews(kHistoryMainViewId, text.c_str(), 1);
}

void ManualUpdateManager::SetHistoryButtons(bool highlight, bool reject, bool objectButtons) {
  if (m_btnHighlight) m_btnHighlight->Enabled = highlight;
  if (m_btnReject) m_btnReject->Enabled = reject;
  if (!FormMU) return;
  FormMU->BtnMUAttributesEdit->Enabled = objectButtons;
  FormMU->BtnMUMetricsEdit->Enabled = objectButtons;
  FormMU->BtnMUDeleteObject->Enabled = objectButtons;
  FormMU->BtnMUShowHideObject->Enabled = objectButtons;
}

void ManualUpdateManager::SetHistoryHideMode(bool hide) {
  m_hideMode = hide;
  if (FormMU) FormMU->BtnMUShowHideObject->Caption = hide ? "Hide" : "Show";
}

void ManualUpdateManager::DescribeSelection() {
  AddHistoryLine(nullptr);
  vcl::TTreeNode* node =
      m_tvHistory && m_tvHistory->Items->Count() > 0 ? m_tvHistory->Selected.get() : nullptr;
  m_selectedRecordKey = ObjectKey{};
  if (!node) return;
  const int image = node->ImageIndex;
  if (image == kHistoryImageDataset)
    DescribeHistoryDataset(node);
  else if (image >= kHistoryImagePoint)
    DescribeHistoryObject(node, image < kHistoryImageAdded);
  else {
    SetHistoryButtons(false, false, false);
    SetHistoryHideMode(true);
  }
}

void ManualUpdateManager::DescribeHistoryDataset(vcl::TTreeNode* node) {
  SetHistoryButtons(false, HistoryServiceMode(), false);
  SetHistoryHideMode(true);
  if (FormMU) FormMU->Caption = FormMU->m_baseCaption;
  int32_t index = -1;
  HistoryItems* list = FindHistoryItem(node, &index);
  if (!list) return;
  m_selectedItemKey = (*list)[static_cast<size_t>(index)]->key;
  if (util::AnsiSameText(HistoryDatasetName(m_selectedItemKey), "Extrascl")) {
    AddHistoryLine("Scale independent DataSet");
    return;
  }
  if (!m_cbDatabase) return;
  zeza::IGeoDatabase* database = nullptr;  // lent by the map manager
  if (FAILED(MapManagerInstance->GetDatabaseInterface(m_cbDatabase->Text, &database, nullptr)) || !database)
    return;
  com::SafeArray record;
  if (FAILED(database->GetDataSetInfo(m_selectedItemKey, &record))) return;
  std::vector<uint8_t> bytes(record.size());
  void* data = nullptr;
  if (FAILED(record.AccessData(&data)) || !data) return;
  std::memcpy(bytes.data(), data, bytes.size());
  record.UnaccessData();
  ComPtr<zeza::IXObjectInspector> inspector;
  if (FAILED(CreateKernelObject(zeza::CLSID_XObjectInspector, inspector))) inspector.Reset();
  AddHistoryDatasetLines(bytes, inspector.get());
}

void ManualUpdateManager::AddHistoryDatasetLines(const std::vector<uint8_t>& record,
                                                 com::IUnknown* inspector) {
  const std::optional<zeza::DatasetInfo> info = zeza::DatasetInfo::FromBytes(record);
  if (!info) return;
  ComPtr<zeza::IXObjectInspector> names;
  if (inspector)
    inspector->QueryInterface(zeza::IXObjectInspector::iid,
                              reinterpret_cast<void**>(names.ReleaseAndGetAddressOf()));
  auto agency = [&](int32_t code) {
    std::u16string name, abbreviation;
    if (names && SUCCEEDED(names->HOCode2Name(code, &name, &abbreviation))) return util::Utf16ToAnsi(name);
    return HistoryNumberText(code);
  };
  const std::pair<const char*, std::string> lines[] = {
      {"DataSet filename : ", info->fileName},
      {"Source identification code : ", info->title},
      {"Source producing agency : ", agency(info->sourceAgency)},
      {"Producing agency : ", agency(info->agency)},
      {"Scale : ", HistoryNumberText(info->scale)},
      {"Level : ", HistoryNumberText(info->band)},
      {"Intended usage : ", HistoryNumberText(info->intendedUsage)},
      {"Update application date : ", HistoryFileDateText(info->updateDate)},
      {"Issue date : ", HistoryFileDateText(info->issueDate)},
      {"Edition number : ", HistoryNumberText(info->edition)},
      {"Update number : ", HistoryNumberText(info->update)},
  };
  for (const auto& [label, value] : lines) AddHistoryLine((label + value).c_str());
}

void ManualUpdateManager::DescribeHistoryObject(vcl::TTreeNode* node, bool objectNode) {
  const bool service = HistoryServiceMode();
  SetHistoryButtons(true, objectNode && service, true);
  std::string parentText;
  int32_t index = -1;
  HistoryItems* list = FindHistoryItem(node, &index, nullptr, &parentText);
  TMUHistoryItem* item = list ? (*list)[static_cast<size_t>(index)].get() : nullptr;
  m_selectedHasRecords = false;

  TMUHistoryItem* last = nullptr;
  if (objectNode && item && !item->children.empty()) {
    m_selectedHasRecords = true;
    last = item->children.back().get();
  } else if (!objectNode && list && !list->empty()) {
    last = list->back().get();
  }
  if (last) m_selectedRecordKey = last->key;
  if (objectNode && item && item->children.empty() && (item->flags & kMUFlagRemoved)) {
    // A hidden chart object without records: the commands act on it.
    m_selectedRecordKey = item->key;
    SetHistoryHideMode(false);
  }

  if (last && FormMU) {
    const std::string objectText = objectNode ? std::string(node->Text) : parentText;
    FormMU->Caption = FormMU->m_baseCaption + " - Manual update '" + objectText + "' object selected";
    if (last->node &&
        (last->node->ImageIndex == kHistoryImageDeleted || (last->flags & kMUFlagHiddenUpdate))) {
      FormMU->BtnMUAttributesEdit->Enabled = false;
      FormMU->BtnMUMetricsEdit->Enabled = false;
      FormMU->BtnMUDeleteObject->Enabled = false;
    }
    if (last->flags & kMUFlagNoShowHide) {
      FormMU->BtnMUShowHideObject->Enabled = false;
      SetHistoryHideMode(true);
    } else {
      SetHistoryHideMode(!(last->flags & kMUFlagRemoved));
    }
  }
  if (objectNode && last && !service && m_btnReject)
    m_btnReject->Enabled = util::NowUtc() - last->date >= kHistoryRejectAgeDays;

  if (!item) return;
  m_selectedItemKey = item->key;
  if (!m_cbDatabase) return;
  zeza::IGeoDatabase* database = nullptr;  // lent by the map manager
  if (FAILED(MapManagerInstance->GetDatabaseInterface(m_cbDatabase->Text, &database, nullptr)) || !database)
    return;
  ComPtr<zeza::IXObjectInspector> inspector;
  if (FAILED(CreateKernelObject(zeza::CLSID_XObjectInspector, inspector)) || !inspector) return;
  const ObjectKey key = m_selectedHasRecords ? m_selectedRecordKey : m_selectedItemKey;
  std::u16string text;
  if (FAILED(inspector->FormatAttributes(database, util::AnsiToUtf16(HistoryKeyText(key)), &text))) return;
  AddHistoryDescription(util::Utf16ToAnsi(text));
}

void ManualUpdateManager::AddHistoryDescription(const std::string& description) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < description.size();) {
    size_t end = description.find('\r', start);
    if (end == std::string::npos) end = description.size();
    lines.push_back(description.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string& name = lines[i];
    const std::string& value = lines[i + 1];
    if (name.empty() || value.empty()) break;
    std::string label = name;
    for (const HistoryUpdateLabel& u : kHistoryUpdateLabels)
      if (name == u.nameLine) label = u.label;
    size_t start = 0;
    size_t bar = value.find('|');
    AddHistoryLine((label + " : " + value.substr(0, bar)).c_str());
    while (bar != std::string::npos) {
      start = bar + 1;
      bar = value.find('|', start);
      AddHistoryLine(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start).c_str());
    }
  }
}

}  // namespace kovren
