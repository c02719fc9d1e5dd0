// The manual update window's history tree over a real chart store with
// corrections committed through the kernel's manual-update interface: the
// dataset, object and record nodes with their texts and images, the
// "removed from display" suffix, the two searches, the details of a
// selection in the memo, the buttons that follow it and the highlight in
// the main chart view.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "charts/ManualUpdateAccess.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/SafeArray.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ManualCorrections.h"

namespace kovren {
namespace {

using com::ComPtr;

constexpr const char* kHistoryCell = "XX5DEMO1";
// A scale-independent dataset beside the demo cells.
constexpr const char* kHistoryExtraCell =
    "cell EXTRASCL scale=1000000 usage=1\n"
    "M_COVR area 10.0,58.0 11.0,58.0 11.0,60.0 10.0,60.0 CATCOV=1 id=1\n"
    "BOYLAT point 10.5,59.5 CATLAM=2 COLOUR=4 id=2\n";

ObjectKey HistoryDemoKey(uint32_t id, const char* cell = kHistoryCell) {
  return zeza::ObjectKeyOf(zeza::MakeLongName(550, id, 1), cell);
}

com::Variant HistoryPointBlock(double lon, double lat) {
  zeza::GeoGeometry g;
  g.kind = zeza::GEOKIND_POINT;
  g.point = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  std::vector<uint8_t> bytes = zeza::WriteGeometryBlock(g);
  com::SafeArray a(VT_UI1, static_cast<uint32_t>(bytes.size()));
  void* data = nullptr;
  a.AccessData(&data);
  std::memcpy(data, bytes.data(), bytes.size());
  a.UnaccessData();
  return com::Variant::Array(std::move(a));
}

std::vector<std::string> HistoryMemoLines(TFormMU& w) {
  std::vector<std::string> out;
  for (int i = 0; i < w.MemoMUHistory->Lines->Count; ++i) out.push_back(w.MemoMUHistory->Lines->Strings[i]);
  return out;
}

class ManualUpdateHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    MapManagerInstance = &maps_;
    ASSERT_EQ(maps_.Init(test::kS57Name), 1);
    window_ = std::make_unique<TFormMU>(nullptr);
    window_->m_baseCaption = "Manual Update";
    test::AttachWindowControls(mu_, *window_);
    window_->ComboMUDatabase->Items->Add(test::kS57Name);
    window_->ComboMUDatabase->ItemIndex = 0;
  }
  void TearDown() override {
    FormMU = nullptr;
    mu_.m_history.clear();
    window_.reset();
    maps_.UnInit();
    MapManagerInstance = nullptr;
  }

  ComPtr<zeza::IManualUpdate> Store() {
    ComPtr<zeza::IManualUpdate> m;
    EXPECT_EQ(charts::GetManualUpdateInterface(m.ReleaseAndGetAddressOf(), test::kS57Name), S_OK);
    return m;
  }
  zeza::IGeoDatabase* Database() {
    zeza::IGeoDatabase* db = nullptr;  // lent
    maps_.GetDatabaseInterface(test::kS57Name, &db, nullptr);
    return db;
  }
  int32_t ClassOf(const ObjectKey& key) {
    ComPtr<zeza::IGeoObject> o;
    int32_t code = -1;
    if (SUCCEEDED(Database()->GetObject(key, o.ReleaseAndGetAddressOf())) && o) o->GetClassCode(&code);
    return code;
  }
  std::string ClassName(int32_t code) {
    ComPtr<zeza::IGeoDatabaseDictionary> d;
    Database()->QueryInterface(zeza::IGeoDatabaseDictionary::iid,
                               reinterpret_cast<void**>(d.ReleaseAndGetAddressOf()));
    char buffer[256] = {};
    uint32_t length = 0;
    if (!d || FAILED(d->GetClassName(code, sizeof buffer, buffer, &length))) return "?";
    return buffer;
  }

  // Commits one correction of a chart object (or, for an addition, a new
  // buoy); the update object's key.
  ObjectKey Commit(int32_t operation, const ObjectKey& object, const char* information,
                   const char* user = "Anna", const char* cell = kHistoryCell) {
    ComPtr<zeza::IManualUpdate> m = Store();
    const ObjectKey dataset = zeza::DataSetKey(cell);
    std::vector<int32_t> codes{kMUAttrInformation, kMUAttrUserCode, kMUAttrSource};
    std::vector<com::Variant> values{com::Variant::Text(information), com::Variant::Text(user),
                                     com::Variant::Text("NM 12/17")};
    const bool add = operation == 1;
    const int32_t classCode = add ? ClassOf(HistoryDemoKey(50)) : ClassOf(object);
    com::Variant geometry = HistoryPointBlock(10.68, 59.085);
    ObjectKey created;
    EXPECT_EQ(m->Update(&dataset, add ? nullptr : &object, operation, classCode,
                        static_cast<uint32_t>(codes.size()), codes.data(), values.data(), 1,
                        add ? &geometry : nullptr, &created),
              S_OK);
    EXPECT_EQ(m->Commit(&dataset), S_OK);
    return created;
  }

  void Build() { ASSERT_EQ(mu_.BuildHistory(window_->TreeUpdateHistory, test::kS57Name), 0); }
  vcl::TTreeNode* Node(const ObjectKey& key) { return mu_.FindHistoryNode(&key); }
  void Select(vcl::TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    window_->TreeUpdateHistory->Selected = node;
    mu_.HistorySelectionChanged();
  }

  test::ChartFolder folder_{false, kHistoryExtraCell};
  MapManager maps_;
  std::unique_ptr<TFormMU> window_;
  ManualUpdateManager mu_;
};

// Two corrections of the buoy give one object node with two records, the
// deleted island an area node with a "Deleted" record, an added buoy an
// "Added" record; a light hangs under its beacon's node. All read back
// after the chart manager was opened again.
TEST_F(ManualUpdateHistoryTest, TreeOfCommittedCorrectionsReadBackAfterReopening) {
  const ObjectKey buoy = HistoryDemoKey(50), island = HistoryDemoKey(10), beacon = HistoryDemoKey(63),
                  light = HistoryDemoKey(61);
  const ObjectKey first = Commit(3, buoy, "first");
  const ObjectKey second = Commit(3, buoy, "second", "Bob");
  const ObjectKey deleted = Commit(2, island, "gone");
  const ObjectKey added = Commit(1, {}, "new buoy");
  Commit(3, beacon, "beacon");
  Commit(3, light, "light");
  maps_.UnInit();
  ASSERT_EQ(maps_.Init(test::kS57Name), 1);
  Build();

  vcl::TTreeNodes* items = window_->TreeUpdateHistory->Items;
  vcl::TTreeNode* top = items->GetFirstNode();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Text.get(), "XX5DEMO1");
  EXPECT_EQ(top->ImageIndex.get(), 0);
  EXPECT_EQ(top->getNextSibling(), nullptr);  // the extra dataset has no corrections
  ASSERT_EQ(mu_.m_history.size(), 1u);

  vcl::TTreeNode* buoyNode = Node(buoy);
  ASSERT_NE(buoyNode, nullptr);
  EXPECT_EQ(buoyNode->Parent(), top);
  EXPECT_EQ(buoyNode->Text.get(), ClassName(ClassOf(buoy)));
  EXPECT_EQ(buoyNode->ImageIndex.get(), 2);
  ASSERT_EQ(buoyNode->Count.get(), 2);
  EXPECT_EQ(buoyNode->Item[0], Node(first));
  EXPECT_EQ(buoyNode->Item[1], Node(second));
  const std::string secondText = Node(second)->Text;
  EXPECT_EQ(secondText.rfind("Modified   ", 0), 0u) << secondText;
  EXPECT_NE(secondText.find("   Updated by : Bob"), std::string::npos) << secondText;
  EXPECT_EQ(Node(second)->ImageIndex.get(), 10);
  EXPECT_EQ(Node(second)->SelectedIndex.get(), 10);

  vcl::TTreeNode* islandNode = Node(island);
  ASSERT_NE(islandNode, nullptr);
  EXPECT_EQ(islandNode->ImageIndex.get(), 4);
  EXPECT_EQ(std::string(Node(deleted)->Text).rfind("Deleted   ", 0), 0u);
  EXPECT_EQ(Node(deleted)->ImageIndex.get(), 9);
  EXPECT_EQ(std::string(Node(added)->Text).rfind("Added   ", 0), 0u);
  EXPECT_EQ(Node(added)->ImageIndex.get(), 8);

  // The light's node under the beacon's; its item is still the dataset's.
  ASSERT_NE(Node(beacon), nullptr);
  ASSERT_NE(Node(light), nullptr);
  EXPECT_EQ(Node(light)->Parent(), Node(beacon));
  EXPECT_EQ(mu_.m_history[0]->children.size(), 5u);

  // Record items keep the record attributes.
  const TMUHistoryItem& rec = *mu_.m_history[0]->children[0]->children[1];
  EXPECT_EQ(rec.key, second);
  EXPECT_EQ(rec.information, "second");
  EXPECT_EQ(rec.source, "NM 12/17");
  EXPECT_LT(util::NowUtc() - rec.date, 1.0);
  EXPECT_NE(rec.flags & kMUFlagModifies, 0u);
}

TEST_F(ManualUpdateHistoryTest, FindNodeAndItemSearchEveryLevel) {
  const ObjectKey buoy = HistoryDemoKey(50);
  Commit(3, buoy, "first");
  const ObjectKey second = Commit(3, buoy, "second");
  Build();
  const ObjectKey dataset = mu_.m_history[0]->key;
  const ObjectKey nowhere = HistoryDemoKey(999);
  EXPECT_EQ(mu_.FindHistoryNode(&dataset), window_->TreeUpdateHistory->Items->GetFirstNode());
  EXPECT_EQ(mu_.FindHistoryNode(&nowhere), nullptr);
  EXPECT_EQ(mu_.FindHistoryNode(nullptr), nullptr);

  const struct {
    ObjectKey key;
    std::vector<std::unique_ptr<TMUHistoryItem>>* list;
    int32_t index;
    const char* parent;
  } cases[] = {
      {dataset, &mu_.m_history, 0, ""},
      {buoy, &mu_.m_history[0]->children, 0, "XX5DEMO1"},
      {second, &mu_.m_history[0]->children[0]->children, 1, nullptr},  // the buoy's text
  };
  for (const auto& c : cases) {
    int32_t index = -1;
    std::string parent;
    EXPECT_EQ(mu_.FindHistoryItem(Node(c.key), &index, nullptr, &parent), c.list);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(parent, c.parent ? std::string(c.parent) : std::string(Node(buoy)->Text));
  }
  // A parent text already given is kept; a node of another tree is not found.
  int32_t index = -1;
  std::string given = "kept";
  EXPECT_NE(mu_.FindHistoryItem(Node(second), &index, nullptr, &given), nullptr);
  EXPECT_EQ(given, "kept");
  vcl::TTreeView other(nullptr);
  EXPECT_EQ(mu_.FindHistoryItem(other.Items->AddChild(nullptr, "x"), &index), nullptr);
}

// The tree is rebuilt from the database chosen in the box; a database
// without a store, or no open chart manager, builds nothing.
TEST_F(ManualUpdateHistoryTest, RefreshBuildsTheChosenDatabase) {
  Commit(3, HistoryDemoKey(50), "first");
  vcl::TTreeNodes* items = window_->TreeUpdateHistory->Items;
  window_->ComboMUDatabase->ItemIndex = -1;
  mu_.RefreshHistory();  // no database chosen
  EXPECT_EQ(items->Count(), 0);
  window_->ComboMUDatabase->ItemIndex = 0;
  mu_.RefreshHistory();
  EXPECT_EQ(items->Count(), 3);  // dataset, object, record
  mu_.RefreshHistory();          // built again, not added to
  EXPECT_EQ(items->Count(), 3);
  ASSERT_EQ(mu_.m_history.size(), 1u);

  mu_.AddHistoryLine("details");
  EXPECT_EQ(mu_.BuildHistory(window_->TreeUpdateHistory, "No such base"), 1);
  EXPECT_EQ(items->Count(), 0);
  EXPECT_TRUE(mu_.m_history.empty());
  EXPECT_TRUE(HistoryMemoLines(*window_).empty());
  EXPECT_EQ(mu_.BuildHistory(nullptr, test::kS57Name), 1);

  MapManagerInstance = nullptr;
  EXPECT_EQ(mu_.BuildHistory(window_->TreeUpdateHistory, test::kS57Name), 1);
  MapManagerInstance = &maps_;
  ASSERT_EQ(maps_.DetachAllBases(2), S_OK);
  EXPECT_EQ(mu_.BuildHistory(window_->TreeUpdateHistory, test::kS57Name), 1);
  ASSERT_EQ(maps_.ReattachBases(), S_OK);
  EXPECT_EQ(mu_.BuildHistory(window_->TreeUpdateHistory, test::kS57Name), 0);
  EXPECT_EQ(items->Count(), 3);
}

// The record's kinds in their order; the last kind present gives the image.
TEST(ManualUpdateHistoryRecordText, KindsDateAndAuthor) {
  const struct {
    uint32_t flags;
    const char* text;
    int image;
  } cases[] = {
      {kMUFlagAdds | kMUFlagDeletes, "Added   Deleted   ", 9},
      {kMUFlagAdds, "Added   ", 8},
      {kMUFlagModifies | kMUFlagMoves, "Modified   Moved   ", 11},
      {kMUFlagMoves | kMUFlagUpdateObject, "Moved   ", 11},
      {kMUFlagUpdateObject | kMUFlagHiddenUpdate, "", 0},
  };
  for (const auto& c : cases) {
    int image = -1;
    EXPECT_EQ(ManualUpdateManager::HistoryRecordText(c.flags, "", "", &image), c.text) << std::hex << c.flags;
    EXPECT_EQ(image, c.image) << std::hex << c.flags;
  }
  EXPECT_EQ(ManualUpdateManager::HistoryRecordText(kMUFlagDeletes, "01.02.26 10:00:00",
                                                   "   Updated by : Anna", nullptr),
            "Deleted   01.02.26 10:00:00   Updated by : Anna");
}

// Hiding the corrected buoy marks its node once, whatever the number of
// its records, and the window offers "Show"; showing it takes the mark away.
TEST_F(ManualUpdateHistoryTest, RemovedFromDisplayFollowsTheObject) {
  const ObjectKey buoy = HistoryDemoKey(50);
  Commit(3, buoy, "first");
  Commit(3, buoy, "second");
  FormMU = window_.get();
  Commit(5, buoy, "hidden");
  Build();
  EXPECT_EQ(Node(buoy)->Text.get(), ClassName(ClassOf(buoy)) + " (Removed from display)");
  EXPECT_EQ(Node(buoy)->Count.get(), 2);  // hiding makes no record
  Select(Node(buoy));
  EXPECT_FALSE(mu_.m_hideMode);
  EXPECT_EQ(window_->BtnMUShowHideObject->Caption.get(), "Show");

  Commit(6, buoy, "shown");
  Build();
  EXPECT_EQ(Node(buoy)->Text.get(), ClassName(ClassOf(buoy)));
  Select(Node(buoy));
  EXPECT_TRUE(mu_.m_hideMode);
  EXPECT_EQ(window_->BtnMUShowHideObject->Caption.get(), "Hide");
}

// An object node describes its newest record: the record attributes under
// their labels, a value of three pieces as three lines.
TEST_F(ManualUpdateHistoryTest, ObjectNodeDescribesItsNewestRecord) {
  const ObjectKey buoy = HistoryDemoKey(50);
  Commit(3, buoy, "first");
  const ObjectKey second = Commit(3, buoy, "moved|relit|renamed", "Bob");
  Build();
  Select(Node(buoy));
  EXPECT_TRUE(mu_.m_selectedHasRecords);
  EXPECT_EQ(mu_.m_selectedRecordKey, second);
  EXPECT_EQ(mu_.m_selectedItemKey, buoy);
  const std::vector<std::string> lines = HistoryMemoLines(*window_);
  auto at = std::find(lines.begin(), lines.end(), "Information : moved");
  ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
  ASSERT_LT(at + 2, lines.end());
  EXPECT_EQ(*(at + 1), "relit");
  EXPECT_EQ(*(at + 2), "renamed");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "User code : Bob"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Source (updates source) : NM 12/17"), lines.end());

  // The first record chosen: its own description, the newest record's key.
  Select(Node(buoy)->Item[0]);
  EXPECT_FALSE(mu_.m_selectedHasRecords);
  EXPECT_EQ(mu_.m_selectedRecordKey, second);
  const std::vector<std::string> firstLines = HistoryMemoLines(*window_);
  EXPECT_NE(std::find(firstLines.begin(), firstLines.end(), "Information : first"), firstLines.end());
}

// The description's name lines of the record attributes get their labels;
// the pairs end at the first empty line.
TEST_F(ManualUpdateHistoryTest, DescriptionPairsAndLabels) {
  mu_.AddHistoryLine("old");
  mu_.AddHistoryLine(nullptr);
  mu_.AddHistoryDescription(
      "Class code:45001 \r01.02.26\rClass code:45005 \r0\rClass code:45002 \ra|b|c\r"
      "Object class\rBuoy\r\rlost\rafter\rlost\r");
  EXPECT_EQ(HistoryMemoLines(*window_),
            (std::vector<std::string>{"Date : 01.02.26", "Type of update(0 - local, 1 - official) : 0",
                                      "Information : a", "b", "c", "Object class : Buoy"}));
  mu_.m_memoHistory = nullptr;
  mu_.AddHistoryLine("nowhere");  // no memo: nothing happens
}

TEST_F(ManualUpdateHistoryTest, DatasetNodeShowsTheDatasetRecord) {
  Commit(3, HistoryDemoKey(50), "first");
  FormMU = window_.get();
  Build();
  window_->Caption = "Manual Update - something";
  Select(window_->TreeUpdateHistory->Items->GetFirstNode());
  const std::vector<std::string> lines = HistoryMemoLines(*window_);
  auto fs = util::GetFormatSettings();
  const std::string issued = util::FormatDateTime(fs->ShortDateFormat, util::EncodeDate(2024, 1, 1), *fs);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "DataSet filename : XX5DEMO1.000", "Source identification code : XX5DEMO1",
                       "Source producing agency : Office of Coast Survey, USA",
                       "Producing agency : Office of Coast Survey, USA", "Scale : 22000", "Level : 6",
                       "Intended usage : 5", "Update application date : " + issued, "Issue date : " + issued,
                       "Edition number : 1", "Update number : 0"}));
  EXPECT_EQ(mu_.m_selectedItemKey, mu_.m_history[0]->key);
  EXPECT_TRUE(mu_.m_selectedRecordKey.isNone());
  EXPECT_FALSE(window_->BtnMUHighlight->Enabled.get());
  EXPECT_FALSE(window_->BtnMUReject->Enabled.get());
  EXPECT_FALSE(window_->BtnMUAttributesEdit->Enabled.get());
  EXPECT_FALSE(window_->BtnMUDeleteObject->Enabled.get());
  EXPECT_EQ(window_->Caption.get(), "Manual Update");

  window_->m_serviceMode = true;
  Select(window_->TreeUpdateHistory->Items->GetFirstNode());
  EXPECT_TRUE(window_->BtnMUReject->Enabled.get());
}

// Without an inspector the agencies are their codes; a zero file time
// leaves its label alone.
TEST_F(ManualUpdateHistoryTest, DatasetRecordWithoutInspectorOrDate) {
  zeza::DatasetInfo info;
  info.scale = 1500000;
  info.band = 2;
  info.edition = 3;
  info.update = 12;
  info.issueDate = 0;
  info.updateDate = 0;
  info.agency = 540;
  info.sourceAgency = 1810;
  info.title = "GB100001";
  info.fileName = "GB100001.012";
  info.intendedUsage = 2;
  const auto bytes = info.ToBytes();
  mu_.AddHistoryDatasetLines(std::vector<uint8_t>(bytes.begin(), bytes.end()), nullptr);
  EXPECT_EQ(HistoryMemoLines(*window_),
            (std::vector<std::string>{
                "DataSet filename : GB100001.012", "Source identification code : GB100001",
                "Source producing agency : 1810", "Producing agency : 540", "Scale : 1500000", "Level : 2",
                "Intended usage : 2", "Update application date : ", "Issue date : ", "Edition number : 3",
                "Update number : 12"}));
  mu_.AddHistoryLine(nullptr);
  mu_.AddHistoryDatasetLines(std::vector<uint8_t>(10, 0), nullptr);  // a cut record: nothing
  EXPECT_TRUE(HistoryMemoLines(*window_).empty());
}

TEST_F(ManualUpdateHistoryTest, ScaleIndependentDatasetHasOneLine) {
  Commit(3, HistoryDemoKey(2, "EXTRASCL"), "extra", "Anna", "EXTRASCL");
  Build();
  vcl::TTreeNode* top = window_->TreeUpdateHistory->Items->GetFirstNode();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Text.get(), "EXTRASCL");
  Select(top);
  EXPECT_EQ(HistoryMemoLines(*window_), std::vector<std::string>{"Scale independent DataSet"});
}

TEST(ManualUpdateHistoryFileTime, ZeroAndLocalTime) {
  double date = -1;
  EXPECT_FALSE(ManualUpdateManager::FileTimeToDateTime(0, &date));
  EXPECT_FALSE(ManualUpdateManager::FileTimeToDateTime(0x8000000000000000ull, &date));  // top bit set
  // 2024-01-01 00:00 UTC.
  const uint64_t fileTime = util::kFileTimeUnixEpoch + 1704067200ull * 10000000ull;
  ASSERT_TRUE(ManualUpdateManager::FileTimeToDateTime(fileTime, &date));
  EXPECT_NEAR(date, util::UtcToLocal(util::EncodeDate(2024, 1, 1)), 1e-6);
}

// The buttons follow the chosen node: the object buttons stay off for a
// deleted object, Reject waits 90 days for an object node outside service
// mode and is never offered for a record.
TEST_F(ManualUpdateHistoryTest, ButtonsFollowTheSelection) {
  const ObjectKey buoy = HistoryDemoKey(50), island = HistoryDemoKey(10);
  Commit(3, buoy, "first");
  Commit(2, island, "gone");
  FormMU = window_.get();
  Build();

  Select(Node(island));
  EXPECT_TRUE(window_->BtnMUHighlight->Enabled.get());
  EXPECT_FALSE(window_->BtnMUAttributesEdit->Enabled.get());
  EXPECT_FALSE(window_->BtnMUMetricsEdit->Enabled.get());
  EXPECT_FALSE(window_->BtnMUDeleteObject->Enabled.get());
  EXPECT_TRUE(window_->BtnMUShowHideObject->Enabled.get());
  EXPECT_EQ(window_->Caption.get(),
            "Manual Update - Manual update '" + ClassName(ClassOf(island)) + "' object selected");

  Select(Node(buoy)->Item[0]);  // a record: the caption names its object
  EXPECT_TRUE(window_->BtnMUAttributesEdit->Enabled.get());
  EXPECT_TRUE(window_->BtnMUMetricsEdit->Enabled.get());
  EXPECT_EQ(window_->Caption.get(),
            "Manual Update - Manual update '" + ClassName(ClassOf(buoy)) + "' object selected");

  // A hidden update, or a record that may be neither hidden nor shown.
  TMUHistoryItem& record = *mu_.m_history[0]->children[0]->children[0];
  record.flags |= kMUFlagHiddenUpdate;
  Select(Node(buoy));
  EXPECT_FALSE(window_->BtnMUAttributesEdit->Enabled.get());
  EXPECT_FALSE(window_->BtnMUDeleteObject->Enabled.get());
  EXPECT_TRUE(window_->BtnMUShowHideObject->Enabled.get());
  record.flags = kMUFlagUpdateObject | kMUFlagModifies | kMUFlagNoShowHide | kMUFlagRemoved;
  Select(Node(buoy));
  EXPECT_TRUE(window_->BtnMUAttributesEdit->Enabled.get());
  EXPECT_FALSE(window_->BtnMUShowHideObject->Enabled.get());
  EXPECT_TRUE(mu_.m_hideMode);
  EXPECT_EQ(window_->BtnMUShowHideObject->Caption.get(), "Hide");

  const struct {
    double age;  // days; DBL_MAX: no date
    bool service;
    bool recordNode;
    bool reject;
  } cases[] = {
      {0.0, false, false, false},  {89.9, false, false, false}, {90.0, false, false, true},
      {400.0, false, false, true}, {-1, false, false, false},   {0.0, true, false, true},
      {400.0, false, true, false}, {400.0, true, true, false},
  };
  for (const auto& c : cases) {
    record.date = c.age < 0 ? DBL_MAX : util::NowUtc() - c.age;
    window_->m_serviceMode = c.service;
    Select(c.recordNode ? Node(record.key) : Node(buoy));
    EXPECT_EQ(window_->BtnMUReject->Enabled.get(), c.reject)
        << "age " << c.age << " service " << c.service << " record " << c.recordNode;
  }
  // Far east of Greenwich the local clock is 14 hours ahead of the
  // records' UTC stamps: 89.9 days stays below the limit.
  const char* zone = std::getenv("TZ");
  const std::string before = zone ? zone : "";
  setenv("TZ", "<+14>-14", 1);
  tzset();
  window_->m_serviceMode = false;
  record.date = util::NowUtc() - 89.9;
  Select(Node(buoy));
  const bool offered = window_->BtnMUReject->Enabled.get();
  if (zone)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_FALSE(offered);
}

// Highlight shows the newest record (or the chosen node's object) in the
// main chart view; a new choice in the tree clears it.
TEST_F(ManualUpdateHistoryTest, HighlightInTheMainView) {
  const ObjectKey buoy = HistoryDemoKey(50);
  const ObjectKey record = Commit(3, buoy, "first");
  auto form = test::MakeViewForm(320, 240);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  values.scale = 30000;
  ASSERT_EQ(maps_.AddView(&view, &values), 1);
  Build();

  Select(Node(buoy));
  mu_.HighlightSelected();
  EXPECT_EQ(mu_.m_pickedObjectKey, record);
  EXPECT_EQ(view.highlightedObject(), record);

  Select(Node(record));
  EXPECT_TRUE(mu_.m_pickedObjectKey.isNone());
  EXPECT_TRUE(view.highlightedObject().isNone());
  mu_.HighlightSelected();  // a record node: its own key
  EXPECT_EQ(view.highlightedObject(), record);
  maps_.RemoveView(27);
}

}  // namespace
}  // namespace kovren
