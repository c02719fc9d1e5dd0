// Adding chart objects: the object-type tree from the project's catalogue
// and the database dictionary of the synthetic chart, the geometry kinds a
// type allows, the search in the tree, and the new working feature.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren {
namespace {

// A catalogue of the geometry-kind forms, an acronym the dictionary does
// not know, and the mariner's objects at two levels.
constexpr const char* kKindsCatalogue[] = {
    "<ul>",
    "<li>Test types",
    "  <ul>",
    "  <li>All kinds",
    "  <table>",
    "  <tr><td>acronim<td>RESARE<td><td>PLA",
    "  </table>",
    "  <li>Line or point",
    "  <table>",
    "  <tr><td>acronim<td>NAVLNE<td><td>lp",
    "  </table>",
    "  <li>No kind",
    "  <table>",
    "  <tr><td>acronim<td>CTNARE<td><td>x",
    "  </table>",
    "  <li>Unknown class",
    "  <table>",
    "  <tr><td>acronim<td>NOSUCH<td><td>P",
    "  </table>",
    "  <li>MARINER'S OBJECTS",
    "    <ul>",
    "    <li>Hidden inner mark",
    "    <table>",
    "    <tr><td>acronim<td>BOYLAT<td><td>P",
    "    </table>",
    "    </ul>",
    "  </ul>",
    "<li>Mariner's Objects",
    "  <ul>",
    "  <li>Hidden outer mark",
    "  <table>",
    "  <tr><td>acronim<td>BOYLAT<td><td>P",
    "  </table>",
    "  </ul>",
    "</ul>",
};

class ManualUpdateAddTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(maps_.Init(test::kS57Name), 1);
    MapManagerInstance = &maps_;
    window_ = std::make_unique<TFormMU>(nullptr);
    FormMU = window_.get();
    test::AttachWindowControls(manager_, *window_);
    window_->ComboMUDatabase->Items->Add(test::kS57Name);
    window_->ComboMUDatabase->ItemIndex = 0;
    MUCatalogue = &catalogue_;
  }
  void TearDown() override {
    MUCatalogue = nullptr;
    FormMU = nullptr;
    MapManagerInstance = nullptr;
  }
  void ReadProjectCatalogue() {
    ASSERT_TRUE(catalogue_.ReadFile(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm"));
  }
  void ReadKindsCatalogue() {
    catalogue_.Reset();
    for (const char* line : kKindsCatalogue) catalogue_.ParseLine(line);
  }
  vcl::TTreeNode* Node(const std::string& text) {
    for (vcl::TTreeNode* n = window_->TreeObjectTypes->Items->GetFirstNode(); n; n = n->GetNext())
      if (n->Text.get() == text) return n;
    ADD_FAILURE() << "no node " << text;
    return nullptr;
  }
  std::vector<std::string> NodeTexts() {
    std::vector<std::string> texts;
    for (vcl::TTreeNode* n = window_->TreeObjectTypes->Items->GetFirstNode(); n; n = n->GetNext())
      texts.push_back(n->Text);
    return texts;
  }
  // Enabled and checked states of point, line, area, then "Continue".
  std::string ChoiceState() {
    std::string s;
    for (vcl::TRadioButton* b : {window_->RadioMUAddPoint, window_->RadioMUAddLine, window_->RadioMUAddArea})
      s += b->Enabled ? (b->Checked ? 'X' : 'o') : '-';
    s += window_->BtnMUAddOk->Enabled ? "+" : "";
    return s;
  }
  int32_t ClassCode(const char* acronym) {
    int32_t code = -1;
    manager_.m_dictionary->GetClassCode(acronym, &code);
    return code;
  }

  test::ChartFolder folder_;
  MapManager maps_;
  vcl::ScriptedDialogs dialogs_;
  std::unique_ptr<TFormMU> window_;
  ManualUpdateManager manager_;
  catalogue::cHtmlParser catalogue_;
};

TEST_F(ManualUpdateAddTest, TypeTreeAndKindsOfTheProjectCatalogue) {
  ReadProjectCatalogue();
  manager_.m_newTypeName = "left over";
  manager_.m_fromNotice = true;
  ASSERT_TRUE(manager_.BeginAddObject());
  ASSERT_NE(manager_.m_dictionary, nullptr);
  EXPECT_EQ(manager_.m_newTypeName, "");
  EXPECT_FALSE(manager_.m_fromNotice);
  EXPECT_EQ(ChoiceState(), "---");

  vcl::TTreeNode* buoys = window_->TreeObjectTypes->Items->GetFirstNode();
  ASSERT_NE(buoys, nullptr);
  EXPECT_EQ(buoys->Text.get(), "Buoys");
  EXPECT_EQ(buoys->ImageIndex, 0);
  EXPECT_EQ(buoys->SelectedIndex, 1);
  vcl::TTreeNode* port = buoys->getFirstChild();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Text.get(), "Lateral buoy, port");
  EXPECT_EQ(port->ImageIndex, 2);
  EXPECT_EQ(port->SelectedIndex, 2);
  EXPECT_NE(port->Data.get(), nullptr);

  struct Case {
    const char* node;
    const char* state;
    const char* acronym;  // null: no type chosen
  };
  const Case cases[] = {
      {"Buoys", "---", nullptr},
      {"Lateral buoy, port", "X--+", "BOYLAT"},
      {"Wreck", "X-o+", "WRECKS"},
      {"Restricted area", "--X+", "RESARE"},
      {"Navigation line", "-X-+", "NAVLNE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    manager_.SelectObjectType(Node(c.node));
    EXPECT_EQ(ChoiceState(), c.state);
    EXPECT_EQ(manager_.m_newTypeName, c.acronym ? c.node : "");
    if (c.acronym) EXPECT_EQ(manager_.m_newClassCode, ClassCode(c.acronym));
  }
  EXPECT_TRUE(dialogs_.Requests.empty());
}

TEST_F(ManualUpdateAddTest, KindLettersAndTheMarinersObjects) {
  ReadKindsCatalogue();
  ASSERT_TRUE(manager_.BeginAddObject());
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"Test types", "All kinds", "Line or point", "No kind",
                                                   "Unknown class"}));
  struct Case {
    const char* node;
    const char* state;
    bool chosen;
  };
  const Case cases[] = {
      {"All kinds", "ooX+", true},
      {"Line or point", "Xo-+", true},
      {"No kind", "---+", true},
      {"Test types", "---", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    manager_.SelectObjectType(Node(c.node));
    EXPECT_EQ(ChoiceState(), c.state);
    EXPECT_EQ(manager_.m_newTypeName, c.chosen ? c.node : "");
  }
  EXPECT_TRUE(dialogs_.Requests.empty());

  // A class the dictionary does not know: said, and nothing chosen.
  manager_.SelectObjectType(Node("All kinds"));
  manager_.SelectObjectType(Node("Unknown class"));
  EXPECT_EQ(ChoiceState(), "---");
  EXPECT_EQ(manager_.m_newTypeName, "");
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Couldn't find Acronym in Database Dictionary");
}

TEST_F(ManualUpdateAddTest, FindWrapsToTheFirstMatchAbove) {
  ReadProjectCatalogue();
  ASSERT_TRUE(manager_.BeginAddObject());
  struct Case {
    const char* text;
    const char* from;      // null: no node selected
    const char* expected;  // null: nothing found
  };
  const Case cases[] = {
      {"buo", nullptr, "Buoys"},
      {"buo", "Buoys", "Lateral buoy, port"},
      {"buo", "Special purpose buoy", "Buoys"},
      {"buoy, s", "Lateral buoy, starboard", "Lateral buoy, starboard"},
      {"recommended", "Recommended track", "Recommended track"},
      {"track", "Buoys", "Recommended track"},
      {"zzz", "Buoys", nullptr},
      {"", "Buoys", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + (c.from ? c.from : "none"));
    vcl::TTreeNode* found = manager_.FindObjectType(c.text, c.from ? Node(c.from) : nullptr);
    if (!c.expected) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->Text.get(), c.expected);
    }
  }
}

TEST_F(ManualUpdateAddTest, NewObjectStartsAtZeroZero) {
  ReadProjectCatalogue();
  ASSERT_TRUE(manager_.BeginAddObject());
  manager_.SelectObjectType(Node("Lateral buoy, port"));
  manager_.m_newPrimitive = 1;
  std::vector<GeoPoint> points{GeoPoint{5, 5}, GeoPoint{6, 6}};
  ASSERT_TRUE(manager_.CreateObject(&points));
  EXPECT_EQ(points, (std::vector<GeoPoint>{GeoPoint{deg2nrm(0), deg2nrm(0)}}));
  EXPECT_EQ(manager_.m_editMode, 1);
  EXPECT_TRUE(manager_.m_newObjectLocal);
  EXPECT_EQ(manager_.m_workFeature.classCode, ClassCode("BOYLAT"));
  EXPECT_TRUE(manager_.m_workFeature.key.isNone());
  EXPECT_EQ(manager_.m_workFeature.metrics.Primitive(), 1);
  EXPECT_EQ(manager_.m_workFeature.metrics.Node(), nullptr);
  EXPECT_EQ(manager_.m_workFeature.attributes.FindAttribute(kMUAttrSource), nullptr);

  // From a notice: the source attribute, the notice's dataset, no local update.
  manager_.m_fromNotice = true;
  manager_.m_noticeText = "NM 12/17";
  manager_.m_noticeAgency = "GB";
  manager_.m_noticeSource = "GB12345";
  ObjectKey dataSet;
  dataSet.bytes[8] = 'G';
  manager_.m_noticeDatasetKey = dataSet;
  ASSERT_TRUE(manager_.CreateObject(&points));
  EXPECT_FALSE(manager_.m_newObjectLocal);
  EXPECT_EQ(manager_.m_newObjectDatasetKey, dataSet);
  const catalogue::CAttributeEntry* source = manager_.m_workFeature.attributes.FindAttribute(kMUAttrSource);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->value.vt(), VT_BSTR);
  EXPECT_EQ(source->value.AsText().value_or(""), "NM 12/17  GB\\GB12345");
  EXPECT_TRUE(dialogs_.Requests.empty());

  // A type the catalogue does not hold.
  manager_.m_newTypeName = "No such type";
  manager_.m_editMode = 0;
  EXPECT_FALSE(manager_.CreateObject(&points));
  EXPECT_EQ(manager_.m_editMode, 0);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Error: Couldn't find the object!");
}

TEST_F(ManualUpdateAddTest, UnreachableDatabaseDoesNothing) {
  ReadProjectCatalogue();
  MapManagerInstance = nullptr;
  EXPECT_FALSE(manager_.BeginAddObject());
  EXPECT_EQ(manager_.m_dictionary, nullptr);
  EXPECT_EQ(window_->TreeObjectTypes->Items->Count(), 0);
}

}  // namespace
}  // namespace kovren
