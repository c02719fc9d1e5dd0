// Simulator of the key lock library: locks nothing and appends every call,
// one line each ("23 0 27 2 1": the ordinal, then the arguments), to
// DWLGINA2.calls in its own folder, so that a test that put it into a
// program folder reads what the program asked for. Ordinal 8 answers the
// number in DWLGINA2.answer8 of that folder, 1 without the file.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/win/KeyLockLibrary.h"

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_keyLockMutex;

std::string SimFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&SimFolder), &info) || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void Record(const std::string& line) {
  std::lock_guard<std::mutex> lk(g_keyLockMutex);
  std::ofstream(SimFolder() + "/DWLGINA2.calls", std::ios::app) << line << "\n";
}

}  // namespace

SIM_EXPORT int32_t DWLG_Ordinal26_SetSwitch(int32_t number, int32_t on) {
  Record("26 " + std::to_string(number) + " " + std::to_string(on));
  return 1;
}

SIM_EXPORT int32_t DWLG_Ordinal23_LockKey(int32_t window, int32_t key, int32_t modifiers, int32_t on) {
  Record("23 " + std::to_string(window) + " " + std::to_string(key) + " " + std::to_string(modifiers) + " " +
         std::to_string(on));
  return 1;
}

SIM_EXPORT int32_t DWLG_Ordinal8_CanLockCtrlAltDel() {
  Record("8");
  int answer = 1;
  std::ifstream(SimFolder() + "/DWLGINA2.answer8") >> answer;
  return answer;
}

SIM_EXPORT int32_t DWLG_Ordinal20_UnlockAll() {
  Record("20");
  return 1;
}

static_assert(std::is_same_v<decltype(&DWLG_Ordinal26_SetSwitch), kovren::win::KeyLockLibrary::SetSwitch>);
static_assert(std::is_same_v<decltype(&DWLG_Ordinal23_LockKey), kovren::win::KeyLockLibrary::LockKey>);
static_assert(std::is_same_v<decltype(&DWLG_Ordinal8_CanLockCtrlAltDel),
                             kovren::win::KeyLockLibrary::CanLockCtrlAltDel>);
static_assert(std::is_same_v<decltype(&DWLG_Ordinal20_UnlockAll), kovren::win::KeyLockLibrary::UnlockAll>);
