#include "platform/vcl/KeyboardLayout.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/vcl/Messages.h"

namespace kovren::vcl {
namespace {

// The characters of one key without and with Shift (Windows-1252).
struct KeyChars {
  WORD vk;
  char plain;
  char shifted;
};

struct Layout {
  std::string_view name;
  uintptr_t handle;  // language id in both halves, as Windows numbers them
  const char* shiftedDigits;  // Shift with 0..9
  KeyChars keys[13];
};

constexpr Layout kLayouts[] = {
    {"00000409",
     0x04090409,
     ")!@#$%^&*(",
     {{VK_OEM_1, ';', ':'},
      {VK_OEM_PLUS, '=', '+'},
      {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'},
      {VK_OEM_PERIOD, '.', '>'},
      {VK_OEM_2, '/', '?'},
      {VK_OEM_3, '`', '~'},
      {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},
      {VK_OEM_6, ']', '}'},
      {VK_OEM_7, '\'', '"'},
      {VK_OEM_102, '\\', '|'}}},
    {"00000809",
     0x08090809,
     ")!\"\xA3$%^&*(",
     {{VK_OEM_1, ';', ':'},
      {VK_OEM_PLUS, '=', '+'},
      {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'},
      {VK_OEM_PERIOD, '.', '>'},
      {VK_OEM_2, '/', '?'},
      {VK_OEM_3, '\'', '@'},
      {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},
      {VK_OEM_6, ']', '}'},
      {VK_OEM_7, '#', '~'},
      {VK_OEM_8, '`', '\xAC'},
      {VK_OEM_102, '\\', '|'}}},
    {"00000414",
     0x04140414,
     "=!\"#\xA4%&/()",
     {{VK_OEM_1, '\xA8', '^'},
      {VK_OEM_PLUS, '+', '?'},
      {VK_OEM_COMMA, ',', ';'},
      {VK_OEM_MINUS, '-', '_'},
      {VK_OEM_PERIOD, '.', ':'},
      {VK_OEM_2, '\'', '*'},
      {VK_OEM_3, '\xF8', '\xD8'},
      {VK_OEM_4, '\\', '`'},
      {VK_OEM_5, '|', '\xA7'},
      {VK_OEM_6, '\xE5', '\xC5'},
      {VK_OEM_7, '\xE6', '\xC6'},
      {VK_OEM_102, '<', '>'}}},
};

const Layout* g_active = &kLayouts[0];

const Layout* ByHandle(HKL hkl) {
  for (const Layout& l : kLayouts)
    if (reinterpret_cast<uintptr_t>(hkl) == l.handle) return &l;
  return nullptr;
}

HKL HandleOf(const Layout& l) { return reinterpret_cast<HKL>(l.handle); }

}  // namespace

char LayoutCharOfVk(WORD vk, bool shift) {
  if (vk >= '0' && vk <= '9') return shift ? g_active->shiftedDigits[vk - '0'] : static_cast<char>(vk);
  for (const KeyChars& k : g_active->keys)
    if (k.vk != 0 && k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

void ResetKeyboardLayout() { g_active = &kLayouts[0]; }

}  // namespace kovren::vcl

using kovren::vcl::kLayouts;

HKL LoadKeyboardLayout(const std::string& pwszKLID, UINT Flags) {
  // Windows takes the digits in either case.
  std::string upper = pwszKLID;
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& l : kLayouts) {
    if (upper != l.name) continue;
    if (Flags & KLF_ACTIVATE) kovren::vcl::g_active = &l;
    return kovren::vcl::HandleOf(l);
  }
  return nullptr;
}

HKL ActivateKeyboardLayout(HKL hkl, UINT) {
  const auto* l = kovren::vcl::ByHandle(hkl);
  if (!l) return nullptr;
  HKL before = kovren::vcl::HandleOf(*kovren::vcl::g_active);
  kovren::vcl::g_active = l;
  return before;
}

HKL GetKeyboardLayout(DWORD) { return kovren::vcl::HandleOf(*kovren::vcl::g_active); }

BOOL GetKeyboardLayoutName(char* pwszKLID) {
  if (!pwszKLID) return FALSE;
  const std::string_view n = kovren::vcl::g_active->name;
  std::memcpy(pwszKLID, n.data(), n.size());
  pwszKLID[n.size()] = '\0';
  return TRUE;
}

std::string GetKeyboardLayoutName() { return std::string(kovren::vcl::g_active->name); }
