#include "platform/win/KeyLockLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

std::optional<KeyLockLibrary> KeyLockLibrary::Load(std::string_view name, std::string* error) {
  std::string why;
  std::shared_ptr<util::DynamicLibrary> lib = util::DynamicLibrary::Load(name, &why);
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
