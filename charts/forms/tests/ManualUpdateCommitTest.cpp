// The update commit over a real store, read back after reopening the
// database: a deletion with two parts, an attribute edit with a new part,
// added and moved objects, hide and show without "Modified By", the
// operator's cancel, and a store that refuses (the edit kept, nothing
// committed, the failure reported).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charts/forms/tests/ManualUpdateStoreSupport.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren {
namespace {

using test::MUKey;

// Attribute code the tests write on a working feature, then read back from the chart object to see
// that the edit reached the store.
constexpr int32_t kCommitObjnam = 116;

// The update object's master (the chart object it changes or adds).
ObjectKey CommitMasterOf(zeza::IGeoObject* update) {
  // A failed call or a missing master gives an empty key, so a broken link shows up in the
  // caller's comparison and not as a crash here.
  com::ComPtr<zeza::IGeoObject> master;
  if (FAILED(update->GetMaster(master.ReleaseAndGetAddressOf())) || !master) return {};
  return test::MUStoreBench::KeyOf(master.get());
}

// Gives -1 when the attribute is missing or is not a date. Two missing dates would compare equal,
// so the caller also needs to check that one of them is above 0.
double CommitUpdateDate(zeza::IGeoObject* update) {
  com::ComPtr<zeza::IGeoAttribute> a;
  com::Variant v;
  if (FAILED(update->GetAttribute(kMUAttrDate, a.ReleaseAndGetAddressOf())) || FAILED(a->GetValue(&v)) ||
      v.vt() != VT_DATE)
    return -1;
  return *v.Get<VT_DATE>();
}

// The lit buoy with its two lights as parts, as the kernel gives them.
void CommitLoadBuoyWithLights(test::MUStoreBench& b, catalogue::CGeoFeature& feature) {
  test::MUStoreBench::Load(feature, b.Object(MUKey(30)).get());
  for (uint32_t light : {31u, 32u}) {
    // The part joins the list before it is loaded. From then on it is reached through the
    // feature's children, and the tests never delete it themselves.
    auto* part = new catalogue::CGeoFeature();
    feature.children.Append(part);
    test::MUStoreBench::Load(*part, b.Object(MUKey(light)).get());
  }
}

// Expects one update object per deleted object: the buoy's first, then one for each light, tied to
// the buoy's as its parts. The key handed back is that of the buoy's update.
TEST(ManualUpdateCommitTest, DeletionWithTwoPartsIsOneCommitOfThreeRelatedDeletions) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::ModifiedByScript modifiedBy;  // no information typed
  ManualUpdateManager& m = b.manager;
  CommitLoadBuoyWithLights(b, m.m_workFeature);
  ObjectKey out;
  ASSERT_TRUE(m.CommitUpdate(UpdateOperation::Delete, nullptr, &out));
  EXPECT_EQ(modifiedBy.shown, 1);
  EXPECT_FALSE(out.isNone());
  // A successful commit empties the working feature, key and parts alike; the refused commits
  // further down must leave both in place.
  EXPECT_TRUE(m.m_workFeature.key.isNone());
  EXPECT_EQ(m.m_workFeature.children.count, 0u);
  EXPECT_EQ(m.m_newObjectDatasetKey, test::MUDataSet());

  // Reopening comes before the reads, so that they show what the store kept and not what was still
  // in memory.
  b.Reopen();
  // The chart objects carry the deletion bit alone. The update objects checked below carry the
  // same bit together with kMUFlagUpdateObject, which tells the two kinds apart.
  for (uint32_t id : {30u, 31u, 32u}) EXPECT_EQ(b.Flags(MUKey(id)), kMUFlagDeletes) << id;
  auto updates = b.Updates();
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(test::MUStoreBench::KeyOf(updates[0].get()), out);
  for (auto& u : updates) EXPECT_EQ(ManualUpdateManager::StatusFlagsOf(u.get()), kMUFlagUpdateObject | kMUFlagDeletes);
  EXPECT_EQ(b.Parts(out), (std::vector<ObjectKey>{test::MUStoreBench::KeyOf(updates[1].get()),
                                                  test::MUStoreBench::KeyOf(updates[2].get())}));
  // One commit: the three carry its one date.
  EXPECT_GT(CommitUpdateDate(updates[0].get()), 0);
  // Equality alone would also hold for two missing dates (-1 and -1); the check above, that the
  // first is greater than 0, rules that out.
  EXPECT_EQ(CommitUpdateDate(updates[1].get()), CommitUpdateDate(updates[0].get()));
  EXPECT_EQ(CommitUpdateDate(updates[2].get()), CommitUpdateDate(updates[0].get()));
  EXPECT_EQ(b.Text(out, kMUAttrUserCode), "Navigator A");
  EXPECT_EQ(b.Text(out, kMUAttrInformation), "<none>");
}

// Keeps the texts in the order they were asked, so comparing the whole list also catches an extra
// or repeated message.
std::vector<std::string> RejectedTexts(const vcl::ScriptedDialogs& d) {
  std::vector<std::string> out;
  for (const auto& r : d.Requests) out.push_back(r.text);
  return out;
}

// The parent goes as an attribute change, the part added meanwhile (no key
// yet) as an added object related to it.
TEST(ManualUpdateCommitTest, AttributeEditSendsItsNewPartAsAnAddition) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::ModifiedByScript modifiedBy;
  modifiedBy.name = "Mate B";
  modifiedBy.information = "NtM 12/24";
  ManualUpdateManager& m = b.manager;
  test::MUStoreBench::Load(m.m_workFeature, b.Object(MUKey(30)).get());
  m.m_workFeature.attributes.SetAttribute(kCommitObjnam, com::Variant::Text("Kov 3 moved"));
  int32_t lights = -1;
  b.Database().As<zeza::IGeoDatabaseDictionary>()->GetClassCode("LIGHTS", &lights);
  auto* part = new catalogue::CGeoFeature();
  part->classCode = lights;
  part->attributes.SetAttribute(kCommitObjnam, com::Variant::Text("Added light"));
  m.m_workFeature.children.Append(part);
  // SaveEdit is given no operation; it depends on this mode, which holds the UpdateOperation as a
  // number. With 0 it refuses, as the last test shows.
  m.m_editMode = static_cast<int32_t>(UpdateOperation::ModifyAttributes);
  ObjectKey out;
  ASSERT_TRUE(m.SaveEdit(nullptr, &out));

  b.Reopen();
  // Read from the buoy's own key, not from the update: the correction has to show on the chart
  // object itself.
  EXPECT_EQ(b.Text(MUKey(30), kCommitObjnam), "Kov 3 moved");
  auto updates = b.Updates();
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(test::MUStoreBench::KeyOf(updates[0].get()), out);
  EXPECT_EQ(ManualUpdateManager::StatusFlagsOf(updates[0].get()), kMUFlagUpdateObject | kMUFlagModifies);
  EXPECT_EQ(ManualUpdateManager::StatusFlagsOf(updates[1].get()), kMUFlagUpdateObject | kMUFlagAdds);
  EXPECT_EQ(b.Parts(out), std::vector<ObjectKey>{test::MUStoreBench::KeyOf(updates[1].get())});
  // The test never learns the new light's key directly, so it reaches the light through the master
  // of its update.
  EXPECT_EQ(b.Text(CommitMasterOf(updates[1].get()), kCommitObjnam), "Added light");
  EXPECT_EQ(b.Text(out, kMUAttrUserCode), "Mate B");
  EXPECT_EQ(b.Text(out, kMUAttrInformation), "NtM 12/24");
}

// Added (in a dataset chosen by the program or by the kernel) and moved
// objects: their geometry is built from the window's point list.
TEST(ManualUpdateCommitTest, AddedAndMovedObjectsTakeTheirPoints) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  TFormMU window(nullptr);
  FormMU = &window;
  // Declared after the window and so destroyed before it: FormMU is cleared while the window still
  // exists, also when an ASSERT or the skip below leaves the test early.
  struct WindowScope {
    ~WindowScope() { FormMU = nullptr; }
  } windowScope;
  window.m_geometryKind = 0;
  if (!b.GeometryBuildingBuilt()) GTEST_SKIP() << "geometry building from points is not in this tree";
  test::ModifiedByScript modifiedBy;
  ManualUpdateManager& m = b.manager;
  int32_t wrecks = -1;
  b.Database().As<zeza::IGeoDatabaseDictionary>()->GetClassCode("WRECKS", &wrecks);

  struct Case {
    const char* what;
    bool local;  // the kernel chooses the dataset
  };
  for (const Case& c : {Case{"in the chosen dataset", false}, Case{"in the kernel's dataset", true}}) {
    SCOPED_TRACE(c.what);
    m.m_newObjectLocal = c.local;
    // An empty dataset key goes with the local case, so a key left from the previous round cannot
    // decide where the object lands.
    m.m_newObjectDatasetKey = c.local ? ObjectKey{} : test::MUDataSet();
    m.m_workFeature.classCode = wrecks;
    std::vector<GeoPoint> points{GeoPoint{deg2nrm(10.845), deg2nrm(59.105)}};
    ObjectKey out;
    ASSERT_TRUE(m.CommitUpdate(UpdateOperation::Add, &points, &out));
    ASSERT_FALSE(out.isNone());
    // Only the first case has a known dataset to compare with; in the other the kernel's choice is
    // left open.
    if (!c.local) EXPECT_EQ(ManualUpdateManager::DataSetKeyOf(out), test::MUDataSet());
    b.Reopen();
    EXPECT_EQ(b.Flags(out), kMUFlagUpdateObject | kMUFlagAdds);
    GeoRect r{};
    // The bounds of a single point collapse to its position, so west and south can be compared
    // with the clicked longitude and latitude.
    b.Object(CommitMasterOf(b.Object(out).get()))->GetBounds(&r);
    EXPECT_NEAR(r.west, deg2nrm(10.845), 2);
    EXPECT_NEAR(r.south, deg2nrm(59.105), 2);
  }

  // The wreck moved.
  m.m_workFeature.Reset();
  // Loading the wreck gives the working feature a key, which makes the commit a change to object
  // 40 and not another addition.
  test::MUStoreBench::Load(m.m_workFeature, b.Object(MUKey(40)).get());
  std::vector<GeoPoint> moved{GeoPoint{deg2nrm(10.835), deg2nrm(59.085)}};
  ObjectKey out;
  ASSERT_TRUE(m.CommitUpdate(UpdateOperation::ModifyGeometry, &moved, &out));
  b.Reopen();
  EXPECT_EQ(b.Flags(out), kMUFlagUpdateObject | kMUFlagMoves);
  GeoRect r{};
  // The bounds come from the wreck itself, so the check fails if the move is only recorded in the
  // update and not applied.
  b.Object(MUKey(40))->GetBounds(&r);
  EXPECT_NEAR(r.west, deg2nrm(10.835), 2);
}

TEST(ManualUpdateCommitTest, HideAndShowAskNobodyAndGiveTheSelectedRecord) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::ModifiedByScript modifiedBy;
  ManualUpdateManager& m = b.manager;
  const ObjectKey rock = MUKey(41);
  // A key that no commit here would produce: getting it back shows that hide and show return the
  // selected record and not a new one.
  m.m_selectedRecordKey = MUKey(777);
  struct Step {
    UpdateOperation operation;
    uint32_t flags;
  };
  // The order matters: Show runs on the rock that Hide has just flagged, so flags of 0 prove that
  // the bit was taken off again.
  for (const Step& s : {Step{UpdateOperation::Hide, kMUFlagRemoved}, Step{UpdateOperation::Show, 0u}}) {
    SCOPED_TRACE(static_cast<int>(s.operation));
    test::MUStoreBench::Load(m.m_workFeature, b.Object(rock).get());
    const uint32_t attributes = m.m_workFeature.attributes.count;
    ASSERT_EQ(m.m_workFeature.attributes.FindAttribute(kMUAttrUserCode), nullptr);
    ObjectKey out;
    ASSERT_TRUE(m.CommitUpdate(s.operation, nullptr, &out));
    EXPECT_EQ(out, MUKey(777));
    EXPECT_GT(attributes, 0u);
    b.Reopen();
    EXPECT_EQ(b.Flags(rock), s.flags);
    // Hide and show change the rock's own flag and leave no update object behind.
    EXPECT_TRUE(b.Updates().empty());
  }
  EXPECT_EQ(modifiedBy.shown, 0);
}

// What the operator keeps: a cancel in "Modified By", a geometry that
// cannot be built, a store that refuses the correction.
TEST(ManualUpdateCommitTest, RefusedCommitsKeepTheEditAndCommitNothing) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::ModifiedByScript modifiedBy;
  vcl::ScriptedDialogs dialogs;
  ManualUpdateManager& m = b.manager;
  CommitLoadBuoyWithLights(b, m.m_workFeature);
  const uint32_t attributes = m.m_workFeature.attributes.count;
  // The edit counts as kept while the buoy's key and both lights are still there; asked again
  // after each refused commit of the buoy.
  auto kept = [&] {
    return m.m_workFeature.key == MUKey(30) && m.m_workFeature.children.count == 2;
  };

  modifiedBy.ok = false;
  // Starts as a filled key, so the isNone check after the read-only refusal can hold only if a
  // commit has cleared it.
  ObjectKey out = MUKey(5);
  EXPECT_FALSE(m.CommitUpdate(UpdateOperation::Delete, nullptr, &out));
  EXPECT_TRUE(kept());
  EXPECT_EQ(m.m_workFeature.attributes.count, attributes);  // no record attributes yet
  EXPECT_TRUE(dialogs.Requests.empty());

  // No points for a moved object (the geometry's own message, if any).
  modifiedBy.ok = true;
  std::vector<GeoPoint> none;
  EXPECT_FALSE(m.CommitUpdate(UpdateOperation::ModifyGeometry, &none, &out));
  EXPECT_TRUE(kept());

  // The store made read-only: the kernel refuses the first update.
  dialogs.Requests.clear();
  b.MakeReadOnly(true);
  b.Reopen();
  // Separates a store that refuses writing from one that cannot be read, which would make the next
  // commit fail for the wrong reason.
  ASSERT_TRUE(b.Object(MUKey(30))) << "the read-only store must still read";
  EXPECT_FALSE(m.CommitUpdate(UpdateOperation::Delete, nullptr, &out));
  EXPECT_TRUE(kept());
  EXPECT_TRUE(out.isNone());
  // Three objects were to be deleted, yet a single message is expected: the operator is told once
  // per commit, not once per object.
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Couldn't update the object");
  EXPECT_EQ(dialogs.Requests[0].caption, "Manual Update");

  // Hide asks nobody and adds no record attributes, refused or not.
  dialogs.Requests.clear();
  // The buoy's lights must go first, or they would stand as parts of the rock loaded next.
  m.m_workFeature.children.Clear();
  test::MUStoreBench::Load(m.m_workFeature, b.Object(MUKey(41)).get());
  EXPECT_FALSE(m.CommitUpdate(UpdateOperation::Hide, nullptr, &out));
  EXPECT_EQ(m.m_workFeature.key, MUKey(41));
  EXPECT_EQ(m.m_workFeature.attributes.FindAttribute(kMUAttrUserCode), nullptr);
  EXPECT_EQ(m.m_workFeature.attributes.FindAttribute(kMUAttrInformation), nullptr);
  EXPECT_EQ(RejectedTexts(dialogs), std::vector<std::string>{"Couldn't update the object"});

  b.MakeReadOnly(false);
  b.Reopen();
  // Looks back over the whole test: neither the refused deletions of the buoy nor the refused
  // hiding of the rock may have left a trace.
  EXPECT_TRUE(b.Updates().empty());
  EXPECT_EQ(b.Flags(MUKey(41)), 0u);
  EXPECT_EQ(b.Flags(MUKey(30)), 0u);
}

// "Modified By" covers the window's right pages while it is shown.
TEST(ManualUpdateCommitTest, ModifiedByIsPlacedOverTheRightPages) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::ModifiedByScript modifiedBy;
  // The dialog is cancelled, so nothing is committed; only the place it was shown at matters here.
  modifiedBy.ok = false;
  TFormMU window(nullptr);
  FormMU = &window;
  struct WindowScope {
    ~WindowScope() { FormMU = nullptr; }
  } windowScope;
  window.Left = 40;
  window.Top = 500;
  ObjectKey out;
  EXPECT_FALSE(b.manager.CommitUpdate(UpdateOperation::Delete, nullptr, &out));
  ASSERT_EQ(modifiedBy.shown, 1);
  // Left is the window's 40 plus the frame and the history panel's width; top is its 500 plus the
  // caption and the frame. Width and height are those of the right pages.
  EXPECT_EQ(modifiedBy.placed,
            (std::vector<int>{GetSystemMetrics(SM_CXDLGFRAME) + 40 + window.PanelMUHistory->Width,
                              GetSystemMetrics(SM_CYCAPTION) + 500 + GetSystemMetrics(SM_CYDLGFRAME),
                              window.PagesMURight->Width, window.PagesMURight->Height}));
}

TEST(ManualUpdateCommitTest, SaveNeedsAnEditAndCancelDropsIt) {
  test::MUStoreBench b;
  ASSERT_TRUE(b.ok()) << b.error();
  test::ModifiedByScript modifiedBy;
  ManualUpdateManager& m = b.manager;
  TFormMU window(nullptr);
  FormMU = &window;
  struct WindowScope {
    ~WindowScope() { FormMU = nullptr; }
  } windowScope;
  CommitLoadBuoyWithLights(b, m.m_workFeature);
  // With no edit under way SaveEdit must refuse before the dialog appears, even though a loaded
  // buoy is waiting in the working feature.
  m.m_editMode = 0;
  EXPECT_FALSE(m.SaveEdit(nullptr, nullptr));
  EXPECT_EQ(modifiedBy.shown, 0);

  // The points and the dataset key are filled first, so that finding them empty after CancelEdit
  // proves it cleared them.
  window.m_points = {GeoPoint{1, 2}, GeoPoint{3, 4}};
  m.m_newObjectDatasetKey = test::MUDataSet();
  m.CancelEdit();
  EXPECT_TRUE(m.m_workFeature.key.isNone());
  // A class code of -1 marks a working feature that has no class.
  EXPECT_EQ(m.m_workFeature.classCode, -1);
  EXPECT_EQ(m.m_workFeature.attributes.count, 0u);
  EXPECT_EQ(m.m_workFeature.children.count, 0u);
  EXPECT_TRUE(m.m_newObjectDatasetKey.isNone());
  EXPECT_TRUE(window.m_points.empty());
}

}  // namespace
}  // namespace kovren
