// The manual update window's commands end to end: the operator's clicks on
// the window's buttons over a real chart database, checked in the store
// after the database is closed and opened again, and in the history tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateStoreSupport.h"
#include "chartview/MapView.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TTreeView.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren {
namespace {

using test::MUKey;

class ManualUpdateFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.ok()) << bench_.error();
    std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm",
                               util::ProgramPath("ManUpdate.htm"),
                               std::filesystem::copy_options::overwrite_existing);
    OpenWindow();
  }
  void TearDown() override { CloseWindow(); }

  void OpenWindow() {
    // The main view over the cell: chart clicks are its positions.
    view_ = std::make_unique<MapView>();
    ASSERT_EQ(view_->Init(viewForm_->Handle, 41, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.85), deg2nrm(59.09)};
    values.scale = 20000;
    ASSERT_EQ(MapManagerInstance->AddView(view_.get(), &values), 1);
    MainMapView = view_.get();
    window_ = std::make_unique<TFormMU>(nullptr);
    FormMU = window_.get();
    window_->hooks.placement = [](int& height, int& left, int& width) {
      height = 1024;
      left = 0;
      width = 1100;
      return true;
    };
    window_->Show();
    manual_ = ManualUpdateManagerInstance;
  }
  void CloseWindow() {
    if (window_) window_->Hide();
    FormMU = nullptr;
    window_.reset();
    MainMapView = nullptr;
    if (view_ && MapManagerInstance) MapManagerInstance->RemoveView(41);
    view_.reset();
  }
  // The program stops and starts again: window and database anew.
  void Restart() {
    CloseWindow();
    bench_.Reopen();
    OpenWindow();
  }
  bool OnPage(vcl::TTabSheet* sheet) { return window_->PagesMURight->ActivePage.get() == sheet; }
  vcl::TTreeNode* TypeNode(const std::string& text) {
    for (vcl::TTreeNode* n = window_->TreeObjectTypes->Items->GetFirstNode(); n; n = n->GetNext())
      if (n->Text.get() == text) return n;
    return nullptr;
  }
  int32_t AttributeCode(const char* acronym) {
    int32_t code = -1;
    if (manual_->m_dictionary) manual_->m_dictionary->GetAttributeCode(acronym, &code);
    return code;
  }
  bool PickAttribute(const char* acronym) {
    const int32_t code = AttributeCode(acronym);
    for (size_t i = 0; i < manual_->m_attrCodes.size(); ++i)
      if (manual_->m_attrCodes[i] == code) {
        window_->ListMUAttributes->ItemIndex = static_cast<int>(i);
        manual_->AttributeSelected();
        return true;
      }
    return false;
  }
  // Every node text of the history tree.
  std::vector<std::string> HistoryTexts() {
    std::vector<std::string> texts;
    for (vcl::TTreeNode* n = window_->TreeUpdateHistory->Items->GetFirstNode(); n; n = n->GetNext())
      texts.push_back(n->Text);
    return texts;
  }
  // Corrections of the cell kept in the store with the given status bit.
  size_t KeptWith(uint32_t bit) {
    size_t n = 0;
    for (auto& u : bench_.Updates())
      if (ManualUpdateManager::StatusFlagsOf(u.get()) & bit) ++n;
    return n;
  }

  test::MUStoreBench bench_;
  std::unique_ptr<vcl::TForm> viewForm_ = test::MakeViewForm(640, 480);
  std::unique_ptr<MapView> view_;
  test::ModifiedByScript modifiedBy_;
  vcl::ScriptedDialogs dialogs_;
  std::unique_ptr<TFormMU> window_;
  ManualUpdateManager* manual_ = nullptr;
};

TEST_F(ManualUpdateFlowTest, TheWindowListsTheDatabaseAndReadsTheCatalogue) {
  ASSERT_NE(manual_, nullptr);
  ASSERT_EQ(window_->ComboMUDatabase->Items->Count, 1);
  EXPECT_EQ(std::string(window_->ComboMUDatabase->Text), test::kS57Name);
  EXPECT_TRUE(OnPage(window_->TabMUInitial));
  window_->BtnMUAddNew->Click();
  EXPECT_TRUE(OnPage(window_->TabMUAdd));
  EXPECT_NE(TypeNode("Lateral buoy, port"), nullptr);
  EXPECT_TRUE(dialogs_.Requests.empty()) << dialogs_.Requests[0].text;
}

// The window has no button of its own to close it: Esc on its first page
// closes it as the close box does; on the other pages Esc leaves it open
// (they have their Cancel).
TEST_F(ManualUpdateFlowTest, EscClosesTheWindowFromItsFirstPage) {
  window_->Show();
  ASSERT_TRUE(window_->OnKeyDown);
  window_->BtnMUAddNew->Click();
  ASSERT_TRUE(OnPage(window_->TabMUAdd));
  WORD key = VK_ESCAPE;
  window_->OnKeyDown(window_.get(), key, vcl::TShiftState());
  EXPECT_TRUE(window_->Visible) << "Esc on the Add page";
  window_->BtnMUAddCancel->Click();
  ASSERT_TRUE(OnPage(window_->TabMUInitial));
  key = VK_ESCAPE;
  window_->OnKeyDown(window_.get(), key, vcl::TShiftState());
  EXPECT_FALSE(window_->Visible);
  EXPECT_EQ(key, 0);
}

// Add New, a type, a point clicked on the chart, Continue, Save with a name:
// the buoy is kept and listed after a restart.
TEST_F(ManualUpdateFlowTest, AddABuoyFromTheWindow) {
  window_->BtnMUAddNew->Click();
  vcl::TTreeNode* type = TypeNode("Lateral buoy, port");
  ASSERT_NE(type, nullptr);
  window_->TreeObjectTypes->Selected = type;
  manual_->ObjectTypeChanged();
  ASSERT_TRUE(window_->RadioMUAddPoint->Enabled);
  window_->RadioMUAddPoint->Checked = true;
  window_->BtnMUAddOk->Click();
  ASSERT_TRUE(OnPage(window_->TabMUMetrics));
  EXPECT_EQ(std::string(window_->BtnMUMetricsSave->Caption), "Continue");
  const GeoPoint at{deg2nrm(10.845), deg2nrm(59.075)};
  EXPECT_TRUE(window_->ChartClicked(0, at));
  window_->BtnMUMetricsSave->Click();
  ASSERT_TRUE(OnPage(window_->TabMUAttributes));
  window_->BtnMUAttrSave->Click();
  EXPECT_EQ(modifiedBy_.shown, 1);
  EXPECT_TRUE(OnPage(window_->TabMUInitial));

  Restart();
  // The kernel chose the dataset holding the point: look in every one.
  bool found = false;
  auto m = bench_.Manual();
  ASSERT_TRUE(m);
  com::ComPtr<zeza::IEnumObjectKeys> sets;
  ASSERT_EQ(m->EnumDataSets(sets.ReleaseAndGetAddressOf()), S_OK);
  for (ObjectKey ds; sets->Next(&ds) == S_OK;) {
    com::ComPtr<zeza::IEnumGeoObjects> e;
    if (FAILED(m->EnumUpdates(&ds, e.ReleaseAndGetAddressOf())) || !e) continue;
    for (zeza::IGeoObject* o = nullptr; e->Next(&o) == S_OK && o; o = nullptr) {
      if (ManualUpdateManager::StatusFlagsOf(o) & kMUFlagAdds) found = true;
      o->Release();
    }
  }
  EXPECT_TRUE(found) << "no added object kept";
  EXPECT_GE(HistoryTexts().size(), 3u);  // data set, object, record
}

// Modify Attributes of the picked wreck: a sounding typed "12abc" is
// refused and the edit stays open; "12" is saved and the record names its
// respondent.
TEST_F(ManualUpdateFlowTest, ModifyTheWrecksSounding) {
  const ObjectKey wreck = MUKey(40);
  manual_->SelectObject(test::kS57Name, wreck);
  ASSERT_TRUE(window_->BtnMUAttributesEdit->Enabled);
  window_->BtnMUAttributesEdit->Click();
  ASSERT_TRUE(OnPage(window_->TabMUAttributes));
  ASSERT_TRUE(PickAttribute("VALSOU"));
  window_->EditMUAttrValue->Text = "12abc";
  const size_t asked = dialogs_.Requests.size();
  window_->BtnMUAttrSave->Click();
  ASSERT_EQ(dialogs_.Requests.size(), asked + 1);
  EXPECT_NE(dialogs_.Requests.back().text.find("\"12abc\" refused for"), std::string::npos);
  EXPECT_EQ(modifiedBy_.shown, 0);
  EXPECT_TRUE(OnPage(window_->TabMUAttributes));
  window_->EditMUAttrValue->Text = "12";
  window_->BtnMUAttrSave->Click();
  EXPECT_EQ(modifiedBy_.shown, 1);
  EXPECT_TRUE(OnPage(window_->TabMUInitial));

  const int32_t valsou = AttributeCode("VALSOU");
  Restart();
  EXPECT_EQ(bench_.Text(wreck, valsou), "12");
  EXPECT_EQ(KeptWith(kMUFlagModifies), 1u);
}

// Delete asks, then commits; Hide and Show commit without "Modified By".
TEST_F(ManualUpdateFlowTest, DeleteHideAndShowFromTheWindow) {
  const ObjectKey rock = MUKey(41), wreck = MUKey(40);
  manual_->SelectObject(test::kS57Name, rock);
  dialogs_.Answer(IDYES);
  window_->BtnMUDeleteObject->Click();
  EXPECT_EQ(modifiedBy_.shown, 1);

  manual_->SelectObject(test::kS57Name, wreck);
  ASSERT_EQ(std::string(window_->BtnMUShowHideObject->Caption), "Hide");
  dialogs_.Answer(IDYES);
  window_->BtnMUShowHideObject->Click();
  EXPECT_EQ(modifiedBy_.shown, 1);  // hiding names nobody

  Restart();
  EXPECT_EQ(bench_.Flags(rock) & kMUFlagDeletes, kMUFlagDeletes);
  EXPECT_EQ(bench_.Flags(wreck) & kMUFlagRemoved, kMUFlagRemoved);

  // The hidden wreck is no longer on the chart: the history lists it, and
  // choosing it there offers "Show".
  vcl::TTreeNode* node = manual_->FindHistoryNode(&wreck);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(std::string(node->Text).find("(Removed from display)"), std::string::npos);
  window_->TreeUpdateHistory->Selected = node;
  manual_->HistorySelectionChanged();
  ASSERT_EQ(std::string(window_->BtnMUShowHideObject->Caption), "Show");
  ASSERT_TRUE(window_->BtnMUShowHideObject->Enabled);
  dialogs_.Answer(IDYES);
  window_->BtnMUShowHideObject->Click();
  Restart();
  EXPECT_EQ(bench_.Flags(wreck) & kMUFlagRemoved, 0u);
  EXPECT_EQ(modifiedBy_.shown, 1);
}

}  // namespace
}  // namespace kovren
