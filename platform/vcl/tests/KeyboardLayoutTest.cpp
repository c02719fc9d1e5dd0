// Keyboard layouts: the characters the program's own key input gives on
// the US, UK and Norwegian layouts, the active layout's name, and the
// layout put back after a change.
#include "platform/vcl/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/vcl/Messages.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"

namespace kovren::vcl {
namespace {

class KeyboardLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetKeyboardLayout(); }
  void TearDown() override { ResetKeyboardLayout(); }
};

TEST_F(KeyboardLayoutTest, EachLayoutGivesItsOwnCharacters) {
  struct Case {
    const char* layout;
    WORD vk;
    bool shift;
    char want;
  };
  const Case cases[] = {
      {"00000409", VK_OEM_3, false, '`'},     {"00000409", VK_OEM_7, true, '"'},
      {"00000409", '3', true, '#'},           {"00000409", VK_OEM_8, false, 0},
      {"00000809", VK_OEM_3, true, '@'},      {"00000809", '3', true, '\xA3'},
      {"00000809", VK_OEM_7, false, '#'},     {"00000809", VK_OEM_8, true, '\xAC'},
      {"00000414", VK_OEM_6, false, '\xE5'},  {"00000414", VK_OEM_6, true, '\xC5'},
      {"00000414", VK_OEM_3, false, '\xF8'},  {"00000414", VK_OEM_3, true, '\xD8'},
      {"00000414", VK_OEM_7, false, '\xE6'},  {"00000414", VK_OEM_7, true, '\xC6'},
      {"00000414", '0', true, '='},           {"00000414", '4', true, '\xA4'},
      {"00000414", VK_OEM_102, true, '>'},    {"00000414", VK_OEM_PERIOD, true, ':'},
      {"00000414", '7', false, '7'},          {"00000414", VK_F1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " vk " + std::to_string(c.vk) + (c.shift ? " shifted" : ""));
    ASSERT_NE(LoadKeyboardLayout(c.layout, KLF_ACTIVATE), nullptr);
    EXPECT_EQ(LayoutCharOfVk(c.vk, c.shift), c.want);
  }
}

TEST_F(KeyboardLayoutTest, NamesLoadingAndRestoring) {
  EXPECT_EQ(GetKeyboardLayoutName(), "00000409") << "the start layout";
  char name[KL_NAMELENGTH] = "xxxxxxxx";
  ASSERT_TRUE(GetKeyboardLayoutName(name));
  const std::string saved = name;

  // Loading without KLF_ACTIVATE keeps the active layout.
  HKL uk = LoadKeyboardLayout("00000809", 0);
  ASSERT_NE(uk, nullptr);
  EXPECT_EQ(GetKeyboardLayoutName(), "00000409");
  // An unknown name changes nothing.
  EXPECT_EQ(LoadKeyboardLayout("0000041D", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(LoadKeyboardLayout("", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(GetKeyboardLayoutName(), "00000409");
  EXPECT_EQ(ActivateKeyboardLayout(nullptr, 0), nullptr);

  HKL no = LoadKeyboardLayout("00000414", KLF_ACTIVATE);
  EXPECT_EQ(GetKeyboardLayoutName(), "00000414");
  EXPECT_EQ(GetKeyboardLayout(0), no);
  EXPECT_EQ(ActivateKeyboardLayout(uk, 0), no) << "the layout active before";
  EXPECT_EQ(GetKeyboardLayoutName(), "00000809");

  // What a window does on hide: load the name it kept.
  ASSERT_NE(LoadKeyboardLayout(saved, KLF_ACTIVATE), nullptr);
  EXPECT_EQ(GetKeyboardLayoutName(), "00000409");
  EXPECT_EQ(LayoutCharOfVk(VK_OEM_6, false), ']');
}

// The keys sent to the focused edit (as the on-screen keyboards and
// keybd_event send them) type the active layout's characters.
TEST_F(KeyboardLayoutTest, SentKeysTypeTheActiveLayoutsCharacters) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 100);
  auto* ed = new TEdit(form.get());
  ed->Parent = form.get();
  form->Show();
  ed->SetFocus();
  auto type = [&](WORD vk, bool shift) {
    if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  };
  LoadKeyboardLayout("00000414", KLF_ACTIVATE);
  type(VK_OEM_7, false);
  type(VK_OEM_3, true);
  type(VK_OEM_6, false);
  type(VK_OEM_102, false);
  ed->Perform(WM_KEYDOWN, VK_OEM_6, 0);
  EXPECT_EQ(static_cast<std::string>(ed->Text), "\xE6\xD8\xE5<\xE5");
  ed->Text = "";
  LoadKeyboardLayout("00000809", KLF_ACTIVATE);
  type(VK_OEM_3, true);
  type('3', true);
  type(VK_OEM_7, false);
  EXPECT_EQ(static_cast<std::string>(ed->Text), "@\xA3#");
}

}  // namespace
}  // namespace kovren::vcl
