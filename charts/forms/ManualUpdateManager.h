// ManualUpdateManager: the non-visual half of the manual update window.
//
// One instance in the process (`ManualUpdateManagerInstance`), created by
// the window's constructor and destroyed by its OnDestroy. It owns the
// feature being created or edited, the keys of what is picked and
// selected, the update history items shown in the history tree and the
// global object-type catalogue; it holds the window's controls (not
// owned), through which its operations read and fill the window. Every
// correction leaves through `CommitUpdate` into the kernel's manual-update
// store.
//
// The implementation is split by subject: ManualUpdateManager.cpp
// (lifecycle, catalogue, database list, feature loading),
// ManualUpdateButtons.cpp (the window's button operations),
// ManualUpdateMessages.cpp, ManualUpdateHistory.cpp,
// ManualUpdateSelection.cpp, ManualUpdateCommit.cpp,
// ManualUpdateReject.cpp, ManualUpdateAttributes.cpp,
// ManualUpdateListValues.cpp, ManualUpdateComplex.cpp,
// ManualUpdateGeometry.cpp, ManualUpdateAdd.cpp and ManualUpdateNotice.cpp.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/catalogue/IntGeoObject.h"
#include "platform/com/Variant.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace vcl {
class TButton;
class TComboBox;
class TEdit;
class TListBox;
class TMemo;
class TRadioButton;
class TTreeNode;
class TTreeView;
}  // namespace vcl

namespace zeza {
class IGeoDatabase;
class IGeoDatabaseDictionary;
class IGeoObject;
class IManualUpdate;
}  // namespace zeza

namespace catalogue {
class cHtmlParser;
class cTable;
class TMUTreeItem;
}  // namespace catalogue

// True for a missing pointer or the null key.
bool IsNullKey(const ObjectKey* key);

// Status flags of an object (its property 0, VT_UI4).
inline constexpr uint32_t kMUFlagHiddenUpdate = 0x1;       // update hidden; object not editable
inline constexpr uint32_t kMUFlagNoShowHide = 0x2;         // record may be neither hidden nor shown
inline constexpr uint32_t kMUFlagRemoved = 0x10;           // removed from display
inline constexpr uint32_t kMUFlagUpdateObject = 0x200;     // the object is an update object
inline constexpr uint32_t kMUFlagAdds = 0x1000000;         // the record adds the object
inline constexpr uint32_t kMUFlagDeletes = 0x2000000;      // the record deletes the object
inline constexpr uint32_t kMUFlagMoves = 0x4000000;        // the record moves the object
inline constexpr uint32_t kMUFlagModifies = 0x8000000;     // the record modifies the object

// Attribute codes the kernel keeps on every update object.
inline constexpr int32_t kMUAttrDate = 45001;         // VT_DATE
inline constexpr int32_t kMUAttrInformation = 45002;  // text
inline constexpr int32_t kMUAttrSource = 45003;       // text
inline constexpr int32_t kMUAttrUserCode = 45004;     // text
inline constexpr int32_t kMUAttrUpdateType = 45005;   // 0 local, 1 official
inline constexpr int32_t kMUAttrReviewDate = 45006;

// One node of the update history; owns its children.
struct TMUHistoryItem {
  ObjectKey key;  // dataset, object or record key
  std::vector<std::unique_ptr<TMUHistoryItem>> children;
  vcl::TTreeNode* node = nullptr;  // not owned
  uint32_t flags = 0;
  double date = 0;  // days; the largest finite double for a record without a date
  std::string information;
  std::string source;
};

// The operation a commit hands to the kernel's update call.
enum class UpdateOperation : int32_t { Add = 1, Delete = 2, ModifyAttributes = 3, ModifyGeometry = 4, Hide = 5, Show = 6 };

// What may be done with a chart object; the numbers are used as they stand.
enum class ObjectEditState : int32_t { Forbidden = 0, Editable = 1, HiddenUpdate = 2, Deleted = 3 };

// The global object-type catalogue, created by the manager's constructor
// and deleted by its destructor; null before and after.
extern catalogue::cHtmlParser* MUCatalogue;

class ManualUpdateManager {
 public:
  ManualUpdateManager();
  ~ManualUpdateManager();
  ManualUpdateManager(const ManualUpdateManager&) = delete;
  ManualUpdateManager& operator=(const ManualUpdateManager&) = delete;

  // ---- lifecycle, catalogue, database list, feature loading ----
  // Stores each control given (null leaves the stored one), then reads the
  // object-type catalogue.
  void AttachControls(vcl::TComboBox* database, vcl::TTreeView* history, vcl::TMemo* memo,
                      vcl::TButton* highlight, vcl::TButton* reject, vcl::TListBox* attributes,
                      vcl::TEdit* attrValue, vcl::TComboBox* attrChoice, vcl::TTreeView* complex,
                      vcl::TComboBox* complexChoice, vcl::TButton* complexDelete,
                      vcl::TListBox* multiAvailable, vcl::TListBox* multiSelected,
                      vcl::TTreeView* objectTypes, vcl::TRadioButton* point, vcl::TRadioButton* line,
                      vcl::TRadioButton* area, vcl::TButton* addOk, vcl::TEdit* find);
  void OpenWindow();
  // 0 when filled, 1 without a box or open databases.
  int32_t FillDatabaseList(vcl::TComboBox* box);
  // Whether the map manager exists with its chart databases open.
  static bool DatabasesOpen();
  // Reads the object-type catalogue from the program folder, else from the
  // chart kernel's folder; false (and a panel message) when neither reads.
  bool LoadCatalogue();
  // The kernel folder's catalogue: the registered "KeyPath" followed by
  // "SYSTEM\HTML\ManUpdate.htm" without a separator.
  static std::string KernelCataloguePath();
  // The name of database `index`: 1 with the name, 0 when it gives none
  // (skipped), -1 when there is no such database (the list ends).
  using DatabaseNameSource = std::function<int(int32_t index, std::string* name)>;
  // The names from index 0 to the first missing database, in ascending byte
  // order.
  static std::vector<std::string> ListDatabaseNames(const DatabaseNameSource& nameOf);
  // The catalogue parser this manager made; MUCatalogue points to it from
  // the construction until the destruction (unless pointed elsewhere since).
  catalogue::cHtmlParser* m_ownCatalogue = nullptr;

  // ---- the window's button operations ----
  void RejectSelected();
  void AddNewClicked();
  void AttributesEditClicked();
  void MetricsEditClicked();
  void DeleteClicked();
  void ShowHideClicked();
  void ObjectTypeChanged();
  void AddContinueClicked();
  void AddCancelClicked();
  void FindObjectTypeClicked();
  void AttributesSaveClicked();
  void AttributesCancelClicked();
  void AttributeSelected();
  void ListValueEditClicked();
  void ListValueOkClicked();
  void ListValueCancelClicked();
  void AvailableValueClicked(bool doubleClick);
  void SelectedValueClicked(bool doubleClick);
  void AddValueClicked();
  void RemoveValueClicked();
  void ComplexNodeChanged();
  void AddPartClicked();
  void DeletePartClicked();
  void MetricsSaveClicked();
  void MetricsCancelClicked();
  void NoticeContinueClicked();
  void NoticeCancelClicked();

  // ---- panel messages ----
  void ShowPanelMessage(const std::string& text);
  bool AskPanelQuestion(const std::string& text);

  // ---- history tree and selection details ----
  void RefreshHistory();
  // 0 built, 1 not built.
  int32_t BuildHistory(vcl::TTreeView* tree, const std::string& databaseName);
  // `items` null: m_history.
  vcl::TTreeNode* FindHistoryNode(const ObjectKey* key,
                                  std::vector<std::unique_ptr<TMUHistoryItem>>* items = nullptr);
  // The list holding the node's item (its index in `index`), or null.
  std::vector<std::unique_ptr<TMUHistoryItem>>* FindHistoryItem(
      vcl::TTreeNode* node, int32_t* index,
      std::vector<std::unique_ptr<TMUHistoryItem>>* items = nullptr, std::string* parentText = nullptr);
  void HistorySelectionChanged();
  void DescribeSelection();
  void HighlightSelected();
  // Null clears the memo.
  void AddHistoryLine(const char* text);
  // A record node's text (its kinds, then the date and author texts) and,
  // in `image`, its tree image.
  static std::string HistoryRecordText(uint32_t flags, const std::string& dateText,
                                       const std::string& updater, int* image);
  // A Windows file time (UTC) as a local date-time; false for 0 or a time
  // that does not convert.
  static bool FileTimeToDateTime(uint64_t fileTime, double* dateTime);
  // The dataset's hidden chart objects into the tree (BuildHistory's step).
  void AddHistoryRemovedObjects(vcl::TTreeView* tree, zeza::IManualUpdate* manual, TMUHistoryItem* datasetItem,
                                zeza::IGeoDatabaseDictionary* dictionary);
  // One update object of a dataset into the tree (BuildHistory's step).
  void AddHistoryRecord(vcl::TTreeView* tree, TMUHistoryItem* datasetItem, zeza::IGeoObject* update,
                        zeza::IGeoDatabaseDictionary* dictionary);
  void SetHistoryButtons(bool highlight, bool reject, bool objectButtons);
  void SetHistoryHideMode(bool hide);
  void DescribeHistoryDataset(vcl::TTreeNode* node);
  // The memo lines of a dataset information record; agencies named by the
  // object inspector when one is given, else by their codes.
  void AddHistoryDatasetLines(const std::vector<uint8_t>& record, com::IUnknown* inspector);
  void DescribeHistoryObject(vcl::TTreeNode* node, bool objectNode);
  // The inspector's "name\rvalue\r" pairs as memo lines.
  void AddHistoryDescription(const std::string& description);

  // ---- chart object selection and edit state ----
  void SelectObject(const std::string& databaseName, const ObjectKey& key);
  ObjectEditState GetEditState(const ObjectKey& key, zeza::IGeoDatabase* database);
  bool IsDeletedByUpdate(const ObjectKey& key);
  // True when an object in `state` may have its attributes or geometry
  // edited; otherwise the panel says why.
  bool MayEdit(ObjectEditState state);
  bool IsRemovedFromDisplay(const ObjectKey& key, zeza::IGeoDatabase* database);
  ObjectKey GetCurrentObjectKey() const;
  bool HasPickedObject() const;
  void SelectHistoryNode(const ObjectKey* key);
  // An object's status flags (property 0); 0 when unreadable or not VT_UI4.
  static uint32_t StatusFlagsOf(zeza::IGeoObject* object);
  // The dataset key of an object: its key with the first eight bytes zero.
  static ObjectKey DataSetKeyOf(const ObjectKey& key);
  // The database named in ComboMUDatabase (empty without the box).
  std::string DatabaseName() const;

  // ---- update commit ----
  // False, with the working feature kept, when the operator cancels, the
  // geometry cannot be built or the kernel refuses a call (nothing of the
  // dataset is committed then).
  bool CommitUpdate(UpdateOperation operation, std::vector<GeoPoint>* points, ObjectKey* outKey);
  bool SaveEdit(std::vector<GeoPoint>* points, ObjectKey* outKey);
  // False when the shown attribute's typed value is refused (it said why).
  bool StoreShownAttribute();
  void CancelEdit();
  // Asks who makes the correction: the "Modified By" window over the
  // window's right pages, modal. False unless OK; then the name and the
  // update information typed (empty when none).
  bool AskModifiedBy(std::string* modifiedBy, std::string* information);
  // Empties the working feature and its parts.
  void ClearWorkFeature();

  // ---- deleting, hiding, showing and rejecting ----
  bool DeleteObject(const ObjectKey& key, ObjectKey* outKey);
  bool HideObject(const ObjectKey& key, ObjectKey* outKey);
  bool ShowObject(const ObjectKey& key, ObjectKey* outKey);
  bool RejectUpdate(const ObjectKey& key);
  // The start of Delete, Hide and Show: the working feature emptied, the
  // object of the key fetched (one reference) and its edit state. False
  // when the database or the object cannot be reached.
  bool PrepareObjectCommand(const ObjectKey& key, ObjectEditState* state, zeza::IGeoObject** object);
  // The object loaded with its parts into the working feature, committed.
  bool LoadAndCommit(zeza::IGeoObject* object, UpdateOperation operation, ObjectKey* outKey);
  // Whether Reject takes the key as a dataset's: its first eight bytes are
  // zero.
  bool IsDataSetItemKey(const ObjectKey& key) const;

  // ---- attribute list, value editor, list values, complex objects ----
  bool BeginAttributesEdit(const ObjectKey& key);
  bool ShowAttributes(const std::string& entryName, const std::string* partName,
                      catalogue::CGeoFeature* feature);
  catalogue::CAttributeEntry* FindAttributeEntry(int32_t index);
  catalogue::CAttributeEntry* GetAttributeEntry(int32_t index);
  void ShowAttributeValue();
  // False, with the entry unchanged and the reason in the panel, when a typed
  // number is not one the attribute's type holds.
  bool StoreAttributeValue();
  std::string GetListValueText(const std::string& entryName, const std::string& partName,
                               const std::string& acronym, catalogue::CAttributeEntry* entry);
  void FillValueLists();
  void MoveValueToSelected(int32_t index);
  void StoreListValue();
  bool ShowComplexObject(const std::string& entryName);
  void ShowSelectedPart();
  void AddPart();
  void DeletePart();
  // Frees the records the complex tree's nodes hold.
  void FreeComplexNodes();
  // Forgets the feature whose attributes are listed and the attribute the
  // value editor shows, so that no later store reaches that feature. Called
  // whenever the listed feature may go: the working feature cleared or
  // loaded anew, a part deleted, the complex tree's records freed.
  void DropListedFeature();
  // Whether the listed feature is still the working feature or one of its
  // parts (the editor stores only then).
  bool ListedFeatureAlive() const;
  // The value editor's content as it was last shown: a store with the
  // editor unchanged keeps the attribute's value exactly (the editor
  // shows numbers rounded and dates without their time).
  struct ShownValue {
    bool valid = false;
    std::string text;
    int32_t choice = -1;
    bool dateChecked = false;
    double date = 0;
    bool ignoreDay = false;
    bool ignoreMonth = false;
    bool operator==(const ShownValue&) const = default;
  };
  ShownValue m_shownValue;

  // ---- geometry editing ----
  bool BeginGeometryEdit(const ObjectKey& key, std::vector<GeoPoint>* points);
  bool LoadPositions(zeza::IGeoObject* object, std::vector<GeoPoint>* points);
  // The point list as a geometry block of the window's kind; an area's
  // list is closed in place (its first point appended when the last
  // differs). A const list is left as it is.
  bool BuildGeometry(std::vector<GeoPoint>* points, com::Variant* geometry, int32_t* primitive);
  bool BuildGeometry(const std::vector<GeoPoint>* points, com::Variant* geometry, int32_t* primitive);

  // ---- adding objects ----
  bool BeginAddObject();
  // One node per tree item (cHtmlParser::BuildTree), children below;
  // "Mariner's Objects" and everything below it left out.
  void FillObjectTypeTree(vcl::TTreeView* tree, vcl::TTreeNode* parent,
                          const std::vector<catalogue::TMUTreeItem*>& items);
  // The same for the tree items of one catalogue list.
  void FillObjectTypeTree(vcl::TTreeView* tree, vcl::TTreeNode* parent, catalogue::cTable* items);
  void SelectObjectType(vcl::TTreeNode* node);
  vcl::TTreeNode* FindObjectType(const std::string& lowerText, vcl::TTreeNode* from);
  bool CreateObject(std::vector<GeoPoint>* points);

  // ---- Notice to Mariners source ----
  bool PrepareNoticePage();
  void ConfirmNotice();
  void FillNoticeDatabases();
  bool LoadAgencyTable();
  void FillNoticeAgencies();
  bool FillNoticeCharts(int32_t agencyCode);
  void NoticeDatabaseSelected();
  void NoticeAgencySelected();
  void SelectNoticeAgency(const std::string* abbreviation);
  bool FindNoticeChart(int32_t agencyCode, const std::string& sourceCode, ObjectKey* outKey);
  bool ShowNoticeChart(const ObjectKey& key);
  void ShowSelectedNoticeChart();
  // The current row of the chart legend as the notice page reads it.
  struct NoticeLegendRow {
    std::string databaseName;
    uint32_t agencyCode = 0;
    std::string dataSetName;
  };
  // Filled by the program: false when the legend has no current row.
  static bool (*currentLegendRow)(NoticeLegendRow* row);

  // ---- data (shared by the operations of every subject) ----
  catalogue::CGeoFeature m_workFeature;
  bool m_newObjectLocal = false;
  ObjectKey m_newObjectDatasetKey{};
  int32_t m_editMode = 0;  // 1 add, 3 attributes, 4 geometry
  ObjectKey m_pickedObjectKey{};
  bool m_selectedHasRecords = false;
  std::string m_attrObjectAcronym;
  std::string m_attrObjectSecondName;
  catalogue::CGeoFeature* m_attrFeature = nullptr;  // not owned
  int32_t m_currentAttrIndex = -1;
  std::vector<int32_t> m_attrCodes;
  zeza::IGeoDatabaseDictionary* m_dictionary = nullptr;  // one reference
  catalogue::CAttributeEntry* m_multiAttr = nullptr;     // not owned
  std::string m_multiAttrAcronym;
  std::string m_complexTypeName;
  std::vector<std::unique_ptr<TMUHistoryItem>> m_history;
  ObjectKey m_selectedItemKey{};
  ObjectKey m_selectedRecordKey{};
  bool m_hideMode = true;
  std::string m_newTypeName;
  int32_t m_newPrimitive = 0;  // 1 point, 2 line, 3 area
  int32_t m_newClassCode = 0;
  bool m_fromNotice = false;
  std::string m_noticeText, m_noticeAgency, m_noticeSource, m_noticeSpare;
  ObjectKey m_noticeDatasetKey{};

  // The window's controls, not owned.
  vcl::TComboBox* m_cbDatabase = nullptr;
  vcl::TTreeView* m_tvHistory = nullptr;
  vcl::TMemo* m_memoHistory = nullptr;
  vcl::TButton* m_btnHighlight = nullptr;
  vcl::TButton* m_btnReject = nullptr;
  vcl::TListBox* m_lbAttributes = nullptr;
  vcl::TEdit* m_edAttrValue = nullptr;
  vcl::TComboBox* m_cbAttrValue = nullptr;
  vcl::TTreeView* m_tvComplex = nullptr;
  vcl::TComboBox* m_cbComplex = nullptr;
  vcl::TButton* m_btnComplexDel = nullptr;
  vcl::TListBox* m_lbMultiAvailable = nullptr;
  vcl::TListBox* m_lbMultiSelected = nullptr;
  vcl::TTreeView* m_tvObjectTypes = nullptr;
  vcl::TRadioButton* m_rbPoint = nullptr;
  vcl::TRadioButton* m_rbLine = nullptr;
  vcl::TRadioButton* m_rbArea = nullptr;
  vcl::TButton* m_btnAddOk = nullptr;
  vcl::TEdit* m_edFind = nullptr;
};

// Loads the feature's own data from the object, then each related object
// as a child (recursively). 0, or the kernel's failure.
HRESULT LoadWithRelations(catalogue::CGeoFeature& feature, zeza::IGeoObject* object);

// The one manager; null while none exists.
extern ManualUpdateManager* ManualUpdateManagerInstance;

}  // namespace kovren
