// The language switch of the main window retexts the manual update window
// by its controls' names and gives it the caption it set as base caption.
#include <gtest/gtest.h>

#include <filesystem>

#include "charts/forms/TFormMU.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TLabel.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

class ManualUpdateLanguageWindowTest : public testing::StartedWindowTest {
 protected:
  ManualUpdateLanguageWindowTest() : StartedWindowTest("kovren-mu-language") {}
  void BeforeStart() override {
    Settings.language = 0;
    for (const char* name : {"english.lng", "norsk.lng"})
      std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/" + name, ProgramFolder() + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void ChooseMULanguage(const std::string& name) {
    const int index = form_->cmbLanguage->Items->IndexOf(name);
    ASSERT_GE(index, 0) << name;
    form_->cmbLanguage->ItemIndex = index;
    form_->cmbLanguageChange(form_->cmbLanguage);
  }
};

TEST_F(ManualUpdateLanguageWindowTest, TheManualUpdateWindowFollowsTheLanguage) {
  FormMU = new TFormMU(nullptr);
  ChooseMULanguage("norsk");
  EXPECT_EQ(FormMU->Caption.get(), "Manuell oppdatering");
  EXPECT_EQ(FormMU->m_baseCaption, "Manuell oppdatering");
  EXPECT_EQ(FormMU->BtnMUAttributesEdit->Caption.get(), "Endre attributter");
  EXPECT_EQ(FormMU->BtnMUMarinerCancel->Caption.get(), "Avbryt");
  EXPECT_EQ(FormMU->BtnMUAddFind->Caption.get(), "Finn");
  ChooseMULanguage("english");
  EXPECT_EQ(FormMU->m_baseCaption, "Manual Update");
  EXPECT_EQ(FormMU->BtnMUAddNew->Caption.get(), "Add New");
  EXPECT_EQ(FormMU->LblMUAttrCaption->Caption.get(), "Modify Attributes");
  for (const std::string& s : form_->languageSkipped) EXPECT_NE(s.rfind("FormMU.", 0), 0u) << s;
  FormMU->Free();
  FormMU = nullptr;
}

}  // namespace
}  // namespace kovren
