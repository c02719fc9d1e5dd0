// Registry access of the container library: reads (and can create) keys
// below one hive, relative to a current key path (default
// "SOFTWARE\Z-Eza", the chart kernel's key). The manual-update code finds
// the kernel's installation folder with it ("KeyPath" under "CM93v3\Enum").
// No operation throws; one thread at a time per object.
#pragma once

#include <cstdint>

#include "charts/catalogue/cText.h"
#include "platform/win/Registry.h"

namespace kovren::catalogue {

class cRegistry {
 public:
  // Path "SOFTWARE\Z-Eza"; then SetPath(path) when a path is given.
  explicit cRegistry(win::HKEY hive, const char* path = nullptr);

  // The subkey without leading and trailing '\' (null: empty) appended to the
  // path, with one '\' between them when both are not empty.
  cText Combine(const char* subkey) const;
  // Opens the key at Combine(subkey) (created when `access` includes
  // setting values); the Windows error code, 0 on success. The caller closes
  // *key with RegCloseKey. *fullPath, when given, receives the key's path.
  win::LONG Open(const char* subkey, win::HKEY* key, win::REGSAM access, cText* fullPath = nullptr) const;
  // Replaces the path (trimmed of '\' at both ends), creating the key when
  // missing; false, with the old path kept, when it cannot be made.
  bool SetPath(const char* path);
  // -1 empties the path (true); otherwise drops the last component `levels`
  // times; false when the path ran out first (it is then empty).
  bool Up(int32_t levels);
  // The REG_SZ value of the key Combine(subkey); `defaultValue` (null: the
  // empty text) when the key or value is missing or of another type.
  cText ReadString(const char* subkey, const char* valueName, const char* defaultValue = nullptr) const;
  // The kernel's keys are not widened to other users: this registry has no
  // access lists, so this answers true and changes nothing.
  static bool GrantUsersAccess(win::HKEY root, const char* keyPath);

  const cText& Path() const { return path_; }
  win::HKEY Hive() const { return hive_; }

 private:
  win::HKEY hive_;
  cText path_;
};

}  // namespace kovren::catalogue
