// The manual update window's texts from the language files: every read of
// the section "FormMU" finds its control by name, the default language
// file gives the window's own captions, another language replaces them,
// and the caption set becomes the window's base caption.
#include <gtest/gtest.h>

#include <map>

#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMULanguage.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TLabel.h"
#include "texts/LanguageSwitch.h"

namespace kovren {
namespace {

// Applies a demo language file's rows to the window alone.
std::vector<LngSkipped> ApplyMULanguage(TFormMU& window, const char* file) {
  LngContext context;
  context.findForm = [&window](const std::string& form) -> vcl::TComponent* {
    return form == "FormMU" ? &window : nullptr;
  };
  std::vector<LngSkipped> skipped;
  for (const LngSkipped& s :
       ApplyLanguageRows(util::TIniFile(std::string(KOVREN_SOURCE_DIR) + "/demo/" + file), LanguageTable(), context))
    if (s.form == "FormMU") skipped.push_back(s);
  TakeFormMUBaseCaption(window);
  return skipped;
}

std::string MUCaptionOf(TFormMU& window, const std::string& control) {
  if (control.empty()) return window.Caption;
  auto* c = dynamic_cast<vcl::TControl*>(window.FindComponent(control));
  return c ? std::string(c->Caption) : "<no " + control + ">";
}

TEST(ManualUpdateLanguageTest, TheDefaultFileGivesTheWindowsOwnCaptions) {
  TFormMU window(nullptr);
  NameFormMUControls(window);
  std::map<std::string, std::string> design;
  for (const LngRow& row : LanguageTable())
    if (std::string(row.form) == "FormMU" && row.target == LngTarget::Caption)
      design[row.control] = MUCaptionOf(window, row.control);
  ASSERT_GE(design.size(), 30u);

  EXPECT_TRUE(ApplyMULanguage(window, "english.lng").empty());
  for (const auto& [control, caption] : design) {
    if (control == "LblMUAttrComplexCaption") continue;  // no text of its own; key 8 gives it one
    EXPECT_EQ(MUCaptionOf(window, control), caption) << control;
  }
  EXPECT_EQ(window.LblMUAttrComplexCaption->Caption.get(), "Modify Attributes");
  EXPECT_EQ(window.m_baseCaption, "Manual Update");
}

TEST(ManualUpdateLanguageTest, AnotherLanguageRetextsTheWindowAndItsBaseCaption) {
  TFormMU window(nullptr);
  NameFormMUControls(window);
  EXPECT_TRUE(ApplyMULanguage(window, "norsk.lng").empty());
  EXPECT_EQ(window.Caption.get(), "Manuell oppdatering");
  EXPECT_EQ(window.m_baseCaption, "Manuell oppdatering");
  EXPECT_EQ(window.BtnMUAddNew->Caption.get(), "Legg til ny");
  EXPECT_EQ(window.BtnMUReject->Caption.get(), "Avvis");
  // One key, several controls.
  for (vcl::TButton* save : {window.BtnMUAttrSave, window.BtnMUMetricsSave}) EXPECT_EQ(save->Caption.get(), "Lagre");
  for (vcl::TButton* cancel : {window.BtnMUAttrCancel, window.BtnMUMetricsCancel, window.BtnMUAddCancel,
                               window.BtnMUMarinerCancel, window.BtnMultiAttrCancel})
    EXPECT_EQ(cancel->Caption.get(), "Avbryt");
  EXPECT_EQ(window.LblMUAttrCaption->Caption.get(), "Endre attributter");
  EXPECT_EQ(window.BtnMUAddFind->Caption.get(), "Finn");

  // Names given before stay.
  TFormMU named(nullptr);
  named.BtnMUAddNew->Name = "Mine";
  NameFormMUControls(named);
  EXPECT_EQ(named.BtnMUAddNew->Name.get(), "Mine");
  EXPECT_EQ(named.BtnMUReject->Name.get(), "BtnMUReject");
}

}  // namespace
}  // namespace kovren
