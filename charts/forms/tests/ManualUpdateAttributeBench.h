// A bench for the Attributes page of the manual update window: the
// "(S57)" chart database open in a map manager, the project's own
// object-type catalogue, a window whose controls the manager holds, and the
// database's dictionary for the test's own questions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateAttributeSupport.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/SafeArray.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren::test {

// The editors the window shows for a kind: only what a store reads (which
// editor is visible, and the numeric flag); the window's own layout also
// sizes them.
inline void LayOutValueEditor(TFormMU& w, ValueEditorKind kind) {
  w.EditMUAttrValue->Visible =
      kind == ValueEditorKind::Text || kind == ValueEditorKind::List || kind == ValueEditorKind::Number;
  w.BtnMUAttrValueEdit->Visible = kind == ValueEditorKind::List;
  w.ComboMUAttrValue->Visible = kind == ValueEditorKind::Choice;
  const bool date = kind == ValueEditorKind::Date || kind == ValueEditorKind::PeriodicDate;
  w.DateMUAttrValue->Visible = date;
  w.CheckMUAttrDayWild->Visible = kind == ValueEditorKind::PeriodicDate;
  w.CheckMUAttrMonthWild->Visible = kind == ValueEditorKind::PeriodicDate;
  w.m_numericValue = kind == ValueEditorKind::Number;
}

class AttributeBench : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok()) << folder.error();
    previousMaps_ = MapManagerInstance;
    MapManagerInstance = maps.get();
    ASSERT_EQ(maps->Init(kS57Name), 1);
    window = std::make_unique<TFormMU>(nullptr);
    // The window may make its manager (and the manager the catalogue).
    if (ManualUpdateManagerInstance) {
      m = ManualUpdateManagerInstance;
    } else {
      ownManager_ = std::make_unique<ManualUpdateManager>();
      m = ownManager_.get();
    }
    if (!MUCatalogue) {
      ownCatalogue_ = std::make_unique<catalogue::cHtmlParser>();
      MUCatalogue = ownCatalogue_.get();
    }
    ASSERT_TRUE(MUCatalogue->ReadFile(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm"));
    AttachWindowControls(*m, *window);
    window->ComboMUDatabase->Items->Add(kS57Name);
    window->ComboMUDatabase->ItemIndex = 0;
    window->ComboMUDatabase->Text = kS57Name;
    dictionary = ManualUpdateDictionaryOf(kS57Name);
    ASSERT_NE(dictionary, nullptr);
    FormMU = window.get();
  }
  void TearDown() override {
    FormMU = nullptr;
    if (dictionary) dictionary->Release();
    if (ownCatalogue_ && MUCatalogue == ownCatalogue_.get()) MUCatalogue = nullptr;
    ownManager_.reset();
    ownCatalogue_.reset();
    window.reset();
    maps.reset();
    MapManagerInstance = previousMaps_;
  }

  int32_t Code(const char* acronym) {
    int32_t code = -1;
    EXPECT_EQ(dictionary->GetAttributeCode(acronym, &code), S_OK) << acronym;
    return code;
  }
  int32_t ClassCode(const char* acronym) {
    int32_t code = -1;
    EXPECT_EQ(dictionary->GetClassCode(acronym, &code), S_OK) << acronym;
    return code;
  }
  ValueEditorKind KindOf(int32_t code) {
    VARTYPE type = VT_EMPTY;
    std::string acronym;
    dictionary->GetAttributeType(code, &type);
    FetchDictionaryText(
        [&](uint32_t size, char* buffer, uint32_t* length) {
          return dictionary->GetAttributeAcronym(code, size, buffer, length);
        },
        &acronym);
    return ValueEditorKindFor(type, acronym);
  }
  // Lays the editor out for the attribute the list now shows.
  void LayOutShown() {
    const int32_t i = m->m_currentAttrIndex;
    if (i >= 0 && i < static_cast<int32_t>(m->m_attrCodes.size())) {
      LayOutValueEditor(*window, KindOf(m->m_attrCodes[static_cast<size_t>(i)]));
    }
  }
  bool List(const char* entry, const std::string* part, catalogue::CGeoFeature* feature) {
    const bool listed = m->ShowAttributes(entry, part, feature);
    LayOutShown();
    return listed;
  }
  // The operator clicks the attribute in the list.
  void Pick(const char* acronym) {
    const auto at = std::find(m->m_attrCodes.begin(), m->m_attrCodes.end(), Code(acronym));
    ASSERT_NE(at, m->m_attrCodes.end()) << acronym << " is not listed";
    window->ListMUAttributes->ItemIndex = static_cast<int>(at - m->m_attrCodes.begin());
    m->ShowAttributeValue();
    LayOutShown();
  }
  const com::Variant* Value(const catalogue::CGeoFeature& f, const char* acronym) {
    const catalogue::CAttributeEntry* e = f.attributes.FindAttribute(Code(acronym));
    return e ? &e->value : nullptr;
  }
  // A part appended to the working feature.
  catalogue::CGeoFeature* AddPartOf(const char* classAcronym) {
    auto* part = new catalogue::CGeoFeature;
    part->classCode = ClassCode(classAcronym);
    m->m_workFeature.children.Append(part);
    return part;
  }

  ChartFolder folder;
  std::unique_ptr<MapManager> maps = std::make_unique<MapManager>();
  std::unique_ptr<TFormMU> window;
  ManualUpdateManager* m = nullptr;
  zeza::IGeoDatabaseDictionary* dictionary = nullptr;

 private:
  MapManager* previousMaps_ = nullptr;
  std::unique_ptr<ManualUpdateManager> ownManager_;
  std::unique_ptr<catalogue::cHtmlParser> ownCatalogue_;
};

// A list value of 16-bit codes, as the dictionary types lists.
inline com::Variant CodeList(std::initializer_list<uint16_t> codes) {
  com::SafeArray a(VT_UI2, static_cast<uint32_t>(codes.size()));
  int32_t i = 0;
  for (uint16_t c : codes) {
    const int32_t index[1] = {i++};
    a.PutElement(index, &c);
  }
  return com::Variant::Array(std::move(a));
}

inline std::vector<int32_t> CodesOf(const com::Variant& v) {
  std::vector<int32_t> out;
  const com::SafeArray* a = v.array();
  if (!a) return out;
  for (int32_t i = 0; i < static_cast<int32_t>(a->size()); ++i) {
    const int32_t index[1] = {i};
    uint16_t w = 0;
    uint8_t b = 0;
    if (a->vt() == VT_UI2 && SUCCEEDED(a->GetElement(index, &w))) out.push_back(w);
    if (a->vt() == VT_UI1 && SUCCEEDED(a->GetElement(index, &b))) out.push_back(b);
  }
  return out;
}

}  // namespace kovren::test
