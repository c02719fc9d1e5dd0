#include "platform/win/KeyLockLibrary.h"

#include <unistd.h>

#include <climits>

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

namespace {

// The folder of the running program file.
std::string ProgramFileFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return {};
  const std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::optional<KeyLockLibrary> KeyLockLibrary::Load(std::string_view name, std::string* error) {
  std::string why;
  // Bound when the program loads, the library is looked for beside the
  // program file too (the loader's first place on Windows), also when
  // MORVO_FOLDER names another program folder.
  std::shared_ptr<util::DynamicLibrary> lib = util::DynamicLibrary::Load(name, &why, ProgramFileFolder());
  if (!lib) {
    if (error) *error = std::string(name) + ": " + why;
    return std::nullopt;
  }
  KeyLockLibrary k;
  k.setSwitch = lib->Get<SetSwitch>(kSetSwitch);
  k.lockKey = lib->Get<LockKey>(kLockKey);
  k.canLockCtrlAltDel = lib->Get<CanLockCtrlAltDel>(kCanLockCtrlAltDel);
  k.unlockAll = lib->Get<UnlockAll>(kUnlockAll);
  for (const char* entry : {kSetSwitch, kLockKey, kCanLockCtrlAltDel, kUnlockAll})
    if (!lib->Symbol(entry)) {
      if (error) *error = std::string(name) + ": " + lib->Path() + " has no entry " + entry;
      return std::nullopt;
    }
  k.path_ = lib->Path();
  k.lib_ = std::move(lib);
  return k;
}

}  // namespace kovren::win
