// The "Modified By" dialog and its respondent list in the registry: the
// list as read back from the registry file, the last respondent chosen, the
// limit of twenty names, the typed name against the chosen one, and a name
// typed with the keyboard into the dialog shown modally.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "charts/forms/TFormMUModifiedBy.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

class ManualUpdateRespondentListTest : public ::testing::Test {
 protected:
  void SetUp() override { util::SetProgramFolder(tmp_.str()); }
  void TearDown() override { util::SetProgramFolder(""); }

  // The value names as another program reads them from the registry file.
  static std::vector<std::string> StoredNames() {
    return win::RegValueNames(win::HKEY_CURRENT_USER, kRespondentListKey);
  }
  static std::string StoredDefault() {
    return win::RegReadString(win::HKEY_CURRENT_USER, kRespondentListKey, "").value_or("<none>");
  }
  static std::string RegistryText() {
    std::ifstream in(win::RegistryFilePath(win::HKEY_CURRENT_USER), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::erase(text, '\r');
    return text;
  }
  // The key as the dialog leaves it: the default written first, then the
  // names oldest first.
  static void Store(const std::string& last, const std::vector<std::string>& names) {
    ASSERT_EQ(win::RegWriteString(win::HKEY_CURRENT_USER, kRespondentListKey, "", last), 0);
    for (const std::string& n : names) ASSERT_EQ(win::RegWriteString(win::HKEY_CURRENT_USER, kRespondentListKey, n, ""), 0);
  }
  static std::vector<std::string> Listed(const TFormMUModifiedBy& f) {
    std::vector<std::string> items;
    for (int i = 0; i < f.m_list->Items->Count; ++i) items.push_back(f.m_list->Items->Strings[i]);
    return items;
  }

  testing::TempFolder tmp_{"murespondents"};
};

TEST_F(ManualUpdateRespondentListTest, FirstNameMakesTheKeyAndIsChosenNextTime) {
  TFormMUModifiedBy f(nullptr);
  EXPECT_EQ(f.m_list->Items->Count, 0);
  EXPECT_EQ(f.m_list->ItemIndex, -1);
  EXPECT_EQ(f.m_cancel->ModalResult.get(), mrCancel);
  EXPECT_TRUE(f.m_ok->Default);
  EXPECT_TRUE(f.m_cancel->Cancel);

  f.EditInfo->Text = "NM 12/17 buoy moved";
  f.m_list->Text = "Hansen";
  f.m_okClick(nullptr);
  EXPECT_EQ(f.ModalResult.get(), mrOk);
  EXPECT_EQ(f.respondent, "Hansen");
  EXPECT_EQ(f.updateInformation, "NM 12/17 buoy moved");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"", "Hansen"}));
  EXPECT_EQ(StoredDefault(), "Hansen");
  const std::string text = RegistryText();
  EXPECT_NE(text.find("[SOFTWARE\\Kovren\\Brisca\\Manual Updates\\Respondent List]\n@=\"Hansen\"\n\"Hansen\"=\"\""),
            std::string::npos)
      << text;

  f.LoadRespondents();
  EXPECT_EQ(Listed(f), (std::vector<std::string>{"Hansen"}));
  EXPECT_EQ(f.m_list->ItemIndex, 0);
  EXPECT_EQ(f.respondent, "");
  EXPECT_EQ(f.updateInformation, "");
  EXPECT_EQ(f.EditInfo->Text, "");
}

TEST_F(ManualUpdateRespondentListTest, AChosenNameMovesToTheEndAndBecomesTheDefault) {
  Store("Berg", {"Alm", "Berg", "Dahl"});
  TFormMUModifiedBy f(nullptr);
  EXPECT_EQ(Listed(f), (std::vector<std::string>{"Alm", "Berg", "Dahl"}));
  EXPECT_EQ(f.m_list->ItemIndex, 1);  // the last respondent

  f.m_list->ItemIndex = 0;
  f.m_okClick(nullptr);
  EXPECT_EQ(f.respondent, "Alm");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"", "Berg", "Dahl", "Alm"}));
  EXPECT_EQ(StoredDefault(), "Alm");
  f.FormShow(nullptr);  // read again at every showing
  EXPECT_EQ(Listed(f), (std::vector<std::string>{"Berg", "Dahl", "Alm"}));
  EXPECT_EQ(f.m_list->ItemIndex, 2);

  // A default that names no value chooses nothing.
  Store("Nobody", {});
  f.LoadRespondents();
  EXPECT_EQ(f.m_list->ItemIndex, -1);
}

// At 21 values (the default and twenty names) every OK forgets the oldest
// name first: a new name keeps the list at twenty, a name already listed
// moves to the end of a list one shorter.
TEST_F(ManualUpdateRespondentListTest, AFullListForgetsItsOldestNameAtEveryOk) {
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("Name" + std::to_string(i));
  Store("Name20", names);  // 21 values
  TFormMUModifiedBy f(nullptr);
  ASSERT_EQ(f.m_list->Items->Count, 20);

  // A new name: the oldest goes, the new one is last and the default.
  f.m_list->Text = "Newcomer";
  f.m_okClick(nullptr);
  std::vector<std::string> stored = StoredNames();
  ASSERT_EQ(stored.size(), 21u);
  EXPECT_EQ(stored.front(), "");
  EXPECT_EQ(stored[1], "Name2");
  EXPECT_EQ(stored.back(), "Newcomer");
  EXPECT_EQ(StoredDefault(), "Newcomer");

  // A name already listed: the oldest goes as well, then the name moves to
  // the end.
  f.LoadRespondents();
  f.m_list->Text = "Name5";
  f.m_okClick(nullptr);
  std::vector<std::string> expected = {""};
  for (int i = 3; i <= 20; ++i)
    if (i != 5) expected.push_back("Name" + std::to_string(i));
  expected.push_back("Newcomer");
  expected.push_back("Name5");
  EXPECT_EQ(StoredNames(), expected);
  EXPECT_EQ(StoredDefault(), "Name5");

  // Below the limit nothing more is forgotten; the registry compares names
  // without regard to case, so "NAME7" replaces "Name7".
  f.LoadRespondents();
  f.m_list->Text = "NAME7";
  f.m_okClick(nullptr);
  stored = StoredNames();
  EXPECT_EQ(stored.size(), 20u);
  EXPECT_EQ(stored[1], "Name3");
  EXPECT_EQ(stored.back(), "NAME7");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "Name7"), 0);
}

TEST_F(ManualUpdateRespondentListTest, TheTypedNameWinsAndWithoutANameTheDialogStays) {
  Store("Alm", {"Alm", "Berg"});
  TFormMUModifiedBy f(nullptr);
  ScriptedDialogs dialogs;
  struct Case {
    const char* what;
    int chosen;
    const char* typed;  // null: the combo's text as choosing left it
    std::string respondent;
  };
  const Case cases[] = {
      {"typed over a chosen item", 1, "Carlsen", "Carlsen"},
      {"chosen and its text kept", 1, nullptr, "Berg"},
      {"chosen, the text emptied", 0, "", "Alm"},
  };
  for (const Case& c : cases) {
    f.LoadRespondents();
    f.ModalResult = mrNone;
    f.m_list->ItemIndex = c.chosen;
    if (c.typed) f.m_list->Text = c.typed;
    if (std::string(f.m_list->Text).empty() && f.m_list->ItemIndex < 0) {
      ADD_FAILURE() << c.what << ": emptying the text dropped the choice";
      continue;
    }
    f.m_okClick(nullptr);
    EXPECT_EQ(f.respondent, c.respondent) << c.what;
    EXPECT_EQ(f.ModalResult.get(), mrOk) << c.what;
    EXPECT_EQ(StoredDefault(), c.respondent) << c.what;
  }
  EXPECT_TRUE(dialogs.Requests.empty());

  // Nothing typed, nothing chosen: the message, the dialog stays, nothing written.
  const std::vector<std::string> before = StoredNames();
  f.LoadRespondents();
  f.ModalResult = mrNone;
  f.m_list->ItemIndex = -1;
  f.m_list->Text = "";
  f.m_okClick(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Name is Mandatory Attribute");
  EXPECT_EQ(f.ModalResult.get(), mrNone);
  EXPECT_EQ(StoredNames(), before);
}

TEST_F(ManualUpdateRespondentListTest, ANameTypedIntoTheShownDialog) {
  TFormMUModifiedBy f(nullptr);
  f.ClientWidth = 844;
  f.ClientHeight = 260;
  f.FormResize(nullptr);
  EXPECT_EQ(f.PanelControls->Left, 844 / 2 - 497 / 2);
  EXPECT_EQ(f.PanelControls->Top, 260 / 2 - 113 / 2);

  // Typed into the combo box and confirmed with Enter (OK is the default).
  f.OnShow = [&f](TObject* s) {
    f.FormShow(s);
    util::MainThread::Post([&f] {
      f.m_list->SetFocus();
      for (BYTE key : {BYTE('O'), BYTE('L'), BYTE('A'), BYTE(VK_RETURN)}) {
        keybd_event(key, 0, 0, 0);
        keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
      }
    });
  };
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(f.respondent, "ola");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"", "ola"}));

  // Cancel writes nothing.
  f.OnShow = [&f](TObject* s) {
    f.FormShow(s);
    util::MainThread::Post([&f] {
      f.m_list->Text = "Someone";
      f.m_cancel->Click();
    });
  };
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"", "ola"}));
}

}  // namespace
}  // namespace kovren
