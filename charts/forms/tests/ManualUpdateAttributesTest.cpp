// The attribute list and the value editor of the manual update window, and
// list-valued attributes, with the project's object-type catalogue and the
// chart database's dictionary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "charts/forms/tests/ManualUpdateAttributeBench.h"
#include "chartview/ChartFunctions.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"

namespace kovren {
namespace {

using catalogue::CGeoFeature;
using test::AttributeBench;

TEST(ValueEditorKindFor, FollowsTheDictionaryType) {
  struct Case {
    VARTYPE type;
    const char* acronym;
    ValueEditorKind kind;
  } cases[] = {
      {VT_I2, "X", ValueEditorKind::Number},          {VT_I4, "X", ValueEditorKind::Number},
      {VT_I1, "X", ValueEditorKind::Number},          {VT_UI4, "MLTYLT", ValueEditorKind::Number},
      {VT_R4, "X", ValueEditorKind::Number},          {VT_R8, "HEIGHT", ValueEditorKind::Number},
      {VT_DATE, "DATSTA", ValueEditorKind::Date},     {VT_DATE, "PEREND", ValueEditorKind::PeriodicDate},
      {VT_DATE, "persta", ValueEditorKind::PeriodicDate}, {VT_UI1, "X", ValueEditorKind::Choice},
      {VT_UI2, "BCNSHP", ValueEditorKind::Choice},    {VT_ARRAY | VT_UI1, "X", ValueEditorKind::List},
      {VT_ARRAY | VT_UI2, "COLOUR", ValueEditorKind::List}, {VT_BSTR, "OBJNAM", ValueEditorKind::Text},
      {VT_BSTR, "PEREND", ValueEditorKind::Text},     {VT_ARRAY | VT_I4, "X", ValueEditorKind::Text},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueEditorKindFor(c.type, c.acronym), c.kind) << c.type << " " << c.acronym;
  }
}

// The list follows the catalogue's order with the dictionary's names; the
// catalogue's defaults come in; clicking through every attribute without
// typing gives each an entry and changes no value.
TEST_F(AttributeBench, TheListAndClickingThroughIt) {
  CGeoFeature& work = m->m_workFeature;
  ASSERT_TRUE(List("Light", nullptr, &work));
  const std::vector<std::string> names{"Colour", "Light characteristic", "Signal period",
                                       "Signal group", "Height", "Value of nominal range"};
  ASSERT_EQ(window->ListMUAttributes->Items->Count, static_cast<int>(names.size()));
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    EXPECT_EQ(std::string(window->ListMUAttributes->Items->Strings[i]), names[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(m->m_attrCodes, (std::vector<int32_t>{Code("COLOUR"), Code("LITCHR"), Code("SIGPER"), Code("SIGGRP"),
                                                   Code("HEIGHT"), Code("VALNMR")}));
  EXPECT_EQ(work.classCode, ClassCode("LIGHTS"));
  EXPECT_EQ(window->ListMUAttributes->ItemIndex, 0);
  EXPECT_EQ(m->m_currentAttrIndex, 0);
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "white");  // the default colour 1

  for (const char* acronym : {"COLOUR", "LITCHR", "SIGPER", "SIGGRP", "HEIGHT", "VALNMR"}) Pick(acronym);
  EXPECT_EQ(work.attributes.count, 6u);
  for (const char* acronym : {"SIGPER", "SIGGRP", "HEIGHT", "VALNMR"}) {
    ASSERT_NE(Value(work, acronym), nullptr) << acronym;
    EXPECT_TRUE(Value(work, acronym)->isEmpty()) << acronym;
  }
  EXPECT_EQ(test::CodesOf(*Value(work, "COLOUR")), std::vector<int32_t>{1});
  EXPECT_EQ(Value(work, "LITCHR")->Get<VT_UI2>(), std::optional<uint16_t>(2));

  // Without the catalogue the list stays empty and that is no failure.
  catalogue::cHtmlParser* catalogue = MUCatalogue;
  MUCatalogue = nullptr;
  EXPECT_TRUE(m->ShowAttributes("Light", nullptr, &work));
  EXPECT_EQ(window->ListMUAttributes->Items->Count, 0);
  MUCatalogue = catalogue;
  EXPECT_FALSE(m->ShowAttributes("No such type", nullptr, &work));
}

// Numbers and texts typed into the editor, in the dictionary's types.
TEST_F(AttributeBench, NumbersAndTextsAsTyped) {
  const std::string light = "light";
  CGeoFeature* part = AddPartOf("LIGHTS");
  part->attributes.SetAttribute(Code("SIGPER"), com::Variant::Of<VT_R8>(3.14159));
  ASSERT_TRUE(List("Lighted beacon", &light, part));
  Pick("SIGPER");
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "3.14");
  Pick("HEIGHT");
  EXPECT_EQ(Value(*part, "SIGPER")->Get<VT_R8>(), std::optional<double>(3.14159));  // shown, not typed: kept

  // A typed number is stored only when the whole text is one the type holds;
  // anything else is refused with what and why, and the value stays.
  struct Typed {
    const char* acronym;
    const char* text;
    com::Variant stored;
    const char* refusal;  // the panel's text, or none
  } cases[] = {
      {"MLTYLT", " 12 ", com::Variant::Of<VT_UI4>(12), nullptr},
      {"MLTYLT", "12abc", com::Variant::Of<VT_UI4>(12),
       "\"12abc\" refused for Multiplicity of lights: not a whole number. The attribute keeps its value."},
      {"MLTYLT", "abc", com::Variant::Of<VT_UI4>(12),
       "\"abc\" refused for Multiplicity of lights: not a whole number. The attribute keeps its value."},
      {"MLTYLT", "-1", com::Variant::Of<VT_UI4>(12),
       "\"-1\" refused for Multiplicity of lights: outside 0 to 4294967295. The attribute keeps its value."},
      {"MLTYLT", "", com::Variant(), nullptr},
      {"HEIGHT", "7.25", com::Variant::Of<VT_R8>(7.25), nullptr},
      {"SIGPER", "2.5", com::Variant::Of<VT_R8>(2.5), nullptr},
      {"SIGPER", "2,5", com::Variant::Of<VT_R8>(2.5),
       "\"2,5\" refused for Signal period: not a number (the decimal mark is a point). The attribute keeps its "
       "value."},
      {"SIGPER", "1e999", com::Variant::Of<VT_R8>(2.5),
       "\"1e999\" refused for Signal period: not a number. The attribute keeps its value."},
      {"SIGPER", "", com::Variant(), nullptr},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(c.acronym) + " '" + c.text + "'");
    ScriptedDialogs dialogs;
    Pick(c.acronym);
    window->EditMUAttrValue->Text = c.text;
    Pick("VALNMR");  // another attribute: the editor's content is stored
    const com::Variant* v = Value(*part, c.acronym);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->vt(), c.stored.vt());
    if (!c.stored.isEmpty()) EXPECT_EQ(v->AsText(), c.stored.AsText());
    if (!c.refusal) {
      EXPECT_TRUE(dialogs.Requests.empty());
      continue;
    }
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text, c.refusal);
    // The refused text stays in the editor, its attribute still chosen.
    EXPECT_EQ(m->m_attrCodes[static_cast<size_t>(window->ListMUAttributes->ItemIndex)], Code(c.acronym));
    EXPECT_EQ(std::string(window->EditMUAttrValue->Text), c.text);
    window->EditMUAttrValue->Text = c.stored.AsText().value_or("");  // put right
    Pick("VALNMR");
    EXPECT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(Value(*part, c.acronym)->AsText(), c.stored.AsText());
  }
  Pick("MLTYLT");
  window->EditMUAttrValue->Text = " 12 ";
  Pick("VALNMR");
  Pick("MLTYLT");
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "12");
  // A value is shown in its own width, whatever the dictionary's type.
  Pick("VALNMR");
  part->attributes.FindAttribute(Code("MLTYLT"))->value = com::Variant::Of<VT_I2>(-5);
  Pick("MLTYLT");
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "-5");

  // A text attribute of the object itself.
  ASSERT_TRUE(List("Lighted beacon", nullptr, &m->m_workFeature));
  Pick("OBJNAM");
  window->EditMUAttrValue->Text = "Kovholmen fyr";
  Pick("BCNSHP");
  EXPECT_EQ(Value(m->m_workFeature, "OBJNAM")->text(), std::optional<std::string>("Kovholmen fyr"));
  Pick("OBJNAM");
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "Kovholmen fyr");
  window->EditMUAttrValue->Text = "";
  Pick("BCNSHP");
  EXPECT_TRUE(Value(m->m_workFeature, "OBJNAM")->isEmpty());
}

// A periodic end date stored with "Ignore day" reads back with it.
TEST_F(AttributeBench, PeriodicDateWithItsIgnoreFlags) {
  ASSERT_TRUE(List("Lighted beacon", nullptr, &m->m_workFeature));
  Pick("PEREND");
  EXPECT_FALSE(window->DateMUAttrValue->Checked);  // no value yet
  const double june15 = util::EncodeDate(2026, 6, 15);
  window->DateMUAttrValue->Checked = true;
  window->DateMUAttrValue->Date = june15;
  window->CheckMUAttrDayWild->Checked = true;
  window->CheckMUAttrMonthWild->Checked = false;
  Pick("PERSTA");

  const auto stored = Value(m->m_workFeature, "PEREND")->Get<VT_DATE>();
  ASSERT_TRUE(stored.has_value());
  const long ms = std::lround(std::fmod(*stored * 86400000.0, 1000.0));
  EXPECT_EQ(ms, 0x20 | 0x08 | 0x04 | 0x02);
  bool ignoreMonth = true, ignoreDay = false;
  EXPECT_EQ(DecodeUpdateDate(*stored, &ignoreMonth, &ignoreDay), june15);
  EXPECT_TRUE(ignoreDay);
  EXPECT_FALSE(ignoreMonth);

  window->DateMUAttrValue->Date = util::EncodeDate(2000, 1, 1);
  window->CheckMUAttrDayWild->Checked = false;
  Pick("PEREND");
  EXPECT_TRUE(window->DateMUAttrValue->Checked);
  EXPECT_EQ(window->DateMUAttrValue->Date, june15);
  EXPECT_TRUE(window->CheckMUAttrDayWild->Checked);
  EXPECT_FALSE(window->CheckMUAttrMonthWild->Checked);

  window->DateMUAttrValue->Checked = false;  // unticked: the value goes
  Pick("PERSTA");
  EXPECT_TRUE(Value(m->m_workFeature, "PEREND")->isEmpty());
}

// A plain date: stored with the two flags the editor always sets; a date
// shown and not touched keeps its time of day.
TEST_F(AttributeBench, PlainDateAndAnUntouchedOne) {
  MUCatalogue->Reset();
  MUCatalogue->ParseLine("<ul><li>Temporary area<table><tr><td>acronim<td>RESARE");
  MUCatalogue->ParseLine("<tr><td>Start<td>DATSTA<td><td><tr><td>End<td>DATEND<td><td></table></ul>");
  CGeoFeature& work = m->m_workFeature;
  work.classCode = ClassCode("RESARE");
  const double afternoon = util::EncodeDate(2026, 6, 15) + 13.75 / 24;
  work.attributes.SetAttribute(Code("DATSTA"), com::Variant::Of<VT_DATE>(afternoon));
  ASSERT_TRUE(List("Temporary area", nullptr, &work));
  EXPECT_TRUE(window->DateMUAttrValue->Checked);
  EXPECT_EQ(window->DateMUAttrValue->Date, util::EncodeDate(2026, 6, 15));
  Pick("DATEND");
  EXPECT_EQ(Value(work, "DATSTA")->Get<VT_DATE>(), std::optional<double>(afternoon));

  EXPECT_FALSE(window->DateMUAttrValue->Checked);
  window->DateMUAttrValue->Checked = true;
  window->DateMUAttrValue->Date = util::EncodeDate(2026, 7, 1);
  Pick("DATSTA");
  const auto end = Value(work, "DATEND")->Get<VT_DATE>();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(std::lround(std::fmod(*end * 86400000.0, 1000.0)), 0x04 | 0x02);
  EXPECT_EQ(std::trunc(*end), util::EncodeDate(2026, 7, 1));
}

// The choice box: the catalogue's values with the stored one chosen;
// "not defined" removes the value, no choice changes nothing.
TEST_F(AttributeBench, ChoiceOfEnumeratedValues) {
  CGeoFeature& work = m->m_workFeature;
  work.classCode = ClassCode("BCNLAT");
  work.attributes.SetAttribute(Code("BCNSHP"), com::Variant::Of<VT_UI2>(5));
  ASSERT_TRUE(List("Lateral beacon", nullptr, &work));
  Pick("BCNSHP");
  vcl::TComboBox* box = window->ComboMUAttrValue;
  ASSERT_EQ(box->Items->Count, 8);  // "not defined" and the shapes 1 to 7
  EXPECT_EQ(std::string(box->Items->Strings[0]), "not defined");
  EXPECT_EQ(ItemValueCode(box, 0), -1);
  ASSERT_GE(box->ItemIndex, 0);
  EXPECT_EQ(ItemValueCode(box, box->ItemIndex), 5);
  EXPECT_EQ(std::string(box->Items->Strings[box->ItemIndex]), "pile beacon");

  box->ItemIndex = 2;  // shape 2
  Pick("OBJNAM");
  EXPECT_EQ(Value(work, "BCNSHP")->Get<VT_UI2>(), std::optional<uint16_t>(2));
  Pick("BCNSHP");
  box->ItemIndex = -1;
  Pick("OBJNAM");
  EXPECT_EQ(Value(work, "BCNSHP")->Get<VT_UI2>(), std::optional<uint16_t>(2));
  Pick("BCNSHP");
  box->ItemIndex = 0;
  Pick("OBJNAM");
  ASSERT_NE(Value(work, "BCNSHP"), nullptr);
  EXPECT_TRUE(Value(work, "BCNSHP")->isEmpty());
}

// A list-valued attribute: its text, the two lists in the stored order,
// moving and storing.
TEST_F(AttributeBench, ListValuesKeepTheOperatorsOrder) {
  CGeoFeature& work = m->m_workFeature;
  work.attributes.SetAttribute(Code("COLOUR"), test::CodeList({3, 1}));
  ASSERT_TRUE(List("Light", nullptr, &work));
  Pick("COLOUR");
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "red, white");
  ASSERT_EQ(m->m_multiAttr, work.attributes.FindAttribute(Code("COLOUR")));
  EXPECT_EQ(m->m_multiAttrAcronym, "COLOUR");

  vcl::TListBox* available = window->ListMultiAttrAvailable;
  vcl::TListBox* selected = window->ListMultiAttrSelected;
  auto codes = [](vcl::TListBox* box) {
    std::vector<int32_t> out;
    for (int i = 0; i < box->Items->Count; ++i) out.push_back(ItemValueCode(box, i));
    return out;
  };
  m->FillValueLists();
  EXPECT_EQ(codes(selected), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(std::string(selected->Items->Strings[0]), "red");
  EXPECT_EQ(codes(available), (std::vector<int32_t>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(available->ItemIndex, -1);

  // Moving: the available list's choice follows; a code already chosen stays
  // where it is, also when the available list holds it.
  available->ItemIndex = 5;
  m->MoveValueToSelected(1);  // green
  EXPECT_EQ(codes(selected), (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(available->ItemIndex, 4);
  available->Items->AddObject("red", reinterpret_cast<vcl::TObject*>(intptr_t{3}));
  const auto before = codes(available);
  m->MoveValueToSelected(available->Items->Count - 1);
  EXPECT_EQ(codes(selected), (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(codes(available), before);
  m->MoveValueToSelected(-1);
  m->MoveValueToSelected(available->Items->Count);
  EXPECT_EQ(codes(selected), (std::vector<int32_t>{3, 1, 4}));

  m->StoreListValue();
  const com::Variant* colour = Value(work, "COLOUR");
  EXPECT_EQ(colour->vt(), VT_ARRAY | VT_UI2);
  EXPECT_EQ(test::CodesOf(*colour), (std::vector<int32_t>{3, 1, 4}));
  m->ShowAttributeValue();
  EXPECT_EQ(std::string(window->EditMUAttrValue->Text), "red, white, green");

  // "not defined" (code -1) is stored as 0; an empty selection removes the value.
  selected->Clear();
  selected->Items->AddObject("not defined", reinterpret_cast<vcl::TObject*>(intptr_t{-1}));
  m->StoreListValue();
  EXPECT_EQ(test::CodesOf(*Value(work, "COLOUR")), std::vector<int32_t>{0});
  selected->Clear();
  m->StoreListValue();
  EXPECT_TRUE(Value(work, "COLOUR")->isEmpty());

  // The working feature's attributes go (a commit clears it): the lists and
  // the store leave the freed entry alone.
  work.attributes.SetAttribute(Code("COLOUR"), test::CodeList({3, 1}));
  Pick("LITCHR");
  Pick("COLOUR");
  work.attributes.ClearAttributes();
  m->FillValueLists();
  EXPECT_EQ(selected->Items->Count, 0);
  selected->Items->AddObject("red", reinterpret_cast<vcl::TObject*>(intptr_t{3}));
  m->StoreListValue();
  EXPECT_EQ(work.attributes.count, 0u);
}

// The command on an object of the chart: without the window nothing, without
// an object the message.
TEST_F(AttributeBench, ModifyAttributesNeedsTheWindowAndAnObject) {
  vcl::ScriptedDialogs dialogs;
  const ObjectKey none{};
  FormMU = nullptr;
  EXPECT_FALSE(m->BeginAttributesEdit(none));
  EXPECT_TRUE(dialogs.Requests.empty());
  FormMU = window.get();
  EXPECT_FALSE(m->BeginAttributesEdit(none));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text,
            "There is no selected object! \n\rTo select an object please select an update object on the history "
            "tree.");
  ObjectKey unknown{};
  unknown.bytes[15] = 1;
  EXPECT_FALSE(m->BeginAttributesEdit(unknown));
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[1].text, "Couldn't modify the object");
  EXPECT_EQ(m->m_editMode, 0);
}

}  // namespace
}  // namespace kovren
