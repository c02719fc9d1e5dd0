// Delete, Hide, Show and Reject over a real store, read back after
// reopening the database: what each refuses with which message, the one
// question of each, and what reaches the kernel; Reject of a record, of a
// dataset by its key and of the history's dataset node.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/forms/tests/ManualUpdateStoreSupport.h"
#include "platform/vcl/WinUser.h"

namespace kovren {
namespace {

using test::MUKey;

constexpr const char* kRejectNoSelection =
    "There is no selected object! \n\rTo select an object please select an update object on the history tree.";
constexpr const char* kDeleteQuestion = "Do you really want to Delete of object?";

std::vector<std::string> RejectRequestTexts(const vcl::ScriptedDialogs& d) {
  std::vector<std::string> out;
  for (const auto& r : d.Requests) out.push_back(r.text);
  return out;
}

TEST(ManualUpdateObjectCommandTest, EveryCommandRefusesANullKey) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  ManualUpdateManager& m = b.manager;
  const ObjectKey none;
  ObjectKey out;
  struct Case {
    const char* what;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"delete", [&] { return m.DeleteObject(none, &out); }},
      {"hide", [&] { return m.HideObject(none, &out); }},
      {"show", [&] { return m.ShowObject(none, &out); }},
      {"reject", [&] { return m.RejectUpdate(none); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcl::ScriptedDialogs dialogs;
    EXPECT_FALSE(c.run());
    EXPECT_EQ(RejectRequestTexts(dialogs), std::vector<std::string>{kRejectNoSelection});
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].caption, "Manual Update");
  }
}

// Objects in every edit state: a deletion record (and its chart object),
// a hidden attribute change, a hidden rock.
class ManualUpdateStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.ok()) << bench_.error();
    deletion_ = bench_.Commit(2, MUKey(40));
    hiddenChange_ = bench_.Commit(3, MUKey(50));
    bench_.Commit(5, hiddenChange_);
    bench_.Commit(5, MUKey(41));
    bench_.Reopen();
  }

  test::MUStoreBench bench_;
  test::MUCatalogueScope catalogue_{/*extra=*/true};
  ObjectKey deletion_, hiddenChange_;
};

TEST_F(ManualUpdateStatesTest, DeleteAsksFirstThenJudgesTheEditState) {
  ManualUpdateManager& m = bench_.manager;
  struct Case {
    const char* what;
    ObjectKey key;
    int answer;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"answered No", MUKey(60), IDNO, {kDeleteQuestion}},
      {"depth area", MUKey(60), IDYES, {kDeleteQuestion, "Deletion of Object is forbidden"}},
      {"hidden update", hiddenChange_, IDYES, {kDeleteQuestion, "Deletion of Object is forbidden"}},
      {"deletion record", deletion_, IDYES, {kDeleteQuestion, "Object is deleted"}},
      {"deleted chart object", MUKey(40), IDYES, {kDeleteQuestion, "Object is deleted"}},
      {"no such object: silent", MUKey(999), IDYES, {kDeleteQuestion}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcl::ScriptedDialogs dialogs;
    dialogs.Answer(c.answer);
    ObjectKey out = MUKey(5);
    EXPECT_FALSE(m.DeleteObject(c.key, &out));
    EXPECT_EQ(RejectRequestTexts(dialogs), c.texts);
  }
  bench_.Reopen();
  EXPECT_EQ(bench_.Updates().size(), 2u);  // the deletion and the change, as they were
}

TEST_F(ManualUpdateStatesTest, HideAndShowRefuseWithoutAQuestion) {
  ManualUpdateManager& m = bench_.manager;
  struct Case {
    const char* what;
    bool hide;
    ObjectKey key;
    const char* text;
  };
  const Case cases[] = {
      {"hide a depth area", true, MUKey(60), "Operations on object is forbidden"},
      {"hide a hidden update", true, hiddenChange_, "Update is already hidden"},
      {"show a depth area", false, MUKey(60), "Operations on object is forbidden"},
      {"show a buoy on display", false, MUKey(30), "Update is not hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcl::ScriptedDialogs dialogs;
    ObjectKey out;
    EXPECT_FALSE(c.hide ? m.HideObject(c.key, &out) : m.ShowObject(c.key, &out));
    EXPECT_EQ(RejectRequestTexts(dialogs), std::vector<std::string>{c.text});
  }
}

// The commands that load the object and commit it.
TEST_F(ManualUpdateStatesTest, CommandsThatPassReachTheStore) {
  if (!bench_.FeatureLoadingBuilt()) GTEST_SKIP() << "feature loading with parts is not in this tree";
  ManualUpdateManager& m = bench_.manager;
  test::ModifiedByScript modifiedBy;
  vcl::ScriptedDialogs dialogs;
  ObjectKey out;

  // Show: the rock removed from display (its edit state is Editable), and
  // the hidden change.
  EXPECT_TRUE(m.ShowObject(MUKey(41), &out));
  EXPECT_TRUE(m.ShowObject(hiddenChange_, &out));
  // Hide: the chart object an update deleted is sent.
  EXPECT_TRUE(m.HideObject(MUKey(40), &out));
  EXPECT_EQ(modifiedBy.shown, 0);
  EXPECT_TRUE(RejectRequestTexts(dialogs).empty());
  bench_.Reopen();
  EXPECT_EQ(bench_.Flags(MUKey(41)), 0u);
  EXPECT_EQ(bench_.Flags(hiddenChange_) & kMUFlagHiddenUpdate, 0u);
  EXPECT_NE(bench_.Flags(MUKey(40)) & kMUFlagRemoved, 0u);

  // Delete of the buoy with its two lights: after the question, the
  // "Modified By" window and three deletions.
  dialogs.Answer(IDYES);
  EXPECT_TRUE(m.DeleteObject(MUKey(30), &out));
  EXPECT_EQ(RejectRequestTexts(dialogs), std::vector<std::string>{kDeleteQuestion});
  EXPECT_EQ(modifiedBy.shown, 1);
  EXPECT_TRUE(m.m_workFeature.key.isNone());
  bench_.Reopen();
  for (uint32_t id : {30u, 31u, 32u}) EXPECT_EQ(bench_.Flags(MUKey(id)), kMUFlagDeletes) << id;
  EXPECT_EQ(bench_.Parts(out).size(), 2u);

  // Cancelled in "Modified By": the loaded object stays in the working
  // feature, nothing is sent.
  modifiedBy.ok = false;
  dialogs.Answer(IDYES);
  EXPECT_FALSE(m.DeleteObject(MUKey(50), &out));
  EXPECT_EQ(m.m_workFeature.key, MUKey(50));
}

TEST_F(ManualUpdateStatesTest, RejectJudgesRecordAndDatasetKeys) {
  ManualUpdateManager& m = bench_.manager;
  {
    SCOPED_TRACE("a record, answered No, then Yes, then once more");
    vcl::ScriptedDialogs dialogs;
    dialogs.Answer(IDNO);
    EXPECT_FALSE(m.RejectUpdate(deletion_));
    dialogs.Answer(IDYES);
    EXPECT_TRUE(m.RejectUpdate(deletion_));
    // Nothing left of it: the kernel's "none" is a refusal for one object.
    dialogs.Answer(IDYES);
    EXPECT_FALSE(m.RejectUpdate(deletion_));
    EXPECT_EQ(RejectRequestTexts(dialogs), (std::vector<std::string>{"Reject update ?", "Reject update ?", "Reject update ?",
                                                        "Couldn't reject update."}));
    bench_.Reopen();
    EXPECT_EQ(bench_.Flags(MUKey(40)), 0u);
    EXPECT_EQ(bench_.Updates().size(), 1u);
  }
  {
    SCOPED_TRACE("the dataset by its key, then with nothing left");
    vcl::ScriptedDialogs dialogs;
    dialogs.Answer(IDYES);
    EXPECT_TRUE(m.RejectUpdate(test::MUDataSet()));
    dialogs.Answer(IDYES);
    EXPECT_TRUE(m.RejectUpdate(test::MUDataSet()));  // none kept: not a failure here
    EXPECT_EQ(RejectRequestTexts(dialogs), (std::vector<std::string>{"Reject all updates from the DataSet?",
                                                        "Reject all updates from the DataSet?"}));
    bench_.Reopen();
    EXPECT_TRUE(bench_.Updates().empty());
    EXPECT_EQ(bench_.Flags(MUKey(41)), 0u);
  }
  {
    SCOPED_TRACE("an unreachable database: silent");
    vcl::ScriptedDialogs dialogs;
    m.m_cbDatabase->Text = "No such base";
    EXPECT_FALSE(m.RejectUpdate(test::MUDataSet()));
    EXPECT_TRUE(dialogs.Requests.empty());
    m.m_cbDatabase->Text = test::kS57Name;
  }
}

// The history's dataset node is keyed as the kernel lists the dataset
// (name characters in the first eight bytes): it takes the one-object
// question and call, which the kernel answers with the whole dataset.
TEST_F(ManualUpdateStatesTest, DatasetNodeOfTheHistoryTakesTheOneObjectRejectAndEmptiesTheDataset) {
  ManualUpdateManager& m = bench_.manager;
  auto manual = bench_.Manual();
  com::ComPtr<zeza::IEnumObjectKeys> e;
  ASSERT_EQ(manual->EnumDataSets(e.ReleaseAndGetAddressOf()), S_OK);
  ObjectKey listed;
  ASSERT_EQ(e->Next(&listed), S_OK);
  ASSERT_EQ(zeza::DataSetNameOf(listed), test::kMUCell);
  ASSERT_NE(listed.bytes[0], 0);
  EXPECT_FALSE(m.IsDataSetItemKey(listed));
  EXPECT_TRUE(m.IsDataSetItemKey(test::MUDataSet()));

  vcl::ScriptedDialogs dialogs;
  dialogs.Answer(IDNO);
  EXPECT_FALSE(m.RejectUpdate(listed));
  dialogs.Answer(IDYES);
  EXPECT_TRUE(m.RejectUpdate(listed));
  EXPECT_EQ(RejectRequestTexts(dialogs), (std::vector<std::string>{"Reject update ?", "Reject update ?"}));
  bench_.Reopen();
  EXPECT_TRUE(bench_.Updates().empty());
  EXPECT_EQ(bench_.Flags(MUKey(40)), 0u);
  EXPECT_EQ(bench_.Flags(MUKey(41)), 0u);
}

}  // namespace
}  // namespace kovren
