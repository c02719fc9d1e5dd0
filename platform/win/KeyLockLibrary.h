// The system key lock library ("DWLGINA2.DLL", on Linux libDWLGINA2.so),
// loaded by name: it locks the key combinations that would take the
// operator out of a locked-down program. Its four operations were export
// ordinals of the original library; here they are named entries (the
// ordinal in each entry's name). Every argument and result is a 32-bit
// integer.
//
// The project's library (platform/win/keylock) grabs the combinations on
// the X display's root window; the X server drops the grabs when the
// process ends, however it ends. A simulator with the same entries
// (platform/win/sim/KeyLockSim.cpp) records the calls for tests.
//
// Threads: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovren::util {
class DynamicLibrary;
}

namespace kovren::win {

struct KeyLockLibrary {
  // Ordinal 26: turns switch `number` on (`on` 1).
  using SetSwitch = int32_t (*)(int32_t number, int32_t on);
  // Ordinal 23: locks a key combination: for window `window` (0: every
  // window), virtual key `key` (0: any key), hot-key modifiers `modifiers`
  // (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8; 255 with key 0:
  // every key of the window); `on` 1 locks.
  using LockKey = int32_t (*)(int32_t window, int32_t key, int32_t modifiers, int32_t on);
  // Ordinal 8: non-zero when Ctrl+Alt+Del can be locked as well.
  using CanLockCtrlAltDel = int32_t (*)();
  // Ordinal 20: undoes every lock.
  using UnlockAll = int32_t (*)();

  // The entry names, one per ordinal.
  static constexpr const char* kSetSwitch = "DWLG_Ordinal26_SetSwitch";
  static constexpr const char* kLockKey = "DWLG_Ordinal23_LockKey";
  static constexpr const char* kCanLockCtrlAltDel = "DWLG_Ordinal8_CanLockCtrlAltDel";
  static constexpr const char* kUnlockAll = "DWLG_Ordinal20_UnlockAll";

  SetSwitch setSwitch = nullptr;
  LockKey lockKey = nullptr;
  CanLockCtrlAltDel canLockCtrlAltDel = nullptr;
  UnlockAll unlockAll = nullptr;

  // Loads the library by its Windows name (util::DynamicLibrary::Load's
  // search, with the folder of the program file right after the program
  // folder). The program binds all four entries when it starts, so a
  // library without one of them counts as missing: nullopt, with *error
  // naming the library and the cause.
  static std::optional<KeyLockLibrary> Load(std::string_view name = "DWLGINA2.DLL", std::string* error = nullptr);

  const std::string& Path() const { return path_; }

 private:
  std::shared_ptr<util::DynamicLibrary> lib_;
  std::string path_;
};

}  // namespace kovren::win
