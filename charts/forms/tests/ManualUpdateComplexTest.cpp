// Complex objects on the Attributes page: the tree of the object and its
// parts, adding and deleting parts, and the value editor never storing
// into a part that has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/forms/tests/ManualUpdateAttributeBench.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/ManualCorrections.h"

namespace kovren {
namespace {

using catalogue::CGeoFeature;

class ComplexObjectBench : public test::AttributeBench {
 protected:
  // A lighted beacon: three lights and a fog signal, which the catalogue
  // does not offer as a part.
  void MakeBeacon(int lights) {
    CGeoFeature& work = m->m_workFeature;
    work.classCode = ClassCode("BCNSPP");
    work.attributes.SetAttribute(Code("BCNSHP"), com::Variant::Of<VT_UI2>(1));
    for (int i = 0; i < lights; ++i) {
      CGeoFeature* light = AddPartOf("LIGHTS");
      light->attributes.SetAttribute(Code("COLOUR"), test::CodeList({static_cast<uint16_t>(i + 1)}));
      light->attributes.SetAttribute(Code("LITCHR"), com::Variant::Of<VT_UI2>(2));
    }
  }
  vcl::TTreeNode* Top() { return window->TreeComplexAttributes->Items->GetFirstNode(); }
  std::vector<std::string> PartNodes() {
    std::vector<std::string> out;
    for (vcl::TTreeNode* n = Top()->getFirstChild(); n; n = n->getNextSibling()) out.push_back(n->Text);
    return out;
  }
  // The operator chooses a node of the tree.
  void Choose(vcl::TTreeNode* node) {
    node->Selected = true;
    m->ShowSelectedPart();
    LayOutShown();
  }
  static complectObject* RecordOf(vcl::TTreeNode* n) { return static_cast<complectObject*>(static_cast<void*>(n->Data)); }
};

TEST_F(ComplexObjectBench, TheTreeOfTheObjectAndItsParts) {
  MakeBeacon(3);
  AddPartOf("FOGSIG");
  ASSERT_TRUE(m->ShowComplexObject("Lighted beacon"));

  vcl::TTreeNode* top = Top();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(std::string(top->Text), "Lighted beacon");
  EXPECT_EQ(top->ImageIndex, 2);
  EXPECT_EQ(PartNodes(), (std::vector<std::string>{"Light", "Light", "Light"}));  // the fog signal has none
  EXPECT_EQ(m->m_workFeature.children.count, 4u);                                  // but stays
  for (vcl::TTreeNode* n = top->getFirstChild(); n; n = n->getNextSibling()) {
    EXPECT_EQ(n->ImageIndex, 3);
    EXPECT_EQ(RecordOf(n)->partName, "light");
  }
  EXPECT_EQ(RecordOf(top->getFirstChild())->feature, m->m_workFeature.children.first);

  vcl::TComboBox* types = window->ComboMUAttrComplex;
  ASSERT_EQ(types->Items->Count, 2);
  EXPECT_EQ(std::string(types->Items->Strings[0]), "light");
  EXPECT_EQ(std::string(types->Items->Strings[1]), "Top mark");
  EXPECT_EQ(types->ItemIndex, 0);

  // The top node ends selected, listed, and cannot be deleted.
  EXPECT_EQ(window->TreeComplexAttributes->Selected, top);
  EXPECT_FALSE(window->BtnMUAttrComplexDel->Enabled);
  EXPECT_EQ(m->m_attrFeature, &m->m_workFeature);
  EXPECT_EQ(std::string(window->ListMUAttributes->Items->Strings[0]), "Beacon shape");

  vcl::TTreeNode* second = top->getFirstChild()->getNextSibling();
  Choose(second);
  EXPECT_TRUE(window->BtnMUAttrComplexDel->Enabled);
  EXPECT_EQ(m->m_attrFeature, RecordOf(second)->feature);
  EXPECT_EQ(m->m_attrObjectSecondName, "light");
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "black");  // the second light's colour 2

  vcl::ScriptedDialogs dialogs;
  FormMU = nullptr;
  EXPECT_FALSE(m->ShowComplexObject("No such type"));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Couldn't find object");
}

// Any number of lights, one part of every other type (a loaded top mark
// counts); no choice adds nothing.
TEST_F(ComplexObjectBench, AddingParts) {
  MakeBeacon(1);
  AddPartOf("TOPMAR");
  ASSERT_TRUE(m->ShowComplexObject("Lighted beacon"));
  ASSERT_EQ(PartNodes(), (std::vector<std::string>{"Light", "Top mark"}));
  struct Add {
    int choice;  // in the part-type box: 0 light, 1 top mark
    std::vector<std::string> nodes;
  } adds[] = {
      {1, {"Light", "Top mark"}},
      {0, {"Light", "Top mark", "light"}},
      {0, {"Light", "Top mark", "light", "light"}},
      {1, {"Light", "Top mark", "light", "light"}},
      {-1, {"Light", "Top mark", "light", "light"}},
  };
  for (const Add& a : adds) {
    SCOPED_TRACE(a.choice);
    window->ComboMUAttrComplex->ItemIndex = a.choice;
    m->AddPart();
    EXPECT_EQ(PartNodes(), a.nodes);
    EXPECT_EQ(m->m_workFeature.children.count, a.nodes.size());
  }
  // A new part: its class and defaults, no key (sent as a new object), and
  // it is what the list shows.
  const CGeoFeature* light = m->m_workFeature.children.last;
  EXPECT_EQ(light->classCode, ClassCode("LIGHTS"));
  EXPECT_EQ(light->key, ObjectKey{});
  EXPECT_EQ(test::CodesOf(*Value(*light, "COLOUR")), std::vector<int32_t>{1});
  EXPECT_EQ(Value(*light, "LITCHR")->Get<VT_UI2>(), std::optional<uint16_t>(2));
  EXPECT_EQ(m->m_attrFeature, light);
  EXPECT_EQ(window->TreeComplexAttributes->Selected, Top()->GetLastChild());
  EXPECT_TRUE(window->BtnMUAttrComplexDel->Enabled);

  // A fresh object: a top mark is one part, lights are two.
  m->m_workFeature.children.Clear();
  ASSERT_TRUE(m->ShowComplexObject("Lighted beacon"));
  for (int choice : {1, 1, 0, 0}) {
    window->ComboMUAttrComplex->ItemIndex = choice;
    m->AddPart();
  }
  EXPECT_EQ(PartNodes(), (std::vector<std::string>{"Top mark", "light", "light"}));
  EXPECT_EQ(m->m_workFeature.children.first->classCode, ClassCode("TOPMAR"));
}

TEST_F(ComplexObjectBench, DeletingAPartAsksFirst) {
  MakeBeacon(3);
  ASSERT_TRUE(m->ShowComplexObject("Lighted beacon"));
  FormMU = nullptr;  // the questions come as message boxes
  vcl::ScriptedDialogs dialogs;
  m->DeletePart();  // the top node is selected: nothing to ask
  EXPECT_TRUE(dialogs.Requests.empty());

  Choose(Top()->getFirstChild()->getNextSibling());
  CGeoFeature* second = RecordOf(Top()->getFirstChild()->getNextSibling())->feature;
  dialogs.Answer(IDNO);
  m->DeletePart();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Do you really want to delete the Light ?");
  EXPECT_EQ(m->m_workFeature.children.count, 3u);

  dialogs.Answer(IDYES);
  m->DeletePart();
  EXPECT_EQ(m->m_workFeature.children.count, 2u);
  EXPECT_EQ(PartNodes().size(), 2u);
  for (const CGeoFeature* p = m->m_workFeature.children.first; p; p = p->TGDLink<CGeoFeature>::next) {
    EXPECT_NE(p, second);
  }
  // Another node is chosen and listed.
  ASSERT_NE(window->TreeComplexAttributes->Selected, nullptr);
  EXPECT_NE(m->m_attrFeature, nullptr);
  EXPECT_TRUE(FeatureHoldsPart(m->m_workFeature, m->m_attrFeature));
}

// The editor holds a typed value for a part when the part goes: deleted, or
// the whole working feature cleared (Cancel) or its records freed. The value
// lands nowhere, and what comes after neither stores nor lists the part.
TEST_F(ComplexObjectBench, TheEditorNeverStoresIntoAPartThatWent) {
  MakeBeacon(2);
  ASSERT_TRUE(m->ShowComplexObject("Lighted beacon"));
  FormMU = nullptr;
  vcl::ScriptedDialogs dialogs;
  auto holdsTyped = [&](const CGeoFeature& f) {
    const com::Variant* v = Value(f, "SIGPER");
    return v && v->AsText() == std::optional<std::string>("99");
  };

  // Deleted.
  Choose(Top()->getFirstChild());
  Pick("SIGPER");
  window->EditMUAttrValue->Text = "99";
  dialogs.Answer(IDYES);
  m->DeletePart();
  EXPECT_EQ(m->m_workFeature.children.count, 1u);
  EXPECT_FALSE(holdsTyped(m->m_workFeature));
  EXPECT_FALSE(holdsTyped(*m->m_workFeature.children.first));
  EXPECT_TRUE(m->m_attrFeature == nullptr || FeatureHoldsPart(m->m_workFeature, m->m_attrFeature));

  // A part no longer in the working feature (kept here, so that a store
  // into it would show).
  Choose(Top()->getFirstChild());
  CGeoFeature* listed = m->m_attrFeature;
  ASSERT_NE(listed, &m->m_workFeature);
  Pick("SIGPER");
  window->EditMUAttrValue->Text = "99";
  m->m_workFeature.children.Unlink(listed);
  std::unique_ptr<CGeoFeature> kept(listed);
  m->StoreAttributeValue();
  Pick("VALNMR");
  m->AddPart();
  EXPECT_FALSE(holdsTyped(*kept));
  m->m_workFeature.children.Append(kept.release());

  // The working feature cleared under a listed part.
  Choose(Top()->getFirstChild());
  Pick("SIGPER");
  window->EditMUAttrValue->Text = "99";
  m->m_workFeature.Reset();
  m->m_workFeature.children.Clear();
  m->StoreAttributeValue();
  EXPECT_EQ(m->FindAttributeEntry(m->m_currentAttrIndex), nullptr);
  m->ShowSelectedPart();  // the node's part is gone: nothing is listed from it
  EXPECT_EQ(m->m_attrFeature, nullptr);
  EXPECT_EQ(m->m_currentAttrIndex, -1);
  m->ShowAttributeValue();
  m->StoreListValue();
  EXPECT_EQ(m->m_workFeature.attributes.count, 0u);

  // The records freed (Save and Cancel free them before the feature goes).
  MakeBeacon(1);
  ASSERT_TRUE(m->ShowComplexObject("Lighted beacon"));
  Choose(Top()->getFirstChild());
  Pick("SIGPER");
  window->EditMUAttrValue->Text = "99";
  m->FreeComplexNodes();
  EXPECT_EQ(m->m_attrFeature, nullptr);
  EXPECT_EQ(RecordOf(Top()), nullptr);
  m->StoreAttributeValue();
  m->ShowSelectedPart();
  EXPECT_FALSE(holdsTyped(*m->m_workFeature.children.first));
}

// Modify Attributes on objects of the chart: the lighthouse beacon with its
// three sector lights opens as a complex object, a buoy as a plain list.
TEST_F(ComplexObjectBench, ModifyAttributesOfChartObjects) {
  auto keyOf = [](uint32_t id) { return zeza::ObjectKeyOf(zeza::MakeLongName(550, id, 1), "XX5DEMO1"); };
  const ObjectKey beacon = keyOf(63), buoy = keyOf(50);
  zeza::IGeoDatabase* database = nullptr;  // the map manager's
  ASSERT_EQ(MapManagerInstance->GetDatabaseInterface(test::kS57Name, &database, nullptr), S_OK);
  {
    com::ComPtr<zeza::IGeoObject> object;
    ASSERT_EQ(database->GetObject(beacon, object.ReleaseAndGetAddressOf()), S_OK);
    CGeoFeature probe;
    if (FAILED(LoadWithRelations(probe, object.get())) ||
        m->GetEditState(beacon, database) != ObjectEditState::Editable)
      GTEST_SKIP() << "loading features and their edit state are not linked in";
  }
  vcl::ScriptedDialogs dialogs;
  ASSERT_TRUE(m->BeginAttributesEdit(beacon));
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(m->m_editMode, 3);
  EXPECT_EQ(m->m_workFeature.classCode, ClassCode("BCNSPP"));
  EXPECT_EQ(m->m_complexTypeName, "Lighted beacon");
  EXPECT_EQ(PartNodes(), (std::vector<std::string>{"Light", "Light", "Light"}));
  EXPECT_EQ(window->TreeComplexAttributes->Selected, Top());
  EXPECT_EQ(m->m_attrFeature, &m->m_workFeature);

  // A part listed while the next object loads: the load drops it first.
  Choose(Top()->getFirstChild());
  Pick("VALNMR");
  window->EditMUAttrValue->Text = "99";
  ASSERT_TRUE(m->BeginAttributesEdit(buoy));
  EXPECT_EQ(m->m_workFeature.classCode, ClassCode("BOYLAT"));
  EXPECT_EQ(m->m_workFeature.children.count, 0u);
  EXPECT_EQ(m->m_attrObjectAcronym, "Lateral buoy, port");
  EXPECT_EQ(m->m_attrFeature, &m->m_workFeature);
  EXPECT_EQ(std::string(window->ListMUAttributes->Items->Strings[0]), "Category of lateral mark");
  EXPECT_TRUE(dialogs.Requests.empty());
}

}  // namespace
}  // namespace kovren
