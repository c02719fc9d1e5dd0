// The manual update manager's lifecycle: the catalogue read from the
// program folder or the chart kernel's folder, the database list, and a
// feature loaded with its related objects from a real chart database.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// Writes the smallest catalogue these tests need: one list with one entry, the entry's text put in
// unescaped. Missing parent folders are made first, because an ofstream doesn't create them.
// Binary mode keeps each "\r\n" as written; text mode on Windows would make it "\r\r\n".
void WriteMUCatalogue(const std::filesystem::path& path, const std::string& entry) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << "<ul>\r\n<li>" << entry << "\r\n</ul>\r\n";
}

// Looks the entry up in the global parser, so it reports on whichever catalogue was read last.
// With no parser set the answer is false, not a crash. The row is only there because the lookup
// wants somewhere to write it.
bool MUCatalogueHas(const std::string& entry) {
  int32_t row = -1;
  return MUCatalogue && MUCatalogue->FindEntryByName(entry.c_str(), &row) != nullptr;
}

// Needs the global parser unset at the start, so a test that leaves MUCatalogue pointing somewhere
// makes this one stop at its first line.
TEST(ManualUpdateManagerTest, ConstructionSetsTheModelAndTheCatalogueLivesWithTheManager) {
  ASSERT_EQ(MUCatalogue, nullptr);
  {
    // The inner block ends the manager's life before the test does, so that the null check after
    // it sees what the destructor did to the global.
    ManualUpdateManager m;
    EXPECT_NE(MUCatalogue, nullptr);
    EXPECT_TRUE(IsNullKey(&m.m_workFeature.key));
    EXPECT_EQ(m.m_workFeature.classCode, -1);
    EXPECT_EQ(m.m_workFeature.attributes.count, 0u);
    EXPECT_EQ(m.m_workFeature.children.count, 0u);
    EXPECT_EQ(m.m_currentAttrIndex, -1);
    EXPECT_TRUE(m.m_hideMode);
    EXPECT_EQ(m.m_editMode, 0);
    EXPECT_EQ(m.m_cbDatabase, nullptr);
    EXPECT_EQ(m.m_edFind, nullptr);
    // History items own their children; the destructor frees them all.
    m.m_history.push_back(std::make_unique<TMUHistoryItem>());
    m.m_history.back()->children.push_back(std::make_unique<TMUHistoryItem>());
  }
  EXPECT_EQ(MUCatalogue, nullptr);

  // A parser someone else set is shared and stays theirs: neither replaced,
  // freed nor cleared.
  catalogue::cHtmlParser other;
  // This parser lives on the stack, so a manager that deleted it would free memory that never came
  // from the heap.
  MUCatalogue = &other;
  {
    ManualUpdateManager m;
    EXPECT_EQ(MUCatalogue, &other);
  }
  EXPECT_EQ(MUCatalogue, &other);
  // Must be undone by hand: the parser goes away with this test, and a pointer left behind would
  // dangle for the next manager, which leaves a parser already set in place.
  MUCatalogue = nullptr;

  // A null pointer counts as a null key, just like a key with all its bytes zero.
  EXPECT_TRUE(IsNullKey(nullptr));
  ObjectKey key{};
  EXPECT_TRUE(IsNullKey(&key));
  // One bit in byte 15 is enough to make the key non-null, so a check that looked only at the
  // leading bytes would fail here.
  key.bytes[15] = 1;
  EXPECT_FALSE(IsNullKey(&key));
}

// The program folder of a test with its own registry files.
class MUCatalogueFolder {
 public:
  // The program folder is global state. The temporary folder is a member, so it exists before this
  // body asks for its path, and it is removed only after the destructor body has taken the program
  // folder off it.
  MUCatalogueFolder() { util::SetProgramFolder(tmp_.str()); }
  ~MUCatalogueFolder() { util::SetProgramFolder(""); }
  const testing::TempFolder& tmp() const { return tmp_; }
  // Stores the path exactly as given; a trailing separator is the caller's business. An ASSERT in
  // this helper leaves only the helper, so the calling test goes on after a failed write.
  void RegisterKernel(const std::string& keyPath) {
    ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", keyPath), 0);
  }

 private:
  testing::TempFolder tmp_{"mucatalogue"};
};

TEST(ManualUpdateManagerTest, CatalogueFromTheProgramFolderElseTheKernelFolder) {
  MUCatalogueFolder folder;
  // The separator at the end matters, since the catalogue's relative path is appended to this text
  // with nothing put between them.
  const std::string kernel = (folder.tmp() / "Kernel").string() + "/";
  folder.RegisterKernel(kernel);
  WriteMUCatalogue(folder.tmp() / "Kernel" / "SYSTEM" / "HTML" / "ManUpdate.htm", "Kernel type");
  vcl::ScriptedDialogs dialogs;
  TFormMU window(nullptr);
  ManualUpdateManager m;

  // Only the kernel has one.
  m.AttachControls(window.ComboMUDatabase, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  EXPECT_TRUE(MUCatalogueHas("Kernel type"));
  EXPECT_EQ(m.m_cbDatabase, window.ComboMUDatabase);

  // The program folder's wins, read again at the next attaching; a control
  // not given keeps the one stored.
  WriteMUCatalogue(folder.tmp() / "ManUpdate.htm", "Own type");
  m.AttachControls(nullptr, window.TreeUpdateHistory, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   window.EditMUAddFind);
  EXPECT_TRUE(MUCatalogueHas("Own type"));
  // The second reading replaces the first one's entries and does not add to them; otherwise both
  // names would be found.
  EXPECT_FALSE(MUCatalogueHas("Kernel type"));
  // The second call passed null for the database box, yet the pointer from the first call is still
  // there.
  EXPECT_EQ(m.m_cbDatabase, window.ComboMUDatabase);
  EXPECT_EQ(m.m_tvHistory, window.TreeUpdateHistory);
  EXPECT_EQ(m.m_edFind, window.EditMUAddFind);
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ManualUpdateManagerTest, NeitherCatalogueNamesTheKernelPathBuiltWithoutASeparator) {
  MUCatalogueFolder folder;
  const std::string kernel = (folder.tmp() / "NoKernel").string();  // registered without its separator
  folder.RegisterKernel(kernel);
  std::filesystem::create_directories(folder.tmp() / "NoKernel" / "SYSTEM" / "HTML");
  WriteMUCatalogue(folder.tmp() / "NoKernel" / "SYSTEM" / "HTML" / "ManUpdate.htm", "Beside the path");
  vcl::ScriptedDialogs dialogs;
  ManualUpdateManager m;
  // With the folder ".../NoKernel" the result is ".../NoKernelSYSTEM\HTML\ManUpdate.htm". The
  // catalogue written above lies inside NoKernel, so it is not at that path and loading fails.
  EXPECT_EQ(ManualUpdateManager::KernelCataloguePath(), kernel + "SYSTEM\\HTML\\ManUpdate.htm");
  EXPECT_FALSE(m.LoadCatalogue());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Manual Update");
  EXPECT_EQ(dialogs.Requests[0].text, "Error: Couldn't read " + kernel + "SYSTEM\\HTML\\ManUpdate.htm");
  EXPECT_FALSE(MUCatalogueHas("Beside the path"));

  // No kernel folder registered at all: the path is the file's own.
  ASSERT_EQ(win::RegWriteDword(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", 1), 0);
  // KeyPath is now a number and not a string, which counts as no folder: the prefix is empty and
  // the message names the relative path alone.
  EXPECT_FALSE(m.LoadCatalogue());
  // The requests add up over the test, so the second failure is entry 1 and the first one's
  // message stays at 0.
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[1].text, "Error: Couldn't read SYSTEM\\HTML\\ManUpdate.htm");
}

TEST(ManualUpdateManagerTest, DatabaseNamesEndAtTheFirstMissingDatabaseAndSkipTheNameless) {
  struct Case {
    const char* what;
    std::vector<int> answers;  // per index: 1 named, 0 nameless, -1 missing (and every index after)
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  // In the first long case the leading bytes run 0x28, 0x41, 0x5A, 0x62, 0xC5. Sorting without
  // regard to case would put "beta" before "Zulu", and comparing bytes as signed values would put
  // the 0xC5 name first.
  const Case cases[] = {
      {"none", {}, {}, {}},
      {"byte order, not letter case", {1, 1, 1, 1, 1},
       {"beta", "\xC5lesund", "Zulu", "Alpha", "(S57)"},
       {"(S57)", "Alpha", "Zulu", "beta", "\xC5lesund"}},
      {"a nameless one is left out", {1, 0, 1}, {"b", "x", "a"}, {"a", "b"}},
      {"the first missing one ends the list", {1, -1, 1}, {"b", "", "a"}, {"b"}},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const auto names = ManualUpdateManager::ListDatabaseNames([&](int32_t i, std::string* name) {
      ++asked;
      // An index past the end answers as missing too. Cases without a -1 rely on this to end the
      // listing.
      if (i >= static_cast<int32_t>(c.answers.size()) || c.answers[static_cast<size_t>(i)] < 0) return -1;
      // A nameless database leaves the name unwritten and does not stop the count; the "x" in the
      // table must therefore never show up.
      if (c.answers[static_cast<size_t>(i)] == 0) return 0;
      *name = c.names[static_cast<size_t>(i)];
      return 1;
    });
    EXPECT_EQ(names, c.expected) << c.what;
    // The listing asks once for each index up to and including the first missing one: {1, -1, 1}
    // gives 1 + 1 = 2 calls, five named ones give 6, and an empty table gives 1.
    const auto firstMissing = std::find(c.answers.begin(), c.answers.end(), -1);
    EXPECT_EQ(asked, static_cast<int>(firstMissing - c.answers.begin()) + 1) << c.what;
  }
}

// A second and third database beside the chart folder's, registered in its
// registry.
bool AddMUTestDatabase(const test::ChartFolder& folder, const std::string& name, const char* cell) {
  // Builds the database in its own folder, imports one cell, then registers it. It returns false
  // at the first step that fails and leaves what was made so far on disk.
  const auto charts = folder.path() / "Charts" / name;
  std::filesystem::create_directories(charts);
  auto db = zeza::GeoDatabase::Create();
  if (db->OpenFolder(charts.string(), name, true) != S_OK) return false;
  auto written = zeza::tools::WriteS57Cells(cell, (folder.path() / "cells").string());
  if (!written || !zeza::ImportS57Cell(*db->store(), written->front())) return false;
  // Drops this function's reference to the database before the folder is registered for others to
  // open.
  db = nullptr;
  return zeza::RegisterInstalledDatabase({name, charts.string(), zeza::GEODB_TYPE_DEFAULT, 1}, false);
}

// Holds a coverage area and nothing else. Both extra databases are filled from it, as the tests
// use them for their names alone.
constexpr const char* kMUSecondCell =
    "cell XX5SECO1 scale=22000 usage=5\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n";

// The chart relations: a beacon with its three lights in the chart folder's
// approach cell, and here a beacon whose light has a light of its own.
constexpr const char* kMURelationCell =
    "cell XX5RELA1 scale=22000 usage=5\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LIGHTS point 10.661,59.102 COLOUR=1 LITCHR=2 SIGPER=3 id=82\n"
    "LIGHTS point 10.661,59.102 COLOUR=3 LITCHR=2 SIGPER=5 slaves=82 id=81\n"
    "BCNSPP point 10.661,59.102 BCNSHP=1 COLOUR=1 slaves=81 id=80\n"
    "BOYLAT point 10.675,59.085 CATLAM=1 COLOUR=3 BOYSHP=2 id=90\n";

class ManualUpdateDatabaseTest : public ::testing::Test {
 protected:
  // The databases are registered before the map manager is asked for them by name. They are opened
  // as beta, Zulu, Alpha, which is not the sorted order, so a list that merely kept the opening
  // order would be noticed.
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_TRUE(AddMUTestDatabase(folder_, "Zulu", kMUSecondCell));
    ASSERT_TRUE(AddMUTestDatabase(folder_, "Alpha", kMUSecondCell));
    // Saved before the steps that open databases, because TearDown runs even when one of those
    // assertions fails and puts this pointer back.
    before_ = MapManagerInstance;
    MapManagerInstance = &manager_;
    ASSERT_EQ(manager_.Init("beta"), 1);
    ASSERT_EQ(manager_.AddBase("Zulu"), 1);
    ASSERT_EQ(manager_.AddBase("Alpha"), 1);
  }
  void TearDown() override {
    manager_.UnInit();
    MapManagerInstance = before_;
  }
  // Finds an object of "beta" by the id given in the cell text, which is the middle part of the
  // long name. The database pointer is borrowed and not released here; the returned pointer owns
  // its object. Failure gives an empty pointer, which the caller has to check.
  com::ComPtr<zeza::IGeoObject> Object(const char* cell, uint32_t id) {
    zeza::IGeoDatabase* database = nullptr;  // lent by the map manager
    com::ComPtr<zeza::IGeoObject> object;
    if (FAILED(manager_.GetDatabaseInterface("beta", &database, nullptr)) || !database) return object;
    database->GetObject(zeza::ObjectKeyOf(zeza::MakeLongName(550, id, 1), cell), object.ReleaseAndGetAddressOf());
    return object;
  }

  // Declared before the manager, so it is destroyed after it and the chart files outlast the
  // manager that opened them.
  test::ChartFolder folder_{false, kMURelationCell, "beta"};
  MapManager manager_;
  MapManager* before_ = nullptr;
};

TEST_F(ManualUpdateDatabaseTest, TheListIsInByteOrderAndTheFirstIsChosen) {
  TFormMU window(nullptr);
  ManualUpdateManager m;
  vcl::TComboBox* box = window.ComboMUDatabase;
  // An old entry that must be gone afterwards: the count of 3 holds only if filling clears the box
  // first.
  box->Items->Add("stale");
  // The result is 0 when the list was filled and 1 when it was not, here for want of a box.
  EXPECT_EQ(m.FillDatabaseList(nullptr), 1);
  EXPECT_EQ(m.FillDatabaseList(box), 0);
  ASSERT_EQ(box->Items->Count, 3);
  EXPECT_EQ(std::string(box->Items->Strings[0]), "Alpha");
  EXPECT_EQ(std::string(box->Items->Strings[1]), "Zulu");
  EXPECT_EQ(std::string(box->Items->Strings[2]), "beta");
  EXPECT_EQ(box->ItemIndex, 0);

  // The databases detached: nothing is touched.
  ASSERT_EQ(manager_.DetachAllBases(1), S_OK);
  // Emptied by hand so that a count of 0 afterwards shows that the failed call added nothing.
  box->Items->Clear();
  EXPECT_EQ(m.FillDatabaseList(box), 1);
  EXPECT_EQ(box->Items->Count, 0);
  ASSERT_EQ(manager_.ReattachBases(), S_OK);

  // No map manager at all.
  MapManagerInstance = nullptr;
  EXPECT_FALSE(ManualUpdateManager::DatabasesOpen());
  EXPECT_EQ(m.FillDatabaseList(box), 1);
  // Put back before the last check, which shows that the answer follows the global pointer at the
  // time of the call.
  MapManagerInstance = &manager_;
  EXPECT_TRUE(ManualUpdateManager::DatabasesOpen());
}

TEST_F(ManualUpdateDatabaseTest, OpeningTheWindowResetsItsButtonsAndListsTheDatabases) {
  TFormMU window(nullptr);
  // OpenWindow takes no window, so the test's own is put in the global. The old value returns
  // right after the call, before any check, as this window is on the stack.
  TFormMU* formBefore = FormMU;
  FormMU = &window;
  ManualUpdateManager m;
  test::AttachWindowControls(m, window);
  // The base caption and the current caption differ on purpose: opening must drop " - XX5DEMO1"
  // and keep the translated text.
  window.m_baseCaption = "Manuell oppdatering";
  window.Caption = "Manuell oppdatering - XX5DEMO1";
  for (vcl::TButton* b : {window.BtnMUHighlight, window.BtnMUReject, window.BtnMUAttributesEdit,
                          window.BtnMUMetricsEdit, window.BtnMUDeleteObject, window.BtnMUShowHideObject})
    b->Enabled = true;
  // Mode and button text start in the opposite state together, so opening has to reset both.
  m.m_hideMode = false;
  window.BtnMUShowHideObject->Caption = "Show";

  m.OpenWindow();
  FormMU = formBefore;
  for (vcl::TButton* b : {window.BtnMUHighlight, window.BtnMUReject, window.BtnMUAttributesEdit,
                          window.BtnMUMetricsEdit, window.BtnMUDeleteObject, window.BtnMUShowHideObject})
    EXPECT_FALSE(b->Enabled) << b->Caption.get();
  EXPECT_TRUE(m.m_hideMode);
  EXPECT_EQ(window.BtnMUShowHideObject->Caption.get(), "Hide");
  EXPECT_EQ(window.Caption.get(), "Manuell oppdatering");
  EXPECT_EQ(window.ComboMUDatabase->Items->Count, 3);
  EXPECT_EQ(window.ComboMUDatabase->ItemIndex, 0);
}

TEST_F(ManualUpdateDatabaseTest, FeaturesLoadWithTheirChildrenAndGrandchildren) {
  struct Case {
    const char* cell;
    uint32_t id;
    int32_t children;
    int32_t grandchildren;  // of the first child
  };
  const Case cases[] = {
      {"XX5DEMO1", 63, 3, 0},  // the beacon and its three sector lights
      {"XX5RELA1", 80, 1, 1},  // beacon, light, and the light's light
      {"XX5RELA1", 90, 0, 0},  // a buoy with no related objects
  };
  for (const Case& c : cases) {
    com::ComPtr<zeza::IGeoObject> object = Object(c.cell, c.id);
    ASSERT_TRUE(object) << c.cell << " " << c.id;
    catalogue::CGeoFeature feature;
    // Loads the related objects at every depth tested: 80 brings its child 81, and 81 brings its
    // own child 82.
    EXPECT_EQ(LoadWithRelations(feature, object.get()), S_OK);
    ObjectKey key;
    object->GetKey(&key);
    EXPECT_EQ(feature.key, key);
    EXPECT_NE(feature.classCode, -1);
    ASSERT_EQ(feature.children.count, static_cast<uint32_t>(c.children)) << c.id;
    // Without children there is no first child to read, so the grandchildren figure of such a case
    // is not used.
    if (c.children == 0) continue;
    const catalogue::CGeoFeature* child = feature.children.first;
    EXPECT_NE(child->classCode, -1);
    EXPECT_FALSE(IsNullKey(&child->key));
    EXPECT_EQ(child->children.count, static_cast<uint32_t>(c.grandchildren)) << c.id;
    if (c.grandchildren > 0) {
      EXPECT_EQ(child->children.first->key, zeza::ObjectKeyOf(zeza::MakeLongName(550, 82, 1), c.cell));
    }
  }
  // A null object is reported as a failed result, not dereferenced.
  catalogue::CGeoFeature none;
  EXPECT_TRUE(FAILED(LoadWithRelations(none, nullptr)));
}

}  // namespace
}  // namespace kovren
