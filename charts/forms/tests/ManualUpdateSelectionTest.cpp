// Which chart object the manual update window works on and what may be
// done with it: edit states from class, catalogue, primitive and status
// flags over a real store (read back after reopening the database), the
// pick from the chart view with the buttons and caption it sets, and the
// current-object and history-node choices.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charts/forms/tests/ManualUpdateStoreSupport.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren {
namespace {

using test::MUKey;

TEST(ManualUpdateEditStateTest, ClassCatalogueAndPrimitiveDecide) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::MUCatalogueScope catalogue(/*extra=*/true);
  ASSERT_TRUE(catalogue.ok());
  auto db = b.Database();
  ASSERT_TRUE(db);
  struct Case {
    const char* what;
    ObjectKey key;
    ObjectEditState state;
  };
  const Case cases[] = {
      {"lit buoy in the catalogue", MUKey(30), ObjectEditState::Editable},
      {"wreck", MUKey(40), ObjectEditState::Editable},
      {"depth area, listed in the catalogue", MUKey(60), ObjectEditState::Forbidden},
      {"dredged area, listed", MUKey(61), ObjectEditState::Forbidden},
      {"pontoon, listed", MUKey(62), ObjectEditState::Forbidden},
      {"land area as a point", MUKey(50), ObjectEditState::Editable},
      {"land area as an area", MUKey(51), ObjectEditState::Forbidden},
      {"coverage, not in the catalogue", MUKey(1), ObjectEditState::Forbidden},
      {"no such object", MUKey(999), ObjectEditState::Forbidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(b.manager.GetEditState(c.key, db.get()), c.state);
  }
  EXPECT_EQ(b.manager.GetEditState(MUKey(30), nullptr), ObjectEditState::Forbidden);

  // Without the extra entries the land area is not a catalogue type at all.
  test::MUCatalogueScope plain;
  EXPECT_EQ(b.manager.GetEditState(MUKey(50), db.get()), ObjectEditState::Forbidden);
  EXPECT_EQ(b.manager.GetEditState(MUKey(30), db.get()), ObjectEditState::Editable);
}

// Update objects and the objects they change, read after reopening.
TEST(ManualUpdateEditStateTest, UpdateFlagsDecideAfterReopening) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::MUCatalogueScope catalogue;
  const ObjectKey wreck = MUKey(40), buoy = MUKey(30), rock = MUKey(41);
  const ObjectKey deletion = b.Commit(2, wreck);
  const ObjectKey change = b.Commit(3, buoy);
  b.Commit(5, change);  // the attribute change hidden
  b.Commit(5, rock);    // the rock removed from display
  b.Reopen();
  auto db = b.Database();
  ASSERT_TRUE(db);

  EXPECT_EQ(b.Flags(deletion), kMUFlagUpdateObject | kMUFlagDeletes);
  EXPECT_EQ(b.manager.GetEditState(deletion, db.get()), ObjectEditState::Deleted);
  // The chart object itself: found deleted through its update object, in
  // the database the box names.
  EXPECT_EQ(b.Flags(wreck) & kMUFlagUpdateObject, 0u);
  EXPECT_TRUE(b.manager.IsDeletedByUpdate(wreck));
  EXPECT_EQ(b.manager.GetEditState(wreck, db.get()), ObjectEditState::Deleted);
  EXPECT_FALSE(b.manager.IsDeletedByUpdate(buoy));
  EXPECT_FALSE(b.manager.IsDeletedByUpdate(rock));

  EXPECT_EQ(b.manager.GetEditState(change, db.get()), ObjectEditState::HiddenUpdate);

  // A hidden deletion stays a deletion.
  b.Commit(5, deletion);
  b.Reopen();
  db = b.Database();
  EXPECT_EQ(b.Flags(deletion), kMUFlagUpdateObject | kMUFlagDeletes | kMUFlagHiddenUpdate);
  EXPECT_EQ(b.manager.GetEditState(deletion, db.get()), ObjectEditState::Deleted);

  // Removed from display: only the hidden chart object.
  EXPECT_TRUE(b.manager.IsRemovedFromDisplay(rock, db.get()));
  EXPECT_EQ(b.manager.GetEditState(rock, db.get()), ObjectEditState::Editable);
  EXPECT_FALSE(b.manager.IsRemovedFromDisplay(buoy, db.get()));
  EXPECT_FALSE(b.manager.IsRemovedFromDisplay(MUKey(999), db.get()));
  EXPECT_FALSE(b.manager.IsRemovedFromDisplay(rock, nullptr));

  // The deletion search reads the database the box names, and none
  // without a box.
  b.manager.m_cbDatabase->Text = "No such base";
  EXPECT_FALSE(b.manager.IsDeletedByUpdate(wreck));
  vcl::TComboBox* box = b.manager.m_cbDatabase;
  b.manager.m_cbDatabase = nullptr;
  EXPECT_FALSE(b.manager.IsDeletedByUpdate(wreck));
  b.manager.m_cbDatabase = box;
}

class ManualUpdatePickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.ok()) << bench_.error();
    window_ = std::make_unique<TFormMU>(nullptr);
    window_->m_baseCaption = "Manual Update";
    FormMU = window_.get();
    test::AttachWindowControls(bench_.manager, *window_);
    window_->ComboMUDatabase->Items->Add("Other base");
    window_->ComboMUDatabase->Items->Add(test::kS57Name);
    window_->ComboMUDatabase->ItemIndex = 0;
  }
  void TearDown() override { FormMU = nullptr; }

  std::string ClassName(int32_t code) {
    auto dictionary = bench_.Database().As<zeza::IGeoDatabaseDictionary>();
    char buffer[128] = {};
    uint32_t length = 0;
    dictionary->GetClassName(code, sizeof buffer, buffer, &length);
    return buffer;
  }
  bool EditButtons(bool enabled) {
    TFormMU& w = *window_;
    return w.BtnMUAttributesEdit->Enabled == enabled && w.BtnMUMetricsEdit->Enabled == enabled &&
           w.BtnMUDeleteObject->Enabled == enabled && w.BtnMUShowHideObject->Enabled == enabled;
  }

  test::MUStoreBench bench_;
  test::MUCatalogueScope catalogue_;
  std::unique_ptr<TFormMU> window_;
};

TEST_F(ManualUpdatePickTest, PickedObjectSetsDatabaseButtonsAndCaption) {
  ManualUpdateManager& m = bench_.manager;
  TFormMU& w = *window_;
  w.BtnMUHighlight->Enabled = true;
  w.BtnMUReject->Enabled = true;
  w.BtnMUShowHideObject->Caption = "Show";
  m.m_hideMode = false;

  m.SelectObject(test::kS57Name, MUKey(30));
  EXPECT_EQ(m.m_pickedObjectKey, MUKey(30));
  EXPECT_EQ(w.ComboMUDatabase->ItemIndex, 1);
  EXPECT_FALSE(w.BtnMUHighlight->Enabled);
  EXPECT_FALSE(w.BtnMUReject->Enabled);
  EXPECT_TRUE(EditButtons(true));
  EXPECT_TRUE(m.m_hideMode);
  EXPECT_EQ(w.BtnMUShowHideObject->Caption.get(), "Hide");
  EXPECT_EQ(w.Caption.get(), "Manual Update - Object inspector '" + ClassName(17) + "' object selected");

  // A depth area: named, but nothing may be done with it.
  m.SelectObject(test::kS57Name, MUKey(60));
  EXPECT_TRUE(EditButtons(false));
  EXPECT_EQ(w.Caption.get(), "Manual Update - Object inspector '" + ClassName(42) + "' object selected");

  // An object the database does not have: no class name.
  m.SelectObject(test::kS57Name, MUKey(999));
  EXPECT_TRUE(EditButtons(false));
  EXPECT_EQ(w.Caption.get(), "Manual Update - Object inspector object selected");
}

TEST_F(ManualUpdatePickTest, NullPickChangesOnlyKeyAndDatabase) {
  ManualUpdateManager& m = bench_.manager;
  TFormMU& w = *window_;
  m.m_pickedObjectKey = MUKey(30);
  w.BtnMUHighlight->Enabled = true;
  w.BtnMUAttributesEdit->Enabled = true;
  w.Caption = "Unchanged";
  m.SelectObject(test::kS57Name, ObjectKey{});
  EXPECT_FALSE(m.HasPickedObject());
  EXPECT_EQ(w.ComboMUDatabase->ItemIndex, 1);
  EXPECT_TRUE(w.BtnMUHighlight->Enabled);
  EXPECT_TRUE(w.BtnMUAttributesEdit->Enabled);
  EXPECT_EQ(w.Caption.get(), "Unchanged");

  // A box with one item is left alone whatever the pick's database; and
  // without the window only the key is taken.
  w.ComboMUDatabase->Items->Clear();
  w.ComboMUDatabase->Items->Add("Other base");
  w.ComboMUDatabase->ItemIndex = 0;
  FormMU = nullptr;
  m.SelectObject(test::kS57Name, MUKey(40));
  EXPECT_EQ(w.ComboMUDatabase->ItemIndex, 0);
  EXPECT_EQ(m.m_pickedObjectKey, MUKey(40));
  EXPECT_EQ(w.Caption.get(), "Unchanged");
}

TEST(ManualUpdateCurrentObjectTest, PickedFirstThenRecordThenNone) {
  ManualUpdateManager m;
  EXPECT_TRUE(m.GetCurrentObjectKey().isNone());
  EXPECT_FALSE(m.HasPickedObject());
  m.m_selectedRecordKey = MUKey(7);
  EXPECT_EQ(m.GetCurrentObjectKey(), MUKey(7));
  m.m_pickedObjectKey = MUKey(8);
  EXPECT_TRUE(m.HasPickedObject());
  EXPECT_EQ(m.GetCurrentObjectKey(), MUKey(8));
  EXPECT_EQ(ManualUpdateManager::DataSetKeyOf(MUKey(8)), test::MUDataSet());
}

TEST(ManualUpdateHistoryNodeTest, UnknownKeyFallsBackOnTheFirstNode) {
  ManualUpdateManager m;
  m.SelectHistoryNode(nullptr);  // no tree: nothing
  vcl::TTreeView tree(nullptr);
  m.m_tvHistory = &tree;
  const ObjectKey unknown = MUKey(12345);
  m.SelectHistoryNode(&unknown);  // an empty tree stays as it is
  EXPECT_EQ(tree.Selected.get(), nullptr);
  vcl::TTreeNode* first = tree.Items->Add(nullptr, "XX5MUED1");
  vcl::TTreeNode* second = tree.Items->Add(nullptr, "XX5MUED2");
  tree.Selected = second;
  m.SelectHistoryNode(&unknown);
  EXPECT_EQ(tree.Selected.get(), first);
}

}  // namespace
}  // namespace kovren
